/*
 * Collects from the database what an NF-e is built from and can renumber the items of a document.
 * CarregaDadosNFe drives the load: it takes keys from the document row already held in its
 * argument, fills the emitter, party and carrier, then rebuilds the lists, using small helpers
 * that read columns by name. The queries made here share the connection of the TRQDados passed in.
 * RenumeraItensNota is separate and is the one function here that writes; the load does not call
 * it, so it has to run first if the loaded items are to carry the new numbers.
 */
#include "workbench/dadosnfe.h"

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "documents/comandos.h"
#include "documents/totaisnota.h"
#include "platform/data/transacao.h"

namespace {

using zun::documentos::Executa;
using zun::documentos::ValorConsulta;

// The first of the columns that the row has (tables of different installations name some
// columns apart).
QString texto(const TLXQuery& q, std::initializer_list<const char*> colunas) {
  // The first column that exists decides, even when its value is blank: a row with an empty
  // CPF_CNPJ gives an empty text and CPF_CGC is not tried.
  for (const char* c : colunas)
    if (zun::data::TField* f = q.FindField(QLatin1String(c))) return f->AsString().trimmed();
  return {};
}

int inteiro(const TLXQuery& q, std::initializer_list<const char*> colunas) {
  // Same rule as in texto: an existing column holding 0 ends the search, so a 0 result does not
  // tell a missing column from a stored zero.
  for (const char* c : colunas)
    if (zun::data::TField* f = q.FindField(QLatin1String(c))) return f->AsInteger();
  return 0;
}

int municipio(TRQDados& dados, int codcidade) {
  return ValorConsulta(dados, QStringLiteral("select CODMUNICIPIO from CIDADES where COD_CIDADE = :c"),
                       {codcidade})
      .toInt();
}

// Serves clients, suppliers and carriers alike, hence the alternative column names. The statement
// passed in must have a parameter named c; a code without a row returns the record with its
// defaults, not an error.
TPessoaNFe pessoa(TRQDados& dados, const QString& sql, int codigo) {
  TPessoaNFe p;
  TLXQuery q(nullptr, dados.ZConnection1);
  q.SetSQL(sql);
  q.ParamByName(QStringLiteral("c")).SetAsInteger(codigo);
  q.Open();
  if (q.IsEmpty()) return p;
  p.CPF_CNPJ = texto(q, {"CPF_CNPJ", "CPF_CGC"});
  p.INSC_ESTADUAL = texto(q, {"INSC_ESTADUAL", "RG_IE"});
  p.INSCRICAOPESSOAFISICA = texto(q, {"INSCRICAOPESSOAFISICA"});
  p.FISICA_JURIDICA = texto(q, {"FISICA_JURIDICA"});
  p.SUFRAMA = texto(q, {"SUFRAMA"});
  p.NOME_RAZAOSOCIAL = texto(q, {"NOME_RAZAOSOCIAL"});
  p.FONE_COMERCIAL = texto(q, {"FONE_COMERCIAL", "FONE"});
  p.CEP = texto(q, {"CEP"});
  p.ENDERECO = texto(q, {"ENDERECO"});
  p.NUMERO = texto(q, {"NUMERO"});
  p.COMPLEMENTO = texto(q, {"COMPLEMENTO"});
  p.BAIRRO = texto(q, {"BAIRRO"});
  p.CIDADE = texto(q, {"CIDADE"});
  p.ESTADO = texto(q, {"ESTADO"});
  p.EMAIL = texto(q, {"EMAIL"});
  p.SITUACAOFISCAL = inteiro(q, {"SITUACAOFISCAL"});
  const int codcidade = inteiro(q, {"COD_CIDADE"});
  // A positive COD_CIDADE makes CIDADES the source of the municipality code, and the row's own
  // CODMUNICIPIO is then not consulted; that column counts only when the row has no city code.
  p.CODMUNICIPIO = codcidade > 0 ? municipio(dados, codcidade) : inteiro(q, {"CODMUNICIPIO"});
  // The city's name and UF from CIDADES take the place of the typed ones read above, so this must
  // come after them. A blank UF in CIDADES leaves the row's own ESTADO standing.
  if (codcidade > 0) {
    TLXQuery c(nullptr, dados.ZConnection1);
    c.SetSQL(QStringLiteral("select CIDADE, ESTADO from CIDADES where COD_CIDADE = :c"));
    c.ParamByName(QStringLiteral("c")).SetAsInteger(codcidade);
    c.Open();
    if (!c.IsEmpty()) {
      p.CIDADE = c.Fields(0).AsString().trimmed();
      if (!c.Fields(1).AsString().trimmed().isEmpty()) p.ESTADO = c.Fields(1).AsString().trimmed();
    }
  }
  return p;
}

}  // namespace

