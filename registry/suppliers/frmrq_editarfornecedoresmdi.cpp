/*
 * Builds the registry window for suppliers and, given the other logic object, for carriers; the
 * logic object and not the window's class decides which texts, pages and fields appear. The
 * constructors pass that object to a shared one, whose monta creates the lookups, pages, print
 * menu and grid before it opens any record. History searches and most prints ask for the current
 * key at the moment of the click and run inside Executa, whose result tells whether a follow-up
 * step may happen. Two further methods open the users registry as a dialog and then bring the
 * caller's list back to the saved user.
 */
#include "registry/suppliers/frmrq_editarfornecedoresmdi.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/abreformularios.h"
#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "core/rqdados.h"
#include "platform/data/databinder.h"
#include "platform/ui/uiservicos.h"
#include "registry/base/controles.h"
#include "registry/base/gradelista.h"
#include "registry/clients/frmovetiquetasclientes.h"
#include "registry/people/fichapessoa.h"
#include "registry/people/frmrelaniversarios.h"
#include "registry/people/relatoriopessoa.h"
#include "registry/pickers/frmrq_selecionarmesano.h"
#include "registry/suppliers/cadastrofornecedores.h"
#include "registry/suppliers/historicofornecedor.h"
#include "registry/users/cadastrofuncionarios.h"
#include "registry/users/frmrq_editarfuncionariosmdi.h"

namespace {

// Shown by both history searches, point of sale and notes, when the period has no rows.
const QString kSemRegistros = QStringLiteral("Nenhum Registro de Venda Encontrado Nesse Período");

}  // namespace

// The logic object is created from the global RQDados, which must therefore exist before the
// window is built.
tfrmRQ_EditarFornecedoresMDI::tfrmRQ_EditarFornecedoresMDI(QWidget* dono)
    : tfrmRQ_EditarFornecedoresMDI(dono, new TCadastroFornecedores(*RQDados)) {}

TfrmRQ_Editar_Transportadora::TfrmRQ_Editar_Transportadora(QWidget* dono)
    : tfrmRQ_EditarFornecedoresMDI(dono, new TCadastroTransportadoras(*RQDados)) {}

tfrmRQ_EditarFornecedoresMDI::tfrmRQ_EditarFornecedoresMDI(QWidget* dono, TCadastroFornecedores* logica)
    : PersonForm(dono, logica) {
  // Called here for both windows, once the base holds the logic object. A virtual method of the
  // carrier window could not be reached from this constructor, which is why the difference is
  // asked of the logic.
  monta();
}

