// The event print (one A4 page per event: the note, the event and its registration, the
// correction or justification text in full) and the voiding print (the range, the answer and
// the justification in full).
#include "fiscal/nfe/danfe/ovdanferender.h"

namespace {

// Size of the drawing area. The widths of the boxes in each row below add up to W, so widening one
// field means narrowing another in the same row.
constexpr double W = 200;
constexpr double H = 287;
constexpr double kLinha = 7.5;
constexpr int kEsq = Qt::AlignLeft;
constexpr int kCentro = Qt::AlignHCenter;
const TOvFonte fTitulo{12, true, false};
const TOvFonte fSecao{6.5, true, false};
const TOvFonte fTexto{8, false, false};

// Writes a section caption and returns the y where its content starts: a gap of 1 plus the text
// height of 3.5. Like the other helpers that return a double, it hands the new vertical position
// back to the caller, which must pass it on to the next block.
double secao(TOvDesenhista& g, double y, const QString& titulo) {
  g.Texto(QRectF(0, y + 1, W, 3.5), titulo, fSecao, kEsq | Qt::AlignVCenter);
  return y + 4.5;
}

// A box with a caption holding a long text, wrapped; grows with the text.
double caixaTexto(TOvDesenhista& g, double y, const QString& titulo, const QString& texto) {
  y = secao(g, y, titulo);
  QStringList linhas;
  // Line breaks of the text are kept, and each resulting line is then wrapped on its own. The
  // wrapping width leaves 1.5 free on both sides of the box.
  for (const QString& l : OvDanfeRender::LinhasDoTexto(texto))
    linhas << TOvDesenhista::QuebrarLinhas(l, fTexto, W - 3);
  // An empty text still gets one blank line, so the box is drawn at the height of a single line
  // instead of collapsing.
  if (linhas.isEmpty()) linhas << QString();
  // The extra 3 is the padding of 1.5 above and below the lines.
  const double h = linhas.size() * TOvDesenhista::AlturaLinha(fTexto) + 3;
  g.Retangulo(QRectF(0, y, W, h));
  g.Linhas(QRectF(1.5, y + 1.5, W - 3, h), linhas, fTexto, kEsq);
  return y + h;
}

// The position is counted from the bottom of the page, so the footer does not depend on where the
// content ended.
void rodape(TOvDesenhista& g, const TOvDadosRelatorio& d) {
  g.Texto(QRectF(0, H - 3.5, W, 3.5), d.Texto(QStringLiteral("Parametros"), QStringLiteral("Sistema")),
          TOvFonte{5, false, true}, Qt::AlignRight | Qt::AlignVCenter);
}

double ambiente(TOvDesenhista& g, double y, const QString& texto) {
  // Without a text the position is returned unchanged and no gap is left.
  if (texto.isEmpty()) return y;
  g.Texto(QRectF(0, y, W, 5), texto, TOvFonte{9, true, false}, kCentro | Qt::AlignVCenter);
  return y + 5.5;
}

// Draws the issuer and recipient blocks from the first row of their datasets, so every event page
// of one print shows the same parties. Each block takes 4.5 for the caption and two rows of 7.5,
// so the result is y + 39.
double partes(TOvDesenhista& g, const TOvDadosRelatorio& d, double y) {
  auto e = [&](const char* c) { return d.Texto(QStringLiteral("Emitente"), QString::fromLatin1(c)); };
  // The two datasets name their tax number differently: CNPJ for the issuer, CNPJCPF for the
  // recipient.
  auto r = [&](const char* c) { return d.Texto(QStringLiteral("Destinatario"), QString::fromLatin1(c)); };
  y = secao(g, y, QStringLiteral("EMITENTE"));
  g.Campo(QRectF(0, y, 120, kLinha), QStringLiteral("NOME / RAZÃO SOCIAL"), e("XNome"));
  g.Campo(QRectF(120, y, 45, kLinha), QStringLiteral("CNPJ / CPF"), e("CNPJ"));
  g.Campo(QRectF(165, y, 35, kLinha), QStringLiteral("INSCRIÇÃO ESTADUAL"), e("IE"));
  y += kLinha;
  g.Campo(QRectF(0, y, 120, kLinha), QStringLiteral("ENDEREÇO"),
          e("XLgr") + QStringLiteral(", ") + e("Nro") + QStringLiteral(" - ") + e("XBairro"));
  g.Campo(QRectF(120, y, 65, kLinha), QStringLiteral("MUNICÍPIO"), e("XMun"));
  g.Campo(QRectF(185, y, 15, kLinha), QStringLiteral("UF"), e("UF"));
  y += kLinha;
  y = secao(g, y, QStringLiteral("DESTINATÁRIO / REMETENTE"));
  g.Campo(QRectF(0, y, 120, kLinha), QStringLiteral("NOME / RAZÃO SOCIAL"), r("XNome"));
  g.Campo(QRectF(120, y, 45, kLinha), QStringLiteral("CNPJ / CPF"), r("CNPJCPF"));
  g.Campo(QRectF(165, y, 35, kLinha), QStringLiteral("INSCRIÇÃO ESTADUAL"), r("IE"));
  y += kLinha;
  g.Campo(QRectF(0, y, 120, kLinha), QStringLiteral("ENDEREÇO"),
          r("XLgr") + QStringLiteral(", ") + r("Nro") + QStringLiteral(" - ") + r("XBairro"));
  g.Campo(QRectF(120, y, 65, kLinha), QStringLiteral("MUNICÍPIO"), r("XMun"));
  g.Campo(QRectF(185, y, 15, kLinha), QStringLiteral("UF"), r("UF"));
  return y + kLinha;
}

}  // namespace

