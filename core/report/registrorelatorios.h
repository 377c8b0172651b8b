#pragma once
// The report windows at program start: registered by class name in the form registry, and the
// one preview installed as the preview of the DANFE and the other prepared fiscal prints.
class TOvRelatorio;

void RegistrarRelatorios();
// Shows a prepared fiscal print in the modal preview, with the window's border icons, the
// buttons' captions and the zoom the print asks for.
void MostrarPreviewDANFE(TOvRelatorio& relatorio);
