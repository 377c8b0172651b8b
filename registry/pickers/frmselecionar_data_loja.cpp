/*
 * Asks for a period, an operator and, if the store filters by hour, a start and an end time. The
 * chosen operator lives in a one-row memory table, not just in the list: the constructor creates
 * the row with 0, each change of the list rewrites it, and CodOperador() reads it back. The list
 * itself is filled on the first show. Closing passes through done(), which holds the dialog open
 * while the period is reversed.
 */
#include "registry/pickers/frmselecionar_data_loja.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "core/rqdados.h"
#include "platform/data/memtable.h"
#include "registry/base/controles.h"
#include "registry/pickers/horasfiltro.h"
#include "registry/pickers/listaseletor.h"

namespace {

// Makes a time edit that shows seconds, so a limit such as 23:59:00 is visible in full.
QTimeEdit* hora(QWidget* dono, const char* nome, QTime valor) {
  auto* t = Controle<QTimeEdit>(dono, nome);
  t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  t->setTime(valor);
  return t;
}

}  // namespace

TfrmSelecionar_Data_Loja::TfrmSelecionar_Data_Loja(QWidget* dono) : TDialogoSeletor(dono) {
  setObjectName(QStringLiteral("frmSelecionar_Data_Loja"));
  setWindowTitle(QStringLiteral("Selecionar operador por data"));
  dtInicio = Data("dtInicio");
  dtFim = Data("dtFim");
  lbOperador = new QLabel(QStringLiteral("Operador"), this);
  lbOperador->setObjectName(QStringLiteral("lbOperador"));
  cbOperador = Controle<QComboBox>(this, "cbOperador");
  cbOperador->setMinimumWidth(260);
  // Dereferences the global RQDados, so it must exist before this dialog is created.
  const THorasFiltro horas = HorasDoFiltro(*RQDados);
  tmInicio = hora(this, "tmInicio", horas.inicio);
  tmFim = hora(this, "tmFim", horas.fim);
  // Hidden edits keep their values: without the hour filter HoraInicio() and HoraFim() still
  // return 00:00:00 and 23:59:00, and callers need no special case.
  tmInicio->setVisible(horas.porHora);
  tmFim->setVisible(horas.porHora);
  btOK = Botao(this, "btOK", QStringLiteral("&OK"));
  btCancelar = Botao(this, "btCancelar", QStringLiteral("&Cancelar"));

  TBUsuarios = new TLXQuery(this);
  TBUsuarios->setObjectName(QStringLiteral("TBUsuarios"));
  TBUsuarios->SetSQL(QStringLiteral("select CODUSUARIO, NOME from USUARIOS order by NOME"));
  TBOperador = new zun::data::TMemTable(this);
  TBOperador->setObjectName(QStringLiteral("TBOperador"));
  TBOperador->AddField(QStringLiteral("ID"), zun::data::TFieldType::ftInteger);
  TBOperador->CreateDataSet();
  // The single row has to exist before anything else uses the table: escolheOperador() edits it in
  // place and CodOperador() reads it, even if the list is never touched or is hidden.
  TBOperador->Append();
  TBOperador->FieldByName(QStringLiteral("ID")).SetAsInteger(0);
  TBOperador->Post();

  auto* g = new QGridLayout;
  g->addWidget(new QLabel(QStringLiteral("Início"), this), 0, 0);
  g->addWidget(new QLabel(QStringLiteral("Fim"), this), 0, 1);
  g->addWidget(dtInicio, 1, 0);
  g->addWidget(dtFim, 1, 1);
  g->addWidget(tmInicio, 2, 0);
  g->addWidget(tmFim, 2, 1);
  g->addWidget(lbOperador, 3, 0, 1, 2);
  g->addWidget(cbOperador, 4, 0, 1, 2);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(btOK);
  botoes->addWidget(btCancelar);
  auto* l = new QVBoxLayout(this);
  l->addLayout(g);
  l->addStretch();
  l->addLayout(botoes);

  connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
  // Connected after the row is posted, so a change of the list finds a record to edit.
  connect(cbOperador, &QComboBox::currentIndexChanged, this, &TfrmSelecionar_Data_Loja::escolheOperador);
}

void TfrmSelecionar_Data_Loja::OcultaOperador() {
  lbOperador->hide();
  cbOperador->hide();
}

// The operator list opens when the dialog is shown and closes with it.
void TfrmSelecionar_Data_Loja::showEvent(QShowEvent* e) {
  carregaOperadores();
  TDialogoSeletor::showEvent(e);
}

void TfrmSelecionar_Data_Loja::carregaOperadores() {
  // Loads once per dialog. The fixed first item makes the count at least 1 after a load, so
  // showing the dialog again keeps the user's choice instead of resetting it.
  if (cbOperador->count() > 0) return;
  // The helper blocks the list's signals, so escolheOperador() does not run during the fill; the
  // row's initial 0 already agrees with the first item.
  PreencheLista(*cbOperador, *TBUsuarios, QStringLiteral("<Todos Operadores>"), QStringLiteral("CODUSUARIO"),
                QStringLiteral("NOME"));
}

void TfrmSelecionar_Data_Loja::escolheOperador(int indice) {
  TBOperador->Edit();
  // An index of -1 means no current item and is stored as 0, every operator; otherwise the key
  // comes from the item's data, not from its position.
  TBOperador->FieldByName(QStringLiteral("ID"))
      .SetAsInteger(indice < 0 ? 0 : cbOperador->itemData(indice).toInt());
  TBOperador->Post();
}

// Both accept() and reject() end here. Returning without the base call leaves the dialog open with
// the focus on the start date; a cancel skips the check, so a wrong period never traps the user.
// Equal dates pass, which allows a period of one day.
void TfrmSelecionar_Data_Loja::done(int r) {
  if (r == QDialog::Accepted && dtInicio->date() > dtFim->date()) {
    messagedlgs(QStringLiteral("a data de início não pode ser maior que a data de fim"), mtWarning, {mbOK});
    dtInicio->setFocus();
    return;
  }
  TDialogoSeletor::done(r);
}

QDate TfrmSelecionar_Data_Loja::DataInicio() const { return dtInicio->date(); }

QDate TfrmSelecionar_Data_Loja::DataFim() const { return dtFim->date(); }

int TfrmSelecionar_Data_Loja::CodOperador() const {
  return TBOperador->FieldByName(QStringLiteral("ID")).AsInteger();
}

QTime TfrmSelecionar_Data_Loja::HoraInicio() const { return tmInicio->time(); }

QTime TfrmSelecionar_Data_Loja::HoraFim() const { return tmFim->time(); }
