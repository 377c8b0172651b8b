/*
 * Pins the defaults and ownership rules of the in-memory note, without any XML. The tests build
 * notes, fill their lists through New or Add, and check that items are independent: Assign
 * replaces the target's lists with copies, so later changes to the source do not reach it.
 */
#include <gtest/gtest.h>

#include "fiscal/nfe/nfe.h"

namespace {

TEST(NFeModelo, VersaoEValoresIniciais) {
  TNFe nfe;
  EXPECT_EQ(nfe.infNFe.Versao(), 2.0);
  EXPECT_EQ(nfe.infNFe.VersaoStr(), QStringLiteral("versao=\"2.00\""));
  nfe.infNFe.setVersao(4);
  EXPECT_EQ(nfe.infNFe.VersaoStr().mid(8, 4), QStringLiteral("4.00"));
  nfe.infNFe.setVersao(3.1);
  EXPECT_EQ(nfe.infNFe.VersaoStr(), QStringLiteral("versao=\"3.10\""));
  // A negative version is not kept: the value falls back to the initial 2.0.
  nfe.infNFe.setVersao(-1);
  EXPECT_EQ(nfe.infNFe.Versao(), 2.0);
  EXPECT_EQ(nfe.Emit.EnderEmit.cPais, 1058);
  EXPECT_EQ(nfe.Emit.EnderEmit.xPais, QStringLiteral("BRASIL"));
  EXPECT_EQ(nfe.Dest.EnderDest.cPais, 1058);
  EXPECT_EQ(nfe.Dest.EnderDest.xPais, QStringLiteral("BRASIL"));
  // Unlike the addresses of Emit and Dest, these two start without a country.
  EXPECT_EQ(nfe.Retirada.cPais, 0);
  EXPECT_EQ(nfe.Entrega.cPais, 0);
  EXPECT_EQ(nfe.Emit.CRT, crtRegimeNormal);
  EXPECT_EQ(nfe.pag.vTroco, Currency());
  EXPECT_TRUE(nfe.procNFe.nProt.isEmpty());
}

TEST(NFeModelo, ListasCriamItensProprios) {
  TNFe nfe;
  TDetCollectionItem* a = nfe.Det.New();
  TDetCollectionItem* b = nfe.Det.Add();
  ASSERT_EQ(nfe.Det.Count(), 2);
  EXPECT_NE(a, b);
  EXPECT_EQ(nfe.Det.Items(1), b);
  EXPECT_EQ(a->Prod.indEscala, ieNenhum);
  a->Prod.DI.New()->adi.New();
  EXPECT_EQ(b->Prod.DI.Count(), 0);
  EXPECT_EQ(nfe.pag.New()->indPag, ipNenhum);
  EXPECT_THROW(nfe.Det.Items(2), std::out_of_range);
  EXPECT_THROW(nfe.Det.Items(-1), std::out_of_range);
}

TEST(NFeModelo, CopiaProfunda) {
  TNFe a;
  a.Det.New()->Prod.cProd = QStringLiteral("1");
  a.pag.vTroco = Currency(2.5);
  a.signature.DigestValue = QStringLiteral("d");
  TNFe b;
  // Two items beforehand, so that a count of 1 after Assign proves replacement and not appending.
  b.Det.New();
  b.Det.New();
  b.Assign(a);
  ASSERT_EQ(b.Det.Count(), 1);
  EXPECT_NE(b.Det.Items(0), a.Det.Items(0));
  EXPECT_EQ(b.Det.Items(0)->Prod.cProd, QStringLiteral("1"));
  EXPECT_EQ(b.pag.vTroco, Currency(2.5));
  EXPECT_EQ(b.signature.DigestValue, QStringLiteral("d"));
  a.Det.Items(0)->Prod.cProd = QStringLiteral("2");
  EXPECT_EQ(b.Det.Items(0)->Prod.cProd, QStringLiteral("1"));
}

TEST(NFeModelo, DescricaoDoCombustivel) {
  // A single digit is padded to two before the lookup, so 2 finds 02; a code without a
  // description, such as 19, comes back unchanged.
  const struct {
    const char* tpComb;
    const char* esperado;
  } casos[] = {{"02", "02 - GASOLINA"},
               {"2", "02 - GASOLINA"},
               {"18", "18 - GASOLINA/ELETRICO"},
               {"19", "19"},
               {"X", "X"},
               {"", ""}};
  for (const auto& c : casos) {
    TveicProd v;
    v.tpComb = QString::fromUtf8(c.tpComb);
    EXPECT_EQ(v.CombDescricao(), QString::fromUtf8(c.esperado)) << c.tpComb;
  }
}

}  // namespace
