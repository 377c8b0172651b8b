/*
 * Drives the running program from a script of JSON lines and, when a log is open, records each
 * step, dialog and reported error as a JSON line. proximoPasso reads a step, executa or esperar
 * carries it out, and conclui logs the result and books the next one by timer. Once installed, the
 * object also stands in for the program's UI services: message boxes, file choices and text
 * requests are answered from fila_, which responder steps must fill beforehand, while modal forms
 * really run. Clicks, actions, menu entries and keys are deferred to the event loop, so a dialog
 * they open does not hold up the script.
 */
#include "core/roteiroprograma.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTextStream>
#include <QTimer>

#include "core/aplicacao.h"

namespace {
// Pause between two steps, so that what a step started (a dialog, a reopened list) settles.
constexpr int kPausaEntrePassos = 30;

// Lets a script name a caption without its mnemonic: "&Arquivo" and "Arquivo" compare equal.
QString semAtalho(QString s) { return s.remove(QLatin1Char('&')); }

QString nomeDoTipo(TMsgDlgType t) {
  switch (t) {
    case mtWarning:
      return QStringLiteral("aviso");
    case mtError:
      return QStringLiteral("erro");
    case mtInformation:
      return QStringLiteral("informação");
    case mtConfirmation:
      return QStringLiteral("confirmação");
    case mtCustom:
      break;
  }
  return QStringLiteral("personalizado");
}

// The names follow the order of the table, whatever the order in which the set was built.
QJsonArray nomesDosBotoes(TMsgDlgButtons b) {
  static const struct {
    TMsgDlgBtn botao;
    const char* nome;
  } tabela[] = {{mbYes, "&Sim"},      {mbNo, "&Não"},       {mbOK, "&OK"},         {mbCancel, "&Cancelar"},
                {mbAbort, "Abortar"}, {mbRetry, "Repetir"}, {mbIgnore, "Ignorar"}, {mbClose, "Fechar"}};
  QJsonArray a;
  for (const auto& l : tabela)
    if (b.contem(l.botao)) a.append(QString::fromUtf8(l.nome));
  return a;
}

// The result of a message box left without an answer: its cancel choice.
int escolhaDeCancelar(TMsgDlgButtons b) {
  // Yes and No without Cancel give mrNo. A box with Cancel, or with neither, gives mrCancel, even
  // if OK is its only button.
  if (!b.contem(mbCancel) && b.contem(mbNo)) return mrNo;
  return mrCancel;
}

// Looks the window up on each call, so null is a normal answer while no main window exists.
QMainWindow* janelaPrincipal() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<QMainWindow*>(w)) return m;
  return nullptr;
}

QString textoDe(QWidget* w) {
  // Text in a password box is withheld: reading such a field yields an empty string.
  if (auto* e = qobject_cast<QLineEdit*>(w))
    return e->echoMode() == QLineEdit::Normal ? e->text() : QString();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->toPlainText();
  if (auto* t = qobject_cast<QTextEdit*>(w)) return t->toPlainText();
  // Other kinds of widget have no text to give, except a window, which gives its title.
  return w->isWindow() ? w->windowTitle() : QString();
}

// Writes the model as tab-separated lines, the column captions first.
QString linhasDo(const QAbstractItemModel& m) {
  QString s;
  QTextStream out(&s);
  // A tab or line break inside a cell would shift the columns or split the row, so each becomes a
  // space.
  const auto celula = [](const QVariant& v) {
    return v.toString()
        .replace(QLatin1Char('\t'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
  };
  // A model that fetches lazily is read whole.
  while (m.canFetchMore({})) const_cast<QAbstractItemModel&>(m).fetchMore({});
  QStringList cab;
  for (int c = 0; c < m.columnCount(); ++c) cab << celula(m.headerData(c, Qt::Horizontal));
  out << cab.join(QLatin1Char('\t')) << '\n';
  // Indexes are made without a parent, so a tree model yields its top-level rows and not their
  // children.
  for (int r = 0; r < m.rowCount(); ++r) {
    QStringList l;
    for (int c = 0; c < m.columnCount(); ++c) l << celula(m.data(m.index(r, c)));
    out << l.join(QLatin1Char('\t')) << '\n';
  }
  return s;
}

// Sends each character as a press and a release, so that a field's validator and key handlers take
// part, which setting the text would bypass. The events carry the text with key code 0: widgets
// that insert the event's text work, while a handler that tests the key code sees no key.
void digita(QWidget* w, const QString& texto) {
  for (const QChar ch : texto) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &release);
  }
}

// Returns the first entry whose caption matches, with or without the mnemonic, or null.
QAction* entradaDoMenu(QMenu* menu, const QString& legenda) {
  for (QAction* a : menu->actions())
    if (a->text() == legenda || semAtalho(a->text()) == semAtalho(legenda)) return a;
  return nullptr;
}
}  // namespace

