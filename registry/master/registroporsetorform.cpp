/*
 * Adds a sector grid and prefix search boxes above a registry's own list and locks them while a
 * row is edited. CaixaPesquisa builds each box, ties its text to a list and adds it to travados_,
 * which AtualizaEstado walks on each state change. Tecla steers plain Up and Down to the sectors
 * or the list and hands other keys to RegistryForm.
 */
#include "registry/master/registroporsetorform.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/lxquery.h"
#include "registry/base/controles.h"
#include "registry/master/cadastroporsetor.h"

RegistroPorSetorForm::RegistroPorSetorForm(QWidget* dono, std::unique_ptr<TCadastroPorSetor> logica)
    : RegistryForm(dono, std::move(logica)) {
  gradeSetor = new TGradeLista(this, PorSetor().TBSetor, "gradeSetor");
  gradeSetor->Colunas({QStringLiteral("NOMESETOR")}, {QStringLiteral("Setor")});
  gradeSetor->setMaximumHeight(150);
  InsereAcima(gradeSetor);
  edPesquisaSetor = CaixaPesquisa("edPesquisaSetor", QStringLiteral("&Pesquisar setor"), PorSetor().TBSetor,
                                  QStringLiteral("NOMESETOR"));
  travados_ << gradeSetor;
}

// The cast is unchecked and relies on the constructor accepting no other kind of logic.
TCadastroPorSetor& RegistroPorSetorForm::PorSetor() const {
  return static_cast<TCadastroPorSetor&>(Logica());
}

QLineEdit* RegistroPorSetorForm::CaixaPesquisa(const char* nome, const QString& rotulo, TLXQuery* lista,
                                               const QString& campo) {
  auto* painel = new QWidget(this);
  auto* l = new QHBoxLayout(painel);
  l->setContentsMargins(0, 0, 0, 0);
  auto* e = Edit(painel, nome);
  auto* r = new QLabel(rotulo, painel);
  r->setBuddy(e);
  l->addWidget(r);
  l->addWidget(e, 1);
  InsereAcima(painel);
  // The lambda keeps the raw list pointer, so the query must outlive the box.
  connect(e, &QLineEdit::textChanged, this,
          [lista, campo](const QString& t) { TCadastroPorSetor::LocalizaPrefixo(lista, campo, t); });
  travados_ << e;
  return e;
}

void RegistroPorSetorForm::AtualizaEstado() {
  RegistryForm::AtualizaEstado();
  const bool editando = Logica().Editando();
  for (QWidget* w : travados_) w->setEnabled(!editando);
}

bool RegistroPorSetorForm::Tecla(QWidget* alvo, QKeyEvent* e) {
  const int k = e->key();
  if ((k == Qt::Key_Down || k == Qt::Key_Up) && !(e->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) {
    if (edPesquisaSetor->hasFocus()) {
      if (edPesquisaSetor->isEnabled())
        k == Qt::Key_Down ? PorSetor().TBSetor->Next() : PorSetor().TBSetor->Prior();
      return true;
    }
    // While editing, or with the list's grid focused, nothing moves here, yet the key is still
    // reported as handled and does not reach RegistryForm::Tecla.
    if (!gradeLista->hasFocus() && !Logica().Editando())
      k == Qt::Key_Down ? Logica().Proximo() : Logica().Anterior();
    return true;
  }
  return RegistryForm::Tecla(alvo, e);
}
