// The services table: where it comes from and the endpoint lookups of the component.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

#include "base/ansi.h"
#include "fiscal/dfe/ovdfe.h"
#include "fiscal/util/ovxmlutil.h"

// Loads the table of web service addresses and finds in it the address, version, service name and
// SOAP action of a request. The text comes from a file in the program's folder or, failing that,
// from the built-in resource; CarregarParamsServicos checks it and parses it once into
// FParamsServicos, which the lookups share. LerServicoDeParams builds a section name from model,
// state and environment, and follows "Usar" redirects until a section gives an address. Versions
// go in as the highest wanted and come back as the one found. The resource is initialised outside
// the namespace because Q_INIT_RESOURCE does not work inside one.
static void IniciarRecursoServicos() { Q_INIT_RESOURCE(enderecos); }

namespace {

QString Aspas(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

// A version written in a key ("4.00", "2.0"); 0 when it does not parse.
double VersaoDaChave(const QString& texto) {
  // Zero works as "no version" because the search in LerServicoChaveDeParams accepts only values
  // above its starting 0.
  bool ok = false;
  const double v = texto.trimmed().toDouble(&ok);
  return ok ? v : 0;
}

// Gives the form the exact key lookup expects: 4 becomes "4.00" and 3.1 becomes "3.10".
QString VersaoDuasCasas(double v) { return QString::number(v, 'f', 2); }

// Section name of a "[name]" line, empty for any other line.
QString SecaoDaLinha(const QString& linha) {
  // "[ABC]" gives "ABC". An empty "[]" also gives an empty name and so is not taken as a section.
  const QString t = linha.trimmed();
  return t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')) ? t.mid(1, t.size() - 2).trimmed()
                                                                        : QString();
}

// Every endpoint of the table is an https:// address; a table with a plain http:// endpoint is
// refused whole, naming its line. The namespace and SOAP-action sections (those named by a
// "WSDL" or "SoapAction" key, and the WSDL_ and SOAP_ sections) hold namespaces, not addresses;
// the NFC-e QR-code and consultation keys are addresses printed for the consumer, never posted to
// (some states publish them as http://).
void ConferirEnderecosHttps(const QStringList& linhas, const QString& tabela) {
  // A first pass collects the sections that WSDL and SoapAction keys point to. It has to finish
  // before the check, since such a section may stand above the key that names it.
  QSet<QString> secoesDeNomes;
  for (const QString& linha : linhas) {
    const qsizetype igual = linha.indexOf(QLatin1Char('='));
    const QString chave = linha.left(igual).trimmed();
    if (igual > 0 && (chave.compare(QLatin1String("WSDL"), Qt::CaseInsensitive) == 0 ||
                      chave.compare(QLatin1String("SoapAction"), Qt::CaseInsensitive) == 0))
      secoesDeNomes.insert(linha.mid(igual + 1).trimmed().toUpper());
  }
  bool secaoDeNomes = false;
  for (int i = 0; i < linhas.size(); ++i) {
    const QString& linha = linhas[i];
    const QString secao = SecaoDaLinha(linha).toUpper();
    if (!secao.isEmpty()) {
      secaoDeNomes = secoesDeNomes.contains(secao) || secao.startsWith(QLatin1String("WSDL")) ||
                     secao.startsWith(QLatin1String("SOAP"));
      continue;
    }
    const qsizetype igual = linha.indexOf(QLatin1Char('='));
    // Skips what cannot be an endpoint: namespace sections, lines without a key before the "=",
    // and lines commented out with ";".
    if (secaoDeNomes || igual <= 0 || linha.trimmed().startsWith(QLatin1Char(';'))) continue;
    if (linha.trimmed().startsWith(QLatin1String("URL-"), Qt::CaseInsensitive)) continue;
    if (linha.mid(igual + 1).trimmed().startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
      throw EOvDFeException(
          QStringLiteral("Tabela de serviços %1 recusada: endereço sem https na linha %2: %3")
              .arg(Aspas(tabela), QString::number(i + 1), linha.trimmed()));
  }
}

}  // namespace

// A missing or unreadable file gives an empty text instead of an error; LerParamsServicos takes
// that as the sign to use the resource.
QString LerParamsDoArquivo(const QString& arquivo) {
  if (arquivo.isEmpty() || !QFileInfo(arquivo).isFile()) return {};
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = f.readAll();
  // The encoding is recognised by the byte order mark. A file without one is read as ANSI, even if
  // it was saved as UTF-8.
  if (auto cod = QStringConverter::encodingForData(bytes)) {
    QStringDecoder dec(*cod);
    QString t = dec.decode(bytes);
    // A mark left in the text would stick to the first line, and a "[section]" there would not be
    // recognised.
    if (t.startsWith(QChar(0xFEFF))) t.remove(0, 1);
    return t;
  }
  return AnsiParaTexto(bytes);
}

QString LerParamsDoRecurso(const QString& nomeRecurso) {
  IniciarRecursoServicos();
  // Resource names are case-insensitive: stored in upper case.
  QFile f(QStringLiteral(":/servicos/") + nomeRecurso.toUpper());
  // There is no further fallback after the resource, so a wrong name raises here.
  if (!f.open(QIODevice::ReadOnly))
    throw EOvDFeException(QStringLiteral("Recurso não encontrado: ") + nomeRecurso);
  return AnsiParaTexto(f.readAll());
}

QStringList LerParamsServicos(const TConfiguracoes& conf, QString* origem) {
  const QString arquivo = conf.Arquivos().IniServicos();
  QString texto;
  // The override file is taken only from the program's own folder.
  if (!arquivo.isEmpty()) {
    const QFileInfo fi(arquivo);
    const QString pasta = QDir::cleanPath(fi.absolutePath());
    // Both paths are cleaned before comparing, so "." and ".." parts do not matter. A file in
    // another folder, a subfolder included, is passed over without an error and the resource is
    // used.
    if (pasta == QDir::cleanPath(QFileInfo(PastaDoPrograma()).absoluteFilePath()))
      texto = LerParamsDoArquivo(arquivo);
    if (!texto.isEmpty() && origem) *origem = fi.absoluteFilePath();
  }
  if (texto.isEmpty()) {
    const QString recurso = conf.WebServices().ResourceName;
    texto = LerParamsDoRecurso(recurso);
    if (origem) *origem = QStringLiteral("recurso ") + recurso;
  }
  // CRLF must go before the lone CR. In the reverse order one CRLF would become two line breaks,
  // and the line numbers in the error of ConferirEnderecosHttps would no longer match the file.
  texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return texto.split(QLatin1Char('\n'));
}

void TOvDFe::CarregarParamsServicos(bool SomenteSeNaoCarregado) {
  // With false the table is parsed again from Params; the file or resource is read again only if
  // Params is empty.
  if (SomenteSeNaoCarregado && FParamsServicosCarregados) return;
  TWebServicesConf& ws = FConfiguracoes->WebServices();
  if (ws.Params().isEmpty() || (ws.Params().size() == 1 && ws.Params().first().isEmpty())) {
    QString origem;
    ws.SetParams(LerParamsServicos(*FConfiguracoes, &origem));
    FazerLog(QStringLiteral("Tabela de serviços lida de: ") + origem);
  }
  // Checked before parsing: a refused table leaves FParamsServicos and the loaded flag as they
  // were, so on a first load the next lookup checks again.
  ConferirEnderecosHttps(ws.Params(), ws.ResourceName);
  FParamsServicos.SetText(ws.Params().join(QStringLiteral("\r\n")));
  FParamsServicosCarregados = true;
}

// Versao goes in as the highest version wanted and comes out as the one found. Asked for 4.00 with
// keys for 2.00 and 3.10, it returns 3.10 and that address. With no version low enough it returns
// 0 and the value of the key without a version. A section that does not exist leaves Versao
// unchanged and URL empty.
void TOvDFe::LerServicoChaveDeParams(const QString& NomeSessao, const QString& NomeServico, double& Versao,
                                     QString& URL) {
  URL.clear();
  const double desejada = Versao;
  CarregarParamsServicos(true);
  if (!FParamsServicos.SectionExists(NomeSessao)) return;
  const QString prefixo = (NomeServico + QLatin1Char('_')).toUpper();
  double achada = 0;
  QString chave = prefixo + VersaoDuasCasas(desejada);
  if (!FParamsServicos.ReadString(NomeSessao, chave).isEmpty()) {
    achada = desejada;
  } else {
    chave.clear();
    for (const QString& k : FParamsServicos.ReadSection(NomeSessao)) {
      const QString ku = k.toUpper();
      if (!ku.startsWith(prefixo)) continue;
      const double v = VersaoDaChave(ku.mid(prefixo.size()));
      // Keeps the highest version not above the wanted one. The small tolerance absorbs rounding,
      // and a key written "4.0", which the exact search for "4.00" misses, is still found here.
      if (v > achada && v <= desejada + 1e-9) {
        achada = v;
        chave = k;
      }
    }
  }
  Versao = achada;
  URL = achada > 0 ? FParamsServicos.ReadString(NomeSessao, chave).trimmed()
                   : FParamsServicos.ReadString(NomeSessao, NomeServico).trimmed();
}

void TOvDFe::LerDeParams(const QString& NomeSessao, const QString& NomeServico, double& Versao,
                         QString& Servico) {
  // A section without a WSDL or SoapAction key arrives here with an empty name and yields an empty
  // result, not an error.
  if (NomeSessao.trimmed().isEmpty()) {
    Servico.clear();
    return;
  }
  LerServicoChaveDeParams(NomeSessao.trimmed(), NomeServico, Versao, Servico);
}

void TOvDFe::LerServicoDeParams(const QString& ModeloDFe, const QString& UF, TfisTipoAmbiente TipoAmbiente,
                                const QString& NomeServico, double& Versao, QString& URL) {
  QString servico, soapAction;
  LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, Versao, URL, servico, soapAction);
}

void TOvDFe::LerServicoDeParams(const QString& ModeloDFe, const QString& UF, TfisTipoAmbiente TipoAmbiente,
                                const QString& NomeServico, double& Versao, QString& URL, QString& Servico,
                                QString& SoapAction) {
  if (ModeloDFe.isEmpty()) throw EOvDFeException(QStringLiteral("ModeloDFe não pode ser vazio"));
  if (UF.isEmpty()) throw EOvDFeException(QStringLiteral("UF não pode ser vazia"));
  CarregarParamsServicos(true);
  const QString recurso = FConfiguracoes->WebServices().ResourceName;
  // For example "NFe", "SP" and production give "NFe_SP_P". Any environment other than
  // taHomologacao gets "P".
  QString sessao = ModeloDFe + QLatin1Char('_') + UF + QLatin1Char('_') +
                   (TipoAmbiente == taHomologacao ? QStringLiteral("H") : QStringLiteral("P"));
  double versaoTrab = Versao;
  // Reads the address first because that settles versaoTrab, the version then used for the service
  // and action names. Each of those lookups gets its own copy in v, so what they find does not
  // alter the version of the address.
  auto buscar = [&] {
    LerServicoChaveDeParams(sessao, NomeServico, versaoTrab, URL);
    double v = versaoTrab;
    LerDeParams(FParamsServicos.ReadString(sessao, QStringLiteral("WSDL")), NomeServico, v, Servico);
    v = versaoTrab;
    LerDeParams(FParamsServicos.ReadString(sessao, QStringLiteral("SoapAction")), NomeServico, v, SoapAction);
  };
  buscar();
  QStringList visitadas;
  while (URL.isEmpty()) {
    if (!sessao.isEmpty()) {
      // Stops a loop of redirects: if A uses B and B uses A, the second arrival at A raises. As no
      // section is visited twice, the search ends.
      if (visitadas.contains(sessao, Qt::CaseInsensitive))
        throw EOvDFeException(QStringLiteral("Redirecionamento circular detectado: Sessão ") + Aspas(sessao) +
                              QStringLiteral(" no arquivo ") + Aspas(recurso));
      visitadas << sessao;
    }
    if (!FParamsServicos.SectionExists(sessao))
      throw EOvDFeException(QStringLiteral("Sessão ") + Aspas(sessao) +
                            QStringLiteral(", não encontrada no arquivo ") + Aspas(recurso));
    const QString alvo = FParamsServicos.ReadString(sessao, QStringLiteral("Usar")).trimmed();
    if (alvo.isEmpty())
      throw EOvDFeException(QStringLiteral("URL para o serviço ") + Aspas(NomeServico) +
                            QStringLiteral(" não encontrada na sessão ") + Aspas(sessao) +
                            QStringLiteral(" no arquivo ") + Aspas(recurso));
    sessao = alvo;
    // The failed search may have lowered the version to 0, so the redirect target is asked again
    // for the version the caller wanted.
    versaoTrab = Versao;
    buscar();
  }
  const QString raiz = NomeSchemaDoServico(NomeServico);
  if (!raiz.isEmpty()) {
    double vs = Versao;
    QString arq;
    LocalizarArquivoSchema(raiz, vs, arq);
    // A version found among the schema files takes precedence over the table's in what the caller
    // receives; the address already chosen does not change.
    if (vs > 0) versaoTrab = vs;
  }
  // Zero means that the address came from a key without a version; the caller's version then
  // stands.
  if (versaoTrab > 0) Versao = versaoTrab;
}

// Runs the full search, so it raises when no address is found, even though only the version is
// wanted.
double TOvDFe::LerVersaoDeParams(const QString& ModeloDFe, const QString& UF, TfisTipoAmbiente TipoAmbiente,
                                 const QString& NomeServico, double VersaoBase) {
  double v = VersaoBase;
  QString url;
  LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, v, url);
  return v;
}

QString TOvDFe::LerURLDeParams(const QString& ModeloDFe, const QString& UF, TfisTipoAmbiente TipoAmbiente,
                               const QString& NomeServico, double VersaoBase) {
  // Works on a copy, so the version found is dropped; a caller that needs both should use
  // LerServicoDeParams.
  double v = VersaoBase;
  QString url;
  LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, v, url);
  return url;
}
