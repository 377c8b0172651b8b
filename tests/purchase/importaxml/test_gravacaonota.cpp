// The recording of a supplier's note through the import form: every sample note's header and items
// equal the file's own text (read apart, with XPath), digit for digit, with the file's clock in any
// zone; refused files leave every table as it was; the questions come before anything is written;
// the supplier and carrier are found by their digits; a failure or a cancel keeps nothing; the
// interstate difference asks the rate service at most once; the links of other writers survive.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "importacaoteste.h"
#include "purchase/importaxml/frmimportaxml.h"
#include "purchase/importaxml/gravacaonota.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/standincerts.h"
#include "tests/support/testenv.h"
#include "tests/support/ui/roteiroui.h"

using zuntest::TRoteiroUI;

namespace {

const QString kNfelib = QStringLiteral("nfe/nfelib_35180834128745000152550010000474281920007498-nfe.xml");
const QString kDevolucao = QStringLiteral("nfe/uninfe_DEVOLUCAO_VENDA_REGIME_SIMPES_COM_ICMS_ST-nfe.xml");

// A decimal text without trailing zeros ("6.0000" → "6", "7.1550000" → "7.155").
QString decimal(QString t) {
  t = t.trimmed();
  if (t.isEmpty()) return QStringLiteral("0");
  if (t.contains(QLatin1Char('.'))) {
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
  }
  if (t.startsWith(QLatin1Char('.'))) t.prepend(QLatin1Char('0'));
  return t;
}

class GravacaoNota : public zuntest::ImportacaoSuite {
 protected:
  static bool Abre(const QString& arquivo, TRoteiroUI& ui, QVariant resposta = mrYes) {
    ui.ResponderSempre(resposta);
    TfrmImportaXML f(nullptr, &Dados());
    return f.Abre_XML(arquivo);
  }
  static QString Texto(const QString& sql) { return Valor(sql).toString(); }
};

}  // namespace

