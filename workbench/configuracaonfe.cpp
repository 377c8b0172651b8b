/*
 * Loads and saves the NF-e settings, hands them to the NF-e component and builds that component
 * with its printer and mailer. One table of keys drives both Ler and Gravar, so a setting has the
 * same section, name and storage form in both directions. Aplicar then copies the values to the
 * component and writes back into the same structure what the component changed or filled in.
 * Problems that need not stop the work are collected in avisos_, which Ler empties and Aplicar
 * adds to. The certificate helpers work on the SSL object they are given.
 */
#include "workbench/configuracaonfe.h"

#include <openssl/x509.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <vector>

#include "base/ansi.h"
#include "base/excecoes.h"
#include "base/formato.h"
#include "base/ovinifile.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "core/valorprotegido.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/security/basesseguranca.h"
#include "fiscal/dfe/services/statusservico.h"
#include "fiscal/dfe/services/webservices.h"
#include "fiscal/nfe/danfe/ovnfefr.h"
#include "fiscal/nfe/ovdfereport.h"
#include "fiscal/util/ovfusohorario.h"
#include "net/mail/ovmail.h"

namespace {
const QString kCertificado = QStringLiteral("Certificado");
const QString kGeral = QStringLiteral("Geral");
const QString kWebService = QStringLiteral("WebService");
const QString kProxy = QStringLiteral("Proxy");
const QString kArquivos = QStringLiteral("Arquivos");
const QString kEmitente = QStringLiteral("Emitente");
const QString kEmail = QStringLiteral("Email");
const QString kDANFE = QStringLiteral("DANFE");

// Turns the text into uppercase hexadecimal of its Windows-1252 bytes, so a message with line
// breaks fits on one line of the settings file: a CR LF pair becomes 0D0A.
QString hex(const QString& texto) { return QString::fromLatin1(ConverterParaAnsi(texto).toHex().toUpper()); }
// Reverses hex; an empty value gives an empty text.
QString deHex(const QString& texto) { return AnsiParaTexto(QByteArray::fromHex(texto.toLatin1())); }
}  // namespace

QString ArquivoConfiguracaoNFe(const QString& executavel) {
  const QFileInfo f(executavel);
  // completeBaseName removes only the last extension: /opt/zun/nfe.exe gives /opt/zun/nfe.ini, and
  // nfe.app.exe gives nfe.app.ini.
  return f.path() + QLatin1Char('/') + f.completeBaseName() + QStringLiteral(".ini");
}

// pasta_ is made to end in a slash whatever the caller passes, because Padroes joins folder names
// straight onto it.
TConfiguracaoNFe::TConfiguracaoNFe(const QString& pastaPrograma, const QString& arquivo)
    : pasta_(pastaPrograma.endsWith(QLatin1Char('/')) ? pastaPrograma : pastaPrograma + QLatin1Char('/')),
      arquivo_(arquivo) {}

// Supplies the folders used when the file lacks a key. The other fields keep the initial values of
// the structure.
TDadosConfigNFe TConfiguracaoNFe::Padroes() const {
  TDadosConfigNFe d;
  d.PathSalvar = pasta_ + QStringLiteral("Logs");
  d.PathSchemas = pasta_ + QStringLiteral("Schemas/NFe");
  d.PathNFe = pasta_ + QStringLiteral("NFe");
  d.PathCan = pasta_ + QStringLiteral("NFe/Cancelamentos");
  d.PathInu = pasta_ + QStringLiteral("NFe/Inutilizados");
  d.PathDPEC = pasta_ + QStringLiteral("NFe/DPEC");
  d.PathCCe = pasta_ + QStringLiteral("NFe/CCe");
  d.PathEvento = pasta_ + QStringLiteral("NFe/Eventos");
  return d;
}

// Reads a protected value and reports through reescrever whether ini now differs from the file. An
// empty value needs no decoding and gives no warning.
QString TConfiguracaoNFe::lerSegredo(TOvIniFile& ini, const QString& secao, const QString& chave,
                                     bool& reescrever) {
  const QString guardado = ini.ReadString(secao, chave);
  if (guardado.isEmpty()) return {};
  const zun::protegido::TLeitura l = zun::protegido::Le(guardado);
  if (l.ilegivel) {
    // An unreadable value becomes empty with a warning. The stored text stays untouched in ini, so
    // reading does not destroy it.
    avisos_ << zun::protegido::AvisoIlegivel(chave);
    return {};
  }
  if (!l.protegido) {
    // A value still stored in plain text is replaced by its protected form in memory; Ler writes
    // the file once, after all keys are read.
    ini.WriteString(secao, chave, zun::protegido::Protege(l.valor));
    reescrever = true;
  }
  return l.valor;
}

