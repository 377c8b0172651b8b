// Event table, the event-code reader registry and the distribution schema names.
#include <QStringList>
#include <vector>

#include "base/excecoes.h"
#include "fiscal/util/enumeracoes.h"
#include "fiscal/util/enumeracoesnfe.h"
#include "fiscal/util/tabelacodigos.h"

namespace {

// The code is kept as text, so leading zeros survive, as in "000000" for teCTeAutorizado.
struct EventoInfo {
  TfisTpEvento valor;
  const char* codigo;
  const char* nome;  // nullptr: the event has no name
};

// The lookups use the ordinal of the value as the row index, so the rows must follow the
// enumeration. Codes are not unique: "110112" belongs to teEncerramento and teCancSubst, "110115"
// to teNaoEmbarque and teInclusaoDFe. A code alone therefore does not identify an event, and
// reading one back is left to the readers registered by document name.
constexpr EventoInfo kEventos[] = {
    {teNaoMapeado, "-99999", "NaoMapeado"},
    {teCCe, "110110", "CCe"},
    {teCancelamento, "110111", "Cancelamento"},
    {teManifDestConfirmacao, "210200", "ManifDestConfirmacao"},
    {teManifDestCiencia, "210210", "ManifDestCiencia"},
    {teManifDestDesconhecimento, "210220", "ManifDestDesconhecimento"},
    {teManifDestOperNaoRealizada, "210240", "ManifDestOperNaoRealizada"},
    {teEncerramento, "110112", "Encerramento"},
    {teEPEC, "110113", "EPEC"},
    {teInclusaoCondutor, "110114", "InclusaoCondutor"},
    {teMultiModal, "110160", "MultiModal"},
    {teRegistroPassagem, "310620", "RegistroPassagem"},
    {teRegistroPassagemBRId, "510620", "RegistroPassagemBRId"},
    {teEPECNFe, "110140", "EPECNFe"},
    {teRegistroCTe, "610600", "RegistroCTe"},
    {teRegistroPassagemNFeCancelado, "610501", "RegistroPassagemNFeCancelado"},
    {teRegistroPassagemNFeRFID, "610550", "RegistroPassagemNFeRFID"},
    {teCTeCancelado, "610601", "CTeCancelado"},
    {teMDFeCancelado, "610611", "MDFeCancelado"},
    {teVistoriaSuframa, "990900", "VistoriaSuframa"},
    {tePedProrrog1, "111500", "PedProrrog1"},
    {tePedProrrog2, "111501", "PedProrrog2"},
    {teCanPedProrrog1, "111502", "CanPedProrrog1"},
    {teCanPedProrrog2, "111503", "CanPedProrrog2"},
    {teEventoFiscoPP1, "411500", "EventoFiscoPP1"},
    {teEventoFiscoPP2, "411501", "EventoFiscoPP2"},
    {teEventoFiscoCPP1, "411502", "EventoFiscoCPP1"},
    {teEventoFiscoCPP2, "411503", "EventoFiscoCPP2"},
    {teRegistroPassagemNFe, "610500", "RegistroPassagemNFe"},
    {teConfInternalizacao, "990910", "ConfInternalizacao"},
    {teCTeAutorizado, "000000", "CTeAutorizado"},
    {teMDFeAutorizado, "610610", "MDFeAutorizado"},
    {tePrestDesacordo, "610110", "PrestDesacordo"},
    {teGTV, "110170", "GTV"},
    {teMDFeAutorizado2, "310610", "MDFeAutorizado2"},
    {teNaoEmbarque, "110115", "NaoEmbarque"},
    {teMDFeCancelado2, "310611", "MDFeCancelado2"},
    {teMDFeAutorizadoComCTe, "610614", "MDFeAutorizadoComCTe"},
    {teRegPasNfeProMDFe, "610510", "RegPasNfeProMDFe"},
    {teRegPasNfeProMDFeCte, "610514", "RegPasNfeProMDFeCte"},
    {teRegPasAutMDFeComCte, "610554", "RegPasAutMDFeComCte"},
    {teCancelamentoMDFeAutComCTe, "610615", "CancelamentoMDFeAutComCTe"},
    {teAverbacaoExportacao, "790700", "AverbacaoExportacao"},
    {teAutCteComplementar, "240130", "AutCteComplementar"},
    {teCancCteComplementar, "240131", "CancCteComplementar"},
    {teCTeSubstituicao, "240140", "CTeSubstituicao"},
    {teCTeAnulacao, "240150", "CTeAnulacao"},
    {teLiberacaoEPEC, "240160", "LiberacaoEPEC"},
    {teLiberacaoPrazoCanc, "240170", "LiberacaoPrazoCanc"},
    {teAutorizadoRedespacho, "440130", "AutorizadoRedespacho"},
    {teautorizadoRedespIntermed, "440140", "AutorizadoRedespIntermed"},
    {teAutorizadoSubcontratacao, "440150", "AutorizadoSubcontratacao"},
    {teautorizadoServMultimodal, "440160", "AutorizadoServMultimodal"},
    {teCancSubst, "110112", "CancelamentoPorSubstituicao"},
    {teAlteracaoPoltrona, "110116", "AlteracaoPoltrona"},
    {teComprEntrega, "110180", nullptr},
    {teCancComprEntrega, "110181", nullptr},
    {teInclusaoDFe, "110115", nullptr},
};
// A new event needs its own row and new numbers here; a value past the last row gets empty texts
// from the lookups.
static_assert(std::size(kEventos) == 58 && kEventos[57].valor == teInclusaoDFe);

// Checked while compiling: row 0 must hold ordinal 0 and row 57 ordinal 57. A row put in the wrong
// place stops the build instead of shifting the texts of the rows after it.
constexpr bool eventosNaOrdem() {
  for (std::size_t i = 0; i < std::size(kEventos); ++i)
    if (kEventos[i].valor != TfisTpEvento(i)) return false;
  return true;
}
static_assert(eventosNaOrdem(), "the event table is indexed by ordinal");

// The NF-e reader is the first entry from the start, before any caller can ask for it
// (the NF-e unit cannot rely on a static initialiser of its own being linked in).
std::vector<TStrToTpEventoDFe>& leitoresTpEvento() {
  // Built on the first call, so a registration made by a static initialiser of another unit finds
  // the list ready, whatever the order of initialisation. The name is in capitals because the list
  // is searched with names passed through toUpper.
  static std::vector<TStrToTpEventoDFe> leitores{{&CodigoParaTpEventoNFe, QStringLiteral("NFE")}};
  return leitores;
}

#define ZUN_NOME_ITEM(nome) #nome,
// The position in this array is taken as the ordinal of TSchemaDFe, in both directions.
constexpr const char* kNomesSchemaDFe[] = {ZUN_SCHEMAS_DFE(ZUN_NOME_ITEM)};

}  // namespace

