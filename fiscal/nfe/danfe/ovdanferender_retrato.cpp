// The portrait A4 DANFE of the official layout: receipt stub, header with the bar code of the
// access key, issuer, recipient, invoice, taxes, transport, the items continued over as many
// pages as needed, the service tax, the additional information and the status message.
#include <QtMath>

#include "fiscal/nfe/danfe/ovdanferender.h"
#include "fiscal/util/ovnumeros.h"

namespace {

// Draws the document page by page in fixed millimetre coordinates, with the origin at the top left
// of the content area. Gerar breaks the item cells and the additional information into lines,
// measures the fixed sections on a page that is thrown away, splits the items into page ranges,
// and then draws the real pages. Section methods that have something below them take the current y
// and return the y where the next one starts, so their order in Gerar is the order on paper. The
// measuring run and the real run must call the same sections with the same data, or the room
// computed for the items will not match what is drawn.
constexpr double W = 200;  // content width, mm
constexpr double H = 287;  // content height, mm
// Height the receipt stub takes from the page: 17 for its boxes, 2 down to the dashed cut line and
// 2 of space below it. The left-hand variant uses the same figure as a width.
constexpr double kCanhoto = 21;
constexpr double kRodape = 4;
// Includes the section title, so the box itself is 34 - 3.6 = 30.4 high.
constexpr double kAdicionais = 34;
constexpr double kTituloSecao = 3.6;
// Height of one row of labelled fields. Gerar reserves kTituloSecao + kLinhaCampo for the service
// tax section, so a change here moves the drawing and the reservation together.
constexpr double kLinhaCampo = 7.2;

const TOvFonte fTitulo{6, true, false};
const TOvFonte fItem{5.8, false, false};
const TOvFonte fCabItem{4.8, false, false};
const TOvFonte fObs{6.2, false, false};

// Horizontal part of the alignment. Single-line texts add Qt::AlignVCenter to it, while blocks of
// lines are placed from the top and pass it alone.
constexpr int kEsq = Qt::AlignLeft;
constexpr int kDir = Qt::AlignRight;
constexpr int kCentro = Qt::AlignHCenter;

// One column of the item table: heading, width in mm and horizontal alignment of the cells. The
// heading is UTF-8 and is converted when it is drawn.
struct Coluna {
  const char* rotulo;
  double largura;
  int alinhamento;
};

// Columns of the item table; their widths add up to the content width.
const Coluna kColunas[] = {
    {"CÓDIGO PRODUTO", 15, kEsq}, {"DESCRIÇÃO DO PRODUTO / SERVIÇO", 50, kEsq},
    {"NCM/SH", 12, kCentro},      {"O/CST", 8, kCentro},
    {"CFOP", 8, kCentro},         {"UN", 8, kCentro},
    {"QUANT.", 13, kDir},         {"VALOR UNIT.", 13, kDir},
    {"VALOR TOTAL", 14, kDir},    {"VALOR DESC.", 10, kDir},
    {"B.CÁLC ICMS", 12, kDir},    {"VALOR ICMS", 11, kDir},
    {"VALOR IPI", 10, kDir},      {"ALÍQ. ICMS", 8, kDir},
    {"ALÍQ. IPI", 8, kDir},
};
// Taken from the table, so a new column also resizes the cell arrays. The list of values in
// montarItens must still be extended in the same position, since column and value are matched by
// index alone.
constexpr int kNumColunas = int(sizeof(kColunas) / sizeof(kColunas[0]));

// An item already broken into lines for each column, with the row height that results. Page
// splitting and drawing both read this height, so they agree on where a row ends.
struct LinhaItem {
  QStringList celulas[kNumColunas];
  double altura = 0;
};

// Builds one document into the destination report. It keeps references to the data and the
// destination, so both must outlive it. Gerar is meant to run once per object: itens_ and obs_ are
// appended to without being cleared, and a second run would print their contents twice.
class Retrato {
 public:
  Retrato(const TOvDadosRelatorio& d, TOvRelatorioPreparado& destino) : d_(d), destino_(destino) {}
  void Gerar();

 private:
  // Short readers, one per data table, that keep the layout code legible. The field names are
  // looked up at run time, so a misspelt one is not caught by the compiler.
  QString par(const QString& campo) const { return d_.Texto(QStringLiteral("Parametros"), campo); }
  QString ide(const QString& campo) const { return d_.Texto(QStringLiteral("Identificacao"), campo); }
  QString emi(const QString& campo) const { return d_.Texto(QStringLiteral("Emitente"), campo); }
  QString dst(const QString& campo) const { return d_.Texto(QStringLiteral("Destinatario"), campo); }
  // Goes through Valor rather than Texto, the call that takes a number mask in the volumes
  // section; here no mask is given.
  QString imp(const QString& campo) const { return d_.Valor(QStringLiteral("CalculoImposto"), campo); }

  void montarItens();
  void montarObservacoes();
  double canhoto(TOvDesenhista& g, double y);
  void canhotoAEsquerda(TOvPaginaRelatorio& pagina);
  double cabecalho(TOvDesenhista& g, double y, int folha, int folhas);
  double destinatario(TOvDesenhista& g, double y);
  double fatura(TOvDesenhista& g, double y);
  double impostos(TOvDesenhista& g, double y);
  double transporte(TOvDesenhista& g, double y);
  double issqn(TOvDesenhista& g, double y);
  void adicionais(TOvDesenhista& g, double y, const QStringList& linhas);
  void tabelaItens(TOvDesenhista& g, double y, double fim, int primeiro, int ultimo, bool continua);
  void marcaDagua(TOvDesenhista& g, double topo, double fim);
  void rodape(TOvDesenhista& g);
  double secao(TOvDesenhista& g, double y, const QString& titulo);
  bool temISSQN() const;

