#pragma once
// How the program talks to the operator: every message box, question, file and folder chooser,
// print dialog, modal run and shown window goes through the current TUIServicos, so that a test can answer
// them by script. The defaults open the real dialogs.
#include <QString>
#include <optional>

#include "platform/ui/tiposmensagem.h"

class QDialog;
class QPrinter;
class QWidget;

class TUIServicos {
 public:
  virtual ~TUIServicos();

  // The program's message box (TfrmDialogo over the dark overlay); the result of the button
  // pressed (mrOk, mrYes...).
  virtual int Mensagem(const QString& texto, TMsgDlgType tipo, TMsgDlgButtons botoes);
  // The platform's standard message box, titled `titulo` (the program's name when empty).
  virtual int MensagemPadrao(const QString& texto, TMsgDlgType tipo, TMsgDlgButtons botoes,
                             const QString& titulo = {});

  // File and folder choosers: the path chosen, empty when cancelled. `inicio` is a folder, or a
  // file whose folder opens with its name preset; `filtro` as "Texto (*.txt *.TXT);;PDF (*.pdf)".
  virtual QString AbrirArquivo(const QString& titulo, const QString& inicio = {}, const QString& filtro = {});
  // `sufixo` is added to a name typed without one.
  virtual QString SalvarArquivo(const QString& titulo, const QString& inicio = {}, const QString& filtro = {},
                                const QString& sufixo = {});
  virtual QString EscolherPasta(const QString& titulo, const QString& inicio = {});
  // A line of text; no value when cancelled.
  virtual std::optional<QString> PedirTexto(const QString& titulo, const QString& rotulo,
                                            const QString& inicial = {});
  // The print dialog over `impressora` (printer, copies, pages); true when the operator confirmed.
  virtual bool EscolherImpressora(QPrinter& impressora);

  // Shows the dialog modally and returns its result.
  virtual int ExecutarModal(QDialog& dialogo);
  // Shows a window without modality.
  virtual void Mostrar(QWidget& janela);
  // Opens a file or an address in the desktop's own program for it (a page in the browser).
  virtual void AbrirNoShell(const QString& documento);

  // The services in use (the real dialogs unless a test installed others).
  static TUIServicos& Atual();
  // Installs other services (not owned); nullptr restores the real ones.
  static void Definir(TUIServicos* servicos);
  // The services installed by Definir, nullptr when the real ones are in use.
  static TUIServicos* Definidos();
};
