// The IBPT table: the CSV reader and its line errors, downloading from the loopback stand-in,
// the searches and the exports.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QLocale>

#include "../ajudantes.h"
#include "httpstandin.h"
#include "qt_gtest_print.h"
#include "services/lookups/ovibptax.h"
#include "testenv.h"

using zuntest::HttpStandIn;

namespace {

const QString kCabecalho =
    "codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;vigenciainicio;"
    "vigenciafim;"
    "chave;versao;fonte";

// A header and three lines, the second with 12 fields.
QString Tabela() {
  return kCabecalho + "\r\n" +
         "22021000;;0;\"Águas, incluídas as minerais; com açúcar\";4,2;13.45;18,00;0;01/01/2026;30/06/2026;"
         "A1B2C3;26.1.A;IBPT/empresometro.com.br\r\n" +
         "22011000;;0;Águas minerais;4,20;13,45;18;0;01/01/2026;30/06/2026;A1B2C3;26.1.A\r\n" +
         "  01.01;01;1;\"Serviço de \"\"teste\"\"\";5;6;0;2,5;01/01/2026;30/06/2026;A1B2C3;26.1.A;IBPT\r\n";
}

template <class F>
QString Mensagem(F&& f) {
  return zuntest::MensagemDaFalha(f);
}

}  // namespace

TEST(OvIBPTax, DivideLinha) {
  struct Caso {
    QString linha;
    QStringList campos;
  } casos[] = {{"a;b;c", {"a", "b", "c"}},
               {"a;;c;", {"a", "", "c", ""}},
               {"\"x;y\";\"di\"\"to\"", {"x;y", "di\"to"}},
               {"a;  b; \tc", {"a", "b", "c"}},
               {" a; b", {" a", "b"}},
               {"", {""}}};
  for (const Caso& c : casos) EXPECT_EQ(DividirLinhaIBPTax(c.linha), c.campos) << c.linha;
}

TEST(OvIBPTax, DownloadLeEntradasCabecalhoEErrosDeLinha) {
  HttpStandIn s;
  ASSERT_TRUE(s.Iniciar({{"/tabela.csv",
                          {HttpStandIn::RespostaBytes(200, Tabela().toUtf8(),
                                                      {{"Content-Type", "text/csv; charset=utf-8"}})}}}));
  TOvIBPTax t;
  QStringList erros;
  t.OnErroImportacao = [&](const QString& linha, const QString& erro) { erros << erro << linha; };
  EXPECT_EQ(Mensagem([&] { t.DownloadTabela(); }),
            "URL do arquivo .csv não foi informado em \"URLDownload!\"");
  t.URLDownload = " " + s.Url("/tabela.csv") + " ";
  ASSERT_TRUE(t.AbrirTabela(QString()));
  ASSERT_EQ(t.Itens.Count(), 2);
  EXPECT_EQ(erros.value(0),
            "Linha 3: Registro inválido, quantidade de colunas \"12\" diferente do esperado \"13\"!");
  EXPECT_TRUE(erros.value(1).startsWith("22011000;"));
  const TOvIBPTaxRegistro& a = t.Itens.Items(0);
  EXPECT_EQ(a.NCM, "22021000");
  EXPECT_EQ(a.Descricao, "Águas, incluídas as minerais; com açúcar");
  EXPECT_DOUBLE_EQ(a.FederalNacional, 4.2);
  EXPECT_DOUBLE_EQ(a.FederalImportado, 13.45);
  EXPECT_DOUBLE_EQ(a.Estadual, 18);
  const TOvIBPTaxRegistro& b = t.Itens.Items(1);
  EXPECT_EQ(b.NCM, "  01.01") << "as written; the searches trim it";
  EXPECT_EQ(b.Tabela, tabNBS);
  EXPECT_EQ(b.Descricao, "Serviço de \"teste\"");
  EXPECT_DOUBLE_EQ(b.Municipal, 2.5);
  EXPECT_EQ(t.VersaoArquivo, "26.1.A");
  EXPECT_EQ(t.ChaveArquivo, "A1B2C3");
  EXPECT_EQ(t.Fonte, "IBPT/empresometro.com.br");
  EXPECT_EQ(t.VigenciaInicio, TDateTime::EncodeDate(2026, 1, 1));
  EXPECT_EQ(t.VigenciaFim, TDateTime::EncodeDate(2026, 6, 30));

  // A blank name with lines already loaded reads nothing again.
  s.Parar();
  EXPECT_TRUE(t.AbrirTabela(QString()));
}

