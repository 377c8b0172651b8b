/*
 * Builds the NF-e settings page and moves its values between the widgets and two stores: the
 * TDadosConfigNFe record and the configuration dataset. The constructor creates the tabs,
 * PreencheCombos then gives the library combos their items, and Mostrar and Valores copy the
 * record in and out through shared tables of member pointers. VinculaConfiguracao ties the
 * issuer's boxes and three more controls to the dataset row, which overrides what Mostrar put
 * there. Actions that need the rest of the program go through hooks tested at the moment of use,
 * so they may be set after construction.
 */
#include "workbench/paginaconfiguracoesnfe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "fiscal/dfe/security/seguranca.h"
#include "platform/data/databinder.h"
#include "platform/data/dbdataset.h"
#include "platform/ui/uiservicos.h"
#include "workbench/frselecionarcertificado.h"

namespace {
// Returns the pointer with its own type, so a widget can be created, named and assigned in one
// expression.
template <class W>
W* nomeado(W* w, const char* nome) {
  w->setObjectName(QLatin1String(nome));
  return w;
}

// Rows appear in the order of the calls. `segredo` just masks the display: text() still returns
// what was typed, which Valores depends on.
QLineEdit* caixa(QWidget* dono, const char* nome, QFormLayout* f, const QString& rotulo,
                 bool segredo = false) {
  auto* e = nomeado(new QLineEdit(dono), nome);
  if (segredo) e->setEchoMode(QLineEdit::Password);
  f->addRow(rotulo, e);
  return e;
}

// The box gets its parent here, so `l` may be a layout that is not yet attached to the page.
QCheckBox* marca(QWidget* dono, const char* nome, QLayout* l, const QString& texto) {
  auto* c = nomeado(new QCheckBox(texto, dono), nome);
  l->addWidget(c);
  return c;
}

// Does not place the combo anywhere; the caller adds it to a layout.
QComboBox* lista(QWidget* dono, const char* nome, const QStringList& itens) {
  auto* c = nomeado(new QComboBox(dono), nome);
  c->addItems(itens);
  return c;
}
}  // namespace

