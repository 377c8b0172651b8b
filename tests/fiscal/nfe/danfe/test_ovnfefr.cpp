// The report run and the template DANFE component: print models and their errors, the notes
// of the NF-e component in one print, file names and metadata of the PDFs, margins, events
// and voiding prints, and where a print goes (preview or printer).
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "fiscal/nfe/danfe/ovnfefr.h"
#include "fiscal/nfe/nfer.h"
#include "fiscal/util/ovchaveacesso.h"
#include "fiscal/util/ovtexto.h"
#include "tests/support/nfe/danfepdf.h"
#include "tests/support/qtapp.h"
#include "tests/support/ui/roteiroui.h"

namespace {

// The NF-e component as the report sees it: loaded notes, events and a voiding answer.
class ComponenteDeTeste : public TOvNFeBase, public TOvNFeServicosDANFE {
 public:
  // The notes belong to the tests and are held here as plain pointers, so they have to stay alive
  // while a print may ask for them.
  std::vector<TNFe*> notas;
  // Null here and in inutilizacao means that nothing was loaded. The prints are expected to report
  // that as an error, so tests fill these in only after checking the message.
  std::unique_ptr<TOvEventoNFeImpressao> eventos;
  std::unique_ptr<TOvRetInutNFeImpressao> inutilizacao;
  // The answer of GetURLQRCode, kept as a field so a test can compare it with the code read from
  // the page.
  QString qrCodeGerado = QStringLiteral("https://qrcode.example/consulta?p=gerado");

  int NotasFiscaisCount() const override { return int(notas.size()); }
  // at() throws on a bad index. A negative one becomes a very large size_t and is caught in the
  // same way.
  TNFe* NotaFiscalNFe(int i) const override { return notas.at(size_t(i)); }
  bool EmissaoPathNFe() const override { return false; }
  bool AdicionarLiteral() const override { return false; }
  // Returns the base folder unchanged, without subfolders, so the expected PDF paths are simply
  // the test folder plus the file name.
  QString GetPath(const QString& APath, const QString&, const QString&, const QString&, TDateTime,
                  const QString&) override {
    return APath;
  }
  QString GetNomeModeloDFe() const override { return QStringLiteral("NFe"); }
  TOvDFeDANFeReport* DANFE() const override { return danfe_; }
  void SetDANFE(TOvDFeDANFeReport* d) override { danfe_ = d; }

  QString GetURLConsultaNFCe(int, TfisTipoAmbiente, double) override {
    return QStringLiteral("https://consulta.example");
  }
  QString ChaveContingenciaNFe(const TNFe&) override { return QString(36, QLatin1Char('1')); }
  QString GetURLQRCode(int, TfisTipoAmbiente, const QString&, const QString&, TDateTime, Currency, Currency,
                       const QString&, double) override {
    return qrCodeGerado;
  }
  const TOvEventoNFeImpressao* EventoNFeImpressao() override { return eventos.get(); }
  const TOvRetInutNFeImpressao* InutNFeImpressao() override { return inutilizacao.get(); }

 private:
  TOvDFeDANFeReport* danfe_ = nullptr;
};

// Runs f and returns the message of the EOvException it raises, or "(nada)" if it ends normally.
// Exceptions of other kinds pass through and fail the test.
QString mensagem(const std::function<void()>& f) {
  try {
    f();
  } catch (const EOvException& e) {
    return e.Message();
  }
  return QStringLiteral("(nada)");
}

TEST(OvNFeFR, SemDonoRecusa) {
  try {
    // The constructor itself must refuse a null owner; FAIL() is reached only if it does not.
    TOvNFeFRClass dados(nullptr);
    FAIL();
  } catch (const EOvNFeException& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("AOwner deve ser do tipo TOvDFeDANFeReport"));
  }
}

