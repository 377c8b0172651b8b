/*
 * Records a supplier's NF-e in two steps. Prepara only reads, and the keys it finds travel in
 * TPreparoGravacao to Grava, which uses them to choose between updating and inserting. Grava then
 * writes supplier, carrier, header and items in that order, because the header needs the first two
 * keys and the items need the supplier's and the header's. Item guesses come from the supplier's
 * links through Palpite. The ICMS difference is computed apart from the recording and shares with
 * it only the data module and the command helper.
 */
#include "purchase/importaxml/gravacaonota.h"

#include <QDate>
#include <cmath>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "fiscal/nfe/nfe.h"
#include "platform/data/transacao.h"
#include "purchase/importaxml/comandosimportacao.h"
#include "purchase/importaxml/notaimportada.h"
#include "registry/people/cadastropessoa.h"
#include "registry/suppliers/cadastrofornecedores.h"

EImportacaoCancelada::EImportacaoCancelada()
    : EOvException(QStringLiteral("Importação cancelada; nada foi gravado.")) {}

TGravacaoNotaImportada::TGravacaoNotaImportada(TRQDados& dados)
    : dados_(dados), cmd_(std::make_unique<TComandosImportacao>(dados)) {}

TGravacaoNotaImportada::~TGravacaoNotaImportada() = default;

QString TGravacaoNotaImportada::PerguntaEmpresa(const QString& emitente, const QString& destinatario,
                                                const QString& loja) {
  return QStringLiteral("Este xml possui os seguintes dados\nEmitente: ") + emitente +
         QStringLiteral("\nDestinatario: ") + destinatario + QStringLiteral("\nConfig: ") + loja +
         QStringLiteral("\nDeseja importar ele assim mesmo? ");
}

// The result is a snapshot that Grava takes without looking it up again, so it must come from the
// same note. Keys left at 0 mean a new supplier or a new import.
TPreparoGravacao TGravacaoNotaImportada::Prepara(const TNFe& nfe) {
  const TNotaImportada nota(nfe);
  TPreparoGravacao p;
  const QString digitos = TNotaImportada::Digitos(nota.DocumentoEmitente());
  // A note whose emitter has no digits skips the search and keeps codFornecedor at 0, so it counts
  // as a new supplier. When several suppliers carry the same digits, the lowest COD_FORN is taken.
  if (!digitos.isEmpty())
    p.codFornecedor = cmd_->Valor(QStringLiteral("select first 1 COD_FORN from FORNECEDORES where ") +
                                      TCadastroPessoa::SqlDigitos(QStringLiteral("CPF_CNPJ")) +
                                      QStringLiteral(" = :P0 order by COD_FORN"),
                                  {digitos})
                          .toInt();
  // Both sides of the comparison go through the same cleaning, so punctuation in the store's
  // configured CNPJ does not by itself raise the question.
  const auto limpo = [this](const QString& s) { return dados_.RetiraCaracteresEspeciais(s).trimmed(); };
  const QString destinatario = limpo(nota.DocumentoDestinatario());
  const QString loja = limpo(dados_.TBConfig->FieldByName(QStringLiteral("CNPJ")).AsString());
  if (destinatario != loja)
    p.perguntaEmpresa = PerguntaEmpresa(limpo(nota.DocumentoEmitente()), destinatario, loja);
  // An earlier import is identified by note number and supplier together, since two suppliers may
  // use the same number; with an unknown supplier there is none to look for.
  if (p.codFornecedor > 0)
    p.idImportacao =
        cmd_->Valor(
                QStringLiteral("select first 1 ID from IMPORTAXML where IDNOTA = :P0 and IDFORNECEDOR = :P1 "
                               "order by ID"),
                {nota.IdNota(), p.codFornecedor})
            .toInt();
  return p;
}

int TGravacaoNotaImportada::novaChavePessoa() {
  // The registries' one key source for suppliers and carriers, whose keys share one range.
  return dados_.GravaCampoMestre_2(QStringLiteral("CLIENTES_COD_FORN_GEN"),
                                   TCadastroFornecedores::TabelaChaves(), QStringLiteral("COD_FORN"));
}

