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

QWidget* filho(QWidget* f, const char* nome) { return f->findChild<QWidget*>(QLatin1String(nome)); }

QLineEdit* somenteLeitura(QLineEdit* e) {
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  return e;
}

}  // namespace

tfrmRQ_EditarClientesMDI::tfrmRQ_EditarClientesMDI(QWidget* dono)
    : PersonForm(dono, new TCadastroClientes(*RQDados)) {
  setObjectName(QStringLiteral("frmRQ_EditarClientesMDI"));
  setWindowTitle(QStringLiteral("Clientes"));
  resize(1100, 720);
  TCadastroClientes& c = Clientes();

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
  TBCidadesCobranca->SetSQL(QStringLiteral(
      "select COD_CIDADE, CIDADE || ' / ' || ESTADO as NOME from CIDADES order by CIDADE, ESTADO"));
  c.TBVendedores->Open();
  Relatorios = new TfrmRelAniversarios(this);

  tsDados = montaDados();
  tsReferencias = montaReferencias();
  tsCredito = montaCredito();
  tsPessoais = montaPessoais();
  tsHistorico = montaHistorico();
  tsOleo = montaOleo();
  TELEMARKETING = montaTelemarketing();
  montaMenu();

  MontaGrade(
      {QStringLiteral("BLOQUEADO"), QStringLiteral("PESSOA"), QStringLiteral("COD_CLI"),
       QStringLiteral("NOME"), QStringLiteral("CIDADE"), QStringLiteral("UF"), QStringLiteral("ENDERECO"),
       QStringLiteral("CEP"), QStringLiteral("CONTATO_NOME"), QStringLiteral("VENDEDOR")},
      {QStringLiteral("Ativo"), QStringLiteral("Pessoa"), QStringLiteral("Código"), QStringLiteral("Nome"),
       QStringLiteral("Cidade"), QStringLiteral("UF"), QStringLiteral("Endereço"), QStringLiteral("CEP"),
       QStringLiteral("Contato"), QStringLiteral("Vendedor(a)")});
  gradePesquisa->ColunaMarcada(0);
  gradePesquisa->setColumnWidth(0, 44);
  gradePesquisa->setColumnWidth(3, 300);

  // The store's line of business decides what shows.
  chkPromoter->setVisible(c.MostraPromoter());
  filho(this, "btAba6")->setVisible(c.ControleOleo());

  MostraPagina(0);
  pgPrincipal->setCurrentWidget(GRADE);
  cbCampoPesquisa->setCurrentIndex(TCadastroClientes::pcNome);
  Executa([&c] { c.Pesquisar(TCadastroClientes::pcNome, QString()); });
  AtualizaEstado();
}

TCadastroClientes& tfrmRQ_EditarClientesMDI::Clientes() const {
  return static_cast<TCadastroClientes&>(Logica());
}

