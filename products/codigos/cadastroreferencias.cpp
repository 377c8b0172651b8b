/*
 * Configures the shared code-and-name registry for product references and wraps it in a form. The
 * factory fills the record settings, list query and name rule, and the form's constructor passes
 * the resulting object to its base class, which supplies the rest of the behaviour.
 */
#include "products/codigos/cadastroreferencias.h"

#include "core/lxquery.h"
#include "core/rqdados.h"

std::unique_ptr<TCadastroNome> CadastroReferencias(TRQDados& dados) {
  TConfigRegistro c;
  c.tabela = QStringLiteral("referenciaprod");
  c.campoChave = QStringLiteral("id");
  c.gerador = QStringLiteral("gen_referencia");
  c.recusas = TCaixaRegistro::Mensagem;
  c.caixaExclusao = TCaixaRegistro::Mensagem;
  c.tituloImpressao = QStringLiteral("referências");
  c.controleNome = QStringLiteral("edUnidade");
  auto r = std::make_unique<TCadastroNome>(
      dados, c,
      QStringLiteral("select ID, DESCRICAO, QUANTIDADE, VALOR from REFERENCIAPROD order by DESCRICAO"),
      TCadastroNome::TRegraNome{QStringLiteral("DESCRICAO"), true, QStringLiteral("a referência é inválida."),
                                QStringLiteral("edUnidade")});
  // The list and the name editor carry unit names here, "TBUnidades" and "edUnidade"; the editor's
  // name must stay the same in the settings, the name rule and the form.
  r->Lista->setObjectName(QStringLiteral("TBUnidades"));
  return r;
}

tfrmrq_cadastro_referencias::tfrmrq_cadastro_referencias(QWidget* dono)
    : RegistroNomeForm(dono, CadastroReferencias(*RQDados),
                       {QStringLiteral("Cadastro de Referências"), QStringLiteral("Descrição"),
                        QStringLiteral("ID"), QStringLiteral("DESCRICAO"), "edUnidade", 40}) {
  setObjectName(QStringLiteral("frmrq_cadastro_referencias"));
}
