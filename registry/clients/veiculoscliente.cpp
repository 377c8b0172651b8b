/*
 * Holds a client's vehicles and oil changes in linked queries and applies the rules around saving
 * them. The client selects the vehicles, and the current vehicle selects the changes, which are
 * reloaded when the vehicle list moves unless a change is being edited. Hooks on the changes query
 * fill in a new row, refuse one without an oil type and update the vehicle's odometer after the
 * post. The vehicle editor works on a separate one-row query but shares the lookup tables and the
 * conversion of typed text into keys. Direct statements share the command IB_DSQL, so each use
 * sets its text and parameters again.
 */
#include "registry/clients/veiculoscliente.h"

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "registry/people/consultapessoa.h"

using zun::data::TDataSet;
using zun::data::TDataSetState;

namespace {

// The query is returned closed; the caller opens it once its parameters, if it has them, are set.
TLXQuery* consulta(QObject* dono, TRQDados& dados, const char* nome, const QString& sql) {
  auto* q = new TLXQuery(dono, dados.ZConnection1);
  q->setObjectName(QLatin1String(nome));
  q->SetSQL(sql);
  return q;
}

// For Oleos() this gives "select ID, DESCRICAO from OLEO order by DESCRICAO". The names are joined
// into the statement as they are, so they must come from the fixed definitions below and not from
// typed text.
QString sqlLista(const TTabelaVeiculo& t) {
  return QStringLiteral("select ") + t.chave + QStringLiteral(", ") + t.descricao + QStringLiteral(" from ") +
         t.tabela + QStringLiteral(" order by ") + t.descricao;
}

// The key of a description; a text not yet in the table becomes a new row with the next key.
int chaveDaDescricao(TRQDados& dados, const TTabelaVeiculo& t, const QString& texto) {
  // Outer spaces are dropped before both the search and the insert, so " Mineral " and "Mineral"
  // are the same description. A blank text gives 0, which callers take as no choice.
  const QString d = texto.trimmed();
  if (d.isEmpty()) return 0;
  // Both sides are put in upper case, so "mineral" finds an existing "MINERAL" instead of adding a
  // second row. The cast gives the parameter a type, which upper() alone would leave open.
  const QVariantList l =
      LinhaConsulta(dados,
                    QStringLiteral("select first 1 ") + t.chave + QStringLiteral(" from ") + t.tabela +
                        QStringLiteral(" where upper(") + t.descricao +
                        QStringLiteral(") = upper(cast(:d as varchar(100)))"),
                    {d});
  if (!l.isEmpty()) return l.first().toInt();
  // The key is obtained before the insert, so it can be returned without reading the new row back.
  const int chave = dados.GravaCampoMestre_2(t.gerador, t.tabela, t.chave);
  TLXCommand& c = *dados.IB_DSQL;
  c.SetCommandText(QStringLiteral("insert into ") + t.tabela + QStringLiteral(" (") + t.chave +
                   QStringLiteral(", ") + t.descricao + QStringLiteral(") values (:chave, :descricao)"));
  c.ParamByName(QStringLiteral("chave")).SetAsInteger(chave);
  c.ParamByName(QStringLiteral("descricao")).SetAsString(d);
  c.Execute();
  return chave;
}

}  // namespace

// The definition is built on the first call and lives until the program ends, so the returned
// reference can be kept. The table name has QUI where the key name has EQUI; the two spellings are
// different identifiers and must not be made alike.
const TTabelaVeiculo& TVeiculosCliente::TiposVeiculo() {
  static const TTabelaVeiculo t{QStringLiteral("VEI_QUI_APAR"), QStringLiteral("ID_VEI_EQUI_APAR"),
                                QStringLiteral("VEICULOEQUIPAAPARELHO"), QStringLiteral("GEN_VEI_QUI_APAR")};
  return t;
}
const TTabelaVeiculo& TVeiculosCliente::Marcas() {
  static const TTabelaVeiculo t{QStringLiteral("MARCAOS"), QStringLiteral("ID_MARCA"),
                                QStringLiteral("MARCA"), QStringLiteral("gen_id_marcaos")};
  return t;
}
const TTabelaVeiculo& TVeiculosCliente::Oleos() {
  static const TTabelaVeiculo t{QStringLiteral("OLEO"), QStringLiteral("ID"), QStringLiteral("DESCRICAO"),
                                QStringLiteral("GEN_OLEOS")};
  return t;
}

