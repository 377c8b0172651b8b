// "&A - Dados da empresa": the company ("Empresa") and its accountant ("Contador").
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/configuracoessistema.h"
#include "core/frmrq_configuracoes_sistema.h"
#include "core/grupoopcoes.h"
#include "platform/data/databinder.h"

// Builds the company page and the accountant page of the settings form, each returned as a
// parentless widget that the caller has to place. Helpers such as texto, lista and opcoes make an
// editor from a column name, and grade lays the editors out beside their captions. The city code
// edits and the logo label are made by hand and hand their events to the form's event filter.
// Widgets kept in members, such as edNOMEFANTASIA and imgLogo, can be used only after their page
// has been built.
QWidget* tfrmrq_configuracoes_sistema::montaEmpresa() {
  auto* p = new QWidget;
  p->setObjectName(QStringLiteral("tsEmpresa"));
  edNOMEFANTASIA = texto(p, "NOMEFANTASIA", 50);
  // The form sees this edit's events before the edit does. The same filter also watches the city
  // code and the logo on this page, so it has to tell the watched objects apart.
  edNOMEFANTASIA->installEventFilter(this);
  // Made by hand instead of by texto: no column is named for it, so nothing in this method ties
  // its text to the record.
  edCodCidade = new QLineEdit(p);
  edCodCidade->setObjectName(QStringLiteral("edCodCidade"));
  edCodCidade->setToolTip(QStringLiteral("Digite para escolher a cidade"));
  edCodCidade->installEventFilter(this);
  auto* cidade = texto(p, "CIDADE");
  auto* uf = texto(p, "ESTADO");
  // Read-only stops typing, and NoFocus also takes the two edits out of the Tab order and off
  // mouse focus, so the user moves from the code straight to the next field that can be changed.
  for (QLineEdit* e : {cidade, uf}) {
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
  }
  // The hours as text, "hh:mm:ss".
  auto* horaAbertura = texto(p, "HORAABERTURA", 8);
  auto* horaFechamento = texto(p, "HORAFECHAMENTO", 8);
  // Each 9 in the mask demands a digit and the colons are fixed, so 08:30:00 fits and fills
  // exactly the 8 characters allowed above.
  for (QLineEdit* e : {horaAbertura, horaFechamento}) {
    e->setInputMask(QStringLiteral("99:99:99"));
    e->setMaximumWidth(90);
  }
  auto* ramo =
      lista(p, "RAMOATIVIDADE",
            {QStringLiteral("AÇOUGUE"), QStringLiteral("ADMINISTRAÇÃO"), QStringLiteral("ADVOCACIA"),
             QStringLiteral("AUTO CENTER"), QStringLiteral("AUTOPEÇAS"), QStringLiteral("CASA NOTURNA"),
             QStringLiteral("CONTABILIDADE"), QStringLiteral("CONVENIÊNCIA"), QStringLiteral("COSMÉSTICOS"),
             QStringLiteral("DISTRIBUIDORA"), QStringLiteral("FINANCEIRO"), QStringLiteral("INFORMÁTICA"),
             QStringLiteral("LIVRARIA"), QStringLiteral("MATERIAIS DE CONSTRUÇÃO"), QStringLiteral("MERCADO"),
             QStringLiteral("PADARIA"), QStringLiteral("PAPELARIA"), QStringLiteral("PET SHOP"),
             QStringLiteral("RESTAURANTE")},
            true);
  // Each option pairs a value with its caption. The values start at 1 here, so they are not list
  // positions: a caption can be reworded or moved, but its number has to stay with it.
  auto* regime = opcoes(p, "OPTANTEDOSIMPLES", QStringLiteral("Regime tributário"),
                        {{1, QStringLiteral("Simples nacional")},
                         {2, QStringLiteral("Lucro presumido")},
                         {3, QStringLiteral("Lucro real")}});
  // A change of tax regime runs the same slot that the PDV pages use for their dependent controls,
  // so atualizaRegras has to cope with a call from any of them.
  connect(regime, &TGrupoOpcoes::escolhido, this, &tfrmrq_configuracoes_sistema::atualizaRegras);

  // Unlike the city and the state, this edit keeps its focus policy, so the store number can still
  // be selected and copied though not changed.
  auto* loja = texto(p, "CODLOJA");
  loja->setReadOnly(true);
  auto* ncm = texto(p, "NCMPADRAO", 15);
  auto* btNCM = botao(p, "btPesquisaNCM", QStringLiteral("Pesquisa NCM"));
  auto* cest = texto(p, "CESTPADRAO", 7);
  auto* btCEST = botao(p, "btPesquisaCEST", QStringLiteral("Pesquisa CEST"));
  // The buttons on the "Diversos" page are connected to these same two slots, so a search has to
  // work whichever page started it.
  connect(btNCM, &QPushButton::clicked, this, &tfrmrq_configuracoes_sistema::pesquisaNCM);
  connect(btCEST, &QPushButton::clicked, this, &tfrmrq_configuracoes_sistema::pesquisaCEST);
  // grade takes one widget per caption, so an edit and its button are wrapped into one. The layout
  // moves both from p to the wrapper, and the stretch of 1 gives the spare width to the edit while
  // the button keeps its own size.
  auto comBotao = [p](QWidget* a, QWidget* b) {
    auto* w = new QWidget(p);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(a, 1);
    l->addWidget(b);
    return w;
  };

  // The logo: a click chooses the picture, a double click clears it.
  imgLogo = new QLabel(p);
  imgLogo->setObjectName(QStringLiteral("imgLogo"));
  // The same size is written in the caption below the picture; change the two together.
  imgLogo->setFixedSize(180, 86);
  imgLogo->setFrameShape(QFrame::Box);
  imgLogo->setAlignment(Qt::AlignCenter);
  // QLabel has no clicked signal, so the clicks on the picture can only be caught through the
  // event filter.
  imgLogo->installEventFilter(this);
  auto* btLogo = botao(p, "btInserirLogo", QStringLiteral("Inserir &Logo"));
  auto* btExcluirLogo = botao(p, "btExcluirLogo", QStringLiteral("E&xcluir"));
  // True asks escolheImagem for the logo; the PDV picture on the "Diversos" page passes false to
  // the same method.
  connect(btLogo, &QPushButton::clicked, this, [this] { executa([this] { escolheImagem(true); }); });
  connect(btExcluirLogo, &QPushButton::clicked, this, [this] { executa([this] { Logica().LimpaLogo(); }); });
  auto* logo = new QWidget(p);
  auto* ll = new QGridLayout(logo);
  ll->setContentsMargins(0, 0, 0, 0);
  // The picture spans two rows so that the two buttons stand one above the other beside it, with
  // the size caption in the third row.
  ll->addWidget(imgLogo, 0, 0, 2, 1);
  ll->addWidget(btLogo, 0, 1);
  ll->addWidget(btExcluirLogo, 1, 1);
  ll->addWidget(new QLabel(QStringLiteral("(180 x 86 pixels)"), logo), 2, 0);

  // The number given to texto is the greatest length of the text. NCMPADRAO and CESTPADRAO are
  // edited again on the "Diversos" page with the same limits, 15 and 7, and both places have to
  // agree because they share the columns.
  auto* g = grade(p,
                  {{QStringLiteral("Nome Fantasia"), edNOMEFANTASIA},
                   {QStringLiteral("Razão Social"), texto(p, "RAZAOSOCIAL", 50)},
                   {QStringLiteral("Loja número:"), loja},
                   {QStringLiteral("CNPJ"), texto(p, "CNPJ", 20)},
                   {QStringLiteral("Inscrição Estadual"), texto(p, "INSCESTAD", 20)},
                   {QStringLiteral("Inscrição Municipal"), texto(p, "INSC_MUNICIPAL", 20)},
                   {QStringLiteral("Telefone"), texto(p, "FONE_COMERCIAL", 15)},
                   {QStringLiteral("Fax"), texto(p, "FAX", 20)},
                   {QStringLiteral("E-mail"), texto(p, "EMAIL", 50)},
                   {QStringLiteral("Endereço"), texto(p, "ENDERECO", 60)},
                   {QStringLiteral("Número"), texto(p, "ENDERECONUMERO", 5)},
                   {QStringLiteral("Complemento"), texto(p, "COMPLEMENTO", 60)},
                   {QStringLiteral("Bairro"), texto(p, "BAIRRO", 40)},
                   {QStringLiteral("CEP"), texto(p, "CEP", 10)},
                   {QStringLiteral("Código da cidade"), edCodCidade},
                   {QStringLiteral("Cidade"), cidade},
                   {QStringLiteral("UF"), uf},
                   {QStringLiteral("Website"), texto(p, "PAGINAWEB", 30)},
                   {QStringLiteral("Ramo de atividade"), ramo},
                   {QStringLiteral("Abertura"), horaAbertura},
                   {QStringLiteral("Fechamento"), horaFechamento},
                   {QStringLiteral("Código NCM padrão"), comBotao(ncm, btNCM)},
                   {QStringLiteral("Código CEST padrão"), comBotao(cest, btCEST)},
                   {QStringLiteral("SUFRAMA"), texto(p, "SUFRAMA", 20)}},
                  3);
  // rowCount is also the index of the first free row, since rows count from zero. If it returns 9,
  // the regime and the logo go to row 9 and the stretch to the empty row 10. The last row of the
  // grid gives up its stretch so that no gap opens above them.
  const int linha = g->rowCount();
  g->setRowStretch(linha - 1, 0);
  // Three caption and editor pairs make six columns: the regime covers columns 0 to 3 and the logo
  // columns 4 and 5.
  g->addWidget(regime, linha, 0, 1, 4);
  g->addWidget(logo, linha, 4, 1, 2);
  g->setRowStretch(linha + 1, 1);
  return p;
}

