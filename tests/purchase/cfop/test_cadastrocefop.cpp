// The CFOP registry after the standard load: the filter over every direction, destination and
// kind against an independent count (a row without them counts as 0), the refilter only on the
// operator's changes, the prefix search, Enter and OK on an empty list, the observation stored
// on OK and discarded on Esc, and a caller's preset code.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "../../registry/captura.h"
#include "core/abreformularios.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "purchase/cfop/cadastrocefop.h"
#include "purchase/cfop/frmrq_cadastro_cefop.h"
#include "purchase/formularioscompras.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/ui/roteiroui.h"

namespace {

class CadastroCEFOP : public zuntest::DadosSuite {
 public:
  using DadosSuite::Valor;
  static void SetUpTestSuite() {
    DadosSuite::SetUpTestSuite();
    Dados().LancaCFOP();
    // A row of an older base: no direction, destination nor kind.
    Executa(QStringLiteral("insert into CEFOP (CODCEFOP, DESCRICAO) values (1999, 'SEM CLASSIFICACAO')"));
  }
};

// The rows of a choice, counted without coalesce.
int contagem(int saida, int mesmo, int tipo) {
  return CadastroCEFOP::Valor(
             QStringLiteral(
                 "select count(*) from CEFOP where (case when SAIDA is null then 0 else SAIDA end) = "
                 "%1 and (case when MESMOESTADO is null then 0 else MESMOESTADO end) = %2 and (case when "
                 "TIPO is null then 0 else TIPO end) = %3")
                 .arg(saida)
                 .arg(mesmo)
                 .arg(tipo))
      .toInt();
}

TEST_F(CadastroCEFOP, FiltroDeCadaEscolhaContaComoAConsultaIndependente) {
  TCadastroCEFOP c(Dados());
  int total = 0;
  for (int saida : {1, 0})
    for (int mesmo : {1, 0})
      for (int tipo = 0; tipo <= 4; ++tipo) {
        c.Filtrar(saida == 1, mesmo == 1, tipo);
        const int esperado = contagem(saida, mesmo, tipo);
        EXPECT_EQ(c.tbcefop->RecordCount(), esperado) << saida << mesmo << tipo;
        total += esperado;
        // Ordered by code.
        int anterior = 0;
        for (c.tbcefop->First(); !c.tbcefop->Eof(); c.tbcefop->Next()) {
          EXPECT_GT(c.CODCEFOP(), anterior);
          anterior = c.CODCEFOP();
        }
      }
  EXPECT_EQ(total, Valor(QStringLiteral("select count(*) from CEFOP")).toInt());
  c.Filtrar(false, false, TCadastroCEFOP::tcGeral);
  EXPECT_TRUE(c.tbcefop->Locate(QStringLiteral("CODCEFOP"), 1999));
}

TEST_F(CadastroCEFOP, RefiltraSoNasMudancasDoOperador) {
  zuntest::TRoteiroUI ui;
  TfrmRQ_Cadastro_CEFOP f(nullptr, &Dados());
  f.show();
  auto* d = f.Logica().tbcefop;
  EXPECT_EQ(d->RecordCount(), contagem(1, 1, 0));
  EXPECT_TRUE(d->Locate(QStringLiteral("CODCEFOP"), 5102));
  // A programmatic change does not refilter; the operator's does.
  f.cbOperacao->setCurrentIndex(1);
  EXPECT_EQ(d->RecordCount(), contagem(1, 1, 0));
  f.edPesquisa->setText(QStringLiteral("1"));
  f.edPesquisa->deselect();
  Q_EMIT f.cbOperacao->activated(1);
  EXPECT_EQ(d->RecordCount(), contagem(0, 1, 0));
  EXPECT_EQ(f.edPesquisa->selectedText(), QStringLiteral("1"));
  f.cbDestino->setCurrentIndex(1);
  Q_EMIT f.cbDestino->activated(1);
  EXPECT_EQ(d->RecordCount(), contagem(0, 0, 0));
  f.rbDevolucao->click();
  EXPECT_EQ(d->RecordCount(), contagem(0, 0, 2));
  f.rbTransferencia->click();
  EXPECT_EQ(d->RecordCount(), contagem(0, 0, 4));
  EXPECT_EQ(ui.Mensagens(), QStringList());
}

TEST_F(CadastroCEFOP, PesquisaPeloInicioDoCodigo) {
  TfrmRQ_Cadastro_CEFOP f(nullptr, &Dados());
  f.show();
  f.edPesquisa->setText(QStringLiteral("51"));
  const int primeiro =
      Valor(QStringLiteral(
                "select min(CODCEFOP) from CEFOP where SAIDA = 1 and MESMOESTADO = 1 and TIPO = 0 and "
                "CODCEFOP >= 5100 and CODCEFOP < 5200"))
          .toInt();
  ASSERT_GT(primeiro, 0);
  EXPECT_EQ(f.tbcefopCODCEFOP(), primeiro);
  // Down and Up in the search edit move the row.
  QTest::keyClick(f.edPesquisa, Qt::Key_Down);
  const int segundo = f.tbcefopCODCEFOP();
  EXPECT_GT(segundo, primeiro);
  QTest::keyClick(f.edPesquisa, Qt::Key_Up);
  EXPECT_EQ(f.tbcefopCODCEFOP(), primeiro);
  // A text matching nothing keeps the row.
  f.edPesquisa->setText(QStringLiteral("zz"));
  EXPECT_EQ(f.tbcefopCODCEFOP(), primeiro);
  // Enter confirms when the list has rows.
  QTest::keyClick(f.edPesquisa, Qt::Key_Return);
  EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST_F(CadastroCEFOP, ObservacaoGravadaNoOKEDescartadaNoEsc) {
  {
    TfrmRQ_Cadastro_CEFOP f(nullptr, &Dados());
    f.show();
    f.SetPesquisa(QStringLiteral("5102"));
    f.mmDescricao->setPlainText(QStringLiteral("Venda de mercadoria"));
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_EQ(f.result(), QDialog::Rejected);
  }
  EXPECT_TRUE(Valor(QStringLiteral("select OBS from CEFOP where CODCEFOP = 5102")).toString().isEmpty());
  {
    TfrmRQ_Cadastro_CEFOP f(nullptr, &Dados());
    f.show();
    f.SetPesquisa(QStringLiteral("5102"));
    f.mmDescricao->setPlainText(QStringLiteral("Venda de mercadoria"));
    f.btOK->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
  }
  EXPECT_EQ(Valor(QStringLiteral("select OBS from CEFOP where CODCEFOP = 5102")).toString(),
            QStringLiteral("Venda de mercadoria"));
}

TEST_F(CadastroCEFOP, ChamadorPeloNomeDaClassePreencheAPesquisaELeOCodigo) {
  RegistrarFormulariosCompras();
  zuntest::TRoteiroUI ui;
  int visto = 0;
  ui.Responder([&](QDialog& d) {
    visto = d.property("CODCEFOP").toInt();
    d.accept();
    return int(QDialog::Accepted);
  });
  TPreparoFormulario p;
  p.propriedades = {{QStringLiteral("Pesquisa"), QStringLiteral("5102")}, {QStringLiteral("Selecao"), true}};
  p.ler = {QStringLiteral("CODCEFOP")};
  const TResultadoFormulario r = abremodal(QStringLiteral("TfrmRQ_Cadastro_CEFOP"), p);
  EXPECT_EQ(visto, 5102);
  EXPECT_EQ(r.lidos.value(QStringLiteral("CODCEFOP")).toInt(), 5102);

  // The item editor's way: the search edit set after creation.
  TfrmRQ_Cadastro_CEFOP f(nullptr, &Dados());
  f.findChild<QLineEdit*>(QStringLiteral("edPesquisa"))->setText(QStringLiteral("5405"));
  f.show();
  EXPECT_EQ(f.tbcefopCODCEFOP(), 5405);
  zuntest::Captura(f, QStringLiteral("cadastro-cefop"));
}

// On a base without CFOPs until "Carregar CFOP".
class CadastroCEFOPVazio : public zuntest::DadosSuite {};

TEST_F(CadastroCEFOPVazio, ListaVaziaRecusaOKEEnterNaoFazNadaAteCarregar) {
  Executa(QStringLiteral("delete from CEFOP"));
  zuntest::TRoteiroUI ui;
  ui.ResponderSempre(mrOk);
  TfrmRQ_Cadastro_CEFOP f(nullptr, &Dados());
  f.show();
  EXPECT_EQ(f.tbcefopCODCEFOP(), 0);
  QTest::keyClick(f.edPesquisa, Qt::Key_Return);
  EXPECT_EQ(ui.Mensagens(), QStringList());
  EXPECT_TRUE(f.isVisible());
  f.btOK->click();
  EXPECT_EQ(ui.Mensagens(), QStringList{QStringLiteral("É necessário escolher um CEFOP")});
  EXPECT_TRUE(f.isVisible());
  f.btCarregar->click();
  EXPECT_GT(f.Logica().tbcefop->RecordCount(), 0);
  EXPECT_EQ(f.Logica().tbcefop->RecordCount(), contagem(1, 1, 0));
  EXPECT_TRUE(f.edPesquisa->hasFocus() || !f.isActiveWindow());
}

}  // namespace
