#pragma once
// The scripted UI services of the tests. Every question the program asks is answered from one
// queue and recorded; no window is shown and no dialog is run.
//
//   zuntest::TRoteiroUI ui;                       // installed until it goes out of scope
//   ui.Responder(mrYes).Responder(QStringLiteral("/tmp/x.txt")).Responder(QVariant());
//   ui.Responder([](QDialog& d) { ...fill and click...; return d.result(); });
//
// Answers: a number for a message box or a modal dialog (its result), a text for a prompt, a
// path for a file or folder chooser, for the print dialog a PDF file path to print to (or a
// number: non-zero confirms the printer as it is), an empty QVariant to cancel (message box:
// mrCancel; dialog: 0; chooser: empty path; prompt: no value; print dialog: false), a callable
// for a modal dialog.
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

#include "platform/ui/filarespostas.h"
#include "platform/ui/uiservicos.h"

namespace zuntest {

class TRoteiroUI : public TUIServicos {
 public:
  enum class TPergunta {
    Mensagem,
    MensagemPadrao,
    AbrirArquivo,
    SalvarArquivo,
    EscolherPasta,
    PedirTexto,
    EscolherImpressora,
    Modal,
    Janela,
    AbrirNoShell
  };

  // One thing shown, with the answer it got.
  struct TVisto {
    TPergunta pergunta = TPergunta::Mensagem;
    QString texto;   // message text; prompt label; print job's name; document opened
    QString titulo;  // title of the chooser, prompt, standard box, dialog or window
    TMsgDlgType tipo = mtCustom;
    TMsgDlgButtons botoes;
    QString inicio;     // chooser start; prompt's initial text; printer's name
    QString filtro;     // chooser filter
    QString sufixo;     // suffix of a save chooser
    QString classe;     // class of the dialog or window
    QVariant resposta;  // what was answered (empty: cancelled)
  };

  // Acts on a modal dialog as the operator would and returns its result.
  using TAcao = std::function<int(QDialog&)>;

  // Installs itself as the program's UI services; the destructor puts back the previous ones.
  TRoteiroUI();
  ~TRoteiroUI() override;
  TRoteiroUI(const TRoteiroUI&) = delete;
  TRoteiroUI& operator=(const TRoteiroUI&) = delete;

  // Queues the next answer.
  TRoteiroUI& Responder(const QVariant& resposta);
  TRoteiroUI& Responder(int resultado) { return Responder(QVariant(resultado)); }
  TRoteiroUI& Responder(const char* texto) { return Responder(QVariant(QString::fromUtf8(texto))); }
  TRoteiroUI& Responder(TAcao acao);
  // The answer of every question asked with the queue empty. Without it such a question fails
  // the test and is cancelled.
  void ResponderSempre(const QVariant& resposta);
  // With real dialogs on, message boxes, choosers and prompts build the program's own dialogs
  // (TUIServicos' defaults) and their modal run takes the next answer, so that a test can look
  // at them and press their buttons.
  void DialogosReais(bool reais) { reais_ = reais; }

  const QList<TVisto>& Vistos() const { return vistos_; }
  // The texts of the message boxes, in order.
  QStringList Mensagens() const;
  // Answers queued and not yet taken.
  int Pendentes() const { return fila_.Tamanho(); }
  // Forgets what was seen and the answers still queued.
  void Limpar();

  int Mensagem(const QString& texto, TMsgDlgType tipo, TMsgDlgButtons botoes) override;
  int MensagemPadrao(const QString& texto, TMsgDlgType tipo, TMsgDlgButtons botoes,
                     const QString& titulo) override;
  QString AbrirArquivo(const QString& titulo, const QString& inicio, const QString& filtro) override;
  QString SalvarArquivo(const QString& titulo, const QString& inicio, const QString& filtro,
                        const QString& sufixo) override;
  QString EscolherPasta(const QString& titulo, const QString& inicio) override;
  bool EscolherImpressora(QPrinter& impressora) override;
  std::optional<QString> PedirTexto(const QString& titulo, const QString& rotulo,
                                    const QString& inicial) override;
  int ExecutarModal(QDialog& dialogo) override;
  void Mostrar(QWidget& janela) override;
  // Recorded with the document as its text; nothing is opened.
  void AbrirNoShell(const QString& documento) override;

 private:
  using TResposta = TFilaRespostas::TResposta;
  // The next answer for the question (the standing one, or a cancel after a test failure).
  TResposta proxima(const TVisto& visto);
  // The next scripted value for a question that is not a dialog (an action there fails the test).
  QVariant valor(const TVisto& visto);
  // A message box of either kind: the real one, or the number scripted.
  int mensagem(TVisto v, const std::function<int()>& real);
  QString caminho(TVisto v);
  TVisto& registra(TVisto v);
  static TVisto visto(TPergunta pergunta, const QString& titulo, const QString& texto = {});

  TFilaRespostas fila_;
  std::optional<QVariant> sempre_;
  QList<TVisto> vistos_;
  TUIServicos* anteriores_;
  bool reais_ = false;
  int dentroDeReal_ = 0;  // a real dialog's own modal run is not recorded again
};

}  // namespace zuntest
