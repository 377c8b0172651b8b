/*
 * Lists rows of TAB_CEST for a picker and copies CEST codes to products. The three list methods
 * all go through abrir, which replaces the SQL of QCEST and reopens it; IrParaCodigo then moves
 * within the rows loaded, and Confirmar checks that there is something to choose. The emptiness
 * test and the product update use statements of their own and leave the shown list alone.
 */
#include "services/ncm/pesquisacest.h"

#include "core/lxquery.h"
#include "core/rqdados.h"

namespace {
// The order carries meaning: position plus one is the two-digit prefix that PorSegmento looks for.
// "Produtos alimentícios" at index 16 stands for prefix 17, so an entry inserted or moved would
// shift the segments after it.
const char* const kSegmentos[] = {
    "Autopeças",
    "Bebidas alcoólicas, exceto cerveja e chope",
    "Cervejas, chopes, refrigerantes, águas e outras bebidas",
    "Cigarros e outros produtos derivados do fumo",
    "Cimentos",
    "Combustíveis e lubrificantes",
    "Energia elétrica",
    "Ferramentas",
    "Lâmpadas, reatores e “starter”",
    "Materiais de construção e congêneres",
    "Materiais de limpeza",
    "Materiais elétricos",
    "Medicamentos de uso humano e outros produtos farmacêuticos para uso humano ou veterinário",
    "Papéis",
    "Plásticos",
    "Pneumáticos, câmaras de ar e protetores de borracha",
    "Produtos alimentícios",
    "Produtos cerâmicos",
    "Produtos de papelaria",
    "Produtos de perfumaria e de higiene pessoal e cosméticos",
    "Produtos eletrônicos, eletroeletrônicos e eletrodomésticos",
    "Rações para animais domésticos",
    "Sorvetes e preparados para fabricação de sorvetes em máquinas",
    "Tintas e vernizes",
    "Veículos automotores",
    "Veículos de duas e três rodas motorizados",
    "Vidros",
    "Venda de mercadorias pelo sistema porta a porta"};
}  // namespace

TPesquisaCEST::TPesquisaCEST(TRQDados& dados, QObject* dono) : QObject(dono), dados_(dados) {
  QCEST = new TLXQuery(this, dados.ZConnection1);
  QCEST->setObjectName(QStringLiteral("QCEST"));
}

QStringList TPesquisaCEST::Segmentos() {
  QStringList l;
  for (int i = 0; i < int(std::size(kSegmentos)); ++i)
    l << NumeroSegmento(i + 1) + QStringLiteral(". ") + QString::fromUtf8(kSegmentos[i]);
  return l;
}

QString TPesquisaCEST::NumeroSegmento(int segmento) {
  // Two digits, padded with zero: 3 gives "03" and 28 gives "28".
  return QStringLiteral("%1").arg(segmento, 2, 10, QLatin1Char('0'));
}

bool TPesquisaCEST::TabelaVazia() {
  TLXQuery q(this, dados_.ZConnection1);
  q.SetSQL(QStringLiteral("select first 1 cest from tab_cest"));
  q.Open();
  return q.IsEmpty();
}

void TPesquisaCEST::PreencherTabela() { dados_.ExecutaScriptDoPrograma(QStringLiteral("CEST.SQL")); }

// condicao is joined into the SQL text, so it has to be a fixed clause; typed text goes through
// parametro and valor. An empty parametro means the clause has nothing to bind.
void TPesquisaCEST::abrir(const QString& condicao, const QString& parametro, const QString& valor) {
  QCEST->Close();
  QCEST->SetSQL(QStringLiteral("select cest, ncm, descricao from tab_cest where ") + condicao +
                QStringLiteral(" order by cest"));
  if (!parametro.isEmpty()) QCEST->ParamByName(parametro).SetAsString(valor);
  QCEST->Open();
}

void TPesquisaCEST::AbrirVazia() { abrir(QStringLiteral("1 = 0")); }

void TPesquisaCEST::PorSegmento(int segmento) {
  abrir(QStringLiteral("substring(cest from 1 for 2) = :segmento"), QStringLiteral("segmento"),
        NumeroSegmento(segmento));
}

bool TPesquisaCEST::IrParaCodigo(int segmento, const QString& texto) {
  if (!QCEST->Active()) return false;
  // Segment 1 with the text "00" looks for "0100". Only the loaded rows are searched, so the list
  // must be that of the same segment.
  return QCEST->Locate(QStringLiteral("CEST"), NumeroSegmento(segmento) + texto, {true, true});
}

void TPesquisaCEST::PorDescricao(const QString& texto) {
  // "cerveja" becomes "%CERVEJA%"; an empty text becomes "%%" and matches every row that has a
  // description.
  abrir(QStringLiteral("upper(descricao) like :descricao"), QStringLiteral("descricao"),
        QLatin1Char('%') + texto.toUpper() + QLatin1Char('%'));
}

void TPesquisaCEST::Confirmar() {
  if (!QCEST->Active() || QCEST->IsEmpty())
    throw ERecusa(QStringLiteral("É necessário escolher um código CEST primeiro."), QString());
}

int TPesquisaCEST::AlinharCESTCadastro() {
  TLXCommand c(this, dados_.ZConnection1);
  // The exists test keeps products whose NCM is not in tab_cest out of the update and out of the
  // count; without it they would be set to null. When an NCM has several codes, the lowest one
  // wins.
  c.SetCommandText(QStringLiteral(
      "update produtos p set p.cest = (select first 1 t.cest from tab_cest t where t.ncm = p.codigoncm "
      "order by t.cest) where (p.cest is null or trim(p.cest) = '') and exists (select 1 from tab_cest t "
      "where t.ncm = p.codigoncm)"));
  c.Execute();
  return c.RowsAffected();
}
