#pragma once
// The CNPJ lookup the people registries use: it shows the lookup dialog for a CNPJ and tells
// whether it closed accepted, with the company's data. The program's dialog lives in a room
// above the registries, so the default opens it by class name; tests install their own.
#include <QDate>
#include <QString>

struct TDadosConsultaCNPJ {
  QString RazaoSocial;
  QDate Abertura;  // opening date
  QString Fantasia;
  QString Endereco;
  QString Numero;
  QString Complemento;
  QString Bairro;
  QString Cidade;
  QString UF;
  QString CEP;
  QString EndEletronico;  // e-mail address
  QString Telefone;
  QString Situacao;  // registration status ("ATIVA"...)
};

class IServicoConsultaCNPJ {
 public:
  virtual ~IServicoConsultaCNPJ() = default;
  // Shows the lookup for the CNPJ as typed; true when it closed accepted, `dados` then filled.
  virtual bool Consultar(const QString& cnpj, TDadosConsultaCNPJ& dados) = 0;

  // The service in use: the one installed, else the program's dialog "TfrmPesquisaCNPJ".
  static IServicoConsultaCNPJ& Atual();
  // Installs another service (not owned); nullptr restores the dialog.
  static void Definir(IServicoConsultaCNPJ* servico);
};
