// The datasets that the whole program shares: the store's accounts, the product views with
// their calculated prices, the plan-of-accounts parent, receivables by document and the
// receipt being printed.
#include <cmath>

#include "base/formato.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/data/memtable.h"

using zun::data::TDataSet;
using zun::data::TField;
using zun::data::TFieldType;

// Builds the datasets shared through the data module and supplies the event handlers that fill
// their parameters, defaults and calculated fields. This method must run before anything uses the
// datasets; it only defines them, and each is opened later by its user. On opening, a BeforeOpen
// handler binds the store where one is attached, and the OnCalcFields handlers then work out the
// price, stock or display text of the rows. Both price handlers rely on PromocaoVigente, which
// takes the time from AgoraDoPrograma, and the TBProdutos handler also opens TBTotalKit for kits.
void TRQDados::CriaDatasetsCompartilhados() {
  // The object name equals the member name, so the dataset can also be found by name among Qt
  // objects.
  auto consulta = [this](const char* nome, const QString& sql) {
    auto* q = new TLXQuery(this, ZConnection1);
    q->setObjectName(QLatin1String(nome));
    q->SetSQL(sql);
    return q;
  };

  TBContas = consulta(
      "TBContas",
      QStringLiteral(
          "select codcc, saldoinicial, resp, banco, conta, codloja, BOL_CONVENIO, padrao, "
          "BOL_MULTASDIAATRASO,\r\n"
          "  JUROSDIAATRASO, BOL_CODIGOCEDENTE, NUMEROBANCO, DIGITOCONTA, agencia, tipo, descricao,\r\n"
          "  BOL_DIRETORIOREMESSA, BOL_DIRETORIORETORNO, BOL_HOMOLOGACAO, BOL_IMPRIMIRMENSAGEMPADRAO,\r\n"
          "  BOL_LAYOUTREMESSA, BOL_NUMEROREMESSA, BOL_LECEDENTERETORNO, LAYOUTVERSAOARQUIVO, "
          "BANCO_DIGITO,\r\n"
          "  BANCO_LAYOUTVERSAOLOTE, BANCO_LOCALPAGAMENTO, BANCO_NOME, BANCO_NUMERO, "
          "BANCO_NUMEROCORRESPONDENTE,\r\n"
          "  BANCO_ORIENTACOESBANCO, BANCO_TAMANHOMAXIMONOSSONUMERO, BOL_LAYOUT, BOL_MENSAGEM,\r\n"
          "  BOL_OCORRENCIAORIGINAL, BOL_INSTRUCAO1, BOL_INSTRUCAO2, BOL_ACEITE, BOL_ESPECIE, "
          "BOL_ESPECIEMODEDA,\r\n"
          "  BOL_MENSAGEMLOCALPAGAMENTO, BOL_CARTEIRA, BOL_NOSSONUMERO, BOL_NUMERODOCUMENTO\r\n"
          "from contacorren where codloja=:codloja order by codcc"));
  // A calculated field is not part of the SELECT; it gets its value only from the OnCalcFields
  // handler attached below, so field and handler must be kept together.
  TBContas->AddCalcField(QStringLiteral("DESCRICAOTOTAL"), TFieldType::ftString, 100);
  TBContas->BeforeOpen = [this](TDataSet& d) { TBContasBeforeOpen(d); };
  TBContas->BeforePost = [this](TDataSet& d) { TBContasBeforePost(d); };
  TBContas->OnCalcFields = [this](TDataSet& d) { TBContasCalcFields(d); };
  TBContas->OnNewRecord = [this](TDataSet& d) { TBContasNewRecord(d); };

  // As written this gives one row, the product with the lowest CODIGO. The stored price is renamed
  // PRECOVENDAO because the calculated field takes the name PRECOVENDA. A product without a
  // matching unit gets 'UN' and 0 instead of nulls.
  TBProdutos = consulta(
      "TBProdutos",
      QStringLiteral(
          "select first 1 P.IAT, P.IPPT, P.FOTO,\r\n"
          "  (select first 1 S.FOTO from SETOR S where S.CODSETOR = P.CODSETOR) as FOTOSETOR,\r\n"
          "  P.CANCELADO, P.CODPRODUTO, P.PESOEMBALAGEM, P.TIRARTARANAPESAGEMPDV, P.VAIPARACOZINHA2,\r\n"
          "  P.VAIPARACOZINHA3, P.PREVENDAA, P.PERGUNTA2PRECOSPDV, P.IDGRADE, P.PROMOCAO, "
          "P.TOTALIZANOPDV,\r\n"
          "  P.VAIPARACOZINHA, P.NOME, P.NOMEPEQ, P.PROMINICDATA, P.PROMINICHORA, P.PROMFIMDATA, "
          "P.DECOMPORKIT,\r\n"
          "  P.PROMFIMHORA, P.PRECOPROM, P.CODIGO, P.PRECOVENDA as PRECOVENDAO, P.CODUNIDADE, "
          "P.TRIBUTOSAIDA,\r\n"
          "  P.EMDOBROINICIO, P.EMDOBROFIM, P.EMDOBROTOLERANCIA, P.EMDOBROPROMOCAO, P.PESAGEM,\r\n"
          "  coalesce((select first 1 U.UNIDADE from UNIDADES U where U.CODUNIDADE = P.CODUNIDADE), 'UN') as "
          "UNIDADE,\r\n"
          "  coalesce((select first 1 U.PARTICIONAR from UNIDADES U where U.CODUNIDADE = P.CODUNIDADE), "
          "0)\r\n"
          "    as PARTICIONAR,\r\n"
          "  P.PRECOCOMPRA, P.COMISSAO, P.KIT\r\n"
          "from PRODUTOS P order by P.CODIGO"));
  TBProdutos->AddCalcField(QStringLiteral("PRECOVENDA"), TFieldType::ftCurrency);
  TBProdutos->OnCalcFields = [this](TDataSet& d) { TBProdutosCalcFields(d); };

  // Surcharge and discount apply once to each kit line, not to each unit. Two units at 10 with a
  // surcharge of 1 give 21, three units at 5 with a discount of 2 give 13, and the total is 34. A
  // line whose product or quantity is missing has a null amount and drops out of the sum; with no
  // lines at all the sum is null.
  TBTotalKit =
      consulta("TBTotalKit",
               QStringLiteral("select sum(P.PRECOVENDA * K.QUANTIDADE + coalesce(K.ACRESCIMO,0) - "
                              "coalesce(K.DESCONTO,0)) as TOTAL\r\n"
                              "from PRODKIT K left outer join PRODUTOS P on (P.CODPRODUTO = K.CODPRODUTO)\r\n"
                              "where K.CPRODMESTRE = :CPRODMESTRE"));

  // The stored price and stock are renamed with a final O so that the calculated PRECOVENDA and
  // ESTOQUE can take the usual names. PROMOCAO is calculated here, whereas TBProdutos reads it
  // from the table.
  TBProdOrigem = consulta(
      "TBProdOrigem",
      QStringLiteral(
          "select idgrade, nome, PROMINICDATA, PROMINICHORA, PROMFIMDATA, PROMFIMHORA, PRECOPROM,\r\n"
          "  PRECOVENDA as PRECOVENDAO, TIRARTARANAPESAGEMPDV, pesoembalagem, codigo, PESAGEM, cancelado,\r\n"
          "  estoque as estoqueo, pedidosreservados as reservado, codproduto, prevendaa, prevendab,\r\n"
          "  prevendac, prevendad, precocompra, comissao\r\n"
          "from produtos p"));
  TBProdOrigem->AddCalcField(QStringLiteral("PRECOVENDA"), TFieldType::ftCurrency);
  TBProdOrigem->AddCalcField(QStringLiteral("ESTOQUE"), TFieldType::ftFloat);
  TBProdOrigem->AddCalcField(QStringLiteral("PROMOCAO"), TFieldType::ftInteger);
  TBProdOrigem->OnCalcFields = [this](TDataSet& d) { TBProdOrigemCalcFields(d); };

  // The comparison with :codloja leaves out products whose codloja is null. The price in this list
  // is the stored one, without any promotion.
  TBProdPesquisa = consulta(
      "TBProdPesquisa",
      QStringLiteral(
          "select DATAULTIMAVENDA as ultimavenda, codproduto, datamodificacao, desativado, respalt,\r\n"
          "  comissao, TIRARTARANAPESAGEMPDV, pesoembalagem, margemideal, nome, nomepeq,\r\n"
          "  coalesce(nomeetiqueta, nomepeq) as nomeetiqueta, icmsentrada, tributosaida,\r\n"
          "  DESATIVADO as cancelado, pesagem, codigo, ipientrada, precovenda, precocompra, estoque\r\n"
          "from produtos pr where pr.codloja=:codloja"));
  TBProdPesquisa->AddCalcField(QStringLiteral("CANCELADOSN"), TFieldType::ftString, 3);
  TBProdPesquisa->BeforeOpen = [this](TDataSet& d) { TBProdPesquisaBeforeOpen(d); };
  TBProdPesquisa->OnCalcFields = [this](TDataSet& d) { TBProdPesquisaCalcFields(d); };

  // The name must match exactly, and since nothing limits the result, several products with the
  // same name give several rows.
  TBProdOCodigo = consulta(
      "TBProdOCodigo", QStringLiteral("select NOME, CODIGO, CODPRODUTO from PRODUTOS where NOME = :NOME"));
  TBPlanContas_Serv =
      consulta("TBPlanContas_Serv",
               QStringLiteral("select CODPLANC, CODPLANCORIGEM from PLANOCONTAS where CODPLANC=:CODPLANC"));
  TBContasReceber_ = consulta(
      "TBContasReceber_",
      QStringLiteral(
          "select CODCONTA, DOCTIPDOC, COD_FORN, COD_FPG_CAX, CODCC, CHEQUE_CONTA, RD, PEDORIGEM, "
          "COBRADOR,\r\n"
          "  FECHOUCAIXA, DESCONTO, PLANOCONTAS, TIPOCLIFORN, CHEQUE_AGENCIA, CHEQUE_BANCO, "
          "CHEQUE_NOMINAL,\r\n"
          "  RECEBIDO_DATA, RECEBIDO_HORA, RECEBIDO_RESP, SITDOCUMENTO, LANC_DATA, LANC_HORA, LANC_RESP,\r\n"
          "  VENCIMENTO_DATA, VENCIMENTO_HORA, NUMERODOC, VALOR, NUMEROCHEQUE, JUROSMORA, DESPCARTORIO, "
          "TOTAL,\r\n"
          "  CODCONC, RECEBIDO, CODCONTCONT, CODCAIXA, OBS, PARCELAS, PARCELA_ATUAL, DOCREF, "
          "ORIGEMDOCUMENTO,\r\n"
          "  CODORIGEM, CODMOVPDV, CODLOJA, DESCRICAO\r\n"
          "from CONTASPR where DOCREF=:DOCREF"));

  // The receipt lives in memory only, so its fields are declared by hand instead of coming from a
  // SELECT.
  TBRecibo = new zun::data::TMemTable(this);
  TBRecibo->setObjectName(QStringLiteral("TBRecibo"));
  TBRecibo->AddField(QStringLiteral("VALOR"), TFieldType::ftFloat);
  TBRecibo->AddField(QStringLiteral("VALOREXTENSO"), TFieldType::ftString, 200);
  TBRecibo->AddField(QStringLiteral("CLIENTE"), TFieldType::ftString, 80);
  TBRecibo->AddField(QStringLiteral("PROMISSORIAS"), TFieldType::ftString, 250);
  TBRecibo->AddField(QStringLiteral("CPF_CGC"), TFieldType::ftString, 30);
  TBRecibo->AddField(QStringLiteral("CIDADE"), TFieldType::ftString, 50);
  TBRecibo->AddField(QStringLiteral("ESTADO"), TFieldType::ftString, 2);
  TBRecibo->AddField(QStringLiteral("USUARIO"), TFieldType::ftString, 50);
}

