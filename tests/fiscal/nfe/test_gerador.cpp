/*
 * Drives the XML generator directly and compares the text it accumulates and the alerts it lists.
 * A table runs one field call per row for formatting, padding, escaping and size checks; the
 * separate tests cover options, CNPJ and CPF fields, prefixes, indentation, alert paths and the
 * text layout. Each row or test builds its own generator, because output, alerts, open groups and
 * options all live in that object. Groups are opened by name and closed by the same name after a
 * slash, and that order determines both the indentation and the path shown in alerts.
 */
#include <gtest/gtest.h>

#include "fiscal/nfe/gerador.h"
#include "tests/support/testenv.h"

namespace {

// Arguments of one field call and its two results. min and max are widths in characters;
// ocorrencias 0 makes the field optional and 1 required, so a zero decimal gives nothing with 0
// and 0.00 with 1.
struct CasoCampo {
  const char* nome;
  TfisTipoCampo tipo;
  const char* tag;
  int min, max, ocorrencias;
  TValorCampo valor;
  const char* xml;
  const char* alerta;  // "" = no alert
};

class CampoTest : public ::testing::TestWithParam<CasoCampo> {};

// The id X01 and the description are the same for all rows, which is why they recur in the
// expected alerts. No group is open, so nothing stands between "TAG:" and the id.
TEST_P(CampoTest, FormataVerificaEEscreve) {
  const CasoCampo& c = GetParam();
  TGerador g;
  g.wCampo(c.tipo, QStringLiteral("X01"), QString::fromUtf8(c.tag), c.min, c.max, c.ocorrencias, c.valor,
           QStringLiteral("Descrição"));
  EXPECT_EQ(g.ArquivoFormatoXML, QString::fromUtf8(c.xml));
  // The whole list is compared, so a second alert fails the row as well; a row with no expected
  // alert requires an empty list.
  if (*c.alerta)
    ASSERT_EQ(g.ListaDeAlertas, QStringList{QString::fromUtf8(c.alerta)});
  else
    EXPECT_TRUE(g.ListaDeAlertas.isEmpty()) << g.ListaDeAlertas.join(u'\n').toStdString();
}

// One character more than the maximum of 60 used with it.
const QString k61 = QString(61, QLatin1Char('A'));

// Integers and numeric strings are filled with zeros up to min: 1234 becomes 00001234 and "9"
// becomes 009. An empty required value is written as an empty tag and raises an alert only when
// min is above zero. Numbers that don't convert become zero without an alert. The escape row also
// shows double spaces reduced to one and a line feed turned into a semicolon. Row names become
// test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Tabela, CampoTest,
    ::testing::Values(
        CasoCampo{"inteiro_preenchido", tcInt, "cNF", 8, 8, 1, 1234, "<cNF>00001234</cNF>", ""},
        CasoCampo{"decimal_zero_obrigatorio", tcDe2, "vProd", 1, 15, 1, Currency(0), "<vProd>0.00</vProd>",
                  ""},
        CasoCampo{"decimal_zero_opcional", tcDe2, "vProd", 1, 15, 0, Currency(0), "", ""},
        CasoCampo{"decimal_ponto", tcDe4, "qCom", 0, 15, 1, Currency(1), "<qCom>1.0000</qCom>", ""},
        CasoCampo{"dez_casas", tcDe10, "vUnCom", 0, 21, 1, 2.5, "<vUnCom>2.5000000000</vUnCom>", ""},
        CasoCampo{"texto_vazio_obrigatorio", tcStr, "xNome", 2, 60, 1, QString(), "<xNome/>",
                  "TAG: ID:X01/xNome(Descrição) - Nenhum valor informado."},
        CasoCampo{"texto_vazio_min_zero", tcStr, "IE", 0, 14, 1, QString(), "<IE/>", ""},
        CasoCampo{"texto_vazio_opcional", tcStr, "xFant", 1, 60, 0, QString(), "", ""},
        CasoCampo{"texto_curto", tcStr, "xNome", 2, 60, 1, QStringLiteral("A"), "<xNome>A</xNome>",
                  "TAG: ID:X01/xNome(Descrição) - Tamanho menor que o mínimo permitido [A]."},
        CasoCampo{"data_zero_min_zero", tcDat, "dVenc", 0, 10, 1, TDateTime(), "<dVenc/>", ""},
        CasoCampo{"data_zero_min_dez", tcDat, "dEmi", 10, 10, 1, TDateTime(), "<dEmi/>",
                  "TAG: ID:X01/dEmi(Descrição) - Nenhum valor informado."},
        CasoCampo{"data", tcDat, "dEmi", 10, 10, 1, TDateTime::EncodeDate(2024, 3, 5),
                  "<dEmi>2024-03-05</dEmi>", ""},
        CasoCampo{"hora", tcHor, "hSaiEnt", 8, 8, 0, TDateTime::EncodeTime(7, 5, 9),
                  "<hSaiEnt>07:05:09</hSaiEnt>", ""},
        CasoCampo{"esp_nao_numerico", tcEsp, "CFOP", 4, 4, 1, QStringLiteral("51A2"), "<CFOP>51A2</CFOP>",
                  "TAG: ID:X01/CFOP(Descrição) - Conteúdo inválido."},
        CasoCampo{"numstr_preenche", tcNumStr, "cEnq", 3, 3, 1, QStringLiteral("9"), "<cEnq>009</cEnq>", ""},
        CasoCampo{"str_original", tcStrOrig, "x", 0, 10, 1, QStringLiteral(" a "), "<x>a</x>", ""},
        CasoCampo{"logico", tcBoolStr, "ind", 0, 5, 1, true, "<ind>true</ind>", ""},
        CasoCampo{"data_cfe", tcDatCFe, "d", 8, 8, 1, TDateTime::EncodeDate(2024, 3, 5), "<d>20240305</d>",
                  ""},
        CasoCampo{"vencimento", tcDatVcto, "d", 10, 10, 1, TDateTime::EncodeDate(2024, 3, 5),
                  "<d>05/03/2024</d>", ""},
        CasoCampo{"hora_cfe", tcHorCFe, "h", 6, 6, 1, TDateTime::EncodeTime(7, 5, 9), "<h>070509</h>", ""},
        CasoCampo{"data_hora", tcDatHor, "dh", 19, 19, 1, TDateTime::EncodeDateTime(2024, 3, 5, 7, 5, 9),
                  "<dh>2024-03-05T07:05:09</dh>", ""},
        CasoCampo{"inteiro_nao_converte", tcInt, "n", 1, 3, 1, QStringLiteral("abc"), "<n>0</n>", ""},
        CasoCampo{"decimal_texto_invalido", tcDe2, "v", 1, 15, 1, QStringLiteral("x"), "<v>0.00</v>", ""},
        CasoCampo{"escape", tcStr, "xCpl", 1, 60, 0, QStringLiteral("A  &  B <C> \"D\"\nE"),
                  "<xCpl>A &amp; B &lt;C&gt; &quot;D&quot;;E</xCpl>", ""}),
    [](const auto& info) { return std::string(info.param.nome); });

