/*
 * Assembles the clients form on top of PersonForm: the constructor creates the lookup queries,
 * builds the pages, the print menu and the search grid, and then fills the list with a first
 * search by name. The record and list queries belong to the logic object held by the base, which
 * Clientes() gives back in its own type. Reports are printed by helpers, after a modal dialog has
 * asked for the period, month or status where one is needed. One sales history object serves both
 * the history page and HistoricoCompras, so the purchases dialog can start on the period and sale
 * seen there.
 */
#include "registry/clients/frmrq_editarclientesmdi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/abreformularios.h"
#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "core/rqdados.h"
#include "platform/data/databinder.h"
#include "platform/data/memtable.h"
#include "platform/ui/uiservicos.h"
#include "registry/base/controles.h"
#include "registry/base/gradelista.h"
#include "registry/base/maiusculas.h"
#include "registry/clients/cadastroclientes.h"
#include "registry/clients/fichacliente.h"
#include "registry/clients/frmovetiquetasclientes.h"
#include "registry/clients/frmrelatoriotiopcliente.h"
#include "registry/clients/frmsel_relclientes.h"
#include "registry/clients/historicocliente.h"
#include "registry/clients/paginahistorico.h"
#include "registry/clients/paginaoleo.h"
#include "registry/clients/veiculoscliente.h"
#include "registry/master/cadastrocidades.h"
#include "registry/master/frmcadsetorregional.h"
#include "registry/master/frmrq_cadastro_banco.h"
#include "registry/master/frmrq_cadastro_cidades.h"
#include "registry/master/registronomeform.h"
#include "registry/people/frmrelaniversarios.h"
#include "registry/people/frmvernomapa.h"
#include "registry/people/relatoriopessoa.h"
#include "registry/pickers/frmrq_selecionarmesano.h"
#include "registry/pickers/frmselecionar_data_loja.h"

namespace {

// Searches the whole tree below f by object name and gives null when nothing has that name, so a
// page button renamed where it is added must be renamed where it is looked up too.
QWidget* filho(QWidget* f, const char* nome) { return f->findChild<QWidget*>(QLatin1String(nome)); }

}  // namespace