void TConfiguracaoNFe::gravarSegredo(TOvIniFile& ini, const TOvIniFile& antigo, const QString& secao,
                                     const QString& chave, const QString& valor) {
  // The stored form comes from antigo, the file as it was before this save, and is passed along
  // with the new value so that ParaGravar sees both.
  ini.WriteString(secao, chave, zun::protegido::ParaGravar(antigo.ReadString(secao, chave), valor));
}

namespace {
// One key of the settings file and the value it holds, in the file's order.
struct TChave {
  // A reference, not a copy: the table lives until the program ends, so only the section constants
  // above may be used here. A temporary string would leave it dangling.
  const QString& secao;
  const char* chave;
  // One of the three member pointers is set in each row, and it tells Ler and Gravar the type.
  // segredo and hex only qualify a row whose texto is set.
  QString TDadosConfigNFe::*texto = nullptr;
  int TDadosConfigNFe::*inteiro = nullptr;
  bool TDadosConfigNFe::*logico = nullptr;
  bool segredo = false;  // stored protected
  bool hex = false;      // stored as hexadecimal bytes (Windows-1252)
};
TChave texto(const QString& s, const char* c, QString TDadosConfigNFe::*m) { return {s, c, m}; }
// The two empty initialisers leave inteiro and logico null; the final true marks the value as
// protected.
TChave segredo(const QString& s, const char* c, QString TDadosConfigNFe::*m) {
  return {s, c, m, {}, {}, true};
}
TChave inteiro(const QString& s, const char* c, int TDadosConfigNFe::*m) { return {s, c, {}, m}; }
TChave logico(const QString& s, const char* c, bool TDadosConfigNFe::*m) { return {s, c, {}, {}, m}; }

const std::vector<TChave>& chaves() {
  using D = TDadosConfigNFe;
  // Built on the first call and shared afterwards. A new setting needs one row here to be both
  // read and saved. Key names repeat across sections, such as Salvar in Geral and in Arquivos, so
  // the section is part of a key's identity.
  static const std::vector<TChave> t{
      inteiro(kCertificado, "SSLLib", &D::SSLLib),
      inteiro(kCertificado, "CryptLib", &D::CryptLib),
      inteiro(kCertificado, "HttpLib", &D::HttpLib),
      inteiro(kCertificado, "XmlSignLib", &D::XmlSignLib),
      texto(kCertificado, "Caminho", &D::Caminho),
      segredo(kCertificado, "Senha", &D::Senha),
      texto(kCertificado, "NumSerie", &D::NumSerie),
      texto(kCertificado, "ArquivoCAs", &D::ArquivoCAs),
      logico(kGeral, "Dados do Responsável técnico", &D::RespTecnico),
      logico(kGeral, "AtualizarXML", &D::AtualizarXML),
      logico(kGeral, "ExibirErroSchema", &D::ExibirErroSchema),
      texto(kGeral, "FormatoAlerta", &D::FormatoAlerta),
      inteiro(kGeral, "FormaEmissao", &D::FormaEmissao),
      inteiro(kGeral, "ModeloDF", &D::ModeloDF),
      inteiro(kGeral, "VersaoDF", &D::VersaoDF),
      texto(kGeral, "IdToken", &D::IdToken),
      segredo(kGeral, "Token", &D::Token),
      logico(kGeral, "Salvar", &D::Salvar),
      logico(kGeral, "RetirarAcentos", &D::RetirarAcentos),
      texto(kGeral, "PathSalvar", &D::PathSalvar),
      texto(kGeral, "PathSchemas", &D::PathSchemas),
      texto(kWebService, "UF", &D::UF),
      inteiro(kWebService, "Ambiente", &D::Ambiente),
      logico(kWebService, "Visualizar", &D::Visualizar),
      logico(kWebService, "SalvarSOAP", &D::SalvarSOAP),
      logico(kWebService, "AjustarAut", &D::AjustarAut),
      texto(kWebService, "Aguardar", &D::Aguardar),
      texto(kWebService, "Tentativas", &D::Tentativas),
      texto(kWebService, "Intervalo", &D::Intervalo),
      inteiro(kWebService, "TimeOut", &D::TimeOut),
      inteiro(kWebService, "SSLType", &D::SSLType),
      texto(kProxy, "Host", &D::ProxyHost),
      texto(kProxy, "Porta", &D::ProxyPorta),
      texto(kProxy, "User", &D::ProxyUser),
      segredo(kProxy, "Pass", &D::ProxyPass),
      logico(kArquivos, "Salvar", &D::ArqSalvar),
      logico(kArquivos, "PastaMensal", &D::PastaMensal),
      logico(kArquivos, "AddLiteral", &D::AddLiteral),
      logico(kArquivos, "EmissaoPathNFe", &D::EmissaoPathNFe),
      logico(kArquivos, "SalvarPathEvento", &D::SalvarPathEvento),
      logico(kArquivos, "SepararPorCNPJ", &D::SepararPorCNPJ),
      logico(kArquivos, "SepararPorModelo", &D::SepararPorModelo),
      logico(kArquivos, "SalvarCancCCeEventos", &D::SalvarCancCCeEventos),
      texto(kArquivos, "PathNFe", &D::PathNFe),
      texto(kArquivos, "PathCan", &D::PathCan),
      texto(kArquivos, "PathInu", &D::PathInu),
      texto(kArquivos, "PathDPEC", &D::PathDPEC),
      texto(kArquivos, "PathCCe", &D::PathCCe),
      texto(kArquivos, "PathEvento", &D::PathEvento),
      texto(kEmitente, "CNPJ", &D::EmitCNPJ),
      texto(kEmitente, "IE", &D::EmitIE),
      texto(kEmitente, "RazaoSocial", &D::EmitRazaoSocial),
      texto(kEmitente, "Fantasia", &D::EmitFantasia),
      texto(kEmitente, "Fone", &D::EmitFone),
      texto(kEmitente, "CEP", &D::EmitCEP),
      texto(kEmitente, "Logradouro", &D::EmitLogradouro),
      texto(kEmitente, "Numero", &D::EmitNumero),
      texto(kEmitente, "Complemento", &D::EmitComplemento),
      texto(kEmitente, "Bairro", &D::EmitBairro),
      texto(kEmitente, "CodCidade", &D::EmitCodCidade),
      texto(kEmitente, "Cidade", &D::EmitCidade),
      texto(kEmitente, "UF", &D::EmitUF),
      texto(kEmail, "Host", &D::EmailHost),
      texto(kEmail, "Port", &D::EmailPort),
      texto(kEmail, "User", &D::EmailUser),
      segredo(kEmail, "Pass", &D::EmailPass),
      texto(kEmail, "Assunto", &D::EmailAssunto),
      logico(kEmail, "SSL", &D::EmailSSL),
      logico(kEmail, "AutoTLS", &D::EmailAutoTLS),
      {kEmail, "Mensagem", &D::EmailMensagem, {}, {}, false, true},
      inteiro(kDANFE, "Tipo", &D::DANFETipo),
      texto(kDANFE, "LogoMarca", &D::LogoMarca),
  };
  return t;
}
}  // namespace

