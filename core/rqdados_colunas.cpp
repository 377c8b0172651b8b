// The column lists of the data module: product columns of the point of sale, the product,
// supplier and carrier searches and the document columns of VENDA.
#include "core/rqdados_colunas.h"

// Builds the fixed SELECT texts that other parts of the program load into their queries, one
// function for each list. Nothing here touches the database or keeps state: a function returns its
// text, and the caller adds any condition, binds the parameters and opens the query. Some texts
// stop after the table name, some already hold a where clause, and the configuration one is
// complete, so the way to extend a text depends on its ending. Readers find fields by the column
// names and aliases, so renaming one here breaks them at run time, not at compile time.
QByteArray ColunasProdutosPdv() {
  // The unit name and its PARTICIONAR flag come from subselects, so a product whose CODUNIDADE has
  // no match still gives a row, with both columns null. The price is returned as PRECOVENDAO, the
  // name that TBProdutosCalcFields reads before it fills PRECOVENDA.
  return QByteArrayLiteral(
      "select COALESCE(P.IAT,'A') IAT, COALESCE(P.IPPT,'T') IPPT, P.FOTO, P.FOTO FOTOSETOR, P.CANCELADO,\r\n"
      "  P.CODPRODUTO, P.IDGRADE, p.PREVENDAA, P.PERGUNTA2PRECOSPDV, P.PROMOCAO, p.EMDOBROPROMOCAO,\r\n"
      "  p.EMDOBROINICIO, p.EMDOBROFIM, p.EMDOBROTOLERANCIA, P.TOTALIZANOPDV, P.PESOEMBALAGEM,\r\n"
      "  P.TIRARTARANAPESAGEMPDV, P.VAIPARACOZINHA, P.VAIPARACOZINHA2, P.VAIPARACOZINHA3, P.NOME,\r\n"
      "  (select U.UNIDADE FROM UNIDADES U WHERE (U.CODUNIDADE=P.CODUNIDADE)) UNIDADE,\r\n"
      "  (select U.PARTICIONAR FROM UNIDADES U WHERE (U.CODUNIDADE=P.CODUNIDADE)) PARTICIONAR,\r\n"
      "  P.PROMINICDATA, P.PROMINICHORA, P.PROMFIMDATA, P.PROMFIMHORA, P.PRECOPROM, P.NOMEPEQ, P.CODIGO,\r\n"
      "  P.PRECOVENDA PRECOVENDAO, P.CODUNIDADE, P.TRIBUTOSAIDA, P.PESAGEM, P.PRECOCOMPRA, P.COMISSAO,\r\n"
      "  P.DECOMPORKIT, P.KIT\r\n"
      "from PRODUTOS P\r\n"
      "where P.CODLOJA=0 ");
}

QByteArray ColunasPesquisaProdutos() {
  // DESATIVADO goes out twice, under its own name and as cancelado. The label name falls back to
  // nomepeq only when nomeetiqueta is null; an empty text stays empty. More conditions must start
  // with "and", because the where clause is already open.
  return QByteArrayLiteral(
      "select pr.DATAULTIMAVENDA as ultimavenda, pr.codproduto, pr.desativado, pr.datamodificacao,\r\n"
      "  pr.respalt, pr.comissao, pr.TIRARTARANAPESAGEMPDV, pr.pesoembalagem, pr.margemideal, pr.nome,\r\n"
      "  pr.nomepeq, coalesce(pr.nomeetiqueta,pr.nomepeq) as nomeetiqueta, pr.icmsentrada, "
      "pr.tributosaida,\r\n"
      "  pr.DESATIVADO as cancelado, pr.pesagem, pr.codigo, pr.ipientrada, pr.precovenda, pr.precocompra,\r\n"
      "  pr.estoque\r\n"
      "from produtos pr\r\n"
      "where coalesce(pr.codloja,0)=:codloja ");
}