// The logic object created here is what makes the cast in Clientes() valid. The order of the body
// matters: queries first, since the page builders take their pointers, then the pages and the
// menu, then the visibility rules that touch the widgets just built, and the first search last.
tfrmRQ_EditarClientesMDI::tfrmRQ_EditarClientesMDI(QWidget* dono)
    : PersonForm(dono, new TCadastroClientes(*RQDados)) {
  setObjectName(QStringLiteral("frmRQ_EditarClientesMDI"));
  setWindowTitle(QStringLiteral("Clientes"));
  resize(1100, 720);
  TCadastroClientes& c = Clientes();

  // The four lookup queries only get their statement here and are not opened in this constructor;
  // each is handed to the page builder that needs it, so it must exist before the montaDados,
  // MontaReferencias, montaCredito and MontaTelemarketing calls.
  TBSetores = new TLXQuery(this, c.Dados().ZConnection1);
  TBSetores->setObjectName(QStringLiteral("TBSetores"));
  TBSetores->SetSQL(QStringLiteral("select ID, NOME from SETORCLIENTE order by NOME"));
  TBBancos = new TLXQuery(this, c.Dados().ZConnection1);
  TBBancos->setObjectName(QStringLiteral("TBBancos"));
  TBBancos->SetSQL(QStringLiteral("select CODBANCO, BANCO from BANCOS order by BANCO"));
  TBTelemarketing = new TLXQuery(this, c.Dados().ZConnection1);
  TBTelemarketing->setObjectName(QStringLiteral("TBTelemarketing"));
  TBTelemarketing->SetSQL(QStringLiteral("select ID, DESCRICAO from TIPOCLITLMKT order by DESCRICAO"));
  TBCidadesCobranca = new TLXQuery(this, c.Dados().ZConnection1);
  TBCidadesCobranca->setObjectName(QStringLiteral("TBCidadesCobranca"));
  // The state is part of the shown name because cities of different states can share one: CIDADE
  // "Bonito" with ESTADO "MS" reads "Bonito / MS". A null in either column makes the whole NOME
  // null, as SQL concatenation does.
  TBCidadesCobranca->SetSQL(QStringLiteral(
      "select COD_CIDADE, CIDADE || ' / ' || ESTADO as NOME from CIDADES order by CIDADE, ESTADO"));
  c.TBVendedores->Open();
  Relatorios = new TfrmRelAniversarios(this);

  tsDados = montaDados();
  tsReferencias = MontaReferencias(TBBancos);
  tsCredito = montaCredito();
  tsPessoais = MontaDadosPessoais({});
  tsHistorico = montaHistorico();
  tsOleo = montaOleo();
  TELEMARKETING = AdicionaPaginaOculta("TELEMARKETING");
  MontaTelemarketing(TELEMARKETING, TBTelemarketing);
  montaMenu();

  // Two parallel lists, field names and then captions: the entry at one position in the first
  // belongs to the same position in the second, so a column has to be added or moved in both.
  MontaGrade(
      {QStringLiteral("BLOQUEADO"), QStringLiteral("PESSOA"), QStringLiteral("COD_CLI"),
       QStringLiteral("NOME"), QStringLiteral("CIDADE"), QStringLiteral("UF"), QStringLiteral("ENDERECO"),
       QStringLiteral("CEP"), QStringLiteral("CONTATO_NOME"), QStringLiteral("VENDEDOR")},
      {QStringLiteral("Ativo"), QStringLiteral("Pessoa"), QStringLiteral("Código"), QStringLiteral("Nome"),
       QStringLiteral("Cidade"), QStringLiteral("UF"), QStringLiteral("Endereço"), QStringLiteral("CEP"),
       QStringLiteral("Contato"), QStringLiteral("Vendedor(a)")});
  // The indexes follow the field list above: 0 is BLOQUEADO and 3 is NOME. A field inserted before
  // them shifts these three calls.
  gradePesquisa->ColunaMarcada(0);
  gradePesquisa->setColumnWidth(0, 44);
  gradePesquisa->setColumnWidth(3, 300);

  // The store's line of business decides what shows.
  chkPromoter->setVisible(c.MostraPromoter());
  // Only the button is hidden. The oil page is built in any case, so tsOleo and pnOleo are valid
  // pointers even in a store that does not use it.
  filho(this, "btAba6")->setVisible(c.ControleOleo());

  MostraPagina(0);
  pgPrincipal->setCurrentWidget(GRADE);
  cbCampoPesquisa->setCurrentIndex(TCadastroClientes::pcNome);
  // The starting list is a search by name with no text, made after the combo has been set to the
  // same field so that both agree. AtualizaEstado comes after it and sees the result.
  Executa([&c] { c.Pesquisar(TCadastroClientes::pcNome, QString()); });
  AtualizaEstado();
}

// The cast is unchecked and holds only because the constructor gives the base a TCadastroClientes;
// a base built with another logic class would make it undefined behaviour.
TCadastroClientes& tfrmRQ_EditarClientesMDI::Clientes() const {
  return static_cast<TCadastroClientes&>(Logica());
}

