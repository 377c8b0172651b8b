#pragma once
// Registers the forms of the purchase room that other rooms open by class name.
void RegistrarFormulariosCompras();
