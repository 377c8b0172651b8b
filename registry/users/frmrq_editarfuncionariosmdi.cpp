/*
 * Builds and drives the employees' window: a searchable list and seven edit pages laid over one
 * TCadastroFuncionarios, which holds the record, the password texts and the database work. The
 * constructor builds the pages first, then the print menu and the list, and ends with an empty
 * search by name. Bound controls exchange values with the record through ligacoes, while the
 * password boxes are copied by hand between the widgets and the logic object. On the history page
 * the period boxes and the current tab decide what CarregaHistorico loads, and the member resumo
 * keeps the last financial summary for the totals, the salary recalculation and the printed
 * report. Calls that can fail run inside Executa, whose result tells the caller whether to go on.
 */
#include "registry/users/frmrq_editarfuncionariosmdi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/formato.h"
#include "core/abreformularios.h"
#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "core/report/frmpreview.h"
#include "core/report/modelorelatorio.h"
#include "core/rqdados.h"
#include "platform/data/databinder.h"
#include "platform/data/memtable.h"
#include "platform/ui/uiservicos.h"
#include "registry/base/controles.h"
#include "registry/base/gradelista.h"
#include "registry/master/cadastrocidades.h"
#include "registry/master/frmrq_cadastro_banco.h"
#include "registry/master/frmrq_cadastro_cidades.h"
#include "registry/people/frmrelaniversarios.h"
#include "registry/people/frmvernomapa.h"
#include "registry/pickers/frmrq_selecionarmesano.h"
#include "registry/users/cadastrofuncionarios.h"

using zun::usuarios::TPainelSenha;

namespace {

// Hands back the pointer it was given, so it can wrap the call that creates the edit. Without
// focus the Tab key skips the box, since nothing can be typed there.
QLineEdit* somenteLeitura(QLineEdit* e) {
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  return e;
}

// Goes through double because TextoMoeda is called with one; it is used for totals on screen and
// in the report, not for further sums.
QString moeda(Currency v) { return TCadastroPessoa::TextoMoeda(v.toDouble()); }

// Empty grid with one column per title, selected by whole rows and closed to typing, because its
// cells are copies of loaded data and an edit there would reach no record.
QTableWidget* tabela(QWidget* dono, const char* nome, const QStringList& titulos) {
  auto* t = Controle<QTableWidget>(dono, nome);
  t->setColumnCount(int(titulos.size()));
  t->setHorizontalHeaderLabels(titulos);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->verticalHeader()->hide();
  t->horizontalHeader()->setStretchLastSection(true);
  return t;
}

// Replaces the grid's content with one row per entry. `recebido` picks the date of column 0: the
// receipt date when true, the due date when false, so it must agree with the heading given to that
// grid. An invalid date gives an empty text.
void preencheLista(QTableWidget* t, const QList<zun::usuarios::TLancamentoFuncionario>& linhas,
                   bool recebido) {
  // Cuts surplus rows from an earlier, longer load; the rows kept are overwritten, as setItem
  // deletes the item it replaces and takes ownership of the new one.
  t->setRowCount(int(linhas.size()));
  for (int i = 0; i < linhas.size(); ++i) {
    const auto& l = linhas.at(i);
    const QDate d = recebido ? l.recebido : l.vencimento;
    t->setItem(i, 0, new QTableWidgetItem(d.toString(QStringLiteral("dd/MM/yyyy"))));
    t->setItem(i, 1, new QTableWidgetItem(l.descricao));
    auto* v = new QTableWidgetItem(FormatFloat(QStringLiteral("#,##0.00"), l.valor.toDouble()));
    v->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    t->setItem(i, 2, v);
  }
}

// The summary's two lists as the report's one dataset: a section per list, with its total's title.
std::shared_ptr<zun::data::TMemTable> resumoRelatorio(const zun::usuarios::TResumoFuncionario& r) {
  using zun::data::TFieldType;
  // Shared ownership lets the caller hand the table to the report and leave its own scope. The
  // fields have to be declared before CreateDataSet, which builds the table from them.
  auto m = std::make_shared<zun::data::TMemTable>();
  m->AddField(QStringLiteral("SECAO"), TFieldType::ftString, 40);
  m->AddField(QStringLiteral("TITULOTOTAL"), TFieldType::ftString, 40);
  m->AddField(QStringLiteral("DATA"), TFieldType::ftDate);
  m->AddField(QStringLiteral("DESCRICAO"), TFieldType::ftString, 100);
  m->AddField(QStringLiteral("VALOR"), TFieldType::ftFloat);
  m->CreateDataSet();
  // Appends one row per entry, repeating the section title and the total's title in each, so the
  // report can group on a column. An empty list adds no row, and its section is then absent from
  // the data.
  auto secao = [&m](const QString& titulo, const QString& total,
                    const QList<zun::usuarios::TLancamentoFuncionario>& linhas, bool recebido) {
    for (const auto& l : linhas) {
      m->Append();
      m->FieldByName(QStringLiteral("SECAO")).SetAsString(titulo);
      m->FieldByName(QStringLiteral("TITULOTOTAL")).SetAsString(total);
      const QDate d = recebido ? l.recebido : l.vencimento;
      // An entry without a valid date leaves DATA unset instead of storing a made-up day.
      if (d.isValid()) m->FieldByName(QStringLiteral("DATA")).SetAsDateTime(TDateTime::fromQDate(d));
      m->FieldByName(QStringLiteral("DESCRICAO")).SetAsString(l.descricao);
      m->FieldByName(QStringLiteral("VALOR")).SetAsFloat(l.valor.toDouble());
      m->Post();
    }
  };
  // Rows go in section by section, which keeps each group contiguous for the report. The flags
  // match the screen: purchases by due date, expenses by receipt date. The entries of `vales` are
  // not listed here; their total travels as a report variable.
  secao(QStringLiteral("Compras Detalhadas:"), QStringLiteral("Total Compras"), r.compras, false);
  secao(QStringLiteral("Pagamentos Detalhados:"), QStringLiteral("Total Pagamentos"), r.despesas, true);
  // Appending leaves the cursor on the last row, so it is put back at the start for the reader of
  // the table.
  m->First();
  return m;
}

}  // namespace

