// The fiscal reference tables: operation codes, federative units, municipalities and NCM/CEST
// (from the SQL scripts shipped beside the program) and the lookups on them.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "core/rqdados_cfop.h"
#include "core/servicoaliquotas.h"
#include "platform/data/transacao.h"

// Fills the reference tables of the main database and answers small lookups on them. Operation
// codes and federative units come from tables built into the program, other data from SQL scripts
// in the program folder, and tax rates from a remote service. The loads for operation codes, units
// and rates update a row that already exists under its key and insert it otherwise, so they can be
// repeated. The postal-code lookup reads a second database and then uses the city lookup, adding
// the city to the main database when it is not there yet. City lookups return 0 for "not found",
// and that value triggers the insertion.
void TRQDados::LancaCFOP() {
  // The text is set once and each entry only changes the parameters. For a code already stored,
  // MATCHING (CODCEFOP) overwrites the columns listed here, including texts edited by hand, and
  // leaves other columns alone.
  ZSQLProcessor1->SetCommandText(QStringLiteral(
      " UPDATE OR INSERT INTO CEFOP  (CODCEFOP, SAIDA, MESMOESTADO, DESCRICAO, TIPO, DESCRICOES)  VALUES "
      "(:CODCEFOP, :SAIDA, :MESMOESTADO, :DESCRICAO, :TIPO, :DESCRICOES)  MATCHING (CODCEFOP); "));
  for (const TEntradaCFOP& e : TabelaCFOP()) {
    const QString grupo = QString::fromUtf8(e.grupo);
    // A group not named below keeps type 0. The comparison is exact, accents included, so the
    // names must be spelled as in TabelaCFOP: "Devolução" gives 2, "Devolucao" would give 0.
    int tipo = 0;
    if (grupo == QStringLiteral("Consignação"))
      tipo = 1;
    else if (grupo == QStringLiteral("Devolução"))
      tipo = 2;
    else if (grupo == QStringLiteral("IndustrializaçãoDemoouOutra"))
      tipo = 3;
    else if (grupo == QStringLiteral("Transferência"))
      tipo = 4;
    ZSQLProcessor1->ParamByName(QStringLiteral("CODCEFOP")).SetAsString(QString::fromLatin1(e.codigo));
    // Only "Entrada" is stored as 0; any other text counts as an exit. MESMOESTADO works the same
    // way, with "Outro estado" as the only text that gives 0.
    ZSQLProcessor1->ParamByName(QStringLiteral("SAIDA"))
        .SetAsInteger(QString::fromUtf8(e.operacao) == QLatin1String("Entrada") ? 0 : 1);
    ZSQLProcessor1->ParamByName(QStringLiteral("MESMOESTADO"))
        .SetAsInteger(QString::fromUtf8(e.destino) == QLatin1String("Outro estado") ? 0 : 1);
    ZSQLProcessor1->ParamByName(QStringLiteral("DESCRICAO")).SetAsString(QString::fromUtf8(e.descricao));
    ZSQLProcessor1->ParamByName(QStringLiteral("TIPO")).SetAsInteger(tipo);
    ZSQLProcessor1->ParamByName(QStringLiteral("DESCRICOES")).SetAsString(QString::fromUtf8(e.descricoes));
    ZSQLProcessor1->Execute();
  }
}

