// Printout settings, DANFE link with the NF-e component, print entry points and the texts
// printed for a note's fields.
#include "fiscal/nfe/ovdfereport.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "fiscal/util/ovdfeexception.h"
#include "fiscal/util/ovnumeros.h"
#include "fiscal/util/ovvalidador.h"
#include "fiscal/util/ovxmlutil.h"

// ---------- Printout settings ----------

namespace {
// Looks only at what follows the last slash, so a dot in a parent folder does not count:
// /v1.2/saida has no extension, while /saida/nota.pdf has one.
bool temExtensao(const QString& caminho) { return !QFileInfo(caminho).suffix().isEmpty(); }
}  // namespace

// Works the folder out on each call and leaves pathPDF_ as it was, so a later change of the note
// or of the separator option shows in the next result. An empty setting means the pdf folder under
// the program's own.
QString TOvDFeReport::PathPDF() {
  QString pasta = pathPDF_.trimmed();
  if (pasta.isEmpty()) pasta = PastaDoPrograma() + QStringLiteral("pdf/");
  if (UsaSeparadorPathPDF) pasta = ComBarraFinal(MontarSubPastaPDF(pasta));
  return pasta;
}

// Accepts a folder or a full file name. With /saida/nota.pdf the folder becomes /saida/ and
// nota.pdf goes to SetNomeDocumento. A folder whose last part contains a dot must be passed with a
// final slash, or that part is taken for the document name.
void TOvDFeReport::SetPathPDF(const QString& valor) {
  if (valor == pathPDF_) return;
  QString v = valor.trimmed();
  QString arquivo;
  if (temExtensao(v)) {
    const QFileInfo fi(v);
    arquivo = fi.fileName();
    v = v.contains(u'/') ? v.left(v.lastIndexOf(u'/') + 1) : QString();
  }
  // Empty stays empty, because PathPDF reads that as a request for the default folder. A bare
  // nota.pdf therefore also resets the folder.
  pathPDF_ = v.isEmpty() ? QString() : ComBarraFinal(v);
  if (!arquivo.isEmpty()) SetNomeDocumento(arquivo);
}

// The counterpart of SetPathPDF: a name with a slash also replaces the folder. For notas/123 the
// folder becomes notas/ and the name 123.pdf. The field is set directly, so the two setters do not
// call each other in turn.
void TOvDFeReport::SetNomeDocumento(const QString& valor) {
  if (valor == nomeDocumento_) return;
  QString v = valor.trimmed();
  if (v.contains(u'/')) {
    pathPDF_ = ComBarraFinal(v.left(v.lastIndexOf(u'/') + 1));
    v = v.mid(v.lastIndexOf(u'/') + 1);
  }
  // The extension is added only to a name without one, and an empty name stays empty instead of
  // becoming ".pdf".
  if (!v.isEmpty() && !temExtensao(v)) v += QStringLiteral(".pdf");
  nomeDocumento_ = v;
}

QString TOvDFeReport::FormatarQuantidade(double dValor, bool dForcarDecimais) const {
  const double fracao = dValor - std::trunc(dValor);
  if (fracao > 0 || dForcarDecimais) {
    const QString mascara =
        casas_.Formato == tdetMascara ? casas_.MaskqCom : MascaraCasasDecimais(casas_.qCom());
    return ValorComMascaraBR(dValor, mascara);
  }
  return QString::number(dValor, 'g', 15).replace(u'.', u',');
}

// Has no shortcut for whole numbers, so a unit price goes through the mask every time.
QString TOvDFeReport::FormatarValorUnitario(double dValor) const {
  const QString mascara =
      casas_.Formato == tdetMascara ? casas_.MaskvUnCom : MascaraCasasDecimais(casas_.vUnCom());
  return ValorComMascaraBR(dValor, mascara);
}

// ---------- DANFE link ----------

TOvDFeDANFeReport::~TOvDFeDANFeReport() {
  // The component clears its link through its removal notice (the base destructor).
}