// The base form receives the logic object at once, since every page builder below reaches it
// through Funcionarios().
tfrmRQ_EditarFuncionariosMDI::tfrmRQ_EditarFuncionariosMDI(QWidget* dono)
    : PersonForm(dono, new TCadastroFuncionarios(*RQDados)) {
  setObjectName(QStringLiteral("frmRQ_EditarFuncionariosMDI"));
  setWindowTitle(QStringLiteral("Usuários"));
  resize(1100, 720);
  TCadastroFuncionarios& f = Funcionarios();
  // Has to exist before montaCredito, which passes it to MontaCobranca as the source of the
  // billing city list. State and city are joined into one text, for example "Campinas / SP", so
  // equal city names in two states can be told apart.
  TBCidadesCobranca = new TLXQuery(this, f.Dados().ZConnection1);
  TBCidadesCobranca->setObjectName(QStringLiteral("TBCidadesCobranca"));
  TBCidadesCobranca->SetSQL(QStringLiteral(
      "select COD_CIDADE, CIDADE || ' / ' || ESTADO as NOME from CIDADES order by CIDADE, ESTADO"));
  RelatoriosUsuarios = new TfrmRelAniversarios(this, TTabelaPessoas::Usuarios);
  RelatoriosClientes = new TfrmRelAniversarios(this, TTabelaPessoas::Clientes);

  // Each builder returns its page, and the handlers later compare the current page with these
  // members, so a page built without storing its pointer would not be recognised.
  tsDados = montaDados();
  tsReferencias = MontaReferencias(f.TBBancos);
  tsCredito = montaCredito();
  tsPessoais = MontaDadosPessoais({QStringLiteral("Usuários"), QStringLiteral("Redes Sociais"), 30, 30});
  tsHistorico = montaHistorico();
  tsSeguranca = montaSeguranca();
  tsVendas = montaVendas();
  montaMenu();

  // "Exibir Bloqueados" beside the search box.
  chkExibirBloqueados = Controle<QCheckBox>(GRADE, "chkExibirBloqueados");
  chkExibirBloqueados->setText(QStringLiteral("Exibir Bloqueados"));
  // Added to the layout that already holds the search box; if that parent has no layout, the box
  // is still created but is not placed.
  if (auto* linha = edPesquisa->parentWidget()->layout()) linha->addWidget(chkExibirBloqueados);
  SoNavegando(chkExibirBloqueados);
  // `clicked` answers the user and not a change made by code. The flag must be set before
  // Pesquisar, because it takes effect only when a search runs.
  connect(chkExibirBloqueados, &QCheckBox::clicked, this, [this](bool marcado) {
    Funcionarios().exibirBloqueados = marcado;
    Pesquisar();
  });

  // Field names and titles are two lists of twelve matched by position, so a column must be added
  // or moved in both at the same place.
  MontaGrade({QStringLiteral("BLOQUEADOTEXTO"), QStringLiteral("PESSOA"), QStringLiteral("CODUSUARIO"),
              QStringLiteral("NOME"), QStringLiteral("CEP"), QStringLiteral("ENDERECO"),
              QStringLiteral("BAIRRO"), QStringLiteral("FONE_CELULAR"), QStringLiteral("FONE_COMERCIAL"),
              QStringLiteral("FONE_RESIDENCIAL"), QStringLiteral("CIDADE"), QStringLiteral("UF")},
             {QStringLiteral("Bloqueado"), QStringLiteral("Pessoa"), QStringLiteral("Código"),
              QStringLiteral("Nome"), QStringLiteral("CEP"), QStringLiteral("Endereço"),
              QStringLiteral("Bairro"), QStringLiteral("Fone Celular"), QStringLiteral("Fone Comercial"),
              QStringLiteral("Fone Residencial"), QStringLiteral("Cidade"), QStringLiteral("UF")});
  // Column 3, counted from zero, is NOME; moving columns in the lists above means changing this
  // index too.
  gradePesquisa->setColumnWidth(3, 300);

  // "&Imprimir" prints the summary on "Financeiro" and drops the menu elsewhere.
  disconnect(btImprimir, &QPushButton::clicked, this, nullptr);
  // The handlers already tied to this button with the form as receiver were dropped just before;
  // otherwise one click would run both them and imprimir.
  connect(btImprimir, &QPushButton::clicked, this, &tfrmRQ_EditarFuncionariosMDI::imprimir);

  // Page 0 is prepared behind the list, so the list is what the user sees first. The combo's index
  // and the first search use the same pcNome, which keeps the field shown and the field searched
  // in agreement.
  MostraPagina(0);
  pgPrincipal->setCurrentWidget(GRADE);
  cbCampoPesquisa->setCurrentIndex(TCadastroFuncionarios::pcNome);
  Executa([&f] { f.Pesquisar(TCadastroFuncionarios::pcNome, QString()); });
  AtualizaEstado();
}

// The cast is sound because the constructor is what gives the base form its logic object, and it
// gives a TCadastroFuncionarios. Replacing that object with another type would break every use of
// this method.
TCadastroFuncionarios& tfrmRQ_EditarFuncionariosMDI::Funcionarios() const {
  return static_cast<TCadastroFuncionarios&>(Logica());
}

