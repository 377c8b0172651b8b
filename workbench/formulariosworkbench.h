#pragma once
// The forms of the NF-e workbench, registered by class name.

// Registers the workbench's forms (its main window among them).
void RegistrarFormulariosWorkbench();