TEST(OvNFeFR, ModeloDeImpressaoPorArquivoOuTexto) {
  zuntest::qtApp();
  const QString pasta = zuntest::makeTempDir();
  const QString arquivo = pasta + QStringLiteral("/DanfeRetrato.Fr3");
  // A tiny body is enough, because the test checks that the file's content arrives in Modelo and
  // not how it is drawn.
  ASSERT_TRUE(zuntest::writeFile(arquivo, "<modelo/>"));
  TNFe nfe;
  danfeteste::notaDeTeste(nfe, 1);
  TOvNFeDANFEFR danfe;
  TOvRelatorio& r = danfe.Dados().frxReport();

  // An empty model is an error of its own, with a message different from the one for a file that
  // does not exist.
  danfe.SetFastFile(QString());
  EXPECT_EQ(mensagem([&] { danfe.Dados().PrepareReport(&nfe); }),
            QStringLiteral("Caminho do arquivo de impressão do DANFE não assinalado."));
  danfe.SetFastFile(QStringLiteral("   "));
  EXPECT_EQ(danfe.PreparedReport(), nullptr);
  // A name ending in .fr3 is taken as a file path, so a missing file raises an error that quotes
  // the path.
  danfe.SetFastFile(pasta + QStringLiteral("/falta.fr3"));
  EXPECT_EQ(mensagem([&] { danfe.Dados().PrepareReport(&nfe); }),
            QStringLiteral("Caminho do arquivo de impressão do DANFE \"%1/falta.fr3\" inválido.").arg(pasta));

  danfe.SetFastFile(arquivo);
  EXPECT_EQ(danfe.FastFile(), arquivo);
  ASSERT_TRUE(danfe.Dados().PrepareReport(&nfe));
  EXPECT_EQ(r.FileName, arquivo);
  EXPECT_EQ(r.Modelo, QStringLiteral("<modelo/>"));
  // All 18 data sets are enabled whatever the print, from the note's identification to the voiding
  // answer.
  EXPECT_EQ(r.DataSetsHabilitados.size(), 18);
  EXPECT_EQ(r.DataSetsHabilitados.first(), QStringLiteral("Identificacao"));
  EXPECT_EQ(r.DataSetsHabilitados.last(), QStringLiteral("Inutilizacao"));

  // The trailing blank means the name no longer ends in .fr3. It is then taken as the model text
  // itself: FileName stays empty, Modelo holds the string with its blank, and no file is looked
  // for.
  danfe.SetFastFile(arquivo + QLatin1Char(' '));
  ASSERT_TRUE(danfe.Dados().PrepareReport(&nfe));
  EXPECT_TRUE(r.FileName.isEmpty());
  EXPECT_EQ(r.Modelo, arquivo + QLatin1Char(' '));
}

TEST(OvNFeFR, SemNotaUsaAsNotasDoComponente) {
  zuntest::qtApp();
  const QString pasta = zuntest::makeTempDir();
  TOvNFeDANFEFR danfe;
  danfe.SetFastFile(QStringLiteral("DANFE"));
  danfe.SetPathPDF(pasta);
  // Called without a note, the print needs the NF-e component, and without one it must raise an
  // error.
  EXPECT_EQ(mensagem([&] { danfe.ImprimirDANFEPDF(); }), QStringLiteral("Propriedade OvNFe não assinalada."));

  ComponenteDeTeste comp;
  danfe.SetOvNFe(&comp);
  // A component with no notes is not an error: the call returns with no file, no PDF name and no
  // prepared report.
  danfe.ImprimirDANFEPDF();
  EXPECT_TRUE(danfe.ArquivoPDF().isEmpty());
  EXPECT_TRUE(QDir(pasta).entryList(QDir::Files).isEmpty());
  EXPECT_EQ(danfe.PreparedReport(), nullptr);

  TNFe notas[3];
  const int itens[3] = {1, 30, 2};
  for (int i = 0; i < 3; ++i) {
    danfeteste::notaDeTeste(notas[i], itens[i]);
    // Each note gets its own number before GerarXml runs, and its ID is read only afterwards, for
    // the file name and the keys.
    notas[i].Ide.nNF = 100 + i;
    TNFeW w(&notas[i]);
    w.GerarXml();
    comp.notas.push_back(&notas[i]);
  }
  danfe.Sistema = QStringLiteral("ZunNfe");
  danfe.ImprimirDANFEPDF();
  const QString terceira = ExtrairAlgarismos(notas[2].infNFe.ID);
  // The three notes go into one PDF, which takes its name from the key of the last.
  ASSERT_EQ(danfe.ArquivoPDF(), pasta + QLatin1Char('/') + terceira + QStringLiteral("-nfe.pdf"));
  EXPECT_EQ(QDir(pasta).entryList(QDir::Files).size(), 1);
  if (!danfeteste::temPrograma(QStringLiteral("pdfinfo"))) GTEST_SKIP() << "poppler-utils ausente";
  const QString texto = danfeteste::textoDoPdf(danfe.ArquivoPDF());
  for (const TNFe& n : notas) EXPECT_TRUE(texto.contains(ChaveEmGrupos(n.infNFe.ID)));
  EXPECT_EQ(danfeteste::paginasDoPdf(danfe.ArquivoPDF()), danfe.Dados().frxReport().Paginas.Count());
  // Four sheets for three notes fits 1 + 2 + 1, with the 30 items of the middle note running over
  // to a second sheet.
  EXPECT_EQ(danfeteste::paginasDoPdf(danfe.ArquivoPDF()), 4);
  EXPECT_EQ(danfeteste::infoDoPdf(danfe.ArquivoPDF(), QStringLiteral("Title")),
            QStringLiteral("Nota Fiscal Eletrônica"));
  // Sistema, set just before the print, is what ends up as the Creator of the PDF.
  EXPECT_EQ(danfeteste::infoDoPdf(danfe.ArquivoPDF(), QStringLiteral("Creator")), QStringLiteral("ZunNfe"));
  EXPECT_NE(danfe.PreparedReport(), nullptr);
}

