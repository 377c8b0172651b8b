#pragma once
// Workstation settings in place of the Windows registry (HKEY_LOCAL_MACHINE): an INI file of
// the workstation whose sections are the registry key paths ("software\ri_quarta\...\config")
// and whose keys are the value names. The file is $ZUN_REGISTRO when set, else
// "<user config folder>/ZunNfe/registro.ini"; tests point it elsewhere with DefinirArquivo.
#include <QString>
#include <QStringList>

namespace zun::platform {

class TRegistroEstacao {
 public:
  // The file in use (created on the first write).
  static QString Arquivo();
  // Replaces the file for this process (empty restores the default).
  static void DefinirArquivo(const QString& caminho);

  // The value of `nome` below `chave`; when it is missing or empty, `padrao` is written back
  // (when the file can be written) and returned.
  static QString LerValor(const QString& chave, const QString& nome, const QString& padrao);
  // Writes one value; false when the file cannot be written.
  static bool GravarValor(const QString& chave, const QString& nome, const QString& valor);
  static bool ExisteValor(const QString& chave, const QString& nome);
  static QStringList Valores(const QString& chave);
};

}  // namespace zun::platform