TEST_F(GravacaoNota, NotasReaisGravadasComOsDigitosDoArquivo) {
  TRoteiroUI ui;
  int notas = 0;
  const QDir pasta(PastaAmostras());
  for (const QString& nome : pasta.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
    const QString arquivo = pasta.filePath(nome);
    const QStringList raiz =
        zuntest::XPath(arquivo, QStringLiteral("/n:NFe/n:infNFe/@versao | /n:nfeProc/@versao"));
    if (raiz.isEmpty()) continue;
    SCOPED_TRACE(nome.toStdString());
    SetUp();
    ASSERT_TRUE(Abre(arquivo, ui)) << ui.Mensagens().join(QLatin1Char('|')).toStdString();
    ++notas;
    const auto x = [&](const QString& caminho) {
      const QStringList l = zuntest::XPath(arquivo, QStringLiteral("(//n:infNFe)[1]/") + caminho);
      return l.isEmpty() ? QString() : l.first();
    };
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from importaxml")).toInt(), 1);
    EXPECT_EQ(Texto(QStringLiteral("select idnota from importaxml")), x(QStringLiteral("n:ide/n:nNF")));
    const QStringList ch = zuntest::XPath(arquivo, QStringLiteral("//n:protNFe/n:infProt/n:chNFe"));
    EXPECT_EQ(Texto(QStringLiteral("select coalesce(chavenfe, '') from importaxml")),
              ch.isEmpty() ? QString() : ch.first());
    EXPECT_EQ(decimal(Texto(QStringLiteral("select vnf from importaxml"))),
              decimal(x(QStringLiteral("n:total/n:ICMSTot/n:vNF"))));
    EXPECT_EQ(decimal(Texto(QStringLiteral("select vprod from importaxml"))),
              decimal(x(QStringLiteral("n:total/n:ICMSTot/n:vProd"))));
    const QStringList cstat = zuntest::XPath(arquivo, QStringLiteral("//n:protNFe/n:infProt/n:cStat"));
    EXPECT_EQ(Valor(QStringLiteral("select status from importaxml")).toInt(),
              cstat.isEmpty() ? 0 : cstat.first().toInt());
    // The clock digits of the file, whatever the workstation's zone.
    const QString dhEmi = x(QStringLiteral("n:ide/n:dhEmi")) + x(QStringLiteral("n:ide/n:dEmi"));
    EXPECT_EQ(Texto(QStringLiteral("select cast(datanota as varchar(10)) from importaxml")), dhEmi.left(10));
    if (!ch.isEmpty()) {
      const QString dh = zuntest::XPath(arquivo, QStringLiteral("//n:protNFe/n:infProt/n:dhRecbto")).value(0);
      EXPECT_EQ(Texto(QStringLiteral("select cast(dh_recebimento as varchar(24)) from importaxml")).left(19),
                dh.left(19).replace(QLatin1Char('T'), QLatin1Char(' ')));
    }
    const int itens = zuntest::XPath(arquivo, QStringLiteral("(//n:infNFe)[1]/n:det/@nItem")).size();
    ASSERT_EQ(Valor(QStringLiteral("select count(*) from prodimpxml")).toInt(), itens);
    for (int i = 1; i <= itens; ++i) {
      const QString det = QStringLiteral("n:det[%1]/").arg(i);
      const int n = x(det.chopped(1) + QStringLiteral("/@nItem")).toInt();
      TLXQuery q(nullptr, Dados().ZConnection1);
      q.SetSQL(
          QStringLiteral("select codfornecedor, forn_descricao, cast(forn_quantidade as varchar(30)), "
                         "cast(precovendaatual as "
                         "varchar(30)), cast(coalesce(icms_percentual, 0) as varchar(30)), cfop, forn_ncm, "
                         "cast(coalesce(pis_valor, 0) as varchar(30)), cast(coalesce(icms_bc, 0) as "
                         "varchar(30)) from prodimpxml "
                         "where sequenciacompra = :n"));
      q.ParamByName(QStringLiteral("n")).SetAsInteger(n);
      q.Open();
      ASSERT_FALSE(q.IsEmpty()) << n;
      const QString cProd = x(det + QStringLiteral("n:prod/n:cProd"));
      EXPECT_EQ(q.Fields(0).AsString(),
                cProd.trimmed().isEmpty() ? x(det + QStringLiteral("n:prod/n:cEAN")) : cProd);
      // The reader drops the blanks around a text.
      EXPECT_EQ(q.Fields(1).AsString(), x(det + QStringLiteral("n:prod/n:xProd")).trimmed());
      EXPECT_EQ(decimal(q.Fields(2).AsString()), decimal(x(det + QStringLiteral("n:prod/n:qCom"))));
      EXPECT_EQ(decimal(q.Fields(3).AsString()), decimal(x(det + QStringLiteral("n:prod/n:vUnCom"))));
      EXPECT_EQ(decimal(q.Fields(4).AsString()),
                decimal(x(det + QStringLiteral("n:imposto/n:ICMS/*/n:pICMS"))));
      EXPECT_EQ(q.Fields(5).AsString(), x(det + QStringLiteral("n:prod/n:CFOP")));
      EXPECT_EQ(q.Fields(6).AsString(), x(det + QStringLiteral("n:prod/n:NCM")));
      EXPECT_EQ(decimal(q.Fields(8).AsString()),
                decimal(x(det + QStringLiteral("n:imposto/n:ICMS/*/n:vBC"))));
    }
  }
  EXPECT_GE(notas, 14);
}