// A value over the maximum is not cut: all 61 characters are written, and the alert repeats them.
TEST(Gerador, TextoLongoEscritoInteiroComAlertaDoValor) {
  TGerador g;
  g.wCampo(tcStr, QStringLiteral("C03"), QStringLiteral("xNome"), 2, 60, 1, k61,
           QStringLiteral("Razão Social ou Nome"));
  EXPECT_EQ(g.ArquivoFormatoXML, QStringLiteral("<xNome>") + k61 + QStringLiteral("</xNome>"));
  // Asserted, not merely expected, because the next check indexes the list.
  ASSERT_EQ(g.ListaDeAlertas.size(), 1);
  EXPECT_TRUE(g.ListaDeAlertas[0].endsWith(QStringLiteral("Tamanho maior que o máximo permitido [") + k61 +
                                           QStringLiteral("].")));
}

// The short form <xNome/> is the default, as the table shows; this option replaces it with an
// opening and a closing tag.
TEST(Gerador, TagVaziaCompletaQuandoResumoDesligado) {
  TGerador g;
  g.Opcoes.TagVaziaNoFormatoResumido = false;
  g.wCampo(tcStr, QStringLiteral("C03"), QStringLiteral("xNome"), 2, 60, 1, QString());
  EXPECT_EQ(g.ArquivoFormatoXML, QStringLiteral("<xNome></xNome>"));
}