// Lays out the registration strip on the left and four groups on the right: identification,
// telephones, address and notes. The signal connections come last, when the widgets they name
// exist.
QWidget* tfrmRQ_EditarFuncionariosMDI::montaDados() {
  QWidget* p = AdicionaPagina("tsDados", "btAba1", QStringLiteral("&1 - Dados"));
  auto* lp = new QHBoxLayout(p);

  lp->addWidget(MontaFaixaCadastro(false));  // the open amount only

  auto* corpo = new QWidget(p);
  auto* lc = new QVBoxLayout(corpo);
  lc->setContentsMargins(0, 0, 0, 0);
  // Grupo sets this pointer to the layout of the new group, so the calls after it fill the latest
  // group. A field takes two grid rows, caption above and control below: a field placed at row 0
  // has its box in row 1, which is why loose widgets here are added at odd rows.
  QGridLayout* g;
  QGroupBox* id = Grupo(corpo, "grIdentificacao", QStringLiteral("Identificação"), g);
  edCodigo = somenteLeitura(
      Texto(g, 0, 0, QStringLiteral("Código"), "edCodigo", QStringLiteral("CODUSUARIO"), 0, false));
  ComboPessoa = Opcoes(
      g, 0, 1, QStringLiteral("Pessoa"), "ComboPessoa", QStringLiteral("FISICA_JURIDICA"),
      {{QStringLiteral("F"), QStringLiteral("Física")}, {QStringLiteral("J"), QStringLiteral("Jurídica")}});
  edCPF = Texto(g, 0, 2, QStringLiteral("CPF"), "edCPF", QStringLiteral("CPF_CNPJ"), 20);
  // Gives the label a caption for a natural person and one for a company. The label is looked up
  // by name, "lb" in place of the edit's "ed", so this must come after the Texto call that creates
  // it.
  Legenda(findChild<QLabel*>(QStringLiteral("lbCPF")), QStringLiteral("CPF"), QStringLiteral("CNPJ"));
  lbDocumento = Controle<QLabel>(id, "lbDocumento");
  g->addWidget(lbDocumento, 1, 3);
  // The numbers are the values stored in BLOQUEADO, 0 for active and 1 for blocked; changing them
  // would change the meaning of saved records.
  g->addWidget(Radios("rgStatus", QStringLiteral("Status"), QStringLiteral("BLOQUEADO"),
                      {{0, QStringLiteral("Ativo")}, {1, QStringLiteral("Bloqueado")}}),
               0, 4, 2, 1);
  g->addWidget(Marca(id, "chkSocio", QStringLiteral("Sócio"), QStringLiteral("SOCIO")), 1, 5);
  edNome = Texto(g, 2, 0, QStringLiteral("Nome"), "edNome", QStringLiteral("NOME"), 50, true, 3);
  Legenda(findChild<QLabel*>(QStringLiteral("lbNome")), QStringLiteral("Nome"),
          QStringLiteral("Razão social"));
  edNomeFantasia = Texto(g, 2, 3, QStringLiteral("Nome curto"), "edNomeFantasia",
                         QStringLiteral("NOME_FANTASIA"), 50, true, 3);
  Legenda(findChild<QLabel*>(QStringLiteral("lbNomeFantasia")), QStringLiteral("Nome curto"),
          QStringLiteral("Nome Fantasia"));
  Opcoes(g, 4, 0, QStringLiteral("Situação Fiscal"), "cbSituacaoFiscal", QStringLiteral("SITUACAOFISCAL"),
         {{0, QStringLiteral("Contribuinte")},
          {1, QStringLiteral("Isento")},
          {2, QStringLiteral("Não Contribuinte")}});
  // A natural person's state registration has a field of its own, because INSC_ESTADUAL holds the
  // RG for such a person. For a company INSC_ESTADUAL is the registration itself, so this edit and
  // its label are tied to natural persons.
  QLineEdit* inscricao = Texto(g, 4, 1, QStringLiteral("Inscrição Estadual"), "edInscricaoPF",
                               QStringLiteral("INSCRICAOPESSOAFISICA"), 20);
  SoFisica(inscricao);
  SoFisica(findChild<QLabel*>(QStringLiteral("lbInscricaoPF")));
  Texto(g, 4, 2, QStringLiteral("RG"), "edRG", QStringLiteral("INSC_ESTADUAL"), 20);
  Legenda(findChild<QLabel*>(QStringLiteral("lbRG")), QStringLiteral("RG"), QStringLiteral("Insc. Estadual"));
  Texto(g, 4, 3, QStringLiteral("Órg. Exp"), "edOrgExp", QStringLiteral("INSC_MUNICIPAL"), 20);
  Legenda(findChild<QLabel*>(QStringLiteral("lbOrgExp")), QStringLiteral("Órg. Exp"),
          QStringLiteral("Insc. Municipal"));
  QLineEdit* email =
      Texto(g, 6, 0, QStringLiteral("E-mail"), "edEmail", QStringLiteral("EMAIL"), 100, false, 2);
  // Forces lower case while typing. setText does not emit textEdited, so the handler does not call
  // itself again.
  connect(email, &QLineEdit::textEdited, email, [email](const QString& t) {
    if (t != t.toLower()) {
      // setText moves the cursor to the end, so its place is kept and restored: with "abXc" and
      // the cursor at 3, the text becomes "abxc" and the cursor stays at 3 instead of jumping to
      // 4.
      const int c = email->cursorPosition();
      email->setText(t.toLower());
      email->setCursorPosition(c);
    }
  });
  Data(g, 6, 2, QStringLiteral("Nascimento"), "edNascimento", QStringLiteral("DATANASCIMENTO"));
  Legenda(findChild<QLabel*>(QStringLiteral("lbNascimento")), QStringLiteral("Nascimento"),
          QStringLiteral("Fundação"));
  lbIdade = Controle<QLabel>(id, "lbIdade");
  g->addWidget(lbIdade, 8, 2, 1, 2);
  Data(g, 6, 4, QStringLiteral("Admissão"), "edAdmissao", QStringLiteral("DATA_ADMISSAO"));
  lc->addWidget(id);

  QGroupBox* fones = Grupo(corpo, "grTelefones", QStringLiteral("Telefones"), g);
  Texto(g, 0, 0, QStringLiteral("Residencial"), "edFoneResidencial", QStringLiteral("FONE_RESIDENCIAL"), 15,
        false);
  Legenda(findChild<QLabel*>(QStringLiteral("lbFoneResidencial")), QStringLiteral("Residencial"),
          QStringLiteral("Comercial (2)"));
  Texto(g, 0, 1, QStringLiteral("Comercial"), "edFoneComercial", QStringLiteral("FONE_COMERCIAL"), 15, false);
  Legenda(findChild<QLabel*>(QStringLiteral("lbFoneComercial")), QStringLiteral("Comercial"),
          QStringLiteral("Comercial (1)"));
  Texto(g, 0, 2, QStringLiteral("Celular"), "edFoneCelular", QStringLiteral("FONE_CELULAR"), 15, false);
  lc->addWidget(fones);

  QGroupBox* endereco = Grupo(corpo, "grEndereco", QStringLiteral("Endereço"), g);
  Texto(g, 0, 0, QStringLiteral("CEP"), "edCEP", QStringLiteral("CEP"), 9);
  btCEP = Botao(endereco, "btCEP", QStringLiteral("CEP"));
  btCEP->setToolTip(QStringLiteral("Atualizar endereço do CEP"));
  g->addWidget(btCEP, 1, 1);
  SoEditando(btCEP);
  Texto(g, 0, 2, QStringLiteral("Logradouro"), "edEndereco", QStringLiteral("ENDERECO"), 50, true, 2);
  Texto(g, 0, 4, QStringLiteral("Número"), "edNumero", QStringLiteral("NUMERO"), 20, false);
  Texto(g, 0, 5, QStringLiteral("Complemento"), "edComplemento", QStringLiteral("COMPLEMENTO"), 50);
  Texto(g, 2, 0, QStringLiteral("Bairro"), "edBairro", QStringLiteral("BAIRRO"), 60, true, 2);
  // State and city are built by hand, not with the one-field helpers, because LigaEstadoCidade
  // below takes the two together with their two record fields. Both combos must exist before that
  // call.
  cbEstado = Controle<QComboBox>(endereco, "cbEstado");
  cbEstado->setPlaceholderText(QStringLiteral("<Estado>"));
  Rotulo(g, 2, 2, QStringLiteral("Estado"), cbEstado);
  g->addWidget(cbEstado, 3, 2);
  cbCidade = Controle<QComboBox>(endereco, "cbCidade");
  cbCidade->setPlaceholderText(QStringLiteral("<Cidade>"));
  Rotulo(g, 2, 3, QStringLiteral("Cidade"), cbCidade);
  g->addWidget(cbCidade, 3, 3, 1, 2);
  LigaEstadoCidade(cbEstado, cbCidade, QStringLiteral("ESTADO"), QStringLiteral("COD_CIDADE"));
  btCidade = Botao(endereco, "btCidade", QStringLiteral("..."));
  g->addWidget(btCidade, 3, 5);
  SoEditando(btCidade);
  btVerNoMapa = Botao(endereco, "btVerNoMapa", QStringLiteral("Ver no Mapa"));
  g->addWidget(btVerNoMapa, 4, 5);  // under the city button, clear of "Complemento"
  lc->addWidget(endereco);

  QGroupBox* obs = Grupo(corpo, "grObservacoes", QStringLiteral("Observações :"), g);
  auto* memo = Controle<QPlainTextEdit>(obs, "mmObservacoes");
  memo->setMaximumHeight(70);
  // Ties the memo to the record, so ligacoes->Refresh() brings it up to date along with the other
  // bound controls.
  ligacoes->Bind(memo, QStringLiteral("OBSERVACOES"));
  SoEditando(memo);
  g->addWidget(memo, 0, 0);
  lc->addWidget(obs);
  lc->addStretch(1);
  lp->addWidget(corpo, 1);
  PrimeiroCampo(p, ComboPessoa);

  connect(btCidade, &QPushButton::clicked, this, [this] { EscolherCidade(QStringLiteral("COD_CIDADE")); });
  connect(btCEP, &QPushButton::clicked, this, &tfrmRQ_EditarFuncionariosMDI::buscaCEP);
  connect(btVerNoMapa, &QPushButton::clicked, this, &PersonForm::VerNoMapa);
  // editingFinished comes on Enter or when the focus leaves, so the name is copied and the
  // document checked once the entry is complete, not at each key.
  connect(edNome, &QLineEdit::editingFinished, this, &PersonForm::CopiaNomeParaFantasia);
  connect(edCPF, &QLineEdit::editingFinished, this, &PersonForm::ConferirDocumento);
  return p;
}

// Holds the billing address, the credit limits and the sales settings. g is used again here for
// whichever group was made last, while l places the groups on the page.
QWidget* tfrmRQ_EditarFuncionariosMDI::montaCredito() {
  QWidget* p = AdicionaPagina("tsCredito", "btAba3", QStringLiteral("&3 - Crédito"));
  auto* l = new QGridLayout(p);
  QGridLayout* g;
  // Here the check stores 1 for "the same".
  MontaCobranca(l, 0, TBCidadesCobranca, 1);
  // The billing city button of this registry writes the main city.
  connect(btCidadeCobranca, &QPushButton::clicked, this,
          [this] { EscolherCidade(QStringLiteral("COD_CIDADE")); });
  connect(chkEnderecoCobranca, &QCheckBox::clicked, this, [this](bool marcado) {
    // Acts only while this page is on screen, so the address in the record is left alone if the
    // box is clicked from elsewhere, such as by code.
    if (pgEdicao->currentWidget() != tsCredito) return;
    Executa([&] { Funcionarios().EnderecoCobranca(marcado); });
    // Done whether or not Executa succeeded: the bound controls read the record again, so after a
    // failure they show what it really holds.
    ligacoes->Refresh();
    AtualizaEstado();
  });

  MontaCredito(l, 2, 3);
  PrimeiroCampo(p, chkEnderecoCobranca);

  QGroupBox* pdv = Grupo(p, "grVendaPDV", QStringLiteral("Venda no PDV"), g);
  // The list order and the stored numbers 0, 1 and 2 go together. The number box beside it has no
  // caption of its own and takes its sense from the choice: with 10 typed, option 1 reads as ten
  // days after the purchase and option 2 as day 10.
  g->addWidget(Radios("rgComprasPDV", QStringLiteral("Compras no PDV"), QStringLiteral("PDVDIAFIXO"),
                      {{0, QStringLiteral("* Configuração do Sistema")},
                       {1, QStringLiteral("Dias após a compra")},
                       {2, QStringLiteral("Sempre no dia")}},
                      false),
               0, 0, 3, 1);
  Inteiro(g, 0, 1, QString(), "edDiaPagamento", QStringLiteral("DIAPAGAMENTO"));
  l->addWidget(pdv, 3, 0, 1, 2);
  QGroupBox* vendas = Grupo(p, "grVendas", QStringLiteral("Vendas"), g);
  Dinheiro(g, 0, 0, QStringLiteral("Comissão (%)"), "edComissao", QStringLiteral("COMISSAO"), 3);
  Dinheiro(g, 2, 0, QStringLiteral("Meta de Venda (Mensal)"), "edMetaVenda", QStringLiteral("METAVENDA"));
  l->addWidget(vendas, 3, 2);
  l->setRowStretch(4, 1);
  return p;
}

