#include <QCoreApplication>
#include <QGuiApplication>
#include <QMap>
#include <cstdio>
#include <memory>

#include "clicommand.h"

namespace {
struct Entry {
  QString usage;
  DfeCliHandler handler;
  bool grafico = false;
};
QMap<QString, Entry>& registry() {
  static QMap<QString, Entry> map;
  return map;
}
}  // namespace

DfeCliCommand::DfeCliCommand(const char* name, const char* usage, DfeCliHandler handler, bool grafico) {
  registry().insert(QString::fromUtf8(name), Entry{QString::fromUtf8(usage), std::move(handler), grafico});
}

int cliUso(const char* name) {
  cliErr(QStringLiteral("uso: ") + registry().value(QString::fromUtf8(name)).usage);
  return 2;
}

void cliOut(const QString& line) {
  const QByteArray b = line.toUtf8() + '\n';
  fwrite(b.constData(), 1, size_t(b.size()), stdout);
}

void cliErr(const QString& line) {
  const QByteArray b = line.toUtf8() + '\n';
  fwrite(b.constData(), 1, size_t(b.size()), stderr);
}

DfeCliOpcoes LerOpcoesCli(const QStringList& a, const QStringList& comValor) {
  DfeCliOpcoes o;
  for (int i = 0; i < a.size(); ++i) {
    if (a[i].startsWith(QLatin1String("--"))) {
      const QString chave = a[i].mid(2);
      if (comValor.contains(chave) && i + 1 < a.size())
        o.valores[chave] = a[++i];
      else
        o.chaves << chave;
    } else {
      o.posicionais << a[i];
    }
  }
  return o;
}

int main(int argc, char** argv) {
  // A command that draws (fonts, PDF pages) runs in a GUI application, without a screen unless
  // one is asked for; the others in a plain one.
  std::unique_ptr<QCoreApplication> app;
  const auto escolhido = argc > 1 ? registry().constFind(QString::fromLocal8Bit(argv[1])) : registry().cend();
  if (escolhido != registry().cend() && escolhido->grafico) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QGuiApplication>(argc, argv);
  } else {
    app = std::make_unique<QCoreApplication>(argc, argv);
  }
  QStringList args = app->arguments().mid(1);
  if (args.isEmpty() || args.first() == QLatin1String("help") || args.first() == QLatin1String("--help")) {
    cliOut(QStringLiteral("uso: dfe-cli COMANDO [argumentos]"));
    for (auto it = registry().cbegin(); it != registry().cend(); ++it)
      cliOut(QStringLiteral("  ") + it->usage);
    return args.isEmpty() ? 2 : 0;
  }
  const QString name = args.takeFirst();
  auto it = registry().constFind(name);
  if (it == registry().cend()) {
    cliErr(QStringLiteral("comando desconhecido: ") + name);
    return 2;
  }
  try {
    return it->handler(args);
  } catch (const std::exception& e) {
    cliErr(QString::fromUtf8(e.what()));
    return 1;
  }
}
