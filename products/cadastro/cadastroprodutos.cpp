/*
 * Searches, edits and stores products through two datasets on the PRODUTOS table: a list filled by
 * the searches and TBPEdit, which holds the product being edited. A search by code answers whether
 * to edit or create, AbreProduto or NovoProduto puts TBPEdit in edit or insert state, and Grava
 * posts it. UltimoID carries the key from the start of an edit to the statements run after the
 * post. Both datasets validate and stamp a record in BeforePost. Abrir opens the lookup tables, on
 * which the CST and NCM checks depend.
 */
#include "products/cadastro/cadastroprodutos.h"

#include <QHash>
#include <cmath>

#include "base/tdatetime.h"
#include "core/lxquery.h"
#include "core/rqdados.h"

using zun::data::TDataSet;
using zun::data::TDataSetState;
using zun::data::TFieldType;

namespace {

// Columns of the product list. ValidaProduto and MarcaAlteracao read and write list records
// through FieldByName, so the fields they name have to stay here, as do the key CODPRODUTO and the
// CODIGO that PesquisaCodigo returns.
const char* kColunasLista =
    "FAMILIA, MARGEMIDEAL, CODPRODUTO, ID_REFERENCIA, DESATIVADO, KIT, NOMEETIQUETA, DATAALTPRECOCUSTO, "
    "CHKATUALIZADO, TRIBUTOSAIDA, CODIGO, DATA_CADASTRADO, ESTOQUECADASTRO, CODIGOEANTRIB, RESP_CADASTRO, "
    "PESAGEM, CEST, SITUACAOTRIBUTARIA, PERMITE_DESCONTO, CODIGONCM, PERMITE_ACRESCIMO, CODSUBCATEGORIA, "
    "NOMEPEQ, CANCELADO, ICMSENTRADA, CODUNIDADE, IPIENTRADA, IDGRADE, CODFAB, CODLOJA, CODCATEGORIA, NOME, "
    "ESTOQUE, TIPOCODIGO, PRECOVENDA, MODIFICADO, PRECOCOMPRA, CSOSN_SAIDA, ORIGEMPRODUTO, DATAMODIFICACAO, "
    "CSTICMSSAIDA, COMISSAO, PERGUNTACOMISSAOPDV, CEFOP, BALANC_VALIDADE, CSTICMSENTRADA, RESPALT, CODSETOR";

double campoReal(TDataSet& d, const char* nome) {
  zun::data::TField* f = d.FindField(QLatin1String(nome));
  return f ? f->AsFloat() : 0;
}

// The rate of an output tax code; a code that is not one counts as 0 %.
double aliquota(TRQDados& dados, const QString& codigo) {
  try {
    return dados.retornavaloraliquota(codigo.trimmed());
  } catch (const std::exception&) {
    return 0;
  }
}

QString campoTexto(TDataSet& d, const char* nome) {
  zun::data::TField* f = d.FindField(QLatin1String(nome));
  return f ? f->AsString() : QString();
}

}  // namespace

