#pragma once
// What the load tests share: a back office of their own (the payment methods' terminal columns
// added), fixture terminal databases registered in PDV, the scripted load interface, the port
// setting pointed at a closed loopback port (terminals on this machine open embedded) and reads
// of a terminal's tables.
#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTcpServer>
#include <functional>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/data/dbconnection.h"
#include "platform/data/dbquery.h"
#include "services/pdv/conexaopdv.h"
#include "services/pdv/interfacecarga.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/terminalpdv.h"

namespace zuntest {

// Tells and asks as the form would, recording everything.
struct TRoteiroCarga : ICargaPDV {
  QStringList resumo, detalhes, status, perguntas;
  QList<int> respostas;  // answers to the questions, in order; then mrOk
  bool cancelar = false;
  std::function<void(int, int)> aoAvancar;
  void Resumo(const QString& l) override { resumo << l; }
  void Detalhes(const QString& l) override { detalhes << l; }
  void Status(const QString& t) override { status << t; }
  void StatusVisivel(bool) override {}
  void Progresso(int p, int m) override {
    if (aoAvancar) aoAvancar(p, m);
  }
  void ProgressoVisivel(bool) override {}
  int Pergunta(const QString& t, TMsgDlgType, TMsgDlgButtons) override {
    perguntas << t;
    return respostas.isEmpty() ? int(mrOk) : respostas.takeFirst();
  }
  bool Cancelado() override { return cancelar; }
  QString Todo() const { return resumo.join(QLatin1Char('\n')); }
};

class SuiteCarga : public DadosSuite {
 public:
  static void SetUpTestSuite() {
    DadosSuite::SetUpTestSuite();
    // The payment methods' terminal columns, until the back office has them.
    for (const char* c :
         {"IDCARTAO INTEGER", "IDXIMG INTEGER", "POS INTEGER", "DESCACREPADRAO NUMERIC(15,2)",
          "PERGUNTARDESCPADRAO INTEGER", "FAZPARCELAMENTO INTEGER", "TXT_PARCELAMENTO BLOB SUB_TYPE 1",
          "APENAVISTA INTEGER", "TROCOMAXIMO NUMERIC(15,2)", "PEDEFISCAL INTEGER", "PEDECPF INTEGER",
          "CHECACONVENIO INTEGER", "PEDEBANCO INTEGER", "IMPRIMECHEQUE INTEGER", "AUTENTICA INTEGER",
          "ABREGAVETA INTEGER", "CHECALIMITECOMPRA INTEGER", "IMPRIMERECIBO INTEGER",
          "PEDETELEFONE INTEGER"}) {
      try {
        Executa(QStringLiteral("ALTER TABLE FORMASPAGAM ADD ") + QLatin1String(c));
      } catch (const std::exception&) {
      }
    }
  }

 protected:
  void SetUp() override {
    for (const char* t : {"pdvatualiza", "pdv", "prodkit", "gradeprod", "produtos", "setor", "unidades",
                          "tributos", "formaspagam", "tipi"})
      Executa(QStringLiteral("delete from ") + QLatin1String(t));
    Executa(QStringLiteral("update clientes set modificado = 0"));
    Executa(QStringLiteral("update usuarios set modificado = 0"));
    // Nothing listens on the port: terminals on this machine open with the embedded engine.
    QTcpServer livre;
    livre.listen(QHostAddress::LocalHost, 0);
    porta = livre.serverPort();
    livre.close();
    Dados().gravachavestring(zun::pdv::ChaveConfiguracaoPDV(Dados()), QString::number(porta),
                             QStringLiteral("Porta banco"));
  }

  // A terminal of the store with a new fixture database; its database path.
  QString Terminal(int codpdv, const QString& nome, int loja = 0, int atualiza = 1) {
    const QString banco = criaTerminalPDV();
    Executa(
        QStringLiteral("insert into pdv (codpdv, nome, computadorip, bancodados, codloja, atualiza) values "
                       "(%1, '%2', '127.0.0.1', '%3', %4, %5)")
            .arg(codpdv)
            .arg(nome, banco)
            .arg(loja)
            .arg(atualiza));
    return banco;
  }
  void Produto(int cod, const QString& codigo, const QString& nome, int loja = 0, int modificado = 1,
               const QString& extra = {}, const QString& valores = {}) {
    Executa(QStringLiteral("insert into produtos (codproduto, codigo, nome, codloja, modificado%1) values "
                           "(%2, '%3', '%4', %5, %6%7)")
                .arg(extra.isEmpty() ? QString() : QStringLiteral(", ") + extra)
                .arg(cod)
                .arg(codigo, nome)
                .arg(loja)
                .arg(modificado)
                .arg(valores.isEmpty() ? QString() : QStringLiteral(", ") + valores));
  }
  static void Fila(const char* tabela, int item, int pdv, int loja = 0) {
    Executa(QStringLiteral(
                "insert into pdvatualiza (tabela, coditematualizar, codloja, codpdv) values ('%1', %2, "
                "%3, %4)")
                .arg(QLatin1String(tabela))
                .arg(item)
                .arg(loja)
                .arg(pdv));
  }
  // The rows of a query, columns joined by "|".
  static QStringList LinhasDe(zun::data::TDataSet& q) {
    QStringList r;
    for (; !q.Eof(); q.Next()) {
      QStringList v;
      for (int i = 0; i < q.FieldCount(); ++i) v << q.Fields(i).AsString();
      r << v.join(QLatin1Char('|'));
    }
    return r;
  }
  static QStringList Linhas(const QString& banco, const QString& sql) {
    zun::data::TDBConnection c;
    ConfiguraEmbutido(c, banco);
    c.Open();
    zun::data::TQuery q(nullptr, &c);
    q.SetSQL(sql);
    q.Open();
    const QStringList r = LinhasDe(q);
    q.Close();
    c.Close();
    return r;
  }
  static QStringList LinhasRetaguarda(const QString& sql) {
    TLXQuery q(nullptr, Dados().ZConnection1);
    q.SetSQL(sql);
    q.Open();
    return LinhasDe(q);
  }
  // Statements of the test's own on a terminal's database, each committed.
  static void NoTerminal(const QString& banco, const QStringList& comandos) {
    zun::data::TDBConnection c;
    ConfiguraEmbutido(c, banco);
    c.Open();
    QSqlQuery q(c.Database());
    for (const QString& sql : comandos)
      EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << q.lastError().text().toStdString();
    c.Close();
  }
  int porta = 0;
};

}  // namespace zuntest