void tfrmRQ_EditarFornecedoresMDI::monta() {
  const bool transportadora = Transportadora();
  setObjectName(transportadora ? QStringLiteral("frmRQ_Editar_Transportadora")
                               : QStringLiteral("frmRQ_EditarFornecedoresMDI"));
  setWindowTitle(transportadora ? QStringLiteral("Transportadoras") : QStringLiteral("Fornecedores"));
  resize(1100, 720);
  TCadastroFornecedores& f = Fornecedores();
  // Creates a named lookup query that the window owns as its child. It only sets the statement;
  // nothing is opened here.
  auto consulta = [this, &f](const char* nome, const char* sql) {
    auto* q = new TLXQuery(this, f.Dados().ZConnection1);
    q->setObjectName(QLatin1String(nome));
    q->SetSQL(QLatin1String(sql));
    return q;
  };
  TBSetorCidade = consulta("TBSetorCidade", "select ID, NOME, CODLOJA from SETORCLIENTE order by NOME");
  TBBancos = consulta("TBBancos", "select CODBANCO, BANCO from BANCOS order by BANCO");
  TBTipoCLiTELEMKT =
      consulta("TBTipoCLiTELEMKT", "select ID, DESCRICAO from TIPOCLITLMKT order by DESCRICAO");
  // City and state are joined into one text, such as "Campinas / SP", so that cities of the same
  // name in different states can be told apart.
  TBCidadesCobranca =
      consulta("TBCidadesCobranca",
               "select COD_CIDADE, CIDADE || ' / ' || ESTADO as NOME from CIDADES order by CIDADE, ESTADO");
  // The logic class creates this query closed, so it is opened here, before the page that lists
  // the salespeople is built.
  f.TBVendedores->Open();
  // One hidden report form serves all list reports of the print menu for the life of the window,
  // and it is told the table of this registry.
  Relatorios = new TfrmRelAniversarios(this, f.Tabela());
  Relatorios->hide();

  // The ribbon: the carriers' first group reads "Produtos"; "Bloquear" has no command here, and
  // neither the point-of-sale load nor the fingerprint belongs to these registries.
  findChild<QGroupBox*>(QStringLiteral("grCadastro"))
      ->setTitle(transportadora ? QStringLiteral("Produtos") : QStringLiteral("Cadastro"));
  // With no method named, this drops every connection from the button's click to this window,
  // while the button itself stays visible.
  disconnect(btBloquear, &QPushButton::clicked, this, nullptr);
  btCargaPDV->hide();
  btDigital->hide();

  // The numbers in the captions and button names are fixed, not counted: carriers have no page 5,
  // and their history is still page 6 on btAba6.
  tsDados = montaDados();
  tsReferencias = MontaReferencias(TBBancos);
  tsCredito = montaCredito();
  tsPessoais = transportadora
                   ? MontaDadosPessoais({})
                   : MontaDadosPessoais({QStringLiteral("Funcionários"), QStringLiteral("MSN"), 100, 60});
  if (!transportadora) {
    tsTelemarketing = AdicionaPagina("tsTelemarketing", "btAba5", QStringLiteral("&5 - Telemarketing"));
    MontaTelemarketing(tsTelemarketing, TBTipoCLiTELEMKT);
  }
  tsHistorico = montaHistorico();
  montaMenu();
  MontaTiposPesquisa();

  // Two parallel lists, field names and captions, matched by position; an entry added to one needs
  // its partner at the same place in the other.
  MontaGrade({QStringLiteral("BLOQUEADO"), QStringLiteral("PESSOA"), QStringLiteral("NOME"),
              QStringLiteral("CIDADE"), QStringLiteral("UF"), QStringLiteral("ENDERECO"),
              QStringLiteral("CEP"), QStringLiteral("CONTATO_NOME"), QStringLiteral("VENDEDOR")},
             {QStringLiteral("Ativo"), QStringLiteral("Pessoa"), QStringLiteral("Nome"),
              QStringLiteral("Cidade"), QStringLiteral("UF"), QStringLiteral("Endereço"),
              QStringLiteral("CEP"), QStringLiteral("Contato"), QStringLiteral("Vendedor(a)")});
  gradePesquisa->ColunaMarcada(0);
  // The columns exist once the list opened (the suppliers' list opens with the first search).
  auto larguras = [this] {
    // The numbers are positions in the field list given to MontaGrade: 0 is BLOQUEADO and 2 is
    // NOME. A change of order there has to be repeated here.
    gradePesquisa->setColumnWidth(0, 44);
    gradePesquisa->setColumnWidth(2, 300);
  };
  // Run once now for columns that exist already, and again at each opening of the list, which can
  // bring the columns in anew.
  larguras();
  connect(&f.Lista(), &zun::data::TDataSet::opened, this, larguras);

  MostraPagina(0);
  pgPrincipal->setCurrentWidget(GRADE);
  // The search starts on the name, whatever the order of the choices, because the constant and not
  // a number selects it.
  cbCampoPesquisa->setCurrentIndex(TCadastroPessoa::pcNome);
  // The carriers' list shows its first ten at once; the suppliers' stays empty until a search.
  if (transportadora) Executa([&f] { f.AbrirListaInicial(); });
  // Key 0 lies outside the list, which holds only keys above 0, and gets no purchase figures, so
  // the window starts without a person of the list.
  Executa([&f] { f.AbrirRegistro(0); });
  AtualizaEstado();
}

