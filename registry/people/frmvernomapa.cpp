/*
 * Turns the address fields and three check boxes into a map page and has the desktop open it.
 * Pesquisar is the single path for this: it reads the settings, builds the page, writes the file
 * and opens it, and both the first show and "Atualizar" go through it. The caller has to fill the
 * fields before showing the dialog, since the first search reads them at that moment.
 */
#include "registry/people/frmvernomapa.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/excecoes.h"
#include "core/messagedlgs.h"
#include "core/rqdados.h"
#include "platform/ui/uiservicos.h"
#include "registry/base/controles.h"
#include "registry/people/mapaendereco.h"

TfrmVernoMapa::TfrmVernoMapa(QWidget* dono) : QDialog(dono) {
  setObjectName(QStringLiteral("frmVernoMapa"));
  setWindowTitle(QStringLiteral("Mapa"));
  auto* l = new QVBoxLayout(this);
  auto* g = new QGridLayout;
  // Each entry holds the address of a member pointer, so the loop creates the box and stores it in
  // its member. The order gives the grid column: Cidade 0, Estado 1, Rua 2, CEP 3.
  const struct {
    const char* nome;
    const char* rotulo;
    QLineEdit** edit;
  } campos[] = {{"edCidade", "Cidade", &edCidade},
                {"edEstado", "Estado", &edEstado},
                {"edRua", "Rua", &edRua},
                {"edCEP", "CEP", &edCEP}};
  int coluna = 0;
  for (const auto& c : campos) {
    *c.edit = Edit(this, c.nome);
    (*c.edit)->setReadOnly(true);
    g->addWidget(new QLabel(QString::fromUtf8(c.rotulo), this), 0, coluna);
    g->addWidget(*c.edit, 1, coluna++);
  }
  // Column 2 is Rua, which takes the spare width; reordering campos means changing this index.
  g->setColumnStretch(2, 1);
  l->addLayout(g);
  lbNome = Controle<QLabel>(this, "lbNome");
  l->addWidget(lbNome);
  auto* b = new QHBoxLayout;
  chkStreetView = Controle<QCheckBox>(this, "chkStreetView");
  chkStreetView->setText(QStringLiteral("Street View"));
  chkCiclovias = Controle<QCheckBox>(this, "chkCiclovias");
  chkCiclovias->setText(QStringLiteral("Ciclovias"));
  chkTrafego = Controle<QCheckBox>(this, "chkTrafego");
  chkTrafego->setText(QStringLiteral("Tráfego"));
  btAtualizar = Botao(this, "btAtualizar", QStringLiteral("Atualizar"));
  btFechar = Botao(this, "btFechar", QStringLiteral("Fechar"));
  for (QWidget* w : {static_cast<QWidget*>(chkStreetView), static_cast<QWidget*>(chkCiclovias),
                     static_cast<QWidget*>(chkTrafego)})
    b->addWidget(w);
  b->addStretch(1);
  b->addWidget(btAtualizar);
  b->addWidget(btFechar);
  l->addLayout(b);
  lbPagina = Controle<QLabel>(this, "lbPagina");
  lbPagina->setText(QStringLiteral("O mapa é aberto no navegador."));
  l->addWidget(lbPagina);
  connect(btAtualizar, &QPushButton::clicked, this, [this] {
    Pesquisar();
    accept();
  });
  connect(btFechar, &QPushButton::clicked, this, &QDialog::accept);
}

QString TfrmVernoMapa::Endereco() const {
  return mapa::TextoEndereco(edCEP->text(), edRua->text(), edCidade->text(), edEstado->text());
}

QString TfrmVernoMapa::Pesquisar() {
  try {
    // Without a data module the built-in settings are used, so a page can still be built.
    const TConfigMapa c = RQDados ? TConfigMapa::Ler(*RQDados) : TConfigMapa::Padrao();
    arquivo_ = mapa::GravarPagina(mapa::Pagina(c, Endereco(), chkStreetView->isChecked(),
                                               chkCiclovias->isChecked(), chkTrafego->isChecked()));
  } catch (const EOvException& e) {
    // Drops the path of an earlier success, so Arquivo() does not name a page from before the
    // failure.
    arquivo_.clear();
    messagedlgs(e.Message(), mtError, {mbOK});
    return {};
  }
  TUIServicos::Atual().AbrirNoShell(arquivo_);
  return arquivo_;
}

void TfrmVernoMapa::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The search runs once, when the dialog first shows.
  if (pesquisado_) return;
  // Set before the search, so a show event arriving while Pesquisar runs does not start a second
  // one.
  pesquisado_ = true;
  Pesquisar();
}
