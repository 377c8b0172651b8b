#pragma once
// The terminal registry's logic: every terminal of every store in code order; a terminal needs a
// name, takes its key from "pdv_codpdv_gen" when saved, starts with the default database path
// and the current store, and is never deleted. The connection test runs on a connection of its
// own, left open until the next test.
#include <memory>

#include "registry/base/registro.h"

namespace zun::data {
class TDBConnection;
}

class TCadastroPDV : public TRegistro {
  Q_OBJECT
 public:
  explicit TCadastroPDV(TRQDados& dados, QObject* dono = nullptr);
  ~TCadastroPDV() override;

  TLXQuery* TBPDV;
  // The terminal's own connection of the test ("&Conectar").
  zun::data::TDBConnection& Conexao() const { return *conexao_; }

  static QString BancoPadrao() { return QStringLiteral("C:\\ORVALTA\\AUTOMACAO\\70\\Dados\\PDV.FDB"); }
  static QString MensagemExclusao() { return QStringLiteral("não é permitido excluir pdvs"); }

  // A database file chosen with the browse button: while browsing it edits the current row, or
  // inserts one when the list is empty; then the path goes into BANCODADOS.
  void EscolheBanco(const QString& caminho);
  // Connects to the database `banco` on the host `servidor` (the texts of the edits, saved or
  // not); false when it cannot.
  bool TestaConexao(const QString& banco, const QString& servidor);

 protected:
  void Verificar(zun::data::TDataSet& d) override;
  void NovoRegistro(zun::data::TDataSet& d) override;
  // Terminals are never deleted: by any other means than the button, silently.
  void AntesDeExcluir(zun::data::TDataSet& d) override;

 private:
  std::unique_ptr<zun::data::TDBConnection> conexao_;
};