TRoteiroPrograma* TRoteiroPrograma::IniciarDoAmbiente(QObject* owner) {
  const QString arquivo = qEnvironmentVariable("ZUNNFE_ROTEIRO");
  // Without a readable script the result is null and nothing is installed, so the program runs
  // with its usual dialogs.
  if (arquivo.isEmpty() || !QFileInfo(arquivo).isReadable()) return nullptr;
  auto* r = new TRoteiroPrograma(arquivo, qEnvironmentVariable("ZUNNFE_ROTEIRO_LOG"), owner);
  r->Iniciar();
  return r;
}

TRoteiroPrograma::TRoteiroPrograma(const QString& arquivo, const QString& log, QObject* owner)
    : QObject(owner), pasta_(QFileInfo(arquivo).absolutePath()) {
  // The whole script is read at the start, so later edits to the file have no effect. Blank lines
  // are dropped before counting, so a logged step number can be lower than the line number in the
  // file. Trimming also removes the \r of Windows line ends.
  QFile f(arquivo);
  if (f.open(QIODevice::ReadOnly)) {
    for (const QString& linha : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
      if (!linha.trimmed().isEmpty()) passos_ << linha.trimmed();
  }
  if (!log.isEmpty()) {
    log_.setFileName(log);
    (void)log_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
  }
}

TRoteiroPrograma::~TRoteiroPrograma() {
  // The observer captures this object and must be removed before it is gone.
  TAplicacao::DefinirObservadorErros({});
  // The earlier services come back only if this object is still the installed one; services that
  // somebody else set meanwhile are left in place.
  if (instalado_ && TUIServicos::Definidos() == this) TUIServicos::Definir(anteriores_);
}

void TRoteiroPrograma::Iniciar() {
  // The current services must be read before they are replaced, since the destructor puts these
  // back.
  anteriores_ = TUIServicos::Definidos();
  TUIServicos::Definir(this);
  instalado_ = true;
  // Errors reported to the application land in the log between the steps, with the sender's class
  // if there is one. They do not change the result of a step.
  TAplicacao::DefinirObservadorErros([this](QObject* sender, const std::exception& e) {
    QJsonObject l;
    l[QStringLiteral("erro")] = TAplicacao::MensagemDe(e);
    if (sender) l[QStringLiteral("em")] = QString::fromLatin1(sender->metaObject()->className());
    registra(l);
  });
  // The first step waits for the event loop, so the caller can finish its own start-up first.
  QTimer::singleShot(0, this, &TRoteiroPrograma::proximoPasso);
}

void TRoteiroPrograma::registra(const QJsonObject& linha) {
  if (!log_.isOpen()) return;
  log_.write(QJsonDocument(linha).toJson(QJsonDocument::Compact));
  log_.write("\n");
  // Flushed line by line, so that the log shows how far the script came even if the program ends
  // abruptly.
  log_.flush();
}

QString TRoteiroPrograma::caminhoDe(const QString& arquivo) const {
  // Relative paths count from the script's folder, not from the current directory, so a script and
  // its files can be moved together.
  return QDir::isAbsolutePath(arquivo) ? arquivo : QDir(pasta_).filePath(arquivo);
}

void TRoteiroPrograma::proximoPasso() {
  // After the last step nothing more is booked and the program stays open; a script that should
  // end it needs a sair step.
  if (atual_ >= passos_.size()) return;
  // The position advances before the step runs, which makes the logged number start at 1 and lets
  // a step booked from a nested event loop go on to the next line.
  const QString linha = passos_[atual_++];
  QJsonObject registro;
  registro[QStringLiteral("passo")] = atual_;
  QJsonParseError erro;
  const QJsonDocument doc = QJsonDocument::fromJson(linha.toUtf8(), &erro);
  // A line that is not a JSON object is logged as raw text and counts as a failed step; the script
  // goes on with the next one.
  if (!doc.isObject()) {
    registro[QStringLiteral("linha")] = linha;
    conclui(registro, {QStringLiteral("falhou"), QStringLiteral("linha inválida: ") + erro.errorString()});
    return;
  }
  const QJsonObject passo = doc.object();
  registro[QStringLiteral("linha")] = passo;
  // Waiting ends later, from a timer that calls conclui itself. Going on to the conclui below as
  // well would start a second chain of steps. Without a number as second element the limit is 10
  // seconds.
  if (passo.contains(QStringLiteral("esperar"))) {
    const QJsonArray a = passo.value(QStringLiteral("esperar")).toArray();
    esperar(a.at(0).toString(), a.at(1).toDouble(10), registro);
    return;
  }
  TResultado r;
  // An exception becomes the failed result of this step, so it neither escapes into the timer's
  // event handling nor stops the script.
  try {
    r = executa(passo, registro);
  } catch (const std::exception& e) {
    r = {QStringLiteral("falhou"), TAplicacao::MensagemDe(e)};
  }
  conclui(registro, r);
}

void TRoteiroPrograma::conclui(QJsonObject registro, const TResultado& r) {
  registro[QStringLiteral("resultado")] = r.estado;
  if (!r.motivo.isEmpty()) registro[QStringLiteral("motivo")] = r.motivo;
  registra(registro);
  // After an accepted sair no further step is booked. For an invalid line "linha" holds a string,
  // which reads here as an empty object, so the script continues.
  if (registro.value(QStringLiteral("linha")).toObject().contains(QStringLiteral("sair")) &&
      r.estado == QLatin1String("ok"))
    return;
  // This timer also fires inside the nested event loop of a modal dialog, which is how later steps
  // reach a dialog that is still open.
  QTimer::singleShot(kPausaEntrePassos, this, &TRoteiroPrograma::proximoPasso);
}

// A step is told by its key. The keys are tested in this order, so of two keys in one object the
// first tested wins and the other is ignored.
TRoteiroPrograma::TResultado TRoteiroPrograma::executa(const QJsonObject& passo, QJsonObject& registro) {
  const auto texto2 = [&](const char* chave) {
    const QJsonArray a = passo.value(QLatin1String(chave)).toArray();
    // The second element goes through QVariant so that a number is accepted like a string: 5 and
    // "5" both give "5". A missing element gives an empty string.
    return std::pair<QString, QString>(a.at(0).toString(), a.at(1).toVariant().toString());
  };
  if (passo.contains(QStringLiteral("acao"))) return acao(passo.value(QStringLiteral("acao")).toString());
  if (passo.contains(QStringLiteral("clicar")))
    return clicar(passo.value(QStringLiteral("clicar")).toString());
  if (passo.contains(QStringLiteral("menu"))) {
    QStringList caminho;
    for (const QJsonValue& v : passo.value(QStringLiteral("menu")).toArray()) caminho << v.toString();
    return menu(caminho);
  }
  if (passo.contains(QStringLiteral("texto"))) {
    const auto [nome, valor] = texto2("texto");
    return texto(nome, valor, registro);
  }
  if (passo.contains(QStringLiteral("tecla"))) {
    const QJsonArray a = passo.value(QStringLiteral("tecla")).toArray();
    return tecla(a.at(0).toString(), a.at(1).toString(), a.at(2).toString());
  }
  if (passo.contains(QStringLiteral("responder")))
    return responder(passo.value(QStringLiteral("responder")).toArray());
  if (passo.contains(QStringLiteral("ler"))) {
    const auto [nome, arquivo] = texto2("ler");
    return ler(nome, arquivo);
  }
  if (passo.contains(QStringLiteral("foto"))) {
    const auto [nome, arquivo] = texto2("foto");
    return foto(nome, arquivo);
  }
  if (passo.contains(QStringLiteral("sair"))) {
    const int codigo = passo.value(QStringLiteral("sair")).toInt();
    // Deferred so that conclui can still log the step before the event loop ends.
    QTimer::singleShot(0, qApp, [codigo] { QCoreApplication::exit(codigo); });
    return {QStringLiteral("ok"), {}};
  }
  return {QStringLiteral("falhou"), QStringLiteral("passo desconhecido")};
}

// Finds a widget by object name. The active modal dialog is searched first, then the main window,
// then the other windows, so a name used in both a dialog and the main window means the one in the
// dialog. The root itself is compared separately because findChild looks at descendants only.
QWidget* TRoteiroPrograma::procura(const QString& nome) const {
  if (nome.isEmpty()) return nullptr;
  QList<QWidget*> raizes;
  if (QWidget* m = QApplication::activeModalWidget()) raizes << m;
  if (QMainWindow* p = janelaPrincipal()) raizes << p;
  raizes << QApplication::topLevelWidgets();
  for (QWidget* r : raizes) {
    if (r->objectName() == nome) return r;
    if (auto* w = r->findChild<QWidget*>(nome)) return w;
  }
  return nullptr;
}

// Returns why an operator could not use the widget, or an empty string if nothing stands in the
// way. Callers report such a reason as "recusado", which keeps it apart from "falhou", used for
// things not found or input that makes no sense.
QString TRoteiroPrograma::inalcancavel(QWidget* w) const {
  if (!w->isVisible()) return QStringLiteral("não está visível");
  if (!w->isEnabled()) return QStringLiteral("está desabilitado");
  QWidget* modal = QApplication::activeModalWidget();
  // A window that is a descendant of the modal dialog, such as a popup it owns, still counts as
  // reachable.
  if (modal && w->window() != modal && !modal->isAncestorOf(w))
    return QStringLiteral("um diálogo modal está à frente");
  return {};
}

TRoteiroPrograma::TResultado TRoteiroPrograma::acao(const QString& nome) {
  QMainWindow* p = janelaPrincipal();
  // Actions are looked up under the main window alone, so one that belongs to a dialog is not
  // found.
  QAction* a = p ? p->findChild<QAction*>(nome) : nullptr;
  if (!a) return {QStringLiteral("falhou"), QStringLiteral("ação não encontrada")};
  if (!a->isEnabled()) return {QStringLiteral("recusado"), QStringLiteral("a ação está desabilitada")};
  if (QApplication::activeModalWidget())
    return {QStringLiteral("recusado"), QStringLiteral("um diálogo modal está à frente")};
  // trigger may open a modal dialog and not return until it closes. Deferring it lets this step
  // conclude first, so "ok" means that the action was booked, not that it has finished.
  QTimer::singleShot(0, a, [a] { a->trigger(); });
  return {QStringLiteral("ok"), {}};
}

TRoteiroPrograma::TResultado TRoteiroPrograma::clicar(const QString& nome) {
  // The object name is tried first. If no widget carries it, the same text is taken as the caption
  // of a tab.
  QWidget* w = procura(nome);
  if (!w) {
    // A tab by its page's name or by its caption.
    QList<QWidget*> raizes;
    if (QWidget* m = QApplication::activeModalWidget()) raizes << m;
    if (QMainWindow* p = janelaPrincipal()) raizes << p;
    for (QWidget* r : raizes)
      for (QTabBar* barra : r->findChildren<QTabBar*>())
        for (int i = 0; i < barra->count(); ++i)
          if (semAtalho(barra->tabText(i)) == semAtalho(nome)) {
            if (const QString por = inalcancavel(barra); !por.isEmpty())
              return {QStringLiteral("recusado"), por};
            if (!barra->isTabEnabled(i))
              return {QStringLiteral("recusado"), QStringLiteral("a aba está desabilitada")};
            // The bar is the timer's context object, so nothing runs if it is destroyed before the
            // call comes due.
            QTimer::singleShot(0, barra, [barra, i] { barra->setCurrentIndex(i); });
            return {QStringLiteral("ok"), {}};
          }
    return {QStringLiteral("falhou"), QStringLiteral("controle não encontrado")};
  }
  // A tab page sits in the stacked widget inside QTabWidget, so the tab widget is its grandparent.
  // indexOf then confirms that w is one of the pages and not some other inner part.
  if (auto* pagina =
          qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr);
      pagina && pagina->indexOf(w) >= 0) {
    // A page that is not in front is hidden, so the test is made on the tab widget; testing the
    // page would refuse the very click that should show it.
    if (const QString por = inalcancavel(pagina); !por.isEmpty()) return {QStringLiteral("recusado"), por};
    QTimer::singleShot(0, pagina, [pagina, w] { pagina->setCurrentWidget(w); });
    return {QStringLiteral("ok"), {}};
  }
  auto* botao = qobject_cast<QAbstractButton*>(w);
  if (!botao) {
    // Any other control (a label the operator clicks): a press and a release at its centre.
    if (const QString por = inalcancavel(w); !por.isEmpty()) return {QStringLiteral("recusado"), por};
    QPointer<QWidget> alvo(w);
    QTimer::singleShot(0, w, [alvo] {
      for (const QEvent::Type tipo : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The handler of the press may destroy the widget, so the pointer is tested again before
        // the release.
        if (!alvo) return;
        const QPointF centro = QRectF(alvo->rect()).center();
        // The last button argument is the state after the event: left held on the press, none on
        // the release.
        QMouseEvent e(tipo, centro, alvo->mapToGlobal(centro), Qt::LeftButton,
                      tipo == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(alvo, &e);
      }
    });
    return {QStringLiteral("ok"), {}};
  }
  if (const QString por = inalcancavel(botao); !por.isEmpty()) return {QStringLiteral("recusado"), por};
  QPointer<QAbstractButton> alvo(botao);
  // click goes through the button's own logic, so a checkable button toggles and clicked is
  // emitted.
  QTimer::singleShot(0, botao, [alvo] {
    if (alvo) alvo->click();
  });
  return {QStringLiteral("ok"), {}};
}

TRoteiroPrograma::TResultado TRoteiroPrograma::menu(const QStringList& caminho) {
  // The first element is the object name of the menu, the others are captions. With [M, A, B] the
  // entry A is found in M, its submenu opened up in code and B triggered.
  if (caminho.size() < 2) return {QStringLiteral("falhou"), QStringLiteral("informe o menu e a entrada")};
  QMenu* m = nullptr;
  // The main window's menus come first; a menu that is a window of its own, such as a context
  // menu, is looked for afterwards.
  if (QMainWindow* p = janelaPrincipal()) m = p->findChild<QMenu*>(caminho.first());
  if (!m)
    for (QWidget* w : QApplication::topLevelWidgets())
      if ((m = qobject_cast<QMenu*>(w)) && m->objectName() == caminho.first())
        break;
      else
        m = nullptr;
  if (!m) return {QStringLiteral("falhou"), QStringLiteral("menu não encontrado")};
  if (QApplication::activeModalWidget())
    return {QStringLiteral("recusado"), QStringLiteral("um diálogo modal está à frente")};
  // A closed menu is itself hidden, so its visibility is read from menuAction, the entry that
  // stands for it in the menu bar.
  if (!m->menuAction()->isVisible() || !m->isEnabled())
    return {QStringLiteral("recusado"), QStringLiteral("o menu não está disponível")};
  QAction* a = nullptr;
  for (int i = 1; i < caminho.size(); ++i) {
    a = entradaDoMenu(m, caminho[i]);
    if (!a) return {QStringLiteral("falhou"), QStringLiteral("entrada não encontrada: ") + caminho[i]};
    if (!a->isVisible() || !a->isEnabled())
      return {QStringLiteral("recusado"),
              QStringLiteral("a entrada está desabilitada ou oculta: ") + caminho[i]};
    // Each caption but the last must lead to a submenu. With three elements this holds for i = 1
    // and not for i = 2, where a stays the entry to trigger.
    if (i + 1 < caminho.size()) {
      m = a->menu();
      if (!m) return {QStringLiteral("falhou"), caminho[i] + QStringLiteral(" não tem submenu")};
    }
  }
  QTimer::singleShot(0, a, [a] { a->trigger(); });
  return {QStringLiteral("ok"), {}};
}

TRoteiroPrograma::TResultado TRoteiroPrograma::texto(const QString& nome, const QString& valor,
                                                     QJsonObject& registro) {
  QWidget* w = procura(nome);
  if (!w) return {QStringLiteral("falhou"), QStringLiteral("controle não encontrado")};
  if (const QString por = inalcancavel(w); !por.isEmpty()) return {QStringLiteral("recusado"), por};
  // Focus moves first, so the field left behind gets its focus-out handling before the new text
  // arrives.
  w->setFocus(Qt::OtherFocusReason);
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    // What is typed into a password box is not logged.
    if (e->echoMode() != QLineEdit::Normal) {
      // QJsonObject hands out copies, so the changed step has to be stored back in registro to
      // reach the log.
      QJsonObject linha = registro.value(QStringLiteral("linha")).toObject();
      linha[QStringLiteral("texto")] = QJsonArray{nome, QStringLiteral("***")};
      registro[QStringLiteral("linha")] = linha;
    }
    if (e->isReadOnly()) return {QStringLiteral("recusado"), QStringLiteral("o campo é somente leitura")};
    // The old content is removed first, so an empty value leaves the field empty.
    e->selectAll();
    e->del();
    digita(e, valor);
    return {QStringLiteral("ok"), {}};
  }
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    const int i = c->findText(valor);
    // A list that cannot be edited takes only texts it already holds; findText compares the whole
    // text and its case.
    if (i < 0 && !c->isEditable()) return {QStringLiteral("falhou"), QStringLiteral("item não encontrado")};
    if (i >= 0) {
      c->setCurrentIndex(i);
      // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
      // it is emitted here for the handlers that listen to it.
      emit c->activated(i);
    } else {
      c->setEditText(valor);
    }
    return {QStringLiteral("ok"), {}};
  }
  if (auto* b = qobject_cast<QCheckBox*>(w)) {
    // Only "1" ticks the box. The number 1 works too, since it arrives as text, while true arrives
    // as "true" and unticks it.
    const bool marcar = valor == QLatin1String("1");
    // click is used because setChecked would not emit clicked, and only on a difference because
    // click toggles.
    if (b->isChecked() != marcar) b->click();
    return {QStringLiteral("ok"), {}};
  }
  if (auto* d = qobject_cast<QDateEdit*>(w)) {
    // Day and month need two digits. The date is set whole, not typed, so the section under the
    // cursor plays no part.
    const QDate data = QDate::fromString(valor, QStringLiteral("dd/MM/yyyy"));
    if (!data.isValid()) return {QStringLiteral("falhou"), QStringLiteral("data inválida")};
    d->setDate(data);
    return {QStringLiteral("ok"), {}};
  }
  if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
    if (p->isReadOnly()) return {QStringLiteral("recusado"), QStringLiteral("o campo é somente leitura")};
    // The selection is replaced by the first character typed.
    p->selectAll();
    digita(p, valor);
    return {QStringLiteral("ok"), {}};
  }
  if (auto* t = qobject_cast<QTextEdit*>(w)) {
    if (t->isReadOnly()) return {QStringLiteral("recusado"), QStringLiteral("o campo é somente leitura")};
    t->selectAll();
    digita(t, valor);
    return {QStringLiteral("ok"), {}};
  }
  // A widget of another kind gets the raw key events, and whether it uses them is up to the
  // widget.
  digita(w, valor);
  return {QStringLiteral("ok"), {}};
}

