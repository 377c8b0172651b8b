/*
 * Turns XML report templates into engine reports and finds their files on disk. A template is read
 * in one forward pass: the root's attributes first, then its variables and bands, and each band's
 * objects in turn. Any fault met on the way raises EOvException, so a caller gets a whole report
 * or none. The file search takes names in the callers' spelling, changes the extension and matches
 * folders and files without regard to case; there a miss gives an empty result, not an exception.
 */
#include "core/report/modelorelatorio.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include "base/excecoes.h"
#include "core/rqdados.h"

namespace {

// One instance reads one document, since the stream moves only forward. The attribute helpers look
// at the element the stream stands on, so they must run before its text or children are read. Each
// element's reader must leave the stream on that element's end tag, or the loop above it loses its
// place.
class Leitor {
 public:
  Leitor(const QByteArray& xml, const QString& origem) : x_(xml), origem_(origem) {}

  TRelatorio Ler() {
    TRelatorio r;
    if (!x_.readNextStartElement()) falha(QStringLiteral("o arquivo não tem o elemento <relatorio>."));
    if (x_.name() != QLatin1String("relatorio"))
      falha(QStringLiteral("o elemento raiz deve ser <relatorio>, não <%1>.").arg(x_.name().toString()));
    r.Titulo = texto(QStringLiteral("titulo"));
    r.Papel = papel(texto(QStringLiteral("papel"), QStringLiteral("A4")));
    const QString orientacao = texto(QStringLiteral("orientacao"), QStringLiteral("retrato"));
    if (orientacao != QLatin1String("retrato") && orientacao != QLatin1String("paisagem"))
      falha(QStringLiteral("orientação \"%1\" desconhecida.").arg(orientacao));
    r.Paisagem = orientacao == QLatin1String("paisagem");
    // Without the attribute the report keeps its own default margins. The four values go in as
    // left, top, right, bottom.
    if (x_.attributes().hasAttribute(QStringLiteral("margens"))) {
      const QList<double> m = numeros(texto(QStringLiteral("margens")), 4);
      r.Margens = QMarginsF(m[0], m[1], m[2], m[3]);
    }
    while (x_.readNextStartElement()) {
      if (x_.name() == QLatin1String("variavel")) {
        // Names are stored in capitals, so nome="empresa" defines EMPRESA.
        const QString nome = texto(QStringLiteral("nome")).toUpper();
        if (nome.isEmpty()) falha(QStringLiteral("variável sem nome."));
        r.Variaveis.insert(nome, x_.readElementText());
      } else if (x_.name() == QLatin1String("banda")) {
        r.Bandas << banda();
      } else {
        falha(QStringLiteral("elemento <%1> desconhecido em <relatorio>.").arg(x_.name().toString()));
      }
    }
    // Malformed XML makes readNextStartElement return false, just as a closing tag does, so the
    // loops here and in banda end quietly. Without this test a broken file would pass as a shorter
    // report. It also catches a child element inside a text, which readElementText reports as an
    // error.
    if (x_.hasError()) falha(x_.errorString());
    return r;
  }

 private:
  // Being noreturn, it lets the callers go on after a failed test without a return of their own.
  // The position is where the stream stands, usually just past the start tag at fault.
  [[noreturn]] void falha(const QString& motivo) const {
    throw EOvException(QStringLiteral("Modelo de relatório \"%1\", linha %2, coluna %3: %4")
                           .arg(origem_)
                           .arg(x_.lineNumber())
                           .arg(x_.columnNumber())
                           .arg(motivo));
  }

  // The default stands in for a missing attribute, not for an empty one: papel="" reaches papel as
  // an empty text and is refused. numero and cor, in contrast, treat empty as missing.
  QString texto(const QString& nome, const QString& padrao = QString()) const {
    const QXmlStreamAttributes a = x_.attributes();
    return a.hasAttribute(nome) ? a.value(nome).toString().trimmed() : padrao;
  }

  // Accepts a decimal comma as well as a point: "4,5" gives 4.5. Negative values are refused but
  // zero passes, so callers that need a positive size test for it themselves.
  double numero(const QString& nome, double padrao = 0) const {
    const QString t = texto(nome);
    if (t.isEmpty()) return padrao;
    bool ok = false;
    const double v = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || v < 0) falha(QStringLiteral("%1=\"%2\" não é uma medida.").arg(nome, t));
    return v;
  }

