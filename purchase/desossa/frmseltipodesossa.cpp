/*
 * Collects the name, model and source product of a cutting layout and, in a second and smaller
 * dialog, the name of a new cut. In the layout dialog both the search and Preenche go through
 * mostraProduto, which keeps the product code and the shown name in step, and confirma accepts
 * only with a product and a name present. The cut dialog has no buttons and is confirmed from the
 * keyboard. Neither dialog saves a layout or a cut; the getters hand out what was entered.
 */
#include "purchase/desossa/frmseltipodesossa.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/messagedlgs.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "purchase/desossa/gradedesossas.h"
#include "purchase/itemnota/cadastrorapido.h"

namespace {
QPushButton* botao(QWidget* dono, const char* nome, const QString& texto) {
  auto* b = new QPushButton(texto, dono);
  b->setObjectName(QLatin1String(nome));
  // In a QDialog push buttons are auto-default and Enter would click one of them; switching this
  // off leaves Enter in edProduto to the product search.
  b->setAutoDefault(false);
  return b;
}
}  // namespace

// Only a reference is kept, so the given dados, or the global RQDados when it is null, must exist
// and outlive the dialog.
tfrmrq_seltipodesossa::tfrmrq_seltipodesossa(QWidget* dono, TRQDados* dados)
    : TDialogoSeletor(dono), dados_(dados ? *dados : *RQDados) {
  setObjectName(QStringLiteral("frmrq_seltipodesossa"));
  setWindowTitle(QStringLiteral("Selecionar tipo de desossa"));
  auto* raiz = new QVBoxLayout(this);
  raiz->addWidget(new QLabel(QStringLiteral("Nome da desossa"), this));
  edNome = new QLineEdit(this);
  edNome->setObjectName(QStringLiteral("edNome"));
  edNome->setMaxLength(40);
  raiz->addWidget(edNome);

  auto* modelo = new QGroupBox(QStringLiteral("Modelo"), this);
  modelo->setObjectName(QStringLiteral("rgModelo"));
  auto* g = new QGridLayout(modelo);
  const QStringList modelos = TGradeDesossas::Modelos();
  for (int i = 0; i < int(modelos.size()); ++i) {
    auto* r = new QRadioButton(modelos.at(i), modelo);
    r->setObjectName(QStringLiteral("rbModelo%1").arg(i + 1));
    rbModelos << r;
    // Three models to a row: index 4 lands in row 1, column 1, and its button is rbModelo5.
    g->addWidget(r, i / 3, i % 3);
  }
  // One model is checked from the start, so Grupo has a real choice to report even if the group is
  // never touched.
  rbModelos.first()->setChecked(true);
  raiz->addWidget(modelo);

  raiz->addWidget(new QLabel(QStringLiteral("Produto da desossa"), this));
  auto* busca = new QHBoxLayout;
  edProduto = new QLineEdit(this);
  edProduto->setObjectName(QStringLiteral("edProduto"));
  auto* btProcura = botao(this, "btProcuraProduto", QStringLiteral("..."));
  btProcura->setFocusPolicy(Qt::NoFocus);
  busca->addWidget(edProduto, 1);
  busca->addWidget(btProcura);
  raiz->addLayout(busca);
  lbProduto = new QLabel(this);
  lbProduto->setObjectName(QStringLiteral("lbProduto"));
  raiz->addWidget(lbProduto);

  auto* botoes = new QHBoxLayout;
  auto* cadastro = botao(this, "btCadastroProdutos", QStringLiteral("Cadastro de Produtos"));
  auto* ok = botao(this, "btOK", QStringLiteral("&OK - [F8]"));
  auto* cancelar = botao(this, "btCancelar", QStringLiteral("&Cancelar - [ESC]"));
  botoes->addWidget(cadastro);
  botoes->addStretch(1);
  botoes->addWidget(ok);
  botoes->addWidget(cancelar);
  raiz->addLayout(botoes);
  DefineBotaoF8(ok);

  connect(edProduto, &QLineEdit::returnPressed, this, &tfrmrq_seltipodesossa::ProcuraProduto);
  connect(btProcura, &QPushButton::clicked, this, &tfrmrq_seltipodesossa::ProcuraProduto);
  connect(cadastro, &QPushButton::clicked, this,
          [this] { zun::itemnota::AbreCadastroRapido(edProduto->text()); });
  connect(ok, &QPushButton::clicked, this, &tfrmrq_seltipodesossa::confirma);
  connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

QString tfrmrq_seltipodesossa::Nome() const { return edNome->text(); }

// The button's position plus one is the GRUPO, so rbModelos must keep the order of
// TGradeDesossas::Modelos.
int tfrmrq_seltipodesossa::Grupo() const {
  for (int i = 0; i < int(rbModelos.size()); ++i)
    if (rbModelos.at(i)->isChecked()) return i + 1;
  return 1;
}

void tfrmrq_seltipodesossa::Preenche(const QString& nome, int produto, int grupo) {
  edNome->setText(nome);
  // GRUPO 3 checks the button at index 2; a value outside the list leaves the current choice
  // alone.
  if (grupo >= 1 && grupo <= int(rbModelos.size())) rbModelos.at(grupo - 1)->setChecked(true);
  mostraProduto(produto);
}

void tfrmrq_seltipodesossa::mostraProduto(int produto) {
  // The code is stored as it comes, and a code of 0 or less also clears the label, so no old name
  // stays beside a missing product.
  codProduto_ = produto;
  lbProduto->setText(produto > 0 ? TGradeDesossas::NomeProduto(dados_, produto) : QString());
}

// The result replaces the earlier product even when nothing is found. Text typed in edProduto
// without a search does not change the chosen product.
void tfrmrq_seltipodesossa::ProcuraProduto() { mostraProduto(dados_.ProcuraProduto(0, edProduto->text())); }

void tfrmrq_seltipodesossa::confirma() {
  try {
    // The check looks at the found code, not at the search text. Each refusal carries the object
    // name of the edit it concerns.
    if (codProduto_ <= 0)
      throw ERecusa(QStringLiteral("É necessário escolher um produto"), QStringLiteral("edProduto"));
    if (edNome->text().trimmed().isEmpty())
      throw ERecusa(QStringLiteral("O nome da desossa é inválido"), QStringLiteral("edNome"));
  } catch (const ERecusa& r) {
    MostrarRecusa(*this, r);
    return;
  }
  accept();
}

void tfrmrq_seltipodesossa::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F5) {
    zun::itemnota::AbreCadastroRapido(edProduto->text());
    return;
  }
  TDialogoSeletor::keyPressEvent(e);
}

