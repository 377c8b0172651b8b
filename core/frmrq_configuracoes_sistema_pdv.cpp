// "&E - PDV": the supervisor calls ("&1 - Permissões do PDV"), the coupon and its increase and
// discount rules ("&2 - Cupom fiscal"), and the scale, promissory notes and codes ("&3 - Diversos").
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
#include "platform/data/databinder.h"

// Builds the three PDV pages: supervisor permissions, fiscal coupon and miscellany. On the coupon
// page one lambda makes both the increase and the discount box and leaves their panels in members
// of the form. Choices that other controls depend on run atualizaRegras, which therefore needs
// these pages built first. The last page shows again some columns edited on other pages, bound by
// hand to widgets whose names end in 2.
QWidget* tfrmrq_configuracoes_sistema::montaPermissoesPDV() {
  auto* p = new QWidget;
  p->setObjectName(QStringLiteral("tsPermissoesPDV"));
  auto* l = new QVBoxLayout(p);
  auto* sup = new QGroupBox(QStringLiteral("Chamar supervisor para..."), p);
  auto* g = new QGridLayout(sup);
  // The order of this list is the order on the screen, from left to right and then down. A new
  // call needs only a new pair of column and caption.
  const QList<QPair<const char*, QString>> chamadas = {
      {"SUP_CANCELARITEM", QStringLiteral("Cancelar item")},
      {"SUP_CANCELACUPOM", QStringLiteral("Cancelar cupom")},
      {"SUP_SANGRIA", QStringLiteral("Fazer Sangria")},
      {"SUP_SUPRIMENTO", QStringLiteral("Fazer Suprimento")},
      {"SUP_ABRIRCAIXA", QStringLiteral("Abrir caixa")},
      {"SUP_FECHARCAIXA", QStringLiteral("Fechar caixa")},
      {"SUP_LEITURAX", QStringLiteral("Fazer Leitura X")},
      {"SUP_REDUCAOZ", QStringLiteral("Fazer Redução Z")},
      {"SUP_RECEBERCHEQUE", QStringLiteral("Recebimento com cheque")},
      {"SUP_DESCACRESC", QStringLiteral("Dar Acréscimo")},
      {"SUP_ACIMALIMITECREDITO", QStringLiteral("Vender acima do limite de crédito")},
      {"SUP_DESC", QStringLiteral("Dar Desconto")}};
  // The counter gives the cell, i / 2 for the row and i % 2 for the column, so entry 5 goes to row
  // 2, column 1. It is not reset between the loops: the twelve calls fill rows 0 to 5 and the
  // three boxes after them begin at row 6.
  int i = 0;
  for (const auto& c : chamadas) {
    g->addWidget(marca(sup, c.first, c.second), i / 2, i % 2);
    ++i;
  }
  // Checked means allowed without the supervisor: the columns store the opposite.
  for (const auto& c :
       {QPair<const char*, QString>{"OPABREFECHAPDV", QStringLiteral("Abrir o PDV")},
        QPair<const char*, QString>{"NAORECEBECONTAPDV", QStringLiteral("Receber contas")},
        QPair<const char*, QString>{"SUP_ABREGAVETA", QStringLiteral("Abrir gaveta de dinheiro")}}) {
    // The last argument of true is what inverts the box: ticking "Receber contas" has to clear
    // NAORECEBECONTAPDV. Without it these three would show the reverse of their captions.
    g->addWidget(marca(sup, c.first, c.second, true), i / 2, i % 2);
    ++i;
  }
  l->addWidget(sup);
  l->addStretch(1);
  return p;
}

