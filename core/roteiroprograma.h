#pragma once
// The acceptance script of the program: when ZUNNFE_ROTEIRO names a readable file, its steps
// (one JSON object a line) run in order once the program is up, the login dialog and the store
// picker included, and ZUNNFE_ROTEIRO_LOG receives a JSON line for every step and its outcome,
// every dialog shown through the UI services (kind, title, text, buttons, answer) and every
// unhandled error. The script acts only as an operator at the keyboard could: a disabled or
// hidden control, or one behind a modal dialog, is refused.
//
//   {"acao":"actNovo"}                      triggers an action of the main window
//   {"clicar":"btnEntrar"}                  clicks a tab, or any visible, enabled control at its
//                                           centre (the modal dialog first)
//   {"menu":["popCancelar","&Cancelar"]}    triggers a menu entry by its caption (and submenus)
//   {"texto":["edPesquisa","1234"]}         types into an edit, picks a combo item, checks a box
//   {"tecla":["edPesquisa","Return"]}       sends a key (Qt name, optional modifiers)
//   {"responder":[6,"texto",{"arquivo":"x.xml"},null]}   queues answers to the questions
//   {"ler":["grdNotas","out.tsv"]}          writes a widget's text or a view's rows to a file
//   {"foto":["frmRQ_Entr_Nota_Fiscal","tela.png"]}       grabs a window or widget
//   {"esperar":["tfrmCancelaNFE",10]}       waits until the widget is visible and its window has
//                                           finished starting (seconds)
//   {"sair":0}                              ends the program
#include <QFile>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include "platform/ui/filarespostas.h"
#include "platform/ui/uiservicos.h"

class QWidget;

class TRoteiroPrograma : public QObject, public TUIServicos {
  Q_OBJECT
 public:
  // A window that is shown before it has finished starting (its data, its session) carries this
  // property as true meanwhile; a script waiting for it, or for one of its controls, waits on.
  static constexpr const char* kIniciando = "iniciando";

  // The script of ZUNNFE_ROTEIRO, installed as the program's UI services and started, or nullptr
  // when the variable is empty or names no readable file.
  static TRoteiroPrograma* IniciarDoAmbiente(QObject* owner);

  // `arquivo`: the steps; `log`: the log file (empty: none).
  TRoteiroPrograma(const QString& arquivo, const QString& log, QObject* owner = nullptr);
  ~TRoteiroPrograma() override;
  // Installs the UI services and runs the first step once the event loop runs.
  void Iniciar();

  int Mensagem(const QString& texto, TMsgDlgType tipo, TMsgDlgButtons botoes) override;
  int MensagemPadrao(const QString& texto, TMsgDlgType tipo, TMsgDlgButtons botoes,
                     const QString& titulo) override;
  QString AbrirArquivo(const QString& titulo, const QString& inicio, const QString& filtro) override;
  QString SalvarArquivo(const QString& titulo, const QString& inicio, const QString& filtro,
                        const QString& sufixo) override;
  QString EscolherPasta(const QString& titulo, const QString& inicio) override;
  std::optional<QString> PedirTexto(const QString& titulo, const QString& rotulo,
                                    const QString& inicial) override;
  bool EscolherImpressora(QPrinter& impressora) override;
  int ExecutarModal(QDialog& dialogo) override;
  void Mostrar(QWidget& janela) override;

 private:
  struct TResultado {
    QString estado;  // "ok", "recusado", "falhou"
    QString motivo;
  };
  void proximoPasso();
  TResultado executa(const QJsonObject& passo, QJsonObject& registro);
  TResultado acao(const QString& nome);
  TResultado clicar(const QString& nome);
  TResultado menu(const QStringList& caminho);
  TResultado texto(const QString& nome, const QString& valor, QJsonObject& registro);
  TResultado tecla(const QString& nome, const QString& tecla, const QString& modificadores);
  TResultado responder(const QJsonArray& respostas);
  TResultado ler(const QString& nome, const QString& arquivo);
  TResultado foto(const QString& nome, const QString& arquivo);
  void esperar(const QString& nome, double segundos, QJsonObject registro);
  void conclui(QJsonObject registro, const TResultado& r);

  // The widget of that object name: in the modal dialog on top, then the main window, then any
  // top-level window.
  QWidget* procura(const QString& nome) const;
  // Why the operator could not reach the widget now (empty: it can).
  QString inalcancavel(QWidget* w) const;
  QString caminhoDe(const QString& arquivo) const;
  // The answer of a question of that kind, logged with it; a question with none is cancelled.
  std::optional<TFilaRespostas::TResposta> resposta(TFilaRespostas::TTipo tipo, QJsonObject& registro);
  // A message box of either kind, answered by a number or its cancel choice.
  int caixa(const QString& dialogo, const QString& titulo, const QString& texto, TMsgDlgType tipo,
            TMsgDlgButtons botoes);
  void registra(const QJsonObject& linha);

  QStringList passos_;
  int atual_ = 0;
  QFile log_;
  QString pasta_;
  TFilaRespostas fila_;
  TUIServicos* anteriores_ = nullptr;
  bool instalado_ = false;
};
