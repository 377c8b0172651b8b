// The DANFE data read through the real NF-e component: the NFC-e consultation address, the
// contingency data and the loaded events in the print's own form.
#include <gtest/gtest.h>

#include "fiscal/dfe/messages/evento.h"
#include "fiscal/dfe/messages/inutilizacao.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/nfe/danfe/ovnfedanfe.h"
#include "fiscal/nfe/danfe/ovnfefr_dados.h"
#include "qt_gtest_print.h"

namespace {

TEST(NFeParaDANFE, EnderecoDeConsultaEDadosDeContingencia) {
  TOvNFe componente;
  // The table has a single section, for SP in homologação, so state 35 and taHomologacao below are
  // what make the lookup find an address. The isEmpty check comes first because two empty results
  // would also compare equal.
  componente.Configuracoes().WebServices().SetParams(
      {"[NFCe_SP_H]", "URL-ConsultaNFCe_2.00=https://qr.sp/consulta", "URL-ConsultaNFCe=https://qr.sp/c0"});
  TOvNFeDANFEClass danfe;
  // Data reaches the print through a chain of pointers: the component into the DANFE, the DANFE
  // into the data object. Declaring them in this order makes the data object go first and the
  // component last on leaving the test.
  danfe.SetOvNFe(&componente);
  TOvNFeFRDados dados(&danfe);

  TNFe n;
  n.infNFe.ID = QStringLiteral("NFe35240312345678000195650010000000121000000123");
  n.infNFe.setVersao(4.0);
  n.Ide.modelo = 65;
  n.Ide.cUF = 35;
  n.Ide.tpAmb = taHomologacao;
  dados.SetNFe(&n);
  dados.CarregaDadosIdentificacao();
  const QString url = dados.cdsIdentificacao().Texto(0, QStringLiteral("URL"));
  EXPECT_FALSE(url.isEmpty());
  EXPECT_EQ(url, componente.GetURLConsultaNFCe(35, taHomologacao, 4.0));

  // The same note becomes a model 55 note in FS-DA contingency without a second SetNFe. The
  // parameter dataset must therefore see the note as it is at the load, through the pointer given
  // earlier.
  n.Ide.modelo = 55;
  n.Ide.tpEmis = teFSDA;
  n.Emit.CNPJCPF = QStringLiteral("12345678000195");
  n.Ide.dEmi = TDateTime::EncodeDateTime(2024, 3, 15, 10, 0, 0);
  n.Total.ICMSTot.vNF = Currency::fromDouble(100);
  dados.CarregaDadosParametros();
  const QString id = dados.cdsParametros().Texto(0, QStringLiteral("Contingencia_ID"));
  EXPECT_EQ(id, TOvNFe::GerarChaveContingencia(n));
  // The length is checked on its own, since the line above only compares two results: 36
  // characters, against the 44 of an access key.
  EXPECT_EQ(id.size(), 36);
}

TEST(NFeParaDANFE, EventosNaFormaDaImpressao) {
  TOvNFe componente;
  TInfEventoCollectionItem* item = componente.EventoNFe().Evento.New();
  item->InfEvento.chNFe = QStringLiteral("53181011028793000173550010000066701204276800");
  item->InfEvento.tpEvento = teCCe;
  item->InfEvento.nSeqEvento = 2;
  item->InfEvento.tpAmb = taProducao;
  item->InfEvento.versaoEvento = QStringLiteral("1.00");
  item->InfEvento.detEvento.xCorrecao = QStringLiteral("Peso;Volume");
  item->InfEvento.detEvento.SetxCondUso(QString());
  // Built only after the type, key and sequence are set, since the Id is made from them: "ID",
  // 110110, the 44 digits of the key, and sequence 2 as 02.
  item->InfEvento.id = TEventoNFe::MontarId(item->InfEvento);
  item->RetInfEvento.cStat = 135;
  item->RetInfEvento.nProt = QStringLiteral("153180000000001");

  const TOvEventoNFeImpressao* lista = componente.EventoNFeImpressao();
  // ASSERT, not EXPECT: the lines below dereference the list and its first element, so a failure
  // has to end the test here.
  ASSERT_NE(lista, nullptr);
  ASSERT_EQ(lista->Evento.size(), 1u);
  const TOvInfEventoImpressao& inf = lista->Evento[0].InfEvento;
  EXPECT_EQ(inf.Id, QStringLiteral("ID1101105318101102879300017355001000006670120427680002"));
  EXPECT_EQ(inf.TipoEvento, QStringLiteral("110110"));
  EXPECT_EQ(inf.cOrgao, 53);  // from the key
  EXPECT_EQ(inf.DescricaoTipoEvento, TInfEvento::DescricaoTipoEvento(teCCe));
  // The event was given an empty usage condition, yet the print form carries the standard text of
  // the correction letter.
  EXPECT_EQ(inf.xCondUso, CondicaoUsoCartaCorrecao());
  EXPECT_EQ(lista->Evento[0].RetInfEvento.nProt, QStringLiteral("153180000000001"));

  // The event dataset fills from it.
  TOvNFeDANFEClass danfe;
  danfe.SetOvNFe(&componente);
  TOvNFeFRDados dados(&danfe);
  dados.SetEvento(lista);
  dados.CarregaDadosEventos();
  ASSERT_EQ(dados.cdsEventos().RecordCount(), 1);
  // The dataset holds text ready for print, with breaks as a lone carriage return: "Peso;Volume"
  // turns into two lines, and the standard condition breaks before its item I.
  EXPECT_EQ(dados.cdsEventos().Texto(0, QStringLiteral("xCorrecao")), QStringLiteral("Peso\rVolume"));
  EXPECT_TRUE(dados.cdsEventos().Texto(0, QStringLiteral("xCondUso")).contains(QStringLiteral("com:\r I")));

  // A second call reflects the list as it is then.
  componente.EventoNFe().Evento.Clear();
  EXPECT_TRUE(componente.EventoNFeImpressao()->Evento.empty());
}

TEST(NFeParaDANFE, InutilizacaoNaFormaDaImpressao) {
  TOvNFe componente;
  // A reference into the component, so the fields filled here are what InutNFeImpressao finds.
  // That call has to come after the filling.
  TRetInutNFe& r = componente.InutNFe().RetInutNFe;
  r.Id = QStringLiteral("ID35241234567800019555001000000010000000020");
  r.CNPJ = QStringLiteral("12345678000195");
  r.nProt = QStringLiteral("135240000000009");
  r.nNFIni = 10;
  r.nNFFin = 20;
  r.cUF = 35;
  // 200 characters show that the dataset column keeps a long justification whole.
  r.xJust = QString(200, u'j');
  r.dhRecbto = TDateTime::EncodeDateTime(2024, 3, 15, 11, 0, 0);

  TOvNFeDANFEClass danfe;
  danfe.SetOvNFe(&componente);
  TOvNFeFRDados dados(&danfe);
  dados.SetInutilizacao(componente.InutNFeImpressao());
  dados.CarregaDadosInutilizacao();
  const TOvTabelaMemoria& t = dados.cdsInutilizacao();
  ASSERT_EQ(t.RecordCount(), 1);
  // The print form drops the "ID" prefix, masks the 14 digits of the CNPJ, turns state code 35
  // into SP and keeps the date as the day number in a real column.
  EXPECT_EQ(t.Texto(0, QStringLiteral("ID")), QStringLiteral("35241234567800019555001000000010000000020"));
  EXPECT_EQ(t.Texto(0, QStringLiteral("CNPJ")), QStringLiteral("12.345.678/0001-95"));
  EXPECT_EQ(t.Texto(0, QStringLiteral("cUF")), QStringLiteral("SP"));
  EXPECT_EQ(t.Texto(0, QStringLiteral("xJust")).size(), 200);
  EXPECT_EQ(t.Valor(0, QStringLiteral("nNFFin")).toInt(), 20);
  EXPECT_DOUBLE_EQ(t.Real(0, QStringLiteral("dhRecbto")), r.dhRecbto.value());
}

}  // namespace
