#pragma once
// The tax situations' logic (CLASFISCAL): the code is the origin digit followed by the ICMS
// taxation, composed whenever either changes and before each post. A saved row keeps its two
// parts (they are its key, which products hold): only a new row takes them.
#include <QList>
#include <QObject>
#include <QPair>

class TRQDados;
class TLXQuery;

class TSituacaoTributaria : public QObject {
  Q_OBJECT
 public:
  explicit TSituacaoTributaria(TRQDados& dados, QObject* dono = nullptr);

  TLXQuery* TBCadSibTrib;

  // The items of the two drop-downs: text and value.
  static const QList<QPair<QString, QString>>& Origens();
  static const QList<QPair<QString, QString>>& Tributacoes();
  // The text of a stored value (the value itself when it is not an item).
  static QString TextoDe(const QList<QPair<QString, QString>>& itens, const QString& valor);

  void Abrir();
  void Novo();
  void Salvar();
  void Cancelar();
  bool Editando() const;
  bool Inserindo() const;
  // The parts of the row being inserted; the code follows. Refused (false) for a saved row.
  bool DefineOrigem(const QString& valor);
  bool DefineTributacao(const QString& valor);

 private:
  void compoe();
};