// Lays the page out in two columns. The footer message and the cheque fields span both, the
// increase and discount boxes stand side by side, and the remaining options share the row below
// with the sales on credit.
QWidget* tfrmrq_configuracoes_sistema::montaCupom() {
  auto* p = new QWidget;
  p->setObjectName(QStringLiteral("tsCupom"));
  auto* g = new QGridLayout(p);
  g->setVerticalSpacing(4);
  auto* rodape = new QWidget(p);
  auto* lr = new QHBoxLayout(rodape);
  lr->setContentsMargins(0, 0, 0, 0);
  lr->addWidget(new QLabel(QStringLiteral("Mensagem no rodapé do cupom fiscal"), rodape));
  // The stretch of 1 gives the message all the width that its caption leaves free.
  lr->addWidget(texto(rodape, "CUPOM_RODAPE", 255), 1);
  g->addWidget(rodape, 0, 0, 1, 2);

  auto* cheque = new QGroupBox(QStringLiteral("Impressoras de Cheque"), p);
  grade(cheque,
        {{QStringLiteral("Local do cheque"), texto(cheque, "CUPOM_LOCALCHEQUE", 30)},
         {QStringLiteral("Favorecido"), texto(cheque, "CUPOM_FAVORECIDO", 60)}},
        2);
  g->addWidget(cheque, 1, 0, 1, 2);

  // Increase and discount: the mode follows "Permitir", the maximum follows the mode.
  auto regras = [this, p](const QString& titulo, const char* permite, const char* modo, const char* maximo,
                          const char* supervisor, QWidget*& pnModo, QWidget*& pnMaximo,
                          const QString& rotuloPermite) {
    // Runs once for increases and once for discounts. The four column names are all const char*,
    // so the compiler does not notice two of them swapped; keep the order permission, mode,
    // maximum, supervisor.
    auto* caixa = new QGroupBox(titulo, p);
    auto* l = new QVBoxLayout(caixa);
    auto* ck = marca(caixa, permite, rotuloPermite);
    l->addWidget(ck);
    // pnModo and pnMaximo are references to the form's own pointers, so these assignments set
    // members that outlive the call. Each panel holds a whole set of controls, which lets a rule
    // act on a caption and its editor together.
    pnModo = new QWidget(caixa);
    pnModo->setObjectName(QStringLiteral("pn") + QLatin1String(modo));
    auto* lm = new QVBoxLayout(pnModo);
    lm->setContentsMargins(0, 0, 0, 0);
    auto* grupo = opcoes(pnModo, modo, QStringLiteral("Acréscimo em..."),
                         {{QStringLiteral("P"), QStringLiteral("Percentual")},
                          {QStringLiteral("V"), QStringLiteral("Valor")}});
    // The group is created with the title for increases and renamed for discounts. QLatin1String
    // compares the characters; comparing the two const char* directly would compare addresses.
    if (QLatin1String(permite) == QLatin1String("DESCONTO_PERMITE"))
      grupo->setTitle(QStringLiteral("Desconto em..."));
    lm->addWidget(grupo);
    l->addWidget(pnModo);
    pnMaximo = new QWidget(caixa);
    pnMaximo->setObjectName(QStringLiteral("pn") + QLatin1String(maximo));
    auto* lx = new QHBoxLayout(pnMaximo);
    lx->setContentsMargins(0, 0, 0, 0);
    lx->addWidget(new QLabel(QStringLiteral("Máximo"), pnMaximo));
    lx->addWidget(numero(pnMaximo, maximo));
    lx->addStretch(1);
    l->addWidget(pnMaximo);
    // The supervisor's box belongs to the outer group and not to either panel, so hiding or
    // disabling a panel leaves it as it is.
    l->addWidget(marca(caixa, supervisor, QStringLiteral("Supervisor pode ultrapassar")));
    connect(grupo, &TGrupoOpcoes::escolhido, this, &tfrmrq_configuracoes_sistema::atualizaRegras);
    // clicked comes only from the user, while toggled would also fire when code sets the box.
    // Loading a record therefore does not run the rules through this connection, and
    // atualizaRegras needs a call of its own after a load.
    connect(ck, &QCheckBox::clicked, this, &tfrmrq_configuracoes_sistema::atualizaRegras);
    return caixa;
  };
  // The last two pointers are filled by the call, so the increase panels are unset until this line
  // has run.
  g->addWidget(regras(QStringLiteral(" Acréscimos "), "ACRESCIMO_PERMITE", "ACRESCIMO_PERC_VALOR",
                      "ACRESCIMO_MAXIMO", "ACRESCIMO_SUPERV_PASSA", pnAcrescimoModo, pnAcrescimoMaximo,
                      QStringLiteral("Permitir acréscimo")),
               2, 0);
  g->addWidget(
      regras(QStringLiteral("Descontos"), "DESCONTO_PERMITE", "DESCONTO_PERC_VALOR", "DESCONTO_MAXIMO",
             "DESCONTO_SUPERV_PASSA", pnDescontoModo, pnDescontoMaximo, QStringLiteral("Permitir desconto")),
      2, 1);

  auto* outros = new QWidget(p);
  auto* lo = new QVBoxLayout(outros);
  lo->setContentsMargins(0, 0, 0, 0);
  lo->addWidget(marca(outros, "CUPOM_DADOSCLIENTE", QStringLiteral("Emitir dados do cliente no cupom")));
  lo->addWidget(marca(outros, "CUPOM_EMITESUPRIMENTOABRIR", QStringLiteral("Emitir suprimento na abertura")));
  lo->addWidget(
      marca(outros, "CUPOM_NOMEOPERADORCAX", QStringLiteral("Emitir nome do operador/nº do PDV no cupom")));
  lo->addWidget(marca(outros, "INC_CLINOVOCAD", QStringLiteral("Cadastrar cliente novo automáticamente")));
  g->addWidget(outros, 3, 0);

  auto* prazo = new QGroupBox(QStringLiteral("Venda a prazo no PDV"), p);
  auto* lp = new QVBoxLayout(prazo);
  // The two options start at 1, and the number typed below is read according to them: by the
  // captions, a 10 is either ten days after the purchase or the tenth day.
  lp->addWidget(opcoes(prazo, "PDVDIAFIXO", QStringLiteral("Compras no PDV"),
                       {{1, QStringLiteral("Dias após a compra")}, {2, QStringLiteral("Sempre no dia")}}));
  auto* dia = new QWidget(prazo);
  auto* ld = new QHBoxLayout(dia);
  ld->setContentsMargins(0, 0, 0, 0);
  ld->addWidget(new QLabel(QStringLiteral("Dia"), dia));
  auto* edDia = texto(dia, "DIAPAGAMENTO");
  // One edit serves both readings, so the range goes up to 999 days and not just to the last day
  // of a month.
  edDia->setValidator(new QIntValidator(0, 999, edDia));
  edDia->setMaximumWidth(70);
  ld->addWidget(edDia);
  ld->addStretch(1);
  lp->addWidget(dia);
  g->addWidget(prazo, 3, 1);
  g->setRowStretch(4, 1);
  return p;
}