TRoteiroPrograma::TResultado TRoteiroPrograma::tecla(const QString& nome, const QString& tecla,
                                                     const QString& modificadores) {
  // An empty name means the place where an operator's key would go: the focused widget, else the
  // modal dialog, else the main window. A name that is given but not found gets no such
  // substitute.
  QWidget* w = nome.isEmpty() ? QApplication::focusWidget() : procura(nome);
  if (!w && nome.isEmpty()) w = QApplication::activeModalWidget();
  if (!w && nome.isEmpty()) w = janelaPrincipal();
  if (!w) return {QStringLiteral("falhou"), QStringLiteral("controle não encontrado")};
  if (const QString por = inalcancavel(w); !por.isEmpty()) return {QStringLiteral("recusado"), por};
  // "Ctrl" and "S" are joined to "Ctrl+S", in the portable notation, which does not depend on the
  // system's language.
  const QString texto = modificadores.isEmpty() ? tecla : modificadores + QLatin1Char('+') + tecla;
  const QKeySequence seq = QKeySequence::fromString(texto, QKeySequence::PortableText);
  // One step sends one key combination; of a sequence such as "Ctrl+K, Ctrl+C" just the first is
  // used.
  if (seq.isEmpty() || seq[0].key() == Qt::Key_unknown)
    return {QStringLiteral("falhou"), QStringLiteral("tecla desconhecida: ") + texto};
  const QKeyCombination k = seq[0];
  const QString caractere =
      (k.key() < 0x100 && !(k.keyboardModifiers() & (Qt::ControlModifier | Qt::AltModifier)))
          ? (k.key() == Qt::Key_Return || k.key() == Qt::Key_Enter ? QStringLiteral("\r") : QString())
          : QString();
  QPointer<QWidget> alvo(w);
  // A key can open a modal dialog or close its own window, so it is sent after the step has
  // concluded, and the target is tested again before the release.
  QTimer::singleShot(0, w, [alvo, k, caractere] {
    if (!alvo) return;
    QKeyEvent press(QEvent::KeyPress, k.key(), k.keyboardModifiers(), caractere);
    QApplication::sendEvent(alvo, &press);
    if (!alvo) return;
    QKeyEvent release(QEvent::KeyRelease, k.key(), k.keyboardModifiers(), caractere);
    QApplication::sendEvent(alvo, &release);
  });
  return {QStringLiteral("ok"), {}};
}