// Returns the key under which the supplier now stands. An existing supplier is updated with the
// note's data under the key it has; a new one first takes a key from novaChavePessoa and also gets
// the document, stored as digits only.
int TGravacaoNotaImportada::gravaFornecedor(const TNotaImportada& nota, int existente) {
  QVariantMap c = nota.Fornecedor();
  c[QStringLiteral("COD_CIDADE")] = dados_.Retorna_Cidade_IBGE(nota.MunicipioEmitente());
  if (existente > 0) {
    cmd_->Atualiza(QStringLiteral("FORNECEDORES"), c, {QStringLiteral("COD_FORN")}, {existente});
    return existente;
  }
  const int chave = novaChavePessoa();
  c[QStringLiteral("COD_FORN")] = chave;
  c[QStringLiteral("CPF_CNPJ")] = TNotaImportada::Digitos(nota.DocumentoEmitente());
  cmd_->Insere(QStringLiteral("FORNECEDORES"), c);
  return chave;
}

int TGravacaoNotaImportada::GravaTransportadora(const TNotaImportada& nota) {
  QVariantMap c = nota.Transportadora();
  const QString digitos = TNotaImportada::Digitos(nota.DocumentoTransportadora());
  // Both the carrier's columns and its document digits are needed, because the digits are the only
  // way to find the row again. The 0 returned here goes into the header as IDTRANSPORTADORA.
  if (c.isEmpty() || digitos.isEmpty()) return 0;
  const QVariant achada = cmd_->Valor(QStringLiteral("select first 1 COD_FORN from TRANSPORTADORA where ") +
                                          TCadastroPessoa::SqlDigitos(QStringLiteral("CPF_CNPJ")) +
                                          QStringLiteral(" = :P0 order by COD_FORN"),
                                      {digitos});
  if (!achada.isNull()) {
    cmd_->Atualiza(QStringLiteral("TRANSPORTADORA"), c, {QStringLiteral("COD_FORN")}, {achada});
    return achada.toInt();
  }
  const int chave = novaChavePessoa();
  c[QStringLiteral("COD_FORN")] = chave;
  c[QStringLiteral("CPF_CNPJ")] = digitos;
  cmd_->Insere(QStringLiteral("TRANSPORTADORA"), c);
  return chave;
}

// The join leaves out links whose product is no longer registered. If the supplier's code has
// several links, the one with the lowest ID wins; -1 means no match.
int TGravacaoNotaImportada::ProdutoDoCodigoFornecedor(int fornecedor, const QString& codigo) {
  const QVariant p = cmd_->Valor(
      QStringLiteral("select first 1 f.COD_PROD from FORNPROD f join PRODUTOS p on p.CODPRODUTO = f.COD_PROD "
                     "where f.COD_FORN = :P0 and f.CODIGOFORNECEDOR = :P1 order by f.ID"),
      {fornecedor, codigo});
  return p.isNull() ? -1 : p.toInt();
}

// An unmatched item (-1) gets the default unit, so it can still show one. A product whose own unit
// is null gives -1 instead of falling back to the default.
int TGravacaoNotaImportada::UnidadeDoProduto(int produto) {
  if (produto < 0) return UnidadePadraoUN();
  const QVariant u =
      cmd_->Valor(QStringLiteral("select CODUNIDADE from PRODUTOS where CODPRODUTO = :P0"), {produto});
  return u.isNull() ? -1 : u.toInt();
}

// Looks only at units that belong to no particular store (CODLOJA null or 0) and takes the lowest
// key when there are several.
int TGravacaoNotaImportada::UnidadePadraoUN() {
  const QVariant u = cmd_->Valor(
      QStringLiteral("select first 1 CODUNIDADE from UNIDADES where UNIDADE = 'UN' and (CODLOJA is null or "
                     "CODLOJA = 0) order by CODUNIDADE"),
      {});
  return u.isNull() ? -1 : u.toInt();
}

