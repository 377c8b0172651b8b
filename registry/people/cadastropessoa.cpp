/*
 * Runs the search, editing and saving of people over two queries: lista_ for browsing and
 * registro_ for one person at a time. The configuration supplies the SQL, table and field names,
 * and derived classes add their rules through virtual hooks fired when the record opens, is
 * created or is posted. Pesquisar remembers its field and text so that Gravar and Cancelar can
 * rebuild the same list through PesquisarNovamente. The document captured on opening is the
 * reference for DocumentoAlterado. Refusals travel as exceptions, so a caller of Gravar or the
 * picture loaders must be ready to catch them.
 */
#include "registry/people/cadastropessoa.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include "base/formato.h"
#include "core/consultacnpj.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "fiscal/util/ovtexto.h"
#include "fiscal/util/ovvalidador.h"
#include "registry/base/registro.h"
#include "registry/people/consultapessoa.h"

using zun::data::TDataSet;
using zun::data::TDataSetState;

// modo_ is read from config_ because the parameter has already been moved from; this depends on
// config_ being declared before modo_ in the class.
TCadastroPessoa::TCadastroPessoa(TRQDados& dados, TConfigPessoa config, QObject* dono)
    : QObject(dono), dados_(dados), config_(std::move(config)), modo_(config_.modo) {
  registro_ = new TLXQuery(this, dados.ZConnection1);
  registro_->setObjectName(config_.nomeRegistro);
  registro_->SetSQL(config_.sqlRegistro);
  registro_->UpdateTableName = config_.tabela;
  registro_->KeyFields = config_.campoChave;
  lista_ = new TLXQuery(this, dados.ZConnection1);
  lista_->setObjectName(config_.nomeLista);
  lista_->UpdatesEnabled = false;

  // Verificar runs first, so a rule that throws leaves the reference document as it was and
  // DocumentoAlterado keeps answering against the loaded value. During the rules themselves the
  // old document is therefore still available.
  registro_->BeforePost = [this](TDataSet& d) {
    Verificar(d);
    documentoCarregado_ = d.FieldByName(config_.campoDocumento).AsString();
  };
  registro_->OnNewRecord = [this](TDataSet& d) { NovoRegistro(d); };
  // The document is captured before the hook and the signal, so both can already rely on
  // DocumentoAlterado. An empty result, as Novo produces, resets it to blank.
  registro_->AfterOpen = [this](TDataSet& d) {
    documentoCarregado_ = d.IsEmpty() ? QString() : d.FieldByName(config_.campoDocumento).AsString();
    AoAbrirRegistro();
    Q_EMIT registroAberto();
  };
}

TCadastroPessoa::~TCadastroPessoa() = default;

// Builds the value bound to :texto, and must stay in step with the operators chosen in
// SqlPesquisa. With Contendo, "50%_a" becomes "%50\%\_a%"; with Inicio it becomes "50\%\_a%".
QString TCadastroPessoa::PadraoPesquisa(TModoPesquisaPessoa modo, const QString& texto) {
  auto literal = [](QString t) {
    // The backslash is doubled first; done later, it would also double the ones added for "%" and
    // "_".
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    t.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return t;
  };
  switch (modo) {
    case TModoPesquisaPessoa::Contendo:
      return QLatin1Char('%') + literal(texto) + QLatin1Char('%');
    // The text is upper-cased here because SqlPesquisa compares it with upper(column).
    case TModoPesquisaPessoa::ContendoSemCaixa:
      return QLatin1Char('%') + literal(texto.toUpper()) + QLatin1Char('%');
    // "SIL" becomes "SIL%", but "%SIL" is kept as typed and so gets no trailing wildcard.
    case TModoPesquisaPessoa::PrefixoComCuringa:
      return texto.contains(QLatin1Char('%')) ? texto : texto + QLatin1Char('%');
    case TModoPesquisaPessoa::Inicio:
      return literal(texto) + QLatin1Char('%');
    case TModoPesquisaPessoa::Exata:
      return texto;
  }
  return texto;
}