// Leaves the library, model and version combos without items, so PreencheCombos has to run before
// Mostrar can select anything in them. `pastaPrograma` is where the file dialogs start.
TPaginaConfiguracoesNFe::TPaginaConfiguracoesNFe(const QString& pastaPrograma, QWidget* parent)
    : QWidget(parent), pasta_(pastaPrograma) {
  setObjectName(QStringLiteral("tabConfigurarNFE"));
  pgConfiguracoes = nomeado(new QTabWidget(this), "pgConfiguracoes");
  auto* l = new QVBoxLayout(this);
  l->addWidget(pgConfiguracoes);

  // "Configurações"
  auto* geral = new QWidget;
  auto* fg = new QFormLayout(geral);
  edtFormatoAlerta = caixa(geral, "edtFormatoAlerta", fg, QStringLiteral("Formato Alerta"));
  cbModeloDF = nomeado(new QComboBox(geral), "cbModeloDF");
  fg->addRow(QStringLiteral("Modelo Documento Fiscal"), cbModeloDF);
  cbVersaoDF = nomeado(new QComboBox(geral), "cbVersaoDF");
  fg->addRow(QStringLiteral("Versão Documento Fiscal"), cbVersaoDF);
  edtIdToken = caixa(geral, "edtIdToken", fg, QStringLiteral("IdToken"));
  edtToken = caixa(geral, "edtToken", fg, QStringLiteral("Token"), true);
  // This box is stored as PathSalvar in the record, unlike the other folder boxes, whose names
  // agree.
  edtPathLogs = pasta(geral, "edtPathLogs", fg, QStringLiteral("Logs"));
  auto* marcasGeral = new QVBoxLayout;
  ckAtualizarXML = marca(geral, "ckAtualizarXML", marcasGeral, QStringLiteral("Atualizar XML"));
  ckExibirErroSchema = marca(geral, "ckExibirErroSchema", marcasGeral, QStringLiteral("Exibir Erro Schema"));
  ckSalvar = marca(geral, "ckSalvar", marcasGeral, QStringLiteral("Salvar Arquivos de Envio e Resposta"));
  ckRetirarAcentos =
      marca(geral, "ckRetirarAcentos", marcasGeral, QStringLiteral("Retirar Acentos dos XMLs enviados"));
  chkNaoPerguntarFinanceiro = marca(geral, "chkNaoPerguntarFinanceiro", marcasGeral,
                                    QStringLiteral("Não perguntar sobre lançamentos no financeiro"));
  // Attaches the layout after it is filled; the check boxes already belong to `geral`.
  fg->addRow(marcasGeral);
  // The page was made without a parent; addTab hands it to the tab widget, which then owns it.
  pgConfiguracoes->addTab(geral, QStringLiteral("Configurações"));

  // "Certificado digital"
  auto* cert = new QWidget;
  auto* fc = new QFormLayout(cert);
  cbSSLLib = nomeado(new QComboBox(cert), "cbSSLLib");
  fc->addRow(QStringLiteral("SSLLib"), cbSSLLib);
  cbCryptLib = nomeado(new QComboBox(cert), "cbCryptLib");
  fc->addRow(QStringLiteral("CryptLib"), cbCryptLib);
  cbHttpLib = nomeado(new QComboBox(cert), "cbHttpLib");
  fc->addRow(QStringLiteral("HttpLib"), cbHttpLib);
  cbXmlSignLib = nomeado(new QComboBox(cert), "cbXmlSignLib");
  fc->addRow(QStringLiteral("XMLSignLib"), cbXmlSignLib);
  cbSSLType = nomeado(new QComboBox(cert), "cbSSLType");
  fc->addRow(QStringLiteral("SSLType"), cbSSLType);
  auto* linhaCaminho = new QHBoxLayout;
  edtCaminho = nomeado(new QLineEdit(cert), "edtCaminho");
  sbtnCaminhoCert = nomeado(new QPushButton(QStringLiteral("..."), cert), "sbtnCaminhoCert");
  linhaCaminho->addWidget(edtCaminho);
  linhaCaminho->addWidget(sbtnCaminhoCert);
  fc->addRow(QStringLiteral("Caminho"), linhaCaminho);
  // Masked on screen, but kCaixas carries it in and out like any other text.
  edtSenha = caixa(cert, "edtSenha", fc, QStringLiteral("Senha"), true);
  auto* linhaSerie = new QHBoxLayout;
  edtNumSerie = nomeado(new QLineEdit(cert), "edtNumSerie");
  sbtnGetCert = nomeado(new QPushButton(QStringLiteral("..."), cert), "sbtnGetCert");
  sbtnListaCert = nomeado(new QPushButton(QStringLiteral("Lista"), cert), "sbtnListaCert");
  linhaSerie->addWidget(edtNumSerie);
  linhaSerie->addWidget(sbtnGetCert);
  linhaSerie->addWidget(sbtnListaCert);
  fc->addRow(QStringLiteral("Num. Série"), linhaSerie);
  auto* linhaCAs = new QHBoxLayout;
  edtArquivoCAs = nomeado(new QLineEdit(cert), "edtArquivoCAs");
  edtArquivoCAs->setPlaceholderText(QStringLiteral("em branco: só as autoridades do sistema"));
  sbtnArquivoCAs = nomeado(new QPushButton(QStringLiteral("..."), cert), "sbtnArquivoCAs");
  linhaCAs->addWidget(edtArquivoCAs);
  linhaCAs->addWidget(sbtnArquivoCAs);
  fc->addRow(QStringLiteral("Arquivo de CAs confiáveis"), linhaCAs);
  // The object name differs from the member's, so a lookup by name must use
  // btnStatusServicoCertificado.
  btnStatusServico =
      nomeado(new QPushButton(QStringLiteral("Status do Serviço"), cert), "btnStatusServicoCertificado");
  fc->addRow(btnStatusServico);
  // The loaded certificate's information and the digest and X509 tests.
  auto* info = new QGroupBox(QStringLiteral("Informações do certificado"), cert);
  auto* li = new QGridLayout(info);
  // One table for the eight buttons. `nome` is the object name; `texto` serves both as the caption
  // and as the key given to AoBotaoCertificado.
  const struct {
    const char *nome, *texto;
  } botoes[] = {{"btnDataValidade", "Data de Validade"}, {"btnNumSerie", "Num.Série"},
                {"btnSubName", "Subject Name"},          {"btnCNPJ", "CNPJ"},
                {"btnIssuerName", "Issuer Name"},        {"btnSha256", "SHA256+RSA"},
                {"btnHTTPS", "HTTPS sem Certificado"},   {"btnX509", "Leitura de X509"}};
  int n = 0;
  for (const auto& b : botoes) {
    auto* botao = nomeado(new QPushButton(QString::fromUtf8(b.texto), info), b.nome);
    // Four buttons to a row: the sixth has n = 5 and lands in row 1, column 1. Eight buttons fill
    // rows 0 and 1, and the widgets below start at row 2, so a ninth button would need those rows
    // moved.
    li->addWidget(botao, n / 4, n % 4);
    const QString texto = botao->text();
    // The caption is captured by value, since the loop variable is gone by the time of the click.
    // Changing a caption in the table also changes what the hook receives.
    connect(botao, &QPushButton::clicked, this, [this, texto] {
      if (AoBotaoCertificado) AoBotaoCertificado(texto);
    });
    ++n;
  }
  // Starts with a sample text, so the digest button has something to work on before the operator
  // types.
  edtSha256 = nomeado(new QLineEdit(QStringLiteral("0123456789"), info), "edtSha256");
  cbAssinar = nomeado(new QCheckBox(QStringLiteral("Assinar"), info), "cbAssinar");
  cbAssinar->setChecked(true);
  li->addWidget(edtSha256, 2, 0, 1, 3);
  li->addWidget(cbAssinar, 2, 3);
  mmX509 = nomeado(new QPlainTextEdit(info), "mmX509");
  mmX509->setMaximumHeight(60);
  li->addWidget(mmX509, 3, 0, 1, 4);
  MemoResp = nomeado(new QPlainTextEdit(info), "MemoResp");
  // It has a parent but no cell in the grid; left visible it would be drawn over the top left
  // corner of the group.
  MemoResp->hide();
  fc->addRow(info);
  pgConfiguracoes->addTab(cert, QStringLiteral("Certificado digital"));

  // "Web Service"
  auto* ws = new QWidget;
  auto* fw = new QFormLayout(ws);
  // The state is saved by its text and not by its position, so the order of the items can change
  // without affecting stored settings.
  cbUF = lista(ws, "cbUF",
               {QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AP"), QStringLiteral("AM"),
                QStringLiteral("BA"), QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"),
                QStringLiteral("GO"), QStringLiteral("MA"), QStringLiteral("MT"), QStringLiteral("MS"),
                QStringLiteral("MG"), QStringLiteral("PA"), QStringLiteral("PB"), QStringLiteral("PR"),
                QStringLiteral("PE"), QStringLiteral("PI"), QStringLiteral("RJ"), QStringLiteral("RN"),
                QStringLiteral("RS"), QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("SC"),
                QStringLiteral("SP"), QStringLiteral("SE"), QStringLiteral("TO")});
  fw->addRow(QStringLiteral("UF"), cbUF);
  // Radio buttons with the same parent exclude each other, so checking one clears the other.
  // Mostrar and Valores depend on that and handle just one of them.
  rgTipoAmb = nomeado(new QGroupBox(QStringLiteral("Selecione o Ambiente de Destino"), ws), "rgTipoAmb");
  auto* la = new QHBoxLayout(rgTipoAmb);
  rbProducao = nomeado(new QRadioButton(QStringLiteral("Produção"), rgTipoAmb), "rbProducao");
  rbHomologacao = nomeado(new QRadioButton(QStringLiteral("Homologação"), rgTipoAmb), "rbHomologacao");
  la->addWidget(rbProducao);
  la->addWidget(rbHomologacao);
  fw->addRow(rgTipoAmb);
  auto* marcasWs = new QHBoxLayout;
  ckVisualizar = marca(ws, "ckVisualizar", marcasWs, QStringLiteral("Visualizar Mensagem"));
  ckSalvarSOAP = marca(ws, "ckSalvarSOAP", marcasWs, QStringLiteral("Salvar envelope SOAP"));
  cbxAjustarAut =
      marca(ws, "cbxAjustarAut", marcasWs, QStringLiteral("Ajustar Automaticamente prop. \"Aguardar\""));
  fw->addRow(marcasWs);
  // These three stay free text: Valores returns them as typed, without checking for a number.
  edtAguardar = caixa(ws, "edtAguardar", fw, QStringLiteral("Aguardar"));
  edtTentativas = caixa(ws, "edtTentativas", fw, QStringLiteral("Tentativas"));
  edtIntervalo = caixa(ws, "edtIntervalo", fw, QStringLiteral("Intervalo"));
  seTimeOut = nomeado(new QSpinBox(ws), "seTimeOut");
  // A stored value outside the range is pulled to its nearest end by the spin box, so Valores
  // would then return the limit instead of the stored value.
  seTimeOut->setRange(0, 999999);
  seTimeOut->setSingleStep(100);
  fw->addRow(QStringLiteral("TimeOut"), seTimeOut);
  auto* proxy = new QGroupBox(QStringLiteral("Proxy"), ws);
  auto* fp = new QFormLayout(proxy);
  edtProxyHost = caixa(proxy, "edtProxyHost", fp, QStringLiteral("Host"));
  edtProxyPorta = caixa(proxy, "edtProxyPorta", fp, QStringLiteral("Porta"));
  edtProxyUser = caixa(proxy, "edtProxyUser", fp, QStringLiteral("Usuário"));
  edtProxySenha = caixa(proxy, "edtProxySenha", fp, QStringLiteral("Senha"), true);
  fw->addRow(proxy);
  pgConfiguracoes->addTab(ws, QStringLiteral("Web Service"));

  // "Arquivos"
  auto* arq = new QWidget;
  auto* fa = new QFormLayout(arq);
  auto* marcasArq = new QVBoxLayout;
  // Unlike ckSalvar on the first tab, which goes to Salvar, this box goes to ArqSalvar. Check
  // kMarcas before touching either.
  ckSalvarArqs = marca(arq, "ckSalvarArqs", marcasArq, QStringLiteral("Salvar Arquivos em Pastas Separadas"));
  ckPastaMensal = marca(arq, "ckPastaMensal", marcasArq, QStringLiteral("Criar Pastas Mensalmente"));
  ckAdicionaLiteral =
      marca(arq, "ckAdicionaLiteral", marcasArq, QStringLiteral("Adicionar Literal no nome das pastas"));
  ckEmissaoPathNFe =
      marca(arq, "ckEmissaoPathNFe", marcasArq, QStringLiteral("Salvar NFe pelo campo Data de Emissão"));
  ckSalvaPathEvento = marca(arq, "ckSalvaPathEvento", marcasArq, QStringLiteral("Salvar Arqs de Eventos"));
  ckSepararPorCNPJ =
      marca(arq, "ckSepararPorCNPJ", marcasArq, QStringLiteral("Separar Arqs pelo CNPJ do Certificado"));
  ckSepararPorModelo =
      marca(arq, "ckSepararPorModelo", marcasArq, QStringLiteral("Separar Arqs pelo Modelo do Documento"));
  ckSalvarCancCCeEventos = marca(arq, "ckSalvarCancCCeEventos", marcasArq,
                                 QStringLiteral("Salvar Arqs Canc./CCe na pasta Eventos"));
  fa->addRow(marcasArq);
  edtPathSchemas =
      pasta(arq, "edtPathSchemas", fa, QStringLiteral("Diretórios com os arquivos XSD(Schemas)"));
  edtPathNFe = pasta(arq, "edtPathNFe", fa, QStringLiteral("Pasta Arquivos NFe"));
  edtPathCan = pasta(arq, "edtPathCan", fa, QStringLiteral("Pasta Arquivos Cancelamento"));
  edtPathInu = pasta(arq, "edtPathInu", fa, QStringLiteral("Pasta Arquivos Inutilização"));
  edtPathDPEC = pasta(arq, "edtPathDPEC", fa, QStringLiteral("Pasta Arquivos DPEC"));
  edtPathCCe = pasta(arq, "edtPathCCe", fa, QStringLiteral("Pasta Arquivos CC-e - Carta de Correção"));
  edtPathEvento = pasta(arq, "edtPathEvento", fa, QStringLiteral("Pasta Arquivos Evento"));
  pgConfiguracoes->addTab(arq, QStringLiteral("Arquivos"));

  // "Dados do emitente"
  auto* emitente = new QWidget;
  auto* fe = new QFormLayout(emitente);
  edtEmitCNPJ = caixa(emitente, "edtEmitCNPJ", fe, QStringLiteral("CNPJ"));
  edtEmitIE = caixa(emitente, "edtEmitIE", fe, QStringLiteral("Inscrição Estadual"));
  edtEmitRazao = caixa(emitente, "edtEmitRazao", fe, QStringLiteral("Razão Social"));
  edtEmitFantasia = caixa(emitente, "edtEmitFantasia", fe, QStringLiteral("Fantasia"));
  edtEmitFone = caixa(emitente, "edtEmitFone", fe, QStringLiteral("Fone"));
  edtEmitCEP = caixa(emitente, "edtEmitCEP", fe, QStringLiteral("CEP"));
  edtEmitLogradouro = caixa(emitente, "edtEmitLogradouro", fe, QStringLiteral("Logradouro"));
  edtEmitNumero = caixa(emitente, "edtEmitNumero", fe, QStringLiteral("Número"));
  edtEmitComp = caixa(emitente, "edtEmitComp", fe, QStringLiteral("Complemento"));
  edtEmitBairro = caixa(emitente, "edtEmitBairro", fe, QStringLiteral("Bairro"));
  edtEmitCodCidade = caixa(emitente, "edtEmitCodCidade", fe, QStringLiteral("Cód. Cidade"));
  edtEmitCidade = caixa(emitente, "edtEmitCidade", fe, QStringLiteral("Cidade"));
  edtEmitUF = caixa(emitente, "edtEmitUF", fe, QStringLiteral("UF"));
  // The city comes from the cities registry by its code; its name and state follow.
  for (QLineEdit* e : {edtEmitCodCidade, edtEmitCidade, edtEmitUF}) e->setReadOnly(true);
  // A read-only box still receives key presses, so the filter can turn typing in it into the
  // choice of a city.
  edtEmitCodCidade->installEventFilter(this);
  // The position is what OPTANTEDOSIMPLES stores: 0 "Simples Nacional", 1 "Simples Excesso
  // Receita", 2 "Regime Normal". Reordering the items would change the meaning of saved rows.
  cbRegimeFiscal = lista(emitente, "cbRegimeFiscal",
                         {QStringLiteral("Simples Nacional"), QStringLiteral("Simples Excesso Receita"),
                          QStringLiteral("Regime Normal")});
  fe->addRow(QStringLiteral("Regime fiscal"), cbRegimeFiscal);
  auto* marcasEmit = new QVBoxLayout;
  // The two boxes side by side are kept in different places: this one in the configuration row,
  // chkRespTecnico in the record through kMarcas.
  chkAproximados =
      marca(emitente, "chkAproximados", marcasEmit, QStringLiteral("Não mostrar impostos aproximádos"));
  chkRespTecnico =
      marca(emitente, "chkRespTecnico", marcasEmit, QStringLiteral("Incluir dados do Responsável técnico"));
  fe->addRow(marcasEmit);
  pgConfiguracoes->addTab(emitente, QStringLiteral("Dados do emitente"));

  // "Email"
  auto* mail = new QWidget;
  auto* fm = new QFormLayout(mail);
  edtSmtpHost = caixa(mail, "edtSmtpHost", fm, QStringLiteral("Servidor SMTP"));
  edtSmtpPort = caixa(mail, "edtSmtpPort", fm, QStringLiteral("Porta"));
  edtSmtpUser = caixa(mail, "edtSmtpUser", fm, QStringLiteral("Usuário"));
  edtSmtpPass = caixa(mail, "edtSmtpPass", fm, QStringLiteral("Senha"), true);
  edtEmailAssunto = caixa(mail, "edtEmailAssunto", fm, QStringLiteral("Assunto do email enviado"));
  auto* marcasMail = new QHBoxLayout;
  cbEmailSSL = marca(mail, "cbEmailSSL", marcasMail, QStringLiteral("SMTP exige conexão segura (SSL)"));
  cbEmailAutoTLS = marca(mail, "cbEmailAutoTLS", marcasMail, QStringLiteral("Auto TLS"));
  fm->addRow(marcasMail);
  mmEmailMsg = nomeado(new QPlainTextEdit(mail), "mmEmailMsg");
  fm->addRow(QStringLiteral("Mensagem do Email"), mmEmailMsg);
  pgConfiguracoes->addTab(mail, QStringLiteral("Email"));

  // "DANFE"
  auto* danfe = new QWidget;
  auto* fd = new QFormLayout(danfe);
  // The object name is rgTipoDanfe although the control is a combo. Its position is saved in
  // DANFETipo, 0 for "Retrato" and 1 for "Paisagem".
  cbTipoDANFE = lista(danfe, "rgTipoDanfe", {QStringLiteral("Retrato"), QStringLiteral("Paisagem")});
  fd->addRow(QStringLiteral("DANFE"), cbTipoDANFE);
  auto* linhaLogo = new QHBoxLayout;
  edtLogoMarca = nomeado(new QLineEdit(danfe), "edtLogoMarca");
  sbtnLogoMarca = nomeado(new QPushButton(QStringLiteral("..."), danfe), "sbtnLogoMarca");
  linhaLogo->addWidget(edtLogoMarca);
  linhaLogo->addWidget(sbtnLogoMarca);
  fd->addRow(QStringLiteral("Logo Marca"), linhaLogo);
  // As with the tax regime, the position is the stored value, here in NFE_TIPOEMISSAOUNIDADEQUANT,
  // so the three items must keep their order.
  cbUnidadeQuantidade = lista(
      danfe, "cbUnidadeQuantidade",
      {QStringLiteral("Comercial"), QStringLiteral("Comercial e Tributável"), QStringLiteral("Tributável")});
  fd->addRow(QStringLiteral("Impressão unidade/quantidade"), cbUnidadeQuantidade);
  pgConfiguracoes->addTab(danfe, QStringLiteral("DANFE"));

  // Buttons.
  connect(sbtnCaminhoCert, &QPushButton::clicked, this, [this] {
    const QString f =
        TUIServicos::Atual().AbrirArquivo(QStringLiteral("Selecione o Certificado"), pasta_,
                                          QStringLiteral("Arquivos PFX (*.pfx);;Todos os Arquivos (*.*)"));
    // An empty answer means nothing was chosen, and the path already in the box is kept. The two
    // file buttons that follow work the same way.
    if (!f.isEmpty()) edtCaminho->setText(f);
  });
  connect(sbtnArquivoCAs, &QPushButton::clicked, this, [this] {
    const QString f = TUIServicos::Atual().AbrirArquivo(
        QStringLiteral("Selecione o arquivo de CAs confiáveis"), pasta_,
        QStringLiteral("Certificados PEM (*.pem *.crt);;Todos os Arquivos (*.*)"));
    if (!f.isEmpty()) edtArquivoCAs->setText(f);
  });
  connect(sbtnLogoMarca, &QPushButton::clicked, this, [this] {
    const QString f =
        TUIServicos::Atual().AbrirArquivo(QStringLiteral("Selecione o Logo"), pasta_,
                                          QStringLiteral("Arquivos BMP (*.bmp);;Todos os Arquivos (*.*)"));
    if (!f.isEmpty()) edtLogoMarca->setText(f);
  });
  connect(sbtnGetCert, &QPushButton::clicked, this, [this] {
    // The hook may be unset or may return null; either way the click does nothing.
    TDFeSSL* ssl = SSL ? SSL() : nullptr;
    if (!ssl) return;
    const QString serie = ssl->SelecionarCertificado();
    // Just the serial number is taken from the selection; the other certificate boxes are left as
    // they are.
    if (!serie.isEmpty()) edtNumSerie->setText(serie);
  });
  connect(sbtnListaCert, &QPushButton::clicked, this, [this] {
    TDFeSSL* ssl = SSL ? SSL() : nullptr;
    if (!ssl) return;
    // Lives on the stack with this page as parent, so it is destroyed at the end of the handler
    // and leaves the page's children by itself.
    TfrSelecionarCertificado dlg(TConfiguracaoNFe::LinhasCertificados(*ssl), this);
    // Both conditions are needed: the dialog can be accepted with no serial number, and that must
    // not clear the box.
    if (TUIServicos::Atual().ExecutarModal(dlg) == QDialog::Accepted && !dlg.NumeroSerie().isEmpty())
      edtNumSerie->setText(dlg.NumeroSerie());
  });
  connect(btnStatusServico, &QPushButton::clicked, this, [this] {
    if (AoStatusServico) AoStatusServico();
  });
  // The position in this array is the first argument of AoMudarBiblioteca: 0 SSL, 1 crypt, 2 HTTP,
  // 3 XML signature. cbSSLType is not part of it and reports no change.
  QComboBox* libs[] = {cbSSLLib, cbCryptLib, cbHttpLib, cbXmlSignLib};
  // `activated` fires for a choice by the operator and not for setCurrentIndex, so filling the
  // page through Mostrar does not call the hook.
  for (int i = 0; i < 4; ++i)
    connect(libs[i], &QComboBox::activated, this, [this, i](int valor) {
      if (AoMudarBiblioteca) AoMudarBiblioteca(i, valor);
    });
  resize(760, 560);
}