TfrmNovoCorte::TfrmNovoCorte(QWidget* dono) : TDialogoSeletor(dono) {
  setObjectName(QStringLiteral("frmNovoCorte"));
  setWindowTitle(QStringLiteral("Novo corte"));
  auto* raiz = new QVBoxLayout(this);
  raiz->addWidget(new QLabel(QStringLiteral("Descrição do corte"), this));
  edDescricao = new QLineEdit(this);
  edDescricao->setObjectName(QStringLiteral("edDescricao"));
  edDescricao->setMaxLength(30);
  raiz->addWidget(edDescricao);
  resize(320, sizeHint().height());
}

// Trimmed here, so confirma refuses a name made only of spaces.
QString TfrmNovoCorte::Descricao() const { return edDescricao->text().trimmed(); }

void TfrmNovoCorte::confirma() {
  if (Descricao().isEmpty()) {
    MostrarRecusa(*this, ERecusa(QStringLiteral("Descrição inválida"), QStringLiteral("edDescricao")));
    return;
  }
  accept();
}

void TfrmNovoCorte::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    // Enter must be caught before the base class sees it, so that it goes through confirma and its
    // check for an empty name.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F8:
      confirma();
      return;
    default:
      TDialogoSeletor::keyPressEvent(e);
  }
}
