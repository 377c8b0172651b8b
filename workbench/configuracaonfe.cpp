#include "workbench/configuracaonfe.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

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
const QString kRespTecnico = QStringLiteral("Dados do Responsável técnico");

QString hex(const QString& texto) { return QString::fromLatin1(ConverterParaAnsi(texto).toHex().toUpper()); }
QString deHex(const QString& texto) { return AnsiParaTexto(QByteArray::fromHex(texto.toLatin1())); }
}  // namespace

QString ArquivoConfiguracaoNFe(const QString& executavel) {
  const QFileInfo f(executavel);
  return f.path() + QLatin1Char('/') + f.completeBaseName() + QStringLiteral(".ini");
}

TConfiguracaoNFe::TConfiguracaoNFe(const QString& pastaPrograma, const QString& arquivo)
    : pasta_(pastaPrograma.endsWith(QLatin1Char('/')) ? pastaPrograma : pastaPrograma + QLatin1Char('/')),
      arquivo_(arquivo) {}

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

QString TConfiguracaoNFe::lerSegredo(TOvIniFile& ini, const QString& secao, const QString& chave,
                                     bool& reescrever) {
  const QString guardado = ini.ReadString(secao, chave);
  if (guardado.isEmpty()) return {};
  const zun::protegido::TLeitura l = zun::protegido::Le(guardado);
  if (l.ilegivel) {
    avisos_ << zun::protegido::AvisoIlegivel(chave);
    return {};
  }
  if (!l.protegido) {
    ini.WriteString(secao, chave, zun::protegido::Protege(l.valor));
    reescrever = true;
  }
  return l.valor;
}

void TConfiguracaoNFe::gravarSegredo(TOvIniFile& ini, const TOvIniFile& antigo, const QString& secao,
                                     const QString& chave, const QString& valor) {
  ini.WriteString(secao, chave, zun::protegido::ParaGravar(antigo.ReadString(secao, chave), valor));
}