void TRQDados::TBContasBeforeOpen(TDataSet& d) {
  // The cast holds because this handler is attached only to TBContas, which is created as a
  // TLXQuery. Reopening the dataset is enough to follow a change of varcodigolojaatual.
  static_cast<TLXQuery&>(d).ParamByName(QStringLiteral("codloja")).SetAsInteger(varcodigolojaatual);
}

void TRQDados::TBContasNewRecord(TDataSet& d) {
  auto inteiro = [&d](const char* campo, int v) { d.FieldByName(QLatin1String(campo)).SetAsInteger(v); };
  auto texto = [&d](const char* campo, const QString& v) {
    d.FieldByName(QLatin1String(campo)).SetAsString(v);
  };
  inteiro("TIPO", 1);
  // The new account must carry the current store, or it would not appear when TBContas is next
  // opened with its store filter.
  inteiro("CODLOJA", varcodigolojaatual);
  texto("BOL_DIRETORIOREMESSA", QStringLiteral("C:\\Remessa"));
  texto("BOL_DIRETORIORETORNO", QStringLiteral("C:\\Retorno"));
  inteiro("BOL_HOMOLOGACAO", 0);
  inteiro("BOL_IMPRIMIRMENSAGEMPADRAO", 1);
  inteiro("BOL_LAYOUTREMESSA", 0);
  inteiro("BOL_NUMEROREMESSA", 1);
  inteiro("BOL_LECEDENTERETORNO", 0);
  inteiro("LAYOUTVERSAOARQUIVO", 0);
  inteiro("BOL_LAYOUT", 0);
  inteiro("BOL_OCORRENCIAORIGINAL", 0);
  texto("BOL_INSTRUCAO1", QString());
  texto("BOL_INSTRUCAO2", QString());
  inteiro("BOL_ACEITE", 0);
  texto("BOL_ESPECIE", QStringLiteral("DM"));
  texto("BOL_ESPECIEMODEDA", QStringLiteral("$"));
  texto("BOL_MENSAGEMLOCALPAGAMENTO", QStringLiteral("Pagar preferêncialmente nas agências do mesmo banco"));
  inteiro("BOL_CARTEIRA", 9);
  inteiro("BOL_NOSSONUMERO", 1);
  inteiro("BOL_NUMERODOCUMENTO", 1);
}

