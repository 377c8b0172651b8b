#pragma once
// Registers the search dialogs and the services registry in the form registry.
void RegistrarFormulariosPesquisas();