TDadosConfigNFe TConfiguracaoNFe::Ler() {
  avisos_.clear();
  TDadosConfigNFe d = Padroes();
  TOvIniFile ini(arquivo_);
  bool reescrever = false;

  d.SSLLib = int(ini.ReadInteger(kCertificado, QStringLiteral("SSLLib"), 0));
  d.CryptLib = int(ini.ReadInteger(kCertificado, QStringLiteral("CryptLib"), 0));
  d.HttpLib = int(ini.ReadInteger(kCertificado, QStringLiteral("HttpLib"), 0));
  d.XmlSignLib = int(ini.ReadInteger(kCertificado, QStringLiteral("XmlSignLib"), 0));
  d.Caminho = ini.ReadString(kCertificado, QStringLiteral("Caminho"));
  d.Senha = lerSegredo(ini, kCertificado, QStringLiteral("Senha"), reescrever);
  d.NumSerie = ini.ReadString(kCertificado, QStringLiteral("NumSerie"));

  d.RespTecnico = ini.ReadBool(kGeral, kRespTecnico, d.RespTecnico);
  d.AtualizarXML = ini.ReadBool(kGeral, QStringLiteral("AtualizarXML"), d.AtualizarXML);
  d.ExibirErroSchema = ini.ReadBool(kGeral, QStringLiteral("ExibirErroSchema"), d.ExibirErroSchema);
  d.FormatoAlerta = ini.ReadString(kGeral, QStringLiteral("FormatoAlerta"), d.FormatoAlerta);
  d.FormaEmissao = int(ini.ReadInteger(kGeral, QStringLiteral("FormaEmissao"), d.FormaEmissao));
  d.ModeloDF = int(ini.ReadInteger(kGeral, QStringLiteral("ModeloDF"), d.ModeloDF));
  d.VersaoDF = int(ini.ReadInteger(kGeral, QStringLiteral("VersaoDF"), d.VersaoDF));
  d.IdToken = ini.ReadString(kGeral, QStringLiteral("IdToken"));
  d.Token = lerSegredo(ini, kGeral, QStringLiteral("Token"), reescrever);
  d.Salvar = ini.ReadBool(kGeral, QStringLiteral("Salvar"), d.Salvar);
  d.RetirarAcentos = ini.ReadBool(kGeral, QStringLiteral("RetirarAcentos"), d.RetirarAcentos);
  d.PathSalvar = ini.ReadString(kGeral, QStringLiteral("PathSalvar"), d.PathSalvar);
  d.PathSchemas = ini.ReadString(kGeral, QStringLiteral("PathSchemas"), d.PathSchemas);

  d.UF = ini.ReadString(kWebService, QStringLiteral("UF"), d.UF);
  d.Ambiente = int(ini.ReadInteger(kWebService, QStringLiteral("Ambiente"), d.Ambiente));
  d.Visualizar = ini.ReadBool(kWebService, QStringLiteral("Visualizar"), d.Visualizar);
  d.SalvarSOAP = ini.ReadBool(kWebService, QStringLiteral("SalvarSOAP"), d.SalvarSOAP);
  d.AjustarAut = ini.ReadBool(kWebService, QStringLiteral("AjustarAut"), d.AjustarAut);
  d.Aguardar = ini.ReadString(kWebService, QStringLiteral("Aguardar"), d.Aguardar);
  d.Tentativas = ini.ReadString(kWebService, QStringLiteral("Tentativas"), d.Tentativas);
  d.Intervalo = ini.ReadString(kWebService, QStringLiteral("Intervalo"), d.Intervalo);
  d.TimeOut = int(ini.ReadInteger(kWebService, QStringLiteral("TimeOut"), d.TimeOut));
  d.SSLType = int(ini.ReadInteger(kWebService, QStringLiteral("SSLType"), d.SSLType));
  d.ProxyHost = ini.ReadString(kProxy, QStringLiteral("Host"));
  d.ProxyPorta = ini.ReadString(kProxy, QStringLiteral("Porta"));
  d.ProxyUser = ini.ReadString(kProxy, QStringLiteral("User"));
  d.ProxyPass = lerSegredo(ini, kProxy, QStringLiteral("Pass"), reescrever);

  d.ArqSalvar = ini.ReadBool(kArquivos, QStringLiteral("Salvar"), d.ArqSalvar);
  d.PastaMensal = ini.ReadBool(kArquivos, QStringLiteral("PastaMensal"), d.PastaMensal);
  d.AddLiteral = ini.ReadBool(kArquivos, QStringLiteral("AddLiteral"), d.AddLiteral);
  d.EmissaoPathNFe = ini.ReadBool(kArquivos, QStringLiteral("EmissaoPathNFe"), d.EmissaoPathNFe);
  d.SalvarPathEvento = ini.ReadBool(kArquivos, QStringLiteral("SalvarPathEvento"), d.SalvarPathEvento);
  d.SepararPorCNPJ = ini.ReadBool(kArquivos, QStringLiteral("SepararPorCNPJ"), d.SepararPorCNPJ);
  d.SepararPorModelo = ini.ReadBool(kArquivos, QStringLiteral("SepararPorModelo"), d.SepararPorModelo);
  d.SalvarCancCCeEventos =
      ini.ReadBool(kArquivos, QStringLiteral("SalvarCancCCeEventos"), d.SalvarCancCCeEventos);
  d.PathNFe = ini.ReadString(kArquivos, QStringLiteral("PathNFe"), d.PathNFe);
  d.PathCan = ini.ReadString(kArquivos, QStringLiteral("PathCan"), d.PathCan);
  d.PathInu = ini.ReadString(kArquivos, QStringLiteral("PathInu"), d.PathInu);
  d.PathDPEC = ini.ReadString(kArquivos, QStringLiteral("PathDPEC"), d.PathDPEC);
  d.PathCCe = ini.ReadString(kArquivos, QStringLiteral("PathCCe"), d.PathCCe);
  d.PathEvento = ini.ReadString(kArquivos, QStringLiteral("PathEvento"), d.PathEvento);

  QString* emitente[] = {&d.EmitCNPJ,        &d.EmitIE,     &d.EmitRazaoSocial, &d.EmitFantasia,
                         &d.EmitFone,        &d.EmitCEP,    &d.EmitLogradouro,  &d.EmitNumero,
                         &d.EmitComplemento, &d.EmitBairro, &d.EmitCodCidade,   &d.EmitCidade,
                         &d.EmitUF};
  const char* chavesEmitente[] = {"CNPJ",      "IE",         "RazaoSocial", "Fantasia",    "Fone",
                                  "CEP",       "Logradouro", "Numero",      "Complemento", "Bairro",
                                  "CodCidade", "Cidade",     "UF"};
  for (int i = 0; i < 13; ++i)
    *emitente[i] = ini.ReadString(kEmitente, QString::fromLatin1(chavesEmitente[i]));

  d.EmailHost = ini.ReadString(kEmail, QStringLiteral("Host"));
  d.EmailPort = ini.ReadString(kEmail, QStringLiteral("Port"));
  d.EmailUser = ini.ReadString(kEmail, QStringLiteral("User"));
  d.EmailPass = lerSegredo(ini, kEmail, QStringLiteral("Pass"), reescrever);
  d.EmailAssunto = ini.ReadString(kEmail, QStringLiteral("Assunto"));
  d.EmailSSL = ini.ReadBool(kEmail, QStringLiteral("SSL"), false);
  d.EmailAutoTLS = ini.ReadBool(kEmail, QStringLiteral("AutoTLS"), false);
  d.EmailMensagem = deHex(ini.ReadString(kEmail, QStringLiteral("Mensagem")));

  d.DANFETipo = int(ini.ReadInteger(kDANFE, QStringLiteral("Tipo"), 0));
  d.LogoMarca = ini.ReadString(kDANFE, QStringLiteral("LogoMarca"));

  if (reescrever) ini.UpdateFile();
  return d;
}

