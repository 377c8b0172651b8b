// The blocks of the people registries' edit pages that the members share: the registration
// strip (photo, registration, purchase figures), the address group with its city, sector and
// map buttons, the billing address, the pages "&2 - Referências" and "&4 - Dados pessoais",
// the search kinds of the list page, and the steps behind their buttons.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/abreformularios.h"
#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "platform/data/databinder.h"
#include "platform/ui/uiservicos.h"
#include "registry/base/controles.h"
#include "registry/master/cadastrocidades.h"
#include "registry/master/frmcadsetorregional.h"
#include "registry/master/frmrq_cadastro_banco.h"
#include "registry/master/frmrq_cadastro_cidades.h"
#include "registry/master/registronomeform.h"
#include "registry/people/frmvernomapa.h"
#include "registry/people/personform.h"

namespace {

// Wraps a control builder and hands the same editor back, so it can sit around a call. Read-only
// and enabled are separate: AtualizaEstado still enables and disables the editor with the edit
// state, but its text cannot be typed over, and without focus it is left out of the Tab and Enter
// path.
QLineEdit* somenteLeitura(QLineEdit* e) {
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  return e;
}

}  // namespace

// Stacks photo, registration and figures from top to bottom. MontaFoto and MontaEstatisticas
// create their widgets as children of the form, and adding them to this layout moves them under
// the strip. With compras false only the open amount appears below the registration box.
QWidget* PersonForm::MontaFaixaCadastro(bool compras) {
  auto* faixa = Controle<QWidget>(this, "pnFaixaCadastro");
  auto* lf = new QVBoxLayout(faixa);
  lf->setContentsMargins(0, 0, 0, 0);
  lf->addWidget(MontaFoto());
  QGridLayout* gc;
  QGroupBox* cadastro = Grupo(faixa, "grDadosCadastro", QStringLiteral(" Cadastro "), gc);
  Data(gc, 0, 0, QString(), "edDataCadastro", QStringLiteral("DATA_CADASTRADO"));
  auto* hora = somenteLeitura(Edit(cadastro, "edHoraCadastro"));
  ligacoes->Bind(hora, QStringLiteral("HORACADASTRO"));
  // Data puts its editor one row below the row it is given, with or without a label. The date
  // asked for at row 0 therefore sits in row 1, and the time takes row 2.
  gc->addWidget(hora, 2, 0);
  gc->addWidget(new QLabel(QStringLiteral(" Cadastrado por "), cadastro), 3, 0);
  lbCadastradoPor = Controle<QLabel>(cadastro, "lbCadastradoPor");
  gc->addWidget(lbCadastradoPor, 4, 0);
  // This call takes two rows, the label in 5 and the editor in 6. The date stays bound and follows
  // the edit state like other fields, but read-only keeps the user from changing it.
  Data(gc, 5, 0, QStringLiteral(" Última alteração "), "edDataModificado", QStringLiteral("DATA_MODIFICADO"))
      ->setReadOnly(true);
  lf->addWidget(cadastro);
  lf->addWidget(MontaEstatisticas(compras));
  return faixa;
}