// The last argument turns off the text treatment; with it on, the angle brackets and the ampersand
// would be escaped and the CDATA section lost. The empty description is there only to reach that
// argument.
TEST(Gerador, SemParseOTextoFicaComoEsta) {
  TGerador g;
  g.wCampo(tcStr, QStringLiteral("ZX02"), QStringLiteral("qrCode"), 0, 600, 1,
           QStringLiteral("<![CDATA[a&b]]>"), QString(), false);
  EXPECT_EQ(g.ArquivoFormatoXML, QStringLiteral("<qrCode><![CDATA[a&b]]></qrCode>"));
}

// Groups are still tracked while nothing is written, so the alert names <emit> although no such
// tag is in the output.
TEST(Gerador, SomenteValidarNaoEscreveMasAlerta) {
  TGerador g;
  g.Opcoes.SomenteValidar = true;
  g.wGrupo(QStringLiteral("emit"));
  g.wCampo(tcStr, QStringLiteral("C03"), QStringLiteral("xNome"), 2, 60, 1, QString(),
           QStringLiteral("Razão Social ou Nome"));
  EXPECT_TRUE(g.ArquivoFormatoXML.isEmpty());
  EXPECT_EQ(
      g.ListaDeAlertas,
      QStringList{QStringLiteral("TAG:<emit> ID:C03/xNome(Razão Social ou Nome) - Nenhum valor informado.")});
}

// The comma replaces only the decimal separator: 1234.5 still gets two places and no thousands
// mark. Suppressing decimals is tried on a whole value, where 12.00 becomes 12.
TEST(Gerador, SeparadorDecimalProprio) {
  TGerador g;
  g.Opcoes.DecimalChar = QLatin1Char(',');
  g.wCampo(tcDe2, QStringLiteral("W16"), QStringLiteral("vNF"), 1, 15, 1, Currency(1234.5));
  EXPECT_EQ(g.ArquivoFormatoXML, QStringLiteral("<vNF>1234,50</vNF>"));
  TGerador s;
  s.Opcoes.SuprimirDecimais = true;
  s.wCampo(tcDe2, QStringLiteral("W16"), QStringLiteral("vNF"), 1, 15, 1, Currency(12));
  EXPECT_EQ(s.ArquivoFormatoXML, QStringLiteral("<vNF>12</vNF>"));
}

// zeros asks for filling with zeros on the left; alertas is only a count, so the texts are not
// compared.
struct CasoDoc {
  const char* entrada;
  bool obrigatorio;
  bool zeros;
  const char* xml;
  int alertas;
};

