#pragma once
// The queue of scripted answers to the program's questions, shared by the acceptance script of
// the program and the scripted UI services of the tests: a number answers a message box or a
// question (its result), a text an input prompt, a path a file or folder chooser or the print
// setup (the pages go to that PDF file), a callable a modal dialog, and an empty answer cancels
// whatever asks.
#include <QVariant>
#include <deque>
#include <functional>
#include <optional>

class QDialog;

class TFilaRespostas {
 public:
  enum class TTipo { Numero, Texto, Caminho, Acao, Qualquer };

  struct TResposta {
    QVariant valor;
    TTipo tipo = TTipo::Qualquer;
    std::function<int(QDialog&)> acao;
    // An empty answer: the question is cancelled.
    bool Cancela() const { return !acao && valor.isNull(); }
  };

  void Adicionar(TResposta r) { fila_.push_back(std::move(r)); }
  // The first answer, whatever its kind.
  std::optional<TResposta> Tirar();
  // The first answer of that kind, or a cancel queued before it.
  std::optional<TResposta> TirarDoTipo(TTipo tipo);
  int Tamanho() const { return int(fila_.size()); }
  bool Vazia() const { return fila_.empty(); }
  void Limpar() { fila_.clear(); }

 private:
  std::deque<TResposta> fila_;
};
