#pragma once
// The forms through which the fiscal engine meets the operator.

// Installs the certificate picker; the program calls it once at start-up.
void RegistrarInterfaceDFe();
