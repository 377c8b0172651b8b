// The NFC-e DANFE on an 80 mm roll: issuer, items, totals, payments, the consultation address
// and key, the consumer, the note's number and protocol, the fiscal message and the QR code.
#include "fiscal/nfe/danfe/ovdanferender.h"

namespace {

constexpr double kLargura = 80;
constexpr double kMargem = 3;
// The printable width is 80 - 2 * 3 = 74; x coordinates below run from 0 to W, inside the margins.
constexpr double W = kLargura - 2 * kMargem;

constexpr int kEsq = Qt::AlignLeft;
constexpr int kDir = Qt::AlignRight;
constexpr int kCentro = Qt::AlignHCenter;

// Builds one receipt from top to bottom. y_ is the write position: each helper draws at y_ and
// moves it down by the height it used, so the order of the calls is the order on paper. y_ is
// never reset, so an object serves for a single receipt. The datasets and options are held by
// reference and must outlive it.
class Cupom {
 public:
  Cupom(const TOvDadosRelatorio& d, const TOvOpcoesRender& o) : d_(d), o_(o), g_(&pagina_) {}
  TOvPaginaRelatorio Gerar();

 private:
  QString campo(const char* tabela, const char* nome, int linha = 0) const {
    return d_.Texto(QString::fromLatin1(tabela), QString::fromLatin1(nome), linha);
  }
  // Writes centred text, wrapped to the paper width. An empty text has no lines, so it draws
  // nothing and takes no height; callers can therefore pass optional fields without testing them.
  void centro(const QString& texto, const TOvFonte& f) {
    for (const QString& l : OvDanfeRender::LinhasDoTexto(texto)) {
      const QStringList partes = TOvDesenhista::QuebrarLinhas(l.trimmed(), f, W);
      // The height of 200 is only room for the text; y_ advances by the height that Linhas
      // returns.
      y_ += g_.Linhas(QRectF(0, y_, W, 200), partes, f, kCentro);
    }
  }
  // Writes a caption and a value on one line. The two areas overlap on purpose of layout: the left
  // one ends at 51.8 and the right one starts at 29.6, so either text may be long as long as the
  // other is short.
  void esquerdaDireita(const QString& e, const QString& dir, const TOvFonte& f) {
    const double h = TOvDesenhista::AlturaLinha(f);
    g_.Texto(QRectF(0, y_, W * 0.7, h), e, f, kEsq | Qt::AlignVCenter);
    g_.Texto(QRectF(W * 0.4, y_, W * 0.6, h), dir, f, kDir | Qt::AlignVCenter);
    y_ += h;
  }
  void separador() {
    y_ += 0.8;
    g_.Linha(QPointF(0, y_), QPointF(W, y_), 0.15, true);
    y_ += 0.8;
  }
  void itens();
  void totais();