// Makes a folder row, a box and its "..." button, and returns the box. The layout arrives as
// QLayout but must be a QFormLayout, since the cast below does not check it.
QLineEdit* TPaginaConfiguracoesNFe::pasta(QWidget* dono, const QString& nome, QLayout* l,
                                          const QString& rotulo) {
  auto* linha = new QHBoxLayout;
  auto* e = new QLineEdit(dono);
  e->setObjectName(nome);
  auto* b = new QPushButton(QStringLiteral("..."), dono);
  // Drops the "edt" prefix: "edtPathNFe" gives the button "sbtnPathNFe". A name without a
  // three-letter prefix would lose part of itself.
  b->setObjectName(QStringLiteral("sbtn") + nome.mid(3));
  linha->addWidget(e);
  linha->addWidget(b);
  static_cast<QFormLayout*>(l)->addRow(rotulo, linha);
  // The box is captured, so one handler serves all the folder rows. Both are children of the same
  // tab page, so the pointer stays good while the button can be clicked.
  connect(b, &QPushButton::clicked, this, [this, e] { escolhePasta(e); });
  return e;
}

void TPaginaConfiguracoesNFe::escolhePasta(QLineEdit* caixa) {
  // Starts from the folder already in the box, and from the program's folder when the box is
  // empty.
  const QString inicio = caixa->text().isEmpty() ? pasta_ : caixa->text();
  const QString p = TUIServicos::Atual().EscolherPasta(QStringLiteral("Selecione a pasta"), inicio);
  // An empty answer leaves the box as it was.
  if (!p.isEmpty()) caixa->setText(p);
}

