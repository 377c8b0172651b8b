// Picker of the certificates of a store.
#include "fiscal/dfe/ui/frmselecionarcertificado.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/formato.h"
#include "platform/ui/uiservicos.h"

// The order of the five values must match the header labels set in the constructor, since each
// value goes into the column of its own position. A holder without RazaoSocial is shown by its
// SubjectName(), and a null DataVenc gives an empty cell.
QStringList ColunasCertificado(const TDadosCertificado& d) {
  return {d.RazaoSocial.isEmpty() ? d.SubjectName() : d.RazaoSocial, d.CNPJ, d.NumeroSerie,
          d.DataVenc.isNull() ? QString() : FormatDateTime(QStringLiteral("dd/mm/yyyy"), d.DataVenc),
          d.Certificadora};
}

TfrmSelecionarCertificado::TfrmSelecionarCertificado(const TListaCertificados& lista, const QString& titulo,
                                                     const QString& texto, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("frmSelecionarCertificado"));
  setWindowTitle(titulo);
  lbTexto = new QLabel(texto, this);
  lbTexto->setObjectName(QStringLiteral("lbTexto"));
  gdCertificados = new QTableWidget(lista.Count(), 5, this);
  gdCertificados->setObjectName(QStringLiteral("gdCertificados"));
  gdCertificados->setHorizontalHeaderLabels({QStringLiteral("Titular"), QStringLiteral("CNPJ/CPF"),
                                             QStringLiteral("Número de Série"), QStringLiteral("Validade"),
                                             QStringLiteral("Certificadora")});
  gdCertificados->setSelectionBehavior(QAbstractItemView::SelectRows);
  gdCertificados->setSelectionMode(QAbstractItemView::SingleSelection);
  gdCertificados->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gdCertificados->verticalHeader()->hide();
  // Row i holds the certificate at index i of the list. Sorting is never switched on for the
  // table, and Escolhido() depends on that because it returns the row number as the list index.
  for (int i = 0; i < lista.Count(); ++i) {
    const QStringList c = ColunasCertificado(*lista.Objects(i));
    // The table takes ownership of each item, so nothing here deletes them.
    for (int j = 0; j < c.size(); ++j) gdCertificados->setItem(i, j, new QTableWidgetItem(c[j]));
  }
  gdCertificados->resizeColumnsToContents();
  gdCertificados->horizontalHeader()->setStretchLastSection(true);
  btBotoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  btBotoes->setObjectName(QStringLiteral("btBotoes"));
  btBotoes->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  btBotoes->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lbTexto);
  layout->addWidget(gdCertificados);
  layout->addWidget(btBotoes);
  connect(btBotoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(btBotoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(gdCertificados, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
  // OK is enabled only while a row is selected, so accepting with the button implies a valid
  // index.
  auto atualizar = [this] { btBotoes->button(QDialogButtonBox::Ok)->setEnabled(Escolhido() >= 0); };
  connect(gdCertificados, &QTableWidget::itemSelectionChanged, this, atualizar);
  // The connection above must already exist here so that selecting the first row updates the OK
  // button. An empty list selects nothing, and the direct call that follows is what disables OK
  // then.
  if (lista.Count() > 0) gdCertificados->selectRow(0);
  atualizar();
  resize(720, 320);
}

int TfrmSelecionarCertificado::Escolhido() const {
  const auto linhas = gdCertificados->selectionModel()->selectedRows();
  return linhas.isEmpty() ? -1 : linhas.first().row();
}

void RegistrarSeletorCertificadoQt() {
  TDFeSSL::RegistrarSeletorCertificado(
      [](const TListaCertificados& lista, const QString& titulo, const QString& texto) {
        TfrmSelecionarCertificado f(lista, titulo, texto);
        // A row stays selected after Cancel, so the dialog result is tested before the index is
        // read; any result but Accepted gives -1.
        return TUIServicos::Atual().ExecutarModal(f) == QDialog::Accepted ? f.Escolhido() : -1;
      });
}