void TRQDados::insereestados() {
  struct Uf {
    const char *sigla, *nome;
    int ibge;
  };
  // The 26 states and the Federal District with their two-digit IBGE codes. The source text is
  // UTF-8, so the names are read with fromUtf8, while the abbreviations are plain ASCII.
  static const Uf ufs[] = {{"CE", "CEARÁ", 23},
                           {"GO", "GOIÁS", 52},
                           {"MS", "MATO GROSSO DO SUL", 50},
                           {"MT", "MATO GROSSO", 51},
                           {"PR", "PARANÁ", 41},
                           {"RN", "RIO GRANDE DO NORTE", 24},
                           {"RS", "RIO GRANDE DO SUL", 43},
                           {"SC", "SANTA CATARINA", 42},
                           {"SP", "SÃO PAULO", 35},
                           {"ES", "ESPÍRITO SANTO", 32},
                           {"MG", "MINAS GERAIS", 31},
                           {"AC", "ACRE", 12},
                           {"AL", "ALAGOAS", 27},
                           {"AP", "AMAPÁ", 16},
                           {"AM", "AMAZONAS", 13},
                           {"BA", "BAHIA", 29},
                           {"DF", "DISTRITO FEDERAL", 53},
                           {"MA", "MARANHÃO", 21},
                           {"PB", "PARAÍBA", 25},
                           {"PA", "PARÁ", 15},
                           {"PE", "PERNAMBUCO", 26},
                           {"PI", "PIAUÍ", 22},
                           {"RJ", "RIO DE JANEIRO", 33},
                           {"RO", "RONDÔNIA", 11},
                           {"RR", "RORAIMA", 14},
                           {"SE", "SERGIPE", 28},
                           {"TO", "TOCANTINS", 17}};
  IBOQuery1->Close();
  // aliquota is selected but not assigned below, so a rate already stored for a state survives a
  // new run.
  IBOQuery1->SetSQL(QStringLiteral("select estado, extenso, codigoibge, aliquota from estados"));
  IBOQuery1->Open();
  for (const Uf& u : ufs) {
    const QString sigla = QLatin1String(u.sigla);
    // Looking the state up first keeps a second run from adding it twice.
    if (IBOQuery1->Locate(QStringLiteral("estado"), sigla))
      IBOQuery1->Edit();
    else
      IBOQuery1->Append();
    IBOQuery1->FieldByName(QStringLiteral("estado")).SetAsString(sigla);
    IBOQuery1->FieldByName(QStringLiteral("extenso")).SetAsString(QString::fromUtf8(u.nome));
    IBOQuery1->FieldByName(QStringLiteral("codigoibge")).SetAsInteger(u.ibge);
    IBOQuery1->Post();
  }
  IBOQuery1->Close();
}

namespace {

// Splits an SQL script into statements at ";" outside string literals and comments.
QStringList comandosDoScript(const QString& texto) {
  QStringList comandos;
  QString atual;
  // True between single quotes. It is kept across lines, so a literal may contain line breaks.
  bool emTexto = false;
  for (int i = 0; i < texto.size(); ++i) {
    const QChar c = texto.at(i);
    // The test on emTexto keeps a "--" inside a literal as data. Outside one, the text up to the
    // end of the line is dropped, so a ";" or a quote in the comment cannot affect the splitting.
    if (!emTexto && c == QLatin1Char('-') && i + 1 < texto.size() && texto.at(i + 1) == QLatin1Char('-')) {
      while (i < texto.size() && texto.at(i) != QLatin1Char('\n')) ++i;
      continue;
    }
    // A doubled quote switches the state twice and so leaves it unchanged. In 'D''OESTE; X' the
    // ";" is still inside the literal and does not end the statement.
    if (c == QLatin1Char('\'')) emTexto = !emTexto;
    if (c == QLatin1Char(';') && !emTexto) {
      // Blank pieces, such as the one between two semicolons, are dropped so that no empty command
      // is executed.
      if (!atual.trimmed().isEmpty()) comandos << atual.trimmed();
      atual.clear();
      continue;
    }
    atual += c;
  }
  // The last statement counts even without a closing ";".
  if (!atual.trimmed().isEmpty()) comandos << atual.trimmed();
  return comandos;
}

// Runs a script shipped in the program folder in one transaction: all its statements or none.
// Only the file of that name in the program's own folder is read.
void executaScriptDoPrograma(TRQDados& dm, const QString& nome) {
  const QString caminho = dm.PastaPrograma() + QLatin1Char('/') + nome;
  QFile f(caminho);
  if (!f.open(QIODevice::ReadOnly))
    throw EOvException(QStringLiteral("O arquivo \"%1\" não foi encontrado na pasta do programa.").arg(nome));
  const QStringList comandos = comandosDoScript(QString::fromUtf8(f.readAll()));
  // A script with no statements is reported as an error, so a blank file is not taken for a
  // successful load.
  if (comandos.isEmpty()) throw EOvException(QStringLiteral("O arquivo \"%1\" não tem comandos.").arg(nome));
  // Opened only after the file was read and split, so those errors occur before there is a
  // transaction. An exception below leaves the scope without reaching Commit, and none of the
  // script is kept.
  zun::data::TTransacaoEscopo escopo(*dm.ZConnection1);
  TLXCommand c(&dm, dm.ZConnection1);
  for (qsizetype i = 0; i < comandos.size(); ++i) {
    c.SetCommandText(comandos.at(i));
    try {
      c.Execute();
    } catch (const std::exception& e) {
      // The number is the statement's position counted from 1, and its text is cut to 300
      // characters to keep the message readable. The three texts go into a single arg call so that
      // a "%" sequence inside one of them is not taken for a placeholder.
      throw EOvException(QStringLiteral("O comando %1 de \"%2\" falhou e nada foi gravado: %3\n%4")
                             .arg(i + 1)
                             .arg(nome, TAplicacao::MensagemDe(e), comandos.at(i).left(300)));
    }
  }
  escopo.Commit();
}

}  // namespace

