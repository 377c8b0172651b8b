/*
 * Keeps the current document's header row and everything that follows from it in step. The
 * constructor hooks the dataset's events to the private methods: a scroll reopens the person, the
 * carrier and the registered details, while a post first runs the registered writers, then the
 * sale rules, then fills in the names. The editing actions therefore just move the dataset's
 * state, and the work happens inside those events. Detail callbacks belong in place before the
 * first Filtra_Notas, because a late one waits for the next scroll. Dataset signals are merged
 * into documentoMudou.
 */
#include "workbench/notaslancadas.h"

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "documents/repositoriovenda.h"
#include "documents/venda.h"
#include "workbench/filtronotas.h"

using zun::data::TDataSet;
using zun::data::TDataSetState;

namespace {
// Gives the same field names as kSqlCliente, since both feed TBForn. `uf` is the state on the
// person's own record and `estado` the one of the joined city; the left join keeps a person
// without a city.
const char* const kSqlFornecedor =
    "select f.cod_forn, f.nome_razaosocial, f.nome_fantasia, f.fisica_juridica, f.endereco, f.numero, "
    "f.bairro, f.cep, f.email, f.estado as uf, ci.cidade, ci.estado, "
    "ci.codmunicipio from fornecedores f left join cidades ci on ci.cod_cidade = f.cod_cidade "
    "where f.cod_forn = :codigo";
// cod_cli is renamed to cod_forn so that readers of TBForn find one set of names for either table.
const char* const kSqlCliente =
    "select c.cod_cli as cod_forn, c.nome_razaosocial, c.nome_fantasia, c.fisica_juridica, "
    "c.endereco, c.numero, c.bairro, c.cep, c.email, c.estado as uf, ci.cidade, ci.estado, ci.codmunicipio "
    "from clientes c left join cidades ci on ci.cod_cidade = c.cod_cidade where c.cod_cli = :codigo";
// Set once in the constructor; AbrePessoa then changes just the parameter. It has no
// fisica_juridica, hence no PESSOA field on TBTrans.
const char* const kSqlTransportadora =
    "select t.cod_forn, t.nome_razaosocial, t.insc_estadual, t.cpf_cnpj, t.endereco, "
    "ci.cidade, ci.estado, ci.codmunicipio from transportadora t left join cidades ci on ci.cod_cidade = "
    "t.cod_cidade where t.cod_forn = :codigo";
}  // namespace

TNotasLancadas::TNotasLancadas(TRQDados& dados, QObject* parent) : QObject(parent), dados_(dados) {
  TBNotas_Lancadas = new TLXQuery(this, dados_.ZConnection1);
  TBNotas_Lancadas->setObjectName(QStringLiteral("TBNotas_Lancadas"));
  // The list also reads names from outside VENDA, so the table and key that edits are written to
  // are named explicitly.
  TBNotas_Lancadas->UpdateTableName = QStringLiteral("VENDA");
  TBNotas_Lancadas->KeyFields = QStringLiteral("CODVENDA");
  // Declared before any open because calcula writes it by name.
  TBNotas_Lancadas->AddCalcField(QStringLiteral("SITUACAOSTR2"), zun::data::TFieldType::ftString, 30);
  TBNotas_Lancadas->OnNewRecord = [this](TDataSet& d) { aoNovoRegistro(d); };
  TBNotas_Lancadas->BeforePost = [this](TDataSet& d) { antesDeGravar(d); };
  // After open and after every scroll: Open ends with the scroll to its first row.
  TBNotas_Lancadas->AfterScroll = [this](TDataSet& d) { depoisDeAbrir(d); };
  TBNotas_Lancadas->OnCalcFields = [this](TDataSet& d) { calcula(d); };
  // The list shows hours and minutes and amounts with two decimals.
  TBNotas_Lancadas->AfterOpen = [](TDataSet& d) {
    // FindField instead of FieldByName: a column absent from the query is skipped, not treated as
    // an error.
    for (const char* c : {"VALORTOTALNOTA", "VALORTOTALPRODUTOS", "VALORTOTAL"})
      if (zun::data::TField* f = d.FindField(QLatin1String(c))) f->DisplayFormat = QStringLiteral("#,##0.00");
    if (zun::data::TField* f = d.FindField(QStringLiteral("NOTA_EMISSAO_HORA")))
      f->DisplayFormat = QStringLiteral("hh:nn");
  };
  // documentoMudou takes no arguments, so Qt drops whatever these signals carry.
  for (auto sinal : {&TDataSet::scrolled, &TDataSet::stateChanged, &TDataSet::opened, &TDataSet::closed})
    connect(TBNotas_Lancadas, sinal, this, &TNotasLancadas::documentoMudou);
  connect(TBNotas_Lancadas, &TDataSet::fieldChanged, this, &TNotasLancadas::documentoMudou);

  TBForn = new TLXQuery(this, dados_.ZConnection1);
  TBForn->setObjectName(QStringLiteral("TBForn"));
  TBForn->UpdatesEnabled = false;
  TBForn->AddCalcField(QStringLiteral("PESSOA"), zun::data::TFieldType::ftString, 10);
  // Works for suppliers and clients alike because both queries return fisica_juridica.
  TBForn->OnCalcFields = [](TDataSet& d) {
    d.FieldByName(QStringLiteral("PESSOA"))
        .SetValue(TipoPessoa(d.FieldByName(QStringLiteral("fisica_juridica")).AsString()));
  };
  TBTrans = new TLXQuery(this, dados_.ZConnection1);
  TBTrans->setObjectName(QStringLiteral("TBTrans"));
  TBTrans->UpdatesEnabled = false;
  TBTrans->SetSQL(QString::fromLatin1(kSqlTransportadora));
}