void OvDanfeRender::Eventos(const TOvDadosRelatorio& d, const TOvOpcoesRender& opcoes,
                            TOvRelatorioPreparado& destino) {
  const QString t = QStringLiteral("Eventos");
  // A dataset without rows adds no page.
  for (int i = 0; i < d.Linhas(t); ++i) {
    // Reads a field from the row of the current event; the lambda is made anew on each pass
    // because it follows i.
    auto c = [&](const char* campo) { return d.Texto(t, QString::fromLatin1(campo), i); };
    TOvPaginaRelatorio pagina;
    // The drawing object writes into pagina, which therefore has to stay alive while g is used and
    // is appended only after the last drawing call.
    TOvDesenhista g(&pagina);
    double y = 0;
    const QString titulo = c("DescricaoTipoEvento");
    // An event without a type description gets a general title.
    g.Texto(QRectF(0, y, W, 7), titulo.isEmpty() ? QStringLiteral("EVENTO DA NF-e") : titulo.toUpper(),
            fTitulo, kCentro | Qt::AlignVCenter);
    y += 7.5;
    y = ambiente(g, y, c("tpAmb"));
    y = secao(g, y, QStringLiteral("NOTA FISCAL ELETRÔNICA"));
    g.Campo(QRectF(0, y, 20, kLinha), QStringLiteral("MODELO"), c("Modelo"), kCentro);
    g.Campo(QRectF(20, y, 20, kLinha), QStringLiteral("SÉRIE"), c("Serie"), kCentro);
    g.Campo(QRectF(40, y, 30, kLinha), QStringLiteral("NÚMERO"), c("Numero"), kCentro);
    g.Campo(QRectF(70, y, 20, kLinha), QStringLiteral("MÊS / ANO"), c("MesAno"), kCentro);
    g.Campo(QRectF(90, y, 110, kLinha), QStringLiteral("CHAVE DE ACESSO"), c("ChaveAcesso"), kCentro,
            TOvFonte{8, true, false});
    y += kLinha;
    const QString barras = c("Barras");
    // The bar code is optional, and y moves down only when its box is drawn. The bars are centred,
    // as (200 - 100) / 2 is 50, with 1.5 free above and below inside the box of 14.
    if (!barras.isEmpty()) {
      g.Retangulo(QRectF(0, y, W, 14));
      // Code128 raises EOvException for a text it can't encode; the pages of earlier events are
      // then already in destino, while this one is not.
      g.Barras(QRectF(50, y + 1.5, 100, 11), TOvCodigoBarras::Code128(barras));
      y += 14;
    }
    y = secao(g, y, QStringLiteral("EVENTO"));
    g.Campo(QRectF(0, y, 20, kLinha), QStringLiteral("ÓRGÃO"), c("cOrgao"), kCentro);
    g.Campo(QRectF(20, y, 25, kLinha), QStringLiteral("TIPO DO EVENTO"), c("TipoEvento"), kCentro);
    g.Campo(QRectF(45, y, 75, kLinha), QStringLiteral("DESCRIÇÃO DO EVENTO"), c("DescEvento"));
    g.Campo(QRectF(120, y, 25, kLinha), QStringLiteral("SEQUÊNCIA"), c("nSeqEvento"), kCentro);
    g.Campo(QRectF(145, y, 20, kLinha), QStringLiteral("VERSÃO"), c("versaoEvento"), kCentro);
    g.Campo(QRectF(165, y, 35, kLinha), QStringLiteral("DATA E HORA DO EVENTO"),
            d.DataHora(t, QStringLiteral("dhEvento"), i), kCentro);
    y += kLinha;
    // The cell stays empty without a status code, so that a lone separator is not printed.
    g.Campo(QRectF(0, y, 120, kLinha), QStringLiteral("STATUS"),
            c("cStat").isEmpty() ? QString() : c("cStat") + QStringLiteral(" - ") + c("xMotivo"));
    g.Campo(QRectF(120, y, 45, kLinha), QStringLiteral("PROTOCOLO"), c("nProt"), kCentro);
    g.Campo(QRectF(165, y, 35, kLinha), QStringLiteral("DATA E HORA DO REGISTRO"),
            d.DataHora(t, QStringLiteral("dhRegEvento"), i), kCentro);
    y += kLinha;
    // The party blocks are drawn only when the caller states that the note datasets were filled
    // for this print.
    if (opcoes.PossuiNFe) y = partes(g, d, y);
    const QString correcao = c("xCorrecao");
    // Either a correction text or conditions of use is enough to choose the correction layout, so
    // both boxes appear even if one of them is empty. Any other event gets the justification box.
    if (!correcao.isEmpty() || !c("xCondUso").isEmpty()) {
      y = caixaTexto(g, y, QStringLiteral("CONDIÇÕES DE USO"), c("xCondUso"));
      // The returned position is not needed, because the footer that follows is placed from the
      // bottom of the page.
      caixaTexto(g, y, QStringLiteral("CORREÇÃO"), correcao);
    } else {
      caixaTexto(g, y, QStringLiteral("JUSTIFICATIVA"), c("xJust"));
    }
    rodape(g, d);
    destino.Paginas.append(pagina);
  }
}