void TConfiguracaoNFe::Gravar(const TDadosConfigNFe& d) {
  const TOvIniFile antigo(arquivo_);
  TOvIniFile ini(arquivo_);
  ini.WriteInteger(kCertificado, QStringLiteral("SSLLib"), d.SSLLib);
  ini.WriteInteger(kCertificado, QStringLiteral("CryptLib"), d.CryptLib);
  ini.WriteInteger(kCertificado, QStringLiteral("HttpLib"), d.HttpLib);
  ini.WriteInteger(kCertificado, QStringLiteral("XmlSignLib"), d.XmlSignLib);
  ini.WriteString(kCertificado, QStringLiteral("Caminho"), d.Caminho);
  gravarSegredo(ini, antigo, kCertificado, QStringLiteral("Senha"), d.Senha);
  ini.WriteString(kCertificado, QStringLiteral("NumSerie"), d.NumSerie);

  ini.WriteBool(kGeral, kRespTecnico, d.RespTecnico);
  ini.WriteBool(kGeral, QStringLiteral("AtualizarXML"), d.AtualizarXML);
  ini.WriteBool(kGeral, QStringLiteral("ExibirErroSchema"), d.ExibirErroSchema);
  ini.WriteString(kGeral, QStringLiteral("FormatoAlerta"), d.FormatoAlerta);
  ini.WriteInteger(kGeral, QStringLiteral("FormaEmissao"), d.FormaEmissao);
  ini.WriteInteger(kGeral, QStringLiteral("ModeloDF"), d.ModeloDF);
  ini.WriteInteger(kGeral, QStringLiteral("VersaoDF"), d.VersaoDF);
  ini.WriteString(kGeral, QStringLiteral("IdToken"), d.IdToken);
  gravarSegredo(ini, antigo, kGeral, QStringLiteral("Token"), d.Token);
  ini.WriteBool(kGeral, QStringLiteral("Salvar"), d.Salvar);
  ini.WriteBool(kGeral, QStringLiteral("RetirarAcentos"), d.RetirarAcentos);
  ini.WriteString(kGeral, QStringLiteral("PathSalvar"), d.PathSalvar);
  ini.WriteString(kGeral, QStringLiteral("PathSchemas"), d.PathSchemas);

  ini.WriteString(kWebService, QStringLiteral("UF"), d.UF);
  ini.WriteInteger(kWebService, QStringLiteral("Ambiente"), d.Ambiente);
  ini.WriteBool(kWebService, QStringLiteral("Visualizar"), d.Visualizar);
  ini.WriteBool(kWebService, QStringLiteral("SalvarSOAP"), d.SalvarSOAP);
  ini.WriteBool(kWebService, QStringLiteral("AjustarAut"), d.AjustarAut);
  ini.WriteString(kWebService, QStringLiteral("Aguardar"), d.Aguardar);
  ini.WriteString(kWebService, QStringLiteral("Tentativas"), d.Tentativas);
  ini.WriteString(kWebService, QStringLiteral("Intervalo"), d.Intervalo);
  ini.WriteInteger(kWebService, QStringLiteral("TimeOut"), d.TimeOut);
  ini.WriteInteger(kWebService, QStringLiteral("SSLType"), d.SSLType);
  ini.WriteString(kProxy, QStringLiteral("Host"), d.ProxyHost);
  ini.WriteString(kProxy, QStringLiteral("Porta"), d.ProxyPorta);
  ini.WriteString(kProxy, QStringLiteral("User"), d.ProxyUser);
  gravarSegredo(ini, antigo, kProxy, QStringLiteral("Pass"), d.ProxyPass);

  ini.WriteBool(kArquivos, QStringLiteral("Salvar"), d.ArqSalvar);
  ini.WriteBool(kArquivos, QStringLiteral("PastaMensal"), d.PastaMensal);
  ini.WriteBool(kArquivos, QStringLiteral("AddLiteral"), d.AddLiteral);
  ini.WriteBool(kArquivos, QStringLiteral("EmissaoPathNFe"), d.EmissaoPathNFe);
  ini.WriteBool(kArquivos, QStringLiteral("SalvarPathEvento"), d.SalvarPathEvento);
  ini.WriteBool(kArquivos, QStringLiteral("SepararPorCNPJ"), d.SepararPorCNPJ);
  ini.WriteBool(kArquivos, QStringLiteral("SepararPorModelo"), d.SepararPorModelo);
  ini.WriteBool(kArquivos, QStringLiteral("SalvarCancCCeEventos"), d.SalvarCancCCeEventos);
  ini.WriteString(kArquivos, QStringLiteral("PathNFe"), d.PathNFe);
  ini.WriteString(kArquivos, QStringLiteral("PathCan"), d.PathCan);
  ini.WriteString(kArquivos, QStringLiteral("PathInu"), d.PathInu);
  ini.WriteString(kArquivos, QStringLiteral("PathDPEC"), d.PathDPEC);
  ini.WriteString(kArquivos, QStringLiteral("PathCCe"), d.PathCCe);
  ini.WriteString(kArquivos, QStringLiteral("PathEvento"), d.PathEvento);

  const QString emitente[] = {d.EmitCNPJ,        d.EmitIE,     d.EmitRazaoSocial, d.EmitFantasia,
                              d.EmitFone,        d.EmitCEP,    d.EmitLogradouro,  d.EmitNumero,
                              d.EmitComplemento, d.EmitBairro, d.EmitCodCidade,   d.EmitCidade,
                              d.EmitUF};
  const char* chavesEmitente[] = {"CNPJ",      "IE",         "RazaoSocial", "Fantasia",    "Fone",
                                  "CEP",       "Logradouro", "Numero",      "Complemento", "Bairro",
                                  "CodCidade", "Cidade",     "UF"};
  for (int i = 0; i < 13; ++i)
    ini.WriteString(kEmitente, QString::fromLatin1(chavesEmitente[i]), emitente[i]);

  ini.WriteString(kEmail, QStringLiteral("Host"), d.EmailHost);
  ini.WriteString(kEmail, QStringLiteral("Port"), d.EmailPort);
  ini.WriteString(kEmail, QStringLiteral("User"), d.EmailUser);
  gravarSegredo(ini, antigo, kEmail, QStringLiteral("Pass"), d.EmailPass);
  ini.WriteString(kEmail, QStringLiteral("Assunto"), d.EmailAssunto);
  ini.WriteBool(kEmail, QStringLiteral("SSL"), d.EmailSSL);
  ini.WriteBool(kEmail, QStringLiteral("AutoTLS"), d.EmailAutoTLS);
  ini.WriteString(kEmail, QStringLiteral("Mensagem"), hex(d.EmailMensagem));

  ini.WriteInteger(kDANFE, QStringLiteral("Tipo"), d.DANFETipo);
  ini.WriteString(kDANFE, QStringLiteral("LogoMarca"), d.LogoMarca);
  if (!ini.SaveToFile(arquivo_))
    throw EOvException(
        QStringLiteral("Não foi possível gravar o arquivo de configurações da NF-e \"%1\".").arg(arquivo_));
}

