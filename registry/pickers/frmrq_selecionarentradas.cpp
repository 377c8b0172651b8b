/*
 * Asks for a period, a situation, a report type and a supplier, then prints the entries report.
 * The dialog holds the controls, while the TSelecionarEntradas object behind logica_ supplies the
 * supplier list, the template name and the report's data. Imprimir reads the controls into one
 * filter, opens the template, then the data, links the two and runs the preview.
 * AbreSelecionarEntradas is the way in and runs the dialog modally.
 */
#include "registry/pickers/frmrq_selecionarentradas.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/lxquery.h"
#include "core/messagedlgs.h"
#include "core/report/frmpreview.h"
#include "core/rqdados.h"
#include "platform/ui/uiservicos.h"
#include "registry/base/controles.h"
#include "registry/pickers/listaseletor.h"

namespace {
QGroupBox* grupo(QWidget* dono, const char* nome, const QString& titulo, const QList<QRadioButton*>& opcoes) {
  auto* g = Controle<QGroupBox>(dono, nome);
  g->setTitle(titulo);
  auto* l = new QVBoxLayout(g);
  for (QRadioButton* r : opcoes) {
    // Radio buttons exclude each other among the children of one parent. Left under the dialog,
    // all six would form a single choice, and picking "Detalhado" would clear "Notas Confirmadas".
    r->setParent(g);
    l->addWidget(r);
  }
  // The first option is the default, so the list must not be empty and its order matters: the
  // groups start on "<Todas>" and "Totais".
  opcoes.first()->setChecked(true);
  return g;
}
QRadioButton* opcao(QWidget* dono, const char* nome, const QString& texto) {
  auto* r = Controle<QRadioButton>(dono, nome);
  r->setText(texto);
  return r;
}
}  // namespace

// The logic object is created before the body runs because the supplier combo is filled from its
// TBFornecedores.
tfrmrq_selecionarentradas::tfrmrq_selecionarentradas(QWidget* dono, TRQDados* dados)
    : TDialogoSeletor(dono), logica_(std::make_unique<TSelecionarEntradas>(dados ? *dados : *RQDados)) {
  setObjectName(QStringLiteral("frmrq_selecionarentradas"));
  setWindowTitle(QStringLiteral("Selecionar Entradas"));
  dtInicio = Data("dtInicio");
  dtFim = Data("dtFim");
  rbTodas = opcao(this, "rbTodas", QStringLiteral("<Todas>"));
  rbConfirmadas = opcao(this, "rbConfirmadas", QStringLiteral("Notas Confirmadas"));
  rbOrcamentos = opcao(this, "rbOrcamentos", QStringLiteral("Orçamentos de Compra"));
  rbTotais = opcao(this, "rbTotais", QStringLiteral("Totais"));
  rbResumido = opcao(this, "rbResumido", QStringLiteral("Resumido"));
  rbDetalhado = opcao(this, "rbDetalhado", QStringLiteral("Detalhado"));
  auto* situacao = grupo(this, "rgSituacao", QStringLiteral("Situação da entrada"),
                         {rbTodas, rbConfirmadas, rbOrcamentos});
  auto* tipo =
      grupo(this, "rgTipo", QStringLiteral("Tipo de relatório"), {rbTotais, rbResumido, rbDetalhado});
  cbFornecedor = Controle<QComboBox>(this, "cbFornecedor");
  cbFornecedor->setMinimumWidth(300);
  PreencheLista(*cbFornecedor, *logica_->TBFornecedores, QStringLiteral("< Todos Fornecedores >"),
                QStringLiteral("COD_FORN"), QStringLiteral("NOME_RAZAOSOCIAL"));
  btImprimir = Botao(this, "btImprimir", QStringLiteral("Imprimir - [F8]"));
  btCancelar = Botao(this, "btCancelar", QStringLiteral("Cancelar - [Esc]"));
  DefineBotaoF8(btImprimir);

  auto* g = new QGridLayout;
  g->addWidget(new QLabel(QStringLiteral("Início"), this), 0, 0);
  g->addWidget(new QLabel(QStringLiteral("Fim"), this), 0, 1);
  g->addWidget(dtInicio, 1, 0);
  g->addWidget(dtFim, 1, 1);
  g->addWidget(situacao, 2, 0);
  g->addWidget(tipo, 2, 1);
  g->addWidget(new QLabel(QStringLiteral("Filtrar fornecedor"), this), 3, 0, 1, 2);
  g->addWidget(cbFornecedor, 4, 0, 1, 2);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(btImprimir);
  botoes->addWidget(btCancelar);
  auto* l = new QVBoxLayout(this);
  l->addLayout(g);
  l->addStretch();
  l->addLayout(botoes);
  // Connected to Imprimir and not to accept, so that the dialog can stay open when printing fails.
  // F8 clicks this same button and follows the same path.
  connect(btImprimir, &QPushButton::clicked, this, &tfrmrq_selecionarentradas::Imprimir);
  connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

tfrmrq_selecionarentradas::~tfrmrq_selecionarentradas() = default;

TSelecionarEntradas::TFiltro tfrmrq_selecionarentradas::Filtro() const {
  TSelecionarEntradas::TFiltro f;
  f.inicio = dtInicio->date();
  f.fim = dtFim->date();
  // With neither of the two tested buttons checked, the result is seTodas; the type below falls
  // back to trTotais in the same way.
  f.situacao = rbConfirmadas->isChecked()  ? TSelecionarEntradas::seConfirmadas
               : rbOrcamentos->isChecked() ? TSelecionarEntradas::seOrcamentos
                                           : TSelecionarEntradas::seTodas;
  f.tipo = rbResumido->isChecked()    ? TSelecionarEntradas::trResumido
           : rbDetalhado->isChecked() ? TSelecionarEntradas::trDetalhado
                                      : TSelecionarEntradas::trTotais;
  f.fornecedor = cbFornecedor->currentData().toInt();
  if (f.fornecedor > 0) f.nomeFornecedor = cbFornecedor->currentText();
  return f;
}

void tfrmrq_selecionarentradas::Imprimir() {
  // Read once, so the template, the data and the links all follow the same choices.
  const TSelecionarEntradas::TFiltro f = Filtro();
  try {
    tfrmpreview preview(this);
    // The template comes first, so a missing file costs no query.
    if (preview.AbreModelo(TSelecionarEntradas::Modelo(f.tipo))) {
      logica_->Abrir(f);
      logica_->Ligar(preview.Relatorio(), f);
      // Must be modal: the preview is a local object and would be destroyed at the end of this
      // block, while it still shows data opened through logica_.
      TUIServicos::Atual().ExecutarModal(preview);
    } else {
      messagedlgs(QStringLiteral("o arquivo deste relatório não foi encontrado"), mtWarning, {mbOK});
    }
  } catch (const std::exception& e) {
    // A database or template fault is shown, and the dialog stays open with its choices.
    messagedlgs(QString::fromUtf8(e.what()), mtError, {mbOK});
    return;
  }
  // Reached once the preview has been closed and also after the missing-template warning; only an
  // exception keeps the dialog open.
  accept();
}

void AbreSelecionarEntradas(QWidget* dono) {
  // The dialog lives only for this call, and its logic object goes with it, so the choices are not
  // kept for the next time.
  tfrmrq_selecionarentradas f(dono);
  TUIServicos::Atual().ExecutarModal(f);
}