TEmitenteNFe EmitenteDaLoja(TRQDados& dados) {
  TEmitenteNFe e;
  TLXQuery q(nullptr, dados.ZConnection1);
  q.SetSQL(QStringLiteral("select * from CONFSISTEMA where CODLOJA = :c"));
  q.ParamByName(QStringLiteral("c")).SetAsInteger(dados.varcodigolojaatual);
  q.Open();
  if (q.IsEmpty()) return e;
  e.CNPJ = texto(q, {"CNPJ"});
  e.INSCESTAD = texto(q, {"INSCESTAD"});
  e.RAZAOSOCIAL = texto(q, {"RAZAOSOCIAL"});
  e.NOMEFANTASIA = texto(q, {"NOMEFANTASIA"});
  e.TELEFONE = texto(q, {"TELEFONE"});
  e.CEP = texto(q, {"CEP"});
  e.ENDERECO = texto(q, {"ENDERECO"});
  e.ENDERECONUMERO = texto(q, {"ENDERECONUMERO"});
  e.COMPLEMENTO = texto(q, {"COMPLEMENTO"});
  e.BAIRRO = texto(q, {"BAIRRO"});
  e.INSC_MUNICIPAL = texto(q, {"INSC_MUNICIPAL"});
  e.CNAEFISCAL = texto(q, {"CNAEFISCAL"});
  const QString optante = texto(q, {"OPTANTEDOSIMPLES"});
  // Read as text because an integer read would not separate a blank from a stored 0. Blank becomes
  // 3, the value for which Simples() is false.
  e.OPTANTEDOSIMPLES = optante.isEmpty() ? 3 : optante.toInt();
  const int codcidade = inteiro(q, {"COD_CIDADE"});
  TLXQuery c(nullptr, dados.ZConnection1);
  c.SetSQL(QStringLiteral("select CIDADE, ESTADO, CODMUNICIPIO from CIDADES where COD_CIDADE = :c"));
  c.ParamByName(QStringLiteral("c")).SetAsInteger(codcidade);
  c.Open();
  // Unlike in pessoa, the city has no fallback in the store's own row: without a match CIDADE,
  // ESTADO and CODCIDADE stay empty. CODCIDADE receives CODMUNICIPIO, not the internal COD_CIDADE
  // used for the search.
  if (!c.IsEmpty()) {
    e.CIDADE = c.Fields(0).AsString().trimmed();
    e.ESTADO = c.Fields(1).AsString().trimmed();
    e.CODCIDADE = c.Fields(2).AsString().trimmed();
  }
  return e;
}

QString NumeroECFCupom(TRQDados& dados, int idvenda) {
  const int codpdv =
      ValorConsulta(dados, QStringLiteral("select CODPDV from VENDA where CODVENDA = :v"), {idvenda}).toInt();
  const int ordem =
      ValorConsulta(dados, QStringLiteral("select NUMORDEMEQP from PDV where CODPDV = :p"), {codpdv}).toInt();
  // With CODPDV 4, a NUMORDEMEQP of 2 gives "2" and one of 0 gives "4".
  if (ordem != 0) return QString::number(ordem);
  return QString::number(codpdv != 0 ? codpdv : 1);
}

void RenumeraItensNota(TRQDados& dados, int codvenda) {
  QList<int> indices;
  {
    TLXQuery q(nullptr, dados.ZConnection1);
    // Distinct, so rows that share an INDICEVENDA count as one item and still share a number
    // afterwards.
    q.SetSQL(QStringLiteral("select distinct INDICEVENDA from PRODVENDA where CODVENDA = :v order by 1"));
    q.ParamByName(QStringLiteral("v")).SetAsInteger(codvenda);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) indices << q.Fields(0).AsInteger();
  }
  bool emOrdem = true;
  for (int i = 0; i < indices.size(); ++i) emOrdem = emOrdem && indices.at(i) == i + 1;
  // Indices 1, 2, 3 leave here without a transaction or a write, and so does a document without
  // items, since the loop never clears the flag.
  if (emOrdem) return;
  zun::data::TTransacaoEscopo escopo(*dados.ZConnection1);
  // Through negative numbers, so that no number is held twice on the way.
  const struct {
    const char *tabela, *documento, *indice;
  } tabelas[] = {{"PRODVENDA", "CODVENDA", "INDICEVENDA"},
                 {"GRADENOTA", "COD_NOT_E", "INDICE"},
                 {"PRODDESOSSA", "IDVENDA", "INDICE"}};
  // The old indices come from PRODVENDA alone and the same mapping is applied to each table, which
  // keeps grade rows and cut lines with their item. Indices 2, 5, 7 become -1, -2, -3 and then 1,
  // 2, 3. Writing directly, 0, 1 would turn 0 into 1 and then move both items to 2.
  for (const auto& t : tabelas) {
    for (int i = 0; i < indices.size(); ++i)
      Executa(dados,
              QStringLiteral("update %1 set %3 = :n where %2 = :v and %3 = :i")
                  .arg(QLatin1String(t.tabela), QLatin1String(t.documento), QLatin1String(t.indice)),
              {-(i + 1), codvenda, indices.at(i)});
    Executa(dados,
            QStringLiteral("update %1 set %3 = -%3 where %2 = :v and %3 < 0")
                .arg(QLatin1String(t.tabela), QLatin1String(t.documento), QLatin1String(t.indice)),
            {codvenda});
  }
  // Reached only after all three tables are done, so they change together.
  escopo.Commit();
}

