// The DANFE data read through the real NF-e component: the NFC-e consultation address, the
// contingency data and the loaded events in the print's own form.
#include <gtest/gtest.h>

#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/ovnfeevento.h"
#include "fiscal/nfe/danfe/ovnfedanfe.h"
#include "fiscal/nfe/danfe/ovnfefr_dados.h"
#include "qt_gtest_print.h"

namespace {

TEST(NFeParaDANFE, EnderecoDeConsultaEDadosDeContingencia) {
  TOvNFe componente;
  componente.Configuracoes().WebServices().SetParams(
      {"[NFCe_SP_H]", "URL-ConsultaNFCe_2.00=https://qr.sp/consulta", "URL-ConsultaNFCe=https://qr.sp/c0"});
  TOvNFeDANFEClass danfe;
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

  n.Ide.modelo = 55;
  n.Ide.tpEmis = teFSDA;
  n.Emit.CNPJCPF = QStringLiteral("12345678000195");
  n.Ide.dEmi = TDateTime::EncodeDateTime(2024, 3, 15, 10, 0, 0);
  n.Total.ICMSTot.vNF = Currency::fromDouble(100);
  dados.CarregaDadosParametros();
  const QString id = dados.cdsParametros().Texto(0, QStringLiteral("Contingencia_ID"));
  EXPECT_EQ(id, TOvNFe::GerarChaveContingencia(n));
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
  item->InfEvento.id = TEventoNFe::MontarId(item->InfEvento);
  item->RetInfEvento.cStat = 135;
  item->RetInfEvento.nProt = QStringLiteral("153180000000001");

  const TOvEventoNFeImpressao* lista = componente.EventoNFeImpressao();
  ASSERT_NE(lista, nullptr);
  ASSERT_EQ(lista->Evento.size(), 1u);
  const TOvInfEventoImpressao& inf = lista->Evento[0].InfEvento;
  EXPECT_EQ(inf.Id, QStringLiteral("ID1101105318101102879300017355001000006670120427680002"));
  EXPECT_EQ(inf.TipoEvento, QStringLiteral("110110"));
  EXPECT_EQ(inf.cOrgao, 53);  // from the key
  EXPECT_EQ(inf.DescricaoTipoEvento, TInfEvento::DescricaoTipoEvento(teCCe));
  EXPECT_EQ(inf.xCondUso, CondicaoUsoCartaCorrecao());
  EXPECT_EQ(lista->Evento[0].RetInfEvento.nProt, QStringLiteral("153180000000001"));

  // The event dataset fills from it.
  TOvNFeDANFEClass danfe;
  danfe.SetOvNFe(&componente);
  TOvNFeFRDados dados(&danfe);
  dados.SetEvento(lista);
  dados.CarregaDadosEventos();
  ASSERT_EQ(dados.cdsEventos().RecordCount(), 1);
  EXPECT_EQ(dados.cdsEventos().Texto(0, QStringLiteral("xCorrecao")), QStringLiteral("Peso\rVolume"));
  EXPECT_TRUE(dados.cdsEventos().Texto(0, QStringLiteral("xCondUso")).contains(QStringLiteral("com:\r I")));

  // A second call reflects the list as it is then.
  componente.EventoNFe().Evento.Clear();
  EXPECT_TRUE(componente.EventoNFeImpressao()->Evento.empty());
}

}  // namespace
