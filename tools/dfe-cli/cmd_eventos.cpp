// Event, distribution and CSC subcommands: event (sends one event about a note), dist (asks
// the national environment for documents) and csc (NFC-e security code). The certificate
// password comes from ZUN_CERT_SENHA or, with --senha-stdin, from the first line of the
// standard input (never from the command line).
#include <QFile>
#include <QTextStream>

#include "clicomponente.h"
#include "fiscal/dfe/messages/csc.h"
#include "fiscal/dfe/messages/distribuicao.h"
#include "fiscal/dfe/messages/evento.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/services/eventos.h"
#include "fiscal/util/enumeracoesnfe.h"
#include "fiscal/util/ovdatas.h"

namespace {

// The options that take a value, in one list for the three commands. A new option with a value
// must be added here as well as read in its command; switches such as --senha-stdin stay out of
// it.
const QStringList kComValor{"servicos", "uf",     "ambiente", "pfx",   "ca",   "timeout",
                            "schemas",  "salvar", "seq",      "cnpj",  "prot", "just",
                            "correcao", "lote",   "orgao",    "ult",   "nsu",  "chave",
                            "uf-autor", "op",     "id",       "codigo"};

void Linhas(const QString& texto, bool erro) { LinhasCli(texto, erro); }

// Component set up from the options: certificate, trusted authorities, table, state,
// environment, schema folder and the folder of saved files.
void Configurar(TOvNFe& nfe, const DfeCliOpcoes& o) {
  ConfigurarComponenteCli(nfe, o);
  TConfiguracoesNFe& c = nfe.Configuracoes();
  // This comes after the shared setup and keeps files from being saved unless --salvar names a
  // folder. Events have a flag of their own, so it is turned on along with the general one.
  c.Arquivos().Salvar = false;
  if (o.valores.contains("salvar")) {
    c.Arquivos().Salvar = true;
    c.Arquivos().SalvarEvento = true;
    c.Arquivos().SetPathSalvar(CaminhoCli(o.valores.value("salvar")));
  }
  c.WebServices().TimeZoneConf().SetModoDeteccao(tzFIS);
  nfe.OnGerarLog = [](const QString& linha, bool&) {
    // Lines that announce a start are dropped; of the rest, those marked "ERRO: " go to the error
    // output and the others to the standard output.
    if (linha.startsWith(QLatin1String("Inicio "))) return;
    Linhas(linha, linha.startsWith(QLatin1String("ERRO: ")));
  };
}

// Event type by name or by its six-digit code.
bool TipoDoEvento(const QString& nome, TfisTpEvento& tipo) {
  // Names are compared in lower case, so "CCe" finds the entry "cce". Text that is not one of
  // these names is tried as a code further down.
  static const QMap<QString, TfisTpEvento> nomes{{"cancelamento", teCancelamento},
                                                 {"cce", teCCe},
                                                 {"confirmacao", teManifDestConfirmacao},
                                                 {"ciencia", teManifDestCiencia},
                                                 {"desconhecimento", teManifDestDesconhecimento},
                                                 {"nao-realizada", teManifDestOperNaoRealizada}};
  if (nomes.contains(nome.toLower())) {
    tipo = nomes.value(nome.toLower());
    return true;
  }
  bool ok = false;
  tipo = CodigoParaTpEventoNFe(ok, nome);
  // Both tests are needed for a code to count as known. On false, tipo may already have been
  // overwritten, so the caller must use it only after true.
  return ok && tipo != teNaoMapeado;
}

// Shared by the catch blocks of the three commands. An EOvException gives its own message, any
// other exception its what() text read as UTF-8; the 1 returned becomes the exit code.
int Falha(const std::exception& e) {
  const auto* ov = dynamic_cast<const EOvException*>(&e);
  Linhas(ov ? ov->Message() : QString::fromUtf8(e.what()), true);
  return 1;
}

int Evento(const QStringList& a) {
  const DfeCliOpcoes o = LerOpcoesCli(a, kComValor);
  TfisTpEvento tipo = teNaoMapeado;
  // The count is tested first, so at(0) is reached only when it exists. The same condition also
  // fills tipo, which is used below.
  if (o.posicionais.size() != 2 || !TipoDoEvento(o.posicionais.at(0), tipo)) {
    return cliUso("event");
  }
  try {
    TOvNFe nfe;
    Configurar(nfe, o);
    // The reference points into the item just added to the component's event list, so the
    // assignments below fill the event that EnviarEvento works on.
    TInfEvento& e = nfe.EventoNFe().Evento.New()->InfEvento;
    e.tpEvento = tipo;
    e.chNFe = o.posicionais.at(1);
    e.nSeqEvento = o.valores.value("seq", "1").toInt();
    e.CNPJ = o.valores.value("cnpj");
    e.SetcOrgao(o.valores.value("orgao", "0").toInt());
    e.dhEvento = TDateTime::Now();
    // The three detail fields are filled whatever the event type; an option that was not given
    // leaves an empty string.
    e.detEvento.nProt = o.valores.value("prot");
    e.detEvento.xJust = o.valores.value("just");
    e.detEvento.xCorrecao = o.valores.value("correcao");
    nfe.EnviarEvento(o.valores.value("lote", "1").toInt());
    // The exit code is judged from the items after sending: one event without a returned XML sets
    // it to 1, and later events do not set it back.
    int rc = 0;
    for (int i = 0; i < nfe.EventoNFe().Evento.Count(); ++i) {
      const TInfEventoCollectionItem& it = *nfe.EventoNFe().Evento.Items(i);
      cliOut(QStringLiteral("Evento: ") + it.InfEvento.id);
      cliOut(QStringLiteral("Situação: %1 - %2").arg(it.RetInfEvento.cStat).arg(it.RetInfEvento.xMotivo));
      cliOut(QStringLiteral("Protocolo: ") + it.RetInfEvento.nProt);
      if (!it.RetInfEvento.NomeArquivo.isEmpty())
        cliOut(QStringLiteral("Arquivo: ") + it.RetInfEvento.NomeArquivo);
      if (it.RetInfEvento.XML.isEmpty()) rc = 1;
    }
    return rc;
  } catch (const std::exception& e) {
    return Falha(e);
  }
}

int Dist(const QStringList& a) {
  const DfeCliOpcoes o = LerOpcoesCli(a, kComValor);
  if (o.posicionais.size() != 1) {
    return cliUso("dist");
  }
  try {
    TOvNFe nfe;
    Configurar(nfe, o);
    TDistribuicaoDFe& d = nfe.WebServices().DistribuicaoDFe();
    d.CNPJCPF = o.posicionais.at(0);
    d.cUFAutor = o.valores.value("uf-autor", "0").toInt();
    d.ultNSU = o.valores.value("ult");
    d.NSU = o.valores.value("nsu");
    d.chNFe = o.valores.value("chave");
    // The result is kept instead of returned at once, so that the documents and file names
    // received are still listed when the service reports failure.
    const bool ok = d.Executar();
    const TRetDistDFeInt& r = d.retDistDFeInt();
    // A document that could not be read is named on the error output; the others are kept.
    bool todos = true;
    for (int i = 0; i < r.docZip.Count(); ++i) {
      const TdocZipCollectionItem& doc = *r.docZip.Items(i);
      if (!doc.Erro.isEmpty()) {
        cliErr(doc.Erro);
        todos = false;
        continue;
      }
      cliOut(QStringLiteral("NSU %1: %2").arg(doc.NSU, SchemaDFeParaNome(doc.schema)));
    }
    for (const QString& nome : d.ListaArqs()) cliOut(QStringLiteral("Documento: ") + nome);
    return ok && todos ? 0 : 1;
  } catch (const std::exception& e) {
    return Falha(e);
  }
}

int Csc(const QStringList& a) {
  const DfeCliOpcoes o = LerOpcoesCli(a, kComValor);
  static const QMap<QString, TfisIndOperacao> ops{
      {"consulta", ioConsultaCSC}, {"novo", ioNovoCSC}, {"revoga", ioRevogaCSC}};
  const QString op = o.valores.value("op", "consulta").toLower();
  // An unknown operation must stop here: QMap::value gives a default enum value for a missing key,
  // so indOP would otherwise get an operation nobody asked for.
  if (o.posicionais.size() != 1 || !ops.contains(op)) {
    return cliUso("csc");
  }
  try {
    TOvNFe nfe;
    Configurar(nfe, o);
    // The model is set to NFC-e after the shared setup and before the service is fetched and run,
    // since the shared options do not choose a model.
    nfe.Configuracoes().Geral().SetModeloDF(moNFCe);
    TAdministrarCSCNFCe& c = nfe.WebServices().AdministrarCSCNFCe();
    c.RaizCNPJ = o.posicionais.at(0);
    c.indOP = ops.value(op);
    c.idCsc = o.valores.value("id", "0").toInt();
    c.codigoCsc = o.valores.value("codigo");
    const bool ok = c.Executar();
    const TRetAdmCSCNFCe& r = c.retAdmCSCNFCe();
    // Entries whose id is 0 are skipped, so a reply that holds only such entries prints nothing
    // and the exit code alone tells the result.
    for (int i = 0; i < r.dadosCsc.Count(); ++i)
      if (r.dadosCsc.Items(i)->idCsc != 0)
        cliOut(
            QStringLiteral("CSC %1: %2").arg(r.dadosCsc.Items(i)->idCsc).arg(r.dadosCsc.Items(i)->codigoCsc));
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    return Falha(e);
  }
}

// A macro and not a constant, because the usage texts below are joined from adjacent string
// literals at compile time. It starts with a space since it follows directly after a closing
// bracket.
#define ZUN_OPCOES_COMUNS                                                                               \
  " [--servicos TABELA.ini] [--uf SP] [--ambiente H|P] [--pfx CERT.pfx [--senha-stdin]] [--ca CAS.pem]" \
  " [--schemas PASTA] [--timeout ms] [--salvar PASTA]"

// Nothing else here refers to this object by name; it exists for what its constructor does with
// the name, the usage text and the handler.
DfeCliCommand cmdEvento(
    "event",
    "event TIPO CHAVE [--seq N] [--cnpj C] [--prot P] [--just J] [--correcao T] [--orgao N] "
    "[--lote N]" ZUN_OPCOES_COMUNS
    " - envia um evento da NF-e (cancelamento, carta de correção, "
    "manifestação)",
    Evento);
DfeCliCommand cmdDist("dist",
                      "dist CNPJ [--ult NSU | --nsu NSU | --chave CHAVE] [--uf-autor N]" ZUN_OPCOES_COMUNS
                      " - distribuição de DF-e do ambiente nacional",
                      Dist);
DfeCliCommand cmdCsc("csc",
                     "csc RAIZ_CNPJ [--op consulta|novo|revoga] [--id N] [--codigo CSC]" ZUN_OPCOES_COMUNS
                     " - administração do CSC da NFC-e",
                     Csc);

}  // namespace