// The cast is unchecked. It holds because both public constructors pass a TCadastroFornecedores or
// the class derived from it, and a new constructor must do the same.
TCadastroFornecedores& tfrmRQ_EditarFornecedoresMDI::Fornecedores() const {
  return static_cast<TCadastroFornecedores&>(Logica());
}

bool tfrmRQ_EditarFornecedoresMDI::Transportadora() const { return Fornecedores().Transportadora(); }

QWidget* tfrmRQ_EditarFornecedoresMDI::montaDados() {
  const bool transportadora = Transportadora();
  QWidget* p = AdicionaPagina("tsDados", "btAba1", QStringLiteral("&1 - Dados"));
  auto* lp = new QHBoxLayout(p);
  lp->addWidget(MontaFaixaCadastro());

  auto* corpo = new QWidget(p);
  auto* lc = new QVBoxLayout(corpo);
  lc->setContentsMargins(0, 0, 0, 0);
  // Grupo sets this pointer to the grid of the group it has just made, so the boxes that follow a
  // Grupo call land in that group. Moving such a line above or below another Grupo call moves its
  // box.
  QGridLayout* g;
  QGroupBox* id =
      MontaIdentificacao(corpo, {QStringLiteral("Identificação"), 50, !transportadora, !transportadora});
  lc->addWidget(id);

  auto* linhaFones = new QHBoxLayout;
  QGroupBox* fones = Grupo(corpo, "grTelefones", QStringLiteral("Telefones"), g);
  Texto(g, 0, 0, QStringLiteral("Comercial"), "edFoneComercial", QStringLiteral("FONE_COMERCIAL"), 15, false);
  // Each label gets two captions while the field behind the box stays the same: FONE_RESIDENCIAL
  // can read "Residencial" or "Comercial (2)".
  Legenda(findChild<QLabel*>(QStringLiteral("lbFoneComercial")), QStringLiteral("Comercial"),
          QStringLiteral("Comercial (1)"));
  Texto(g, 0, 1, QStringLiteral("Residencial"), "edFoneResidencial", QStringLiteral("FONE_RESIDENCIAL"), 15,
        false);
  Legenda(findChild<QLabel*>(QStringLiteral("lbFoneResidencial")), QStringLiteral("Residencial"),
          QStringLiteral("Comercial (2)"));
  Texto(g, 0, 2, QStringLiteral("Celular"), "edFoneCelular", QStringLiteral("FONE_CELULAR"), 15, false);
  Texto(g, 0, 3, QStringLiteral("Fax"), "edFoneFax", QStringLiteral("FONE_FAX"), 15, false);
  Texto(g, 0, 4, QStringLiteral("Contato"), "edFoneContato", QStringLiteral("FONE_CONTATO"), 15, false);
  // The stretch factors 3 here and 2 for the contact give the phones three fifths of the spare
  // width.
  linhaFones->addWidget(fones, 3);
  QGroupBox* contato = Grupo(corpo, "grContato", QStringLiteral("Contato"), g);
  Texto(g, 0, 0, QStringLiteral("Nome"), "edContatoNome", QStringLiteral("CONTATO_NOME"), 50, true, 2);
  Texto(g, 2, 0, QStringLiteral("Telefone"), "edContatoTelefone", QStringLiteral("CONTATO_TELEFONE"), 15,
        false);
  Texto(g, 2, 1, QStringLiteral("Celular"), "edContatoCelular", QStringLiteral("CONTATO_CELULAR"), 15, false);
  linhaFones->addWidget(contato, 2);
  lc->addLayout(linhaFones);

  MontaEndereco(corpo,
                {QStringLiteral("Endereço:"), 50, transportadora ? 20 : 5, TBSetorCidade,
                 QStringLiteral("Setor"), transportadora ? QString() : QStringLiteral("Mapa")},
                g);
  // The address group is found by its object name, so renaming it where it is built would break
  // this line.
  lc->addWidget(findChild<QGroupBox*>(QStringLiteral("grEndereco")));

  // Takes the salespeople query that monta has opened already.
  MontaObservacoes(corpo, lc, Fornecedores().TBVendedores);
  lc->addStretch(1);
  lp->addWidget(corpo, 1);
  PrimeiroCampo(p, ComboPessoa);

  return p;
}

