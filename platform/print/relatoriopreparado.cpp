/*
 * Turns layout calls in millimetres into lists of page items, then plays those lists on a PDF
 * writer, a printer or a picture. The measuring functions at the top work on a fixed 720 dpi
 * reference, and TOvDesenhista cuts and breaks text with them before it stores an item, so an item
 * already holds the text that will be drawn. Playing starts in the export, print and picture
 * methods, which set up the device and hand each page to desenharPagina. That function scales the
 * items to the page's margins and passes plain texts to TextosDoDocumento, whose fonts and layouts
 * are shared by the pages of one output run.
 */
#include "platform/print/relatoriopreparado.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextLayout>
#include <cmath>
#include <limits>
#include <memory>
#include <unordered_map>

#include "base/excecoes.h"

namespace {

// At 720 dpi one point is 10 pixels and one millimetre about 28.35, so the rounding of glyph
// widths stays small beside the sizes measured.
constexpr double kDpiReferencia = 720;

// The single source of fonts for both measuring and drawing: a change of family, stretch or
// hinting made here reaches both, and made elsewhere it would let drawn text outgrow the width it
// was cut to. escala shrinks the point size along with a page that is fitted into smaller margins.
QFont fonteQt(const TOvFonte& f, double escala = 1) {
  QFont q(QStringLiteral("DejaVu Sans"));
  q.setStretch(QFont::Condensed);
  q.setStyleHint(QFont::SansSerif);
  q.setHintingPreference(QFont::PreferNoHinting);
  q.setPointSizeF(f.Pontos * escala);
  q.setBold(f.Negrito);
  q.setItalic(f.Italico);
  return q;
}

// Nothing is painted on this picture; it exists to give QFontMetricsF a resolution. Both axes get
// 720 / 0.0254 = 28346 dots per metre, and the 8 by 8 size plays no part in the measuring.
const QImage& referencia() {
  static const QImage ref = [] {
    QImage i(8, 8, QImage::Format_RGB32);
    i.setDotsPerMeterX(int(kDpiReferencia / 0.0254 + 0.5));
    i.setDotsPerMeterY(int(kDpiReferencia / 0.0254 + 0.5));
    return i;
  }();
  return ref;
}

// Widths of the words of a font and of the blanks between them, each measured once: a line is
// broken by adding widths instead of measuring the growing line again for every word.
struct MedidasDaFonte {
  explicit MedidasDaFonte(const QFontMetricsF& metricas)
      : fm(metricas), espaco(fm.horizontalAdvance(QLatin1Char(' '))) {}
  QFontMetricsF fm;
  double espaco = 0;
  QHash<QString, double> palavras;
  QHash<char16_t, double> antes, depois;  // what the font adds beside a blank (kerning)
};

// Metrics per font, kept for the thread's lifetime: layouts measure many short texts. The map
// keeps its entries in place, so a reference taken for one font outlives measuring another.
MedidasDaFonte& medidas(const TOvFonte& f) {
  // One cache per thread, so measuring needs no lock.
  thread_local std::unordered_map<quint64, MedidasDaFonte> cache;
  // The key is the size in hundredths of a point with the two style bits below it: 7 pt bold gives
  // 700 * 4 + 1 = 2801. Sizes that round to the same hundredth share the entry of whichever was
  // measured first.
  const quint64 chave =
      (quint64(qRound64(f.Pontos * 100)) << 2) | (f.Negrito ? 1u : 0u) | (f.Italico ? 2u : 0u);
  auto it = cache.find(chave);
  if (it == cache.end())
    it = cache.emplace(chave, MedidasDaFonte(QFontMetricsF(fonteQt(f), &referencia()))).first;
  return it->second;
}

const QFontMetricsF& metricas(const TOvFonte& f) { return medidas(f).fm; }

// Pixels of the reference device to millimetres, so 720 px give 25.4 mm. Pixels of a real output
// device must not be passed here.
constexpr double pxParaMm(double px) { return px * 25.4 / kDpiReferencia; }

// Returns the width in reference pixels by value, so a result stays good even when a later call
// empties the table. The table is dropped whole once it holds more than 50000 entries, which
// bounds the memory of a long-lived thread.
double larguraDaPalavra(MedidasDaFonte& m, const QString& palavra) {
  auto it = m.palavras.constFind(palavra);
  if (it != m.palavras.cend()) return *it;
  if (m.palavras.size() > 50000) m.palavras.clear();
  return *m.palavras.insert(palavra, m.fm.horizontalAdvance(palavra));
}

// The width of the blank that joins two words, with the kerning of the characters beside it;
// NaN where the characters beside the blank may be shaped with more than their neighbour (a
// surrogate or a combining mark), so the joined text is measured as a whole.
double larguraDaJuncao(MedidasDaFonte& m, QChar ultimo, QChar primeiro) {
  if (ultimo.isSurrogate() || primeiro.isSurrogate() || ultimo.isMark() || primeiro.isMark())
    return std::numeric_limits<double>::quiet_NaN();
  // Finds how much a character and the blank beside it differ from their separate widths. With a
  // character of 40, a blank of 20 and a pair measuring 58, the stored value is -2. The two sides
  // need separate tables because the same character may kern differently before and after a blank.
  auto lado = [&m](QHash<char16_t, double>& tabela, QChar c, bool antesDoEspaco) {
    auto it = tabela.constFind(c.unicode());
    if (it != tabela.cend()) return *it;
    const QString par = antesDoEspaco ? QString(c) + QLatin1Char(' ') : QLatin1Char(' ') + QString(c);
    const double k = m.fm.horizontalAdvance(par) - m.fm.horizontalAdvance(c) - m.espaco;
    return *tabela.insert(c.unicode(), k);
  };
  return m.espaco + lado(m.antes, ultimo, true) + lado(m.depois, primeiro, false);
}

// How far a sum of measured widths may stand from the width of the joined text measured whole
// (the metrics round each advance to 1/64 pixel), per join, in pixels of the reference device.
constexpr double kFolgaPorJuncao = 0.1;

QString xmlEscapado(const QString& s) { return s.toHtmlEscaped(); }

// The six values are filled in by one arg() call, which replaces the markers in a single pass;
// chained calls would also replace a "%2" that happens to stand in a title. Each value is escaped
// first, since a bare "&" or "<" would break the XML.
QByteArray xmp(const TOvMetadadosPDF& m) {
  const QString t =
      QStringLiteral(
          "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
          "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
          "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
          "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
          "xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">"
          "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>"
          "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">%2</rdf:li></rdf:Alt></dc:description>"
          "<dc:creator><rdf:Seq><rdf:li>%3</rdf:li></rdf:Seq></dc:creator>"
          "<pdf:Keywords>%4</pdf:Keywords><pdf:Producer>%5</pdf:Producer>"
          "<xmp:CreatorTool>%6</xmp:CreatorTool>"
          "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>")
          .arg(xmlEscapado(m.Titulo), xmlEscapado(m.Assunto), xmlEscapado(m.Autor),
               xmlEscapado(m.PalavrasChave), xmlEscapado(m.Produtor), xmlEscapado(m.Criador));
  return t.toUtf8();
}

}  // namespace