TRoteiroPrograma::TResultado TRoteiroPrograma::responder(const QJsonArray& respostas) {
  using T = TFilaRespostas::TTipo;
  // The JSON type decides which question an answer can serve: a number for message boxes, a string
  // for text requests, an object with "arquivo" for files and folders. null is stored without a
  // value, under the kind Qualquer.
  for (const QJsonValue& v : respostas) {
    if (v.isNull()) {
      fila_.Adicionar({QVariant(), T::Qualquer, {}});
    } else if (v.isDouble()) {
      fila_.Adicionar({QVariant(v.toInt()), T::Numero, {}});
    } else if (v.isString()) {
      fila_.Adicionar({QVariant(v.toString()), T::Texto, {}});
    } else if (v.isObject() && v.toObject().contains(QStringLiteral("arquivo"))) {
      fila_.Adicionar(
          {QVariant(caminhoDe(v.toObject().value(QStringLiteral("arquivo")).toString())), T::Caminho, {}});
    } else {
      // The answers before the invalid one are already in the queue and stay there, although the
      // step is reported as failed.
      return {QStringLiteral("falhou"), QStringLiteral("resposta inválida")};
    }
  }
  return {QStringLiteral("ok"), {}};
}

TRoteiroPrograma::TResultado TRoteiroPrograma::ler(const QString& nome, const QString& arquivo) {
  QWidget* w = procura(nome);
  if (!w) return {QStringLiteral("falhou"), QStringLiteral("controle não encontrado")};
  QString conteudo;
  // Lists and tables are written from their model, so rows scrolled out of view are included.
  // Other widgets give the text they show.
  if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model())
    conteudo = linhasDo(*v->model());
  else
    conteudo = textoDe(w);
  QFile f(caminhoDe(arquivo));
  // An existing file is replaced. The folder must already exist, as opening the file does not
  // create it.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return {QStringLiteral("falhou"), QStringLiteral("não foi possível gravar ") + f.fileName()};
  f.write(conteudo.toUtf8());
  return {QStringLiteral("ok"), {}};
}