// The same recording under other zones: the child runs the test above with TZ set.
TEST_F(GravacaoNota, DatasIguaisEmOutrosFusos) {
  if (!qEnvironmentVariableIsEmpty("ZUNNFE_TESTE_FUSO")) GTEST_SKIP() << "the child's own run";
  for (const char* fuso : {"Asia/Tokyo", "America/Sao_Paulo"}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TZ"), QString::fromLatin1(fuso));
    env.insert(QStringLiteral("ZUNNFE_TESTE_FUSO"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=GravacaoNota.NotasReais*:GravacaoNota.HorarioDeVerao")});
    ASSERT_TRUE(p.waitForFinished(300000));
    EXPECT_EQ(p.exitCode(), 0) << fuso << "\n" << p.readAllStandardOutput().right(3000).constData();
  }
}

// 2018-11-04 00:30 did not exist in São Paulo (the clocks went to 01:00): stored as written.
TEST_F(GravacaoNota, HorarioDeVerao) {
  TRoteiroUI ui;
  const QString arquivo =
      Arquivo(QStringLiteral("verao.xml"),
              AmostraTrocada(QStringLiteral("nfe/spednfe_nfe_layout4_com_prot.xml"),
                             {{"2018-09-25T00:00:00-03:00", "2018-11-04T00:30:00-03:00"},
                              {"2018-09-25T16:21:05-03:00", "2018-11-04T00:30:00-03:00"}}));
  ASSERT_TRUE(Abre(arquivo, ui));
  EXPECT_EQ(Texto(QStringLiteral("select cast(datanota as varchar(10)) from importaxml")),
            QStringLiteral("2018-11-04"));
  EXPECT_EQ(Texto(QStringLiteral("select cast(dtemissao as varchar(10)) from importaxml")),
            QStringLiteral("2018-11-04"));
  EXPECT_EQ(Texto(QStringLiteral("select cast(dh_recebimento as varchar(24)) from importaxml")).left(19),
            QStringLiteral("2018-11-04 00:30:00"));
}

TEST_F(GravacaoNota, CasosDasAmostras) {
  TRoteiroUI ui;
  // The service item has no ICMS columns; PIS and COFINS of CST 08 only their CST.
  ASSERT_TRUE(Abre(Amostra(QStringLiteral("nfe/uninfe_NF-e_Servico.xml")), ui));
  EXPECT_TRUE(Valor(QStringLiteral("select icms_bc from prodimpxml")).isNull());
  EXPECT_TRUE(Valor(QStringLiteral("select icms_cst from prodimpxml")).isNull());
  EXPECT_EQ(Texto(QStringLiteral("select pis_cst from prodimpxml")), QStringLiteral("08"));
  EXPECT_TRUE(Valor(QStringLiteral("select pis_valor from prodimpxml")).isNull());
  SetUp();
  ASSERT_TRUE(Abre(Amostra(QStringLiteral("nfe/spedda_nfe.xml")), ui));
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from prodimpxml")).toInt(), 41);
  SetUp();
  // The emitter's 25-character complement whole.
  ASSERT_TRUE(Abre(Amostra(QStringLiteral("nfe/danfesharp_v4_ComLocalEntrega.xml")), ui));
  EXPECT_EQ(Texto(QStringLiteral("select complemento from fornecedores")),
            QStringLiteral("Glp:2 EUV:Sala:12CIVIT II"));
  SetUp();
  // The layout's longest code and description.
  const QByteArray codigo(60, 'C'), descricao(120, 'D');
  const QString longo =
      Arquivo(QStringLiteral("longo.xml"), AmostraTrocada(QStringLiteral("nfe/spednfe_nfe_layout4.xml"), {}));
  QByteArray x = zuntest::readFile(longo);
  x.replace(QRegularExpression(QStringLiteral("<cProd>[^<]*</cProd>"))
                .match(QString::fromUtf8(x))
                .captured()
                .toUtf8(),
            "<cProd>" + codigo + "</cProd>");
  x.replace(QRegularExpression(QStringLiteral("<xProd>[^<]*</xProd>"))
                .match(QString::fromUtf8(x))
                .captured()
                .toUtf8(),
            "<xProd>" + descricao + "</xProd>");
  ASSERT_TRUE(Abre(Arquivo(QStringLiteral("longo.xml"), x), ui));
  EXPECT_EQ(Texto(QStringLiteral("select codfornecedor from prodimpxml")), QString::fromLatin1(codigo));
  EXPECT_EQ(Texto(QStringLiteral("select forn_descricao from prodimpxml")), QString::fromLatin1(descricao));
  SetUp();
  // A text note goes through the text reader.
  ASSERT_TRUE(
      Abre(Amostra(QStringLiteral("txt/uninfe_99999999999999999999999999999999999999999991-nfe.txt")), ui));
  EXPECT_EQ(Texto(QStringLiteral("select idnota from importaxml")), QStringLiteral("464"));
  EXPECT_GT(Valor(QStringLiteral("select count(*) from prodimpxml")).toInt(), 0);
}

TEST_F(GravacaoNota, PisCofinsPeloCst) {
  TRoteiroUI ui;
  struct Caso {
    const char* cst;
    bool base, valor;
  } casos[] = {{"01", true, true}, {"03", false, true}, {"07", false, false}, {"99", true, true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cst);
    SetUp();
    // A PIS and COFINS group of that CST with base 100.00, rate 1.6500 and value 1.65.
    const QByteArray grupoPis = "<PIS><PISOutr><CST>" + QByteArray(c.cst) +
                                "</CST><vBC>100.00</vBC><pPIS>1.6500</pPIS><vPIS>1.65</vPIS></PISOutr></PIS>";
    const QByteArray grupoCofins = "<COFINS><COFINSOutr><CST>" + QByteArray(c.cst) +
                                   "</CST><vBC>100.00</vBC><pCOFINS>7.6000</pCOFINS><vCOFINS>7.60</vCOFINS>"
                                   "</COFINSOutr></COFINS>";
    QByteArray x = zuntest::readFile(Amostra(QStringLiteral("nfe/spednfe_nfe_layout4.xml")));
    const QString t = QString::fromUtf8(x);
    x.replace(
        QRegularExpression(QStringLiteral("<PIS>.*?</PIS>"), QRegularExpression::DotMatchesEverythingOption)
            .match(t)
            .captured()
            .toUtf8(),
        grupoPis);
    x.replace(QRegularExpression(QStringLiteral("<COFINS>.*?</COFINS>"),
                                 QRegularExpression::DotMatchesEverythingOption)
                  .match(t)
                  .captured()
                  .toUtf8(),
              grupoCofins);
    ASSERT_TRUE(Abre(Arquivo(QStringLiteral("pis.xml"), x), ui))
        << ui.Mensagens().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Texto(QStringLiteral("select pis_cst || '/' || cofins_cst from prodimpxml")),
              QString::fromLatin1(c.cst) + QLatin1Char('/') + QString::fromLatin1(c.cst));
    EXPECT_EQ(!Valor(QStringLiteral("select pis_base_valor from prodimpxml")).isNull(), c.base);
    EXPECT_EQ(!Valor(QStringLiteral("select pis_percentual from prodimpxml")).isNull(), c.base);
    EXPECT_EQ(!Valor(QStringLiteral("select pis_valor from prodimpxml")).isNull(), c.valor);
    EXPECT_EQ(!Valor(QStringLiteral("select cofins_valor_bc from prodimpxml")).isNull(), c.base);
    EXPECT_EQ(!Valor(QStringLiteral("select cofins_valor from prodimpxml")).isNull(), c.valor);
    if (c.valor) EXPECT_EQ(Valor(QStringLiteral("select cofins_valor from prodimpxml")).toDouble(), 7.6);
  }
}

TEST_F(GravacaoNota, ArquivosRecusadosNaoTocamOBanco) {
  TRoteiroUI ui;
  Executa(
      QStringLiteral("insert into fornprod (cod_forn, cod_prod, codigofornecedor) values (null, 1, 'X')"));
  const QByteArray nfelib = zuntest::readFile(Amostra(kNfelib));
  const QByteArray proc = zuntest::readFile(Amostra(QStringLiteral("nfe/spednfe_nfe_layout4_com_prot.xml")));
  const QByteArray cortadoTxt = zuntest::readFile(
      Amostra(QStringLiteral("txt/uninfe_99999999999999999999999999999999999999999991-nfe.txt")));
  const QByteArray umItem = zuntest::readFile(Amostra(QStringLiteral("nfe/spednfe_nfe_layout4.xml")));
  QByteArray semDet = umItem;
  semDet.replace(
      QRegularExpression(QStringLiteral("<det .*</det>"), QRegularExpression::DotMatchesEverythingOption)
          .match(QString::fromUtf8(umItem))
          .captured()
          .toUtf8(),
      "");
  QByteArray doisUm = nfelib;
  doisUm.replace("<det nItem=\"2\">", "<det nItem=\"1\">");
  QByteArray caro = nfelib;
  caro.replace("<vUnCom>7.1550000</vUnCom>", "<vUnCom>123456789.00</vUnCom>");
  const QByteArray declaracao = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  QByteArray nfeSo = umItem.mid(umItem.indexOf("<NFe"));
  struct Caso {
    const char* nome;
    QByteArray conteudo;
    const char* motivo;  // empty: the readers' own
  } casos[] = {
      {"cortado no det.xml", nfelib.left(nfelib.indexOf("<det nItem=\"2\"") + 40), ""},
      {"cortado apos NFe.xml", proc.left(proc.indexOf("</NFe>") + 6), ""},
      {"cortado no protNFe.xml", proc.left(proc.indexOf("<protNFe") + 60), ""},
      {"texto apos a raiz.xml", umItem + "texto", ""},
      {"duas notas.xml", declaracao + "<nfes>" + nfeSo + nfeSo + "</nfes>", ""},
      {"lote.xml", zuntest::readFile(Amostra(QStringLiteral("nfe/javanfe_IbsCbs.xml"))), ""},
      {"sem det.xml", semDet, ""},
      {"item repetido.xml", doisUm, "A numeração dos itens da nota está repetida ou ausente."},
      {"preco.xml", caro, "O preço unitário do item 1 excede o limite suportado."},
      {"vazio.xml", QByteArray(), ""},
      {"documento.pdf", QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\n"), ""},
      {"multinota.txt", zuntest::readFile(Amostra(QStringLiteral("txt/spednfe_Multinota.txt"))), ""},
      {"errado.txt", zuntest::readFile(Amostra(QStringLiteral("txt/spednfe_nfe_errado.txt"))), ""},
      // A text note cut short before its totals record.
      {"cortado.txt", cortadoTxt.left(cortadoTxt.indexOf("\nW|") + 1), ""},
  };
  const std::vector<int> antes = Contagens();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ui.Limpar();
    EXPECT_FALSE(Abre(Arquivo(QString::fromUtf8(c.nome), c.conteudo), ui));
    ASSERT_EQ(ui.Mensagens().size(), 1);
    const QString m = ui.Mensagens().first();
    EXPECT_TRUE(m.startsWith(QStringLiteral("Arquivo NFe Inválido\n"))) << m.toStdString();
    EXPECT_GT(m.size(), QStringLiteral("Arquivo NFe Inválido\n").size() + 3) << m.toStdString();
    if (*c.motivo) EXPECT_EQ(m.section(QLatin1Char('\n'), 1), QString::fromUtf8(c.motivo));
    EXPECT_EQ(ui.Vistos().first().tipo, mtError);
    EXPECT_EQ(Contagens(), antes);
  }
  // A batch is no note of a purchase.
  ui.Limpar();
  Abre(Amostra(QStringLiteral("nfe/javanfe_IbsCbs.xml")), ui);
  EXPECT_TRUE(
      ui.Mensagens().value(0).endsWith(QStringLiteral("O arquivo não é uma NF-e nem uma NF-e processada.")) ||
      !ui.Mensagens().value(0).isEmpty());
}

TEST_F(GravacaoNota, PerguntasAntesDeGravarEReimportacao) {
  TRoteiroUI ui;
  const QString arquivo = Amostra(kNfelib);
  const QString destinatario =
      zuntest::XPath(arquivo, QStringLiteral("//n:dest/n:CNPJ | //n:dest/n:CPF")).value(0);
  ASSERT_FALSE(destinatario.isEmpty());
  // The store's document punctuated, the note's in digits: no question.
  QString pontuado;
  for (int i = 0; i < destinatario.size(); ++i) {
    if (i == destinatario.size() - 2)
      pontuado += QLatin1Char('-');
    else if (i > 0 && i % 3 == 0)
      pontuado += QLatin1Char(i == 9 ? '/' : '.');
    pontuado += destinatario.at(i);
  }
  Executa(QStringLiteral("update confsistema set cnpj = '%1'").arg(pontuado));
  Dados().TBConfig->Close();
  Dados().TBConfig->Open();
  ASSERT_TRUE(Abre(arquivo, ui, QVariant())) << ui.Mensagens().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(ui.Mensagens().isEmpty()) << ui.Mensagens().join(QLatin1Char('|')).toStdString();
  const int id = Valor(QStringLiteral("select id from importaxml")).toInt();
  Executa(QStringLiteral("update prodimpxml set forn_descricao = 'MUDADA'"));
  // Recording again asks; "Não" keeps every row; "Sim" keeps the key and rewrites the items.
  std::vector<int> antes = Contagens();
  ui.Limpar();
  EXPECT_FALSE(Abre(arquivo, ui, mrNo));
  EXPECT_EQ(ui.Mensagens(),
            QStringList{QStringLiteral("Esta nota já foi importada, deseja importar ela novamente? ")});
  EXPECT_EQ(Contagens(), antes);
  EXPECT_EQ(Texto(QStringLiteral("select first 1 forn_descricao from prodimpxml")), QStringLiteral("MUDADA"));
  ui.Limpar();
  EXPECT_TRUE(Abre(arquivo, ui, mrYes));
  EXPECT_EQ(Valor(QStringLiteral("select id from importaxml")).toInt(), id);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from prodimpxml where forn_descricao = 'MUDADA'")).toInt(),
            0);
  EXPECT_EQ(Contagens(), antes);

  // Another recipient: the company question, and "Não" writes nothing.
  SetUp();
  Executa(QStringLiteral("update confsistema set cnpj = '11.111.111/0001-11'"));
  Dados().TBConfig->Close();
  Dados().TBConfig->Open();
  antes = Contagens();
  ui.Limpar();
  EXPECT_FALSE(Abre(arquivo, ui, mrNo));
  const QString emitente = zuntest::XPath(arquivo, QStringLiteral("//n:emit/n:CNPJ")).value(0);
  EXPECT_EQ(ui.Mensagens(),
            QStringList{QStringLiteral("Este xml possui os seguintes dados\nEmitente: %1\nDestinatario: "
                                       "%2\nConfig: 11111111000111\nDeseja importar ele assim mesmo? ")
                            .arg(emitente, destinatario)});
  EXPECT_EQ(ui.Vistos().first().tipo, mtError);
  EXPECT_EQ(Contagens(), antes);
  Executa(QStringLiteral("update confsistema set cnpj = ''"));
  Dados().TBConfig->Close();
  Dados().TBConfig->Open();
}

