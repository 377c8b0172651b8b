// The item editor's dialog offscreen: its caption, pages behind the side panels, the values
// shown and fed back, F8 with the checks and their messages, Esc, and a picture of each page.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include "core/rqdados.h"
#include "purchase/itemnota/editoritemnota.h"
#include "purchase/itemnota/frminseriralterarprodutosnota.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/ui/roteiroui.h"

namespace {

// A picture to look at, saved when the run names a folder in ZUN_CAPTURAS.
void Captura(QWidget& w, const QString& nome) {
  const QString pasta = qEnvironmentVariable("ZUN_CAPTURAS");
  if (!pasta.isEmpty() && QDir().mkpath(pasta))
    w.grab().save(pasta + QLatin1Char('/') + nome + QStringLiteral(".png"));
}

class FormEditorItem : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    for (const char* t : {"produtos", "unidades", "clasfiscal", "confdesossa", "confdesossaitens"})
      Executa(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    Executa(
        QStringLiteral("insert into unidades (codunidade, unidade, fator, codloja) values (1, 'UN', 1, 0)"));
    Executa(
        QStringLiteral("insert into unidades (codunidade, unidade, fator, codloja) values (2, 'CX', 12, 0)"));
    Executa(QStringLiteral("insert into clasfiscal values ('000', '0', '00')"));
    Executa(QStringLiteral("insert into clasfiscal values ('060', '0', '60')"));
    Executa(QStringLiteral(
        "insert into produtos (codproduto, codigo, nome, nomepeq, codunidade, unidadecompra, "
        "idunidadetributavel, precocompra, codigoncm, situacaotributaria, estoque) values (1, '100', "
        "'PICANHA', 'PIC', 1, 2, 1, 3.5, '02013000', '060', 12)"));
    editor_ = std::make_unique<zun::itemnota::TEditorItemNota>(Dados());
    editor_->codproduto = 1;
    editor_->VendendoComprando = QLatin1Char('C');
    editor_->vTabelaPrecoInicial = 5;
    editor_->v.edNome = QStringLiteral("PICANHA");
    editor_->atualizadadosproduto();
    editor_->AtualizaBases();
  }
  void TearDown() override { editor_.reset(); }

  template <class W>
  static W* controle(QWidget& d, const char* nome) {
    W* w = d.findChild<W*>(QLatin1String(nome));
    EXPECT_TRUE(w) << nome;
    return w;
  }

  std::unique_ptr<zun::itemnota::TEditorItemNota> editor_;
};

