/*
 * Builds the terminal registry form on top of RegistryForm, handing it a TCadastroPDV that holds
 * the records. The constructor lays out the edit panel, the list and the password row, rewires the
 * base form's delete button, then opens the records and ties four edits to their columns. The
 * handlers take what is on screen and pass it to TCadastroPDV or to the zun::pdv helpers, then
 * show a message or clear the field. The password row lives outside the record: it has its own
 * button and is not tied to a column.
 */
#include "services/pdv/frmrq_cadastro_pdv.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "core/rqdados.h"
#include "platform/data/databinder.h"
#include "platform/ui/uiservicos.h"
#include "registry/base/controles.h"
#include "services/pdv/cadastropdv.h"
#include "services/pdv/conexaopdv.h"

tfrmrq_cadastro_pdv::tfrmrq_cadastro_pdv(QWidget* dono)
    : RegistryForm(dono, std::make_unique<TCadastroPDV>(*RQDados)) {
  setObjectName(QStringLiteral("frmrq_cadastro_pdv"));
  setWindowTitle(QStringLiteral("Cadastro de PDV"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  resize(640, 480);

  auto* painel = Controle<QWidget>(this, "pnEdicao");
  auto* g = new QGridLayout(painel);
  g->setContentsMargins(0, 0, 0, 0);
  edCodigo = Edit(painel, "edCodigo");
  // Read-only and out of the focus chain, so the operator can neither type a code nor tab into it.
  edCodigo->setReadOnly(true);
  edCodigo->setFocusPolicy(Qt::NoFocus);
  edNome = Edit(painel, "edNome", 10);
  edIP = Edit(painel, "edIP", 40);
  edBanco = Edit(painel, "edBanco", 200);
  btBanco = Botao(painel, "btBanco", QStringLiteral("..."));
  btBanco->setFixedWidth(30);
  btBanco->setToolTip(QStringLiteral("Procurar o banco de dados do PDV"));
  seskinbutton8 = Botao(painel, "seskinbutton8", QStringLiteral("&Conectar"));
  g->addWidget(new QLabel(QStringLiteral("Código"), painel), 0, 0);
  g->addWidget(edCodigo, 1, 0);
  g->addWidget(new QLabel(QStringLiteral("Nome"), painel), 0, 1);
  g->addWidget(edNome, 1, 1);
  g->addWidget(new QLabel(QStringLiteral("Endereço na rede (IP ou nome)"), painel), 0, 2, 1, 3);
  g->addWidget(edIP, 1, 2, 1, 3);
  g->addWidget(new QLabel(QStringLiteral("Banco de dados"), painel), 2, 0);
  auto* linhaBanco = new QHBoxLayout;
  linhaBanco->addWidget(edBanco, 1);
  linhaBanco->addWidget(btBanco);
  g->addLayout(linhaBanco, 3, 0, 1, 4);
  g->addWidget(seskinbutton8, 3, 4);
  g->setColumnStretch(2, 1);
  InsereAcima(painel);

  // Names and headings pair by position: FALHASCONEXAO, the fourth name, shows under "Falhas", the
  // fourth heading. Insert or move a column in both lists.
  MontaGrade({QStringLiteral("CODPDV"), QStringLiteral("NOME"), QStringLiteral("COMPUTADORIP"),
              QStringLiteral("FALHASCONEXAO"), QStringLiteral("ULTATUALDATA")},
             {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Endereço IP"),
              QStringLiteral("Falhas"), QStringLiteral("Ultima atualização")});

  auto* pnSenha = Controle<QWidget>(this, "pnSenha");
  auto* ls = new QHBoxLayout(pnSenha);
  ls->setContentsMargins(0, 0, 0, 0);
  edSenhaPDV = Edit(pnSenha, "edSenhaPDV", 50);
  edSenhaPDV->setEchoMode(QLineEdit::Password);
  edSenhaPDV->setPlaceholderText(QStringLiteral("(mantida)"));
  btGravarSenha = Botao(pnSenha, "btGravarSenha", QStringLiteral("Gravar senha"));
  ls->addWidget(new QLabel(QStringLiteral("Senha dos bancos dos PDVs"), pnSenha));
  ls->addWidget(edSenhaPDV, 1);
  ls->addWidget(btGravarSenha);
  InsereAbaixo(pnSenha);

  // "&Excluir" refuses while browsing; "&Cancelar" cancels.
  disconnect(btExcluir, &QPushButton::clicked, this, &RegistryForm::ExcluirOuCancelar);
  connect(btExcluir, &QPushButton::clicked, this, &tfrmrq_cadastro_pdv::btnexcluirclick);
  connect(btBanco, &QPushButton::clicked, this, &tfrmrq_cadastro_pdv::edBancoButtonClick);
  connect(seskinbutton8, &QPushButton::clicked, this, &tfrmrq_cadastro_pdv::seskinbutton8click);
  connect(btGravarSenha, &QPushButton::clicked, this, &tfrmrq_cadastro_pdv::GravaSenha);

  // The records are opened before the edits are bound to their columns, and the form's state is
  // refreshed last, once both are in place.
  Logica().Abrir();
  ligacoes->Bind(edCodigo, QStringLiteral("CODPDV"));
  ligacoes->Bind(edNome, QStringLiteral("NOME"));
  ligacoes->Bind(edIP, QStringLiteral("COMPUTADORIP"));
  ligacoes->Bind(edBanco, QStringLiteral("BANCODADOS"));
  AtualizaEstado();
}

// The cast holds because the constructor gives RegistryForm a TCadastroPDV and nothing else;
// passing another logic class there would break it.
TCadastroPDV& tfrmrq_cadastro_pdv::PDVs() const { return static_cast<TCadastroPDV&>(Logica()); }

// The button has two roles: during an edit it goes to the base handler, otherwise it shows the
// refusal and puts the focus back on the name. No path here deletes a terminal.
void tfrmrq_cadastro_pdv::btnexcluirclick() {
  if (Logica().Editando())
    ExcluirOuCancelar();
  else {
    messagedlgs(TCadastroPDV::MensagemExclusao(), mtError, {mbOK});
    Foca(QStringLiteral("edNome"));
  }
}

void tfrmrq_cadastro_pdv::edBancoButtonClick() {
  // The dialog opens on the current file's folder when this machine has it.
  const QFileInfo atual(QDir::fromNativeSeparators(edBanco->text()));
  // A path whose folder does not exist on this machine, as with a file on the terminal's own disk,
  // gives an empty start.
  const QString inicio = atual.absoluteDir().exists() ? atual.absoluteFilePath() : QString();
  const QString escolhido = TUIServicos::Atual().AbrirArquivo(
      QStringLiteral("Banco de dados do PDV"), inicio, QStringLiteral("Arquivos PDV (*.[Ff][Dd][Bb])"));
  // An empty answer means no file was picked, so the record stays as it was.
  if (escolhido.isEmpty()) return;
  Executa([this, &escolhido] { PDVs().EscolheBanco(escolhido); });
}

void tfrmrq_cadastro_pdv::seskinbutton8click() {
  // The test takes the texts on screen, not the stored record, so an address can be tried before
  // it is saved.
  if (PDVs().TestaConexao(edBanco->text(), edIP->text()))
    messagedlgs(QStringLiteral("conexão bem sucedida."), mtInformation, {mbOK});
  else
    messagedlgs(QStringLiteral("não foi possivel conectar"), mtError, {mbOK});
}

void tfrmrq_cadastro_pdv::GravaSenha() {
  zun::pdv::GravaSenhaBancoPDV(*RQDados, edSenhaPDV->text());
  // Cleared after saving, so the field is empty again and a second click does not send the same
  // text.
  edSenhaPDV->clear();
}