// Run it before Mostrar: an index set on an empty combo selects nothing. Running it later keeps
// the lists free of duplicates, because each is cleared first, but puts the selections back to the
// defaults, so Mostrar has to follow again.
void TPaginaConfiguracoesNFe::PreencheCombos() {
  // The index is applied after the items are in, since it has to point at an existing one.
  auto enche = [](QComboBox* c, const QStringList& itens, int indice) {
    c->clear();
    c->addItems(itens);
    c->setCurrentIndex(indice);
  };
  // The Windows libraries keep their indexes; the text says which library serves them here.
  enche(cbSSLLib,
        {QStringLiteral("libNone"), QStringLiteral("libOpenSSL"), QStringLiteral("libCapicom (OpenSSL)"),
         QStringLiteral("libCapicomSoap (OpenSSL)"), QStringLiteral("libWinCrypt (pasta de certificados)"),
         QStringLiteral("libCustom")},
        0);
  // Positions are what the record stores in CryptLib, and likewise in the lists around it: 3 means
  // "cryWinCrypt" whatever the text in brackets says. Items may be reworded but not moved or
  // removed.
  enche(cbCryptLib,
        {QStringLiteral("cryNone"), QStringLiteral("cryOpenSSL"), QStringLiteral("cryCapicom (OpenSSL)"),
         QStringLiteral("cryWinCrypt (pasta de certificados)")},
        0);
  enche(cbHttpLib,
        {QStringLiteral("httpNone"), QStringLiteral("httpWinINet (libcurl)"),
         QStringLiteral("httpWinHttp (libcurl)"), QStringLiteral("httpOpenSSL (libcurl)"),
         QStringLiteral("httpIndy (libcurl)")},
        0);
  enche(cbXmlSignLib,
        {QStringLiteral("xsNone"), QStringLiteral("xsXmlSec (libxml2)"), QStringLiteral("xsMsXml (libxml2)"),
         QStringLiteral("xsMsXmlCapicom (libxml2)"), QStringLiteral("xsLibXml2")},
        0);
  // cbSSLType has no change hook; its position reaches the record just through Valores.
  enche(cbSSLType,
        {QStringLiteral("LT_all"), QStringLiteral("LT_SSLv2"), QStringLiteral("LT_SSLv3"),
         QStringLiteral("LT_TLSv1"), QStringLiteral("LT_TLSv1_1"), QStringLiteral("LT_TLSv1_2"),
         QStringLiteral("LT_SSHv2")},
        0);
  enche(cbModeloDF, {QStringLiteral("moNFe"), QStringLiteral("moNFCe")}, 0);
  // Index 3 selects "ve400", the last item; the other lists start at their first.
  enche(cbVersaoDF,
        {QStringLiteral("ve200"), QStringLiteral("ve300"), QStringLiteral("ve310"), QStringLiteral("ve400")},
        3);
}