// Throws when the file is absent, has no statements or one of them fails; a normal return means
// the whole script was committed.
void TRQDados::CarregaCidades() { executaScriptDoPrograma(*this, QStringLiteral("municipios.sql")); }

void TRQDados::CarregaNCMCest() { executaScriptDoPrograma(*this, QStringLiteral("ncmcest.sql")); }

void TRQDados::ExecutaScriptDoPrograma(const QString& nome) { executaScriptDoPrograma(*this, nome); }

// Turns an IBGE municipality code into the program's own cod_cidade, or 0 when no city has that
// code.
int TRQDados::Retorna_Cidade_IBGE(int CodigoIBGE) {
  TLXQuery q(this, ZConnection1);
  q.SetSQL(QStringLiteral("select cod_cidade as codigo from cidades where codmunicipio=:Codigo"));
  q.ParamByName(QStringLiteral("Codigo")).SetAsInteger(CodigoIBGE);
  q.Open();
  const int v = q.IsEmpty() ? 0 : q.Fields(0).AsInteger();
  q.Close();
  return v;
}

// Both sides are compared in upper case, so the case of the input does not matter. Accents are not
// removed here. When several rows match, the first one the database returns is used.
int TRQDados::RetornaCidadeEstado(const QString& Cidade, const QString& Estado) {
  TLXQuery q(this, ZConnection1);
  q.SetSQL(QStringLiteral(
      "select cod_cidade as codigo from cidades where upper(cidade)=:cidade and upper(estado)=:estado"));
  q.ParamByName(QStringLiteral("cidade")).SetAsString(Cidade.toUpper());
  q.ParamByName(QStringLiteral("estado")).SetAsString(Estado.toUpper());
  q.Open();
  const int v = q.IsEmpty() ? 0 : q.Fields(0).AsInteger();
  q.Close();
  return v;
}