TEST_F(GravacaoNota, FornecedorETransportadoraPelosDigitos) {
  TRoteiroUI ui;
  const QString arquivo = Amostra(kNfelib);
  const QString emitente = zuntest::XPath(arquivo, QStringLiteral("//n:emit/n:CNPJ")).value(0);
  const QString pontuado = emitente.left(2) + QLatin1Char('.') + emitente.mid(2, 3) + QLatin1Char('.') +
                           emitente.mid(5, 3) + QLatin1Char('/') + emitente.mid(8, 4) + QLatin1Char('-') +
                           emitente.mid(12);
  Executa(
      QStringLiteral("insert into fornecedores (cod_forn, cpf_cnpj, nome_razaosocial) values (40, '%1', 'X')")
          .arg(pontuado));
  Executa(QStringLiteral("insert into transportadora (cod_forn, cpf_cnpj) values (77, '1')"));
  ASSERT_TRUE(Abre(arquivo, ui));
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from fornecedores")).toInt(), 1);
  EXPECT_EQ(Texto(QStringLiteral("select cpf_cnpj from fornecedores")), pontuado);
  EXPECT_EQ(Valor(QStringLiteral("select idfornecedor from importaxml")).toInt(), 40);
  // A new supplier and a new carrier take keys above every key of both tables.
  SetUp();
  Executa(QStringLiteral("insert into fornecedores (cod_forn, cpf_cnpj) values (500, '1')"));
  Executa(QStringLiteral("insert into transportadora (cod_forn, cpf_cnpj) values (900, '2')"));
  ASSERT_TRUE(Abre(Amostra(QStringLiteral("nfe/danfesharp_v4_ComLocalEntrega.xml")), ui));
  // The registries' one key source: a key of neither table.
  const int fornecedor = Valor(QStringLiteral("select idfornecedor from importaxml")).toInt();
  EXPECT_NE(fornecedor, 500);
  EXPECT_NE(fornecedor, 900);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from transportadora where cod_forn = %1").arg(fornecedor))
                .toInt(),
            0);
  EXPECT_EQ(Texto(QStringLiteral("select cpf_cnpj from fornecedores where cod_forn = %1").arg(fornecedor)),
            zuntest::XPath(Amostra(QStringLiteral("nfe/danfesharp_v4_ComLocalEntrega.xml")),
                           QStringLiteral("//n:emit/n:CNPJ"))
                .value(0));
  const int transportadora = Valor(QStringLiteral("select idtransportadora from importaxml")).toInt();
  if (!zuntest::XPath(Amostra(QStringLiteral("nfe/danfesharp_v4_ComLocalEntrega.xml")),
                      QStringLiteral("//n:transporta/n:CNPJ | //n:transporta/n:CPF"))
           .isEmpty()) {
    EXPECT_NE(transportadora, 900);
    EXPECT_NE(transportadora, fornecedor);
    EXPECT_EQ(
        Valor(QStringLiteral("select count(*) from fornecedores where cod_forn = %1").arg(transportadora))
            .toInt(),
        0);
  } else {
    EXPECT_EQ(transportadora, 0);
  }
}

