#pragma once
// The registry forms, registered by class name for the rooms that open them.

void RegistrarFormulariosCadastros();