TCadastroProdutos::TCadastroProdutos(TRQDados& dados, QObject* dono) : QObject(dono), dados_(dados) {
  auto consulta = [this, &dados](const char* nome, const QString& sql) {
    auto* q = new TLXQuery(this, dados.ZConnection1);
    q->setObjectName(QLatin1String(nome));
    q->SetSQL(sql);
    return q;
  };
  colunasLista_ = QString::fromLatin1(kColunasLista);
  TBProdutos = consulta("TBProdutos", QString());
  TBProdutos->UpdateTableName = QStringLiteral("PRODUTOS");
  TBProdutos->KeyFields = QStringLiteral("CODPRODUTO");
  TBProdutos->BeforePost = [this](TDataSet& d) { antesDeGravarLista(d); };
  TBProdutos->AfterPost = [this](TDataSet&) { emit contagemMudou(ContaItensPDV()); };

  TBPEdit = consulta("TBPEdit", QStringLiteral("select * from PRODUTOS where CODPRODUTO = :ID"));
  TBPEdit->UpdateTableName = QStringLiteral("PRODUTOS");
  TBPEdit->KeyFields = QStringLiteral("CODPRODUTO");
  // Not columns of PRODUTOS: calcula fills these five.
  TBPEdit->AddCalcField(QStringLiteral("PRECOCUSTOCALC"), TFieldType::ftCurrency);
  TBPEdit->AddCalcField(QStringLiteral("PRECOSUGERIDO"), TFieldType::ftCurrency);
  TBPEdit->AddCalcField(QStringLiteral("IMPOSTOAPROXIMADO"), TFieldType::ftCurrency);
  TBPEdit->AddCalcField(QStringLiteral("MARGEMREAL"), TFieldType::ftString, 50);
  TBPEdit->AddCalcField(QStringLiteral("VALIDATRIBUTO"), TFieldType::ftString, 120);
  TBPEdit->OnCalcFields = [this](TDataSet& d) { calcula(d); };
  // The key is drawn when the record is created, not when it is posted, and kept in UltimoID for
  // BeforePost and Grava.
  TBPEdit->OnNewRecord = [this](TDataSet& d) {
    UltimoID = dados_.GravaCampoMestre_2(QStringLiteral("produtos_codproduto_gen"),
                                         QStringLiteral("produtos"), QStringLiteral("codproduto"));
    d.FieldByName(QStringLiteral("CODPRODUTO")).SetAsInteger(UltimoID);
  };
  TBPEdit->AfterEdit = [this](TDataSet& d) {
    UltimoID = d.FieldByName(QStringLiteral("CODPRODUTO")).AsInteger();
  };
  // Validation comes first, so a refused record is left without the change marks. Writing UltimoID
  // back keeps the key that the edit began with, whatever was done to the field since.
  TBPEdit->BeforePost = [this](TDataSet& d) {
    ValidaProduto(d);
    d.FieldByName(QStringLiteral("CODPRODUTO")).SetAsInteger(UltimoID);
    MarcaAlteracao(d);
  };

  TBUnidades =
      consulta("TBUnidades", QStringLiteral("select CODUNIDADE, UNIDADE from UNIDADES order by UNIDADE"));
  TBNCM = consulta("TBNCM", QStringLiteral("select NCM, DESCRICAO from TIPI where char_length(trim(NCM)) = 8 "
                                           "order by NCM"));
  // TEXTO joins code and description; coalesce keeps it from turning null when there is no
  // description, so code 5102 alone shows "5102 - ".
  TBCEFOP = consulta(
      "TBCEFOP", QStringLiteral("select CODCEFOP, DESCRICAO, OBS, cast(CODCEFOP as varchar(10)) || ' - ' || "
                                "coalesce(DESCRICAO, '') TEXTO from CEFOP order by CODCEFOP"));
  TBCadSibTrib =
      consulta("TBCadSibTrib", QStringLiteral("select CLFISCAL, ORIGEMMERCADORIA, TRIBUTACAOICMS from "
                                              "CLASFISCAL order by CLFISCAL"));
  TBSetor = consulta("TBSetor", QStringLiteral("select CODSETOR, NOMESETOR, FOTO from SETOR where "
                                               "coalesce(CODLOJA,0) = :LOJA order by NOMESETOR"));
  // This query and TBSubCategorias depend on a chosen sector or category, which is why Abrir
  // leaves them closed.
  TBCategorias =
      consulta("TBCategorias", QStringLiteral("select CODCATEGORIA, CATEGORIA, CODSETOR from CATEGORIA "
                                              "where CODSETOR = :CODSETOR order by CATEGORIA"));
  TBSubCategorias =
      consulta("TBSubCategorias", QStringLiteral("select CODSUBCAT, CODCATEGORIA, SUBCATEGORIA from "
                                                 "SUBCATEGORIA where CODCATEGORIA = :CODCATEGORIA "
                                                 "order by SUBCATEGORIA"));
  TBReferencia = consulta("TBReferencia", QStringLiteral("select ID, DESCRICAO, QUANTIDADE, VALOR from "
                                                         "REFERENCIAPROD order by DESCRICAO"));
  TBFornCombo = consulta("TBFornCombo", QStringLiteral("select COD_FORN, NOME_RAZAOSOCIAL from FORNECEDORES "
                                                       "order by NOME_RAZAOSOCIAL"));
  TBFamilias = consulta("TBFamilias", QStringLiteral("select FAMILIA, NOME from FAMILPROD order by FAMILIA"));
}

