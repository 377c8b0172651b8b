/*
 * Builds the oil page and keeps its widgets in step with the datasets that TVeiculosCliente owns.
 * A click goes to a v_ method or straight to the changes dataset. The dataset's signals then lead
 * back to atualiza, which sets captions, enabled states, the edit panel and the vehicle details
 * from the dataset state, so the page keeps no editing flag of its own. Steps that may refuse or
 * fail in the database go through executa, which turns exceptions into messages. The constructor
 * must create the widgets before it binds and connects them, because its last call to atualiza
 * touches nearly all of them.
 */
#include "registry/clients/paginaoleo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "core/recusa.h"
#include "platform/data/databinder.h"
#include "platform/ui/uiservicos.h"
#include "registry/base/controles.h"
#include "registry/base/gradelista.h"
#include "registry/clients/frmeditarveiculos.h"
#include "registry/clients/veiculoscliente.h"

using zun::data::TDataSet;

namespace {

// The range has to be set because a QDoubleSpinBox stops at 99.99 by default, and a reading such
// as 45000 km would be cut to that. Negative values cannot be entered.
QDoubleSpinBox* numero(QWidget* dono, const char* nome) {
  auto* e = Controle<QDoubleSpinBox>(dono, nome);
  e->setRange(0, 99999999);
  e->setDecimals(2);
  e->setButtonSymbols(QAbstractSpinBox::NoButtons);
  return e;
}

// Qt shows the special text in place of the minimum date, so 01/01/1900 appears as a blank field.
// The text is one space because an empty one switches the feature off.
QDateEdit* campoData(QWidget* dono, const char* nome) {
  auto* e = Controle<QDateEdit>(dono, nome);
  e->setCalendarPopup(true);
  e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  e->setMinimumDate(QDate(1900, 1, 1));
  e->setSpecialValueText(QStringLiteral(" "));
  return e;
}

}  // namespace