QWidget* tfrmRQ_EditarFornecedoresMDI::montaCredito() {
  QWidget* p = AdicionaPagina("tsCredito", "btAba3", QStringLiteral("&3 - Crédito"));
  auto* l = new QGridLayout(p);
  MontaCredito(l, 0);
  MontaCobranca(l, 1, TBCidadesCobranca);
  // The billing city button writes the billing city; the main one stays.
  connect(btCidadeCobranca, &QPushButton::clicked, this,
          [this] { EscolherCidade(QStringLiteral("END_COB_CIDADE")); });
  // The card group exists for suppliers only; for carriers its grid row stays empty and takes no
  // height.
  if (!Transportadora()) {
    QGridLayout* g;
    QGroupBox* cartao = Grupo(p, "grCartao", QStringLiteral("Cartão"), g);
    Inteiro(g, 0, 0, QStringLiteral("Dia de pagamento"), "edDiaPagamento", QStringLiteral("DIAPAGAMENTO"));
    Data(g, 0, 1, QStringLiteral("Vencimento do cartão"), "edCartaoVencimento",
         QStringLiteral("CARTAOVENCIMENTO"));
    l->addWidget(cartao, 3, 0, 1, 2);
  }
  // Row 4 lies below the last used row and takes the spare height, which keeps the groups together
  // at the top.
  l->setRowStretch(4, 1);
  return p;
}

