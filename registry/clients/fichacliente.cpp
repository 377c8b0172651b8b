#include "registry/clients/fichacliente.h"

#include <QStringList>

#include "registry/people/relatoriopessoa.h"

QString SqlFichaCliente() {
  // The CLIENTES columns the template reads under their names without underscores.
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
                                        "NOMEBOLETO",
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
    QString nome = coluna.toLower();
    nome.remove(QLatin1Char('_'));
    campos << QStringLiteral("c.") + coluna + QStringLiteral(" as ") + nome;
  }
  // DATA_MODIFICADO keeps its underscore: the template reads it so.
  campos << QStringLiteral("c.DATA_MODIFICADO as data_modificado");
  return QStringLiteral(
             "select first 1 c.COD_CLI as codcli, c.FOTO as foto, "
             "(select max(v.DATAVENDA) from VENDA v where v.COD_CLI = c.COD_CLI) as dataultimacompra, "
             "(select max(v.VALORTOTAL) from VENDA v where v.COD_CLI = c.COD_CLI) as valormaiorcompra, "
             "(select coalesce(sum(r.VALOR), 0) from CONTASRECEBER r where r.COD_CLI = c.COD_CLI and "
             "r.QUITADO = 0) "
             "as contasemaberto, "
             "case when c.FISICA_JURIDICA = 'J' then 'jurídica' else 'física' end as pessoa, "
             "ci.CIDADE as cidade, ci.ESTADO as estado, cc.CIDADE as cidadecobranca, cc.ESTADO as "
             "estadocobranca, "
             "b1.BANCO as bancoref1, b2.BANCO as bancoref2, ") +
         campos.join(QStringLiteral(", ")) +
         QStringLiteral(
             " from CLIENTES c left join CIDADES ci on ci.COD_CIDADE = c.COD_CIDADE left join CIDADES cc on "
             "cc.COD_CIDADE = c.END_COB_CIDADE left join BANCOS b1 on b1.CODBANCO = c.COD_REF_BANC1 left "
             "join "
             "BANCOS b2 on b2.CODBANCO = c.COD_REF_BANC2 where c.COD_CLI = :codigo");
}

void ImprimeFichaCliente(int codcli) {
  MostraModeloPessoa(QStringLiteral("rel\\fichacliente.fr3"), SqlFichaCliente(),
                     {{QStringLiteral("codigo"), codcli}});
}