// Builds the first page as a side strip plus a body that takes the remaining width. The groups are
// stacked in the body in the order they are added.
QWidget* tfrmRQ_EditarClientesMDI::montaDados() {
  QWidget* p = AdicionaPagina("tsDados", "btAba1", QStringLiteral("&1 - Dados"));
  auto* lp = new QHBoxLayout(p);

  lp->addWidget(MontaFaixaCadastro());

  auto* corpo = new QWidget(p);
  auto* lc = new QVBoxLayout(corpo);
  lc->setContentsMargins(0, 0, 0, 0);

  // An output variable with no value yet: Grupo and later MontaEndereco set it to the grid of the
  // group they create. A Texto call therefore always fills the group made last, and moving one
  // above its Grupo would use a wrong or unset grid.
  QGridLayout* g;
  QGroupBox* id = MontaIdentificacao(corpo, {QStringLiteral("Identificação do cliente"), 80, true, true});
  lc->addWidget(id);

  QGroupBox* fones = Grupo(corpo, "grTelefones", QStringLiteral("Telefones"), g);
  Texto(g, 0, 0, QStringLiteral("Comercial"), "edFoneComercial", QStringLiteral("FONE_COMERCIAL"), 15, false);
  // The label is found by name, so the Texto call for the same field must come first:
  // edFoneComercial goes with lbFoneComercial. Legenda gets two captions for the one label, here
  // "Comercial" and "Comercial (1)"; the residential phone has "Comercial (2)" as its second.
  Legenda(findChild<QLabel*>(QStringLiteral("lbFoneComercial")), QStringLiteral("Comercial"),
          QStringLiteral("Comercial (1)"));
  Texto(g, 0, 1, QStringLiteral("Residencial"), "edFoneResidencial", QStringLiteral("FONE_RESIDENCIAL"), 15,
        false);
  Legenda(findChild<QLabel*>(QStringLiteral("lbFoneResidencial")), QStringLiteral("Residencial"),
          QStringLiteral("Comercial (2)"));
  Texto(g, 0, 2, QStringLiteral("Celular"), "edFoneCelular", QStringLiteral("FONE_CELULAR"), 15, false);
  Texto(g, 0, 3, QStringLiteral("Celular 2"), "edFoneCelular2", QStringLiteral("FONECEL2"), 15, false);
  Texto(g, 0, 4, QStringLiteral("Fone Contato 1"), "edFoneContato1", QStringLiteral("FONECONTATO1"), 15,
        false);
  Texto(g, 0, 5, QStringLiteral("Fone Contato 2"), "edFoneContato2", QStringLiteral("FONECONTATO2"), 15,
        false);
  lc->addWidget(fones);

  QGroupBox* endereco = MontaEndereco(corpo,
                                      {QStringLiteral("Endereço:"), 60, 10, TBSetores,
                                       QStringLiteral("Setor do cliente"), QStringLiteral("Ver no Mapa")},
                                      g);
  // From here g is the address group's grid, as MontaEndereco left it. The checkbox is placed at
  // row 5, column 4, which has to stay free in the layout made there. The pointer is kept because
  // the constructor decides whether it shows.
  chkPromoter = Marca(endereco, "chkPromoter", QStringLiteral("Promoter"), QStringLiteral("PROMOTER"));
  g->addWidget(chkPromoter, 5, 4);
  lc->addWidget(endereco);

  MontaObservacoes(corpo, lc, Clientes().TBVendedores);
  lc->addStretch(1);
  lp->addWidget(corpo, 1);
  PrimeiroCampo(p, ComboPessoa);

  return p;
}