TEST(OvNFeFR, MargensDoDonoSubstituemAsDoModelo) {
  zuntest::qtApp();
  TNFe nfe;
  danfeteste::notaDeTeste(nfe, 1);
  TOvNFeDANFEFR danfe;
  danfe.SetFastFile(QStringLiteral("DANFE"));
  danfe.MargemSuperior = 0;
  // Margins of 0 and -1 are not taken over, so the top and bottom keep the layout's 5, while 12
  // and 3.5 replace the left and right ones. QMarginsF takes them in the order left, top, right,
  // bottom.
  danfe.MargemInferior = -1;
  danfe.MargemEsquerda = 12;
  danfe.MargemDireita = 3.5;
  ASSERT_TRUE(danfe.Dados().PrepareReport(&nfe));
  const QMarginsF m = danfe.Dados().frxReport().Paginas.Paginas[0].Margens;
  EXPECT_EQ(m, QMarginsF(12, 5, 3.5, 5));
}

TEST(OvNFeFR, ImpressaoVaiAoPreviewOuAImpressora) {
  zuntest::qtApp();
  TNFe nfe;
  danfeteste::notaDeTeste(nfe, 2);
  TOvNFeDANFEFR danfe;
  danfe.SetFastFile(QStringLiteral("DANFE"));
  QStringList destino;
  QList<QStringList> textos;
  // These callbacks replace the window and the printer. They note where each print went and copy
  // the first page's texts at that moment, before the next print prepares the report again.
  danfe.Dados().MostrarPreview = [&](TOvRelatorio& r) {
    destino << QStringLiteral("preview");
    textos << r.Paginas.Paginas[0].Textos();
  };
  danfe.Dados().Imprimir = [&](TOvRelatorio& r) {
    destino << QStringLiteral("impressora");
    textos << r.Paginas.Paginas[0].Textos();
  };
  danfe.MostraPreview = true;
  danfe.ImprimirDANFE(&nfe);
  // The summarized print goes to the same place and gives the same first page as the full one, as
  // the comparison of the texts confirms.
  danfe.ImprimirDANFEResumido(&nfe);
  danfe.MostraPreview = false;
  danfe.SetNumCopias(3);
  danfe.ImprimirDANFE(&nfe);
  // Three copies still mean one call to Imprimir; the number is handed over in the report's
  // Copias.
  EXPECT_EQ(destino, (QStringList{QStringLiteral("preview"), QStringLiteral("preview"),
                                  QStringLiteral("impressora")}));
  ASSERT_EQ(textos.size(), 3);
  EXPECT_EQ(textos[0], textos[1]);
  EXPECT_EQ(danfe.Dados().frxReport().Copias, 3);
}