// The order of the result must match the TCampo enum, because searches pick a field by its index.
// "Telefone" is sorted by the name, since no single phone column could order a match on five.
QList<TCampoPesquisaPessoa> TCadastroPessoa::CamposPesquisaPadrao(const QString& p, const QString& nome,
                                                                  const QString& v, const QString& ci) {
  auto col = [](const QString& alias, const char* coluna) {
    return alias + QLatin1Char('.') + QLatin1String(coluna);
  };
  const QString n = p + QLatin1Char('.') + nome;
  auto simples = [](const char* item, const QString& coluna) {
    return TCampoPesquisaPessoa{QString::fromUtf8(item), {coluna}, coluna};
  };
  return {simples("Nome", n),
          simples("CPF/CNPJ", col(p, "CPF_CNPJ")),
          {QStringLiteral("Telefone"),
           {col(p, "FONE_RESIDENCIAL"), col(p, "FONE_COMERCIAL"), col(p, "FONE_FAX"), col(p, "FONE_CELULAR"),
            col(p, "FONE_CONTATO")},
           n},
          simples("Contato", col(p, "CONTATO_NOME")),
          simples("Vendedor", col(v, "NOME")),
          simples("Endereço", col(p, "ENDERECO")),
          simples("Bairro", col(p, "BAIRRO")),
          simples("Cidade", col(ci, "CIDADE"))};
}

// Blank text or an index outside camposPesquisa gives the plain list in default order, with no
// :texto in the statement. Otherwise each column of the field yields one condition, so "Telefone"
// gives five joined by "or".
QString TCadastroPessoa::SqlPesquisa(int campo, const QString& texto) const {
  // sqlLista must already contain a WHERE, because the later pieces are attached with "and".
  QString sql = config_.sqlLista + CondicoesLista();
  if (texto.trimmed().isEmpty() || campo < 0 || campo >= config_.camposPesquisa.size())
    return sql + QStringLiteral(" order by ") + config_.ordemPadrao;
  const TCampoPesquisaPessoa& c = config_.camposPesquisa.at(campo);
  QStringList condicoes;
  for (const QString& coluna : c.colunas) {
    // The pattern is cast so that a text longer than a short column never overflows its type.
    switch (modo_) {
      // An equality test has no wildcards, so neither the text nor the statement needs escaping
      // here.
      case TModoPesquisaPessoa::Exata:
        condicoes << coluna + QStringLiteral(" = cast(:texto as varchar(200))");
        break;
      case TModoPesquisaPessoa::PrefixoComCuringa:
        condicoes << coluna + QStringLiteral(" like cast(:texto as varchar(200))");
        break;
      case TModoPesquisaPessoa::ContendoSemCaixa:
        condicoes << QStringLiteral("upper(") + coluna +
                         QStringLiteral(") like cast(:texto as varchar(200)) escape '\\'");
        break;
      // Contendo and Inicio share this form; they differ just in where PadraoPesquisa puts the
      // "%".
      default:
        condicoes << coluna + QStringLiteral(" like cast(:texto as varchar(200)) escape '\\'");
        break;
    }
  }
  // The conditions are grouped, so that the list's own filter applies to every one of them.
  return sql + QStringLiteral(" and (") + condicoes.join(QStringLiteral(" or ")) +
         QStringLiteral(") order by ") + c.ordem;
}

void TCadastroPessoa::Pesquisar(int campo, const QString& texto) {
  campo_ = campo;
  texto_ = texto;
  pesquisou_ = true;
  lista_->Close();
  lista_->SetSQL(SqlPesquisa(campo, texto));
  // This test mirrors the one in SqlPesquisa: the parameter exists in the statement under the same
  // conditions, so the two must change together.
  if (!texto.trimmed().isEmpty() && campo >= 0 && campo < config_.camposPesquisa.size())
    lista_->ParamByName(QStringLiteral("texto")).SetAsString(PadraoPesquisa(modo_, texto));
  lista_->Open();
}

QString TCadastroPessoa::SqlListaInicial() const {
  QString sql = config_.sqlLista + CondicoesLista() + QStringLiteral(" order by ") + config_.ordemPadrao;
  if (config_.primeirosLista > 0) {
    const int i = sql.indexOf(QStringLiteral("select "), 0, Qt::CaseInsensitive);
    // The 7 is the length of "select ", so with a limit of 100 "select P.NOME" becomes "select
    // first 100 P.NOME". The first "select " in the text is the one changed.
    if (i >= 0) sql.insert(i + 7, QStringLiteral("first %1 ").arg(config_.primeirosLista));
  }
  return sql;
}

