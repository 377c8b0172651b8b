/*
 * Loads the semicolon-separated tax-burden table, searches it and writes it out in several
 * formats. A download, a file, a stream and a string list all end the same way: the raw lines go
 * into Arquivo and interpretar rebuilds Itens and the file's version, validity, key and source
 * from them. The searches and the text builders read Itens and throw while it is empty, so a load
 * has to come first. An export builds its whole text in memory and passes it to gravar, which
 * converts it to ANSI and writes it.
 */
#include "services/lookups/ovibptax.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>

#include "base/ansi.h"
#include "fiscal/util/ovdatas.h"

namespace {

// Fifteen significant digits without trailing zeros, with a point as the decimal mark whatever the
// locale: 4.20 gives "4.2" and 13.0 gives "13".
QString Numero(double v) { return QString::number(v, 'g', 15); }

// Takes a comma or a point as the decimal mark, so "13,45" and "13.45" both give 13.45. Text that
// is no number gives 0 and reports nothing.
double Decimal(const QString& texto) {
  bool ok = false;
  const double v = QString(texto).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
  return ok ? v : 0;
}

QString Escapar(const QString& t) {
  QString r = t;
  // The ampersand goes first; replaced later, it would also hit the entities just written and turn
  // "&lt;" into "&amp;lt;".
  r.replace(QLatin1Char('&'), QLatin1String("&amp;"));
  r.replace(QLatin1Char('<'), QLatin1String("&lt;"));
  r.replace(QLatin1Char('>'), QLatin1String("&gt;"));
  return r;
}

// Pads (or cuts) to a width, on the right or on the left.
QString Largura(const QString& t, int largura, QChar preenche = QLatin1Char(' '), bool aEsquerda = false) {
  // The cut keeps the leftmost characters in both modes; aEsquerda only chooses the side of the
  // padding.
  if (t.size() >= largura) return t.left(largura);
  return aEsquerda ? QString(largura - t.size(), preenche) + t : t + QString(largura - t.size(), preenche);
}

// The text of a file or stream: UTF-8 when it is valid UTF-8 (or has the mark), else ANSI.
QString TextoDosBytes(QByteArray b) {
  // With the mark the bytes count as UTF-8 without a check, so a broken sequence becomes a
  // replacement character and the ANSI fallback is not tried.
  if (b.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(b.mid(3));
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString t = utf8.decode(b);
  // The error state is known only after decoding, so the text is decoded first and dropped in
  // favour of ANSI when a sequence was invalid.
  return utf8.hasError() ? AnsiParaTexto(b) : t;
}

const QString kCRLF = QStringLiteral("\r\n");

}  // namespace

// Walks the line once; each turn of the outer loop reads one field and stops at its separator or
// at the end. For example, "a;b"; c; with the first field quoted gives three fields: a;b then c
// then an empty one. An empty line gives one empty field, never an empty list.
QStringList DividirLinhaIBPTax(const QString& linha) {
  QStringList campos;
  const qsizetype n = linha.size();
  qsizetype i = 0;
  for (;;) {
    // Blanks are skipped only after a separator. The first field keeps its leading blanks, and a
    // quote behind them is then an ordinary character.
    if (i > 0)
      while (i < n && linha.at(i) <= QLatin1Char(' ')) ++i;
    QString campo;
    if (i < n && linha.at(i) == QLatin1Char('"')) {
      ++i;
      // Inside the quotes a semicolon is plain text; when the closing quote is missing, the field
      // runs to the end of the line.
      while (i < n) {
        if (linha.at(i) == QLatin1Char('"')) {
          if (i + 1 < n && linha.at(i + 1) == QLatin1Char('"')) {
            campo += QLatin1Char('"');
            i += 2;
            continue;
          }
          // Leaves i just behind the closing quote. Anything between it and the next separator is
          // still added to the field by the loop below.
          ++i;
          break;
        }
        campo += linha.at(i++);
      }
    }
    while (i < n && linha.at(i) != QLatin1Char(';')) campo += linha.at(i++);
    campos << campo;
    if (i < n) {
      ++i;  // the separator; a trailing one still adds an empty field
      continue;
    }
    break;
  }
  return campos;
}

// Each entry has its own heap allocation, so the returned reference stays valid while the vector
// grows, until Clear.
TOvIBPTaxRegistro& TOvIBPTaxRegistros::New() {
  itens_.push_back(std::make_unique<TOvIBPTaxRegistro>());
  return *itens_.back();
}

TOvIBPTax::TOvIBPTax(QObject* dono) : TOvHTTP(dono) {}

// The true result means that nothing was thrown, not that there are entries: a table whose lines
// were all rejected also returns true.
bool TOvIBPTax::DownloadTabela() {
  if (URLDownload.trimmed().isEmpty())
    throw EOvIBPTax(QStringLiteral("URL do arquivo .csv não foi informado em \"URLDownload!\""));
  HTTPGet(URLDownload.trimmed());
  Arquivo = RespHTTP;
  interpretar();
  return true;
}

// A path is read and parsed. Without a path, lines already in Arquivo are kept as they are and not
// parsed again, and only an empty Arquivo leads to a download. The result tells whether there is
// at least one entry.
bool TOvIBPTax::AbrirTabela(const QString& arquivo) {
  if (!arquivo.trimmed().isEmpty()) {
    QFile f(arquivo);
    if (!QFileInfo::exists(arquivo) || !f.open(QIODevice::ReadOnly))
      throw EOvIBPTax(QStringLiteral("Arquivo informado \"%1\" não encontrando!").arg(arquivo));
    Arquivo = LinhasDoTexto(TextoDosBytes(f.readAll()));
    interpretar();
  } else if (Arquivo.isEmpty()) {
    if (URLDownload.trimmed().isEmpty())
      throw EOvIBPTax(QStringLiteral("URL para download da tabela IBPT não foi informada!"));
    DownloadTabela();
  }
  return Itens.Count() > 0;
}

// Reads from the stream's current position to its end; opening, rewinding and closing it are left
// to the caller.
bool TOvIBPTax::AbrirTabela(QIODevice& fluxo) {
  Arquivo = LinhasDoTexto(TextoDosBytes(fluxo.readAll()));
  interpretar();
  return Itens.Count() > 0;
}

// Only a null pointer is refused here; an empty list gets as far as interpretar, which throws. The
// lines are copied, so the caller's list may change afterwards.
bool TOvIBPTax::AbrirTabela(const QStringList* lista) {
  if (!lista) throw EOvIBPTax(QStringLiteral("TStringList não pode ser vazio!"));
  Arquivo = *lista;
  interpretar();
  return Itens.Count() > 0;
}

int TOvIBPTax::interpretar() {
  if (Arquivo.isEmpty()) throw EOvIBPTax(QStringLiteral("Arquivo de itens não foi baixado!"));
  VersaoArquivo.clear();
  Fonte.clear();
  ChaveArquivo.clear();
  VigenciaInicio = TDateTime();
  VigenciaFim = TDateTime();
  Itens.Clear();
  // A file of the header alone has nothing to read.
  if (Arquivo.size() < 2) throw EOvIBPTax(QStringLiteral("Arquivo de itens não possui registros!"));

  auto data = [](const QString& t) {
    return LerDataHoraOuPadrao(t.trimmed(), QStringLiteral("dd/mm/yyyy"), TDateTime());
  };
  // The validity, key, version and source come from the first data line alone. If it does not have
  // 13 fields they stay blank, while the other lines are still loaded.
  const QStringList primeira = DividirLinhaIBPTax(Arquivo.at(1));
  if (primeira.size() == 13) {
    VigenciaInicio = data(primeira.at(8));
    VigenciaFim = data(primeira.at(9));
    ChaveArquivo = primeira.at(10);
    VersaoArquivo = primeira.at(11);
    Fonte = primeira.at(12);
  }
  auto relata = [this](const QString& linha, const QString& erro) {
    if (OnErroImportacao) OnErroImportacao(linha, erro);
  };
  for (qsizetype i = 1; i < Arquivo.size(); ++i) {
    const QString& linha = Arquivo.at(i);
    const QStringList c = DividirLinhaIBPTax(linha);
    const qsizetype numero = i + 1;
    // value(2) gives an empty string when the field does not exist, so empty and very short lines
    // are reported as blank before the column count is looked at. The at() calls further down rely
    // on that count having been checked.
    if (c.value(2).trimmed().isEmpty()) {
      relata(linha, QStringLiteral("Linha %1: Registro inválido, registro em branco!").arg(numero));
      continue;
    }
    if (c.size() != 13) {
      relata(linha,
             QStringLiteral("Linha %1: Registro inválido, quantidade de colunas \"%2\" diferente do esperado "
                            "\"%3\"!")
                 .arg(numero)
                 .arg(c.size())
                 .arg(13));
      continue;
    }
    TOvIBPTaxRegistro& r = Itens.New();
    r.NCM = c.at(0);
    r.Excecao = c.at(1);
    bool ok = false;
    const int tabela = c.at(2).trimmed().toInt(&ok);
    if (!ok) {
      // The entry stays with what was read so far.
      relata(
          linha,
          QStringLiteral("Linha %1: '%2' não é um valor inteiro válido").arg(numero).arg(c.at(2).trimmed()));
      continue;
    }
    r.Tabela = static_cast<TOvIBPTaxTabela>(tabela);
    r.Descricao = c.at(3);
    r.FederalNacional = Decimal(c.at(4));
    r.FederalImportado = Decimal(c.at(5));
    r.Estadual = Decimal(c.at(6));
    r.Municipal = Decimal(c.at(7));
  }
  return Itens.Count();
}

// Open means holding at least one entry; a file whose lines were all rejected still counts as not
// opened.
void TOvIBPTax::verificarAberta() const {
  if (Itens.Count() == 0) throw EOvIBPTax(QStringLiteral("Tabela de itens ainda não foi aberta!"));
}

namespace {
// The whole comparison ignores case, the partial one does not. A partial search finds the text
// anywhere in the code, so "0101" matches "01012100" and also "22010100".
bool CodigoConfere(const QString& procurado, const QString& codigo, bool parcial) {
  return parcial ? codigo.trimmed().contains(procurado.trimmed())
                 : codigo.trimmed().compare(procurado.trimmed(), Qt::CaseInsensitive) == 0;
}
}  // namespace

// Scans in file order, and parcial loosens only the code: exception and table must still match.
// The pointer belongs to Itens and dies with the next load.
const TOvIBPTaxRegistro* TOvIBPTax::Procurar(const QString& codigo, const QString& excecao,
                                             TOvIBPTaxTabela tabela, bool parcial) const {
  verificarAberta();
  for (int i = 0; i < Itens.Count(); ++i) {
    const TOvIBPTaxRegistro& r = Itens.Items(i);
    if (CodigoConfere(codigo, r.NCM, parcial) &&
        r.Excecao.trimmed().compare(excecao.trimmed(), Qt::CaseInsensitive) == 0 && r.Tabela == tabela)
      return &r;
  }
  return nullptr;
}

// Matches on the code alone. The exception and the table are outputs here, not filters, and all
// outputs keep their old values when the result is false.
bool TOvIBPTax::Procurar(const QString& codigo, QString& excecao, QString& descricao, int& tabela,
                         double& federalNacional, double& federalImportado, double& estadual,
                         double& municipal, bool parcial) const {
  verificarAberta();
  for (int i = 0; i < Itens.Count(); ++i) {
    const TOvIBPTaxRegistro& r = Itens.Items(i);
    if (!CodigoConfere(codigo, r.NCM, parcial)) continue;
    excecao = r.Excecao;
    descricao = r.Descricao;
    tabela = int(r.Tabela);
    federalNacional = r.FederalNacional;
    federalImportado = r.FederalImportado;
    estadual = r.Estadual;
    municipal = r.Municipal;
    return true;
  }
  return false;
}

// The delimiter follows every field, the last included, so each line ends with one before its CR
// LF. The description comes last here, although it is the fourth field of a loaded file.
QString TOvIBPTax::TextoDelimitado(const QString& delimitador, bool comAspas) const {
  verificarAberta();
  QString t;
  auto campo = [&](const QString& v) { t += (comAspas ? u'"' + v + u'"' : v) + delimitador; };
  for (int i = 0; i < Itens.Count(); ++i) {
    const TOvIBPTaxRegistro& r = Itens.Items(i);
    campo(r.NCM);
    campo(r.Excecao);
    campo(QString::number(int(r.Tabela)));
    campo(Numero(r.FederalNacional));
    campo(Numero(r.FederalImportado));
    campo(Numero(r.Estadual));
    campo(Numero(r.Municipal));
    campo(r.Descricao);
    t += kCRLF;
  }
  return t;
}

QString TOvIBPTax::TextoExportado(TOvIBPTaxExporta tipo) const {
  verificarAberta();
  QString t;
  switch (tipo) {
    case exTXT:
      for (int i = 0; i < Itens.Count(); ++i) {
        const TOvIBPTaxRegistro& r = Itens.Items(i);
        // A fixed-width record without separators: 10 + 2 + 1 characters, four rates of 4 and a
        // description of 400, 429 in all before the line break.
        t += Largura(r.NCM, 10) + Largura(r.Excecao, 2) + Largura(QString::number(int(r.Tabela)), 1);
        // Rates are written in hundredths without a decimal mark: 4.35 times 100 is rounded to
        // "435" by Numero and padded to "0435".
        for (double v : {r.FederalNacional, r.FederalImportado, r.Estadual, r.Municipal})
          t += Largura(Numero(v * 100), 4, QLatin1Char('0'), true);
        t += Largura(r.Descricao, 400) + kCRLF;
      }
      break;
    case exCSV:
      return TextoDelimitado(QStringLiteral(";"), true);
    case exDSV:
      for (int i = 0; i < Itens.Count(); ++i) {
        const TOvIBPTaxRegistro& r = Itens.Items(i);
        QStringList c{r.NCM,
                      r.Excecao,
                      QString::number(int(r.Tabela)),
                      Numero(r.FederalNacional),
                      Numero(r.FederalImportado),
                      Numero(r.Estadual),
                      Numero(r.Municipal),
                      r.Descricao};
        // Unlike the CSV form, the fields are joined, so no separator follows the last one.
        for (QString& v : c) v = u'"' + v + u'"';
        t += c.join(QLatin1Char(',')) + kCRLF;
      }
      break;
    case exXML:
      t = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><IBPTax>");
      for (int i = 0; i < Itens.Count(); ++i) {
        const TOvIBPTaxRegistro& r = Itens.Items(i);
        // All values go into a single arg call, which replaces the markers in one pass; with
        // chained calls a "%1" inside a description would be taken for a marker.
        t += QStringLiteral(
                 "<imposto><ncm>%1</ncm><ex>%2</ex><tabela>%3</tabela><aliqFedNac>%4</aliqFedNac>"
                 "<aliqFedImp>%5</aliqFedImp><aliqEst>%6</aliqEst><aliqMun>%7</aliqMun>"
                 "<descricao>%8</descricao></imposto>")
                 .arg(Escapar(r.NCM), Escapar(r.Excecao), QString::number(int(r.Tabela)),
                      Numero(r.FederalNacional), Numero(r.FederalImportado), Numero(r.Estadual),
                      Numero(r.Municipal), Escapar(r.Descricao));
      }
      t += QStringLiteral("</IBPTax>") + kCRLF;
      break;
    case exHTML: {
      // Only this format shows rates in the default locale, for people to read: 4.2 appears as
      // "4,2" under a Brazilian one.
      const QLocale local;
      auto taxa = [&](double v) { return local.toString(v, 'g', 15); };
      t = QStringLiteral(
          "<html><head><title>Tabela Imposto no Cupom</title>"
          "<style>table{font-family:Arial;font-size:8pt;border-collapse:collapse}"
          "th{color:#FFFFFF;background-color:#000000}tr.impar{background-color:#DCDCDC}</style></head><body>"
          "<table><tr><th>NCM</th><th>Exceção</th><th>Tabela</th><th>Aliq. Federal Nacional</th>"
          "<th>Aliq. Federal Importado</th><th>Aliq. Estadual</th><th>Aliq. "
          "Municipal</th><th>Descrição</th></tr>");
      for (int i = 0; i < Itens.Count(); ++i) {
        const TOvIBPTaxRegistro& r = Itens.Items(i);
        // The index starts at 0, so the first, third and fifth rows are the shaded ones.
        t += QStringLiteral(
                 "<tr%1><td>%2</td><td>%3</td><td>%4</td><td>%5</td><td>%6</td><td>%7</td><td>%8</td>"
                 "<td>%9</td></tr>")
                 .arg(i % 2 == 0 ? QStringLiteral(" class=\"impar\"") : QString(), Escapar(r.NCM),
                      Escapar(r.Excecao), QString::number(int(r.Tabela)), taxa(r.FederalNacional),
                      taxa(r.FederalImportado), taxa(r.Estadual), taxa(r.Municipal), Escapar(r.Descricao));
      }
      t += QStringLiteral("</table></body></html>") + kCRLF;
      break;
    }
  }
  return t;
}

// Blank text returns before the file is opened, so nothing is created and an existing file keeps
// its contents.
void TOvIBPTax::gravar(const QString& arquivo, const QString& texto) {
  if (texto.trimmed().isEmpty()) return;
  QFile f(arquivo);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(ConverterParaAnsi(texto)) < 0)
    throw EOvIBPTax(
        QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(arquivo, f.errorString()));
}

// The text is complete before gravar opens the file, so the exception for an empty table leaves an
// existing file untouched.
void TOvIBPTax::Exportar(const QString& arquivo, TOvIBPTaxExporta tipo) const {
  gravar(arquivo, TextoExportado(tipo));
}

void TOvIBPTax::Exportar(const QString& arquivo, const QString& delimitador, bool comAspas) const {
  gravar(arquivo, TextoDelimitado(delimitador, comAspas));
}