void TRQDados::TBContasBeforePost(TDataSet& d) {
  // Each check shows its message first and then throws, which stops the post; the exception is the
  // silent one, so the user is not told twice.
  if (d.FieldByName(QStringLiteral("CONTA")).AsString().trimmed().isEmpty()) {
    messagedlgs(QStringLiteral("O número da conta é inválido."), mtError, {mbOK});
    throw EAbortSilencioso();
  }
  if (d.FieldByName(QStringLiteral("RESP")).IsNull()) {
    messagedlgs(QStringLiteral("O nome do responsável pela conta é inválido."), mtError, {mbOK});
    throw EAbortSilencioso();
  }
  // Handles the key column codcc last, so a record refused by the checks above never gets this
  // far.
  GravaCampoMestre(QStringLiteral("gen_contacor"), QStringLiteral("contacorren"), QStringLiteral("codcc"),
                   static_cast<TLXQuery*>(&d));
}

void TRQDados::TBContasCalcFields(TDataSet& d) {
  const TFormatSettings& fs = FormatoBrasil();
  // The mask groups thousands and fixes two decimals, so a zero balance still shows a digit before
  // the separator. The symbols come from FormatoBrasil, not from the settings of the workstation.
  const QString saldo =
      fs.CurrencyString + QLatin1Char(' ') +
      FormatFloat(QStringLiteral("#,##0.00"), d.FieldByName(QStringLiteral("SALDOINICIAL")).AsFloat(), fs);
  d.FieldByName(QStringLiteral("DESCRICAOTOTAL"))
      .SetAsString(d.FieldByName(QStringLiteral("DESCRICAO")).AsString() + QStringLiteral(" Saldo:") + saldo);
}

