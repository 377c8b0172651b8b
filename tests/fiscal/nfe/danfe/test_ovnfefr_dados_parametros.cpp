// The print parameters of the DANFE: status message, protocol block, receipt summary, owner
// options and the note-independent row.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "fiscal/nfe/danfe/ovnfedanfe.h"
#include "fiscal/nfe/danfe/ovnfefr_dados.h"
#include "fiscal/util/ovdatas.h"
#include "tests/support/danfedados_nfe.h"
#include "tests/support/qt_gtest_print.h"

namespace {

// The prefix NFe plus the 44 digits of an access key. The fill writes the message, receipt and
// protocol fields only when the note has a key, so the tests below need this to be non-empty;
// SemChaveSoOsCamposFixos clears it to show the other path.
const QString kChave = QStringLiteral("NFe35240312345678000195550010000000011000000010");

// The watermark of the template DANFE component, as the report run gives it.
class DadosComMarca : public TOvNFeFRDados {
 public:
  using TOvNFeFRDados::TOvNFeFRDados;
  // Starts as a null string, so the first fill of each case runs without a watermark.
  QString marca;

 protected:
  // Read again at every fill, so a test can change marca between two calls of
  // CarregaDadosParametros on the same object.
  QString MarcaDaguaMSG() const override { return marca; }
};

// Reads row 0 as text. A null field also comes back as an empty string, so a test that must tell
// "never set" from "set to empty" uses Valor(...).isValid() instead.
QString campo(const TOvNFeFRDados& d, const char* nome) {
  return d.cdsParametros().Texto(0, QString::fromLatin1(nome));
}

// Base note in production, with normal emission and portrait layout; each test changes only what
// it studies. It is returned by value, so changes made for one case cannot leak into the next. No
// protocol or status is set here.
TNFe notaBase() {
  TNFe n;
  n.infNFe.ID = kChave;
  n.Ide.tpAmb = taProducao;
  n.Ide.tpEmis = teNormal;
  n.Ide.tpImp = tiRetrato;
  n.Ide.dEmi = TDateTime::EncodeDate(2024, 3, 15);
  n.Dest.xNome = QStringLiteral("CLIENTE LTDA");
  n.Total.ICMSTot.vNF = Currency::fromDouble(1234.5);
  // Two blank items, which the QtdeItens check counts.
  n.Det.New();
  n.Det.New();
  return n;
}

// One row of the message table: the state of the note and of its owner, then the text expected.
// The text is written without the closing LF CR and before the cut to 60 characters, because the
// loop applies both.
struct CasoMensagem {
  TfisTipoAmbiente tpAmb;
  TfisTipoEmissao tpEmis;
  int cStat;
  // Empty means that the note carries no authorisation protocol.
  const char* nProt;
  // The owner's own cancelled flag. It gives the cancelled message even when the status is still
  // 100.
  bool cancelada;
  // Protocol typed on the owner. When it is filled, the "sem Autorização" message is not printed
  // for a note without a protocol.
  const char* protocoloOwner;
  TfisTipoImpressao tpImp;
  const char* esperado;
};

TEST(DadosParametros, Mensagem0) {
  const char* homolog = "NFe sem Valor Fiscal - HOMOLOGAÇÃO";
  // Homologation rows come first, since there the no-fiscal-value notice appears whatever the
  // status. The production rows then go through cancelled, denied, not authorised and simplified
  // layout, and end with combinations that must print nothing.
  const CasoMensagem casos[] = {
      {taHomologacao, teNormal, 100, "1", false, "", tiRetrato, homolog},
      {taHomologacao, teOffLine, 135, "1", false, "", tiRetrato, homolog},
      // 68 characters cut to the 60 of the field.
      {taHomologacao, teContingencia, 135, "1", false, "", tiRetrato,
       "NFe sem Valor Fiscal - HOMOLOGAÇÃO \n\rNFe em Contingência - CANCELADA"},
      {taHomologacao, teFSDA, 100, "1", false, "", tiRetrato,
       "NFe sem Valor Fiscal - HOMOLOGAÇÃO\n\rNFe em Contingência"},
      {taProducao, teNormal, 100, "1", true, "", tiRetrato, "NFe Cancelada"},
      {taProducao, teNormal, 101, "1", false, "", tiRetrato, "NFe Cancelada"},
      {taProducao, teNormal, 101, "", false, "X", tiRetrato, ""},  // cancelled code without protocol
      {taProducao, teSCAN, 302, "1", false, "", tiRetrato, "NFe denegada pelo Fisco"},
      {taProducao, teNormal, 0, "", false, "", tiRetrato, "NFe sem Autorização de Uso da SEFAZ"},
      {taProducao, teNormal, 0, "", false, "123", tiRetrato, ""},
      {taProducao, teDPEC, 100, "1", false, "", tiSimplificado, "EMISSÃO NORMAL"},
      {taProducao, teNormal, 100, "1", false, "", tiRetrato, ""},
      {taProducao, teContingencia, 101, "", true, "", tiRetrato, ""},  // no message in this contingency
      {taProducao, teSVCAN, 0, "", false, "", tiRetrato, ""},
  };
  for (const auto& c : casos) {
    zuntest::NFeParaDANFE componente;
    TOvNFeDANFEClass danfe;
    // The FSDA row needs the component: without it the fill raises EOvNFeDANFEFR, as the
    // contingency test shows.
    danfe.SetOvNFe(&componente);
    danfe.Cancelada = c.cancelada;
    danfe.Protocolo = QString::fromUtf8(c.protocoloOwner);
    DadosComMarca dados(&danfe);
    TNFe n = notaBase();
    n.Ide.tpAmb = c.tpAmb;
    n.Ide.tpEmis = c.tpEmis;
    n.Ide.tpImp = c.tpImp;
    n.procNFe.cStat = c.cStat;
    n.procNFe.nProt = QString::fromUtf8(c.nProt);
    // The note is held by address, so n has to stay alive through both fills of the case.
    dados.SetNFe(&n);
    dados.CarregaDadosParametros();
    const QString esperado = QString::fromUtf8(c.esperado);
    const QString obtido = campo(dados, "Mensagem0");
    // A message ends with LF CR and the cut comes after that; no message means no separator
    // either. In the third row the first line takes 35 characters and the break 2, so 23 remain
    // for the second line, which ends at "NFe em Contingência - C".
    EXPECT_EQ(obtido, esperado.isEmpty() ? esperado : QString(esperado + QStringLiteral("\n\r")).left(60))
        << int(c.tpAmb) << "/" << int(c.tpEmis) << "/" << c.cStat;

    // The watermark follows the message (after LF CR), or stands alone.
    dados.marca = QStringLiteral("CÓPIA");
    // The second fill rebuilds the single row, so reading row 0 again gives the new text.
    dados.CarregaDadosParametros();
    // The watermark takes part in the same cut. The FSDA message has 55 characters, and with LF CR
    // and CÓPIA it reaches 62, so the field keeps only "CÓP" of the watermark.
    EXPECT_EQ(campo(dados, "Mensagem0"), esperado.isEmpty()
                                             ? QStringLiteral("CÓPIA")
                                             : QString(esperado + QStringLiteral("\n\rCÓPIA")).left(60));
  }
}

// One row of the protocol table: five inputs, then the five fields expected from them.
struct CasoProtocolo {
  TfisTipoEmissao tpEmis;
  int cStat;
  const char* nProt;
  bool cancelada;
  const char* protocoloOwner;
  // Empty for DPEC and off-line emission, where the access key heading is left out.
  const char* chaveDescricao;
  const char* descricao;
  // The whole text printed in the block, with the owner's spacing kept as typed.
  const char* valor;
  // The number alone, trimmed and without its date. It stays empty for DPEC even when the note has
  // a protocol.
  const char* nProtCampo;
  TDateTime dhRecbto;  // 0: not set or zero
};

TEST(DadosParametros, BlocoDoProtocolo) {
  const TDateTime recebido = TDateTime::EncodeDateTime(2024, 3, 15, 10, 0, 1);
  // Differs from recebido on purpose, so the dhRecbto check shows whether the date came from the
  // owner's text or from the note.
  const TDateTime doOwner = TDateTime::EncodeDateTime(2024, 2, 1, 8, 30, 15);
  const char* autorizacao = "PROTOCOLO DE AUTORIZAÇÃO DE USO";
  // The owner rows cover text with a date, text without "-", and text whose date cannot be read.
  // The last two give a date of 0 and raise no error; the note's own receipt time is not used in
  // its place.
  const CasoProtocolo casos[] = {
      {teNormal, 100, "135240000000001", false, "", "CHAVE DE ACESSO", autorizacao,
       "135240000000001 15/03/2024 10:00:01", "135240000000001", recebido},
      {teNormal, 101, "135240000000001", false, "", "CHAVE DE ACESSO",
       "PROTOCOLO DE HOMOLOGAÇÃO DO CANCELAMENTO", "135240000000001 15/03/2024 10:00:01", "135240000000001",
       recebido},
      {teSVCRS, 0, "1", true, "", "CHAVE DE ACESSO", "PROTOCOLO DE HOMOLOGAÇÃO DO CANCELAMENTO",
       "1 15/03/2024 10:00:01", "1", recebido},
      {teSCAN, 301, "2", false, "", "CHAVE DE ACESSO", "PROTOCOLO DE DENEGAÇÃO DE USO",
       "2 15/03/2024 10:00:01", "2", recebido},
      {teNormal, 0, "", false, "", "CHAVE DE ACESSO", autorizacao, "NFe sem Autorização de Uso da SEFAZ", "",
       0},
      // The owner's protocol wins; split at the first "-".
      {teNormal, 100, "999", false, "135240000000002 - 01/02/2024 08:30:15", "CHAVE DE ACESSO", autorizacao,
       "135240000000002 - 01/02/2024 08:30:15", "135240000000002", doOwner},
      {teNormal, 100, "999", false, " 135240000000003 ", "CHAVE DE ACESSO", autorizacao, " 135240000000003 ",
       "135240000000003", 0},
      {teNormal, 100, "", false, "135 - data ruim", "CHAVE DE ACESSO", autorizacao, "135 - data ruim", "135",
       0},
      {teDPEC, 100, "7", false, "", "", autorizacao, "7 15/03/2024 10:00:01", "", 0},
      {teDPEC, 0, "", false, "DPEC-123", "", "NÚMERO DE REGISTRO DPEC", "DPEC-123", "", 0},
      {teOffLine, 100, "8", false, "", "", "", "8 15/03/2024 10:00:01", "8", recebido},
  };
  for (const auto& c : casos) {
    zuntest::NFeParaDANFE componente;
    TOvNFeDANFEClass danfe;
    danfe.SetOvNFe(&componente);
    danfe.Cancelada = c.cancelada;
    danfe.Protocolo = QString::fromUtf8(c.protocoloOwner);
    TOvNFeFRDados dados(&danfe);
    TNFe n = notaBase();
    n.Ide.tpEmis = c.tpEmis;
    n.procNFe.cStat = c.cStat;
    n.procNFe.nProt = QString::fromUtf8(c.nProt);
    // Set in every case, even without a protocol, so an expected 0 proves that the fill left the
    // time out.
    n.procNFe.dhRecbto = recebido;
    dados.SetNFe(&n);
    dados.CarregaDadosParametros();
    SCOPED_TRACE(std::string(c.valor));
    EXPECT_EQ(campo(dados, "ChaveAcesso_Descricao"), QString::fromUtf8(c.chaveDescricao));
    EXPECT_EQ(campo(dados, "Contingencia_Descricao"), QString::fromUtf8(c.descricao));
    EXPECT_EQ(campo(dados, "Contingencia_Valor"), QString::fromUtf8(c.valor));
    EXPECT_EQ(campo(dados, "nProt"), QString::fromUtf8(c.nProtCampo));
    // Compared as the raw number of the date, which makes the 0 of the table cover both a null
    // field and a zero one.
    EXPECT_EQ(dados.cdsParametros().Real(0, QStringLiteral("dhRecbto")), c.dhRecbto.value());
    // None of these emission types has contingency data, so the ID stays empty while the
    // consultation text is always filled.
    EXPECT_EQ(campo(dados, "Contingencia_ID"), QString());
    EXPECT_FALSE(campo(dados, "ConsultaAutenticidade").isEmpty());
  }
}

// FSDA emission takes its contingency data through the NF-e component. The first fill runs without
// one and must fail; the second uses the same objects with the component attached.
TEST(DadosParametros, ContingenciaFSDAUsaOsDadosDoComponente) {
  TOvNFeDANFEClass danfe;
  TOvNFeFRDados dados(&danfe);
  TNFe n = notaBase();
  n.Ide.tpEmis = teFSDA;
  dados.SetNFe(&n);
  // A try block instead of EXPECT_THROW, because the text of the message is checked too.
  try {
    dados.CarregaDadosParametros();
    FAIL() << "sem o componente NF-e a contingência não tem seus dados";
  } catch (const EOvNFeDANFEFR& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Propriedade OvNFe não assinalada."));
  }

  zuntest::NFeParaDANFE componente;
  danfe.SetOvNFe(&componente);
  // The failed fill leaves dados usable: once the component is set, the same object fills
  // normally.
  dados.CarregaDadosParametros();
  EXPECT_EQ(campo(dados, "Contingencia_ID"), QStringLiteral("123456789012345678901234567890123456"));
  // The same 36 digits in nine groups of four, for reading on paper.
  EXPECT_EQ(campo(dados, "Contingencia_Valor"),
            QStringLiteral("1234 5678 9012 3456 7890 1234 5678 9012 3456"));
  EXPECT_EQ(campo(dados, "Contingencia_Descricao"), QStringLiteral("DADOS DA NF-E"));
  EXPECT_EQ(campo(dados, "ChaveAcesso_Descricao"), QStringLiteral("CHAVE DE ACESSO"));
  // The contingency data replaces the portal text, which the protocol cases above always have.
  EXPECT_EQ(campo(dados, "ConsultaAutenticidade"), QString());
}

// Options of the owner turn into fields of the row, some as text and some as numbers. The same
// objects are then filled twice more to follow the receipt summary through its three states.
TEST(DadosParametros, OpcoesDoDonoEResumoDoCanhoto) {
  TOvNFeDANFEClass danfe;
  danfe.PosCanhoto = prRodape;
  danfe.PosCanhotoLayout = prlBarra;
  danfe.ImprimeDescPorPercentual = true;
  danfe.ImprimeTotalLiquido = false;
  danfe.ExpandirDadosAdicionaisAuto = true;
  danfe.Usuario = QStringLiteral("MARIA");
  danfe.Fax = QStringLiteral("1133334444");
  // An empty system name does not leave the field empty; a default line takes its place.
  danfe.Sistema = QString();
  danfe.CasasDecimais().Formato = tdetMascara;
  danfe.CasasDecimais().SetqCom(3);
  // No component is attached, which normal emission allows.
  TOvNFeFRDados dados(&danfe);
  TNFe n = notaBase();
  n.procNFe.nProt = QStringLiteral("1");
  dados.SetNFe(&n);
  dados.CarregaDadosParametros();
  const TOvTabelaMemoria& p = dados.cdsParametros();
  EXPECT_EQ(p.RecordCount(), 1);
  // The enum is stored as its ordinal in text form, so reordering the enum would change what the
  // renderer reads.
  EXPECT_EQ(campo(dados, "poscanhoto"), QStringLiteral("1"));
  EXPECT_EQ(campo(dados, "poscanhotolayout"), QStringLiteral("1"));
  // Built from the emission date, the recipient and the note total, with 1234.5 written in
  // Brazilian form as 1.234,50.
  EXPECT_EQ(campo(dados, "ResumoCanhoto"),
            QStringLiteral("Emissão: 15/03/2024  Dest/Reme: CLIENTE LTDA  Valor Total: 1.234,50"));
  EXPECT_EQ(campo(dados, "Desconto"), QStringLiteral("%"));
  EXPECT_EQ(campo(dados, "TotalLiquido"), QStringLiteral("TOTAL"));
  // The separator belongs to the field, so the layout can join it directly to the text before it.
  EXPECT_EQ(campo(dados, "Usuario"), QStringLiteral(" - MARIA"));
  EXPECT_EQ(campo(dados, "Fax"), QStringLiteral(" - FAX 1133334444"));
  EXPECT_FALSE(campo(dados, "Sistema").isEmpty());  // the credit line
  EXPECT_EQ(campo(dados, "ExpandirDadosAdicionaisAuto"), QStringLiteral("S"));
  EXPECT_EQ(p.Valor(0, QStringLiteral("iFormato")).toInt(), 1);
  EXPECT_EQ(p.Valor(0, QStringLiteral("Casas_qCom")).toInt(), 3);
  EXPECT_EQ(p.Valor(0, QStringLiteral("QtdeItens")).toInt(), 2);
  EXPECT_EQ(p.Valor(0, QStringLiteral("LinhasPorPagina")).toInt(), 0);
  EXPECT_EQ(campo(dados, "sDisplayFormat"), QStringLiteral("###,###,###,##0.%.*d"));
  // Only the start and the end are compared; the line break after the first sentence is part of
  // the contract.
  EXPECT_TRUE(campo(dados, "ConsultaAutenticidade")
                  .startsWith(QStringLiteral("Consulta de autenticidade no portal nacional da NF-e\r")));
  EXPECT_TRUE(
      campo(dados, "ConsultaAutenticidade").endsWith(QStringLiteral(" ou no site da Sefaz autorizadora")));
  EXPECT_FALSE(p.Valor(0, QStringLiteral("QrCodeLateral")).isValid());  // NFC-e class only
  EXPECT_FALSE(p.Valor(0, QStringLiteral("DESCR_CST")).isValid());

  // A text given by the owner replaces the built summary completely.
  danfe.TextoResumoCanhoto = QStringLiteral("Recebi os produtos");
  dados.CarregaDadosParametros();
  EXPECT_EQ(campo(dados, "ResumoCanhoto"), QStringLiteral("Recebi os produtos"));
  danfe.ExibeResumoCanhoto = false;
  dados.CarregaDadosParametros();
  // Switched off, the field is null and not just empty; the text of the previous fill must not
  // survive in the row.
  EXPECT_FALSE(dados.cdsParametros().Valor(0, QStringLiteral("ResumoCanhoto")).isValid());
}

// Without a key, the fields that depend on the note stay null and those that come from the owner
// are still written. A null note follows the same path.
TEST(DadosParametros, SemChaveSoOsCamposFixos) {
  TOvNFeDANFEClass danfe;
  TOvNFeFRDados dados(&danfe);
  TNFe n = notaBase();
  n.infNFe.ID.clear();
  // With a key this would give the homologation notice, so the empty Mensagem0 shows that the
  // message was skipped.
  n.Ide.tpAmb = taHomologacao;
  dados.SetNFe(&n);
  dados.CarregaDadosParametros();
  const TOvTabelaMemoria& p = dados.cdsParametros();
  EXPECT_EQ(campo(dados, "Mensagem0"), QString());
  EXPECT_FALSE(p.Valor(0, QStringLiteral("ResumoCanhoto")).isValid());
  EXPECT_FALSE(p.Valor(0, QStringLiteral("Contingencia_Descricao")).isValid());
  // Null although the note has two items, because the count belongs to the part that needs the
  // key.
  EXPECT_FALSE(p.Valor(0, QStringLiteral("QtdeItens")).isValid());
  EXPECT_EQ(campo(dados, "TotalLiquido"), QStringLiteral("LÍQUIDO"));

  dados.SetNFe(nullptr);  // the voiding print
  dados.CarregaDadosParametros();
  // One row must exist even without a note, since the owner's options are read from it.
  EXPECT_EQ(dados.cdsParametros().RecordCount(), 1);
  EXPECT_EQ(campo(dados, "Desconto"), QStringLiteral("VALOR"));
}

// The NFC-e owner has its own set of fields. No note is set at all, so everything checked here
// comes from the owner.
TEST(DadosParametros, ClasseNFCeELogotipo) {
  TOvNFeDANFCEClass danfce;
  danfce.ImprimeQRCodeLateral = true;
  // One setter feeds two opposite fields, ImprimeEm1Linha and ImprimeEmDuasLinhas, checked below
  // as N and S.
  danfce.SetImprimeEmDuasLinhas(true);
  danfce.ViaConsumidor = true;
  danfce.ImprimeDescAcrescItem = false;
  QTemporaryDir pasta;
  const QString logo = pasta.filePath(QStringLiteral("logo.png"));
  // The length is explicit, so the file holds exactly six bytes, including one above 127 and a CR
  // LF that must come back unchanged.
  ASSERT_TRUE(zuntest::writeFile(logo, QByteArray("\x89PNG\r\n", 6)));
  danfce.Logo = logo;
  TOvNFeFRDados dados(&danfce);
  dados.CarregaDadosParametros();
  const TOvTabelaMemoria& p = dados.cdsParametros();
  EXPECT_EQ(campo(dados, "QrCodeLateral"), QStringLiteral("S"));
  EXPECT_EQ(campo(dados, "ImprimeEm1Linha"), QStringLiteral("N"));
  EXPECT_EQ(campo(dados, "ImprimeEmDuasLinhas"), QStringLiteral("S"));
  EXPECT_EQ(campo(dados, "DescricaoViaEstabelec"), QStringLiteral("Via Consumidor"));
  EXPECT_EQ(p.Valor(0, QStringLiteral("ImprimeDescAcrescItem")).toInt(), 0);
  EXPECT_EQ(campo(dados, "ExpandirDadosAdicionaisAuto"), QStringLiteral("N"));
  // The receipt position belongs to the NF-e owner and stays null for this class.
  EXPECT_FALSE(p.Valor(0, QStringLiteral("poscanhoto")).isValid());
  // Imagem keeps the path as given, while LogoCarregado holds the content of the file.
  EXPECT_EQ(campo(dados, "Imagem"), logo);
  EXPECT_EQ(p.Valor(0, QStringLiteral("LogoCarregado")).toByteArray(), QByteArray("\x89PNG\r\n", 6));

  danfce.Logo = QStringLiteral("GIF89a");  // not a file: the text is the image
  dados.CarregaDadosParametros();
  EXPECT_EQ(dados.cdsParametros().Valor(0, QStringLiteral("LogoCarregado")).toByteArray(),
            QByteArray("GIF89a"));
}

}  // namespace
