#pragma once
// The NF-e settings of the workstation: the settings file beside the program (the executable's
// path with ".ini"), read into the page's values and applied to the workbench's NF-e component,
// and written back; the secrets are stored protected under the workstation key. No widgets:
// the settings tabs show and edit a TDadosConfigNFe.
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class TDFeSSL;
class TOvIniFile;
class TOvMail;
class TOvNFe;
class TOvNFeDANFEFR;
class TRQDados;

struct TDadosConfigNFe {
  // "Certificado"
  int SSLLib = 0, CryptLib = 0, HttpLib = 0, XmlSignLib = 0;
  QString Caminho, Senha, NumSerie;
  // "Arquivo de CAs confiáveis": authorities trusted for the servers (the tax authority's, the
  // mail server's) beside the system's; empty: the system's only.
  QString ArquivoCAs;
  // "Geral"
  bool RespTecnico = true, AtualizarXML = true, ExibirErroSchema = true;
  QString FormatoAlerta = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
  int FormaEmissao = 0, ModeloDF = 0, VersaoDF = 3;
  QString IdToken, Token;
  bool Salvar = true, RetirarAcentos = true;
  QString PathSalvar, PathSchemas;
  // "WebService" and "Proxy"
  QString UF = QStringLiteral("SP");
  int Ambiente = 0;
  bool Visualizar = false, SalvarSOAP = false, AjustarAut = false;
  QString Aguardar = QStringLiteral("0"), Tentativas = QStringLiteral("5"), Intervalo = QStringLiteral("0");
  int TimeOut = 5000, SSLType = 0;
  QString ProxyHost, ProxyPorta, ProxyUser, ProxyPass;
  // "Arquivos"
  bool ArqSalvar = true, PastaMensal = true, AddLiteral = false, EmissaoPathNFe = false,
       SalvarPathEvento = false, SepararPorCNPJ = false, SepararPorModelo = false,
       SalvarCancCCeEventos = false;
  QString PathNFe, PathCan, PathInu, PathDPEC, PathCCe, PathEvento;
  // "Emitente"
  QString EmitCNPJ, EmitIE, EmitRazaoSocial, EmitFantasia, EmitFone, EmitCEP, EmitLogradouro, EmitNumero,
      EmitComplemento, EmitBairro, EmitCodCidade, EmitCidade, EmitUF;
  // "Email"
  QString EmailHost, EmailPort, EmailUser, EmailPass, EmailAssunto;
  bool EmailSSL = false, EmailAutoTLS = false;
  QString EmailMensagem;
  // "DANFE"
  int DANFETipo = 0;
  QString LogoMarca;
  // Workstation setting "Ignora Lançamento no Financeiro".
  bool NaoPerguntarFinanceiro = false;
};

// The settings file of an executable: its path with the extension replaced by ".ini".
QString ArquivoConfiguracaoNFe(const QString& executavel);

class TConfiguracaoNFe {
 public:
  // pastaPrograma: the program folder (defaults of the folders); arquivo: the settings file.
  TConfiguracaoNFe(const QString& pastaPrograma, const QString& arquivo);

  const QString& Arquivo() const { return arquivo_; }
  // The values of a missing file.
  TDadosConfigNFe Padroes() const;

  // Reads the file. A secret found in plain text is rewritten protected in the file at once; a
  // protected one that cannot be deciphered with this workstation's key is read empty and gives
  // a warning naming its key (the stored text stays until a new value is typed).
  TDadosConfigNFe Ler();
  // Writes every key. A secret that did not change keeps its stored text.
  void Gravar(const TDadosConfigNFe& d);
  // Warnings of the last Ler or Aplicar, in Portuguese, one per line.
  const QStringList& Avisos() const { return avisos_; }