// Arranges the page in four rows: limits and picture, then the scale group beside the two
// promissory note groups, which take one row each, and last the codes across both columns.
QWidget* tfrmrq_configuracoes_sistema::montaDiversos() {
  auto* p = new QWidget;
  p->setObjectName(QStringLiteral("tsDiversos"));
  auto* g = new QGridLayout(p);
  g->setVerticalSpacing(3);
  auto* limites = new QWidget(p);
  grade(limites,
        {{QStringLiteral("Limite de peso:"), numero(limites, "BALANCA_LIMITEPESO", nullptr, 3)},
         {QStringLiteral("Quantidade máxima:"), numero(limites, "PDV_QUANTMAX", nullptr, 3)},
         {QStringLiteral("Preço máximo por item:"), numero(limites, "VALORMAXIMO")}},
        1)
      ->setContentsMargins(0, 0, 0, 0);
  g->addWidget(limites, 0, 0);

  // The PDV background picture.
  auto* foto = new QGroupBox(QStringLiteral("Foto do PDV"), p);
  auto* lf = new QGridLayout(foto);
  imgFotoPDV = new QLabel(foto);
  imgFotoPDV->setObjectName(QStringLiteral("imgFotoPDV"));
  // The label has a fixed size, so a new picture cannot change the layout of the page. It gets no
  // event filter here, unlike the logo, which leaves choosing and removing to the buttons.
  imgFotoPDV->setFixedSize(120, 70);
  imgFotoPDV->setFrameShape(QFrame::Box);
  imgFotoPDV->setAlignment(Qt::AlignCenter);
  auto* btInserir = botao(foto, "btInserirFoto", QStringLiteral("Inserir &Foto"));
  // Kept in a member, unlike the insert button, so that the form can reach it after the page is
  // built.
  btExcluirFoto = botao(foto, "btExcluirFoto", QStringLiteral("E&xcluir foto"));
  // False selects the PDV picture; the company page passes true for the logo.
  connect(btInserir, &QPushButton::clicked, this, [this] { executa([this] { escolheImagem(false); }); });
  connect(btExcluirFoto, &QPushButton::clicked, this,
          [this] { executa([this] { Logica().LimpaFotoPDV(); }); });
  lf->addWidget(imgFotoPDV, 0, 0, 2, 1);
  lf->addWidget(btInserir, 0, 1);
  lf->addWidget(btExcluirFoto, 1, 1);
  g->addWidget(foto, 0, 1);

  auto* balancas = new QGroupBox(QStringLiteral("Balanças"), p);
  auto* lb = new QGridLayout(balancas);
  lb->setVerticalSpacing(2);
  lb->addWidget(new QLabel(QStringLiteral("Caracter inicial:"), balancas), 0, 0);
  auto* caracter = texto(balancas, "BALANCA_CARACTER", 1);
  caracter->setMaximumWidth(40);
  lb->addWidget(caracter, 0, 1);
  // P stands for "Peso" here but for "Percentual" in the increase and discount modes, so the
  // letters cannot be shared between these columns.
  auto* precoPeso =
      opcoes(balancas, "BALANCA_PRECOOUPESO", QStringLiteral("Etiquetas da balança com..."),
             {{QStringLiteral("P"), QStringLiteral("Peso")}, {QStringLiteral("V"), QStringLiteral("Valor")}});
  // This choice goes to the logic object instead of atualizaRegras, so what follows from it is
  // decided there.
  connect(precoPeso, &TGrupoOpcoes::escolhido, this,
          [this] { executa([this] { Logica().MudouEtiquetaBalanca(); }); });
  lb->addWidget(precoPeso, 1, 0, 1, 2);
  lb->addWidget(new QLabel(QStringLiteral("Dígitos no código do produto:"), balancas), 2, 0);
  auto* digitos =
      lista(balancas, "BALANCA_DIGITOSCOD", {QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")});
  // The number of code digits shapes the sample label below, so a new choice has to run the rules
  // again. activated leaves out changes made by code.
  connect(digitos, &QComboBox::activated, this, &tfrmrq_configuracoes_sistema::atualizaRegras);
  lb->addWidget(digitos, 2, 1);
  // The sample of a scale label: the code, then the value or the weight with its decimals.
  lbValorEtiqueta = new QLabel(balancas);
  // Both sample labels start empty and are kept in members, because their text depends on settings
  // that can change while the page is open.
  lbValorEtiqueta->setObjectName(QStringLiteral("lbValorEtiqueta"));
  lbDecimaisEtiqueta = new QLabel(balancas);
  lbDecimaisEtiqueta->setObjectName(QStringLiteral("lbDecimaisEtiqueta"));
  lb->addWidget(lbValorEtiqueta, 3, 0);
  lb->addWidget(lbDecimaisEtiqueta, 4, 0);
  auto* decimais = texto(balancas, "DECIMAIS_ETIQUETAPESO");
  // The range allows a single digit, which also fits the narrow edit.
  decimais->setValidator(new QIntValidator(0, 9, decimais));
  decimais->setMaximumWidth(40);
  lb->addWidget(new QLabel(QStringLiteral("Decimais do Peso/Quantidade"), balancas), 5, 0);
  lb->addWidget(decimais, 5, 1);
  // Two rows high, so that the group stands beside both the due date options and the promissory
  // note increases in the other column.
  g->addWidget(balancas, 1, 0, 2, 1);

  auto* vencimento = opcoes(p, "TIPOVENCPROMIS", QStringLiteral("Vencimento em promissórias com..."),
                            {{0, QStringLiteral("trinta dias após data da venda")},
                             {1, QStringLiteral("trinta dias após primeira compra do mês")}},
                            false);
  connect(vencimento, &TGrupoOpcoes::escolhido, this, &tfrmrq_configuracoes_sistema::atualizaRegras);
  g->addWidget(vencimento, 1, 1);
  auto* promissorias = new QGroupBox(QStringLiteral("Promissórias"), p);
  grade(promissorias,
        {{QStringLiteral("Acréscimo para Funcionários"),
          numero(promissorias, "ACRESCIMOPROMISSORIAFUNCIONARIO")},
         {QStringLiteral("Acréscimo para Clientes"), numero(promissorias, "ACRESCIMOPROMISSORIACLIENTE")}},
        1);
  g->addWidget(promissorias, 2, 1);

  // An inner grid with four check boxes on the left and four composed rows on the right. Each row
  // on the right is wrapped in a widget of its own, because it has several controls and has to
  // fill a single cell.
  auto* codigos = new QWidget(p);
  auto* lc = new QGridLayout(codigos);
  lc->setContentsMargins(0, 0, 0, 0);
  lc->setVerticalSpacing(1);
  // Three boxes on this page deal with leading zeros, for scale codes, for EAN13 codes and for
  // codes in general. Their column names differ by little, so check the whole name before changing
  // one.
  lc->addWidget(
      marca(codigos, "TIRAZEROESQUERDA", QStringLiteral("Tirar zero à esquerda nos códigos de balanças")), 0,
      0);
  lc->addWidget(marca(codigos, "RETIRARDIGITOVALIDADOR",
                      QStringLiteral("Retirar dígito validador em Códigos Próprios")),
                1, 0);
  lc->addWidget(marca(codigos, "TIRAZEROEAN13", QStringLiteral("Tirar zero à esquerda nos códigos EAN13")), 2,
                0);
  lc->addWidget(marca(codigos, "ENVIASUPRIMENTOSCAIXA", QStringLiteral("Enviar suprimentos para o Caixa")), 3,
                0);
  auto* zeros = new QWidget(codigos);
  auto* lz = new QHBoxLayout(zeros);
  lz->setContentsMargins(0, 0, 0, 0);
  lz->addWidget(marca(zeros, "TIRAZEROSCODIGO", QStringLiteral("Tirar zeros à esquerda do código")));
  lz->addWidget(new QLabel(QStringLiteral("Zeros a serem tirados"), zeros));
  auto* quantos = texto(zeros, "QUANTIDADEZEROSTIRAR");
  // The count belongs to the box at its left and says how many zeros to take off, from 0 to 20.
  quantos->setValidator(new QIntValidator(0, 20, quantos));
  quantos->setMaximumWidth(40);
  lz->addWidget(quantos);
  lz->addStretch(1);
  lc->addWidget(zeros, 0, 1);
  auto* sangria = new QWidget(codigos);
  auto* lsa = new QHBoxLayout(sangria);
  lsa->setContentsMargins(0, 0, 0, 0);
  // The amount is entered with numero, like the other values on the page, and applies to the cash
  // held at the PDV.
  lsa->addWidget(new QLabel(QStringLiteral("Pedir SANGRIA quando pdv chegar ao valor:"), sangria));
  lsa->addWidget(numero(sangria, "ALERTASANGRIA"));
  lsa->addStretch(1);
  lc->addWidget(sangria, 1, 1);
  // The default NCM and CEST and the store number, as on the company page.
  auto* padroes = new QWidget(codigos);
  auto* lpd = new QHBoxLayout(padroes);
  lpd->setContentsMargins(0, 0, 0, 0);
  // A second edit on a column that the company page already shows. It is made and bound by hand so
  // that it can have its own object name, and its limit of 15 has to match the first edit, since
  // both write the same column.
  auto* ncm = new QLineEdit(padroes);
  ncm->setObjectName(QStringLiteral("edNCMPADRAO2"));
  ncm->setMaxLength(15);
  ligacoes_->Bind(ncm, QStringLiteral("NCMPADRAO"));
  auto* cest = new QLineEdit(padroes);
  cest->setObjectName(QStringLiteral("edCESTPADRAO2"));
  cest->setMaxLength(7);
  ligacoes_->Bind(cest, QStringLiteral("CESTPADRAO"));
  auto* btNCM = botao(padroes, "btPesquisaNCM2", QStringLiteral("Pesquisa NCM"));
  auto* btCEST = botao(padroes, "btPesquisaCEST2", QStringLiteral("Pesquisa CEST"));
  // The same searches as on the company page. The buttons have names of their own, but the slots
  // receive no word of which page called.
  connect(btNCM, &QPushButton::clicked, this, &tfrmrq_configuracoes_sistema::pesquisaNCM);
  connect(btCEST, &QPushButton::clicked, this, &tfrmrq_configuracoes_sistema::pesquisaCEST);
  lpd->addWidget(new QLabel(QStringLiteral("NCM"), padroes));
  lpd->addWidget(ncm);
  lpd->addWidget(btNCM);
  lpd->addWidget(new QLabel(QStringLiteral("CEST"), padroes));
  lpd->addWidget(cest);
  lpd->addWidget(btCEST);
  lc->addWidget(padroes, 2, 1);
  auto* fim = new QWidget(codigos);
  auto* lfim = new QHBoxLayout(fim);
  lfim->setContentsMargins(0, 0, 0, 0);
  lfim->addWidget(new QLabel(QStringLiteral("Máximo de itens:"), fim));
  // Shows MAX_LISTAGEM again, with the entries written out a second time. They have to stay equal
  // to those in montaCadastros, because either combo may have to show a value chosen in the other.
  auto* maximo = new QComboBox(fim);
  maximo->setObjectName(QStringLiteral("cbMAX_LISTAGEM2"));
  maximo->addItems({QStringLiteral("30"), QStringLiteral("50"), QStringLiteral("100"), QStringLiteral("200"),
                    QStringLiteral("500"), QStringLiteral("1000"), QStringLiteral("10000")});
  ligacoes_->Bind(maximo, QStringLiteral("MAX_LISTAGEM"));
  lfim->addWidget(maximo);
  lfim->addWidget(new QLabel(QStringLiteral("Loja número:"), fim));
  auto* loja = new QLineEdit(fim);
  loja->setObjectName(QStringLiteral("edCODLOJA2"));
  // The store number can be read and copied here but not changed, as on the company page.
  loja->setReadOnly(true);
  loja->setMaximumWidth(60);
  ligacoes_->Bind(loja, QStringLiteral("CODLOJA"));
  lfim->addWidget(loja);
  lfim->addStretch(1);
  lc->addWidget(fim, 3, 1);
  g->addWidget(codigos, 3, 0, 1, 2);
  // Row 4 stays empty and takes the spare height, so the groups above are not pulled apart in a
  // tall window.
  g->setRowStretch(4, 1);
  return p;
}
