/*
 * Prepares document headers and moves them to and from the VENDA table. A new header can be filled
 * by PadroesNovaVenda and then saved by TRepositorioVenda::Inserir, which runs AntesDeGravarVenda
 * but does not apply the defaults, so the caller must do that first. Each repository method opens
 * its own query on the select text in Campos_Notas, so no cursor is shared between calls.
 * MarcaVendaExcluida only sets the kind and leaves saving to the caller.
 */
#include "documents/repositoriovenda.h"

#include "core/lxquery.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "documents/cfopvenda.h"
#include "documents/linhadataset.h"
#include "platform/data/dberro.h"

const char* const MensagemNotaAutorizadaNaoExclui =
    "Esta NF-e foi autorizada pela SEFAZ e não pode ser excluída. Para retirá-la, cancele a nota.";

void PadroesNovaVenda(TRQDados& dados, ICamposVenda& v, const TContextoNovaVenda& c) {
  // The comparison is exact: any mode other than an upper-case "S" creates a purchase document.
  const bool saida = c.modo == QLatin1String("S");
  v.Definir(QStringLiteral("TIPOREGISTRO"), saida ? trVendaOrcamento : trCompraOrcamento);
  v.Definir(QStringLiteral("SAIDAENTRADA"), saida ? 1 : 0);
  v.Definir(QStringLiteral("TIPOCLIFORN"), saida ? 1 : 0);

  // Without a default CFOP the code and the nature of operation are set to null and the remark is
  // left as it was.
  const std::optional<TCFOP> cfop = CFOPPadrao(dados);
  v.Definir(QStringLiteral("CEFOP"), cfop ? QVariant(cfop->codcefop) : QVariant());
  if (cfop)
    v.Definir(QStringLiteral("OBSERVACOES"),
              TrocaObservacaoCFOP(v.Texto(QStringLiteral("OBSERVACOES")), QString(), cfop->obs));
  v.Definir(QStringLiteral("NATUREZAOPERACAO"), cfop ? QVariant(cfop->natureza()) : QVariant());

  // The clock is read once, so the issue date, the issue time and the exit time agree even around
  // midnight.
  const QDateTime agora = c.agora.isValid() ? c.agora : QDateTime::currentDateTime();
  v.Definir(QStringLiteral("TIPOATENDIMENTO"), 1);
  v.Definir(QStringLiteral("CONSUFINAL"), 1);
  v.Definir(QStringLiteral("TIPOPAGAMENTO"), 0);
  v.Definir(QStringLiteral("MODELOFRETE"), QStringLiteral("0"));
  v.Definir(QStringLiteral("FINALIDADEDAEMISSAO"), 0);
  v.Definir(QStringLiteral("FORMADEEMISSAO"), 0);
  v.Definir(QStringLiteral("HORASAIDA"), agora.time());
  v.Definir(QStringLiteral("DESTINO"), 0);
  v.Definir(QStringLiteral("CODLOJA"), c.codloja);

  // The key is assigned already here; Inserir then finds a positive CODVENDA and does not draw a
  // second one.
  v.Definir(QStringLiteral("CODVENDA"),
            dados.GravaCampoMestre_2(QStringLiteral("gen_vendas"), QStringLiteral("venda"),
                                     QStringLiteral("codvenda")));
  v.Definir(QStringLiteral("LOTE"), dados.GeradorBanco(QStringLiteral("GEN_LOTE")));

  v.Definir(QStringLiteral("NOTA_EMISSAO_DATA"), agora.date());
  v.Definir(QStringLiteral("NOTA_EMISSAO_HORA"), agora.time());
  v.Definir(QStringLiteral("ENTRADASAIDA"), agora.date());
  v.Definir(QStringLiteral("MODELOS"), QStringLiteral("55"));
  v.Definir(QStringLiteral("SERIE"), QStringLiteral("1"));
  v.Definir(QStringLiteral("CODOPERADOR"), c.codoperador);
}