namespace {
// The boxes of the page and the values they show, one table for showing and reading back.
using D = TDadosConfigNFe;
using P = TPaginaConfiguracoesNFe;
// Each entry pairs a box with its text in the record through pointers to members, so one line here
// covers both Mostrar and Valores. A box left out would be neither shown nor saved through the
// record. The issuer's boxes are listed too, though VinculaConfiguracao also binds them to the
// dataset.
const struct {
  QLineEdit* P::*caixa;
  QString D::*valor;
} kCaixas[] = {
    {&P::edtCaminho, &D::Caminho},
    {&P::edtSenha, &D::Senha},
    {&P::edtNumSerie, &D::NumSerie},
    {&P::edtArquivoCAs, &D::ArquivoCAs},
    {&P::edtFormatoAlerta, &D::FormatoAlerta},
    {&P::edtIdToken, &D::IdToken},
    {&P::edtToken, &D::Token},
    {&P::edtPathLogs, &D::PathSalvar},
    {&P::edtPathSchemas, &D::PathSchemas},
    {&P::edtAguardar, &D::Aguardar},
    {&P::edtTentativas, &D::Tentativas},
    {&P::edtIntervalo, &D::Intervalo},
    {&P::edtProxyHost, &D::ProxyHost},
    {&P::edtProxyPorta, &D::ProxyPorta},
    {&P::edtProxyUser, &D::ProxyUser},
    {&P::edtProxySenha, &D::ProxyPass},
    {&P::edtPathNFe, &D::PathNFe},
    {&P::edtPathCan, &D::PathCan},
    {&P::edtPathInu, &D::PathInu},
    {&P::edtPathDPEC, &D::PathDPEC},
    {&P::edtPathCCe, &D::PathCCe},
    {&P::edtPathEvento, &D::PathEvento},
    {&P::edtEmitCNPJ, &D::EmitCNPJ},
    {&P::edtEmitIE, &D::EmitIE},
    {&P::edtEmitRazao, &D::EmitRazaoSocial},
    {&P::edtEmitFantasia, &D::EmitFantasia},
    {&P::edtEmitFone, &D::EmitFone},
    {&P::edtEmitCEP, &D::EmitCEP},
    {&P::edtEmitLogradouro, &D::EmitLogradouro},
    {&P::edtEmitNumero, &D::EmitNumero},
    {&P::edtEmitComp, &D::EmitComplemento},
    {&P::edtEmitBairro, &D::EmitBairro},
    {&P::edtEmitCodCidade, &D::EmitCodCidade},
    {&P::edtEmitCidade, &D::EmitCidade},
    {&P::edtEmitUF, &D::EmitUF},
    {&P::edtSmtpHost, &D::EmailHost},
    {&P::edtSmtpPort, &D::EmailPort},
    {&P::edtSmtpUser, &D::EmailUser},
    {&P::edtSmtpPass, &D::EmailPass},
    {&P::edtEmailAssunto, &D::EmailAssunto},
    {&P::edtLogoMarca, &D::LogoMarca},
};
// chkAproximados is absent on purpose of its storage: it lives in the configuration row and goes
// through VinculaConfiguracao.
const struct {
  QCheckBox* P::*caixa;
  bool D::*valor;
} kMarcas[] = {
    {&P::chkRespTecnico, &D::RespTecnico},
    {&P::ckAtualizarXML, &D::AtualizarXML},
    {&P::ckExibirErroSchema, &D::ExibirErroSchema},
    {&P::ckSalvar, &D::Salvar},
    {&P::ckRetirarAcentos, &D::RetirarAcentos},
    {&P::ckVisualizar, &D::Visualizar},
    {&P::ckSalvarSOAP, &D::SalvarSOAP},
    {&P::cbxAjustarAut, &D::AjustarAut},
    {&P::ckSalvarArqs, &D::ArqSalvar},
    {&P::ckPastaMensal, &D::PastaMensal},
    {&P::ckAdicionaLiteral, &D::AddLiteral},
    {&P::ckEmissaoPathNFe, &D::EmissaoPathNFe},
    {&P::ckSalvaPathEvento, &D::SalvarPathEvento},
    {&P::ckSepararPorCNPJ, &D::SepararPorCNPJ},
    {&P::ckSepararPorModelo, &D::SepararPorModelo},
    {&P::ckSalvarCancCCeEventos, &D::SalvarCancCCeEventos},
    {&P::cbEmailSSL, &D::EmailSSL},
    {&P::cbEmailAutoTLS, &D::EmailAutoTLS},
    {&P::chkNaoPerguntarFinanceiro, &D::NaoPerguntarFinanceiro},
};
// These combos are stored by position. Those with other needs are handled by hand in Mostrar and
// Valores: cbUF goes by text and cbFormaEmissao may not exist. cbRegimeFiscal and
// cbUnidadeQuantidade belong to the configuration row.
const struct {
  QComboBox* P::*lista;
  int D::*valor;
} kListas[] = {
    {&P::cbSSLLib, &D::SSLLib},         {&P::cbCryptLib, &D::CryptLib},   {&P::cbHttpLib, &D::HttpLib},
    {&P::cbXmlSignLib, &D::XmlSignLib}, {&P::cbModeloDF, &D::ModeloDF},   {&P::cbVersaoDF, &D::VersaoDF},
    {&P::cbSSLType, &D::SSLType},       {&P::cbTipoDANFE, &D::DANFETipo},
};
}  // namespace

