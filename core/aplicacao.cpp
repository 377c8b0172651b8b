/*
 * Catches what escapes an event handler at the one point events pass through, notify, and hands it
 * to TratarExcecao. That tells the observer first, then uses the attached handler or, without one,
 * a standard error box. The events object is held weakly, so destroying it brings the box back.
 */
#include "core/aplicacao.h"

#include <QPointer>

#include "base/excecoes.h"
#include "platform/ui/uiservicos.h"

namespace {
QPointer<TApplicationEvents> eventosAtuais;
std::function<void(QObject*, const std::exception&)> observadorErros;
}  // namespace

void TAplicacao::DefinirObservadorErros(std::function<void(QObject*, const std::exception&)> observador) {
  observadorErros = std::move(observador);
}

TAplicacao::TAplicacao(int& argc, char** argv) : QApplication(argc, argv) {}

void TAplicacao::DefinirEventos(TApplicationEvents* eventos) { eventosAtuais = eventos; }

QString TAplicacao::MensagemDe(const std::exception& e) {
  if (auto* ov = dynamic_cast<const EOvException*>(&e)) return ov->Message();
  return QString::fromUtf8(e.what());
}

void TAplicacao::TratarExcecao(QObject* sender, const std::exception& e) {
  // The observer and the handler run inside notify's catch clause, so an exception of their own is
  // not caught there.
  if (observadorErros) observadorErros(sender, e);
  if (eventosAtuais && eventosAtuais->OnException) {
    eventosAtuais->OnException(sender, e);
    return;
  }
  TUIServicos::Atual().MensagemPadrao(MensagemDe(e), mtError, {mbOK});
}

bool TAplicacao::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    TratarExcecao(receiver, e);
  } catch (...) {
    TratarExcecao(receiver, std::runtime_error("Erro desconhecido"));
  }
  return false;
}
