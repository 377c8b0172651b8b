/*
 * Shows the regional sectors beside the salespeople linked to the current one, and turns button
 * clicks into calls on the logic object. Each action runs through executa, which turns exceptions
 * into messages and tells whether the step succeeded. The slots then reload the lists, after a
 * failure too, so the grids show what the database holds. The logic object must exist before the
 * grids, which are built on its queries, and it is opened only once the controls are in place.
 */
#include "registry/master/frmcadsetorregional.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "platform/ui/uiservicos.h"
#include "registry/base/controles.h"
#include "registry/base/gradelista.h"
#include "registry/base/maiusculas.h"
#include "registry/base/registro.h"
#include "registry/master/cadastrosetorregional.h"

namespace {
void avisa(const QString& texto) { TUIServicos::Atual().MensagemPadrao(texto, mtCustom, {mbOK}); }
}  // namespace

// The logic is built from the global RQDados, which must be set before this form is created.
TfrmCadSetorRegional::TfrmCadSetorRegional(QWidget* dono)
    : QDialog(dono), logica_(std::make_unique<TCadastroSetorRegional>(*RQDados)) {
  setObjectName(QStringLiteral("frmCadSetorRegional"));
  setWindowTitle(QStringLiteral("Cadastro de Setores Regionais"));
  resize(720, 480);
  auto* l = new QVBoxLayout(this);
  auto* cabecalho = new QHBoxLayout;
  auto* titulo = new QLabel(QStringLiteral("Setores Regionais"), this);
  QFont f = titulo->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 4);
  titulo->setFont(f);
  btRelatorio = Botao(this, "btRelatorio", QStringLiteral("Relatório"));
  cabecalho->addWidget(titulo, 1);
  cabecalho->addWidget(btRelatorio);
  l->addLayout(cabecalho);

  auto* grupos = new QHBoxLayout;
  auto* gSetores = new QGroupBox(QStringLiteral("Setores"), this);
  auto* ls = new QVBoxLayout(gSetores);
  auto* linha = new QHBoxLayout;
  edNome = Edit(gSetores, "edNome", 40);
  TValidadorMaiusculas::Aplicar(edNome, true);
  btCadastrar = Botao(gSetores, "btCadastrar", QStringLiteral("Cadastrar"));
  btExcluirSetor = Botao(gSetores, "btExcluirSetor", QStringLiteral("Excluir"));
  linha->addWidget(edNome, 1);
  linha->addWidget(btCadastrar);
  linha->addWidget(btExcluirSetor);
  ls->addLayout(linha);
  // The grid is tied to a query that is still closed; its rows come with Abrir at the end of the
  // constructor.
  gradeSetores = new TGradeLista(gSetores, logica_->TBSetores, "gradeSetores");
  gradeSetores->Colunas({QStringLiteral("ID"), QStringLiteral("NOME")},
                        {QStringLiteral("CODIGO"), QStringLiteral("NOME")});
  ls->addWidget(gradeSetores);
  auto* gVendedores = new QGroupBox(QStringLiteral("Vendedores"), this);
  auto* lv = new QVBoxLayout(gVendedores);
  auto* linhaV = new QHBoxLayout;
  cbVendedor = Controle<QComboBox>(gVendedores, "cbVendedor");
  btVincular = Botao(gVendedores, "btVincular", QStringLiteral("Vincular"));
  btExcluirVinculo = Botao(gVendedores, "btExcluirVinculo", QStringLiteral("Excluir"));
  linhaV->addWidget(cbVendedor, 1);
  linhaV->addWidget(btVincular);
  linhaV->addWidget(btExcluirVinculo);
  lv->addLayout(linhaV);
  gradeVinculados = new TGradeLista(gVendedores, logica_->TBVinculados, "gradeVinculados");
  gradeVinculados->Colunas({QStringLiteral("VENDEDOR"), QStringLiteral("CELULAR")},
                           {QStringLiteral("VENDEDOR"), QStringLiteral("CELULAR")});
  lv->addWidget(gradeVinculados);
  grupos->addWidget(gSetores);
  grupos->addWidget(gVendedores);
  l->addLayout(grupos, 1);
  btFechar = Botao(this, "btFechar", QStringLiteral("Fechar"));
  l->addWidget(btFechar, 0, Qt::AlignRight);

  connect(btRelatorio, &QPushButton::clicked, this,
          [] { avisa(QStringLiteral("Esta Opção Ainda Não Esta Disponivel.")); });
  connect(btCadastrar, &QPushButton::clicked, this, &TfrmCadSetorRegional::cadastrar);
  connect(btExcluirSetor, &QPushButton::clicked, this, &TfrmCadSetorRegional::excluirSetor);
  connect(btVincular, &QPushButton::clicked, this, &TfrmCadSetorRegional::vincular);
  connect(btExcluirVinculo, &QPushButton::clicked, this, &TfrmCadSetorRegional::excluirVinculo);
  connect(btFechar, &QPushButton::clicked, this, &QDialog::reject);
  // Abrir comes first because preencheVendedores walks the salespeople's query, which Abrir opens.
  logica_->Abrir();
  preencheVendedores();
}

