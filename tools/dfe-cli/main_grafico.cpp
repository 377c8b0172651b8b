// dfe-cli-danfe: the commands that draw (fonts, PDF pages), in a GUI application without a
// screen unless one is asked for. dfe-cli hands them over to this program.
#include <QGuiApplication>

#include "clicommand.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  return ExecutarCli(app);
}