TRoteiroPrograma::TResultado TRoteiroPrograma::foto(const QString& nome, const QString& arquivo) {
  QWidget* w = procura(nome);
  if (!w) return {QStringLiteral("falhou"), QStringLiteral("controle não encontrado")};
  // grab renders the widget itself, not the screen, so windows lying over it do not appear in the
  // picture. Like ler, this step does not ask inalcancavel and works behind a modal dialog.
  if (!w->grab().save(caminhoDe(arquivo), "PNG"))
    return {QStringLiteral("falhou"), QStringLiteral("não foi possível gravar a imagem")};
  return {QStringLiteral("ok"), {}};
}

void TRoteiroPrograma::esperar(const QString& nome, double segundos, QJsonObject registro) {
  auto* relogio = new QTimer(this);
  // The limit is an absolute time in milliseconds: 2.5 seconds become 2500 added to now.
  const qint64 limite = QDateTime::currentMSecsSinceEpoch() + qint64(segundos * 1000);
  relogio->setInterval(50);
  // registro is captured by value because the caller's copy is gone when the timer fires. The name
  // is looked up afresh at each tick, since the widget may not exist yet when waiting begins.
  connect(relogio, &QTimer::timeout, this, [this, relogio, nome, limite, registro] {
    QWidget* w = procura(nome);
    // Being visible is not enough: while its window has the kIniciando property set to true, the
    // wait goes on.
    if (w && w->isVisible() && !w->window()->property(kIniciando).toBool()) {
      // The timer stops before conclui, so that the step is concluded once only.
      relogio->stop();
      relogio->deleteLater();
      conclui(registro, {QStringLiteral("ok"), {}});
    } else if (QDateTime::currentMSecsSinceEpoch() > limite) {
      relogio->stop();
      relogio->deleteLater();
      conclui(registro, {QStringLiteral("falhou"), QStringLiteral("não apareceu no prazo")});
    }
  });
  relogio->start();
}

