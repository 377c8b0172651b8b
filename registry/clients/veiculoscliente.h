#pragma once
// A client's vehicles and their oil changes (the oil page of the clients registry): the
// vehicle list and the changes of the current vehicle, the change's defaults and derived date
// and km, the refusals, the odometer after a change is posted, the lookup rows made from typed
// text (vehicle type, brand, oil type), and the vehicle editor's record with its three checks.
// The report of the changes due in a period.
#include <QDate>
#include <QObject>
#include <QString>

#include "core/recusa.h"

class TRQDados;
class TLXQuery;
namespace zun::data {
class TDataSet;
}

// The lookup tables of the vehicles: key, description and where a new key comes from.
struct TTabelaVeiculo {
  QString tabela, chave, descricao;
  QString gerador;  // for GravaCampoMestre_2
};

class TVeiculosCliente : public QObject {
  Q_OBJECT
 public:
  explicit TVeiculosCliente(TRQDados& dados, QObject* dono = nullptr);

  TLXQuery* TBVeiculos;  // OBJCLI of the client, with the type, brand and oil descriptions
  TLXQuery* TBTrocas;    // TROCAOLEO of the client's current vehicle
  TLXQuery* TBOleos;     // OLEO, by description

  static const TTabelaVeiculo& TiposVeiculo();
  static const TTabelaVeiculo& Marcas();
  static const TTabelaVeiculo& Oleos();

  // The date a period of whole calendar months after the change (the day clamped).
  static QDate SomaMeses(const QDate& data, int meses);

  // Loads the vehicles of a client (0: none) and the changes of its first vehicle.
  void AbrirCliente(int codcli);
  int Cliente() const { return cliente_; }
  int VeiculoAtual() const;
  // Reloads the changes of the current vehicle (after a move in the vehicle list).
  void AbrirTrocas();
  void ReabrirVeiculos();

  // "&Excluir": refuses a vehicle with changes; otherwise deletes that one vehicle.
  void VerificaExclusaoVeiculo() const;
  void ExcluirVeiculo();

  bool EditandoTroca() const;
  bool PodeNovaTroca() const;
  void NovaTroca();
  void GravarTroca();
  void CancelarTroca();
  void ExcluirTroca();
  // Leaving "Data da Troca" / "Km atual".
  void DataTrocaAlterada();
  void KmAtualAlterado();
  // The key of a description of a lookup table; a text not in the table becomes a new row.
  // 0 for an empty text.
  int ChaveDaDescricao(const TTabelaVeiculo& t, const QString& texto);
  // The oil type typed for the change being edited.
  void OleoDaTroca(const QString& texto);

  // The statement of the changes due between two dates (dataset "Trocas").
  static QString SqlTrocasPrevistas();
  static QString TituloTrocasPrevistas(const QDate& inicio, const QDate& fim);

 private:
  void novaTroca(zun::data::TDataSet& d);
  void antesDeGravarTroca(zun::data::TDataSet& d);
  void aposGravarTroca(zun::data::TDataSet& d);
  int periodoMeses() const;
  double intervaloKm() const;
  TRQDados& dados_;
  int cliente_ = 0;
  QString textoOleo_;
};

// The vehicle editor's record: OBJCLI of a client and vehicle (parameters COD_CLI, CODOBJ).
class TCadastroVeiculo : public QObject {
  Q_OBJECT
 public:
  explicit TCadastroVeiculo(TRQDados& dados, QObject* dono = nullptr);
  TLXQuery* TBVeiculo;
  TLXQuery *TBTipos, *TBMarcas, *TBOleos;
  int codigocliente = 0;
  int varCodigoOS = 0;

  void Novo();
  void Abrir(int codcli, int codobj);
  // The accepted close: the three checks in order (texts as typed in the combos), the lookup
  // rows made from new texts, then the post.
  void Confirmar(const QString& placa, const QString& veiculo, const QString& marca, const QString& oleo);
  void Cancelar();

 private:
  TRQDados& dados_;
};
