/*
 * Carries the keyboard and confirmation flow shared by the search dialogs. A derived dialog hands
 * its box, result and grid to DefinePartes, and its search fills the result through Reabre. Typing
 * sets the pending flag, a completed Reabre clears it, and done checks it before an accept goes
 * through. The filter on the application turns keys into these calls.
 */
#include "registry/search/dialogopesquisa.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "core/rqdados.h"
#include "registry/base/gradelista.h"

int CodigoLojaConfigurada() {
  TLXQuery* config = RQDados->TBConfig;
  if (config && config->Active() && !config->IsEmpty())
    return config->FieldByName(QStringLiteral("CODLOJA")).AsInteger();
  return RQDados->varcodigolojaatual;
}

TDialogoPesquisa::TDialogoPesquisa(QWidget* dono) : QDialog(dono) { qApp->installEventFilter(this); }

TDialogoPesquisa::~TDialogoPesquisa() { qApp->removeEventFilter(this); }

void TDialogoPesquisa::DefinePartes(QLineEdit* caixa, TLXQuery* resultado, TGradeLista* grade, TEnter enter) {
  caixa_ = caixa;
  resultado_ = resultado;
  grade_ = grade;
  enter_ = enter;
  // textEdited comes from typing and not from setText, so text placed by code does not mark a
  // search as pending.
  connect(caixa_, &QLineEdit::textEdited, this, [this] { pesquisando_ = true; });
  if (grade_) connect(grade_, &QAbstractItemView::doubleClicked, this, [this] { done(QDialog::Accepted); });
}

QVariant TDialogoPesquisa::ValorCampo(const QString& campo) const {
  if (!TemEscolha()) return {};
  return resultado_->FieldByName(campo).Value();
}

bool TDialogoPesquisa::TemEscolha() const {
  return resultado_ && resultado_->Active() && !resultado_->IsEmpty();
}

void TDialogoPesquisa::Reabre(const QString& sql, const QVariantMap& parametros) {
  resultado_->DisableControls();
  // The destructor attaches the controls again on each way out, also when Open throws.
  struct TReligar {
    TLXQuery* q;
    ~TReligar() { q->EnableControls(); }
  } religar{resultado_};
  resultado_->Close();
  resultado_->SetSQL(sql);
  for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
    resultado_->ParamByName(it.key()).Value = it.value();
  resultado_->Open();
  // Reached after Open returns normally; a failed search leaves the flag as it was.
  pesquisando_ = false;
}

void TDialogoPesquisa::FocaCaixa() {
  caixa_->setFocus();
  caixa_->selectAll();
}

bool TDialogoPesquisa::Tecla(QKeyEvent*) { return false; }

void TDialogoPesquisa::done(int r) {
  if (r == QDialog::Accepted) {
    if (pesquisando_) {
      FocaCaixa();
      return;
    }
    if (!TemEscolha()) {
      messagedlgs(MensagemSemEscolha(), TipoMensagemSemEscolha(), {mbOK});
      return;
    }
  }
  QDialog::done(r);
}

bool TDialogoPesquisa::eventFilter(QObject* alvo, QEvent* evento) {
  if (evento->type() != QEvent::KeyPress || !isVisible()) return QDialog::eventFilter(alvo, evento);
  auto* w = qobject_cast<QWidget*>(alvo);
  // The filter sits on the application, so keys of other windows, message boxes included, arrive
  // here and must pass untouched.
  if (!w || w->window() != this) return QDialog::eventFilter(alvo, evento);
  auto* e = static_cast<QKeyEvent*>(evento);
  if (Tecla(e)) return true;
  const bool naGrade = grade_ && (w == grade_ || w->parentWidget() == grade_ || grade_->hasFocus());
  const bool naCaixa = w == caixa_ || caixa_->hasFocus();
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      if (enter_ == TEnter::PesquisaOuConfirma) {
        if (pesquisando_)
          Pesquisar();
        else
          done(QDialog::Accepted);
        return true;
      }
      done(QDialog::Accepted);
      // Still visible means done refused. naCaixa was read before done moved the focus, so under
      // PesquisaNaCaixa an Enter in the grid with a search pending just focuses the box, and the
      // next Enter searches.
      if (isVisible() && (enter_ == TEnter::PesquisaSempre || naCaixa)) Pesquisar();
      return true;
    }
    case Qt::Key_F8:
      done(QDialog::Accepted);
      return true;
    case Qt::Key_Escape:
      reject();
      return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (naGrade || !resultado_ || !resultado_->Active()) return false;
      if (e->key() == Qt::Key_Up)
        resultado_->Prior();
      else
        resultado_->Next();
      LinhaMovida();
      return true;
    default:
      return false;
  }
}
