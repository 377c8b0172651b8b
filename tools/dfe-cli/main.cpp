// dfe-cli: the commands that need neither the DF-e component nor a GUI library run here, in a
// plain application that links neither; the others go to the sibling programs (cligrafico.h).
#include <QCoreApplication>

#include "clicommand.h"
#include "cligrafico.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return ExecutarCli(app, kProgramaServicos);
}
