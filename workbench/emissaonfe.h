#pragma once
// The road of an outgoing NF-e from the workbench: the number reserved once per document, the
// checks and the build, the signed XML saved before it is sent, the send, the answer's outcome,
// the key query whenever an earlier attempt or a lost answer may already be authorised, and the
// completion of an authorised note (the authorisation committed first, then stock, receivables
// or payables, the PDF, the DANFE and the e-mail). Also the XML of a note without sending it, the
// reprint of an authorised note from its stored file, and the e-mail of a note or of a file.
#include <QString>
#include <QStringList>
#include <functional>

#include "base/tdatetime.h"
#include "workbench/dadosnfe.h"
#include "workbench/desfechonfe.h"

class TRQDados;
class TOvNFe;
class NotaFiscal;
class ICamposVenda;

// The mail settings of the NF-e settings' "Email" tab.
struct TConfigEmailNFe {
  QString Host, Porta, Usuario, Senha, Assunto;
  QStringList Mensagem;
  bool SSL = false, TLS = false;
  // The authorities the mail server is checked against (the NF-e settings' trusted CAs beside
  // the system's); empty: the system's.
  QString ArquivoCAs;
};

// What the road asks of the screen.
struct TInterfaceEmissao {
  std::function<bool(const QString&)> Pergunta;  // "&Sim" / "&Não"
  std::function<void(const QString&)> Erro;
  std::function<void(const QString&)> Aviso;
  std::function<void(const QString&)> Resposta;  // a line into memoResposta
  std::function<void()> LimpaResposta;
  std::function<void()> AbreCertificado;     // status 297: the settings at the certificate tab
  std::function<void(NotaFiscal&)> Imprime;  // the DANFE print; empty: the note's own printer
  std::function<void()> EditaPessoa;         // EditaClienteFornecedor of the document's party
  std::function<void()> GravaCabecalho;      // posts the header and puts it back into edit mode
  std::function<void()> VaiParaItens;
};

// True when the document references fiscal coupons (its stock and finance come from them).
bool CuponsReferenciados(TRQDados& dados, int codvenda);

class TEmissaoNFe {
 public:
  // cabecalho: the document's header row being edited (TBNotas_Lancadas).
  TEmissaoNFe(TRQDados& dados, TOvNFe& nfe, ICamposVenda& cabecalho, TInterfaceEmissao ui);

  TOpcoesNFe Opcoes;
  TConfigEmailNFe Email;
  // The NF-e folder of the settings (the note's files "<key>-nfe.xml").
  QString PastaNFe;
  // The clock of the note's date-times: empty for the store's clock (AgoraNoFuso for the
  // emitter's state, by the component's time-zone settings). `Instante` gives the UTC instant
  // that clock reads (empty: now).
  std::function<TDateTime()> Relogio;
  std::function<QDateTime()> Instante;

  // EnviaNFe: true when the note was authorised and completed.
  bool EnviaNFe();
  // "Gerar XML": a note without protocol is built, signed and saved, the header posted, nothing
  // sent, printed or mailed; an authorised note is reprinted from its stored file.
  bool GeraXMLAssinado();
  // The authorised note from its stored file (the authority's protocol added by a key query into
  // "<key>-procNfe.xml" when the file has none): PDF, DANFE and e-mail. Nothing is rebuilt.
  bool ReimprimeAutorizada();
  // False for CFOP 5929 or 6929 without a referenced key or coupon.
  bool NotaReferenciadaValida();
  // EnviaEmailNota: the loaded note's XML and PDF to the party's e-mail.
  void EnviaEmailNota(NotaFiscal& nota);
  // EnviaEmailNotaArquivo: the current document's stored XML.
  void EnviaEmailNotaArquivo();
  // "Escolher XML": the chosen file's note to the typed address.
  void EnviaEmailArquivo(const QString& arquivo, const QString& para);

  // The note's number: reserved from GEN_NFE once per document (kept in NOTA_NUMERO); false
  // when the operator declines a number for a purchase without one.
  bool ReservaNumero();
  static qint64 ReservaNumeroNFe(TRQDados& dados);
  // "Enviar DPEC": the current document's note built into the emptied list with that number;
  // nothing is sent.
  bool MontaNFe(const QString& numero);
  // The component's mail link set from the e-mail settings; false when host, user or password
  // is missing (nothing is set then).
  static bool ConfiguraCorreio(TRQDados& dados, TOvNFe& nfe, const TConfigEmailNFe& email);

 private:
  // Now on the store's clock for the emitter's state `uf`.
  TDateTime agora(const QString& uf) const;
  bool montaNota(int codigoNumerico, const TDateTime* momento);
  // The number MontaNFe builds with (empty: the document's NOTA_NUMERO).
  QString numeroMontagem_;
  bool enviaCarregada();
  // Signs the loaded note and saves it in PastaNFe; a failure goes to the user.
  bool assinaEGrava(NotaFiscal& n);
  int consultaChave(bool duplicidade);
  bool aplica(const TRespostaNFe& r);
  void concluiAutorizada(NotaFiscal& nota);
  void gravaAutorizacao(NotaFiscal& nota, int cStat, const QString& motivo);
  bool cuponsReferenciados();
  QString arquivoNota(const QString& chave) const;
  bool mesmoDocumento(NotaFiscal& salva);
  void pdfImpressaoEmail(NotaFiscal& nota);
  // The SMTP host, user and password are all set; the mailer takes the settings.
  bool correioConfigurado() const;
  void configuraCorreio();

  TRQDados& dados_;
  TOvNFe& nfe_;
  ICamposVenda& cab_;
  TInterfaceEmissao ui_;
};
