/*
 * Connects the report windows to the program: one routine registers the forms and installs the
 * other as the default preview of the fiscal prints. That preview copies the print's window
 * settings and pages into a modal window, which lives on the stack until the modal run returns.
 */
#include "core/report/registrorelatorios.h"

#include "core/registroformularios.h"
#include "core/report/frmenviaemailrelatorio.h"
#include "core/report/frmpreview.h"
#include "core/report/frmpreviewmodal.h"
#include "fiscal/nfe/danfe/ovnfefr.h"
#include "platform/ui/uiservicos.h"

void MostrarPreviewDANFE(TOvRelatorio& relatorio) {
  tfrmPREVIEWModal preview;
  // CustomizeWindowHint drops the default title bar buttons, so the window asks just for those
  // added from BordaPreview below.
  Qt::WindowFlags f = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  const TBorderIcons& b = relatorio.BordaPreview;
  if (b.Contem(biSystemMenu)) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (b.Contem(biMinimize)) f |= Qt::WindowMinimizeButtonHint;
  if (b.Contem(biMaximize)) f |= Qt::WindowMaximizeButtonHint;
  if (b.Contem(biHelp)) f |= Qt::WindowContextHelpButtonHint;
  preview.setWindowFlags(f);
  preview.SetLegendasNosBotoes(relatorio.LegendasNosBotoes);
  switch (relatorio.Zoom) {
    case zmWholePage:
    case zmManyPages:
      preview.FPreview->SetModoZoom(TVisualizadorPaginas::PaginaInteira);
      break;
    case zmPageWidth:
      preview.FPreview->SetModoZoom(TVisualizadorPaginas::LarguraPagina);
      break;
    // The preview keeps the zoom mode it already has.
    case zmDefault:
      break;
  }
  // Of Linhas only the title is filled: this result carries no rows of cells.
  TRelatorioGerado gerado;
  gerado.Paginas = relatorio.Paginas;
  gerado.Linhas.Titulo = relatorio.FileName.isEmpty() ? QStringLiteral("DANFE") : relatorio.FileName;
  preview.SetPaginas(gerado);
  TUIServicos::Atual().ExecutarModal(preview);
}

void RegistrarRelatorios() {
  TRegistroFormularios::Registrar<tfrmpreview>();
  TRegistroFormularios::Registrar<tfrmPREVIEWModal>();
  TRegistroFormularios::Registrar<TfrmEnviaEmailRelatorio>();
  TOvNFeFRClass::DefinirPreviewPadrao(&MostrarPreviewDANFE);
}
