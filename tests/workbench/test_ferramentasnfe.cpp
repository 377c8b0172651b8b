// The workbench's NF-e file chooser and answer viewer: EscolheXMLNotaAtual proposing the current
// document's file in the NF-e folder, cancelled, given a file without a note and given a note;
// the chooser's filters; MostraRespostaXML writing "temp.xml" and showing the answer.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>

#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "platform/data/dbdataset.h"
#include "respostaseventos.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/testenv.h"
#include "tests/support/ui/roteiroui.h"
#include "workbench/configuracaonfe.h"
#include "workbench/frmrq_entr_nota_fiscal.h"
#include "workbench/paginaconfiguracoesnfe.h"

namespace {

using TPergunta = zuntest::TRoteiroUI::TPergunta;
// The same key names the sample file, its copy in the test's folder, the document's arquivonfe
// column and the event answer, so a change here must keep a matching sample.
const QString kChave = QStringLiteral("35180834128745000152550010000474281920007498");

class FerramentasNFe : public zuntest::DadosSuite {
 protected:
  // Document 300 is deleted before it is inserted, so a row left by an earlier test cannot
  // collide. The key is stored with a space on each side, so the expected file name is found only
  // if the window trims the column.
  void SetUp() override {
    Executa("delete from venda where codvenda = 300");
    Executa(
        QStringLiteral(
            "insert into venda (codvenda, saidaentrada, tipocliforn, tiporegistro, statusnfe, arquivonfe, "
            "nota_emissao_data, codloja) values (300, 1, 1, 0, '100', ' %1 ', current_date, 0)")
            .arg(kChave));
  }
};

// The settings page gets a temporary folder holding the document's note. The scripted chooser then
// gives one answer per case, and both the result and the notes left in OvNFe1 are compared.
TEST_F(FerramentasNFe, EscolheXMLNotaAtual) {
  const QString pasta = zuntest::makeTempDir(QStringLiteral("pastanfe"));
  const QString nota = QDir(pasta).filePath(kChave + QStringLiteral("-nfe.xml"));
  ASSERT_TRUE(QFile::copy(zuntest::fixturesDir() + QStringLiteral("/nfe-samples/nfe/nfelib_") + kChave +
                              QStringLiteral("-nfe.xml"),
                          nota));
  // Well-formed XML that holds no note: choosing it must fail on its content, not on its syntax.
  const QString semNota = QDir(pasta).filePath(QStringLiteral("outro.xml"));
  zuntest::writeFile(semNota, "<?xml version=\"1.0\"?><retConsStatServ/>");

  zuntest::TRoteiroUI ui;
  TfrmRQ_Entr_Nota_Fiscal w;
  // The page's present values are read, one folder is changed and the whole set is written back,
  // so the other settings stay as they were.
  TDadosConfigNFe d = w.PaginaConfiguracoes->Valores();
  d.PathNFe = pasta;
  w.PaginaConfiguracoes->Mostrar(d);
  // The proposed file comes from the row the dataset stands on, so the rest of the test means
  // nothing if document 300 is not found.
  ASSERT_TRUE(w.TBNotas_Lancadas->Locate(QStringLiteral("CODVENDA"), 300));
  EXPECT_EQ(w.ArquivoNFeNotaAtual(), nota);

  // Each row gives the chooser's answer, the expected result and the number of notes left
  // afterwards.
  const struct {
    const char* caso;
    QVariant resposta;  // empty: cancelled
    bool escolhido;
    int notas;
  } casos[] = {
      {"cancelado", QVariant(), false, 1},
      {"arquivo sem NF-e", semNota, false, 0},
      {"a nota", nota, true, 1},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // A note left loaded before: a cancel keeps it, a load empties the list first.
    w.OvNFe1->NotasFiscais().Clear();
    // One note is in the list before each choice. That tells the cases apart: 1 after a cancel
    // means kept, 0 means emptied, and 1 after choosing the note again means replaced, since
    // adding to the list would give 2.
    ASSERT_TRUE(w.OvNFe1->NotasFiscais().LoadFromFile(nota));
    // Forgets the previous round's dialogs, so the single one expected below belongs to this case.
    ui.Limpar();
    ui.Responder(c.resposta);
    EXPECT_EQ(w.EscolheXMLNotaAtual(), c.escolhido);
    EXPECT_EQ(w.OvNFe1->NotasFiscais().Count(), c.notas);
    ASSERT_EQ(ui.Vistos().size(), 1);
    const auto& v = ui.Vistos().first();
    EXPECT_EQ(v.pergunta, TPergunta::AbrirArquivo);
    EXPECT_EQ(v.titulo, QStringLiteral("Selecione a NFE"));
    // The chooser starts at the full path of the proposed file, not just at its folder.
    EXPECT_EQ(v.inicio, nota);
    EXPECT_EQ(v.filtro, QStringLiteral("Arquivos NFE (*-[nN][fF][eE].[xX][mM][lL]);;Arquivos XML "
                                       "(*.[xX][mM][lL]);;Todos os Arquivos (*)"));
  }

  // Without a start the chooser opens in the engine's folder of saved files.
  ui.Limpar();
  // An empty answer cancels the chooser, which EscolheArquivoNFe reports as an empty path.
  ui.Responder(QVariant());
  EXPECT_TRUE(w.EscolheArquivoNFe().isEmpty());
  EXPECT_EQ(ui.Vistos().first().inicio, w.OvNFe1->Configuracoes().Arquivos().PathSalvar());
}

// One call is given an XML answer and a second one plain text. The file, the viewer and the memo
// are compared separately because each holds the answer in a different form.
TEST_F(FerramentasNFe, MostraRespostaXML) {
  zuntest::TRoteiroUI ui;
  TfrmRQ_Entr_Nota_Fiscal w;
  const QString temp = QDir(w.PastaPrograma()).filePath(QStringLiteral("temp.xml"));
  // Removed first, so the file read below can only have been written by this call.
  QFile::remove(temp);
  // The code 135 and its reason go in here as parts of the answer and must come back joined in the
  // memo.
  const QString resposta = zuntest::RetEnvEvento(135, QStringLiteral("Evento registrado e vinculado a NF-e"),
                                                 QStringLiteral("135260000000123"), 110111, 1, kChave);
  w.MostraRespostaXML(resposta);
  // The file is compared byte by byte: the declaration goes in front and the answer follows
  // unchanged in UTF-8.
  EXPECT_EQ(zuntest::readFile(temp),
            QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + resposta.toUtf8());
  EXPECT_TRUE(w.WBResposta->isReadOnly());
  // The line break and six spaces before the tag show that the viewer indents the XML, while the
  // file keeps the answer as it came.
  EXPECT_TRUE(w.WBResposta->toPlainText().contains(QStringLiteral("\n      <cStat>135</cStat>")))
      << w.WBResposta->toPlainText();
  EXPECT_EQ(w.memoResposta->toPlainText(), QStringLiteral("135 - Evento registrado e vinculado a NF-e"));
  // Text that is not XML is shown as it came.
  w.MostraRespostaXML(QStringLiteral("Falha de comunicação"), nullptr, QStringLiteral("0 - sem resposta"));
  EXPECT_EQ(w.WBResposta->toPlainText(), QStringLiteral("Falha de comunicação"));
  // The third argument ends the memo on a line of its own. Just the ending is compared, so what
  // stands before it is left open.
  EXPECT_TRUE(w.memoResposta->toPlainText().endsWith(QStringLiteral("\n0 - sem resposta")));
  QFile::remove(temp);
}

}  // namespace