TEST_F(FormEditorItem, MostraAlimentaEConfere) {
  zuntest::TRoteiroUI ui;
  tfrminseriralterarprodutosnota d(nullptr, editor_.get());
  d.show();
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Inserir / Alterar Produtos"));
  EXPECT_EQ(d.PaginaAtual(), 0);
  EXPECT_EQ(controle<QLineEdit>(d, "edUnidade")->text(), QStringLiteral("CX"));
  EXPECT_EQ(controle<QLineEdit>(d, "edUnitario")->text(), QStringLiteral("42,00"));
  EXPECT_EQ(controle<QLineEdit>(d, "edTotal")->text(), QStringLiteral("42,00"));
  EXPECT_EQ(controle<QComboBox>(d, "edSITTrib")->currentText(), QStringLiteral("060"));
  EXPECT_EQ(controle<QLineEdit>(d, "edEstoque")->text(), QStringLiteral("12,00"));
  EXPECT_FALSE(controle<QLineEdit>(d, "edBaseICMS")->isVisible());

  // Typed values go into the logic and the totals follow; the edit being typed in keeps what
  // is typed, also when it was emptied first.
  QLineEdit* qtd = controle<QLineEdit>(d, "edQuantidade");
  qtd->setFocus();
  qtd->selectAll();
  QTest::keyClick(qtd, Qt::Key_Delete);
  EXPECT_EQ(qtd->text(), QString());
  QTest::keyClicks(qtd, QStringLiteral("2"));
  EXPECT_EQ(qtd->text(), QStringLiteral("2"));
  EXPECT_DOUBLE_EQ(editor_->v.edQuantidade, 2);
  EXPECT_DOUBLE_EQ(editor_->v.edQuantidadeTrib, 2);  // typed in edQuantidade: the taxable one follows
  EXPECT_EQ(controle<QLineEdit>(d, "edTotal")->text(), QStringLiteral("84,00"));
  EXPECT_DOUBLE_EQ(editor_->v.edBaseICMSValor, 84);

  // Side panels: the page and its colour.
  QLabel* combustivel = controle<QLabel>(d, "pnCombustivel");
  QTest::mouseClick(combustivel, Qt::LeftButton);
  EXPECT_EQ(d.PaginaAtual(), 1);
  EXPECT_TRUE(combustivel->styleSheet().contains(QStringLiteral("rgb(254, 222, 120)")));
  const char* paginas[] = {"editor-tributos", "editor-combustivel", "editor-desossa", "editor-detalhes"};
  for (int p = 0; p < 4; ++p) {
    d.MostraPagina(p);
    Captura(d, QLatin1String(paginas[p]));
  }

  // F8: fuel without a state, then the page "Combustível" with the state combo.
  d.MostraPagina(0);
  controle<QComboBox>(d, "cbEspecifico")->setCurrentIndex(4);
  ui.Responder(mrOk);
  QTest::keyClick(&d, Qt::Key_F8);
  EXPECT_EQ(ui.Mensagens().value(0), QStringLiteral("O estado de consumo do Combustível está faltando."));
  EXPECT_EQ(d.PaginaAtual(), 1);
  EXPECT_TRUE(d.isVisible());
  auto* uf = controle<QComboBox>(d, "cbEstadosCombustivel");
  uf->setCurrentIndex(uf->findData(QStringLiteral("SP")));
  EXPECT_EQ(editor_->v.TBProduto.UFCONS, QStringLiteral("SP"));
  QTest::keyClick(&d, Qt::Key_F8);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(ui.Mensagens().size(), 1);
  EXPECT_EQ(d.Resultado().FatorEntrada, 12);
}

TEST_F(FormEditorItem, EscCancelaSemConferir) {
  zuntest::TRoteiroUI ui;
  editor_->v.TBProduto.CODIGONCM = QStringLiteral("123");
  tfrminseriralterarprodutosnota d(nullptr, editor_.get());
  d.show();
  QTest::keyClick(&d, Qt::Key_Escape);
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_TRUE(ui.Mensagens().isEmpty());
  // Refused NCM through the program's box, and no unit through the standard box.
  tfrminseriralterarprodutosnota e(nullptr, editor_.get());
  e.show();
  ui.Responder(mrOk);
  controle<QPushButton>(e, "btnOK")->click();
  ASSERT_EQ(ui.Vistos().size(), 1);
  EXPECT_EQ(ui.Vistos()[0].pergunta, zuntest::TRoteiroUI::TPergunta::Mensagem);
  EXPECT_EQ(ui.Vistos()[0].texto, QStringLiteral("O código NCM é inválido."));
  controle<QComboBox>(e, "edCodigoNCM")->setEditText(QStringLiteral(" 02013000 "));
  editor_->v.TBProduto.UNIDADEENTRADA = 0;
  editor_->RecalculaRegistro();
  ui.Responder(mrOk);
  controle<QPushButton>(e, "btnOK")->click();
  ASSERT_EQ(ui.Vistos().size(), 2);
  EXPECT_EQ(ui.Vistos()[1].pergunta, zuntest::TRoteiroUI::TPergunta::MensagemPadrao);
  EXPECT_EQ(ui.Vistos()[1].texto, QStringLiteral("É necessário escolher uma unidade."));
  EXPECT_TRUE(e.isVisible());
}

}  // namespace