// Lays out a grid in which a labelled field takes two rows, label above editor, so fields start at
// rows 0, 2 and 4 and unlabelled controls go straight into row 1. The findChild calls rely on
// Rotulo naming a label after its editor (edCPF gives lbCPF) and on dono already being inside this
// form; otherwise they find nothing and the caption never changes.
QGroupBox* PersonForm::MontaIdentificacao(QWidget* dono, const TIdentificacao& c) {
  QGridLayout* g;
  QGroupBox* id = Grupo(dono, "grIdentificacao", c.titulo, g);
  edCodigo = somenteLeitura(
      Texto(g, 0, 0, QStringLiteral("Código:"), "edCodigo", logica_->Config().campoChave, 0, false));
  // ConferirDocumento tells the two kinds of person apart by the position in this combo, not by
  // the key. Position 1 has to remain the company entry, or the document would be checked as the
  // wrong kind.
  ComboPessoa = Opcoes(
      g, 0, 1, QStringLiteral("Pessoa"), "ComboPessoa", logica_->Config().campoPessoa,
      {{QStringLiteral("F"), QStringLiteral("Física")}, {QStringLiteral("J"), QStringLiteral("Jurídica")}});
  edCPF = Texto(g, 0, 2, QStringLiteral("CPF"), "edCPF", logica_->Config().campoDocumento, 20);
  Legenda(findChild<QLabel*>(QStringLiteral("lbCPF")), QStringLiteral("CPF"), QStringLiteral("CNPJ"));
  lbDocumento = Controle<QLabel>(id, "lbDocumento");
  g->addWidget(lbDocumento, 1, 3);
  if (c.consultar) {
    btConsultar = Botao(id, "btConsultar", QStringLiteral("Consultar"));
    g->addWidget(btConsultar, 1, 4);
    SoEditando(btConsultar);
    connect(btConsultar, &QPushButton::clicked, this, &PersonForm::ConsultarCNPJ);
  }
  // Starts at row 0 and spans two rows, so it fills the height of a label with its editor. The
  // group is created as a child of the form and comes under this box when it is added to the grid.
  g->addWidget(Radios("rgStatus", QStringLiteral("Status"), logica_->Config().campoBloqueio,
                      {{0, QStringLiteral("Ativo")}, {1, QStringLiteral("Bloqueado")}}),
               0, 5, 2, 1);
  edNome =
      Texto(g, 2, 0, QStringLiteral("Nome"), "edNome", logica_->Config().campoNome, c.tamanhoNome, true, 3);
  Legenda(findChild<QLabel*>(QStringLiteral("lbNome")), QStringLiteral("Nome"),
          QStringLiteral("Razão social"));
  edNomeFantasia = Texto(g, 2, 3, QStringLiteral("Nome curto"), "edNomeFantasia",
                         QStringLiteral("NOME_FANTASIA"), 50, true, 3);
  Legenda(findChild<QLabel*>(QStringLiteral("lbNomeFantasia")), QStringLiteral("Nome curto"),
          QStringLiteral("Nome Fantasia"));
  if (c.situacaoFiscal) {
    Opcoes(g, 4, 0, QStringLiteral("Situação Fiscal"), "cbSituacaoFiscal", QStringLiteral("SITUACAOFISCAL"),
           {{0, QStringLiteral("Contribuinte ICMS")},
            {1, QStringLiteral("Contribuinte ISENTO")},
            {2, QStringLiteral("Não Contribuinte")}});
    edInscricaoPF = Texto(g, 4, 1, QStringLiteral("Inscrição Estadual"), "edInscricaoPF",
                          QStringLiteral("INSCRICAOPESSOAFISICA"), 20);
    // Editor and label are registered separately, because hiding the editor alone for a company
    // would leave its caption standing in the grid.
    SoFisica(edInscricaoPF);
    SoFisica(findChild<QLabel*>(QStringLiteral("lbInscricaoPF")));
  }
  // One column serves both kinds of person: INSC_ESTADUAL holds the RG of a natural person and the
  // state registration of a company. Here only the caption follows the kind; the text already in
  // the editor is not touched by the change. INSC_MUNICIPAL below works the same way.
  edRG = Texto(g, 4, 2, QStringLiteral("RG"), "edRG", QStringLiteral("INSC_ESTADUAL"), 20);
  Legenda(findChild<QLabel*>(QStringLiteral("lbRG")), QStringLiteral("RG"), QStringLiteral("Insc. Estadual"));
  edOrgExp = Texto(g, 4, 3, QStringLiteral("Órg. Exp"), "edOrgExp", QStringLiteral("INSC_MUNICIPAL"), 20);
  Legenda(findChild<QLabel*>(QStringLiteral("lbOrgExp")), QStringLiteral("Órg. Exp"),
          QStringLiteral("Insc. Municipal"));
  Texto(g, 4, 4, QStringLiteral("E-mail"), "edEmail", QStringLiteral("EMAIL"), 100, false);
  Data(g, 4, 5, QStringLiteral("Nascimento"), "edNascimento", QStringLiteral("DATANASCIMENTO"));
  Legenda(findChild<QLabel*>(QStringLiteral("lbNascimento")), QStringLiteral("Nascimento"),
          QStringLiteral("Fundação"));
  lbIdade = Controle<QLabel>(id, "lbIdade");
  // Sits below the birth date editor, which is in row 5. The text is not bound to a field:
  // AtualizaEstado works it out again from DATANASCIMENTO.
  g->addWidget(lbIdade, 6, 4, 1, 2);
  // CopiaNomeParaFantasia reads the name from the record, not from this editor, so the binding
  // must have stored the text first. Qt runs slots in the order they were connected, so keep this
  // connect after the Texto call that binds the editor.
  connect(edNome, &QLineEdit::editingFinished, this, &PersonForm::CopiaNomeParaFantasia);
  connect(edCPF, &QLineEdit::editingFinished, this, &PersonForm::ConferirDocumento);
  return id;
}

// Reads the editor itself, so it judges the text as typed and needs no open record. Each position
// other than 1 passes true, including -1 when nothing is chosen.
void PersonForm::ConferirDocumento() {
  lbDocumento->setText(TCadastroPessoa::LegendaDocumento(edCPF->text(), ComboPessoa->currentIndex() != 1));
}

void PersonForm::ConsultarCNPJ() {
  if (!logica_->Editando()) return;
  QString situacao;
  // Two ways out share this line: a refusal or error, which Executa has already shown, and an
  // empty text, which ends the command without a message. In both cases the lists and controls
  // stay as they were.
  if (!Executa([&] { situacao = logica_->ConsultarCNPJ(); }) || situacao.isEmpty()) return;
  // The state may have changed with the query, so its cities are loaded before Refresh puts the
  // record's city code into the combo. The message comes last, over controls that already show the
  // new data.
  RecarregaCidades();
  ligacoes->Refresh();
  messagedlgs(situacao, mtInformation, {mbOK});
}

