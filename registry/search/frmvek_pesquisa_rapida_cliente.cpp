/*
 * Picks a person by name from a query that callers may replace or filter themselves. Typed
 * searches and callers' searches meet in SetParametroNome, which remembers the value in parametro_
 * and reopens the list with it. SetSQLPessoa uses that memory to carry the filter over to a new
 * query. After the dialog closes, ID and TIPOID read the chosen row.
 */
#include "registry/search/frmvek_pesquisa_rapida_cliente.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lxquery.h"
#include "registry/base/controles.h"
#include "registry/base/gradelista.h"
#include "registry/base/maiusculas.h"
#include "registry/search/consultaspessoas.h"

using zun::data::TDataSet;

TfrmVek_Pesquisa_Rapida_CLiente::TfrmVek_Pesquisa_Rapida_CLiente(QWidget* dono) : TDialogoPesquisa(dono) {
  setObjectName(QStringLiteral("frmVek_Pesquisa_Rapida_CLiente"));
  setWindowTitle(QStringLiteral("Pesquisa Pessoa"));
  TBPessoa = new TLXQuery(this);
  TBPessoa->setObjectName(QStringLiteral("TBPessoa"));
  TBPessoa->SetSQL(consultaspessoas::Pessoas());
  edNome = Edit(this, "edNome");
  TValidadorMaiusculas::Aplicar(edNome);
  grade = new TGradeLista(this, TBPessoa, "gradePessoas");
  grade->Colunas({QStringLiteral("TIPO"), QStringLiteral("ID"), QStringLiteral("NOME")},
                 {QStringLiteral("Tipo"), QStringLiteral("Código"), QStringLiteral("Pessoa")});
  btnOK = Botao(this, "btnOK", QStringLiteral("OK - [F8]"));
  btnCancelar = Botao(this, "btnCancelar", QStringLiteral("Cancelar - [Esc]"));
  connect(btnOK, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  // Cancelling with the button ends with mrNo and not with the plain Rejected result, so a caller
  // comparing results must allow for it.
  connect(btnCancelar, &QPushButton::clicked, this, [this] { done(mrNo); });
  DefinePartes(edNome, TBPessoa, grade, TEnter::PesquisaOuConfirma);
  // Every opening of the list, the callers' included, ends the pending search.
  connect(TBPessoa, &TDataSet::opened, this, [this] { SetPesquisando(false); });

  auto* topo = new QHBoxLayout;
  topo->addWidget(new QLabel(QStringLiteral("Nome"), this));
  topo->addWidget(edNome, 1);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch(1);
  botoes->addWidget(btnOK);
  botoes->addWidget(btnCancelar);
  auto* l = new QVBoxLayout(this);
  l->addLayout(topo);
  l->addWidget(grade, 1);
  l->addLayout(botoes);
  resize(560, 420);
  // Open with no name: no row until the caller's search.
  TBPessoa->Open();
}

// Makes the typed text a prefix: "ANA" is sent as "ANA%".
void TfrmVek_Pesquisa_Rapida_CLiente::Pesquisar() { SetParametroNome(edNome->text() + QLatin1Char('%')); }

QString TfrmVek_Pesquisa_Rapida_CLiente::SQLPessoa() const { return TBPessoa->SQL(); }

// Once a NOME value has been given, the new query is reopened with that value; before that it is
// simply opened with no value bound here.
void TfrmVek_Pesquisa_Rapida_CLiente::SetSQLPessoa(const QString& sql) {
  if (parametro_) {
    Reabre(sql, {{QStringLiteral("NOME"), *parametro_}});
    return;
  }
  // The query is closed before its text changes, then opened to show the new rows.
  TBPessoa->Close();
  TBPessoa->SetSQL(sql);
  TBPessoa->Open();
}

QString TfrmVek_Pesquisa_Rapida_CLiente::Nome() const { return edNome->text(); }

// Fills the box without running the query here; SetParametroNome is what reopens the list.
void TfrmVek_Pesquisa_Rapida_CLiente::SetNome(const QString& nome) { edNome->setText(nome); }

// The value is used exactly as given, so a caller wanting a prefix search adds the "%" itself, as
// Pesquisar does. It is stored first so that a later SetSQLPessoa can apply it again.
void TfrmVek_Pesquisa_Rapida_CLiente::SetParametroNome(const QString& valor) {
  parametro_ = valor;
  const QString sql = TBPessoa->SQL();
  Reabre(sql, {{QStringLiteral("NOME"), valor}});
}

// -1 means that no row is chosen, which spares callers a read from an empty list.
int TfrmVek_Pesquisa_Rapida_CLiente::ID() const {
  return TemEscolha() ? ValorCampo(QStringLiteral("ID")).toInt() : -1;
}

int TfrmVek_Pesquisa_Rapida_CLiente::TIPOID() const {
  return TemEscolha() ? ValorCampo(QStringLiteral("TIPOID")).toInt() : -1;
}

QString TfrmVek_Pesquisa_Rapida_CLiente::MensagemSemEscolha() const {
  return QStringLiteral("É necessário escolher alguém. ");
}
