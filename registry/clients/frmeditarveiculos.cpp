/*
 * Edits one vehicle in a modal-style dialog whose data and rules sit in a TCadastroVeiculo. A
 * TDataBinder ties the controls to that object's TBVeiculo, so values move between form and record
 * without code for each field. The caller sets the client code, then calls Novo or Editar before
 * showing the dialog. OK goes through confirmar, which closes only if the logic accepts the data;
 * every other way of finishing reaches done, which cancels the pending edit.
 */
#include "registry/clients/frmeditarveiculos.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/lxquery.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "platform/data/databinder.h"
#include "registry/base/controles.h"
#include "registry/base/maiusculas.h"
#include "registry/clients/veiculoscliente.h"

namespace {

// A label above its control in a grid.
template <class W>
W* celula(QGridLayout* g, int linha, int coluna, const QString& rotulo, W* w, int colunas = 1) {
  // The label goes in the given row and the control in the row below, so callers step rows by two
  // (0, 2, 4, 6). The label takes the control's parent, which keeps those of the oil group inside
  // its box.
  auto* r = new QLabel(rotulo, w->parentWidget());
  r->setBuddy(w);
  g->addWidget(r, linha, coluna, 1, colunas);
  g->addWidget(w, linha + 1, coluna, 1, colunas);
  return w;
}

// Builds a line edit limited to the given length and attaches the upper-case validator to it.
QLineEdit* maiusculas(QWidget* dono, const char* nome, int tamanho) {
  QLineEdit* e = Edit(dono, nome, tamanho);
  TValidadorMaiusculas::Aplicar(e);
  return e;
}

// The user may type a text that is not in the list. NoInsert keeps Qt from adding it as an item on
// Enter; the text reaches the logic through currentText in confirmar.
QComboBox* lista(QWidget* dono, const char* nome) {
  auto* c = Controle<QComboBox>(dono, nome);
  c->setEditable(true);
  c->setInsertPolicy(QComboBox::NoInsert);
  return c;
}

}  // namespace