// Lays the page out on one outer grid: credit starts at row 0, billing at row 1, the point-of-sale
// and price table groups share row 3, and the empty row 4 takes the spare height. The inner grid g
// is replaced by each Grupo call, as in montaDados.
QWidget* tfrmRQ_EditarClientesMDI::montaCredito() {
  QWidget* p = AdicionaPagina("tsCredito", "btAba3", QStringLiteral("&3 - Crédito"));
  auto* l = new QGridLayout(p);
  QGridLayout* g;
  MontaCredito(l, 0);

  MontaCobranca(l, 1, TBCidadesCobranca);
  // The billing city button of this registry writes the main city.
  connect(btCidadeCobranca, &QPushButton::clicked, this,
          [this] { EscolherCidade(QStringLiteral("COD_CIDADE")); });

  QGroupBox* pdv = Grupo(p, "grVendaPDV", QStringLiteral("Venda no PDV"), g);
  // The number beside each option is the value kept in PDVDIAFIXO: choosing "Sempre no dia" stores
  // 2. The asterisk on option 0 refers to the note placed under the group, so the two texts go
  // together.
  QGroupBox* compras = Radios("rgComprasPDV", QStringLiteral("Compras no PDV"), QStringLiteral("PDVDIAFIXO"),
                              {{0, QStringLiteral("* Configuração do Sistema")},
                               {1, QStringLiteral("Dias após a compra")},
                               {2, QStringLiteral("Sempre no dia")}},
                              false);
  g->addWidget(compras, 0, 0, 3, 1);
  Inteiro(g, 0, 1, QString(), "edDiaPagamento", QStringLiteral("DIAPAGAMENTO"));
  g->addWidget(
      new QLabel(QStringLiteral("* Usa os dados lançadas dentro da janela de configurações do sistema"), pdv),
      3, 0, 1, 2);
  l->addWidget(pdv, 3, 0, 1, 2);

  QGroupBox* tabela = Grupo(p, "grTabelaPreco", QString(), g);
  Lista(g, 0, 0, QStringLiteral("Tabela de preço padrão"), "cbTabelaPreco",
        QStringLiteral("TABELAPRECOPADRAO"), Clientes().TBTabelaPrecos, QStringLiteral("CODIGO"),
        QStringLiteral("DESCRICAO"));
  btLimparTabela = Botao(tabela, "btLimparTabela", QStringLiteral("Limpar"));
  g->addWidget(btLimparTabela, 1, 1);
  SoEditando(btLimparTabela);
  g->addWidget(Marca(tabela, "chkNaoPermitirDesconto", QStringLiteral("Não permitir desconto nesta tabela"),
                     QStringLiteral("NAOPERMITIRDESCONTO")),
               2, 0, 1, 2);
  l->addWidget(tabela, 3, 2);
  l->setRowStretch(4, 1);
  // Clearing writes 0, not null, as the default price table. The editing test guards the write
  // itself, since a field of a record that is not in edit must not be set, whatever the state of
  // the button.
  connect(btLimparTabela, &QPushButton::clicked, this, [this] {
    if (Logica().Editando())
      Logica().Registro().FieldByName(QStringLiteral("TABELAPRECOPADRAO")).SetAsInteger(0);
  });
  return p;
}

// Creates the history object before the panel, which receives it by reference and so needs it to
// live as long as the panel does; the form is given as its owner.
QWidget* tfrmRQ_EditarClientesMDI::montaHistorico() {
  QWidget* p = AdicionaPagina("tsHistorico", "btAba5", QStringLiteral("&5 - Histórico do Cliente"));
  auto* l = new QVBoxLayout(p);
  Historico = new THistoricoCliente(Clientes().Dados(), this);
  pnHistorico = new TPaginaHistorico(p, *Historico);
  // The panel asks for the client key at the moment it needs it, so it follows the record now open
  // and not the one present when the page was built.
  pnHistorico->Cliente = [this] { return ChaveAtual(); };
  l->addWidget(pnHistorico);
  PrimeiroCampo(p, pnHistorico->edInicio);
  // Shown: the point-of-sale history of the client is loaded.
  connect(pgEdicao, &QStackedWidget::currentChanged, this, [this, p](int) {
    // The signal comes for every page change; only a change to this page loads, and each return to
    // it loads again, which picks up a different client or new sales.
    if (pgEdicao->currentWidget() == p) pnHistorico->Abrir();
  });
  return p;
}

QWidget* tfrmRQ_EditarClientesMDI::montaOleo() {
  QWidget* p = AdicionaPagina("tsOleo", "btAba6", QStringLiteral("&6 - Controle de Óleo"));
  auto* l = new QVBoxLayout(p);
  pnOleo = new TPaginaOleo(p, *Clientes().Veiculos);
  // A widget under a hidden parent counts as not visible, so focus goes back to the search field
  // only while the field is really on screen and enabled; otherwise it stays where it is.
  pnOleo->AposVeiculo = [this] {
    if (edPesquisa->isVisible() && edPesquisa->isEnabled()) edPesquisa->setFocus(Qt::OtherFocusReason);
  };
  l->addWidget(pnOleo);
  PrimeiroCampo(p, pnOleo->gradeVeiculos);
  return p;
}

