#pragma once
// The template DANFE: its report data object TOvNFeFRClass (the datasets of TOvNFeFRDados plus
// the report run: loading the print model, preparing the pages of one note, of every loaded
// note, of the events or of a voiding, and showing, printing or exporting them to PDF) and the
// component TOvNFeDANFEFR that the NF-e component links to and prints through.
//
// The pages are laid out by our own layouts (ovdanferender.h) from the datasets. The print
// model property (FastFile...) keeps its contract: a path ending in ".fr3" must exist and is
// loaded, any other text is the model itself; the event and voiding prints use their own
// layouts when no model is given.
#include <QString>
#include <QStringList>

#include "fiscal/nfe/danfe/ovdanferender.h"
#include "fiscal/nfe/danfe/ovnfedanfe.h"
#include "fiscal/nfe/danfe/ovnfefr_dados.h"

enum TfrxPrintMode { pmDefault, pmSplit, pmJoin, pmScale };
enum TfrxZoomMode { zmDefault, zmWholePage, zmPageWidth, zmManyPages };
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TOvConjunto<TBorderIcon>;

// The report: the model loaded last, the print and preview options of the next run, the report
// variables, the enabled datasets and the prepared pages.
class TOvRelatorio {
 public:
  QString FileName;    // the model's file (empty when it came from text); the print job's name
  QString Modelo;      // the model's text
  QString Impressora;  // empty: the default printer
  int Copias = 1;
  bool MostrarSetup = false;
  bool MostrarProgresso = false;
  bool PermitirEdicao = false;
  bool LegendasNosBotoes = false;
  TfrxPrintMode PrintMode = pmDefault;
  int PrintOnSheet = 0;
  TfrxZoomMode Zoom = zmDefault;
  TBorderIcons BordaPreview{biSystemMenu, biMinimize, biMaximize};
  QStringList DataSetsHabilitados;
  QMap<QString, QString> Variaveis;
  TOvRelatorioPreparado Paginas;

  // Raises EOvNFeDANFEFR when the file cannot be read.
  void LoadFromFile(const QString& arquivo);
  void LoadFromText(const QString& texto);
};

// The PDF export filter.
class TOvExportacaoPDF {
 public:
  QString FileName;
  bool ShowDialog = true;
  bool ShowProgress = false;
  bool Background = true;
  bool EmbeddedFonts = true;
  bool PrintOptimized = true;
  QString Author, Creator, Producer, Title, Subject, Keywords;

  // Writes the prepared pages to FileName.
  void Exportar(const TOvRelatorio& relatorio) const;
};

class TOvNFeFRClass : public TOvNFeFRDados {
 public:
  // Raises EOvNFeException "AOwner deve ser do tipo TOvDFeDANFeReport" without an owner.
  explicit TOvNFeFRClass(TOvDFeDANFeReport* AOwner);
  ~TOvNFeFRClass() override;

  TOvRelatorio& frxReport() { return relatorio_; }
  TOvExportacaoPDF& frxPDFExport() { return pdf_; }

  QString FastFile, FastFileEvento, FastFileInutilizacao;
  TfrxPrintMode PrintMode = pmDefault;
  int PrintOnSheet = 0;
  bool ExibeCaptionButton = false;
  TfrxZoomMode ZoomModePadrao = zmDefault;
  TBorderIcons BorderIcon{biSystemMenu, biMinimize, biMaximize};
  bool IncorporarBackgroundPdf = true;
  bool IncorporarFontesPdf = true;
  bool OtimizaImpressaoPdf = true;

  void SetDataSetsToFrxReport();

  bool PrepareReport(TNFe* ANFE = nullptr);
  bool PrepareReportEvento(TNFe* ANFE = nullptr);
  bool PrepareReportInutilizacao();
  // The prepared report, or none when the model property is empty or the preparation fails.
  TOvRelatorio* GetPreparedReport();
  TOvRelatorio* GetPreparedReportEvento();
  TOvRelatorio* GetPreparedReportInutilizacao();

  void ImprimirDANFE(TNFe* ANFE = nullptr);
  void ImprimirDANFEResumido(TNFe* ANFE = nullptr);
  void ImprimirEVENTO(TNFe* ANFE = nullptr);
  void ImprimirINUTILIZACAO(TNFe* ANFE = nullptr);
  void ImprimirDANFEPDF(TNFe* ANFE = nullptr);
  void ImprimirEVENTOPDF(TNFe* ANFE = nullptr);
  void ImprimirINUTILIZACAOPDF(TNFe* ANFE = nullptr);