TDadosConfigNFe TConfiguracaoNFe::Ler() {
  // Warnings of an earlier reading or application are dropped here, so a caller has to collect
  // them before reading again.
  avisos_.clear();
  // Starts from the defaults because each integer, logical and plain text read below passes the
  // field's present value as its fallback. Protected and hexadecimal values have no such fallback
  // and become empty when absent.
  TDadosConfigNFe d = Padroes();
  TOvIniFile ini(arquivo_);
  bool reescrever = false;
  for (const TChave& c : chaves()) {
    // The names in the table are UTF-8 and one contains accents; read as Latin-1 it would name a
    // different key.
    const QString chave = QString::fromUtf8(c.chave);
    // The order of the tests matters: protected and hexadecimal rows also have texto set, so both
    // are tested before the plain text case.
    if (c.inteiro)
      d.*c.inteiro = int(ini.ReadInteger(c.secao, chave, d.*c.inteiro));
    else if (c.logico)
      d.*c.logico = ini.ReadBool(c.secao, chave, d.*c.logico);
    else if (c.segredo)
      d.*c.texto = lerSegredo(ini, c.secao, chave, reescrever);
    else if (c.hex)
      d.*c.texto = deHex(ini.ReadString(c.secao, chave));
    else
      d.*c.texto = ini.ReadString(c.secao, chave, d.*c.texto);
  }
  // The file is rewritten only when a plain secret was protected; an ordinary reading leaves it
  // alone.
  if (reescrever) ini.UpdateFile();
  return d;
}

