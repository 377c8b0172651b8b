#pragma once
// The statements of the person searches: the base lists of the client and user searches, the
// person search over the four kinds, and the searches of a text in a chosen field. Texts travel
// as parameters; column names come only from the fixed lists here.
#include <QString>
#include <QVariantMap>

// A statement with its parameters.
struct TConsultaPesquisa {
  QString sql;
  QVariantMap parametros;
};

namespace consultaspessoas {

// The field numbers of the client and user searches.
enum TCampoPessoa { Codigo = 1, Nome = 2, FoneComercial = 3, FoneResidencial = 4 };

// Active clients (ATIVO 0) with a key above 0.
QString BaseClientes();
// Users that are active (ATIVO 0 or null) and not of kind "P", their name as NOME_RAZAOSOCIAL.
QString BaseUsuarios();
// Clients, suppliers, users of kind "U" and carriers whose upper-cased name is LIKE :NOME, with
// TIPO, TIPOID (1 to 4), ID and NOME, duplicates removed, by name and kind.
QString Pessoas();

// The clients whose upper-cased field contains the upper-cased text ("%" + text + "%" unless the
// text holds a "%"), the code compared as text; by the field.
TConsultaPesquisa ProcuraClientes(const QString& base, int campo, const QString& texto);
// The users of kind "U" whose upper-cased field starts with the upper-cased text (text + "%"
// unless it holds a "%"); by the field.
TConsultaPesquisa ProcuraUsuarios(const QString& base, int campo, const QString& texto);

// The choices of the supplier and carrier searches.
enum TCampoFornecedor { FornNome = 1, FornCodigo = 2, FornFone = 3, FornContato = 4 };
// Suppliers or carriers over a base statement of alias f: the name or trade name, the business
// phone or the contact LIKE the text as typed (contained, or as a prefix when `prefixo`; a text
// holding "%" is used as it is), or the code equal to the text's whole number (0 when it is
// not one). A blank text searches the code 0, or "A" for the other choices.
TConsultaPesquisa ProcuraFornecedores(const QString& base, int campo, const QString& texto, bool prefixo);
// The first 50 rows of a base statement of alias f, by name.
QString Primeiros50(const QString& base);

}  // namespace consultaspessoas