// Fills the print menu and connects it by position. The menu must be empty beforehand, because the
// indexes below count from its first action.
void tfrmRQ_EditarClientesMDI::montaMenu() {
  const QStringList entradas = {QStringLiteral("Status dos Clientes (Ativos, Desativados, Bloqueados)"),
                                QStringLiteral("Clientes por endereço"),
                                QStringLiteral("Aniversariantes do mês"),
                                QStringLiteral("Agenda"),
                                QStringLiteral("Ficha do cliente"),
                                QStringLiteral("Cartão do cliente"),
                                QStringLiteral("Etiquetas para mala direta"),
                                QStringLiteral("Trocas de Óleo"),
                                QStringLiteral("Histórico de Compras")};
  // Since C++17 the action is added before size() is taken, so names count from 1 while indexes
  // count from 0: "Ficha do cliente" is mnImprimir5 and a.at(4).
  for (const QString& e : entradas)
    menuImprimir->addAction(e)->setObjectName(
        QStringLiteral("mnImprimir%1").arg(menuImprimir->actions().size()));
  // "Clientes por endereço" and "Agenda" print nothing in this registry.
  const QList<QAction*> a = menuImprimir->actions();
  // The indexes are those of the text list above. An entry inserted in the middle moves each later
  // one, and its handler would then run from the wrong caption.
  connect(a.at(0), &QAction::triggered, this, &tfrmRQ_EditarClientesMDI::StatusClientes);
  connect(a.at(2), &QAction::triggered, this, &tfrmRQ_EditarClientesMDI::Aniversariantes);
  connect(a.at(4), &QAction::triggered, this, &tfrmRQ_EditarClientesMDI::FichaCliente);
  connect(a.at(5), &QAction::triggered, this, &tfrmRQ_EditarClientesMDI::CartaoCliente);
  connect(a.at(8), &QAction::triggered, this, &tfrmRQ_EditarClientesMDI::HistoricoCompras);
  connect(a.at(6), &QAction::triggered, this, &tfrmRQ_EditarClientesMDI::EtiquetasMalaDireta);
  connect(a.at(7), &QAction::triggered, this, &tfrmRQ_EditarClientesMDI::ImprimirTrocasOleo);
  // Hidden, not removed: the action keeps its place in the list, so the numbering is the same in
  // every store.
  a.at(7)->setVisible(Clientes().ControleOleo());
}

// Asks for a period and prints the expected oil changes in it; a cancelled dialog prints nothing.
// Title and statement receive the same two dates, and the keys "inicio" and "fim" must match the
// parameter names in the statement.
void tfrmRQ_EditarClientesMDI::ImprimirTrocasOleo() {
  TfrmSelecionar_Data_Loja periodo(this);
  periodo.OcultaOperador();
  if (TUIServicos::Atual().ExecutarModal(periodo) != QDialog::Accepted) return;
  const QDate inicio = periodo.DataInicio(), fim = periodo.DataFim();
  Executa([&] {
    MostraRelatorioPessoa(
        QStringLiteral("trocasoleo"), TVeiculosCliente::TituloTrocasPrevistas(inicio, fim),
        {{QStringLiteral("Trocas"),
          ConsultaRelatorio(TVeiculosCliente::SqlTrocasPrevistas(),
                            {{QStringLiteral("inicio"), inicio}, {QStringLiteral("fim"), fim}})}});
  });
}

// Maps the chosen status to a report: active and deactivated share one method, told apart by 0 and
// 1, while blocked has its own. The default branch is the blocked case, the one value Escolha can
// still return there.
void tfrmRQ_EditarClientesMDI::StatusClientes() {
  TfrmRelatorioTiopCliente status(this);
  if (TUIServicos::Atual().ExecutarModal(status) != QDialog::Accepted) return;
  Executa([&] {
    switch (status.Escolha()) {
      case TfrmRelatorioTiopCliente::stAtivos:
        Relatorios->AtivoBloqueado(0, QStringLiteral("Relatório de Clientes Ativos"));
        break;
      case TfrmRelatorioTiopCliente::stDesativados:
        Relatorios->AtivoBloqueado(1, QStringLiteral("Relatório de Clientes Desativos"));
        break;
      default:
        Relatorios->Bloqueado(QStringLiteral("Relatório de Clientes Bloqueados"));
    }
  });
}