// Builds the period bar and four tabs. The PDV and invoice tabs each pair a list with the items of
// its current row, the counter tab stays empty, and the financial tab shows a summary. The queries
// are only prepared here; CarregaHistorico opens them when a tab is shown or the search button is
// pressed.
QWidget* tfrmRQ_EditarFuncionariosMDI::montaHistorico() {
  QWidget* p = AdicionaPagina("tsHistorico", "btAba6", QStringLiteral("&6 - Histórico do Funcionario"));
  auto* l = new QVBoxLayout(p);
  TCadastroFuncionarios& f = Funcionarios();
  QGridLayout* g;
  QGroupBox* periodo = Grupo(p, "grPeriodo", QStringLiteral("Período..."), g);
  edInicio = Controle<QDateEdit>(periodo, "edInicio");
  edFim = Controle<QDateEdit>(periodo, "edFim");
  // Both ends start at today, so the first load covers a single day until the user widens the
  // period.
  for (QDateEdit* d : {edInicio, edFim}) {
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setDate(QDate::currentDate());
  }
  g->addWidget(edInicio, 0, 0);
  g->addWidget(new QLabel(QStringLiteral("à"), periodo), 0, 1);
  g->addWidget(edFim, 0, 2);
  btPesquisarHistorico = Botao(periodo, "btPesquisarHistorico", QStringLiteral("Pesquisar"));
  g->addWidget(btPesquisarHistorico, 0, 3);
  g->setColumnStretch(4, 1);
  l->addWidget(periodo);
  PrimeiroCampo(p, edInicio);

  pgHistorico = Controle<QTabWidget>(p, "pgHistorico");
  l->addWidget(pgHistorico, 1);
  // Creates a query owned by the form, on the same connection as the logic object, and leaves it
  // closed because its parameters have no values yet.
  auto consulta = [this, &f](const char* nome, const char* sql) {
    auto* q = new TLXQuery(this, f.Dados().ZConnection1);
    q->setObjectName(QLatin1String(nome));
    q->SetSQL(QString::fromUtf8(sql));
    return q;
  };
  // One row per CONTASPR entry tied to a sale, not one per sale: a sale split into two entries
  // appears twice, each with its own VALOR and QUITADO. The inner join drops entries whose
  // CODORIGEM names no sale, while the left joins keep rows with no payment form or operator. A
  // null FECHOUCAIXA or CANCELADA counts as 0 and reads "NAO". Both ends of the period are
  // included.
  TBComprasPDV = consulta(
      "TBComprasPDV",
      "select cast(case when coalesce(c.FECHOUCAIXA, 0) <> 0 then 'SIM' else 'NAO' end as varchar(3)) as "
      "QUITADO, "
      "v.DATAVENDA as DATA, v.HORAVENDA as HORA, u.NOME, c.VALOR, f.FORMA as FORMAPAGTO, c.RECEBIDO_DATA as "
      "DATARECEBIM, c.RECEBIDO_HORA as HORARECEBIM, v.CODPDV as PDV, o.NOME as OPERADOR, v.CODVENDA as "
      "IDVENDA, cast(case when coalesce(v.CANCELADA, 0) <> 0 then 'SIM' else 'NAO' end as varchar(3)) as "
      "CANCELADO "
      "from CONTASPR c join VENDA v on v.CODVENDA = c.CODORIGEM left join FORMASPAGAM f on f.CODFMPAG = "
      "c.COD_FPG_CAX left join USUARIOS u on u.CODUSUARIO = c.COD_FORN left join USUARIOS o on o.CODUSUARIO "
      "= "
      "v.CODOPERADOR where c.TIPOCLIFORN = 3 and c.COD_FORN = :u and v.DATAVENDA between :inicio and :fim "
      "order "
      "by v.DATAVENDA, v.HORAVENDA, v.CODVENDA");
  // The product name comes from the sale's own row and only the code from PRODUTOS; with the left
  // join, an item whose product no longer exists is still listed, with an empty code.
  TBItensPDV =
      consulta("TBItensPDV",
               "select p.INDICEVENDA as INDICE, pr.CODIGO, p.NOME as PRODUTO, p.PRECOVENDA as VALOR, "
               "p.QUANTIDADE as QUANT, p.TOTAL, p.CANCELADO from PRODVENDA p left join PRODUTOS pr on "
               "pr.CODPRODUTO = p.CODPRODUTO where p.CODVENDA = :venda order by p.INDICEVENDA");
  // EMISSAO is cut to its date before the comparison; otherwise a note issued at 18:00 on the last
  // day would fall after midnight of `fim` and be left out. The test COD_CLI > 0 matters when no
  // record is open: the user parameter is then 0, and sales stored with customer 0 would match.
  TBNotas = consulta(
      "TBNotas",
      "select v.EMISSAO as DATA, v.NUMERONOTA as NUMERO_NOTA, v.VALORTOTALNOTA as TOTAL, v.ARQUIVONFE "
      "as XML, v.CODVENDA as IDVENDA from VENDA v where v.COD_CLI = :u and v.COD_CLI > 0 and "
      "cast(v.EMISSAO as date) between :inicio and :fim order by v.EMISSAO");
  TBItensNota =
      consulta("TBItensNota",
               "select p.INDICEVENDA as INDICE, p.NOME as PRODUTO, p.QUANTIDADE as QUANT, p.PRECOVENDA "
               "as VALOR, p.TOTAL, p.CANCELADO from PRODVENDA p where p.CODVENDA = :venda order by "
               "p.INDICEVENDA");

  // Builds one tab with the list above and its items below. Fields and titles are again matched by
  // position, in both grids. Object names are made from the tab's name, so "tsPDV" gives
  // "gradetsPDV" and "gradeItenstsPDV".
  auto pagina = [this](const char* nome, const QString& titulo, TLXQuery* lista, const QStringList& campos,
                       const QStringList& titulos, TLXQuery* itens, const QStringList& camposItens,
                       const QStringList& titulosItens) {
    auto* w = Controle<QWidget>(pgHistorico, nome);
    auto* lw = new QVBoxLayout(w);
    auto* grade = new TGradeLista(w, lista, (QByteArray("grade") + nome).constData());
    grade->Colunas(campos, titulos);
    lw->addWidget(grade, 1);
    lw->addWidget(new QLabel(QStringLiteral("Ítens da Compra:"), w));
    auto* gradeItens = new TGradeLista(w, itens, (QByteArray("gradeItens") + nome).constData());
    gradeItens->Colunas(camposItens, titulosItens);
    lw->addWidget(gradeItens, 1);
    pgHistorico->addTab(w, titulo);
    return w;
  };
  tsPDV = pagina(
      "tsPDV", QStringLiteral("PDV"), TBComprasPDV,
      {QStringLiteral("QUITADO"), QStringLiteral("DATA"), QStringLiteral("HORA"), QStringLiteral("NOME"),
       QStringLiteral("VALOR"), QStringLiteral("FORMAPAGTO"), QStringLiteral("DATARECEBIM"),
       QStringLiteral("HORARECEBIM"), QStringLiteral("PDV"), QStringLiteral("OPERADOR"),
       QStringLiteral("IDVENDA"), QStringLiteral("CANCELADO")},
      {QStringLiteral("QUITADO"), QStringLiteral("DATA"), QStringLiteral("HORA"), QStringLiteral("NOME"),
       QStringLiteral("VALOR"), QStringLiteral("FORMA PAGTO"), QStringLiteral("DATA RECEBIM."),
       QStringLiteral("HORA RECEBIM."), QStringLiteral("PDV"), QStringLiteral("OPERADOR"),
       QStringLiteral("ID VENDA"), QStringLiteral("CANCELADO")},
      TBItensPDV,
      {QStringLiteral("INDICE"), QStringLiteral("CODIGO"), QStringLiteral("PRODUTO"), QStringLiteral("VALOR"),
       QStringLiteral("QUANT"), QStringLiteral("TOTAL"), QStringLiteral("CANCELADO")},
      {QStringLiteral("INDICE"), QStringLiteral("CODIGO"), QStringLiteral("PRODUTO"), QStringLiteral("VALOR"),
       QStringLiteral("QUANT"), QStringLiteral("TOTAL"), QStringLiteral("CANCELADO")});
  tsNFe = pagina("tsNFe", QStringLiteral("Nota Fiscal Eletrônica"), TBNotas,
                 {QStringLiteral("DATA"), QStringLiteral("NUMERO_NOTA"), QStringLiteral("TOTAL"),
                  QStringLiteral("XML"), QStringLiteral("IDVENDA")},
                 {QStringLiteral("DATA"), QStringLiteral("NUMERO NOTA"), QStringLiteral("TOTAL"),
                  QStringLiteral("XML"), QStringLiteral("ID VENDA")},
                 TBItensNota,
                 {QStringLiteral("INDICE"), QStringLiteral("PRODUTO"), QStringLiteral("QUANT"),
                  QStringLiteral("VALOR"), QStringLiteral("TOTAL"), QStringLiteral("CANCELADO")},
                 {QStringLiteral("INDICE"), QStringLiteral("PRODUTO"), QStringLiteral("QUANT"),
                  QStringLiteral("VALOR"), QStringLiteral("TOTAL"), QStringLiteral("CANCELADO")});
  // A tab with no content: opening it loads nothing, and pressing the search button while it is
  // current shows a message instead.
  tsBalcao = Controle<QWidget>(pgHistorico, "tsBalcao");
  pgHistorico->addTab(tsBalcao, QStringLiteral("Balcão"));

  tsFinanceiro = Controle<QWidget>(pgHistorico, "tsFinanceiro");
  auto* lf = new QGridLayout(tsFinanceiro);
  // Makes one titled grid with its total below and returns the grid; the total's label comes back
  // through the reference parameter, so MostraTotais can fill it later. `col` is the column of the
  // page's grid where the group goes.
  auto lista = [this, lf](const char* nome, const QString& titulo, const QString& coluna,
                          const QString& rodape, int col, QLabel*& total) {
    auto* grupo = Controle<QGroupBox>(tsFinanceiro, (QByteArray("gr") + nome).constData());
    grupo->setTitle(titulo);
    auto* lg = new QVBoxLayout(grupo);
    QTableWidget* t = tabela(grupo, (QByteArray("grade") + nome).constData(),
                             {coluna, QStringLiteral("Descrição"), QStringLiteral("Valor")});
    lg->addWidget(t, 1);
    total = Controle<QLabel>(grupo, (QByteArray("lbRodape") + nome).constData());
    auto* linha = new QHBoxLayout;
    linha->addStretch(1);
    linha->addWidget(new QLabel(rodape, grupo));
    linha->addWidget(total);
    lg->addLayout(linha);
    lf->addWidget(grupo, 0, col);
    return t;
  };
  // The first heading states which date the column shows, and it must match the flag
  // CarregaFinanceiro passes to preencheLista: due date for purchases and advances, receipt date
  // for expenses.
  gradeCompras = lista("Compras", QStringLiteral("Compras"), QStringLiteral("Vencimento"),
                       QStringLiteral("Total Compras:"), 0, lbRodapeCompras);
  gradeVales = lista("Vales", QStringLiteral("Vales + Outros"), QStringLiteral("Vencimento"),
                     QStringLiteral("Total Vales:"), 1, lbRodapeVales);
  gradeDespesas = lista("Despesas", QStringLiteral("Despesas com o funcionário"), QStringLiteral("Recebido"),
                        QStringLiteral("Total despesas:"), 2, lbRodapeDespesas);
  auto* gerenciais = Grupo(tsFinanceiro, "grGerenciais", QStringLiteral("Informações Gerenciais:"), g);
  // Adds one caption and value line to the layout passed in, and returns the value label, which
  // stays empty until MostraTotais runs.
  auto rotulado = [](QGridLayout* gr, int linha, const QString& rotulo, const char* nome, QWidget* dono) {
    gr->addWidget(new QLabel(rotulo, dono), linha, 0);
    auto* v = Controle<QLabel>(dono, nome);
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    gr->addWidget(v, linha, 1);
    return v;
  };
  lbTotalCompras = rotulado(g, 0, QStringLiteral("Total Compras:"), "lbTotalCompras", gerenciais);
  lbTotalVales = rotulado(g, 1, QStringLiteral("Total Vales:"), "lbTotalVales", gerenciais);
  lbTotalAdiantamentos =
      rotulado(g, 2, QStringLiteral("Total Adiantamentos:"), "lbTotalAdiantamentos", gerenciais);
  lf->addWidget(gerenciais, 1, 0);
  auto* resumoFunc = Grupo(tsFinanceiro, "grResumoFuncionario", QStringLiteral("Resumo Funcionário:"), g);
  g->addWidget(new QLabel(QStringLiteral("Salário"), resumoFunc), 0, 0);
  edSalario = Controle<QDoubleSpinBox>(resumoFunc, "edSalario");
  // A QDoubleSpinBox stops at 99.99 by default, so without this range a salary of 1500 would be
  // shown as 99.99.
  edSalario->setRange(-1e12, 1e12);
  edSalario->setDecimals(2);
  edSalario->setGroupSeparatorShown(true);
  ligacoes->Bind(edSalario, QStringLiteral("SALARIO"));
  SoEditando(edSalario);
  g->addWidget(edSalario, 0, 1);
  lbLimite = rotulado(g, 1, QStringLiteral("Limite:"), "lbLimite", resumoFunc);
  lbTotalGasto = rotulado(g, 2, QStringLiteral("Total Gasto:"), "lbTotalGasto", resumoFunc);
  lbSaldo = rotulado(g, 3, QStringLiteral("Saldo:"), "lbSaldo", resumoFunc);
  lf->addWidget(resumoFunc, 1, 1);
  pgHistorico->addTab(tsFinanceiro, QStringLiteral("Financeiro"));

  // Typing a salary recomputes the balance from the summary in memory, without another query, and
  // redraws the labels.
  connect(edSalario, &QDoubleSpinBox::valueChanged, this, [this](double v) {
    // valueChanged also comes when code sets the value, as on opening a record. Without the focus
    // test, that would recompute the balance over a summary that belongs to the record shown
    // before.
    if (!edSalario->hasFocus()) return;
    zun::usuarios::RecalculaSaldo(resumo, Currency(v));
    MostraTotais();
  });
  connect(btPesquisarHistorico, &QPushButton::clicked, this, &tfrmRQ_EditarFuncionariosMDI::CarregaHistorico);
  // Connected after the tabs were added, because adding the first tab to an empty QTabWidget
  // already emits currentChanged. The counter tab is passed over so that merely visiting it does
  // not bring up the message.
  connect(pgHistorico, &QTabWidget::currentChanged, this, [this] {
    if (pgHistorico->currentWidget() != tsBalcao) CarregaHistorico();
  });
  // Entering the history page goes back to the PDV tab and loads it once. If another tab was
  // current, the switch emits currentChanged and that handler loads; if PDV was already current no
  // signal comes, so the load is called here.
  connect(pgEdicao, &QStackedWidget::currentChanged, this, [this] {
    if (pgEdicao->currentWidget() != tsHistorico) return;
    if (pgHistorico->currentWidget() != tsPDV)
      pgHistorico->setCurrentWidget(tsPDV);
    else
      CarregaHistorico();
  });
  // Moving through a list reloads the items of the row reached. CarregaHistorico calls the same
  // loaders itself, which also clears the items when the list comes back empty.
  TBComprasPDV->AfterScroll = [this](zun::data::TDataSet&) { carregaItensPDV(); };
  TBNotas->AfterScroll = [this](zun::data::TDataSet&) { carregaItensNota(); };
  return p;
}