void OvDanfeRender::Inutilizacao(const TOvDadosRelatorio& d, const TOvOpcoesRender& opcoes,
                                 TOvRelatorioPreparado& destino) {
  (void)opcoes;
  const QString t = QStringLiteral("Inutilizacao");
  // Without an answer row no page is added, not even a blank form.
  if (d.Linhas(t) == 0) return;
  // No row is passed, so the fields come from row 0; further rows would not be printed.
  auto c = [&](const char* campo) { return d.Texto(t, QString::fromLatin1(campo)); };
  TOvPaginaRelatorio pagina;
  TOvDesenhista g(&pagina);
  double y = 0;
  g.Texto(QRectF(0, y, W, 7), QStringLiteral("INUTILIZAÇÃO DE NUMERAÇÃO DA NF-e"), fTitulo,
          kCentro | Qt::AlignVCenter);
  y += 7.5;
  y = ambiente(g, y, c("TpAmb"));
  y = secao(g, y, QStringLiteral("IDENTIFICAÇÃO"));
  g.Campo(QRectF(0, y, 140, kLinha), QStringLiteral("ID"), c("ID"), kCentro, TOvFonte{8, true, false});
  g.Campo(QRectF(140, y, 60, kLinha), QStringLiteral("CNPJ"), c("CNPJ"), kCentro);
  y += kLinha;
  // Pairs of caption and value, drawn as one row of equal boxes.
  const QString cab[6][2] = {{QStringLiteral("UF"), c("cUF")},
                             {QStringLiteral("ANO"), c("Ano")},
                             {QStringLiteral("MODELO"), c("Modelo")},
                             {QStringLiteral("SÉRIE"), c("Serie")},
                             {QStringLiteral("NÚMERO INICIAL"), c("nNFIni")},
                             {QStringLiteral("NÚMERO FINAL"), c("nNFFin")}};
  // Each box is 200 / 6, about 33.33 wide, so the third one (i = 2) starts at about 66.67. W is a
  // double, which keeps these divisions from being truncated.
  for (int i = 0; i < 6; ++i) g.Campo(QRectF(i * W / 6, y, W / 6, kLinha), cab[i][0], cab[i][1], kCentro);
  y += kLinha;
  y = secao(g, y, QStringLiteral("AUTORIZAÇÃO"));
  // Code and reason are joined only when there is a code, as in the event print.
  g.Campo(QRectF(0, y, 110, kLinha), QStringLiteral("STATUS"),
          c("cStat").isEmpty() ? QString() : c("cStat") + QStringLiteral(" - ") + c("xMotivo"));
  g.Campo(QRectF(110, y, 45, kLinha), QStringLiteral("PROTOCOLO"), c("nProt"), kCentro);
  g.Campo(QRectF(155, y, 45, kLinha), QStringLiteral("DATA E HORA DO RECEBIMENTO"),
          d.DataHora(t, QStringLiteral("dhRecbto")), kCentro);
  y += kLinha;
  g.Campo(QRectF(0, y, 100, kLinha), QStringLiteral("VERSÃO"), c("versao"), kCentro);
  g.Campo(QRectF(100, y, 100, kLinha), QStringLiteral("VERSÃO DO APLICATIVO"), c("verAplic"), kCentro);
  y += kLinha;
  caixaTexto(g, y, QStringLiteral("JUSTIFICATIVA"), c("xJust"));
  rodape(g, d);
  destino.Paginas.append(pagina);
}
