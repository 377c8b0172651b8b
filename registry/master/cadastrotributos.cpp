/*
 * Keeps the tax codes in one list and guards the rules that span several rows. Verificar looks at
 * the record and, through outros, counts the other codes with the same index or rate. Gravar posts
 * the record and, when it is the default, clears the mark on the others before committing. The
 * counts and the clearing use the shared query and command of TRQDados, so whatever those held
 * before is replaced.
 */
#include "registry/master/cadastrotributos.h"

#include <cmath>

#include "base/formato.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/data/transacao.h"

using zun::data::TDataSet;

namespace {

TConfigRegistro configuracao() {
  TConfigRegistro c;
  c.tabela = QStringLiteral("TRIBUTOS");
  c.campoChave = QStringLiteral("CODTRIBUTO");
  c.gerador = QStringLiteral("TRIBUTOS_CODTRIBUTO_GEN");
  c.recusas = TCaixaRegistro::Mensagem;
  c.confirmaExclusao = QStringLiteral("Tem certeza que deseja excluir este registro?");
  c.caixaExclusao = TCaixaRegistro::Mensagem;
  c.tituloImpressao = QStringLiteral("Tributos");
  c.controleNome = QStringLiteral("edValor");
  return c;
}

}  // namespace

TCadastroTributos::TCadastroTributos(TRQDados& dados, QObject* dono)
    : TRegistro(dados, configuracao(), dono) {
  TBTributos = new TLXQuery(this, dados.ZConnection1);
  TBTributos->setObjectName(QStringLiteral("TBTributos"));
  TBTributos->SetSQL(
      QStringLiteral("select CODTRIBUTO, INDICE, TIPO, VALOR, PADRAO, "
                     "VALORREDUCAO from TRIBUTOS order by INDICE"));
  TBTributos->AfterOpen = [](TDataSet& d) {
    // Set after each opening, when the fields are there to take a format; this changes only how
    // the values are shown.
    d.FieldByName(QStringLiteral("VALOR")).DisplayFormat = QStringLiteral("##0.00 %");
    d.FieldByName(QStringLiteral("VALORREDUCAO")).DisplayFormat = QStringLiteral("##0.000");
  };
  Ligar(TBTributos);
}

void TCadastroTributos::NovoRegistro(TDataSet& d) {
  // Index 1 is only a starting value: if another code has it, Verificar refuses the save until the
  // user changes it. The rate gets no starting value.
  d.FieldByName(QStringLiteral("INDICE")).SetAsInteger(1);
  d.FieldByName(QStringLiteral("PADRAO")).SetAsInteger(0);
  d.FieldByName(QStringLiteral("VALORREDUCAO")).SetAsInteger(0);
}

// How many other codes (not `codigo`) meet the condition on the bound value.
int TCadastroTributos::outros(const QString& condicao, const QVariant& valor, const QVariant& codigo) const {
  TLXQuery* q = Dados().IB_Query1;
  q->Close();
  // The condition is joined to the text as it stands, so it must be SQL written in this class,
  // with the value left to the parameter valor.
  q->SetSQL(QStringLiteral("select count(*) from TRIBUTOS where ") + condicao +
            QStringLiteral(" and CODTRIBUTO <> :codigo"));
  q->ParamByName(QStringLiteral("valor")).Value = valor;
  // A record without a key is compared with -1. With a null, the SQL test "<>" would be true for
  // no row, the count would be 0 and duplicates would pass.
  q->ParamByName(QStringLiteral("codigo")).Value = codigo.isNull() ? QVariant(-1) : codigo;
  q->Open();
  const int n = q->Fields(0).AsInteger();
  q->Close();
  return n;
}

void TCadastroTributos::Verificar(TDataSet& d) {
  const double valor = d.FieldByName(QStringLiteral("VALOR")).AsFloat();
  // Written as a negation so that a value that is not a number is refused too.
  if (!(valor > 0)) throw ERecusa(QStringLiteral("O tributo é inválido."), QStringLiteral("edValor"));
  // Both are unique: products name a code by its index and the terminals get a
  // copy of the table.
  const QVariant codigo = d.FieldByName(QStringLiteral("CODTRIBUTO")).Value();
  const QString indice = d.FieldByName(QStringLiteral("INDICE")).AsString();
  if (outros(QStringLiteral("INDICE = :valor"), d.FieldByName(QStringLiteral("INDICE")).Value(), codigo) > 0)
    throw ERecusa(QStringLiteral("Já existe um índice \"%1\" cadastrado").arg(indice),
                  QStringLiteral("edIndice"));
  // Compared in whole hundredths, as the message shows the rate.
  const qint64 centesimos = std::llround(valor * 100.0);
  if (outros(QStringLiteral("CAST(ROUND(VALOR * 100, 0) AS BIGINT) = :valor"), centesimos, codigo) > 0)
    throw ERecusa(QStringLiteral("Já existe um tributo com o valor \"%1%\" cadastrado")
                      .arg(FormatFloat(QStringLiteral("0.00"), double(centesimos) / 100.0)),
                  QStringLiteral("edValor"));
}

void TCadastroTributos::Gravar() {
  const bool padrao = TBTributos->FieldByName(QStringLiteral("PADRAO")).AsInteger() == 1;
  {
    // Commit is reached only when both the post and the clearing have succeeded; an exception in
    // either leaves the scope before it.
    zun::data::TTransacaoEscopo escopo(*Dados().ZConnection1);
    TBTributos->Post();
    if (padrao) {
      TLXCommand* c = Dados().IB_DSQL;
      // Saving code 7 as the default sets PADRAO to 0 on every row but 7. The key is read after
      // the post, from the row just saved.
      c->SetCommandText(QStringLiteral("UPDATE TRIBUTOS SET PADRAO = 0 WHERE CODTRIBUTO <> :codigo"));
      c->ParamByName(QStringLiteral("codigo"))
          .SetAsInteger(TBTributos->FieldByName(QStringLiteral("CODTRIBUTO")).AsInteger());
      c->Execute();
    }
    escopo.Commit();
  }
  // The clearing went straight to the table, so the loaded rows may still show the old default.
  // Read again after the commit, outside the transaction's scope.
  TBTributos->Refresh();
}
