#pragma once
// What the answer to a note's send means for the document: a pure table from the answer (the
// note's protocol status and reason, the send service's text, whether the send failed or was
// never made) to the document's columns and the road's next step.
#include <QString>

struct TRespostaNFe {
  int cStat = 0;             // the note's protocol status (0 without a protocol)
  QString xMotivo;           // the protocol's reason
  QString chave;             // the protocol's key (chNFe)
  QString retornoEnvio;      // the send service's answer text (RetWS)
  QString motivoEnvio;       // the send service's reason (xMotivo of the batch)
  bool dpec = false;         // the form of emission is DPEC: the note is kept unsent
  bool semResposta = false;  // the send left and its outcome is unknown
};

enum class TPassoNFe {
  Concluir,        // authorised (100, 150): commit the authorisation, then complete
  Denegada,        // use denied (110, 301, 302, 303): status and XML kept, nothing moved
  ConsultarChave,  // unknown outcome or duplicity: ask the authority for the key
  Rejeitada,       // rejected or failed: status and reason stored, the reason shown
  NaoEnviada       // DPEC: kept unsent
};

struct TDesfechoNFe {
  TPassoNFe Passo = TPassoNFe::Rejeitada;
  QString STATUSNFE, DESCRICAOSTATUSNFE;
  bool GravaChave = false;        // ARQUIVONFE, MODELOS "55" and TIPOREGISTRO 0 from the protocol
  bool DataEmissaoAgora = false;  // NOTA_EMISSAO_DATA and NOTA_EMISSAO_HORA := now
  bool AbreCertificado = false;   // 297: the settings' certificate tab
  QString Mensagem;               // the error shown (empty: none)
};

// 100 and 150 are authorised; 110, 301, 302 and 303 deny the use.
bool StatusAutorizado(int cStat);
bool StatusDenegado(int cStat);

TDesfechoNFe DesfechoNFe(const TRespostaNFe& r);
