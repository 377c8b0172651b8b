/*
 * Replaces the content of TIPI with the entries the IBPT component has read, and answers searches
 * in those entries. Importar loads the source, remembers three columns of the old rows, then
 * deletes and rewrites the table inside one outer transaction with an inner one for each entry.
 * The result struct it returns feeds MensagemFinal. Pesquisar works on the component alone and
 * never touches the database.
 */
#include "services/ncm/importaibpt.h"

#include <QHash>
#include <QLocale>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/data/transacao.h"
#include "services/lookups/ovibptax.h"

namespace {
// The columns of an old TIPI row that the IBPT entries do not supply; Importar carries them over
// by NCM.
struct TMantido {
  QVariant cest, aliquota, idcf;
};
}  // namespace

TImportaIBPT::TImportaIBPT(TRQDados& dados, QObject* dono) : QObject(dono), dados_(dados) {
  OvIBPTax1 = new TOvIBPTax(this);
  OvIBPTax1->setObjectName(QStringLiteral("OvIBPTax1"));
  OvIBPTax1->OnErroImportacao = [this](const QString& linha, const QString& erro) {
    ErrosLinha << linha << erro << QString();
  };
  IBQuery1 = new TLXQuery(this, dados.ZConnection1);
  IBQuery1->setObjectName(QStringLiteral("IBQuery1"));
  IBQuery1->SetSQL(
      QStringLiteral("select ncm, descricao, excecao, tabela, aliquotanacional, aliquotainternacional, "
                     "aliquota, id_cf, cest "
                     "from tipi order by ncm"));
}

void TImportaIBPT::ReabrirTabela() {
  IBQuery1->Close();
  IBQuery1->Open();
  IBQuery1->First();
}

TResultadoImportacaoIBPT TImportaIBPT::Importar(const QString& arquivo, const QString& url,
                                                const TProgresso& progresso) {
  TResultadoImportacaoIBPT r;
  // OnErroImportacao appends while the component reads, so the list must be emptied before
  // AbrirTabela to hold this run's errors only.
  ErrosLinha.clear();
  // A blank url keeps the download address the component already has.
  if (!url.trimmed().isEmpty()) OvIBPTax1->URLDownload = url.trimmed();
  if (!OvIBPTax1->AbrirTabela(arquivo)) return r;
  r.lida = true;
  r.versao = OvIBPTax1->VersaoArquivo;

  IBQuery1->DisableControls();
  try {
    IBQuery1->Close();
    // Declared inside the try so that it ends before ReabrirTabela on every path: after a break or
    // an exception the grid then reads the restored rows.
    zun::data::TTransacaoEscopo escopo(*dados_.ZConnection1);
    // What products and notes read from TIPI, kept for the NCMs that come back.
    QHash<QString, TMantido> mantidos;
    {
      TLXQuery q(this, dados_.ZConnection1);
      q.SetSQL(QStringLiteral("select ncm, cest, aliquota, id_cf from tipi"));
      q.Open();
      for (; !q.Eof(); q.Next())
        mantidos.insert(q.Fields(0).AsString().trimmed(),
                        {q.Fields(1).Value(), q.Fields(2).Value(), q.Fields(3).Value()});
    }
    TLXCommand apaga(this, dados_.ZConnection1);
    apaga.SetCommandText(QStringLiteral("delete from tipi"));
    apaga.Execute();

    TLXCommand grava(this, dados_.ZConnection1);
    // Matching on ncm means two entries with the same code end as one row holding the later
    // entry's values, so r.linhas can be lower than the entry count.
    grava.SetCommandText(
        QStringLiteral("update or insert into tipi (ncm, descricao, excecao, tabela, aliquotanacional, "
                       "aliquotainternacional, "
                       "cest, aliquota, id_cf) values (:ncm, :descricao, :excecao, :tabela, :nacional, "
                       ":internacional, :cest, "
                       ":aliquota, :id_cf) matching (ncm)"));
    const int total = OvIBPTax1->Itens.Count();
    for (int i = 0; i < total; ++i) {
      const TOvIBPTaxRegistro& e = OvIBPTax1->Itens.Items(i);
      const QString ncm = e.NCM.trimmed().left(15);
      // The key is trimmed like the keys of the hash. A code TIPI did not have yields three empty
      // variants.
      const TMantido m = mantidos.value(ncm);
      // The inner scope confines a failed row: its rollback leaves the rows written before it, and
      // the outer delete, in place.
      zun::data::TTransacaoEscopo linha(*dados_.ZConnection1);
      try {
        grava.ParamByName(QStringLiteral("ncm")).SetAsString(ncm);
        grava.ParamByName(QStringLiteral("descricao")).SetAsString(e.Descricao);
        grava.ParamByName(QStringLiteral("excecao")).SetAsString(e.Excecao);
        grava.ParamByName(QStringLiteral("tabela")).SetAsInteger(int(e.Tabela));
        grava.ParamByName(QStringLiteral("nacional")).Value = e.FederalNacional;
        grava.ParamByName(QStringLiteral("internacional")).Value = e.FederalImportado;
        grava.ParamByName(QStringLiteral("cest")).Value = m.cest;
        grava.ParamByName(QStringLiteral("aliquota")).Value = m.aliquota;
        grava.ParamByName(QStringLiteral("id_cf")).Value = m.idcf;
        grava.Execute();
        linha.Commit();
      } catch (const std::exception&) {
        linha.Rollback();
        r.rejeitados << e.NCM + QStringLiteral("   - ") + e.Descricao;
      }
      // Called after rejected entries too. With 3 entries the calls are (0, 3), (1, 3) and (2, 3);
      // the first test skips an empty std::function, which would throw when called.
      if (progresso && !progresso(i, total)) {
        r.cancelada = true;
        break;  // the scope rolls everything back
      }
    }
    if (!r.cancelada) escopo.Commit();
  } catch (...) {
    ReabrirTabela();
    IBQuery1->EnableControls();
    throw;
  }
  ReabrirTabela();
  IBQuery1->EnableControls();
  r.linhas = IBQuery1->RecordCount();
  return r;
}