// When the target month is shorter, addMonths moves to its last day: 31/08/2024 plus 6 months
// gives 28/02/2025.
QDate TVeiculosCliente::SomaMeses(const QDate& data, int meses) { return data.addMonths(meses); }

TVeiculosCliente::TVeiculosCliente(TRQDados& dados, QObject* dono) : QObject(dono), dados_(dados) {
  // Left joins keep a vehicle in the list when it has no type, brand or oil.
  TBVeiculos = consulta(
      this, dados, "TBVeiculos",
      QStringLiteral(
          "select o.CODOBJ, o.COD_CLI, o.ID_VEI_EQUI_APAR, o.ANO, o.ID_MARCA, o.MODELPLACA, "
          "o.NUMSERIECHASSIS, o.NUMPATRIMONIO, o.IDOS, o.IDOLEO, o.TROCAOLEOPERIODOMESES, o.TROCAOLEOKM, "
          "o.LITROSOLEO, o.COR, o.OBS, o.KILOMETRAGEM, v.VEICULOEQUIPAAPARELHO as VEICULO, m.MARCA, "
          "ol.DESCRICAO as OLEO from OBJCLI o left join VEI_QUI_APAR v on v.ID_VEI_EQUI_APAR = "
          "o.ID_VEI_EQUI_APAR left join MARCAOS m on m.ID_MARCA = o.ID_MARCA left join OLEO ol on ol.ID = "
          "o.IDOLEO where o.COD_CLI = :cod_cli order by o.COD_CLI, o.CODOBJ"));
  // The rows come from four joined tables, so they are not edited through this query. Vehicles are
  // changed by TCadastroVeiculo and deleted by a direct statement.
  TBVeiculos->UpdatesEnabled = false;
  TBTrocas = consulta(
      this, dados, "TBTrocas",
      QStringLiteral("select * from TROCAOLEO where IDCLIENTE = :idcliente and IDVEICULO = :idveiculo "
                     "order by DATATROCA, ID"));
  TBTrocas->UpdateTableName = QStringLiteral("TROCAOLEO");
  TBTrocas->KeyFields = QStringLiteral("ID");
  // The hooks put the rules on the dataset itself, so they apply to whoever appends or posts a
  // change, including the page, which calls Edit directly.
  TBTrocas->OnNewRecord = [this](TDataSet& d) { novaTroca(d); };
  TBTrocas->BeforePost = [this](TDataSet& d) { antesDeGravarTroca(d); };
  TBTrocas->AfterPost = [this](TDataSet& d) { aposGravarTroca(d); };
  TBOleos = consulta(this, dados, "TBOleos", sqlLista(Oleos()));
  // Reloading the changes during an edit would close the query under the row being typed, so a
  // move in the vehicle list is then ignored.
  connect(TBVeiculos, &TDataSet::scrolled, this, [this] {
    if (!EditandoTroca()) AbrirTrocas();
  });
}

// The client is stored first because AbrirTrocas uses it, also when the scroll handler calls it.
// An unfinished change is cancelled before its query is closed.
void TVeiculosCliente::AbrirCliente(int codcli) {
  cliente_ = codcli;
  if (EditandoTroca()) TBTrocas->Cancel();
  TBVeiculos->Close();
  TBVeiculos->ParamByName(QStringLiteral("cod_cli")).SetAsInteger(codcli);
  TBVeiculos->Open();
  // Called explicitly so that the previous client's changes also go away when the new client has
  // no vehicle.
  AbrirTrocas();
}