// Follows the company page on a smaller scale. Only the city code edit is kept in a member, and
// the layout returned by grade is not needed again because nothing is added below the fields.
QWidget* tfrmrq_configuracoes_sistema::montaContador() {
  auto* p = new QWidget;
  p->setObjectName(QStringLiteral("tsContador"));
  edCodCidadeContador = new QLineEdit(p);
  edCodCidadeContador->setObjectName(QStringLiteral("edCodCidadeContador"));
  edCodCidadeContador->setToolTip(QStringLiteral("Digite para escolher a cidade"));
  // This is the same filter that watches edCodCidade, so it has to tell the company's city from
  // the accountant's.
  edCodCidadeContador->installEventFilter(this);
  auto* cidade = texto(p, "CIDADECONTADOR");
  auto* uf = texto(p, "ESTADOCONTADOR");
  for (QLineEdit* e : {cidade, uf}) {
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
  }
  // The column names follow no single pattern: most begin with CONTAD_, but CONTADORCPF has no
  // underscore and the city and state carry CONTADOR at the end. CONTAD_CNPF and CONTADORCPF are
  // two separate columns, so copy the names exactly.
  grade(p,
        {{QStringLiteral("Nome"), texto(p, "CONTAD_NOME", 60)},
         {QStringLiteral("CNPF"), texto(p, "CONTAD_CNPF", 20)},
         {QStringLiteral("CPF"), texto(p, "CONTADORCPF", 20)},
         {QStringLiteral("CNPJ"), texto(p, "CONTAD_CNPJ", 20)},
         {QStringLiteral("CRC"), texto(p, "CONTAD_CRC", 20)},
         {QStringLiteral("CEP"), texto(p, "CONTAD_CEP", 10)},
         {QStringLiteral("Endereço"), texto(p, "CONTAD_ENDERECO", 60)},
         {QStringLiteral("Número"), texto(p, "CONTAD_NUMERO", 10)},
         {QStringLiteral("Complemento"), texto(p, "CONTAD_COMPLEMENTO", 60)},
         {QStringLiteral("Bairro"), texto(p, "CONTAD_BAIRRO", 40)},
         {QStringLiteral("Telefone"), texto(p, "CONTAD_TELEFONE", 15)},
         {QStringLiteral("E-mail"), texto(p, "CONTAD_EMAIL", 60)},
         {QStringLiteral("Código da cidade"), edCodCidadeContador},
         {QStringLiteral("Cidade"), cidade},
         {QStringLiteral("UF"), uf}},
        2);
  return p;
}