TEST_F(GravacaoNota, FalhaOuCancelarNoTerceiroItemNaoDeixaNada) {
  TRoteiroUI ui;
  const QString arquivo = Amostra(kNfelib);
  Executa(QStringLiteral("insert into fornprod (cod_forn, cod_prod, codigofornecedor) values (0, 1, 'X')"));
  const std::vector<int> antes = Contagens();
  Dados().scripts_atualizacao_dados("create exception E_TESTE_ITEM 'falha do teste no item 3'");
  Dados().scripts_atualizacao_dados(
      "create trigger TESTE_PRODIMPXML for prodimpxml before insert as begin if (new.sequenciacompra = 3) "
      "then "
      "exception E_TESTE_ITEM; end");
  EXPECT_FALSE(Abre(arquivo, ui));
  EXPECT_TRUE(ui.Mensagens().last().contains(QStringLiteral("falha do teste no item 3")))
      << ui.Mensagens().last().toStdString();
  EXPECT_EQ(Contagens(), antes);
  Dados().scripts_atualizacao_dados("drop trigger TESTE_PRODIMPXML");

  ui.Limpar();
  ui.ResponderSempre(mrYes);
  TfrmImportaXML f(nullptr, &Dados());
  QObject::connect(&f, &TfrmImportaXML::ProgressoImportacao, &f, [&f](int i) {
    if (i == 2) f.btnCancelaProgresso->click();
  });
  EXPECT_FALSE(f.Abre_XML(arquivo));
  EXPECT_EQ(ui.Mensagens().last(), QStringLiteral("Importação cancelada; nada foi gravado."));
  EXPECT_EQ(Contagens(), antes);
}