void TConfiguracaoNFe::Gravar(const TDadosConfigNFe& d) {
  // A second copy that is not written to, so gravarSegredo can compare with the stored secrets
  // while ini is being filled.
  const TOvIniFile antigo(arquivo_);
  TOvIniFile ini(arquivo_);
  for (const TChave& c : chaves()) {
    const QString chave = QString::fromUtf8(c.chave);
    if (c.inteiro)
      ini.WriteInteger(c.secao, chave, d.*c.inteiro);
    else if (c.logico)
      ini.WriteBool(c.secao, chave, d.*c.logico);
    else if (c.segredo)
      gravarSegredo(ini, antigo, c.secao, chave, d.*c.texto);
    else if (c.hex)
      ini.WriteString(c.secao, chave, hex(d.*c.texto));
    else
      ini.WriteString(c.secao, chave, d.*c.texto);
  }
  // The values reach the disk only here, and a failure is raised so that the caller does not take
  // the settings for saved.
  if (!ini.SaveToFile(arquivo_))
    throw EOvException(
        QStringLiteral("Não foi possível gravar o arquivo de configurações da NF-e \"%1\".").arg(arquivo_));
}

// Numbers up to 999 count as seconds and larger ones as milliseconds: 15 gives 15000, 999 gives
// 999000, 1000 stays 1000. Negative numbers become 0.
quint32 TConfiguracaoNFe::Milissegundos(int n) { return n > 999 ? quint32(n) : quint32(qMax(n, 0)) * 1000u; }

QString TConfiguracaoNFe::AvisoVersao300() {
  return QStringLiteral(
      "A versão de Documento Fiscal 3.0 é apenas para testes, por favor, escolha outra versão para emissão.");
}

// Neither Gravar nor Aplicar calls this, so a caller that must refuse version 3.0 has to do so
// before using them.
void TConfiguracaoNFe::ConfereVersao(const TDadosConfigNFe& d) {
  if (d.VersaoDF == ve300) throw ERecusa(AvisoVersao300(), QStringLiteral("cbVersaoDF"));
}

QString TConfiguracaoNFe::StatusDoServico(TOvNFe& nfe) {
  TNFeStatusServico& s = nfe.WebServices().StatusServico();
  // The code and reason below are filled in by this call, so it has to come before they are read.
  // An authority in operation typically answers with status 107.
  s.Executar();
  return QString::number(s.cStat) + QStringLiteral(" - ") + s.xMotivo;
}

QList<QStringList> TConfiguracaoNFe::LinhasCertificados(TDFeSSL& ssl) {
  // Fills the list from the certificate store; the loop below reads the result through ssl.
  ssl.LerCertificadosStore();
  QList<QStringList> linhas;
  TListaCertificados& lista = ssl.ListaCertificados();
  for (int i = 0; i < lista.Count(); ++i) {
    const TDadosCertificado* c = lista.Objects(i);
    // The engine keeps a person's CPF in the same field: only a 14-digit CNPJ makes a row.
    QString digitos = c->CNPJ;
    // Punctuation is removed only to count the digits: a formatted CNPJ leaves 14 and is kept, a
    // CPF leaves 11 and is skipped. The row shows the field as it was stored.
    digitos.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    if (digitos.size() != 14) continue;
    linhas << QStringList{c->NumeroSerie, c->RazaoSocial, c->CNPJ,
                          FormatDateTime(QStringLiteral("dd/mm/yyyy"), c->DataVenc), c->Certificadora};
  }
  return linhas;
}