QWidget* tfrmRQ_EditarClientesMDI::montaDados() {
  QWidget* p = AdicionaPagina("tsDados", "btAba1", QStringLiteral("&1 - Dados"));
  auto* lp = new QHBoxLayout(p);

  // The strip at the left: photo, registration, purchase figures.
  auto* faixa = new QWidget(p);
  auto* lf = new QVBoxLayout(faixa);
  lf->setContentsMargins(0, 0, 0, 0);
  lf->addWidget(MontaFoto());
  QGridLayout* gc;
  QGroupBox* cadastro = Grupo(faixa, "grCadastro", QString(), gc);
  Data(gc, 0, 0, QStringLiteral("Cadastro"), "edDataCadastro", QStringLiteral("DATA_CADASTRADO"));
  auto* hora = Edit(cadastro, "edHoraCadastro");
  somenteLeitura(hora);
  ligacoes->Bind(hora, QStringLiteral("HORACADASTRO"));
  gc->addWidget(hora, 2, 0);
  auto* rotuloPor = new QLabel(QStringLiteral(" Cadastrado por "), cadastro);
  gc->addWidget(rotuloPor, 3, 0);
  lbCadastradoPor = Controle<QLabel>(cadastro, "lbCadastradoPor");
  gc->addWidget(lbCadastradoPor, 4, 0);
  Data(gc, 5, 0, QStringLiteral("Última alteração"), "edDataModificado", QStringLiteral("DATA_MODIFICADO"))
      ->setReadOnly(true);
  lf->addWidget(cadastro);
  lf->addWidget(MontaEstatisticas());
  lp->addWidget(faixa);

  auto* corpo = new QWidget(p);
  auto* lc = new QVBoxLayout(corpo);
  lc->setContentsMargins(0, 0, 0, 0);

  QGridLayout* g;
  QGroupBox* id = Grupo(corpo, "grIdentificacao", QStringLiteral("Identificação do cliente"), g);
  edCodigo = somenteLeitura(
      Texto(g, 0, 0, QStringLiteral("Código:"), "edCodigo", QStringLiteral("COD_CLI"), 0, false));
  ComboPessoa = Opcoes(
      g, 0, 1, QStringLiteral("Pessoa"), "ComboPessoa", QStringLiteral("FISICA_JURIDICA"),
      {{QStringLiteral("F"), QStringLiteral("Física")}, {QStringLiteral("J"), QStringLiteral("Jurídica")}});
  edCPF = Texto(g, 0, 2, QStringLiteral("CPF"), "edCPF", QStringLiteral("CPF_CNPJ"), 20);
  Legenda(findChild<QLabel*>(QStringLiteral("lbCPF")), QStringLiteral("CPF"), QStringLiteral("CNPJ"));
  lbDocumento = Controle<QLabel>(id, "lbDocumento");
  g->addWidget(lbDocumento, 1, 3);
  btConsultar = Botao(id, "btConsultar", QStringLiteral("Consultar"));
  g->addWidget(btConsultar, 1, 4);
  SoEditando(btConsultar);
  QGroupBox* status = Radios("rgStatus", QStringLiteral("Status"), QStringLiteral("BLOQUEADO"),
                             {{0, QStringLiteral("Ativo")}, {1, QStringLiteral("Bloqueado")}});
  g->addWidget(status, 0, 5, 2, 1);

  edNome = Texto(g, 2, 0, QStringLiteral("Nome"), "edNome", QStringLiteral("NOME_RAZAOSOCIAL"), 80, true, 3);
  Legenda(findChild<QLabel*>(QStringLiteral("lbNome")), QStringLiteral("Nome"),
          QStringLiteral("Razão social"));
  edNomeFantasia = Texto(g, 2, 3, QStringLiteral("Nome curto"), "edNomeFantasia",
                         QStringLiteral("NOME_FANTASIA"), 50, true, 3);
  Legenda(findChild<QLabel*>(QStringLiteral("lbNomeFantasia")), QStringLiteral("Nome curto"),
          QStringLiteral("Nome Fantasia"));
  Opcoes(g, 4, 0, QStringLiteral("Situação Fiscal"), "cbSituacaoFiscal", QStringLiteral("SITUACAOFISCAL"),
         {{0, QStringLiteral("Contribuinte ICMS")},
          {1, QStringLiteral("Contribuinte ISENTO")},
          {2, QStringLiteral("Não Contribuinte")}});
  edInscricaoPF = Texto(g, 4, 1, QStringLiteral("Inscrição Estadual"), "edInscricaoPF",
                        QStringLiteral("INSCRICAOPESSOAFISICA"), 20);
  SoFisica(edInscricaoPF);
  SoFisica(findChild<QLabel*>(QStringLiteral("lbInscricaoPF")));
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
  g->addWidget(lbIdade, 6, 5);
  lc->addWidget(id);

  QGroupBox* fones = Grupo(corpo, "grTelefones", QStringLiteral("Telefones"), g);
  Texto(g, 0, 0, QStringLiteral("Comercial"), "edFoneComercial", QStringLiteral("FONE_COMERCIAL"), 15, false);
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

  QGroupBox* endereco = Grupo(corpo, "grEndereco", QStringLiteral("Endereço:"), g);
  Texto(g, 0, 0, QStringLiteral("CEP"), "edCEP", QStringLiteral("CEP"), 9);
  btCEP = Botao(endereco, "btCEP", QStringLiteral("CEP"));
  btCEP->setToolTip(QStringLiteral("Atualizar endereço do CEP"));
  g->addWidget(btCEP, 1, 1);
  SoEditando(btCEP);
  Texto(g, 0, 2, QStringLiteral("Logradouro"), "edEndereco", QStringLiteral("ENDERECO"), 60, true, 2);
  Texto(g, 0, 4, QStringLiteral("Número"), "edNumero", QStringLiteral("NUMERO"), 10, false);
  Texto(g, 0, 5, QStringLiteral("Complemento"), "edComplemento", QStringLiteral("COMPLEMENTO"), 20);
  Texto(g, 2, 0, QStringLiteral("Bairro"), "edBairro", QStringLiteral("BAIRRO"), 60, true, 2);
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
  TBSetores->Open();
  cbSetor = Lista(g, 4, 0, QStringLiteral("Setor do cliente"), "cbSetor", QStringLiteral("ID_SETORCID"),
                  TBSetores, QStringLiteral("ID"), QStringLiteral("NOME"), 2);
  btSetor = Botao(endereco, "btSetor", QStringLiteral("..."));
  btLimparSetor = Botao(endereco, "btLimparSetor", QStringLiteral("Limpar"));
  g->addWidget(btSetor, 5, 2);
  g->addWidget(btLimparSetor, 5, 3);
  SoEditando(btSetor);
  SoEditando(btLimparSetor);
  chkPromoter = Marca(endereco, "chkPromoter", QStringLiteral("Promoter"), QStringLiteral("PROMOTER"));
  g->addWidget(chkPromoter, 5, 4);
  btVerNoMapa = Botao(endereco, "btVerNoMapa", QStringLiteral("Ver no Mapa"));
  g->addWidget(btVerNoMapa, 5, 5);
  lc->addWidget(endereco);

  auto* linha = new QHBoxLayout;
  QGroupBox* obs = Grupo(corpo, "grObservacoes", QStringLiteral("Observações :"), g);
  auto* memo = Controle<QPlainTextEdit>(obs, "mmObservacoes");
  memo->setToolTip(QStringLiteral("Pressione CTRL+ENTER para adicionar linha"));
  memo->setMaximumHeight(70);
  ligacoes->Bind(memo, QStringLiteral("OBSERVACOES"));
  SoEditando(memo);
  g->addWidget(memo, 0, 0);
  linha->addWidget(obs, 2);
  QGroupBox* adicionais = Grupo(corpo, "grAdicionais", QStringLiteral("Dados Adicionais:"), g);
  Lista(g, 0, 0, QStringLiteral("Vendedor"), "cbVendedor", QStringLiteral("VENDEDORRESP"),
        Clientes().TBVendedores, QStringLiteral("CODUSUARIO"), QStringLiteral("NOME"));
  linha->addWidget(adicionais, 1);
  lc->addLayout(linha);
  lc->addStretch(1);
  lp->addWidget(corpo, 1);
  PrimeiroCampo(p, ComboPessoa);

  connect(btConsultar, &QPushButton::clicked, this, &tfrmRQ_EditarClientesMDI::consultarCNPJ);
  connect(btVerNoMapa, &QPushButton::clicked, this, &tfrmRQ_EditarClientesMDI::VerNoMapa);
  connect(btCidade, &QPushButton::clicked, this, [this] { escolherCidade(false); });
  // The postal-code update of this registry does nothing.
  connect(btCEP, &QPushButton::clicked, this, [] {});
  connect(btSetor, &QPushButton::clicked, this, [this] {
    abremodal<TfrmCadSetorRegional>();
    reabreLista(cbSetor, TBSetores, QStringLiteral("ID_SETORCID"), QStringLiteral("ID"),
                QStringLiteral("NOME"));
  });
  connect(btLimparSetor, &QPushButton::clicked, this, [this] {
    if (Logica().Editando()) Logica().Registro().FieldByName(QStringLiteral("ID_SETORCID")).SetAsInteger(0);
  });
  connect(edNome, &QLineEdit::editingFinished, this, &tfrmRQ_EditarClientesMDI::nomeParaFantasia);
  connect(edCPF, &QLineEdit::editingFinished, this, &tfrmRQ_EditarClientesMDI::conferirDocumento);
  return p;
}

