// zun-criabanco CAMINHO SCRIPT: creates a Firebird database file from an SQL script with the
// embedded engine, when the file does not exist yet. An existing file is left untouched.
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include "platform/data/criabanco.h"
#include "platform/data/dberro.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  QTextStream err(stderr);
  if (args.size() != 3) {
    err << "uso: zun-criabanco CAMINHO.fdb SCRIPT.sql\n";
    return 2;
  }
  QFile script(args[2]);
  if (!script.open(QIODevice::ReadOnly)) {
    err << "Não foi possível ler " << args[2] << "\n";
    return 1;
  }
  try {
    if (zun::data::CriaBancoFirebird(args[1], QString::fromUtf8(script.readAll())))
      QTextStream(stdout) << "Banco de dados criado: " << args[1] << "\n";
  } catch (const zun::data::EDatabaseError& e) {
    err << e.Message() << "\n";
    return 1;
  }
  return 0;
}