// The page keeps only a reference to veiculos, so that object has to outlive the page. The
// datasets are used by the grids, the binder and the connections made here.
TPaginaOleo::TPaginaOleo(QWidget* dono, TVeiculosCliente& veiculos) : QWidget(dono), v_(veiculos) {
  setObjectName(QStringLiteral("pnOleo"));
  auto* l = new QHBoxLayout(this);

  auto* esquerda = new QVBoxLayout;
  gradeVeiculos = new TGradeLista(this, v_.TBVeiculos, "gradeVeiculos");
  gradeVeiculos->Colunas({QStringLiteral("VEICULO"), QStringLiteral("MODELPLACA")},
                         {QStringLiteral("Veículo"), QStringLiteral("Placa")});
  esquerda->addWidget(gradeVeiculos, 1);
  auto* bv = new QHBoxLayout;
  btNovoVeiculo = Botao(this, "btNovoVeiculo", QStringLiteral("&Novo "));
  btEditarVeiculo = Botao(this, "btEditarVeiculo", QStringLiteral("&Editar "));
  btExcluirVeiculo = Botao(this, "btExcluirVeiculo", QStringLiteral("&Excluir"));
  for (QPushButton* b : {btNovoVeiculo, btEditarVeiculo, btExcluirVeiculo}) bv->addWidget(b);
  esquerda->addLayout(bv);
  grDetalhes = Controle<QGroupBox>(this, "grDetalhes");
  grDetalhes->setTitle(QStringLiteral("Detalhes do Veículo"));
  auto* gd = new QGridLayout(grDetalhes);
  // Each entry holds the address of a label member, because the labels do not exist yet when the
  // table is built. The loop creates each one, stores it through that address and puts it beside
  // its caption, one grid row per entry.
  const struct {
    const char* nome;
    const char* rotulo;
    QLabel** valor;
  } detalhes[] = {{"lbPlaca", "Placa", &lbPlaca},
                  {"lbChassis", "Chassis", &lbChassis},
                  {"lbPatrimonio", "Nº Patromônio", &lbPatrimonio},
                  {"lbKilometragem", "Kilometragem", &lbKilometragem},
                  {"lbAno", "Ano", &lbAno},
                  {"lbMarca", "Marca", &lbMarca},
                  {"lbObs", "Observações / Acessórios", &lbObs},
                  {"lbCor", "Cor", &lbCor}};
  int linha = 0;
  for (const auto& d : detalhes) {
    // The captions are plain char strings with accented letters, so they are read as UTF-8.
    gd->addWidget(new QLabel(QString::fromUtf8(d.rotulo), grDetalhes), linha, 0);
    *d.valor = Controle<QLabel>(grDetalhes, d.nome);
    gd->addWidget(*d.valor, linha++, 1);
  }
  esquerda->addWidget(grDetalhes);
  l->addLayout(esquerda, 2);

  auto* direita = Controle<QGroupBox>(this, "grTrocas");
  direita->setTitle(QStringLiteral("Trocas de Óleo"));
  auto* ld = new QVBoxLayout(direita);
  gradeTrocas = new TGradeLista(direita, v_.TBTrocas, "gradeTrocas");
  gradeTrocas->Colunas(
      {QStringLiteral("DATATROCA"), QStringLiteral("DATAPROXIMATROCA"), QStringLiteral("QUANTIDADEOLEO"),
       QStringLiteral("KMATUAL"), QStringLiteral("KMPROXIMATROCA"), QStringLiteral("TROCOUFILTRO"),
       QStringLiteral("TROCOUOLEO"), QStringLiteral("TROCOUFILTROAR")},
      {QStringLiteral("Data da Troca"), QStringLiteral("Data Próxima Troca"),
       QStringLiteral("Quantidade Óleo"), QStringLiteral("KM Atual"), QStringLiteral("KM Próxima Troca"),
       QStringLiteral("Trocou Filtro"), QStringLiteral("Trocou Óleo"), QStringLiteral("Trocou Filtro Ar")});
  // These are zero-based positions in the field list above: 5 is TROCOUFILTRO, 6 is TROCOUOLEO and
  // 7 is TROCOUFILTROAR. They must be changed together with the order of the columns.
  for (int c : {5, 6, 7}) gradeTrocas->ColunaMarcada(c);
  ld->addWidget(gradeTrocas, 1);
  auto* bt = new QHBoxLayout;
  btNovaTroca = Botao(direita, "btNovaTroca", QStringLiteral("&Nova"));
  btEditarTroca = Botao(direita, "btEditarTroca", QStringLiteral("&Editar"));
  btExcluirTroca = Botao(direita, "btExcluirTroca", QStringLiteral("e&Xcluir"));
  for (QPushButton* b : {btNovaTroca, btEditarTroca, btExcluirTroca}) bt->addWidget(b);
  ld->addLayout(bt);

  pnTroca = Controle<QGroupBox>(direita, "pnTroca");
  auto* gt = new QGridLayout(pnTroca);
  edDataTroca = campoData(pnTroca, "edDataTroca");
  edKmAtual = numero(pnTroca, "edKmAtual");
  edKmProxima = numero(pnTroca, "edKmProxima");
  edDataProxima = campoData(pnTroca, "edDataProxima");
  edQuantidadeOleo = numero(pnTroca, "edQuantidadeOleo");
  cbOleoTroca = Controle<QComboBox>(pnTroca, "cbOleoTroca");
  // The combo accepts typed text so that a new oil type can be entered. NoInsert stops Qt from
  // adding that text to the list itself; the row is made by OleoDaTroca when the change is saved.
  cbOleoTroca->setEditable(true);
  cbOleoTroca->setInsertPolicy(QComboBox::NoInsert);
  const QList<QPair<QString, QWidget*>> campos = {{QStringLiteral("Data da Troca"), edDataTroca},
                                                  {QStringLiteral("Km atual"), edKmAtual},
                                                  {QStringLiteral("Km próxima troca"), edKmProxima},
                                                  {QStringLiteral("Data Próxima Troca"), edDataProxima},
                                                  {QStringLiteral("Quantidade de Óleo"), edQuantidadeOleo},
                                                  {QStringLiteral("Tipo de Óleo"), cbOleoTroca}};
  // Three fields go on each line, with the caption above its control. For i = 4, the oil quantity,
  // the caption is at row 2, column 1 and the control at row 3, column 1. Six fields fill rows 0
  // to 3, which is why the check boxes below start at row 4.
  for (int i = 0; i < campos.size(); ++i) {
    gt->addWidget(new QLabel(campos[i].first, pnTroca), (i / 3) * 2, i % 3);
    gt->addWidget(campos[i].second, (i / 3) * 2 + 1, i % 3);
  }
  chkTrocouFiltro = Controle<QCheckBox>(pnTroca, "chkTrocouFiltro");
  chkTrocouFiltro->setText(QStringLiteral("Trocou Filtro"));
  chkTrocouOleo = Controle<QCheckBox>(pnTroca, "chkTrocouOleo");
  chkTrocouOleo->setText(QStringLiteral("Trocou Óleo"));
  chkTrocouFiltroAr = Controle<QCheckBox>(pnTroca, "chkTrocouFiltroAr");
  chkTrocouFiltroAr->setText(QStringLiteral("Trocou Filtro Ar"));
  gt->addWidget(chkTrocouFiltro, 4, 0);
  gt->addWidget(chkTrocouOleo, 4, 1);
  gt->addWidget(chkTrocouFiltroAr, 4, 2);
  ld->addWidget(pnTroca);
  l->addWidget(direita, 3);

  ligacoes_ = new zun::data::TDataBinder(v_.TBTrocas, this);
  ligacoes_->Bind(edDataTroca, QStringLiteral("DATATROCA"));
  ligacoes_->Bind(edKmAtual, QStringLiteral("KMATUAL"));
  ligacoes_->Bind(edKmProxima, QStringLiteral("KMPROXIMATROCA"));
  ligacoes_->Bind(edDataProxima, QStringLiteral("DATAPROXIMATROCA"));
  ligacoes_->Bind(edQuantidadeOleo, QStringLiteral("QUANTIDADEOLEO"));
  ligacoes_->Bind(chkTrocouFiltro, QStringLiteral("TROCOUFILTRO"));
  ligacoes_->Bind(chkTrocouOleo, QStringLiteral("TROCOUOLEO"));
  ligacoes_->Bind(chkTrocouFiltroAr, QStringLiteral("TROCOUFILTROAR"));
  religaOleos();

  connect(btNovoVeiculo, &QPushButton::clicked, this, [this] { veiculo(true); });
  connect(btEditarVeiculo, &QPushButton::clicked, this, [this] { veiculo(false); });
  connect(btExcluirVeiculo, &QPushButton::clicked, this, &TPaginaOleo::excluirVeiculo);
  connect(btNovaTroca, &QPushButton::clicked, this, &TPaginaOleo::primeiroBotaoTroca);
  // The state is tested again on the click, so Edit is not called on a closed or empty dataset or
  // during another edit.
  connect(btEditarTroca, &QPushButton::clicked, this, [this] {
    if (!v_.EditandoTroca() && v_.TBTrocas->Active() && !v_.TBTrocas->IsEmpty()) v_.TBTrocas->Edit();
  });
  connect(btExcluirTroca, &QPushButton::clicked, this, &TPaginaOleo::terceiroBotaoTroca);
  // Leaving the change date or the km derives the next ones.
  connect(edDataTroca, &QDateEdit::editingFinished, this, [this] {
    // DataTrocaAlterada works on the DATATROCA field, not on this control, so the binding has to
    // have stored the typed date by now. Refresh follows because the derived date is written to a
    // field and not to its control.
    v_.DataTrocaAlterada();
    ligacoes_->Refresh();
  });
  connect(edKmAtual, &QDoubleSpinBox::editingFinished, this, [this] {
    v_.KmAtualAlterado();
    ligacoes_->Refresh();
  });
  // Whatever opens, moves, edits or reloads either dataset ends in atualiza, so the methods below
  // need not update the buttons themselves.
  for (TDataSet* d : {static_cast<TDataSet*>(v_.TBVeiculos), static_cast<TDataSet*>(v_.TBTrocas)})
    for (auto sinal :
         {&TDataSet::opened, &TDataSet::scrolled, &TDataSet::stateChanged, &TDataSet::rowsChanged})
      connect(d, sinal, this, &TPaginaOleo::atualiza);
  connect(v_.TBTrocas, &TDataSet::stateChanged, this, &TPaginaOleo::religaOleos);
  atualiza();
}

