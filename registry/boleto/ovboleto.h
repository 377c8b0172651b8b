#pragma once
// The bank-slip engine as the accounts registry uses it: the engine (TOvBoleto) with its bank
// (TOvBanco) and beneficiary (TOvCedente), the list of banks it knows (TOvTipoCobranca) with the
// values of each bank class, and the link to a slip print component. The program issues no slips
// and writes or reads no bank files: the engine gives the accounts form a bank's number, digit and
// our-number length.
#include <QDate>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "fiscal/util/ovcalcdigito.h"
#include "fiscal/util/ovcomponente.h"

class TOvMail;
class TOvBoleto;
class TOvBanco;

// The kinds of bank, in their stored order (0 to 31).
enum TOvTipoCobranca : quint8 {
  cobNenhum,
  cobBancoDoBrasil,
  cobSantander,
  cobCaixaEconomica,
  cobCaixaSicob,
  cobBradesco,
  cobItau,
  cobBancoMercantil,
  cobSicred,
  cobBancoob,
  cobBanrisul,
  cobBanestes,
  cobHSBC,
  cobBancoDoNordeste,
  cobBRB,
  cobBicBanco,
  cobBradescoSICOOB,
  cobBancoSafra,
  cobSafraBradesco,
  cobBancoCECRED,
  cobBancoDaAmazonia,
  cobBancoDoBrasilSICOOB,
  cobUniprime,
  cobUnicredRS,
  cobBanese,
  cobCrediSIS,
  cobUnicredES,
  cobBancoCresolSCRS,
  cobCitiBank,
  cobBancoABCBrasil,
  cobDaycoval,
  cobUniprimeNortePR
};
constexpr int QuantidadeTiposCobranca = 32;

// The values one bank class sets over the base class's (see DadosBanco()).
struct TOvDadosBanco {
  TOvTipoCobranca tipo;
  const char* classe;
  int numero;
  int digito;
  const char* nome;
  int tamanhoMaximoNossoNum;
  int tamanhoAgencia;
  int tamanhoConta;
  int tamanhoCarteira;
  const char* codigosMoraAceitos;
  const char* codigosGeracaoAceitos;
  int layoutVersaoArquivo;
  int layoutVersaoLote;
  int numeroCorrespondente;
  // Default payment place; "%s" stands for the bank's name.
  const char* localPagamento;
  // The bank's customer-service lines, "\n" between them (empty: none).
  const char* orientacoes;
};

// The row of a kind; cobNenhum's row (the base class) for a value outside the 32 kinds.
const TOvDadosBanco& DadosBanco(int tipo);

// One bank class: the base values with its bank's row applied.
class TOvBancoClass {
 public:
  TOvBancoClass(TOvBanco* AOwner, const TOvDadosBanco& dados);
  TOvBancoClass(const TOvBancoClass&) = delete;
  TOvBancoClass& operator=(const TOvBancoClass&) = delete;
  virtual ~TOvBancoClass() = default;

  // The default payment place of the class.
  virtual QString CalcularLocalPagamentoPadrao() const;

  QString ClassName() const { return QString::fromLatin1(classe_); }
  TOvBanco* AOwner() const { return fpAOwner; }

  int fpDigito = 0;
  QString fpNome = QStringLiteral("Não definido");
  int fpNumero = 0;
  TOvCalcDigito& Modulo() { return *fpModulo; }
  int fpTamanhoAgencia = 4;
  int fpTamanhoCarteira = 0;
  int fpTamanhoConta = 10;
  int fpTamanhoMaximoNossoNum = 10;
  QStringList fpOrientacoesBanco;
  QString fpCodigosMoraAceitos = QStringLiteral("12");
  QString fpCodigosGeracaoAceitos = QStringLiteral("0123456789");
  int fpNumeroCorrespondente = 0;
  int fpLayoutVersaoArquivo = 0;
  int fpLayoutVersaoLote = 0;
  int fpCasasDecimaisMoraJuros = 2;

 private:
  std::unique_ptr<TOvCalcDigito> fpModulo;
  TOvBanco* fpAOwner;
  const char* classe_;
  QString localPagamento_;
};