int TCadastroProdutos::loja() const { return dados_.varcodigolojaatual; }

void TCadastroProdutos::Abrir() {
  TBSetor->ParamByName(QStringLiteral("LOJA")).SetAsInteger(loja());
  for (TLXQuery* q :
       {TBUnidades, TBNCM, TBCEFOP, TBCadSibTrib, TBSetor, TBReferencia, TBFornCombo, TBFamilias})
    q->Open();
  // A condition that is false for every row gives an open, empty list that has its columns but
  // shows no products before the first search.
  abreLista(QStringLiteral("1 = 0"), QVariant(), QStringLiteral("CODIGO"));
}

// Decides which search a typed text belongs to: "789%" is a code, "12A" is not. An empty text
// passes as a code too, so the callers test for that first.
bool TCadastroProdutos::EhCodigo(const QString& texto) {
  for (QChar c : texto)
    if (c != QLatin1Char('%') && !(c >= QLatin1Char('0') && c <= QLatin1Char('9'))) return false;
  return true;
}

// Reopens the list within the current store and without kits; a null CODLOJA or KIT counts as 0.
// `condicao` and `ordem` become part of the SQL text, so the callers here pass fixed fragments and
// hand the searched value over as :codigo. An invalid `parametro` means the condition has no
// :codigo.
void TCadastroProdutos::abreLista(const QString& condicao, const QVariant& parametro, const QString& ordem) {
  TBProdutos->Close();
  TBProdutos->SetSQL(
      QStringLiteral("select ") + colunasLista_ +
      QStringLiteral(" from PRODUTOS where coalesce(CODLOJA,0) = :LOJA and coalesce(KIT,0) = 0 "
                     "and ") +
      condicao + QStringLiteral(" order by ") + ordem);
  TBProdutos->ParamByName(QStringLiteral("LOJA")).SetAsInteger(loja());
  if (parametro.isValid()) TBProdutos->ParamByName(QStringLiteral("codigo")).Value = parametro;
  TBProdutos->Open();
  if (zun::data::TField* f = TBProdutos->FindField(QStringLiteral("PRECOVENDA")))
    f->DisplayFormat = QStringLiteral("R$ ###,###,##0.00");
  if (zun::data::TField* f = TBProdutos->FindField(QStringLiteral("ESTOQUE")))
    f->DisplayFormat = QStringLiteral("###,###,##0.000");
}

// Searches by code and tells the caller what to do next. One match is to be edited, under the code
// found, which for a pattern such as "789%" differs from the text typed. No match for a full code
// proposes a new product with it. Several matches, or none for a pattern, leave the default
// action. Text that is empty or not a code changes neither the list nor Pesquisou.
TCadastroProdutos::TProximo TCadastroProdutos::PesquisaCodigo(const QString& texto) {
  TProximo r;
  if (texto.trimmed().isEmpty() || !EhCodigo(texto)) return r;
  const bool padrao = texto.contains(QLatin1Char('%'));
  abreLista(padrao ? QStringLiteral("CODIGO like :codigo") : QStringLiteral("CODIGO = :codigo"), texto,
            QStringLiteral("CODIGO"));
  const int linhas = TBProdutos->RecordCount();
  if (linhas == 1) {
    r.acao = TProximo::Editar;
    r.codigo = TBProdutos->FieldByName(QStringLiteral("CODIGO")).AsString();
  } else if (linhas == 0 && !padrao) {
    r.acao = TProximo::Novo;
    r.codigo = texto;
  }
  Pesquisou = linhas > 0;
  return r;
}

// Takes the texts that PesquisaCodigo turns down. Without a % the text matches the start of the
// name: "arroz" becomes "ARROZ%". With one, its own pattern is kept, so "%arroz" becomes "%ARROZ"
// and finds names that end that way.
void TCadastroProdutos::PesquisaNome(const QString& texto) {
  if (texto.trimmed().isEmpty() || EhCodigo(texto)) return;
  QString padrao = texto.toUpper();
  if (!padrao.contains(QLatin1Char('%'))) padrao += QLatin1Char('%');
  abreLista(QStringLiteral("upper(NOME) like :codigo"), padrao, QStringLiteral("NOME"));
  Pesquisou = !TBProdutos->IsEmpty();
}

