#pragma once
// The code check's logic: the current store's products (not cancelled) whose code is not a
// number as the automatic codes read it, found by a scan that can stop between products, kept in
// an in-memory table whose edited codes are written back to PRODUTOS (a failed write keeps the
// row as edited and reaches the caller).
#include <QObject>
#include <functional>

class TRQDados;
class TLXQuery;
namespace zun::data {
class TMemTable;
}

class TCodigosAlfanumericos : public QObject {
  Q_OBJECT
 public:
  explicit TCodigosAlfanumericos(TRQDados& dados, QObject* dono = nullptr);

  TLXQuery* TBProdutos;
  zun::data::TMemTable* TBPM;

  // Called before each product with its position and the count; false stops the scan, and the
  // products found so far are listed.
  using TProgresso = std::function<bool(int atual, int total)>;
  // Scans the store's products; true when it found any (TBPM then holds them, else it is left as
  // it was).
  bool Verifica(const TProgresso& progresso = {});
  // The report of the list: id, code and name, titled "Produtos com códigos do tipo string".
  static QString NomeModelo();

 private:
  void gravaCodigo(zun::data::TMemTable& t);
  TRQDados& dados_;
};