QWidget* tfrmRQ_EditarFornecedoresMDI::montaHistorico() {
  const bool transportadora = Transportadora();
  QWidget* p = AdicionaPagina("tsHistorico", "btAba6",
                              transportadora ? QStringLiteral("&6 - Histórico da Transportadora")
                                             : QStringLiteral("&6 - Histórico do Fornecedor"));
  auto* l = new QVBoxLayout(p);
  // Created before the pages because the grids below are bound to its queries.
  Historico = new THistoricoFornecedor(Fornecedores().Dados(), transportadora, this);
  pgHistorico = Controle<QTabWidget>(p, "pgHistorico");
  l->addWidget(pgHistorico);
  // A sub-page: its period, "PESQUISAR" and the grids below.
  auto pagina = [this](const char* nome, const QString& titulo, int indice, QDateEdit*& inicio,
                       QDateEdit*& fim) {
    // The page name is also the source of the names of its controls, so it must begin with a
    // two-letter prefix such as "ts".
    auto* w = Controle<QWidget>(pgHistorico, nome);
    auto* lv = new QVBoxLayout(w);
    auto* topo = new QHBoxLayout;
    // The loop runs over the addresses of the two reference parameters, so the new date boxes end
    // up in the window's own members. For "tsPDV" they are named "tsPDVInicio" and "tsPDVFim".
    // Both start on today, so an untouched period covers one day.
    for (QDateEdit** e : {&inicio, &fim}) {
      *e = Controle<QDateEdit>(w, QByteArray(nome).append(e == &inicio ? "Inicio" : "Fim").constData());
      (*e)->setCalendarPopup(true);
      (*e)->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
      (*e)->setDate(QDate::currentDate());
    }
    topo->addWidget(new QLabel(QStringLiteral("Período:"), w));
    topo->addWidget(inicio);
    topo->addWidget(new QLabel(QStringLiteral("até"), w));
    topo->addWidget(fim);
    // Skipping two characters replaces the prefix: "tsPDV" gives the button name "btPDVPesquisar".
    QPushButton* pesquisar = Botao(w, QByteArray("bt").append(nome + 2).append("Pesquisar").constData(),
                                   QStringLiteral("PESQUISAR"));
    topo->addWidget(pesquisar);
    topo->addStretch(1);
    lv->addLayout(topo);
    // The index is captured by value because it has to outlive this call. It is the number that
    // PesquisarHistorico switches on.
    connect(pesquisar, &QPushButton::clicked, this, [this, indice] { PesquisarHistorico(indice); });
    // Tabs are numbered in the order they are added, so the calls below must follow the order of
    // their indices; the grids take their parent by that number.
    pgHistorico->addTab(w, titulo);
    // The layout is returned so that the caller can place its grids under the period row.
    return lv;
  };
  QVBoxLayout* pdv = pagina("tsPDV", QStringLiteral("PDV"), 0, edInicioPDV, edFimPDV);
  auto* contas = new TGradeLista(pgHistorico->widget(0), Historico->tbHistCliente, "gradeHistorico");
  contas->Colunas({QStringLiteral("QUITADO"), QStringLiteral("DATAVENDA"), QStringLiteral("HORAVENDA"),
                   QStringLiteral("NOME"), QStringLiteral("VALORTOTAL"), QStringLiteral("FORMA"),
                   QStringLiteral("RECEBIDO_DATA"), QStringLiteral("RECEBIDO_HORA"), QStringLiteral("CODPDV"),
                   QStringLiteral("OPERADOR"), QStringLiteral("CODVENDA"), QStringLiteral("CANCELADO")},
                  {QStringLiteral("Quitado"), QStringLiteral("Data"), QStringLiteral("Hora"),
                   QStringLiteral("Nome"), QStringLiteral("Total"), QStringLiteral("Forma"),
                   QStringLiteral("Recebido em"), QStringLiteral("Hora"), QStringLiteral("PDV"),
                   QStringLiteral("Operador"), QStringLiteral("Venda"), QStringLiteral("Cancelado")});
  // The sales get twice the height of the items below them, as do the notes on the next page.
  pdv->addWidget(contas, 2);
  auto* itens = new TGradeLista(pgHistorico->widget(0), Historico->TBVendasAnteriores, "gradeItensHistorico");
  itens->Colunas(
      {QStringLiteral("INDICEVENDA"), QStringLiteral("CODIGO"), QStringLiteral("NOME"),
       QStringLiteral("PRECOVENDA"), QStringLiteral("QUANTIDADE"), QStringLiteral("TOTAL"),
       QStringLiteral("CANCELADO")},
      {QStringLiteral("Item"), QStringLiteral("Código"), QStringLiteral("Produto"), QStringLiteral("Preço"),
       QStringLiteral("Quantidade"), QStringLiteral("Total"), QStringLiteral("Cancelado")});
  pdv->addWidget(itens, 1);

  // This call has to come before widget(1) is used, since it adds that tab.
  QVBoxLayout* nfe = pagina("tsNFe", QStringLiteral("Nota Fiscal Eletrônica"), 1, edInicioNFe, edFimNFe);
  auto* notas = new TGradeLista(pgHistorico->widget(1), Historico->tbNfeMaster, "gradeNotas");
  notas->Colunas({QStringLiteral("CODVENDA"), QStringLiteral("EMISSAO"), QStringLiteral("NUMERONOTA"),
                  QStringLiteral("VALORTOTALDANOTA"), QStringLiteral("XML")},
                 {QStringLiteral("Código"), QStringLiteral("Emissão"), QStringLiteral("Número"),
                  QStringLiteral("Total da nota"), QStringLiteral("XML")});
  nfe->addWidget(notas, 2);
  auto* itensNota = new TGradeLista(pgHistorico->widget(1), Historico->tbNfeDetalhe, "gradeItensNota");
  itensNota->Colunas({QStringLiteral("INDICEVENDA"), QStringLiteral("NOME"), QStringLiteral("QUANTIDADE"),
                      QStringLiteral("PRECOVENDA"), QStringLiteral("TOTAL"), QStringLiteral("CANCELADO")},
                     {QStringLiteral("Item"), QStringLiteral("Produto"), QStringLiteral("Quantidade"),
                      QStringLiteral("Preço"), QStringLiteral("Total"), QStringLiteral("Cancelado")});
  nfe->addWidget(itensNota, 1);
  // This page has no grid, so a stretch alone keeps the period row at the top. Its button leads to
  // the default branch of PesquisarHistorico.
  pagina("tsBalcao", QStringLiteral("Balcão"), 2, edInicioBalcao, edFimBalcao)->addStretch(1);
  PrimeiroCampo(p, edInicioPDV);
  return p;
}