void TCadastroPessoa::AbrirListaInicial() {
  lista_->Close();
  lista_->SetSQL(SqlListaInicial());
  lista_->Open();
}

// The limited list comes back until a first search has run. With no limit configured, the initial
// field 0 and empty text make Pesquisar load everyone in default order.
void TCadastroPessoa::PesquisarNovamente() {
  if (!pesquisou_ && config_.primeirosLista > 0)
    AbrirListaInicial();
  else
    Pesquisar(campo_, texto_);
}

bool TCadastroPessoa::Editando() const {
  const TDataSetState s = registro_->State();
  return s == TDataSetState::dsEdit || s == TDataSetState::dsInsert;
}

// A closed list counts as empty, which lets Editar and AlternarBloqueio read the current row after
// this one test.
bool TCadastroPessoa::ListaVazia() const { return !lista_->Active() || lista_->IsEmpty(); }

// The query is closed before its key changes, so that opening it fetches the new person and fires
// AfterOpen again.
void TCadastroPessoa::AbrirRegistro(int codigo) {
  registro_->Close();
  registro_->ParamByName(config_.parametroChave).SetAsInteger(codigo);
  registro_->Open();
}

void TCadastroPessoa::Novo() {
  if (Editando()) return;
  // Key -1 is expected to match nobody, so the record opens empty before the append.
  AbrirRegistro(-1);
  registro_->Append();
}

void TCadastroPessoa::Editar() {
  if (Editando() || ListaVazia()) return;
  AbrirRegistro(lista_->FieldByName(config_.campoChave).AsInteger());
  // The person may have been deleted since the list was read; the record then opens empty and
  // there is nothing to edit.
  if (registro_->IsEmpty()) return;
  registro_->Edit();
}

void TCadastroPessoa::Gravar() {
  if (!Editando()) return;
  // A refusal thrown by Verificar leaves here, so the list is reopened after a successful post and
  // not otherwise.
  registro_->Post();
  PesquisarNovamente();
}

void TCadastroPessoa::Cancelar() {
  if (!Editando()) return;
  registro_->Cancel();
  PesquisarNovamente();
}

// A closed or empty query reads as not blocked. An insert is let through because a new record can
// still count as empty while it already holds a block value.
int TCadastroPessoa::Bloqueio(bool naLista) const {
  TLXQuery* d = naLista ? lista_ : registro_;
  if (!d->Active() || (d->IsEmpty() && d->State() != TDataSetState::dsInsert)) return 0;
  return d->FieldByName(config_.campoBloqueio).AsInteger();
}

QString TCadastroPessoa::PerguntaBloqueio(bool naLista) const {
  return Bloqueio(naLista) == 0 ? config_.perguntaBloqueio : config_.perguntaDesbloqueio;
}

void TCadastroPessoa::AlternarBloqueio(bool naLista) {
  // Any value other than 0 counts as blocked and is turned to 0.
  const int novo = Bloqueio(naLista) == 0 ? 1 : 0;
  if (!naLista) {
    if (!Editando()) return;
    registro_->FieldByName(config_.campoBloqueio).SetAsInteger(novo);
    return;
  }
  if (ListaVazia()) return;
  TLXCommand& c = *dados_.IB_DSQL;
  // Table and column names cannot be bound as parameters, so they come from the configuration,
  // while the state and key are bound. The list statement must return both the key and the block
  // column, since they are read from its current row.
  c.SetCommandText(QStringLiteral("update ") + config_.tabela + QStringLiteral(" set ") +
                   config_.campoBloqueio + QStringLiteral(" = :bloqueado where ") + config_.campoChave +
                   QStringLiteral(" = :chave"));
  c.ParamByName(QStringLiteral("bloqueado")).SetAsInteger(novo);
  c.ParamByName(QStringLiteral("chave")).SetAsInteger(lista_->FieldByName(config_.campoChave).AsInteger());
  c.Execute();
  lista_->Refresh();
}

void TCadastroPessoa::CarregarFoto(const QString& arquivo) {
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly))
    throw ERecusa(QStringLiteral("Não foi possível abrir o arquivo %1.").arg(arquivo), QString());
  CarregarFotoBytes(f.readAll());
}

