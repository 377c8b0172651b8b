// The address labels: who gets a label by birthday and by city, the phone text, and the labels'
// PDF from the template of "rel" (or the missing-template warning).
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "core/lxquery.h"
#include "core/report/janelapreview.h"
#include "core/rqdados.h"
#include "registry/clients/frmovetiquetasclientes.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/pdfleitura.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/ui/roteiroui.h"

namespace {

// Checks the address labels at two levels: the query that picks the clients, and the dialog that
// prints them. Nomes asks the dialog class for its SQL and runs it directly, so each filter can be
// compared as a list of names. The PDF test then presses the OK button, first without a template
// and then with one copied into the suite's folder, and reads the text of the exported file. Both
// levels share the seven clients written by SetUp, whose birthdays lie around the turn of the year
// and in spring.
class EtiquetasClientes : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    Executa(QStringLiteral("delete from clientes"));
    Executa(QStringLiteral("delete from cidades"));
    Executa(QStringLiteral("insert into cidades (cod_cidade, cidade, estado) values (1, 'CURITIBA', 'PR')"));
    // The birthday goes in quoted, but the city goes in as plain SQL so it can be null. Client 3
    // alone has no mobile number, for the phone text test.
    auto cliente = [](int cod, const char* nome, const char* nascimento, const char* cidade, int ativo,
                      int bloqueado) {
      Executa(QStringLiteral(
                  "insert into clientes (cod_cli, nome_razaosocial, datanascimento, cod_cidade, ativo, "
                  "bloqueado, fone_residencial, fone_celular, fone_comercial) values (%1, '%2', '%3', %4, "
                  "%5, %6, '111', %7, '333')")
                  .arg(cod)
                  .arg(QLatin1String(nome))
                  .arg(QLatin1String(nascimento))
                  .arg(QLatin1String(cidade))
                  .arg(ativo)
                  .arg(bloqueado)
                  .arg(cod == 3 ? QStringLiteral("null") : QStringLiteral("'222'")));
    };
    cliente(1, "NATAL", "1980-12-28", "1", 0, 0);
    cliente(2, "ANO NOVO", "1990-01-02", "null", 0, 1);  // blocked, no city
    cliente(3, "DEZ JANEIRO", "1985-01-10", "1", 0, 0);
    cliente(4, "MARCO", "1970-03-25", "1", 0, 0);
    cliente(5, "ABRIL", "1975-04-05", "1", 0, 0);
    // This client and client 0 have birthdays inside the December range used below, so only the
    // deactivation and the key can keep them out.
    cliente(6, "DESATIVADO", "1980-12-29", "1", 1, 0);
    cliente(0, "CONSUMIDOR", "1980-12-30", "1", 0, 0);
  }
  // Sql returns the text and fills p with the parameters it needs for that mode; they must be
  // bound before Open.
  static QStringList Nomes(tfrmovetiquetasclientes::TModo modo, int cidade, QDate inicio, QDate fim) {
    QVariantMap p;
    TLXQuery q(nullptr, Dados().ZConnection1);
    q.SetSQL(tfrmovetiquetasclientes::Sql(modo, cidade, inicio, fim, p));
    for (auto it = p.cbegin(); it != p.cend(); ++it) q.ParamByName(it.key()).Value = it.value();
    q.Open();
    QStringList r;
    for (q.First(); !q.Eof(); q.Next()) r << q.FieldByName(QStringLiteral("NOME_RAZAOSOCIAL")).AsString();
    return r;
  }
};

TEST_F(EtiquetasClientes, QuemRecebeEtiqueta) {
  using M = tfrmovetiquetasclientes;
  // The range crosses the year end: 28 December and 2 January both fall inside, whatever the year
  // of birth. Comparing plain month and day between start and end would find nobody, as the start
  // is the greater. The blocked client still gets a label.
  EXPECT_EQ(Nomes(M::meAniversario, 0, QDate(2025, 12, 25), QDate(2026, 1, 5)),
            (QStringList{"ANO NOVO", "NATAL"}));
  EXPECT_EQ(Nomes(M::meAniversario, 0, QDate(2025, 3, 20), QDate(2025, 4, 10)),
            (QStringList{"ABRIL", "MARCO"}));
  // A client without a city only under "<<Todas Cidades>>"; deactivated clients and client 0 never.
  EXPECT_EQ(Nomes(M::meCidade, 0, {}, {}),
            (QStringList{"ANO NOVO", "ABRIL", "DEZ JANEIRO", "MARCO", "NATAL"}));
  EXPECT_EQ(Nomes(M::meCidade, 1, {}, {}), (QStringList{"ABRIL", "DEZ JANEIRO", "MARCO", "NATAL"}));
  QVariantMap p;
  TLXQuery q(nullptr, Dados().ZConnection1);
  q.SetSQL(M::Sql(M::meCidade, 0, {}, {}, p) + QString());
  q.Open();
  QStringList fones;
  for (q.First(); !q.Eof(); q.Next())
    if (q.FieldByName(QStringLiteral("NOME_RAZAOSOCIAL")).AsString() == QLatin1String("DEZ JANEIRO"))
      fones << q.FieldByName(QStringLiteral("TELEFONE")).AsString();
  // The missing mobile number leaves its place empty instead of making the whole joined text null.
  EXPECT_EQ(fones, QStringList{"RES:111, CEL:, COM:333"});
}

TEST_F(EtiquetasClientes, PdfUmaEtiquetaPorClienteOuAvisoSemModelo) {
  zuntest::TRoteiroUI ui;
  {
    tfrmovetiquetasclientes e;
    // The answer is queued before the click, because the warning opens during it. The dialog still
    // ends as accepted.
    ui.Responder(mrOk);
    e.btOK->click();
    EXPECT_EQ(ui.Mensagens(), QStringList{"o arquivo deste relatório não foi encontrado"});
    EXPECT_EQ(e.result(), QDialog::Accepted);
  }
  ui.Limpar();
  QDir().mkpath(Pasta() + QStringLiteral("/rel"));
  // QFile::copy does not overwrite, so a template left from before would make the copy fail.
  QFile::remove(Pasta() + QStringLiteral("/rel/etiquetasclientes.xml"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(ZUN_SOURCE_DIR "/rel/etiquetasclientes.xml"),
                          Pasta() + QStringLiteral("/rel/etiquetasclientes.xml")));
  QTemporaryDir pasta;
  const QString pdf = pasta.filePath(QStringLiteral("etiquetas.pdf"));
  tfrmovetiquetasclientes e;
  e.rbAniversario->setChecked(true);
  e.dtInicio->setDate(QDate(2025, 12, 25));
  e.dtFim->setDate(QDate(2026, 1, 5));
  // Answers the preview window by exporting what it shows. The cast to a reference throws if some
  // other dialog turns up.
  ui.Responder([&](QDialog& d) {
    EXPECT_TRUE(dynamic_cast<TJanelaPreview&>(d).ExportaPara(QStringLiteral("pdf"), pdf));
    return 0;
  });
  e.btOK->click();
  ASSERT_TRUE(QFile::exists(pdf));
  const QString texto = zuntest::pdf::textoDoPdf(pdf);
  // All clients share this home number, so counting it counts the labels: one each for NATAL and
  // ANO NOVO.
  EXPECT_EQ(texto.count(QStringLiteral("RES:111")), 2);
  EXPECT_TRUE(texto.contains(QStringLiteral("NATAL")));
  EXPECT_TRUE(texto.contains(QStringLiteral("ANO NOVO")));
  EXPECT_FALSE(texto.contains(QStringLiteral("MARCO")));
}

}  // namespace