// Returns false when the database file does not exist, the code is not found or an exception
// occurs, so callers get no exception from a failed lookup. The output arguments are assigned only
// after the lookup and any insertion have succeeded; until then they keep the caller's values.
bool TRQDados::pegacep(const QString& cep, QString& cidade, QString& estado, QString& endereco,
                       QString& bairro, int& codcidade, TLXQuery* origembancocidade) {
  // The postal-code database is its own connection, released whatever happens.
  zun::data::TDBConnection conexaoCep;
  try {
    const QString banco = QDir(PastaPrograma()).filePath(QStringLiteral("dados/CEP.fdb"));
    // The postal-code file is optional, and without it the lookup simply finds nothing.
    if (!QFileInfo::exists(banco)) return false;
    conexaoCep.Params = ParametrosConexao(banco);
    conexaoCep.Open();
    QString rua, uf, nomeCidade, nomeBairro;
    {
      // The inner block destroys the query before its connection is closed. It has no owner
      // because the connection is local to this method.
      TLXQuery q(nullptr, &conexaoCep);
      q.SetSQL(
          QStringLiteral("select l.descricaonaoabreviada as endereco, l.uf, l.cep, c.descricao as cidade, "
                         "b.descricao as bairro "
                         "from tbllogradouros l "
                         "left join tblcidades c on c.id = l.idcidade "
                         "left join tblbairros b on b.id = l.idbairro "
                         "where l.cep = :cep"));
      q.ParamByName(QStringLiteral("cep")).SetAsString(cep);
      q.Open();
      if (q.IsEmpty()) {
        q.Close();
        conexaoCep.Close();
        return false;
      }
      // The texts are put in upper case, which is also how a new city is stored below.
      rua = q.FieldByName(QStringLiteral("endereco")).AsString().toUpper();
      uf = q.FieldByName(QStringLiteral("uf")).AsString().toUpper();
      nomeCidade = q.FieldByName(QStringLiteral("cidade")).AsString().toUpper();
      nomeBairro = q.FieldByName(QStringLiteral("bairro")).AsString().toUpper();
      q.Close();
    }
    conexaoCep.Close();

    int chave = RetornaCidadeEstado(nomeCidade, uf);
    if (chave == 0) {
      // The city is unknown to the main database, so it gets a new key and a row with only key,
      // name and state. The next lookup for the same city and state finds that row and does not
      // insert again.
      chave = GravaCampoMestre_2(QStringLiteral("cidades_cod_cidade_gen"), QStringLiteral("cidades"),
                                 QStringLiteral("cod_cidade"));
      TLXCommand c(this, ZConnection1);
      c.SetCommandText(
          QStringLiteral("insert into cidades (cod_cidade, cidade, estado) values (:cod, :cidade, :estado)"));
      c.ParamByName(QStringLiteral("cod")).SetAsInteger(chave);
      c.ParamByName(QStringLiteral("cidade")).SetAsString(nomeCidade);
      c.ParamByName(QStringLiteral("estado")).SetAsString(uf);
      c.Execute();
    }
    endereco = rua;
    cidade = nomeCidade;
    estado = uf;
    bairro = nomeBairro;
    codcidade = chave;
    // A query the caller has open on the cities is reopened so that a city just inserted shows up
    // in it.
    if (origembancocidade) {
      origembancocidade->Close();
      origembancocidade->Open();
    }
    return true;
  } catch (const std::exception&) {
    if (conexaoCep.Connected()) conexaoCep.Close();
    return false;
  }
}

// A fixed code; neither the settings nor the stored operation codes are consulted.
QString TRQDados::PegaCFOPPadrao() { return QStringLiteral("5102"); }

QString TRQDados::RemoveAcento(const QString& Str) {
  // The two strings are read in parallel: the letter at position p in the first is replaced by the
  // one at p in the second. They must keep the same length and order, so a new letter has to be
  // added to both. "São João" becomes "Sao Joao"; a letter not listed, such as "ñ", stays as it
  // is.
  static const QString com = QStringLiteral("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ");
  static const QString sem = QStringLiteral("aaeouaoaeioucuAAEOUAOAEIOUCU");
  QString t = Str;
  for (QChar& ch : t) {
    const int p = com.indexOf(ch);
    if (p >= 0) ch = sem.at(p);
  }
  return t;
}