  bool marca(const QString& nome) const {
    const QString t = texto(nome, QStringLiteral("0"));
    if (t != QLatin1String("0") && t != QLatin1String("1"))
      falha(QStringLiteral("%1=\"%2\" deve ser 0 ou 1.").arg(nome, t));
    return t == QLatin1String("1");
  }

  QColor cor(const QString& nome, const QColor& padrao) const {
    const QString t = texto(nome);
    if (t.isEmpty()) return padrao;
    const QColor c = QColor::fromString(t);
    if (!c.isValid()) falha(QStringLiteral("%1=\"%2\" não é uma cor.").arg(nome, t));
    return c;
  }

  // The comma separates values here, so decimals need a point: "10.5,10,10,10" is four measures.
  QList<double> numeros(const QString& t, int quantos) const {
    const QStringList partes = t.split(QLatin1Char(','));
    QList<double> r;
    for (const QString& p : partes) {
      bool ok = false;
      const double v = p.trimmed().toDouble(&ok);
      if (!ok || v < 0) break;
      r << v;
    }
    // Reading stops at the first bad value, which leaves the list short. The parts are counted as
    // well because "10,10,10,10,x" yields four good values out of five parts and must still fail.
    if (r.size() != quantos || partes.size() != quantos)
      falha(QStringLiteral("\"%1\" deve ter %2 medidas separadas por vírgulas.").arg(t).arg(quantos));
    return r;
  }

  // The text is compared in capitals, so "Carta" and "80x200" both match, the latter as 80 by 200
  // mm. A custom size takes a decimal point but no blanks, and a zero side is refused.
  QSizeF papel(const QString& t) const {
    const QString p = t.toUpper();
    if (p == QLatin1String("A4")) return {210, 297};
    if (p == QLatin1String("A5")) return {148, 210};
    if (p == QLatin1String("CARTA")) return {215.9, 279.4};
    if (p == QLatin1String("OFICIO")) return {215.9, 355.6};
    static const QRegularExpression re(QStringLiteral("^(\\d+(?:\\.\\d+)?)X(\\d+(?:\\.\\d+)?)$"));
    const QRegularExpressionMatch m = re.match(p);
    if (!m.hasMatch() || m.captured(1).toDouble() <= 0 || m.captured(2).toDouble() <= 0)
      falha(QStringLiteral("papel \"%1\" desconhecido.").arg(t));
    return {m.captured(1).toDouble(), m.captured(2).toDouble()};
  }

  TBandaRelatorio banda() {
    // The keys are matched exactly, in small letters: tipo="Titulo" is an unknown band.
    static const QMap<QString, TTipoBanda> tipos = {
        {QStringLiteral("titulo"), TTipoBanda::Titulo},
        {QStringLiteral("cabecalhopagina"), TTipoBanda::CabecalhoPagina},
        {QStringLiteral("cabecalhocolunas"), TTipoBanda::CabecalhoColunas},
        {QStringLiteral("dados"), TTipoBanda::Dados},
        {QStringLiteral("cabecalhogrupo"), TTipoBanda::CabecalhoGrupo},
        {QStringLiteral("rodapegrupo"), TTipoBanda::RodapeGrupo},
        {QStringLiteral("rodapepagina"), TTipoBanda::RodapePagina},
        {QStringLiteral("sumario"), TTipoBanda::Sumario}};
    TBandaRelatorio b;
    const QString tipo = texto(QStringLiteral("tipo"));
    if (!tipos.contains(tipo)) falha(QStringLiteral("banda de tipo \"%1\" desconhecido.").arg(tipo));
    b.Tipo = tipos.value(tipo);
    b.Altura = numero(QStringLiteral("altura"), 5);
    if (b.Altura <= 0) falha(QStringLiteral("a banda precisa de altura."));
    b.DataSet = texto(QStringLiteral("dataset"));
    b.Campo = texto(QStringLiteral("campo"));
    // Only the group header must name a field; on other bands campo is optional.
    if (b.Tipo == TTipoBanda::CabecalhoGrupo && b.Campo.isEmpty())
      falha(QStringLiteral("o cabeçalho de grupo precisa do campo do grupo."));
    while (x_.readNextStartElement()) b.Objetos << objeto();
    return b;
  }

