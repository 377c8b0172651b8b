/*
 * Keeps one service record and guards its saving. The constructor hangs the checks on the query's
 * BeforePost, so each post passes through them whoever starts it, while ConfereAoConfirmar() lets
 * the dialog run the same tests earlier with its own wording. A failed test throws ERecusa,
 * carrying the message and a control name.
 */
#include "registry/search/cadastroservicos.h"

#include "core/lxquery.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "platform/data/dbfield.h"

using zun::data::TDataSet;

TCadastroServicos::TCadastroServicos(TRQDados& dados, QObject* dono) : QObject(dono), dados_(dados) {
  TBFabricante = new TLXQuery(this, dados_.ZConnection1);
  TBFabricante->setObjectName(QStringLiteral("TBFabricante"));
  TBFabricante->SetSQL(
      QStringLiteral("select CODSERV, DESCRICAO, VALOR, COMISSAO from SERVICOS where CODSERV = :CODSERV "
                     "order by DESCRICAO"));
  TBFabricante->BeforePost = [this](TDataSet& d) { AntesDeGravar(d); };
  // Both handlers are assigned before Open() below, so the first opening already formats the two
  // amounts. The part after the semicolon applies to negative values.
  TBFabricante->AfterOpen = [](TDataSet& d) {
    for (const char* campo : {"VALOR", "COMISSAO"})
      d.FieldByName(QLatin1String(campo)).DisplayFormat = QStringLiteral("###,###,##0.00;-###,###,##0.00");
  };
  TBFabricante->Open();
}

void TCadastroServicos::AntesDeGravar(TDataSet& d) {
  if (d.FieldByName(QStringLiteral("DESCRICAO")).AsString().trimmed().isEmpty())
    throw ERecusa(QStringLiteral("o serviço é inválido."), QStringLiteral("edSetor"));
  // Zero is refused as well as negative values; 0.01 is accepted.
  if (d.FieldByName(QStringLiteral("VALOR")).AsFloat() <= 0)
    throw ERecusa(QStringLiteral("o valor do serviço é inválido."), QStringLiteral("edValor"));
  // Comes after the checks, so a refused record never reaches the key step.
  codigocliente = dados_.GravaCampoMestre(QStringLiteral("gen_codserv"), QStringLiteral("servicos"),
                                          QStringLiteral("codserv"), TBFabricante);
}

// Reads the current row without posting or assigning a key. Its conditions mirror AntesDeGravar(),
// so a change to one set belongs in the other.
void TCadastroServicos::ConfereAoConfirmar() const {
  if (TBFabricante->FieldByName(QStringLiteral("DESCRICAO")).AsString().trimmed().isEmpty())
    throw ERecusa(QStringLiteral("a descrição do serviço é inválida"), QStringLiteral("edSetor"));
  if (TBFabricante->FieldByName(QStringLiteral("VALOR")).AsFloat() <= 0)
    throw ERecusa(QStringLiteral("o valor do serviço é inválido"), QStringLiteral("edValor"));
}
