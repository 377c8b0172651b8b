#include "fiscal/dfe/ui/interfacedfe.h"

#include "fiscal/dfe/ui/frmselecionarcertificado.h"
#include "fiscal/dfe/ui/ovpreviewrelatorio.h"

void RegistrarInterfaceDFe() {
  RegistrarSeletorCertificadoQt();
  TOvPreviewRelatorio::RegistrarPreviewRelatorio();
}
