/*
 * Keeps the register of reasons for stock movements by configuring a general name register for one
 * table. TCadastroMotivos holds the logic and the form wraps it. The movement kind goes in through
 * SetEs before a record is created, and the key of the saved record comes out through
 * CodigoCliente after saving.
 */
#include "workbench/motivosestoque.h"

#include <QLineEdit>

#include "core/lxquery.h"
#include "core/rqdados.h"

namespace {

TConfigRegistro ConfigMotivos() {
  TConfigRegistro c;
  c.tabela = QStringLiteral("modadest");
  c.campoChave = QStringLiteral("codmotivo");
  c.gerador = QStringLiteral("modadest_codmotivo_gen");
  c.recusas = TCaixaRegistro::Mensagem;
  c.confirmaExclusao = QStringLiteral("tem certeza que deseja excluir este registro?");
  c.caixaExclusao = TCaixaRegistro::Mensagem;
  c.tituloImpressao = QStringLiteral("motivos mov. estoque");
  c.controleNome = QStringLiteral("edMotivo");
  return c;
}

}  // namespace

TCadastroMotivos::TCadastroMotivos(TRQDados& dados, QObject* dono)
    : TCadastroNome(dados, ConfigMotivos(),
                    QStringLiteral("select CODMOTIVO, MOTIVO, ES from MODADEST order by ES, MOTIVO"),
                    // Only a reason of blanks is refused; one with blanks around it is stored as typed.
                    TRegraNome{QStringLiteral("MOTIVO"), true, QStringLiteral("o motivo é inválido."),
                               QStringLiteral("edMotivo")},
                    dono) {}

// The row takes es as it stands at this moment; changing it later does not alter a row already
// started.
void TCadastroMotivos::NovoRegistro(zun::data::TDataSet& d) {
  d.FieldByName(QStringLiteral("ES")).SetAsInteger(es);
}

// The base class must save first, because the key is then read from the current row of Lista.
void TCadastroMotivos::Gravar() {
  TCadastroNome::Gravar();
  codigocliente = Lista->FieldByName(QStringLiteral("CODMOTIVO")).AsInteger();
}

// RQDados is dereferenced here, so it must be set before the form is created.
tfrmRQMotivosEntrada::tfrmRQMotivosEntrada(QWidget* dono)
    : RegistroNomeForm(dono, std::make_unique<TCadastroMotivos>(*RQDados),
                       {QStringLiteral("Cadastro de movimentos de estoque"), QStringLiteral("Motivo"),
                        QStringLiteral("CODMOTIVO"), QStringLiteral("MOTIVO"), "edMotivo", 40}) {
  setObjectName(QStringLiteral("frmRQMotivosEntrada"));
}

// The cast holds because the constructor hands a TCadastroMotivos to the base form.
TCadastroMotivos& tfrmRQMotivosEntrada::Motivos() const { return static_cast<TCadastroMotivos&>(Logica()); }
int tfrmRQMotivosEntrada::Es() const { return Motivos().es; }
void tfrmRQMotivosEntrada::SetEs(int es) { Motivos().es = es; }
int tfrmRQMotivosEntrada::CodigoCliente() const { return Motivos().codigocliente; }