// Accepts spaces around the number, so " 12 " gives 12. Anything else, such as "1.5" or an empty
// text, gives padrao and a warning; Aplicar therefore handles empty boxes before calling it.
int TConfiguracaoNFe::inteiro(const QString& texto, const QString& chave, int padrao) {
  bool ok = false;
  const int n = texto.trimmed().toInt(&ok);
  if (ok) return n;
  avisos_ << QStringLiteral(
                 "O valor de \"%1\" nas configurações da NF-e não é um número inteiro; foi usado o valor "
                 "padrão %2.")
                 .arg(chave)
                 .arg(padrao);
  return padrao;
}

// Joins the system's authorities with those of the given file and returns the path of the joined
// file. It is needed because the component takes a single path, and the extra file alone would
// leave out the system's authorities. An empty name returns an empty path.
QString TConfiguracaoNFe::CAsConfiaveis(const QString& arquivo) {
  const QString nome = arquivo.trimmed();
  if (nome.isEmpty()) return {};
  QFile f(nome);
  if (!f.open(QIODevice::ReadOnly))
    throw EOvException(QStringLiteral("Não foi possível ler o arquivo de CAs confiáveis: ") +
                       QDir::toNativeSeparators(nome));
  const QByteArray cas = f.readAll();
  // Only PEM can be joined as text; a binary certificate file lacks this marker and is refused.
  if (!cas.contains("-----BEGIN CERTIFICATE-----"))
    throw EOvException(QStringLiteral("O arquivo de CAs confiáveis não contém certificados (PEM): ") +
                       QDir::toNativeSeparators(nome));
  // The system's bundle, where the TLS library looks for it (its variable first).
  QByteArray sistema;
  const QString variavel = QString::fromLatin1(X509_get_default_cert_file_env());
  // The first candidate that opens is used and the rest are not tried. When none opens, the result
  // holds only the certificates of the settings' file.
  for (const QString& candidato : {qEnvironmentVariable(variavel.toLatin1().constData()),
                                   QString::fromLatin1(X509_get_default_cert_file()),
                                   QStringLiteral("/etc/ssl/certs/ca-certificates.crt")}) {
    QFile b(candidato);
    if (!candidato.isEmpty() && b.open(QIODevice::ReadOnly)) {
      sistema = b.readAll();
      break;
    }
  }
  // The line breaks keep the END line of one bundle from running into the BEGIN line of the next
  // when a file lacks a final newline.
  const QByteArray juntos = sistema + "\n" + cas + "\n";
  // The name comes from the first 16 hexadecimal digits of the content's hash, so a change in
  // either bundle leads to a new file name.
  const QString destino = QDir::temp().filePath(
      QStringLiteral("zunnfe-cas-") +
      QString::fromLatin1(QCryptographicHash::hash(juntos, QCryptographicHash::Sha256).toHex().left(16)) +
      QStringLiteral(".pem"));
  if (!QFileInfo::exists(destino)) {
    // QSaveFile puts the file in place only on commit, so a failed write leaves no half-written
    // bundle under the final name.
    QSaveFile s(destino);
    if (!s.open(QIODevice::WriteOnly) || s.write(juntos) != juntos.size() || !s.commit())
      throw EOvException(QStringLiteral("Não foi possível preparar os CAs confiáveis em: ") +
                         QDir::toNativeSeparators(destino));
  }
  return destino;
}

