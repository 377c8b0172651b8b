// The renumbering behind the number label: the service code by the time of day, the dialog
// showing the next number, the typed number given to the document as its reservation and the
// generator following it, bad numbers refused, a statement that fails changing nothing, Esc on
// either dialog, an authorised document, and a number already used by an authorised note.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "documentonfe.h"
#include "platform/data/dbdataset.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/ui/roteiroui.h"
#include "workbench/emissaonfe.h"
#include "workbench/frmrq_entr_nota_fiscal.h"
#include "workbench/numeracaonfe.h"

namespace {

using TAcao = zuntest::TRoteiroUI::TAcao;

TAcao Digita(const char* caixa, const QString& texto, std::function<void()> antes = {}) {
  return [caixa, texto, antes](QDialog& d) {
    if (antes) antes();
    d.findChild<QLineEdit*>(QLatin1String(caixa))->setText(texto);
    d.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    return d.result();
  };
}
TAcao Esc() {
  return [](QDialog& d) {
    QTest::keyClick(&d, Qt::Key_Escape);
    return d.result();
  };
}

class NumeracaoBancada : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    zuntest::GravaDocumentoNFe([](const QString& s) { Executa(s); }, zuntest::DocumentoNFe::kCodigo, false);
    Executa("update venda set nota_numero = 77 where codvenda = 100");
    Executa("delete from venda where codvenda = 120");
    Executa("set generator GEN_NFE to 300");
    ui = std::make_unique<zuntest::TRoteiroUI>();
    ui->ResponderSempre(QVariant(int(mrOk)));
    w = std::make_unique<TfrmRQ_Entr_Nota_Fiscal>();
    w->aplicaModo(QStringLiteral("ZUNNFE.EXE"));
    w->show();
    w->HoraServico = [] { return QTime(14, 37); };  // code 14 + 3 + 1
    ASSERT_TRUE(w->TBNotas_Lancadas->Locate(QStringLiteral("CODVENDA"), 100));
    w->MostraPagina(QStringLiteral("EDICAO"));
  }
  void TearDown() override {
    w.reset();
    ui.reset();
  }
  void Clica() { QTest::mouseClick(w->lbNumeroNota, Qt::LeftButton); }
  static QString Numero() { return Valor("select nota_numero from venda where codvenda = 100").toString(); }
  std::unique_ptr<zuntest::TRoteiroUI> ui;
  std::unique_ptr<TfrmRQ_Entr_Nota_Fiscal> w;
};

TEST_F(NumeracaoBancada, ServiceCodeByTheTimeOfDay) {
  const struct {
    QTime hora;
    int codigo;
  } casos[] = {{QTime(0, 0), 1}, {QTime(0, 9), 1}, {QTime(14, 37), 18}, {QTime(23, 59), 29}};
  for (const auto& c : casos)
    EXPECT_EQ(TNumeracaoNFe::CodigoServico(c.hora), c.codigo) << c.hora.toString().toStdString();
}

TEST_F(NumeracaoBancada, RenumberingTable) {
  // A wrong code: nothing changes and the workbench stays open.
  ui->Responder(Digita("edSenha", QStringLiteral("17")));
  Clica();
  EXPECT_EQ(ui->Vistos().size(), 1);
  EXPECT_EQ(Numero(), QStringLiteral("77"));
  EXPECT_TRUE(w->isVisible());

  // Esc on either dialog.
  for (int i = 0; i < 2; ++i) {
    ui->Limpar();
    ui->ResponderSempre(QVariant(int(mrOk)));
    if (i == 0) {
      ui->Responder(Esc());
    } else {
      ui->Responder(Digita("edSenha", QStringLiteral("18"))).Responder(Esc());
    }
    Clica();
    EXPECT_EQ(Numero(), QStringLiteral("77"));
    EXPECT_TRUE(w->isVisible());
  }

  // The right code: the next number shown; "12a" and 0 refused; 501 taken.
  ui->Limpar();
  ui->ResponderSempre(QVariant(int(mrOk)));
  QString mostrado;
  QStringList recusas;
  ui->Responder(Digita("edSenha", QStringLiteral("18"))).Responder([&](QDialog& d) {
    auto* nota = d.findChild<QLineEdit*>(QStringLiteral("edNota"));
    mostrado = nota->text();
    for (const char* ruim : {"12a", "0", "1000000000"}) {
      nota->setText(QLatin1String(ruim));
      d.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
      if (d.result() != QDialog::Accepted) recusas << QLatin1String(ruim);
    }
    nota->setText(QStringLiteral("501"));
    d.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    return d.result();
  });
  Clica();
  EXPECT_EQ(mostrado, QStringLiteral("301"));
  EXPECT_EQ(recusas, (QStringList{"12a", "0", "1000000000"}));
  EXPECT_EQ(ui->Mensagens().count(QStringLiteral("O número informado é inválido.")), 3);
  EXPECT_EQ(Numero(), QStringLiteral("501"));
  EXPECT_EQ(w->TBNotas_Lancadas->FieldByName(QStringLiteral("NOTA_NUMERO")).AsString(),
            QStringLiteral("501"));
  EXPECT_EQ(TEmissaoNFe::ReservaNumeroNFe(Dados()), 502);

  // A number not above the largest authorised one asks first; No changes nothing.
  Executa(
      "insert into venda (codvenda, saidaentrada, statusnfe, nota_numero, codloja) values (120, 1, '100', "
      "700, 0)");
  ui->Limpar();
  ui->ResponderSempre(QVariant(int(mrOk)));
  ui->Responder(Digita("edSenha", QStringLiteral("18")))
      .Responder(Digita("edNota", QStringLiteral("650")))
      .Responder(int(mrNo));
  Clica();
  EXPECT_TRUE(ui->Mensagens().contains(
      QStringLiteral("O número informado já foi usado por uma NF-e autorizada. Deseja continuar?")));
  EXPECT_EQ(Numero(), QStringLiteral("501"));

  // The generator statement fails: the error shown, the document's number as it was.
  ui->Limpar();
  ui->ResponderSempre(QVariant(int(mrOk)));
  ui->Responder(Digita("edSenha", QStringLiteral("18")))
      .Responder(Digita("edNota", QStringLiteral("800"), [] { Executa("drop generator GEN_NFE"); }));
  Clica();
  Executa("create generator GEN_NFE");
  EXPECT_EQ(Numero(), QStringLiteral("501"));
  EXPECT_EQ(ui->Mensagens().size(), 1);
  EXPECT_TRUE(w->isVisible());
}

TEST_F(NumeracaoBancada, AnAuthorisedDocumentIsNotRenumbered) {
  for (const char* status : {"150", " 100 "}) {
    Executa(
        QStringLiteral("update venda set statusnfe = '%1' where codvenda = 100").arg(QLatin1String(status)));
    w->ReabreDocumento(100);
    ui->Limpar();
    Clica();
    EXPECT_TRUE(ui->Vistos().isEmpty()) << status;
  }
}

}  // namespace