void TVeiculosCliente::ReabrirVeiculos() {
  // The key has to be read before the close, as VeiculoAtual gives 0 on a closed query.
  const int atual = VeiculoAtual();
  TBVeiculos->DisableControls();
  TBVeiculos->Close();
  TBVeiculos->Open();
  // The client's few vehicles are read whole: the one shown before stays current.
  if (atual > 0) TBVeiculos->Locate(QStringLiteral("CODOBJ"), atual);
  TBVeiculos->EnableControls();
  AbrirTrocas();
}

// Returns 0 when the list is closed or empty; callers treat only values above 0 as a vehicle.
int TVeiculosCliente::VeiculoAtual() const {
  if (!TBVeiculos->Active() || TBVeiculos->IsEmpty()) return 0;
  return TBVeiculos->FieldByName(QStringLiteral("CODOBJ")).AsInteger();
}

// With no vehicle the parameter is 0, so the query opens without borrowing the changes of another
// vehicle.
void TVeiculosCliente::AbrirTrocas() {
  TBTrocas->Close();
  TBTrocas->ParamByName(QStringLiteral("idcliente")).SetAsInteger(cliente_);
  TBTrocas->ParamByName(QStringLiteral("idveiculo")).SetAsInteger(VeiculoAtual());
  TBTrocas->Open();
}

// Reports by exception and returns normally when the delete may go on. One matching row is enough,
// so the query stops at the first.
void TVeiculosCliente::VerificaExclusaoVeiculo() const {
  const QVariantList l = LinhaConsulta(
      dados_, QStringLiteral("select first 1 ID from TROCAOLEO where IDVEICULO = :v and IDCLIENTE = :c"),
      {VeiculoAtual(), cliente_});
  if (!l.isEmpty())
    throw ERecusa(
        QStringLiteral("Existem trocas de Óleo lançadas para este veículo, não é possível excluir."),
        QString());
}

void TVeiculosCliente::ExcluirVeiculo() {
  if (VeiculoAtual() <= 0) return;
  // The check is repeated here even though the page has already made it, so a change recorded
  // while the confirmation was open still stops the delete.
  VerificaExclusaoVeiculo();
  TLXCommand& c = *dados_.IB_DSQL;
  // Both keys are read from the current row, which is why the statement runs before the list is
  // closed and reopened.
  c.SetCommandText(QStringLiteral("delete from OBJCLI where COD_CLI = :cod_cli and CODOBJ = :codobj"));
  c.ParamByName(QStringLiteral("cod_cli"))
      .SetAsInteger(TBVeiculos->FieldByName(QStringLiteral("COD_CLI")).AsInteger());
  c.ParamByName(QStringLiteral("codobj")).SetAsInteger(VeiculoAtual());
  c.Execute();
  TBVeiculos->Close();
  TBVeiculos->Open();
  AbrirTrocas();
}

// Both a new row and an existing one under edit count as editing. The page and the methods below
// rely on this one test.
bool TVeiculosCliente::EditandoTroca() const {
  const TDataSetState s = TBTrocas->State();
  return s == TDataSetState::dsEdit || s == TDataSetState::dsInsert;
}

bool TVeiculosCliente::PodeNovaTroca() const { return !EditandoTroca() && VeiculoAtual() > 0; }

void TVeiculosCliente::NovaTroca() {
  if (!PodeNovaTroca()) return;
  TBTrocas->Append();
}

void TVeiculosCliente::GravarTroca() {
  if (EditandoTroca()) TBTrocas->Post();
}

void TVeiculosCliente::CancelarTroca() {
  if (EditandoTroca()) TBTrocas->Cancel();
}

// Does nothing during an edit, so an unsaved change has to be saved or cancelled first.
void TVeiculosCliente::ExcluirTroca() {
  if (EditandoTroca() || !TBTrocas->Active() || TBTrocas->IsEmpty()) return;
  TBTrocas->Delete();
}

// The period and the km interval are read from the current vehicle's row, not from the change, so
// the vehicle list must stay on the change's vehicle while it is edited.
int TVeiculosCliente::periodoMeses() const {
  return TBVeiculos->FieldByName(QStringLiteral("TROCAOLEOPERIODOMESES")).AsInteger();
}