  TObjetoRelatorio objeto() {
    TObjetoRelatorio o;
    const QString nome = x_.name().toString();
    // Lines come first because they have end points instead of a size. One from (0, 5) to (190, 5)
    // has height 0 and would fail the size test that the other objects go through.
    if (nome == QLatin1String("linha")) {
      o.tipo = TObjetoRelatorio::Linha;
      o.Area = QRectF(QPointF(numero(QStringLiteral("x1")), numero(QStringLiteral("y1"))),
                      QPointF(numero(QStringLiteral("x2")), numero(QStringLiteral("y2"))));
      o.Espessura = numero(QStringLiteral("espessura"), 0.2);
      // Moves to this object's end tag. Otherwise the loop in banda would meet that tag next, take
      // it for the band's end and drop the objects that follow.
      x_.skipCurrentElement();
      return o;
    }
    o.Area = QRectF(numero(QStringLiteral("x")), numero(QStringLiteral("y")),
                    numero(QStringLiteral("largura")), numero(QStringLiteral("altura")));
    if (o.Area.width() <= 0 || o.Area.height() <= 0)
      falha(QStringLiteral("<%1> precisa de largura e altura.").arg(nome));
    o.Espessura = numero(QStringLiteral("espessura"), 0.2);
    // The invalid colour stands for no fundo given.
    o.Fundo = cor(QStringLiteral("fundo"), QColor());
    o.Moldura = marca(QStringLiteral("moldura"));
    if (nome == QLatin1String("texto")) {
      o.tipo = TObjetoRelatorio::Texto;
      o.Fonte.Pontos = numero(QStringLiteral("fonte"), 9);
      if (o.Fonte.Pontos <= 0) falha(QStringLiteral("fonte de tamanho 0."));
      o.Fonte.Negrito = marca(QStringLiteral("negrito"));
      o.Fonte.Italico = marca(QStringLiteral("italico"));
      o.QuebraLinha = marca(QStringLiteral("quebra"));
      o.Cor = cor(QStringLiteral("cor"), Qt::black);
      o.Formato = texto(QStringLiteral("formato"));
      o.Alinhamento = alinhamento(texto(QStringLiteral("alinhamento"), QStringLiteral("esquerda")));
      // Must come after the attributes, which are gone once the stream moves on. The text keeps
      // its blanks, while attribute values are trimmed.
      o.Conteudo = x_.readElementText();
    } else if (nome == QLatin1String("imagem")) {
      o.tipo = TObjetoRelatorio::Imagem;
      o.Conteudo = texto(QStringLiteral("campo"));
      o.Arquivo = texto(QStringLiteral("arquivo"));
      // Equal answers mean both are given or neither is, so exactly one source passes.
      if (o.Conteudo.isEmpty() == o.Arquivo.isEmpty())
        falha(QStringLiteral("<imagem> precisa de um campo ou de um arquivo."));
      x_.skipCurrentElement();
    } else if (nome == QLatin1String("barras")) {
      o.tipo = TObjetoRelatorio::CodigoBarras;
      const QString s = texto(QStringLiteral("simbologia"), QStringLiteral("code128")).toLower();
      if (s == QLatin1String("code128"))
        o.Simbologia = TOvSimbologia::Code128;
      else if (s == QLatin1String("ean13"))
        o.Simbologia = TOvSimbologia::EAN13;
      else if (s == QLatin1String("code39"))
        o.Simbologia = TOvSimbologia::Code39;
      else
        falha(QStringLiteral("simbologia \"%1\" desconhecida.").arg(s));
      o.Conteudo = x_.readElementText();
    } else if (nome == QLatin1String("retangulo")) {
      o.tipo = TObjetoRelatorio::Retangulo;
      x_.skipCurrentElement();
    } else {
      falha(QStringLiteral("objeto <%1> desconhecido.").arg(nome));
    }
    return o;
  }

  // Horizontal and vertical are set apart from each other, and the last word for each wins:
  // "direita meio" gives right and centred vertically, "topo" alone gives left and top.
  int alinhamento(const QString& t) const {
    int h = Qt::AlignLeft, v = Qt::AlignVCenter;
    for (const QString& p : t.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      if (p == QLatin1String("esquerda"))
        h = Qt::AlignLeft;
      else if (p == QLatin1String("centro"))
        h = Qt::AlignHCenter;
      else if (p == QLatin1String("direita"))
        h = Qt::AlignRight;
      else if (p == QLatin1String("topo"))
        v = Qt::AlignTop;
      else if (p == QLatin1String("meio"))
        v = Qt::AlignVCenter;
      else if (p == QLatin1String("base"))
        v = Qt::AlignBottom;
      else
        falha(QStringLiteral("alinhamento \"%1\" desconhecido.").arg(p));
    }
    return h | v;
  }