// Punctuation is dropped and the number of digits picks the tag: 11 gives CPF and 14 gives CNPJ.
// "12345" is filled to 11 digits and goes out as CPF, while 13 unfilled digits go out as CNPJ. An
// empty required value becomes a CNPJ of 14 zeros with an alert; an empty optional one writes
// nothing.
TEST(Gerador, CampoCNPJCPF) {
  const CasoDoc casos[] = {
      {"123.456.789-09", true, true, "<CPF>12345678909</CPF>", 0},
      {"12345", true, true, "<CPF>00000012345</CPF>", 1},  // padded, then the CPF check fails
      {"", true, true, "<CNPJ>00000000000000</CNPJ>", 1},
      {"", false, true, "", 0},
      {"11.222.333/0001-81", true, true, "<CNPJ>11222333000181</CNPJ>", 0},
      {"1122233300018", true, false, "<CNPJ>1122233300018</CNPJ>", 2},  // 13 digits, not padded
  };
  for (const CasoDoc& c : casos) {
    TGerador g;
    g.wCampoCNPJCPF(QStringLiteral("C02"), QStringLiteral("C02a"), QString::fromUtf8(c.entrada),
                    c.obrigatorio, c.zeros);
    EXPECT_EQ(g.ArquivoFormatoXML, QString::fromUtf8(c.xml)) << c.entrada;
    EXPECT_EQ(g.ListaDeAlertas.size(), c.alertas)
        << c.entrada << ": " << g.ListaDeAlertas.join(u'|').toStdString();
  }
}

// The country code decides whether the number is written: with 1058 the digits appear, with 1600
// the tag stays empty although a valid CNPJ was given, and no alert is raised for it.
TEST(Gerador, CNPJeCPFDeParteBrasileiraOuEstrangeira) {
  TGerador g;
  g.wCampoCNPJ(QStringLiteral("E02"), QStringLiteral("11.222.333/0001-81"), 1058, true);
  g.wCampoCPF(QStringLiteral("E03"), QStringLiteral("123"), 1058, true);
  g.wCampoCNPJ(QStringLiteral("E02"), QStringLiteral("11222333000181"), 1600, true);
  EXPECT_EQ(g.ArquivoFormatoXML, QStringLiteral("<CNPJ>11222333000181</CNPJ><CPF>123</CPF><CNPJ/>"));
  ASSERT_EQ(g.ListaDeAlertas.size(), 2);  // the CPF is too short and fails its check
  // The length alert comes first, so the failed check is the second entry.
  EXPECT_TRUE(g.ListaDeAlertas[1].endsWith(QStringLiteral("ID:E03/CPF(CPF) - Conteúdo inválido.")));
}

// The prefix goes after the slash of a closing group: "/Rps" becomes </ns2:Rps>.
TEST(Gerador, VariantesComPrefixoESalvar) {
  TGerador g;
  g.Prefixo = QStringLiteral("ns2:");
  g.wGrupoNFSe(QStringLiteral("Rps"));
  g.wCampoNFSe(tcStr, QStringLiteral("1"), QStringLiteral("Numero"), 1, 15, 1, QStringLiteral("10"));
  g.wGrupoNFSe(QStringLiteral("/Rps"));
  EXPECT_EQ(g.ArquivoFormatoXML, QStringLiteral("<ns2:Rps><ns2:Numero>10</ns2:Numero></ns2:Rps>"));
  const QString arq = zuntest::makeTempDir() + QStringLiteral("/g.xml");
  ASSERT_TRUE(g.SalvarArquivo(arq));
  // The file holds exactly the accumulated text in UTF-8, with no XML declaration or byte order
  // mark added.
  EXPECT_EQ(zuntest::readFile(arq), g.ArquivoFormatoXML.toUtf8());
}

// Each level adds three spaces and each line ends in CR LF. A field sits on one line with its
// closing tag, and a closing group returns to the column of its opening tag.
TEST(Gerador, IdentacaoPorNivel) {
  TGerador g;
  g.Opcoes.IdentarXML = true;
  g.wGrupo(QStringLiteral("NFe xmlns=\"x\""));
  g.wGrupo(QStringLiteral("infNFe"));
  g.wGrupo(QStringLiteral("ide"));
  g.wCampo(tcInt, QStringLiteral("B02"), QStringLiteral("cUF"), 2, 2, 1, 35);
  g.wGrupo(QStringLiteral("/ide"));
  g.wGrupo(QStringLiteral("/infNFe"));
  g.wGrupo(QStringLiteral("/NFe"));
  EXPECT_EQ(g.ArquivoFormatoXML,
            QStringLiteral("<NFe xmlns=\"x\">\r\n   <infNFe>\r\n      <ide>\r\n         <cUF>35</cUF>\r\n"
                           "      </ide>\r\n   </infNFe>\r\n</NFe>\r\n"));
  // Back at zero only because each opened group was closed.
  EXPECT_EQ(g.Opcoes.FNivelIdentacao, 0);
}