QWidget* tfrmRQ_EditarClientesMDI::montaReferencias() {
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
    QLineEdit* nome = Texto(g, 2 * (i - 1), 0, QStringLiteral("Nome (%1)").arg(i),
                            ("edRefPessoal" + n).constData(), QStringLiteral("REFPESSOAL") + n, 50);
    connect(nome, &QLineEdit::editingFinished, this, &tfrmRQ_EditarClientesMDI::nomeParaFantasia);
    Texto(g, 2 * (i - 1), 1, QStringLiteral("Telefone"), ("edRefPessoalFone" + n).constData(),
          QStringLiteral("REFPESSOALFONE") + n, 15, false);
    Texto(g, 2 * (i - 1), 2, QStringLiteral("Grau de parentesco"), ("edRefGrPar" + n).constData(),
          QStringLiteral("REF_COM_GRPAR") + n, 10);
  }
  l->addWidget(pessoais, 1, 0, 1, 2);
  QGroupBox* bancarias = Grupo(p, "grBancarias", QStringLiteral("Bancárias"), g);
  TBBancos->Open();
  for (int i = 1; i <= 2; ++i) {
    const QByteArray n = QByteArray::number(i);
    const int r = 2 * (i - 1);
    QComboBox* banco = Lista(g, r, 0, QStringLiteral("Banco (%1)").arg(i), ("cbBanco" + n).constData(),
                             QStringLiteral("COD_REF_BANC") + n, TBBancos, QStringLiteral("CODBANCO"),
                             QStringLiteral("BANCO"));
    banco->setEditable(true);
    banco->setInsertPolicy(QComboBox::NoInsert);
    QPushButton* adicionar =
        Botao(bancarias, ("btAdicionarBanco" + n).constData(), QStringLiteral("Adicionar"));
    g->addWidget(adicionar, r + 1, 1);
    SoEditando(adicionar);
    Texto(g, r, 2, QStringLiteral("Agência"), ("edAgencia" + n).constData(),
          QStringLiteral("REFBANC_AGENCIA") + n, 20, false);
    Texto(g, r, 3, QStringLiteral("Conta"), ("edConta" + n).constData(),
          i == 1 ? QStringLiteral("BANCO_CONTA") : QStringLiteral("BANCO_CONTA2"), 10, false);
    Texto(g, r, 4, QStringLiteral("Telefone"), ("edBancoFone" + n).constData(),
          QStringLiteral("REFBANC_FONE") + n, 15, false);
    (i == 1 ? cbBanco1 : cbBanco2) = banco;
    (i == 1 ? btAdicionarBanco1 : btAdicionarBanco2) = adicionar;
    connect(adicionar, &QPushButton::clicked, this, [this] {
      abremodal<tfrmrq_cadastro_banco>();
      reabreLista(cbBanco1, TBBancos, QStringLiteral("COD_REF_BANC1"), QStringLiteral("CODBANCO"),
                  QStringLiteral("BANCO"));
      reabreLista(cbBanco2, TBBancos, QStringLiteral("COD_REF_BANC2"), QStringLiteral("CODBANCO"),
                  QStringLiteral("BANCO"));
    });
  }
  l->addWidget(bancarias, 2, 0, 1, 2);
  l->setRowStretch(3, 1);
  return p;
}

