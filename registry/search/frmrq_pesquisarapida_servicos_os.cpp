/*
 * Lists services by a code or description prefix and lets the user add or edit one without leaving
 * the list. The text box, query and grid are handed to TDialogoPesquisa through DefinePartes, and
 * this class supplies the hooks for searching, extra keys and row moves. Every search here goes
 * through procura, which extends the base select in camposclientes and passes it to Reabre. Adding
 * and editing are delegated to RQDados, which receives the same query.
 */
#include "registry/search/frmrq_pesquisarapida_servicos_os.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "registry/base/controles.h"
#include "registry/base/gradelista.h"
#include "registry/base/maiusculas.h"
#include "registry/search/largurasgrade.h"

using zun::data::TDataSet;

tfrmrq_pesquisarapida_servicos_os::tfrmrq_pesquisarapida_servicos_os(QWidget* dono) : TDialogoPesquisa(dono) {
  setObjectName(QStringLiteral("frmrq_pesquisarapida_servicos_os"));
  setWindowTitle(QStringLiteral("Pesquisar Clientes"));
  TBClientes = new TLXQuery(this);
  TBClientes->setObjectName(QStringLiteral("TBClientes"));
  TBClientes->SetSQL(QStringLiteral("select CODSERV, DESCRICAO, VALOR, COMISSAO from SERVICOS"));
  // Kept as the stem of every later query. procura appends its where and order by to it, so it
  // must contain neither.
  camposclientes = TBClientes->SQL();
  edPesq = Edit(this, "edPesq");
  TValidadorMaiusculas::Aplicar(edPesq);
  rdCodigo = Controle<QRadioButton>(this, "rdCodigo");
  rdCodigo->setText(QStringLiteral("&1 - Código"));
  rdCodigo->setChecked(true);
  rzBtnNome = Controle<QRadioButton>(this, "rzBtnNome");
  rzBtnNome->setText(QStringLiteral("&2 - Nome"));
  btnNovo = Botao(this, "btnNovo", QStringLiteral("Novo - [F2]"));
  btnEditar = Botao(this, "btnEditar", QStringLiteral("Editar - [F3]"));
  btnOK = Botao(this, "btnOK", QStringLiteral("OK"));
  btnCancelar = Botao(this, "btnCancelar", QStringLiteral("Cancelar"));
  btnOK->hide();
  btnCancelar->hide();
  grade = new TGradeLista(this, TBClientes, "gradeServicos");
  grade->Colunas({QStringLiteral("CODSERV"), QStringLiteral("DESCRICAO"), QStringLiteral("VALOR"),
                  QStringLiteral("COMISSAO")},
                 {QStringLiteral("Código"), QStringLiteral("Serviço"), QStringLiteral("Valor"),
                  QStringLiteral("Comissão")});
  grade->setAlternatingRowColors(true);
  QPalette p = grade->palette();
  p.setColor(QPalette::AlternateBase, QColor(0xF9, 0xF4, 0xEC));  // 15529209 as BGR
  grade->setPalette(p);
  DefinePartes(edPesq, TBClientes, grade, TEnter::PesquisaNaCaixa);

  connect(btnOK, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnNovo, &QPushButton::clicked, this, &tfrmrq_pesquisarapida_servicos_os::novo);
  connect(btnEditar, &QPushButton::clicked, this, &tfrmrq_pesquisarapida_servicos_os::editar);
  // Choosing a radio only returns the focus to the text box; Pesquisar reads the radios when the
  // search runs.
  for (QRadioButton* r : {rdCodigo, rzBtnNome})
    connect(r, &QRadioButton::clicked, this, [this] { FocaCaixa(); });
  // The edit button follows each change of the list, because editar reads the current row and
  // needs one to exist.
  for (auto sinal : {&TDataSet::opened, &TDataSet::closed, &TDataSet::rowsChanged})
    connect(TBClientes, sinal, this, [this] { btnEditar->setEnabled(TemEscolha()); });

  auto* topo = new QHBoxLayout;
  topo->addWidget(edPesq, 1);
  topo->addWidget(rdCodigo);
  topo->addWidget(rzBtnNome);
  auto* botoes = new QHBoxLayout;
  botoes->addWidget(btnNovo);
  botoes->addWidget(btnEditar);
  botoes->addStretch(1);
  botoes->addWidget(btnOK);
  botoes->addWidget(btnCancelar);
  auto* l = new QVBoxLayout(this);
  l->addLayout(topo);
  l->addWidget(grade, 1);
  l->addLayout(botoes);
  LargurasEmCaracteres(grade, {10, 47, 10, 10});
  // The price and the commission with two decimals.
  TBClientes->AfterOpen = [](TDataSet& d) {
    for (const char* campo : {"VALOR", "COMISSAO"})
      d.FieldByName(QLatin1String(campo)).DisplayFormat = QStringLiteral("###,###,##0.00;-###,###,##0.00");
  };
  resize(760, 420);
  // Opened last, with AfterOpen and the signal connections in place, so the first rows also get
  // their formats and set the edit button.
  TBClientes->Open();
}