// ---- the questions of the program

std::optional<TFilaRespostas::TResposta> TRoteiroPrograma::resposta(TFilaRespostas::TTipo tipo,
                                                                    QJsonObject& registro) {
  // Takes one answer that suits the question out of the queue. "respondido" lets the log tell a
  // cancel that the script asked for from a question for which no answer was left; the caller adds
  // the outcome and writes the line.
  auto r = fila_.TirarDoTipo(tipo);
  registro[QStringLiteral("respondido")] = r.has_value();
  return r;
}

int TRoteiroPrograma::Mensagem(const QString& texto, TMsgDlgType tipo, TMsgDlgButtons botoes) {
  return caixa(QStringLiteral("mensagem"), {}, texto, tipo, botoes);
}

int TRoteiroPrograma::MensagemPadrao(const QString& texto, TMsgDlgType tipo, TMsgDlgButtons botoes,
                                     const QString& titulo) {
  // An empty title is logged as the application's display name.
  return caixa(QStringLiteral("mensagem padrão"),
               titulo.isEmpty() ? QApplication::applicationDisplayName() : titulo, texto, tipo, botoes);
}

int TRoteiroPrograma::caixa(const QString& dialogo, const QString& titulo, const QString& texto,
                            TMsgDlgType tipo, TMsgDlgButtons botoes) {
  QJsonObject l{{QStringLiteral("dialogo"), dialogo},
                {QStringLiteral("tipo"), nomeDoTipo(tipo)},
                {QStringLiteral("texto"), texto},
                {QStringLiteral("botoes"), nomesDosBotoes(botoes)}};
  if (!titulo.isEmpty()) l[QStringLiteral("titulo")] = titulo;
  const auto r = resposta(TFilaRespostas::TTipo::Numero, l);
  // No answer and a cancelling answer end the same way: with an empty queue, a box of Yes and No
  // returns mrNo. A number is passed on as it is, without checking that the box has such a button.
  const int resultado = r && !r->Cancela() ? r->valor.toInt() : escolhaDeCancelar(botoes);
  l[QStringLiteral("resposta")] = resultado;
  registra(l);
  return resultado;
}