// On a new row the sequence number replaces whatever the caller had put there; on an existing row
// nothing is touched.
void AntesDeGravarVenda(TRQDados& dados, ICamposVenda& v, bool inserindo) {
  if (!inserindo) return;
  v.Definir(QStringLiteral("SEQUENCIACOMPRA"),
            dados.GravaCampoMestre_2(QStringLiteral("gen_sequenciacompra"), QStringLiteral("venda"),
                                     QStringLiteral("sequenciacompra")));
}

void MarcaVendaExcluida(ICamposVenda& v) {
  // Checked before the kind is changed, so a refused document keeps its TIPOREGISTRO.
  if (NotaAutorizada(v.Texto(QStringLiteral("STATUSNFE"))))
    throw ERecusa(QString::fromUtf8(MensagemNotaAutorizadaNaoExclui), QString());
  v.Definir(QStringLiteral("TIPOREGISTRO"), trCompraExcluida);
}

namespace {
QString sqlPorChave(TRQDados& dados) {
  return QString::fromUtf8(dados.Campos_Notas) + QStringLiteral(" where codvenda=:codvenda");
}

// The table name and key tell the query which row to write back, which Inserir and Atualizar rely
// on when they post.
void prepara(TLXQuery& q, TRQDados& dados, int codvenda) {
  q.SetSQL(sqlPorChave(dados));
  q.UpdateTableName = QStringLiteral("VENDA");
  q.KeyFields = QStringLiteral("CODVENDA");
  q.ParamByName(QStringLiteral("codvenda")).SetAsInteger(codvenda);
  q.Open();
}

TVenda linhaAtual(zun::data::TDataSet& d) { return zun::documentos::LeLinha<TVenda>(d); }

void escreve(zun::data::TDataSet& d, const TVenda& v) { zun::documentos::EscreveLinha(d, v); }
}  // namespace

TRepositorioVenda::TRepositorioVenda(TRQDados& dados) : dados_(dados) {}

std::optional<TVenda> TRepositorioVenda::Carregar(int codvenda) {
  TLXQuery q(nullptr, dados_.ZConnection1);
  prepara(q, dados_, codvenda);
  if (q.IsEmpty()) return std::nullopt;
  return linhaAtual(q);
}

// The key and the sequence number are set in v before the row is copied to the dataset, so the
// stored row and the caller's object match.
int TRepositorioVenda::Inserir(TVenda& v) {
  if (v.CODVENDA() <= 0)
    v.Definir(QStringLiteral("CODVENDA"),
              dados_.GravaCampoMestre_2(QStringLiteral("gen_vendas"), QStringLiteral("venda"),
                                        QStringLiteral("codvenda")));
  AntesDeGravarVenda(dados_, v, true);
  TLXQuery q(nullptr, dados_.ZConnection1);
  // Zero and negative keys count as missing in this method, so -1 opens the query for its columns
  // without loading a document.
  prepara(q, dados_, -1);
  q.Append();
  escreve(q, v);
  q.Post();
  return v.CODVENDA();
}

// The before-save rules do not run here, so SEQUENCIACOMPRA is not renewed.
void TRepositorioVenda::Atualizar(const TVenda& v) {
  TLXQuery q(nullptr, dados_.ZConnection1);
  prepara(q, dados_, v.CODVENDA());
  if (q.IsEmpty())
    throw zun::data::EDatabaseError(QStringLiteral("Documento %1 não encontrado.").arg(v.CODVENDA()));
  q.Edit();
  escreve(q, v);
  q.Post();
}

// The condition is joined to the select as SQL text, so values belong in parametros, where they
// are bound. With the default empty condition the whole table is read into memory.
std::vector<TVenda> TRepositorioVenda::Listar(const QString& condicao, const QVariantMap& parametros) {
  TLXQuery q(nullptr, dados_.ZConnection1);
  q.SetSQL(QString::fromUtf8(dados_.Campos_Notas) + condicao);
  for (auto it = parametros.begin(); it != parametros.end(); ++it) q.ParamByName(it.key()).Value = it.value();
  q.Open();
  std::vector<TVenda> r;
  for (q.First(); !q.Eof(); q.Next()) r.push_back(linhaAtual(q));
  return r;
}
