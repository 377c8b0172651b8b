#pragma once
// The checks of a document before its NF-e is built, and the builder: the NF-e groups filled from
// the document, the store, the party, the carrier, the references, the volumes, the instalments
// and the items; with the code tables that map the stored tax codes to the note's values.
#include <QString>
#include <optional>

#include "fiscal/util/enumeracoes.h"
#include "workbench/dadosnfe.h"

class TNFe;
class TDateTime;

// The stored codes, normalised (leading zeros as the item editor writes them), mapped to the
// note's values; empty when the code maps to none. An empty ICMS situation counts as "00", an
// empty IPI code as "99".
std::optional<TfisCSTIcms> CSTIcmsTexto(const QString& situacao);
std::optional<TfisCSOSNIcms> CSOSNItem(int csosn);
std::optional<TfisCstIpi> CSTIpiItem(const QString& codigo);
std::optional<TfisCstPis> CSTPisItem(const QString& codigo);
std::optional<TfisCstCofins> CSTCofinsItem(const QString& codigo);

// The payment means of an instalment from its payment method's name (the first match wins).
TfisFormaPagamento FormaPagamentoNFe(const QString& forma);
// The instalment's amount: VALOR to cents, VALORTOTAL when that is 0.
double ValorDuplicata(const TLinhaParcela& p);

// The code without the characters , : . - / \ =.
QString LimpaCodigo(const QString& texto);

// The first check a document fails, in order; empty when it passes.
struct TFalhaDadosNFe {
  QString Mensagem;
  bool VaiParaItens = false;  // an item lacks its NCM: the items page is shown
  bool Vazia() const { return Mensagem.isEmpty(); }
};
// ConfereDadosNFe: the lot, the series, the emitter, the party, the CFOP, the items' NCM, then
// every item's quantity and tax codes.
TFalhaDadosNFe ConfereDadosNFe(const TDadosNFe& d);

struct TResultadoMontagem {
  // The stop of the build (empty: built); Aviso true for a warning box, else an error box.
  QString Mensagem;
  bool Aviso = false;
  // MODELOS was 0: the note is model 55 and "55" goes back to the document.
  bool Modelo55 = false;
  bool Montada() const { return Mensagem.isEmpty(); }
};

// MontaNFe: fills the note (cleared first) from the data; numero is the note number, agora the
// moment of the build (hour and minute of dEmi and dSaiEnt), codigoNumerico the key's code of an
// earlier attempt (0: drawn with the key).
TResultadoMontagem MontaNFe(const TDadosNFe& d, const QString& numero, const TDateTime& agora,
                            int codigoNumerico, TNFe& nfe);