// The content is checked before the state, so bytes that are no image raise even outside an edit,
// while a good image outside an edit is ignored. The original bytes are stored without
// re-encoding.
void TCadastroPessoa::CarregarFotoBytes(const QByteArray& bytes) {
  QBuffer b;
  b.setData(bytes);
  QImageReader leitor(&b);
  if (bytes.isEmpty() || !leitor.canRead())
    throw ERecusa(QStringLiteral("O arquivo escolhido não é uma imagem."), QString());
  if (!Editando()) return;
  registro_->FieldByName(QStringLiteral("FOTO")).SetAsBytes(bytes);
}

void TCadastroPessoa::LimparFoto() {
  if (Editando()) registro_->FieldByName(QStringLiteral("FOTO")).Clear();
}

QString TCadastroPessoa::DigitosDocumento(const QString& documento) { return ExtrairAlgarismos(documento); }

// Punctuation does not matter: "12.3-4" equals "1234". Two documents without digits are not the
// same, so blank ones do not match each other.
bool TCadastroPessoa::MesmoDocumento(const QString& a, const QString& b) {
  const QString da = DigitosDocumento(a);
  return !da.isEmpty() && da == DigitosDocumento(b);
}

// Just the three punctuation marks and outer blanks are removed, so letters or inner blanks still
// reach the validator, unlike in DigitosDocumento.
bool TCadastroPessoa::DocumentoValido(const QString& documento, bool fisica) {
  QString d = documento.trimmed();
  d.remove(QLatin1Char('-')).remove(QLatin1Char('.')).remove(QLatin1Char('/'));
  if (d.isEmpty()) return false;
  TOvValidador v;
  v.setTipoDocto(fisica ? docCPF : docCNPJ);
  v.setIgnorarChar(QString());
  v.setComplemento(QString());
  v.setDocumento(d);
  return v.Validar();
}

QString TCadastroPessoa::LegendaDocumento(const QString& documento, bool fisica) {
  return DocumentoValido(documento, fisica) ? QStringLiteral("CPF/CNPJ OK")
                                            : QStringLiteral("CPF/CNPJ Errado");
}

QString TCadastroPessoa::TextoIdade(TDateTime nascimento) const {
  if (nascimento.isNull()) return {};
  int anos = 0, meses = 0, dias = 0;
  dados_.entredatas(TDateTime::Today(), nascimento, anos, meses, dias);
  return QStringLiteral("%1 Anos, %2 Meses e %3 Dias").arg(anos).arg(meses).arg(dias);
}

// Nested replaces turn '12.345/6-7' into '1234567' inside the database, so the stored text can be
// compared with the bare digits NomeDocumentoDuplicado binds.
QString TCadastroPessoa::SqlDigitos(const QString& coluna) {
  return QStringLiteral("replace(replace(replace(replace(") + coluna +
         QStringLiteral(", '.', ''), '-', ''), '/', ''), ' ', '')");
}

// chaveAtual keeps a person from being reported as their own duplicate; for a new person it should
// be a key no row has. A document without digits is not looked up.
std::optional<QString> TCadastroPessoa::NomeDocumentoDuplicado(const QString& documento,
                                                               int chaveAtual) const {
  const QString digitos = DigitosDocumento(documento);
  if (digitos.isEmpty()) return std::nullopt;
  const QVariantList linha =
      LinhaConsulta(dados_,
                    QStringLiteral("select first 1 ") + config_.colunaNome + QStringLiteral(" from ") +
                        config_.tabela + QStringLiteral(" where ") + SqlDigitos(config_.colunaDocumento) +
                        QStringLiteral(" = cast(:digitos as varchar(40)) and ") + config_.campoChave +
                        QStringLiteral(" <> :chave"),
                    {digitos, chaveAtual});
  if (linha.isEmpty()) return std::nullopt;
  // A match with a blank name still returns a value, so callers must test the optional and not the
  // text.
  return linha.first().toString();
}

// A count of 3 puts "(3) " before the amount, and 0 still shows "(0) "; a negative count, the
// default, leaves the prefix out.
QString TCadastroPessoa::TextoMoeda(double valor, int contagem) {
  const QString moeda = FormatFloat(QStringLiteral("\"R$ \"#,##0.00"), valor);
  return contagem < 0 ? moeda : QStringLiteral("(%1) ").arg(contagem) + moeda;
}