// Keeps both ends of the link in step: the report points to the component and the component's
// DANFE points back. The type is checked before anything changes, so a wrong component throws and
// leaves the previous link intact. Null unlinks.
void TOvDFeDANFeReport::SetOvNFe(TOvComponente* componente) {
  if (componente == ovNFe_) return;
  TOvNFeBase* nova = componente ? dynamic_cast<TOvNFeBase*>(componente) : nullptr;
  if (componente && !nova) throw EOvNFeException(QStringLiteral("OvDANFE.NFE deve ser do tipo TOvNFe"));
  TOvComponente* antigo = ovNFe_;
  if (antigo) antigo->RemoveFreeNotification(this);
  // Set before either component is told, so a call that comes back here with the same component
  // ends at the first test.
  ovNFe_ = componente;
  // The old component is cleared only if it still points to this report; by now it may be tied to
  // another one.
  if (auto* a = dynamic_cast<TOvNFeBase*>(antigo); a && a->DANFE() == this) a->SetDANFE(nullptr);
  if (nova) {
    nova->FreeNotification(this);
    nova->SetDANFE(this);
  }
}

// Forgets the component when it is being removed, so no pointer to a destroyed object remains.
void TOvDFeDANFeReport::Notification(TOvComponente* removido) {
  TOvDFeReport::Notification(removido);
  if (removido == ovNFe_ && ovNFe_) ovNFe_ = nullptr;
}

// Builds the subfolder from the first note alone, so a batch goes into that note's folder. Without
// a linked component or a loaded note the folder comes back unchanged.
QString TOvDFeDANFeReport::MontarSubPastaPDF(const QString& pasta) {
  auto* comp = dynamic_cast<TOvNFeBase*>(ovNFe_);
  if (!comp || comp->NotasFiscaisCount() < 1) return pasta;
  const TNFe* nfe = comp->NotaFiscalNFe(0);
  if (!nfe) return pasta;
  // The option picks the issue date of the note; otherwise the folder follows the day of printing.
  const TDateTime data = comp->EmissaoPathNFe() ? nfe->Ide.dEmi : TDateTime::Now();
  QString literal;
  if (comp->AdicionarLiteral()) {
    if (nfe->Ide.modelo == 55)
      literal = QStringLiteral("NFe");
    else if (nfe->Ide.modelo == 65)
      literal = QStringLiteral("NFCe");
    else if (nfe->Ide.modelo == 0)
      literal = comp->GetNomeModeloDFe();
  }
  return comp->GetPath(pasta, literal, nfe->Emit.CNPJCPF, nfe->Emit.IE, data, literal);
}

// ---------- Print entry points ----------

void TOvDFeDANFeReport::naoImplementado(const QString& rotina) const {
  // Adds the class name to the message, to show which report lacks the routine.
  throw EOvNFeException(rotina + QStringLiteral(" não implementado em: ") + ClassName());
}

void TOvDFeDANFeReport::ImprimirDANFE(TNFe*) { naoImplementado(QStringLiteral("ImprimirDANFE")); }
void TOvDFeDANFeReport::ImprimirDANFECancelado(TNFe* ANFe) {
  Cancelada = true;
  ImprimirDANFE(ANFe);
  Cancelada = false;
}
void TOvDFeDANFeReport::ImprimirDANFEResumido(TNFe*) {
  naoImplementado(QStringLiteral("ImprimirDANFEResumido"));
}
void TOvDFeDANFeReport::ImprimirDANFEPDF(TNFe*) { naoImplementado(QStringLiteral("ImprimirDANFEPDF")); }
void TOvDFeDANFeReport::ImprimirDANFEResumidoPDF(TNFe*) {
  naoImplementado(QStringLiteral("ImprimirDANFEResumidoPDF"));
}
void TOvDFeDANFeReport::ImprimirEVENTO(TNFe*) { naoImplementado(QStringLiteral("ImprimirEVENTO")); }
void TOvDFeDANFeReport::ImprimirEVENTOPDF(TNFe*) { naoImplementado(QStringLiteral("ImprimirEVENTOPDF")); }
void TOvDFeDANFeReport::ImprimirINUTILIZACAO(TNFe*) {
  naoImplementado(QStringLiteral("ImprimirINUTILIZACAO"));
}
void TOvDFeDANFeReport::ImprimirINUTILIZACAOPDF(TNFe*) {
  naoImplementado(QStringLiteral("ImprimirINUTILIZACAOPDF"));
}