QWidget* tfrmRQ_EditarClientesMDI::montaCredito() {
  QWidget* p = AdicionaPagina("tsCredito", "btAba3", QStringLiteral("&3 - Crédito"));
  auto* l = new QGridLayout(p);
  QGridLayout* g;
  QGroupBox* serasa = Grupo(p, "grSerasa", QStringLiteral("SERASA"), g);
  QCheckBox* semSerasa = Marca(serasa, "chkSerasa", QStringLiteral("Sem cadastro"), QStringLiteral("SERASA"));
  g->addWidget(semSerasa, 0, 0);
  Data(g, 1, 0, QStringLiteral("Data da consulta"), "edSerasaData", QStringLiteral("SERASA_DATA"));
  l->addWidget(serasa, 0, 0);
  PrimeiroCampo(p, semSerasa);
  QGroupBox* spc = Grupo(p, "grSPC", QStringLiteral("SPC"), g);
  g->addWidget(Marca(spc, "chkSPC", QStringLiteral("Sem cadastro"), QStringLiteral("SPC")), 0, 0);
  Data(g, 1, 0, QStringLiteral("Data da consulta"), "edSPCData", QStringLiteral("SPC_DATA"));
  l->addWidget(spc, 0, 1);

  QGroupBox* valores = Grupo(p, "grValores", QString(), g);
  Dinheiro(g, 0, 0, QStringLiteral("Limite crédito"), "edLimiteCredito", QStringLiteral("LIMITEDECREDITO"));
  Dinheiro(g, 0, 1, QStringLiteral("Renda mensal"), "edRendaMensal", QStringLiteral("RENDAMENSAL"));
  Dinheiro(g, 0, 2, QStringLiteral(" Crédito para troca "), "edCreditoTroca",
           QStringLiteral("CREDITODETROCA"))
      ->setReadOnly(true);
  l->addWidget(valores, 0, 2);

  chkEnderecoCobranca = Marca(p, "chkEnderecoCobranca", QStringLiteral("Endereço de cobrança é o mesmo"),
                              QStringLiteral("END_COB_MESMO"), 0, 1);
  l->addWidget(chkEnderecoCobranca, 1, 0, 1, 3);
  grCobranca = Grupo(p, "grCobranca", QStringLiteral("Endereço de cobrança"), g);
  Texto(g, 0, 0, QStringLiteral("Endereço"), "edCobEndereco", QStringLiteral("END_COB_ENDERECO"), 50, true,
        2);
  Texto(g, 0, 2, QStringLiteral("CEP"), "edCobCEP", QStringLiteral("END_COB_CEP"), 9, false);
  Texto(g, 2, 0, QStringLiteral("Bairro"), "edCobBairro", QStringLiteral("END_COB_BAIRRO"), 60);
  TBCidadesCobranca->Open();
  Lista(g, 2, 1, QStringLiteral("Cidade"), "cbCobCidade", QStringLiteral("END_COB_CIDADE"), TBCidadesCobranca,
        QStringLiteral("COD_CIDADE"), QStringLiteral("NOME"));
  btCidadeCobranca = Botao(grCobranca, "btCidadeCobranca", QStringLiteral("..."));
  g->addWidget(btCidadeCobranca, 3, 2);
  SoEditando(btCidadeCobranca);
  l->addWidget(grCobranca, 2, 0, 1, 3);
  connect(btCidadeCobranca, &QPushButton::clicked, this, [this] { escolherCidade(true); });

  QCheckBox* nulas = Marca(p, "chkContasNulas", QStringLiteral("Lançamentos nulos no financeiro"),
                           QStringLiteral("CONTASNULAS"));
  nulas->hide();
  QGroupBox* pdv = Grupo(p, "grVendaPDV", QStringLiteral("Venda no PDV"), g);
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
  connect(btLimparTabela, &QPushButton::clicked, this, [this] {
    if (Logica().Editando())
      Logica().Registro().FieldByName(QStringLiteral("TABELAPRECOPADRAO")).SetAsInteger(0);
  });
  return p;
}

