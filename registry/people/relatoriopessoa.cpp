/*
 * Shows the people reports by two routes. MostraModeloPessoa hands a template path, a statement
 * and its parameters to the preview, which runs them. MostraRelatorioPessoa loads a layout from
 * the resources and attaches queries that are already open, such as those from ConsultaRelatorio.
 * The card takes the first route, with its statement built from the table row that
 * TTabelaPessoa::De picks.
 */
#include "registry/people/relatoriopessoa.h"

#include <QFile>

#include "base/excecoes.h"
#include "core/lxquery.h"
#include "core/report/frmpreview.h"
#include "core/report/modelorelatorio.h"
#include "core/rqdados.h"

std::shared_ptr<TLXQuery> ConsultaRelatorio(const QString& sql, const QVariantMap& parametros) {
  auto q = std::make_shared<TLXQuery>(nullptr, RQDados->ZConnection1);
  // The statement goes in first because the parameters are looked up by name in it, and the values
  // must be bound before Open runs it.
  q->SetSQL(sql);
  for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
    q->ParamByName(it.key()).Value = it.value();
  q->Open();
  return q;
}

const TTabelaPessoa& TTabelaPessoa::De(TTabelaPessoas t) {
  static const TTabelaPessoa tabelas[] = {
      {QStringLiteral("CLIENTES"), QStringLiteral("COD_CLI"), QStringLiteral("p.NOME_RAZAOSOCIAL"), QString(),
       QStringLiteral("Clientes")},
      // Every row of USUARIOS, whatever its TIPO, as the users registry's status lists read them.
      {QStringLiteral("USUARIOS"), QStringLiteral("CODUSUARIO"), QStringLiteral("p.NOME"), QString(),
       QStringLiteral("Usuários")},
      {QStringLiteral("FORNECEDORES"), QStringLiteral("COD_FORN"), QStringLiteral("p.NOME_RAZAOSOCIAL"),
       QString(), QStringLiteral("Fornecedores")},
      {QStringLiteral("TRANSPORTADORA"), QStringLiteral("COD_FORN"), QStringLiteral("p.NOME_RAZAOSOCIAL"),
       QString(), QStringLiteral("Transportadoras")}};
  // The enum value is the index, so the rows must keep the enum's order: Fornecedores is 2 and
  // picks the third row. A new enumerator needs its row at the same position.
  return tabelas[int(t)];
}

bool MostraModeloPessoa(const QString& modelo, const QString& sql, const QVariantMap& parametros,
                        const QString& nomeDataSet, TMsgDlgType tipoFalta) {
  return tfrmpreview::MostrarModelo(modelo, sql, parametros, nullptr, nomeDataSet, tipoFalta);
}

// The layouts are resources of this static library: registered before their first use.
static void iniciaRecursoRelatorios() { Q_INIT_RESOURCE(relatoriospessoas); }

tfrmpreview* MostraRelatorioPessoa(const QString& layout, const QString& titulo,
                                   const QList<TDadosRelatorio>& dados) {
  iniciaRecursoRelatorios();
  QFile f(QStringLiteral(":/relatorios/") + layout + QStringLiteral(".xml"));
  if (!f.open(QIODevice::ReadOnly))
    throw EOvException(QStringLiteral("Layout de relatório ausente: %1").arg(layout));
  TRelatorio r = LerModeloRelatorio(f.readAll(), f.fileName());
  r.Titulo = titulo;
  r.Variaveis.insert(QStringLiteral("TITULO"), titulo);
  // Stays empty without a data module, with a user code of 0 or less, or when the code has no row.
  // The variable USUARIO is inserted in each of these cases.
  QString usuario;
  if (RQDados && RQDados->codigousuarioatual > 0) {
    TLXQuery u(nullptr, RQDados->ZConnection1);
    u.SetSQL(QStringLiteral("select NOME from USUARIOS where CODUSUARIO = :c"));
    u.ParamByName(QStringLiteral("c")).SetAsInteger(RQDados->codigousuarioatual);
    u.Open();
    if (!u.IsEmpty()) usuario = u.Fields(0).AsString();
  }
  r.Variaveis.insert(QStringLiteral("USUARIO"), usuario);
  for (const TDadosRelatorio& d : dados) {
    r.RegistrarDataSet(d.nome, d.consulta.get());
    // RegistrarDataSet gets a bare pointer, which keeps nothing alive. Handing over the shared
    // pointer ties the query to the report, because the preview goes on reading after this call
    // and the caller's list are gone.
    r.Possuir(d.consulta);
  }
  return tfrmpreview::MostrarRelatorio(r);
}

// Gives the same column aliases for each table, so one template serves them all. Fornecedores, for
// example, yields "select p.COD_FORN as codcli, ... from FORNECEDORES p where p.COD_FORN =
// :codigo". The table's filter is appended after that condition, so it must be empty or begin with
// " and".
QString SqlCartaoPessoa(TTabelaPessoas tabela) {
  const TTabelaPessoa& t = TTabelaPessoa::De(tabela);
  // The users' table keeps no card date: that field comes empty.
  return QStringLiteral("select p.") + t.chave + QStringLiteral(" as codcli, ") + t.nome +
         QStringLiteral(" as nomerazaosocial, p.CPF_CNPJ as cpfcnpj, p.INSC_ESTADUAL as inscestadual, ") +
         QStringLiteral("p.LIMITEDECREDITO as limitedecredito, p.DIAPAGAMENTO as diapagamento, ") +
         (tabela != TTabelaPessoas::Usuarios ? QStringLiteral("p.CARTAOVENCIMENTO as cartaovencimento, ")
                                             : QStringLiteral("cast(null as date) as cartaovencimento, ")) +
         QStringLiteral("p.DATA_CADASTRADO as datacadastrado ") + QStringLiteral("from ") + t.tabela +
         QStringLiteral(" p where p.") + t.chave + QStringLiteral(" = :codigo") + t.filtro;
}

void ImprimeCartaoCliente(int codigo, TTabelaPessoas tabela) {
  MostraModeloPessoa(QStringLiteral("rel\\cartaocli.fr3"), SqlCartaoPessoa(tabela),
                     {{QStringLiteral("codigo"), codigo}}, QString(), mtError);
}