// The password boxes are not bound to the record: they feed the four texts of the logic object,
// which keeps a password and its confirmation side by side. Access level and price permission are
// ordinary bound fields.
QWidget* tfrmRQ_EditarFuncionariosMDI::montaSeguranca() {
  QWidget* p = AdicionaPagina("tsSeguranca", "btAbaSeguranca", QStringLiteral("Segurança"));
  auto* l = new QGridLayout(p);
  TCadastroFuncionarios& f = Funcionarios();
  // Builds one password panel and returns its three widgets through the reference parameters.
  // `coluna` is both the place on the page and the choice of size: column 0 gets 9 characters for
  // the back-office number, the other gets 50 for the point-of-sale text.
  auto painel = [this, p, l](const char* nome, const QString& titulo, const char* senha, const char* confirma,
                             const char* botao, int coluna, QLineEdit*& edSenhaPainel, QLineEdit*& edConfirma,
                             QPushButton*& bt) {
    QGridLayout* g;
    QGroupBox* grupo = Grupo(p, nome, titulo, g);
    edSenhaPainel = Edit(grupo, senha, coluna == 0 ? 9 : 50);
    edConfirma = Edit(grupo, confirma, coluna == 0 ? 9 : 50);
    for (QLineEdit* e : {edSenhaPainel, edConfirma}) {
      e->setEchoMode(QLineEdit::Password);
      SoEditando(e);
    }
    Rotulo(g, 0, 0, QStringLiteral("Senha"), edSenhaPainel);
    g->addWidget(edSenhaPainel, 1, 0);
    Rotulo(g, 0, 1, QStringLiteral("Confirmar senha"), edConfirma);
    g->addWidget(edConfirma, 1, 1);
    bt = Botao(grupo, botao, QStringLiteral("Gerar senha com código de barras"));
    SoEditando(bt);
    g->addWidget(bt, 2, 0, 1, 2);
    l->addWidget(grupo, 0, coluna);
  };
  painel("grSenhaRetaguarda", QStringLiteral("Senha do Retaguarda (Apenas números)"), "edSenha",
         "edConfirmaSenha", "btSenhaCodigoBarras", 0, edSenha, edConfirmaSenha, btSenhaCodigoBarras);
  painel("grSenhaPDV", QStringLiteral("Senha do PDV"), "edSenhaPDV", "edConfirmaSenhaPDV",
         "btSenhaPDVCodigoBarras", 1, edSenhaPDV, edConfirmaSenhaPDV, btSenhaPDVCodigoBarras);
  PrimeiroCampo(p, edSenha);
  // textEdited reports typing only, not setText. Code that fills these boxes must therefore write
  // the logic object's texts as well, as SenhaCodigoBarras does. The lambdas hold a reference to
  // the logic object, not a copy.
  connect(edSenha, &QLineEdit::textEdited, this, [&f](const QString& t) { f.senha = t; });
  connect(edConfirmaSenha, &QLineEdit::textEdited, this, [&f](const QString& t) { f.confirmaSenha = t; });
  connect(edSenhaPDV, &QLineEdit::textEdited, this, [&f](const QString& t) { f.senhaPDV = t; });
  connect(edConfirmaSenhaPDV, &QLineEdit::textEdited, this,
          [&f](const QString& t) { f.confirmaSenhaPDV = t; });
  connect(btSenhaCodigoBarras, &QPushButton::clicked, this,
          [this] { SenhaCodigoBarras(TPainelSenha::Retaguarda); });
  connect(btSenhaPDVCodigoBarras, &QPushButton::clicked, this,
          [this] { SenhaCodigoBarras(TPainelSenha::PDV); });

  QGridLayout* g;
  QGroupBox* acesso = Grupo(p, "grAcesso", QString(), g);
  cbNivel = Lista(g, 0, 0, QStringLiteral("Nível de acesso"), "cbNivel", QStringLiteral("CODNIVEL"),
                  f.TBNiveis, QStringLiteral("CODNIVEL"), QStringLiteral("DESCRICAO"));
  g->addWidget(Marca(acesso, "chkAlterarPrecoBalcao", QStringLiteral("Pode alterar preço no balcão"),
                     QStringLiteral("ALTERARPRECOBALCAO")),
               2, 0);
  l->addWidget(acesso, 1, 0, 1, 2);
  l->setRowStretch(2, 1);
  return p;
}

