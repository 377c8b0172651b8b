// "&B - Opções do sistema": general options ("&1 - Geral") and the store's e-mail ("E-mail").
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/configuracoessistema.h"
#include "core/frmrq_configuracoes_sistema.h"
#include "core/grupoopcoes.h"
#include "core/lxquery.h"
#include "platform/data/databinder.h"

// Builds four pages of options: general, e-mail, registration and taxes. Most controls are made by
// helpers that receive a column name. The e-mail page has the exceptions: the password stays apart
// from the columns, and the two charset combos write to TBConfig themselves when the user picks an
// entry. Each method returns a parentless page for the caller to place.
QWidget* tfrmrq_configuracoes_sistema::montaOpcoesGeral() {
  auto* p = new QWidget;
  p->setObjectName(QStringLiteral("tsGeral"));
  auto* l = new QVBoxLayout(p);
  l->addWidget(marca(p, "ALTPCUSTO_ENTRADA", QStringLiteral("Alterar preço de custo na entrada de estoque")));
  l->addWidget(marca(p, "FILTROPORHORA", QStringLiteral("Utilizar filtros por hora ")));
  l->addWidget(marca(p, "MOSTRA_PROD_BLOQUEADOS", QStringLiteral("Ocultar produtos Bloqueados")));
  l->addStretch(1);
  return p;
}

QWidget* tfrmrq_configuracoes_sistema::montaEmail() {
  auto* p = new QWidget;
  p->setObjectName(QStringLiteral("tsEmail"));
  auto* porta = texto(p, "EMAIL_PORTA");
  // The limits are those of a 16-bit port number.
  porta->setValidator(new QIntValidator(0, 65535, porta));
  porta->setMaximumWidth(90);
  // The password is never read back: the edit opens empty and OK keeps the stored one unless a
  // new one is typed or "Limpar senha" is ticked.
  edSenha = new QLineEdit(p);
  edSenha->setObjectName(QStringLiteral("edSenha"));
  edSenha->setEchoMode(QLineEdit::Password);
  edSenha->setMaxLength(60);
  // The stored password is asked about once, when the page is built. A placeholder is drawn only
  // while the edit is empty and is not part of text(), so the hint cannot be taken for a newly
  // typed password.
  if (Logica().TemSenhaGravada()) edSenha->setPlaceholderText(QStringLiteral("(senha gravada)"));
  ckMostrarSenha = new QCheckBox(QStringLiteral("Mostrar?"), p);
  ckMostrarSenha->setObjectName(QStringLiteral("ckMostrarSenha"));
  // Only the echo mode changes; the typed text stays as it is. With edSenha as the context object,
  // the connection ends when the edit is destroyed.
  connect(ckMostrarSenha, &QCheckBox::toggled, edSenha,
          [this](bool v) { edSenha->setEchoMode(v ? QLineEdit::Normal : QLineEdit::Password); });
  // An empty edit already means "keep the stored password", so removing it needs a sign of its
  // own. Ticking the box does nothing at once, since no signal is connected here.
  ckLimparSenha = new QCheckBox(QStringLiteral("Limpar senha"), p);
  ckLimparSenha->setObjectName(QStringLiteral("ckLimparSenha"));
  auto* senha = new QWidget(p);
  auto* ls = new QHBoxLayout(senha);
  ls->setContentsMargins(0, 0, 0, 0);
  ls->addWidget(edSenha, 1);
  ls->addWidget(ckMostrarSenha);
  ls->addWidget(ckLimparSenha);

  // Makes a combo that writes its own column. It comes back without entries, and the result is
  // kept in a member so that the list can be filled later. The handler runs long after this lambda
  // has returned, so it copies c and campo; campo has to be a string literal, or another string
  // that outlives the form.
  auto charsets = [this, p](const char* nome, const char* campo) {
    auto* c = new QComboBox(p);
    c->setObjectName(QLatin1String(nome));
    // activated is emitted only for a choice by the user, not when code sets the index, so showing
    // the stored charset does not put the dataset into edit mode.
    connect(c, &QComboBox::activated, this, [this, c, campo](int) {
      executa([&] {
        TLXQuery* d = Logica().TBConfig;
        // A field can be written only while the record is being edited. Edit is called just from
        // browse, so a record that is already open for editing keeps its pending changes.
        if (d->State() == zun::data::TDataSetState::dsBrowse) d->Edit();
        d->FieldByName(QLatin1String(campo)).SetAsString(c->currentText());
      });
    });
    return c;
  };
  cbDefaultCharset = charsets("cbDefaultCharset", "EMAIL_DEFAULTCHARSET");
  cbIDECharset = charsets("cbIDECharset", "EMAIL_IDECHARSET");

  auto* google = botao(p, "btGoogle", QStringLiteral("Configurações do Google"));
  connect(google, &QPushButton::clicked, this,
          [this] { executa([this] { Logica().ConfiguracoesGoogle(); }); });

  // EMAIL is also on the company page, with the same limit of 50, so both edits show one column.
  // The empty captions keep the SSL and TLS boxes and the Google button in the editors' column.
  auto* g = grade(p,
                  {{QStringLiteral("Seu E-mail"), texto(p, "EMAIL", 50)},
                   {QStringLiteral("Host:"), texto(p, "EMAIL_HOST", 80)},
                   {QStringLiteral("Porta:"), porta},
                   {QStringLiteral("Nome de usuário:"), texto(p, "EMAIL_USUARIO", 60)},
                   {QStringLiteral("Senha:"), senha},
                   {QString(), marca(p, "EMAIL_SSL", QStringLiteral("SSL"))},
                   {QString(), marca(p, "EMAIL_TLS", QStringLiteral("TLS"))},
                   {QStringLiteral("Default Charset:"), cbDefaultCharset},
                   {QStringLiteral("IDE Charset:"), cbIDECharset},
                   {QString(), google}},
                  1);
  // With one pair per row the editors are in column 1. The stretch goes to the empty column 2
  // instead, so the edits are not pulled across the whole page.
  g->setColumnStretch(1, 0);
  g->setColumnStretch(2, 1);
  return p;
}

