// Reading of NF-e text-layout files: header and version tests, field conversion, record
// rules and real files of other emitters.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <QRegularExpression>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

#include "base/excecoes.h"
#include "fiscal/nfe/nfelayouttxt.h"
#include "fiscal/nfe/nfertxt.h"
#include "fiscal/nfe/nfew.h"
#include "tests/support/nfe/esquema.h"
#include "tests/support/nfe/notafixture.h"
#include "tests/support/testenv.h"

namespace {

// Reads the lines as a text file; returns the exception message, empty when it read.
QString ler(TNFe& nfe, const QStringList& linhas, bool* resultado = nullptr) {
  // Lines are handed straight to the reader, without CarregarArquivo. A read can fail in two ways:
  // LerTxt returns false for a header or version it does not know, or it throws for a fault in the
  // records. The returned text is empty in the first case too, so tests of that case must look at
  // resultado.
  TNFeRTXT r(nfe);
  r.ConteudoArquivo = linhas;
  try {
    const bool ok = r.LerTxt();
    // Not reached when LerTxt throws, so the caller's variable keeps its starting value. Callers
    // start it at the opposite of what they expect where a silent exception would otherwise pass.
    if (resultado) *resultado = ok;
  } catch (const EOvException& e) {
    return e.Message();
  }
  return QString();
}

// A whole note around the records: an item (H and I) when they hold none, and the totals
// record W after the last item when they lack it.
QStringList nota(const QString& versao, const QStringList& registros) {
  QStringList l{QStringLiteral("NOTAFISCAL|1|"),
                QStringLiteral("A|%1|NFe35180825028332000105550010000005021000005028").arg(versao)};
  l += registros;
  // Positions of the last H and the last W, or -1 when there is none. Identifiers are compared
  // whole, so W02 does not count as W.
  qsizetype h = -1, w = -1;
  for (qsizetype i = 0; i < l.size(); ++i) {
    const QString id = l[i].section(QLatin1Char('|'), 0, 0).toUpper();
    if (id == QLatin1String("H")) h = i;
    if (id == QLatin1String("W")) w = i;
  }
  if (h < 0) l << QStringLiteral("H|1||") << QStringLiteral("I|1|");
  // h is not updated when the item above is added, so the second condition covers that case. A W
  // placed before the last H also gets another one at the end, because the totals must follow the
  // last item.
  if (w < h || h < 0) l << QStringLiteral("W|");
  return l;
}

QStringList errosDeEsquema(const QByteArray& xml) {
  return zuntest::errosDeEsquema(xml, zuntest::esquemaNFe400());
}

QString arquivoTxt(const char* nome) {
  return zuntest::fixturesDir() + QStringLiteral("/nfe-samples/txt/") + QString::fromLatin1(nome);
}

// The marker may have text before it and need not carry a count, but it must be in capitals and
// whole. An unknown header gives false with no message, which is why both the empty text and the
// flag are checked.
TEST(NFeRTXT, CabecalhoAceitoSoNasFormasConhecidas) {
  struct Caso {
    const char* linha;
    bool aceito;
  } casos[] = {{"NOTAFISCAL|1|", true},   {"NOTA FISCAL|1", true},  {"NOTAFISCAL", true},
               {"XX NOTAFISCAL|1", true}, {"notafiscal|1|", false}, {"nota fiscal|1", false},
               {"NOTA|1|", false}};
  for (const auto& c : casos) {
    TNFe nfe;
    bool ok = false;
    QStringList l = nota(QStringLiteral("4.00"), {});
    l[0] = QString::fromLatin1(c.linha);
    EXPECT_EQ(ler(nfe, l, &ok), QString()) << c.linha;
    EXPECT_EQ(ok, c.aceito) << c.linha;
  }
}

// The version is matched as text: 1.1 is not accepted for 1.10. The flag starts at true, so an
// exception would also fail the test.
TEST(NFeRTXT, VersaoForaDasQuatroDevolveFalsoSemTocarNaNota) {
  for (const char* v : {"4.01", "3.00", "1.1|", "abcd"}) {
    TNFe nfe;
    // A value set beforehand shows that the reader did not even clear the note. The B record has
    // 35 in cUF, so a 0 there shows that no record was read.
    nfe.infNFe.ID = QStringLiteral("antes");
    bool ok = true;
    EXPECT_EQ(ler(nfe, nota(QString::fromLatin1(v), {QStringLiteral("B|35|1|VENDA|")}), &ok), QString());
    EXPECT_FALSE(ok) << v;
    EXPECT_EQ(nfe.infNFe.ID, QStringLiteral("antes"));
    EXPECT_EQ(nfe.Ide.cUF, 0);
  }
  TNFe vazio;
  // A file with no lines takes the same way out: false, with no exception.
  bool ok = true;
  ler(vazio, {}, &ok);
  EXPECT_FALSE(ok);
}

TEST(NFeRTXT, LinhaAGuardaIdComoEstaEVersaoExata) {
  TNFe nfe;
  bool ok = false;
  QStringList l = nota(QStringLiteral("3.10"), {});
  l[1] = QStringLiteral("A|3.10|NFe123|");
  EXPECT_EQ(ler(nfe, l, &ok), QString());
  EXPECT_TRUE(ok);
  // What follows the second bar is kept whole, even the closing bar of the line. Other records
  // treat that bar as the end of a field.
  EXPECT_EQ(nfe.infNFe.ID, QStringLiteral("NFe123|"));
  EXPECT_EQ(nfe.infNFe.Versao(), 3.10);
}

// Calls LerCampo directly with a layout of one field. Integers keep just their digits, so 12.345-6
// gives 123456 and abc gives 0; decimals take a comma or a point; a blank date is 0.
TEST(NFeRTXT, ConversaoDeCampos) {
  struct Caso {
    TfisTipoCampo tipo;
    const char* texto;
    QVariant esperado;
  } casos[] = {
      {tcInt, "12.345-6", 123456},
      {tcInt, "", 0},
      {tcInt, "abc", 0},
      {tcStr, "  A &amp; B  ", QStringLiteral("A & B")},
      {tcEsp, "  x ", QStringLiteral("x ")},  // leading blanks go, trailing stay
      {tcStr, "\u00A7abc", QString()},
      {tcDe2, "12,5", 12.5},
      {tcDe4, "0.1234", 0.1234},
      {tcDe2, "", 0.0},
      {tcDat, "2018-08-13", TDateTime::EncodeDate(2018, 8, 13).value()},
      {tcDatHor, "2018-08-13T17:28:10-03:00", TDateTime::EncodeDateTime(2018, 8, 13, 17, 28, 10).value()},
      {tcHor, "09:05:01", TDateTime::EncodeTime(9, 5, 1).value()},
      {tcDat, " ", 0.0},
  };
  for (const auto& c : casos) {
    TNFe nfe;
    TNFeRTXT r(nfe);
    // In a layout line U+00A7 opens the record and U+00A8 ends a field name. The name is in
    // capitals here and in lower case in the call below, so the lookup must not depend on case.
    r.LayoutArquivoTXT = {QStringLiteral("\u00A7Z|CAMPO\u00A8")};
    r.ID = QStringLiteral("Z");
    // LerCampo takes its value from Registro, using the position that the layout line of the same
    // ID gives the field. ID, layout and record must therefore be set together before the call.
    r.Registro = QStringLiteral("\u00A7Z|") + QString::fromUtf8(c.texto) + QStringLiteral("|");
    const QVariant v = r.LerCampo(c.tipo, QStringLiteral("campo"));
    // Dates are compared as day numbers and so fall in this branch with the decimals. One second
    // is about 0.0000116 of a day, far above the tolerance, so a time wrong by a second still
    // fails.
    if (c.esperado.typeId() == QMetaType::Double)
      EXPECT_NEAR(v.toDouble(), c.esperado.toDouble(), 1e-9) << c.texto;
    else
      EXPECT_EQ(v, c.esperado) << c.texto;
  }
}

// A decimal with both a point and a comma is refused, while an integer drops such signs. The
// eleven nines do not fit in 32 bits, 30 February and hour 25 do not exist, and with tcDe6 even a
// plain 1 is refused.
TEST(NFeRTXT, CampoInvalidoLevantaMensagemComTagEConteudo) {
  struct Caso {
    TfisTipoCampo tipo;
    const char* texto;
  } casos[] = {
      {tcDe2, "1.234,56"}, {tcInt, "99999999999"}, {tcDat, "2018-02-30"}, {tcHor, "25:00:00"}, {tcDe6, "1"}};
  for (const auto& c : casos) {
    TNFe nfe;
    TNFeRTXT r(nfe);
    r.LayoutArquivoTXT = {QStringLiteral("\u00A7Z|VCAMPO\u00A8")};
    r.ID = QStringLiteral("Z");
    r.Registro = QStringLiteral("\u00A7Z|") + QString::fromLatin1(c.texto) + QStringLiteral("|");
    try {
      r.LerCampo(c.tipo, QStringLiteral("vCampo"));
      // Reports the failure without leaving the loop, so the remaining rows still run.
      ADD_FAILURE() << c.texto;
    } catch (const EOvException& e) {
      // The field is named as the caller wrote it, not in the capitals of the layout. The line
      // number seen in other messages is put in front by LerTxt, which is not involved here.
      EXPECT_EQ(e.Message(), QStringLiteral("Erro ao ler o campo vCampo. Conteúdo inválido = ") +
                                 QString::fromLatin1(c.texto));
    }
  }
}

// Fields count from 1 after the record identifier, and 0 means that the name is not in the line.
// CN must not be found inside CNF, or a value would be taken from the wrong field.
TEST(NFeRTXT, PosicaoDoCampoNaLinhaDoLayout) {
  const QString l = QStringLiteral("\u00A7B|CUF\u00A8|CNF\u00A8|NATOP\u00A8");
  EXPECT_EQ(TNFeRTXT::LocalizarPosicaoTAG(QStringLiteral("CUF"), l), 1);
  EXPECT_EQ(TNFeRTXT::LocalizarPosicaoTAG(QStringLiteral("NATOP"), l), 3);
  EXPECT_EQ(TNFeRTXT::LocalizarPosicaoTAG(QStringLiteral("CN"), l), 0);  // whole names only
}

TEST(NFeRTXT, RegrasDosRegistros) {
  TNFe nfe;
  // One file joins the rules that depend on the order of records: details go to the latest H, and
  // a seal (X33) to the latest volume (X26). It also has a record in lower case and an empty line,
  // neither of which may stop the read.
  const QString erro = ler(
      nfe, nota(QStringLiteral("4.00"),
                {QStringLiteral(
                     "B|35|502|VENDA|55|1|502|2018-08-13T17:28:10-03:00||1|1|3550308|1|1|8|1|1|1|1|0|4.0|||"),
                 QStringLiteral("C|EMPRESA|FANT|1409||||3|"),
                 QStringLiteral("C02|25028332000105|"),
                 QStringLiteral("C02A|12345678909|"),
                 QStringLiteral("C05|RUA|1||BAIRRO|3550308|SAO PAULO|SP|02334130||||"),
                 QStringLiteral("E|CLIENTE|1|1423|||a@b.com|"),
                 QStringLiteral("E02|17812455000295|"),
                 QStringLiteral("e03|12345678909|"),
                 QStringLiteral(""),
                 QStringLiteral("F|RUA|1||B|3550308|SP|SP|1||||||"),
                 QStringLiteral("H|5||"),
                 QStringLiteral("I|A1|"),
                 QStringLiteral("K|123|MOTIVO|10.50|"),
                 QStringLiteral("L|0|AB12-X|C9|PISTOLA|"),
                 QStringLiteral("N10A|0|10|||||||||||||||"),
                 QStringLiteral("O07|50|10.00|"),
                 QStringLiteral("O10|100.00|10.00||"),
                 QStringLiteral("H|9||"),
                 QStringLiteral("I|B2|"),
                 QStringLiteral("I80|L1|1.5|2018-01-01|2019-01-01||"),
                 QStringLiteral("I80|L2|2|||"),
                 QStringLiteral("N10A|0|00|"),
                 QStringLiteral("H|12||"),
                 QStringLiteral("I|C3|"),
                 QStringLiteral("W|"),
                 QStringLiteral("X26|3|CX|||1.000|2.000|"),
                 QStringLiteral("X33|L1|")}));
  ASSERT_EQ(erro, QString());
  EXPECT_EQ(nfe.Ide.cNF, 502);
  EXPECT_EQ(nfe.Ide.dEmi, TDateTime::EncodeDateTime(2018, 8, 13, 17, 28, 10));
  EXPECT_EQ(nfe.Emit.CNPJCPF, QStringLiteral("25028332000105"));  // C02A leaves the CNPJ
  // C05 leaves the country empty, and for the issuer that means Brazil.
  EXPECT_EQ(nfe.Emit.EnderEmit.cPais, 1058);
  EXPECT_EQ(nfe.Emit.EnderEmit.xPais, QStringLiteral("BRASIL"));
  // E02 came first with a CNPJ, and e03 in lower case replaced it. The issuer differs: its C02A
  // does not replace the C02 already read.
  EXPECT_EQ(nfe.Dest.CNPJCPF, QStringLiteral("12345678909"));  // the last document wins
  EXPECT_EQ(nfe.Retirada.cPais, 0);                            // no country default for places
  ASSERT_EQ(nfe.Det.Count(), 3);
  // Items are numbered by position: the H records say 5, 9 and 12, and the note has 1, 2 and 3.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(nfe.Det[i]->Prod.nItem, i + 1);
  const auto* d1 = nfe.Det[0];
  EXPECT_EQ(d1->Prod.cProd, QStringLiteral("A1"));
  EXPECT_EQ(d1->Prod.qCom, Currency());
  ASSERT_EQ(d1->Prod.med.Count(), 1);
  EXPECT_EQ(d1->Prod.med[0]->cProdANVISA, QStringLiteral("123"));
  EXPECT_EQ(d1->Prod.med[0]->vPMC, Currency::fromDouble(10.5));
  ASSERT_EQ(d1->Prod.arma.Count(), 1);
  EXPECT_EQ(d1->Prod.arma[0]->nSerie, QStringLiteral("AB12-X"));  // serials keep their letters
  // N10A with CST 10 becomes the partition value, while the same record with CST 00 in the second
  // item stays the ordinary cst00.
  EXPECT_EQ(d1->Imposto.ICMS.CST, cstPart10);
  EXPECT_EQ(d1->Imposto.IPI.vIPI, Currency::fromDouble(10));  // an empty O10 value keeps O07's
  // Each I80 adds an entry to the item, also when its dates are blank.
  EXPECT_EQ(nfe.Det[1]->Prod.rastro.Count(), 2);
  EXPECT_EQ(nfe.Det[1]->Imposto.ICMS.CST, cst00);
  ASSERT_EQ(nfe.Transp.Vol.Count(), 1);
  EXPECT_EQ(nfe.Transp.Vol[0]->Lacres.Count(), 1);
}

// The same identifier has different fields in each version. In 3.10 K holds batch, quantity, two
// dates and price; in 4.00 it holds the ANVISA code, the exemption reason and the price.
TEST(NFeRTXT, RegistroKSegueAVersao) {
  TNFe n310, n400;
  ASSERT_EQ(
      ler(n310, nota(QStringLiteral("3.10"), {QStringLiteral("H|1||"), QStringLiteral("I|1|"),
                                              QStringLiteral("K|LOTE|2.5|2018-01-02|2019-03-04|9.90|")})),
      QString());
  ASSERT_EQ(ler(n400, nota(QStringLiteral("4.00"), {QStringLiteral("H|1||"), QStringLiteral("I|1|"),
                                                    QStringLiteral("K|123|MOTIVO|9.90|")})),
            QString());
  const auto* m3 = n310.Det[0]->Prod.med[0];
  EXPECT_EQ(m3->nLote, QStringLiteral("LOTE"));
  EXPECT_EQ(m3->qLote, Currency::fromDouble(2.5));
  // The validity is the fourth value of the record, the second of its two dates.
  EXPECT_EQ(m3->dVal, TDateTime::EncodeDate(2019, 3, 4));
  EXPECT_EQ(m3->vPMC, Currency::fromDouble(9.9));
  // The first value is a batch in one version and a code in the other, so the field of the other
  // version must stay empty. The same is checked for nLote in the 4.00 note.
  EXPECT_TRUE(m3->cProdANVISA.isEmpty());
  const auto* m4 = n400.Det[0]->Prod.med[0];
  EXPECT_EQ(m4->xMotivoIsencao, QStringLiteral("MOTIVO"));
  EXPECT_TRUE(m4->nLote.isEmpty());
  EXPECT_EQ(m4->vPMC, Currency::fromDouble(9.9));
}

TEST(NFeRTXT, ErrosNomeiamALinha) {
  struct Caso {
    QStringList registros;
    const char* trecho;
  } casos[] = {
      {{QStringLiteral("I|A1|")}, "Linha 3"},  // item before any H
      {{QStringLiteral("H|1||"), QStringLiteral("I|1|"), QStringLiteral("I25|1|1|F|0||")},
       "Linha 5"},                              // addition without DI
      {{QStringLiteral("X33|L|")}, "Linha 3"},  // seal without a volume
      {{QStringLiteral("H|1||"), QStringLiteral("I|1|"), QStringLiteral("X26|-3|CX|")},
       "Linha 5"},  // a count with a sign
      {{QStringLiteral("B|35|1|V|55|1|1|2018-13-01T00:00:00|")}, "Erro ao ler o campo dhEmi"},
  };
  for (const auto& c : casos) {
    TNFe nfe;
    const QString erro = ler(nfe, nota(QStringLiteral("4.00"), c.registros));
    EXPECT_TRUE(erro.contains(QString::fromUtf8(c.trecho))) << erro.toStdString();
  }
}

TEST(NFeRTXT, SegundaNotaNoArquivoRecusada) {
  TNFe nfe;
  TNFeRTXT r(nfe);
  // Loading accepts a file with several notes; the refusal comes from LerTxt.
  ASSERT_TRUE(r.CarregarArquivo(arquivoTxt("spednfe_Multinota.txt")));
  try {
    r.LerTxt();
    FAIL() << "lido";
  } catch (const EOvException& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("mais de uma nota"))) << e.what();
  }
  // A path that does not exist gives false, not an exception.
  EXPECT_FALSE(TNFeRTXT(nfe).CarregarArquivo(QStringLiteral("/nao/existe.txt")));
}

