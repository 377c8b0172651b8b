// The note INI layout's rules on small hand-written texts: value forms, key and section
// alternatives, defaults, list ends, conditional groups and the failures that stop a read.
#include <gtest/gtest.h>

#include <utility>

#include "base/excecoes.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "fiscal/nfe/ini/layout.h"
#include "fiscal/nfe/nfew.h"
#include "fiscal/util/ovdfeexception.h"
#include "tests/support/nfe/notafixture.h"
#include "tests/support/testenv.h"

namespace {

// A hand-written text with the sections a note cannot lack added where it has neither name
// of one, so that a rule can be shown on a few lines; a file name stays as it is.
QString inteira(QString ini) {
  // Without a bracket the text has no section, so it is a file name or an input meant to be
  // refused. TextoOuArquivo relies on both reaching LerIni as given.
  if (!ini.contains(QLatin1Char('['))) return ini;
  // Each pair holds the two names accepted for a section. Finding either one is enough: a text
  // with [emit] and [ide] gains only [Produto001] and [Total], and no second emitter section that
  // could compete with the first.
  for (const auto& [secao, antiga] : {std::pair{"Identificacao", "ide"}, std::pair{"Emitente", "emit"},
                                      std::pair{"Produto001", "det001"}, std::pair{"Total", "Total"}}) {
    const auto tem = [&](const char* nome) {
      return ini.contains(QLatin1Char('[') + QLatin1String(nome) + QLatin1Char(']'), Qt::CaseInsensitive);
    };
    // Appended at the end and after a line break, so the keys already there stay in their own
    // section and a last line without a break is not run together with the header.
    if (!tem(secao) && !tem(antiga))
      ini += QStringLiteral("\n[") + QLatin1String(secao) + QStringLiteral("]\n");
  }
  return ini;
}

// Reads into a fresh note, so what the text does not give shows the note's own defaults or those
// of padroes. Errors go through to the caller.
TNFe ler(const QString& ini, const TNFeIniPadroes& padroes = TNFeIniPadroes()) {
  TNFe nfe;
  TNFeIniLayout(nfe, padroes).LerIni(inteira(ini));
  return nfe;
}

// The message of the conversion error a text raises (empty when it reads).
QString erroAoLer(const QString& ini, TNFe* nfe = nullptr) {
  // Used when the caller has no interest in the note. A caller that passes one can look at what a
  // failed read left in it.
  TNFe local;
  try {
    TNFeIniLayout(nfe ? *nfe : local).LerIni(inteira(ini));
  } catch (const EConvertError& e) {
    return e.Message();
  }
  return QString();
}

// A fixture note with its key, ready to be written.
TNFe notaComChave(int itens = 1) {
  TNFe nfe;
  zuntest::preencherNotaFixture(nfe, itens);
  // The writer runs for its effect on the note, which it gets by pointer: it fills infNFe.ID.
  // GerarIni refuses a note whose key does not check, so tests that write an INI start from here.
  TNFeW w(&nfe);
  w.GerarXml();
  return nfe;
}

// The lines of one section of an INI text, "chave=valor" each.
QStringList secao(const QString& ini, const QString& nome) {
  QStringList linhas;
  bool dentro = false;
  // Generated texts end their lines with CRLF. Each header line switches collecting on or off by
  // exact, case-sensitive comparison, and a section that does not exist gives an empty list.
  for (const QString& l : ini.split(QStringLiteral("\r\n"))) {
    if (l.startsWith(QLatin1Char('['))) {
      dentro = l == QLatin1Char('[') + nome + QLatin1Char(']');
      continue;
    }
    if (dentro) linhas << l;
  }
  return linhas;
}

TEST(NFeIniRegras, NumerosNasFormasAceitas) {
  // With both separators present the last one is the decimal mark, a separator that repeats only
  // groups thousands, and a single one is decimal. So 1.234,56 and 1,234.56 both mean 1234.56,
  // 1234.56 stays as it is, and 1.234.567 is 1234567.
  struct Caso {
    const char* texto;
    // The amount times 10000. Ties go to the even neighbour: 0,00005 is half a unit and gives 0,
    // 0,00015 is 1.5 and gives 2, 2,00025 is 20002.5 and gives 20002. 0,000051 is 0.51, past the
    // tie, and gives 1.
    qint64 raw;  // four decimals
  } casos[] = {
      {"12,5", 125000},
      {"12.5", 125000},
      {"1.234,56", 12345600},
      {"1234,56", 12345600},
      {"1234.56", 12345600},
      {"1,234.56", 12345600},
      {"1.234.567", 12345670000},
      {"-3", -30000},
      {",5", 5000},
      {"0,00005", 0},
      {"0,00015", 2},
      {"0,000051", 1},
      {"2,00025", 20002},
      {"1E-10", 0},
      {"", 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    const TNFe nfe = ler(QStringLiteral("[Total]\nvNF=") + QString::fromUtf8(c.texto));
    EXPECT_EQ(nfe.Total.ICMSTot.vNF.raw(), c.raw);
  }
  // A unit value (real form) is not rounded.
  EXPECT_DOUBLE_EQ(ler(QStringLiteral("[Produto001]\ncProd=1\nvUnCom=0,123456789")).Det[0]->Prod.vUnCom,
                   0.123456789);
}

// An unreadable value stops the read instead of turning into zero. 1,2,3 and 1.23,45 are refused
// because their groups do not have three digits, 31/02/2024 because there is no such day, and 2,5
// because a volume quantity is a whole number.
TEST(NFeIniRegras, ValorIlegivelEErroComSecaoEChave) {
  const struct Caso {
    const char* ini;
    // The part of the message that locates the fault. The key is named as the text spells it, so
    // ValorNota is reported as ValorNota and not as vNF. When the ISSQN section has a base but no
    // city key at all, the message names MunicipioFatoGerador.
    const char* trecho;
  } casos[] = {
      {"[Total]\nvNF=abc", "[Total], chave \"vNF\": \"abc\""},
      {"[Total]\nValorNota=1,2,3", "[Total], chave \"ValorNota\""},
      {"[Total]\nvNF=1.23,45", "chave \"vNF\""},
      {"[Total]\nvNF=R$ 5", "chave \"vNF\""},
      {"[Emitente]\nCEP=01001-000", "[Emitente], chave \"CEP\""},
      {"[Identificacao]\nEmissao=amanhã", "[Identificacao], chave \"Emissao\""},
      {"[Duplicata001]\nnDup=1\ndVenc=31/02/2024", "[Duplicata001], chave \"dVenc\""},
      {"[ISSQNtot]\ndCompet=x", "[ISSQNtot], chave \"dCompet\""},
      {"[Produto001]\ncProd=1\n[DI001001]\nnDi=9\n[LADI001001001]\nnAdicao=x",
       "[LADI001001001], chave \"nAdicao\""},
      {"[Produto001]\ncProd=1\n[ISSQN001]\nvBC=10", "[ISSQN001], chave \"MunicipioFatoGerador\""},
      {"[Produto001]\ncProd=1\n[ISSQN001]\nvBC=10\ncMunFG=", "[ISSQN001], chave \"cMunFG\""},
      {"[Volume001]\nqVol=\nesp=CAIXA", "[Volume001], chave \"qVol\""},
      {"[Volume001]\nQuantidade=2,5", "[Volume001], chave \"Quantidade\""},
      {"[forDia001]\ndia=a", "[forDia001], chave \"dia\""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ini);
    const QString msg = erroAoLer(QString::fromUtf8(c.ini));
    EXPECT_TRUE(msg.contains(QString::fromUtf8(c.trecho))) << msg.toStdString();
  }
  // A refused note reads nothing, also what stood before the failure.
  TNFe nfe;
  // The marker tells a note left alone from one read halfway. The bad date stands in the last
  // section, after a valid xNome and a valid duplicate number, so neither of them may reach the
  // caller's note before the whole text has been read.
  nfe.Emit.xNome = QStringLiteral("antes");
  erroAoLer(QStringLiteral("[Emitente]\nxNome=Loja\n[Duplicata001]\nnDup=1\ndVenc=x"), &nfe);
  EXPECT_EQ(nfe.Emit.xNome, QStringLiteral("antes"));
  EXPECT_EQ(nfe.Cobr.Dup.Count(), 0);
}

// Amounts are written with a comma and without trailing zeros, very small reals with an exponent,
// and dates as day/month/year with the time only when there is one. Changing a form here has to go
// along with what the reader accepts.
TEST(NFeIniRegras, FormasEscritas) {
  TNFe nfe = notaComChave();
  nfe.Total.ICMSTot.vNF = Currency(12.5);
  nfe.Total.ICMSTot.vProd = Currency(3);
  nfe.cana.qTotMes = 1e-10;
  nfe.Ide.dSaiEnt = TDateTime::EncodeDate(2024, 3, 15);
  // The duplicate gets a number but no due date, which provides the unset date looked at below.
  nfe.Cobr.Dup.New()->nDup = QStringLiteral("001");
  const QString ini = TNFeIniLayout(nfe).GerarIni();
  EXPECT_TRUE(secao(ini, QStringLiteral("Total")).contains(QStringLiteral("vNF=12,5")));
  EXPECT_TRUE(secao(ini, QStringLiteral("Total")).contains(QStringLiteral("vProd=3")));
  EXPECT_TRUE(secao(ini, QStringLiteral("cana")).contains(QStringLiteral("qTotMes=1E-10")));
  const QStringList ide = secao(ini, QStringLiteral("Identificacao"));
  EXPECT_TRUE(ide.contains(QStringLiteral("dEmi=15/03/2024 10:30:00")));
  EXPECT_TRUE(ide.contains(QStringLiteral("dSaiEnt=15/03/2024")));
  // An unset date is day zero of TDateTime and is written as 30/12/1899. The reader turns that day
  // back into an empty date, so the round trip does not invent a due date.
  EXPECT_TRUE(ide.contains(QStringLiteral("dhCont=30/12/1899")));
  EXPECT_TRUE(ide.contains(QStringLiteral("tpemis=1")));
  EXPECT_TRUE(secao(ini, QStringLiteral("Duplicata001")).contains(QStringLiteral("dVenc=30/12/1899")));
  // Empty values keep their key; sections come in the layout's order.
  EXPECT_TRUE(secao(ini, QStringLiteral("Emitente")).contains(QStringLiteral("xCpl=")));
  const QStringList ordem = {"[infNFe]",  "[Identificacao]",   "[Emitente]", "[Destinatario]",
                             "[Entrega]", "[Produto001]",      "[ICMS001]",  "[ICMSUFDEST001]",
                             "[PIS001]",  "[COFINS001]",       "[Total]",    "[ISSQNtot]",
                             "[retTrib]", "[Transportador]",   "[Fatura]",   "[Duplicata001]",
                             "[pag001]",  "[DadosAdicionais]", "[cana]",     "[procNFe]"};
  // Starting at -1 lets the first section stand at position 0. A section that is absent also gives
  // -1, which fails the comparison and sets antes back, so the next one is judged on its own.
  qsizetype antes = -1;
  for (const QString& s : ordem) {
    const qsizetype pos = ini.indexOf(s);
    EXPECT_GT(pos, antes) << s.toStdString();
    antes = pos;
  }
  EXPECT_FALSE(ini.contains(QLatin1String("[Avulsa]")));
  EXPECT_FALSE(ini.contains(QLatin1String("[Retirada]")));
  // Read back: day zero is no date, the protocol is not read.
  const TNFe relida = ler(ini);
  EXPECT_EQ(relida.Cobr.Dup[0]->dVenc, TDateTime());
  EXPECT_EQ(relida.Ide.dEmi, nfe.Ide.dEmi);
  // Compared exactly and not within a tolerance: the exponent form 1E-10 has to bring back the
  // same double.
  EXPECT_EQ(relida.cana.qTotMes, 1e-10);
}

// A text with line breaks stays one value: nothing of it is read as a key or a section.
TEST(NFeIniRegras, QuebraDeLinhaNoTexto) {
  TNFe nfe = notaComChave();
  // The text uses all three kinds of break: CRLF, LF and CR. Each comes back as one blank, the
  // CRLF pair included, so the words stay apart and the bracketed part stays inside the value.
  nfe.InfAdic.infCpl = QStringLiteral("Pedido 12\r\n[Produto009]\ncProd=X\rfim");
  const TNFe relida = ler(TNFeIniLayout(nfe).GerarIni());
  EXPECT_EQ(relida.InfAdic.infCpl, QStringLiteral("Pedido 12 [Produto009] cProd=X fim"));
  EXPECT_EQ(relida.Det.Count(), 1);
}

TEST(NFeIniRegras, ChaveInvalidaNaoGeraIni) {
  TNFe nfe;
  zuntest::preencherNotaFixture(nfe);
  // The first 43 digits are those of the reference key used further down, whose check digit is 6.
  // Only the last digit differs, so it is the check digit rule that refuses the key.
  nfe.infNFe.ID = QStringLiteral("NFe35240311222333000181550010000012341123456700");  // wrong check digit
  // The document name in the message follows the presets' model, not the note, so one and the same
  // note is reported once as NFe and once as NFCe.
  for (auto [modelo, sigla] : {std::pair{moNFe, "NFe"}, std::pair{moNFCe, "NFCe"}}) {
    TNFeIniPadroes p;
    p.ModeloDF = modelo;
    try {
      TNFeIniLayout(nfe, p).GerarIni();
      // Reached only when GerarIni did not throw. ADD_FAILURE records the failure without
      // throwing, so the catch below does not hide it.
      ADD_FAILURE() << "gerou INI";
    } catch (const EOvNFeException& e) {
      EXPECT_EQ(e.Message(),
                QString::fromUtf8(sigla) + QStringLiteral(" Inconsistente para gerar INI. Chave Inválida."));
    }
  }
}

TEST(NFeIniRegras, PadroesDoCabecalho) {
  // Version, environment and emission come from these presets when the text has no key for them;
  // here emission code 9 becomes teOffLine. The other values expected below, such as series 1 or
  // country 1058, are the reader's own defaults.
  TNFeIniPadroes p;
  p.VersaoDF = ve310;
  p.Ambiente = taProducao;
  p.FormaEmissaoCodigo = 9;
  TNFe nfe = ler(QStringLiteral("[emit]\nUF=PR\nCidadeCod=4106902\n[ide]\nnatOp=VENDA"), p);
  EXPECT_EQ(nfe.Ide.natOp, QStringLiteral("VENDA"));
  EXPECT_EQ(nfe.Ide.modelo, 65);
  EXPECT_EQ(nfe.Ide.serie, 1);
  EXPECT_EQ(nfe.Emit.CRT, crtRegimeNormal);
  EXPECT_EQ(nfe.Emit.EnderEmit.cPais, 1058);
  EXPECT_EQ(nfe.Emit.EnderEmit.xPais, QStringLiteral("BRASIL"));
  EXPECT_EQ(nfe.Ide.verProc, QStringLiteral("OvNFe"));
  EXPECT_EQ(nfe.Ide.tpAmb, taProducao);
  EXPECT_EQ(nfe.Ide.tpEmis, teOffLine);
  EXPECT_DOUBLE_EQ(nfe.infNFe.Versao(), 3.1);
  // With no cUF or cMunFG key in the text, both come from the emitter's address: 41 for Paraná,
  // and the city code 4106902, which is also the address's own cMun.
  EXPECT_EQ(nfe.Ide.cUF, 41);
  EXPECT_EQ(nfe.Ide.cMunFG, 4106902);
  EXPECT_EQ(nfe.Emit.EnderEmit.cMun, 4106902);
  // cUF and cMunFG of the emitter's section win; those of the identification are not read.
  nfe = ler(QStringLiteral(
      "[Identificacao]\ncUF=35\ncMunFG=3550308\n[Emitente]\nUF=PR\ncMun=4106902\ncUF=43\ncMunFG=4314902"));
  EXPECT_EQ(nfe.Ide.cUF, 43);
  EXPECT_EQ(nfe.Ide.cMunFG, 4314902);
}

// An nro that is empty or absent leaves the number the note already had. Numero takes precedence
// as soon as the key exists, even when empty: "Numero=" followed by "nro=12" gives an empty
// number, not 12.
TEST(NFeIniRegras, NumeroEComplementoSoQuandoPreenchidos) {
  const struct Caso {
    const char* chaves;
    const char* nro;
  } casos[] = {{"nro=", "inicial"},
               {"Numero=\nnro=12", ""},
               {"nro=12", "12"},
               {"Numero=7\nnro=12", "7"},
               {"", "inicial"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.chaves);
    TNFe nfe;
    // A preset number is needed to tell "left alone" from "set to empty"; on a fresh note both
    // would look the same.
    nfe.Dest.EnderDest.nro = QStringLiteral("inicial");
    TNFeIniLayout(nfe).LerIni(
        inteira(QStringLiteral("[Destinatario]\nxNome=X\n") + QString::fromUtf8(c.chaves)));
    EXPECT_EQ(nfe.Dest.EnderDest.nro, QString::fromUtf8(c.nro));
  }
}

// Without a usable Tipo, the keys present decide the kind: refCTe a CT-e, nECF a receipt printer
// coupon, IE a producer's note, and CNPJ with a model but no IE a paper note. Section and key
// names match in any case.
TEST(NFeIniRegras, ReferenciasPorTipoOuPorChave) {
  const TNFe nfe =
      ler(QStringLiteral("[nfref001]\nTIPO=nfe\nrefNFe=35240311222333000181550010000012341123456706\n"
                         "[NFref002]\nTipo=\nrefCTe=35240311222333000181570010000000011000000019\n"
                         "[NFref003]\nnECF=001\nnCOO=123456\nModECF=2D\n"
                         "[NFref004]\nIE=110042490114\nCNPJ=11222333000181\nModelo=04\nSerie=2\nnNF=77\n"
                         "[NFref005]\nCNPJ=11222333000181\nmod=1\nSerie=3\nnNF=88\nAAMM=2403\n"
                         "[NFref006]\nTipo=FIM\n"
                         "[NFref007]\nTipo=NFe\nrefNFe=35240311222333000181550010000012341123456706"));
  // Five of seven: Tipo=FIM in the sixth section ends the list, so the seventh is not read
  // although it is complete.
  ASSERT_EQ(nfe.Ide.NFref.Count(), 5);
  EXPECT_EQ(nfe.Ide.NFref[0]->refNFe, QStringLiteral("35240311222333000181550010000012341123456706"));
  EXPECT_FALSE(nfe.Ide.NFref[1]->refCTe.isEmpty());
  EXPECT_EQ(nfe.Ide.NFref[2]->RefECF.modelo, ECFModRef2D);
  EXPECT_EQ(nfe.Ide.NFref[2]->RefECF.nCOO, QStringLiteral("123456"));
  EXPECT_EQ(nfe.Ide.NFref[3]->RefNFP.CNPJCPF, QStringLiteral("11222333000181"));
  EXPECT_EQ(nfe.Ide.NFref[3]->RefNFP.modelo, QStringLiteral("04"));
  EXPECT_EQ(nfe.Ide.NFref[3]->RefNFP.nNF, 77);
  EXPECT_EQ(nfe.Ide.NFref[4]->RefNF.modelo, 1);
  EXPECT_EQ(nfe.Ide.NFref[4]->RefNF.AAMM, QStringLiteral("2403"));

  // The writer gives an entry of no kind no position, so the later ones are still read.
  TNFe nota = notaComChave();
  // Added with no reference at all, ahead of a filled one. The reader stops at the first section
  // that is no reference, so a position spent on this entry would cost the CT-e after it.
  nota.Ide.NFref.New();
  nota.Ide.NFref.New()->refCTe = QStringLiteral("35240311222333000181570010000000011000000019");
  const QString ini = TNFeIniLayout(nota).GerarIni();
  EXPECT_TRUE(secao(ini, QStringLiteral("NFRef001")).contains(QStringLiteral("Tipo=CTe")));
  EXPECT_EQ(ler(ini).Ide.NFref.Count(), 1);
}

// An item exists when its section has a product code key, even an empty one. The third section has
// only a description and ends the list, so two items are read.
TEST(NFeIniRegras, ItensEListasDoItem) {
  const TNFe nfe =
      ler(QStringLiteral("[Produto001]\nnItem=7\ncProd=\nuCom=UN\nqCom=2\nvUnCom=1,5\n"
                         "[NVE001001]\nNVE=AA0001\n[NVE001002]\nNVE=\n[NVE001003]\nNVE=AA0003\n"
                         "[detExport001001]\nnRE=123\n[detExport001002]\nnDraw=\n[detExport001003]\nnDraw=9\n"
                         "[Medicamento001001]\nnLote=L1\nvPMC=10\n"
                         "[det002]\nCodigo=B\nEAN=\ncEANTrib=\nuTrib=KG\n"
                         "[Produto003]\nxProd=sem codigo\n"));
  ASSERT_EQ(nfe.Det.Count(), 2);
  const TProd& a = nfe.Det[0]->Prod;
  // The position in the list counts, not the text: nItem=7 in the first section is ignored.
  EXPECT_EQ(a.nItem, 1);
  EXPECT_EQ(a.cProd, QString());
  // Taxable unit, quantity and unit value fall back on the commercial ones when the text does not
  // give them: UN, 2 and 1.5. The second item names its own uTrib and keeps it.
  EXPECT_EQ(a.uTrib, QStringLiteral("UN"));
  EXPECT_EQ(a.qTrib, Currency(2));
  EXPECT_DOUBLE_EQ(a.vUnTrib, 1.5);
  // The second entry has an empty identifying key and ends the list, so the filled third one is
  // not reached. The export details below follow the same rule.
  EXPECT_EQ(a.NVE.Count(), 1);
  EXPECT_EQ(a.detExport.Count(), 1);
  EXPECT_EQ(a.med.Count(), 0);  // no cProdANVISA: the medicine is not read
  const TProd& b = nfe.Det[1]->Prod;
  EXPECT_EQ(b.nItem, 2);
  EXPECT_EQ(b.cProd, QStringLiteral("B"));
  // An empty EAN key does not clear the field; the value a new product starts with stays, which is
  // why a fresh TProd is the reference.
  EXPECT_EQ(b.cEAN, TProd().cEAN);
  EXPECT_EQ(b.uTrib, QStringLiteral("KG"));
  // FIM as product code is an explicit end mark: the item that carries it and those after it are
  // left out.
  EXPECT_EQ(ler(QStringLiteral("[Produto001]\ncProd=FIM\n[Produto002]\ncProd=X")).Det.Count(), 0);

  // Entries without their identifying field do not hide the later ones.
  TNFe nota = notaComChave();
  TProd& p = nota.Det[0]->Prod;
  p.NVE.New();
  p.NVE.New()->NVE = QStringLiteral("AA0002");
  p.detExport.New()->nDraw = QString();
  p.detExport.New()->nRE = QStringLiteral("555");
  p.rastro.New();
  p.rastro.New()->nLote = QStringLiteral("L2");
  // The reader stops at the first entry without its identifying field. A count of 1 in each list
  // therefore means that the writer gave position 001 to the filled entry and none to the empty
  // one before it.
  const TNFe relida = ler(TNFeIniLayout(nota).GerarIni());
  EXPECT_EQ(relida.Det[0]->Prod.NVE.Count(), 1);
  EXPECT_EQ(relida.Det[0]->Prod.detExport.Count(), 1);
  EXPECT_EQ(relida.Det[0]->Prod.detExport[0]->nRE, QStringLiteral("555"));
  EXPECT_EQ(relida.Det[0]->Prod.rastro.Count(), 1);
}

TEST(NFeIniRegras, GruposDeImpostoCondicionais) {
  TNFe nfe = notaComChave(2);
  TImposto& a = nfe.Det[0]->Imposto;
  a.IPI = TIPI();
  a.IPI.cEnq = QStringLiteral("999");
  a.IPI.CST = ipi53;
  // An empty CSOSN next to a filled CST: the writer still puts out both keys, with CSOSN as 0.
  a.ICMS.CSOSN = csosnVazio;
  a.ICMS.CST = cst40;
  a.PIS.CST = pis49;
  a.PIS.vBC = Currency(100);
  a.PIS.pPIS = Currency(1.65);
  a.COFINSST = TCOFINSST();
  a.COFINSST.qBCProd = Currency(10);
  a.COFINSST.vAliqProd = Currency(0.3);
  // A default IPI group on the second item, between two items that have one. No section is written
  // for it, and the third item keeps its own number in [IPI003] instead of moving up to 002.
  nfe.Det[1]->Imposto.IPI = TIPI();
  nfe.Det.New()->Prod = nfe.Det[0]->Prod;
  nfe.Det[2]->Imposto.IPI.cEnq = QStringLiteral("301");
  nfe.Det[2]->Imposto.IPI.CST = ipi54;
  const QString ini = TNFeIniLayout(nfe).GerarIni();
  EXPECT_TRUE(secao(ini, QStringLiteral("IPI001")).contains(QStringLiteral("cEnq=999")));
  EXPECT_FALSE(ini.contains(QLatin1String("[IPI002]")));
  EXPECT_TRUE(secao(ini, QStringLiteral("IPI003")).contains(QStringLiteral("CST=54")));
  EXPECT_TRUE(secao(ini, QStringLiteral("ICMS001")).contains(QStringLiteral("CSOSN=0")));
  EXPECT_TRUE(secao(ini, QStringLiteral("PIS001")).contains(QStringLiteral("vBC=100")));
  EXPECT_TRUE(ini.contains(QLatin1String("[COFINSST001]")));

  const TNFe relida = ler(ini);
  const TImposto& r = relida.Det[0]->Imposto;
  EXPECT_EQ(r.IPI.CST, ipi53);
  EXPECT_EQ(relida.Det[2]->Imposto.IPI.cEnq, QStringLiteral("301"));
  EXPECT_EQ(r.ICMS.CST, cst40);
  bool ok = true;
  // The empty CSOSN went out as the text 0, so the value to expect is whatever the code conversion
  // gives for that text.
  EXPECT_EQ(r.ICMS.CSOSN, CodigoParaCSOSNIcms(ok, QStringLiteral("0")));
  EXPECT_EQ(r.PIS.pPIS, Currency(1.65));
  EXPECT_EQ(r.COFINSST.qBCProd, Currency(10));

  // The reader's tests of the groups.
  const TNFe t =
      ler(QStringLiteral("[Produto001]\ncProd=1\n[ICMS001]\norig=2\n[PISST001]\nValorBase=10\n[COFINSST001]"
                         "\nValorBase=\nQuantidade=\n"
                         "[IPI001]\nCST=77\nvIPI=5\n[PIS001]\nCST=01\nValorBase=50\nqBCProd=3\n"
                         "[ISSQN001]\nvBC=0\ncMunFG=\n[II001]\nvBC=\nvII=4"));
  const TImposto& ti = t.Det[0]->Imposto;
  EXPECT_EQ(ti.ICMS.orig, TICMS().orig);  // neither CST nor CSOSN: untouched
  // The substitution groups need a base value or a quantity. PISST has a base of 10 and is read;
  // COFINSST has both keys empty and stays at its defaults.
  EXPECT_EQ(ti.PISST.vBc, Currency(10));
  EXPECT_EQ(ti.COFINSST.vBC, Currency());
  EXPECT_EQ(ti.IPI.vIPI, Currency());  // unknown CST: the rest is not read
  // For PIS, base value and quantity are both taken when both are given; the CST does not pick one
  // of them.
  EXPECT_EQ(ti.PIS.vBC, Currency(50));
  EXPECT_EQ(ti.PIS.qBCProd, Currency(3));
  // A zero base means no ISSQN group, so the empty cMunFG beside it raises nothing. With vBC=10,
  // as in ValorIlegivelEErroComSecaoEChave, the same empty key is an error.
  EXPECT_EQ(ti.ISSQN.vBC, Currency());
  // Import tax hangs on its base as well: with vBC empty, the vII=4 next to it is not read.
  EXPECT_EQ(ti.II.vII, Currency());
}

TEST(NFeIniRegras, FechamentoDaNota) {
  const TNFe nfe = ler(QStringLiteral(
      "[Total]\nValorServicos=30\n[ISSQNtot]\nvServ=20\nvBC=15\n"
      "[transp]\nFretePorConta=1\nNomeRazao=Transportes\n"
      "[vol001]\nesp=CAIXA\n[lacres001001]\nnLacre=L1\n[Lacre001002]\nnLacre=L2\n[Lacre001003]\nnLacre=FIM\n"
      "[Volume002]\nqVol=\nesp=\n[Lacre002001]\nnLacre=L9\n[Volume003]\nqVol=5\n"
      "[pag001]\ntPag=01\nvPag=10\nvTroco=3\n[pag002]\ntpag=03\nvPag=5\n"
      "[Exporta]\nxLocEmbarq=Santos\n[compra]\nxCont=C-1\n"
      "[InfAdic001]\nCampo=A\nTexto=B\n[obsFisco001]\nxCampo=F\n"
      "[autXML001]\nCPF=123.456.789-09\n[autXML002]\nCNPJ=\n"
      "[infRespTec]\nCNPJ=11222333000181\nxContato=Ana\n"
      "[procNFe]\nnProt=135240000000001\ncStat=100"));
  // The services total given in [Total] wins over the vServ=20 of [ISSQNtot], while the rest of
  // that section, such as the base of 15, is still taken.
  EXPECT_EQ(nfe.Total.ISSQNtot.vServ, Currency(30));
  EXPECT_EQ(nfe.Total.ISSQNtot.vBC, Currency(15));
  EXPECT_EQ(nfe.Transp.Transporta.xNome, QStringLiteral("Transportes"));
  // The second volume has both quantity and kind empty, which ends the list before the third. An
  // empty quantity beside a filled kind would be a conversion error instead.
  ASSERT_EQ(nfe.Transp.Vol.Count(), 1);
  // The first volume has no quantity key at all. That counts as zero, unlike a key that is there
  // with an empty value.
  EXPECT_EQ(nfe.Transp.Vol[0]->qVol, 0);
  // Seals accept both section spellings within one list, and FIM in the third ends it.
  EXPECT_EQ(nfe.Transp.Vol[0]->Lacres.Count(), 2);
  ASSERT_EQ(nfe.pag.Count(), 2);
  EXPECT_EQ(nfe.pag.vTroco, Currency());  // the last payment section decides
  // An [Exporta] section with nothing but the place of loading is not taken, while a purchase
  // section with only its contract is.
  EXPECT_EQ(nfe.exporta.xLocEmbarq, QString());
  EXPECT_EQ(nfe.compra.xCont, QStringLiteral("C-1"));
  EXPECT_EQ(nfe.InfAdic.obsCont.Count(), 1);
  EXPECT_EQ(nfe.InfAdic.obsFisco.Count(), 1);
  ASSERT_EQ(nfe.autXML.Count(), 1);
  // The mask is removed on reading, so 123.456.789-09 is stored as eleven digits. The second
  // entry, with an empty CNPJ, ends the list.
  EXPECT_EQ(nfe.autXML[0]->CNPJCPF, QStringLiteral("12345678909"));
  EXPECT_EQ(nfe.infRespTec.xContato, QStringLiteral("Ana"));
  // The protocol section is written by GerarIni but ignored here, so an INI text cannot give a
  // note its authorization.
  EXPECT_EQ(nfe.procNFe.nProt, QString());

  // A duplicate without its optional number is kept; an empty section ends the list.
  const TNFe dups =
      ler(QStringLiteral("[Duplicata001]\nnDup=\nvDup=10\n[dup002]\nNumero=002\n[Duplicata003]\nnDup=\n"
                         "[Duplicata004]\nnDup=004"));
  // The first duplicate has no number but a value, and that is enough to keep it. The third has
  // neither and ends the list, so 004 is not reached.
  ASSERT_EQ(dups.Cobr.Dup.Count(), 2);
  EXPECT_EQ(dups.Cobr.Dup[0]->vDup, Currency(10));
  EXPECT_EQ(dups.Cobr.Dup[1]->nDup, QStringLiteral("002"));

  // Two payments: the change goes with the second and comes back.
  TNFe nota = notaComChave();
  nota.pag.New()->tPag = fpCartaoCredito;
  nota.pag.vTroco = Currency(2.5);
  const QString ini = TNFeIniLayout(nota).GerarIni();
  // The reader takes the change from the last payment section, so the writer has to put it there.
  // Written in pag001, it would be lost on reading.
  EXPECT_FALSE(secao(ini, QStringLiteral("pag001")).join(u'|').contains(QLatin1String("vTroco")));
  EXPECT_TRUE(secao(ini, QStringLiteral("pag002")).contains(QStringLiteral("vTroco=2,5")));
  EXPECT_EQ(ler(ini).pag.vTroco, Currency(2.5));
}

TEST(NFeIniRegras, TextoOuArquivo) {
  const QString pasta = zuntest::makeTempDir();
  const QString arquivo = pasta + QStringLiteral("/nota.ini");
  // The file carries all the needed sections itself, since inteira leaves a file name alone. The
  // comment line, the CRLF ends, the blanks around key and value and the UTF-8 accents must leave
  // just the name.
  zuntest::writeFile(
      arquivo, QStringLiteral("; nota de teste\r\n[Identificacao]\r\n[Emitente]\r\n  xNome =  Loja Ação  \r\n"
                              "[Produto001]\r\n[Total]\r\n")
                   .toUtf8());
  EXPECT_EQ(ler(arquivo).Emit.xNome, QStringLiteral("Loja Ação"));
  // Text without sections, markup included, is refused as an invalid string, whereas something
  // that looks like a path is reported as a file that was not found.
  const struct Caso {
    QString entrada;
    QString mensagem;
  } casos[] = {
      {QStringLiteral("<NFe><infNFe/></NFe>"), QStringLiteral("String INI informada não é válida.")},
      {QString(), QStringLiteral("String INI informada não é válida.")},
      {pasta + QStringLiteral("/falta.ini"),
       QStringLiteral("Arquivo: %1/falta.ini não encontrado.").arg(pasta)},
  };
  for (const Caso& c : casos) {
    try {
      ler(c.entrada);
      ADD_FAILURE() << c.entrada.toStdString();
    } catch (const EOvException& e) {
      EXPECT_EQ(e.Message(), c.mensagem);
    }
  }
}

TEST(NFeIniRegras, ListaMaiorQueAsPosicoes) {
  TNFe nfe = notaComChave();
  // Section numbers have three digits, so 001 to 999 is all a list can use. The thousandth
  // duplicate makes the writer throw instead of leaving entries out.
  for (int k = 0; k < 1000; ++k) nfe.Cobr.Dup.New()->nDup = QString::number(k);
  EXPECT_THROW(TNFeIniLayout(nfe).GerarIni(), EOvNFeException);
}

// The note list: LoadFromIni adds a note and generates its XML with its key; GerarIni gives
// the first note's text, or nothing without notes.
TEST(NFeIniRegras, ListaDeNotas) {
  zuntest::FusoFixo fuso;
  TOvNFe componente;
  TNotasFiscais& notas = componente.NotasFiscais();
  // An empty list answers with an empty text and does not throw.
  EXPECT_EQ(notas.GerarIni(), QString());
  TNFe modelo = notaComChave(2);
  const QString ini = TNFeIniLayout(modelo).GerarIni();
  ASSERT_TRUE(notas.LoadFromIni(ini));
  ASSERT_EQ(notas.Count(), 1);
  // The key of the loaded note comes from generating its XML again. It matches only if the INI
  // carried every field that goes into the key.
  EXPECT_EQ(notas[0]->NFe().infNFe.ID, modelo.infNFe.ID);
  EXPECT_TRUE(notas[0]->XMLOriginal().contains(modelo.infNFe.ID.toUtf8()));
  // Comparing whole texts covers the full round trip, from note to INI, to note, and to INI again.
  EXPECT_EQ(notas.GerarIni(), ini);
  // A conversion error passes through the list as it is and is not turned into a false result, so
  // the caller still gets the section and key.
  EXPECT_THROW(notas.LoadFromIni(inteira(QStringLiteral("[Identificacao]\nEmissao=x"))), EConvertError);
}

}  // namespace
