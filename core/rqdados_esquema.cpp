// Schema self-upgrade: the statement runner, the upgrade list and the repairs after it.
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <memory>

#include "base/ansi.h"
#include "core/atualizacaoestrutura.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/data/transacao.h"

namespace {

// A failure that only says the object is already there.
bool jaExiste(const QString& erro) {
  const QString e = erro.toLower();
  return e.contains(QLatin1String("already exists")) || e.contains(QLatin1String("duplicate value")) ||
         e.contains(QLatin1String("duplicate column")) || e.contains(QLatin1String("is already defined"));
}

// Splits a script at ";" outside string literals and quoted names.
QStringList comandosDoScript(const QString& texto) {
  QStringList out;
  QString atual;
  QChar aspas;
  for (QChar c : texto) {
    if (!aspas.isNull()) {
      if (c == aspas) aspas = QChar();
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      aspas = c;
    } else if (c == QLatin1Char(';')) {
      if (!atual.trimmed().isEmpty()) out << atual.trimmed();
      atual.clear();
      continue;
    }
    atual += c;
  }
  if (!atual.trimmed().isEmpty()) out << atual.trimmed();
  return out;
}

// ASCII letters lowered, except inside string literals and quoted names.
QString minusculasForaDeLiterais(const QString& texto) {
  QString out = texto;
  QChar aspas;
  for (qsizetype i = 0; i < out.size(); ++i) {
    const QChar c = out.at(i);
    if (!aspas.isNull()) {
      if (c == aspas) aspas = QChar();
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      aspas = c;
    } else if (c.unicode() >= 'A' && c.unicode() <= 'Z') {
      out[i] = QChar(c.unicode() + 32);
    }
  }
  return out;
}

}  // namespace

QString TRQDados::ArquivoLogEstrutura() const {
  return QDir(PastaPrograma()).filePath(QStringLiteral("Logs/estrutura.log"));
}

void TRQDados::scripts_atualizacao_dados(const QByteArray& varscript) {
  const QString sql = AnsiParaTexto(varscript);
  // Inside a business operation the statement runs on a connection of its own, so that its
  // commit (or the rollback of its failure) never ends the operation's transaction.
  std::unique_ptr<zun::data::TDBConnection> propria;
  zun::data::TDBConnection* conexao = ZConnection1;
  if (ZConnection1->EmEscopo() && !naTransacaoDaPartida_) {
    propria = std::make_unique<zun::data::TDBConnection>();
    propria->Params = ZConnection1->Params;
    propria->ForceEmbedded = ZConnection1->ForceEmbedded || ZConnection1->Embedded();
    conexao = propria.get();
  }
  try {
    TLXCommand cmd(this, conexao);
    cmd.SetCommandText(sql);
    cmd.Execute();
    if (conexao->InTransaction() && !conexao->EmEscopo()) conexao->Commit();
  } catch (const std::exception& e) {
    try {
      if (conexao->InTransaction() && !conexao->EmEscopo()) conexao->Rollback();
    } catch (...) {
    }
    const QString erro = TAplicacao::MensagemDe(e);
    if (jaExiste(erro)) return;
    ++falhasEstrutura_;
    QDir().mkpath(QFileInfo(ArquivoLogEstrutura()).absolutePath());
    QFile log(ArquivoLogEstrutura());
    if (log.open(QIODevice::Append | QIODevice::Text)) {
      const QString linha = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) +
                            QStringLiteral(" | ") +
                            QString(sql).replace(QLatin1Char('\n'), QLatin1Char(' ')) +
                            QStringLiteral(" | ") +
                            QString(erro).replace(QLatin1Char('\n'), QLatin1Char(' ')) + QLatin1Char('\n');
      log.write(linha.toUtf8());
    }
  }
}

void TRQDados::Script(const QByteArray& varscript) {
  for (const QString& c : comandosDoScript(minusculasForaDeLiterais(AnsiParaTexto(varscript))))
    scripts_atualizacao_dados(ConverterParaAnsi(c));
}

QString TRQDados::VersaoEstrutura() {
  static const QString versao = [] {
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const auto* lista : {&ScriptsAtualizacaoEstrutura(), &ScriptsAposAtualizacao()}) {
      for (const char* passo : *lista) {
        h.addData(QByteArrayView(passo));
        h.addData(QByteArrayView("\n"));
      }
      h.addData(QByteArrayView("--\n"));
    }
    return QString::fromLatin1(h.result().toHex());
  }();
  return versao;
}

bool TRQDados::EstruturaAtualizada() {
  ++comandosEstrutura_;
  try {
    TLXQuery q(this, ZConnection1);
    q.SetSQL(QStringLiteral("select versao from versaoestrutura"));
    q.Open();
    const bool atual = !q.IsEmpty() && q.Fields(0).AsString().trimmed() == VersaoEstrutura();
    q.Close();
    return atual;
  } catch (const std::exception&) {
    // No record yet (a database that never ran this upgrade): the whole check runs.
    return false;
  }
}