namespace {

// This one list builds the remote query, checks the rows and names the columns and parameters of
// the update. A column added here must exist in ESTADOS on both sides.
const char* kColunasAliquota[] = {"ALAC", "ALAL", "ALAM", "ALAP", "ALBA", "ALCE", "ALDF",
                                  "ALES", "ALGO", "ALMA", "ALMG", "ALMS", "ALMT", "ALPA",
                                  "ALPB", "ALPE", "ALPI", "ALPR", "ALRJ", "ALRN", "ALRO",
                                  "ALRR", "ALRS", "ALSC", "ALSE", "ALSP", "ALTO", "ALIM"};

// A downloaded rate: a number from 0 to 100 (percent); empty stays empty.
QVariant aliquotaValida(const QVariantMap& linha, const QString& coluna) {
  const QVariant v = linha.value(coluna);
  // A null or absent column returns a null value rather than 0, since 0 is a valid rate.
  if (v.isNull() || !v.isValid()) return QVariant();
  bool ok = false;
  // Accepts a decimal comma, so "17,5" gives 17.5. With a thousands separator, "1.234,5" becomes
  // "1.234.5", which is not a number and is refused.
  const double d = v.toString().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
  if (!ok || d < 0 || d > 100)
    throw EOvException(
        QStringLiteral("A tabela de alíquotas recebida tem um valor inválido em %1 (%2): \"%3\"")
            .arg(linha.value(QStringLiteral("ESTADO")).toString(), coluna, v.toString()));
  return d;
}

}  // namespace

// The comparison is case-sensitive: "ALSP" is accepted and "alsp" is not.
bool ColunaAliquotaEstados(const QString& coluna) {
  for (const char* c : kColunasAliquota)
    if (coluna == QLatin1String(c)) return true;
  return false;
}

TConfServicoAliquotas TRQDados::ConfServicoAliquotas() {
  const QString chave = registromestre + QStringLiteral("config");
  TConfServicoAliquotas c;
  c.Servidor = lechavestring(chave, QString(), QStringLiteral("TabelaST_Servidor"));
  c.Caminho = lechavestring(chave, QString(), QStringLiteral("TabelaST_Caminho"));
  // The port is the only setting with a default of its own. Text that is not a whole number gives
  // 0.
  c.Porta = lechavestring(chave, QStringLiteral("7073"), QStringLiteral("TabelaST_Porta")).toInt();
  c.Usuario = lechavestring(chave, QString(), QStringLiteral("TabelaST_Usuario"));
  c.Senha = lechavestring(chave, QString(), QStringLiteral("TabelaST_Senha"));
  return c;
}