  // Applies the values to the component (LerConfiguracaoNFe steps 1 to 10) and the fixed
  // values of the workbench. A non-integer "Aguardar", "Tentativas" or "Intervalo" takes its
  // default with a warning, and the later steps still run.
  void Aplicar(TDadosConfigNFe& d, TOvNFe& nfe);

  // The workstation setting of "Não perguntar sobre lançamentos no financeiro", under the
  // data module's root + "NFe\Config".
  static bool LeNaoPerguntarFinanceiro(TRQDados& dados);
  static void GravaNaoPerguntarFinanceiro(TRQDados& dados, bool valor);

  // "ve300" is refused at save with this warning (ERecusa on the version combo).
  static QString AvisoVersao300();
  static void ConfereVersao(const TDadosConfigNFe& d);
  // The authorities a TLS peer is checked against: the system's bundle and the file's CAs, in
  // one bundle made beside the system's temporary files; empty when `arquivo` is empty (the
  // system's only). Raises EOvException when the file cannot be read or holds no certificate.
  static QString CAsConfiaveis(const QString& arquivo);
  // "Status do Serviço": the service-status query of the component; "<cStat> - <xMotivo>".
  static QString StatusDoServico(TOvNFe& nfe);
  // A library combo changed (0 SSLLib, 1 CryptLib, 2 HttpLib, 3 XmlSignLib): that library is
  // set in the component, and the four values are read back from it (it adjusts the others).
  static void MudaBiblioteca(TOvNFe& nfe, int combo, int valor, TDadosConfigNFe& d);
  // The certificate information buttons, over the loaded certificate (the component raises
  // without one): "Data de Validade", "Num.Série", "Subject Name", "CNPJ" and "Issuer Name".
  enum class TInfoCertificado { Validade, NumeroSerie, Subject, CNPJ, Issuer };
  static QString InformacaoCertificado(TDFeSSL& ssl, TInfoCertificado qual);
  // "SHA256+RSA" and "HTTPS sem Certificado": the SHA-256 digest of the text in Base64, signed
  // with the certificate when `assinar`.
  static QString ResumoSHA256(TDFeSSL& ssl, const QString& texto, bool assinar);
  // "Leitura de X509": the public certificate of the Base64 text, as issuer, company name,
  // CNPJ, subject and serial number lines.
  static QString LeituraX509(TDFeSSL& ssl, const QString& base64);
  // The rows of "Selecionar Certificado": the store's certificates that have a CNPJ, in the
  // store's order, as serial number, company name, CNPJ, expiry date and certifying authority.
  static QList<QStringList> LinhasCertificados(TDFeSSL& ssl);
  // The wait of "Aguardar" and the interval of "Intervalo": n > 999 is milliseconds, else seconds.
  static quint32 Milissegundos(int n);

 private:
  QString lerSegredo(TOvIniFile& ini, const QString& secao, const QString& chave, bool& reescrever);
  void gravarSegredo(TOvIniFile& ini, const TOvIniFile& antigo, const QString& secao, const QString& chave,
                     const QString& valor);
  int inteiro(const QString& texto, const QString& chave, int padrao);

  QString pasta_;
  QString arquivo_;
  QStringList avisos_;
};

// The workbench's fiscal component OvNFe1 with its mailer OvMail1 and its DANFE printer
// OvNFeDANFEFR1, linked, with the fixed values of the workbench: the DANFE's PDF folder (made
// when missing) and template under the program folder, its print setup, two decimals of
// quantities and unit prices and a border of 1; the mailer's three attempts in UTF-8.
struct TComponenteNFe {
  explicit TComponenteNFe(const QString& pastaPrograma);
  ~TComponenteNFe();
  TComponenteNFe(const TComponenteNFe&) = delete;
  TComponenteNFe& operator=(const TComponenteNFe&) = delete;

  std::unique_ptr<TOvMail> OvMail1;
  std::unique_ptr<TOvNFeDANFEFR> OvNFeDANFEFR1;
  std::unique_ptr<TOvNFe> OvNFe1;
};