namespace {
QJsonObject escolha(const QString& tipo, const QString& titulo, const QString& inicio,
                    const QString& filtro) {
  // The fields shared by the three path questions; an empty start folder or filter is left out of
  // the log line.
  QJsonObject l{{QStringLiteral("dialogo"), tipo}, {QStringLiteral("titulo"), titulo}};
  if (!inicio.isEmpty()) l[QStringLiteral("inicio")] = inicio;
  if (!filtro.isEmpty()) l[QStringLiteral("filtro")] = filtro;
  return l;
}
}  // namespace

QString TRoteiroPrograma::AbrirArquivo(const QString& titulo, const QString& inicio, const QString& filtro) {
  QJsonObject l = escolha(QStringLiteral("abrir arquivo"), titulo, inicio, filtro);
  const auto r = resposta(TFilaRespostas::TTipo::Caminho, l);
  // An empty path is what the caller gets for a cancelled choice; the log shows it as null.
  const QString caminho = r && !r->Cancela() ? r->valor.toString() : QString();
  l[QStringLiteral("resposta")] = caminho.isEmpty() ? QJsonValue() : QJsonValue(caminho);
  registra(l);
  return caminho;
}

QString TRoteiroPrograma::SalvarArquivo(const QString& titulo, const QString& inicio, const QString& filtro,
                                        const QString& sufixo) {
  QJsonObject l = escolha(QStringLiteral("salvar arquivo"), titulo, inicio, filtro);
  const auto r = resposta(TFilaRespostas::TTipo::Caminho, l);
  QString caminho = r && !r->Cancela() ? r->valor.toString() : QString();
  // The suffix is added only to a name that has none: with "csv", "dados" becomes "dados.csv" and
  // "dados.txt" stays. The log line then holds the completed path, the same one the caller
  // receives.
  if (!caminho.isEmpty() && !sufixo.isEmpty() && QFileInfo(caminho).suffix().isEmpty())
    caminho += QLatin1Char('.') + sufixo;
  l[QStringLiteral("resposta")] = caminho.isEmpty() ? QJsonValue() : QJsonValue(caminho);
  registra(l);
  return caminho;
}