double TVeiculosCliente::intervaloKm() const {
  return TBVeiculos->FieldByName(QStringLiteral("TROCAOLEOKM")).AsFloat();
}

// Fills a row just appended. Client and vehicle take the same values AbrirTrocas filters by, so
// the saved change appears again after a reload.
void TVeiculosCliente::novaTroca(TDataSet& d) {
  d.FieldByName(QStringLiteral("IDCLIENTE")).SetAsInteger(cliente_);
  d.FieldByName(QStringLiteral("IDVEICULO")).SetAsInteger(VeiculoAtual());
  dados_.GravaCampoMestre(QStringLiteral("GEN_TROCAOLEO"), QStringLiteral("TROCAOLEO"), QStringLiteral("ID"),
                          TBTrocas);
  // The vehicle's usual oil is offered as the default. If it has none, IDOLEO is left unset and
  // the post is refused until an oil is chosen.
  const QVariant oleo = TBVeiculos->FieldByName(QStringLiteral("IDOLEO")).Value();
  if (!oleo.isNull()) d.FieldByName(QStringLiteral("IDOLEO")).SetAsInteger(oleo.toInt());
  const QDate hoje = QDate::currentDate();
  d.FieldByName(QStringLiteral("DATATROCA")).SetAsDateTime(TDateTime::fromQDate(hoje));
  // With a period of 6 months, a change dated 15/03 is next due on 15/09.
  d.FieldByName(QStringLiteral("DATAPROXIMATROCA"))
      .SetAsDateTime(TDateTime::fromQDate(SomaMeses(hoje, periodoMeses())));
  // Zero stands for a reading not entered yet, and aposGravarTroca skips such changes when it
  // looks for the odometer value.
  d.FieldByName(QStringLiteral("KMATUAL")).SetAsFloat(0);
  d.FieldByName(QStringLiteral("KMPROXIMATROCA")).SetAsFloat(0);
}

// Recalculates the next date from the change date and replaces one typed by hand. An empty change
// date leaves the next date as it is.
void TVeiculosCliente::DataTrocaAlterada() {
  if (!EditandoTroca()) return;
  const QVariant data = TBTrocas->FieldByName(QStringLiteral("DATATROCA")).Value();
  if (data.isNull()) return;
  TBTrocas->FieldByName(QStringLiteral("DATAPROXIMATROCA"))
      .SetAsDateTime(TDateTime::fromQDate(SomaMeses(data.toDate(), periodoMeses())));
}

void TVeiculosCliente::KmAtualAlterado() {
  if (!EditandoTroca()) return;
  // With 45000 km now and an interval of 10000, the next change is due at 55000 km. A next km
  // typed earlier is replaced.
  TBTrocas->FieldByName(QStringLiteral("KMPROXIMATROCA"))
      .SetAsFloat(TBTrocas->FieldByName(QStringLiteral("KMATUAL")).AsFloat() + intervaloKm());
}

int TVeiculosCliente::ChaveDaDescricao(const TTabelaVeiculo& t, const QString& texto) {
  return chaveDaDescricao(dados_, t, texto);
}

// Sets the change's IDOLEO from the typed text, adding the oil type when it is new. It has to run
// before GravarTroca, whose check reads the field.
void TVeiculosCliente::OleoDaTroca(const QString& texto) {
  textoOleo_ = texto;
  if (!EditandoTroca()) return;
  const int chave = ChaveDaDescricao(Oleos(), texto);
  zun::data::TField& f = TBTrocas->FieldByName(QStringLiteral("IDOLEO"));
  // An empty text gives key 0, which is cleared rather than stored; antesDeGravarTroca then
  // refuses the change.
  if (chave > 0)
    f.SetAsInteger(chave);
  else
    f.Clear();
  // The list is read again so that it includes an oil type just added.
  TBOleos->Close();
  TBOleos->Open();
}

// Runs before the row is written, and the exception is what stops the post. The second argument is
// the name the page gives its oil combo.
void TVeiculosCliente::antesDeGravarTroca(TDataSet& d) {
  const QVariant oleo = d.FieldByName(QStringLiteral("IDOLEO")).Value();
  if (oleo.isNull() || oleo.toInt() <= 0)
    throw ERecusa(QStringLiteral("É necessário escolher um tipo de óleo."), QStringLiteral("cbOleoTroca"));
}

