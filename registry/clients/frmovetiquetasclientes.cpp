/*
 * Chooses which active clients get address labels and opens the label report for them. The
 * selected radio button gives the mode, which decides both the visible panel and the filter that
 * Sql adds to a common statement. Sql builds the text and its parameters together, and confirmar
 * passes both to the report, so a placeholder added to one needs its value in the other. The
 * dialog only reads data.
 */
#include "registry/clients/frmovetiquetasclientes.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "registry/base/controles.h"
#include "registry/people/relatoriopessoa.h"

namespace {

// The where clause is left open for Sql to append " and ..." conditions. The left join keeps
// clients without a city. Each phone is coalesced because one null would make the whole TELEFONE
// text null. The labels take 4 + 6 + 6 = 16 characters, which leaves 45 of the 61 for the three
// numbers.
const char* const kBase =
    "select c.NOME_RAZAOSOCIAL, c.CEP, c.ENDERECO, c.BAIRRO, ci.CIDADE, ci.ESTADO, c.COMPLEMENTO, "
    "c.DATANASCIMENTO, cast(extract(year from current_timestamp) - extract(year from c.DATANASCIMENTO) as "
    "integer) "
    "as IDADE, cast('RES:' || coalesce(c.FONE_RESIDENCIAL, '') || ', CEL:' || coalesce(c.FONE_CELULAR, '') "
    "|| "
    "', COM:' || coalesce(c.FONE_COMERCIAL, '') as varchar(61)) as TELEFONE from CLIENTES c left join "
    "CIDADES ci "
    "on ci.COD_CIDADE = c.COD_CIDADE where c.ATIVO = 0 and c.COD_CLI > 0";

// Starts at today's date, so an untouched birthday period covers just today.
QDateEdit* campoData(QWidget* dono, const char* nome) {
  auto* e = Controle<QDateEdit>(dono, nome);
  e->setCalendarPopup(true);
  e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  e->setDate(QDate::currentDate());
  return e;
}

}  // namespace

// The parametros argument is output: it is cleared first, then holds exactly the values the
// returned statement needs. Birthday mode ignores the city, and the other modes ignore the dates.
QString tfrmovetiquetasclientes::Sql(TModo modo, int cidade, const QDate& inicio, const QDate& fim,
                                     QVariantMap& parametros) {
  QString sql = QString::fromUtf8(kBase);
  parametros.clear();
  if (modo == meAniversario) {
    const QString dia =
        QStringLiteral("(extract(month from c.DATANASCIMENTO) * 100 + extract(day from c.DATANASCIMENTO))");
    // Month and day become one number that sorts in calendar order without the year: 15 March
    // gives 3 * 100 + 15 = 315.
    const int de = inicio.month() * 100 + inicio.day();
    const int ate = fim.month() * 100 + fim.day();
    // A period that crosses the new year has its start above its end: 20 December to 10 January
    // gives 1220 and 110, so the test becomes >= 1220 or <= 110. The parentheses keep that "or"
    // from escaping the active-client conditions. A null birth date matches neither form.
    sql += de <= ate ? QStringLiteral(" and ") + dia + QStringLiteral(" between :inicio and :fim")
                     : QStringLiteral(" and (") + dia + QStringLiteral(" >= :inicio or ") + dia +
                           QStringLiteral(" <= :fim)");
    parametros.insert(QStringLiteral("inicio"), de);
    parametros.insert(QStringLiteral("fim"), ate);
    return sql + QStringLiteral(" order by c.NOME_RAZAOSOCIAL");
  }
  // Code 0 stands for all cities; no condition and no parameter are added. The meBairro mode also
  // takes this path.
  if (cidade > 0) {
    sql += QStringLiteral(" and c.COD_CIDADE = :cidade");
    parametros.insert(QStringLiteral("cidade"), cidade);
  }
  // Sorting by city, then district, keeps labels for the same area together.
  return sql + QStringLiteral(" order by ci.CIDADE, c.BAIRRO, c.NOME_RAZAOSOCIAL");
}