void tfrmRQ_EditarClientesMDI::Aniversariantes() {
  tfrmrq_selecionarmesano mes(this);
  if (TUIServicos::Atual().ExecutarModal(mes) != QDialog::Accepted) return;
  // The month goes to the report holder as state, not as an argument, so it must be set before
  // Aniversarios is called. It stays there until the next choice.
  Relatorios->vMes = mes.Mes();
  Executa([&] { Relatorios->Aniversarios(TfrmRelAniversarios::TituloAniversarios(mes.NomeMes())); });
}

void tfrmRQ_EditarClientesMDI::FichaCliente() {
  // The key is read once, before the work starts, from whichever record the base regards as
  // current.
  const int codigo = ChaveAtual();
  Executa([&] { ImprimeFichaCliente(codigo); });
}

void tfrmRQ_EditarClientesMDI::CartaoCliente() {
  const int codigo = ChaveAtual();
  Executa([&] { ImprimeCartaoCliente(codigo); });
}

// Opens the purchases dialog for the current client, from either of two places. From the list it
// takes the row's client and today as both start and end; from the edit page it takes the record's
// client, with the period, hours and selected sale of the history panel.
void tfrmRQ_EditarClientesMDI::HistoricoCompras() {
  // Only the list needs this test: with no row there would be no COD_CLI to read below.
  if (NaLista() && Logica().ListaVazia()) {
    messagedlgs(QStringLiteral("É necessário escolher um cliente primeiro"), mtError, {mbOK});
    return;
  }
  TfrmSel_RelClientes dialogo(this);
  Executa([&] {
    if (NaLista()) {
      TLXQuery& l = Logica().Lista();
      dialogo.Abrir(l.FieldByName(QStringLiteral("COD_CLI")).AsInteger(),
                    l.FieldByName(QStringLiteral("NOME")).AsString(), QDate::currentDate(),
                    QDate::currentDate());
    } else {
      TLXQuery& r = Logica().Registro();
      const TPeriodoHistorico p = pnHistorico->Periodo();
      // The hours are set before Abrir because its load reads them from these fields. Setting them
      // afterwards would start a further load for each changed value.
      dialogo.edHoraInicio->setTime(p.horaInicio);
      dialogo.edHoraFim->setTime(p.horaFim);
      dialogo.Abrir(r.FieldByName(QStringLiteral("COD_CLI")).AsInteger(),
                    r.FieldByName(QStringLiteral("NOME_RAZAOSOCIAL")).AsString(), p.inicio, p.fim);
      // Comes after Abrir, which fills the dialog's own sales list. Only then can the sale
      // selected in the panel be looked for in it.
      if (Historico->TBVendas->Active() && !Historico->TBVendas->IsEmpty())
        dialogo.PosicionarVenda(Historico->VendaAtual());
    }
  });
  TUIServicos::Atual().ExecutarModal(dialogo);
}

void tfrmRQ_EditarClientesMDI::EtiquetasMalaDireta() { abremodal<tfrmovetiquetasclientes>(); }

// Runs the base's rules first, then decides on btConsultar, which shows only for a record that is
// not a natural person.
void tfrmRQ_EditarClientesMDI::AtualizaEstado() {
  PersonForm::AtualizaEstado();
  if (!btConsultar) return;
  TLXQuery& r = Logica().Registro();
  // A new record may still count as empty before it is saved, so being in edit is accepted too:
  // IsEmpty true with Editando true gives true, while an empty query out of edit gives false.
  const bool temRegistro = r.Active() && (!r.IsEmpty() || Logica().Editando());
  btConsultar->setVisible(temRegistro && !Logica().Fisica());
}

// The base does its own work on the opened record first; the label is then renewed so that it does
// not keep the text of the previous client.
void tfrmRQ_EditarClientesMDI::RegistroAberto() {
  PersonForm::RegistroAberto();
  lbCadastradoPor->setText(Clientes().CadastradoPor());
}