// With the record closed or the field blank the answer is a natural person; any text other than
// "F" in either case means a legal one.
bool TCadastroPessoa::Fisica() const {
  if (!registro_->Active()) return true;
  const QString p = registro_->FieldByName(config_.campoPessoa).AsString().trimmed().toUpper();
  return p.isEmpty() || p == QLatin1String("F");
}

// The trimmed texts are compared, not the digits, so adding punctuation alone counts as a change.
bool TCadastroPessoa::DocumentoAlterado() const {
  return registro_->FieldByName(config_.campoDocumento).AsString().trimmed() != documentoCarregado_.trimmed();
}

// The names are kept because calcula finds the two fields by them. The record statement must
// return DATANASCIMENTO and COD_CIDADE, which calcula reads.
void TCadastroPessoa::LigaCamposCalculados(const QString& idade, int tamanhoIdade, const QString& cidade,
                                           int tamanhoCidade) {
  campoIdade_ = idade;
  campoCidade_ = cidade;
  registro_->AddCalcField(idade, zun::data::TFieldType::ftString, tamanhoIdade);
  registro_->AddCalcField(cidade, zun::data::TFieldType::ftString, tamanhoCidade);
  registro_->OnCalcFields = [this](TDataSet& d) { calcula(d); };
}

void TCadastroPessoa::calcula(TDataSet& d) {
  d.FieldByName(campoIdade_)
      .SetAsString(TextoIdade(d.FieldByName(QStringLiteral("DATANASCIMENTO")).AsDateTime()));
  const QVariant cidade = d.FieldByName(QStringLiteral("COD_CIDADE")).Value();
  // A missing city becomes code 0. As cidadeCalculada_ starts at -1, the first record runs the
  // lookup even then, and a code without a row gives an empty text.
  const int codigo = cidade.isNull() ? 0 : cidade.toInt();
  // The city's text is read again only when the city changed.
  if (codigo != cidadeCalculada_) {
    cidadeCalculada_ = codigo;
    const QVariantList l = LinhaConsulta(
        dados_, QStringLiteral("select CIDADE, ESTADO from CIDADES where COD_CIDADE = :c"), {codigo});
    textoCidade_ = l.isEmpty() ? QString() : l.at(0).toString() + QStringLiteral(" / ") + l.at(1).toString();
  }
  d.FieldByName(campoCidade_).SetAsString(textoCidade_);
}

QString TCadastroPessoa::NomeCadastradoPor() const {
  if (!registro_->Active() || registro_->IsEmpty()) return {};
  const QVariant usuario = registro_->FieldByName(QStringLiteral("CADASTRADOPOR")).Value();
  if (usuario.isNull()) return {};
  const QVariantList l = LinhaConsulta(
      dados_, QStringLiteral("select NOME from USUARIOS where CODUSUARIO = :u"), {usuario.toInt()});
  return l.isEmpty() ? QString() : l.first().toString();
}

QString TCadastroPessoa::ConsultarCNPJ() {
  if (!Editando()) return {};
  TLXQuery& r = *registro_;
  const QString cnpj = r.FieldByName(config_.campoDocumento).AsString();
  if (cnpj.trimmed().isEmpty())
    throw ERecusaAviso(QStringLiteral("Digite um CNPJ para ser consultado."), QStringLiteral("edCPF"));
  TDadosConsultaCNPJ c;
  // Leaving before the first assignment keeps the record untouched when the lookup gives no
  // answer. After this point fields are overwritten, but nothing is posted until Gravar.
  if (!IServicoConsultaCNPJ::Atual().Consultar(cnpj, c)) return {};
  // The company's texts are cut to the columns' sizes.
  auto texto = [&r](const char* campo, const QString& valor) {
    // A Size of 0 is taken as no limit; with a Size of 40, a text of 55 characters keeps its first
    // 40.
    zun::data::TField& f = r.FieldByName(QLatin1String(campo));
    f.SetAsString(f.Size() > 0 ? valor.left(f.Size()) : valor);
  };
  texto("NOME_RAZAOSOCIAL", c.RazaoSocial);
  // Without a valid date the field is cleared, so a date typed earlier does not remain beside
  // another company's data.
  if (c.Abertura.isValid())
    r.FieldByName(QStringLiteral("DATANASCIMENTO")).SetAsDateTime(TDateTime::fromQDate(c.Abertura));
  else
    r.FieldByName(QStringLiteral("DATANASCIMENTO")).Clear();
  texto("NOME_FANTASIA", c.Fantasia);
  texto("ENDERECO", c.Endereco);
  texto("NUMERO", c.Numero);
  texto("COMPLEMENTO", c.Complemento);
  texto("BAIRRO", c.Bairro);
  r.FieldByName(QStringLiteral("COD_CIDADE")).SetAsInteger(dados_.RetornaCidadeEstado(c.Cidade, c.UF));
  texto("ESTADO", c.UF);
  texto("CEP", c.CEP);
  texto("EMAIL", c.EndEletronico);
  texto("FONE_COMERCIAL", c.Telefone);
  return QStringLiteral("A situação atual desta empresa é ") + c.Situacao;
}

