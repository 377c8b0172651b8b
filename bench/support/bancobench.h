// The database of a benchmark: a temporary folder of its own holding the workstation's settings
// file and the data module's database, which the first start creates and brings up to date.
#pragma once

#include <QString>
#include <QTemporaryDir>

class TRQDados;

namespace zunbench {

class TBancoBench {
 public:
  // comLoja: the store row 0, named "LOJA", is written when missing.
  explicit TBancoBench(bool comLoja);
  // The data module goes with the bench unless Fecha took it before.
  ~TBancoBench();
  TBancoBench(const TBancoBench&) = delete;
  TBancoBench& operator=(const TBancoBench&) = delete;

  // Closes the data module and its connection; the folder and its database stay.
  void Fecha();

  QTemporaryDir pasta;
  TRQDados* dados = nullptr;
};

}  // namespace zunbench