TNotasLancadas::~TNotasLancadas() = default;

// There is no way to unregister, so whatever the callback captures must live as long as this
// object may call it.
void TNotasLancadas::RegistrarDetalhe(std::function<void(int)> reabrir) {
  detalhes_.push_back(std::move(reabrir));
}

void TNotasLancadas::RegistrarAntesDeGravar(std::function<void()> gravarPendente) {
  antesDeGravar_.push_back(std::move(gravarPendente));
}

void TNotasLancadas::AbreDetalhesNota() {
  // A closed or empty list gives 0, so the details are told to leave the previous document instead
  // of keeping its rows.
  const int codvenda = TBNotas_Lancadas->Active() && !TBNotas_Lancadas->IsEmpty()
                           ? TBNotas_Lancadas->FieldByName(QStringLiteral("CODVENDA")).AsInteger()
                           : 0;
  for (const auto& reabrir : detalhes_) reabrir(codvenda);
}

void TNotasLancadas::Filtra_Notas(const TFiltroNotas& filtro) {
  // Stored before the query runs, so UltimoFiltro also returns a filter whose search failed.
  ultimoFiltro_ = filtro;
  const TConsultaNotas c = MontaConsultaNotas(filtro, dados_.Campos_Notas);
  // Has to be paired with EnableControls on both the normal and the failing path, or the bound
  // controls would stay frozen.
  TBNotas_Lancadas->DisableControls();
  try {
    TBNotas_Lancadas->SetSQL(c.sql);
    // The parameters belong to the text just set, so they are filled after SetSQL and before Open.
    for (auto it = c.parametros.begin(); it != c.parametros.end(); ++it)
      TBNotas_Lancadas->ParamByName(it.key()).Value = it.value();
    TBNotas_Lancadas->Open();
  } catch (...) {
    // Closed while the controls are still disabled, so they wake up to a closed list and not to a
    // half-opened one.
    TBNotas_Lancadas->Close();
    TBNotas_Lancadas->EnableControls();
    throw;
  }
  TBNotas_Lancadas->EnableControls();
}

void TNotasLancadas::NovaNota() { TBNotas_Lancadas->Append(); }

void TNotasLancadas::EditaNota() { TBNotas_Lancadas->Edit(); }

void TNotasLancadas::GravaNota() { TBNotas_Lancadas->Post(); }

void TNotasLancadas::CancelaNota() { TBNotas_Lancadas->Cancel(); }

// Tries the deletion rule on a scratch TVenda that holds just STATUSNFE. A refusal comes out as
// the exception, and the dataset is not touched.
void TNotasLancadas::ConfereExclusao() const {
  TVenda v;
  v.Definir(QStringLiteral("STATUSNFE"), TBNotas_Lancadas->FieldByName(QStringLiteral("STATUSNFE")).Value());
  MarcaVendaExcluida(v);
}

void TNotasLancadas::ExcluiNota() {
  // A row already being edited stays as it is: its pending changes are posted with the mark, or
  // dropped by the Cancel below if the rule refuses.
  if (TBNotas_Lancadas->State() == TDataSetState::dsBrowse) TBNotas_Lancadas->Edit();
  TCamposVendaDataSet campos(*TBNotas_Lancadas);
  try {
    MarcaVendaExcluida(campos);
  } catch (...) {
    TBNotas_Lancadas->Cancel();
    throw;
  }
  // This goes through antesDeGravar too, so a deletion also runs the registered writers and the
  // sale rules.
  TBNotas_Lancadas->Post();
  TBNotas_Lancadas->Refresh();
}

TEstadoCabecalho TNotasLancadas::Estado() const {
  switch (TBNotas_Lancadas->State()) {
    case TDataSetState::dsEdit:
      return TEstadoCabecalho::Editando;
    case TDataSetState::dsInsert:
      return TEstadoCabecalho::Inserindo;
    case TDataSetState::dsInactive:
      return TEstadoCabecalho::Fechado;
    default:
      return TEstadoCabecalho::Navegando;
  }
}

