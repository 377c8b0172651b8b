/*
 * Lays out a one-row editor for tax records above their list and binds its controls to the fields.
 * The form adds no methods of its own: after construction, keys, saving and state are handled by
 * RegistryForm.
 */
#include "registry/master/frmrqcadastro_tributos_saida.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

#include "core/filtrodecimal.h"
#include "core/rqdados.h"
#include "platform/data/databinder.h"
#include "registry/base/controles.h"
#include "registry/master/cadastrotributos.h"

TfrmRQCadastro_Tributos_Saida::TfrmRQCadastro_Tributos_Saida(QWidget* dono)
    : RegistryForm(dono, std::make_unique<TCadastroTributos>(*RQDados)) {
  setObjectName(QStringLiteral("frmRQCadastro_Tributos_Saida"));
  setWindowTitle(QStringLiteral("Cadastro de tributos"));
  resize(640, 460);
  auto* painel = Controle<QWidget>(this, "pnEdicao");
  auto* g = new QGridLayout(painel);
  g->setContentsMargins(0, 0, 0, 0);
  edCodigo = Edit(painel, "edCodigo");
  edCodigo->setReadOnly(true);
  // Together with read-only, this keeps Tab from stopping on a code that cannot be typed.
  edCodigo->setFocusPolicy(Qt::NoFocus);
  edValor = Edit(painel, "edValor");
  TFiltroDecimal::Instalar(edValor);
  cbTipo = Controle<QComboBox>(painel, "cbTipo");
  // The combo is bound to TIPO, so these items are the types a user can choose.
  cbTipo->addItems({QStringLiteral("ICMS"), QStringLiteral("ISS")});
  edIndice = Edit(painel, "edIndice");
  // Accepts whole numbers of up to six digits, unlike the two value edits, which use the decimal
  // filter.
  edIndice->setValidator(new QIntValidator(0, 999999, edIndice));
  edValorReducao = Edit(painel, "edValorReducao");
  TFiltroDecimal::Instalar(edValorReducao);
  ckPadrao = Controle<QCheckBox>(painel, "ckPadrao");
  ckPadrao->setText(QStringLiteral("Padrão"));
  const QStringList rotulos = {QStringLiteral("Código"), QStringLiteral("Valor"), QStringLiteral("Tipo"),
                               QStringLiteral("Índice"), QStringLiteral("Valor da redução")};
  const QList<QWidget*> edits = {edCodigo, edValor, cbTipo, edIndice, edValorReducao};
  // Each label sits in row 0 above its control in row 1. The loop counts edits but also indexes
  // rotulos, so a control added to one list needs its label at the same position in the other.
  for (int i = 0; i < edits.size(); ++i) {
    g->addWidget(new QLabel(rotulos[i], painel), 0, i);
    g->addWidget(edits[i], 1, i);
  }
  // The check box carries its own text and needs no label. With five edits in columns 0 to 4, it
  // lands in column 5.
  g->addWidget(ckPadrao, 1, int(edits.size()));
  InsereAcima(painel);
  // The titles follow the order of the fields, which differs from the order of the edits above:
  // INDICE is second here and VALOR fourth.
  MontaGrade({QStringLiteral("CODTRIBUTO"), QStringLiteral("INDICE"), QStringLiteral("TIPO"),
              QStringLiteral("VALOR"), QStringLiteral("PADRAO"), QStringLiteral("VALORREDUCAO")},
             {QStringLiteral("Código"), QStringLiteral("Índice"), QStringLiteral("Tipo"),
              QStringLiteral("Valor"), QStringLiteral("Padrão"), QStringLiteral("Valor Redução")});
  Logica().Abrir();
  ligacoes->Bind(edCodigo, QStringLiteral("CODTRIBUTO"));
  ligacoes->Bind(edValor, QStringLiteral("VALOR"));
  ligacoes->Bind(cbTipo, QStringLiteral("TIPO"));
  ligacoes->Bind(edIndice, QStringLiteral("INDICE"));
  ligacoes->Bind(edValorReducao, QStringLiteral("VALORREDUCAO"));
  ligacoes->Bind(ckPadrao, QStringLiteral("PADRAO"));
  AtualizaEstado();
}
