#pragma once
// How the program shows its dialogs and windows. Forms and routines open dialogs only through
// the current TUIServicos, so that tests can answer them by script.
class QDialog;
class QWidget;

class TUIServicos {
 public:
  virtual ~TUIServicos();
  // Shows the dialog modally and returns its result.
  virtual int ExecutarModal(QDialog& dialogo);
  // Shows a window without modality.
  virtual void Mostrar(QWidget& janela);

  // The services in use (the real widgets unless a test installed others).
  static TUIServicos& Atual();
  // Installs other services (not owned); nullptr restores the real ones.
  static void Definir(TUIServicos* servicos);
};