// Texts come back as they were stored, already cut to their rectangles. The contents of bar codes
// and QR codes are not among them.
QStringList TOvPaginaRelatorio::Textos() const {
  QStringList r;
  for (const TOvItemPagina& i : Itens)
    if (i.tipo == TOvItemPagina::Texto) r << i.Conteudo;
  return r;
}

void TOvDesenhista::Retangulo(const QRectF& r, double espessura, const QColor& fundo) {
  TOvItemPagina i;
  i.tipo = TOvItemPagina::Retangulo;
  i.Area = r;
  i.Espessura = espessura;
  i.Fundo = fundo;
  pagina_->Itens.append(std::move(i));
}

void TOvDesenhista::Linha(const QPointF& a, const QPointF& b, double espessura, bool tracejada) {
  TOvItemPagina i;
  i.tipo = TOvItemPagina::Linha;
  // The rectangle is just a carrier for two points and may have a negative width or height: from
  // (10, 20) to (10, 5) the height is -15. It must not be normalized, or a line drawn upwards or
  // to the left would change its ends.
  i.Area = QRectF(a, b);
  i.Espessura = espessura;
  i.Tracejada = tracejada;
  pagina_->Itens.append(std::move(i));
}

void TOvDesenhista::Texto(const QRectF& r, const QString& texto, const TOvFonte& f, int alinhamento,
                          const QColor& cor) {
  // An empty text leaves no item, so it does not show up in Textos() either.
  if (texto.isEmpty()) return;
  TOvItemPagina i;
  i.tipo = TOvItemPagina::Texto;
  i.Area = r;
  // The cut is made on the reference device, so the same characters appear on every output
  // whatever its resolution.
  i.Conteudo = CortarNaLargura(texto, f, r.width());
  i.Fonte = f;
  i.Alinhamento = alinhamento;
  i.Cor = cor;
  pagina_->Itens.append(std::move(i));
}

