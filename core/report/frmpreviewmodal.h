#pragma once
// The full-screen modal report preview of the list reports and the label sheets: the one preview
// window with its "&Editar" button (the report designer is not part of the program, so the button
// stays disabled).
#include "core/report/janelapreview.h"

class tfrmPREVIEWModal : public TJanelaPreview {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit tfrmPREVIEWModal(QWidget* owner = nullptr);
  ~tfrmPREVIEWModal() override;

  QToolButton* btEditar;
};