TEST(OvIBPTax, ArquivosRecusadosELinhasInvalidas) {
  TOvIBPTax t;
  QStringList erros;
  t.OnErroImportacao = [&](const QString&, const QString& erro) { erros << erro; };
  EXPECT_EQ(Mensagem([&] { t.AbrirTabela(QString()); }),
            "URL para download da tabela IBPT não foi informada!");
  EXPECT_EQ(Mensagem([&] { t.AbrirTabela("/nao/existe.csv"); }),
            "Arquivo informado \"/nao/existe.csv\" não encontrando!");
  EXPECT_EQ(Mensagem([&] { t.AbrirTabela(static_cast<const QStringList*>(nullptr)); }),
            "TStringList não pode ser vazio!");
  const QStringList vazia;
  EXPECT_EQ(Mensagem([&] { t.AbrirTabela(&vazia); }), "Arquivo de itens não foi baixado!");
  const QString soCabecalho = zuntest::makeTempDir("ibpt") + "/so.csv";
  ASSERT_TRUE(zuntest::writeFile(soCabecalho, kCabecalho.toUtf8() + "\r\n"));
  EXPECT_EQ(Mensagem([&] { t.AbrirTabela(soCabecalho); }), "Arquivo de itens não possui registros!");
  EXPECT_EQ(t.Itens.Count(), 0);

  // A blank table type adds nothing; one that is not a number keeps code, exception and zeros.
  const QStringList linhas{kCabecalho, "1;ex;;d;1;1;1;1;;;;;", "2;ex2;X;d;1;1;1;1;;;;;",
                           "3;;2;ok;1,5;0;0;0;;;;;"};
  QBuffer b;
  b.setData(linhas.join("\n").toLatin1());
  b.open(QIODevice::ReadOnly);
  EXPECT_TRUE(t.AbrirTabela(b));
  EXPECT_EQ(erros.value(0), "Linha 2: Registro inválido, registro em branco!");
  ASSERT_EQ(erros.size(), 2);
  EXPECT_TRUE(erros[1].startsWith("Linha 3: ")) << erros[1];
  ASSERT_EQ(t.Itens.Count(), 2);
  EXPECT_EQ(t.Itens.Items(0).NCM, "2");
  EXPECT_EQ(t.Itens.Items(0).Excecao, "ex2");
  EXPECT_EQ(t.Itens.Items(0).Descricao, "");
  EXPECT_EQ(t.Itens.Items(0).FederalNacional, 0);
  EXPECT_EQ(t.VersaoArquivo, "") << "the first data line lacks the header data";
}

TEST(OvIBPTax, Procurar) {
  TOvIBPTax t;
  EXPECT_EQ(Mensagem([&] { t.Procurar("1", "", tabNCM); }), "Tabela de itens ainda não foi aberta!");
  const QStringList linhas = Tabela().split("\r\n", Qt::SkipEmptyParts);
  ASSERT_TRUE(t.AbrirTabela(&linhas));
  EXPECT_NE(t.Procurar(" 22021000 ", "", tabNCM), nullptr);
  EXPECT_EQ(t.Procurar("22021000", "01", tabNCM), nullptr);
  ASSERT_NE(t.Procurar("01.01", " 01 ", tabNBS), nullptr);
  EXPECT_EQ(t.Procurar("0101", "01", tabNBS), nullptr) << "dots matter in an exact search";
  EXPECT_NE(t.Procurar(".01", "01", tabNBS, true), nullptr);
  QString ex, descricao;
  int tabela = -1;
  double fn = 0, fi = 0, es = 0, mu = 0;
  EXPECT_TRUE(t.Procurar("2021", ex, descricao, tabela, fn, fi, es, mu, true));
  EXPECT_EQ(descricao, "Águas, incluídas as minerais; com açúcar");
  EXPECT_DOUBLE_EQ(fi, 13.45);
  EXPECT_FALSE(t.Procurar("2021", ex, descricao, tabela, fn, fi, es, mu, false));
  EXPECT_TRUE(t.Procurar(".01", ex, descricao, tabela, fn, fi, es, mu, true));
  EXPECT_EQ(tabela, 1);
  EXPECT_DOUBLE_EQ(mu, 2.5);
}