// RQDados is dereferenced in the initializer list, so it must be set before this dialog is
// created.
tfrmeditarveiculos::tfrmeditarveiculos(QWidget* dono)
    : QDialog(dono), logica_(new TCadastroVeiculo(*RQDados, this)) {
  setObjectName(QStringLiteral("frmeditarveiculos"));
  setWindowTitle(QStringLiteral("Cadastro de veículos"));
  auto* l = new QVBoxLayout(this);
  auto* g = new QGridLayout;
  cbVeiculo = celula(g, 0, 0, QStringLiteral("Veículo"), lista(this, "cbVeiculo"), 2);
  edAno = celula(g, 0, 2, QStringLiteral("Ano"), Controle<QSpinBox>(this, "edAno"));
  // A QSpinBox stops at 99 by default, so without this range a year such as 2015 would be clamped
  // to 99.
  edAno->setRange(0, 9999);
  cbMarca = celula(g, 2, 0, QStringLiteral("Marca"), lista(this, "cbMarca"));
  edPlaca = celula(g, 2, 1, QStringLiteral("Placa"), maiusculas(this, "edPlaca", 20));
  edCor = celula(g, 2, 2, QStringLiteral("Cor"), maiusculas(this, "edCor", 20));
  edChassis = celula(g, 4, 0, QStringLiteral("Chassis"), maiusculas(this, "edChassis", 30));
  edPatrimonio = celula(g, 4, 1, QStringLiteral("Nº Patromônio"), maiusculas(this, "edPatrimonio", 30));
  edKilometragem =
      celula(g, 4, 2, QStringLiteral("Kilometragem"), Controle<QSpinBox>(this, "edKilometragem"));
  edKilometragem->setRange(0, 99999999);
  edObs = celula(g, 6, 0, QStringLiteral("Observações / Acessórios"), maiusculas(this, "edObs", 100), 3);
  l->addLayout(g);

  auto* oleo = Controle<QGroupBox>(this, "grTrocaOleo");
  oleo->setTitle(QStringLiteral("Troca de Óleo"));
  auto* go = new QGridLayout(oleo);
  cbOleo = celula(go, 0, 0, QStringLiteral("Tipo de Óleo"), lista(oleo, "cbOleo"));
  edPeriodoMeses =
      celula(go, 0, 1, QStringLiteral("Trocar a cada (Meses)"), Controle<QSpinBox>(oleo, "edPeriodoMeses"));
  edPeriodoMeses->setRange(0, 999);
  edTrocaKm =
      celula(go, 0, 2, QStringLiteral("Trocar a cada (Km)"), Controle<QDoubleSpinBox>(oleo, "edTrocaKm"));
  edLitros =
      celula(go, 0, 3, QStringLiteral("Litros para troca"), Controle<QDoubleSpinBox>(oleo, "edLitros"));
  // The default maximum of a QDoubleSpinBox is 99.99; an interval of 5000 km needs this wider
  // range.
  for (QDoubleSpinBox* d : {edTrocaKm, edLitros}) {
    d->setRange(0, 99999999);
    d->setDecimals(2);
    d->setButtonSymbols(QAbstractSpinBox::NoButtons);
  }
  l->addWidget(oleo);

  auto* botoes = new QHBoxLayout;
  btOK = Botao(this, "btOK", QStringLiteral("&OK - [F8]"));
  btCancelar = Botao(this, "btCancelar", QStringLiteral("&Cancelar - [ESC]"));
  botoes->addStretch(1);
  botoes->addWidget(btOK);
  botoes->addWidget(btCancelar);
  l->addLayout(botoes);

  TCadastroVeiculo& v = *logica_;
  // The binder follows TBVeiculo, so these bindings are made once and serve whichever vehicle is
  // opened later.
  ligacoes_ = new zun::data::TDataBinder(v.TBVeiculo, this);
  ligacoes_->Bind(edPlaca, QStringLiteral("MODELPLACA"));
  ligacoes_->Bind(edChassis, QStringLiteral("NUMSERIECHASSIS"));
  ligacoes_->Bind(edPatrimonio, QStringLiteral("NUMPATRIMONIO"));
  ligacoes_->Bind(edCor, QStringLiteral("COR"));
  ligacoes_->Bind(edObs, QStringLiteral("OBS"));
  ligacoes_->Bind(edAno, QStringLiteral("ANO"));
  ligacoes_->Bind(edKilometragem, QStringLiteral("KILOMETRAGEM"));
  ligacoes_->Bind(edPeriodoMeses, QStringLiteral("TROCAOLEOPERIODOMESES"));
  ligacoes_->Bind(edTrocaKm, QStringLiteral("TROCAOLEOKM"));
  ligacoes_->Bind(edLitros, QStringLiteral("LITROSOLEO"));
  // The lookups are bound when TBVeiculo opens, not while the form is built. Each pairs a key
  // field of the vehicle with a lookup table's key and the text to show.
  connect(v.TBVeiculo, &zun::data::TDataSet::opened, this, [this] {
    TCadastroVeiculo& c = *logica_;
    ligacoes_->BindLookup(cbVeiculo, QStringLiteral("ID_VEI_EQUI_APAR"), c.TBTipos,
                          QStringLiteral("ID_VEI_EQUI_APAR"), QStringLiteral("VEICULOEQUIPAAPARELHO"));
    ligacoes_->BindLookup(cbMarca, QStringLiteral("ID_MARCA"), c.TBMarcas, QStringLiteral("ID_MARCA"),
                          QStringLiteral("MARCA"));
    ligacoes_->BindLookup(cbOleo, QStringLiteral("IDOLEO"), c.TBOleos, QStringLiteral("ID"),
                          QStringLiteral("DESCRICAO"));
  });
  // OK is tied to confirmar, not to accept, so that a refused save leaves the dialog open.
  connect(btOK, &QPushButton::clicked, this, &tfrmeditarveiculos::confirmar);
  connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

tfrmeditarveiculos::~tfrmeditarveiculos() = default;

// These accessors read and write the logic object directly; the dialog keeps no copy that could
// drift from it.
int tfrmeditarveiculos::CodigoCliente() const { return logica_->codigocliente; }
void tfrmeditarveiculos::SetCodigoCliente(int c) { logica_->codigocliente = c; }
int tfrmeditarveiculos::CodigoOS() const { return logica_->varCodigoOS; }
void tfrmeditarveiculos::SetCodigoOS(int c) { logica_->varCodigoOS = c; }

// Set the client code first. Refresh then brings the controls in line with the new record.
void tfrmeditarveiculos::Novo() {
  logica_->Novo();
  ligacoes_->Refresh();
}

void tfrmeditarveiculos::Editar(int codcli, int codobj) {
  logica_->Abrir(codcli, codobj);
  // When no vehicle matches the two codes, the record is not put in edit and the controls are
  // refreshed over an empty query.
  if (!logica_->TBVeiculo->IsEmpty()) logica_->TBVeiculo->Edit();
  ligacoes_->Refresh();
}

// The combo texts are passed beside the bound fields because a newly typed text has no key yet. An
// ERecusa is shown and the dialog stays open with the typed data; other exceptions are not caught
// here.
void tfrmeditarveiculos::confirmar() {
  try {
    logica_->Confirmar(edPlaca->text(), cbVeiculo->currentText(), cbMarca->currentText(),
                       cbOleo->currentText());
  } catch (const ERecusa& r) {
    MostrarRecusa(*this, r);
    return;
  }
  accept();
}

// QDialog sends accept, reject and the window's close button through done, so this one place drops
// the edit for every result but Accepted. After a successful confirmar nothing is cancelled.
void tfrmeditarveiculos::done(int r) {
  if (r != QDialog::Accepted) logica_->Cancelar();
  QDialog::done(r);
}

// The shortcuts click the buttons, so a disabled button also disables its key. Return and keypad
// Enter move to the next field and do not reach QDialog, which would otherwise press a default
// button.
void tfrmeditarveiculos::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_F8:
      btOK->click();
      return;
    case Qt::Key_Escape:
      btCancelar->click();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      focusNextChild();
      return;
    default:
      QDialog::keyPressEvent(e);
  }
}
