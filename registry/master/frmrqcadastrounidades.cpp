/*
 * Maintains units of measure and also lets a caller pick one, read through CodUnidade once the
 * dialog is accepted. AtualizaEstado switches between the edit panel and the OK panel according to
 * Logica().Editando(). Keys are taken first by Tecla, where F8, or Enter in the search edit, saves
 * a pending edit and then confirms, while F2 starts an edit.
 */
#include "registry/master/frmrqcadastrounidades.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/filtrodecimal.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/data/databinder.h"
#include "platform/ui/uiservicos.h"
#include "registry/base/controles.h"
#include "registry/base/maiusculas.h"
#include "registry/master/cadastrounidades.h"

tfrmrqcadastrounidades::tfrmrqcadastrounidades(QWidget* dono)
    : RegistryForm(dono, std::make_unique<TCadastroUnidades>(*RQDados)) {
  setObjectName(QStringLiteral("frmrqcadastrounidades"));
  setWindowTitle(QStringLiteral("Cadastro de Unidades"));
  resize(620, 460);

  pnEdicao = Controle<QWidget>(this, "pnEdicao");
  auto* g = new QGridLayout(pnEdicao);
  g->setContentsMargins(0, 0, 0, 0);
  // Caps the unit at six characters; the validator on the next line handles its case.
  edUnidade = Edit(pnEdicao, "edUnidade", 6);
  TValidadorMaiusculas::Aplicar(edUnidade);
  edFator = Edit(pnEdicao, "edFator");
  TFiltroDecimal::Instalar(edFator);
  edDescricaoSped = Edit(pnEdicao, "edDescricaoSped", 30);
  ckParticionar = Controle<QCheckBox>(pnEdicao, "ckParticionar");
  ckParticionar->setText(QStringLiteral("Permitir vender particionado"));
  edPesquisa = Edit(pnEdicao, "edPesquisa");
  g->addWidget(new QLabel(QStringLiteral("Unidade"), pnEdicao), 0, 0);
  g->addWidget(edUnidade, 1, 0);
  g->addWidget(new QLabel(QStringLiteral("Fator"), pnEdicao), 0, 1);
  g->addWidget(edFator, 1, 1);
  g->addWidget(new QLabel(QStringLiteral("Descrição SPED"), pnEdicao), 0, 2);
  g->addWidget(edDescricaoSped, 1, 2);
  g->addWidget(ckParticionar, 1, 3);
  g->addWidget(new QLabel(QStringLiteral("Pesquisar"), pnEdicao), 2, 0);
  g->addWidget(edPesquisa, 3, 0, 1, 4);
  g->setColumnStretch(2, 1);
  InsereAcima(pnEdicao);
  MontaGrade({QStringLiteral("UNIDADE"), QStringLiteral("DESCRICAOSPED"), QStringLiteral("FATOR"),
              QStringLiteral("PARTICIONAR")},
             {QStringLiteral("Unidade"), QStringLiteral("Descr. SPED"), QStringLiteral("Fator"),
              QStringLiteral("Particionar")});

  // Columns count from 0, so 3 is PARTICIONAR; the number must follow if the fields above are
  // reordered.
  gradeLista->ColunaMarcada(3);
  btEditar = Botao(pnBotoes, "btEditar", QStringLiteral("&Editar - [F2]"));
  // Inserting at btNovo's index puts the edit button just before it. The cast relies on the button
  // panel having a horizontal layout.
  static_cast<QHBoxLayout*>(pnBotoes->layout())->insertWidget(pnBotoes->layout()->indexOf(btNovo), btEditar);
  pnOK = PainelOK(btOK, btCancelar, QStringLiteral("&OK - [F8]"), QStringLiteral("&Cancelar - [Esc]"));

  connect(btEditar, &QPushButton::clicked, this, &tfrmrqcadastrounidades::editar);
  connect(btOK, &QPushButton::clicked, this, &tfrmrqcadastrounidades::confirmar);
  // The search runs at each change of the text, with no need for Enter.
  connect(edPesquisa, &QLineEdit::textChanged, this,
          [this](const QString& t) { Unidades().LocalizaPrefixo(t); });

  Unidades().Abrir();
  ligacoes->Bind(edUnidade, QStringLiteral("UNIDADE"));
  ligacoes->Bind(edFator, QStringLiteral("FATOR"));
  ligacoes->Bind(edDescricaoSped, QStringLiteral("DESCRICAOSPED"));
  ligacoes->Bind(ckParticionar, QStringLiteral("PARTICIONAR"));
  AtualizaEstado();
}