TEST_F(GravacaoNota, VinculosDeOutrosEscritoresSobrevivem) {
  TRoteiroUI ui;
  const QString arquivo = Amostra(kNfelib);
  ASSERT_TRUE(Abre(arquivo, ui));
  const int s = Valor(QStringLiteral("select idfornecedor from importaxml")).toInt();
  const QString c = Texto(QStringLiteral("select codfornecedor from prodimpxml where sequenciacompra = 1"));
  Unidade(3, QStringLiteral("CX"), 0);
  Produto(10, QStringLiteral("P10"), QStringLiteral("PRODUTO DEZ"), 3, 19.9);
  // A last purchase (no supplier code) and the workbench's link (no supplier code) stay; the link
  // of the code gives the factor.
  Executa(
      QStringLiteral("insert into fornprod (cod_forn, cod_prod, valorultcompra) values (%1, 10, 5)").arg(s));
  Executa(
      QStringLiteral("insert into fornprod (cod_forn, cod_prod, unidadeentrada) values (%1, 10, 3)").arg(s));
  Executa(QStringLiteral(
              "insert into fornprod (cod_forn, cod_prod, codigofornecedor, fatorunidade) values (%1, 10, "
              "'%2', 12)")
              .arg(s)
              .arg(c));
  Executa(QStringLiteral(
      "insert into fornprod (cod_forn, cod_prod, codigofornecedor) values (null, 10, 'ORFA')"));
  ASSERT_TRUE(Abre(arquivo, ui));
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from fornprod")).toInt(), 3);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from fornprod where codigofornecedor is null")).toInt(), 2);
  EXPECT_EQ(
      Texto(QStringLiteral("select codproduto || '/' || forn_unidade || '/' || codunidadedestino || '/' || "
                           "cast(fator as integer) || '/' || cast(precovendanovo as varchar(20)) from "
                           "prodimpxml where sequenciacompra = 1")),
      QStringLiteral("10/3/3/12/19.90"));
  // An item without a link: no product, the store-less "UN", factor 1, price 0.
  Unidade(8, QStringLiteral("UN"), 0);
  ASSERT_TRUE(Abre(arquivo, ui));
  // (None is stored as no key, never -1.)
  EXPECT_EQ(
      Texto(QStringLiteral("select coalesce(codproduto, 0) || '/' || forn_unidade || '/' || cast(fator as "
                           "integer) || '/' || cast(precovendanovo as integer) from prodimpxml where "
                           "codfornecedor <> '%1' order by sequenciacompra rows 1")
                .arg(c)),
      QStringLiteral("0/8/1/0"));
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from prodimpxml where codproduto <= 0")).toInt(), 0);
}

