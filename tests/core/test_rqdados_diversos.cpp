// The data module's other routines on a database of their own: document types, the scale's
// reading and set-up, the quick label, the local terminal, the direct printer and the booklet,
// with stand-ins of the forms they open by name.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QDialog>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/ansi.h"
#include "core/abreformularios.h"
#include "core/lxquery.h"
#include "core/registroformularios.h"
#include "core/rqdados.h"
#include "devices/ovbal.h"
#include "devices/ovportas.h"
#include "platform/registroestacao.h"
#include "portasteste.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/ui/roteiroui.h"

using zun::platform::TRegistroEstacao;

namespace {

const QString kOrcamento = QStringLiteral("software\\ri_quarta\\rq_comercio\\3.0\\orcamento\\config");
// The local terminal's number is looked for under this path, while the scale and direct printer
// settings use the one above.
const QString kConfig = QStringLiteral("software\\ri_quarta\\rq_comercio\\3.0\\config");

// The quick label entry as its form is shaped: what the opener set is recorded at its modal run.
class EtiquetaRapidaTeste : public QDialog {
  Q_OBJECT
  Q_PROPERTY(int Codigo MEMBER Codigo)
  Q_PROPERTY(QString NomeCompleto MEMBER NomeCompleto)
  Q_PROPERTY(QString NomeResumido MEMBER NomeResumido)
  Q_PROPERTY(QString NomeEtiqueta MEMBER NomeEtiqueta)
 public:
  // The opener cannot know this class, which is local to the test, so it must reach the parts
  // through property and object names. Those names are the contract: changing one here cuts the
  // link.
  explicit EtiquetaRapidaTeste(QWidget* dono = nullptr) : QDialog(dono) {
    auto* l = new QVBoxLayout(this);
    pnQuant = new QWidget(this);
    pnQuant->setObjectName(QStringLiteral("pnQuant"));
    // It starts hidden so that the test can tell that the opener showed it.
    pnQuant->hide();
    edNome = new QLineEdit(this);
    edNome->setObjectName(QStringLiteral("edNome"));
    grTipoNome = new QButtonGroup(this);
    grTipoNome->setObjectName(QStringLiteral("grTipoNome"));
    auto* completo = new QRadioButton(QStringLiteral("&Completo"), this);
    auto* resumido = new QRadioButton(QStringLiteral("&Resumido"), this);
    // The ids are given explicitly because QButtonGroup would otherwise hand out negative ones.
    // They match the values of tipoInicial, 0 for the full name and 1 for the short one.
    grTipoNome->addButton(completo, 0);
    grTipoNome->addButton(resumido, 1);
    (tipoInicial == 1 ? resumido : completo)->setChecked(true);
    l->addWidget(pnQuant);
    l->addWidget(edNome);
  }
  int Codigo = 0;
  QString NomeCompleto, NomeResumido, NomeEtiqueta;
  QWidget* pnQuant;
  QLineEdit* edNome;
  QButtonGroup* grTipoNome;
  // Read while the form is being built, so a value set after the routine has opened the form has
  // no effect.
  static inline int tipoInicial = 0;
};

// The booklet forms: the kind chosen, and the contract's calls recorded.
class SelecionaCarneTeste : public QDialog {
  Q_OBJECT
  Q_PROPERTY(int TipoEmissao MEMBER TipoEmissao)
 public:
  using QDialog::QDialog;
  // Copied from the static when the form is created, which lets the test fix the choice before the
  // routine builds the form.
  int TipoEmissao = tipo;
  static inline int tipo = 0;
};

// Q_OBJECT in a class declared inside a .cpp needs the generated .moc included at the end of that
// same file, or the program does not link.
class CarnesTeste : public QDialog {
  Q_OBJECT
 public:
  using QDialog::QDialog;
  // Q_INVOKABLE lets the routine call this by name without knowing the class, so the name and the
  // parameter types must stay as they are. The flag is logged as 1 or 0.
  Q_INVOKABLE void AbreParcelas(int codForn, int tipoCliForn, int docref, bool porDocumento) {
    chamadas << QStringLiteral("AbreParcelas %1 %2 %3 %4")
                    .arg(codForn)
                    .arg(tipoCliForn)
                    .arg(docref)
                    .arg(porDocumento);
  }
  // Logged in the same list as AbreParcelas, so the test also checks that the form is shown after
  // the instalments are loaded.
  Q_INVOKABLE void Mostra() { chamadas << QStringLiteral("Mostra"); }
  static inline QStringList chamadas;
};

class Diversos : public zuntest::DadosSuite {
 protected:
  void TearDown() override {
    for (const char* c : {"tfrmEtiquetaRapida", "TfrmRQ_InsereEtiquetas", "tfrmselecionacarne",
                          "tfrmrq_rel_carnes_caixa", "tfrmrq_selecionar_pdv", "tfrmrq_cadastro_pdv"})
      TRegistroFormularios::Remover(QLatin1String(c));
  }
  static void Dialogo(const char* classe) {
    // The lambda keeps the pointer and not a copy of the text, so classe must outlive the
    // registration, as a string literal does.
    TRegistroFormularios::Registrar(QLatin1String(classe), [classe](QWidget* dono) {
      auto* d = new QDialog(dono);
      d->setObjectName(QLatin1String(classe));
      return d;
    });
  }
};

TEST_F(Diversos, TipoDeDocumentoSemDiferencaDeCaixa) {
  // With the table empty, the first request has to create the type, and the count below can be
  // exactly 1.
  Executa(QStringLiteral("delete from tiposdoc"));
  const int nota = Dados().tipodedocumento(QStringLiteral("nota"));
  EXPECT_GT(nota, 0);
  // A different case finds the same type instead of adding another, so three spellings leave one
  // row.
  EXPECT_EQ(Dados().tipodedocumento(QStringLiteral("NOTA")), nota);
  EXPECT_EQ(Dados().tipodedocumento(QStringLiteral("Nota")), nota);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from tiposdoc")).toInt(), 1);
  EXPECT_NE(Dados().tipodedocumento(QStringLiteral("boleto")), nota);
  EXPECT_FALSE(Dados().impremenotafiscal(1, 'V'));
}

TEST_F(Diversos, LeituraDaBalancaPreencheOsResultados) {
  Executa(QStringLiteral("delete from produtos"));
  Executa(
      QStringLiteral("insert into produtos (codproduto, nome, tirartaranapesagempdv, pesoembalagem) values "
                     "(1, 'QUEIJO', 1, 0.05)"));
  // The product's tare settings are read through this open set, so it has to be opened again
  // before a change made by Executa can be seen.
  TLXQuery* origem = Dados().TBProdOrigem;
  origem->Close();
  origem->Open();
  // peso is the weight handed to the reading event and ultimo is what the component last read.
  // They are separate because a weight of zero gets its message from ultimo.
  struct Caso {
    double peso, ultimo;
    bool tara;
    QByteArray resposta;
    QString texto, resposta1, resposta2;
  };
  // A marker that no message equals, used to show when the routine leaves the earlier text alone.
  const QString anterior = QStringLiteral("(anterior)");
  // With tare the first case gives 1.25 - 0.05 = 1,200. In the echoed response a space follows
  // each byte, and control characters and quotes appear as # and their code, so byte 2 becomes #2.
  // The literal is split after \x02 because the escape would otherwise swallow the digit 1. For
  // zero weight the codes -10, -2, -1 and 0 choose the message, while -5 has none and keeps the
  // marker.
  const Caso casos[] = {
      {1.25, 1.25, true,
       "\x02"
       "1,25\"'`\x03",
       QStringLiteral("1,200"), QStringLiteral("#2 1 , 2 5 #34 #39 #96 #3 "), QStringLiteral("Leitura OK !")},
      {1.25, 1.25, false, "ok", QStringLiteral("1,250"), QStringLiteral("o k "),
       QStringLiteral("Leitura OK !")},
      {0, -10, false, "", QStringLiteral("0,000"), {}, QStringLiteral("Sobrepeso !")},
      {0, -2, false, "", QStringLiteral("0,000"), {}, QStringLiteral("Peso Negativo !")},
      {0,
       -1,
       false,
       "",
       QStringLiteral("0,000"),
       {},
       QStringLiteral("Peso Instável ! \r\nTente Nova Leitura")},
      {0,
       0,
       false,
       "",
       QStringLiteral("0,000"),
       {},
       QStringLiteral("Espera vencida!\r\nColoque o produto sobre a Balança!")},
      {0, -5, false, "", QStringLiteral("0,000"), {}, anterior},
  };
  TOvBAL* bal = Dados().OvBAL1();
  bal->SetModelo(balToledo);
  bal->SetPorta(QStringLiteral("DLL"));
  double ultimo = 0;
  // The hook stands in for reading the port and returns ultimo as text. It captures the variable
  // by reference, so a case just assigns the value it wants read next.
  bal->Device()->HookLeString = [&ultimo](int, int, QByteArray& r) { r = QByteArray::number(ultimo); };
  for (const Caso& c : casos) {
    Executa(QStringLiteral("update produtos set tirartaranapesagempdv = %1").arg(c.tara ? 1 : 0));
    origem->Close();
    origem->Open();
    // The scale's last reading, raised through its port.
    ultimo = c.ultimo;
    // Put back for each case, since the case before it may have replaced the marker. The field
    // holds ANSI bytes, hence the conversion.
    Dados().varStrPesoResposta2 = ConverterParaAnsi(anterior);
    // With no handler, LePeso just updates the last reading. The event routine is then called
    // directly below with the case's own weight and response.
    bal->OnLePeso = {};
    bal->LePeso();
    EXPECT_DOUBLE_EQ(bal->UltimoPesoLido(), c.ultimo);
    Dados().OvBAL1LePeso(c.peso, c.resposta);
    EXPECT_EQ(Dados().varStrPesodaBalanca, c.texto) << c.peso;
    EXPECT_EQ(Dados().varStrPesoResposta, c.resposta1.toLatin1());
    // Some messages have accented letters, so the ANSI bytes are turned back into text before
    // comparing.
    EXPECT_EQ(AnsiParaTexto(Dados().varStrPesoResposta2), c.resposta2) << c.ultimo;
  }
  // The component's own reading event fills the four results.
  bal->OnLePeso = [](double p, const QByteArray& r) { Dados().OvBAL1LePeso(p, r); };
  // The last case left the tare off, so 2.5 comes out as 2,500. The hook's text 2.5 is echoed as
  // the response with a space after each character.
  ultimo = 2.5;
  bal->LePeso();
  EXPECT_DOUBLE_EQ(Dados().varValorPeso, 2.5);
  EXPECT_EQ(Dados().varStrPesodaBalanca, QStringLiteral("2,500"));
  EXPECT_EQ(Dados().varStrPesoResposta, QByteArray("2 . 5 "));
  EXPECT_EQ(AnsiParaTexto(Dados().varStrPesoResposta2), QStringLiteral("Leitura OK !"));
  bal->Desativar();
}

TEST_F(Diversos, ConfiguraBalancaPelasConfiguracoesDaEstacao) {
  // A pseudo-terminal pair plays the serial line, so the port can really be opened without a scale
  // attached.
  zuntest::ParPty pty;
  ASSERT_TRUE(pty.ok());
  // Maps COM2 to the slave end of the pair; opening COM2 later therefore opens the
  // pseudo-terminal.
  TRegistroEstacao::GravarValor(ChavePortasEstacao(), QStringLiteral("COM2"), pty.escravo());
  TOvBAL* bal = Dados().OvBAL1();
  // The component lives in the data module, so it is brought to a known state, closed and without
  // a model, before anything is checked.
  bal->Desativar();
  bal->SetModelo(balNenhum);
  // Off: nothing is opened.
  EXPECT_TRUE(Dados().ConfiguraBalancaPDV(true));
  EXPECT_FALSE(bal->Ativo());
  // The default passed here is empty, so the 0 must be stored in the registry and cannot come from
  // this read.
  EXPECT_EQ(TRegistroEstacao::LerValor(kOrcamento, QStringLiteral("Balança Ativa"), {}), QStringLiteral("0"));

  TRegistroEstacao::GravarValor(kOrcamento, QStringLiteral("Balança Ativa"), QStringLiteral("1"));
  // The settings hold words or list positions that have to be translated: Even becomes pEven, 2
  // Bits becomes s2 and position 2 of the handshake becomes hsRTS_CTS.
  TRegistroEstacao::GravarValor(kOrcamento, QStringLiteral("Balança Paridade"), QStringLiteral("Even"));
  TRegistroEstacao::GravarValor(kOrcamento, QStringLiteral("Balança Bit Stop"), QStringLiteral("2 Bits"));
  TRegistroEstacao::GravarValor(kOrcamento, QStringLiteral("Balança HandShaking"), QStringLiteral("2"));
  // With false the call succeeds but leaves the scale closed even though the setting is on; the
  // next call, with true, opens it.
  EXPECT_TRUE(Dados().ConfiguraBalancaPDV(false));
  EXPECT_FALSE(bal->Ativo());
  EXPECT_TRUE(Dados().ConfiguraBalancaPDV(true));
  EXPECT_TRUE(bal->Ativo());
  EXPECT_TRUE(bal->Device()->Ativo());
  // Model, port, speed and data bits were not set by this test, so these values are the routine's
  // defaults.
  EXPECT_EQ(bal->Modelo(), balFilizola);
  EXPECT_EQ(bal->Porta(), QStringLiteral("COM2"));
  EXPECT_EQ(bal->Device()->Baud(), 2400);
  EXPECT_EQ(bal->Device()->Data(), 8);
  EXPECT_EQ(bal->Device()->Parity(), pEven);
  EXPECT_EQ(bal->Device()->Stop(), s2);
  EXPECT_EQ(bal->Device()->HandShake(), hsRTS_CTS);
  // The settings read were written back with their defaults.
  EXPECT_EQ(TRegistroEstacao::LerValor(kOrcamento, QStringLiteral("Balança Velocidade"), {}),
            QStringLiteral("2400"));

  // A speed that is not a number raises EConvertError instead of falling back to 2400. The valid
  // value is restored next, so the last check depends on the scale being switched off and on
  // nothing else.
  TRegistroEstacao::GravarValor(kOrcamento, QStringLiteral("Balança Velocidade"), QStringLiteral("x"));
  EXPECT_THROW(Dados().ConfiguraBalancaPDV(true), EConvertError);
  TRegistroEstacao::GravarValor(kOrcamento, QStringLiteral("Balança Velocidade"), QStringLiteral("2400"));
  TRegistroEstacao::GravarValor(kOrcamento, QStringLiteral("Balança Ativa"), QStringLiteral("0"));
  // Switching the scale off still counts as success, and it ends up closed although an earlier
  // call had opened it.
  EXPECT_TRUE(Dados().ConfiguraBalancaPDV(true));
  EXPECT_FALSE(bal->Ativo());
}

TEST_F(Diversos, EtiquetaRapidaDoProdutoOuAFilaDeEtiquetas) {
  Executa(QStringLiteral("delete from produtos"));
  // Product 7 has no label name, so the choice between full and short name decides. Product 8 has
  // one, and it wins over the short name FEIJ.
  Executa(
      QStringLiteral("insert into produtos (codproduto, nome, nomepeq, nomeetiqueta) values "
                     "(7, 'ARROZ TIPO 1 5KG', 'ARROZ 5KG', null)"));
  Executa(
      QStringLiteral("insert into produtos (codproduto, nome, nomepeq, nomeetiqueta) values "
                     "(8, 'FEIJAO', 'FEIJ', 'FEIJAO CARIOCA')"));
  TRegistroFormularios::Registrar(QStringLiteral("tfrmEtiquetaRapida"),
                                  [](QWidget* dono) { return new EtiquetaRapidaTeste(dono); });
  Dialogo("TfrmRQ_InsereEtiquetas");
  struct Caso {
    int produto, tipo;
    QString nome;
  };
  for (const Caso& c :
       {Caso{7, 1, QStringLiteral("ARROZ 5KG")}, Caso{7, 0, QStringLiteral("ARROZ TIPO 1 5KG")},
        Caso{8, 1, QStringLiteral("FEIJAO CARIOCA")}}) {
    // This has to come before the call, because the form's constructor reads it.
    EtiquetaRapidaTeste::tipoInicial = c.tipo;
    zuntest::TRoteiroUI ui;
    QString visto;
    // The checks run inside the modal run, while the form exists and after the opener has filled
    // it in. The cast to a reference throws if another dialog was opened, and returning 0 closes
    // the form as rejected.
    ui.Responder([&](QDialog& d) {
      auto& e = dynamic_cast<EtiquetaRapidaTeste&>(d);
      // isHidden looks at the widget's own state, so the check does not depend on the dialog being
      // on the screen.
      EXPECT_FALSE(e.pnQuant->isHidden());
      EXPECT_EQ(e.Codigo, c.produto);
      EXPECT_EQ(e.NomeEtiqueta, c.nome);
      visto = e.edNome->text();
      return 0;
    });
    Dados().AdicionaEtiquetasdoProduto(c.produto);
    EXPECT_EQ(visto, c.nome);
    // An unused reply would mean that the form never opened and that the checks in the callback
    // never ran.
    EXPECT_EQ(ui.Pendentes(), 0);
  }
  zuntest::TRoteiroUI ui;
  ui.Responder(0);
  Dados().AdicionaEtiquetasdoProduto(999);
  ASSERT_EQ(ui.Vistos().size(), 1);
  EXPECT_EQ(ui.Vistos()[0].classe, QStringLiteral("QDialog"));
  EXPECT_EQ(ui.Pendentes(), 0);
}

TEST_F(Diversos, TerminalLocalEscolhidoOuCadastrado) {
  Executa(QStringLiteral("delete from pdv"));
  // -1 means that no terminal has been chosen, which makes the routine go and ask.
  Dados().codigo_pdv_local = -1;
  Dialogo("tfrmrq_cadastro_pdv");
  TRegistroFormularios::Registrar(QStringLiteral("tfrmrq_selecionar_pdv"), [](QWidget* dono) {
    auto* d = new QDialog(dono);
    // The chosen terminal is handed back as a property of the dialog; setting it dynamically is
    // enough, since it is read by name.
    d->setProperty("CodPDV", 4);
    return d;
  });
  {
    zuntest::TRoteiroUI ui;
    ui.Responder(mrNo);
    EXPECT_EQ(Dados().seleciona_pdv_local(), -1);
    EXPECT_EQ(ui.Mensagens(),
              QStringList{QStringLiteral("não existe pdvs cadastrados, deseja cadastrar um agora? ")});
  }
  {
    // "Sim" opens the registry; still without terminals, none is chosen.
    zuntest::TRoteiroUI ui;
    // Replies are used in the order queued: the first answers the question, the second closes the
    // registry of terminals.
    ui.Responder(mrYes).Responder(QDialog::Accepted);
    EXPECT_EQ(Dados().seleciona_pdv_local(), -1);
    ASSERT_EQ(ui.Vistos().size(), 2);
    EXPECT_EQ(ui.Vistos()[1].pergunta, zuntest::TRoteiroUI::TPergunta::Modal);
  }
  Executa(QStringLiteral("insert into pdv (codpdv, descricao) values (4, 'CAIXA 4')"));
  {
    zuntest::TRoteiroUI ui;
    ui.Responder(QDialog::Accepted);
    EXPECT_EQ(Dados().seleciona_pdv_local(), 4);
    // The choice is kept both in the station's settings and in the module's field, so the two are
    // checked separately.
    EXPECT_EQ(TRegistroEstacao::LerValor(kConfig, QStringLiteral("cod_pdv_local"), {}), QStringLiteral("4"));
    EXPECT_EQ(Dados().codigo_pdv_local, 4);
  }
  {
    // Stored: returned at once, nothing opened.
    zuntest::TRoteiroUI ui;
    EXPECT_EQ(Dados().seleciona_pdv_local(), 4);
    EXPECT_TRUE(ui.Vistos().isEmpty());
  }
  // Just the field is reset, while the stored setting still says 4. The selection opens again and
  // an empty reply leaves -1, so the early return depends on the field.
  Dados().codigo_pdv_local = -1;
  zuntest::TRoteiroUI ui;
  ui.Responder(QVariant());
  EXPECT_EQ(Dados().seleciona_pdv_local(), -1);
}

TEST_F(Diversos, ImpressoraDiretaPeloNomeOuPeloNumero) {
  zuntest::CupsPrivado cups;
  QString motivo;
  // Without a private print server there are no known queues to look up, so the test is skipped
  // with the reason given and does not fail.
  if (!cups.iniciar({QStringLiteral("balcao"), QStringLiteral("cozinha")}, false, &motivo))
    GTEST_SKIP() << motivo.toStdString();
  // An empty queue name makes the routine use the number: 3 is returned as it is, and a text that
  // is not a number gives 0.
  TRegistroEstacao::GravarValor(kOrcamento, QStringLiteral("Impressora Direta padrão Windows"), QString());
  TRegistroEstacao::GravarValor(kOrcamento, QStringLiteral("Impressora Direta padrão"), QStringLiteral("3"));
  EXPECT_EQ(Dados().RetornaImpressora(), 3);
  TRegistroEstacao::GravarValor(kOrcamento, QStringLiteral("Impressora Direta padrão"), QStringLiteral("x"));
  EXPECT_EQ(Dados().RetornaImpressora(), 0);
  TRegistroEstacao::GravarValor(kOrcamento, QStringLiteral("Impressora Direta padrão Windows"),
                                QStringLiteral("cozinha"));
  const QStringList filas = QPrinterInfo::availablePrinterNames();
  ASSERT_TRUE(filas.contains(QStringLiteral("cozinha"))) << filas.join(u' ').toStdString();
  // The expected position is looked up instead of written down, because the order of the queues is
  // the system's to decide.
  EXPECT_EQ(Dados().RetornaImpressora(), int(filas.indexOf(QStringLiteral("cozinha"))));
  TRegistroEstacao::GravarValor(kOrcamento, QStringLiteral("Impressora Direta padrão Windows"),
                                QStringLiteral("inexistente"));
  // An unknown queue name gives -1 and does not fall back to the number setting, whose current
  // text would give 0.
  EXPECT_EQ(Dados().RetornaImpressora(), -1);
}

TEST_F(Diversos, CarneDaContraparteDaConta) {
  Executa(QStringLiteral("delete from contaspr"));
  // The account supplies the arguments expected below: counterpart 17, kind 0 and document 321.
  Executa(
      QStringLiteral("insert into contaspr (codconta, docref, tipocliforn, cod_forn, rd, fechoucaixa) values "
                     "(50, 321, 0, 17, 0, 0)"));
  TRegistroFormularios::Registrar(QStringLiteral("tfrmselecionacarne"),
                                  [](QWidget* dono) { return new SelecionaCarneTeste(dono); });
  TRegistroFormularios::Registrar(QStringLiteral("tfrmrq_rel_carnes_caixa"),
                                  [](QWidget* dono) { return new CarnesTeste(dono); });
  struct Caso {
    int tipo;
    QVariant resposta;
    QStringList chamadas;
  };
  // Kind 2 asks for the instalments by document, so the last argument is 1, and kind 0 passes 0.
  // In the third case the choice is dismissed, so no booklet call may follow even though the kind
  // is 2.
  const Caso casos[] = {
      {2, QDialog::Accepted, {QStringLiteral("AbreParcelas 17 0 321 1"), QStringLiteral("Mostra")}},
      {0, QDialog::Accepted, {QStringLiteral("AbreParcelas 17 0 321 0"), QStringLiteral("Mostra")}},
      {2, QVariant(), {}},
  };
  for (const Caso& c : casos) {
    SelecionaCarneTeste::tipo = c.tipo;
    // The log is static and would otherwise carry the calls of the previous case into this one.
    CarnesTeste::chamadas.clear();
    zuntest::TRoteiroUI ui;
    ui.Responder(c.resposta);
    Dados().ImprimeCarnes(50);
    EXPECT_EQ(CarnesTeste::chamadas, c.chamadas) << c.tipo;
  }
}

}  // namespace

#include "test_rqdados_diversos.moc"