void TVeiculosCliente::aposGravarTroca(TDataSet& d) {
  // The odometer is the latest change's km: a correction of an old change, or a change left at
  // 0 km, does not set it back.
  TLXCommand& c = *dados_.IB_DSQL;
  // With changes in January at 40000 km and in June at 48000, correcting January to 41000 still
  // gives 48000; if June is left at 0, the result is 41000. On equal dates the higher ID wins. The
  // exists condition matters when every change is at 0 km: without it the subquery would return
  // null and erase the stored odometer.
  c.SetCommandText(
      QStringLiteral("update OBJCLI o set o.KILOMETRAGEM = (select first 1 cast(t.KMATUAL as integer) from "
                     "TROCAOLEO t where "
                     "t.IDCLIENTE = o.COD_CLI and t.IDVEICULO = o.CODOBJ and t.KMATUAL > 0 order by "
                     "t.DATATROCA desc, t.ID desc) "
                     "where o.COD_CLI = :cod_cli and o.CODOBJ = :codobj and exists (select 1 from TROCAOLEO "
                     "t where t.IDCLIENTE = "
                     "o.COD_CLI and t.IDVEICULO = o.CODOBJ and t.KMATUAL > 0)"));
  // The keys come from the posted row, so the vehicle updated is the one the change belongs to.
  c.ParamByName(QStringLiteral("cod_cli"))
      .SetAsInteger(d.FieldByName(QStringLiteral("IDCLIENTE")).AsInteger());
  c.ParamByName(QStringLiteral("codobj"))
      .SetAsInteger(d.FieldByName(QStringLiteral("IDVEICULO")).AsInteger());
  c.Execute();
}

// Both ends of the period are included. The oil shown is the one recorded in the change, not the
// vehicle's usual one, and left joins keep changes whose vehicle type or oil is absent.
QString TVeiculosCliente::SqlTrocasPrevistas() {
  return QStringLiteral(
      "select c.NOME_RAZAOSOCIAL, t.DATATROCA, t.KMATUAL, t.DATAPROXIMATROCA, t.KMPROXIMATROCA, "
      "v.VEICULOEQUIPAAPARELHO as MODELOS, o.MODELPLACA, ol.DESCRICAO as OLEO from OBJCLI o join TROCAOLEO t "
      "on "
      "t.IDVEICULO = o.CODOBJ join CLIENTES c on c.COD_CLI = o.COD_CLI left join VEI_QUI_APAR v on "
      "v.ID_VEI_EQUI_APAR = o.ID_VEI_EQUI_APAR left join OLEO ol on ol.ID = t.IDOLEO where "
      "t.DATAPROXIMATROCA "
      "between :inicio and :fim order by c.NOME_RAZAOSOCIAL, t.DATAPROXIMATROCA");
}

QString TVeiculosCliente::TituloTrocasPrevistas(const QDate& inicio, const QDate& fim) {
  return QStringLiteral("Relatório de Trocas de Óleo Previstas no Período de ") +
         inicio.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" à ") +
         fim.toString(QStringLiteral("dd/MM/yyyy"));
}

