// The event and voiding datasets: fields defined at each fill, one row per event in list
// order, the correction letter's line breaks, and the voiding answer.
#include <gtest/gtest.h>

#include "fiscal/nfe/danfe/ovnfedanfe.h"
#include "fiscal/nfe/danfe/ovnfefr_dados.h"
#include "tests/support/qt_gtest_print.h"

namespace {

// Reads one cell as text, from the first row unless a row is given. The argument order differs
// from Texto, which takes the row before the field name.
QString txt(const TOvTabelaMemoria& t, const char* campo, int linha = 0) {
  return t.Texto(linha, QString::fromLatin1(campo));
}

// The 44 digits are 53, 1810, 11028793000173, 55, 001, 000006670, then the remaining ten. The
// expected Modelo, Serie, Numero and MesAno below agree with these slices, so a new key means new
// expectations.
const QString kChave = QStringLiteral("53181011028793000173550010000066701204276800");

// Builds a registered event for the key above. Any type other than teCCe gets the cancellation
// code and texts, and the caller must set xCondUso, xCorrecao and xJust itself.
TOvEventoImpressao evento(TfisTpEvento tipo, int seq) {
  TOvEventoImpressao e;
  e.InfEvento.tpEvento = tipo;
  e.InfEvento.chNFe = kChave;
  e.InfEvento.cOrgao = 53;
  e.InfEvento.tpAmb = taProducao;
  e.InfEvento.dhEvento = TDateTime::EncodeDateTime(2018, 10, 22, 9, 0, 0);
  e.InfEvento.nSeqEvento = seq;
  e.InfEvento.versaoEvento = QStringLiteral("1.00");
  e.InfEvento.TipoEvento = tipo == teCCe ? QStringLiteral("110110") : QStringLiteral("110111");
  e.InfEvento.DescEvento =
      tipo == teCCe ? QStringLiteral("Carta de Correção") : QStringLiteral("Cancelamento");
  e.InfEvento.DescricaoTipoEvento =
      tipo == teCCe ? QStringLiteral("CARTA DE CORREÇÃO ELETRÔNICA") : QStringLiteral("CANCELAMENTO");
  e.RetInfEvento.cStat = 135;
  e.RetInfEvento.xMotivo = QStringLiteral("Evento registrado e vinculado a NF-e");
  e.RetInfEvento.nProt = QStringLiteral("153180000000001");
  // Five seconds later than dhEvento, so the check on dhRegEvento fails if the event's own time is
  // loaded instead.
  e.RetInfEvento.dhRegEvento = TDateTime::EncodeDateTime(2018, 10, 22, 9, 0, 5);
  return e;
}

TEST(DadosEventos, UmaLinhaPorEventoNaOrdem) {
  TOvNFeDANFEClass danfe;
  TOvNFeFRDados dados(&danfe);
  // With no list assigned the load must throw. A try block is used because the message is compared
  // too, and FAIL() leaves the test if nothing is thrown.
  try {
    dados.CarregaDadosEventos();
    FAIL() << "sem eventos";
  } catch (const EOvNFeDANFEFR& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Evento não foi assinalado."));
  }

  TOvEventoNFeImpressao lista;
  // The list is handed over by address and filled further down without a second SetEvento, so it
  // has to stay alive for every load.
  dados.SetEvento(&lista);
  // An empty list is not an error, unlike a missing one: the dataset opens with its 21 fields and
  // no rows.
  dados.CarregaDadosEventos();
  EXPECT_TRUE(dados.cdsEventos().Active());
  EXPECT_TRUE(dados.cdsEventos().IsEmpty());
  EXPECT_EQ(dados.cdsEventos().FieldCount(), 21);

  TOvEventoImpressao cce = evento(teCCe, 1);
  cce.InfEvento.xCondUso = QStringLiteral(
      "A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 de dezembro "
      "de "
      "1970 e pode ser utilizada para regularizacao de erro ocorrido na emissao de documento fiscal, desde "
      "que o "
      "erro nao esteja relacionado com: I - as variaveis que determinam o valor do imposto; II - a correcao "
      "de dados "
      "cadastrais; III - a data de emissao ou de saida.");
  cce.InfEvento.xCorrecao = QStringLiteral("Peso bruto 10 kg;Peso liquido 9 kg");
  // Set on the correction letter on purpose, to prove below that its justification is left out.
  cce.InfEvento.xJust = QStringLiteral("não vai");
  TOvEventoImpressao canc = evento(teCancelamento, 1);
  canc.InfEvento.xJust = QStringLiteral("Cancelamento por erro na digitação do pedido");
  // Only the second event is in homologation, which shows that tpAmb is worked out per row.
  canc.InfEvento.tpAmb = taHomologacao;
  lista.Evento = {cce, canc};
  dados.CarregaDadosEventos();
  const TOvTabelaMemoria& t = dados.cdsEventos();
  // Stops the test here if a row is missing, because the checks below read row 1.
  ASSERT_EQ(t.RecordCount(), 2);
  EXPECT_EQ(txt(t, "Modelo"), QStringLiteral("55"));
  EXPECT_EQ(txt(t, "Serie"), QStringLiteral("001"));
  EXPECT_EQ(txt(t, "Numero"), QStringLiteral("000006670"));
  // The year and month digits 1810 are printed month first, as 10/18.
  EXPECT_EQ(txt(t, "MesAno"), QStringLiteral("10/18"));
  EXPECT_EQ(txt(t, "Barras"), kChave);
  EXPECT_EQ(txt(t, "ChaveAcesso"), QStringLiteral("5318 1011 0287 9300 0173 5500 1000 0066 7012 0427 6800"));
  EXPECT_EQ(t.Valor(0, QStringLiteral("cOrgao")).toInt(), 53);
  EXPECT_EQ(txt(t, "tpAmb"), QStringLiteral("PRODUÇÃO"));
  EXPECT_EQ(txt(t, "tpAmb", 1), QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL"));
  EXPECT_EQ(txt(t, "TipoEvento"), QStringLiteral("110110"));
  EXPECT_EQ(txt(t, "DescricaoTipoEvento", 1), QStringLiteral("CANCELAMENTO"));
  EXPECT_EQ(t.Valor(0, QStringLiteral("cStat")).toInt(), 135);
  EXPECT_EQ(txt(t, "nProt"), QStringLiteral("153180000000001"));
  EXPECT_DOUBLE_EQ(t.Real(0, QStringLiteral("dhRegEvento")),
                   TDateTime::EncodeDateTime(2018, 10, 22, 9, 0, 5).value());

  // The correction letter: a break after "com:", after every ";" of the conditions, and in
  // place of every ";" of the correction; no justification.
  const QString cond = txt(t, "xCondUso");
  // The carriage return goes in right after the punctuation and the original space stays, so "com:
  // I" becomes "com:\r I" and the new line starts with a space.
  EXPECT_TRUE(cond.contains(
      QStringLiteral("relacionado com:\r I - as variaveis que determinam o valor do imposto;\r II")));
  EXPECT_TRUE(cond.contains(QStringLiteral("cadastrais;\r III")));
  EXPECT_EQ(txt(t, "xCorrecao"), QStringLiteral("Peso bruto 10 kg\rPeso liquido 9 kg"));
  // The field is unset, not just empty text, although the event carried "não vai".
  EXPECT_FALSE(t.Valor(0, QStringLiteral("xJust")).isValid());
  EXPECT_EQ(txt(t, "xJust", 1), QStringLiteral("Cancelamento por erro na digitação do pedido"));
  EXPECT_FALSE(t.Valor(1, QStringLiteral("xCorrecao")).isValid());
}

TEST(DadosInutilizacao, RespostaDaInutilizacao) {
  TOvNFeDANFEClass danfe;
  TOvNFeFRDados dados(&danfe);
  // Without a voiding answer the load throws and the dataset stays closed.
  EXPECT_THROW(dados.CarregaDadosInutilizacao(), EOvNFeDANFEFR);
  EXPECT_FALSE(dados.cdsInutilizacao().Active());

  TOvRetInutNFeImpressao r;
  r.Id = QStringLiteral("ID35241234567800019555001000000010000000020");
  // Thirteen digits, one short of a CNPJ. It is padded on the left to 01234567000195 before the
  // mask, giving 01.234.567/0001-95.
  r.CNPJ = QStringLiteral("1234567000195");
  r.nProt = QStringLiteral("135240000000009");
  r.Modelo = 55;
  r.Serie = 1;
  r.ano = 24;
  r.nNFIni = 10;
  r.nNFFin = 20;
  r.xJust = QString(120, u'j');
  r.versao = QStringLiteral("4.00");
  r.tpAmb = taHomologacao;
  r.cStat = 102;
  // 33 characters plus 40 dots make 73, more than the 50 that the xMotivo field keeps.
  r.xMotivo = QStringLiteral("Inutilização de número homologado") + QString(40, u'.');
  r.cUF = 35;
  r.dhRecbto = TDateTime::EncodeDateTime(2024, 3, 15, 11, 0, 0);
  dados.SetInutilizacao(&r);
  dados.CarregaDadosInutilizacao();
  const TOvTabelaMemoria& t = dados.cdsInutilizacao();
  ASSERT_EQ(t.RecordCount(), 1);
  // The "ID" prefix is dropped and the 41 digits remain.
  EXPECT_EQ(txt(t, "ID"), QStringLiteral("35241234567800019555001000000010000000020"));
  EXPECT_EQ(txt(t, "CNPJ"), QStringLiteral("01.234.567/0001-95"));
  EXPECT_EQ(t.Valor(0, QStringLiteral("nNFFin")).toInt(), 20);
  EXPECT_EQ(txt(t, "xJust"), QString(120, u'j'));  // the justification is printed whole
  EXPECT_EQ(txt(t, "xMotivo").size(), 50);
  EXPECT_EQ(txt(t, "TpAmb"), QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL"));
  EXPECT_EQ(txt(t, "cUF"), QStringLiteral("SP"));
  // Parametros is filled first, without a note.
  EXPECT_EQ(dados.cdsParametros().RecordCount(), 1);

  // 99 matches no state, so cUF must come out empty. The object is changed in place and the next
  // load reads it again through the pointer already set.
  r.cUF = 99;
  r.CNPJ.clear();
  dados.CarregaDadosInutilizacao();
  EXPECT_EQ(txt(t, "cUF"), QString());
  // An empty CNPJ is filled with zeros and masked, not left blank.
  EXPECT_EQ(txt(t, "CNPJ"), QStringLiteral("00.000.000/0000-00"));
}

}  // namespace