void TCadastroProdutos::PesquisaPreco(double preco) {
  // Rounded to four decimals before the comparison with the stored price: 12.34567 becomes
  // 12.3457, while 0.00004 becomes 0 and starts no search.
  const double p = std::round(preco * 10000.0) / 10000.0;
  if (p <= 0) return;
  abreLista(QStringLiteral("PRECOVENDA = :codigo"), p, QStringLiteral("NOME"));
  Pesquisou = !TBProdutos->IsEmpty();
}

bool TCadastroProdutos::Editando() const {
  const TDataSetState s = TBPEdit->State();
  return s == TDataSetState::dsEdit || s == TDataSetState::dsInsert;
}

bool TCadastroProdutos::Inserindo() const { return TBPEdit->State() == TDataSetState::dsInsert; }

// Finds the key by code within the current store and puts that product in edit state. If several
// share the code, the lowest CODPRODUTO is taken. When none is found it returns before TBPEdit is
// touched, so an edit in progress goes on.
bool TCadastroProdutos::AbreProduto(const QString& codigo) {
  TLXQuery q(this, dados_.ZConnection1);
  q.SetSQL(
      QStringLiteral("select first 1 CODPRODUTO from PRODUTOS where CODIGO = :CODIGO and "
                     "coalesce(CODLOJA,0) = :LOJA order by CODPRODUTO"));
  q.ParamByName(QStringLiteral("CODIGO")).SetAsString(codigo);
  q.ParamByName(QStringLiteral("LOJA")).SetAsInteger(loja());
  q.Open();
  if (q.IsEmpty()) return false;
  const int id = q.Fields(0).AsInteger();
  q.Close();
  if (Editando()) TBPEdit->Cancel();
  Acoes = TAcoes::Editando;
  TBPEdit->Close();
  TBPEdit->ParamByName(QStringLiteral("ID")).SetAsInteger(id);
  TBPEdit->Open();
  TBPEdit->Edit();
  return true;
}

bool TCadastroProdutos::NovoProduto(const QString& codigo) {
  if (codigo.contains(QLatin1Char('%'))) return false;
  if (Editando()) TBPEdit->Cancel();
  Acoes = TAcoes::Inserindo;
  // Append needs an open dataset; it is opened with -1 because there is no product to load. Append
  // then runs OnNewRecord, which assigns the key.
  if (!TBPEdit->Active()) {
    TBPEdit->ParamByName(QStringLiteral("ID")).SetAsInteger(-1);
    TBPEdit->Open();
  }
  TBPEdit->Append();
  TBPEdit->FieldByName(QStringLiteral("CODIGO")).SetAsString(codigo);
  return true;
}

// Refuses a record by throwing ERecusa at the first rule broken, which stops the post when called
// from BeforePost. The limits themselves are accepted: a price of 99999 passes and 99999.01 does
// not; a commission of 100 passes.
void TCadastroProdutos::ValidaProduto(TDataSet& d) {
  if (d.FieldByName(QStringLiteral("NOME")).AsString().isEmpty())
    throw ERecusa(QStringLiteral("O nome do produto é inválido"), QStringLiteral("edNome"));
  if (d.FieldByName(QStringLiteral("TRIBUTOSAIDA")).AsString().trimmed().isEmpty())
    throw ERecusa(QStringLiteral("ICMS de venda inválido"), QStringLiteral("cbICMS"));
  if (d.FieldByName(QStringLiteral("PRECOCOMPRA")).AsFloat() > 99999)
    throw ERecusa(QStringLiteral("Preço de compra é inválido"), QStringLiteral("edPrecoCompra"));
  if (d.FieldByName(QStringLiteral("PRECOVENDA")).AsFloat() > 99999)
    throw ERecusa(QStringLiteral("Preço de venda é inválido"), QStringLiteral("edPrecoVenda"));
  if (d.FieldByName(QStringLiteral("COMISSAO")).AsFloat() > 100)
    throw ERecusa(QStringLiteral("Comissão inválida"), QString());
}