TEST(OvNFeFR, DialogoDeImpressaoEPreviewPeloPrograma) {
  zuntest::qtApp();
  TNFe nfe;
  danfeteste::notaDeTeste(nfe, 2);
  TOvNFeDANFEFR danfe;
  danfe.SetFastFile(QStringLiteral("DANFE"));
  zuntest::TRoteiroUI ui;
  // With the print dialog asked for: cancelled, nothing is printed; accepted, the printer
  // chosen there receives the pages.
  danfe.MostraPreview = false;
  danfe.MostraSetup = true;
  // An invalid QVariant is the answer for a cancelled dialog.
  ui.Responder(QVariant());
  danfe.ImprimirDANFE(&nfe);
  ASSERT_EQ(ui.Vistos().size(), 1);
  EXPECT_EQ(ui.Vistos()[0].pergunta, zuntest::TRoteiroUI::TPergunta::EscolherImpressora);
  EXPECT_EQ(ui.Vistos()[0].texto, QStringLiteral("DANFE"));
  const QString pdf = zuntest::makeTempDir() + QStringLiteral("/impresso.pdf");
  EXPECT_FALSE(QFileInfo::exists(pdf));
  // A file path as the answer makes the chosen printer write there, so a non-empty file proves
  // that the pages were sent.
  ui.Responder(pdf);
  danfe.ImprimirDANFE(&nfe);
  EXPECT_GT(QFileInfo(pdf).size(), 0);
  // With UI services standing in for the screen, the program's preview goes through them.
  danfe.MostraPreview = true;
  int previews = 0;
  // The comparison adds 1 only if the report has pages, so the count also proves that it was
  // prepared before being shown.
  TOvNFeFRClass::DefinirPreviewPadrao([&](TOvRelatorio& r) { previews += r.Paginas.Count() > 0; });
  danfe.ImprimirDANFE(&nfe);
  EXPECT_EQ(previews, 1);
  // The default is shared by every TOvNFeFRClass, and this lambda refers to a local counter, so it
  // must be removed before the test ends.
  TOvNFeFRClass::DefinirPreviewPadrao(nullptr);
}

// The preview is this object's own or the program's; a program without one raises instead of
// printing or showing a window.
TEST(OvNFeFR, PreviewDoProgramaOuErro) {
  zuntest::qtApp();
  TNFe nfe;
  danfeteste::notaDeTeste(nfe, 2);
  TOvNFeDANFEFR danfe;
  danfe.SetFastFile(QStringLiteral("DANFE"));
  danfe.MostraPreview = true;
  int previews = 0, impressas = 0;
  // Counts prints, so that a preview falling back to the printer would be noticed.
  danfe.Dados().Imprimir = [&](TOvRelatorio&) { ++impressas; };
  // Clears the shared default explicitly, so the test does not depend on what ran before it.
  TOvNFeFRClass::DefinirPreviewPadrao(nullptr);
  try {
    danfe.ImprimirDANFE(&nfe);
    // ADD_FAILURE records the failure and lets the rest of the test run, whereas FAIL would leave
    // it here.
    ADD_FAILURE() << "sem preview instalado a visualização deveria falhar";
  } catch (const EOvNFeDANFEFR& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Visualização de impressão não disponível neste programa."));
  }
  TOvNFeFRClass::DefinirPreviewPadrao([&](TOvRelatorio& r) { previews += r.Paginas.Count() > 0; });
  danfe.ImprimirDANFE(&nfe);
  EXPECT_EQ(previews, 1);
  EXPECT_EQ(impressas, 0);
  // With MostraPreview off the print goes to Imprimir, even though a program preview is still
  // installed.
  danfe.MostraPreview = false;
  danfe.ImprimirDANFE(&nfe);
  EXPECT_EQ(impressas, 1);
  TOvNFeFRClass::DefinirPreviewPadrao(nullptr);
}