// Each line is centred in a band one line high. An empty string adds no item but still takes its
// band, so three lines of 3 mm return 9 even if the middle one is blank. The rectangle's height is
// not consulted; the caller compares the returned height with the room it has.
double TOvDesenhista::Linhas(const QRectF& r, const QStringList& linhas, const TOvFonte& f, int alinhamento,
                             const QColor& cor) {
  const double h = AlturaLinha(f);
  double y = r.top();
  for (const QString& l : linhas) {
    Texto(QRectF(r.left(), y, r.width(), h), l, f, alinhamento | Qt::AlignVCenter, cor);
    y += h;
  }
  return y - r.top();
}

void TOvDesenhista::Campo(const QRectF& r, const QString& rotulo, const QString& valor, int alinhamento,
                          const TOvFonte& fonteValor) {
  Retangulo(r);
  // The caption has a fixed 5 pt font, and its line height decides where the value begins.
  const TOvFonte fr{5, false, false};
  const double hr = AlturaLinha(fr);
  Texto(QRectF(r.left() + 0.6, r.top() + 0.3, r.width() - 1.2, hr), rotulo, fr,
        Qt::AlignLeft | Qt::AlignVCenter);
  // Zero means no alignment was chosen and becomes left. The vertical centring is added below, so
  // callers pass just the horizontal flag.
  const int al = alinhamento ? alinhamento : int(Qt::AlignLeft);
  // The value gets what the caption leaves, with 0.2 mm free above and below. In a box 8 mm high
  // with a caption line of 2 mm it runs from 2.2 to 7.8 mm.
  Texto(QRectF(r.left() + 0.8, r.top() + hr + 0.2, r.width() - 1.6, r.height() - hr - 0.4), valor, fonteValor,
        al | Qt::AlignVCenter);
}

void TOvDesenhista::Barras(const QRectF& r, const TOvCodigoBarras& codigo) {
  TOvItemPagina i;
  i.tipo = TOvItemPagina::Barras;
  i.Area = r;
  i.CodigoBarras = codigo;
  pagina_->Itens.append(std::move(i));
}

void TOvDesenhista::QRCode(const QRectF& r, const TOvQRCode& qr) {
  TOvItemPagina i;
  i.tipo = TOvItemPagina::QRCode;
  i.Area = r;
  i.QR = qr;
  pagina_->Itens.append(std::move(i));
}

void TOvDesenhista::Imagem(const QRectF& r, const QImage& imagem) {
  // A null picture has no size to fit into the rectangle, so no item is stored for it.
  if (imagem.isNull()) return;
  TOvItemPagina i;
  i.tipo = TOvItemPagina::Imagem;
  i.Area = r;
  i.Figura = imagem;
  pagina_->Itens.append(std::move(i));
}

