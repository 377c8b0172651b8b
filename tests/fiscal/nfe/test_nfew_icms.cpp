// The ICMS group of the NF-e writer: the inner group and its fields for every CST and CSOSN
// in each layout version, the conditions of the optional blocks and the exact text of the
// plain variants.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "fiscal/nfe/nfew.h"
#include "tests/support/nfe/notafixture.h"
#include "tests/support/nfe/notafixture_impostos.h"
#include "tests/support/qt_gtest_print.h"

namespace {

// Checks the ICMS group that the writer produces for the first item, mostly as a list of element
// names in written order. A test sets the item's tax data through icms(), then calls campos for
// the names or grupoICMS for the exact text; both write the whole note in the requested version.
// The two tables go through the codes by layout version, and the later tests take up the
// conditions that depend on amounts, on the issuer's regime, on the kind of sale and on the
// writer's options. Alerts are read with temAlerta after a write.
class NFeWICMS : public ::testing::Test {
 protected:
  zuntest::FusoFixo fuso;
  TNFe nfe;
  TNFeW w{&nfe};

  void SetUp() override { zuntest::preencherNotaFixture(nfe, 1); }
  // Returns a reference into the note, so assigning to it, even a whole new TICMS, changes what
  // the next write sees. The note must have at least one item.
  TICMS& icms() { return nfe.Det.Items(0)->Imposto.ICMS; }

