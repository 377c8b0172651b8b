#pragma once
// Company-registry lookup: posts the federal query form with the captcha the operator typed,
// recognises the site's error pages and reads the answer page field by field.
#include <QIODevice>
#include <QString>
#include <QStringList>

#include "base/tdatetime.h"
#include "services/lookups/ovhttp.h"

class EOvConsultaCNPJException : public EOvException {
 public:
  using EOvException::EOvException;
};

// The fields of one answer page (empty texts and 0 dates when cleared).
struct TDadosConsultaCNPJ {
  QString CNPJ, EmpresaTipo, RazaoSocial, Fantasia, Porte, CNAE1, Endereco, Numero, Complemento, CEP, Bairro,
      Cidade, UF, Situacao, NaturezaJuridica, EndEletronico, Telefone, EFR, MotivoSituacaoCad, CodigoIBGE,
      IBGE_UF;
  TDateTime Abertura, DataSituacao;
  QStringList CNAE2;
  void Clear() { *this = TDadosConsultaCNPJ(); }
};

// Reads an answer page into `dados`: raises EOvConsultaCNPJException for the site's error pages
// (in their order) and for a page without the company name; removerEspacosDuplos compacts the
// blanks of the name and address fields.
void LerPaginaConsultaCNPJ(const QString& pagina, bool removerEspacosDuplos, TDadosConsultaCNPJ& dados);

class TOvConsultaCNPJ : public TOvHTTP, public TDadosConsultaCNPJ {
  Q_OBJECT
 public:
  explicit TOvConsultaCNPJ(QObject* dono = nullptr);

  // "https://host" of the service (the workstation setting by default).
  QString Host;
  bool PesquisarIBGE = false;

  // Downloads the captcha image (PNG) into `destino` and rewinds it.
  void Captcha(QIODevice& destino);
  bool Consulta(const QString& cnpj, const QString& captcha, bool removerEspacosDuplos = false);
  void Clear() { TDadosConsultaCNPJ::Clear(); }

  static QString CaminhoCaptcha() {
    return QStringLiteral("/pessoajuridica/cnpj/cnpjreva/captcha/gerarCaptcha.asp");
  }
  static QString CaminhoConsulta() { return QStringLiteral("/pessoajuridica/cnpj/cnpjreva/valida.asp"); }
  static QString CaminhoFormulario() {
    return QStringLiteral("/pessoajuridica/cnpj/cnpjreva/Cnpjreva_solicitacao3.asp");
  }
};