TPalpiteItem TGravacaoNotaImportada::FatorDoVinculo(int fornecedor, const QString& codigo, int produto) {
  // Starts from the defaults of TPalpiteItem, so when neither query finds a link the caller still
  // gets factor 1 and price 0 with the product it passed.
  TPalpiteItem r;
  r.produto = produto;
  QVariantList l = cmd_->Linha(
      QStringLiteral("select first 1 f.FATORUNIDADE, p.PRECOVENDA from FORNPROD f join PRODUTOS p on "
                     "p.CODPRODUTO = f.COD_PROD where f.COD_FORN = :P0 and f.CODIGOFORNECEDOR = :P1 and "
                     "f.COD_PROD = :P2 order by f.ID"),
      {fornecedor, codigo, produto});
  // Second try for a product linked to this supplier under another code. Links with an empty
  // supplier code are left out.
  if (l.isEmpty())
    l = cmd_->Linha(
        QStringLiteral("select first 1 f.FATORUNIDADE, p.PRECOVENDA from FORNPROD f join PRODUTOS p on "
                       "p.CODPRODUTO = f.COD_PROD where f.COD_FORN = :P0 and f.COD_PROD = :P1 and "
                       "coalesce(f.CODIGOFORNECEDOR, '') <> '' order by f.ID"),
        {fornecedor, produto});
  if (l.isEmpty()) return r;
  r.fator = l.at(0).toDouble();
  r.precoVenda = l.at(1).toDouble();
  return r;
}

TPalpiteItem TGravacaoNotaImportada::Palpite(int fornecedor, const QString& codigo) {
  // The product must be found first, since both the link and the unit are looked up by it.
  const int produto = ProdutoDoCodigoFornecedor(fornecedor, codigo);
  TPalpiteItem r = FatorDoVinculo(fornecedor, codigo, produto);
  r.unidade = UnidadeDoProduto(produto);
  return r;
}

double TGravacaoNotaImportada::PercentualDiferencaICMS(const QString& origem, const QString& destino,
                                                       const TProgressoServico& progresso) {
  const QString o = origem.trimmed().toUpper(), d = destino.trimmed().toUpper();
  // Only the fixed rate columns: a name made of the file's text never reaches the statement.
  const QString coluna = QStringLiteral("AL") + d;
  // Only the destination's column name enters the SQL text, but the origin must be a listed state
  // too. Equal states give 0 at once because there is no interstate difference.
  if (o == d || !ColunaAliquotaEstados(coluna) || !ColunaAliquotaEstados(QStringLiteral("AL") + o)) return 0;
  // One column is read in two rows. For SP to RJ it is ALRJ: r1 comes from the SP row and r2 from
  // the RJ row, so 12 and 20 give a difference of 8.
  const QString sql = QStringLiteral("select %1 from ESTADOS where ESTADO = :P0").arg(coluna);
  double r1 = 0, r2 = 0;
  bool achou = false;
  const auto le = [&] {
    const QVariantList a = cmd_->Linha(sql, {o}), b = cmd_->Linha(sql, {d});
    // Keeps a missing row apart from a stored rate of 0, as both read as 0 in r1 and r2.
    achou = !a.isEmpty() && !b.isEmpty();
    r1 = a.isEmpty() ? 0 : a.at(0).toDouble();
    r2 = b.isEmpty() ? 0 : b.at(0).toDouble();
  };
  le();
  if (r1 != 0 && achou) return std::fabs(r1 - r2);
  if (!baixou_) {
    // Set before the call, so a download that fails or is cancelled is not tried again by this
    // object; later calls work with the rates already in the table.
    baixou_ = true;
    ++downloads_;
    bool cancelado = false;
    try {
      // Returning false asks the service to stop. The flag remembers the operator's choice,
      // because the handler below discards whatever exception the stopped download may raise.
      dados_.ImportaTabelaSTdasNuvens([&](qint64 recebidos, qint64 total) {
        if (progresso && !progresso(recebidos, total)) cancelado = true;
        return !cancelado;
      });
    } catch (const std::exception&) {
      // The service's errors leave the rates as they were.
    }
    // Raised outside the try block, where the handler for service errors cannot take it, and
    // before the rates are read again.
    if (cancelado) throw EImportacaoCancelada();
    le();
  }
  return std::fabs(r1 - r2);
}

