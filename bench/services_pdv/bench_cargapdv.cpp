// The products step of a terminal load against its floor, in one run: 10,000 products (the 44
// columns, pictures empty, no grid) go from the back office's queue into an empty terminal
// database through the load's visit (source query, "update or insert", the queue rows and marks
// cleared in the back office after the terminal's commit, all inside the clock), and the same
// 10,000 rows into a second empty terminal by Firebird's client library alone (one prepared
// INSERT of the 44 columns executed per row in one transaction, Firebird 3 having no batch
// interface). Both through a loopback Firebird server and embedded; the medians of several
// iterations, the ratio ours / floor (the aim is at most 2) and rows per second.
#include <ibase.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/data/dbconnection.h"
#include "platform/data/transacao.h"
#include "platform/registroestacao.h"
#include "services/pdv/cargapdv.h"
#include "services/pdv/conexaopdv.h"
#include "services/pdv/passospdv.h"
#include "tests/support/firebirdserver.h"
#include "tests/support/terminalpdv.h"

namespace {

constexpr int kProdutos = 10000;
constexpr int kIteracoes = 5;

// Stands in for the load's screen and draws nothing. A question is printed on stderr and answered
// mrNo, so the run doesn't wait for a person, and Cancelado answers false, so a visit is not cut
// short from here.
struct TSilencio : ICargaPDV {
  void Resumo(const QString&) override {}
  void Detalhes(const QString&) override {}
  void Status(const QString&) override {}
  void StatusVisivel(bool) override {}
  void Progresso(int, int) override {}
  void ProgressoVisivel(bool) override {}
  int Pergunta(const QString& t, TMsgDlgType, TMsgDlgButtons) override {
    std::fprintf(stderr, "pergunta: %s\n", t.toUtf8().constData());
    return mrNo;
  }
  bool Cancelado() override { return false; }
};

// Runs one statement on the back office's connection; callers put the values into the text, as no
// parameter is bound here.
void executa(TRQDados& d, const QString& sql) {
  TLXCommand c(nullptr, d.ZConnection1);
  c.SetCommandText(sql);
  c.Execute();
}

// Turns a client library error into an exception. A status vector that starts with 1 and has a
// nonzero code next is an error; a zero code there is success or only a warning. onde names the
// step in the message.
void verifica(const ISC_STATUS* status, const char* onde) {
  if (status[0] == 1 && status[1]) {
    char buf[512];
    // fb_interpret moves this pointer from one message to the next and returns 0 after the last,
    // so the loop joins the whole chain.
    const ISC_STATUS* p = status;
    std::string m = onde;
    while (fb_interpret(buf, sizeof buf, &p)) m += std::string(" ") + buf;
    throw std::runtime_error(m);
  }
}

// The order matters: Piso picks columns by their position from 0, with CODPRODUTO at 31, NOME at
// 32 and CODIGO at 34. A column added, removed or moved means changing those numbers and each 44
// in Piso.
const char* const kColunas =
    "FOTO, PRECOQUANTIDADE, PRECOQUANTIDADEITENS, ALIQUOTANACIONAL, SITUACAOTRIBUTARIA, PERGUNTACOMISSAOPDV, "
    "CSOSN_SAIDA, PROMINICDATA, PROMINICHORA, PROMFIMDATA, PROMFIMHORA, PRECOPROM, CODLOJA, PROMOCAO, "
    "PERMITE_ACRESCIMO, PERMITE_DESCONTO, IDGRADE, DECOMPORKIT, CEFOP, CODSETOR, CANCELADO, VAIPARACOZINHA2, "
    "VAIPARACOZINHA3, PREVENDAA, PERGUNTA2PRECOSPDV, PERCENTUALTOLERADO, PESOBRUTO, CODIGONCM, CEST, IAT, "
    "IPPT, "
    "CODPRODUTO, NOME, NOMEPEQ, CODIGO, TRIBUTOSAIDA, PRECOCOMPRA, PESAGEM, PESOEMBALAGEM, "
    "TIRARTARANAPESAGEMPDV, "
    "PRECOVENDA, CODUNIDADE, COMISSAO, KIT";

// The floor: the client library alone, one prepared INSERT of the 44 columns rebound per row.
double Piso(const QString& conexao) {
  // Each call overwrites this vector, so verifica has to run before the next call whose failure
  // matters.
  ISC_STATUS_ARRAY st{};
  isc_db_handle db = 0;
  const QByteArray alvo = conexao.toUtf8();
  const QByteArray senha = QByteArrayLiteral("quillfern");
  // The parameter block is a version byte, then items made of a tag, a one-byte length and the
  // bytes: 6 is the length of SYSDBA, 4 that of UTF8.
  std::string dpb{char(isc_dpb_version1), char(isc_dpb_user_name), char(6)};
  dpb += "SYSDBA";
  dpb += char(isc_dpb_password);
  dpb += char(senha.size());
  dpb += senha.toStdString();
  dpb += char(isc_dpb_lc_ctype);
  dpb += char(4);
  dpb += "UTF8";
  isc_attach_database(st, short(alvo.size()), alvo.constData(), &db, short(dpb.size()), dpb.c_str());
  verifica(st, "attach");
  QStringList marcas;
  for (int i = 0; i < 44; ++i) marcas << QStringLiteral("?");
  const QByteArray sql = (QStringLiteral("INSERT INTO PRODUTOS (") + QLatin1String(kColunas) +
                          QStringLiteral(") VALUES (") + marcas.join(QLatin1Char(',')) + QLatin1Char(')'))
                             .toUtf8();
  // The clock starts after the attach, just as the load's clock starts after its connect, and it
  // covers the prepare, the rows and the commit.
  QElapsedTimer relogio;
  relogio.start();
  isc_tr_handle tr = 0;
  isc_stmt_handle stmt = 0;
  isc_start_transaction(st, &tr, 1, &db, 0, nullptr);
  verifica(st, "start");
  isc_dsql_allocate_statement(st, &db, &stmt);
  isc_dsql_prepare(st, &tr, &stmt, 0, sql.constData(), SQL_DIALECT_V6, nullptr);
  verifica(st, "prepare");
  // XSQLDA declares room for a single variable, so the buffer is sized for 44 and must outlive
  // every execute.
  std::vector<char> buffer(XSQLDA_LENGTH(44));
  auto* in = reinterpret_cast<XSQLDA*>(buffer.data());
  in->version = SQLDA_VERSION1;
  // sqln is the capacity offered to the describe call and has to be set before it.
  in->sqln = 44;
  isc_dsql_describe_bind(st, &stmt, SQL_DIALECT_V6, in);
  verifica(st, "describe");
  std::vector<std::vector<char>> dados(44);
  std::vector<short> nulos(44, 0);
  for (int v = 0; v < 44; ++v) {
    XSQLVAR& x = in->sqlvar[v];
    // The lowest bit of sqltype only says whether the column takes nulls. It is cleared to compare
    // types and set again below, so that the library reads the indicator in sqlind.
    const int tipo = x.sqltype & ~1;
    // A VARYING value needs two bytes for its length ahead of its sqllen bytes of text.
    dados[v].assign(tipo == SQL_VARYING ? x.sqllen + 2 : 16, 0);
    x.sqldata = dados[v].data();
    x.sqlind = &nulos[v];
    x.sqltype = short(tipo | 1);
    // The row loop leaves the indicators alone, so this null holds for all the rows.
    if (tipo == SQL_BLOB) nulos[v] = -1;  // pictures empty
  }
  for (int i = 0; i < kProdutos; ++i) {
    for (int v = 0; v < 44; ++v) {
      XSQLVAR& x = in->sqlvar[v];
      switch (x.sqltype & ~1) {
        // Position 31 is the key, running from 1 to 10000; the other integers stay 0.
        case SQL_LONG:
          *reinterpret_cast<ISC_LONG*>(x.sqldata) = v == 31 ? i + 1 : 0;
          break;
        case SQL_SHORT:
          *reinterpret_cast<short*>(x.sqldata) = 0;
          break;
        // The raw integer is sent and the column's scale does the rest: i = 3 sends 375, which
        // reads as 3.75 where the scale is -2.
        case SQL_INT64:
          *reinterpret_cast<ISC_INT64*>(x.sqldata) = ISC_INT64(i) * 125;
          break;
        case SQL_DOUBLE:
          *reinterpret_cast<double*>(x.sqldata) = i * 1.25;
          break;
        // Zero is a real date for Firebird, 17 November 1858 at midnight, not a null.
        case SQL_TIMESTAMP:
          std::memset(x.sqldata, 0, sizeof(ISC_TIMESTAMP));
          break;
        case SQL_VARYING: {
          // The code and the name change with the row and other texts are "000", cut to what the
          // column holds: with sqllen 8, two characters fit and "00" is sent.
          const std::string t = v == 34   ? std::to_string(i + 1)
                                : v == 32 ? "PRODUTO DE CARGA " + std::to_string(i + 1)
                                          : "000";
          // The column holds sqllen / 4 characters of UTF-8.
          const short n = short(std::min<size_t>(t.size(), size_t(std::max(1, x.sqllen / 4))));
          // A VARYING buffer starts with its length as a two-byte integer, and the text follows
          // without a terminator.
          std::memcpy(x.sqldata, &n, 2);
          std::memcpy(x.sqldata + 2, t.data(), size_t(n));
          break;
        }
        default:
          break;
      }
    }
    // The variables still point at the same buffers, so each execute sends the new values without
    // another prepare.
    isc_dsql_execute(st, &tr, &stmt, SQL_DIALECT_V6, in);
    verifica(st, "execute");
  }
  isc_dsql_free_statement(st, &stmt, DSQL_drop);
  isc_commit_transaction(st, &tr);
  verifica(st, "commit");
  // Read after the commit, so the cost of making the rows durable counts; the detach does not.
  const double ms = double(relogio.nsecsElapsed()) / 1e6;
  isc_detach_database(st, &db);
  return ms;
}

// Sorts its own copy and takes the middle: of five times, the third. An even count gives the upper
// of the two middle values, and the list must not be empty.
double mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString pasta = QDir::tempPath() + QStringLiteral("/bench-cargapdv-") +
                        QUuid::createUuid().toString(QUuid::WithoutBraces);
  QDir().mkpath(pasta);
  // Set before the data module is created, so that the settings used are those of this run's
  // folder.
  zun::platform::TRegistroEstacao::DefinirArquivo(pasta + QStringLiteral("/registro.ini"));
  auto* dados = new TRQDados(nullptr, pasta);
  zun::pdv::GravaSenhaBancoPDV(*dados, QStringLiteral("quillfern"));
  const int loja = dados->TBConfig->FieldByName(QStringLiteral("CODLOJA")).AsInteger();
  {
    // One transaction holds all the source rows; this preparation is not timed.
    zun::data::TTransacaoEscopo e(*dados->ZConnection1);
    TLXCommand c(nullptr, dados->ZConnection1);
    c.SetCommandText(
        QStringLiteral("insert into produtos (codproduto, codigo, nome, nomepeq, codloja, modificado, "
                       "precovenda, precocompra, "
                       "situacaotributaria, tributosaida, codunidade) values (:c, :codigo, :nome, 'CARGA', "
                       ":loja, 1, :preco, "
                       ":preco, '0', 'FF', 1)"));
    for (int i = 1; i <= kProdutos; ++i) {
      c.ParamByName(QStringLiteral("c")).SetAsInteger(i);
      c.ParamByName(QStringLiteral("codigo")).SetAsString(QString::number(i));
      c.ParamByName(QStringLiteral("nome")).SetAsString(QStringLiteral("PRODUTO DE CARGA %1").arg(i));
      c.ParamByName(QStringLiteral("loja")).SetAsInteger(loja);
      c.ParamByName(QStringLiteral("preco")).SetAsFloat(i * 1.25);
      c.Execute();
    }
    e.Commit();
  }

