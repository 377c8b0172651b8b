/*
 * Lets a caller pick a client from a name prefix. Pesquisar must run first and loads the list; the
 * caller shows the dialog only if it returned true, and after an accepted close reads the chosen
 * client from the current row of TBClientes. That query belongs to the dialog, so it has to be
 * read while the dialog still exists.
 */
#include "registry/clients/frmrq_fast_cliente.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "registry/base/gradelista.h"

tfrmrq_fast_cliente::tfrmrq_fast_cliente(QWidget* dono) : QDialog(dono) {
  setObjectName(QStringLiteral("frmrq_fast_cliente"));
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  TBClientes = new TLXQuery(this, RQDados->ZConnection1);
  TBClientes->setObjectName(QStringLiteral("TBClientes"));
  TBClientes->UpdatesEnabled = false;
  // A null BLOQUEADO counts as 0, so such clients are listed. ATIVO is fetched but not filtered
  // on, so deactivated clients can appear.
  TBClientes->SetSQL(QStringLiteral(
      "select ID_SETORCID, COD_CLI, FISICA_JURIDICA, CPF_CNPJ, NOME_RAZAOSOCIAL, PRECOSPADROES, "
      "NOME_FANTASIA, "
      "TABELAPRECOPADRAO, NAOPERMITIRDESCONTO, CEP, COD_CIDADE, CREDITODETROCA, EMAIL, BAIRRO, "
      "FONE_COMERCIAL, "
      "FONE_RESIDENCIAL, FONE_CELULAR, ENDERECO, NUMERO, ATIVO, BLOQUEADO, LIMITEDECREDITO from CLIENTES "
      "where "
      "coalesce(BLOQUEADO, 0) = 0 and NOME_RAZAOSOCIAL starting with :NOME order by NOME_RAZAOSOCIAL"));
  gradeClientes = new TGradeLista(this, TBClientes, "gradeClientes");
  gradeClientes->Colunas(
      {QStringLiteral("COD_CLI"), QStringLiteral("NOME_RAZAOSOCIAL"), QStringLiteral("FONE_CELULAR"),
       QStringLiteral("FONE_COMERCIAL"), QStringLiteral("FONE_RESIDENCIAL"), QStringLiteral("CPF_CNPJ"),
       QStringLiteral("ENDERECO"), QStringLiteral("NUMERO")},
      {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Celular"),
       QStringLiteral("Fone Comercial"), QStringLiteral("Fone Residencial"), QStringLiteral("CPF/CNPJ"),
       QStringLiteral("Endereço"), QStringLiteral("Número")});
  gradeClientes->setColumnWidth(1, 320);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(gradeClientes);
}

// Closes the query first, so that opening it again runs the statement with the new prefix instead
// of keeping the old rows.
bool tfrmrq_fast_cliente::Pesquisar(const QString& nome) {
  TBClientes->Close();
  TBClientes->ParamByName(QStringLiteral("NOME")).SetAsString(nome);
  TBClientes->Open();
  return !TBClientes->IsEmpty();
}

void tfrmrq_fast_cliente::showEvent(QShowEvent* e) {
  // The available area: the whole screen less the taskbar's height.
  if (QScreen* tela = QGuiApplication::primaryScreen()) {
    // With a 1920 x 1080 screen and a taskbar of 40, the list covers 1920 x 1040 from the top left
    // corner. Without RQDados nothing is subtracted.
    const QRect r = tela->geometry();
    setGeometry(0, 0, r.width(), r.height() - (RQDados ? RQDados->fncalturabarratarefas() : 0));
  }
  QDialog::showEvent(e);
  gradeClientes->setFocus(Qt::OtherFocusReason);
}

// Enter is consumed even on an empty list, so the dialog cannot be accepted without a row; other
// keys, Esc included, go to QDialog.
void tfrmrq_fast_cliente::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    if (TBClientes->Active() && !TBClientes->IsEmpty()) accept();
    return;
  }
  QDialog::keyPressEvent(e);
}