// Builds a registered event for the given key: a correction letter when cce is true, otherwise a
// cancellation. The flag keeps type, code and descriptions in step, and only the fields of the
// chosen kind are filled, the condition of use and correction or the justification. The sequence
// number matters because it becomes part of the PDF's name.
TOvEventoImpressao eventoDeTeste(const QString& chave, int seq, bool cce) {
  TOvEventoImpressao e;
  e.InfEvento.tpEvento = cce ? teCCe : teCancelamento;
  e.InfEvento.chNFe = chave;
  e.InfEvento.cOrgao = 35;
  e.InfEvento.tpAmb = taHomologacao;
  e.InfEvento.dhEvento = TDateTime::EncodeDateTime(2024, 3, 16, 9, 0, 0);
  e.InfEvento.nSeqEvento = seq;
  e.InfEvento.versaoEvento = QStringLiteral("1.00");
  e.InfEvento.TipoEvento = cce ? QStringLiteral("110110") : QStringLiteral("110111");
  e.InfEvento.DescEvento = cce ? QStringLiteral("Carta de Correção") : QStringLiteral("Cancelamento");
  e.InfEvento.DescricaoTipoEvento =
      cce ? QStringLiteral("CARTA DE CORREÇÃO ELETRÔNICA") : QStringLiteral("CANCELAMENTO");
  if (cce) {
    e.InfEvento.xCondUso =
        QStringLiteral("A Carta de Correção é disciplinada pelo § 1º-A do art. 7º do Convênio S/N");
    // The semicolon is a line break in print: the test expects the address and the district as two
    // separate texts.
    e.InfEvento.xCorrecao = QStringLiteral("Endereço do destinatário: Rua Nova, 10;Bairro: Centro");
  } else {
    e.InfEvento.xJust = QStringLiteral("Nota emitida com erro de valor");
  }
  e.RetInfEvento.cStat = 135;
  e.RetInfEvento.xMotivo = QStringLiteral("Evento registrado e vinculado a NF-e");
  e.RetInfEvento.nProt = QStringLiteral("135240000099999");
  e.RetInfEvento.dhRegEvento = TDateTime::EncodeDateTime(2024, 3, 16, 9, 0, 5);
  return e;
}

TEST(OvNFeFR, EventosComLayoutProprio) {
  zuntest::qtApp();
  const QString pasta = zuntest::makeTempDir();
  TOvNFeDANFEFR danfe;
  // No FastFile is set in this test, as the event print has a layout of its own and must work
  // without a model.
  danfe.SetPathPDF(pasta);
  EXPECT_EQ(mensagem([&] { danfe.ImprimirEVENTOPDF(); }),
            QStringLiteral("Propriedade OvNFe não assinalada."));
  ComponenteDeTeste comp;
  danfe.SetOvNFe(&comp);
  EXPECT_EQ(mensagem([&] { danfe.ImprimirEVENTOPDF(); }), QStringLiteral("Evento não foi assinalado."));

  comp.eventos = std::make_unique<TOvEventoNFeImpressao>();
  // An event object with an empty list is an error too. The exact message is left open, but
  // something must be raised and no file written.
  EXPECT_NE(mensagem([&] { danfe.ImprimirEVENTOPDF(); }), QStringLiteral("(nada)"));
  EXPECT_TRUE(QDir(pasta).entryList(QDir::Files).isEmpty());

  TNFe nfe;
  danfeteste::notaDeTeste(nfe, 1);
  const QString chave = ExtrairAlgarismos(nfe.infNFe.ID);
  comp.eventos->Evento.push_back(eventoDeTeste(chave, 1, true));
  comp.eventos->Evento.push_back(eventoDeTeste(chave, 2, false));
  // The note with the same key is loaded in the component, which is why PossuiNFe becomes 'S' and
  // the issuer's name can appear on the event sheet.
  comp.notas.push_back(&nfe);
  danfe.ImprimirEVENTOPDF();
  // The name comes from the first event: its type 110110, the key, and the sequence number 1
  // padded to 01. The second event does not add a file; it becomes page two of this one.
  EXPECT_EQ(danfe.ArquivoPDF(),
            pasta + QStringLiteral("/110110") + chave + QStringLiteral("01-procEventoNFe.pdf"));
  // The value carries its own single quotes, so a comparison with a plain S would fail.
  EXPECT_EQ(danfe.Dados().frxReport().Variaveis.value(QStringLiteral("PossuiNFe")), QStringLiteral("'S'"));
  const auto& paginas = danfe.Dados().frxReport().Paginas.Paginas;
  ASSERT_EQ(paginas.size(), 2);
  const QStringList p1 = paginas[0].Textos();
  EXPECT_TRUE(p1.contains(QStringLiteral("Endereço do destinatário: Rua Nova, 10")));
  EXPECT_TRUE(p1.contains(QStringLiteral("Bairro: Centro")));
  EXPECT_TRUE(p1.contains(QStringLiteral("Mercado Orvalho & Filhos Ltda")));
  EXPECT_TRUE(paginas[1].Textos().contains(QStringLiteral("Nota emitida com erro de valor")));
  // The skip comes after the checks on the prepared pages, so those still run on a machine without
  // the PDF tools.
  if (!danfeteste::temPrograma(QStringLiteral("pdfinfo"))) GTEST_SKIP() << "poppler-utils ausente";
  EXPECT_EQ(danfeteste::infoDoPdf(danfe.ArquivoPDF(), QStringLiteral("Title")),
            QStringLiteral("Eventos Nota Fiscal Eletrônica"));
  const QString png = danfeteste::imagemDaPagina(danfe.ArquivoPDF(), 1, 200, pasta);
  danfeteste::guardarParaVer(png, QStringLiteral("evento-cce.png"));
  // The bar code on the event sheet holds the key of the note and not a number of the event.
  EXPECT_EQ(danfeteste::codigosNaImagem(png), QStringList{QStringLiteral("CODE-128:") + chave});
}