// Hands the grid back through g, so the caller can go on placing fields in the same box. The
// address uses rows 0 to 3; the sector, when a dataset is given, takes rows 4 and 5, and the map
// button goes to row 5, column 5, when it has a caption.
QGroupBox* PersonForm::MontaEndereco(QWidget* dono, const TEnderecoPessoa& e, QGridLayout*& g) {
  QGroupBox* endereco = Grupo(dono, "grEndereco", e.titulo, g);
  Texto(g, 0, 0, QStringLiteral("CEP"), "edCEP", QStringLiteral("CEP"), 9);
  btCEP = Botao(endereco, "btCEP", QStringLiteral("CEP"));
  btCEP->setToolTip(QStringLiteral("Atualizar endereço do CEP"));
  g->addWidget(btCEP, 1, 1);
  SoEditando(btCEP);
  Texto(g, 0, 2, QStringLiteral("Logradouro"), "edEndereco", QStringLiteral("ENDERECO"), e.tamanhoEndereco,
        true, 2);
  Texto(g, 0, 4, QStringLiteral("Número"), "edNumero", QStringLiteral("NUMERO"), e.tamanhoNumero, false);
  Texto(g, 0, 5, QStringLiteral("Complemento"), "edComplemento", QStringLiteral("COMPLEMENTO"), 20);
  Texto(g, 2, 0, QStringLiteral("Bairro"), "edBairro", QStringLiteral("BAIRRO"), 60, true, 2);
  // The two combos are built by hand instead of through Lista, because LigaEstadoCidade does their
  // binding: the state as plain text, the city as a lookup that is made again at each change of
  // state.
  cbEstado = Controle<QComboBox>(endereco, "cbEstado");
  Rotulo(g, 2, 2, QStringLiteral("Estado"), cbEstado);
  g->addWidget(cbEstado, 3, 2);
  cbCidade = Controle<QComboBox>(endereco, "cbCidade");
  Rotulo(g, 2, 3, QStringLiteral("Cidade"), cbCidade);
  g->addWidget(cbCidade, 3, 3, 1, 2);
  LigaEstadoCidade(cbEstado, cbCidade, QStringLiteral("ESTADO"), QStringLiteral("COD_CIDADE"));
  btCidade = Botao(endereco, "btCidade", QStringLiteral("..."));
  g->addWidget(btCidade, 3, 5);
  SoEditando(btCidade);
  // Passing the same field name that LigaEstadoCidade was given makes EscolherCidade treat this as
  // the main city and set the state too.
  connect(btCidade, &QPushButton::clicked, this, [this] { EscolherCidade(QStringLiteral("COD_CIDADE")); });
  // Leaving the postal code or its button strips the code and looks nothing up.
  connect(btCEP, &QPushButton::clicked, this, [] {});
  if (e.setores) {
    e.setores->Open();
    cbSetor = Lista(g, 4, 0, e.rotuloSetor, "cbSetor", QStringLiteral("ID_SETORCID"), e.setores,
                    QStringLiteral("ID"), QStringLiteral("NOME"), 2);
    btSetor = Botao(endereco, "btSetor", QStringLiteral("..."));
    btLimparSetor = Botao(endereco, "btLimparSetor", QStringLiteral("Limpar"));
    g->addWidget(btSetor, 5, 2);
    g->addWidget(btLimparSetor, 5, 3);
    SoEditando(btSetor);
    SoEditando(btLimparSetor);
    // The click handlers run long after this method has returned, when the parameter struct may be
    // gone. Copying the pointer keeps them off the reference e; the dataset itself must live as
    // long as the form.
    TLXQuery* setores = e.setores;
    connect(btSetor, &QPushButton::clicked, this, [this, setores] {
      // The result of the sector form is not looked at: the list is closed and opened again in
      // either case, so sectors added or renamed there appear in the combo.
      abremodal<TfrmCadSetorRegional>();
      ReabreLista(cbSetor, setores, QStringLiteral("ID_SETORCID"), QStringLiteral("ID"),
                  QStringLiteral("NOME"));
    });
    // No sector is stored as 0, not as null. DefineCampo ignores the click unless the record is
    // being edited.
    connect(btLimparSetor, &QPushButton::clicked, this,
            [this] { DefineCampo(QStringLiteral("ID_SETORCID"), 0); });
  }
  if (!e.rotuloMapa.isEmpty()) {
    // Not handed to SoEditando, as the button changes nothing in the record; VerNoMapa makes its
    // own check that there is a record to show.
    btVerNoMapa = Botao(endereco, "btVerNoMapa", e.rotuloMapa);
    g->addWidget(btVerNoMapa, 5, 5);
    connect(btVerNoMapa, &QPushButton::clicked, this, &PersonForm::VerNoMapa);
  }
  return endereco;
}

// The caller says which value of END_COB_MESMO means "same address" and the other one is derived
// from it, so mesmo must be 0 or 1. With mesmo = 1 a separate address is stored as 0; with mesmo =
// 0 it is stored as 1. AtualizaEstado compares the field with cobrancaPropria_ to decide whether
// the billing group is open for input.
QGroupBox* PersonForm::MontaCobranca(QGridLayout* l, int linha, TLXQuery* cidades, int mesmo) {
  QWidget* p = l->parentWidget();
  cobrancaPropria_ = 1 - mesmo;
  chkEnderecoCobranca = Marca(p, "chkEnderecoCobranca", QStringLiteral("Endereço de cobrança é o mesmo"),
                              QStringLiteral("END_COB_MESMO"), mesmo, cobrancaPropria_);
  l->addWidget(chkEnderecoCobranca, linha, 0, 1, 3);
  // AtualizaEstado reads END_COB_MESMO from the record, so this connect has to follow the binding
  // made in Marca. The signal clicked comes from the user only, so filling the box from the record
  // does not start another round.
  connect(chkEnderecoCobranca, &QCheckBox::clicked, this, [this] { AtualizaEstado(); });
  QGridLayout* g;
  grCobranca = Grupo(p, "grCobranca", QStringLiteral("Endereço de cobrança"), g);
  Texto(g, 0, 0, QStringLiteral("Endereço"), "edCobEndereco", QStringLiteral("END_COB_ENDERECO"), 50, true,
        2);
  Texto(g, 0, 2, QStringLiteral("CEP"), "edCobCEP", QStringLiteral("END_COB_CEP"), 9, false);
  Texto(g, 2, 0, QStringLiteral("Bairro"), "edCobBairro", QStringLiteral("END_COB_BAIRRO"), 60);
  // A list apart from TBCidades, with the name in NOME where TBCidades has CIDADE. Choosing
  // another main state therefore does not narrow the billing cities.
  cidades->Open();
  Lista(g, 2, 1, QStringLiteral("Cidade"), "cbCobCidade", QStringLiteral("END_COB_CIDADE"), cidades,
        QStringLiteral("COD_CIDADE"), QStringLiteral("NOME"));
  btCidadeCobranca = Botao(grCobranca, "btCidadeCobranca", QStringLiteral("..."));
  g->addWidget(btCidadeCobranca, 3, 2);
  SoEditando(btCidadeCobranca);
  l->addWidget(grCobranca, linha + 1, 0, 1, 3);
  return grCobranca;
}

