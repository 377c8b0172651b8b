#pragma once
// Checks and formats the Brazilian identifiers of the registries and the NF-e: CPF, CNPJ,
// state registration, UF, CEP, PIS, cheque, card, SUFRAMA, GTIN and its GS1 prefix,
// RENAVAM, e-mail, CNH, CAEPF and vehicle plate; plus the formatting masks.
#include <QString>
#include <functional>

#include "fiscal/util/ovcalcdigito.h"

enum TOvValTipoDocto {
  docCPF,
  docCNPJ,
  docUF,
  docInscEst,
  docNumCheque,
  docPIS,
  docCEP,
  docCartaoCredito,
  docSuframa,
  docGTIN,
  docRenavam,
  docEmail,
  docCNH,
  docPrefixoGTIN,
  docCAEPF,
  docPlacaMercosul
};

using TOvValidadorMsg = std::function<void(const QString& mensagem)>;

class TOvValidador {
 public:
  TOvValidador();

  TOvValTipoDocto TipoDocto() const { return tipoDocto_; }
  void setTipoDocto(TOvValTipoDocto tipo) { tipoDocto_ = tipo; }
  const QString& Documento() const { return documento_; }
  // A different value resets the last check ("Função Validar não foi chamada").
  void setDocumento(const QString& documento);
  const QString& Complemento() const { return complemento_; }  // the UF of an IE or a CEP
  void setComplemento(const QString& complemento) { complemento_ = complemento; }
  const QString& IgnorarChar() const { return ignorarChar_; }
  void setIgnorarChar(const QString& caracteres) { ignorarChar_ = caracteres; }
  bool AjustarTamanho() const { return ajustarTamanho_; }
  void setAjustarTamanho(bool ajustar) { ajustarTamanho_ = ajustar; }
  bool PermiteVazio() const { return permiteVazio_; }
  void setPermiteVazio(bool permite) { permiteVazio_ = permite; }
  bool RaiseExcept() const { return raiseExcept_; }
  void setRaiseExcept(bool raise) { raiseExcept_ = raise; }
  bool ExibeDigitoCorreto() const { return exibeDigitoCorreto_; }
  void setExibeDigitoCorreto(bool exibe) { exibeDigitoCorreto_ = exibe; }
  const TOvValidadorMsg& OnMsgErro() const { return onMsgErro_; }
  void setOnMsgErro(TOvValidadorMsg evento) { onMsgErro_ = std::move(evento); }

  const QString& DoctoValidado() const { return doctoValidado_; }
  const QString& MsgErro() const { return msgErro_; }
  const QString& DigitoCalculado() const { return digitoCalculado_; }
  TOvCalcDigito& Modulo() { return modulo_; }

  // Checks Documento by TipoDocto; the message stays in MsgErro (raised with RaiseExcept).
  bool Validar();
  // The normalised Documento formatted by kind.
  QString Formatar() const;
  // Documento without the IgnorarChar characters, upper case and trimmed (e-mail: only trimmed).
  QString NormalizarDocumento(const QString& documento) const;

 private:
  void validarCPF();
  void validarCNPJ(const char* tipo);  // also CAEPF
  void validarUF();
  void validarInscEst();
  void validarCheque();
  void validarPIS();
  void validarCEP();
  void validarCartao();
  void validarSuframa();
  void validarGTIN();
  void validarPrefixoGTIN();
  void validarRenavam();
  void validarEmail();
  void validarCNH();
  void validarPlaca();
  void ajustar(int tamanho);
  QString complementoDigito(const char* texto) const;

  TOvValTipoDocto tipoDocto_ = docCPF;
  QString documento_;
  QString complemento_;
  QString ignorarChar_ = QStringLiteral("./-");
  bool ajustarTamanho_ = false;
  bool permiteVazio_ = false;
  bool raiseExcept_ = false;
  bool exibeDigitoCorreto_ = false;
  TOvValidadorMsg onMsgErro_;
  QString doctoValidado_;
  QString msgErro_;
  QString digitoCalculado_;
  TOvCalcDigito modulo_;
};

// One-call checks: empty when valid, otherwise the message. They never raise.
QString ErroDocumento(TOvValTipoDocto tipo, const QString& documento, const QString& complemento = QString());
QString ErroCPF(const QString& documento);
QString ErroCNPJ(const QString& documento);
QString ErroIE(const QString& documento, const QString& uf);
QString ErroGTIN(const QString& documento);
QString ErroPrefixoGTIN(const QString& documento);
QString ErroCPFouCNPJ(const QString& documento);

// Masks ("*" stands for one character).
QString PreencherMascara(const QString& texto, const QString& mascara);
QString MascararCPF(const QString& cpf);
QString MascararCNPJ(const QString& cnpj);
QString MascararCAEPF(const QString& caepf);
QString MascararCPFouCNPJ(const QString& documento);
QString MascararPlaca(const QString& placa);
QString MascararCheque(const QString& cheque);
QString MascararPIS(const QString& pis);
QString MascararCEP(const QString& cep);
QString MascararCEPNumero(qint64 cep);
QString MascararSuframa(const QString& suframa);
QString MascararIE(const QString& ie, const QString& uf);
QString ModeloMascaraIEPorUF(const QString& ie, const QString& uf);
QString MascararFone(const QString& fone, const QString& dddPadrao = QString());