QWidget* tfrmRQ_EditarClientesMDI::montaPessoais() {
  QWidget* p = AdicionaPagina("tsPessoais", "btAba4", QStringLiteral("&4 - Dados pessoais"));
  auto* l = new QGridLayout(p);
  QGridLayout* g;
  QGroupBox* gerais = Grupo(p, "grDadosPessoais", QString(), g);
  QSpinBox* dependentes =
      Inteiro(g, 0, 0, QStringLiteral("Dependentes"), "edDependentes", QStringLiteral("QUANT_DEPENDENTES"));
  Legenda(findChild<QLabel*>(QStringLiteral("lbDependentes")), QStringLiteral("Dependentes"),
          QStringLiteral("Funcionários"));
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
  for (QWidget* w : {static_cast<QWidget*>(sexo), static_cast<QWidget*>(civil),
                     static_cast<QWidget*>(findChild<QLabel*>(QStringLiteral("lbSexo"))),
                     static_cast<QWidget*>(findChild<QLabel*>(QStringLiteral("lbEstadoCivil")))})
    SoFisica(w);
  Opcoes(g, 0, 3, QStringLiteral("Imóvel"), "cbTipoMoradia", QStringLiteral("TIPOMORADIA"),
         {{0, QStringLiteral("Própria")}, {1, QStringLiteral("Alugada")}, {2, QStringLiteral("Outros")}});
  Opcoes(g, 0, 4, QStringLiteral("Tipo"), "cbRuralUrbano", QStringLiteral("RURAL_URBANO"),
         {{QStringLiteral("U"), QStringLiteral("Urbana")}, {QStringLiteral("R"), QStringLiteral("Rural")}});
  Data(g, 0, 5, QStringLiteral("Reside desde..."), "edTempoMoradia", QStringLiteral("TEMPOMORADIA"));
  Texto(g, 2, 0, QStringLiteral("E-mail"), "edEmail2", QStringLiteral("EMAIL"), 100, false, 2);
  Texto(g, 2, 2, QStringLiteral("MSN"), "edMSN", QStringLiteral("MSN"), 30, false);
  Texto(g, 2, 3, QStringLiteral("Skype"), "edSkype", QStringLiteral("SKYPE"), 30, false);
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

QWidget* tfrmRQ_EditarClientesMDI::montaHistorico() {
  QWidget* p = AdicionaPagina("tsHistorico", "btAba5", QStringLiteral("&5 - Histórico do Cliente"));
  auto* l = new QVBoxLayout(p);
  Historico = new THistoricoCliente(Clientes().Dados(), this);
  pnHistorico = new TPaginaHistorico(p, *Historico);
  pnHistorico->Cliente = [this] { return ChaveAtual(); };
  l->addWidget(pnHistorico);
  PrimeiroCampo(p, pnHistorico->edInicio);
  // Shown: the point-of-sale history of the client is loaded.
  connect(pgEdicao, &QStackedWidget::currentChanged, this, [this, p](int) {
    if (pgEdicao->currentWidget() == p) pnHistorico->Abrir();
  });
  return p;
}

QWidget* tfrmRQ_EditarClientesMDI::montaOleo() {
  QWidget* p = AdicionaPagina("tsOleo", "btAba6", QStringLiteral("&6 - Controle de Óleo"));
  auto* l = new QVBoxLayout(p);
  pnOleo = new TPaginaOleo(p, *Clientes().Veiculos);
  pnOleo->AposVeiculo = [this] {
    if (edPesquisa->isVisible() && edPesquisa->isEnabled()) edPesquisa->setFocus(Qt::OtherFocusReason);
  };
  l->addWidget(pnOleo);
  PrimeiroCampo(p, pnOleo->gradeVeiculos);
  return p;
}

QWidget* tfrmRQ_EditarClientesMDI::montaTelemarketing() {
  QWidget* p = AdicionaPaginaOculta("TELEMARKETING");
  auto* g = new QGridLayout(p);
  TBTelemarketing->Open();
  cbTelemarketing =
      Lista(g, 0, 0, QStringLiteral("Tipo de cliente"), "cbTelemarketing", QStringLiteral("ID_TIPTMKT"),
            TBTelemarketing, QStringLiteral("ID"), QStringLiteral("DESCRICAO"));
  btEditarTelemarketing = Botao(p, "btEditarTelemarketing", QStringLiteral("Editar"));
  btLimparTelemarketing = Botao(p, "btLimparTelemarketing", QStringLiteral("Limpar"));
  g->addWidget(btEditarTelemarketing, 1, 1);
  g->addWidget(btLimparTelemarketing, 1, 2);
  g->setRowStretch(2, 1);
  SoEditando(btEditarTelemarketing);
  SoEditando(btLimparTelemarketing);
  connect(btEditarTelemarketing, &QPushButton::clicked, this, [this] {
    abremodal<tfrmrq_cad_tipocli_telemarketing>();
    reabreLista(cbTelemarketing, TBTelemarketing, QStringLiteral("ID_TIPTMKT"), QStringLiteral("ID"),
                QStringLiteral("DESCRICAO"));
  });
  connect(btLimparTelemarketing, &QPushButton::clicked, this, [this] {
    if (Logica().Editando()) Logica().Registro().FieldByName(QStringLiteral("ID_TIPTMKT")).SetAsInteger(-1);
  });
  return p;
}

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
  for (const QString& e : entradas)
    menuImprimir->addAction(e)->setObjectName(
        QStringLiteral("mnImprimir%1").arg(menuImprimir->actions().size()));
  // "Clientes por endereço" and "Agenda" print nothing in this registry.
  const QList<QAction*> a = menuImprimir->actions();
  connect(a.at(0), &QAction::triggered, this, &tfrmRQ_EditarClientesMDI::StatusClientes);
  connect(a.at(2), &QAction::triggered, this, &tfrmRQ_EditarClientesMDI::Aniversariantes);
  connect(a.at(4), &QAction::triggered, this, &tfrmRQ_EditarClientesMDI::FichaCliente);
  connect(a.at(5), &QAction::triggered, this, &tfrmRQ_EditarClientesMDI::CartaoCliente);
  connect(a.at(8), &QAction::triggered, this, &tfrmRQ_EditarClientesMDI::HistoricoCompras);
  connect(a.at(6), &QAction::triggered, this, &tfrmRQ_EditarClientesMDI::EtiquetasMalaDireta);
  connect(a.at(7), &QAction::triggered, this, &tfrmRQ_EditarClientesMDI::ImprimirTrocasOleo);
  a.at(7)->setVisible(Clientes().ControleOleo());
}