// Any campo other than 1 searches the description. Column and order come from fixed literals, so
// only the user's text needs a parameter.
void tfrmrq_pesquisarapida_servicos_os::procura(int campo, const QString& texto) {
  // The code is compared as text to allow a prefix but sorted by the column itself: "1" finds 1,
  // 12 and 105 in that order, where text order would put 105 before 12.
  const QString coluna =
      campo == 1 ? QStringLiteral("CAST(codserv AS VARCHAR(11))") : QStringLiteral("descricao");
  const QString ordem = campo == 1 ? QStringLiteral("codserv") : QStringLiteral("descricao");
  if (texto.trimmed().isEmpty()) {
    Reabre(camposclientes + QStringLiteral(" order by ") + ordem);
    return;
  }
  // Both sides are in upper case, so the match ignores case. "starting with" has no wildcards, so
  // a typed "%" is an ordinary character.
  Reabre(camposclientes +
             QStringLiteral(" where upper(%1) starting with :filtro order by %2").arg(coluna, ordem),
         {{QStringLiteral("filtro"), texto.toUpper()}});
}

void tfrmrq_pesquisarapida_servicos_os::Pesquisar() {
  procura(rzBtnNome->isChecked() ? 2 : 1, edPesq->text());
}

QString tfrmrq_pesquisarapida_servicos_os::MensagemSemEscolha() const {
  return QStringLiteral("é necessário selecionar um cliente ou pressionar esc para cancelar.");
}

// Returns true for F2 and F3 even when their button is disabled, so the key counts as handled and
// goes no further. Clicking the button keeps key and mouse on one path.
bool tfrmrq_pesquisarapida_servicos_os::Tecla(QKeyEvent* e) {
  QPushButton* b = e->key() == Qt::Key_F2 ? btnNovo : e->key() == Qt::Key_F3 ? btnEditar : nullptr;
  if (!b) return false;
  if (b->isEnabled()) b->click();
  return true;
}

// The text is left selected after a row move, so the next typed character starts a new search
// text.
void tfrmrq_pesquisarapida_servicos_os::LinhaMovida() { edPesq->selectAll(); }

void tfrmrq_pesquisarapida_servicos_os::showEvent(QShowEvent* e) {
  TDialogoPesquisa::showEvent(e);
  // Only the first show loads the full list by description, replacing the unordered one from the
  // constructor. Later shows keep the last search.
  if (mostrado_) return;
  mostrado_ = true;
  procura(2, QString());
}

void tfrmrq_pesquisarapida_servicos_os::novo() {
  const int codigo = RQDados->inserirservico(TBClientes);
  // Shows the service by its returned code. The search is by prefix, so 12 may also bring 120, but
  // the order by code puts 12 first.
  procura(1, QString::number(codigo));
  FocaCaixa();
}

// The code is taken from the current row, which btnEditar guarantees by being enabled only while
// there is a choice.
void tfrmrq_pesquisarapida_servicos_os::editar() {
  RQDados->editarservico(TBClientes->FieldByName(QStringLiteral("CODSERV")).AsInteger(), TBClientes);
  FocaCaixa();
}