// Both conditions are pasted into the SQL, so they must be fixed text with their values bound
// through :c. `contas` follows an "and", so it cannot be empty, and an "or" inside it needs its
// own parentheses.
TEstatisticasPessoa TCadastroPessoa::FigurasCompras(const QString& vendas, const QString& contas,
                                                    int codigo) const {
  auto data = [](const QVariant& v) {
    return v.isNull() ? QString() : v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
  };
  TEstatisticasPessoa e;
  const QVariantList v = LinhaConsulta(
      dados_,
      QStringLiteral(
          "select max(DATAVENDA), min(DATAVENDA), max(VALORTOTAL), min(VALORTOTAL), count(*) from VENDA "
          "where ") +
          vendas,
      {codigo});
  // An aggregate without grouping returns a row even when no sale matches, so the count in column
  // 4 decides whether the figures are filled or left empty.
  if (!v.isEmpty() && v.at(4).toInt() > 0) {
    e.ultimaCompra = data(v.at(0));
    e.primeiraCompra = data(v.at(1));
    e.maiorCompra = TextoMoeda(v.at(2).toDouble());
    e.menorCompra = TextoMoeda(v.at(3).toDouble());
  }
  const QVariantList a = LinhaConsulta(
      dados_,
      QStringLiteral(
          "select coalesce(sum(VALOR), 0), count(*) from CONTASPR where COD_FORN = :c and RD = 0 and "
          "FECHOUCAIXA = 0 and ") +
          contas,
      {codigo});
  // The open amount is filled even for someone without purchases, where it can read as zero with
  // "(0) " in front.
  e.emAberto = TextoMoeda(a.value(0).toDouble(), a.value(1).toInt());
  return e;
}

void TCadastroPessoa::CarimbaAlteracao(TDataSet& d) {
  d.FieldByName(QStringLiteral("DATA_MODIFICADO")).SetAsDateTime(TDateTime::Today());
  d.FieldByName(QStringLiteral("MODIFICADO")).SetAsInteger(1);
}

// An existing registrant is kept on later edits; user and time are written together so that they
// describe the same event.
void TCadastroPessoa::MarcaCadastrador(TDataSet& d) const {
  if (d.State() == TDataSetState::dsInsert || d.FieldByName(QStringLiteral("CADASTRADOPOR")).IsNull()) {
    d.FieldByName(QStringLiteral("CADASTRADOPOR")).SetAsInteger(dados_.codigousuarioatual);
    d.FieldByName(QStringLiteral("HORACADASTRO")).SetAsDateTime(TDateTime::Now());
  }
}

// Meant to be called before the post, where the exception stops the save. The column name is
// inserted as text and must be a constant, while the code is bound.
void TCadastroPessoa::RecusaDesativarComPendencias(TDataSet& d, const QString& coluna, int codigo) const {
  // ATIVO works opposite to its name here: 1 marks a deactivated person, so any other value skips
  // the query.
  if (d.FieldByName(QStringLiteral("ATIVO")).AsInteger() != 1) return;
  const QVariantList l = LinhaConsulta(
      dados_,
      QStringLiteral("select first 1 COD_C_R from CONTASRECEBER where QUITADO = 0 and %1 = :c").arg(coluna),
      {codigo});
  if (!l.isEmpty())
    throw ERecusa(
        QStringLiteral("este cliente possui pendências de cheques-pré ou promissórias. não é possível "
                       "desativá-lo."),
        QString());
}