// The page number comes from the button of each history sub-page: 0 point of sale, 1 notes, 2
// counter. The key is read at the click, so the search follows the person now open.
void tfrmRQ_EditarFornecedoresMDI::PesquisarHistorico(int pagina) {
  const int codigo = ChaveAtual();
  switch (pagina) {
    case 0:
      // The point-of-sale history runs only while its page is in front.
      if (pgEdicao->currentWidget() != tsHistorico) return;
      // A false result of the load means that no row was found, which is answered with a message
      // and not treated as an error.
      if (!Executa([&] {
            if (!Historico->CarregarPDV(codigo, edInicioPDV->date(), edFimPDV->date()))
              messagedlgs(kSemRegistros, mtInformation, {mbOK});
          }))
        return;
      break;
    // Unlike the point-of-sale search, this one does not ask which page is in front.
    case 1:
      Executa([&] {
        if (!Historico->CarregarNotas(codigo, edInicioNFe->date(), edFimNFe->date()))
          messagedlgs(kSemRegistros, mtInformation, {mbOK});
      });
      break;
    default:
      messagedlgs(QStringLiteral("Esta Função Não Está Disponivel!!"), mtInformation, {mbOK});
  }
}

void tfrmRQ_EditarFornecedoresMDI::montaMenu() {
  const bool t = Transportadora();
  const QString quem = t ? QStringLiteral("Transportadoras") : QStringLiteral("Fornecedores");
  // The order is fixed by the connections below, which go by position and not by caption.
  const QStringList entradas = {
      QStringLiteral("&A - %1 ativos").arg(quem),
      QStringLiteral("&B - %1 desativados").arg(quem),
      QStringLiteral("&C - %1 bloqueados").arg(quem),
      QStringLiteral("&D - Aniversariantes do mês"),
      QStringLiteral("&E - %1 por endereço").arg(quem),
      QStringLiteral("&F - Agenda"),
      t ? QStringLiteral("&G - Ficha da Transportadora") : QStringLiteral("&G - Ficha do Fornecedor"),
      t ? QStringLiteral("&H - Cartão da Transportadora") : QStringLiteral("&H - Cartão do fornecedor"),
      QStringLiteral("&I - Etiquetas para mala direta")};
  // The action is added before the count is taken, so the first entry of an empty menu is named
  // "mnImprimir1".
  for (const QString& e : entradas)
    menuImprimir->addAction(e)->setObjectName(
        QStringLiteral("mnImprimir%1").arg(menuImprimir->actions().size()));
  // "por endereço" and "Agenda" print nothing.
  const QList<QAction*> a = menuImprimir->actions();
  // Positions count from the first action of the menu, so the menu must be empty when this method
  // starts. Entries 4 and 5 are left unconnected, and an entry inserted in the middle would shift
  // every number after it.
  connect(a.at(0), &QAction::triggered, this, [this] { ListaAtivos(0); });
  connect(a.at(1), &QAction::triggered, this, [this] { ListaAtivos(1); });
  connect(a.at(2), &QAction::triggered, this, &tfrmRQ_EditarFornecedoresMDI::ListaBloqueados);
  connect(a.at(3), &QAction::triggered, this, &tfrmRQ_EditarFornecedoresMDI::Aniversariantes);
  connect(a.at(6), &QAction::triggered, this, &tfrmRQ_EditarFornecedoresMDI::Ficha);
  connect(a.at(7), &QAction::triggered, this, &tfrmRQ_EditarFornecedoresMDI::Cartao);
  connect(a.at(8), &QAction::triggered, this, &tfrmRQ_EditarFornecedoresMDI::Etiquetas);
}