// Reloads the oil list and binds the combo to it again. It runs once while the page is built and
// then on each state change of the changes dataset, so an oil type added while saving is in the
// list for the next edit. The old binding is removed first because the same combo is bound many
// times over the life of the page.
void TPaginaOleo::religaOleos() {
  v_.TBOleos->Close();
  v_.TBOleos->Open();
  ligacoes_->Unbind(cbOleoTroca);
  ligacoes_->BindLookup(cbOleoTroca, QStringLiteral("IDOLEO"), v_.TBOleos, QStringLiteral("ID"),
                        QStringLiteral("DESCRICAO"));
}

// Runs one step and returns whether it finished. Exceptions are stopped here because Qt does not
// support letting them leave a slot. A refusal goes to MostrarRecusa with the window, since it can
// name the control at fault, such as cbOleoTroca; other standard exceptions show their text.
bool TPaginaOleo::executa(const std::function<void()>& passo) {
  try {
    passo();
    return true;
  } catch (const ERecusa& r) {
    MostrarRecusa(*window(), r);
  } catch (const std::exception& e) {
    messagedlgs(QString::fromUtf8(e.what()), mtError, {mbOK});
  }
  return false;
}

void TPaginaOleo::atualiza() {
  const bool editando = v_.EditandoTroca();
  const bool temTrocas = v_.TBTrocas->Active() && !v_.TBTrocas->IsEmpty();
  pnTroca->setVisible(editando);
  // Two buttons have a double role: the first is new or save, the third delete or cancel. Their
  // captions and their click handlers both depend on EditandoTroca, so the two must keep using the
  // same test.
  btNovaTroca->setText(editando ? QStringLiteral("&Gravar") : QStringLiteral("&Nova"));
  btExcluirTroca->setText(editando ? QStringLiteral("Cance&Lar") : QStringLiteral("e&Xcluir"));
  btNovaTroca->setEnabled(editando || v_.PodeNovaTroca());
  btEditarTroca->setEnabled(!editando && temTrocas);
  btExcluirTroca->setEnabled(editando || temTrocas);
  // The vehicle list is locked during an edit because the change's next date and km are derived
  // from the current vehicle. The casts give the list one element type, as it mixes grids and
  // buttons.
  for (QWidget* w : {static_cast<QWidget*>(gradeVeiculos), static_cast<QWidget*>(gradeTrocas),
                     static_cast<QWidget*>(btNovoVeiculo), static_cast<QWidget*>(btEditarVeiculo),
                     static_cast<QWidget*>(btExcluirVeiculo)})
    w->setEnabled(!editando);
  mostraDetalhes();
}

