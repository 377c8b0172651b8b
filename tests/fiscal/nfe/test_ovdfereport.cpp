// DANFE base: PDF folder and file name rules, decimal places, composition texts, the
// two-way link with the NF-e component and the entry points a concrete DANFE overrides.
#include <gtest/gtest.h>

#include "fiscal/nfe/ovdfereport.h"
#include "fiscal/util/ovdfeexception.h"
#include "fiscal/util/ovxmlutil.h"

namespace {

// An NF-e component as the DF-e engine keeps it, with one note.
class NFeDeTeste : public TOvNFeBase {
 public:
  ~NFeDeTeste() override {
    // The link is undone while this object still exists; otherwise the report would keep a pointer
    // to a destroyed component. The virtual call is well defined here and resolves to the version
    // of this class.
    if (danfe_) SetDANFE(nullptr);
  }
  int NotasFiscaisCount() const override { return 1; }
  // The method is const but has to return a note that can be changed. The cast is valid as long as
  // the component itself is not a const object.
  TNFe* NotaFiscalNFe(int) const override { return const_cast<TNFe*>(&nota); }
  bool EmissaoPathNFe() const override { return true; }
  bool AdicionarLiteral() const override { return true; }
  QString GetPath(const QString& APath, const QString& ALiteral, const QString& CNPJ, const QString&,
                  TDateTime Data, const QString&) override {
    // APath is joined to the CNPJ without a separator, so it has to arrive ending in a slash. The
    // result itself has no slash at the end.
    return APath + CNPJ + u'/' + QString::number(Data.Year()) + u'/' + ALiteral;
  }
  QString GetNomeModeloDFe() const override { return QStringLiteral("NFe"); }
  TOvDFeDANFeReport* DANFE() const override { return danfe_; }
  void SetDANFE(TOvDFeDANFeReport* d) override {
    // This return ends the mutual calls: each setter calls the one on the other side, and the
    // second arrival finds the link already in place.
    if (d == danfe_) return;
    TOvDFeDANFeReport* antigo = danfe_;
    if (antigo) antigo->RemoveFreeNotification(this);
    // The new pointer is stored before either report is called, so a call back into this method
    // sees the final state and returns at once.
    danfe_ = d;
    // The old report is detached only if it still points here; one already linked to another
    // component is left alone.
    if (antigo && antigo->OvNFe() == this) antigo->SetOvNFe(nullptr);
    if (d) {
      // The registration is what makes Notification run when the report is destroyed.
      d->FreeNotification(this);
      d->SetOvNFe(this);
    }
  }
  TNFe nota;

 protected:
  void Notification(TOvComponente* removido) override {
    // The report is being destroyed at this point, so the pointer is just cleared and no method of
    // the report is called.
    if (removido == danfe_) danfe_ = nullptr;
  }

