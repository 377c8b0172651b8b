/*
 * Binds the carrier fields of the current header row to their widgets and sends key presses in the
 * carrier edit to a search. The binder serves the three line edits, while the freight combo is
 * handled by hand: a choice writes the code and mostra reads it back. The header's signals lead to
 * mostra, which also takes the carrier's name from TBTrans. A key press passes through
 * eventFilter, PesquisaTransportadora and EscolheTransportadora, which writes the code and reopens
 * TBTrans. The panel keeps a reference to TNotasLancadas, which must outlive it.
 */
#include "workbench/paineltransportadora.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/data/databinder.h"
#include "workbench/notaslancadas.h"

using zun::data::TDataSet;
using zun::data::TDataSetState;

namespace {
// MODELOFRETE keeps the mode's code as text.
const char* const kModosFrete[][2] = {
    {"0", "Emitente"}, {"1", "Destinatário"}, {"2", "Terceiros"}, {"9", "Sem frete"}};
}  // namespace

TPainelTransportadora::TPainelTransportadora(TNotasLancadas& notas, QWidget* parent)
    : QWidget(parent), notas_(notas) {
  setObjectName(QStringLiteral("pnTransportadora"));
  TDataSet* d = notas_.TBNotas_Lancadas;
  edTransportadora = new QLineEdit(this);
  edTransportadora->setObjectName(QStringLiteral("edTransportadora"));
  lbNomeTransportadora = new QLabel(this);
  lbNomeTransportadora->setObjectName(QStringLiteral("lbNomeTransportadora"));
  cbModeloFrete = new QComboBox(this);
  cbModeloFrete->setObjectName(QStringLiteral("cbModeloFrete"));
  // The code travels as item data beside the visible text: "1 - Destinatário" carries "1", which
  // is what gets stored and searched for.
  for (const auto& m : kModosFrete)
    cbModeloFrete->addItem(QString::fromLatin1(m[0]) + QStringLiteral(" - ") + QString::fromUtf8(m[1]),
                           QString::fromLatin1(m[0]));
  edPlaca = new QLineEdit(this);
  edPlaca->setObjectName(QStringLiteral("edPlaca"));
  edPlaca->setMaxLength(8);
  edUFPlaca = new QLineEdit(this);
  edUFPlaca->setObjectName(QStringLiteral("edUFPlaca"));
  edUFPlaca->setMaxLength(2);

  binder_ = new zun::data::TDataBinder(d, this);
  binder_->Bind(edTransportadora, QStringLiteral("TRANSPORTADORA"));
  binder_->Bind(edPlaca, QStringLiteral("PLACAVEICULO"));
  binder_->Bind(edUFPlaca, QStringLiteral("UFPLACA"));
  // The freight mode: the item of the stored code; a choice while editing stores its code.
  connect(cbModeloFrete, &QComboBox::activated, this, [this, d](int i) {
    // In browse state the choice is dropped, so picking a mode does not start an edit. Qt emits
    // activated only on user action, so the setCurrentIndex in mostra cannot come back here and
    // write.
    if (!d->Active() || d->State() == TDataSetState::dsBrowse) return;
    d->FieldByName(QStringLiteral("MODELOFRETE")).SetAsString(cbModeloFrete->itemData(i).toString());
  });
  for (auto sinal : {&TDataSet::scrolled, &TDataSet::opened, &TDataSet::stateChanged})
    connect(d, sinal, this, &TPainelTransportadora::mostra);
  connect(d, &TDataSet::fieldChanged, this, &TPainelTransportadora::mostra);
  edTransportadora->installEventFilter(this);
  TRQDados& dados = notas_.Dados();
  // The name found is discarded because the label is filled from TBTrans; a search without a
  // choice becomes 0.
  PesquisaTransportadora = [&dados](int atual) {
    qint64 codigo = 0;
    QString nome;
    return dados.pesquisatransportadora(atual, codigo, nome) ? int(codigo) : 0;
  };

  auto* f = new QFormLayout(this);
  auto* linha = new QHBoxLayout;
  linha->addWidget(edTransportadora);
  linha->addWidget(lbNomeTransportadora, 1);
  f->addRow(QStringLiteral("Transportadora"), linha);
  f->addRow(QStringLiteral("Modalidade do frete"), cbModeloFrete);
  f->addRow(QStringLiteral("Placa"), edPlaca);
  f->addRow(QStringLiteral("UF Placa"), edUFPlaca);
  // The header may already be open at this point, and its earlier signals were not connected yet.
  mostra();
}

// Without a row, or with a code outside the four modes, the index is -1 and the combo shows no
// choice. The stored text is trimmed first, so "9 " still finds the item at index 3.
void TPainelTransportadora::mostra() {
  TDataSet* d = notas_.TBNotas_Lancadas;
  const bool linha = d->Active() && !d->IsEmpty();
  const int i =
      linha ? cbModeloFrete->findData(d->FieldByName(QStringLiteral("MODELOFRETE")).AsString().trimmed())
            : -1;
  cbModeloFrete->setCurrentIndex(i);
  TDataSet* t = notas_.TBTrans;
  lbNomeTransportadora->setText(t->Active() && !t->IsEmpty()
                                    ? t->FieldByName(QStringLiteral("nome_razaosocial")).AsString()
                                    : QString());
}

void TPainelTransportadora::EscolheTransportadora(int codigo) {
  TDataSet* d = notas_.TBNotas_Lancadas;
  if (!d->Active() || codigo <= 0) return;
  // Fields are written in an edit state; an edit or insertion already under way is continued.
  if (d->State() == TDataSetState::dsBrowse) d->Edit();
  d->FieldByName(QStringLiteral("TRANSPORTADORA")).SetAsInteger(codigo);
  TLXQuery* t = notas_.TBTrans;
  t->Close();
  t->ParamByName(QStringLiteral("codigo")).SetAsInteger(codigo);
  t->Open();
  // An unknown carrier keeps its code in the header, but the plate's state stays as it was.
  if (!t->IsEmpty())
    d->FieldByName(QStringLiteral("UFPLACA"))
        .SetAsString(t->FieldByName(QStringLiteral("estado")).AsString());
  // Reopening TBTrans is not connected to mostra, so the name label is refreshed here.
  mostra();
}

void TPainelTransportadora::Bloqueia(bool bloqueado) {
  for (QWidget* w : std::initializer_list<QWidget*>{edTransportadora, cbModeloFrete, edPlaca, edUFPlaca})
    w->setEnabled(!bloqueado);
}

// Returning true consumes the key, so a code cannot be typed by hand; Escape, Tab and Backtab go
// on to the edit, keeping cancel and focus movement working.
bool TPainelTransportadora::eventFilter(QObject* alvo, QEvent* evento) {
  if (alvo != edTransportadora || evento->type() != QEvent::KeyPress)
    return QWidget::eventFilter(alvo, evento);
  const int tecla = static_cast<QKeyEvent*>(evento)->key();
  if (tecla == Qt::Key_Escape || tecla == Qt::Key_Tab || tecla == Qt::Key_Backtab) return false;
  // Any other key opens the carrier search; without one the key does nothing.
  if (PesquisaTransportadora) {
    TDataSet* d = notas_.TBNotas_Lancadas;
    const int atual =
        d->Active() && !d->IsEmpty() ? d->FieldByName(QStringLiteral("TRANSPORTADORA")).AsInteger() : 0;
    if (const int c = PesquisaTransportadora(atual); c > 0) EscolheTransportadora(c);
  }
  return true;
}
