#pragma once
// The statements of the import on the data module's connection, each prepared once and
// executed again with new values (by position: ":P0", ":P1" …), so that a note of many items
// costs one preparation per statement: rows written from a map of columns, updates, and the
// first row of a query.
#include <QHash>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

class TRQDados;
class TLXCommand;
class TLXQuery;

class TComandosImportacao {
 public:
  explicit TComandosImportacao(TRQDados& dados);
  ~TComandosImportacao();

  // Runs a statement whose values are ":P0", ":P1" … in order; returns the rows it changed.
  int Executa(const QString& sql, const QVariantList& valores);
  // The first row of a query (":P0" … as above); empty when there is none.
  QVariantList Linha(const QString& sql, const QVariantList& valores);
  QVariant Valor(const QString& sql, const QVariantList& valores);
  // INSERT of the columns of the map into the table.
  void Insere(const QString& tabela, const QVariantMap& colunas);
  // UPDATE of the columns of the map on the rows where the key columns have the key values.
  int Atualiza(const QString& tabela, const QVariantMap& colunas, const QStringList& chaves,
               const QVariantList& valoresChave);
  // ":P<primeiro>, :P<primeiro+1> …", n marks.
  static QString Marcas(int n, int primeiro = 0);

 private:
  TLXCommand& comando(const QString& sql);
  TLXQuery& consulta(const QString& sql);
  TRQDados& dados_;
  QHash<QString, std::shared_ptr<TLXCommand>> comandos_;
  QHash<QString, std::shared_ptr<TLXQuery>> consultas_;
};