void CarregaDadosNFe(TRQDados& dados, TDadosNFe& d) {
  const int cod = d.Venda.CODVENDA();
  d.Emitente = EmitenteDaLoja(dados);
  // TIPOCLIFORN 0 means a supplier and any other value a client; COD_CLI holds the code in both
  // cases, so the type must pick the table.
  const bool fornecedor = d.Venda.Inteiro(QStringLiteral("TIPOCLIFORN")) == 0;
  d.Pessoa = pessoa(dados,
                    fornecedor ? QStringLiteral("select * from FORNECEDORES where COD_FORN = :c")
                               : QStringLiteral("select * from CLIENTES where COD_CLI = :c"),
                    d.Venda.Inteiro(QStringLiteral("COD_CLI")));
  d.Transportadora = pessoa(dados, QStringLiteral("select * from TRANSPORTADORA where COD_FORN = :c"),
                            d.Venda.Inteiro(QStringLiteral("TRANSPORTADORA")));
  d.PLACAVEICULO = d.Venda.Texto(QStringLiteral("PLACAVEICULO"));
  d.UFPLACA = d.Venda.Texto(QStringLiteral("UFPLACA"));

  // This list and the ones below are emptied before being filled, so loading the same record twice
  // does not double the entries.
  d.Referencias.clear();
  {
    TLXQuery q(nullptr, dados.ZConnection1);
    q.SetSQL(QStringLiteral("select CHAVE from NOTASREFERENCIADAS where IDNOTA = :v"));
    q.ParamByName(QStringLiteral("v")).SetAsInteger(cod);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) d.Referencias << q.Fields(0).AsString().trimmed();
  }
  d.Cupons.clear();
  {
    TLXQuery q(nullptr, dados.ZConnection1);
    q.SetSQL(QStringLiteral("select IDVENDAORIGEM, NUMEROCUPOM, CCF from CUPONSNFE where IDNFE = :v"));
    q.ParamByName(QStringLiteral("v")).SetAsInteger(cod);
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
      d.Cupons.append(
          {q.Fields(0).AsInteger(), q.Fields(1).Value().toLongLong(), q.Fields(2).Value().toLongLong(), {}});
  }
  // Done once the coupon query is closed, because each coupon needs further queries of its own.
  for (TCupomReferenciado& c : d.Cupons) c.NumeroECF = NumeroECFCupom(dados, c.IDVENDAORIGEM);

  d.Volumes.clear();
  {
    TLXQuery q(nullptr, dados.ZConnection1);
    q.SetSQL(
        QStringLiteral("select IDVOLUME, QUANTIDADE, ESPECIE, MARCA, NUMERO, PESOLIQUIDO, PESOBRUTO from "
                       "VOLUMESTRANSP where IDNOTA = :v order by IDNOTA, IDVOLUME"));
    q.ParamByName(QStringLiteral("v")).SetAsInteger(cod);
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
      d.Volumes.append({q.Fields(0).AsInteger(),
                        q.Fields(1).AsFloat(),
                        q.Fields(2).AsString(),
                        q.Fields(3).AsString(),
                        q.Fields(4).AsString(),
                        q.Fields(5).AsFloat(),
                        q.Fields(6).AsFloat(),
                        {}});
  }
  // Seals belong to a volume within a note, so both keys are needed: IDVOLUME alone could match
  // another note's volume.
  for (TVolumeNFe& v : d.Volumes) {
    TLXQuery q(nullptr, dados.ZConnection1);
    q.SetSQL(QStringLiteral("select NUMEROLACRE from VOLUMELACRES where IDNOTA = :v and IDVOLUME = :i"));
    q.ParamByName(QStringLiteral("v")).SetAsInteger(cod);
    q.ParamByName(QStringLiteral("i")).SetAsInteger(v.IDVOLUME);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) v.Lacres << q.Fields(0).AsString().trimmed();
  }

  d.Parcelas.clear();
  TRepositorioParcelas parcelas(dados);
  for (const TLinhaParcela& l : parcelas.Linhas(cod)) {
    const QString forma =
        ValorConsulta(dados, QStringLiteral("select FORMA from FORMASPAGAM where CODFMPAG = :c"),
                      {l.CODFINALIZADORA})
            .toString();
    d.Parcelas.append({l, forma});
  }
  d.TotalParcelas = parcelas.Total(cod);
  d.Itens = ItensDaNota(dados, cod);
}
