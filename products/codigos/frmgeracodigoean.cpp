/*
 * Edits the settings for automatic product codes, which live in two places: workstation keys, and
 * the store's row in CONFSISTEMA. The constructor loads both, binding the two prefix fields to a
 * query of its own. Every way of closing goes through done, which saves on result 1 and drops the
 * pending row edit on any other.
 */
#include "products/codigos/frmgeracodigoean.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "core/rqdados.h"
#include "platform/data/databinder.h"
#include "registry/base/controles.h"

TfrmGeraCodigoEAN::TfrmGeraCodigoEAN(QWidget* dono) : QDialog(dono) {
  setObjectName(QStringLiteral("frmGeraCodigoEAN"));
  setWindowTitle(QStringLiteral("Gerar código EAN13"));
  TRQDados& d = *RQDados;
  ckGeraDigito = Controle<QCheckBox>(this, "ckGeraDigito");
  ckGeraDigito->setText(QStringLiteral("Gerar dígito EAN13"));
  edContagem = Edit(this, "edContagem", 12);
  edContagem->setValidator(new QIntValidator(0, 999999999, edContagem));
  edPais = Edit(this, "edPais", 3);
  edEmpresa = Edit(this, "edEmpresa", 6);
  for (QLineEdit* e : {edPais, edEmpresa}) e->setValidator(new QIntValidator(0, 999999, e));
  btOK = Botao(this, "btOK", QStringLiteral("&OK"));
  btCancelar = Botao(this, "btCancelar", QStringLiteral("&Cancelar"));

  // Only the exact text "1" ticks the box; any other stored text leaves it clear.
  ckGeraDigito->setChecked(d.lechavestring(chave(), QStringLiteral("0"), QStringLiteral("GeraDigitoEan13")) ==
                           QLatin1String("1"));
  edContagem->setText(
      d.lechavestring(chave(), QStringLiteral("1"), QStringLiteral("Digito Inicial de Contagem")));
  TBConfig = new TLXQuery(this, d.ZConnection1);
  TBConfig->setObjectName(QStringLiteral("TBConfig"));
  TBConfig->SetSQL(
      QStringLiteral("select CODLOJA, GTIN_PAIS, GTIN_EMPRESA, GTIN_PRODUTO from CONFSISTEMA where "
                     "CODLOJA = :codloja"));
  TBConfig->ParamByName(QStringLiteral("codloja")).SetAsInteger(d.varcodigolojaatual);
  TBConfig->Open();
  auto* ligacoes = new zun::data::TDataBinder(TBConfig, this);
  ligacoes->Bind(edPais, QStringLiteral("GTIN_PAIS"));
  ligacoes->Bind(edEmpresa, QStringLiteral("GTIN_EMPRESA"));
  // The row is put in edit state at once, so done must either post or cancel it. A store without a
  // configuration row has nothing to edit.
  if (!TBConfig->IsEmpty()) TBConfig->Edit();

  auto* g = new QGridLayout(this);
  g->addWidget(ckGeraDigito, 0, 0, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("Iniciar contagem em..."), this), 1, 0);
  g->addWidget(edContagem, 1, 1);
  g->addWidget(new QLabel(QStringLiteral("Código do país"), this), 2, 0);
  g->addWidget(edPais, 2, 1);
  g->addWidget(new QLabel(QStringLiteral("Código da empresa"), this), 3, 0);
  g->addWidget(edEmpresa, 3, 1);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(btOK);
  botoes->addWidget(btCancelar);
  g->addLayout(botoes, 4, 0, 1, 2);
  resize(360, 170);
  connect(btOK, &QPushButton::clicked, this, [this] { done(1); });
  connect(btCancelar, &QPushButton::clicked, this, [this] { done(7); });
}

QString TfrmGeraCodigoEAN::chave() const { return RQDados->registromestre + QStringLiteral("config"); }

// Posts the store row first, because that step can be refused. On a failure the message is shown
// and the dialog stays open with the workstation keys still unwritten. Escape arrives here with
// result 0 and so cancels like the button.
void TfrmGeraCodigoEAN::done(int r) {
  if (r == 1) {
    try {
      TBConfig->CheckBrowseMode();
    } catch (const std::exception& e) {
      messagedlgs(QString::fromUtf8(e.what()), mtError, {mbOK});
      return;
    }
    RQDados->gravachavestring(chave(), ckGeraDigito->isChecked() ? QStringLiteral("1") : QStringLiteral("0"),
                              QStringLiteral("GeraDigitoEan13"));
    // Passing through a number normalises the text: "0012" is stored as "12" and an empty field as
    // "0".
    RQDados->gravachavestring(chave(), QString::number(edContagem->text().trimmed().toLongLong()),
                              QStringLiteral("Digito Inicial de Contagem"));
    // The program's shared configuration dataset is separate from this dialog's query and would
    // otherwise keep the prefixes it read earlier.
    RQDados->TBConfig->Refresh();
  } else if (TBConfig->Active() && TBConfig->State() != zun::data::TDataSetState::dsBrowse) {
    TBConfig->Cancel();
  }
  QDialog::done(r);
}