// Choosing a rule set stores it in IDDESCONTO and shows its rules in the grid below, which stays
// hidden when AbreRegras answers false.
QWidget* tfrmRQ_EditarFuncionariosMDI::montaVendas() {
  QWidget* p = AdicionaPagina("tsVendas", "btAbaVendas", QStringLiteral("Vendas e comissões"));
  auto* l = new QVBoxLayout(p);
  TCadastroFuncionarios& f = Funcionarios();
  QGridLayout* g;
  QGroupBox* regras = Grupo(p, "grRegras", QString(), g);
  cbDesconto =
      Lista(g, 0, 0, QStringLiteral("Regras de Comissões e descontos"), "cbDesconto",
            QStringLiteral("IDDESCONTO"), f.TBDescontos, QStringLiteral("ID"), QStringLiteral("DESCRICAO"));
  l->addWidget(regras);
  PrimeiroCampo(p, cbDesconto);
  gradeRegras = new TGradeLista(p, f.TBRegras, "gradeRegras");
  // Six fields and six titles matched by position; the line breaks in the titles keep the
  // percentage columns narrow.
  gradeRegras->Colunas({QStringLiteral("VALORMAXIMO"), QStringLiteral("DESCONTOVENDEDOR"),
                        QStringLiteral("DESCONTOSUPERVISOR"), QStringLiteral("COMISSAOVENDEDOR"),
                        QStringLiteral("COMISSAOSUPERVISOR"), QStringLiteral("COMISSAOPROPRIETARIO")},
                       {QStringLiteral("Valor Venda"), QStringLiteral("Desconto Máximo %\nDo vendedor"),
                        QStringLiteral("Desconto Máximo %\nDo supervisor"),
                        QStringLiteral("Comissão para o desconto %\nVendedor"),
                        QStringLiteral("Comissão para o desconto %\nSupervisor"),
                        QStringLiteral("Comissão para o desconto %\nProprietário")});
  l->addWidget(gradeRegras, 1);
  // `activated` comes when the user picks an entry. When a record is opened it does not fire, so
  // RegistroAberto decides the grid's visibility for that case.
  connect(cbDesconto, qOverload<int>(&QComboBox::activated), this,
          [this] { gradeRegras->setVisible(Funcionarios().AbreRegras(true)); });
  return p;
}