// d is changed as well as read: library choices and empty boxes come back with the component's
// values. The caller should show d afterwards, and save it if those values are to be kept.
void TConfiguracaoNFe::Aplicar(TDadosConfigNFe& d, TOvNFe& nfe) {
  TConfiguracoesNFe& c = nfe.Configuracoes();
  // 1. The certificate.
  c.Certificados().SetArquivoPFX(d.Caminho);
  c.Certificados().SetSenha(d.Senha.toUtf8());
  c.Certificados().SetNumeroSerie(d.NumSerie);
  // The servers' authorities: the system's and those of the settings' file.
  try {
    nfe.SSL().ArquivoCAsHTTP = CAsConfiaveis(d.ArquivoCAs);
  } catch (const std::exception& e) {
    // A bad authorities file does not stop the rest of the settings; the path is cleared and the
    // reason becomes a warning.
    nfe.SSL().ArquivoCAsHTTP.clear();
    avisos_ << QString::fromUtf8(e.what());
  }
  // 3. A fresh certificate load, with the transfer's time-out on its own thread.
  nfe.SSL().DescarregarCertificado();
  c.WebServices().SetTimeOutPorThread(true);
  nfe.SSL().TimeOutPorThread = true;
  nfe.SSL().TimeOut = 7000;
  // 4. The libraries; the component adjusts the others to each, and the page shows its choice.
  c.Geral().SetSSLLib(TSSLLib(d.SSLLib));
  c.Geral().SetSSLCryptLib(TSSLCryptLib(d.CryptLib));
  c.Geral().SetSSLHttpLib(TSSLHttpLib(d.HttpLib));
  c.Geral().SetSSLXmlSignLib(TSSLXmlSignLib(d.XmlSignLib));
  // Read back only after the four setters, since a later one may alter what an earlier one chose.
  d.SSLLib = c.Geral().SSLLib();
  d.CryptLib = c.Geral().SSLCryptLib();
  d.HttpLib = c.Geral().SSLHttpLib();
  d.XmlSignLib = c.Geral().SSLXmlSignLib();
  // 5. General values.
  c.Geral().AtualizarXMLCancelado = d.AtualizarXML;
  c.Geral().ExibirErroSchema = d.ExibirErroSchema;
  c.Geral().RetirarAcentos = d.RetirarAcentos;
  c.Geral().SetFormatoAlerta(d.FormatoAlerta);
  // A number out of range in the file is pulled to the nearest accepted one before the cast: 12
  // becomes 8 and -1 becomes 0. The model, version and SSL type get the same treatment with their
  // own limits.
  c.Geral().FormaEmissao = TfisTipoEmissao(qBound(0, d.FormaEmissao, 8));
  c.Geral().SetModeloDF(TfisModeloDF(qBound(0, d.ModeloDF, 1)));
  c.Geral().SetVersaoDF(TfisVersaoDF(qBound(0, d.VersaoDF, 3)));
  c.Geral().SetIdCSC(d.IdToken);
  c.Geral().SetCSC(d.Token);
  c.Geral().Salvar = d.Salvar;
  // 6. State and environment.
  c.WebServices().SetUF(d.UF);
  // Only 1 selects the test environment; any other number, 0 included, selects production.
  c.WebServices().Ambiente = d.Ambiente == 1 ? taHomologacao : taProducao;
  c.WebServices().Visualizar = d.Visualizar;
  c.WebServices().Salvar = d.SalvarSOAP;
  c.WebServices().AjustaAguardaConsultaRet = d.AjustarAut;
  // 7. Wait, attempts and interval; an empty box shows the component's value.
  if (d.Aguardar.trimmed().isEmpty())
    d.Aguardar = QString::number(c.WebServices().AguardarConsultaRet);
  else
    c.WebServices().AguardarConsultaRet = Milissegundos(inteiro(d.Aguardar, QStringLiteral("Aguardar"), 0));
  // A count, so it does not pass through Milissegundos. Text that is not a number gives 5 with a
  // warning.
  if (d.Tentativas.trimmed().isEmpty())
    d.Tentativas = QString::number(c.WebServices().Tentativas());
  else
    c.WebServices().SetTentativas(inteiro(d.Tentativas, QStringLiteral("Tentativas"), 5));
  // As with the wait above, 20 is applied as 20000 and 1500 as 1500. d keeps what was typed; only
  // an empty box is replaced.
  if (d.Intervalo.trimmed().isEmpty())
    d.Intervalo = QString::number(c.WebServices().IntervaloTentativas());
  else
    c.WebServices().SetIntervaloTentativas(
        Milissegundos(inteiro(d.Intervalo, QStringLiteral("Intervalo"), 0)));
  // 8. Time-out, proxy and SSL type.
  c.WebServices().SetTimeOut(d.TimeOut);
  c.WebServices().SetProxyHost(d.ProxyHost);
  c.WebServices().SetProxyPort(d.ProxyPorta);
  c.WebServices().SetProxyUser(d.ProxyUser);
  c.WebServices().SetProxyPass(d.ProxyPass);
  c.WebServices().SetSSLType(TSSLType(qBound(0, d.SSLType, 6)));
  // 9. Files and folders.
  c.Arquivos().Salvar = d.ArqSalvar;
  c.Arquivos().SetSepararPorMes(d.PastaMensal);
  c.Arquivos().AdicionarLiteral = d.AddLiteral;
  c.Arquivos().EmissaoPathNFe = d.EmissaoPathNFe;
  c.Arquivos().SalvarEvento = d.SalvarPathEvento;
  c.Arquivos().SepararPorCNPJ = d.SepararPorCNPJ;
  c.Arquivos().SepararPorModelo = d.SepararPorModelo;
  c.Arquivos().SetPathSalvar(d.PathSalvar);
  c.Arquivos().SetPathSchemas(d.PathSchemas);
  // Of the document folders, only those for notes, voidings and events are passed on here.
  c.Arquivos().PathNFe = d.PathNFe;
  c.Arquivos().PathInu = d.PathInu;
  c.Arquivos().PathEvento = d.PathEvento;
  // 10. The DANFE printer: portrait or landscape and the logo.
  if (TOvDFeDANFeReport* danfe = nfe.DANFE()) {
    // Only 1 means landscape; any other value prints in portrait. The step is skipped when no
    // printer is linked.
    danfe->SetTipoDANFE(d.DANFETipo == 1 ? tiPaisagem : tiRetrato);
    danfe->Logo = d.LogoMarca;
  }
  // The workbench's fixed values: the offset of the emitter's state (in place of a fixed
  // "-03:00", wrong for the states of other offsets), no digest check, no certificate validity
  // check.
  c.WebServices().TimeZoneConf().SetModoDeteccao(tzFIS);
  c.WebServices().QuebradeLinha = QStringLiteral("|");
  c.Geral().ValidarDigest = false;
  c.Geral().VersaoQRCode = veqr000;
  c.Certificados().SetVerificarValidade(false);
  c.RespTec().IdCSRT = 0;
}

