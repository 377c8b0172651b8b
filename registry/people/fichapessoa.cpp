/*
 * Builds one SELECT that gathers a person's data for the sheet into a single row, and passes it to
 * the template viewer. The registry decides the table, the key column and any row filter through
 * TTabelaPessoa, and a switch picks how sales and open amounts are matched to the person. The
 * output columns have the same names for each registry handled here, so one template serves them.
 */
#include "registry/people/fichapessoa.h"

#include <QStringList>

// Joins text pieces: the column aliases, the conditions of the registry, then the lookups. The
// person's code never enters the text; it stays the parameter :codigo.
QString SqlFichaPessoa(TTabelaPessoas tabela) {
  // The columns the template reads under their names without underscores.
  static const char* const colunas[] = {"FISICA_JURIDICA",
                                        "END_COB_ENDERECO",
                                        "END_COB_CEP",
                                        "END_COB_BAIRRO",
                                        "END_COB_CIDADE",
                                        "REFBANC_AGENCIA1",
                                        "REFBANC_AGENCIA2",
                                        "REFBANC_FONE1",
                                        "REFBANC_FONE2",
                                        "OBSERVACOES",
                                        "EMAIL",
                                        "INSC_ESTADUAL",
                                        "INSC_MUNICIPAL",
                                        "NOME_RAZAOSOCIAL",
                                        "NOME_FANTASIA",
                                        "MODIFICADOPOR",
                                        "CONTREFCOM1",
                                        "CONTREFCOM2",
                                        "CADASTRADOPOR",
                                        "TIPOMORADIA",
                                        "RURAL_URBANO",
                                        "EMPRESATRAB_RAMOATIV",
                                        "CONTATOEMP_TRAB",
                                        "DATA_CADASTRADO",
                                        "CEP",
                                        "COD_CIDADE",
                                        "MODIFICADO",
                                        "BAIRRO",
                                        "ENDERECO",
                                        "DATANASCIMENTO",
                                        "CPF_CNPJ",
                                        "RG",
                                        "ORG_EXP",
                                        "FONE_RESIDENCIAL",
                                        "FONE_COMERCIAL",
                                        "FONE_FAX",
                                        "FONE_CELULAR",
                                        "FONE_CONTATO",
                                        "ATIVO",
                                        "BLOQUEADO",
                                        "LIMITEDECREDITO",
                                        "SEXO",
                                        "ESTADOCIVIL",
                                        "PAI",
                                        "MAE",
                                        "SERASA",
                                        "SERASA_DATA",
                                        "SPC",
                                        "SPC_DATA",
                                        "CONTATO_NOME",
                                        "CONTATO_TELEFONE",
                                        "CONTATO_CELULAR",
                                        "NOME_CONJUGE",
                                        "QUANT_DEPENDENTES",
                                        "CASAPROPRIA",
                                        "TEMPOMORADIA",
                                        "RENDAMENSAL",
                                        "REFCOMERCIAL1",
                                        "REFCOMERCIAL2",
                                        "REFERCOMFONE1",
                                        "REFERCOMFONE2",
                                        "REFPESSOAL1",
                                        "REFPESSOAL2",
                                        "COD_REF_BANC1",
                                        "COD_REF_BANC2",
                                        "REFPESSOALFONE1",
                                        "REFPESSOALFONE2"};
  QStringList campos;
  for (const char* c : colunas) {
    const QString coluna = QLatin1String(c);
    // The alias is the column in lower case without underscores: END_COB_ENDERECO gives
    // "p.END_COB_ENDERECO as endcobendereco". A column added to the list gets its alias by the
    // same rule.
    QString nome = coluna.toLower();
    nome.remove(QLatin1Char('_'));
    campos << QStringLiteral("p.") + coluna + QStringLiteral(" as ") + nome;
  }
  // DATA_MODIFICADO keeps its underscore: the template reads it so.
  campos << QStringLiteral("p.DATA_MODIFICADO as data_modificado");
  // t.filtro is appended straight after ":codigo", so it has to be empty or begin with its own "
  // and".
  const TTabelaPessoa& t = TTabelaPessoa::De(tabela);
  // The subselects below name this key of the outer row, so each figure is computed for the
  // selected person and not for the whole table.
  const QString k = QStringLiteral("p.") + t.chave;
  // The person's documents of VENDA and its open amount.
  QString vendas, aberto, boleto = QStringLiteral("cast(null as varchar(60))");
  // A new TTabelaPessoas value needs its own case: without one, vendas and aberto stay empty and
  // the subselects are no longer valid SQL.
  switch (tabela) {
    case TTabelaPessoas::Clientes:
      vendas = QStringLiteral("v.COD_CLI = ") + k;
      // A sum over no rows is null; the coalesce makes it 0 for a client with nothing open.
      aberto = QStringLiteral("select coalesce(sum(r.VALOR), 0) from CONTASRECEBER r where r.COD_CLI = ") +
               k + QStringLiteral(" and r.QUITADO = 0");
      // The other registries keep the typed null set above, so the column nomeboleto exists
      // whichever registry asks.
      boleto = QStringLiteral("p.NOMEBOLETO");
      break;
    case TTabelaPessoas::Fornecedores:
    case TTabelaPessoas::Transportadoras:
    case TTabelaPessoas::Usuarios: {
      const bool transportadora = tabela == TTabelaPessoas::Transportadoras;
      // A carrier is found through its own column of VENDA, the other two through COD_CLI.
      // Suppliers also require TIPOCLIFORN = 0; for Usuarios the code is the whole condition.
      vendas = transportadora
                   ? QStringLiteral("v.TRANSPORTADORA = ") + k
                   : QStringLiteral("v.COD_CLI = ") + k +
                         (tabela == TTabelaPessoas::Fornecedores ? QStringLiteral(" and v.TIPOCLIFORN = 0")
                                                                 : QString());
      // COD_FORN is matched for all three registries, so the kind keeps apart people who share a
      // code: 2 for Fornecedores, 3 for Usuarios, 4 for Transportadoras. The supplier's 2 here is
      // not the 0 tested on VENDA above.
      const int tipo = tabela == TTabelaPessoas::Fornecedores ? 2 : transportadora ? 4 : 3;
      aberto =
          QStringLiteral(
              "select coalesce(sum(r.VALOR), 0) from CONTASPR r where r.COD_FORN = %1 and r.TIPOCLIFORN = %2 "
              "and r.RD = 0 and r.FECHOUCAIXA = 0")
              .arg(k)
              .arg(tipo);
      break;
    }
  }
  // The latest date and the largest total come from separate subselects, so they may belong to
  // different sales; both are null without a matching sale. CIDADES is joined twice, for the main
  // and the billing city, and BANCOS twice, for the two references. They are left joins so that a
  // missing city or bank gives nulls instead of dropping the person. A FISICA_JURIDICA other than
  // 'J', null included, reads as 'física'.
  return QStringLiteral("select first 1 ") + k + QStringLiteral(" as codcli, p.FOTO as foto, ") +
         QStringLiteral("(select max(v.DATAVENDA) from VENDA v where ") + vendas +
         QStringLiteral(") as dataultimacompra, (select max(v.VALORTOTAL) from VENDA v where ") + vendas +
         QStringLiteral(") as valormaiorcompra, (") + aberto + QStringLiteral(") as contasemaberto, ") +
         boleto +
         QStringLiteral(
             " as nomeboleto, case when p.FISICA_JURIDICA = 'J' then 'jurídica' else 'física' end as pessoa, "
             "ci.CIDADE as cidade, ci.ESTADO as estado, cc.CIDADE as cidadecobranca, cc.ESTADO as "
             "estadocobranca, "
             "b1.BANCO as bancoref1, b2.BANCO as bancoref2, ") +
         campos.join(QStringLiteral(", ")) + QStringLiteral(" from ") + t.tabela +
         QStringLiteral(
             " p left join CIDADES ci on ci.COD_CIDADE = p.COD_CIDADE left join CIDADES cc on cc.COD_CIDADE "
             "= "
             "p.END_COB_CIDADE left join BANCOS b1 on b1.CODBANCO = p.COD_REF_BANC1 left join BANCOS b2 on "
             "b2.CODBANCO = p.COD_REF_BANC2 where ") +
         k + QStringLiteral(" = :codigo") + t.filtro;
}

// The name "codigo" given here must match the :codigo of the statement.
void ImprimeFichaPessoa(int codigo, TTabelaPessoas tabela) {
  MostraModeloPessoa(QStringLiteral("rel\\fichacliente.fr3"), SqlFichaPessoa(tabela),
                     {{QStringLiteral("codigo"), codigo}});
}