void TGravacaoNotaImportada::Grava(const TNFe& nfe, const TPreparoGravacao& preparo,
                                   const TProgressoItens& progresso) {
  const TNotaImportada nota(nfe);
  // Everything from here to Commit is one unit. An exception, including a cancel, leaves the scope
  // before Commit is reached.
  zun::data::TTransacaoEscopo transacao(*dados_.ZConnection1);
  // Links that belong to no supplier; the workbench's links and the last purchases stay.
  cmd_->Executa(QStringLiteral("delete from FORNPROD where COD_FORN is null or COD_FORN = 0"), {});
  // vCodFornAtual and, further down, vIDMaster are set before the commit, so they may be relied on
  // only when Grava has returned normally.
  vCodFornAtual = gravaFornecedor(nota, preparo.codFornecedor);

  QVariantMap cab = nota.Cabecalho();
  cab[QStringLiteral("IDFORNECEDOR")] = vCodFornAtual;
  cab[QStringLiteral("DATAIMPORTACAO")] = QDate::currentDate();
  cab[QStringLiteral("ENTRADAOUSAIDA")] = 0;
  cab[QStringLiteral("IDTRANSPORTADORA")] = GravaTransportadora(nota);
  // The earlier import is reused only if the supplier is still the one Prepara found. Otherwise a
  // new header is created, and only then are SITUACAO and IDEXPORTADA set to 0 here.
  if (preparo.idImportacao > 0 && preparo.codFornecedor == vCodFornAtual) {
    vIDMaster = preparo.idImportacao;
    cmd_->Atualiza(QStringLiteral("IMPORTAXML"), cab, {QStringLiteral("ID")}, {vIDMaster});
  } else {
    vIDMaster = dados_.GravaCampoMestre_2(QStringLiteral("gen_impxml"), QStringLiteral("importaxml"),
                                          QStringLiteral("id"));
    cab[QStringLiteral("ID")] = vIDMaster;
    cab[QStringLiteral("SITUACAO")] = 0;
    cab[QStringLiteral("IDEXPORTADA")] = 0;
    cmd_->Insere(QStringLiteral("IMPORTAXML"), cab);
  }

  const QString idNota = nota.IdNota();
  const std::vector<QVariantMap> itens = nota.Itens();
  const int total = int(itens.size());
  for (int i = 0; i < total; ++i) {
    // With 3 items the calls are (0,3), (1,3), (2,3) and, after the loop, (3,3).
    if (progresso && !progresso(i, total)) throw EImportacaoCancelada();
    QVariantMap item = itens[size_t(i)];
    const QString codigo = item.value(QStringLiteral("CODFORNECEDOR")).toString();
    // On a repeated import this guess replaces the product, units, factor and new price that the
    // item row held.
    const TPalpiteItem g = Palpite(vCodFornAtual, codigo);
    // "None" (-1) is kept as no key: a key of 0 or -1 is never written into an item.
    item[QStringLiteral("CODPRODUTO")] = g.produto > 0 ? QVariant(g.produto) : QVariant();
    item[QStringLiteral("FORN_UNIDADE")] = g.unidade > 0 ? QVariant(g.unidade) : QVariant();
    item[QStringLiteral("CODUNIDADEDESTINO")] = g.unidade > 0 ? QVariant(g.unidade) : QVariant();
    item[QStringLiteral("FATOR")] = g.fator;
    item[QStringLiteral("PRECOVENDANOVO")] = g.precoVenda;
    // The key values are copied before SEQUENCIACOMPRA is taken out of the item, so the update
    // uses the sequence as a condition and does not set it.
    const QVariantList chave{idNota, vCodFornAtual, vIDMaster, item.value(QStringLiteral("SEQUENCIACOMPRA"))};
    const QStringList colunasChave{QStringLiteral("IDNOTA"), QStringLiteral("IDFORNECEDOR"),
                                   QStringLiteral("IDMASTER"), QStringLiteral("SEQUENCIACOMPRA")};
    item.remove(QStringLiteral("SEQUENCIACOMPRA"));
    // An update that touches no row means the item is not there yet. The key columns are then put
    // back into the map, since the insert has to write them as well.
    if (cmd_->Atualiza(QStringLiteral("PRODIMPXML"), item, colunasChave, chave) == 0) {
      for (int k = 0; k < colunasChave.size(); ++k) item[colunasChave.at(k)] = chave.at(k);
      cmd_->Insere(QStringLiteral("PRODIMPXML"), item);
    }
  }
  // Last chance to cancel, still before the commit. For a note without items this is the only
  // progress call.
  if (progresso && !progresso(total, total)) throw EImportacaoCancelada();
  transacao.Commit();
}
