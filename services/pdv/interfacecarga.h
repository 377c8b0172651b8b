#pragma once
// What the terminal load tells and asks while it runs: the log pages "Resumo" and "Detalhes",
// the status label, the progress bar, the questions of its steps and the operator's cancel. The
// load form implements it; tests script it.
#include <QString>

#include "core/messagedlgs.h"

class ICargaPDV {
 public:
  virtual ~ICargaPDV() = default;
  // A line of "Resumo".
  virtual void Resumo(const QString& linha) = 0;
  // A line of "Detalhes".
  virtual void Detalhes(const QString& linha) = 0;
  virtual void Status(const QString& texto) = 0;
  virtual void StatusVisivel(bool visivel) = 0;
  // The progress bar: its maximum, its position; the window repaints after each call.
  virtual void Progresso(int posicao, int maximo) = 0;
  virtual void ProgressoVisivel(bool visivel) = 0;
  // A message box of a step (the retry prompt, a field that cannot be copied, the end message).
  virtual int Pergunta(const QString& texto, TMsgDlgType tipo, TMsgDlgButtons botoes) = 0;
  // True once the operator asked to stop the run.
  virtual bool Cancelado() = 0;
  // The system's default sound at the end of a run.
  virtual void Som() {}
};
