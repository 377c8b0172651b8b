#pragma once
// The clients registry's logic: the list of active clients (ATIVO 0, COD_CLI > 0) searched
// over eight fields, the record query TBClientes of one client with its calculated age and
// city texts, the new-client defaults, the six save rules in their order, the block toggle,
// the CNPJ lookup's mapping, the five default price tables and the store settings that
// change the form, the registering user's name and the purchase figures.
#include "registry/clients/veiculoscliente.h"
#include "registry/people/cadastropessoa.h"

namespace zun::data {
class TMemTable;
}

class TCadastroClientes : public TCadastroPessoa {
  Q_OBJECT
 public:
  explicit TCadastroClientes(TRQDados& dados, QObject* dono = nullptr);

  TLXQuery* TBClientes;                  // the record of one client (parameter cod_cli)
  TLXQuery* TBPesquisa;                  // the list
  zun::data::TMemTable* TBTabelaPrecos;  // the five default price tables (CODIGO, DESCRICAO)
  TLXQuery* TBVendedores;                // the salespeople (users of TIPO "U", by name)
  TVeiculosCliente* Veiculos;            // the client's vehicles and oil changes

  // Store settings read at creation.
  QString RamoAtividade() const { return ramo_; }
  bool ControleOleo() const { return ramo_ == QLatin1String("AUTO CENTER"); }
  bool MostraPromoter() const { return ramo_ == QLatin1String("CASA NOTURNA"); }
  bool FiltroPorHora() const { return filtroPorHora_; }

  // The name of the user who registered the record (" Cadastrado por ").
  QString CadastradoPor() const { return cadastradoPor_; }
  TEstatisticasPessoa Estatisticas() const override { return estatisticas_; }

  // The figures of a client (shared by the statistics and the client file).
  TEstatisticasPessoa CalculaEstatisticas(int codcli) const;

 protected:
  void Verificar(zun::data::TDataSet& d) override;
  void NovoRegistro(zun::data::TDataSet& d) override;
  void AoAbrirRegistro() override;
  QString CondicoesLista() const override;

 private:
  QString ramo_;
  bool ocultaBloqueados_ = false;
  bool filtroPorHora_ = false;
  QString cadastradoPor_;
  TEstatisticasPessoa estatisticas_;
};