  const TOvDadosRelatorio& d_;
  TOvRelatorioPreparado& destino_;
  QList<LinhaItem> itens_;
  QStringList obs_;
  // Height of the heading row of the item table. Gerar subtracts it when computing the free room
  // and tabelaItens draws with it, so both must read this one field.
  double alturaCabItens_ = 6;
  // Width canhoto lays itself out in. It is the content width except while canhotoAEsquerda draws
  // the stub along the page height.
  double comprimentoCanhoto_ = W;
};

// Writes a section title at y and returns the y below it. The 0.4 gap is taken out of the title's
// own height, so a title advances exactly kTituloSecao.
double Retrato::secao(TOvDesenhista& g, double y, const QString& titulo) {
  g.Texto(QRectF(0, y + 0.4, W, kTituloSecao - 0.4), titulo, fTitulo, kEsq | Qt::AlignVCenter);
  return y + kTituloSecao;
}

// Turns each row of the product table into a LinhaItem by breaking its cells to the column widths.
// The tallest cell sets the row height. With no products itens_ stays empty, and Gerar still
// produces a first page with an empty table.
void Retrato::montarItens() {
  const QString t = QStringLiteral("DadosProdutos");
  const int n = d_.Linhas(t);
  const double lh = TOvDesenhista::AlturaLinha(fItem);
  for (int i = 0; i < n; ++i) {
    LinhaItem li;
    auto txt = [&](const char* campo) { return d_.Texto(t, QString::fromLatin1(campo), i); };
    // Same order as kColunas. Origin and CST share a column by plain joining: origin 0 with CST 00
    // prints as 000.
    const QString valores[kNumColunas] = {
        txt("CProd"),      txt("DescricaoProduto"),
        txt("NCM"),        txt("ORIGEM") + txt("CST"),
        txt("CFOP"),       txt("Unidade"),
        txt("Quantidade"), txt("ValorUnitario"),
        txt("VProd"),      txt("vDesc"),
        txt("vBC"),        txt("vICMS"),
        txt("vIPI"),       txt("pICMS"),
        txt("pIPI"),
    };
    // Starts at one so that a row whose cells are all empty still has the height of a line.
    int maxLinhas = 1;
    for (int c = 0; c < kNumColunas; ++c) {
      // The 1.0 taken off the width is the 0.5 margin on either side that tabelaItens leaves when
      // it draws the cell. The two must change together, or lines broken here will not fit the
      // cell there.
      li.celulas[c] = TOvDesenhista::QuebrarLinhas(valores[c], fItem, kColunas[c].largura - 1.0);
      maxLinhas = qMax(maxLinhas, int(li.celulas[c].size()));
    }
    // The extra 1.0 is vertical padding; the text starts 0.3 below the top of the row.
    li.altura = maxLinhas * lh + 1.0;
    itens_.append(li);
  }
}

// Breaks the free text and then the SEFAZ message into one list of lines. The message goes last,
// so with a long text it may fall on a continuation page. Gerar later cuts this list by line
// count, which works because the breaking is already done here.
void Retrato::montarObservacoes() {
  const QString t = QStringLiteral("InformacoesAdicionais");
  // Width of the box drawn by adicionais, 65% of 200 = 130, less its margins: 128.5. The
  // continuation pages reuse these same lines in a wider box without breaking them again.
  const double largura = W * 0.65 - 1.5;
  for (const QString& l : OvDanfeRender::LinhasDoTexto(d_.Texto(t, QStringLiteral("OBS"))))
    obs_ << TOvDesenhista::QuebrarLinhas(l, fObs, largura);
  const QString msg = d_.Texto(t, QStringLiteral("MensagemSEFAZ")).trimmed();
  if (!msg.isEmpty()) obs_ << TOvDesenhista::QuebrarLinhas(msg, fObs, largura);
}

// Draws the receipt stub from y and returns the y below it, kCanhoto further down. The right-hand
// 38 mm hold number and series; the rest holds the receipt sentence above the date and signature
// fields. At the normal width of 200 that leaves 162 for the left part.
double Retrato::canhoto(TOvDesenhista& g, double y) {
  const double alto = 17;
  const double direita = 38;
  const double larg = comprimentoCanhoto_ - direita;
  g.Retangulo(QRectF(0, y, larg, alto));
  g.Linha(QPointF(0, y + alto / 2), QPointF(larg, y + alto / 2));
  QString recebemos = QStringLiteral(
                          "RECEBEMOS DE %1 OS PRODUTOS E/OU SERVIÇOS CONSTANTES DA NOTA FISCAL ELETRÔNICA "
                          "INDICADA AO LADO")
                          .arg(emi(QStringLiteral("XNome")));
  const QString resumo = par(QStringLiteral("ResumoCanhoto"));
  // Appended after arg() has run, so a percent sign followed by a digit in the summary is printed
  // as it is and not taken for a placeholder.
  if (!resumo.isEmpty()) recebemos += QStringLiteral(". ") + resumo;
  const TOvFonte f{5.5, false, false};
  // Cut to three lines because the sentence has just the upper half of the stub, 8.5 mm; a longer
  // summary loses its end.
  QStringList linhas = TOvDesenhista::QuebrarLinhas(recebemos, f, larg - 2);
  while (linhas.size() > 3) linhas.removeLast();
  g.Linhas(QRectF(1, y + 0.6, larg - 2, alto / 2), linhas, f, kEsq);
  g.Campo(QRectF(0, y + alto / 2, 40, alto / 2), QStringLiteral("DATA DE RECEBIMENTO"), QString());
  g.Campo(QRectF(40, y + alto / 2, larg - 40, alto / 2),
          QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"), QString());
  g.Retangulo(QRectF(larg, y, direita, alto));
  g.Texto(QRectF(larg, y + 1, direita, 6), QStringLiteral("NF-e"), TOvFonte{12, true, false},
          kCentro | Qt::AlignVCenter);
  g.Texto(QRectF(larg, y + 7.5, direita, 4), QStringLiteral("Nº ") + ide(QStringLiteral("NNF")),
          TOvFonte{8, true, false}, kCentro | Qt::AlignVCenter);
  g.Texto(QRectF(larg, y + 11.5, direita, 4), QStringLiteral("SÉRIE ") + ide(QStringLiteral("Serie")),
          TOvFonte{8, true, false}, kCentro | Qt::AlignVCenter);
  // Dashed cut line, 2 mm outside the boxes.
  g.Linha(QPointF(0, y + alto + 2), QPointF(comprimentoCanhoto_, y + alto + 2), 0.2, true);
  return y + kCanhoto;
}

// The stub turned a quarter to the left along the left edge of the first page: it is laid out
// as the header stub across the page's height, and each of its steps is turned; the rest of
// the page moves right and the whole is fitted into the margins.
void Retrato::canhotoAEsquerda(TOvPaginaRelatorio& pagina) {
  // The stub is drawn on a page of its own first, so that its steps can be turned without touching
  // those of the real page.
  TOvPaginaRelatorio faixa;
  TOvDesenhista gf(&faixa);
  const double comprimento = H;
  {
    // Laid out as if the page were as wide as it is tall.
    const double larguraAntes = comprimentoCanhoto_;
    // canhoto reads its width from this field, so it is set to the page height for one call and
    // then put back.
    comprimentoCanhoto_ = comprimento;
    canhoto(gf, 0);
    comprimentoCanhoto_ = larguraAntes;
  }
  // Moves what is already on the page before the strip is added; in the opposite order the strip
  // would be shifted too.
  for (TOvItemPagina& i : pagina.Itens) i.Area.translate(kCanhoto, 0);
  for (TOvItemPagina i : faixa.Itens) {
    // A line keeps its two ends in Area, so the ends are turned one by one: (x, y) becomes (y, 287
    // - x). The cut line from (0, 19) to (287, 19) becomes (19, 287) to (19, 0). The resulting
    // negative height is harmless for a pair of ends but would be wrong for a box, hence the other
    // branch.
    if (i.tipo == TOvItemPagina::Linha) {
      const QPointF a = i.Area.topLeft(), b = i.Area.bottomRight();
      i.Area = QRectF(QPointF(a.y(), comprimento - a.x()), QPointF(b.y(), comprimento - b.x()));
    } else {
      const QRectF r = i.Area;
      // A quarter turn to the left swaps width and height, and the old right edge becomes the top.
      // The number box at x 249, y 0, 38 wide and 17 high lands at x 0, y 0, 17 wide and 38 high,
      // at the top of the page.
      i.Area = QRectF(r.top(), comprimento - r.right(), r.height(), r.width());
      // Turning the area does not turn the letters in it, so texts are marked as vertical as well.
      i.Vertical = i.tipo == TOvItemPagina::Texto;
    }
    pagina.Itens.append(std::move(i));
  }
  // The content grows to 221 wide, which tells the output that this page is wider than the others.
  pagina.Conteudo = QSizeF(W + kCanhoto, H);
}

double Retrato::cabecalho(TOvDesenhista& g, double y, int folha, int folhas) {
  const double alto = 34;
  // Issuer.
  const double le = 82;
  g.Retangulo(QRectF(0, y, le, alto));
  g.Texto(QRectF(1, y + 0.4, le - 2, 2.5), QStringLiteral("IDENTIFICAÇÃO DO EMITENTE"),
          TOvFonte{5, false, false}, kEsq | Qt::AlignVCenter);
  double xTexto = 1;
  QImage logo;
  logo.loadFromData(d_.Bytes(QStringLiteral("Parametros"), QStringLiteral("LogoCarregado")));
  // Missing or unreadable logo data leaves the image null, and the name and address then take the
  // full width of the box.
  if (!logo.isNull()) {
    const bool expandido = par(QStringLiteral("LogoExpandido")) == QLatin1String("1");
    if (expandido) {
      g.Imagem(QRectF(1, y + 3, le - 2, alto - 4), logo);
      // Moving the text start to the box edge makes the test below fail, so name and address are
      // left out.
      xTexto = le;  // the logo takes the whole box
    } else {
      g.Imagem(QRectF(1, y + 3, 22, alto - 6), logo);
      xTexto = 24;
    }
  }
  if (xTexto < le) {
    const double lt = le - xTexto - 1;
    const TOvFonte fNome{9, true, false};
    // At most two lines of name and, below, seven of address are kept, because the box does not
    // grow with its content.
    QStringList nome = TOvDesenhista::QuebrarLinhas(emi(QStringLiteral("XNome")), fNome, lt);
    while (nome.size() > 2) nome.removeLast();
    // The address starts below the lines of the name actually drawn, so a one-line name leaves no
    // gap.
    double yy = y + 4 + g.Linhas(QRectF(xTexto, y + 4, lt, 10), nome, fNome, kCentro);
    const TOvFonte fEnd{6.5, false, false};
    QStringList end;
    for (const QString& l : OvDanfeRender::LinhasDoTexto(emi(QStringLiteral("DADOS_ENDERECO"))))
      end << TOvDesenhista::QuebrarLinhas(l.trimmed(), fEnd, lt);
    g.Linhas(QRectF(xTexto, yy + 1, lt, alto), end.mid(0, 7), fEnd, kCentro);
  }
  // DANFE box.
  const double ld = 34;
  g.Retangulo(QRectF(le, y, ld, alto));
  g.Texto(QRectF(le, y + 1, ld, 6), QStringLiteral("DANFE"), TOvFonte{13, true, false},
          kCentro | Qt::AlignVCenter);
  const TOvFonte fPeq{6.5, false, false};
  g.Texto(QRectF(le, y + 7, ld, 3), QStringLiteral("DOCUMENTO AUXILIAR DA"), fPeq,
          kCentro | Qt::AlignVCenter);
  g.Texto(QRectF(le, y + 10, ld, 3), QStringLiteral("NOTA FISCAL ELETRÔNICA"), fPeq,
          kCentro | Qt::AlignVCenter);
  g.Texto(QRectF(le + 3, y + 14, 20, 3), QStringLiteral("0 - ENTRADA"), fPeq, kEsq | Qt::AlignVCenter);
  g.Texto(QRectF(le + 3, y + 17, 20, 3), QStringLiteral("1 - SAÍDA"), fPeq, kEsq | Qt::AlignVCenter);
  g.Retangulo(QRectF(le + ld - 10, y + 14, 6, 6));
  g.Texto(QRectF(le + ld - 10, y + 14, 6, 6), ide(QStringLiteral("TpNF")), TOvFonte{11, true, false},
          kCentro | Qt::AlignVCenter);
  const TOvFonte fNum{8, true, false};
  g.Texto(QRectF(le, y + 21.5, ld, 3.6), QStringLiteral("Nº ") + ide(QStringLiteral("NNF")), fNum,
          kCentro | Qt::AlignVCenter);
  g.Texto(QRectF(le, y + 25, ld, 3.6), QStringLiteral("SÉRIE ") + ide(QStringLiteral("Serie")), fNum,
          kCentro | Qt::AlignVCenter);
  g.Texto(QRectF(le, y + 28.6, ld, 3.6), QStringLiteral("FOLHA %1/%2").arg(folha).arg(folhas), fNum,
          kCentro | Qt::AlignVCenter);
  // Key, bar code and authenticity.
  const double xc = le + ld;
  const double lc = W - xc;
  g.Retangulo(QRectF(xc, y, lc, alto));
  const QString id = ide(QStringLiteral("Id"));
  if (!id.isEmpty()) g.Barras(QRectF(xc + 4, y + 1.5, lc - 8, 11), TOvCodigoBarras::Code128(id));
  const QString rotuloChave = par(QStringLiteral("ChaveAcesso_Descricao"));
  g.Campo(QRectF(xc, y + 14, lc, 7.5),
          rotuloChave.isEmpty() ? QStringLiteral("CHAVE DE ACESSO") : rotuloChave,
          ide(QStringLiteral("Chave")), kCentro, TOvFonte{8, true, false});
  // With a contingency identifier the lower area holds a second bar code; otherwise it holds up to
  // three lines of the text on where to check the document. The two share the same space, so they
  // exclude each other.
  const QString idCont = par(QStringLiteral("Contingencia_ID"));
  if (!idCont.isEmpty()) {
    g.Barras(QRectF(xc + 4, y + 22.5, lc - 8, 10.5), TOvCodigoBarras::Code128(idCont));
  } else {
    QStringList consulta;
    for (const QString& l : OvDanfeRender::LinhasDoTexto(par(QStringLiteral("ConsultaAutenticidade"))))
      consulta << TOvDesenhista::QuebrarLinhas(l, TOvFonte{7, false, false}, lc - 2);
    g.Linhas(QRectF(xc + 1, y + 23.5, lc - 2, 10), consulta.mid(0, 3), TOvFonte{7, false, false}, kCentro);
  }
  y += alto;
  // Nature of the operation and the protocol.
  g.Campo(QRectF(0, y, xc, kLinhaCampo), QStringLiteral("NATUREZA DA OPERAÇÃO"),
          ide(QStringLiteral("NatOp")));
  // The caption can be replaced by the data, while the value comes from the same parameter in both
  // cases.
  const QString descProt = par(QStringLiteral("Contingencia_Descricao"));
  g.Campo(QRectF(xc, y, lc, kLinhaCampo),
          descProt.isEmpty() ? QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO") : descProt,
          par(QStringLiteral("Contingencia_Valor")), kCentro, TOvFonte{7.5, true, false});
  y += kLinhaCampo;
  const double terco = W / 3;
  g.Campo(QRectF(0, y, terco, kLinhaCampo), QStringLiteral("INSCRIÇÃO ESTADUAL"), emi(QStringLiteral("IE")));
  g.Campo(QRectF(terco, y, terco, kLinhaCampo), QStringLiteral("INSCRIÇÃO ESTADUAL DO SUBST. TRIB."),
          emi(QStringLiteral("IEST")));
  // The last field takes what is left of the width instead of a third, so rounding cannot leave
  // its edge short of the margin.
  g.Campo(QRectF(2 * terco, y, W - 2 * terco, kLinhaCampo), QStringLiteral("CNPJ / CPF"),
          emi(QStringLiteral("CNPJ")));
  return y + kLinhaCampo;
}

// Title and three rows of fields, so it advances a fixed 3.6 + 3 x 7.2 = 25.2. The widths in each
// row add up to 200.
double Retrato::destinatario(TOvDesenhista& g, double y) {
  y = secao(g, y, QStringLiteral("DESTINATÁRIO / REMETENTE"));
  g.Campo(QRectF(0, y, 120, kLinhaCampo), QStringLiteral("NOME / RAZÃO SOCIAL"),
          dst(QStringLiteral("XNome")));
  g.Campo(QRectF(120, y, 50, kLinhaCampo), QStringLiteral("CNPJ / CPF"), dst(QStringLiteral("CNPJCPF")),
          kCentro);
  // Keeps the first ten characters; whatever follows, such as a time, is dropped.
  g.Campo(QRectF(170, y, 30, kLinhaCampo), QStringLiteral("DATA DA EMISSÃO"),
          ide(QStringLiteral("DEmi")).left(10), kCentro);
  y += kLinhaCampo;
  // Number and complement bring their own separators, so an absent one leaves no stray comma or
  // dash behind.
  QString endereco = dst(QStringLiteral("XLgr")).trimmed();
  if (!dst(QStringLiteral("Nro")).trimmed().isEmpty())
    endereco += QStringLiteral(", ") + dst(QStringLiteral("Nro")).trimmed();
  if (!dst(QStringLiteral("XCpl")).trimmed().isEmpty())
    endereco += QStringLiteral(" - ") + dst(QStringLiteral("XCpl")).trimmed();
  g.Campo(QRectF(0, y, 95, kLinhaCampo), QStringLiteral("ENDEREÇO"), endereco);
  g.Campo(QRectF(95, y, 50, kLinhaCampo), QStringLiteral("BAIRRO / DISTRITO"),
          dst(QStringLiteral("XBairro")));
  g.Campo(QRectF(145, y, 25, kLinhaCampo), QStringLiteral("CEP"), dst(QStringLiteral("CEP")), kCentro);
  g.Campo(QRectF(170, y, 30, kLinhaCampo), QStringLiteral("DATA DA SAÍDA/ENTRADA"),
          ide(QStringLiteral("DSaiEnt")), kCentro);
  y += kLinhaCampo;
  g.Campo(QRectF(0, y, 70, kLinhaCampo), QStringLiteral("MUNICÍPIO"), dst(QStringLiteral("XMun")));
  g.Campo(QRectF(70, y, 10, kLinhaCampo), QStringLiteral("UF"), dst(QStringLiteral("UF")), kCentro);
  g.Campo(QRectF(80, y, 40, kLinhaCampo), QStringLiteral("FONE / FAX"), dst(QStringLiteral("Fone")), kCentro);
  g.Campo(QRectF(120, y, 50, kLinhaCampo), QStringLiteral("INSCRIÇÃO ESTADUAL"), dst(QStringLiteral("IE")),
          kCentro);
  g.Campo(QRectF(170, y, 30, kLinhaCampo), QStringLiteral("HORA DA SAÍDA/ENTRADA"),
          ide(QStringLiteral("HoraSaida")), kCentro);
  return y + kLinhaCampo;
}

// Draws the invoice line and the instalment boxes. With neither present it returns y unchanged,
// without a title, and the items gain that room. This and the volumes in transporte are what make
// the height of the first page's sections vary, which is why Gerar measures them.
double Retrato::fatura(TOvDesenhista& g, double y) {
  const QString fat = QStringLiteral("Fatura");
  const QString dup = QStringLiteral("Duplicatas");
  const int nDup = d_.Linhas(dup);
  if (d_.Linhas(fat) == 0 && nDup == 0) return y;
  y = secao(g, y, QStringLiteral("FATURA / DUPLICATA"));
  const TOvFonte f{6.5, false, false};
  if (d_.Linhas(fat) > 0) {
    QString linha = d_.Texto(fat, QStringLiteral("Pagamento"));
    const QString nFat = d_.Texto(fat, QStringLiteral("nFat"));
    // The amounts are added just when the invoice has a number; otherwise the line holds the
    // payment text alone. The four values go in through a single arg() call, so a percent sign in
    // one is not taken for the place of another.
    if (!nFat.isEmpty())
      linha +=
          QStringLiteral("   Número: %1   Valor Original: R$ %2   Desconto: R$ %3   Valor Líquido: R$ %4")
              .arg(nFat, d_.Valor(fat, QStringLiteral("vOrig")), d_.Valor(fat, QStringLiteral("vDesc")),
                   d_.Valor(fat, QStringLiteral("vLiq")));
    g.Retangulo(QRectF(0, y, W, 4.5));
    g.Texto(QRectF(1, y, W - 2, 4.5), linha, f, kEsq | Qt::AlignVCenter);
    y += 4.5;
  }
  constexpr int porLinha = 7;
  const double lc = W / porLinha;
  const double lh = TOvDesenhista::AlturaLinha(f);
  for (int i = 0; i < nDup; ++i) {
    const int col = i % porLinha;
    // A new row starts at the eighth box, the fifteenth and so on. The test on i keeps the first
    // row from being pushed down.
    if (col == 0 && i > 0) y += 3 * lh + 0.8;
    const QRectF r(col * lc, y, lc, 3 * lh + 0.8);
    g.Retangulo(r);
    g.Linhas(QRectF(r.left() + 0.8, r.top() + 0.4, r.width() - 1.6, r.height()),
             {QStringLiteral("Num.: ") + d_.Texto(dup, QStringLiteral("NDup"), i),
              QStringLiteral("Venc.: ") + d_.Texto(dup, QStringLiteral("DVenc"), i),
              QStringLiteral("Valor: R$ ") + d_.Valor(dup, QStringLiteral("VDup"), i)},
             f, kEsq);
  }
  // The loop moves y just when a new row begins, so the last row is still to be added. With nine
  // instalments the loop advances once and this line once more, two rows in total.
  if (nDup > 0) y += 3 * lh + 0.8;
  return y;
}

// Two rows of eight fields, 25 mm each. The last column carries the totals of products and of the
// document, and index 7 alone gets a different font setting.
double Retrato::impostos(TOvDesenhista& g, double y) {
  y = secao(g, y, QStringLiteral("CÁLCULO DO IMPOSTO"));
  const double lc = W / 8;
  const QString linha1[8][2] = {
      {QStringLiteral("BASE DE CÁLC. DO ICMS"), imp(QStringLiteral("VBC"))},
      {QStringLiteral("VALOR DO ICMS"), imp(QStringLiteral("VICMS"))},
      {QStringLiteral("BASE DE CÁLC. ICMS S.T."), imp(QStringLiteral("VBCST"))},
      {QStringLiteral("VALOR DO ICMS SUBST."), imp(QStringLiteral("VST"))},
      {QStringLiteral("V. IMP. IMPORTAÇÃO"), imp(QStringLiteral("VII"))},
      {QStringLiteral("V. ICMS DESONERADO"), imp(QStringLiteral("vICMSDeson"))},
      {QStringLiteral("VALOR DO FCP"), imp(QStringLiteral("VFCP"))},
      {QStringLiteral("V. TOTAL PRODUTOS"), imp(QStringLiteral("VProd"))},
  };
  const QString linha2[8][2] = {
      {QStringLiteral("VALOR DO FRETE"), imp(QStringLiteral("VFrete"))},
      {QStringLiteral("VALOR DO SEGURO"), imp(QStringLiteral("VSeg"))},
      {QStringLiteral("DESCONTO"), imp(QStringLiteral("VDesc"))},
      {QStringLiteral("OUTRAS DESPESAS"), imp(QStringLiteral("VOutro"))},
      {QStringLiteral("VALOR TOTAL IPI"), imp(QStringLiteral("VIPI"))},
      {QStringLiteral("V. APROX. TRIBUTOS"), imp(QStringLiteral("VTotTrib"))},
      {QStringLiteral("VALOR DO FCP ST"), imp(QStringLiteral("VFCPST"))},
      {QStringLiteral("V. TOTAL DA NOTA"), imp(QStringLiteral("VNF"))},
  };
  for (int i = 0; i < 8; ++i)
    g.Campo(QRectF(i * lc, y, lc, kLinhaCampo), linha1[i][0], linha1[i][1], kDir, TOvFonte{8, i == 7, false});
  y += kLinhaCampo;
  for (int i = 0; i < 8; ++i)
    g.Campo(QRectF(i * lc, y, lc, kLinhaCampo), linha2[i][0], linha2[i][1], kDir, TOvFonte{8, i == 7, false});
  return y + kLinhaCampo;
}

// Carrier and vehicle in two rows, then a row per volume entry, so the section grows by 7.2 with
// each entry after the first.
double Retrato::transporte(TOvDesenhista& g, double y) {
  const QString t = QStringLiteral("Transportador");
  const QString v = QStringLiteral("Veiculo");
  y = secao(g, y, QStringLiteral("TRANSPORTADOR / VOLUMES TRANSPORTADOS"));
  g.Campo(QRectF(0, y, 62, kLinhaCampo), QStringLiteral("NOME / RAZÃO SOCIAL"),
          d_.Texto(t, QStringLiteral("XNome")));
  g.Campo(QRectF(62, y, 32, kLinhaCampo), QStringLiteral("FRETE POR CONTA"),
          d_.Texto(t, QStringLiteral("ModFrete")));
  g.Campo(QRectF(94, y, 22, kLinhaCampo), QStringLiteral("CÓDIGO ANTT"), d_.Texto(v, QStringLiteral("RNTC")),
          kCentro);
  g.Campo(QRectF(116, y, 22, kLinhaCampo), QStringLiteral("PLACA DO VEÍCULO"),
          d_.Texto(v, QStringLiteral("PLACA")), kCentro);
  g.Campo(QRectF(138, y, 10, kLinhaCampo), QStringLiteral("UF"), d_.Texto(v, QStringLiteral("UF")), kCentro);
  g.Campo(QRectF(148, y, 52, kLinhaCampo), QStringLiteral("CNPJ / CPF"),
          d_.Texto(t, QStringLiteral("CNPJCPF")), kCentro);
  y += kLinhaCampo;
  g.Campo(QRectF(0, y, 84, kLinhaCampo), QStringLiteral("ENDEREÇO"), d_.Texto(t, QStringLiteral("XEnder")));
  g.Campo(QRectF(84, y, 54, kLinhaCampo), QStringLiteral("MUNICÍPIO"), d_.Texto(t, QStringLiteral("XMun")));
  g.Campo(QRectF(138, y, 10, kLinhaCampo), QStringLiteral("UF"), d_.Texto(t, QStringLiteral("UF")), kCentro);
  g.Campo(QRectF(148, y, 52, kLinhaCampo), QStringLiteral("INSCRIÇÃO ESTADUAL"),
          d_.Texto(t, QStringLiteral("IE")), kCentro);
  y += kLinhaCampo;
  const QString vol = QStringLiteral("Volumes");
  // At least one row is drawn, so the form shows its volume fields even when nothing is listed.
  const int n = qMax(1, d_.Linhas(vol));
  for (int i = 0; i < n; ++i) {
    // Without an entry the numeric fields are left blank rather than formatted from a row that
    // does not exist.
    const bool tem = i < d_.Linhas(vol);
    auto val = [&](const char* campo, const char* mascara) {
      return tem ? d_.Valor(vol, QString::fromLatin1(campo), i, QString::fromLatin1(mascara)) : QString();
    };
    g.Campo(QRectF(0, y, 25, kLinhaCampo), QStringLiteral("QUANTIDADE"), val("QVol", ",0"), kDir);
    g.Campo(QRectF(25, y, 40, kLinhaCampo), QStringLiteral("ESPÉCIE"),
            d_.Texto(vol, QStringLiteral("Esp"), i));
    g.Campo(QRectF(65, y, 40, kLinhaCampo), QStringLiteral("MARCA"),
            d_.Texto(vol, QStringLiteral("Marca"), i));
    g.Campo(QRectF(105, y, 35, kLinhaCampo), QStringLiteral("NUMERAÇÃO"),
            d_.Texto(vol, QStringLiteral("NVol"), i));
    g.Campo(QRectF(140, y, 30, kLinhaCampo), QStringLiteral("PESO BRUTO"), val("PesoB", ",0.000"), kDir);
    g.Campo(QRectF(170, y, 30, kLinhaCampo), QStringLiteral("PESO LÍQUIDO"), val("PesoL", ",0.000"), kDir);
    y += kLinhaCampo;
  }
  return y;
}

// Decides whether the service tax section appears. Gerar asks it both when reserving the space and
// when drawing, so the two cannot disagree.
bool Retrato::temISSQN() const {
  const QString t = QStringLiteral("ISSQN");
  return d_.Real(t, QStringLiteral("vSERV")) > 0 || d_.Real(t, QStringLiteral("vISS")) > 0;
}

// Advances 3.6 + 7.2 = 10.8, the amount Gerar takes off the item area for it.
double Retrato::issqn(TOvDesenhista& g, double y) {
  const QString t = QStringLiteral("ISSQN");
  y = secao(g, y, QStringLiteral("CÁLCULO DO ISSQN"));
  const double lc = W / 4;
  g.Campo(QRectF(0, y, lc, kLinhaCampo), QStringLiteral("INSCRIÇÃO MUNICIPAL"), emi(QStringLiteral("IM")));
  g.Campo(QRectF(lc, y, lc, kLinhaCampo), QStringLiteral("VALOR TOTAL DOS SERVIÇOS"),
          d_.Valor(t, QStringLiteral("vSERV")), kDir);
  g.Campo(QRectF(2 * lc, y, lc, kLinhaCampo), QStringLiteral("BASE DE CÁLCULO DO ISSQN"),
          d_.Valor(t, QStringLiteral("vBC")), kDir);
  g.Campo(QRectF(3 * lc, y, lc, kLinhaCampo), QStringLiteral("VALOR DO ISSQN"),
          d_.Valor(t, QStringLiteral("vISS")), kDir);
  return y + kLinhaCampo;
}

// Draws the box at its fixed height, whatever the number of lines. The caller must pass no more
// than fit, since nothing is cut here.
void Retrato::adicionais(TOvDesenhista& g, double y, const QStringList& linhas) {
  y = secao(g, y, QStringLiteral("DADOS ADICIONAIS"));
  const double alto = kAdicionais - kTituloSecao;
  const double le = W * 0.65;
  g.Retangulo(QRectF(0, y, le, alto));
  g.Texto(QRectF(0.6, y + 0.3, le - 1.2, 2.4), QStringLiteral("INFORMAÇÕES COMPLEMENTARES"),
          TOvFonte{5, false, false}, kEsq | Qt::AlignVCenter);
  g.Linhas(QRectF(0.8, y + 2.8, le - 1.6, alto - 3), linhas, fObs, kEsq);
  g.Campo(QRectF(le, y, W - le, alto), QStringLiteral("RESERVADO AO FISCO"), QString());
}

// Draws the table from y down to fim with the items from primeiro up to, but not including,
// ultimo. The frame and column lines reach fim even if the rows end earlier, and nothing here
// checks that the rows fit; that is settled by the page ranges in Gerar.
void Retrato::tabelaItens(TOvDesenhista& g, double y, double fim, int primeiro, int ultimo, bool continua) {
  y = secao(g, y,
            continua ? QStringLiteral("DADOS DOS PRODUTOS / SERVIÇOS (CONTINUAÇÃO)")
                     : QStringLiteral("DADOS DOS PRODUTOS / SERVIÇOS"));
  // Drawn before the grid and the texts so that these come over the grey message.
  marcaDagua(g, y, fim);
  g.Retangulo(QRectF(0, y, W, fim - y));
  g.Linha(QPointF(0, y + alturaCabItens_), QPointF(W, y + alturaCabItens_));
  double x = 0;
  for (int c = 0; c < kNumColunas; ++c) {
    QStringList rot = TOvDesenhista::QuebrarLinhas(QString::fromUtf8(kColunas[c].rotulo), fCabItem,
                                                   kColunas[c].largura - 0.8);
    // Height of the broken heading, needed to centre it vertically in the heading row whether it
    // has one line or two.
    const double hr = rot.size() * TOvDesenhista::AlturaLinha(fCabItem);
    g.Linhas(QRectF(x + 0.4, y + (alturaCabItens_ - hr) / 2, kColunas[c].largura - 0.8, hr), rot, fCabItem,
             kCentro);
    // The first column needs no line, as the frame already draws the left edge.
    if (c > 0) g.Linha(QPointF(x, y), QPointF(x, fim));
    x += kColunas[c].largura;
  }
  double yy = y + alturaCabItens_ + 0.3;
  for (int i = primeiro; i < ultimo; ++i) {
    const LinhaItem& li = itens_[i];
    x = 0;
    for (int c = 0; c < kNumColunas; ++c) {
      g.Linhas(QRectF(x + 0.5, yy + 0.3, kColunas[c].largura - 1.0, li.altura), li.celulas[c], fItem,
               kColunas[c].alinhamento);
      x += kColunas[c].largura;
    }
    yy += li.altura;
    // Separators go between rows; none follows the last one.
    if (i + 1 < ultimo) g.Linha(QPointF(0, yy), QPointF(W, yy), 0.08, true);
  }
}

// Writes the non-blank lines of the message in large grey type, centred between topo and fim. For
// an area from 100 to 200 and two lines of 8 mm, the block starts at 100 + (100 - 16) / 2 = 142.
// An empty message draws nothing.
void Retrato::marcaDagua(TOvDesenhista& g, double topo, double fim) {
  const QStringList linhas = OvDanfeRender::LinhasDoTexto(par(QStringLiteral("Mensagem0")));
  QStringList vistas;
  for (const QString& l : linhas)
    if (!l.trimmed().isEmpty()) vistas << l.trimmed();
  if (vistas.isEmpty()) return;
  const TOvFonte f{20, true, false};
  const double lh = TOvDesenhista::AlturaLinha(f);
  const double y0 = topo + (fim - topo - lh * vistas.size()) / 2;
  g.Linhas(QRectF(0, y0, W, lh * vistas.size()), vistas, f, kCentro, QColor(190, 190, 190));
}

void Retrato::rodape(TOvDesenhista& g) {
  const TOvFonte f{5, false, true};
  QString s = par(QStringLiteral("Sistema"));
  s += par(QStringLiteral("Usuario"));
  g.Texto(QRectF(0, H - kRodape + 0.8, W, kRodape - 0.8), s, f, kDir | Qt::AlignVCenter);
}

// Runs the whole job: prepare the texts, measure, split into pages, draw. The splitting comes
// before the drawing because each header prints the total number of sheets.
void Retrato::Gerar() {
  montarItens();
  montarObservacoes();
  // An absent or non-numeric setting converts to 0, which puts the stub at the top. A value other
  // than 0, 1 or 2 prints no stub.
  const int poscanhoto = par(QStringLiteral("poscanhoto")).toInt();
  const bool canhotoTopo = poscanhoto == 0;
  const bool canhotoRodape = poscanhoto == 1;
  const bool canhotoEsquerda = poscanhoto == 2;

  // The first page: where its sections end, and how much room the items have.
  TOvPaginaRelatorio medida;
  TOvDesenhista gm(&medida);
  // The stub is not drawn here; its height is simply counted, equal to what canhoto returns. The
  // left-hand stub takes no height, since it widens the page instead.
  double y1 = canhotoTopo ? kCanhoto : 0;
  y1 = cabecalho(gm, y1, 1, 1);
  y1 = destinatario(gm, y1);
  y1 = fatura(gm, y1);
  y1 = impostos(gm, y1);
  y1 = transporte(gm, y1);
  // The lower sections are fixed to the page bottom, so the table ends where they begin, less 1
  // mm. This gives 287 - 4 - 34 - 1 = 248, or 237.2 with the service tax, and 21 less with the
  // stub at the bottom.
  const double fim1 = H - kRodape - kAdicionais - (temISSQN() ? kTituloSecao + kLinhaCampo : 0) -
                      (canhotoRodape ? kCanhoto : 0) - 1;
  const double yCont = cabecalho(gm, 0, 1, 1);
  const double fimCont = H - kRodape - 1;
  // Title, heading row and a small margin, 10.2 in total: what the table uses before its first
  // item.
  const double cabItens = kTituloSecao + alturaCabItens_ + 0.6;

  // Items per page: each page takes whole items while they fit (an item taller than a whole
  // page still goes alone on one page, so nothing is lost).
  QList<QPair<int, int>> faixas;
  int i = 0;
  // With the stub on top, no invoice, one volume row and no service tax, the sections end at
  // 137.8, leaving 248 - 137.8 - 10.2 = 100 mm for items.
  double livre = fim1 - y1 - cabItens;
  // Testing at the end gives one range, and so a first page, even without items. With 100 mm free
  // and rows of 40, 40 and 30, the first range is 0 to 2 and the third row opens the next page,
  // where 282 - 48.4 - 10.2 = 223.4 is free.
  do {
    const int inicio = i;
    // The second condition lets the first item of a page through regardless of its height. Without
    // it i would stop advancing and the outer loop would not end.
    while (i < itens_.size() && (itens_[i].altura <= livre || i == inicio)) {
      livre -= itens_[i].altura;
      ++i;
    }
    faixas.append({inicio, i});
    livre = fimCont - yCont - cabItens;
  } while (i < itens_.size());

  // Additional information: what the first page's box cannot hold continues on pages of its own.
  const double lhObs = TOvDesenhista::AlturaLinha(fObs);
  // The 3.2 covers the caption above the text. A line height of 2.5 would give int(27.2 / 2.5) =
  // 10 lines. The minimum of one keeps the split moving forward.
  const int cabeNaCaixa = qMax(1, int((kAdicionais - kTituloSecao - 3.2) / lhObs));
  const QStringList obsPrimeira = obs_.mid(0, cabeNaCaixa);
  const QStringList obsResto = obs_.mid(cabeNaCaixa);
  const int linhasPorPaginaObs = qMax(1, int((fimCont - yCont - kTituloSecao - 3.2) / lhObs));
  // Division rounded up: with 90 lines to a page, 91 remaining lines give (91 + 89) / 90 = 2
  // pages. The minimum of one above also keeps this from dividing by zero.
  const int paginasObs =
      obsResto.isEmpty() ? 0 : int((obsResto.size() + linhasPorPaginaObs - 1) / linhasPorPaginaObs);
  const int folhas = int(faixas.size()) + paginasObs;

  for (int p = 0; p < faixas.size(); ++p) {
    TOvPaginaRelatorio pagina;
    TOvDesenhista g(&pagina);
    double y = 0;
    // The calls repeat those of the measuring run, in the same order. A section added to one must
    // be added to the other, or the table will start at a y the ranges were not computed for.
    if (p == 0) {
      if (canhotoTopo) y = canhoto(g, 0);
      y = cabecalho(g, y, 1, folhas);
      y = destinatario(g, y);
      y = fatura(g, y);
      y = impostos(g, y);
      y = transporte(g, y);
      tabelaItens(g, y, fim1, faixas[p].first, faixas[p].second, false);
      // Picks up the 1 mm left free when fim1 was computed. Without the stub at the bottom, the
      // last box then ends at 283, where the footer area begins.
      double ya = fim1 + 1;
      if (temISSQN()) ya = issqn(g, ya);
      adicionais(g, ya, obsPrimeira);
      // Starts at 287 - 4 - 21 + 1 = 263, 1 mm below the additional information, and its cut line
      // falls at 282, above the footer.
      if (canhotoRodape) canhoto(g, H - kRodape - kCanhoto + 1);
      if (canhotoEsquerda) canhotoAEsquerda(pagina);
    } else {
      y = cabecalho(g, 0, p + 1, folhas);
      tabelaItens(g, y, fimCont, faixas[p].first, faixas[p].second, true);
    }
    rodape(g);
    // The page is moved away, so everything drawn through g must come before this line.
    destino_.Paginas.append(std::move(pagina));
  }
  for (int p = 0; p < paginasObs; ++p) {
    TOvPaginaRelatorio pagina;
    TOvDesenhista g(&pagina);
    // These sheets are numbered after the item pages, continuing the same count up to folhas.
    double y = cabecalho(g, 0, int(faixas.size()) + p + 1, folhas);
    y = secao(g, y, QStringLiteral("DADOS ADICIONAIS (CONTINUAÇÃO)"));
    g.Retangulo(QRectF(0, y, W, fimCont - y));
    g.Texto(QRectF(0.6, y + 0.3, W - 1.2, 2.4), QStringLiteral("INFORMAÇÕES COMPLEMENTARES"),
            TOvFonte{5, false, false}, kEsq | Qt::AlignVCenter);
    // mid() returns a shorter list at the end, so the last page simply holds fewer lines.
    g.Linhas(QRectF(0.8, y + 2.8, W - 1.6, fimCont - y - 3),
             obsResto.mid(p * linhasPorPaginaObs, linhasPorPaginaObs), fObs, kEsq);
    rodape(g);
    destino_.Paginas.append(std::move(pagina));
  }
}

}  // namespace

// Entry point for the portrait layout. Pages are appended to destino, so those it already holds
// stay in front.
void OvDanfeRender::DANFeRetrato(const TOvDadosRelatorio& dados, const TOvOpcoesRender& opcoes,
                                 TOvRelatorioPreparado& destino) {
  (void)opcoes;
  Retrato(dados, destino).Gerar();
}