 private:
  TOvDFeDANFeReport* danfe_ = nullptr;
};

TEST(DANFeBase, PastaEArquivoPDF) {
  TOvDFeDANFeReport d;
  EXPECT_EQ(d.PathPDF(), PastaDoPrograma() + QStringLiteral("pdf/"));
  // A full file path is trimmed and split: the folder goes to PathPDF and nota1.pdf to
  // NomeDocumento.
  d.SetPathPDF(QStringLiteral("  /tmp/notas/nota1.pdf  "));
  EXPECT_EQ(d.PathPDF(), QStringLiteral("/tmp/notas/"));
  EXPECT_EQ(d.NomeDocumento(), QStringLiteral("nota1.pdf"));
  // The document name accepts a folder as well and then replaces the one set before. The missing
  // extension is added.
  d.SetNomeDocumento(QStringLiteral("/srv/danfe/nota2"));
  EXPECT_EQ(d.PathPDF(), QStringLiteral("/srv/danfe/"));
  EXPECT_EQ(d.NomeDocumento(), QStringLiteral("nota2.pdf"));

  // Decimal places out of range are brought to the nearest limit: 7 becomes 4 for qCom, and -1
  // becomes 0 for vUnCom.
  d.CasasDecimais().SetqCom(7);
  EXPECT_EQ(d.CasasDecimais().qCom(), 4);
  d.CasasDecimais().SetvUnCom(-1);
  EXPECT_EQ(d.CasasDecimais().vUnCom(), 0);
  d.SetNumCopias(3);
  // A negative number of copies is ignored and the earlier 3 remains, which differs from the
  // limiting used for the decimal places.
  d.SetNumCopias(-2);
  EXPECT_EQ(d.NumCopias(), 3);
}

TEST(DANFeBase, QuantidadesEValores) {
  TOvDFeDANFeReport d;
  d.CasasDecimais().SetqCom(3);
  // With false, a whole number loses its decimals, so 3 gives "3", while 2.5 gets all three
  // places. With true, as in the 5,00 below, the places are kept.
  EXPECT_EQ(d.FormatarQuantidade(2.5, false), QStringLiteral("2,500"));
  EXPECT_EQ(d.FormatarQuantidade(3, false), QStringLiteral("3"));
  d.CasasDecimais().SetqCom(2);
  EXPECT_EQ(d.FormatarQuantidade(5, true), QStringLiteral("5,00"));
  EXPECT_EQ(d.FormatarQuantidade(1234.5, false), QStringLiteral("1.234,50"));
  // A second quantity of zero is left out; otherwise it goes on its own line after a CR and LF.
  EXPECT_EQ(d.ManterQuantidades(10, 0), QStringLiteral("10,00"));
  EXPECT_EQ(d.ManterQuantidades(10, 120), QStringLiteral("10,00\r\n120,00"));
  // In mask mode the text comes from the mask: three zeros after the point give 1,500, whatever
  // the number of places.
  d.CasasDecimais().Formato = tdetMascara;
  d.CasasDecimais().MaskvUnCom = QStringLiteral(",0.000");
  EXPECT_EQ(d.ManterValoresUnitarios(1.5, 0), QStringLiteral("1,500"));
}

TEST(DANFeBase, TextosDaNota) {
  TOvDFeDANFeReport d;
  d.ImprimeCodigoEan = true;
  // "SEM GTIN" does not count as a barcode, so the product code is used. Both results come out
  // trimmed.
  EXPECT_EQ(d.ManterCodigo(QStringLiteral("SEM GTIN"), QStringLiteral(" 123 ")), QStringLiteral("123"));
  EXPECT_EQ(d.ManterCodigo(QStringLiteral(" 7891234567895 "), QStringLiteral("123")),
            QStringLiteral("7891234567895"));

  TNFe n;
  n.InfAdic.infAdFisco = QStringLiteral("Fisco;");
  n.InfAdic.infCpl = QStringLiteral("Compl");
  // A text that already ends in a semicolon is left as it is; otherwise "; " is added so that the
  // next text can follow.
  EXPECT_EQ(d.ManterInfAdFisco(n), QStringLiteral("Fisco;"));
  n.InfAdic.infAdFisco = QStringLiteral("Fisco");
  EXPECT_EQ(d.ManterInfAdFisco(n), QStringLiteral("Fisco; "));

  for (const char* campo : {"Pedido", "Vendedor"}) {
    TobsCollectionItem* o = n.InfAdic.obsCont.New();
    o->xCampo = QString::fromLatin1(campo);
    o->xTexto = QStringLiteral("X");
  }
  // The entries are joined by a plain semicolon and the last one gets "; ". Three processes
  // therefore give exactly three semicolons below.
  EXPECT_EQ(d.ManterInfContr(n), QStringLiteral("Pedido: X;Vendedor: X; "));
  for (int k = 1; k <= 3; ++k) n.InfAdic.procRef.New()->nProc = QString::number(k);
  const QString proc = d.ManterProcreferenciado(n);
  EXPECT_EQ(proc.count(QStringLiteral("PROCESSO OU ATO CONCESSÓRIO Nº: ")), 3);
  EXPECT_EQ(proc.count(u';'), 3);
  EXPECT_TRUE(proc.endsWith(QStringLiteral("; ")));

  // Fourteen digits are formatted as a CNPJ and eleven as a CPF, with a leading space that lets
  // the result follow other text.
  EXPECT_EQ(d.TrataDocumento(QStringLiteral("11222333000181")), QStringLiteral(" CNPJ: 11.222.333/0001-81"));
  EXPECT_EQ(d.TrataDocumento(QStringLiteral("12345678909")), QStringLiteral(" CPF: 123.456.789-09"));
  EXPECT_EQ(d.TrataDocumento(QStringLiteral("11.222.333/0001-81")),
            QStringLiteral(" CPF: 11.222.333/0001-81"));
  EXPECT_EQ(d.TrataDocumento(QString()), QString());

  TDetCollectionItem* item = n.Det.New();
  item->Prod.xProd = QStringLiteral("CANETA");
  item->infAdProd = QStringLiteral("azul;ponta fina");
  d.QuebraLinhaEmDetalhamentos = false;
  // With line breaks off, each semicolon becomes " - ", and one more goes in front to separate the
  // details from the product name.
  EXPECT_EQ(d.ManterinfAdProd(n, 0), QStringLiteral(" - azul - ponta fina"));
  EXPECT_EQ(d.ManterXProd(n, 0), QStringLiteral("CANETA - azul - ponta fina"));
  // The note has one item, so index 1 is out of range and gives an empty text instead of failing.
  EXPECT_EQ(d.ManterXProd(n, 1), QString());
  // The regime chooses the code: Simples Nacional prints the CSOSN 101, and Simples above the
  // revenue limit prints the CST 00.
  EXPECT_EQ(d.ManterCst(crtSimplesExcessoReceita, csosn101, cst00), QStringLiteral("00"));
  EXPECT_EQ(d.ManterCst(crtSimplesNacional, csosn101, cst00), QStringLiteral("101"));
  EXPECT_EQ(d.ManterVprod(100, 10), QStringLiteral("90,00"));
  EXPECT_EQ(d.ManterdvTotTrib(12.3), QStringLiteral("0,00"));
  EXPECT_EQ(d.ManterUnidades(QStringLiteral(" UN "), QStringLiteral(" CX ")), QStringLiteral("UN\r\nCX"));
  EXPECT_EQ(d.ManterUnidades(QStringLiteral("UN"), QStringLiteral("  ")), QStringLiteral("UN"));
  d.ImprimeNomeFantasia = true;
  // Even with the trade name requested, an empty one falls back to the registered name.
  EXPECT_EQ(d.ManterNomeImpresso(QStringLiteral("Razão"), QString()), QStringLiteral("Razão"));
  EXPECT_EQ(d.ManterNomeImpresso(QStringLiteral("Razão"), QStringLiteral("Fantasia")),
            QStringLiteral("Fantasia"));
}

// A concrete DANFE that prints: the cancelled print marks the note only while it runs.
class DANFeQueImprime : public TOvDFeDANFeReport {
 public:
  // The flag is copied while the print is running, since by the time the caller gets control back
  // it has been reset.
  void ImprimirDANFE(TNFe*) override { canceladaAoImprimir = Cancelada; }
  bool canceladaAoImprimir = false;
};

TEST(DANFeBase, CanceladoSoDuranteAImpressao) {
  DANFeQueImprime d;
  d.ImprimirDANFECancelado(nullptr);
  EXPECT_TRUE(d.canceladaAoImprimir);
  EXPECT_FALSE(d.Cancelada);
  // This class overrides only ImprimirDANFE, so the PDF entry point still has the base version,
  // which throws.
  EXPECT_THROW(d.ImprimirDANFEPDF(nullptr), EOvNFeException);
}

TEST(DANFeBase, LigacaoNosDoisSentidosEEntradas) {
  // The component is declared outside the inner block so that the report is destroyed first and
  // the removal notice can be checked afterwards.
  NFeDeTeste nfe;
  nfe.nota.Ide.modelo = 65;
  nfe.nota.Emit.CNPJCPF = QStringLiteral("11222333000181");
  nfe.nota.Ide.dEmi = TDateTime::EncodeDate(2024, 3, 15);
  {
    TOvDFeDANFeReport d;
    d.SetOvNFe(&nfe);
    EXPECT_EQ(nfe.DANFE(), &d);
    d.UsaSeparadorPathPDF = true;
    d.SetPathPDF(QStringLiteral("/tmp/pdf"));
    // The folder is built by GetPath from the issuer's CNPJ and the year of dEmi. Model 65 gives
    // the folder name NFCe, and the report adds the final slash.
    EXPECT_EQ(d.PathPDF(), QStringLiteral("/tmp/pdf/11222333000181/2024/NFCe/"));

    TOvComponente outro;
    // A component that is not an NF-e component is refused before anything changes, so the earlier
    // link is still there.
    EXPECT_THROW(d.SetOvNFe(&outro), EOvNFeException);
    EXPECT_EQ(d.OvNFe(), &nfe);

    try {
      // The exception is caught by hand because its text matters: it has to name both the method
      // and the class.
      d.ImprimirEVENTO(nullptr);
      ADD_FAILURE();
    } catch (const EOvNFeException& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("ImprimirEVENTO não implementado em: TOvDFeDANFeReport"));
    }
    EXPECT_THROW(d.ImprimirDANFECancelado(nullptr), EOvNFeException);
    EXPECT_TRUE(d.Cancelada);

    // The link is now broken and restored from the component's side, to show that the report
    // follows it in both cases.
    nfe.SetDANFE(nullptr);
    EXPECT_EQ(d.OvNFe(), nullptr);
    nfe.SetDANFE(&d);
    EXPECT_EQ(d.OvNFe(), &nfe);
  }
  // The DANFE went away: the component's link is cleared by the removal notice.
  EXPECT_EQ(nfe.DANFE(), nullptr);

  // This is the opposite order of destruction: the report lives on the heap and outlasts the
  // component, whose destructor has to clear the report's pointer.
  auto* vivo = new TOvDFeDANFeReport;
  {
    NFeDeTeste temporario;
    vivo->SetOvNFe(&temporario);
  }
  EXPECT_EQ(vivo->OvNFe(), nullptr);
  delete vivo;
}

}  // namespace