// Puts three boxes side by side from row linha, in columns 0 to 2. The single g is reused and each
// Grupo call points it at the new box, so the fields of one box must be added before the next is
// created. casasLimite sets the decimals of the credit limit only.
void PersonForm::MontaCredito(QGridLayout* l, int linha, int casasLimite) {
  QWidget* p = l->parentWidget();
  QGridLayout* g;
  QGroupBox* serasa = Grupo(p, "grSerasa", QStringLiteral("SERASA"), g);
  QCheckBox* semSerasa = Marca(serasa, "chkSerasa", QStringLiteral("Sem cadastro"), QStringLiteral("SERASA"));
  g->addWidget(semSerasa, 0, 0);
  Data(g, 1, 0, QStringLiteral("Data da consulta"), "edSerasaData", QStringLiteral("SERASA_DATA"));
  l->addWidget(serasa, linha, 0);
  // Takes effect only when p is itself a page of pgEdicao, that is, when the grid passed in lies
  // directly on the page. PrimeiroCampo ignores other widgets.
  PrimeiroCampo(p, semSerasa);
  QGroupBox* spc = Grupo(p, "grSPC", QStringLiteral("SPC"), g);
  g->addWidget(Marca(spc, "chkSPC", QStringLiteral("Sem cadastro"), QStringLiteral("SPC")), 0, 0);
  Data(g, 1, 0, QStringLiteral("Data da consulta"), "edSPCData", QStringLiteral("SPC_DATA"));
  l->addWidget(spc, linha, 1);
  QGroupBox* valores = Grupo(p, "grValores", QString(), g);
  Dinheiro(g, 0, 0, QStringLiteral("Limite crédito"), "edLimiteCredito", QStringLiteral("LIMITEDECREDITO"),
           casasLimite);
  Dinheiro(g, 0, 1, QStringLiteral("Renda mensal"), "edRendaMensal", QStringLiteral("RENDAMENSAL"));
  // Bound, so the amount is shown from the record, and read-only on top of the edit-state
  // handling, so it stays closed to typing while the fields beside it are open.
  Dinheiro(g, 0, 2, QStringLiteral(" Crédito para troca "), "edCreditoTroca",
           QStringLiteral("CREDITODETROCA"))
      ->setReadOnly(true);
  l->addWidget(valores, linha, 2);
  // Hidden: "Lançamentos nulos no financeiro" is kept as loaded.
  Marca(p, "chkContasNulas", QStringLiteral("Lançamentos nulos no financeiro"), QStringLiteral("CONTASNULAS"))
      ->hide();
}

// Adds one line with two boxes to l, the notes and the salesperson, sharing the width two to one.
// Only the notes box is returned. The memo is bound and registered by hand because Texto builds
// single-line editors only.
QGroupBox* PersonForm::MontaObservacoes(QWidget* dono, QBoxLayout* l, TLXQuery* vendedores) {
  auto* linha = new QHBoxLayout;
  QGridLayout* g;
  QGroupBox* obs = Grupo(dono, "grObservacoes", QStringLiteral("Observações :"), g);
  auto* memo = Controle<QPlainTextEdit>(obs, "mmObservacoes");
  memo->setToolTip(QStringLiteral("Pressione CTRL+ENTER para adicionar linha"));
  memo->setPlaceholderText(QStringLiteral("Pressione CTRL+ENTER para adicionar linha"));
  memo->setMaximumHeight(70);
  ligacoes->Bind(memo, QStringLiteral("OBSERVACOES"));
  SoEditando(memo);
  g->addWidget(memo, 0, 0);
  linha->addWidget(obs, 2);
  QGroupBox* adicionais = Grupo(dono, "grAdicionais", QStringLiteral("Dados Adicionais:"), g);
  Lista(g, 0, 0, QStringLiteral("Vendedor"), "cbVendedor", QStringLiteral("VENDEDORRESP"), vendedores,
        QStringLiteral("CODUSUARIO"), QStringLiteral("NOME"));
  linha->addWidget(adicionais, 1);
  l->addLayout(linha);
  return obs;
}