double TOvDesenhista::LarguraTexto(const QString& texto, const TOvFonte& f) {
  return pxParaMm(metricas(f).horizontalAdvance(texto));
}

double TOvDesenhista::AlturaLinha(const TOvFonte& f) { return pxParaMm(metricas(f).height()); }

QString TOvDesenhista::CortarNaLargura(const QString& texto, const TOvFonte& f, double largura) {
  MedidasDaFonte& m = medidas(f);
  const QFontMetricsF& fm = m.fm;
  // The limit is turned into reference pixels once, so the comparisons need no conversion: 10 mm
  // are about 283.5 px.
  const double limite = largura * kDpiReferencia / 25.4;
  // Reports repeat most of their texts (values, units, codes): the whole text's width is kept.
  if (larguraDaPalavra(m, texto) <= limite) return texto;
  // Binary search for the longest start that fits: the first lo characters are known to fit and
  // the answer lies between lo and hi. The middle is rounded up so that lo moves on each success;
  // with lo = 3 and hi = 4 a middle rounded down would stay at 3 and never end. If not even one
  // character fits, lo stays 0 and the result is empty.
  int lo = 0, hi = int(texto.size());
  while (lo < hi) {
    const int meio = (lo + hi + 1) / 2;
    if (fm.horizontalAdvance(texto.left(meio)) <= limite)
      lo = meio;
    else
      hi = meio - 1;
  }
  return texto.left(lo);
}

QStringList TOvDesenhista::QuebrarLinhas(const QString& texto, const TOvFonte& f, double largura) {
  QStringList r;
  MedidasDaFonte& m = medidas(f);
  const QFontMetricsF& fm = m.fm;
  const double limite = largura * kDpiReferencia / 25.4;
  // CR LF stands first in the pattern, so the pair counts as one break and not as two with an
  // empty line between.
  static const QRegularExpression quebra(QStringLiteral("\r\n|\r|\n"));
  // Empty paragraphs are kept by this split, so "a", two breaks and "b" give three lines with an
  // empty one in the middle.
  for (const QString& paragrafo : texto.split(quebra)) {
    QString linha;
    double larguraLinha = 0;
    int juncoes = 0;  // words added by sum since the line was last measured whole
    // Skipping empty parts folds a run of blanks into one and drops blanks at either end of a
    // paragraph. It also guarantees that a word has a first character for the kerning lookup.
    for (const QString& palavra : paragrafo.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      const double larguraPalavra = larguraDaPalavra(m, palavra);
      if (linha.isEmpty()) {
        if (larguraPalavra <= limite) {
          linha = palavra;
          larguraLinha = larguraPalavra;
          juncoes = 0;
          continue;
        }
      } else {
        // The line's known width, the joining blank and the word's width are added up. A NaN from
        // the join spreads through the sum and forces the whole measurement below.
        double tentativa = larguraLinha + larguraDaJuncao(m, linha.back(), palavra.front()) + larguraPalavra;
        // Near the limit (or where the sum cannot tell) the joined text is measured whole, so the
        // line breaks where measuring it whole would break it.
        const bool medida =
            std::isnan(tentativa) || std::abs(tentativa - limite) <= (juncoes + 1) * kFolgaPorJuncao;
        if (medida) tentativa = fm.horizontalAdvance(linha + QLatin1Char(' ') + palavra);
        // The uncertainty grows with the words added by sum: with four such joins the next is
        // measured whole when it lands within 0.5 px of the limit. A whole measurement is exact,
        // so it sets the count back to zero.
        if (tentativa <= limite) {
          linha += QLatin1Char(' ');
          linha += palavra;
          larguraLinha = tentativa;
          juncoes = medida ? 0 : juncoes + 1;
          continue;
        }
      }
      // Reached when the word does not fit behind the current line, or is wider than a whole line.
      // The line so far is closed and the word opens the next one.
      if (!linha.isEmpty()) r << linha;
      linha = palavra;
      larguraLinha = larguraPalavra;
      juncoes = 0;
      // Cuts full-width pieces off an overlong word until the rest fits: with a limit of 283 px, a
      // 700 px word gives two pieces and a rest. The rest stays open, so the next word may still
      // join it.
      while (larguraLinha > limite && linha.size() > 1) {
        const QString parte = CortarNaLargura(linha, f, largura);
        // An empty piece means the width cannot hold even one character. Without this exit the
        // loop would never shorten the word; instead it stays whole, wider than the limit.
        if (parte.isEmpty()) break;
        r << parte;
        linha = linha.mid(parte.size());
        larguraLinha = fm.horizontalAdvance(linha);
      }
    }
    // Added even when empty, which keeps a blank line inside the text. Those at the end are
    // removed afterwards, so a text made just of line breaks returns an empty list.
    r << linha;
  }
  while (!r.isEmpty() && r.last().isEmpty()) r.removeLast();
  return r;
}

