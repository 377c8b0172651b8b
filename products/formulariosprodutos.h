#pragma once
// The product forms, registered by class name for the rooms that open them.

void RegistrarFormulariosProdutos();
