// The note list: adding and loading notes, the operations run on every note, printing the
// whole list and saving it.
#include <QFile>
#include <QRegularExpression>

#include "base/ansi.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "fiscal/util/ovdfeexception.h"
#include "fiscal/util/ovxmlutil.h"

namespace {
// Ends each message gathered in Erros and each line of the text export, whatever the platform.
const QString kCRLF = QStringLiteral("\r\n");
}

// A null owner is refused here, so the other methods use FOvNFe without testing it.
TNotasFiscais::TNotasFiscais(TOvNFe* AOwner) : FOvNFe(AOwner) {
  if (!AOwner) throw EOvNFeException(QStringLiteral("AOwner deve ser do tipo TOvNFe"));
}

TNotasFiscais::~TNotasFiscais() = default;

TConfiguracoesNFe& TNotasFiscais::Configuracoes() const { return FOvNFe->Configuracoes(); }

// The list owns each note through a unique_ptr. When the vector grows it moves the pointers, not
// the notes, so the address returned stays good until that note is removed.
NotaFiscal* TNotasFiscais::Add() {
  FItems.push_back(std::make_unique<NotaFiscal>(this));
  return FItems.back().get();
}

NotaFiscal* TNotasFiscais::Insert(int Index) {
  // Out-of-range positions are clamped: with 3 notes, -1 inserts at 0 and 9 inserts at 3, which
  // appends.
  const int i = qBound(0, Index, Count());
  auto it = FItems.insert(FItems.begin() + i, std::make_unique<NotaFiscal>(this));
  return it->get();
}

// Copies the content into the note already at Index; the object itself stays, so pointers to it
// remain good.
void TNotasFiscais::SetItem(int Index, const NotaFiscal& Value) { GetItem(Index)->Assign(Value); }

// Index is not clamped as in Insert: it must lie between 0 and Count() - 1. The note is destroyed
// with its entry.
void TNotasFiscais::Delete(int Index) { FItems.erase(FItems.begin() + Index); }

void TNotasFiscais::Clear() { FItems.clear(); }

void TNotasFiscais::GerarNFe() {
  for (auto& n : FItems) n->GerarXML();
}

void TNotasFiscais::Assinar() {
  for (auto& n : FItems) n->Assinar();
}

void TNotasFiscais::Validar() {
  for (auto& n : FItems) n->Validar();
}

// Goes on after a failure, so that Erros gathers one message for each failing note. An empty list
// gives false and a message of its own.
bool TNotasFiscais::VerificarAssinatura(QString& Erros) {
  Erros.clear();
  if (FItems.empty()) {
    Erros = QStringLiteral("Nenhuma ") + FOvNFe->GetNomeModeloDFe() + QStringLiteral(" carregada");
    return false;
  }
  bool ok = true;
  for (auto& n : FItems)
    if (!n->VerificarAssinatura()) {
      ok = false;
      Erros += n->ErroValidacao() + kCRLF;
    }
  return ok;
}

// Gathers messages as VerificarAssinatura does, but an empty list passes here.
bool TNotasFiscais::ValidarRegrasdeNegocios(QString& Erros) {
  Erros.clear();
  bool ok = true;
  for (auto& n : FItems)
    if (!n->ValidarRegrasdeNegocios()) {
      ok = false;
      Erros += n->ErroRegrasdeNegocios() + kCRLF;
    }
  return ok;
}

namespace {
// Shared by the print methods, so that a component without a DANFE raises a readable error before
// anything is called on it.
TOvDFeDANFeReport* DanfeDaLista(const TOvNFe& comp) {
  TOvDFeDANFeReport* d = comp.DANFE();
  if (!d) throw EOvNFeException(QStringLiteral("Componente DANFE não associado."));
  return d;
}
}  // namespace

void TNotasFiscais::Imprimir() { DanfeDaLista(*FOvNFe)->ImprimirDANFE(nullptr); }
void TNotasFiscais::ImprimirCancelado() { DanfeDaLista(*FOvNFe)->ImprimirDANFECancelado(nullptr); }
void TNotasFiscais::ImprimirResumido() { DanfeDaLista(*FOvNFe)->ImprimirDANFEResumido(nullptr); }
void TNotasFiscais::ImprimirPDF() { DanfeDaLista(*FOvNFe)->ImprimirDANFEPDF(nullptr); }
void TNotasFiscais::ImprimirResumidoPDF() { DanfeDaLista(*FOvNFe)->ImprimirDANFEResumidoPDF(nullptr); }