namespace {

// What drawing the pages of one document keeps from text to text: the fonts made for each size
// and the texts already laid out, drawn again where they repeat (a report repeats most of its
// texts: values, units, codes, captions). A text is laid out and placed as the painter lays out
// one single-line text in a rectangle, so the page is the same as drawn text by text.
class TextosDoDocumento {
 public:
  void Desenhar(QPainter& painter, const QRectF& r, const TOvItemPagina& i, double escala) {
    // Keyed by the scaled size in thousandths of a point, finer than the measuring key because the
    // page scale gives uneven sizes: 8 pt at 0.9 becomes 7200, or 28801 with the bold bit.
    const quint64 chave = (quint64(qRound64(i.Fonte.Pontos * escala * 1000)) << 2) |
                          (i.Fonte.Negrito ? 1u : 0u) | (i.Fonte.Italico ? 2u : 0u);
    // The font is set just when it or the device changes. This holds as long as whoever sets
    // another font on the painter calls Esquecer afterwards.
    if (chave != fonteAtual_ || painter.device() != dispositivo_) {
      auto it = fontes_.find(chave);
      if (it == fontes_.end()) it = fontes_.emplace(chave, fonteQt(i.Fonte, escala)).first;
      painter.setFont(it->second);
      if (painter.device() != dispositivo_) {
        // Layouts are shaped for the resolution of the device they were made on, so they cannot be
        // reused on another. The fonts carry just a point size and stay.
        linhas_.clear();
        guardadas_ = 0;
      }
      fonteAtual_ = chave;
      dispositivo_ = painter.device();
    }
    const int flags = i.Alinhamento | Qt::TextSingleLine | Qt::TextDontClip;
    if (!comoLinhaSimples(painter, i.Conteudo)) {
      painter.drawText(r, flags, i.Conteudo);
      return;
    }
    // The pointer belongs to linhas_ and is valid until the layouts are cleared, so it is used at
    // once and not kept.
    QTextLayout* layout = linha(painter.font(), painter.layoutDirection(), chave, i.Conteudo);
    if (!layout) {
      painter.drawText(r, flags, i.Conteudo);
      return;
    }
    const QTextLine l = layout->lineAt(0);
    const double altura = l.ascent() + l.descent();
    // The layout itself is flush left at zero, so the alignment is worked out here as an offset.
    // With none of these flags the text stays at the top left. In a rectangle 200 px wide,
    // right-aligned text of 150 px starts at 50; text wider than its rectangle gets a negative
    // offset and overhangs, as nothing clips it.
    double yoff = 0, xoff = 0;
    if (flags & Qt::AlignBottom)
      yoff = r.height() - altura;
    else if (flags & Qt::AlignVCenter)
      yoff = (r.height() - altura) / 2;
    if (flags & Qt::AlignRight)
      xoff = r.width() - l.horizontalAdvance();
    else if (flags & Qt::AlignHCenter)
      xoff = (r.width() - l.horizontalAdvance()) / 2;
    l.draw(&painter, QPointF(r.x() + xoff, r.y() + yoff));
  }