// The factory: the class of a kind (the base class for cobNenhum and unknown values).
std::unique_ptr<TOvBancoClass> CriarBancoClass(TOvBanco* AOwner, int tipo);

// The engine's bank: always one bank class, replaced only through TipoCobranca.
class TOvBanco {
 public:
  // AOwner must be a TOvBoleto: otherwise EOvException "Aowner deve ser do tipo TOvBoleto".
  explicit TOvBanco(TOvComponente* AOwner);
  TOvBanco(const TOvBanco&) = delete;
  TOvBanco& operator=(const TOvBanco&) = delete;

  QString Name() const { return QStringLiteral("Banco"); }
  TOvBoleto* OvBoleto() const { return fOvBoleto; }
  TOvBancoClass& BancoClass() const { return *fBancoClass; }

  // Read from the bank class; a write is ignored.
  int Numero() const { return fBancoClass->fpNumero; }
  void setNumero(int) {}
  int Digito() const { return fBancoClass->fpDigito; }
  void setDigito(int) {}
  QString Nome() const { return fBancoClass->fpNome; }
  void setNome(const QString&) {}
  int NumeroCorrespondente() const { return fBancoClass->fpNumeroCorrespondente; }
  void setNumeroCorrespondente(int) {}
  // Written into the current bank class (lost when the kind changes).
  int TamanhoMaximoNossoNum() const { return fBancoClass->fpTamanhoMaximoNossoNum; }
  void setTamanhoMaximoNossoNum(int valor) { fBancoClass->fpTamanhoMaximoNossoNum = valor; }
  int LayoutVersaoArquivo() const { return fBancoClass->fpLayoutVersaoArquivo; }
  void setLayoutVersaoArquivo(int valor) { fBancoClass->fpLayoutVersaoArquivo = valor; }
  int LayoutVersaoLote() const { return fBancoClass->fpLayoutVersaoLote; }
  void setLayoutVersaoLote(int valor) { fBancoClass->fpLayoutVersaoLote = valor; }
  int CasasDecimaisMoraJuros() const { return fBancoClass->fpCasasDecimaisMoraJuros; }
  void setCasasDecimaisMoraJuros(int valor) { fBancoClass->fpCasasDecimaisMoraJuros = valor; }
  const QStringList& OrientacoesBanco() const { return fBancoClass->fpOrientacoesBanco; }
  void setOrientacoesBanco(const QStringList& linhas);
  // Read-only.
  int TamanhoAgencia() const { return fBancoClass->fpTamanhoAgencia; }
  int TamanhoConta() const { return fBancoClass->fpTamanhoConta; }
  int TamanhoCarteira() const { return fBancoClass->fpTamanhoCarteira; }
  QString CodigosMoraAceitos() const { return fBancoClass->fpCodigosMoraAceitos; }
  QString CodigosGeracaoAceitos() const { return fBancoClass->fpCodigosGeracaoAceitos; }

  TOvTipoCobranca TipoCobranca() const { return fTipoCobranca; }
  // Replaces the bank class unless the kind is the current one.
  void setTipoCobranca(int tipo);

  // The stored text; when empty, the class's default is stored and returned.
  QString LocalPagamento();
  void setLocalPagamento(const QString& texto);

 private:
  TOvBoleto* fOvBoleto;
  int fNumeroBanco = 0;
  TOvTipoCobranca fTipoCobranca = cobNenhum;
  std::unique_ptr<TOvBancoClass> fBancoClass;
  QString fLocalPagamento;
};

// Bank settings kept with a form's engine, applied in their stored order: a maximum our-number
// written before the kind reaches the class that the kind then replaces.
struct TOvBancoGravado {
  int numero;
  int tamanhoMaximoNossoNum;
  TOvTipoCobranca tipoCobranca;
  int layoutVersaoArquivo;
  int layoutVersaoLote;
};
void AplicarBancoGravado(TOvBanco& banco, const TOvBancoGravado& gravado);
// What the accounts form keeps: the engine starts as Banco Mercantil.
constexpr TOvBancoGravado BancoGravadoCadastroContas{389, 6, cobBancoMercantil, 0, 0};