// The argument is the stored value of ATIVO, where 0 is active and 1 is inactive; it selects both
// the rows and the title.
void tfrmRQ_EditarFornecedoresMDI::ListaAtivos(int ativo) {
  const QString titulo = ativo == 0 ? QStringLiteral("Relatorio de Cliêntes Ativos")
                                    : QStringLiteral("Relatorio de Cliêntes Desativos");
  // A window shown without its modal loop steps aside for the report.
  if (Executa([&] { Relatorios->AtivoBloqueado(ativo, titulo); }) && !isModal()) showMinimized();
}

void tfrmRQ_EditarFornecedoresMDI::ListaBloqueados() {
  // The report runs first, and a failed one ends the condition, so the window is minimised only
  // after a report that worked. A modal window stays as it is.
  if (Executa([&] { Relatorios->Bloqueado(QStringLiteral("Relatorio de Cliêntes Bloqueados")); }) &&
      !isModal())
    showMinimized();
}

void tfrmRQ_EditarFornecedoresMDI::Aniversariantes() {
  tfrmrq_selecionarmesano mes(this);
  // Leaving the month dialog without accepting ends here, before the month kept in the report form
  // is touched.
  if (TUIServicos::Atual().ExecutarModal(mes) != QDialog::Accepted) return;
  // The month must be set before the report runs, because Aniversarios receives only the title.
  Relatorios->vMes = mes.Mes();
  const QString titulo =
      QStringLiteral("Relatorio de Fornecedores Aniversáriantes no Mês de ") + mes.NomeMes();
  if (Executa([&] { Relatorios->Aniversarios(titulo); }) && !isModal()) showMinimized();
}

void tfrmRQ_EditarFornecedoresMDI::Ficha() {
  // The key and the table are read before Executa, so the sheet is printed for the person that was
  // current at the click.
  const int codigo = ChaveAtual();
  const TTabelaPessoas tabela = Fornecedores().Tabela();
  Executa([&] { ImprimeFichaPessoa(codigo, tabela); });
}

void tfrmRQ_EditarFornecedoresMDI::Cartao() {
  TLXQuery& l = Logica().Lista();
  // The card takes the person from the row of the list, while the sheet above uses ChaveAtual. A
  // closed or empty list gives 0; the suppliers' list is in that state until the first search.
  const int codigo = l.Active() && !l.IsEmpty() ? l.FieldByName(QStringLiteral("COD_FORN")).AsInteger() : 0;
  const TTabelaPessoas tabela = Fornecedores().Tabela();
  Executa([&] { ImprimeCartaoCliente(codigo, tabela); });
}

void tfrmRQ_EditarFornecedoresMDI::Etiquetas() { abremodal<tfrmovetiquetasclientes>(); }

void tfrmRQ_EditarFornecedoresMDI::ConferirDocumento() {
  // The text of the combo box decides between CPF and CNPJ, so its entry must read exactly
  // "Física" for a natural person.
  const bool fisica = ComboPessoa->currentText() == QStringLiteral("Física");
  if (Transportadora()) {
    // No value means a blank box and leaves the label untouched, while an empty text is written
    // and so clears an earlier warning.
    if (const auto texto = TCadastroTransportadoras::LegendaDocumentoTransportadora(edCPF->text(), fisica))
      lbDocumento->setText(*texto);
    return;
  }
  PersonForm::ConferirDocumento();
}