  // The painter's font was changed outside this class (bar codes, QR codes, a saved state).
  void Esquecer() { fonteAtual_ = std::numeric_limits<quint64>::max(); }

 private:
  // Texts the painter would change before laying them out (line breaks, tabs, length variants),
  // with blanks at an end (laid out apart) or in a right-to-left painter go the painter's own way.
  static bool comoLinhaSimples(const QPainter& painter, const QString& t) {
    // The test for an empty text must come first, since front() and back() below need at least one
    // character.
    if (t.isEmpty() || painter.layoutDirection() == Qt::RightToLeft) return false;
    if (t.front().isSpace() || t.back().isSpace()) return false;
    for (QChar c : t)
      if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t') || c == QChar(0x9c))
        return false;
    return true;
  }

  // Returns the kept layout of a text or makes one. Null means that the limit is reached or that
  // the text did not form exactly one line, and the caller then draws it directly.
  QTextLayout* linha(const QFont& fonte, Qt::LayoutDirection direcao, quint64 chave, const QString& texto) {
    auto& porTexto = linhas_[chave];
    auto it = porTexto.find(texto);
    if (it != porTexto.end()) return it->second.get();
    // Nothing is evicted at the limit: texts already kept go on being reused and new ones are
    // drawn without being stored.
    if (guardadas_ >= kMaximo) return nullptr;
    auto layout = std::make_unique<QTextLayout>(texto, fonte);
    QTextOption opcao = layout->textOption();
    opcao.setTextDirection(direcao);
    // Must stay left: on a line as wide as the one set below, any other alignment would push the
    // text far off the page.
    opcao.setAlignment(Qt::AlignLeft);
    layout->setTextOption(opcao);
    // Keeps the shaped glyphs after endLayout, so drawing the text again does not shape it again.
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine l = layout->createLine();
    if (!l.isValid()) {
      layout->endLayout();
      return nullptr;
    }
    // A width of 16777216 px, so that the text is not wrapped.
    l.setLineWidth(0x01000000);
    l.setPosition(QPointF(0, 0));
    // Asking for a second line proves that the first took the whole text. The question has to come
    // before endLayout, as lines can be created just while the layout is open.
    const bool uma = !layout->createLine().isValid();
    layout->endLayout();
    if (!uma) return nullptr;
    ++guardadas_;
    return porTexto.emplace(texto, std::move(layout)).first->second.get();
  }