void tfrmRQ_EditarClientesMDI::VerNoMapa() {
  TLXQuery& r = Logica().Registro();
  if (!r.Active() || (r.IsEmpty() && !Logica().Editando())) return;
  TfrmVernoMapa m(this);
  m.edCidade->setText(cbCidade->currentText());
  m.edEstado->setText(cbEstado->currentText());
  m.edCEP->setText(r.FieldByName(QStringLiteral("CEP")).AsString());
  m.edRua->setText(r.FieldByName(QStringLiteral("ENDERECO")).AsString() + QLatin1Char(' ') +
                   r.FieldByName(QStringLiteral("NUMERO")).AsString());
  m.lbNome->setText(r.FieldByName(QStringLiteral("NOME_RAZAOSOCIAL")).AsString());
  TUIServicos::Atual().ExecutarModal(m);
}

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
  Relatorios->vMes = mes.Mes();
  Executa([&] { Relatorios->Aniversarios(TfrmRelAniversarios::TituloAniversarios(mes.NomeMes())); });
}

void tfrmRQ_EditarClientesMDI::FichaCliente() {
  const int codigo = ChaveAtual();
  Executa([&] { ImprimeFichaCliente(codigo); });
}

void tfrmRQ_EditarClientesMDI::CartaoCliente() {
  const int codigo = ChaveAtual();
  Executa([&] { ImprimeCartaoCliente(codigo); });
}