// Stamps the record with date, user and store. MODIFICADO = 1 is what ContaItensPDV counts, so
// each post puts the product among those.
void TCadastroProdutos::MarcaAlteracao(TDataSet& d) {
  d.FieldByName(QStringLiteral("DATAMODIFICACAO")).SetAsDateTime(TDateTime::Today());
  d.FieldByName(QStringLiteral("MODIFICADO")).SetAsInteger(1);
  int usuario = dados_.codigousuarioatual;
  if (dados_.TBUsuarios && dados_.TBUsuarios->Active() && !dados_.TBUsuarios->IsEmpty())
    usuario = dados_.TBUsuarios->FieldByName(QStringLiteral("CODUSUARIO")).AsInteger();
  d.FieldByName(QStringLiteral("RESPALT")).SetAsInteger(usuario);
  const int lojaConfig = dados_.TBConfig->Active()
                             ? dados_.TBConfig->FieldByName(QStringLiteral("CODLOJA")).AsInteger()
                             : loja();
  d.FieldByName(QStringLiteral("CODLOJA")).SetAsInteger(lojaConfig);
  // abreLista leaves kits out, so 0 keeps the product visible to the searches.
  d.FieldByName(QStringLiteral("KIT")).SetAsInteger(0);
  d.FieldByName(QStringLiteral("CHKATUALIZADO")).SetAsInteger(1);
  if (d.FieldByName(QStringLiteral("DESATIVADO")).IsNull())
    d.FieldByName(QStringLiteral("DESATIVADO")).SetAsInteger(0);
  d.FieldByName(QStringLiteral("DATAALTPRECOCUSTO")).SetAsDateTime(TDateTime::Now());
}

void TCadastroProdutos::antesDeGravarLista(TDataSet& d) {
  ValidaProduto(d);
  MarcaAlteracao(d);
}

// Posts the edit, then sets IDGRADE with a statement of its own, according to whether the product
// has GRADEPROD rows. If BeforePost refuses the record, the exception leaves from Post and neither
// the update nor the signal takes place.
void TCadastroProdutos::Grava() {
  if (!Editando()) return;
  TBPEdit->Post();
  const int chave = UltimoID;
  dados_.IB_DSQL_Geral->SetCommandText(
      QStringLiteral("update produtos set IDGRADE = :IDGRADE where CODPRODUTO = :CODPRODUTO"));
  dados_.IB_DSQL_Geral->ParamByName(QStringLiteral("IDGRADE")).SetAsInteger(TemGrade(chave) ? 1 : 0);
  dados_.IB_DSQL_Geral->ParamByName(QStringLiteral("CODPRODUTO")).SetAsInteger(chave);
  dados_.IB_DSQL_Geral->Execute();
  emit contagemMudou(ContaItensPDV());
}

void TCadastroProdutos::Cancela() {
  if (Editando()) TBPEdit->Cancel();
}

// Flips DESATIVADO in the edit buffer and returns the new value: 1 becomes 0, any other value
// becomes 1. It reaches the table when the edit is posted.
int TCadastroProdutos::AlternaBloqueio() {
  if (!Editando()) TBPEdit->Edit();
  zun::data::TField& f = TBPEdit->FieldByName(QStringLiteral("DESATIVADO"));
  const int novo = f.AsInteger() == 1 ? 0 : 1;
  f.SetAsInteger(novo);
  return novo;
}

bool TCadastroProdutos::TemGrade(int codproduto) {
  TLXQuery q(this, dados_.ZConnection1);
  q.SetSQL(QStringLiteral("select count(1) from GRADEPROD where CODPRODUTO = :CODPRODUTO"));
  q.ParamByName(QStringLiteral("CODPRODUTO")).SetAsInteger(codproduto);
  q.Open();
  return q.Fields(0).AsInteger() > 0;
}