bool tfrmRQ_EditarFornecedoresMDI::Tecla(QWidget* alvo, QKeyEvent* e) {
  // Esc cancels an edit (after the question) and does nothing on the list page.
  if (e->key() == Qt::Key_Escape && !Logica().Editando()) return true;
  return PersonForm::Tecla(alvo, e);
}

void tfrmRQ_EditarFornecedoresMDI::RegistroAberto() {
  // The base runs first; the name is then read from the logic, which refreshed it when the record
  // was opened.
  PersonForm::RegistroAberto();
  if (lbCadastradoPor) lbCadastradoPor->setText(Fornecedores().CadastradoPor());
}

namespace {

// The users registry as the accounts registry opens it: a dialog the size of the screen.
std::unique_ptr<tfrmRQ_EditarFuncionariosMDI> registroUsuarios(const QString& caption) {
  // The form has no parent, so the pointer handed to the caller is its only owner and closes its
  // life at the end of the calling method.
  auto f = std::make_unique<tfrmRQ_EditarFuncionariosMDI>();
  f->setWindowFlags(Qt::Dialog);
  // Without a primary screen the form keeps its own default size.
  if (QScreen* s = QGuiApplication::primaryScreen()) f->resize(s->geometry().size());
  f->setWindowTitle(caption);
  f->apenasedicao = true;
  return f;
}

// The caller's list reopened with its controls detached, on the user when it is still there.
void reabreNaLista(TLXQuery* lista, int codigo) {
  // A caller without a list passes null, and then there is nothing to refresh.
  if (!lista) return;
  lista->DisableControls();
  // The destructor attaches the controls again on every way out, even when Open throws. Without it
  // a failed reopening would leave the caller's grid detached.
  struct TReligar {
    TLXQuery* l;
    ~TReligar() { l->EnableControls(); }
  } religar{lista};
  // Closing and opening reads the rows again, so that the new or changed user is among them before
  // the search for its key.
  lista->Close();
  lista->Open();
  lista->Locate(QStringLiteral("codusuario"), codigo);
}

}  // namespace

int tfrmRQ_EditarFornecedoresMDI::NovoUsuarioNaLista(TLXQuery* lista) {
  auto f = registroUsuarios(QStringLiteral("cadastro de usuários"));
  TLXQuery& q = *f->Funcionarios().tbFuncionarios;
  // A row can only be appended to an open query, and the new form may still have it closed.
  if (!q.Active()) q.Open();
  q.Append();
  if (TUIServicos::Atual().ExecutarModal(*f) != QDialog::Accepted) {
    // Only an insert still pending is cancelled; the form may have ended it already. The result -1
    // tells the caller that no user was created.
    if (q.State() == zun::data::TDataSetState::dsInsert) q.Cancel();
    return -1;
  }
  // Read while the form is still alive and only after acceptance, so it is the key of the user
  // just saved.
  const int codigo = f->CodigoCliente();
  reabreNaLista(lista, codigo);
  return codigo;
}

void tfrmRQ_EditarFornecedoresMDI::EditaUsuarioNaLista(int codigo, TLXQuery* lista) {
  auto f = registroUsuarios(QStringLiteral("editar usuário"));
  f->Funcionarios().AbrirRegistro(codigo);
  TLXQuery& q = *f->Funcionarios().tbFuncionarios;
  // No user has this key, so the method ends without showing the dialog or touching the caller's
  // list.
  if (q.IsEmpty()) return;
  q.Edit();
  if (TUIServicos::Atual().ExecutarModal(*f) != QDialog::Accepted) {
    // The dialog may have closed the edit itself, so the change is discarded only when one is
    // still open.
    if (f->Funcionarios().Editando()) q.Cancel();
    return;
  }
  // An accepted dialog can still leave the record in edit; it is posted here, before the list is
  // read again, so that the list shows the change.
  if (f->Funcionarios().Editando()) q.Post();
  reabreNaLista(lista, codigo);
}
