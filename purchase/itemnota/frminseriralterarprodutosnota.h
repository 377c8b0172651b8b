#pragma once
// The note item editor "Inserir / Alterar Produtos": description, units, quantities and prices,
// codes, the tax pages behind their side panels ("Tributos", "Combustível", "Desossa",
// "Detalhes"), the cut preview and the confirmation checks. It shows and feeds its logic
// (TEditorItemNota), which the caller prepares and reads back after OK.
#include <QDialog>
#include <QVector>
#include <functional>
#include <memory>

#include "purchase/itemnota/editoritemnota.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TRQDados;

namespace Ui {
class tfrminseriralterarprodutosnota;
}

class tfrminseriralterarprodutosnota : public QDialog {
  Q_OBJECT
 public:
  // Without a logic of the caller's the dialog makes its own over the data module.
  explicit tfrminseriralterarprodutosnota(QWidget* parent = nullptr,
                                          zun::itemnota::TEditorItemNota* editor = nullptr);
  ~tfrminseriralterarprodutosnota() override;

  zun::itemnota::TEditorItemNota& Editor() const { return *editor_; }
  // Shows the logic's values in the controls (their change signals blocked).
  void Mostra();
  // The page shown (0 "Tributos", 1 "Combustível", 2 "Desossa", 3 "Detalhes").
  void MostraPagina(int pagina);
  int PaginaAtual() const;
  // OK: the checks in their order; the first that fails is shown and the dialog stays open.
  void Confirma();
  // The result after OK.
  zun::itemnota::ItemEditorResult Resultado() { return editor_->Resultado(); }

 protected:
  bool eventFilter(QObject* alvo, QEvent* evento) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void montaListas();
  void liga();
  void recarregaSituacoes();
  void escolheUnidade(bool tributavel);
  void abreNCM();
  void abreCEST();
  void abreCFOP(const QString& texto);
  void editaProduto();
  void editaDesossa();
  void abreSiteANP();

  std::unique_ptr<Ui::tfrminseriralterarprodutosnota> ui;
  zun::itemnota::TEditorItemNota* editor_ = nullptr;
  QVector<QLabel*> paineis_;
  bool mostrando_ = false;
  // The numeric edit whose typing is being recomputed.
  QLineEdit* editando_ = nullptr;
};
