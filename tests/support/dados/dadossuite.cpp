#include "tests/support/dados/dadossuite.h"

#include <QDir>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/registroestacao.h"
#include "tests/support/qtapp.h"
#include "tests/support/testenv.h"
#include "tests/support/ui/roteiroui.h"

namespace zuntest {

namespace {
struct TEstado {
  QString pasta;
  TRQDados* dados = nullptr;
};
TEstado& estado() {
  static TEstado e;
  return e;
}
}  // namespace

void DadosSuite::SetUpTestSuite() {
  qtApp();
  TEstado& e = estado();
  e.pasta = makeTempDir(QStringLiteral("dados"));
  zun::platform::TRegistroEstacao::DefinirArquivo(e.pasta + QStringLiteral("/registro.ini"));
  {
    // The start-up asks nothing of a new database; a question would fail the suite.
    TRoteiroUI semPerguntas;
    e.dados = new TRQDados(nullptr, e.pasta);
  }
  Executa(QStringLiteral("update or insert into confsistema (codloja, razaosocial, nomefantasia) "
                         "values (%1, 'LOJA TESTE LTDA', 'LOJA TESTE') matching (codloja)")
              .arg(e.dados->varcodigolojaatual));
  e.dados->TBConfig->Close();
  e.dados->TBConfig->Open();
  e.dados->TBLojas->Close();
  e.dados->TBLojas->Open();
}

void DadosSuite::TearDownTestSuite() {
  TEstado& e = estado();
  delete e.dados;
  e.dados = nullptr;
  zun::platform::TRegistroEstacao::DefinirArquivo(QString());
  if (!e.pasta.isEmpty()) QDir(e.pasta).removeRecursively();
  e.pasta.clear();
}

TRQDados& DadosSuite::Dados() { return *estado().dados; }

QString DadosSuite::Pasta() { return estado().pasta; }

void DadosSuite::Executa(const QString& sql) {
  TLXCommand c(&Dados(), Dados().ZConnection1);
  c.SetCommandText(sql);
  c.Execute();
}

QVariant DadosSuite::Valor(const QString& sql) {
  TLXQuery q(&Dados(), Dados().ZConnection1);
  q.SetSQL(sql);
  q.Open();
  const QVariant v = q.IsEmpty() ? QVariant() : q.Fields(0).Value();
  q.Close();
  return v;
}

}  // namespace zuntest
