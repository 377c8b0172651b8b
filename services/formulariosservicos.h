#pragma once
// The service forms, registered by class name for the rooms that open them.

void RegistrarFormulariosServicos();