TEntradaStatusNotas TNotasLancadas::EntradaStatus(const QString& pagina) const {
  TEntradaStatusNotas e;
  e.modo = TipoEntrada_Saida;
  e.pagina = pagina;
  e.estado = Estado();
  // The fields cannot be read from a closed dataset; the caller gets the mode, page and state,
  // with the rest at its defaults.
  if (e.estado == TEstadoCabecalho::Fechado) return e;
  auto& d = *TBNotas_Lancadas;
  // A flag for "has a row", not a count.
  e.registros = d.IsEmpty() ? 0 : 1;
  // While inserting, the new row's fields are read even if the list was empty.
  if (d.IsEmpty() && e.estado == TEstadoCabecalho::Navegando) return e;
  e.tiporegistro = d.FieldByName(QStringLiteral("TIPOREGISTRO")).AsInteger();
  e.saidaentrada = d.FieldByName(QStringLiteral("SAIDAENTRADA")).AsInteger();
  e.statusnfe = d.FieldByName(QStringLiteral("STATUSNFE")).AsString();
  e.tipocliforn = d.FieldByName(QStringLiteral("TIPOCLIFORN")).AsInteger();
  e.formadeemissao = d.FieldByName(QStringLiteral("FORMADEEMISSAO")).AsInteger();
  e.valortotalnota = d.FieldByName(QStringLiteral("VALORTOTALNOTA")).AsFloat();
  return e;
}

// The letters must match exactly: "F" gives "Física" and blanks give "FALTA", but "F " is neither
// and gives an empty text.
QString TNotasLancadas::TipoPessoa(const QString& fisicaJuridica) {
  if (fisicaJuridica == QLatin1String("F")) return QStringLiteral("Física");
  if (fisicaJuridica == QLatin1String("J")) return QStringLiteral("Jurídica");
  if (fisicaJuridica.trimmed().isEmpty()) return QStringLiteral("FALTA");
  return {};
}

void TNotasLancadas::aoNovoRegistro(TDataSet& d) {
  TCamposVendaDataSet campos(d);
  PadroesNovaVenda(dados_, campos,
                   {TipoEntrada_Saida, dados_.varcodigolojaatual, UsuarioAtual ? UsuarioAtual() : 0, {}});
}

void TNotasLancadas::antesDeGravar(TDataSet& d) {
  // Pending details are posted first so that the sale rules run after them; the names come last,
  // from the codes those rules leave in the row.
  for (const auto& gravar : antesDeGravar_) gravar();
  TCamposVendaDataSet campos(d);
  AntesDeGravarVenda(dados_, campos, d.State() == TDataSetState::dsInsert);
  nomesDaLinha(d);
}

void TNotasLancadas::nomesDaLinha(TDataSet& d) {
  zun::data::TField* pessoa = d.FindField(QStringLiteral("FORNECEDOR"));
  zun::data::TField* transportadora = d.FindField(QStringLiteral("TRANSPORTADORASTR"));
  if (!pessoa && !transportadora) return;
  // The same names the list's query reads for its rows.
  TLXQuery q(nullptr, dados_.ZConnection1);
  q.SetSQL(ConsultaNomesDaNota());
  q.ParamByName(QStringLiteral("tipocliforn"))
      .SetAsInteger(d.FieldByName(QStringLiteral("TIPOCLIFORN")).AsInteger());
  q.ParamByName(QStringLiteral("cod_cli")).SetAsInteger(d.FieldByName(QStringLiteral("COD_CLI")).AsInteger());
  q.ParamByName(QStringLiteral("transportadora"))
      .SetAsInteger(d.FieldByName(QStringLiteral("TRANSPORTADORA")).AsInteger());
  q.Open();
  // Read by position: the person's name must stay first and the carrier's second in
  // ConsultaNomesDaNota.
  if (pessoa) pessoa->SetValue(q.Fields(0).Value());
  if (transportadora) transportadora->SetValue(q.Fields(1).Value());
}

void TNotasLancadas::depoisDeAbrir(TDataSet&) {
  AbrePessoa();
  AbreDetalhesNota();
}

void TNotasLancadas::calcula(TDataSet& d) {
  d.FieldByName(QStringLiteral("SITUACAOSTR2"))
      .SetValue(DescricaoTipoRegistro(d.FieldByName(QStringLiteral("TIPOREGISTRO")).AsInteger(),
                                      d.FieldByName(QStringLiteral("STATUSNFE")).AsString()));
}

// Without a row it opens the supplier query and the carrier query with code 0, so both datasets
// stay open. With TIPOCLIFORN 1 and COD_CLI 57 it opens the client query for 57, which comes back
// as cod_forn 57.
void TNotasLancadas::AbrePessoa() {
  auto& d = *TBNotas_Lancadas;
  const bool temLinha = d.Active() && !d.IsEmpty();
  const bool fornecedor = !temLinha || d.FieldByName(QStringLiteral("TIPOCLIFORN")).AsInteger() == 0;
  TBForn->Close();
  TBForn->SetSQL(QString::fromLatin1(fornecedor ? kSqlFornecedor : kSqlCliente));
  TBForn->ParamByName(QStringLiteral("codigo"))
      .SetAsInteger(temLinha ? d.FieldByName(QStringLiteral("COD_CLI")).AsInteger() : 0);
  TBForn->Open();
  TBTrans->Close();
  TBTrans->ParamByName(QStringLiteral("codigo"))
      .SetAsInteger(temLinha ? d.FieldByName(QStringLiteral("TRANSPORTADORA")).AsInteger() : 0);
  TBTrans->Open();
}
