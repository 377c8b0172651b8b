/*
 * Keeps the banks and the agreements of the current bank as a master list and its detail. The bank
 * list is handed to the TRegistro base, with the settings from configuracao, while the agreements
 * are edited through this class's own methods. Moving to another bank or opening the list leads to
 * reabreConvenios, which reads the agreements again. An agreement takes its bank and its key from
 * dataset events, so both are filled in however it is saved.
 */
#include "registry/master/cadastrobanco.h"

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/data/transacao.h"

using zun::data::TDataSet;
using zun::data::TDataSetState;

namespace {

TConfigRegistro configuracao() {
  TConfigRegistro c;
  c.tabela = QStringLiteral("bancos");
  c.campoChave = QStringLiteral("codbanco");
  c.gerador = QStringLiteral("gen_bancos");
  c.setasMovemLista = false;
  c.recusas = TCaixaRegistro::Mensagem;
  c.caixaExclusao = TCaixaRegistro::Mensagem;
  c.tituloImpressao = QStringLiteral("bancos");
  c.controleNome = QStringLiteral("edBanco");
  return c;
}

}  // namespace

TCadastroBanco::TCadastroBanco(TRQDados& dados, QObject* dono) : TRegistro(dados, configuracao(), dono) {
  TBBancos = new TLXQuery(this, dados.ZConnection1);
  TBBancos->setObjectName(QStringLiteral("TBBancos"));
  TBBancos->SetSQL(QStringLiteral("select CODBANCO, BANCO from BANCOS order by BANCO"));
  TBConvenios = new TLXQuery(this, dados.ZConnection1);
  TBConvenios->setObjectName(QStringLiteral("TBConvenios"));
  TBConvenios->SetSQL(
      QStringLiteral("select ID, ID_BANCO, CONVENIO, CARTEIRA, VARIACAO, "
                     "DESCRICAO from CONVENIOBANCOS "
                     "where ID_BANCO = :codbanco order by CONVENIO"));
  TBConvenios->OnNewRecord = [this](TDataSet& d) {
    d.FieldByName(QStringLiteral("ID_BANCO"))
        .SetAsInteger(TBBancos->FieldByName(QStringLiteral("CODBANCO")).AsInteger());
  };
  TBConvenios->BeforePost = [this](TDataSet& d) {
    zun::data::TField& convenio = d.FieldByName(QStringLiteral("CONVENIO"));
    // NovoConvenio saves a row whose number is still null; the test leaves it null instead of
    // writing text into it.
    if (!convenio.IsNull()) convenio.SetAsString(convenio.AsString().toUpper());
    Dados().GravaCampoMestre(QStringLiteral("gen_convenios"), QStringLiteral("conveniobancos"),
                             QStringLiteral("id"), TBConvenios);
  };
  Ligar(TBBancos);
  // The agreements follow the bank.
  for (auto sinal : {&TDataSet::scrolled, &TDataSet::opened})
    connect(TBBancos, sinal, this, [this] {
      // While a bank is being inserted or edited the agreements stay as they are; they are read
      // again once the list is back in browse.
      if (TBBancos->State() == TDataSetState::dsBrowse) reabreConvenios();
    });
}

void TCadastroBanco::reabreConvenios() {
  const bool vazio = !TBBancos->Active() || TBBancos->IsEmpty();
  TBConvenios->DisableControls();
  // EnableControls has to run on failure too, or the grid would stay frozen after an error in the
  // query.
  try {
    TBConvenios->Close();
    // With no current bank the key -1 is used, so the list is open but without rows.
    TBConvenios->ParamByName(QStringLiteral("codbanco"))
        .SetAsInteger(vazio ? -1 : TBBancos->FieldByName(QStringLiteral("CODBANCO")).AsInteger());
    TBConvenios->Open();
  } catch (...) {
    TBConvenios->EnableControls();
    throw;
  }
  TBConvenios->EnableControls();
}

void TCadastroBanco::Abrir() {
  if (!TBBancos->Active()) TBBancos->Open();
  // Opening the banks normally reads the agreements already, through the opened signal; this
  // covers the case where the banks were open and the agreements were not.
  if (!TBConvenios->Active()) reabreConvenios();
}

void TCadastroBanco::NovoConvenio() {
  // An agreement needs the key of a saved bank, so none is added while the bank is being edited or
  // when there is no bank.
  if (Editando() || TBBancos->IsEmpty()) return;
  TBConvenios->Append();
  TBConvenios->Post();
}

void TCadastroBanco::GravarConvenio() {
  if (TBConvenios->State() == TDataSetState::dsBrowse) return;
  TBConvenios->Post();
  TBConvenios->Refresh();
}

void TCadastroBanco::ExcluirConvenio() {
  if (TBConvenios->IsEmpty()) return;
  zun::data::TTransacaoEscopo escopo(*Dados().ZConnection1);
  TBConvenios->Delete();
  // Committed before the list is read again, so an error in the refresh does not undo the delete.
  escopo.Commit();
  TBConvenios->Refresh();
}

void TCadastroBanco::Verificar(TDataSet& d) {
  if (d.FieldByName(QStringLiteral("BANCO")).AsString().trimmed().isEmpty())
    throw ERecusa(QStringLiteral("o banco é inválido."), QStringLiteral("edBanco"));
}

void TCadastroBanco::AntesDeExcluir(TDataSet& d) {
  // The base goes first: if it throws, the agreements are still there.
  TRegistro::AntesDeExcluir(d);
  // In the delete's transaction: a bank goes with its agreements.
  TLXCommand* c = Dados().IB_DSQL;
  // The command object is shared through the data module, so its text is replaced here before the
  // parameter is set.
  c->SetCommandText(QStringLiteral("delete from CONVENIOBANCOS where ID_BANCO = :codbanco"));
  c->ParamByName(QStringLiteral("codbanco"))
      .SetAsInteger(d.FieldByName(QStringLiteral("CODBANCO")).AsInteger());
  c->Execute();
}