// Prepares the one-row query of the vehicle editor and opens the three lookup lists. The vehicle
// itself stays closed until Novo or Abrir is called.
TCadastroVeiculo::TCadastroVeiculo(TRQDados& dados, QObject* dono) : QObject(dono), dados_(dados) {
  TBVeiculo = consulta(this, dados, "TBVeiculo",
                       QStringLiteral("select * from OBJCLI where COD_CLI = :COD_CLI and CODOBJ = :CODOBJ"));
  TBVeiculo->UpdateTableName = QStringLiteral("OBJCLI");
  TBVeiculo->KeyFields = QStringLiteral("CODOBJ");
  TBVeiculo->BeforePost = [this](TDataSet& d) {
    // Only a new vehicle gets its client, IDOS and key here; an edited one keeps its own. The
    // codes are read at post time, so codigocliente must be set by then. Taking the key now also
    // means a cancelled new vehicle uses none up.
    if (d.State() != TDataSetState::dsInsert) return;
    d.FieldByName(QStringLiteral("COD_CLI")).SetAsInteger(codigocliente);
    d.FieldByName(QStringLiteral("IDOS")).SetAsInteger(varCodigoOS);
    dados_.GravaCampoMestre(QStringLiteral("gen_objcli"), QStringLiteral("OBJCLI"), QStringLiteral("CODOBJ"),
                            TBVeiculo);
  };
  TBTipos = consulta(this, dados, "TBTipos", sqlLista(TVeiculosCliente::TiposVeiculo()));
  TBMarcas = consulta(this, dados, "TBMarcas", sqlLista(TVeiculosCliente::Marcas()));
  TBOleos = consulta(this, dados, "TBOleos", sqlLista(TVeiculosCliente::Oleos()));
  TBTipos->Open();
  TBMarcas->Open();
  TBOleos->Open();
}

void TCadastroVeiculo::Novo() {
  // Append needs an open query, and the key -1 is used to open it without loading an existing
  // vehicle.
  Abrir(codigocliente, -1);
  TBVeiculo->Append();
}

// Only loads the row; to change it, the caller must also put the query in edit state, or Confirmar
// returns without saving.
void TCadastroVeiculo::Abrir(int codcli, int codobj) {
  TBVeiculo->Close();
  TBVeiculo->ParamByName(QStringLiteral("COD_CLI")).SetAsInteger(codcli);
  TBVeiculo->ParamByName(QStringLiteral("CODOBJ")).SetAsInteger(codobj);
  TBVeiculo->Open();
}

void TCadastroVeiculo::Confirmar(const QString& placa, const QString& veiculo, const QString& marca,
                                 const QString& oleo) {
  // The first empty text is the one reported. All checks come before the lookups, so a refused
  // form adds no vehicle type, brand or oil. The plate is only checked here and not written, so
  // MODELPLACA must already be in the record.
  if (placa.trimmed().isEmpty())
    throw ERecusa(QStringLiteral("O número da placa é inválido."), QStringLiteral("edPlaca"));
  if (veiculo.trimmed().isEmpty())
    throw ERecusa(QStringLiteral("A descrição do veículo é inválida"), QStringLiteral("cbVeiculo"));
  if (marca.trimmed().isEmpty())
    throw ERecusa(QStringLiteral("A marca do veículo é inválida"), QStringLiteral("cbMarca"));
  const TDataSetState s = TBVeiculo->State();
  // Outside an edit the method ends quietly, again before a lookup row could be made.
  if (s != TDataSetState::dsEdit && s != TDataSetState::dsInsert) return;
  TBVeiculo->FieldByName(QStringLiteral("ID_VEI_EQUI_APAR"))
      .SetAsInteger(chaveDaDescricao(dados_, TVeiculosCliente::TiposVeiculo(), veiculo));
  TBVeiculo->FieldByName(QStringLiteral("ID_MARCA"))
      .SetAsInteger(chaveDaDescricao(dados_, TVeiculosCliente::Marcas(), marca));
  // The oil is optional, unlike the type and the brand: an empty text gives 0 and clears the
  // field.
  const int chaveOleo = chaveDaDescricao(dados_, TVeiculosCliente::Oleos(), oleo);
  if (chaveOleo > 0)
    TBVeiculo->FieldByName(QStringLiteral("IDOLEO")).SetAsInteger(chaveOleo);
  else
    TBVeiculo->FieldByName(QStringLiteral("IDOLEO")).Clear();
  TBVeiculo->Post();
}

// Has no effect when nothing is being edited, so it can also be called after a successful
// Confirmar.
void TCadastroVeiculo::Cancelar() {
  const TDataSetState s = TBVeiculo->State();
  if (s == TDataSetState::dsEdit || s == TDataSetState::dsInsert) TBVeiculo->Cancel();
}
