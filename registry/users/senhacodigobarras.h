#pragma once
// The bar-code password of a user: the typed password completed with its EAN-13 check digit
// (unless it already is a valid EAN-13 code), handled as digits and read as a whole number, so
// that leading zeros are dropped; the back-office password must fit its integer column, the
// point-of-sale password (text) takes up to 13 digits.
#include <QString>

namespace zun::usuarios {

enum class TPainelSenha { Retaguarda, PDV };

// The refusal before a bar-code password is made from the two boxes (empty when none):
// an empty password, or a confirmation that differs.
QString ConfereSenhaCodigoBarras(const QString& senha, const QString& confirmacao);
// The completed password as digits. Raises ERecusa for a text that is not a whole number, or a
// value that does not fit the panel's column.
QString CompletaSenhaCodigoBarras(const QString& senha, TPainelSenha painel);
// The information shown when the password changed.
QString AvisoSenhaAlterada(const QString& nova);

}  // namespace zun::usuarios