// A clock set in Relogio replaces the system time, which lets promotions be evaluated for a chosen
// moment.
TDateTime TRQDados::AgoraDoPrograma() const { return Relogio ? Relogio() : TDateTime::Now(); }

bool TRQDados::PromocaoVigente(TDataSet& d) {
  // The start and end of the promotion: the date of one field and the time of the other, to the
  // second (the program's date and time texts carry no fractions).
  auto momento = [&d](const char* data, const char* hora) {
    // The floor drops any time held in the date field and TimeOf drops any date held in the time
    // field, so the two add up cleanly: day 45000 with 0.75 gives 45000.75, that is 18:00 of that
    // day.
    const double dia = std::floor(d.FieldByName(QLatin1String(data)).AsDateTime().value());
    const TDateTime h = d.FieldByName(QLatin1String(hora)).AsDateTime().TimeOf();
    return TDateTime(dia + h.value());
  };
  const TDateTime inicio = momento("PROMINICDATA", "PROMINICHORA");
  const TDateTime fim = momento("PROMFIMDATA", "PROMFIMHORA");
  const TDateTime agora = AgoraDoPrograma();
  // Both ends are included, and the times belong to the first and last day, not to a daily window.
  // From the 1st at 08:00 to the 3rd at 18:00, a sale on the 2nd at 22:00 is within the promotion.
  // A promotional price of zero never applies, so an unfilled price cannot make a product free.
  return inicio <= agora && agora <= fim &&
         d.FieldByName(QStringLiteral("PRECOPROM")).AsCurrency() > Currency(0);
}