// Makes the product's stock the sum of its GRADEPROD quantities: rows of 3, 5 and 2 give ESTOQUE
// 10. Without rows ESTOQUE is left as it is and just IDGRADE becomes 0. The values wait in TBPEdit
// until the post.
void TCadastroProdutos::AtualizaGrade() {
  const int chave = TBPEdit->FieldByName(QStringLiteral("CODPRODUTO")).AsInteger();
  if (!Editando()) TBPEdit->Edit();
  if (!TemGrade(chave)) {
    TBPEdit->FieldByName(QStringLiteral("IDGRADE")).SetAsInteger(0);
    return;
  }
  TLXQuery q(this, dados_.ZConnection1);
  q.SetSQL(QStringLiteral("select SUM(QUANTIDADE) TOTAL from GRADEPROD where CODPRODUTO=:CODPRODUTO"));
  q.ParamByName(QStringLiteral("CODPRODUTO")).SetAsInteger(chave);
  q.Open();
  TBPEdit->FieldByName(QStringLiteral("ESTOQUE")).SetAsFloat(q.Fields(0).AsFloat());
  TBPEdit->FieldByName(QStringLiteral("IDGRADE")).SetAsInteger(1);
}

// Looks in the records already loaded, so a closed lookup answers false even for a code the table
// has.
bool TCadastroProdutos::CSTExiste(const QString& cst) {
  return TBCadSibTrib->Active() &&
         TBCadSibTrib->Lookup(QStringLiteral("CLFISCAL"), {cst}, QStringLiteral("CLFISCAL")).isValid();
}

bool TCadastroProdutos::InsereCST(const QString& cst) {
  if (cst.size() != 3) return false;
  if (!TBCadSibTrib->Active()) TBCadSibTrib->Open();
  TBCadSibTrib->Append();
  TBCadSibTrib->FieldByName(QStringLiteral("CLFISCAL")).SetAsString(cst);
  // The first character is the origin and the other two the taxation: "060" gives "0" and "60".
  TBCadSibTrib->FieldByName(QStringLiteral("ORIGEMMERCADORIA")).SetAsString(cst.left(1));
  TBCadSibTrib->FieldByName(QStringLiteral("TRIBUTACAOICMS")).SetAsString(cst.mid(1, 2));
  try {
    TBCadSibTrib->Post();
  } catch (...) {
    // Leaves insert state before the error goes on to the caller; otherwise the half-made record
    // would stay pending in the lookup.
    TBCadSibTrib->Cancel();
    throw;
  }
  return true;
}

bool TCadastroProdutos::NCMExiste(const QString& ncm) {
  return TBNCM->Active() && TBNCM->Lookup(QStringLiteral("NCM"), {ncm}, QStringLiteral("NCM")).isValid();
}

void TCadastroProdutos::InsereNCM(const QString& ncm, const QString& descricao) {
  if (!TBNCM->Active()) TBNCM->Open();
  TBNCM->Append();
  TBNCM->FieldByName(QStringLiteral("NCM")).SetAsString(ncm);
  TBNCM->FieldByName(QStringLiteral("DESCRICAO")).SetAsString(descricao);
  try {
    TBNCM->Post();
  } catch (...) {
    TBNCM->Cancel();
    throw;
  }
  dados_.Salva(TBNCM);
  // calcula may have cached 0 for this code while it was unknown; removing the entry makes it read
  // the rate again.
  aliquotaNcm_.remove(ncm);
}

int TCadastroProdutos::ContaItensPDV() {
  TLXQuery q(this, dados_.ZConnection1);
  q.SetSQL(QStringLiteral("select count(1) registros from produtos where modificado=1"));
  q.Open();
  return q.Fields(0).AsInteger();
}

// The letter completes the setting's name: 'A' reads DESCPRECOA and, if that is empty, gives
// "Revenda A".
QString TCadastroProdutos::CaptionRevenda(QChar letra) {
  const QString t = dados_.campoconfigstring(QStringLiteral("DESCPRECO") + letra);
  return t.isEmpty() ? QStringLiteral("Revenda ") + letra : t;
}

QList<TItemTributo> TCadastroProdutos::CarregaTributos() {
  QList<TItemTributo> itens;
  TLXQuery q(this, dados_.ZConnection1);
  q.SetSQL(QStringLiteral("SELECT CODTRIBUTO, VALOR, TIPO,INDICE FROM TRIBUTOS order by valor"));
  q.Open();
  for (q.First(); !q.Eof(); q.Next())
    itens << ItemTributo(q.FieldByName(QStringLiteral("VALOR")).AsFloat(),
                         q.FieldByName(QStringLiteral("TIPO")).AsString());
  itens << ItensTributoFixos();
  return itens;
}