TEST(OvIBPTax, Exportacoes) {
  TOvIBPTax t;
  EXPECT_EQ(Mensagem([&] { t.Exportar("/tmp/x", exTXT); }), "Tabela de itens ainda não foi aberta!");
  QStringList linhas{kCabecalho, "22021000;;0;Água & <gás>;4,2;13,45;18;0;;;;;",
                     "A&B;x<;1;Outro;0,5;0;0;0;;;;;"};
  ASSERT_TRUE(t.AbrirTabela(&linhas));
  const QString pasta = zuntest::makeTempDir("ibptexp");

  const QString txt = t.TextoExportado(exTXT);
  const QStringList txtLinhas = txt.split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(txtLinhas.size(), 2);
  EXPECT_EQ(txtLinhas[0].size(), 10 + 2 + 1 + 16 + 400);
  EXPECT_EQ(txtLinhas[0].left(29), "22021000    00420134518000000");
  EXPECT_EQ(txtLinhas[1].left(29), "A&B       x<10050000000000000");

  EXPECT_EQ(t.TextoExportado(exCSV).section("\r\n", 0, 0),
            "\"22021000\";\"\";\"0\";\"4.2\";\"13.45\";\"18\";\"0\";\"Água & <gás>\";");
  EXPECT_EQ(t.TextoExportado(exDSV).section("\r\n", 0, 0),
            "\"22021000\",\"\",\"0\",\"4.2\",\"13.45\",\"18\",\"0\",\"Água & <gás>\"");
  EXPECT_EQ(t.TextoDelimitado("|", false).section("\r\n", 1, 1), "A&B|x<|1|0.5|0|0|0|Outro|");

  const QString xml = pasta + "/IBPTax.xml";
  t.Exportar(xml, exXML);
  const QByteArray bytes = zuntest::readFile(xml);
  EXPECT_TRUE(bytes.startsWith(
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><IBPTax><imposto><ncm>22021000</ncm>"));
  EXPECT_TRUE(bytes.contains("<ncm>A&amp;B</ncm><ex>x&lt;</ex>"));
  EXPECT_TRUE(bytes.contains("<descricao>\xC1gua &amp; &lt;g\xE1s&gt;</descricao>")) << "written in ANSI";
  EXPECT_TRUE(bytes.endsWith("</IBPTax>\r\n"));
  const auto lint = zuntest::run("xmllint", {"--noout", xml});
  EXPECT_EQ(lint.exitCode, 0) << lint.err.toStdString();

  const QString html = t.TextoExportado(exHTML);
  EXPECT_TRUE(html.contains("<title>Tabela Imposto no Cupom</title>"));
  EXPECT_TRUE(html.contains("#DCDCDC"));
  EXPECT_TRUE(html.contains("<th>Aliq. Federal Nacional</th>"));
  EXPECT_TRUE(html.contains("<td>" + QLocale().toString(13.45, 'g', 15) + "</td>"));
  EXPECT_TRUE(html.contains("<td>Água &amp; &lt;gás&gt;</td>"));
  EXPECT_TRUE(html.endsWith("</html>\r\n"));

  // An existing file is replaced.
  const QString csv = pasta + "/IBPTax.csv";
  ASSERT_TRUE(zuntest::writeFile(csv, QByteArray(5000, 'x')));
  t.Exportar(csv, exCSV);
  EXPECT_FALSE(zuntest::readFile(csv).contains('x' + QByteArray("xxxx")));
}