void TRQDados::TBProdutosCalcFields(TDataSet& d) {
  TField& preco = d.FieldByName(QStringLiteral("PRECOVENDA"));
  if (PromocaoVigente(d))
    preco.SetAsCurrency(d.FieldByName(QStringLiteral("PRECOPROM")).AsCurrency());
  else
    preco.SetAsCurrency(d.FieldByName(QStringLiteral("PRECOVENDAO")).AsCurrency());
  // Only a kit marked for decomposition is priced by its parts, and that total replaces whatever
  // price was set above, even a promotional one. This runs one extra query for each such row that
  // is calculated.
  if (d.FieldByName(QStringLiteral("KIT")).AsInteger() == 1 &&
      d.FieldByName(QStringLiteral("DECOMPORKIT")).AsInteger() == 1) {
    // Closed first so that the next Open runs again with the new product instead of keeping the
    // rows of the previous kit.
    TBTotalKit->Close();
    TBTotalKit->ParamByName(QStringLiteral("CPRODMESTRE"))
        .SetAsInteger(d.FieldByName(QStringLiteral("CODPRODUTO")).AsInteger());
    TBTotalKit->Open();
    preco.SetAsCurrency(TBTotalKit->FieldByName(QStringLiteral("TOTAL")).AsCurrency());
  }
}

void TRQDados::TBProdOrigemCalcFields(TDataSet& d) {
  d.FieldByName(QStringLiteral("PROMOCAO")).SetAsInteger(0);
  TField& preco = d.FieldByName(QStringLiteral("PRECOVENDA"));
  // The price list is compared in lower case, so "PREVENDAB" selects prevendab. Promotions count
  // only for the precovenda list: with a stored price of 12.00 and a valid promotion at 9.90, the
  // row shows 9.90 and PROMOCAO 1. Any other list name leaves PRECOVENDA unassigned.
  const QString lista = campotabeladepreco.toLower();
  if (lista == QLatin1String("precovenda")) {
    if (PromocaoVigente(d)) {
      preco.SetAsCurrency(d.FieldByName(QStringLiteral("PRECOPROM")).AsCurrency());
      d.FieldByName(QStringLiteral("PROMOCAO")).SetAsInteger(1);
    } else {
      preco.SetAsCurrency(d.FieldByName(QStringLiteral("PRECOVENDAO")).AsCurrency());
    }
  } else if (lista == QLatin1String("prevendaa") || lista == QLatin1String("prevendab") ||
             lista == QLatin1String("prevendac") || lista == QLatin1String("prevendad")) {
    // The list name doubles as the field name, which works because the test above admits just the
    // four columns in the SELECT. Copying the raw value lets a null price stay null.
    preco.SetValue(d.FieldByName(lista).Value());
  }
  d.FieldByName(QStringLiteral("ESTOQUE")).SetValue(d.FieldByName(QStringLiteral("ESTOQUEO")).Value());
}

void TRQDados::TBProdPesquisaBeforeOpen(TDataSet& d) {
  // The store of the loaded configuration row comes first; varcodigolojaatual serves while
  // TBConfig is closed or empty.
  static_cast<TLXQuery&>(d)
      .ParamByName(QStringLiteral("codloja"))
      .SetAsInteger(TBConfig->Active() && !TBConfig->IsEmpty()
                        ? TBConfig->FieldByName(QStringLiteral("CODLOJA")).AsInteger()
                        : varcodigolojaatual);
}

void TRQDados::TBProdPesquisaCalcFields(TDataSet& d) {
  // The field was declared with three characters, which is exactly what either text needs.
  d.FieldByName(QStringLiteral("CANCELADOSN"))
      .SetAsString(d.FieldByName(QStringLiteral("DESATIVADO")).AsInteger() != 0 ? QStringLiteral("Sim")
                                                                                : QStringLiteral("Não"));
}