enum TOvPessoa { pFisica, pJuridica, pOutras, pNenhum };

// The beneficiary of the slips.
class TOvCedente {
 public:
  explicit TOvCedente(TOvBoleto* AOwner);
  QString Name() const { return QStringLiteral("Cedente"); }

  QString Nome, FantasiaCedente, CodigoCedente, CodigoTransmissao, AgenciaDigito, ContaDigito;
  QString Modalidade, Convenio, Logradouro, NumeroRes, Complemento, Bairro, Cidade, UF, CEP;
  QString Telefone, DigitoVerificadorAgenciaConta, IdentDistribuicao, Operacao;
  int TipoCarteira = 0;
  int ResponEmissao = 0;
  int CaracTitulo = 0;

  // A trimmed non-zero integer is padded with zeros to the bank's agency (account) length.
  const QString& Agencia() const { return fAgencia; }
  void setAgencia(const QString& valor);
  const QString& Conta() const { return fConta; }
  void setConta(const QString& valor);
  // Stored formatted after the check of the kind of TipoInscricao; an invalid document raises the
  // check's message and keeps the stored value.
  const QString& CNPJCPF() const { return fCNPJCPF; }
  void setCNPJCPF(const QString& valor);
  TOvPessoa TipoInscricao() const { return fTipoInscricao; }
  void setTipoInscricao(TOvPessoa tipo) { fTipoInscricao = tipo; }

 private:
  TOvBoleto* fOvBoleto;
  QString fAgencia, fConta, fCNPJCPF;
  TOvPessoa fTipoInscricao = pJuridica;
};

// One title of the slip list; the program creates none.
struct TOvTitulo {
  QString NossoNumero;
};
using TListadeBoletos = std::vector<std::unique_ptr<TOvTitulo>>;

// Base of the slip print components: the two-way link with an engine.
class TOvBoletoFCClass : public TOvComponent {
 public:
  TOvBoletoFCClass() = default;
  QString ClassName() const override { return QStringLiteral("TOvBoletoFCClass"); }
  TOvBoleto* OvBoleto() const { return fOvBoleto; }
  // Links the engine in both directions (the engine's SetOvBoletoFC).
  void SetOvBoleto(TOvBoleto* boleto);

 protected:
  void Notification(TOvComponente* removido) override;

 private:
  friend class TOvBoleto;
  TOvBoleto* fOvBoleto = nullptr;
};

// The slip engine.
class TOvBoleto : public TOvComponent {
 public:
  TOvBoleto();
  ~TOvBoleto() override;
  QString ClassName() const override { return QStringLiteral("TOvBoleto"); }

  TOvBanco& Banco() { return *fBanco; }
  TOvCedente& Cedente() { return *fCedente; }
  const TListadeBoletos& ListadeBoletos() const { return fListadeBoletos; }

  TOvBoletoFCClass* OvBoletoFC() const { return fOvBoletoFC; }
  // Links a print component in both directions; an earlier partner is unlinked first.
  void SetOvBoletoFC(TOvBoletoFCClass* componente);
  // Slip e-mail; it clears itself when the mailer goes.
  TOvMail* MAIL() const;
  void SetMAIL(TOvMail* mail);

  bool ImprimirMensagemPadrao = true;
  // Stored settings that nothing reads.
  bool Homologacao = false;
  QString NomeArqRemessa, DirArqRemessa, NomeArqRetorno, DirArqRetorno;
  int NumeroArquivo = 0;
  QDate DataArquivo, DataCreditoLanc;
  bool LeCedenteRetorno = false;
  int LayoutRemessa = 0;
  bool RemoveAcentosArqRemessa = false;

 protected:
  void Notification(TOvComponente* removido) override;

 private:
  TOvBoletoFCClass* fOvBoletoFC = nullptr;
  QPointer<TOvMail> fMAIL;
  TListadeBoletos fListadeBoletos;
  std::unique_ptr<TOvBanco> fBanco;
  std::unique_ptr<TOvCedente> fCedente;
};