// A sample note cut or damaged in the ways a supplier's file arrives, each with its exact
// outcome: a file that is not whole or an amount that is not one is refused naming the line,
// and nothing is read into the note.
TEST(NFeRTXT, ArquivosCortadosOuDanificadosCadaDesfecho) {
  TNFeRTXT amostra(*std::make_unique<TNFe>());
  ASSERT_TRUE(amostra.CarregarArquivo(arquivoTxt("spednfe_nfe_4.00_local_01.txt")));
  const QStringList inteira = amostra.ConteudoArquivo;  // lines 10, 24, 36, 48: H; 60: W; 61: W02
  // The rows below address the sample by line number. If the file is changed and its records move,
  // the test stops here instead of damaging the wrong lines.
  ASSERT_TRUE(inteira[59] == QLatin1String("W|") && inteira[23].startsWith(QLatin1String("H|2|")));
  // Both ends are included and count from 1, as in the messages: linhas(1, 24) takes indexes 0 to
  // 23 and so ends with the H of the second item.
  const auto linhas = [&](int de, int ate) { return inteira.mid(de - 1, ate - de + 1); };
  // Changes one line, counted from 1, in a copy of the sample. The expectation fails when the text
  // is not there, since the row would then read an undamaged file.
  const auto trocar = [&](int linha, const QString& de, const QString& para) {
    QStringList l = inteira;
    EXPECT_TRUE(l[linha - 1].contains(de)) << de.toStdString();
    l[linha - 1].replace(de, para);
    return l;
  };
  QStringList duasDeclaradas = inteira;
  duasDeclaradas[0] = QStringLiteral("NOTAFISCAL|2|");
  const QString noves(400, u'9');
  const struct Caso {
    const char* nome;
    QStringList linhas;
    QString recusa;  // empty: read
  } casos[] = {
      {"cut inside an item, before its I", linhas(1, 24),
       QStringLiteral(
           "Arquivo TXT incompleto na linha 24: o item do registro H da linha 24 não tem o seu registro I "
           "(produto).")},
      {"cut inside an item, after its I", linhas(1, 27),
       QStringLiteral("Arquivo TXT incompleto na linha 27: falta o registro W (totais) depois do último item "
                      "(registro H da linha 24).")},
      {"cut after an item", linhas(1, 35),
       QStringLiteral("Arquivo TXT incompleto na linha 35: falta o registro W (totais) depois do último item "
                      "(registro H da linha 24).")},
      {"without its totals records", linhas(1, 59) + inteira.mid(61),
       QStringLiteral("Arquivo TXT incompleto na linha 69: falta o registro W (totais) depois do último item "
                      "(registro H da linha 48).")},
      {"cut before any item", linhas(1, 9),
       QStringLiteral("Arquivo TXT incompleto na linha 9: a nota não tem nenhum item (registro H).")},
      {"one note fewer than the first record counts", duasDeclaradas,
       QStringLiteral(
           "Arquivo TXT incompleto na linha 1: o cabeçalho indica 2 nota(s), mas o arquivo contém 1.")},
      {"abc in vProd", trocar(11, QStringLiteral("|25.30|"), QStringLiteral("|abc|")),
       QStringLiteral("Linha 11 (registro I): Erro ao ler o campo vProd. Conteúdo inválido = abc")},
      {"0x10 in qCom", trocar(11, QStringLiteral("|10.0000|2.5300"), QStringLiteral("|0x10|2.5300")),
       QStringLiteral("Linha 11 (registro I): Erro ao ler o campo qCom. Conteúdo inválido = 0x10")},
      {"400 nines in vNF",
       trocar(61, QStringLiteral("|116.39|"), QLatin1Char('|') + noves + QLatin1Char('|')),
       QStringLiteral("Linha 61 (registro W02): Erro ao ler o campo vNF. Conteúdo inválido = "
                      "9999999999999999999999999999999999999999...")},
      {"past the highest amount in vNF",
       trocar(61, QStringLiteral("|116.39|"), QStringLiteral("|922337203685477.5808|")),
       QStringLiteral(
           "Linha 61 (registro W02): Erro ao ler o campo vNF. Conteúdo inválido = 922337203685477.5808")},
      {"a zero-padded vProd",
       trocar(11, QStringLiteral("|25.30|"), QStringLiteral("|000000000000025.30|")),
       {}},
      {"the highest whole amount in vNF",
       trocar(61, QStringLiteral("|116.39|"), QStringLiteral("|922337203685477.00|")),
       {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TNFe nfe;
    const QString erro = ler(nfe, c.linhas);
    // The whole message is compared, so a change in wording, line or quoted value shows up here.
    EXPECT_EQ(erro, c.recusa);
    if (!c.recusa.isEmpty()) {
      EXPECT_TRUE(nfe.infNFe.ID.isEmpty());
      EXPECT_EQ(nfe.Det.Count(), 0);
      EXPECT_EQ(nfe.Ide.nNF, 0);
    } else {
      ASSERT_EQ(nfe.Det.Count(), 4);
      EXPECT_EQ(nfe.Det[0]->Prod.vProd, Currency(25.3));
    }
  }
  // What an error quotes of a field of megabytes is its start.
  TNFe nfe;
  // 10 << 20 is 10,485,760 characters. The message may quote only the first 40 and then three
  // dots, as it does for the 400 nines.
  const QString erro = ler(nfe, trocar(11, QStringLiteral("|25.30|"),
                                       QLatin1Char('|') + QString(10 << 20, u'x') + QLatin1Char('|')));
  EXPECT_TRUE(
      erro.endsWith(QStringLiteral("Conteúdo inválido = ") + QString(40, u'x') + QStringLiteral("...")));
}

TEST(NFeRTXT, ArquivoComErrosFalhaNomeandoALinha) {
  TNFe nfe;
  TNFeRTXT r(nfe);
  // The file loads without complaint; its fault is found only when LerTxt compares the record with
  // the layout.
  ASSERT_TRUE(r.CarregarArquivo(arquivoTxt("spednfe_nfe_errado.txt")));
  try {
    r.LerTxt();
    FAIL() << "lido";
  } catch (const EOvException& e) {
    // Its IPI record O carries one value more than the layout's four fields.
    EXPECT_EQ(e.Message(), QStringLiteral("Linha 54 (registro O): o registro tem 5 campos, mas o layout 4.00 "
                                          "prevê 4 (valor a mais: \"999\")."));
  }
}

// The real 4.00 files of other emitters follow later revisions of the text layout (B with
// the intermediary indicator, I in the 3.10 shape or with cBenef only, W02 without the
// destination-state totals, the payments in YA01 records...): each reads into a note whose
// XML the 4.00 schema accepts, with its values in their own fields.
TEST(NFeRTXT, ArquivosReaisGeramXmlValido) {
  struct Caso {
    const char* arquivo;
    int itens;
    const char* cfop1;
    const char* cest1;
    double vProd, vNF;
    const char* tPag;
    double vPag;
  };
  const Caso casos[] = {
      {"spednfe_nfe_4.00_local_01.txt", 4, "5401", "1700700", 103.88, 116.39, "01", 116.39},
      {"spednfe_nota_4.00_sebrae.txt", 1, "5411", "2000800", 18.08, 18.08, "90", 18.08},
      {"uninfe_99999999999999999999999999999999999999999991-nfe.txt", 2, "6108", "2805700", 816.70, 857.54,
       "15", 857.54},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.arquivo);
    TNFe nfe;
    TNFeRTXT r(nfe);
    ASSERT_TRUE(r.CarregarArquivo(arquivoTxt(c.arquivo)));
    bool ok = false;
    // The result goes to a variable declared outside, because false and an exception are different
    // failures and each has its own assertion.
    ASSERT_NO_THROW(ok = r.LerTxt());
    ASSERT_TRUE(ok);
    ASSERT_EQ(nfe.Det.Count(), c.itens);
    EXPECT_EQ(nfe.Det[0]->Prod.CFOP, QString::fromLatin1(c.cfop1));
    EXPECT_EQ(nfe.Det[0]->Prod.CEST, QString::fromLatin1(c.cest1));
    EXPECT_EQ(nfe.Total.ICMSTot.vProd, Currency::fromDouble(c.vProd));
    EXPECT_EQ(nfe.Total.ICMSTot.vNF, Currency::fromDouble(c.vNF));
    ASSERT_EQ(nfe.pag.Count(), 1);
    // Compared by its code and not by the enumerator, so that the table can show what the file
    // itself contains.
    EXPECT_EQ(FormaPagamentoParaCodigo(nfe.pag[0]->tPag), QString::fromLatin1(c.tPag));
    EXPECT_EQ(nfe.pag[0]->vPag, Currency::fromDouble(c.vPag));
    // The NF-e schema requires a signature inside the NFe element, so these fields must be filled
    // before GerarXml for the check against the schema to pass.
    nfe.signature.DigestValue = QStringLiteral("ZGlnZXN0");
    nfe.signature.SignatureValue = QStringLiteral("YXNzaW5hdHVyYQ==");
    nfe.signature.X509Certificate = QStringLiteral("Y2VydGlmaWNhZG8=");
    TNFeW w(&nfe);
    w.GerarXml();
    const QStringList erros = errosDeEsquema(w.Gerador.ArquivoFormatoXML.toUtf8());
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QStringLiteral(" / ")).toStdString();
  }
}