void TPaginaOleo::mostraDetalhes() {
  TLXQuery& v = *v_.TBVeiculos;
  const bool tem = v.Active() && !v.IsEmpty();
  // With no vehicle each label gets an empty text, which also clears the details of the client
  // shown before, and no field is read from a closed or empty dataset.
  auto campo = [&](const char* nome) {
    return tem ? v.FieldByName(QLatin1String(nome)).AsString() : QString();
  };
  lbPlaca->setText(campo("MODELPLACA"));
  lbChassis->setText(campo("NUMSERIECHASSIS"));
  lbPatrimonio->setText(campo("NUMPATRIMONIO"));
  lbKilometragem->setText(campo("KILOMETRAGEM"));
  lbAno->setText(campo("ANO"));
  lbMarca->setText(campo("MARCA"));
  lbObs->setText(campo("OBS"));
  lbCor->setText(campo("COR"));
}

// Opens the vehicle editor for a new vehicle or for the current one. Without a client nothing
// opens, and editing also needs a current vehicle; in both cases AposVeiculo is not called.
void TPaginaOleo::veiculo(bool novo) {
  if (v_.Cliente() <= 0) return;
  if (!novo && v_.VeiculoAtual() <= 0) return;
  tfrmeditarveiculos editor(window());
  // The client is set before Novo, which takes no client argument.
  editor.SetCodigoCliente(v_.Cliente());
  if (novo)
    editor.Novo();
  else
    editor.Editar(v_.Cliente(), v_.VeiculoAtual());
  // Only an accepted editor reloads the vehicles, but AposVeiculo runs after a cancelled one too.
  if (TUIServicos::Atual().ExecutarModal(editor) == QDialog::Accepted)
    executa([this] { v_.ReabrirVeiculos(); });
  if (AposVeiculo) AposVeiculo();
}

void TPaginaOleo::excluirVeiculo() {
  if (v_.VeiculoAtual() <= 0) return;
  // The check comes before the question, so the user is not asked to confirm a delete that would
  // be refused. A refusal or an answer other than Yes ends here without calling AposVeiculo.
  if (!executa([this] { v_.VerificaExclusaoVeiculo(); })) return;
  if (messagedlgs(QStringLiteral("Tem certeza que deseja excluir este veículo?"), mtWarning, {mbYes, mbNo}) !=
      mrYes)
    return;
  executa([this] { v_.ExcluirVeiculo(); });
  if (AposVeiculo) AposVeiculo();
}

void TPaginaOleo::primeiroBotaoTroca() {
  if (v_.EditandoTroca()) {
    // The typed oil must be turned into a key before the save, because the check made on posting
    // looks at IDOLEO and not at the text. An empty combo clears IDOLEO, and GravarTroca is then
    // refused with the message about the oil type.
    v_.OleoDaTroca(cbOleoTroca->currentText());
    executa([this] { v_.GravarTroca(); });
    return;
  }
  executa([this] { v_.NovaTroca(); });
  ligacoes_->Refresh();
  // The focus is set last, since the panel holding this control is visible only once the new
  // change is being edited.
  edDataTroca->setFocus(Qt::OtherFocusReason);
}

// While a change is edited this button cancels it without asking; otherwise it deletes the current
// change after a confirmation.
void TPaginaOleo::terceiroBotaoTroca() {
  if (v_.EditandoTroca()) {
    v_.CancelarTroca();
    return;
  }
  if (messagedlgs(QStringLiteral("Confirma excluir troca de Óleo?"), mtConfirmation, {mbYes, mbNo}) != mrYes)
    return;
  executa([this] { v_.ExcluirTroca(); });
}
