// "&F - Vendas/Parcelamento": a scrolling page with the commissions and their groups and rules,
// the instalments, the night club's entry types and service charge, the counter-sale
// permissions and the quote settings of the workstation.
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include "core/configuracoessistema.h"
#include "core/frmrq_configuracoes_sistema.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/data/databinder.h"

namespace {

// The layout comes back without a parent; the addLayout call that receives it takes it over. The
// stretch at the end keeps the buttons together on the left.
QHBoxLayout* linhaDeBotoes(QWidget* dono, const QList<QPushButton*>& botoes) {
  auto* l = new QHBoxLayout;
  for (QPushButton* b : botoes) l->addWidget(b);
  l->addStretch(1);
  (void)dono;
  return l;
}

}  // namespace

// Builds the page from top to bottom, one group box after another in a single column, and returns
// the scroll area without a parent, so the caller must place it. The helpers tabela, numero, texto
// and marca create the controls, and grade lays out pairs of caption and control. The datasets of
// Logica() are read while the page is being built, so they must exist before this runs, and some
// button handlers keep those pointers for later clicks.
QWidget* tfrmrq_configuracoes_sistema::montaVendas() {
  TConfiguracoesSistema& lg = Logica();
  sbVendas = new QScrollArea;
  sbVendas->setObjectName(QStringLiteral("sbVendas"));
  // The page follows the width of the view, which is why the horizontal bar can stay off; only the
  // height scrolls.
  sbVendas->setWidgetResizable(true);
  sbVendas->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* p = new QWidget;
  p->setObjectName(QStringLiteral("pnVendas"));
  auto* l = new QVBoxLayout(p);

  // Commissions.
  auto* comissoes = new QGroupBox(QStringLiteral("Comissões"), p);
  auto* lc = new QGridLayout(comissoes);
  auto* padrao = new QWidget(comissoes);
  // The inner widget gets no margins of its own, so its fields line up with the tables below them
  // in the same box.
  grade(padrao,
        {{QStringLiteral("Comissão de venda (%)"), numero(padrao, "COMISSAOPADRAO")},
         {QStringLiteral("Desconto Máximo Item"), numero(padrao, "DESCONTOMAXIMOITEM")},
         {QStringLiteral("Desconto Máximo Venda"), numero(padrao, "DESCONTOMAXIMOVENDA")}},
        2)
      ->setContentsMargins(0, 0, 0, 0);
  lc->addWidget(padrao, 0, 0, 1, 2);
  grComissoes = tabela(comissoes, "grComissoes", lg.TBComissoes, {QStringLiteral("DESCRICAO")},
                       {QStringLiteral("Nome da Comissão")});
  grRegras =
      tabela(comissoes, "grRegras", lg.TBComissaoRegras,
             {QStringLiteral("VALORMAXIMO"), QStringLiteral("DESCONTOVENDEDOR"),
              QStringLiteral("DESCONTOSUPERVISOR"), QStringLiteral("COMISSAOVENDEDOR"),
              QStringLiteral("COMISSAOSUPERVISOR"), QStringLiteral("COMISSAOPROPRIETARIO")},
             {QStringLiteral("Valor Venda"), QStringLiteral("Do vendedor"), QStringLiteral("Do supervisor"),
              QStringLiteral("Vendedor"), QStringLiteral("Supervisor"), QStringLiteral("Proprietário")});
  // In a resizable scroll area the layout may squeeze a table down to its minimum, so this keeps
  // some rows in view.
  for (QTableView* v : {grComissoes, grRegras}) v->setMinimumHeight(130);
  grRegras->horizontalHeader()->setStretchLastSection(false);
  // The six columns share the width evenly; in this mode none of them can be resized by hand.
  grRegras->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  // The headings "Do vendedor" and "Vendedor" do not tell a discount limit from a commission, so
  // this label spells out the grouping above the table.
  auto* titulosRegras = new QLabel(
      QStringLiteral("Regras: Valor Venda | Desconto Máximo %: Do vendedor, Do supervisor | Comissão para o "
                     "desconto %: Vendedor, Supervisor, Proprietário"),
      comissoes);
  titulosRegras->setWordWrap(true);
  btGrupoNovo = botao(comissoes, "btGrupoNovo", QStringLiteral("Novo"));
  btGrupoEditar = botao(comissoes, "btGrupoEditar", QStringLiteral("Editar"));
  btGrupoSalvar = botao(comissoes, "btGrupoSalvar", QStringLiteral("Salvar"));
  btGrupoCancelar = botao(comissoes, "btGrupoCancelar", QStringLiteral("Cancelar"));
  btGrupoExcluir = botao(comissoes, "btGrupoExcluir", QStringLiteral("Excluir"));
  btRegraNovo = botao(comissoes, "btRegraNovo", QStringLiteral("Novo"));
  btRegraEditar = botao(comissoes, "btRegraEditar", QStringLiteral("Editar"));
  btRegraSalvar = botao(comissoes, "btRegraSalvar", QStringLiteral("Salvar"));
  btRegraCancelar = botao(comissoes, "btRegraCancelar", QStringLiteral("Cancelar"));
  btRegraExcluir = botao(comissoes, "btRegraExcluir", QStringLiteral("Excluir"));
  // Ties one button to one dataset action. The pointer to member lets Append, Edit, Post and
  // Cancel of both tables share a single handler.
  auto liga = [this](QPushButton* b, zun::data::TDataSet* d, QTableView* grade,
                     void (zun::data::TDataSet::*acao)()) {
    // The outer lambda copies its values, since the parameters of liga are gone by the time of the
    // click. The inner one holds references to those copies, so executa has to be done with it
    // before returning.
    connect(b, &QPushButton::clicked, this, [this, d, grade, acao] {
      executa([&] {
        (d->*acao)();
        // Reached only when the action did not throw, so a failed one does not move the focus to
        // the table.
        grade->setFocus();
      });
      // Stands outside the action, so it runs whenever executa returns, even if the action broke
      // off halfway.
      atualizaBotoesComissao();
    });
  };
  using zun::data::TDataSet;
  liga(btGrupoNovo, lg.TBComissoes, grComissoes, &TDataSet::Append);
  liga(btGrupoEditar, lg.TBComissoes, grComissoes, &TDataSet::Edit);
  liga(btGrupoSalvar, lg.TBComissoes, grComissoes, &TDataSet::Post);
  liga(btGrupoCancelar, lg.TBComissoes, grComissoes, &TDataSet::Cancel);
  liga(btRegraNovo, lg.TBComissaoRegras, grRegras, &TDataSet::Append);
  liga(btRegraEditar, lg.TBComissaoRegras, grRegras, &TDataSet::Edit);
  liga(btRegraSalvar, lg.TBComissaoRegras, grRegras, &TDataSet::Post);
  liga(btRegraCancelar, lg.TBComissaoRegras, grRegras, &TDataSet::Cancel);
  // Deletion does not go through liga: both "Excluir" buttons share excluiGrupoOuRegra, which is
  // told the table concerned.
  connect(btGrupoExcluir, &QPushButton::clicked, this, [this] { excluiGrupoOuRegra(Logica().TBComissoes); });
  connect(btRegraExcluir, &QPushButton::clicked, this,
          [this] { excluiGrupoOuRegra(Logica().TBComissaoRegras); });
  // The groups, then the rules of the chosen group, each with its buttons.
  lc->addWidget(grComissoes, 1, 0);
  lc->addLayout(
      linhaDeBotoes(comissoes, {btGrupoNovo, btGrupoEditar, btGrupoSalvar, btGrupoCancelar, btGrupoExcluir}),
      2, 0);
  lc->addWidget(titulosRegras, 3, 0);
  lc->addWidget(grRegras, 4, 0);
  lc->addLayout(
      linhaDeBotoes(comissoes, {btRegraNovo, btRegraEditar, btRegraSalvar, btRegraCancelar, btRegraExcluir}),
      5, 0);
  l->addWidget(comissoes);

  // Instalments.
  auto* parcelamento = new QGroupBox(QStringLiteral("Parcelamento"), p);
  auto* carencia = texto(parcelamento, "CARENCIA_PAGAMENTO");
  // Accepts 0 to 999, so a digit that would make 1000 is refused. The edit is the validator's
  // parent and deletes it.
  carencia->setValidator(new QIntValidator(0, 999, carencia));
  carencia->setMaximumWidth(70);
  grade(parcelamento,
        {{QString(),
          marca(parcelamento, "ARREDONDAPARCELA", QStringLiteral("Jogar centavos das parcelas na primeira"))},
         {QStringLiteral("Texto do carnê 1"), texto(parcelamento, "CARNE_TXT", 200)},
         {QStringLiteral("Texto do carnê 2"), texto(parcelamento, "CARNE_TXT2", 200)},
         {QStringLiteral("Dias de Carência recebimento de parcelas"), carencia}},
        1);
  l->addWidget(parcelamento);

  // Night club: entry types, service charge, the card limit and opening hour.
  auto* noturna = new QGroupBox(QStringLiteral("Casa Noturna"), p);
  auto* ln = new QGridLayout(noturna);
  grTiposEntrada = tabela(noturna, "grTiposEntrada", lg.TBTiposEntradas,
                          {QStringLiteral("DESCRICAO"), QStringLiteral("PORSEXO"), QStringLiteral("SEXO"),
                           QStringLiteral("VALOR"), QStringLiteral("PRODUTO")},
                          {QStringLiteral("Descrição"), QStringLiteral("Por Sexo"), QStringLiteral("Sexo"),
                           QStringLiteral("Valor"), QStringLiteral("Produto")});
  grTiposEntrada->setMinimumHeight(120);
  auto* btProduto = botao(noturna, "btProdutoTipoEntrada", QStringLiteral("Produto"));
  auto* btExcluir = botao(noturna, "btExcluirTipoEntrada", QStringLiteral("Excluir"));
  connect(btProduto, &QPushButton::clicked, this, [this] {
    executa([this] {
      const int produto = RQDados->ProcuraProduto(0, QString());
      // Only a positive result counts as a chosen product; otherwise the entry type keeps the one
      // it had.
      if (produto > 0) Logica().ProdutoDoTipoEntrada(produto);
    });
  });
  connect(btExcluir, &QPushButton::clicked, this, [this] {
    executa([this] {
      TLXQuery* t = Logica().TBTiposEntradas;
      using zun::data::TDataSetState;
      // A row still being inserted was never stored, so cancelling it is the whole deletion.
      // Without the return, Delete below would go on to remove the stored row that becomes current
      // after the cancel.
      if (t->State() == TDataSetState::dsInsert) {
        t->Cancel();
        return;
      }
      // Pending changes are dropped first, so that Delete acts on the stored row and not on one in
      // edit.
      if (t->State() == TDataSetState::dsEdit) t->Cancel();
      if (!t->IsEmpty()) t->Delete();
    });
  });
  // The table spans rows 0 to 2 beside the two buttons, which leaves row 2 free beneath them.
  ln->addWidget(grTiposEntrada, 0, 0, 3, 1);
  ln->addWidget(btProduto, 0, 1);
  ln->addWidget(btExcluir, 1, 1);
  auto* taxa = new QGroupBox(QStringLiteral("Taxa de Serviço"), noturna);
  auto* item = texto(taxa, "ITEMGORJETA");
  // The item is shown but cannot be typed: the button below changes it by handing the chosen
  // product to DefineItemGorjeta.
  item->setReadOnly(true);
  item->setFocusPolicy(Qt::NoFocus);
  auto* btItem = botao(taxa, "btItemTaxaServico", QStringLiteral("Item Taxa Serviço"));
  connect(btItem, &QPushButton::clicked, this, [this] {
    executa([this] {
      const int produto = RQDados->ProcuraProduto(0, QString());
      if (produto > 0) Logica().DefineItemGorjeta(produto);
    });
  });
  grade(taxa,
        {{QStringLiteral("Valor (%)"), numero(taxa, "GORJETA")}, {QString(), btItem}, {QString(), item}}, 1);
  ln->addWidget(taxa, 3, 0);
  auto* casa = new QWidget(noturna);
  grade(casa,
        {{QStringLiteral("Máximo por Comanda"), numero(casa, "LIMITECOMANDA")},
         {QStringLiteral("Hora de abertura"),
          [&] {
            // Built in a lambda called on the spot, because this edit needs a mask and a name
            // besides its binding. The mask is set before Bind, so text coming from the field
            // falls into the three pairs of digits.
            auto* e = new QLineEdit(casa);
            e->setObjectName(QStringLiteral("edHORAABERTURA2"));
            e->setInputMask(QStringLiteral("99:99:99"));
            e->setMaximumWidth(90);
            ligacoes_->Bind(e, QStringLiteral("HORAABERTURA"));
            return static_cast<QWidget*>(e);
          }()}},
        1);
  ckCOMANDASCONTINUAS =
      marca(casa, "COMANDASCONTINUAS", QStringLiteral("Números contínuo de comandas"), true);
  // casa->layout() is the grid that grade installed just above, so this line must come after that
  // call. The check box goes below the two pairs, across both columns.
  static_cast<QGridLayout*>(casa->layout())->addWidget(ckCOMANDASCONTINUAS, 2, 0, 1, 2);
  ln->addWidget(casa, 3, 1);
  ln->setColumnStretch(0, 1);
  l->addWidget(noturna);

  // The counter sale.
  auto* balcao = new QGroupBox(QStringLiteral("Balcão de Venda"), p);
  auto* lb = new QGridLayout(balcao);
  // Each entry is a field name with its caption. Positions follow from the order of the list, so a
  // new permission needs a new entry here and a field of that name in the bound dataset.
  const QList<QPair<const char*, QString>> permissoes = {
      {"CANC_ITEM", QStringLiteral("Cancelar item")},
      {"CANC_VENDA", QStringLiteral("Cancelar Venda")},
      {"CANC_ORCAMENTO", QStringLiteral("Cancelar Orçamento")},
      {"CANC_PEDIDO", QStringLiteral("Cancelar Pedido")},
      {"CONF_BALCAO", QStringLiteral("Configurar Balcão")},
      {"IMPORTA_PEDIDO", QStringLiteral("Importar pedido")},
      {"IMPORTA_ORCAMENTO", QStringLiteral("Importar Orçamento")},
      {"IMPORTA_VENDA", QStringLiteral("Importar Venda")},
      {"CADASTRACLIENTE", QStringLiteral("Cadastrar cliente")},
      {"DESCONTO", QStringLiteral("Dar desconto*")},
      {"CADASTRAPRODUTO", QStringLiteral("Cadastrar produto")},
      {"ACRESCIMO", QStringLiteral("Dar acréscimo")},
      {"EDITACLIENTE", QStringLiteral("Editar cliente")}};
  int i = 0;
  for (const auto& c : permissoes) {
    // The permissions use a binder of their own, apart from the ligacoes_ that serves the opening
    // hour, so the two can follow different datasets.
    auto* ck = marca(balcao, c.first, c.second, false, ligacoesPermissoes_);
    ck->setObjectName(QStringLiteral("ckPerm") + QLatin1String(c.first));
    // Three to a row: the fifth box has i = 4 and lands in row 1, column 1.
    lb->addWidget(ck, i / 3, i % 3);
    ++i;
  }
  // The first free row, rounded up: the 13 permissions fill rows 0 to 4, and (13 + 2) / 3 gives 5.
  const int linha = (i + 2) / 3;
  lb->addWidget(marca(balcao, "NAOVENDABALCAO", QStringLiteral("Não permitir vendas no balcão")), linha, 0);
  lb->addWidget(marca(balcao, "NAOORCBALCAO", QStringLiteral("Não permitir orçamentos no balcão")), linha, 1);
  lb->addWidget(
      marca(balcao, "SUPERVISORCHAMARPRECO", QStringLiteral("Chamar supervisor para produtos sem preço")),
      linha + 1, 0, 1, 2);
  l->addWidget(balcao);

  // Quotes: settings of this workstation.
  auto* orcamentos = new QGroupBox(QStringLiteral("Orçamentos"), p);
  auto* lo = new QGridLayout(orcamentos);
  // The controls of this box are bound to no dataset field here; they are kept in members so that
  // the form can reach them later.
  ckImpDePorc =
      new QCheckBox(QStringLiteral("Perguntar se deseja imprimir orçamento após gravar"), orcamentos);
  ckImpDePorc->setObjectName(QStringLiteral("ckImpDePorc"));
  edVencOrc = new QLineEdit(orcamentos);
  edVencOrc->setObjectName(QStringLiteral("edVencOrc"));
  edVencOrc->setValidator(new QIntValidator(0, 9999, edVencOrc));
  edVencOrc->setMaximumWidth(60);
  mmRodape = new QPlainTextEdit(orcamentos);
  mmRodape->setObjectName(QStringLiteral("mmRodape"));
  mmObs = new QPlainTextEdit(orcamentos);
  mmObs->setObjectName(QStringLiteral("mmObs"));
  for (QPlainTextEdit* m : {mmRodape, mmObs}) {
    // Tab moves on to the next control instead of being typed into the text.
    m->setTabChangesFocus(true);
    m->setFixedHeight(60);
  }
  ckRelatorioGraf = new QCheckBox(QStringLiteral("Relatório em formato gráfico"), orcamentos);
  ckRelatorioGraf->setObjectName(QStringLiteral("ckRelatorioGraf"));
  ckSemPreview = new QCheckBox(
      QStringLiteral("Imprimir direto para a impressora (Sem visualizar a impressão)"), orcamentos);
  ckSemPreview->setObjectName(QStringLiteral("ckSemPreview"));
  // Groups the label, the edit and the unit into one widget for a single grid row. Adding
  // edVencOrc to this layout makes validade its new parent.
  auto* validade = new QWidget(orcamentos);
  auto* lv = new QHBoxLayout(validade);
  lv->setContentsMargins(0, 0, 0, 0);
  lv->addWidget(new QLabel(QStringLiteral("Orçamento válido por"), validade));
  lv->addWidget(edVencOrc);
  lv->addWidget(new QLabel(QStringLiteral("dias"), validade));
  lv->addStretch(1);
  lo->addWidget(ckImpDePorc, 0, 0, 1, 2);
  lo->addWidget(validade, 1, 0, 1, 2);
  lo->addWidget(new QLabel(QStringLiteral("Rodapé do orçamento"), orcamentos), 2, 0);
  lo->addWidget(new QLabel(QStringLiteral("Observações padrão"), orcamentos), 2, 1);
  lo->addWidget(mmRodape, 3, 0);
  lo->addWidget(mmObs, 3, 1);
  lo->addWidget(ckRelatorioGraf, 4, 0, 1, 2);
  lo->addWidget(ckSemPreview, 5, 0, 1, 2);
  l->addWidget(orcamentos);

  // The page is handed over only once its layout is complete, and from then on the scroll area
  // owns it.
  sbVendas->setWidget(p);
  sbVendas->verticalScrollBar()->setValue(0);
  // The wheel anywhere over the page scrolls the page.
  for (QWidget* w : p->findChildren<QWidget*>()) w->installEventFilter(this);
  p->installEventFilter(this);
  return sbVendas;
}