// Cuts the bytes after each closing tag and appends one note per piece; notes already in the list
// stay. The result is true when the list holds a note afterwards, whichever call added it.
bool TNotasFiscais::CarregarBytesUTF8(const QByteArray& xml, bool AGerarNFe) {
  qsizetype inicio = 0;
  while (xml.indexOf("</NFe>", inicio) >= 0) {
    qsizetype fim = xml.indexOf("</nfeProc>", inicio);
    // Length of the closing tag: 10 bytes for either wrapper, 6 for the bare note. The wrappers
    // are sought first, so that what follows the note inside its wrapper stays with it.
    qsizetype tam = 10;
    if (fim < 0) fim = xml.indexOf("</procNFe>", inicio);
    if (fim < 0) {
      fim = xml.indexOf("</NFe>", inicio);
      tam = 6;
    }
    // Each note keeps its own bytes; the blanks between two notes belong to neither.
    while (inicio < fim && QChar::isSpace(uchar(xml[inicio]))) ++inicio;
    // With inicio 0, fim 500 and tam 10, the note takes bytes 0 to 509 and the next search starts
    // at 510.
    const QByteArray nota = xml.mid(inicio, fim + tam - inicio);
    inicio = fim + tam;
    NotaFiscal* n = Add();
    n->LerXML(nota);
    if (AGerarNFe) n->GerarXML();
  }
  return Count() > 0;
}

bool TNotasFiscais::LoadFromString(const QString& AXMLString, bool AGerarNFe) {
  // The text is already decoded and becomes UTF-8 here, so a declaration naming another encoding
  // would no longer be true; it is dropped first.
  return CarregarBytesUTF8(SemDeclaracaoXML(AXMLString).toUtf8(), AGerarNFe);
}

bool TNotasFiscais::LoadFromFile(const QString& CaminhoArquivo, bool AGerarNFe) {
  QFile f(CaminhoArquivo);
  if (!f.open(QIODevice::ReadOnly))
    throw EOvNFeException(QStringLiteral("Não foi possível abrir o arquivo: ") + CaminhoArquivo);
  // The file's bytes in their own encoding (byte-order mark, else declaration, else UTF-8);
  // UTF-8 bytes are loaded as they are.
  const int antes = Count();
  const bool ok = CarregarBytesUTF8(SemDeclaracaoXML(XMLEmUTF8(f.readAll())), AGerarNFe);
  // Only the notes from position antes on came from this file; earlier ones keep their file name.
  if (ok)
    for (int i = antes; i < Count(); ++i) GetItem(i)->SetNomeArq(CaminhoArquivo);
  return ok;
}

bool TNotasFiscais::LoadFromStream(QIODevice* AStream, bool AGerarNFe) {
  if (!AStream) return false;
  if (!AStream->isOpen()) AStream->open(QIODevice::ReadOnly);
  // Reads from the start wherever the stream stood. The stream is not closed here.
  AStream->seek(0);
  return CarregarBytesUTF8(SemDeclaracaoXML(XMLEmUTF8(AStream->readAll())), AGerarNFe);
}

bool TNotasFiscais::GravarXML(const QString& APathNomeArquivo) {
  QString nome, pasta;
  // One kind of separator is enough for the split below: a\b\n.xml gives the folder a/b/ and the
  // name n.xml, while n.xml alone gives an empty folder.
  const QString caminho = QString(APathNomeArquivo).replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (!caminho.isEmpty()) {
    const qsizetype p = caminho.lastIndexOf(QLatin1Char('/'));
    nome = caminho.mid(p + 1);
    pasta = p < 0 ? QString() : caminho.left(p + 1);
  }
  bool ok = true;
  for (auto& n : FItems) {
    ok = n->GravarXML(nome, pasta);
    // Stops at the first failure; the notes saved before it stay on disk. An empty list gives
    // true.
    if (!ok) break;
  }
  return ok;
}

bool TNotasFiscais::GravarTXT(const QString& APathNomeArquivo) {
  QStringList linhas;
  // The records of a note are separated by CR, LF or both; empty ones are dropped.
  static const QRegularExpression quebra(QStringLiteral("[\r\n]+"));
  for (auto& n : FItems) linhas << n->GerarTXT().split(quebra, Qt::SkipEmptyParts);
  // Tested before the heading line is added, since that line would hide the absence of records.
  // Nothing is written in this case.
  if (linhas.isEmpty()) return false;
  linhas.prepend(QStringLiteral("NOTA FISCAL|") + QString::number(Count()));
  QString arquivo = APathNomeArquivo;
  if (arquivo.isEmpty())
    arquivo = ComBarraFinal(Configuracoes().Arquivos().PathSalvar()) + QStringLiteral("NFe.TXT");
  QString texto = linhas.join(kCRLF) + kCRLF;
  AcrescentarEmArquivo(arquivo, ConverterParaAnsi(texto), false, true, false);
  return true;
}