QByteArray ColunasNotas() {
  // The blank after venda keeps an appended "where" apart from the table name. Without a condition
  // the statement reads every row of the table.
  return QByteArrayLiteral(
      "select sequenciacompra, confirmada, dataconfirmacao, MODULODEORIGEM, horaconfirmacao,\r\n"
      "  IMPORTADAPARANFE, CONSUFINAL, TIPOATENDIMENTO, SOMAICMSTOTALNOTA, ICMSSUBST_SOMA_TOTAL_NOTA,\r\n"
      "  prefixoparcela, TIPOCLIFORN, lote, cefop, cefopsubst, sequenciaorcamento, INFADICIONALFISCO,\r\n"
      "  FORMADEEMISSAO, JUSTIFICATIVACONTINGENCIA, PROTOCOLOCANCELAMENTO, XMLCANCELAMENTO, "
      "primeiraparcela,\r\n"
      "  dataimportacao, tipopagamento, entrada, situacao, outrasdespesasforanota, basecalcipi, "
      "observacoes,\r\n"
      "  totalservicos, freteforanota, codvenda, naturezaoperacao, nota_emissao_data, nota_dtrecebimento,\r\n"
      "  CANCELAMENTONFE, entradasaida, horasaida, ufocorrencia, municipioocorrencia, tipoambiente, cdv,\r\n"
      "  valorpis, vii, DESCRICAOSTATUSNFE, saidaentrada, DESTINO, finnfe, totalcofins, transportadora,\r\n"
      "  ufplaca, placaveiculo, veictransp_rntc, modelofrete, basecalculoicms, valoricms, "
      "basecalcicmssubst,\r\n"
      "  valoricmssubst, valortotalprodutos, valorfrete, valorseguro, outrasdespacessorias, "
      "valortotalipi,\r\n"
      "  valortotalnota, modelos, serie, numero_ecf, statusnfe, cod_dav, num_fabricacao_ecf, "
      "mf_adicional,\r\n"
      "  tipo_ecf, gorjeta, couvert, marca_ecf, modelo_ecf, num_ccf_cupom, md5, codoperador, datavenda,\r\n"
      "  horavenda, FINALIDADEDAEMISSAO, vencimento, codloja, pago, prazovista, datapagamento, "
      "horapagamento,\r\n"
      "  resprecebimento, valorparcela, valortotal, valorpago, acrescimo_val, desconto_val, "
      "numeroparcelas,\r\n"
      "  NOTA_EMISSAO_HORA, arquivonfe, vendafinalizada, tiporegistro, valorcredtroca, codvendatroca,\r\n"
      "  nota_numero, numerocupomfiscal, pontorestauracao, refvenda, codmovpdv, cod_cli, cli_limite,\r\n"
      "  cli_finalizacao, codpdv\r\n"
      "from venda ");
}

QString ColunasConfiguracao() {
  // validaconfig looks up the perabc and form columns by name, and TBProdPesquisaBeforeOpen looks
  // up codloja, so they must stay in this list.
  return QStringLiteral(
      "select codloja, paginaweb, bol_especiedocumento, inscestad, pc_r_os, complemento, pc_r_venda_prod,\r\n"
      "  os_escolvend, fone_comercial, pc_d_comis_serv, tipoos, quebracax_receita, quebracax_despesa,\r\n"
      "  razaosocial, nomefantasia, logo, pis, formprecocusto, pc_d_diffpdv, arredondaparcela,\r\n"
      "  pc_c_compramerc, formtotalnotaentr, formtotalnota, formnotaforaestado, fax, perabc_a, perabc_b,\r\n"
      "  perabc_c, formbasecalcicmsestado, formbasecalcicmsfora, ramoatividade, formcustocomer, "
      "contapadrao,\r\n"
      "  mediadescpdv, estado, cofins, cnpj, telefone, endereco, bairro, imp_renda, contr_social, cidade,\r\n"
      "  formprecosuger, calcmarg_real_estimado, cep, email, despe_operar, formmargbruta, portasmtp,\r\n"
      "  endereconumero\r\n"
      "from confsistema where codloja=:codloja");
}

namespace {

// The columns both searches show (the supplier's with its contact), then the table.
QString ColunasPesquisaPessoa(bool representante, const QString& origem) {
  // Joins the pieces in order: common columns, the optional f.representante with its own comma,
  // phone and city columns, then origem. The origem text must name its table f. Inside the
  // subselects c is a local alias, so it does not clash with a c joined in origem. A row whose
  // city is not found gets null for city and state.
  return QStringLiteral(
             "select f.cod_forn,\r\n"
             "f.nome_razaosocial,\r\n"
             "f.endereco,\r\n"
             "f.email,\r\n"
             "f.bloqueado,\r\n"
             "f.bairro,\r\n"
             "f.cep,\r\n"
             "f.fone_comercial,\r\n"
             "f.cpf_cnpj,\r\n"
             "f.insc_estadual,\r\n") +
         (representante ? QStringLiteral("f.representante,\r\n") : QString()) +
         QStringLiteral(
             "f.fone_fax,\r\n"
             "(select c.cidade from cidades c where c.cod_cidade=f.cod_cidade) cidade,\r\n"
             "(select c.estado from cidades c where c.cod_cidade=f.cod_cidade) estado\r\n") +
         origem;
}

}  // namespace

QString ColunasPesquisaFornecedores() {
  // The outer join keeps suppliers without a city. The text ends without a blank, so an added
  // condition must bring its own separator.
  return ColunasPesquisaPessoa(true,
                               QStringLiteral("from fornecedores f\r\n"
                                              "left outer join cidades c on c.cod_cidade=f.cod_cidade"));
}

QString ColunasPesquisaTransportadoras() {
  // These rows have no representante column, so code shared with the supplier search must not look
  // that field up here.
  return ColunasPesquisaPessoa(false, QStringLiteral("from transportadora f"));
}