quint32 TConfiguracaoNFe::Milissegundos(int n) { return n > 999 ? quint32(n) : quint32(qMax(n, 0)) * 1000u; }

QString TConfiguracaoNFe::AvisoVersao300() {
  return QStringLiteral(
      "A versão de Documento Fiscal 3.0 é apenas para testes, por favor, escolha outra versão para emissão.");
}

void TConfiguracaoNFe::ConfereVersao(const TDadosConfigNFe& d) {
  if (d.VersaoDF == ve300) throw ERecusa(AvisoVersao300(), QStringLiteral("cbVersaoDF"));
}

QString TConfiguracaoNFe::StatusDoServico(TOvNFe& nfe) {
  TNFeStatusServico& s = nfe.WebServices().StatusServico();
  s.Executar();
  return QString::number(s.cStat) + QStringLiteral(" - ") + s.xMotivo;
}

QList<QStringList> TConfiguracaoNFe::LinhasCertificados(TDFeSSL& ssl) {
  ssl.LerCertificadosStore();
  QList<QStringList> linhas;
  TListaCertificados& lista = ssl.ListaCertificados();
  for (int i = 0; i < lista.Count(); ++i) {
    const TDadosCertificado* c = lista.Objects(i);
    // The engine keeps a person's CPF in the same field: only a 14-digit CNPJ makes a row.
    QString digitos = c->CNPJ;
    digitos.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    if (digitos.size() != 14) continue;
    linhas << QStringList{c->NumeroSerie, c->RazaoSocial, c->CNPJ,
                          FormatDateTime(QStringLiteral("dd/mm/yyyy"), c->DataVenc), c->Certificadora};
  }
  return linhas;
}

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

