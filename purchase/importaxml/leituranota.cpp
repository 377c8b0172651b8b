/*
 * Loads a note file into the list and returns the reason for refusing it, or an empty text when it
 * is accepted. The text layout is tried first and XML second. An XML file is checked twice: on its
 * raw elements, which show repeated notes and numbering as written, and on the loaded note, whose
 * numbers and prices are checked as parsed.
 */
#include "purchase/importaxml/leituranota.h"

#include <QFile>
#include <QSet>
#include <QXmlStreamReader>
#include <cmath>

#include "base/excecoes.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "fiscal/nfe/nfe.h"
#include "fiscal/nfe/nfertxt.h"

namespace {

const QString kNamespaceNFe = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
const QString kNaoNFe = QStringLiteral("O arquivo não é uma NF-e nem uma NF-e processada.");
const QString kVariasNotas = QStringLiteral("O arquivo contém mais de uma nota.");
const QString kSemItens = QStringLiteral("A nota não tem itens.");
const QString kNumeracao = QStringLiteral("A numeração dos itens da nota está repetida ou ausente.");

// The unit price column holds 8 integer digits (NUMERIC(18,10)).
constexpr double kLimitePrecoUnitario = 1e8;

}  // namespace

QString TConferenciaArquivoNota::ConfereXML(const QByteArray& conteudo) {
  QXmlStreamReader x(conteudo);
  int notas = 0, itens = 0;
  bool numeracaoValida = true;
  QSet<QString> numeros;
  bool raiz = true;
  while (!x.atEnd()) {
    if (x.readNext() != QXmlStreamReader::StartElement) continue;
    const QStringView nome = x.name();
    if (raiz) {
      raiz = false;
      // The root decides at once, before any counting, so another kind of XML is refused without
      // reading the rest.
      if (x.namespaceUri() != kNamespaceNFe || (nome != u"NFe" && nome != u"nfeProc")) return kNaoNFe;
      continue;
    }
    if (x.namespaceUri() != kNamespaceNFe) continue;
    if (nome == u"infNFe") {
      ++notas;
    } else if (nome == u"det") {
      ++itens;
      const QString n = x.attributes().value(QStringLiteral("nItem")).toString().trimmed();
      // Only marked here and reported last. Two notes in one file would both have an item 1, and
      // the useful reason then is the second note, not the repeated number.
      if (n.isEmpty() || numeros.contains(n)) numeracaoValida = false;
      numeros.insert(n);
    }
  }
  // Parsing errors come before the counts, which are incomplete when reading stopped halfway.
  if (x.hasError()) return x.errorString();
  if (raiz || notas == 0) return kNaoNFe;
  if (notas > 1) return kVariasNotas;
  if (itens == 0) return kSemItens;
  if (!numeracaoValida) return kNumeracao;
  return {};
}

QString TConferenciaArquivoNota::ConfereItens(const TNFe& nfe) {
  if (nfe.Det.Count() == 0) return kSemItens;
  QSet<int> numeros;
  for (int i = 0; i < nfe.Det.Count(); ++i) {
    const TProd& p = nfe.Det[i]->Prod;
    // Compares the numbers as integers, so 1 and 01, different texts in ConfereXML, are a
    // repetition here.
    if (p.nItem <= 0 || numeros.contains(p.nItem)) return kNumeracao;
    numeros.insert(p.nItem);
  }
  for (int i = 0; i < nfe.Det.Count(); ++i) {
    const TProd& p = nfe.Det[i]->Prod;
    // The size is tested without the sign: 99999999.99 passes, while 100000000 and -100000000 are
    // refused, as are infinity and NaN.
    if (!std::isfinite(p.vUnCom) || std::fabs(p.vUnCom) >= kLimitePrecoUnitario)
      return QStringLiteral("O preço unitário do item %1 excede o limite suportado.").arg(p.nItem);
  }
  return {};
}

QString CarregaNotaImportada(TNotasFiscais& notas, const QString& arquivo) {
  notas.Clear();
  {
    TNFeRTXT txt(notas.Add()->NFe());
    try {
      // A false from either call means the file is not a text note and leads on to the XML
      // attempt; an exception ends the loading.
      if (txt.CarregarArquivo(arquivo) && txt.LerTxt())
        return TConferenciaArquivoNota::ConfereItens(notas[0]->NFe());
    } catch (const std::exception& e) {
      // A text note the reader refuses is no XML either: its message is the reason.
      notas.Clear();
      const QString m = QString::fromUtf8(e.what());
      return m.isEmpty() ? QStringLiteral("O arquivo não pôde ser lido.") : m;
    }
  }
  // Removes the note added for the text attempt, so that the count and index used below refer to
  // the XML note.
  notas.Clear();
  try {
    if (!notas.LoadFromFile(arquivo)) return QStringLiteral("O arquivo não pôde ser lido como NF-e.");
  } catch (const std::exception& e) {
    notas.Clear();
    const QString m = QString::fromUtf8(e.what());
    return m.isEmpty() ? QStringLiteral("O arquivo não pôde ser lido como NF-e.") : m;
  }
  QFile f(arquivo);
  // A file that cannot be opened gives empty content, which ConfereXML refuses.
  const QByteArray conteudo = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  QString motivo = TConferenciaArquivoNota::ConfereXML(conteudo);
  // Each check runs only while no reason has been found, so notas[0] is read only when the list
  // holds exactly one note.
  if (motivo.isEmpty() && notas.Count() != 1) motivo = kVariasNotas;
  if (motivo.isEmpty()) motivo = TConferenciaArquivoNota::ConfereItens(notas[0]->NFe());
  if (!motivo.isEmpty()) notas.Clear();
  return motivo;
}