tfrmovetiquetasclientes::tfrmovetiquetasclientes(QWidget* dono) : QDialog(dono) {
  setObjectName(QStringLiteral("frmovetiquetasclientes"));
  setWindowTitle(QStringLiteral("Gerar etiquetas de clientes"));
  auto* l = new QVBoxLayout(this);
  grClientesPor = Controle<QGroupBox>(this, "grClientesPor");
  grClientesPor->setTitle(QStringLiteral("Clientes por..."));
  auto* lg = new QHBoxLayout(grClientesPor);
  rbCidade = Controle<QRadioButton>(grClientesPor, "rbCidade");
  rbCidade->setText(QStringLiteral("Cidade"));
  rbAniversario = Controle<QRadioButton>(grClientesPor, "rbAniversario");
  rbAniversario->setText(QStringLiteral("Data de aniversário"));
  rbBairro = Controle<QRadioButton>(grClientesPor, "rbBairro");
  rbBairro->setText(QStringLiteral("Bairro"));
  // The hidden button cannot be clicked, so the user chooses between city and birthday only.
  rbBairro->hide();
  for (QRadioButton* r : {rbCidade, rbAniversario, rbBairro}) lg->addWidget(r);
  rbCidade->setChecked(true);
  l->addWidget(grClientesPor);

  pnAniversarios = Controle<QGroupBox>(this, "pnAniversarios");
  pnAniversarios->setTitle(QStringLiteral("Aniversários entre..."));
  auto* la = new QHBoxLayout(pnAniversarios);
  dtInicio = campoData(pnAniversarios, "dtInicio");
  dtFim = campoData(pnAniversarios, "dtFim");
  la->addWidget(new QLabel(QStringLiteral("Início"), pnAniversarios));
  la->addWidget(dtInicio);
  la->addWidget(new QLabel(QStringLiteral("Fim"), pnAniversarios));
  la->addWidget(dtFim);
  l->addWidget(pnAniversarios);

  pnCidades = Controle<QGroupBox>(this, "pnCidades");
  pnCidades->setTitle(QStringLiteral("Cidades"));
  auto* lc = new QHBoxLayout(pnCidades);
  cbCidade = Controle<QComboBox>(pnCidades, "cbCidade");
  cbCidade->setPlaceholderText(QStringLiteral("<<Todas Cidades>>"));
  lc->addWidget(cbCidade);
  l->addWidget(pnCidades);
  TBCidades = new TLXQuery(this, RQDados->ZConnection1);
  TBCidades->setObjectName(QStringLiteral("TBCidades"));
  TBCidades->SetSQL(QStringLiteral(
      "select COD_CIDADE, CIDADE || ' / ' || ESTADO as NOME from CIDADES order by CIDADE, ESTADO"));
  TBCidades->Open();
  // The city code travels as item data, so CidadeEscolhida needs no second query to turn the
  // chosen name into a key.
  for (TBCidades->First(); !TBCidades->Eof(); TBCidades->Next())
    cbCidade->addItem(TBCidades->FieldByName(QStringLiteral("NOME")).AsString(),
                      TBCidades->FieldByName(QStringLiteral("COD_CIDADE")).AsInteger());
  // No selection shows the placeholder and means all cities; leaving the first item selected would
  // silently limit the labels to it.
  cbCidade->setCurrentIndex(-1);

  auto* b = new QHBoxLayout;
  btOK = Botao(this, "btOK", QStringLiteral("[F8] - OK"));
  btCancelar = Botao(this, "btCancelar", QStringLiteral("[ESC] - Cancelar"));
  b->addStretch(1);
  b->addWidget(btOK);
  b->addWidget(btCancelar);
  l->addLayout(b);
  // One click toggles two buttons, the one losing the check and the one gaining it, so the slot
  // runs twice. It derives everything from Modo, so repeating it does no harm.
  connect(rbCidade, &QRadioButton::toggled, this, &tfrmovetiquetasclientes::mostraPaineis);
  connect(rbAniversario, &QRadioButton::toggled, this, &tfrmovetiquetasclientes::mostraPaineis);
  connect(btOK, &QPushButton::clicked, this, &tfrmovetiquetasclientes::confirmar);
  connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
  // The city button was checked before the signals were connected, so the first panel state has to
  // be set by hand.
  mostraPaineis();
}

// City is the fallback when neither of the other two buttons is checked.
tfrmovetiquetasclientes::TModo tfrmovetiquetasclientes::Modo() const {
  return rbAniversario->isChecked() ? meAniversario : rbBairro->isChecked() ? meBairro : meCidade;
}

// Returns 0 when nothing is selected, the value Sql treats as no city filter.
int tfrmovetiquetasclientes::CidadeEscolhida() const {
  return cbCidade->currentIndex() < 0 ? 0 : cbCidade->currentData().toInt();
}

// At most one panel is visible, and neither is in meBairro mode.
void tfrmovetiquetasclientes::mostraPaineis() {
  pnAniversarios->setVisible(Modo() == meAniversario);
  pnCidades->setVisible(Modo() == meCidade);
}

// All inputs are passed whatever the mode, since Sql picks those that apply. The dialog closes as
// accepted after the report call returns; an exception from it would leave the dialog open.
void tfrmovetiquetasclientes::confirmar() {
  QVariantMap parametros;
  const QString sql = Sql(Modo(), CidadeEscolhida(), dtInicio->date(), dtFim->date(), parametros);
  MostraModeloPessoa(QStringLiteral("rel\\etiquetasclientes.fr3"), sql, parametros,
                     QStringLiteral("Etiquetas"));
  accept();
}

// F8 and Escape act through the buttons, so keyboard and mouse share one path; other keys keep the
// QDialog behaviour.
void tfrmovetiquetasclientes::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F8) {
    btOK->click();
    return;
  }
  if (e->key() == Qt::Key_Escape) {
    btCancelar->click();
    return;
  }
  QDialog::keyPressEvent(e);
}