  // The ICMS group of the first item as written.
  QString grupoICMS(double versao) {
    nfe.infNFe.setVersao(versao);
    w.GerarXml();
    const QString& xml = w.Gerador.ArquivoFormatoXML;
    // The bracket keeps this from matching inner groups such as <ICMS00>.
    const int ini = int(xml.indexOf(QStringLiteral("<ICMS>")));
    // The last closing tag is wanted because some codes write an inner group also called ICMS,
    // whose closing tag comes first. This works for a note with one ICMS group; with more items
    // the cut would run on to the last one.
    const int fim = int(xml.lastIndexOf(QStringLiteral("</ICMS>")));
    if (ini < 0 || fim < 0) return {};
    // Seven is the length of "</ICMS>", so the closing tag is included.
    return xml.mid(ini, fim + 7 - ini);
  }
  // The inner group's name followed by the names of its fields, blank-separated.
  QString campos(double versao) {
    // Matches opening tags only, since a closing tag has a slash where a letter is required. The
    // lookahead makes the name end at a blank, a slash or a bracket, so empty elements count as
    // well.
    static const QRegularExpression elemento(QStringLiteral("<([A-Za-z][A-Za-z0-9]*)(?=[ />])"));
    QStringList nomes;
    for (const auto& m : elemento.globalMatch(grupoICMS(versao))) nomes << m.captured(1);
    // For <ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN> the names found are ICMS, ICMSSN102,
    // orig and CSOSN, and the result is "ICMSSN102 orig CSOSN".
    if (!nomes.isEmpty()) nomes.removeFirst();  // the outer ICMS
    return nomes.join(u' ');
  }
  bool temAlerta(const QString& trecho) const {
    for (const QString& a : w.Gerador.ListaDeAlertas)
      if (a.contains(trecho)) return true;
    return false;
  }
};

// The expected text starts with the inner group and lists its fields in order, so a field that is
// missing, extra or misplaced fails the case.
struct CasoCST {
  TfisCSTIcms cst;
  double versao;
  const char* campos;
};

TEST_F(NFeWICMS, CadaCSTEmCadaLeiaute) {
  // Several codes share a group: 41 and 50 are written as ICMS40, and cstRep60 as ICMSST in 4.00
  // but as ICMS60 in 3.10. The FCP fields of most groups appear only in 4.00, while the exemption
  // pair of CST 20, 30, 70 and 90 is absent from the 2.00 and 3.00 rows. Codes without a group of
  // their own, such as cst45, end up in an inner group named just ICMS with orig and CST.
  const CasoCST casos[] = {
      {cst00, 4.0, "ICMS00 orig CST modBC vBC pICMS vICMS pFCP vFCP"},
      {cst00, 3.1, "ICMS00 orig CST modBC vBC pICMS vICMS"},
      {cst00, 2.0, "ICMS00 orig CST modBC vBC pICMS vICMS"},
      {cst10, 4.0,
       "ICMS10 orig CST modBC vBC pICMS vICMS vBCFCP pFCP vFCP modBCST pMVAST pRedBCST vBCST pICMSST "
       "vICMSST vBCFCPST pFCPST vFCPST"},
      {cst10, 3.1, "ICMS10 orig CST modBC vBC pICMS vICMS modBCST pMVAST pRedBCST vBCST pICMSST vICMSST"},
      {cstPart10, 4.0,
       "ICMSPart orig CST modBC vBC pRedBC pICMS vICMS vBCFCP pFCP vFCP modBCST pMVAST pRedBCST "
       "vBCST pICMSST vICMSST vBCFCPST pFCPST vFCPST pBCOp UFST"},
      {cstPart10, 3.1,
       "ICMSPart orig CST modBC vBC pRedBC pICMS vICMS modBCST pMVAST pRedBCST vBCST pICMSST "
       "vICMSST pBCOp UFST"},
      {cst20, 4.0, "ICMS20 orig CST modBC pRedBC vBC pICMS vICMS vBCFCP pFCP vFCP vICMSDeson motDesICMS"},
      {cst20, 3.1, "ICMS20 orig CST modBC pRedBC vBC pICMS vICMS vICMSDeson motDesICMS"},
      {cst20, 3.0, "ICMS20 orig CST modBC pRedBC vBC pICMS vICMS"},
      {cst30, 4.0,
       "ICMS30 orig CST modBCST pMVAST pRedBCST vBCST pICMSST vICMSST vBCFCPST pFCPST vFCPST "
       "vICMSDeson motDesICMS"},
      {cst30, 3.1, "ICMS30 orig CST modBCST pMVAST pRedBCST vBCST pICMSST vICMSST vICMSDeson motDesICMS"},
      {cst30, 2.0, "ICMS30 orig CST modBCST pMVAST pRedBCST vBCST pICMSST vICMSST"},
      {cst40, 4.0, "ICMS40 orig CST vICMSDeson motDesICMS"},
      {cst41, 3.1, "ICMS40 orig CST vICMSDeson motDesICMS"},
      {cst50, 2.0, "ICMS40 orig CST vICMS motDesICMS"},
      {cst51, 4.0, "ICMS51 orig CST modBC pRedBC vBC pICMS vICMSOp pDif vICMSDif vICMS vBCFCP pFCP vFCP"},
      {cst51, 2.0, "ICMS51 orig CST modBC pRedBC vBC pICMS vICMSOp pDif vICMSDif vICMS"},
      {cst60, 4.0,
       "ICMS60 orig CST vBCSTRet pST vICMSSubstituto vICMSSTRet vBCFCPSTRet pFCPSTRet vFCPSTRet "
       "pRedBCEfet vBCEfet pICMSEfet vICMSEfet"},
      {cst60, 3.1, "ICMS60 orig CST vBCSTRet vICMSSTRet"},
      {cst60, 1.1, "ICMS60 orig CST vBCST vICMSST"},
      {cst70, 4.0,
       "ICMS70 orig CST modBC pRedBC vBC pICMS vICMS vBCFCP pFCP vFCP modBCST pMVAST pRedBCST vBCST "
       "pICMSST vICMSST vBCFCPST pFCPST vFCPST vICMSDeson motDesICMS"},
      {cst70, 3.0,
       "ICMS70 orig CST modBC pRedBC vBC pICMS vICMS modBCST pMVAST pRedBCST vBCST pICMSST vICMSST "
       "vICMSDeson motDesICMS"},
      {cst70, 2.0,
       "ICMS70 orig CST modBC pRedBC vBC pICMS vICMS modBCST pMVAST pRedBCST vBCST pICMSST vICMSST"},
      {cst80, 4.0, "ICMS80 orig CST"},
      {cst81, 3.1, "ICMS81 orig CST"},
      {cst90, 4.0,
       "ICMS90 orig CST modBC vBC pRedBC pICMS vICMS vBCFCP pFCP vFCP modBCST pMVAST pRedBCST vBCST "
       "pICMSST vICMSST vBCFCPST pFCPST vFCPST vICMSDeson motDesICMS"},
      {cst90, 3.1,
       "ICMS90 orig CST modBC vBC pRedBC pICMS vICMS modBCST pMVAST pRedBCST vBCST pICMSST vICMSST "
       "vICMSDeson motDesICMS"},
      {cst90, 2.0,
       "ICMS90 orig CST modBC vBC pRedBC pICMS vICMS modBCST pMVAST pRedBCST vBCST pICMSST vICMSST"},
      {cstPart90, 4.0,
       "ICMSPart orig CST modBC vBC pRedBC pICMS vICMS vBCFCP pFCP vFCP modBCST pMVAST pRedBCST "
       "vBCST pICMSST vICMSST vBCFCPST pFCPST vFCPST pBCOp UFST"},
      {cstRep41, 4.0,
       "ICMSST orig CST vBCSTRet pST vICMSSubstituto vICMSSTRet vBCFCPSTRet pFCPSTRet vFCPSTRet "
       "vBCSTDest vICMSSTDest pRedBCEfet vBCEfet pICMSEfet vICMSEfet"},
      {cstRep41, 3.1,
       "ICMSST orig CST vBCSTRet vICMSSTRet vBCFCPSTRet pFCPSTRet vFCPSTRet vBCSTDest vICMSSTDest "
       "pRedBCEfet vBCEfet pICMSEfet vICMSEfet"},
      {cstRep60, 4.0,
       "ICMSST orig CST vBCSTRet pST vICMSSubstituto vICMSSTRet vBCFCPSTRet pFCPSTRet vFCPSTRet "
       "vBCSTDest vICMSSTDest pRedBCEfet vBCEfet pICMSEfet vICMSEfet"},
      {cstRep60, 3.1,
       "ICMS60 orig CST vBCSTRet vICMSSTRet vBCFCPSTRet pFCPSTRet vFCPSTRet vBCSTDest vICMSSTDest "
       "pRedBCEfet vBCEfet pICMSEfet vICMSEfet"},
      {cst45, 4.0, "ICMS orig CST"},
      {cstVazio, 4.0, "ICMS orig CST"},
      {cstICMSOutraUF, 3.1, "ICMS orig CST"},
      {cstICMSSN, 2.0, "ICMS orig CST"},
  };
  for (const CasoCST& c : casos) {
    // Each case starts from a default object, so nothing carries over from the one before. The
    // code is set last, after the fill, so that the fill cannot replace it.
    icms() = TICMS();
    zuntest::preencherICMSCompleto(icms());
    icms().CST = c.cst;
    EXPECT_EQ(campos(c.versao), QString::fromLatin1(c.campos))
        << "CST " << int(c.cst) << " leiaute " << c.versao;
  }
}

struct CasoCSOSN {
  TfisCSOSNIcms csosn;
  double versao;
  const char* campos;
};

TEST_F(NFeWICMS, CadaCSOSNEmCadaLeiaute) {
  // The regime makes the writer use the CSOSN instead of the CST; without this line the table
  // would test the wrong branch.
  nfe.Emit.CRT = crtSimplesNacional;
  // The codes 103, 300 and 400 are written as ICMSSN102, and 203 as ICMSSN202. An empty code gives
  // a group name without a number. In 4.00, CSOSN 900 gains only the FCP fields of the
  // substitution block, not those of the issuer's own operation.
  const CasoCSOSN casos[] = {
      {csosn101, 4.0, "ICMSSN101 orig CSOSN pCredSN vCredICMSSN"},
      {csosn102, 4.0, "ICMSSN102 orig CSOSN"},
      {csosn103, 3.1, "ICMSSN102 orig CSOSN"},
      {csosn300, 4.0, "ICMSSN102 orig CSOSN"},
      {csosn400, 2.0, "ICMSSN102 orig CSOSN"},
      {csosnVazio, 4.0, "ICMSSN orig CSOSN"},
      {csosn201, 4.0,
       "ICMSSN201 orig CSOSN modBCST pMVAST pRedBCST vBCST pICMSST vICMSST vBCFCPST pFCPST vFCPST "
       "pCredSN vCredICMSSN"},
      {csosn201, 3.1,
       "ICMSSN201 orig CSOSN modBCST pMVAST pRedBCST vBCST pICMSST vICMSST pCredSN vCredICMSSN"},
      {csosn202, 4.0,
       "ICMSSN202 orig CSOSN modBCST pMVAST pRedBCST vBCST pICMSST vICMSST vBCFCPST pFCPST vFCPST"},
      {csosn203, 3.1, "ICMSSN202 orig CSOSN modBCST pMVAST pRedBCST vBCST pICMSST vICMSST"},
      {csosn500, 4.0,
       "ICMSSN500 orig CSOSN vBCSTRet pST vICMSSubstituto vICMSSTRet vBCFCPSTRet pFCPSTRet "
       "vFCPSTRet pRedBCEfet vBCEfet pICMSEfet vICMSEfet"},
      {csosn500, 3.1, "ICMSSN500 orig CSOSN vBCSTRet vICMSSTRet"},
      {csosn900, 4.0,
       "ICMSSN900 orig CSOSN modBC vBC pRedBC pICMS vICMS modBCST pMVAST pRedBCST vBCST pICMSST "
       "vICMSST vBCFCPST pFCPST vFCPST pCredSN vCredICMSSN"},
      {csosn900, 3.1,
       "ICMSSN900 orig CSOSN modBC vBC pRedBC pICMS vICMS modBCST pMVAST pRedBCST vBCST pICMSST "
       "vICMSST pCredSN vCredICMSSN"},
  };
  for (const CasoCSOSN& c : casos) {
    icms() = TICMS();
    zuntest::preencherICMSCompleto(icms());
    icms().CSOSN = c.csosn;
    EXPECT_EQ(campos(c.versao), QString::fromLatin1(c.campos))
        << "CSOSN " << int(c.csosn) << " leiaute " << c.versao;
  }
}

TEST_F(NFeWICMS, TextoExatoDoICMS00EDoICMSSN102) {
  icms().CST = cst00;
  icms().orig = oeNacional;
  icms().modBC = dbiValorOperacao;
  icms().vBC = Currency(100);
  icms().pICMS = Currency(18);
  icms().vICMS = Currency(18);
  // The FCP rate and value are zero here, so they are missing although the layout is 4.00; in the
  // table above they were filled and came out.
  EXPECT_EQ(grupoICMS(4.0),
            QStringLiteral("<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>100.00</vBC>"
                           "<pICMS>18.0000</pICMS><vICMS>18.00</vICMS></ICMS00></ICMS>"));
  // Rates have two decimals in layout 2.00 and four from 3.10 on, so 18 becomes 18.00 or 18.0000.
  EXPECT_TRUE(grupoICMS(2.0).contains(QStringLiteral("<pICMS>18.00</pICMS>")));
  EXPECT_TRUE(grupoICMS(3.1).contains(QStringLiteral("<pICMS>18.0000</pICMS>")));

  nfe.Emit.CRT = crtSimplesNacional;
  icms() = TICMS();
  icms().CSOSN = csosn102;
  EXPECT_EQ(grupoICMS(4.0),
            QStringLiteral("<ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>"));
}

TEST_F(NFeWICMS, RegimeDoEmitenteEscolheOGrupo) {
  // Both codes are filled at once, which leaves the issuer's regime as the only thing that can
  // decide between the groups.
  icms().CST = cst00;
  icms().CSOSN = csosn101;
  nfe.Emit.CRT = crtSimplesNacional;
  EXPECT_TRUE(campos(4.0).startsWith(QStringLiteral("ICMSSN101 ")));
  // The regime for excess revenue goes with the normal one: it uses the CST, not the CSOSN.
  for (TfisCRT crt : {crtSimplesExcessoReceita, crtRegimeNormal}) {
    nfe.Emit.CRT = crt;
    EXPECT_TRUE(campos(4.0).startsWith(QStringLiteral("ICMS00 "))) << int(crt);
  }
}

TEST_F(NFeWICMS, BlocosCondicionais) {
  // CST 10: the own-operation block opens with a state, or a non-zero (even negative) share.
  zuntest::preencherICMSCompleto(icms());
  icms().CST = cst10;
  icms().UFST = QStringLiteral("RJ");
  QString g = grupoICMS(4.0);
  // The reduction rate also depends on this block: the CST 10 rows of the table, with neither
  // state nor share, have no pRedBC.
  EXPECT_TRUE(g.contains(QStringLiteral("<vBC>100.00</vBC><pRedBC>10.00</pRedBC><pICMS>")));
  // The state alone opens the block, so the share is written even though it is zero.
  EXPECT_TRUE(g.contains(QStringLiteral("<pBCOp>0.0000</pBCOp><UFST>RJ</UFST></ICMS10>")));
  icms().UFST.clear();
  icms().pBCOp = Currency(-1);
  EXPECT_TRUE(grupoICMS(4.0).contains(QStringLiteral("<pBCOp>-1.0000</pBCOp>")));

  // CST 90: two decimals for the margin; zero amounts leave whole blocks out; a negative
  // exemption writes no pair.
  icms() = TICMS();
  zuntest::preencherICMSCompleto(icms());
  icms().CST = cst90;
  EXPECT_TRUE(grupoICMS(4.0).contains(QStringLiteral("<pMVAST>40.00</pMVAST>")));
  // Zeroing the base and the value removes the own-tax fields from modBC to vICMS, and the next
  // line does the same for the substitution fields. The FCP fields do not depend on these amounts
  // and stay.
  icms().vBC = icms().vICMS = Currency();
  icms().vBCST = icms().vICMSST = Currency();
  icms().vICMSDeson = Currency(-3);
  EXPECT_EQ(campos(4.0), QStringLiteral("ICMS90 orig CST vBCFCP pFCP vFCP vBCFCPST pFCPST vFCPST"));
  icms().vBCFCP = icms().pFCP = icms().vFCP = Currency();
  // vBCFCPST keeps the value from the fill, which is why it is the one field left below.
  icms().pFCPST = icms().vFCPST = Currency();
  EXPECT_EQ(campos(4.0), QStringLiteral("ICMS90 orig CST vBCFCPST"));  // the FCP fields are optional here

  // CST 40 before 3.10: the reason goes with a positive ICMS only.
  icms().CST = cst40;
  icms().vICMS = Currency();
  // The negative exemption is still set from above, but in 2.00 the amount that counts is vICMS,
  // now zero.
  EXPECT_EQ(campos(2.0), QStringLiteral("ICMS40 orig CST"));

  // CSOSN 900 without credit rate and without amounts: orig and CSOSN only.
  nfe.Emit.CRT = crtSimplesNacional;
  icms() = TICMS();
  icms().CSOSN = csosn900;
  // A credit value without its rate is not enough to open the credit pair.
  icms().vCredICMSSN = Currency(1);
  EXPECT_EQ(campos(4.0), QStringLiteral("ICMSSN900 orig CSOSN"));
}

TEST_F(NFeWICMS, CST60ParaConsumidorFinalOuNFCe) {
  zuntest::preencherICMSCompleto(icms());
  icms().CST = cst60;
  // Model 65 is the consumer note. CST 60 then leaves out the retained base, rate and values,
  // which in 3.10 leaves orig and CST only; in 4.00 the retained FCP and the effective fields are
  // still written.
  nfe.Ide.modelo = 65;
  EXPECT_EQ(campos(3.1), QStringLiteral("ICMS60 orig CST"));
  EXPECT_EQ(campos(4.0), QStringLiteral("ICMS60 orig CST vBCFCPSTRet pFCPSTRet vFCPSTRet pRedBCEfet vBCEfet "
                                        "pICMSEfet vICMSEfet"));
  nfe.Ide.modelo = 55;
  nfe.Ide.indFinal = cfConsumidorFinal;
  // The retained FCP and effective blocks follow their own amounts, so they have to be zeroed to
  // show that a final consumer on model 55 loses the retained fields too.
  icms().vBCFCPSTRet = icms().pFCPSTRet = icms().vFCPSTRet = Currency();
  icms().pRedBCEfet = icms().vBCEfet = icms().pICMSEfet = icms().vICMSEfet = Currency();
  EXPECT_EQ(campos(4.0), QStringLiteral("ICMS60 orig CST"));
}

TEST_F(NFeWICMS, TagsDaRejeicao938ForcadasPorAmbiente) {
  // The retained amounts are left unset, so the two tags can only appear when the option forces
  // them, and then with zero values.
  icms().CST = cstRep41;
  // The option is combined with the environment of the note: the production setting works only
  // with taProducao, the homologation one only with taHomologacao.
  struct Caso {
    TForcarGeracaoTag opcao;
    TfisTipoAmbiente ambiente;
    bool forcado;
  } casos[] = {{fgtNunca, taProducao, false},
               {fgtSempre, taHomologacao, true},
               {fgtSomenteProducao, taHomologacao, false},
               {fgtSomenteProducao, taProducao, true},
               {fgtSomenteHomologacao, taHomologacao, true},
               {fgtSomenteHomologacao, taProducao, false}};
  for (const Caso& c : casos) {
    w.Opcoes.ForcarGerarTagRejeicao938 = c.opcao;
    nfe.Ide.tpAmb = c.ambiente;
    const QString g = grupoICMS(4.0);
    // The test looks for the zero text itself, since a forced tag has no amount behind it.
    EXPECT_EQ(g.contains(QStringLiteral("<vICMSSubstituto>0.00</vICMSSubstituto>")), c.forcado)
        << int(c.opcao);
    EXPECT_EQ(g.contains(QStringLiteral("<pST>0.0000</pST>")), c.forcado) << int(c.opcao);
  }
  // CST 60 always writes its rate; only the substitute's value follows the option.
  icms().CST = cst60;
  w.Opcoes.ForcarGerarTagRejeicao938 = fgtNunca;
  // The last environment of the loop is still in force, which does not matter with fgtNunca.
  // Compared with the 4.00 row of the table, vICMSSubstituto is gone while pST stays.
  EXPECT_EQ(campos(4.0), QStringLiteral("ICMS60 orig CST vBCSTRet pST vICMSSTRet"));
}

TEST_F(NFeWICMS, AlertasLevamOIdDoCampo) {
  // pST of CSOSN 500 carries N26.1, that of the CST groups N26a; both too long here.
  zuntest::preencherICMSCompleto(icms());
  icms().pST = Currency(1000);
  icms().CST = cst60;
  // The returned text is not needed; the call is made for the alerts that the write leaves behind.
  grupoICMS(4.0);
  EXPECT_TRUE(
      temAlerta(QStringLiteral("ID:N26a/pST(Alíquota suportada pelo Consumidor Final) - Tamanho maior")))
      << w.Gerador.ListaDeAlertas.join(u'\n').toStdString();
  nfe.Emit.CRT = crtSimplesNacional;
  icms().CSOSN = csosn500;
  grupoICMS(4.0);
  // The same rate is reported under another id because the regime now selects CSOSN 500. The id is
  // part of the search text, so the alert of the CST 60 write cannot satisfy this check.
  EXPECT_TRUE(temAlerta(QStringLiteral("ID:N26.1/pST")))
      << w.Gerador.ListaDeAlertas.join(u'\n').toStdString();
  // An empty state of the share group is the generator's missing value.
  nfe.Emit.CRT = crtRegimeNormal;
  // This code is only looked at after the return to the normal regime; under Simples Nacional the
  // CSOSN would still decide.
  icms().CST = cstPart90;
  grupoICMS(4.0);
  EXPECT_TRUE(
      temAlerta(QStringLiteral("ID:N24/UFST(UF para qual é devido o ICMS ST) - Nenhum valor informado")));
}

}  // namespace
