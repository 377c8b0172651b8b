#pragma once
// The running-process list and program start, in place of the Windows process API.
#include <QString>

namespace zun::platform {

// True when a running process's executable file name equals `nomeExecutavel`, compared
// without regard to case (an ".exe" ending on either side is ignored).
bool ProcessoEmExecucao(const QString& nomeExecutavel);

// Starts a program (no shell: the parameter text is split into arguments as a command line
// would be, quotes respected) and returns its process id; 0 when the file does not exist or
// the start fails. `modoExibicao` is the window show mode of the caller (kept for callers;
// desktop programs on Linux choose their own window state).
qint64 ExecutaPrograma(const QString& programa, const QString& parametros, int modoExibicao);

}  // namespace zun::platform
