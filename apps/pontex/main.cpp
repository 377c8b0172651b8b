// Pontex: edits the database connection settings and writes them, enciphered, to
// CONEXAO.INI in the program's folder. Its one window is the connection settings form.
#include <QApplication>

#include "connector/frmovconecta.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Pontex"));
  QApplication::setApplicationDisplayName(QStringLiteral("OV - Conector de Dados"));
  QApplication::setQuitOnLastWindowClosed(true);

  TfrmOVConecta frmOVConecta;  // reads (and completes) CONEXAO.INI on creation
  frmOVConecta.show();
  return app.exec();
}