// Defined here, where the logic class is fully known: the unique_ptr needs the complete type to
// delete it.
TfrmCadSetorRegional::~TfrmCadSetorRegional() = default;

void TfrmCadSetorRegional::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Read again at each showing, since the sectors may have changed while the form was hidden. The
  // combo box is not refilled here.
  logica_->RecarregaSetores();
}

void TfrmCadSetorRegional::preencheVendedores() {
  TLXQuery* v = logica_->TBVendedores;
  cbVendedor->clear();
  // The name is what the user sees; the key travels as the item's data, and vincular reads it from
  // there.
  for (v->First(); !v->Eof(); v->Next())
    cbVendedor->addItem(v->FieldByName(QStringLiteral("NOME")).AsString(),
                        v->FieldByName(QStringLiteral("CODUSUARIO")).AsInteger());
  // Qt makes the first item added to an empty combo box current. Without this line the first
  // salesperson would look chosen and could be linked by mistake.
  cbVendedor->setCurrentIndex(-1);
}

bool TfrmCadSetorRegional::executa(const std::function<void()>& passo, const QString& falha) {
  // Handlers are tried from the top, so the order matters: a broken rule gets the warning box,
  // missing input gets a message and the focus on its control, and any other standard exception
  // gets the caller's general text. All three end in false, so callers show their success message
  // only on true.
  try {
    passo();
    return true;
  } catch (const ERecusaAviso& r) {
    MostrarRecusa(*this, r, mtWarning);
  } catch (const ERecusa& r) {
    avisa(r.Message());
    FocarControle(*this, r.Controle());
  } catch (const std::exception&) {
    avisa(falha);
  }
  return false;
}

void TfrmCadSetorRegional::cadastrar() {
  if (executa([this] { logica_->Cadastrar(edNome->text()); }, QStringLiteral("Erro ao Inserir o Novo Setor")))
    avisa(QStringLiteral("Setor Cadastrado Com Sucesso"));
  // Reloaded whether or not the insert succeeded; the first sector becomes current again.
  logica_->RecarregaSetores();
}

void TfrmCadSetorRegional::excluirSetor() {
  if (logica_->SetorAtual() == 0) return;  // no sector listed: nothing to delete
  // The rules are checked before the question, so the user is not asked to confirm a delete that
  // would then be refused.
  if (!executa([this] { logica_->VerificaExclusao(); }, QStringLiteral("Erro ao Excluir o Setor."))) return;
  if (messagedlgs(QStringLiteral("Tem Certeza Que Deseja Exluir o Setor Selecionado?"), mtWarning,
                  {mbYes, mbNo}) != mrYes)
    return;
  // ExcluirSetor repeats the check, so a refusal can still come after the user says yes.
  if (executa([this] { logica_->ExcluirSetor(); }, QStringLiteral("Erro ao Excluir o Setor.")))
    avisa(QStringLiteral("Setor Excluido Com Sucesso!!"));
  logica_->RecarregaSetores();
}

void TfrmCadSetorRegional::vincular() {
  // With nothing chosen an invalid QVariant is passed on, and Vincular answers it with its own
  // refusal, which puts the focus on the combo box.
  const QVariant usuario = cbVendedor->currentIndex() >= 0 ? cbVendedor->currentData() : QVariant();
  if (executa([&] { logica_->Vincular(usuario); }, QStringLiteral("Erro ao Vincular Vendedor.")))
    avisa(QStringLiteral("Vendedor Vinculado ao Setor Com Sucesso"));
  // Only the links are read again. Reloading the sectors would make the first one current and lose
  // the user's place.
  logica_->RecarregaVinculados();
}

void TfrmCadSetorRegional::excluirVinculo() {
  if (logica_->TBVinculados->IsEmpty()) return;  // no salesperson linked: nothing to delete
  // Only an explicit yes goes on; any other answer leaves the link as it is.
  if (messagedlgs(QStringLiteral("Deseja Apagar Vinculo Entre Este Vendedor e "
                                 "o Setor Selecionado?"),
                  mtWarning, {mbYes, mbNo}) != mrYes)
    return;
  if (executa([this] { logica_->ExcluirVinculo(); }, QStringLiteral("Erro ao Excluir o Vinculo.")))
    avisa(QStringLiteral("Vinculo Excluido Com Sucesso!!"));
  // As after linking, the current sector stays where it is.
  logica_->RecarregaVinculados();
}
