/*
 * Adds a disabled edit button to the common preview window and leaves its lifetime to whoever
 * created it.
 */
#include "core/report/frmpreviewmodal.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

tfrmPREVIEWModal::tfrmPREVIEWModal(QWidget* owner) : TJanelaPreview(owner) {
  setObjectName(QStringLiteral("frmPREVIEWModal"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  btEditar = NovoBotao(QStringLiteral("&Editar"), QStyle::SP_FileDialogDetailedView);
  btEditar->setObjectName(QStringLiteral("btEditar"));
  btEditar->setEnabled(false);
  // "&Editar" stands between "&Salvar" and "&Fechar".
  Botoes()->removeWidget(btEditar);
  // Inserting at btFechar's own index takes its place and pushes it one to the right.
  Botoes()->insertWidget(Botoes()->indexOf(btFechar), btEditar);
}

tfrmPREVIEWModal::~tfrmPREVIEWModal() = default;