TEST(OvNFeFR, InutilizacaoComJustificativaInteira) {
  zuntest::qtApp();
  const QString pasta = zuntest::makeTempDir();
  TOvNFeDANFEFR danfe;
  danfe.SetPathPDF(pasta);
  ComponenteDeTeste comp;
  danfe.SetOvNFe(&comp);
  // A component without a voiding answer must be reported by name, before any field of the answer
  // is read.
  EXPECT_EQ(mensagem([&] { danfe.ImprimirINUTILIZACAOPDF(); }),
            QStringLiteral("INUTILIZAÇÃO não foi assinalada."));
  comp.inutilizacao = std::make_unique<TOvRetInutNFeImpressao>();
  TOvRetInutNFeImpressao& r = *comp.inutilizacao;
  r.Id = QStringLiteral("ID35241122233300018155001000000100000000110");
  r.CNPJ = QStringLiteral("11222333000181");
  r.nProt = QStringLiteral("135240000077777");
  r.Modelo = 55;
  r.Serie = 1;
  r.ano = 24;
  r.nNFIni = 100;
  r.nNFFin = 110;
  QStringList palavras;
  // Adds numbered words until the text reaches 240 characters. Ten words of 10 give 109 with their
  // blanks, and eleven more at 12 each bring it to 241, so the cut to 255 below removes nothing.
  // The numbers make a lost or repeated word visible.
  for (int i = 0; palavras.join(QLatin1Char(' ')).size() < 240; ++i)
    palavras << QStringLiteral("numeração%1").arg(i);
  r.xJust = palavras.join(QLatin1Char(' ')).left(255);
  r.tpAmb = taHomologacao;
  r.cStat = 102;
  r.xMotivo = QStringLiteral("Inutilização de número homologado");
  r.cUF = 35;
  danfe.ImprimirINUTILIZACAOPDF();
  // The file name uses the digits of the Id, without its ID prefix.
  EXPECT_EQ(danfe.ArquivoPDF(),
            pasta + QStringLiteral("/35241122233300018155001000000100000000110-procInutNFe.pdf"));
  const QStringList textos = danfe.Dados().frxReport().Paginas.Paginas.at(0).Textos();
  const int inicio = int(textos.indexOf(QStringLiteral("JUSTIFICATIVA")));
  ASSERT_GE(inicio, 0);
  // The justification is broken into several texts that follow its heading. Joined with blanks
  // they must give back the original; left() cuts off whatever comes after it on the page.
  EXPECT_EQ(textos.mid(inicio + 1).join(QLatin1Char(' ')).left(r.xJust.size()), r.xJust);
  if (!danfeteste::temPrograma(QStringLiteral("pdfinfo"))) GTEST_SKIP() << "poppler-utils ausente";
  EXPECT_EQ(danfeteste::infoDoPdf(danfe.ArquivoPDF(), QStringLiteral("Title")),
            QStringLiteral("Inutilização de Numeração"));
  danfeteste::guardarParaVer(danfeteste::imagemDaPagina(danfe.ArquivoPDF(), 1, 100, pasta),
                             QStringLiteral("inutilizacao.png"));
}