// Builds each pair of references in a loop whose number ends both the control name and the column:
// i = 1 gives edRefComercial1 on REFCOMERCIAL1. The names passed with constData() point into
// temporaries that live until the end of the statement, so a builder may use them during the call
// but must not keep the pointer.
QWidget* PersonForm::MontaReferencias(TLXQuery* bancos) {
  QWidget* p = AdicionaPagina("tsReferencias", "btAba2", QStringLiteral("&2 - Referências"));
  auto* l = new QGridLayout(p);
  QGridLayout* g;
  for (int i = 1; i <= 2; ++i) {
    const QByteArray n = QByteArray::number(i);
    QGroupBox* com =
        Grupo(p, ("grRefComercial" + n).constData(), QStringLiteral("Referencia Comercial %1").arg(i), g);
    QLineEdit* primeiro = Texto(g, 0, 0, QStringLiteral("Empresa"), ("edRefComercial" + n).constData(),
                                QStringLiteral("REFCOMERCIAL") + n, 50, true, 2);
    Texto(g, 2, 0, QStringLiteral("Contato"), ("edContRefCom" + n).constData(),
          QStringLiteral("CONTREFCOM") + n, 50);
    Texto(g, 2, 1, QStringLiteral("Telefone"), ("edRefComFone" + n).constData(),
          QStringLiteral("REFERCOMFONE") + n, 15, false);
    Texto(g, 4, 0, QStringLiteral("Cargo"), ("edRefComCargo" + n).constData(),
          QStringLiteral("REF_COM_CARGO") + n, 20);
    l->addWidget(com, 0, i - 1);
    if (i == 1) PrimeiroCampo(p, primeiro);
  }
  QGroupBox* pessoais = Grupo(p, "grPessoais", QStringLiteral("Pessoais"), g);
  for (int i = 1; i <= 2; ++i) {
    const QByteArray n = QByteArray::number(i);
    // Each person takes a label row and an editor row, so 2 * (i - 1) starts the first at row 0
    // and the second at row 2.
    QLineEdit* nome = Texto(g, 2 * (i - 1), 0, QStringLiteral("Nome (%1)").arg(i),
                            ("edRefPessoal" + n).constData(), QStringLiteral("REFPESSOAL") + n, 50);
    // Leaving a reference name also offers the chance to fill an empty short name. What is copied
    // is the registered person's own name, never the text typed here.
    connect(nome, &QLineEdit::editingFinished, this, &PersonForm::CopiaNomeParaFantasia);
    Texto(g, 2 * (i - 1), 1, QStringLiteral("Telefone"), ("edRefPessoalFone" + n).constData(),
          QStringLiteral("REFPESSOALFONE") + n, 15, false);
    Texto(g, 2 * (i - 1), 2, QStringLiteral("Grau de parentesco"), ("edRefGrPar" + n).constData(),
          QStringLiteral("REF_COM_GRPAR") + n, 10);
  }
  l->addWidget(pessoais, 1, 0, 1, 2);
  QGroupBox* bancarias = Grupo(p, "grBancarias", QStringLiteral("Bancárias"), g);
  // The caller may have opened the banks already. Both combos below read this one dataset, so it
  // is opened once, before the loop.
  if (!bancos->Active()) bancos->Open();
  for (int i = 1; i <= 2; ++i) {
    const QByteArray n = QByteArray::number(i);
    const int r = 2 * (i - 1);
    QComboBox* banco = Lista(g, r, 0, QStringLiteral("Banco (%1)").arg(i), ("cbBanco" + n).constData(),
                             QStringLiteral("COD_REF_BANC") + n, bancos, QStringLiteral("CODBANCO"),
                             QStringLiteral("BANCO"));
    // Editable lets the user type in the combo to find a bank; NoInsert keeps Qt from adding the
    // typed text to the list as an entry that has no bank code.
    banco->setEditable(true);
    banco->setInsertPolicy(QComboBox::NoInsert);
    QPushButton* adicionar =
        Botao(bancarias, ("btAdicionarBanco" + n).constData(), QStringLiteral("Adicionar"));
    g->addWidget(adicionar, r + 1, 1);
    SoEditando(adicionar);
    Texto(g, r, 2, QStringLiteral("Agência"), ("edAgencia" + n).constData(),
          QStringLiteral("REFBANC_AGENCIA") + n, 20, false);
    // The first account column has no number while the second ends in 2, so the name cannot be
    // built from n as the others are.
    Texto(g, r, 3, QStringLiteral("Conta"), ("edConta" + n).constData(),
          i == 1 ? QStringLiteral("BANCO_CONTA") : QStringLiteral("BANCO_CONTA2"), 10, false);
    Texto(g, r, 4, QStringLiteral("Telefone"), ("edBancoFone" + n).constData(),
          QStringLiteral("REFBANC_FONE") + n, 15, false);
    (i == 1 ? cbBanco1 : cbBanco2) = banco;
    (i == 1 ? btAdicionarBanco1 : btAdicionarBanco2) = adicionar;
    // Both buttons run the same handler, since both combos show the same banks. It reads cbBanco1
    // and cbBanco2 at the time of the click, so it does not matter that the second is still unset
    // when the first button is connected.
    connect(adicionar, &QPushButton::clicked, this, [this, bancos] {
      abremodal<tfrmrq_cadastro_banco>();
      ReabreLista(cbBanco1, bancos, QStringLiteral("COD_REF_BANC1"), QStringLiteral("CODBANCO"),
                  QStringLiteral("BANCO"));
      // The call above has just reopened the dataset, so false asks only for a new binding.
      // Reopening again would close the rows under the combo that was bound a moment ago.
      ReabreLista(cbBanco2, bancos, QStringLiteral("COD_REF_BANC2"), QStringLiteral("CODBANCO"),
                  QStringLiteral("BANCO"), false);
    });
  }
  l->addWidget(bancarias, 2, 0, 1, 2);
  // The empty row 3 takes the spare height and keeps the three groups together at the top.
  l->setRowStretch(3, 1);
  return p;
}

