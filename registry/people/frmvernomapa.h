#pragma once
// "Mapa": the person's address on a web map. The caller fills "Cidade", "Estado", "Rua", "CEP"
// and the name line; shown, the dialog writes the map page (which searches the address when it
// loads) and opens it in the desktop's browser. "Atualizar" writes it again with the states of
// "Street View", "Ciclovias" and "Tráfego"; both buttons close the dialog accepted.
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmVernoMapa : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmVernoMapa(QWidget* dono = nullptr);

  QLineEdit *edCidade, *edEstado, *edRua, *edCEP;
  QLabel *lbNome, *lbPagina;
  QCheckBox *chkStreetView, *chkCiclovias, *chkTrafego;
  QPushButton *btAtualizar, *btFechar;

  // The search text of the four fields.
  QString Endereco() const;
  // Writes the page and opens it; the file's path (empty after a failure, which is shown).
  QString Pesquisar();
  QString Arquivo() const { return arquivo_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QString arquivo_;
  bool pesquisado_ = false;
};
