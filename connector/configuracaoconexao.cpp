/*
 * Turns the string macros of the build configuration into Qt values, read as UTF-8 or as raw
 * bytes.
 */
#include "connector/configuracaoconexao.h"

#include "connectorconfig.h"

namespace conexao {

QString FraseCifra() { return QString::fromUtf8(ZUN_CONEXAO_FRASE); }

QByteArray SementeCifra() { return QByteArrayLiteral(ZUN_CONEXAO_SEMENTE); }

QString SenhaPadraoBanco() { return QString::fromUtf8(ZUN_SENHA_PADRAO_BANCO); }

}  // namespace conexao
