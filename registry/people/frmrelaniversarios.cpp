/*
 * Builds and shows the birthday list and the status lists of one person registry. The table, its
 * name column and its row filter come from t_, fixed at construction. Each report method pairs an
 * SQL builder with its parameters and a dataset name and hands them to the preview; vMes has to be
 * set before Aniversarios is called.
 */
#include "registry/people/frmrelaniversarios.h"

TfrmRelAniversarios::TfrmRelAniversarios(QWidget* dono, TTabelaPessoas tabela)
    : QWidget(dono), t_(TTabelaPessoa::De(tabela)) {
  setObjectName(QStringLiteral("frmRelAniversarios"));
  hide();
}

namespace {

// The person's city: " / " between the city and the state, each null read as empty.
const char* const kCidadeEstado = "coalesce(ci.CIDADE, '') || ' / ' || coalesce(ci.ESTADO, '') as CIDADE";
// In SQL a null joined with || makes the whole text null, so the coalesce keeps one number visible
// when the other is missing.
const char* const kTelefones =
    "coalesce(p.FONE_COMERCIAL, '') || ' / ' || coalesce(p.FONE_CELULAR, '') as TELEFONE";

}  // namespace

QString TfrmRelAniversarios::SqlAniversarios() const {
  // IDADE is the age reached in the current year, not today's: someone born in December 1990 shows
  // 34 from January 2024 on. A null birth date never equals :mes, so that person is left out.
  // People with the same day are ordered by column 1, the name.
  return QStringLiteral("select ") + t_.nome +
         QStringLiteral(
             " as NOME, p.DATANASCIMENTO, extract(year from current_date) - extract(year from "
             "p.DATANASCIMENTO) as IDADE, ") +
         QLatin1String(kTelefones) + QStringLiteral(", p.ENDERECO, ") + QLatin1String(kCidadeEstado) +
         QStringLiteral(" from ") + t_.tabela +
         QStringLiteral(
             " p left join CIDADES ci on ci.COD_CIDADE = p.COD_CIDADE where extract(month from "
             "p.DATANASCIMENTO) = :mes") +
         t_.filtro + QStringLiteral(" order by extract(day from p.DATANASCIMENTO), 1");
}

// Without the coalesce, a person whose ATIVO is null would appear in neither the active nor the
// deactivated list.
QString TfrmRelAniversarios::SqlAtivoBloqueado() const {
  return QStringLiteral("select ") + t_.nome + QStringLiteral(" as NOME, p.CPF_CNPJ, ") +
         QLatin1String(kTelefones) + QStringLiteral(", p.ENDERECO, ") + QLatin1String(kCidadeEstado) +
         QStringLiteral(" from ") + t_.tabela +
         QStringLiteral(
             " p left join CIDADES ci on ci.COD_CIDADE = p.COD_CIDADE where coalesce(p.ATIVO, 0) = :ativo") +
         t_.filtro + QStringLiteral(" order by 1");
}

// There is no coalesce here: a null BLOQUEADO is not listed, and a missing phone or city stays
// null.
QString TfrmRelAniversarios::SqlBloqueado() const {
  return QStringLiteral("select ") + t_.nome +
         QStringLiteral(" as NOME, p.CPF_CNPJ, p.FONE_COMERCIAL as TELEFONE, p.ENDERECO, ci.CIDADE from ") +
         t_.tabela +
         QStringLiteral(" p left join CIDADES ci on ci.COD_CIDADE = p.COD_CIDADE where p.BLOQUEADO = 1") +
         t_.filtro + QStringLiteral(" order by 1");
}

tfrmpreview* TfrmRelAniversarios::Aniversarios(const QString& titulo) {
  // With vMes still at its initial 0, no month matches and the list is empty.
  return MostraRelatorioPessoa(QStringLiteral("aniversarios"), titulo,
                               {{QStringLiteral("Aniversarios"),
                                 ConsultaRelatorio(SqlAniversarios(), {{QStringLiteral("mes"), vMes}})}});
}

tfrmpreview* TfrmRelAniversarios::AtivoBloqueado(int ativo, const QString& titulo) {
  return MostraRelatorioPessoa(
      QStringLiteral("ativobloqueado"), titulo,
      {{QStringLiteral("ClienteAtivo"),
        ConsultaRelatorio(SqlAtivoBloqueado(), {{QStringLiteral("ativo"), ativo}})}});
}

tfrmpreview* TfrmRelAniversarios::Bloqueado(const QString& titulo) {
  return MostraRelatorioPessoa(QStringLiteral("bloqueado"), titulo,
                               {{QStringLiteral("ClienteBloqueado"), ConsultaRelatorio(SqlBloqueado())}});
}

QString TfrmRelAniversarios::TituloAniversarios(const QString& nomeMes) {
  return QStringLiteral("Relatório de Clientes Aniversáriantes no Mês de ") + nomeMes;
}