// Throws when the connection fails or a row is invalid. An answer with no rows is not an error and
// changes nothing.
void TRQDados::ImportaTabelaSTdasNuvens(const TProgressoServico& progresso) {
  std::unique_ptr<IServicoTabelaAliquotas> proprio;
  IServicoTabelaAliquotas* servico = ServicoAliquotas;
  // A service already set in ServicoAliquotas is used and stays owned by whoever set it. Otherwise
  // one is created from the settings, and proprio destroys it on return.
  if (!servico) {
    proprio = std::make_unique<TServicoAliquotasHttp>(ConfServicoAliquotas());
    servico = proprio.get();
  }
  // Without a callback from the caller, the one the service already has is kept.
  if (progresso) servico->Progresso = progresso;
  if (!servico->Conectar()) throw EOvException(QStringLiteral("Não foi possível conectar com o servidor"));
  QString colunas;
  // Each name brings its own leading comma because the list follows the fixed columns.
  for (const char* c : kColunasAliquota) colunas += QStringLiteral(", ") + QLatin1String(c);
  const QList<QVariantMap> linhas =
      servico->Consultar(QStringLiteral("SELECT ESTADO, EXTENSO, ALIQUOTA, CODIGOIBGE") + colunas +
                         QStringLiteral(" FROM ESTADOS order by estado "));

  // Every row is checked before anything is stored.
  static const QStringList ufs = {
      QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AM"), QStringLiteral("AP"),
      QStringLiteral("BA"), QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"),
      QStringLiteral("GO"), QStringLiteral("MA"), QStringLiteral("MG"), QStringLiteral("MS"),
      QStringLiteral("MT"), QStringLiteral("PA"), QStringLiteral("PB"), QStringLiteral("PE"),
      QStringLiteral("PI"), QStringLiteral("PR"), QStringLiteral("RJ"), QStringLiteral("RN"),
      QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("RS"), QStringLiteral("SC"),
      QStringLiteral("SE"), QStringLiteral("SP"), QStringLiteral("TO"), QStringLiteral("EX")};
  // One checked row, held in memory until the whole answer has passed.
  struct Linha {
    QString estado, extenso;
    QVariant ibge;
    QVariantList aliquotas;  // ALIQUOTA, then the columns in order
  };
  QList<Linha> validas;
  for (const QVariantMap& l : linhas) {
    Linha v;
    v.estado = l.value(QStringLiteral("ESTADO")).toString().trimmed().toUpper();
    // The allowed units are the 27 federative units plus "EX". The text was trimmed and put in
    // upper case first, so " sp " is accepted as "SP".
    if (!ufs.contains(v.estado))
      throw EOvException(
          QStringLiteral("A tabela de alíquotas recebida tem uma unidade inválida: \"%1\"").arg(v.estado));
    // A long name is cut to 40 characters, not refused.
    v.extenso = l.value(QStringLiteral("EXTENSO")).toString().left(40);
    bool ok = true;
    const QVariant ibge = l.value(QStringLiteral("CODIGOIBGE"));
    if (!ibge.isNull() && ibge.isValid()) {
      // The code must be a whole number from 0 to 99. A null one skips the check and leaves v.ibge
      // null.
      const int n = ibge.toString().toInt(&ok);
      if (!ok || n < 0 || n > 99)
        throw EOvException(
            QStringLiteral("A tabela de alíquotas recebida tem um código IBGE inválido em %1: \"%2\"")
                .arg(v.estado, ibge.toString()));
      v.ibge = n;
    }
    // ALIQUOTA takes index 0 and the columns of kColunasAliquota follow from index 1; the writing
    // loop below relies on this order.
    v.aliquotas << aliquotaValida(l, QStringLiteral("ALIQUOTA"));
    for (const char* c : kColunasAliquota) v.aliquotas << aliquotaValida(l, QLatin1String(c));
    validas << v;
  }

  QString nomes = QStringLiteral("ESTADO, EXTENSO, ALIQUOTA, CODIGOIBGE"),
          valores = QStringLiteral(":ESTADO, :EXTENSO, :ALIQUOTA, :CODIGOIBGE");
  for (const char* c : kColunasAliquota) {
    nomes += QStringLiteral(", ") + QLatin1String(c);
    valores += QStringLiteral(", :") + QLatin1String(c);
  }
  // MATCHING (ESTADO) updates the row of a unit already stored and inserts a new one. Units absent
  // from the answer keep their rows as they were.
  FDCommand1->SetCommandText(QStringLiteral("UPDATE OR INSERT INTO ESTADOS (") + nomes +
                             QStringLiteral(") VALUES (") + valores + QStringLiteral(") MATCHING (ESTADO)"));
  for (const Linha& v : validas) {
    FDCommand1->ParamByName(QStringLiteral("ESTADO")).SetAsString(v.estado);
    FDCommand1->ParamByName(QStringLiteral("EXTENSO")).SetAsString(v.extenso);
    // Value is assigned directly so that a null stays null; a conversion to a number would need
    // some value in its place.
    FDCommand1->ParamByName(QStringLiteral("CODIGOIBGE")).Value = v.ibge;
    FDCommand1->ParamByName(QStringLiteral("ALIQUOTA")).Value = v.aliquotas[0];
    // Starts at 1 because index 0 was ALIQUOTA. The loop goes through the same list that filled
    // the row, so each rate reaches its own column.
    int i = 1;
    for (const char* c : kColunasAliquota) FDCommand1->ParamByName(QLatin1String(c)).Value = v.aliquotas[i++];
    FDCommand1->Execute();
  }
}
