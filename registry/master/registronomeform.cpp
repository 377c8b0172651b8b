/*
 * Builds a registry window for a table made of a code and a name. RegistroNomeForm does the work
 * in its constructor, driven by a TTextos of captions, field names, edit name and size. The two
 * derived forms differ just in the logic object, the texts and the object name they pass.
 */
#include "registry/master/registronomeform.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/rqdados.h"
#include "platform/data/databinder.h"
#include "registry/master/cadastronome.h"

RegistroNomeForm::RegistroNomeForm(QWidget* dono, std::unique_ptr<TCadastroNome> logica, const TTextos& t)
    : RegistryForm(dono, std::move(logica)) {
  setWindowTitle(t.titulo);
  resize(560, 440);
  auto* cabecalho = new QLabel(t.titulo, this);
  QFont f = cabecalho->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 4);
  cabecalho->setFont(f);
  InsereAcima(cabecalho);
  // This call fills edCodigo and edNome, which have no initial value, so it must come before the
  // Bind calls below.
  InsereAcima(PainelCodigoNome(edCodigo, edNome, t.editNome, t.rotuloNome, t.tamanho));
  MontaGrade({t.campoChave, t.campoNome}, {QStringLiteral("Código"), t.rotuloNome});
  Logica().Abrir();
  ligacoes->Bind(edCodigo, t.campoChave);
  ligacoes->Bind(edNome, t.campoNome);
  AtualizaEstado();
}

// The logic is built from *RQDados, so that pointer must be set before either derived form is
// created.
TfrmRQCadastroFamilias::TfrmRQCadastroFamilias(QWidget* dono)
    : RegistroNomeForm(dono, CadastroFamilias(*RQDados),
                       {QStringLiteral("Cadastro de familia de produtos"), QStringLiteral("Família"),
                        QStringLiteral("FAMILIA"), QStringLiteral("NOME"), "edNome", 40}) {
  setObjectName(QStringLiteral("frmRQCadastroFamilias"));
}

tfrmrq_cad_tipocli_telemarketing::tfrmrq_cad_tipocli_telemarketing(QWidget* dono)
    : RegistroNomeForm(dono, CadastroTiposTelemarketing(*RQDados),
                       {QStringLiteral("Tipos de cliente de telemarketing"), QStringLiteral("Descrição"),
                        QStringLiteral("ID"), QStringLiteral("DESCRICAO"), "edDescricao", 20}) {
  setObjectName(QStringLiteral("frmrq_cad_tipocli_telemarketing"));
}
