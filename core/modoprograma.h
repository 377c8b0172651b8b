#pragma once
// The two tests of the program's mode that more than one room makes: the running executable's
// name (the standalone program, the back-office build) and the developer mode of the
// workstation's settings.
#include <QString>

class TRQDados;

// The running executable's file name in upper case ("ZUNNFE.EXE" for the standalone program;
// a Linux executable without an ending counts as if it had ".EXE").
QString NomeExecutavelPrograma();
// The back-office build: the executable's name holds "ZUNMASTER.EXE" (it also writes new sale
// prices when a purchase is imported).
bool ProgramaRetaguarda(const QString& nomeExecutavel = NomeExecutavelPrograma());
// Developer mode: the workstation setting "Modo desenvolvedor" of the security key (the settings
// root + "Seguranca") is "1"; off by default.
bool ModoDesenvolvedorAtivo(TRQDados& dados);