  zuntest::FirebirdServer srv;
  const bool comServidor = zuntest::FirebirdServer::available() && srv.start();
  QTcpServer livre;
  // Port 0 lets the system pick a free port. Once closed, nothing listens there, and that dead
  // port is what the embedded round is configured with.
  livre.listen(QHostAddress::LocalHost, 0);
  const QString portaMorta = QString::number(livre.serverPort());
  livre.close();

  std::printf("%-10s %12s %12s %8s %14s\n", "modo", "nosso_ms", "piso_ms", "razao", "linhas_por_s");
  for (const bool servidor : {true, false}) {
    if (servidor && !comServidor) {
      std::printf("%-10s (sem servidor Firebird)\n", "servidor");
      continue;
    }
    // The port has to be stored before the terminal is connected, since it decides between the
    // server and the embedded engine.
    dados->gravachavestring(zun::pdv::ChaveConfiguracaoPDV(*dados),
                            servidor ? QString::number(srv.port()) : portaMorta,
                            QStringLiteral("Porta banco"));
    std::vector<double> nossos, pisos;
    for (int it = 0; it < kIteracoes; ++it) {
      // Ours: the visit of an empty terminal, its connect outside the clock.
      const QString banco = zuntest::criaTerminalPDV();
      // The previous iteration's terminal and queue go first, leaving terminal 1 with its new
      // database as the only one registered.
      executa(*dados, QStringLiteral("delete from pdv"));
      executa(*dados, QStringLiteral("delete from pdvatualiza"));
      executa(*dados,
              QStringLiteral("insert into pdv (codpdv, nome, computadorip, bancodados, codloja, atualiza) "
                             "values (1, 'BENCH', '127.0.0.1', '%1', %2, 1)")
                  .arg(banco)
                  .arg(loja));
      // The visit clears the marks and the queue, so both are rebuilt here, one queue row per
      // product, or later iterations would have nothing to load.
      executa(*dados, QStringLiteral("update produtos set modificado = 1"));
      executa(*dados,
              QStringLiteral("insert into pdvatualiza (tabela, coditematualizar, codloja, codpdv) select "
                             "'produtos', codproduto, codloja, 1 from produtos"));
      TSilencio ui;
      zun::data::TDBConnection terminal;
      TCargaPDV carga(*dados, ui, terminal);
      if (!carga.tentaconectaraopdv(1)) throw std::runtime_error("terminal não conectou");
      QElapsedTimer relogio;
      relogio.start();
      const TResultadoVisita r = carga.VisitaPDV(zun::pdv::TTerminalPDV{1, QStringLiteral("BENCH"), loja});
      nossos.push_back(double(relogio.nsecsElapsed()) / 1e6);
      if (r != TResultadoVisita::Carregado) throw std::runtime_error("visita falhou");
      // Throws when the connection is embedded in the server round, or not embedded in the other,
      // so times are not filed under the wrong mode.
      if (servidor != !terminal.Embedded()) throw std::runtime_error("modo de conexão inesperado");
      terminal.Close();

      // The floor: a second empty terminal with the product columns the step adds.
      const QString piso = zuntest::criaTerminalPDV();
      {
        zun::data::TDBConnection t;
        zun::pdv::ConectaBancoPDV(*dados, t, piso, QStringLiteral("127.0.0.1"));
        zun::pdv::TContextoPDV c(*dados, ui, t);
        // Piso's INSERT names columns that a new terminal lacks until this step adds them, outside
        // the floor's clock.
        zun::pdv::TExportaProdutos(c).Esquema();
        t.Close();
      }
      // With the server's prefix the client library goes through the server; a bare path opens the
      // file embedded.
      pisos.push_back(Piso(servidor ? srv.server() + QLatin1Char(':') + piso : piso));
    }
    // The ratio compares medians: 900 ms against 500 ms gives 1.80, and 10,000 rows in 0.9 s give
    // 11,111 rows per second.
    const double n = mediana(nossos), p = mediana(pisos);
    std::printf("%-10s %12.1f %12.1f %8.2f %14.0f\n", servidor ? "servidor" : "embutido", n, p, n / p,
                kProdutos / (n / 1000.0));
  }
  // The data module goes before its folder is removed and while the application object still
  // stands.
  delete dados;
  QDir(pasta).removeRecursively();
  return 0;
}