void tfrmRQ_EditarFuncionariosMDI::montaMenu() {
  // The position in this list is what ties an entry to its action: the first three go to
  // StatusUsuarios with their index and the fourth to Aniversariantes. Inserting an entry before
  // them shifts those links.
  const QStringList entradas = {
      QStringLiteral("&A - Funcionarios ativos"),       QStringLiteral("&B - Funcionarios desativados"),
      QStringLiteral("&C - Funcionarios bloqueados"),   QStringLiteral("&D - Aniversariantes do mês"),
      QStringLiteral("&E - Funcionarios por endereço"), QStringLiteral("&F - Agenda"),
      QStringLiteral("&G - Ficha do Funcionario"),      QStringLiteral("&H - Cartão do Funcionario"),
      QStringLiteral("&I - Etiquetas para mala direta")};
  // The number is the menu's size after the entry is added, so starting from an empty menu "&A"
  // becomes mnImprimir1 and "&I" mnImprimir9. The lookup by position below needs the same empty
  // start.
  for (const QString& e : entradas)
    menuImprimir->addAction(e)->setObjectName(
        QStringLiteral("mnImprimir%1").arg(menuImprimir->actions().size()));
  // "&E" to "&I" print nothing in this registry.
  const QList<QAction*> a = menuImprimir->actions();
  // `i` is captured by value, so each action keeps its own 0, 1 or 2 after the loop has ended.
  for (int i = 0; i < 3; ++i) connect(a.at(i), &QAction::triggered, this, [this, i] { StatusUsuarios(i); });
  connect(a.at(3), &QAction::triggered, this, &tfrmRQ_EditarFuncionariosMDI::Aniversariantes);
}

// `entrada` is the menu position: 0 and 1 go to the same report with a different state, and any
// other value falls to the report of blocked users.
void tfrmRQ_EditarFuncionariosMDI::StatusUsuarios(int entrada) {
  const bool mostrado = Executa([&] {
    switch (entrada) {
      case 0:
        RelatoriosUsuarios->AtivoBloqueado(0, QStringLiteral("Relatorio de Cliêntes Ativos"));
        break;
      case 1:
        RelatoriosUsuarios->AtivoBloqueado(1, QStringLiteral("Relatorio de Cliêntes Desativos"));
        break;
      default:
        RelatoriosUsuarios->Bloqueado(QStringLiteral("Relatorio de Cliêntes Bloqueados"));
    }
  });
  // The window steps aside only when the report ran; after a failure it stays where the user can
  // try again.
  if (mostrado) showMinimized();
}

void tfrmRQ_EditarFuncionariosMDI::Aniversariantes() {
  tfrmrq_selecionarmesano mes(this);
  // The dialog is run through TUIServicos, not by its own exec. Closing it without accepting ends
  // here, before the report object is touched.
  if (TUIServicos::Atual().ExecutarModal(mes) != QDialog::Accepted) return;
  // The month is handed over in a member, so it has to be set before Aniversarios is called; only
  // its name goes into the title.
  RelatoriosClientes->vMes = mes.Mes();
  if (Executa([&] {
        RelatoriosClientes->Aniversarios(QStringLiteral("Relatorio de Cliêntes Aniversáriantes no Mês de ") +
                                         mes.NomeMes());
      }))
    showMinimized();
}

void tfrmRQ_EditarFuncionariosMDI::imprimir() {
  // The test on the list comes first because pgEdicao keeps its last page while the list is on
  // screen; without it, the summary could be printed from the list. In every other place the menu
  // opens at the mouse pointer.
  if (!NaLista() && pgEdicao->currentWidget() == tsHistorico && pgHistorico->currentWidget() == tsFinanceiro)
    ImprimeResumo();
  else
    menuImprimir->popup(QCursor::pos());
}

void tfrmRQ_EditarFuncionariosMDI::buscaCEP() {
  // The lookup writes into the record's address fields, so it is refused unless the record is
  // being edited.
  if (!Logica().Editando()) return;
  if (!Executa([this] { Funcionarios().BuscaCEP(); })) return;
  // The city list is reloaded before the controls are refreshed: a combo can select only a code it
  // already contains, and the address found may name a city that was not listed yet.
  RecarregaCidades();
  ligacoes->Refresh();
}

// Turns the typed password into one fit for a bar code and prints the badge. The order is check,
// ask, complete, store, tell and print; a refusal, a "no" or a failure stops it with the boxes
// unchanged.
void tfrmRQ_EditarFuncionariosMDI::SenhaCodigoBarras(TPainelSenha painel) {
  const bool retaguarda = painel == TPainelSenha::Retaguarda;
  QLineEdit* caixa = retaguarda ? edSenha : edSenhaPDV;
  QLineEdit* confirma = retaguarda ? edConfirmaSenha : edConfirmaSenhaPDV;
  // An empty text means the password and its confirmation were accepted; anything else is the
  // message to show.
  const QString recusa = zun::usuarios::ConfereSenhaCodigoBarras(caixa->text(), confirma->text());
  if (!recusa.isEmpty()) {
    messagedlgs(recusa, mtError, {mbOK});
    return;
  }
  if (messagedlgs(QStringLiteral("Deseja fazer um código de barras desta senha? "), mtWarning,
                  {mbYes, mbNo}) != mrYes)
    return;
  QString nova;
  if (!Executa([&] { nova = zun::usuarios::CompletaSenhaCodigoBarras(caixa->text(), painel); })) return;
  // Compared before the box is overwritten, since afterwards the two texts would always be equal
  // and the notice of a changed password would never appear.
  const bool mudou = nova != caixa->text();
  caixa->setText(nova);
  confirma->setText(nova);
  // setText does not emit textEdited, so the logic object would keep the old texts. Password and
  // confirmation are both replaced, which keeps the pair equal for the save rules.
  TCadastroFuncionarios& f = Funcionarios();
  (retaguarda ? f.senha : f.senhaPDV) = nova;
  (retaguarda ? f.confirmaSenha : f.confirmaSenhaPDV) = nova;
  if (mudou) messagedlgs(zun::usuarios::AvisoSenhaAlterada(nova), mtInformation, {mbOK});
  ImprimeCracha(edNome->text(), nova);
}

// Prints one badge from a single-row table built in memory, so the password is passed in as text
// and need not be read from the record.
void tfrmRQ_EditarFuncionariosMDI::ImprimeCracha(const QString& nome, const QString& senha) {
  const QString arquivo = LocalizarModeloRelatorio(QStringLiteral("rel\\crachafuncionario.fr3"));
  if (arquivo.isEmpty()) {
    messagedlgs(QStringLiteral("o arquivo deste relatório não foi encontrado"), mtWarning, {mbOK});
    return;
  }
  Executa([&] {
    using zun::data::TFieldType;
    TRelatorio r = CarregarModeloRelatorio(arquivo);
    auto cracha = std::make_shared<zun::data::TMemTable>();
    cracha->AddField(QStringLiteral("FUNCIONARIO"), TFieldType::ftString, 80);
    // Thirteen characters is the size of the code after padding: a password of 123456789 is stored
    // as 0000123456789. rightJustified adds zeros on the left and does not shorten a longer text.
    cracha->AddField(QStringLiteral("SENHA"), TFieldType::ftString, 13);
    cracha->CreateDataSet();
    cracha->Append();
    cracha->FieldByName(QStringLiteral("FUNCIONARIO")).SetAsString(nome.left(80));
    // The EAN-13 symbol takes its thirteen digits.
    cracha->FieldByName(QStringLiteral("SENHA")).SetAsString(senha.rightJustified(13, QLatin1Char('0')));
    cracha->Post();
    cracha->First();
    // The report is registered with a bare pointer, which owns nothing; Possuir on the next line
    // gives it a share of the table, so the data lasts as long as the report needs it.
    r.RegistrarDataSet(QStringLiteral("Cracha"), cracha.get());
    r.Possuir(cracha);
    tfrmpreview::MostrarRelatorio(r, this);
  });
}