// Ignored groups are listed between bars and matched by the start of their text: "NFe xmlns"
// covers the tag with any namespace value. The det group is not listed, so it appears in the path
// with its attribute.
TEST(Gerador, CaminhoDeGruposNoAlertaEIgnorados) {
  TGerador g;
  g.FIgnorarTagNivel = QStringLiteral("|NFe xmlns|infNFe versao|");
  g.wGrupo(QStringLiteral("NFe xmlns=\"x\""));
  g.wGrupo(QStringLiteral("infNFe versao=\"4.00\""));
  g.wGrupo(QStringLiteral("det nItem=\"1\""));
  g.wGrupo(QStringLiteral("prod"));
  g.wAlerta(QStringLiteral("I02"), QStringLiteral("cProd"), QStringLiteral(" Código "),
            QStringLiteral("Falha"));
  g.wGrupo(QStringLiteral("/prod"));
  g.wGrupo(QStringLiteral("/det"));
  // With det and prod closed, the path is empty again.
  g.wAlerta(QStringLiteral("W01"), QStringLiteral("total"), QString(), QStringLiteral("Falha"));
  // A blank message adds no alert, so three calls leave two entries.
  g.wAlerta(QStringLiteral("W01"), QStringLiteral("total"), QString(), QStringLiteral("  "));
  EXPECT_EQ(g.ListaDeAlertas,
            (QStringList{QStringLiteral("TAG:<det nItem=\"1\"><prod> ID:I02/cProd(Código) - Falha."),
                         QStringLiteral("TAG: ID:W01/total() - Falha.")}));
}

// The final period belongs to the default format, not to the message, so it is absent here.
TEST(Gerador, FormatoDeAlertaConfigurado) {
  TGerador g;
  g.Opcoes.FormatoAlerta = QStringLiteral("Campo:%DESCRICAO% - %MSG%");
  g.wCampo(tcStr, QStringLiteral("C03"), QStringLiteral("xNome"), 2, 60, 1, QString(),
           QStringLiteral("Razão Social ou Nome"));
  EXPECT_EQ(g.ListaDeAlertas,
            QStringList{QStringLiteral("Campo:Razão Social ou Nome - Nenhum valor informado")});
}

TEST(Gerador, GeminiTXT) {
  TGerador g;
  // The id in angle brackets ties a layout line to the group opened with that id, and the marks
  // are field names in upper case. B starts as B|CUF¨|NNF¨| and ends as B|35||, since cUF is
  // written and nNF is not; the C record, with no field written, is left out.
  g.LayoutArquivoTXT = QStringList{QStringLiteral("<B01>B|CUF¨|NNF¨|"), QStringLiteral("<C01>C|XNOME¨|")};
  g.wGrupo(QStringLiteral("ide"), QStringLiteral("B01"));
  g.wCampo(tcInt, QStringLiteral("B02"), QStringLiteral("cUF"), 2, 2, 1, 35);
  g.wGrupo(QStringLiteral("/ide"));
  g.wGrupo(QStringLiteral("emit"), QStringLiteral("C01"));
  g.wGrupo(QStringLiteral("/emit"));
  // Called after the last group is closed and before the text is read.
  g.gtAjustarRegistros(QStringLiteral("NFe1"));
  EXPECT_EQ(g.ArquivoFormatoTXT, QStringLiteral("B|35||\r"));
}

}  // namespace