TEST(OvNFeFR, NFCeDesenhaOQRCodeDaNota) {
  zuntest::qtApp();
  // The test is about codes read back from the image, so without the decoder it is skipped at the
  // start.
  if (!danfeteste::temPrograma(QStringLiteral("zbarimg"))) GTEST_SKIP() << "zbar-tools ausente";
  TNFe nfe;
  TNFeR leitor(&nfe);
  ASSERT_TRUE(leitor.LerXmlDeBytes(zuntest::readFile(
      zuntest::fixturesDir() + QStringLiteral("/nfe-samples/nfce/spednfe_nfce_com_qrcode.xml"))));
  const QString pasta = zuntest::makeTempDir();
  TOvNFeDANFEFR danfe;
  danfe.SetFastFile(QStringLiteral("DANFE"));
  danfe.SetPathPDF(pasta);
  // The model text is the same "DANFE" as for an NF-e. The narrow page of width 80 checked below
  // therefore follows from the note itself.
  danfe.ImprimirDANFEPDF(&nfe);
  const auto& pagina = danfe.Dados().frxReport().Paginas.Paginas.at(0);
  EXPECT_DOUBLE_EQ(pagina.Tamanho.width(), 80);
  const QString png = danfeteste::imagemDaPagina(danfe.ArquivoPDF(), 1, 300, pasta);
  danfeteste::guardarParaVer(png, QStringLiteral("nfce.png"));
  // The text in the note may have blanks around it, and the drawn code is expected without them.
  EXPECT_EQ(danfeteste::codigosNaImagem(png),
            QStringList{QStringLiteral("QR-Code:") + nfe.infNFeSupl.qrCode.trimmed()});

  // Without its QR text the note asks the NF-e component for it.
  nfe.infNFeSupl.qrCode.clear();
  // With no QR text and no component to ask, the print must raise an error instead of leaving the
  // code out.
  EXPECT_EQ(mensagem([&] { danfe.ImprimirDANFEPDF(&nfe); }),
            QStringLiteral("Propriedade OvNFe não assinalada."));
  ComponenteDeTeste comp;
  danfe.SetOvNFe(&comp);
  danfe.ImprimirDANFEPDF(&nfe);
  // The decoded text must be the component's own answer, which shows that the generated address
  // was drawn and not one left from the first print.
  EXPECT_EQ(danfeteste::codigosNaImagem(danfeteste::imagemDaPagina(danfe.ArquivoPDF(), 1, 300, pasta)),
            QStringList{QStringLiteral("QR-Code:") + comp.qrCodeGerado});
}

TEST(OvNFeFR, MarcaDaguaDoComponenteNaFolha) {
  zuntest::qtApp();
  TNFe nfe;
  danfeteste::notaDeTeste(nfe, 1);
  TOvNFeDANFEFR danfe;
  danfe.SetFastFile(QStringLiteral("DANFE"));
  // The component's own watermark is added to the status message and does not replace it: both
  // texts must be on the sheet, since this note has no authorization.
  danfe.MarcaDaguaMSG = QStringLiteral("CÓPIA");
  ASSERT_TRUE(danfe.Dados().PrepareReport(&nfe));
  const QStringList textos = danfe.Dados().frxReport().Paginas.Paginas.at(0).Textos();
  EXPECT_TRUE(textos.contains(QStringLiteral("CÓPIA")));
  EXPECT_TRUE(textos.contains(QStringLiteral("NFe sem Autorização de Uso da SEFAZ")));
}

}  // namespace