// Serves both kinds of person with one set of controls. Most columns stay visible and change
// meaning through Legenda, as NOME_CONJUGE holds the spouse or the accountant; sex and marital
// status are hidden for companies. The captions and sizes that differ between registries come in
// through c.
QWidget* PersonForm::MontaDadosPessoais(const TPaginaPessoais& c) {
  QWidget* p = AdicionaPagina("tsPessoais", "btAba4", QStringLiteral("&4 - Dados pessoais"));
  auto* l = new QGridLayout(p);
  QGridLayout* g;
  QGroupBox* gerais = Grupo(p, "grDadosPessoais", QString(), g);
  QSpinBox* dependentes =
      Inteiro(g, 0, 0, QStringLiteral("Dependentes"), "edDependentes", QStringLiteral("QUANT_DEPENDENTES"));
  Legenda(findChild<QLabel*>(QStringLiteral("lbDependentes")), QStringLiteral("Dependentes"),
          c.dependentesJuridica);
  PrimeiroCampo(p, dependentes);
  QComboBox* sexo = Opcoes(g, 0, 1, QStringLiteral("Sexo"), "cbSexo", QStringLiteral("SEXO"),
                           {{QStringLiteral("M"), QStringLiteral("Masculino")},
                            {QStringLiteral("F"), QStringLiteral("Feminino")}});
  QComboBox* civil =
      Opcoes(g, 0, 2, QStringLiteral("Estado Civil"), "cbEstadoCivil", QStringLiteral("ESTADOCIVIL"),
             {{0, QStringLiteral("Solteiro")},
              {1, QStringLiteral("Divorciado")},
              {2, QStringLiteral("Separado")},
              {3, QStringLiteral("Casado")}});
  // The braces need elements of one type, hence the casts to QWidget*. The labels go in with their
  // combos so that neither is left behind when a company is shown.
  for (QWidget* w : {static_cast<QWidget*>(sexo), static_cast<QWidget*>(civil),
                     static_cast<QWidget*>(findChild<QLabel*>(QStringLiteral("lbSexo"))),
                     static_cast<QWidget*>(findChild<QLabel*>(QStringLiteral("lbEstadoCivil")))})
    SoFisica(w);
  Opcoes(g, 0, 3, QStringLiteral("Imóvel"), "cbTipoMoradia", QStringLiteral("TIPOMORADIA"),
         {{0, QStringLiteral("Própria")}, {1, QStringLiteral("Alugada")}, {2, QStringLiteral("Outros")}});
  Opcoes(g, 0, 4, QStringLiteral("Tipo"), "cbRuralUrbano", QStringLiteral("RURAL_URBANO"),
         {{QStringLiteral("U"), QStringLiteral("Urbana")}, {QStringLiteral("R"), QStringLiteral("Rural")}});
  Data(g, 0, 5, QStringLiteral("Reside desde..."), "edTempoMoradia", QStringLiteral("TEMPOMORADIA"));
  // EMAIL is already bound to edEmail in the identification group. The two editors share the
  // column, and the different names keep findChild from mixing them up.
  Texto(g, 2, 0, QStringLiteral("E-mail"), "edEmail2", QStringLiteral("EMAIL"), 100, false, 2);
  Texto(g, 2, 2, c.rotuloMSN, "edMSN", QStringLiteral("MSN"), c.tamanhoMSN, false);
  Texto(g, 2, 3, QStringLiteral("Skype"), "edSkype", QStringLiteral("SKYPE"), c.tamanhoSkype, false);
  l->addWidget(gerais, 0, 0, 1, 2);

  QGroupBox* conjuge = Grupo(p, "grConjuge", QStringLiteral("Dados do cônjuge"), g);
  Texto(g, 0, 0, QStringLiteral("Cônjuge"), "edConjuge", QStringLiteral("NOME_CONJUGE"), 50, true, 3);
  Legenda(findChild<QLabel*>(QStringLiteral("lbConjuge")), QStringLiteral("Cônjuge"),
          QStringLiteral("Contador"));
  Texto(g, 2, 0, QStringLiteral("Celular"), "edConjCelular", QStringLiteral("CONJ_CELULAR"), 15, false);
  Texto(g, 2, 1, QStringLiteral("CPF"), "edConjCPF", QStringLiteral("CONJ_CPF"), 15, false);
  Texto(g, 2, 2, QStringLiteral("RG"), "edConjRG", QStringLiteral("CONJ_RG"), 15, false);
  Texto(g, 4, 0, QStringLiteral("Empresa em que trabalha"), "edConjEmpresa", QStringLiteral("CONJ_EMPRESA"),
        40);
  Texto(g, 4, 1, QStringLiteral("Cargo"), "edConjCargo", QStringLiteral("CONJ_CARGO"), 20);
  Texto(g, 4, 2, QStringLiteral("Tempo de serviço"), "edConjTempServ", QStringLiteral("CONJ_TEMPSERV"), 15);
  Texto(g, 6, 0, QStringLiteral("Endereço da empresa"), "edConjEndEmpresa",
        QStringLiteral("CONJ_END_EMPRESA"), 60, true, 3);
  l->addWidget(conjuge, 1, 0);

  QGroupBox* filiacao = Grupo(p, "grFiliacao", QStringLiteral("Filiação"), g);
  // Here the caption belongs to the box itself. AplicaLegendas tells labels from group boxes and
  // sets the title instead of the text.
  Legenda(filiacao, QStringLiteral("Filiação"), QStringLiteral("Sócios"));
  Texto(g, 0, 0, QStringLiteral("Pai"), "edPai", QStringLiteral("PAI"), 50);
  Legenda(findChild<QLabel*>(QStringLiteral("lbPai")), QStringLiteral("Pai"), QStringLiteral("Sócio (1)"));
  Texto(g, 2, 0, QStringLiteral("Mãe"), "edMae", QStringLiteral("MAE"), 50);
  Legenda(findChild<QLabel*>(QStringLiteral("lbMae")), QStringLiteral("Mãe"), QStringLiteral("Sócio (2)"));
  l->addWidget(filiacao, 1, 1);

  QGroupBox* trabalho = Grupo(p, "grEmpresaTrabalho", QStringLiteral("Empresa onde trabalha"), g);
  Texto(g, 0, 0, QStringLiteral("Empresa Onde Trabalha"), "edEmpresaTrab",
        QStringLiteral("EMPRESATRAB_RAMOATIV"), 50);
  Legenda(findChild<QLabel*>(QStringLiteral("lbEmpresaTrab")), QStringLiteral("Empresa Onde Trabalha"),
          QStringLiteral("Ramo/Atividade"));
  Texto(g, 0, 1, QStringLiteral("Contato"), "edContatoEmpTrab", QStringLiteral("CONTATOEMP_TRAB"), 50);
  Texto(g, 2, 0, QStringLiteral("Endereço"), "edEnderecoEmpresa", QStringLiteral("ENDERECO_EMPRESA"), 60,
        true, 2);
  l->addWidget(trabalho, 2, 0, 1, 2);
  l->setRowStretch(3, 1);
  return p;
}

