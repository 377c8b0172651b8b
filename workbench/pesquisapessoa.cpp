/*
 * Builds the query over clients and suppliers, hands it to a dialog opened by class name and turns
 * the properties read back into a TPessoaEscolhida.
 */
#include "workbench/pesquisapessoa.h"

#include <QDialog>

#include "core/abreformularios.h"
#include "core/registroformularios.h"

QString SqlPesquisaPessoa() {
  return QStringLiteral(
      "select 'CLIENTE' as tipo, 1 as tipoid, c.cod_cli as id, c.nome_razaosocial as nome from clientes c "
      "where c.cod_cli > 0 and upper(c.nome_razaosocial) like :NOME "
      "union all "
      "select 'FORNECEDOR' as tipo, 2 as tipoid, f.cod_forn as id, f.nome_razaosocial as nome from "
      "fornecedores f "
      "where f.cod_forn > 0 and upper(f.nome_razaosocial) like :NOME "
      "order by 4");
}

TPessoaEscolhida PesquisaPessoa(const QString& nome) {
  const QString classe = QStringLiteral("TfrmVek_Pesquisa_Rapida_CLiente");
  // The default result has escolhida false and both ids -1, the same answer as a cancelled dialog.
  if (!TRegistroFormularios::Registrado(classe)) return {};
  TPreparoFormulario preparo;
  // The query compares upper-case names, so the parameter is raised too: "mar" becomes "MAR%",
  // while the edit keeps the text as typed.
  preparo.propriedades = {{QStringLiteral("SQLPessoa"), SqlPesquisaPessoa()},
                          {QStringLiteral("Nome"), nome},
                          {QStringLiteral("ParametroNome"), nome.toUpper() + QLatin1Char('%')}};
  preparo.ler = {QStringLiteral("ID"), QStringLiteral("TIPOID")};
  const TResultadoFormulario r = abremodal(classe, preparo);
  if (r.resultado != QDialog::Accepted) return {};
  return {true, r.lidos.value(QStringLiteral("ID")).toInt(), r.lidos.value(QStringLiteral("TIPOID")).toInt()};
}
