/*
 * Seeds the database with one complete sale that can be issued as an NF-e, using nothing but SQL
 * statements handed to the caller's exec. It first clears old rows, because the inserts use fixed
 * codes, then writes the registers, the sale that refers to them by code, and the sale's items,
 * instalments, volume and references. Several tables are emptied whole, so rows that a test adds
 * to them must be written after this call. The caller gets back the one value it can't read off
 * the SQL, the referenced key.
 */
#pragma once
// A document ready for an NF-e, written into the suite's database: the store (the test
// certificate's CNPJ) in São Paulo, a client taxpayer, a carrier with a plate, two items (one
// entered by a box of 12), three instalments, one volume with two seals, one referenced key and
// two coupon rows (numbers 0 and 55).
#include <QDate>
#include <QString>
#include <QStringList>

#include "base/tdatetime.h"
#include "fiscal/util/ovchaveacesso.h"

namespace zuntest {

// kCodigo is the sale code used when the caller names none; chaveReferenciada is computed during
// the call and returned so a test can compare it.
struct DocumentoNFe {
  static constexpr int kCodigo = 100;
  QString chaveReferenciada;
};

// exec runs one statement on the suite's database.
template <typename Exec>
DocumentoNFe GravaDocumentoNFe(Exec exec, int codvenda = DocumentoNFe::kCodigo, bool comCupons = true) {
  DocumentoNFe doc;
  // The sale and its items are all dated today through this one string, so they agree with each
  // other whatever day the test runs.
  const QString hoje = QDate::currentDate().toString(Qt::ISODate);
  const QString cod = QString::number(codvenda);
  // These tables lose all their rows, not just those of this document. confsistema is not among
  // them, as it is updated in place further down.
  for (const char* t :
       {"cidades", "clientes", "transportadora", "produtos", "unidades", "tipi", "formaspagam", "pdv",
        "volumestransp", "volumelacres", "notasreferenciadas", "cuponsnfe"})
    exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
  // These two keep the rows of other documents. The second letter picks the key column: the r of
  // prodvenda gives codvenda, the a of parcelnte gives cod_nota.
  for (const char* t : {"prodvenda", "parcelnte"})
    exec(QStringLiteral("delete from %1 where %2 = %3")
             .arg(QLatin1String(t), QLatin1String(t[1] == 'r' ? "codvenda" : "cod_nota"), cod));
  // Sale 51 is the origin of the second coupon and is inserted again below, so codvenda must be a
  // number other than 51.
  exec(QStringLiteral("delete from venda where codvenda in (%1, 51)").arg(cod));
  // City 1 is the one that the store, the client and the carrier below all point to through
  // cod_cidade.
  exec(
      QStringLiteral("insert into cidades (cod_cidade, cidade, estado, codmunicipio) values (1, 'SAO PAULO', "
                     "'SP', 3550308)"));
  // An update without a where clause: it needs the settings row to exist already, and on an empty
  // table it would change nothing.
  exec(QStringLiteral(
      "update confsistema set cnpj = '12.345.678/0001-95', inscestad = '110.042.490.114', razaosocial = "
      "'EMPRESA TESTE LTDA', nomefantasia = 'LOJA TESTE', telefone = '1133334444', cep = '01001-000', "
      "endereco = "
      "'RUA DIREITA', endereconumero = '10', bairro = 'CENTRO', cod_cidade = 1, optantedosimples = 3"));
  exec(QStringLiteral(
      "insert into clientes (cod_cli, nome_razaosocial, cpf_cnpj, insc_estadual, endereco, numero, "
      "bairro, cod_cidade, cep, fone_comercial, email, fisica_juridica) values (5, "
      "'CLIENTE TESTE SA', '11.222.333/0001-81', '110042490114', 'AV PAULISTA', '1000', "
      "'BELA VISTA', 1, '01310-100', '1144445555', 'cliente@teste.com.br', 'J')"));
  exec(
      QStringLiteral("insert into transportadora (cod_forn, nome_razaosocial, cpf_cnpj, insc_estadual, "
                     "endereco, cod_cidade) values "
                     "(3, 'TRANSPORTES TESTE', '11.222.333/0001-81', '110042490114', 'RUA B, 5', 1)"));
  exec(
      QStringLiteral("insert into unidades (codunidade, unidade, descricao, fator, codloja) values "
                     "(1, 'UN', 'UNIDADE', 1, 0)"));
  // The factor 12 is what makes this unit a box; the first item is entered in it, the second in
  // unit 1 with factor 1.
  exec(
      QStringLiteral("insert into unidades (codunidade, unidade, descricao, fator, codloja) values "
                     "(2, 'CX', 'CAIXA', 12, 0)"));
  exec(
      QStringLiteral("insert into tipi (ncm, descricao, aliquotanacional) values ('22021000', 'AGUAS', 10)"));
  exec(
      QStringLiteral("insert into produtos (codproduto, codigo, nome, estoque, codigoncm) values "
                     "(1, '7891000315507', 'REFRIGERANTE LATA', 100, '22021000')"));
  exec(
      QStringLiteral("insert into produtos (codproduto, codigo, nome, estoque, codigoncm) values "
                     "(2, '123', 'AGUA MINERAL', 100, '22021000')"));
  exec(QStringLiteral("insert into formaspagam (codfmpag, forma, codloja) values (1, 'BOLETO', 0)"));
  exec(QStringLiteral("insert into formaspagam (codfmpag, forma, codloja) values (2, 'DINHEIRO', 0)"));
  exec(QStringLiteral("insert into pdv (codpdv, descricao, numordemeqp) values (2, 'CAIXA 2', 7)"));
  exec(QStringLiteral("insert into venda (codvenda, codpdv, saidaentrada) values (51, 2, 1)"));

  // The second marker occurs twice, so the issue date and entradasaida get the same day. The codes
  // 5 and 3 are the client and carrier inserted above, and numeroparcelas has to agree with the
  // three instalments written below.
  exec(QStringLiteral(
           "insert into venda (codvenda, saidaentrada, tipocliforn, cod_cli, transportadora, lote, serie, "
           "cefop, "
           "naturezaoperacao, tipopagamento, modelos, nota_emissao_data, entradasaida, destino, "
           "formadeemissao, "
           "finalidadedaemissao, consufinal, modelofrete, tiporegistro, placaveiculo, ufplaca, observacoes, "
           "statusnfe, numeroparcelas, codloja) values (%1, 1, 1, 5, 3, '1', '1', '5102', 'VENDA DE "
           "MERCADORIA', "
           "2, '0', '%2', '%2', 0, 0, 0, 0, 0, 0, 'ABC-1234', 'SP', 'PEDIDO 77', '0', 3, 0)")
           .arg(cod, hoje));
  // Shared by both items: the first marker is the sale code, the second the remaining values in
  // column order. Each list has its own date filled in before it is placed here.
  const char* item =
      "insert into prodvenda (codvenda, codpdv, codproduto, indicevenda, codmovpdv, datavenda, nome, "
      "quantidade, "
      "quantidadetrib, codunidade, itembalagen, precocusto, total, cefop, codigoncm, origem, "
      "situacaotributaria, "
      "baseicms, aliqicms, valoricms, ipi_cst, pis_cst, pis_base_valor, pis_percentual, pis_valor, "
      "cofins_cst, "
      "cofins_valor_bc, cofins_percentual, cofins_valor, baixouestoque) values (%1, -1, %2)";
  // Two boxes of 12 at 10 each make the total of 240. The taxes follow from that base: 18% is
  // 43.20, 1.65% is 3.96 and 7.6% is 18.24.
  exec(QString::fromLatin1(item).arg(
      cod,
      QStringLiteral("1, 1, -1, '%1', 'REFRIGERANTE LATA', 2, 2, 2, 12, 10, 240, 5102, '22021000', 0, '000', "
                     "240, 18, 43.2, '99', '1', 240, 1.65, 3.96, '1', 240, 7.6, 18.24, 0")
          .arg(hoje)));
  // The rounding case: 3 times 33.333 is 99.999, while the stored total is 100. Its ICMS, PIS and
  // COFINS amounts are zero, and quantidadetrib is 0, unlike in the first item.
  exec(QString::fromLatin1(item).arg(
      cod, QStringLiteral(
               "2, 2, -1, '%1', 'AGUA MINERAL', 3, 0, 1, 1, 33.333, 100, 5102, '22021000', 0, '040', 0, "
               "0, 0, '99', '7', 0, 0, 0, '7', 0, 0, 0, 0")
               .arg(hoje)));
  // Three instalments of the note's total (340.00): 113.33, 113.33, 113.34.
  const QDate d = QDate::currentDate();
  // The total is the two items, 240 plus 100. Three times 113.33 would give 339.99, so the last
  // instalment takes the missing cent.
  const double valores[] = {113.33, 113.33, 113.34};
  // Instalment p falls due p months from today and is numbered 9 + p, giving NF10, NF11 and NF12.
  // The arguments must keep the order of the markers, since each call fills the lowest one left.
  for (int p = 1; p <= 3; ++p)
    exec(QStringLiteral(
             "insert into parcelnte (cod_nota, parcela, totalparcelas, idbanco, valorentrada, valor, "
             "tipoentrada, juros, valortotal, numdoc, codfinalizadora, data) values (%1, %2, 3, 1, 0, "
             "%3, 2, 0, 340, 'NF%4', 1, '%5')")
             .arg(cod)
             .arg(p)
             .arg(valores[p - 1])
             .arg(9 + p)
             .arg(d.addMonths(p).toString(Qt::ISODate)));
  // Both seals below belong to this volume through the same idnota and idvolume 1.
  exec(QStringLiteral("insert into volumestransp (idnota, idvolume, quantidade, especie, marca, numero, "
                      "pesoliquido, pesobruto) values (%1, 1, 2, 'CAIXA', 'TESTE', '1-2', 10.5, 11.25)")
           .arg(cod));
  exec(QStringLiteral("insert into volumelacres (idnota, idvolume, numerolacre) values (%1, 1, 'L-001')")
           .arg(cod));
  exec(QStringLiteral("insert into volumelacres (idnota, idvolume, numerolacre) values (%1, 1, 'L-002')")
           .arg(cod));
  // Built from a fixed date and the client's CNPJ without punctuation, so the key does not change
  // with the day of the run.
  doc.chaveReferenciada = ComporChaveDFe(35, TDateTime::fromQDate(QDate(2026, 1, 10)),
                                         QStringLiteral("11222333000181"), 1, 77, 1, 12345670, 55);
  exec(QStringLiteral("insert into notasreferenciadas (idnota, chave) values (%1, '%2')")
           .arg(cod, doc.chaveReferenciada));
  // When false, cuponsnfe stays empty, since it was cleared above. When true, the second row leads
  // to sale 51 at till 2, while the first names sale 50, for which no row is inserted here.
  if (comCupons) {
    exec(QStringLiteral(
             "insert into cuponsnfe (idnfe, idvendaorigem, numerocupom, ccf) values (%1, 50, 0, 10)")
             .arg(cod));
    exec(QStringLiteral(
             "insert into cuponsnfe (idnfe, idvendaorigem, numerocupom, ccf) values (%1, 51, 55, 77)")
             .arg(cod));
  }
  return doc;
}

}  // namespace zuntest