bool TConfiguracaoNFe::LeNaoPerguntarFinanceiro(TRQDados& dados) {
  // Kept through the data module and not in the settings file, so Ler and Gravar do not touch it.
  // Only the exact text 1 counts as true.
  return dados.lechavestring(dados.registromestre + QStringLiteral("NFe\\Config"), QStringLiteral("0"),
                             QStringLiteral("Ignora Lançamento no Financeiro")) == QLatin1String("1");
}

void TConfiguracaoNFe::GravaNaoPerguntarFinanceiro(TRQDados& dados, bool valor) {
  // The path and name must stay identical to those in LeNaoPerguntarFinanceiro, or the choice
  // would be saved where it is not read.
  dados.gravachavestring(dados.registromestre + QStringLiteral("NFe\\Config"),
                         valor ? QStringLiteral("1") : QStringLiteral("0"),
                         QStringLiteral("Ignora Lançamento no Financeiro"));
}

// Applies a change in one of the four library boxes. The box index picks the setter, and any index
// other than 0, 1 or 2 is taken as the XML signature library. The value is limited to the range of
// its own enumeration.
void TConfiguracaoNFe::MudaBiblioteca(TOvNFe& nfe, int combo, int valor, TDadosConfigNFe& d) {
  TGeralConf& g = nfe.Configuracoes().Geral();
  switch (combo) {
    case 0:
      g.SetSSLLib(TSSLLib(qBound(0, valor, int(libCustom))));
      break;
    case 1:
      g.SetSSLCryptLib(TSSLCryptLib(qBound(0, valor, int(cryWinCrypt))));
      break;
    case 2:
      g.SetSSLHttpLib(TSSLHttpLib(qBound(0, valor, int(httpIndy))));
      break;
    default:
      g.SetSSLXmlSignLib(TSSLXmlSignLib(qBound(0, valor, int(xsLibXml2))));
      break;
  }
  // All four are read back because one choice can change the others. Only d is updated; nothing is
  // saved to the file.
  d.SSLLib = g.SSLLib();
  d.CryptLib = g.SSLCryptLib();
  d.HttpLib = g.SSLHttpLib();
  d.XmlSignLib = g.SSLXmlSignLib();
}

QString TConfiguracaoNFe::InformacaoCertificado(TDFeSSL& ssl, TInfoCertificado qual) {
  // The fields below come from the loaded certificate, so it has to be loaded before any of them
  // is read.
  ssl.CarregarCertificadoSeNecessario();
  switch (qual) {
    case TInfoCertificado::Validade:
      return FormatDateTime(QStringLiteral("dd/mm/yyyy"), ssl.CertDataVenc());
    case TInfoCertificado::NumeroSerie:
      return ssl.CertNumeroSerie();
    case TInfoCertificado::Subject:
      return ssl.CertSubjectName() + QStringLiteral("\n\nRazão Social: ") + ssl.CertRazaoSocial();
    case TInfoCertificado::CNPJ:
      return ssl.CertCNPJ();
    case TInfoCertificado::Issuer:
      return ssl.CertIssuerName() + QStringLiteral("\n\nCertificadora: ") + ssl.CertCertificadora();
  }
  // Reached only by a value outside the enumeration; the cases above all return.
  return {};
}