// Puts a new grid on p, so p must be a page that has no layout yet; Qt does not install a second
// one. Stretching column 0 and row 2 keeps the controls compact at the top.
void PersonForm::MontaTelemarketing(QWidget* p, TLXQuery* tipos) {
  auto* g = new QGridLayout(p);
  tipos->Open();
  cbTelemarketing =
      Lista(g, 0, 0, QStringLiteral("Tipo de cliente"), "cbTelemarketing", QStringLiteral("ID_TIPTMKT"),
            tipos, QStringLiteral("ID"), QStringLiteral("DESCRICAO"));
  btEditarTelemarketing = Botao(p, "btEditarTelemarketing", QStringLiteral("Editar"));
  btLimparTelemarketing = Botao(p, "btLimparTelemarketing", QStringLiteral("Limpar"));
  g->addWidget(btEditarTelemarketing, 1, 1);
  g->addWidget(btLimparTelemarketing, 1, 2);
  g->setColumnStretch(0, 1);
  g->setRowStretch(2, 1);
  SoEditando(btEditarTelemarketing);
  SoEditando(btLimparTelemarketing);
  PrimeiroCampo(p, cbTelemarketing);
  connect(btEditarTelemarketing, &QPushButton::clicked, this, [this, tipos] {
    abremodal<tfrmrq_cad_tipocli_telemarketing>();
    ReabreLista(cbTelemarketing, tipos, QStringLiteral("ID_TIPTMKT"), QStringLiteral("ID"),
                QStringLiteral("DESCRICAO"));
  });
  // Here "no type" is stored as -1, unlike the sector, which is cleared to 0. Keep the two values
  // apart when changing either.
  connect(btLimparTelemarketing, &QPushButton::clicked, this,
          [this] { DefineCampo(QStringLiteral("ID_TIPTMKT"), -1); });
}

// Needs the list page from the constructor, as it adds to the row around edPesquisa. Once it has
// run, Pesquisar takes the mode from these buttons; a form that never calls it keeps the mode of
// logica_.
QWidget* PersonForm::MontaTiposPesquisa() {
  auto* grupo = Controle<QGroupBox>(GRADE, "rgTipoPesquisa");
  grupo->setTitle(QStringLiteral(" Tipo pesquisa "));
  auto* l = new QHBoxLayout(grupo);
  tiposPesquisa_ = new QButtonGroup(grupo);
  const QList<QPair<const char*, QString>> tipos = {{"rbInicio", QStringLiteral("&1 - Início")},
                                                    {"rbContendo", QStringLiteral("&2 - Contendo")},
                                                    {"rbExata", QStringLiteral("&3 - Exata")}};
  for (int i = 0; i < tipos.size(); ++i) {
    auto* r = Controle<QRadioButton>(grupo, tipos[i].first);
    r->setText(tipos[i].second);
    l->addWidget(r);
    // The loop index becomes the button's id, which ModoEscolhido translates. Reordering the
    // entries means changing its cases too.
    tiposPesquisa_->addButton(r, i);
  }
  tiposPesquisa_->button(0)->setChecked(true);
  connect(tiposPesquisa_, &QButtonGroup::idClicked, this, [this] {
    if (edPesquisa->isEnabled()) edPesquisa->setFocus(Qt::OtherFocusReason);
  });
  connect(cbCampoPesquisa, &QComboBox::currentIndexChanged, this, [this] {
    // This signal also comes when the index is set from code, perhaps before the form is on
    // screen, so focus moves only when the form is visible. The handler above needs no such test,
    // because idClicked comes from the user alone.
    if (isVisible() && edPesquisa->isEnabled()) edPesquisa->setFocus(Qt::OtherFocusReason);
  });
  SoNavegando(grupo);
  // The second group of kinds changes nothing in the search.
  auto* inerte = Controle<QGroupBox>(GRADE, "rgTipoPesquisa2");
  auto* li = new QHBoxLayout(inerte);
  for (const auto& [nome, texto] : {std::pair{"rbInicio2", QStringLiteral("&1 - Início")},
                                    std::pair{"rbContendo2", QStringLiteral("&2 - Contendo")}}) {
    auto* r = Controle<QRadioButton>(inerte, nome);
    r->setText(texto);
    li->addWidget(r);
  }
  inerte->findChild<QRadioButton*>(QStringLiteral("rbInicio2"))->setChecked(true);
  // The cast is unchecked and relies on the constructor giving pnPesquisa a QHBoxLayout. Both
  // inserts use position 0, so the one done last, the working group, ends up leftmost.
  auto* linha = static_cast<QHBoxLayout*>(edPesquisa->parentWidget()->layout());
  linha->insertWidget(0, inerte);
  linha->insertWidget(0, grupo);
  return grupo;
}