  static constexpr int kMaximo = 20000;  // texts kept per document
  std::unordered_map<quint64, QFont> fontes_;
  struct HashDoTexto {
    size_t operator()(const QString& t) const { return qHash(t); }
  };
  // The layouts are held by pointer because QTextLayout cannot be copied, and so their addresses
  // stay fixed when a table grows.
  std::unordered_map<quint64, std::unordered_map<QString, std::unique_ptr<QTextLayout>, HashDoTexto>> linhas_;
  int guardadas_ = 0;
  quint64 fonteAtual_ = std::numeric_limits<quint64>::max();
  // Used just for comparison and never dereferenced.
  const QPaintDevice* dispositivo_ = nullptr;
};

// dpi must be the resolution of the painter's device, because positions are computed from it while
// font sizes in points are resolved by the device itself. The painter's state is given back as it
// was found.
void desenharPagina(QPainter& painter, const TOvPaginaRelatorio& pagina, double dpi,
                    TextosDoDocumento& textos) {
  const double pxMm = dpi / 25.4;
  const QSizeF alvo(pagina.Tamanho.width() - pagina.Margens.left() - pagina.Margens.right(),
                    pagina.Tamanho.height() - pagina.Margens.top() - pagina.Margens.bottom());
  // Shrinks the content to fit the margins but never enlarges it. A content box of 200 by 287 mm
  // on a 210 by 297 sheet with 10 mm margins has 190 by 277 left, so the scale is the smaller of
  // 0.95 and 0.965.
  double escala = 1;
  if (pagina.Conteudo.width() > 0 && pagina.Conteudo.height() > 0)
    escala =
        qMin(1.0, qMin(alvo.width() / pagina.Conteudo.width(), alvo.height() / pagina.Conteudo.height()));
  const double f = pxMm * escala;
  // Margins are real distances on the sheet and are not scaled. Content that was shrunk stays at
  // the top left, leaving the spare room at the right and bottom.
  const QPointF origem(pagina.Margens.left() * pxMm, pagina.Margens.top() * pxMm);
  auto px = [&](const QRectF& r) {
    return QRectF(origem.x() + r.left() * f, origem.y() + r.top() * f, r.width() * f, r.height() * f);
  };
  painter.save();
  // The painter may arrive with any font, so nothing remembered about it counts.
  textos.Esquecer();
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (const TOvItemPagina& i : pagina.Itens) {
    switch (i.tipo) {
      case TOvItemPagina::Retangulo: {
        // No stroke is thinner than one device pixel: 0.2 mm at 96 dpi would be 0.76 px and
        // becomes 1. A thickness of zero draws no border, which leaves a rectangle of fill alone.
        QPen pen(Qt::black, qMax(1.0, i.Espessura * f));
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(i.Espessura > 0 ? pen : QPen(Qt::NoPen));
        painter.setBrush(i.Fundo.isValid() ? QBrush(i.Fundo) : QBrush(Qt::NoBrush));
        painter.drawRect(px(i.Area));
        break;
      }
      case TOvItemPagina::Linha: {
        // Unlike a rectangle's border, a line of zero thickness is still drawn, one pixel wide.
        QPen pen(Qt::black, qMax(1.0, i.Espessura * f), i.Tracejada ? Qt::DashLine : Qt::SolidLine);
        painter.setPen(pen);
        const QRectF r = px(i.Area);
        painter.drawLine(r.topLeft(), r.bottomRight());
        break;
      }
      case TOvItemPagina::Texto:
        painter.setPen(i.Cor);
        if (i.Vertical) {
          // Set directly on the painter, so the text cache has to forget its own idea of the
          // current font.
          painter.setFont(fonteQt(i.Fonte, escala));
          textos.Esquecer();
          const QRectF r = px(i.Area);
          painter.save();
          // The origin moves to the middle of the rectangle before turning, and width and height
          // change places: a box 10 wide and 40 high is drawn as 40 by 10 around the origin and
          // ends up covering the same area.
          painter.translate(r.center());
          painter.rotate(-90);
          painter.drawText(QRectF(-r.height() / 2, -r.width() / 2, r.height(), r.width()),
                           i.Alinhamento | Qt::TextSingleLine | Qt::TextDontClip, i.Conteudo);
          painter.restore();
        } else {
          textos.Desenhar(painter, px(i.Area), i, escala);
        }
        break;
      case TOvItemPagina::Barras:
        i.CodigoBarras.Desenhar(painter, px(i.Area));
        textos.Esquecer();
        break;
      case TOvItemPagina::QRCode:
        i.QR.Desenhar(painter, px(i.Area), 1);
        textos.Esquecer();
        break;
      case TOvItemPagina::Imagem: {
        const QRectF r = px(i.Area);
        // The picture keeps its proportions and is centred: 100 by 50 in a square of 60 becomes 60
        // by 30, with 15 free above and below.
        const QSizeF s = QSizeF(i.Figura.size()).scaled(r.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(r.left() + (r.width() - s.width()) / 2,
                                 r.top() + (r.height() - s.height()) / 2, s.width(), s.height()),
                          i.Figura);
        break;
      }
    }
  }
  painter.restore();
  // restore() brought back the font from before the page, so the next page must set its own.
  textos.Esquecer();
}

}  // namespace

// The text cache lasts for this one call. The multi-page outputs call the inner function with a
// shared cache instead, so texts repeated across pages are laid out once.
void TOvRelatorioPreparado::DesenharPagina(QPainter& painter, const TOvPaginaRelatorio& pagina, double dpi) {
  TextosDoDocumento textos;
  desenharPagina(painter, pagina, dpi, textos);
}