// The hash is taken over the UTF-8 bytes of the text. Without signing no certificate is needed,
// and the 32-byte digest gives 44 base64 characters; with signing the certificate is loaded first.
QString TConfiguracaoNFe::ResumoSHA256(TDFeSSL& ssl, const QString& texto, bool assinar) {
  if (assinar) ssl.CarregarCertificadoSeNecessario();
  return QString::fromLatin1(ssl.CalcHash(texto.toUtf8(), dgstSHA256, outBase64, assinar));
}

QString TConfiguracaoNFe::LeituraX509(TDFeSSL& ssl, const QString& base64) {
  // The certificate is loaded into ssl itself and its fields are then read from there. What ssl
  // held before is not put back by this method. Spaces and line breaks around the pasted text are
  // removed first.
  if (!ssl.CarregarCertificadoPublico(base64.trimmed().toLatin1()))
    throw EOvException(QStringLiteral("Não foi possível ler o certificado X509 informado."));
  return QStringLiteral("Certificadora: ") + ssl.CertCertificadora() + QStringLiteral("\nRazão Social: ") +
         ssl.CertRazaoSocial() + QStringLiteral("\nCNPJ: ") + ssl.CertCNPJ() + QStringLiteral("\nSubject: ") +
         ssl.CertSubjectName() + QStringLiteral("\nNum.Série: ") + ssl.CertNumeroSerie();
}

// Creates the three components and links the printer and mailer to the note component by plain
// pointers; ownership stays with this object, so the links are valid only while it lives.
TComponenteNFe::TComponenteNFe(const QString& pastaPrograma)
    : OvMail1(std::make_unique<TOvMail>()),
      OvNFeDANFEFR1(std::make_unique<TOvNFeDANFEFR>()),
      OvNFe1(std::make_unique<TOvNFe>()) {
  const QString pasta =
      pastaPrograma.endsWith(QLatin1Char('/')) ? pastaPrograma : pastaPrograma + QLatin1Char('/');
  OvNFe1->SetDANFE(OvNFeDANFEFR1.get());
  OvNFe1->SetMAIL(OvMail1.get());
  // The DANFE's PDF folder and template beside the program.
  const QString pdf = pasta + QStringLiteral("PDF");
  // Creates the folder, with any missing parents, before its path is given to the printer.
  QDir().mkpath(pdf);
  OvNFeDANFEFR1->SetPathPDF(pdf);
  OvNFeDANFEFR1->SetFastFile(pasta + QStringLiteral("Report/DanfeRetrato.fr3"));
  OvNFeDANFEFR1->MostraSetup = true;
  OvNFeDANFEFR1->CasasDecimais().Formato = tdetInteger;
  // The number of decimals and the masks below both say two places, so they should be changed
  // together.
  OvNFeDANFEFR1->CasasDecimais().SetqCom(2);
  OvNFeDANFEFR1->CasasDecimais().SetvUnCom(2);
  OvNFeDANFEFR1->CasasDecimais().MaskqCom = QStringLiteral(",0.00");
  OvNFeDANFEFR1->CasasDecimais().MaskvUnCom = QStringLiteral(",0.00");
  OvNFeDANFEFR1->EspessuraBorda = 1;
  OvNFeDANFEFR1->Sistema = QStringLiteral("ZUN - NFe");
  OvMail1->setAttempts(3);
  OvMail1->setDefaultCharset(TMimeChar::UTF_8);
  OvMail1->setIDECharset(TMimeChar::UTF_8);
}

// The explicit resets fix the order of destruction whatever the order in which the members are
// declared.
TComponenteNFe::~TComponenteNFe() {
  // The note component first: it lets go of the DANFE and the mailer it links to.
  OvNFe1.reset();
  OvNFeDANFEFR1.reset();
  OvMail1.reset();
}