// Looks at cancelada before rejeitados, and not at lida, which the caller has to test first.
QString TImportaIBPT::MensagemFinal(const TResultadoImportacaoIBPT& r) {
  if (r.cancelada) return QStringLiteral("Importação cancelada: a tabela de NCM ficou como estava.");
  if (!r.rejeitados.isEmpty())
    return QStringLiteral("Importação finalizada com %1 registro(s) rejeitado(s)").arg(r.rejeitados.size());
  return QStringLiteral("Importação finalizada com sucesso");
}

QString TImportaIBPT::Pesquisar(const QString& codigo, bool parcial) const {
  QString ex, descricao;
  int tabela = 0;
  double fn = 0, fi = 0, es = 0, mu = 0;
  if (!OvIBPTax1->Procurar(codigo, ex, descricao, tabela, fn, fi, es, mu, parcial))
    return QStringLiteral("Código não encontrado!");
  const QLocale l;
  // This is the code as searched, since Procurar hands back no code. Format 'g' with 15 digits
  // drops trailing zeros, so 4.20 appears as 4,2 in a Portuguese locale.
  return QStringList{QStringLiteral("Código: ") + codigo,
                     QStringLiteral("Exceção: ") + ex,
                     QStringLiteral("Descrição: ") + descricao,
                     QStringLiteral("Tabela: ") + QString::number(tabela),
                     QStringLiteral("Aliq Federal Nacional: ") + l.toString(fn, 'g', 15),
                     QStringLiteral("Aliq Federal Importado: ") + l.toString(fi, 'g', 15),
                     QStringLiteral("Aliq Estadual: ") + l.toString(es, 'g', 15),
                     QStringLiteral("Aliq Municipal: ") + l.toString(mu, 'g', 15)}
      .join(QLatin1Char('\n'));
}