namespace {
// Plays every page on the PDF writer; false when the writer could not start.
bool GravarPDF(QPdfWriter& pdf, const QList<TOvPaginaRelatorio>& paginas, const TOvMetadadosPDF& meta) {
  pdf.setTitle(meta.Titulo);
  pdf.setCreator(meta.Criador);
  pdf.setDocumentXmpMetadata(xmp(meta));
  // The pages apply their own margins while drawing; margins on the writer would be added to them.
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  if (!paginas.isEmpty())
    pdf.setPageSize(
        QPageSize(paginas.first().Tamanho, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
  QPainter painter;
  // begin() opens the first page, so its size has to be set before this point.
  if (!painter.begin(&pdf)) return false;
  TextosDoDocumento textos;
  for (int i = 0; i < paginas.size(); ++i) {
    if (i > 0) {
      // The size comes before newPage() because it applies to the page about to be opened.
      pdf.setPageSize(QPageSize(paginas[i].Tamanho, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
      pdf.newPage();
    }
    desenharPagina(painter, paginas[i], pdf.resolution(), textos);
  }
  return painter.end();
}
}  // namespace

void TOvRelatorioPreparado::ExportarPDF(const QString& arquivo, const TOvMetadadosPDF& meta) const {
  QPdfWriter pdf(arquivo);
  // The file is also looked for on disk, so an export that reported success but left no file still
  // raises the exception.
  if (!GravarPDF(pdf, Paginas, meta) || !QFileInfo::exists(arquivo))
    throw EOvException(QStringLiteral("Não foi possível gravar o arquivo PDF \"%1\".").arg(arquivo));
}

QByteArray TOvRelatorioPreparado::PDF(const TOvMetadadosPDF& meta) const {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    // The writer lives in an inner block so that it is destroyed before the buffer is read, and
    // the buffer, declared earlier, outlives it.
    QPdfWriter pdf(&buffer);
    if (!GravarPDF(pdf, Paginas, meta))
      throw EOvException(QStringLiteral("Não foi possível gerar o PDF em memória."));
  }
  return buffer.data();
}

void TOvRelatorioPreparado::Imprimir(QPrinter& impressora) const {
  if (Paginas.isEmpty()) return;
  // Coordinates start at the corner of the paper, which is what the page margins are counted from;
  // otherwise the printer's own margins would shift the content.
  impressora.setFullPage(true);
  impressora.setPageSize(
      QPageSize(Paginas.first().Tamanho, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
  QPainter painter;
  if (!painter.begin(&impressora))
    throw EOvException(
        QStringLiteral("Não foi possível iniciar a impressão em \"%1\".").arg(impressora.printerName()));
  TextosDoDocumento textos;
  for (int i = 0; i < Paginas.size(); ++i) {
    if (i > 0) {
      impressora.setPageSize(
          QPageSize(Paginas[i].Tamanho, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
      impressora.newPage();
    }
    desenharPagina(painter, Paginas[i], impressora.resolution(), textos);
  }
  painter.end();
}

QImage TOvRelatorioPreparado::ImagemPagina(int indice, double dpi) const {
  // indice counts from zero and must be below Count(); at() has no fallback for other values.
  const TOvPaginaRelatorio& p = Paginas.at(indice);
  // Rounded to whole pixels: an A4 sheet at 96 dpi gives 794 by 1123.
  QImage img(int(p.Tamanho.width() / 25.4 * dpi + 0.5), int(p.Tamanho.height() / 25.4 * dpi + 0.5),
             QImage::Format_RGB32);
  // Font sizes in points become pixels through this setting. Without it the texts would keep the
  // default resolution while boxes and lines followed dpi.
  img.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
  img.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
  // A new QImage holds undefined pixels, and the items cover just parts of the sheet.
  img.fill(Qt::white);
  QPainter painter(&img);
  DesenharPagina(painter, p, dpi);
  return img;
}