// A 4.00 record is read by a later revision's line when its field count is that line's and
// not the count of the layout's own line; the W02 with the UF totals at its end only in files
// whose B carried the intermediary indicator.
TEST(NFeRTXT, RevisoesPosterioresDoLayout400PeloNumeroDeCampos) {
  // 22 fields, the count of the layout's own line. The next record has one more value, 1, between
  // indPres and procEmi. Read by the shorter line, it would give procEmi 1 and verProc 0.
  const QString b22 =
      QStringLiteral("B|35|1|VENDA|55|1|7|2018-08-13T17:28:10-03:00||1|1|3550308|1|1|8|2|1|0|3|0|V1|||");
  const QString b23 =
      QStringLiteral("B|35|1|VENDA|55|1|7|2018-08-13T17:28:10-03:00||1|1|3550308|1|1|8|2|1|0|3|1|0|V1|||");
  const QString fimI = QStringLiteral("5102|UN|2.0000|5.0000|10.00||UN|2.0000|5.0000|||||1|PED|7||");
  // 20 fields, with vProd in the 9th place, vNF in the 19th and vTotTrib in the 20th. The next
  // record only adds 4, 5 and 6 at the end.
  const QString w20 = QStringLiteral("W02|1|2|0|0|0|0|0|0|10.00|0|0|0|0|0|0|0|0|0|12.00|3.00|");
  const QString w23 = QStringLiteral("W02|1|2|0|0|0|0|0|0|10.00|0|0|0|0|0|0|0|0|0|12.00|3.00|4|5|6|");
  // registros go through nota(), which adds an item and the totals record when they are absent;
  // confere looks at the note only after a read without error.
  struct Caso {
    const char* nome;
    QStringList registros;
    std::function<void(const TNFe&)> confere;
  };
  const std::vector<Caso> casos = {
      {"B da tabela",
       {b22},
       [](const TNFe& n) {
         EXPECT_EQ(n.Ide.procEmi, peAplicativoContribuinte);
         EXPECT_EQ(n.Ide.verProc, QStringLiteral("V1"));
       }},
      {"B com indIntermed",
       {b23},
       [](const TNFe& n) {
         // Values on both sides of the added field are checked: indPres before it, procEmi and
         // verProc after it.
         EXPECT_EQ(n.Ide.indPres, pcTeleatendimento);
         EXPECT_EQ(n.Ide.procEmi, peAplicativoContribuinte);
         EXPECT_EQ(n.Ide.verProc, QStringLiteral("V1"));
       }},
      {"I da tabela (26 campos)",
       {QStringLiteral("H|1||"), QStringLiteral("I|P1||PROD|12345678|2805700|||||") + fimI},
       [](const TNFe& n) {
         EXPECT_EQ(n.Det[0]->Prod.CEST, QStringLiteral("2805700"));
         EXPECT_EQ(n.Det[0]->Prod.CFOP, QStringLiteral("5102"));
       }},
      {"I na forma da 3.10 (22 campos)",
       {QStringLiteral("H|1||"), QStringLiteral("I|P1||PROD|12345678||") + fimI},
       [](const TNFe& n) {
         // The shorter form has no CEST, so the CFOP comes four places earlier than in the table.
         EXPECT_EQ(n.Det[0]->Prod.CFOP, QStringLiteral("5102"));
         EXPECT_EQ(n.Det[0]->Prod.qCom, Currency::fromDouble(2));
         EXPECT_EQ(n.Det[0]->Prod.xPed, QStringLiteral("PED"));
         EXPECT_EQ(n.Det[0]->Prod.nItemPed, QStringLiteral("7"));
       }},
      {"I com cBenef (23 campos)",
       {QStringLiteral("H|1||"), QStringLiteral("I|P1||PROD|12345678|SP123456||") + fimI},
       [](const TNFe& n) {
         EXPECT_EQ(n.Det[0]->Prod.cBenef, QStringLiteral("SP123456"));
         EXPECT_EQ(n.Det[0]->Prod.CFOP, QStringLiteral("5102"));
       }},
      {"I com NVE a EXTIPI (27 campos)",
       {QStringLiteral("H|1||"), QStringLiteral("I|P1||PROD|12345678||2805700|||||") + fimI},
       [](const TNFe& n) {
         EXPECT_EQ(n.Det[0]->Prod.CEST, QStringLiteral("2805700"));
         EXPECT_EQ(n.Det[0]->Prod.CFOP, QStringLiteral("5102"));
       }},
      {"W02 sem os totais da UF (20 campos)",
       {w20},
       [](const TNFe& n) {
         EXPECT_EQ(n.Total.ICMSTot.vProd, Currency::fromDouble(10));
         EXPECT_EQ(n.Total.ICMSTot.vNF, Currency::fromDouble(12));
         EXPECT_EQ(n.Total.ICMSTot.vTotTrib, Currency::fromDouble(3));
       }},
      {"W02 de 23 campos segue a tabela sem indIntermed",
       {b22, w23},
       [](const TNFe& n) {
         // The table has the three UF totals before vProd, so vProd moves to the 12th place, where
         // this record has 0, and vNF to the 22nd, where it has 5. The count of 23 alone cannot
         // tell the two forms apart, and without the indicator in B the table wins.
         EXPECT_EQ(n.Total.ICMSTot.vFCPUFDest, Currency());
         EXPECT_EQ(n.Total.ICMSTot.vICMSUFDest, Currency());
         EXPECT_EQ(n.Total.ICMSTot.vProd, Currency());
         EXPECT_EQ(n.Total.ICMSTot.vNF, Currency::fromDouble(5));
       }},
      {"W02 de 23 campos com os totais da UF no fim depois de B com indIntermed",
       {b23, w23},
       [](const TNFe& n) {
         // The same W02 as in the row before, now after a B of 23 fields: vNF is again the 19th
         // value and the last three are the UF totals. The form of B must therefore be remembered
         // until W02 is read.
         EXPECT_EQ(n.Total.ICMSTot.vNF, Currency::fromDouble(12));
         EXPECT_EQ(n.Total.ICMSTot.vFCPUFDest, Currency::fromDouble(4));
         EXPECT_EQ(n.Total.ICMSTot.vICMSUFDest, Currency::fromDouble(5));
         EXPECT_EQ(n.Total.ICMSTot.vICMSUFRemet, Currency::fromDouble(6));
       }},
      {"W04C/E/G da revisão",
       {w20, QStringLiteral("W04c|1.50|"), QStringLiteral("W04e|2.50|"), QStringLiteral("W04g|3.50|")},
       [](const TNFe& n) {
         // The W02 of 20 fields has no place for these totals, so each comes from a record of its
         // own.
         EXPECT_EQ(n.Total.ICMSTot.vFCPUFDest, Currency::fromDouble(1.5));
         EXPECT_EQ(n.Total.ICMSTot.vICMSUFDest, Currency::fromDouble(2.5));
         EXPECT_EQ(n.Total.ICMSTot.vICMSUFRemet, Currency::fromDouble(3.5));
       }},
      {"YA da tabela (7 campos)",
       {QStringLiteral("YA|1|03|50.00|1|12345678000195|01|AUT1|")},
       [](const TNFe& n) {
         ASSERT_EQ(n.pag.Count(), 1);
         EXPECT_EQ(n.pag[0]->indPag, ipPrazo);
         EXPECT_EQ(n.pag[0]->tPag, fpCartaoCredito);
         EXPECT_EQ(n.pag[0]->CNPJ, QStringLiteral("12345678000195"));
         EXPECT_EQ(n.pag[0]->cAut, QStringLiteral("AUT1"));
       }},
      {"YA de troco e YA01 por pagamento",
       {QStringLiteral("YA|2.50|"), QStringLiteral("YA01|0|01|20.00|"), QStringLiteral("YA01||90|5.00|")},
       [](const TNFe& n) {
         // A YA with a single value is the change given and adds no payment; the two YA01 records
         // add one each. An empty indPag does not stop the second.
         EXPECT_EQ(n.pag.vTroco, Currency::fromDouble(2.5));
         ASSERT_EQ(n.pag.Count(), 2);
         EXPECT_EQ(n.pag[0]->tPag, fpDinheiro);
         EXPECT_EQ(n.pag[0]->vPag, Currency::fromDouble(20));
         EXPECT_EQ(n.pag[1]->tPag, fpSemPagamento);
       }},
      {"YA na forma da 3.10",
       {QStringLiteral("YA|15|857.54")},
       [](const TNFe& n) {
         // Two values are the form of payment and the amount, with no indPag before them. The last
         // field also counts without its closing bar.
         ASSERT_EQ(n.pag.Count(), 1);
         EXPECT_EQ(n.pag[0]->tPag, fpBoletoBancario);
         EXPECT_EQ(n.pag[0]->vPag, Currency::fromDouble(857.54));
       }},
      {"YA de 8 campos (cartão em CNPJ, tBand, cAut, tpIntegra)",
       {QStringLiteral("YA|0|04|9.90|12345678000195|02|A9|1||")},
       [](const TNFe& n) {
         // Here the CNPJ follows the amount and tpIntegra comes last, while the table's 7 fields
         // have tpIntegra before the CNPJ. The empty eighth field is what tells the two forms
         // apart.
         ASSERT_EQ(n.pag.Count(), 1);
         EXPECT_EQ(n.pag[0]->CNPJ, QStringLiteral("12345678000195"));
         EXPECT_EQ(n.pag[0]->tBand, bcMasterCard);
         EXPECT_EQ(n.pag[0]->cAut, QStringLiteral("A9"));
         EXPECT_EQ(n.pag[0]->tpIntegra, tiPagIntegrado);
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TNFe nfe;
    ASSERT_EQ(ler(nfe, nota(QStringLiteral("4.00"), c.registros)), QString());
    c.confere(nfe);
  }
  // The revisions belong to 4.00: under 3.10 the same record has values beyond its 16 fields.
  TNFe n310;
  // The value quoted is the 17th, the first beyond the layout. It is a zero, and a zero counts as
  // a value: only blank fields may go beyond the end.
  EXPECT_EQ(ler(n310, nota(QStringLiteral("3.10"), {w20})),
            QStringLiteral("Linha 3 (registro W02): o registro tem 20 campos, mas o layout 3.10 prevê 16 "
                           "(valor a mais: \"0\")."));
}

// Values beyond a record's fields stop the read naming the line; empty ones do not.
TEST(NFeRTXT, ValoresAlemDoLayoutParamALeitura) {
  // E03 has two blank fields too many and X has one, and both are read as if they ended earlier.
  TNFe nfe;
  EXPECT_EQ(
      ler(nfe, nota(QStringLiteral("4.00"), {QStringLiteral("E03|12345678909|||"), QStringLiteral("X|9||")})),
      QString());
  EXPECT_EQ(nfe.Dest.CNPJCPF, QStringLiteral("12345678909"));
  TNFe n2;
  EXPECT_EQ(
      ler(n2, nota(QStringLiteral("3.10"), {QStringLiteral("X|9|1|")})),
      QStringLiteral(
          "Linha 3 (registro X): o registro tem 2 campos, mas o layout 3.10 prevê 1 (valor a mais: \"1\")."));
  TNFe n3;
  EXPECT_TRUE(ler(n3, nota(QStringLiteral("4.00"), {QStringLiteral("N|x|")}))
                  .startsWith(QStringLiteral("Linha 3 (registro N)")));
}

}  // namespace

namespace {

// One data line of the record, its fields put in the order of the 4.00 layout line.
QString linhaTxt(const QString& id, const QMap<QString, QString>& valores) {
  // Field names and their order come from the program's own layout, so the tests need not repeat
  // them. A field without a value is written empty, and a key that the layout line does not have
  // is ignored without notice.
  const QStringList layout =
      CarregarLayoutTXT(QStringLiteral("4.00")).split(QRegularExpression(QStringLiteral("[\r\n]+")));
  for (const QString& l : layout) {
    // Drops everything up to the first > of the line. When there is none, indexOf gives -1 and the
    // whole line is kept.
    const QString registro = l.mid(l.indexOf(QLatin1Char('>')) + 1).trimmed();
    // The bar is part of the comparison, so C does not match C02 or C05.
    if (!registro.startsWith(id.toUpper() + QLatin1Char('|'))) continue;
    QString saida = id;
    for (QString nome : registro.split(QLatin1Char('|')).mid(1)) {
      nome.remove(QChar(0x00A8));
      saida += QLatin1Char('|') + valores.value(nome.toUpper());
    }
    return saida + QLatin1Char('|');
  }
  // Reached when the layout has no line for the record: only the identifier is written.
  return id + QLatin1Char('|');
}

// Always a point and a fixed number of decimals: 25.3 becomes 25.30, or 25.3000 with four.
QString dec(Currency v, int casas = 2) { return QString::number(v.toDouble(), 'f', casas); }

// Writes the fixture note record by record, reads it back and compares the two models. Every
// record has exactly the field count of its layout line, so the forms of later revisions do not
// come into play.
TEST(NFeRTXT, NotaEscritaNoLayoutVoltaAoMesmoModelo) {
  TNFe orig;
  zuntest::preencherNotaFixture(orig, 2);
  const TIde& i = orig.Ide;
  // Record A ends without a bar, because the reader would keep it as part of the ID.
  QStringList l{QStringLiteral("NOTAFISCAL|1|"), QStringLiteral("A|4.00|") + orig.infNFe.ID};
  // Enumerated values are written by their codes. The offset in dhEmi is fixed text in the format
  // and does not come from the date.
  l << linhaTxt("B", {{"CUF", QString::number(i.cUF)},
                      {"CNF", QString::number(i.cNF)},
                      {"NATOP", i.natOp},
                      {"MOD", QString::number(i.modelo)},
                      {"SERIE", QString::number(i.serie)},
                      {"NNF", QString::number(i.nNF)},
                      {"DHEMI", i.dEmi.toQDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss-03:00"))},
                      {"TPNF", TipoNFeParaCodigo(i.tpNF)},
                      {"CMUNFG", QString::number(i.cMunFG)},
                      {"TPAMB", TipoAmbienteParaCodigo(i.tpAmb)},
                      {"VERPROC", i.verProc}});
  l << linhaTxt("C",
                {{"XNOME", orig.Emit.xNome}, {"IE", orig.Emit.IE}, {"CRT", CRTParaCodigo(orig.Emit.CRT)}});
  l << linhaTxt("C02", {{"CNPJ", orig.Emit.CNPJCPF}});
  const TEndereco& ee = orig.Emit.EnderEmit;
  l << linhaTxt("C05", {{"XLGR", ee.xLgr},
                        {"NRO", ee.nro},
                        {"XBAIRRO", ee.xBairro},
                        {"CMUN", QString::number(ee.cMun)},
                        {"XMUN", ee.xMun},
                        {"UF", ee.UF},
                        {"CEP", QString::number(ee.CEP)},
                        {"CPAIS", QString::number(ee.cPais)},
                        {"XPAIS", ee.xPais}});
  l << linhaTxt("E", {{"XNOME", orig.Dest.xNome}}) << linhaTxt("E02", {{"CNPJ", orig.Dest.CNPJCPF}});
  for (int k = 0; k < orig.Det.Count(); ++k) {
    const TProd& p = orig.Det[k]->Prod;
    l << linhaTxt("H", {{"NITEM", QString::number(p.nItem)}});
    // Quantities and unit prices get four decimals and amounts two; fewer would round the quantity
    // and the comparison at the end would fail.
    l << linhaTxt("I", {{"CPROD", p.cProd},
                        {"XPROD", p.xProd},
                        {"NCM", p.NCM},
                        {"CFOP", p.CFOP},
                        {"UCOM", p.uCom},
                        {"QCOM", dec(p.qCom, 4)},
                        {"VUNCOM", QString::number(p.vUnCom, 'f', 4)},
                        {"VPROD", dec(p.vProd)},
                        {"UTRIB", p.uTrib},
                        {"QTRIB", dec(p.qTrib, 4)},
                        {"VUNTRIB", QString::number(p.vUnTrib, 'f', 4)},
                        {"INDTOT", IndicadorTotalParaCodigo(p.IndTot)}});
  }
  const TICMSTot& t = orig.Total.ICMSTot;
  // Written after the last item and with no W before it: a W02 alone is enough for the note to
  // count as complete.
  l << linhaTxt("W02", {{"VPROD", dec(t.vProd)}, {"VNF", dec(t.vNF)}, {"VICMS", dec(t.vICMS)}});

  TNFe lida;
  ASSERT_EQ(ler(lida, l), QString());
  EXPECT_EQ(lida.infNFe.ID, orig.infNFe.ID);
  EXPECT_EQ(lida.Ide.nNF, i.nNF);
  EXPECT_EQ(lida.Ide.natOp, i.natOp);
  EXPECT_EQ(lida.Ide.tpNF, i.tpNF);
  // The text keeps whole seconds, so a fraction in the original is lost. The tolerance is one
  // second, as a part of a day.
  EXPECT_NEAR(lida.Ide.dEmi.value(), i.dEmi.value(), 1.0 / 86400);
  EXPECT_EQ(lida.Emit.CNPJCPF, orig.Emit.CNPJCPF);
  EXPECT_EQ(lida.Emit.CRT, orig.Emit.CRT);
  EXPECT_EQ(lida.Emit.EnderEmit.xLgr, ee.xLgr);
  EXPECT_EQ(lida.Emit.EnderEmit.CEP, ee.CEP);
  EXPECT_EQ(lida.Dest.CNPJCPF, orig.Dest.CNPJCPF);
  // Must stop the test on a difference, because the loop indexes both lists by the count of the
  // original.
  ASSERT_EQ(lida.Det.Count(), orig.Det.Count());
  for (int k = 0; k < orig.Det.Count(); ++k) {
    const TProd& a = orig.Det[k]->Prod;
    const TProd& b = lida.Det[k]->Prod;
    EXPECT_EQ(b.cProd, a.cProd);
    EXPECT_EQ(b.CFOP, a.CFOP);
    EXPECT_EQ(b.qCom, a.qCom);
    EXPECT_EQ(b.vProd, a.vProd);
    EXPECT_EQ(b.IndTot, a.IndTot);
  }
  EXPECT_EQ(lida.Total.ICMSTot.vNF, t.vNF);
}

}  // namespace

namespace {
// In 1.10 the B record has one more field before the model and gives its two dates without time or
// offset. The number 7 is thus the seventh value here, but the sixth in the 4.00 records above.
TEST(NFeRTXT, Versao110LeDatasSemHoraDeSaida) {
  TNFe nfe;
  ASSERT_EQ(
      ler(nfe,
          nota(QStringLiteral("1.10"),
               {QStringLiteral("B|35|1|VENDA|0|55|1|7|2009-05-06|2009-05-07|1|3550308|1|1|3|2|1|0|1.0|")})),
      QString());
  EXPECT_EQ(nfe.Ide.nNF, 7);
  EXPECT_EQ(nfe.Ide.dEmi, TDateTime::EncodeDate(2009, 5, 6));
  EXPECT_EQ(nfe.Ide.dSaiEnt, TDateTime::EncodeDate(2009, 5, 7));
  // Zero is the empty date-time: the record has no time of departure and no contingency date, and
  // neither may be filled from a neighbouring field.
  EXPECT_EQ(nfe.Ide.hSaiEnt.value(), 0.0);
  EXPECT_EQ(nfe.Ide.dhCont.value(), 0.0);
  EXPECT_EQ(nfe.Ide.verProc, QStringLiteral("1.0"));
}
}  // namespace