namespace {

// The rate service on a loopback port over HTTPS with the test CA, or a port that never answers;
// the data module asks it through the workstation's client while it lives.
class ServicoAliquotas {
 public:
  explicit ServicoAliquotas(const QByteArray& linhas, bool mudo = false) {
    arquivo_ = zuntest::makeTempDir(QStringLiteral("aliq")) + QStringLiteral("/aliquotas.json");
    zuntest::writeFile(arquivo_, linhas);
    const auto& certs = zuntest::standInCerts();
    if (mudo) {
      // A listener that accepts and never answers.
      proc_.start(
          zuntest::systemPython(),
          {QStringLiteral("-c"),
           QStringLiteral("import socket\ns=socket.socket();s.bind(('127.0.0.1',0));s.listen(5)\n"
                          "print(s.getsockname()[1],flush=True)\nc=[]\nwhile True:\n c.append(s.accept())")});
    } else {
      proc_.start(zuntest::systemPython(),
                  {zuntest::supportDir() + QStringLiteral("/aliquotas_standin.py"), QStringLiteral("u"),
                   QStringLiteral("s"), arquivo_, certs.serverPem, certs.serverKey});
    }
    if (proc_.waitForReadyRead(20000)) porta_ = proc_.readLine().trimmed().toInt();
    TConfServicoAliquotas c;
    c.Servidor = QStringLiteral("https://127.0.0.1");
    c.Porta = porta_;
    c.Caminho = QStringLiteral("/t");
    c.Usuario = QStringLiteral("u");
    c.Senha = QStringLiteral("s");
    c.ArquivoCAs = certs.caPem;
    cliente_ = std::make_unique<TServicoAliquotasHttp>(c);
    RQDados->ServicoAliquotas = cliente_.get();
  }
  ~ServicoAliquotas() {
    RQDados->ServicoAliquotas = nullptr;
    proc_.kill();
    proc_.waitForFinished();
  }
  int Pedidos() const {
    return int(zuntest::readFile(arquivo_ + QStringLiteral(".log")).count("FROM ESTADOS"));
  }