void TRQDados::GravaVersaoEstrutura() {
  try {
    zun::data::TTransacaoEscopo escopo(*ZConnection1);
    TLXCommand c(this, ZConnection1);
    c.SetCommandText(QStringLiteral("delete from versaoestrutura"));
    c.Execute();
    c.SetCommandText(QStringLiteral("insert into versaoestrutura (versao) values (:versao)"));
    c.ParamByName(QStringLiteral("versao")).SetAsString(VersaoEstrutura());
    c.Execute();
    escopo.Commit();
    comandosEstrutura_ += 2;
  } catch (const std::exception&) {
    // Without the record the next start runs the whole check again, as it always did.
  }
}

void TRQDados::ExecutaAtualizacaoEstrutura() {
  falhasEstrutura_ = 0;
  TCatalogoBanco catalogo;
  bool comCatalogo = false;
  try {
    comCatalogo = catalogo.Carregar(*ZConnection1);
    comandosEstrutura_ += catalogo.Consultas();
  } catch (...) {
    comCatalogo = false;
  }
  auto executa = [&](const QString& sql) {
    if (comCatalogo && !catalogo.PrecisaExecutar(sql)) return;
    ++comandosEstrutura_;
    scripts_atualizacao_dados(ConverterParaAnsi(sql));
    if (comCatalogo) catalogo.Registrar(sql);
  };
  for (const char* passo : ScriptsAtualizacaoEstrutura()) {
    const QString sql = QString::fromUtf8(passo);
    if (sql == QLatin1String("@PREENCHE_PIS_COFINS")) {
      // A failure here leaves the creation routine.
      PreencheCSTPisCofins(QStringLiteral(" CSTCOFINS "));
      PreencheCSTPisCofins(QStringLiteral(" CSTPIS "));
    } else if (sql == QLatin1String("@PREENCHE_ICMS")) {
      try {
        PreencheCSTIcms(QStringLiteral(" CSTICMSSAIDA "));
        PreencheCSTIcms(QStringLiteral(" CSTICMSENTRADA "));
      } catch (...) {
      }
    } else if (sql.startsWith(QLatin1String("@DOMINIO "))) {
      // "@DOMINIO TABELA COLUNA N": a text column of that table, named as the catalog names it,
      // grows to N characters; a longer, missing or non-text column is left as it is.
      const QStringList p = sql.split(QLatin1Char(' '));
      const auto coluna = comCatalogo ? catalogo.DadosColuna(p.value(1), p.value(2)) : std::nullopt;
      if (coluna && coluna->tipo == 37 && coluna->tamanho < p.value(3).toInt())
        executa(QStringLiteral("ALTER TABLE %1 ALTER %2 TYPE VARCHAR(%3)")
                    .arg(p.value(1), p.value(2), p.value(3)));
    } else {
      executa(sql);
    }
  }
  for (const char* passo : ScriptsAposAtualizacao()) executa(QString::fromUtf8(passo));
  // A statement that failed (a table in use on another workstation, say) must run again at the
  // next start: the version is recorded only when none did.
  if (falhasEstrutura_ == 0) GravaVersaoEstrutura();
}

void TRQDados::AtualizaNomes_Financeiro() {
  // The creditor's name of receivables and payables without one, from the registry its type names:
  // one statement for the four registries (each start runs it).
  scripts_atualizacao_dados(QByteArrayLiteral(
      "update contaspr set nomecredor = case tipocliforn"
      " when 1 then (select c.nome_razaosocial from clientes c where c.cod_cli = contaspr.cod_forn)"
      " when 2 then (select f.nome_razaosocial from fornecedores f where f.cod_forn = contaspr.cod_forn)"
      " when 3 then (select u.nome from usuarios u where u.codusuario = contaspr.cod_forn)"
      " when 4 then (select t.nome_razaosocial from transportadora t where t.cod_forn = contaspr.cod_forn)"
      " end where nomecredor is null and tipocliforn in (1, 2, 3, 4)"));
}

void TRQDados::CorrigeNomesSetorCategoria() {
  // Names stored by an earlier version as UTF-8 bytes read as Windows-1252.
  const QString setor = QStringLiteral("<NÃO CADASTRADO>");
  const QString categoria = QStringLiteral("<NÃO CADASTRADA>");
  auto estragado = [](const QString& t) { return AnsiParaTexto(t.toUtf8()); };
  scripts_atualizacao_dados(ConverterParaAnsi(QStringLiteral("update setor set nomesetor='") + setor +
                                              QStringLiteral("' where nomesetor='") + estragado(setor) +
                                              QLatin1Char('\'')));
  scripts_atualizacao_dados(ConverterParaAnsi(QStringLiteral("update categoria set categoria='") + categoria +
                                              QStringLiteral("' where categoria='") + estragado(categoria) +
                                              QLatin1Char('\'')));
}
