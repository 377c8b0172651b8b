// dfe-cli-servicos: the commands of the DF-e component (web services, INI notes), which dfe-cli
// hands over to this program; it links no GUI library.
#include <QCoreApplication>

#include "clicommand.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return ExecutarCli(app);
}