void tfrmRQ_EditarClientesMDI::HistoricoCompras() {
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
      dialogo.edHoraInicio->setTime(p.horaInicio);
      dialogo.edHoraFim->setTime(p.horaFim);
      dialogo.Abrir(r.FieldByName(QStringLiteral("COD_CLI")).AsInteger(),
                    r.FieldByName(QStringLiteral("NOME_RAZAOSOCIAL")).AsString(), p.inicio, p.fim);
      if (Historico->TBVendas->Active() && !Historico->TBVendas->IsEmpty())
        dialogo.PosicionarVenda(Historico->VendaAtual());
    }
  });
  TUIServicos::Atual().ExecutarModal(dialogo);
}

void tfrmRQ_EditarClientesMDI::EtiquetasMalaDireta() { abremodal<tfrmovetiquetasclientes>(); }

void tfrmRQ_EditarClientesMDI::reabreLista(QComboBox* combo, TLXQuery* lista, const QString& campo,
                                           const QString& chave, const QString& texto) {
  lista->Close();
  lista->Open();
  ligacoes->Unbind(combo);
  ligacoes->BindLookup(combo, campo, lista, chave, texto);
}

void tfrmRQ_EditarClientesMDI::consultarCNPJ() {
  if (!Logica().Editando()) return;
  if (ComboPessoa->currentIndex() != 1) return;
  QString situacao;
  if (!Executa([&] { situacao = Clientes().ConsultarCNPJ(); }) || situacao.isEmpty()) return;
  RecarregaCidades();
  messagedlgs(situacao, mtInformation, {mbOK});
}