QWidget* tfrmrq_configuracoes_sistema::montaCadastros() {
  auto* p = new QWidget;
  p->setObjectName(QStringLiteral("tsCadastros"));
  auto* l = new QVBoxLayout(p);
  auto* precos = new QGroupBox(QStringLiteral("Rótulos de outros preços"), p);
  auto* gp = new QGridLayout(precos);
  gp->addWidget(new QLabel(QStringLiteral("Rótulo"), precos), 0, 0);
  gp->addWidget(new QLabel(QStringLiteral("Percentual a partir do preço de venda"), precos), 0, 1);
  // The two arrays run in parallel: the label and the percentage of a price must have the same
  // index, and the loop bound of 4 has to follow their length.
  const char* rotulos[] = {"DESCPRECOA", "DESCPRECOB", "DESCPRECOC", "DESCPRECOD"};
  const char* percentuais[] = {"PERCPRECOA", "PERCPRECOB", "PERCPRECOC", "PERCPRECOD"};
  // Row 0 holds the headings, so entry i goes to row i + 1: for i = 2, DESCPRECOC and PERCPRECOC
  // share row 3.
  for (int i = 0; i < 4; ++i) {
    gp->addWidget(texto(precos, rotulos[i], 25), i + 1, 0);
    gp->addWidget(numero(precos, percentuais[i]), i + 1, 1);
  }
  l->addWidget(precos);
  auto* maximo = new QWidget(p);
  auto* lm = new QHBoxLayout(maximo);
  lm->setContentsMargins(0, 0, 0, 0);
  lm->addWidget(new QLabel(QStringLiteral("Resultado Máximo nas listagens"), maximo));
  // The "Diversos" page offers this column again with a list of its own. Keep the two lists equal,
  // or a limit chosen on one page could be missing from the other.
  auto* listagem =
      lista(maximo, "MAX_LISTAGEM",
            {QStringLiteral("30"), QStringLiteral("50"), QStringLiteral("100"), QStringLiteral("200"),
             QStringLiteral("500"), QStringLiteral("1000"), QStringLiteral("10000")});
  lm->addWidget(listagem);
  lm->addStretch(1);
  l->addWidget(maximo);
  l->addWidget(marca(p, "VALIDACPFCNPJ", QStringLiteral("Permitir duplicações no cadastro pelo CPF/CNPJ ")));
  l->addWidget(marca(p, "OCULTACLIBLOQUEADOS", QStringLiteral("Ocultar Clientes Bloqueados")));
  l->addWidget(marca(p, "PERMITEDUPLICARFANTASIA", QStringLiteral("Permitir nomes fantasia duplicados")));
  l->addStretch(1);
  return p;
}

QWidget* tfrmrq_configuracoes_sistema::montaTributos() {
  auto* p = new QWidget;
  p->setObjectName(QStringLiteral("tsTributos"));
  auto* l = new QVBoxLayout(p);
  auto* federais = new QGroupBox(QStringLiteral("Despesas Federais"), p);
  // The group box is both the parent of the editors and the widget that receives the grid, so the
  // fields end up inside its frame.
  grade(federais,
        {{QStringLiteral("PIS"), numero(federais, "PIS")},
         {QStringLiteral("COFINS"), numero(federais, "COFINS")},
         {QStringLiteral("Imposto de renda"), numero(federais, "IMP_RENDA")},
         {QStringLiteral("Contribuição social"), numero(federais, "CONTR_SOCIAL")}},
        2);
  auto* internas = new QGroupBox(QStringLiteral("Despesas Internas"), p);
  grade(internas, {{QStringLiteral("Despesas operacionais"), numero(internas, "DESPE_OPERAR")}}, 2);
  l->addWidget(federais);
  l->addWidget(internas);
  // The values are letters here, not numbers, so the column has to hold "E" or "R".
  l->addWidget(opcoes(
      p, "CALCMARG_REAL_ESTIMADO", QStringLiteral("Tipo de cálculo de margem"),
      {{QStringLiteral("E"), QStringLiteral("Estimado")}, {QStringLiteral("R"), QStringLiteral("Real")}}));
  l->addStretch(1);
  return p;
}
