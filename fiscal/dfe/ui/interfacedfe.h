#pragma once
// The forms through which the fiscal engine meets the operator.

// Installs the certificate picker and the preview window of the DANFE's prints; the program
// calls it once at start-up.
void RegistrarInterfaceDFe();