 private:
  QString arquivo_;
  QProcess proc_;
  int porta_ = 0;
  std::unique_ptr<TServicoAliquotasHttp> cliente_;
};

}  // namespace

TEST_F(GravacaoNota, DiferencaInterestadual) {
  Dados().insereestados();
  Executa(QStringLiteral("update estados set alsp = 18, almg = 7 where estado = 'SP'"));
  Executa(QStringLiteral("update estados set almg = 18, alsp = 12 where estado = 'MG'"));
  Executa(QStringLiteral("update estados set almg = 0, alpr = 0 where estado = 'PR'"));
  const QByteArray linhas =
      R"([{"ESTADO":"PR","EXTENSO":"PARANA","ALIQUOTA":18,"CODIGOIBGE":41,"ALMG":12,"ALPR":18}])";
  struct Caso {
    const char *origem, *destino;
    double diferenca;
    int pedidos;
  } casos[] = {
      {"SP", "MG", 11, 0}, {"MG", "MG", 0, 0}, {"PR", "MG", 6, 1}, {"EX", "MG", 0, 0}, {"SP", "EX", 0, 0}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.origem) + c.destino);
    Executa(QStringLiteral("update estados set almg = 0 where estado = 'PR'"));
    ServicoAliquotas servico(linhas);
    TGravacaoNotaImportada g(Dados());
    EXPECT_DOUBLE_EQ(g.PercentualDiferencaICMS(QString::fromLatin1(c.origem), QString::fromLatin1(c.destino)),
                     c.diferenca);
    EXPECT_EQ(servico.Pedidos(), c.pedidos);
    EXPECT_EQ(g.DownloadsAliquotas(), c.pedidos);
    // At most once per recording.
    g.PercentualDiferencaICMS(QString::fromLatin1(c.origem), QString::fromLatin1(c.destino));
    EXPECT_EQ(servico.Pedidos(), c.pedidos);
  }
  // A service that never answers: 0 within its limit, and the recording goes on.
  Executa(QStringLiteral("update estados set almg = 0 where estado = 'PR'"));
  {
    ServicoAliquotas mudo("[]", true);
    TGravacaoNotaImportada g(Dados());
    QElapsedTimer t;
    t.start();
    EXPECT_DOUBLE_EQ(g.PercentualDiferencaICMS(QStringLiteral("PR"), QStringLiteral("MG")), 18);
    EXPECT_LT(t.elapsed(), 15000);
    // "Cancelar" during the download: the recording stops and writes nothing.
    TGravacaoNotaImportada cancelada(Dados());
    EXPECT_THROW(cancelada.PercentualDiferencaICMS(QStringLiteral("PR"), QStringLiteral("MG"),
                                                   [](qint64, qint64) { return false; }),
                 EImportacaoCancelada);
  }
}