// The single entry point for loading the history, reached from the search button, a tab change and
// the opening of the page. It copies the period to the logic object, finds the user and loads only
// the current tab.
void tfrmRQ_EditarFuncionariosMDI::CarregaHistorico() {
  // Tabs can change while another page is shown, for instance from code; the queries are then
  // skipped and run when the history page opens.
  if (pgEdicao->currentWidget() != tsHistorico) return;
  TCadastroFuncionarios& f = Funcionarios();
  f.inicio = edInicio->date();
  f.fim = edFim->date();
  TLXQuery& r = f.Registro();
  // With no record the code is 0, so the queries still run and replace the rows of the previous
  // user.
  const int usuario =
      r.Active() && !r.IsEmpty() ? r.FieldByName(QStringLiteral("CODUSUARIO")).AsInteger() : 0;
  QWidget* atual = pgHistorico->currentWidget();
  if (atual == tsBalcao) {
    messagedlgs(QStringLiteral("Esta função não está disponivel!"), mtCustom, {mbOK});
    return;
  }
  if (atual == tsFinanceiro) {
    CarregaFinanceiro();
    return;
  }
  TLXQuery* lista = atual == tsPDV ? TBComprasPDV : TBNotas;
  Executa([&] {
    // The query is closed before its parameters change and opened afterwards, so the rows always
    // belong to the user and period just set.
    lista->Close();
    lista->ParamByName(QStringLiteral("u")).SetAsInteger(usuario);
    lista->ParamByName(QStringLiteral("inicio")).SetAsDateTime(TDateTime::fromQDate(f.inicio));
    lista->ParamByName(QStringLiteral("fim")).SetAsDateTime(TDateTime::fromQDate(f.fim));
    lista->Open();
  });
  // Runs even when the load failed: the loaders test whether the list is active and has rows, and
  // otherwise empty the items grid.
  if (atual == tsPDV)
    carregaItensPDV();
  else
    carregaItensNota();
}

void tfrmRQ_EditarFuncionariosMDI::carregaItensPDV() {
  // -1 stands for "no sale": the query is opened with it so the items grid is emptied rather than
  // left with the last sale's items.
  const int venda = TBComprasPDV->Active() && !TBComprasPDV->IsEmpty()
                        ? TBComprasPDV->FieldByName(QStringLiteral("IDVENDA")).AsInteger()
                        : -1;
  Executa([&] {
    TBItensPDV->Close();
    TBItensPDV->ParamByName(QStringLiteral("venda")).SetAsInteger(venda);
    TBItensPDV->Open();
  });
}

void tfrmRQ_EditarFuncionariosMDI::carregaItensNota() {
  // Same rule as for the PDV items: with no current note, -1 is searched and the items of the
  // previous note disappear.
  const int venda = TBNotas->Active() && !TBNotas->IsEmpty()
                        ? TBNotas->FieldByName(QStringLiteral("IDVENDA")).AsInteger()
                        : -1;
  Executa([&] {
    TBItensNota->Close();
    TBItensNota->ParamByName(QStringLiteral("venda")).SetAsInteger(venda);
    TBItensNota->Open();
  });
}

// Fetches the summary for the current user and period, then fills the three grids and the totals.
// The salary is taken from the box, not from the stored record, so a value still being edited
// already counts in the limit and balance.
void tfrmRQ_EditarFuncionariosMDI::CarregaFinanceiro() {
  TCadastroFuncionarios& f = Funcionarios();
  TLXQuery& r = f.Registro();
  const int usuario =
      r.Active() && !r.IsEmpty() ? r.FieldByName(QStringLiteral("CODUSUARIO")).AsInteger() : 0;
  f.inicio = edInicio->date();
  f.fim = edFim->date();
  // The member is assigned only when Resumo returns, so after a failure the grids, the labels and
  // `resumo` all stay with the previous load and still agree with each other.
  if (!Executa([&] { resumo = f.Resumo(usuario, Currency(edSalario->value())); })) return;
  preencheLista(gradeCompras, resumo.compras, false);
  preencheLista(gradeVales, resumo.vales, false);
  preencheLista(gradeDespesas, resumo.despesas, true);
  MostraTotais();
}

// Redraws the labels from `resumo` alone, with no query, so it can follow both a full load and a
// change of salary. Purchases and advances appear twice, in the management box and under their
// lists, and both must be written together.
void tfrmRQ_EditarFuncionariosMDI::MostraTotais() {
  lbTotalCompras->setText(moeda(resumo.totalCompras));
  lbTotalVales->setText(moeda(resumo.totalVales));
  lbTotalAdiantamentos->setText(moeda(resumo.TotalAdiantamentos()));
  lbLimite->setText(moeda(resumo.limite));
  // The total spent is the same sum as the total of advances above, repeated here so the balance
  // can be read beside its limit.
  lbTotalGasto->setText(moeda(resumo.TotalAdiantamentos()));
  lbSaldo->setText(moeda(resumo.saldo));
  lbRodapeCompras->setText(moeda(resumo.totalCompras));
  lbRodapeVales->setText(moeda(resumo.totalVales));
  lbRodapeDespesas->setText(moeda(resumo.totalDespesas));
}

// Prints what the financial tab shows, taking the totals from the labels and the rows from
// `resumo`. It queries nothing, so it relies on CarregaFinanceiro having run, which opening the
// tab does.
void tfrmRQ_EditarFuncionariosMDI::ImprimeResumo() {
  const QString arquivo = LocalizarModeloRelatorio(QStringLiteral("rel\\resumofinanceirofuncionario.fr3"));
  if (arquivo.isEmpty()) {
    messagedlgs(QStringLiteral("o arquivo deste relatório não foi encontrado"), mtWarning, {mbOK});
    return;
  }
  Executa([&] {
    TRelatorio r = CarregarModeloRelatorio(arquivo);
    TRQDados& d = Funcionarios().Dados();
    r.Variaveis[QStringLiteral("TITULO")] =
        QStringLiteral("Resumo Financeiro de ") + edInicio->date().toString(QStringLiteral("dd/MM/yyyy")) +
        QStringLiteral(" à ") + edFim->date().toString(QStringLiteral("dd/MM/yyyy"));
    r.Variaveis[QStringLiteral("SALARIO")] = moeda(Currency(edSalario->value()));
    r.Variaveis[QStringLiteral("TOTALCOMPRAS")] = lbTotalCompras->text();
    r.Variaveis[QStringLiteral("TOTALVALES")] = lbTotalVales->text();
    r.Variaveis[QStringLiteral("LIMITE")] = lbLimite->text();
    r.Variaveis[QStringLiteral("SALDO")] = lbSaldo->text();
    // The name printed is that of the row in the shared TBUsuarios, not of the employee on screen;
    // it is left blank when that dataset is missing or closed.
    r.Variaveis[QStringLiteral("USUARIO")] =
        d.TBUsuarios && d.TBUsuarios->Active() ? d.TBUsuarios->FieldByName(QStringLiteral("NOME")).AsString()
                                               : QString();
    // The table is built here and shared with the report through Possuir, for the same reason as
    // in ImprimeCracha.
    auto linhas = resumoRelatorio(resumo);
    r.RegistrarDataSet(QStringLiteral("Resumo"), linhas.get());
    r.Possuir(linhas);
    tfrmpreview::MostrarRelatorio(r, this);
  });
}

// Completes the opening of a record with what the bindings do not cover: who registered it, the
// passwords, the rules grid and the salary box.
void tfrmRQ_EditarFuncionariosMDI::RegistroAberto() {
  PersonForm::RegistroAberto();
  TCadastroFuncionarios& f = Funcionarios();
  lbCadastradoPor->setText(f.CadastradoPor());
  // Goes from the logic object to the boxes, the reverse of typing. As setText emits no
  // textEdited, nothing is written back, and an untouched password keeps the value that was
  // loaded.
  edSenha->setText(f.senha);
  edConfirmaSenha->setText(f.confirmaSenha);
  edSenhaPDV->setText(f.senhaPDV);
  edConfirmaSenhaPDV->setText(f.confirmaSenhaPDV);
  TLXQuery& r = f.Registro();
  // The grid is shown only when the rule set has rows, so a user without rules sees no empty
  // table.
  gradeRegras->setVisible(f.TBRegras->Active() && !f.TBRegras->IsEmpty());
  // Sets the box even if the history page was never visited, since CarregaFinanceiro and the
  // report read the salary from it. The box normally has no focus at this point, so its handler
  // leaves `resumo` alone.
  if (r.Active() && !r.IsEmpty()) edSalario->setValue(r.FieldByName(QStringLiteral("SALARIO")).AsFloat());
}
