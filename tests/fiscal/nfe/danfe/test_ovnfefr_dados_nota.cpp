// The note header datasets of the DANFE: identification, parties, places, transport, volumes,
// instalments, invoice, payments and additional information, on built notes and on samples.
#include <gtest/gtest.h>

#include "fiscal/nfe/danfe/ovnfedanfe.h"
#include "fiscal/nfe/danfe/ovnfefr_dados.h"
#include "fiscal/util/enumeracoes.h"
#include "fiscal/util/ovchaveacesso.h"
#include "fiscal/util/ovvalidador.h"
#include "tests/support/danfedados_nfe.h"
#include "tests/support/qt_gtest_print.h"

namespace {

QString txt(const TOvTabelaMemoria& t, const char* campo, int linha = 0) {
  return t.Texto(linha, QString::fromLatin1(campo));
}

// An NFC-e issued offline in homologation, with no protocol and with an identified consumer. The
// test starts from this state and then changes the note step by step.
TNFe notaNFCe() {
  TNFe n;
  n.infNFe.ID = QStringLiteral("NFe35240312345678000195650010000000121000000123");
  n.infNFe.setVersao(4.0);
  n.Ide.modelo = 65;
  n.Ide.cUF = 35;
  n.Ide.tpAmb = taHomologacao;
  n.Ide.tpEmis = teOffLine;
  n.Ide.dEmi = TDateTime::EncodeDateTime(2024, 3, 15, 10, 30, 0);
  n.Dest.CNPJCPF = QStringLiteral("12345678909");
  n.Dest.xNome = QStringLiteral("JOSÉ DA SILVA");
  n.Dest.EnderDest.xLgr = QStringLiteral("RUA DAS FLORES");
  n.Dest.EnderDest.nro = QStringLiteral("10");
  n.Dest.EnderDest.xBairro = QStringLiteral("CENTRO");
  n.Dest.EnderDest.xMun = QStringLiteral("São João d'Aliança");
  n.Dest.EnderDest.UF = QStringLiteral("GO");
  return n;
}

TEST(DadosNota, NomeDoMunicipioSemAcento) {
  // Accented letters become their plain capitals, while each character without a plain form
  // becomes one space. In "Øresund × Æ" the Ø, × and Æ turn into spaces, so RESUND is followed by
  // four: two replaced characters and two original spaces.
  const struct {
    const char* de;
    const char* para;
  } casos[] = {
      {"São João d'Aliança", "SAO JOAO D'ALIANCA"},
      {"Ýpsilon ÿ Ñandu", "YPSILON Y NANDU"},
      {"Mogi-Guaçu 2", "MOGI-GUACU 2"},
      {"Øresund × Æ", " RESUND    "},
      {"St. Louis/(X)", "ST. LOUIS/(X)"},
      {"", ""},
  };
  for (const auto& c : casos)
    EXPECT_EQ(TOvNFeFRDados::NomeMunicipioSemAcento(QString::fromUtf8(c.de)), QString::fromUtf8(c.para));
}

TEST(DadosNota, NFCeMensagemFiscalURLEConsumidor) {
  // Declared before danfce, which is given its address below, so it is destroyed after it.
  zuntest::NFeParaDANFE componente;
  TOvNFeDANFCEClass danfce;
  TOvNFeFRDados dados(&danfce);
  TNFe n = notaNFCe();
  // The loads read the note through this pointer, so the later edits to n take effect at the next
  // load without another SetNFe.
  dados.SetNFe(&n);
  // The consultation address comes from the NF-e component.
  try {
    dados.CarregaDadosIdentificacao();
    FAIL() << "sem urlChave a URL vem do componente NF-e";
  } catch (const EOvNFeDANFEFR& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Propriedade OvNFe não assinalada."));
  }
  // With the component assigned the same load succeeds, and the URL carries the note's UF 35 and
  // version 4.
  danfce.SetOvNFe(&componente);
  dados.CarregaDadosIdentificacao();
  dados.CarregaDadosDestinatario();
  const TOvTabelaMemoria& id = dados.cdsIdentificacao();
  // Two conditions add up here: offline emission without a protocol gives the contingency text,
  // and the homologation text follows after a blank line.
  EXPECT_EQ(txt(id, "MensagemFiscal"),
            QStringLiteral("EMITIDA EM CONTINGÊNCIA\r\nPendente de autorização\r\n\r\n"
                           "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"));
  EXPECT_EQ(txt(id, "URL"), QStringLiteral("https://consulta.uf35.amb1/v4"));
  EXPECT_EQ(txt(id, "DEmi"), QStringLiteral("15/03/2024 10:30:00"));
  EXPECT_EQ(txt(id, "Mod_"), QStringLiteral("65"));
  // The 11 digits get the CPF mask, and single carriage returns separate the lines. The name keeps
  // its accent, while the municipality is folded to plain capitals.
  EXPECT_EQ(txt(dados.cdsDestinatario(), "Consumidor"),
            QStringLiteral("CONSUMIDOR CPF: 123.456.789-09 JOSÉ DA SILVA\rRUA DAS FLORES, 10\rCENTRO - SAO "
                           "JOAO D'ALIANCA/GO"));

  // A protocol alone removes the contingency text: tpEmis is still teOffLine, yet the message
  // falls back to the default heading once the environment is production too.
  n.procNFe.nProt = QStringLiteral("1");
  n.Ide.tpAmb = taProducao;
  // The note's own address wins over the component, which is still assigned.
  n.infNFeSupl.urlChave = QStringLiteral("https://www.fazenda.sp.gov.br/nfce/consulta");
  n.Dest = TDest();
  dados.CarregaDadosIdentificacao();
  dados.CarregaDadosDestinatario();
  EXPECT_EQ(txt(dados.cdsIdentificacao(), "MensagemFiscal"), QStringLiteral("ÁREA DE MENSAGEM FISCAL"));
  EXPECT_EQ(txt(dados.cdsIdentificacao(), "URL"),
            QStringLiteral("https://www.fazenda.sp.gov.br/nfce/consulta"));
  EXPECT_EQ(txt(dados.cdsDestinatario(), "Consumidor"), QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO"));

  n.Dest.idEstrangeiro = QStringLiteral("AB123");
  n.Dest.xNome = QStringLiteral("JOHN");
  dados.CarregaDadosDestinatario();
  // With no CNPJ or CPF, the foreign identifier fills the field as it stands, without a mask.
  EXPECT_EQ(txt(dados.cdsDestinatario(), "CNPJCPF"), QStringLiteral("AB123"));
  EXPECT_EQ(txt(dados.cdsDestinatario(), "Consumidor"), QStringLiteral("ESTRANGEIRO: AB123 JOHN"));

  // A model 55 note has no consumer block and no fiscal message.
  n.Ide.modelo = 55;
  dados.CarregaDadosIdentificacao();
  dados.CarregaDadosDestinatario();
  EXPECT_EQ(txt(dados.cdsIdentificacao(), "MensagemFiscal"), QString());
  // Model 55 prints the date alone, where model 65 printed the time as well.
  EXPECT_EQ(txt(dados.cdsIdentificacao(), "DEmi"), QStringLiteral("15/03/2024"));
  EXPECT_EQ(txt(dados.cdsDestinatario(), "Consumidor"), QString());
}

TEST(DadosNota, HoraDeSaidaPelaVersao) {
  TOvNFeDANFEClass danfe;
  TOvNFeFRDados dados(&danfe);
  TNFe n;
  n.infNFe.setVersao(4.0);
  // A date with a zero time part. In version 4.0 the exit time comes from dSaiEnt, so HoraSaida
  // stays blank.
  n.Ide.dSaiEnt = TDateTime::EncodeDate(2024, 3, 16);
  dados.SetNFe(&n);
  dados.CarregaDadosIdentificacao();
  EXPECT_EQ(txt(dados.cdsIdentificacao(), "DSaiEnt"), QStringLiteral("16/03/2024"));
  EXPECT_EQ(txt(dados.cdsIdentificacao(), "HoraSaida"), QString());  // no time of day
  n.Ide.dSaiEnt = TDateTime::EncodeDateTime(2024, 3, 16, 7, 45, 0);
  dados.CarregaDadosIdentificacao();
  EXPECT_EQ(txt(dados.cdsIdentificacao(), "HoraSaida"), QStringLiteral("07:45:00"));
  // In version 2.0 the time comes from hSaiEnt. dSaiEnt still holds 07:45, so the expected
  // 18:05:09 shows which field is read.
  n.infNFe.setVersao(2.0);
  n.Ide.hSaiEnt = TDateTime::EncodeTime(18, 5, 9);
  dados.CarregaDadosIdentificacao();
  EXPECT_EQ(txt(dados.cdsIdentificacao(), "HoraSaida"), QStringLiteral("18:05:09"));
  // A default TDateTime counts as not informed and prints as empty text, not as a base date.
  n.Ide.dSaiEnt = TDateTime();
  n.Ide.hSaiEnt = TDateTime();
  dados.CarregaDadosIdentificacao();
  EXPECT_EQ(txt(dados.cdsIdentificacao(), "DSaiEnt"), QString());
  EXPECT_EQ(txt(dados.cdsIdentificacao(), "HoraSaida"), QString());
}

TEST(DadosNota, EnderecoDoEmitenteELocais) {
  TOvNFeDANFEClass danfe;
  // Makes XNome show the trade name LOJA instead of LOJA LTDA.
  danfe.ImprimeNomeFantasia = true;
  // The outer spaces are there to be trimmed: the expected text masks the bare number.
  danfe.Fax = QStringLiteral(" 1133334444 ");
  danfe.Site = QStringLiteral("www.loja.com.br");
  danfe.Email = QStringLiteral("fiscal@loja.com.br");
  TOvNFeFRDados dados(&danfe);
  TNFe n;
  n.Emit.CNPJCPF = QStringLiteral("12345678000195");
  n.Emit.xNome = QStringLiteral("LOJA LTDA");
  n.Emit.xFant = QStringLiteral("LOJA");
  n.Emit.CRT = crtSimplesNacional;
  auto& e = n.Emit.EnderEmit;
  // The trailing space must go as well, or the address would read "AV PAULISTA , 1000".
  e.xLgr = QStringLiteral("AV PAULISTA ");
  e.nro = QStringLiteral("1000");
  e.xBairro = QStringLiteral("BELA VISTA");
  e.xMun = QStringLiteral("São Paulo");
  e.UF = QStringLiteral("SP");
  // The number has lost its leading zero. It is padded back to eight digits, 01310100, and printed
  // as 01310-100.
  e.CEP = 1310100;
  e.fone = QStringLiteral("1122223333");
  // Only the delivery place is filled. The pickup place keeps its defaults and must give no row.
  n.Entrega.xLgr = QStringLiteral("RUA B");
  n.Entrega.CNPJCPF = QStringLiteral("12345678909");
  n.Entrega.cPais = 1058;
  dados.SetNFe(&n);
  dados.CarregaDadosEmitente();
  dados.CarregaDadosLocalRetirada();
  dados.CarregaDadosLocalEntrega();
  const TOvTabelaMemoria& em = dados.cdsEmitente();
  EXPECT_EQ(txt(em, "XNome"), QStringLiteral("LOJA"));
  EXPECT_EQ(txt(em, "CNPJ"), QStringLiteral("12.345.678/0001-95"));
  EXPECT_EQ(txt(em, "CRT"), QStringLiteral("1"));
  // The simplified regime, CRT 1, changes the heading of the tax code column to CSOSN.
  EXPECT_EQ(txt(em, "DESCR_CST"), QStringLiteral("CSOSN"));
  EXPECT_EQ(txt(em, "XMun"), QStringLiteral("SAO PAULO"));
  EXPECT_EQ(txt(em, "CEP"), QStringLiteral("01310-100"));
  // Address, phones, site and e-mail are parted by carriage returns. The phone is taken from the
  // dataset's own Fone field, so this check covers its place in the text and not its mask.
  EXPECT_EQ(txt(em, "DADOS_ENDERECO"),
            QStringLiteral("AV PAULISTA, 1000 - BELA VISTA - SAO PAULO - SP - CEP: 01310-100\r Fone: ") +
                txt(em, "Fone") + QStringLiteral(" - FAX: ") + MascararFone(QStringLiteral("1133334444")) +
                QStringLiteral("\rwww.loja.com.br\rfiscal@loja.com.br"));
  EXPECT_TRUE(dados.cdsLocalRetirada().IsEmpty());
  ASSERT_EQ(dados.cdsLocalEntrega().RecordCount(), 1);
  // The field named CNPJ also takes a CPF: 11 digits get the CPF mask.
  EXPECT_EQ(txt(dados.cdsLocalEntrega(), "CNPJ"), QStringLiteral("123.456.789-09"));
  // cPais was set to 1058 above, yet the dataset leaves CPais unset.
  EXPECT_FALSE(dados.cdsLocalEntrega().Valor(0, QStringLiteral("CPais")).isValid());
}

TEST(DadosNota, FaturaEDuplicatasPorVersaoEPagamento) {
  // One combination of version, payment indicator, invoice number and display option, with the
  // rows expected from it. At 4.0 the invoice number decides whether there is a row. At 3.10 the
  // indicator can give one without a number, as ipPrazo does, while ipOutras without a number
  // gives none.
  struct Caso {
    double versao;
    TfisIndicadorPagamento indPag;
    const char* nFat;
    bool exibeFatura;
    int linhasFatura;
    const char* pagamento;
    int linhasDup;
  } casos[] = {
      {4.0, ipVista, "", true, 0, "", 2},
      {4.0, ipVista, "F1", true, 1, "DADOS DA FATURA", 2},
      {3.10, ipPrazo, "", true, 1, "PAGAMENTO A PRAZO", 2},
      {3.10, ipVista, "F1", true, 1, "PAGAMENTO À VISTA", 0},  // paid at sight: no instalments
      {3.10, ipOutras, "", true, 0, "", 2},
      {3.10, ipNenhum, "", true, 1, "", 2},
      {3.10, ipVista, "", false, 0, "", 2},
  };
  for (const auto& c : casos) {
    // New objects for each case, so no rows or options carry over from the previous one.
    TOvNFeDANFEClass danfe;
    danfe.ExibeCampoFatura = c.exibeFatura;
    TOvNFeFRDados dados(&danfe);
    TNFe n;
    n.infNFe.ID = QStringLiteral("NFe35240312345678000195550010000000011000000010");
    n.infNFe.setVersao(c.versao);
    n.Ide.indPag = c.indPag;
    n.Cobr.Fat.nFat = QString::fromLatin1(c.nFat);
    n.Cobr.Fat.vLiq = Currency::fromDouble(90);
    for (int i = 1; i <= 2; ++i) {
      auto* d = n.Cobr.Dup.New();
      d->nDup = QStringLiteral("00%1").arg(i);
      // The two instalments fall due on 10 and 20 April, and the checks below read the second.
      d->dVenc = TDateTime::EncodeDate(2024, 4, 10 * i);
      d->vDup = Currency::fromDouble(45);
    }
    dados.SetNFe(&n);
    dados.CarregaDadosFatura();
    dados.CarregaDadosDuplicatas();
    // Names the case in failure messages, since all of them share the same assertion lines.
    SCOPED_TRACE(std::to_string(c.versao) + " " + std::to_string(int(c.indPag)) + " " + c.nFat);
    const TOvTabelaMemoria& f = dados.cdsFatura();
    // A wrong count ends the whole test, not only this case, which keeps the row reads below from
    // running on an absent row.
    ASSERT_EQ(f.RecordCount(), c.linhasFatura);
    if (c.linhasFatura) {
      EXPECT_EQ(f.Valor(0, QStringLiteral("iForma")).toInt(), int(c.indPag));
      EXPECT_EQ(txt(f, "Pagamento"), QString::fromUtf8(c.pagamento));
      // The net value is set only when there is an invoice number; the right side is true when
      // nFat is not an empty string.
      EXPECT_EQ(f.Valor(0, QStringLiteral("vLiq")).isValid(), *c.nFat != 0);
    }
    const TOvTabelaMemoria& d = dados.cdsDuplicatas();
    ASSERT_EQ(d.RecordCount(), c.linhasDup);
    if (c.linhasDup) {
      EXPECT_EQ(txt(d, "NDup", 1), QStringLiteral("002"));
      EXPECT_EQ(txt(d, "DVenc", 1), QStringLiteral("20/04/2024"));
      // The key keeps its "NFe" prefix here, unlike the Id field of the identification dataset.
      EXPECT_EQ(txt(d, "ChaveNFe"), n.infNFe.ID);
    }
  }
  // Only the NF-e DANFE class shows an invoice or instalments.
  TOvNFeDANFCEClass danfce;
  TOvNFeFRDados dados(&danfce);
  TNFe n;
  // The number and the instalment are both present, so the empty tables below come from the owner
  // class and not from missing data.
  n.Cobr.Fat.nFat = QStringLiteral("F");
  n.Cobr.Dup.New();
  dados.SetNFe(&n);
  dados.CarregaDadosFatura();
  dados.CarregaDadosDuplicatas();
  EXPECT_TRUE(dados.cdsFatura().IsEmpty());
  EXPECT_TRUE(dados.cdsDuplicatas().IsEmpty());
}

TEST(DadosNota, PagamentosETroco) {
  TOvNFeDANFEClass danfe;
  TOvNFeFRDados dados(&danfe);
  TNFe n;
  // The pointer is used again at the end of the test, so this payment must stay in the list until
  // then.
  auto* p = n.pag.New();
  p->tPag = fpCartaoDebito;
  p->vPag = Currency::fromDouble(50);
  p->tBand = bcElo;
  p->cAut = QStringLiteral("XYZ");
  dados.SetNFe(&n);
  dados.CarregaDadosPagamento();
  ASSERT_EQ(dados.cdsPagamento().RecordCount(), 1);  // no change row
  EXPECT_EQ(txt(dados.cdsPagamento(), "tPag"), FormaPagamentoParaDescricao(fpCartaoDebito));
  // The payment has no CNPJ, and the field shows the mask filled with zeros.
  EXPECT_EQ(txt(dados.cdsPagamento(), "CNPJ"), QStringLiteral("00.000.000/0000-00"));
  EXPECT_EQ(txt(dados.cdsPagamento(), "tBand"), BandeiraCartaoParaDescricao(bcElo));
  EXPECT_FALSE(dados.cdsPagamento().Valor(0, QStringLiteral("vTroco")).isValid());

  // Change becomes an extra row after the payments, with its amount in vPag and the label in tPag.
  n.pag.vTroco = Currency::fromDouble(5.5);
  dados.CarregaDadosPagamento();
  ASSERT_EQ(dados.cdsPagamento().RecordCount(), 2);
  EXPECT_EQ(txt(dados.cdsPagamento(), "tPag", 1), QStringLiteral("Troco R$"));
  EXPECT_DOUBLE_EQ(dados.cdsPagamento().Real(1, QStringLiteral("vPag")), 5.5);
  // The change row leaves CNPJ unset, where a payment row without one shows zeros.
  EXPECT_FALSE(dados.cdsPagamento().Valor(1, QStringLiteral("CNPJ")).isValid());

  // The NFC-e DANFE words the payment and gives its own change when the note has none.
  TOvNFeDANFCEClass danfce;
  danfce.vTroco = Currency::fromDouble(2);
  TOvNFeFRDados nfce(&danfce);
  // Clears the change of 5.50 left on the note, so the 2.00 of the DANFE object is used instead.
  n.pag.vTroco = Currency();
  nfce.SetNFe(&n);
  nfce.CarregaDadosPagamento();
  ASSERT_EQ(nfce.cdsPagamento().RecordCount(), 2);
  EXPECT_EQ(txt(nfce.cdsPagamento(), "tPag"), danfce.ManterDescricaoPagamentos(*p));
  EXPECT_DOUBLE_EQ(nfce.cdsPagamento().Real(1, QStringLiteral("vPag")), 2.0);
}

TEST(DadosNota, InformacoesAdicionais) {
  TOvNFeDANFEClass danfe;
  TOvNFeFRDados dados(&danfe);
  TNFe n;
  n.InfAdic.infCpl = QStringLiteral("A;B");
  n.procNFe.xMsg = QStringLiteral("Mensagem da SEFAZ");
  dados.SetNFe(&n);
  dados.CarregaDadosInformacoesAdicionais();
  const TOvTabelaMemoria& t = dados.cdsInformacoesAdicionais();
  // Each ";" becomes a line break and the last piece gets one too, so "A;B" ends with a break.
  EXPECT_EQ(txt(t, "OBS"), QStringLiteral("A\r\nB\r\n"));
  EXPECT_EQ(t.Valor(0, QStringLiteral("LinhasOBS")).toInt(), 1);
  EXPECT_EQ(txt(t, "MensagemSEFAZ"), QStringLiteral("Mensagem da SEFAZ"));

  // The NF-e class adds the references first and the contingency last.
  n.Ide.NFref.New()->refNFe = QStringLiteral("35240312345678000195550010000000011000000010");
  n.Ide.tpEmis = teSVCAN;
  dados.CarregaDadosInformacoesAdicionais();
  // The referenced key is printed in groups of four on a line of its own, ahead of the note's
  // text.
  EXPECT_EQ(txt(t, "OBS"),
            QStringLiteral("NFe Ref.:(3524 0312 3456 7800 0195 5500 1000 0000 0110 0000 0010)\r\nA\r\nB"
                           "DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS\r\n\r\n"));
  // Quotes in the text are printed as they stand.
  n.InfAdic.infCpl = QStringLiteral("Pedido \"123\";Obs");
  // Removes the reference and the contingency, so that OBS holds only the complementary text
  // again.
  n.Ide.NFref.Clear();
  n.Ide.tpEmis = teNormal;
  dados.CarregaDadosInformacoesAdicionais();
  EXPECT_EQ(txt(t, "OBS"), QStringLiteral("Pedido \"123\"\r\nObs\r\n"));
  // A ";" inside quotes splits the line like any other, and the space after it stays at the start
  // of the next line.
  n.InfAdic.infCpl = QStringLiteral("Obs;\"Frágil; não empilhar\" sempre");
  dados.CarregaDadosInformacoesAdicionais();
  EXPECT_EQ(txt(t, "OBS"), QStringLiteral("Obs\r\n\"Frágil\r\n não empilhar\" sempre\r\n"));

  // Another owner class leaves the references and the contingency out.
  n.InfAdic.infCpl = QStringLiteral("A;B");
  n.Ide.NFref.New()->refNFe = QStringLiteral("35240312345678000195550010000000011000000010");
  n.Ide.tpEmis = teSVCAN;
  TOvNFeDANFCEClass danfce;
  // A second loader on the same note, so the difference in OBS comes from the owner class alone.
  TOvNFeFRDados outro(&danfce);
  outro.SetNFe(&n);
  outro.CarregaDadosInformacoesAdicionais();
  EXPECT_EQ(txt(outro.cdsInformacoesAdicionais(), "OBS"), QStringLiteral("A\r\nB\r\n"));

  // Text made only of spaces counts as none: OBS is empty, without a stray line break, and the
  // line count is zero.
  n.InfAdic.infCpl = QStringLiteral("  ");
  outro.CarregaDadosInformacoesAdicionais();
  EXPECT_EQ(txt(outro.cdsInformacoesAdicionais(), "OBS"), QString());
  EXPECT_EQ(outro.cdsInformacoesAdicionais().Valor(0, QStringLiteral("LinhasOBS")).toInt(), 0);
}

TEST(DadosNota, AmostraReal) {
  TNFe n;
  // The remaining checks compare the datasets with the note read here, so the test stops if the
  // sample can't be read.
  ASSERT_TRUE(zuntest::lerAmostraNFe(QStringLiteral("nfe/danfesharp_v4_ComLocalEntrega.xml"), n));
  TOvNFeDANFEClass danfe;
  TOvNFeFRDados dados(&danfe);
  dados.SetNFe(&n);
  // One call fills all the datasets checked below, in place of the separate loads used in the
  // other tests.
  dados.CarregaDadosNFe();
  // Skips the three letters "NFe", leaving the 44 digits that Id must hold.
  const QString chave = n.infNFe.ID.mid(3);
  ASSERT_EQ(chave.size(), 44);
  EXPECT_EQ(txt(dados.cdsIdentificacao(), "Id"), chave);
  EXPECT_EQ(txt(dados.cdsIdentificacao(), "Chave"), ChaveEmGrupos(chave));
  // The field keeps at most 60 characters, so the note's name is cut the same way; a shorter one
  // passes whole.
  EXPECT_EQ(txt(dados.cdsEmitente(), "XNome"), n.Emit.xNome.left(60));
  EXPECT_EQ(dados.cdsDadosProdutos().RecordCount(), n.Det.Count());
  // The fixed count backs up the comparison above, which would also pass if both sides were zero.
  EXPECT_EQ(dados.cdsDadosProdutos().RecordCount(), 2);
  ASSERT_EQ(dados.cdsLocalEntrega().RecordCount(), 1);
  EXPECT_EQ(txt(dados.cdsLocalEntrega(), "XLgr"), n.Entrega.xLgr.left(60));
  EXPECT_EQ(dados.cdsDuplicatas().RecordCount(), 1);
  EXPECT_EQ(dados.cdsVolumes().RecordCount(), n.Transp.Vol.Count());
  EXPECT_EQ(dados.cdsTransportador().RecordCount(), 1);
  EXPECT_EQ(dados.cdsVeiculo().RecordCount(), 1);
  // The counts match only when no change row is added, as a note with change would have one row
  // more.
  EXPECT_EQ(dados.cdsPagamento().RecordCount(), n.pag.Count());
  // The field starts with the protocol number. Only the first 15 characters are compared, whatever
  // follows them.
  EXPECT_EQ(txt(dados.cdsParametros(), "Contingencia_Valor").left(15), n.procNFe.nProt);
  EXPECT_EQ(dados.cdsParametros().Valor(0, QStringLiteral("QtdeItens")).toInt(), 2);
}

}  // namespace
