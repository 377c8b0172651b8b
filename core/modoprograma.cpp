/*
 * Tells how the program is running from its executable's name and from one stored setting.
 */
#include "core/modoprograma.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "core/rqdados.h"

QString NomeExecutavelPrograma() {
  QString nome = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUpper();
  // The name is already in upper case, so "zunnfe" becomes "ZUNNFE.EXE" and "zunnfe.exe" gains no
  // second ending.
  if (!nome.endsWith(QLatin1String(".EXE"))) nome += QStringLiteral(".EXE");
  return nome;
}

bool ProgramaRetaguarda(const QString& nomeExecutavel) {
  // A containment test, so a prefixed name such as "OLD_ZUNMASTER.EXE" also counts.
  return nomeExecutavel.toUpper().contains(QLatin1String("ZUNMASTER.EXE"));
}

bool ModoDesenvolvedorAtivo(TRQDados& dados) {
  return dados
             .lechavestring(dados.registromestre + QStringLiteral("Seguranca"), QStringLiteral("0"),
                            QStringLiteral("Modo desenvolvedor"))
             .trimmed() == QLatin1String("1");
}
