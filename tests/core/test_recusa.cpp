// A refused save: the before-save check throws ERecusa, the form shows it and focuses the
// control named, on a page behind a tab when it has to; the row is not written.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/lxquery.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/ui/roteiroui.h"

namespace {

// The checks of a city before it is saved, as a logic class writes them.
void AntesDeGravar(zun::data::TDataSet& d) {
  // Checked first, so with both fields blank the state is the one reported.
  if (d.FieldByName(QStringLiteral("ESTADO")).AsString().isEmpty())
    throw ERecusa(QStringLiteral("o estado é inválido."), QStringLiteral("cbEstadoEdita"));
  // Trimmed, so a city made of spaces is refused as well.
  if (d.FieldByName(QStringLiteral("CIDADE")).AsString().trimmed().isEmpty())
    throw ERecusa(QStringLiteral("a cidade é inválida."), QStringLiteral("edUnidade"));
}

// A form with the two controls on two pages of a tab.
struct Formulario {
  Formulario() {
    auto* abas = new QTabWidget(&janela);
    // The pages start without a parent; addTab takes them over, and the window owns the tab
    // widget, so the raw pointers are valid as long as this struct.
    auto* p1 = new QWidget;
    auto* p2 = new QWidget;
    estado = new QLineEdit(p1);
    // This name must match the one given in the exception, since that is how the control is found.
    estado->setObjectName(QStringLiteral("cbEstadoEdita"));
    cidade = new QLineEdit(p2);
    cidade->setObjectName(QStringLiteral("edUnidade"));
    abas->addTab(p1, QStringLiteral("Estado"));
    abas->addTab(p2, QStringLiteral("Cidade"));
    (new QVBoxLayout(&janela))->addWidget(abas);
    this->abas = abas;
  }
  QWidget janela;
  QTabWidget* abas;
  QLineEdit *estado, *cidade;
};

class Recusa : public zuntest::DadosSuite {};

}  // namespace

TEST_F(Recusa, MostraAMensagemEFocaOControle) {
  TLXQuery cidades(&Dados(), Dados().ZConnection1);
  cidades.SetSQL(QStringLiteral("select cod_cidade, cidade, estado from cidades"));
  // The hook runs inside Post, before the row is written, so an exception from it stops the save.
  cidades.BeforePost = AntesDeGravar;
  cidades.Open();
  Formulario f;
  f.janela.show();
  // Starts on the state page, so the first refusal has to change the page to reach the city.
  f.abas->setCurrentIndex(0);
  zuntest::TRoteiroUI ui;
  // Returns whether the row was saved. Only a refusal is caught; a database error would leave the
  // lambda and fail the test.
  auto grava = [&] {
    try {
      cidades.Post();
      return true;
    } catch (const ERecusa& e) {
      MostrarRecusa(f.janela, e);
      return false;
    }
  };

  cidades.Append();
  cidades.FieldByName(QStringLiteral("COD_CIDADE")).SetAsInteger(9001);
  // CIDADE is left unset, so the state passes and the city is refused.
  cidades.FieldByName(QStringLiteral("ESTADO")).SetAsString(QStringLiteral("CE"));
  ui.Responder(mrOk);
  EXPECT_FALSE(grava());
  ASSERT_EQ(ui.Vistos().size(), 1);
  EXPECT_EQ(ui.Vistos()[0].texto, QStringLiteral("a cidade é inválida."));
  EXPECT_EQ(ui.Vistos()[0].tipo, mtError);
  EXPECT_TRUE(ui.Vistos()[0].botoes.contem(mbOK));
  EXPECT_EQ(f.abas->currentIndex(), 1);
  EXPECT_EQ(f.janela.focusWidget(), f.cidade);
  // Still inserting: the values typed are kept, and the same row can be corrected and posted again
  // without a new Append.
  EXPECT_EQ(cidades.State(), zun::data::TDataSetState::dsInsert);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from cidades where cod_cidade=9001")).toInt(), 0);

  // Now both fields are missing. The state's message comes first, and the form has to go back from
  // page 1 to page 0.
  cidades.FieldByName(QStringLiteral("ESTADO")).SetAsString(QString());
  ui.Responder(mrOk);
  EXPECT_FALSE(grava());
  EXPECT_EQ(ui.Mensagens().last(), QStringLiteral("o estado é inválido."));
  EXPECT_EQ(f.abas->currentIndex(), 0);
  EXPECT_EQ(f.janela.focusWidget(), f.estado);

  cidades.FieldByName(QStringLiteral("ESTADO")).SetAsString(QStringLiteral("CE"));
  cidades.FieldByName(QStringLiteral("CIDADE")).SetAsString(QStringLiteral("FORTALEZA"));
  EXPECT_TRUE(grava());
  EXPECT_EQ(Valor(QStringLiteral("select cidade from cidades where cod_cidade=9001")).toString(),
            QStringLiteral("FORTALEZA"));
  // Two refusals and no third dialog: the accepted save showed nothing.
  EXPECT_EQ(ui.Vistos().size(), 2);
}

// Checks what the base fixture provides by itself, as nothing is written here: one store, the
// configuration dataset already open on it, and the database file under the test's folder.
TEST_F(Recusa, DadosSuiteTemUmaLoja) {
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from confsistema")).toInt(), 1);
  EXPECT_EQ(Dados().TBConfig->FieldByName(QStringLiteral("NOMEFANTASIA")).AsString(),
            QStringLiteral("LOJA TESTE"));
  EXPECT_TRUE(QFileInfo::exists(Pasta() + QStringLiteral("/dados/comercial.fdb")));
}