// Ids 0, 1 and 2 match the order in which MontaTiposPesquisa adds the buttons. Without the group,
// or with none of its buttons checked, the id is -1 and the mode already set in logica_ is kept.
TModoPesquisaPessoa PersonForm::ModoEscolhido() const {
  switch (tiposPesquisa_ ? tiposPesquisa_->checkedId() : -1) {
    case 0:
      return TModoPesquisaPessoa::Inicio;
    case 1:
      return TModoPesquisaPessoa::ContendoSemCaixa;
    case 2:
      return TModoPesquisaPessoa::Exata;
    default:
      return logica_->Modo();
  }
}

// Binds the combo anew, so that it takes its entries from the current rows of lista. Pass reabrir
// as false when another combo has just reopened the same dataset.
void PersonForm::ReabreLista(QComboBox* combo, zun::data::TDataSet* lista, const QString& campo,
                             const QString& chave, const QString& texto, bool reabrir) {
  if (reabrir) {
    lista->Close();
    lista->Open();
  }
  ligacoes->Unbind(combo);
  ligacoes->BindLookup(combo, campo, lista, chave, texto);
}

// Writes a value that comes from code instead of a control, so the bound controls are refreshed
// afterwards. Outside editing it does nothing, which lets buttons call it without a check.
void PersonForm::DefineCampo(const QString& campo, const QVariant& valor) {
  if (!logica_->Editando()) return;
  logica_->Registro().FieldByName(campo).SetValue(valor);
  ligacoes->Refresh();
}

// Fills the short name only while it is empty, so one typed by the user is kept; if it is cleared,
// leaving the name fills it again. The cut to 50 matches the length given to edNomeFantasia: a
// name of 60 characters is stored as its first 50.
void PersonForm::CopiaNomeParaFantasia() {
  if (!logica_->Editando()) return;
  TLXQuery& r = logica_->Registro();
  if (r.FieldByName(QStringLiteral("NOME_FANTASIA")).AsString().isEmpty()) {
    const QString nome = r.FieldByName(logica_->Config().campoNome).AsString();
    r.FieldByName(QStringLiteral("NOME_FANTASIA")).SetAsString(nome.left(50));
    ligacoes->Refresh();
  }
}

void PersonForm::EscolherCidade(const QString& campo) {
  if (!logica_->Editando()) return;
  tfrmrq_cadastro_cidades cidades(this);
  // A closed dialog and an accepted one with city code 0 both leave the record as it was.
  if (TUIServicos::Atual().ExecutarModal(cidades) != QDialog::Accepted || cidades.CodCidade() == 0) return;
  TLXQuery& r = logica_->Registro();
  // COD_CIDADE, the field given to LigaEstadoCidade, also changes the state; END_COB_CIDADE, for
  // example, would set only its own code and leave the main state alone.
  if (campo.compare(campoCidade_, Qt::CaseInsensitive) == 0) {
    // The main city brings its state, whose list of cities is loaded first.
    r.FieldByName(campoEstado_)
        .SetAsString(cidades.Cidades().TBUnidades->FieldByName(QStringLiteral("ESTADO")).AsString());
    RecarregaCidades();
  }
  // The code is stored after the cities of the new state are loaded, so that Refresh finds it
  // among the combo's entries.
  r.FieldByName(campo).SetAsInteger(cidades.CodCidade());
  ligacoes->Refresh();
}

// Shows the address as it stands, including edits not yet saved. An empty dataset is accepted
// while editing, since a new record can be read before it is stored.
void PersonForm::VerNoMapa() {
  TLXQuery& r = logica_->Registro();
  if (!r.Active() || (r.IsEmpty() && !logica_->Editando())) return;
  TfrmVernoMapa m(this);
  // The record holds the city only as a code, so the name is taken from the combo. A form without
  // the address group has no such combos, and the map form's texts are then left as they are.
  if (cbCidade) m.edCidade->setText(cbCidade->currentText());
  if (cbEstado) m.edEstado->setText(cbEstado->currentText());
  m.edCEP->setText(r.FieldByName(QStringLiteral("CEP")).AsString());
  // Street and number are separate columns and are joined with a blank: "RUA A" and "10" give "RUA
  // A 10".
  m.edRua->setText(r.FieldByName(QStringLiteral("ENDERECO")).AsString() + QLatin1Char(' ') +
                   r.FieldByName(QStringLiteral("NUMERO")).AsString());
  m.lbNome->setText(r.FieldByName(logica_->Config().campoNome).AsString());
  TUIServicos::Atual().ExecutarModal(m);
}