void TConfiguracaoNFe::Aplicar(TDadosConfigNFe& d, TOvNFe& nfe) {
  TConfiguracoesNFe& c = nfe.Configuracoes();
  // 1. The certificate.
  c.Certificados().SetArquivoPFX(d.Caminho);
  c.Certificados().SetSenha(d.Senha.toUtf8());
  c.Certificados().SetNumeroSerie(d.NumSerie);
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
  d.SSLLib = c.Geral().SSLLib();
  d.CryptLib = c.Geral().SSLCryptLib();
  d.HttpLib = c.Geral().SSLHttpLib();
  d.XmlSignLib = c.Geral().SSLXmlSignLib();
  // 5. General values.
  c.Geral().AtualizarXMLCancelado = d.AtualizarXML;
  c.Geral().ExibirErroSchema = d.ExibirErroSchema;
  c.Geral().RetirarAcentos = d.RetirarAcentos;
  c.Geral().SetFormatoAlerta(d.FormatoAlerta);
  c.Geral().FormaEmissao = TfisTipoEmissao(qBound(0, d.FormaEmissao, 8));
  c.Geral().SetModeloDF(TfisModeloDF(qBound(0, d.ModeloDF, 1)));
  c.Geral().SetVersaoDF(TfisVersaoDF(qBound(0, d.VersaoDF, 3)));
  c.Geral().SetIdCSC(d.IdToken);
  c.Geral().SetCSC(d.Token);
  c.Geral().Salvar = d.Salvar;
  // 6. State and environment.
  c.WebServices().SetUF(d.UF);
  c.WebServices().Ambiente = d.Ambiente == 1 ? taHomologacao : taProducao;
  c.WebServices().Visualizar = d.Visualizar;
  c.WebServices().Salvar = d.SalvarSOAP;
  c.WebServices().AjustaAguardaConsultaRet = d.AjustarAut;
  // 7. Wait, attempts and interval; an empty box shows the component's value.
  if (d.Aguardar.trimmed().isEmpty())
    d.Aguardar = QString::number(c.WebServices().AguardarConsultaRet);
  else
    c.WebServices().AguardarConsultaRet = Milissegundos(inteiro(d.Aguardar, QStringLiteral("Aguardar"), 0));
  if (d.Tentativas.trimmed().isEmpty())
    d.Tentativas = QString::number(c.WebServices().Tentativas());
  else
    c.WebServices().SetTentativas(inteiro(d.Tentativas, QStringLiteral("Tentativas"), 5));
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
  c.Arquivos().PathNFe = d.PathNFe;
  c.Arquivos().PathInu = d.PathInu;
  c.Arquivos().PathEvento = d.PathEvento;
  // 10. The DANFE printer: portrait or landscape and the logo.
  if (TOvDFeDANFeReport* danfe = nfe.DANFE()) {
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
  return dados.lechavestring(dados.registromestre + QStringLiteral("NFe\\Config"), QStringLiteral("0"),
                             QStringLiteral("Ignora Lançamento no Financeiro")) == QLatin1String("1");
}

void TConfiguracaoNFe::GravaNaoPerguntarFinanceiro(TRQDados& dados, bool valor) {
  dados.gravachavestring(dados.registromestre + QStringLiteral("NFe\\Config"),
                         valor ? QStringLiteral("1") : QStringLiteral("0"),
                         QStringLiteral("Ignora Lançamento no Financeiro"));
}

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
  d.SSLLib = g.SSLLib();
  d.CryptLib = g.SSLCryptLib();
  d.HttpLib = g.SSLHttpLib();
  d.XmlSignLib = g.SSLXmlSignLib();
}