double TCadastroProdutos::AliquotaSaida() {
  if (!TBPEdit->Active() || TBPEdit->IsEmpty()) return 0;
  return aliquota(dados_, TBPEdit->FieldByName(QStringLiteral("TRIBUTOSAIDA")).AsString());
}

TConfigFiguras TCadastroProdutos::ConfigFiguras() {
  TConfigFiguras c;
  TLXQuery* cf = dados_.TBConfig;
  if (!cf->Active()) {
    // A settings table that cannot be opened raises no error here: `aberta` ends up false and the
    // figures are returned at their defaults.
    try {
      cf->Open();
    } catch (const std::exception&) {
    }
  }
  c.aberta = cf->Active() && !cf->IsEmpty();
  if (!c.aberta) return c;
  c.pis = campoReal(*cf, "PIS");
  c.cofins = campoReal(*cf, "COFINS");
  c.impRenda = campoReal(*cf, "IMP_RENDA");
  c.contrSocial = campoReal(*cf, "CONTR_SOCIAL");
  c.despOperar = campoReal(*cf, "DESPE_OPERAR");
  c.calcMargRealEstimado = campoTexto(*cf, "CALCMARG_REAL_ESTIMADO");
  c.formMargBruta = campoTexto(*cf, "FORMMARGBRUTA");
  c.formPrecoCusto = campoTexto(*cf, "FORMPRECOCUSTO");
  c.formCustoComer = campoTexto(*cf, "FORMCUSTOCOMER");
  c.formPrecoSuger = campoTexto(*cf, "FORMPRECOSUGER");
  return c;
}

// Runs as OnCalcFields of TBPEdit: gathers the record's values, the output rate, the national rate
// and the settings, leaves the arithmetic to CalculaFiguras and writes the results to the
// calculated fields.
void TCadastroProdutos::calcula(TDataSet& d) {
  TValoresProduto p;
  p.precoCompra = campoReal(d, "PRECOCOMPRA");
  p.precoVenda = campoReal(d, "PRECOVENDA");
  p.icmsEntrada = campoReal(d, "ICMSENTRADA");
  p.ipiEntrada = campoReal(d, "IPIENTRADA");
  p.margemIdeal = campoReal(d, "MARGEMIDEAL");
  p.comissao = campoReal(d, "COMISSAO");
  p.tributoSaida = campoTexto(d, "TRIBUTOSAIDA");
  p.situacaoTributaria = campoTexto(d, "SITUACAOTRIBUTARIA");
  p.aliquotaSaida = aliquota(dados_, p.tributoSaida);
  // Rates are cached by the first eight characters of CODIGONCM, so recalculating a record does
  // not query TIPI each time. A code without a row is cached as 0 as well.
  const QString ncm = campoTexto(d, "CODIGONCM").left(8);
  auto it = aliquotaNcm_.find(ncm);
  if (it == aliquotaNcm_.end()) {
    TLXQuery q(this, dados_.ZConnection1);
    q.SetSQL(QStringLiteral("select ALIQUOTANACIONAL from tipi where ncm=:ncm"));
    q.ParamByName(QStringLiteral("ncm")).SetAsString(ncm);
    q.Open();
    it = aliquotaNcm_.insert(ncm, q.IsEmpty() ? 0.0 : q.Fields(0).AsFloat());
  }
  p.aliquotaNacional = *it;
  const TFigurasProduto f = CalculaFiguras(p, ConfigFiguras(), TAvaliadores::Do(dados_));
  d.FieldByName(QStringLiteral("IMPOSTOAPROXIMADO")).SetAsFloat(f.impostoAproximado);
  d.FieldByName(QStringLiteral("MARGEMREAL")).SetAsString(f.margemReal);
  d.FieldByName(QStringLiteral("PRECOCUSTOCALC")).SetAsFloat(f.precoCustoCalc);
  d.FieldByName(QStringLiteral("PRECOSUGERIDO")).SetAsFloat(f.precoSugerido);
  if (f.validaTributo) d.FieldByName(QStringLiteral("VALIDATRIBUTO")).SetAsString(*f.validaTributo);
}