// Copies the whole record first and shows the configuration row last, so the row wins wherever
// both hold a value. None of this writes to the dataset through the combos or the check box, as
// their handlers listen to operator actions.
void TPaginaConfiguracoesNFe::Mostrar(const TDadosConfigNFe& d) {
  for (const auto& c : kCaixas) (this->*c.caixa)->setText(d.*c.valor);
  for (const auto& c : kMarcas) (this->*c.caixa)->setChecked(d.*c.valor);
  // An index with no matching item leaves the combo without a selection, and Valores would then
  // return -1 for it.
  for (const auto& c : kListas) (this->*c.lista)->setCurrentIndex(d.*c.valor);
  // Remembered apart from the combo, so that Valores returns the same value on a page where
  // cbFormaEmissao is null.
  formaEmissao_ = d.FormaEmissao;
  if (cbFormaEmissao) cbFormaEmissao->setCurrentIndex(d.FormaEmissao);
  // findText gives -1 for an unknown or empty state; qMax turns that into 0, which shows "AC".
  cbUF->setCurrentIndex(qMax(0, cbUF->findText(d.UF)));
  (d.Ambiente == 1 ? rbHomologacao : rbProducao)->setChecked(true);
  seTimeOut->setValue(d.TimeOut);
  // The text box works with LF. The record is const, so the replacement is made on a copy:
  // "A\r\nB" is shown as "A\nB", and Valores puts the CR back.
  mmEmailMsg->setPlainText(QString(d.EmailMensagem).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  // The configuration row is what counts: the bound boxes show it again.
  mostraConfiguracao();
}

// Starts from a fresh record, so a field of TDadosConfigNFe with no control here comes back with
// its default and not with what Mostrar was given. The issuer's texts are what the boxes show at
// that moment, which may include edits not yet posted.
TDadosConfigNFe TPaginaConfiguracoesNFe::Valores() const {
  TDadosConfigNFe d;
  for (const auto& c : kCaixas) d.*c.valor = (this->*c.caixa)->text();
  for (const auto& c : kMarcas) d.*c.valor = (this->*c.caixa)->isChecked();
  for (const auto& c : kListas) d.*c.valor = (this->*c.lista)->currentIndex();
  // Without the combo, the value last given to Mostrar passes through unchanged.
  d.FormaEmissao = cbFormaEmissao ? cbFormaEmissao->currentIndex() : formaEmissao_;
  // Read as text, to match the search by text in Mostrar.
  d.UF = cbUF->currentText();
  // 1 for "Homologação" and 0 for anything else, including the case where neither button is
  // checked yet.
  d.Ambiente = rbHomologacao->isChecked() ? 1 : 0;
  d.TimeOut = seTimeOut->value();
  // The memo's lines as the settings file keeps them, each ended by CR LF.
  d.EmailMensagem = mmEmailMsg->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return d;
}

// Call it once per page: each call makes another binder and adds the connections again. The
// dataset is kept as a plain pointer and is not owned, so it must outlive the page's use of it.
void TPaginaConfiguracoesNFe::VinculaConfiguracao(zun::data::TDataSet* config) {
  config_ = config;
  binder_ = new zun::data::TDataBinder(config, this);
  // Pairs each issuer box with its column. The binder takes care of these; the three controls
  // below are not line edits and are written by hand.
  const struct {
    QLineEdit* caixa;
    const char* campo;
  } caixas[] = {{edtEmitCNPJ, "CNPJ"},
                {edtEmitIE, "INSCESTAD"},
                {edtEmitRazao, "RAZAOSOCIAL"},
                {edtEmitFantasia, "NOMEFANTASIA"},
                {edtEmitFone, "TELEFONE"},
                {edtEmitCEP, "CEP"},
                {edtEmitLogradouro, "ENDERECO"},
                {edtEmitNumero, "ENDERECONUMERO"},
                {edtEmitComp, "COMPLEMENTO"},
                {edtEmitBairro, "BAIRRO"},
                {edtEmitCodCidade, "CODCIDADE"},
                {edtEmitCidade, "CIDADE"},
                {edtEmitUF, "ESTADO"}};
  for (const auto& c : caixas) binder_->Bind(c.caixa, QLatin1String(c.campo));
  // The combos keep the item's position in their columns, the box 1 or 0.
  auto grava = [this](const char* campo, const QVariant& valor) {
    // With no current row there is nothing to write to, so the choice is ignored.
    if (!config_->Active() || config_->IsEmpty()) return;
    // Edit is called from browse alone; a row already being edited or inserted keeps its pending
    // changes. Nothing is posted here, so the value stays pending until the dataset is saved
    // elsewhere.
    if (config_->State() == zun::data::TDataSetState::dsBrowse) config_->Edit();
    config_->FieldByName(QLatin1String(campo)).SetValue(valor);
  };
  // `activated` and not currentIndexChanged: mostraConfiguracao sets the index itself, and
  // reacting to that would put the dataset into edit just by showing a row.
  connect(cbRegimeFiscal, &QComboBox::activated, this, [grava](int i) { grava("OPTANTEDOSIMPLES", i); });
  connect(cbUnidadeQuantidade, &QComboBox::activated, this,
          [grava](int i) { grava("NFE_TIPOEMISSAOUNIDADEQUANT", i); });
  // `clicked` for the same reason, since setChecked does not emit it. The column gets 1 when the
  // impostos aproximados are not to be shown.
  connect(chkAproximados, &QCheckBox::clicked, this,
          [grava](bool b) { grava("NAODESTACARIMPAPROX", b ? 1 : 0); });
  // These cover a change of row, opening, closing and the end of an edit, so a cancelled change
  // returns to the stored value on screen.
  for (auto sinal : {&zun::data::TDataSet::scrolled, &zun::data::TDataSet::opened,
                     &zun::data::TDataSet::closed, &zun::data::TDataSet::stateChanged})
    connect(config, sinal, this, &TPaginaConfiguracoesNFe::mostraConfiguracao);
  // The dataset may already be open, in which case no signal would come to fill the controls for
  // the first time.
  mostraConfiguracao();
}

void TPaginaConfiguracoesNFe::mostraConfiguracao() {
  // Mostrar calls this even before a dataset is bound; the values it has just put in the boxes
  // then stay.
  if (!config_) return;
  if (binder_) binder_->Refresh();
  // Without a row the three controls fall back to 0: the first item in both combos and an
  // unchecked box.
  const bool linha = config_->Active() && !config_->IsEmpty();
  auto inteiro = [&](const char* campo) {
    return linha ? config_->FieldByName(QLatin1String(campo)).AsInteger() : 0;
  };
  // Keeps the index on an existing item: a stored 5 is shown as position 2 and a negative value as
  // 0. Just the display is limited, the column is not rewritten.
  cbRegimeFiscal->setCurrentIndex(qBound(0, inteiro("OPTANTEDOSIMPLES"), 2));
  cbUnidadeQuantidade->setCurrentIndex(qBound(0, inteiro("NFE_TIPOEMISSAOUNIDADEQUANT"), 2));
  // Any value other than 1 leaves the box unchecked.
  chkAproximados->setChecked(inteiro("NAODESTACARIMPAPROX") == 1);
}

// Makes the city code box open the city choice on a key press. The hook receives the code already
// in the box, not the key: pressing 7 does not add a 7 to it.
bool TPaginaConfiguracoesNFe::eventFilter(QObject* alvo, QEvent* evento) {
  if (alvo == edtEmitCodCidade && evento->type() == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    // These keys keep their usual work, so the operator can close the window or move on without
    // being sent to the city choice.
    if (tecla == Qt::Key_Escape || tecla == Qt::Key_Tab || tecla == Qt::Key_Backtab) return false;
    if (AoEscolherCidade) AoEscolherCidade(edtEmitCodCidade->text());
    // The key is consumed even when no hook is set, so it goes neither to the box nor on to its
    // parents.
    return true;
  }
  // Events of other objects, and other events of this box, keep the normal handling.
  return QWidget::eventFilter(alvo, evento);
}