QString TRoteiroPrograma::EscolherPasta(const QString& titulo, const QString& inicio) {
  QJsonObject l = escolha(QStringLiteral("escolher pasta"), titulo, inicio, {});
  const auto r = resposta(TFilaRespostas::TTipo::Caminho, l);
  const QString caminho = r && !r->Cancela() ? r->valor.toString() : QString();
  l[QStringLiteral("resposta")] = caminho.isEmpty() ? QJsonValue() : QJsonValue(caminho);
  registra(l);
  return caminho;
}

std::optional<QString> TRoteiroPrograma::PedirTexto(const QString& titulo, const QString& rotulo,
                                                    const QString& inicial) {
  QJsonObject l{{QStringLiteral("dialogo"), QStringLiteral("pedir texto")},
                {QStringLiteral("titulo"), titulo},
                {QStringLiteral("texto"), rotulo},
                {QStringLiteral("inicial"), inicial}};
  const auto r = resposta(TFilaRespostas::TTipo::Texto, l);
  // No value means cancelled, while an empty string is a text that was entered empty. The log
  // keeps the two apart as null and "".
  std::optional<QString> valor;
  if (r && !r->Cancela()) valor = r->valor.toString();
  l[QStringLiteral("resposta")] = valor ? QJsonValue(*valor) : QJsonValue();
  registra(l);
  return valor;
}

bool TRoteiroPrograma::EscolherImpressora(QPrinter& impressora) {
  QJsonObject l{{QStringLiteral("dialogo"), QStringLiteral("impressora")},
                {QStringLiteral("texto"), impressora.docName()}};
  // A path prints to that PDF file; a number other than 0 confirms the printer as it is.
  auto r = fila_.TirarDoTipo(TFilaRespostas::TTipo::Caminho);
  // A number is asked for only if no path was found, so one question uses up at most one answer.
  if (!r) r = fila_.TirarDoTipo(TFilaRespostas::TTipo::Numero);
  l[QStringLiteral("respondido")] = r.has_value();
  bool confirmou = false;
  // Decided by the kind of the answer itself, since r may come from either call or be missing.
  if (r && r->tipo == TFilaRespostas::TTipo::Caminho) {
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(r->valor.toString());
    confirmou = true;
    l[QStringLiteral("resposta")] = r->valor.toString();
  } else {
    // Anything that is not a number other than 0 declines the print, a missing answer included,
    // and leaves the printer's settings as they were.
    confirmou = r && !r->Cancela() && r->valor.toInt() != 0;
    l[QStringLiteral("resposta")] = confirmou;
  }
  registra(l);
  return confirmou;
}

int TRoteiroPrograma::ExecutarModal(QDialog& dialogo) {
  // A form of the program runs for real: the next steps drive it, as an operator would.
  const QString classe = QString::fromLatin1(dialogo.metaObject()->className());
  // Logged before exec, which does not return until the dialog closes; otherwise the steps that
  // work inside the dialog would come first in the log.
  registra({{QStringLiteral("dialogo"), QStringLiteral("modal")},
            {QStringLiteral("classe"), classe},
            {QStringLiteral("nome"), dialogo.objectName()},
            {QStringLiteral("titulo"), dialogo.windowTitle()},
            {QStringLiteral("estado"), QStringLiteral("aberto")}});
  // exec runs its own event loop, where the timer of the next step fires. The step that closes the
  // dialog lets this call return.
  const int r = dialogo.exec();
  // The title is read again, as it may have changed while the dialog was open.
  registra({{QStringLiteral("dialogo"), QStringLiteral("modal")},
            {QStringLiteral("classe"), classe},
            {QStringLiteral("nome"), dialogo.objectName()},
            {QStringLiteral("titulo"), dialogo.windowTitle()},
            {QStringLiteral("estado"), QStringLiteral("fechado")},
            {QStringLiteral("resposta"), r}});
  return r;
}

void TRoteiroPrograma::Mostrar(QWidget& janela) {
  // Unlike a modal form, the window does not block, so a single line is logged, without a closing
  // one.
  registra({{QStringLiteral("dialogo"), QStringLiteral("janela")},
            {QStringLiteral("classe"), QString::fromLatin1(janela.metaObject()->className())},
            {QStringLiteral("titulo"), janela.windowTitle()}});
  janela.show();
}