QString TConfiguracaoNFe::InformacaoCertificado(TDFeSSL& ssl, TInfoCertificado qual) {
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
  return {};
}

QString TConfiguracaoNFe::ResumoSHA256(TDFeSSL& ssl, const QString& texto, bool assinar) {
  if (assinar) ssl.CarregarCertificadoSeNecessario();
  return QString::fromLatin1(ssl.CalcHash(texto.toUtf8(), dgstSHA256, outBase64, assinar));
}

QString TConfiguracaoNFe::LeituraX509(TDFeSSL& ssl, const QString& base64) {
  if (!ssl.CarregarCertificadoPublico(base64.trimmed().toLatin1()))
    throw EOvException(QStringLiteral("Não foi possível ler o certificado X509 informado."));
  return QStringLiteral("Certificadora: ") + ssl.CertCertificadora() + QStringLiteral("\nRazão Social: ") +
         ssl.CertRazaoSocial() + QStringLiteral("\nCNPJ: ") + ssl.CertCNPJ() + QStringLiteral("\nSubject: ") +
         ssl.CertSubjectName() + QStringLiteral("\nNum.Série: ") + ssl.CertNumeroSerie();
}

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
  QDir().mkpath(pdf);
  OvNFeDANFEFR1->SetPathPDF(pdf);
  OvNFeDANFEFR1->SetFastFile(pasta + QStringLiteral("Report/DanfeRetrato.fr3"));
  OvNFeDANFEFR1->MostraSetup = true;
  OvNFeDANFEFR1->CasasDecimais().Formato = tdetInteger;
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

TComponenteNFe::~TComponenteNFe() {
  // The note component first: it lets go of the DANFE and the mailer it links to.
  OvNFe1.reset();
  OvNFeDANFEFR1.reset();
  OvMail1.reset();
}
