#pragma once
// The quick client search: a borderless list over the screen above the taskbar, on top, of the
// clients not blocked whose name starts with the parameter NOME. Enter accepts the current row,
// Esc refuses.
#include <QDialog>

class TGradeLista;
class TLXQuery;

class tfrmrq_fast_cliente : public QDialog {
  Q_OBJECT
  Q_PROPERTY(QString campopesquisa MEMBER campopesquisa)
 public:
  explicit tfrmrq_fast_cliente(QWidget* dono = nullptr);

  // The caller's search field (nome, telefones, codigo, cpf, nomefantasia); the list does not use it.
  QString campopesquisa = QStringLiteral("nome");
  TLXQuery* TBClientes;
  TGradeLista* gradeClientes;

  // Opens the list for the name prefix; false when no client matches.
  bool Pesquisar(const QString& nome);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;
};