void tfrmRQ_EditarClientesMDI::escolherCidade(bool cobranca) {
  if (!Logica().Editando()) return;
  tfrmrq_cadastro_cidades cidades(this);
  if (TUIServicos::Atual().ExecutarModal(cidades) != QDialog::Accepted || cidades.CodCidade() == 0) return;
  TLXQuery& r = Logica().Registro();
  const QString estado = cidades.Cidades().TBUnidades->FieldByName(QStringLiteral("ESTADO")).AsString();
  // The chosen city goes into the main address (its billing button does the same).
  Q_UNUSED(cobranca);
  r.FieldByName(QStringLiteral("ESTADO")).SetAsString(estado);
  RecarregaCidades();
  r.FieldByName(QStringLiteral("COD_CIDADE")).SetAsInteger(cidades.CodCidade());
  ligacoes->Refresh();
}

void tfrmRQ_EditarClientesMDI::nomeParaFantasia() {
  if (!Logica().Editando()) return;
  TLXQuery& r = Logica().Registro();
  if (r.FieldByName(QStringLiteral("NOME_FANTASIA")).AsString().isEmpty()) {
    const QString nome = r.FieldByName(QStringLiteral("NOME_RAZAOSOCIAL")).AsString();
    r.FieldByName(QStringLiteral("NOME_FANTASIA")).SetAsString(nome.left(50));
    ligacoes->Refresh();
  }
}

void tfrmRQ_EditarClientesMDI::conferirDocumento() {
  lbDocumento->setText(TCadastroPessoa::LegendaDocumento(edCPF->text(), ComboPessoa->currentIndex() != 1));
}

void tfrmRQ_EditarClientesMDI::AtualizaEstado() {
  PersonForm::AtualizaEstado();
  if (!lbIdade) return;
  TLXQuery& r = Logica().Registro();
  const bool temRegistro = r.Active() && (!r.IsEmpty() || Logica().Editando());
  lbIdade->setText(temRegistro ? r.FieldByName(QStringLiteral("idade")).AsString() : QString());
  btConsultar->setVisible(temRegistro && !Logica().Fisica());
  grCobranca->setEnabled(Logica().Editando() && temRegistro &&
                         r.FieldByName(QStringLiteral("END_COB_MESMO")).AsInteger() != 0);
}

void tfrmRQ_EditarClientesMDI::RegistroAberto() {
  PersonForm::RegistroAberto();
  lbCadastradoPor->setText(Clientes().CadastradoPor());
}