TCadastroUnidades& tfrmrqcadastrounidades::Unidades() const {
  return static_cast<TCadastroUnidades&>(Logica());
}

int tfrmrqcadastrounidades::CodUnidade() const {
  TLXQuery* t = Unidades().TBUnidades;
  // Gives 0 when the query is closed or empty, so a caller can tell that no unit is current.
  return t->Active() && !t->IsEmpty() ? t->FieldByName(QStringLiteral("CODUNIDADE")).AsInteger() : 0;
}

void tfrmrqcadastrounidades::editar() {
  // Focus moves to the unit just when Editar went through; after a failure it stays where it was.
  if (Executa([this] { Unidades().Editar(); })) Foca(QStringLiteral("edUnidade"));
}

void tfrmrqcadastrounidades::confirmar() {
  TLXQuery* t = Unidades().TBUnidades;
  // Accepting without a current unit would leave the caller nothing to read, so the dialog stays
  // open.
  if (!t->Active() || t->IsEmpty()) {
    TUIServicos::Atual().MensagemPadrao(QStringLiteral("É necessário escolher uma unidade primeiro."),
                                        mtError, {mbOK});
    return;
  }
  accept();
}

// A pending edit is saved, with its checks, before the form closes accepted.
void tfrmrqcadastrounidades::gravarEConfirmar() {
  // Outside an edit the save is skipped. If the save fails, the form stays open with the edit
  // still at hand.
  if (Logica().Editando() && !Executa([this] { Logica().NovoOuGravar(); })) return;
  confirmar();
}

void tfrmrqcadastrounidades::AtualizaEstado() {
  RegistryForm::AtualizaEstado();
  const bool editando = Logica().Editando();
  pnEdicao->setVisible(editando);
  // The OK panel is hidden during an edit, yet F8 still confirms then, because it goes through
  // gravarEConfirmar and not through the button.
  pnOK->setVisible(!editando);
  TLXQuery* t = Unidades().TBUnidades;
  // Editing needs a current row, so the button is off for a closed or empty query as well as
  // during an edit.
  btEditar->setEnabled(!editando && t->Active() && !t->IsEmpty());
}

bool tfrmrqcadastrounidades::Tecla(QWidget* alvo, QKeyEvent* e) {
  // Combinations with Alt or Ctrl are left unhandled here and do not reach the base form's Tecla
  // either.
  if (e->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) return false;
  const bool editando = Logica().Editando();
  switch (e->key()) {
    case Qt::Key_F2:
      // F2 counts as handled even when the button is disabled.
      if (btEditar->isEnabled()) btEditar->click();
      return true;
    case Qt::Key_F8:
      gravarEConfirmar();
      return true;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
      // During an edit the page keys are swallowed without moving, so they cannot leave the record
      // being edited.
      if (!editando) e->key() == Qt::Key_PageDown ? Logica().Proximo() : Logica().Anterior();
      return true;
    case Qt::Key_Down:
    case Qt::Key_Up:
      // Break leaves the switch, and the key goes on to the base form; the arrows move the record
      // here just when pressed in the search edit.
      if (alvo != edPesquisa) break;
      // Unlike the page keys, the arrows are not held back during an edit, and the move runs
      // through Executa.
      Executa([&] { e->key() == Qt::Key_Down ? Logica().Proximo() : Logica().Anterior(); });
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (alvo != edPesquisa) break;
      gravarEConfirmar();
      return true;
    default:
      break;
  }
  return RegistryForm::Tecla(alvo, e);
}
