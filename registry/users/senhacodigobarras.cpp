/*
 * Checks a typed password pair and turns a password into the digit string that the chosen panel
 * can hold. The confirmation check hands its refusal back as text, while the completion throws
 * ERecusa with the name of the edit box concerned. No state is shared, and the completion does its
 * own test for empty text, so it does not depend on the confirmation check having run.
 */
#include "registry/users/senhacodigobarras.h"

#include <limits>

#include "core/recusa.h"
#include "fiscal/util/ovcalcdigito.h"

namespace zun::usuarios {

QString ConfereSenhaCodigoBarras(const QString& senha, const QString& confirmacao) {
  if (senha.isEmpty()) return QStringLiteral("Para prosseguir digite uma senha válida");
  if (confirmacao != senha) return QStringLiteral("A segunda senha não confere com a primeira senha");
  return {};
}

QString CompletaSenhaCodigoBarras(const QString& senha, TPainelSenha painel) {
  const QString controle =
      painel == TPainelSenha::Retaguarda ? QStringLiteral("edSenha") : QStringLiteral("edSenhaPDV");
  bool numero = !senha.isEmpty();
  // The comparison with ASCII '0' to '9' refuses signs, blanks and the digits of other scripts.
  for (QChar c : senha)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) numero = false;
  if (!numero) throw ERecusa(QStringLiteral("'%1' não é um número inteiro válido").arg(senha), controle);
  // The check digit depends on the positions from the right only: leading zeros change nothing.
  QString digitos = senha;
  while (digitos.size() > 1 && digitos.startsWith(QLatin1Char('0'))) digitos.remove(0, 1);
  // A body past 12 digits gives 14 or more with its digit, which no panel takes (refused below).
  if (!EAN13Correto(senha)) digitos += digitos.size() <= 12 ? DigitoEAN13(digitos) : QStringLiteral("0");
  while (digitos.size() > 1 && digitos.startsWith(QLatin1Char('0'))) digitos.remove(0, 1);
  if (painel == TPainelSenha::PDV) {
    if (digitos.size() > 13)
      throw ERecusa(QStringLiteral("A senha com o dígito verificador não cabe no campo de senha do PDV (no "
                                   "máximo 13 dígitos)."),
                    controle);
    return digitos;
  }
  bool cabe = digitos.size() <= 10;
  // The length test comes first so that toLongLong gets ten digits at most and cannot overflow:
  // 2147483647 passes, 2147483648 is refused.
  if (cabe) cabe = digitos.toLongLong() <= std::numeric_limits<qint32>::max();
  if (!cabe)
    throw ERecusa(
        QStringLiteral("A senha com o dígito verificador não cabe no campo de senha (no máximo 9 dígitos)."),
        controle);
  return digitos;
}

QString AvisoSenhaAlterada(const QString& nova) {
  return QStringLiteral("ATENÇÃO!!! Senha alterada para \"%1\" sem aspas. ").arg(nova);
}

}  // namespace zun::usuarios