QString TpEventoParaCodigo(TfisTpEvento valor) {
  // A negative value becomes huge as std::size_t, so one comparison covers both ends of the table.
  const auto i = std::size_t(valor);
  return i < std::size(kEventos) ? QString::fromLatin1(kEventos[i].codigo) : QString();
}

QString TpEventoParaNome(TfisTpEvento valor) {
  const auto i = std::size_t(valor);
  // A row without a name also gives an empty text: teComprEntrega has the code "110180" but no
  // name.
  if (i >= std::size(kEventos) || !kEventos[i].nome) return QString();
  return QString::fromLatin1(kEventos[i].nome);
}

// The first reader registered for a name stays: a later one, even in other letter case, is
// ignored, so "NFe" cannot replace the built-in entry. Adding may move the entries in memory, so
// it must not overlap a lookup in another thread.
void RegistrarLeitorTpEvento(TStrToTpEvento leitor, const QString& nomeDFe) {
  const QString nome = nomeDFe.toUpper();
  auto& leitores = leitoresTpEvento();
  for (const auto& l : leitores)
    if (l.NomeDFe == nome) return;
  leitores.push_back({leitor, nome});
}

TfisTpEvento CodigoParaTpEventoDoDFe(bool& ok, const QString& codigo, const QString& nomeDFe) {
  const QString nome = nomeDFe.toUpper();
  TfisTpEvento result = teNaoMapeado;
  // Both defaults stand when no reader has the name; otherwise the reader decides the result and
  // sets ok itself.
  ok = false;
  for (const auto& l : leitoresTpEvento())
    if (l.NomeDFe == nome && l.StrToTpEventoMethod) result = l.StrToTpEventoMethod(ok, codigo);
  return result;
}

QString SchemaDFeParaNome(TSchemaDFe valor) {
  const auto i = std::size_t(valor);
  return i < std::size(kNomesSchemaDFe) ? QString::fromLatin1(kNomesSchemaDFe[i]) : QString();
}

TSchemaDFe NomeParaSchemaDFe(const QString& nome) {
  // Only the part before the first underscore counts: "procNFe_v4.00.xsd" becomes "procNFe" and
  // then "schprocNFe", which is compared without regard to case.
  QString s = nome.section(QLatin1Char('_'), 0, 0);
  if (!s.startsWith(QLatin1String("sch"))) s = QLatin1String("sch") + s;
  for (std::size_t i = 0; i < std::size(kNomesSchemaDFe); ++i)
    if (QString::compare(s, QLatin1String(kNomesSchemaDFe[i]), Qt::CaseInsensitive) == 0)
      return TSchemaDFe(i);
  // The message shows the name as it was searched, cut and prefixed, not the text the caller
  // passed.
  throw EOvException(QLatin1Char('"') + s + QStringLiteral("\" não é um valor TSchemaDFe válido."));
}