  // How the prepared pages reach the user; a test or a program without a screen replaces them.
  // The default preview is the program's preview (DefinirPreviewPadrao; without one the
  // preview raises EOvNFeDANFEFR); the default print goes to the printer named by the report
  // (or the default one), after the print dialog when asked.
  std::function<void(TOvRelatorio&)> MostrarPreview;
  std::function<void(TOvRelatorio&)> Imprimir;
  // The preview of every object without a MostrarPreview of its own: the preview window of the
  // forms' library installs itself at start-up; empty removes it.
  static void DefinirPreviewPadrao(std::function<void(TOvRelatorio&)> preview);

 protected:
  QString MarcaDaguaMSG() const override;

 private:
  enum class Modelo { DANFE, Evento, Inutilizacao };
  void carregarModelo(Modelo tipo);
  void opcoesDeImpressao(bool completas);
  void frxReportBeforePrint(TOvOpcoesRender& opcoes);
  void desenharNota(bool limparPaginas);
  void AplicarMargensPaginas();
  void exibir();
  void exportar(const QString& nomeArquivo, const QString& titulo);
  TOvDadosRelatorio dados() const;

  TOvRelatorio relatorio_;
  TOvExportacaoPDF pdf_;
};

// The DANFE component that prints through the report data object.
class TOvNFeDANFEFR : public TOvNFeDANFEClass {
 public:
  TOvNFeDANFEFR();
  ~TOvNFeDANFEFR() override;
  QString ClassName() const override { return QStringLiteral("TOvNFeDANFEFR"); }

  TOvNFeFRClass& Dados() { return *FdmDanfe; }

  QString FastFile() const { return FdmDanfe->FastFile; }
  void SetFastFile(const QString& v) { FdmDanfe->FastFile = v; }
  QString FastFileEvento() const { return FdmDanfe->FastFileEvento; }
  void SetFastFileEvento(const QString& v) { FdmDanfe->FastFileEvento = v; }
  QString FastFileInutilizacao() const { return FdmDanfe->FastFileInutilizacao; }
  void SetFastFileInutilizacao(const QString& v) { FdmDanfe->FastFileInutilizacao = v; }
  bool IncorporarBackgroundPdf() const { return FdmDanfe->IncorporarBackgroundPdf; }
  void SetIncorporarBackgroundPdf(bool v) { FdmDanfe->IncorporarBackgroundPdf = v; }
  bool IncorporarFontesPdf() const { return FdmDanfe->IncorporarFontesPdf; }
  void SetIncorporarFontesPdf(bool v) { FdmDanfe->IncorporarFontesPdf = v; }
  bool OtimizaImpressaoPdf() const { return FdmDanfe->OtimizaImpressaoPdf; }
  void SetOtimizaImpressaoPdf(bool v) { FdmDanfe->OtimizaImpressaoPdf = v; }
  TfrxPrintMode PrintMode() const { return FdmDanfe->PrintMode; }
  void SetPrintMode(TfrxPrintMode v) { FdmDanfe->PrintMode = v; }
  int PrintOnSheet() const { return FdmDanfe->PrintOnSheet; }
  void SetPrintOnSheet(int v) { FdmDanfe->PrintOnSheet = v; }
  TBorderIcons BorderIcon() const { return FdmDanfe->BorderIcon; }
  void SetBorderIcon(TBorderIcons v) { FdmDanfe->BorderIcon = v; }
  bool ExibeCaptionButton() const { return FdmDanfe->ExibeCaptionButton; }
  void SetExibeCaptionButton(bool v) { FdmDanfe->ExibeCaptionButton = v; }
  TfrxZoomMode ZoomModePadrao() const { return FdmDanfe->ZoomModePadrao; }
  void SetZoomModePadrao(TfrxZoomMode v) { FdmDanfe->ZoomModePadrao = v; }

  int EspessuraBorda = 1;
  QString MarcaDaguaMSG;

  TOvRelatorio* PreparedReport() { return FdmDanfe->GetPreparedReport(); }
  TOvRelatorio* PreparedReportEvento() { return FdmDanfe->GetPreparedReportEvento(); }
  TOvRelatorio* PreparedReportInutilizacao() { return FdmDanfe->GetPreparedReportInutilizacao(); }

  void ImprimirDANFE(TNFe* ANFe = nullptr) override;
  void ImprimirDANFEResumido(TNFe* ANFe = nullptr) override;
  void ImprimirDANFEPDF(TNFe* ANFe = nullptr) override;
  void ImprimirEVENTO(TNFe* ANFe = nullptr) override;
  void ImprimirEVENTOPDF(TNFe* ANFe = nullptr) override;
  void ImprimirINUTILIZACAO(TNFe* ANFe = nullptr) override;
  void ImprimirINUTILIZACAOPDF(TNFe* ANFe = nullptr) override;

 private:
  std::unique_ptr<TOvNFeFRClass> FdmDanfe;
};
