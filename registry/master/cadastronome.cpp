/*
 * A registry for tables whose only rule is that a name is filled in, with the differences passed
 * in as data: the settings, the SQL and a TRegraNome. The two functions at the end build the
 * ready-made registries for product families and telemarketing client types.
 */
#include "registry/master/cadastronome.h"

#include "core/lxquery.h"
#include "core/rqdados.h"

// The SQL must select both the key field of config and the field named in regra, as Verificar
// looks the name up in the current row.
TCadastroNome::TCadastroNome(TRQDados& dados, TConfigRegistro config, const QString& sql, TRegraNome regra,
                             QObject* dono)
    : TRegistro(dados, std::move(config), dono), regra_(std::move(regra)) {
  Lista = new TLXQuery(this, dados.ZConnection1);
  Lista->SetSQL(sql);
  Ligar(Lista);
}

void TCadastroNome::Verificar(zun::data::TDataSet& d) {
  QString nome = d.FieldByName(regra_.campo).AsString();
  // Trims just the copy being tested; the saved name keeps its spaces. With apara a name of three
  // spaces is refused, without it the same name passes.
  if (regra_.apara) nome = nome.trimmed();
  if (nome.isEmpty()) throw ERecusa(regra_.mensagem, regra_.controle);
}

// No owner is passed, so the returned unique_ptr alone controls the object's life.
std::unique_ptr<TCadastroNome> CadastroFamilias(TRQDados& dados) {
  TConfigRegistro c;
  c.tabela = QStringLiteral("FAMILPROD");
  c.campoChave = QStringLiteral("FAMILIA");
  c.gerador = QStringLiteral("FAMILPROD_FAMILIA_GEN");
  c.recusas = TCaixaRegistro::Mensagem;
  c.confirmaExclusao = QStringLiteral("Tem certeza que deseja excluir este registro?");
  c.caixaExclusao = TCaixaRegistro::Mensagem;
  c.tituloImpressao = QStringLiteral("Familia de produtos");
  c.controleNome = QStringLiteral("edNome");
  // Products point to a family through this column.
  c.usos = {{QStringLiteral("produtos"), QStringLiteral("familia")}};
  // The focus stays where it is on a refusal.
  return std::make_unique<TCadastroNome>(
      dados, c, QStringLiteral("select FAMILIA, NOME from FAMILPROD order by FAMILIA"),
      TCadastroNome::TRegraNome{QStringLiteral("NOME"), false,
                                QStringLiteral("O campo de nome da família está faltando"), QString()});
}

// Unlike the families, this rule trims before testing, and a refusal names edDescricao as the
// control concerned.
std::unique_ptr<TCadastroNome> CadastroTiposTelemarketing(TRQDados& dados) {
  TConfigRegistro c;
  c.tabela = QStringLiteral("tipoclitlmkt");
  c.campoChave = QStringLiteral("id");
  c.gerador = QStringLiteral("gen_tipclitelmkt");
  c.recusas = TCaixaRegistro::Mensagem;
  c.caixaExclusao = TCaixaRegistro::Mensagem;
  c.tituloImpressao = QStringLiteral("tipo de cliente de telemarketing");
  c.controleNome = QStringLiteral("edDescricao");
  return std::make_unique<TCadastroNome>(
      dados, c, QStringLiteral("select ID, DESCRICAO from TIPOCLITLMKT order by DESCRICAO"),
      TCadastroNome::TRegraNome{QStringLiteral("DESCRICAO"), true, QStringLiteral("a descrição é inválida."),
                                QStringLiteral("edDescricao")});
}