  QXmlStreamReader x_;
  QString origem_;
};

// The entry of a folder whose name matches without regard to case (the exact one first).
QString entradaSemCaixa(const QDir& pasta, const QString& nome) {
  if (pasta.exists(nome)) return nome;
  // Files, folders and hidden entries are all listed, as the search serves both the folders on the
  // way and the last name. The result has the spelling found on disk, which matters where file
  // names are case-sensitive.
  const QStringList entradas = pasta.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  for (const QString& e : entradas)
    if (e.compare(nome, Qt::CaseInsensitive) == 0) return e;
  return {};
}

// The callers' name split into folders and the file name with ".xml" in place of ".fr3".
QStringList partesDoNome(const QString& nome) {
  // Empty parts are dropped, so a leading separator does not make the name absolute:
  // "\rel\recibo.fr3" gives "rel" and "recibo.xml".
  QStringList partes =
      QString(nome).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'), Qt::SkipEmptyParts);
  if (partes.isEmpty()) return partes;
  QString& arquivo = partes.last();
  // Only this ending is exchanged; a name without it stays as written, so "recibo" gains no
  // extension.
  if (arquivo.endsWith(QLatin1String(".fr3"), Qt::CaseInsensitive))
    arquivo = arquivo.chopped(4) + QStringLiteral(".xml");
  return partes;
}

// The folder of the parts but the last, found without regard to case; false when missing.
bool pastaSemCaixa(const QString& base, const QStringList& partes, QDir& pasta) {
  QString raiz = base;
  if (raiz.isEmpty()) raiz = RQDados ? RQDados->PastaPrograma() : QCoreApplication::applicationDirPath();
  pasta = QDir(raiz);
  for (int i = 0; i + 1 < partes.size(); ++i) {
    // Dot parts are refused: "..\recibo.fr3" gives false instead of a look in the parent folder.
    // The last part is not tested here, being left to the caller.
    if (partes[i] == QLatin1String("..") || partes[i] == QLatin1String(".")) return false;
    const QString e = entradaSemCaixa(pasta, partes[i]);
    if (e.isEmpty() || !pasta.cd(e)) return false;
  }
  return true;
}

}  // namespace

TRelatorio LerModeloRelatorio(const QByteArray& xml, const QString& origem) {
  return Leitor(xml, origem).Ler();
}

TRelatorio CarregarModeloRelatorio(const QString& arquivo) {
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly))
    throw EOvException(QStringLiteral("Não foi possível ler o modelo de relatório \"%1\".").arg(arquivo));
  // The file's name without its folder goes along for the error messages.
  return LerModeloRelatorio(f.readAll(), QFileInfo(arquivo).fileName());
}

QString LocalizarModeloRelatorio(const QString& nome, const QString& pasta) {
  const QStringList partes = partesDoNome(nome);
  QDir dir;
  // The empty test must come first, as partes.last() needs at least one part.
  if (partes.isEmpty() || !pastaSemCaixa(pasta, partes, dir)) return {};
  const QString e = entradaSemCaixa(dir, partes.last());
  // The folder reports ".." as existing, so it has to be turned away by name.
  if (e.isEmpty() || partes.last() == QLatin1String("..")) return {};
  const QString caminho = dir.filePath(e);
  // A folder that happens to bear the template's name does not count.
  return QFileInfo(caminho).isFile() ? caminho : QString();
}

QStringList ModelosRelatorio(const QString& mascara, const QString& pasta) {
  const QStringList partes = partesDoNome(mascara);
  QDir dir;
  if (partes.isEmpty() || !pastaSemCaixa(pasta, partes, dir)) return {};
  // Wildcards work in the last part alone; folders are looked up by name. The expression covers
  // the whole file name, so "ETIQUETA*.FR3" finds "etiqueta1.xml" but not "minhaetiqueta1.xml".
  const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(partes.last()),
                              QRegularExpression::CaseInsensitiveOption);
  QStringList r;
  for (const QString& e : dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
    if (re.match(e).hasMatch()) r << dir.filePath(e);
  return r;
}