  const TOvDadosRelatorio& d_;
  const TOvOpcoesRender& o_;
  TOvPaginaRelatorio pagina_;
  // Must stay declared after pagina_, because members are built in declaration order and g_
  // receives the address of pagina_.
  TOvDesenhista g_;
  double y_ = 0;
};

const TOvFonte fNormal{7, false, false};
const TOvFonte fNegrito{7, true, false};
const TOvFonte fPequena{6, false, false};

void Cupom::itens() {
  const QString t = QStringLiteral("DadosProdutos");
  const int n = d_.Linhas(t);
  // Without items the column headings and the separators are left out too.
  if (n == 0) return;
  const double h = TOvDesenhista::AlturaLinha(fPequena);
  const double cols[] = {0, 15, 40, 50, 60};  // código, descrição / qtde, un, vl unit, vl total
  g_.Texto(QRectF(cols[0], y_, 15, h), QStringLiteral("CÓDIGO"), fPequena, kEsq);
  g_.Texto(QRectF(cols[1], y_, W - 15, h), QStringLiteral("DESCRIÇÃO"), fPequena, kEsq);
  y_ += h;
  g_.Texto(QRectF(cols[1], y_, 24.5, h), QStringLiteral("QTDE"), fPequena, kDir);
  g_.Texto(QRectF(cols[2], y_, 10, h), QStringLiteral("UN"), fPequena, kCentro);
  g_.Texto(QRectF(cols[3], y_, 11, h), QStringLiteral("VL UNIT"), fPequena, kDir);
  g_.Texto(QRectF(cols[4], y_, W - cols[4], h), QStringLiteral("VL TOTAL"), fPequena, kDir);
  y_ += h;
  separador();
  for (int i = 0; i < n; ++i) {
    // The code is drawn at the same y_ as the first line of the description, so it has to come
    // before y_ moves. Its width of 14.5 leaves 0.5 before the description at 15.
    g_.Texto(QRectF(0, y_, 14.5, h), d_.Texto(t, QStringLiteral("CProd"), i), fPequena, kEsq);
    const QStringList desc =
        TOvDesenhista::QuebrarLinhas(d_.Texto(t, QStringLiteral("DescricaoProduto"), i), fPequena, W - 15);
    // A long description wraps, and the quantity row starts below its last line.
    y_ += g_.Linhas(QRectF(15, y_, W - 15, 200), desc, fPequena, kEsq);
    // These fields can hold several lines, of which only the first fits the row; value(0) gives an
    // empty text when there is none.
    const QString qtd = OvDanfeRender::LinhasDoTexto(d_.Texto(t, QStringLiteral("Quantidade"), i)).value(0);
    const QString un = OvDanfeRender::LinhasDoTexto(d_.Texto(t, QStringLiteral("Unidade"), i)).value(0);
    const QString vu = OvDanfeRender::LinhasDoTexto(d_.Texto(t, QStringLiteral("ValorUnitario"), i)).value(0);
    // The right edge is 15 + 24.5 = 39.5, just short of the unit column at 40.
    g_.Texto(QRectF(cols[1], y_, 24.5, h), qtd, fPequena, kDir);
    g_.Texto(QRectF(cols[2], y_, 10, h), un, fPequena, kCentro);
    g_.Texto(QRectF(cols[3], y_, 11, h), vu, fPequena, kDir);
    g_.Texto(QRectF(cols[4], y_, W - cols[4], h), d_.Texto(t, QStringLiteral("VProd"), i), fPequena, kDir);
    y_ += h;
  }
  separador();
}

void Cupom::totais() {
  const QString c = QStringLiteral("CalculoImposto");
  esquerdaDireita(QStringLiteral("QTD. TOTAL DE ITENS"), campo("Parametros", "QtdeItens"), fNormal);
  esquerdaDireita(QStringLiteral("VALOR TOTAL R$"), d_.Valor(c, QStringLiteral("VProd")), fNormal);
  const double desc = d_.Real(c, QStringLiteral("VDesc"));
  // The discount line appears only for an amount above zero.
  if (desc > 0) esquerdaDireita(QStringLiteral("Desconto R$"), d_.Valor(c, QStringLiteral("VDesc")), fNormal);
  const double acresc = d_.Real(c, QStringLiteral("VOutro")) + d_.Real(c, QStringLiteral("VFrete")) +
                        d_.Real(c, QStringLiteral("VSeg"));
  if (acresc > 0)
    esquerdaDireita(QStringLiteral("Acréscimos R$"), d_.Valor(c, QStringLiteral("VOutro")), fNormal);
  esquerdaDireita(QStringLiteral("VALOR A PAGAR R$"), d_.Valor(c, QStringLiteral("VNF")), fNegrito);
  y_ += 0.8;
  const QString p = QStringLiteral("Pagamento");
  esquerdaDireita(QStringLiteral("FORMA DE PAGAMENTO"), QStringLiteral("VALOR PAGO R$"), fPequena);
  // One line per payment row; with no rows the heading above stands alone.
  for (int i = 0; i < d_.Linhas(p); ++i)
    esquerdaDireita(d_.Texto(p, QStringLiteral("tPag"), i), d_.Valor(p, QStringLiteral("vPag"), i), fNormal);
  separador();
}

TOvPaginaRelatorio Cupom::Gerar() {
  pagina_.Margens = QMarginsF(kMargem, 3, kMargem, 3);
  QImage logo;
  // Missing or unreadable image data leaves the image null, and then no space is reserved for a
  // logo. Otherwise it takes a height of 14 plus a gap of 1.
  logo.loadFromData(d_.Bytes(QStringLiteral("Parametros"), QStringLiteral("LogoCarregado")));
  if (!logo.isNull()) {
    g_.Imagem(QRectF(0, y_, W, 14), logo);
    y_ += 15;
  }
  centro(campo("Emitente", "XNome"), fNegrito);
  centro(QStringLiteral("CNPJ: %1  IE: %2").arg(campo("Emitente", "CNPJ"), campo("Emitente", "IE")),
         fPequena);
  centro(campo("Emitente", "DADOS_ENDERECO"), fPequena);
  separador();
  centro(QStringLiteral("Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica"), fNegrito);
  separador();
  itens();
  totais();
  centro(QStringLiteral("Consulte pela Chave de Acesso em"), fNegrito);
  centro(campo("Identificacao", "URL"), fPequena);
  centro(campo("Identificacao", "Chave"), fNormal);
  separador();
  centro(campo("Destinatario", "Consumidor"), fNormal);
  separador();
  centro(QStringLiteral("NFC-e nº %1 Série %2 %3")
             .arg(campo("Identificacao", "NNF"), campo("Identificacao", "Serie"),
                  campo("Identificacao", "DEmi")),
         fNegrito);
  // The protocol printed here is read from the Contingencia_Valor field. The test is needed
  // because the fixed caption would otherwise appear without a number.
  const QString prot = campo("Parametros", "Contingencia_Valor");
  if (!prot.trimmed().isEmpty())
    centro(QStringLiteral("Protocolo de Autorização: ") + prot.trimmed(), fPequena);
  centro(campo("Parametros", "DescricaoViaEstabelec"), fPequena);
  separador();
  centro(campo("Identificacao", "MensagemFiscal"), fNegrito);
  const QString msg0 = campo("Parametros", "Mensagem0").trimmed();
  if (!msg0.isEmpty()) centro(msg0, fNegrito);
  // The QR code is drawn only when the caller supplies its text. It is centred, as (74 - 32) / 2
  // is 21, and takes 34 in height with the gaps of 1 above and below.
  if (!o_.TextoQRCode.isEmpty()) {
    y_ += 1;
    const double lado = 32;
    g_.QRCode(QRectF((W - lado) / 2, y_, lado, lado), TOvQRCode::Gerar(o_.TextoQRCode));
    y_ += lado + 1;
  }
  const double trib = d_.Real(QStringLiteral("CalculoImposto"), QStringLiteral("VTotTrib"));
  // The tax line is left out when the total is zero, which is also what a missing dataset reads
  // as.
  if (trib > 0) {
    QString t = QStringLiteral("Tributos Totais Incidentes (Lei Federal 12.741/2012): R$ ") +
                d_.Valor(QStringLiteral("CalculoImposto"), QStringLiteral("VTotTrib"));
    const QString fonte = campo("CalculoImposto", "VTribFonte");
    if (!fonte.isEmpty()) t += QLatin1Char(' ') + fonte;
    centro(t, fPequena);
  }
  const QString obs = campo("InformacoesAdicionais", "OBS");
  // centro would skip an empty text by itself; the test keeps the separator from being printed
  // with nothing under it.
  if (!obs.trimmed().isEmpty()) {
    separador();
    centro(obs, fPequena);
  }
  y_ += 2;
  centro(campo("Parametros", "Sistema"), TOvFonte{5, false, true});
  // The length of the paper is known only now, after the last text, so the sizes must be set at
  // the end. With y_ at 150 the page becomes 80 wide and 156 long, including the margins of 3 at
  // top and bottom. Anything added to the receipt has to be drawn before this.
  pagina_.Conteudo = QSizeF(W, y_);
  pagina_.Tamanho = QSizeF(kLargura, y_ + pagina_.Margens.top() + pagina_.Margens.bottom());
  return pagina_;
}

}  // namespace

void OvDanfeRender::DANFCe(const TOvDadosRelatorio& dados, const TOvOpcoesRender& opcoes,
                           TOvRelatorioPreparado& destino) {
  destino.Paginas.append(Cupom(dados, opcoes).Gerar());
}
