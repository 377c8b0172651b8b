/*
 * Stands in for the program's UI services during a test: each question is turned into a record,
 * given an answer and added to the list of things seen. Scripted answers come from the queue, then
 * from the standing answer, and otherwise the test fails. With real dialogs on, message boxes,
 * choosers, prompts and the print dialog go to the base class instead, whose modal run comes back
 * through ExecutarModal for its answer. A depth counter marks that stretch, so one question leaves
 * one record.
 */
#include "tests/support/ui/roteiroui.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPrinter>
#include <QWidget>

namespace zuntest {

namespace {
const char* nomeDa(TRoteiroUI::TPergunta p) {
  switch (p) {
    case TRoteiroUI::TPergunta::Mensagem:
      return "mensagem";
    case TRoteiroUI::TPergunta::MensagemPadrao:
      return "mensagem padrão";
    case TRoteiroUI::TPergunta::AbrirArquivo:
      return "abrir arquivo";
    case TRoteiroUI::TPergunta::SalvarArquivo:
      return "salvar arquivo";
    case TRoteiroUI::TPergunta::EscolherPasta:
      return "escolher pasta";
    case TRoteiroUI::TPergunta::EscolherImpressora:
      return "escolher impressora";
    case TRoteiroUI::TPergunta::PedirTexto:
      return "pedir texto";
    case TRoteiroUI::TPergunta::Modal:
      return "diálogo";
    case TRoteiroUI::TPergunta::Janela:
      return "janela";
    case TRoteiroUI::TPergunta::AbrirNoShell:
      return "abrir no shell";
  }
  return "?";
}

// Used in failure texts; empty parts are left out, so a modal of class TForm titled Abrir reads:
// diálogo "TForm" "Abrir".
std::string descricao(const TRoteiroUI::TVisto& v) {
  QString s = QString::fromUtf8(nomeDa(v.pergunta));
  for (const QString& parte : {v.classe, v.titulo, v.texto})
    if (!parte.isEmpty()) s += QStringLiteral(" \"") + parte + QLatin1Char('"');
  return s.toStdString();
}

// Counts the real dialogs being built, whose own modal run is not recorded again.
struct TDentro {
  // A count and not a flag, because an action on a real dialog may open another one; the inner
  // exit must not end the outer stretch.
  explicit TDentro(int& n) : n_(n) { ++n_; }
  ~TDentro() { --n_; }
  int& n_;
};
}  // namespace

// The previous services are read before this object is installed; the other way round it would
// save itself. Scripts may nest if they are destroyed in reverse order.
TRoteiroUI::TRoteiroUI() : anteriores_(TUIServicos::Definidos()) { TUIServicos::Definir(this); }

TRoteiroUI::~TRoteiroUI() {
  TUIServicos::Definir(anteriores_);
  // Leftover answers mean the program asked less than the test expected. Outside a running test
  // there is no test to fail, so nothing is reported.
  if (!fila_.Vazia() && ::testing::UnitTest::GetInstance()->current_test_info())
    ADD_FAILURE() << fila_.Tamanho() << " resposta(s) do roteiro não usada(s)";
}

TRoteiroUI& TRoteiroUI::Responder(const QVariant& resposta) {
  fila_.Adicionar({resposta, TFilaRespostas::TTipo::Qualquer, {}});
  return *this;
}

TRoteiroUI& TRoteiroUI::Responder(TAcao acao) {
  fila_.Adicionar({QVariant(), TFilaRespostas::TTipo::Acao, std::move(acao)});
  return *this;
}

// Stays in force after Limpar(), which empties only the queue and the records. A null QVariant
// here cancels every unscripted question without failing the test.
void TRoteiroUI::ResponderSempre(const QVariant& resposta) { sempre_ = resposta; }

QStringList TRoteiroUI::Mensagens() const {
  QStringList l;
  for (const TVisto& v : vistos_)
    if (v.pergunta == TPergunta::Mensagem || v.pergunta == TPergunta::MensagemPadrao) l << v.texto;
  return l;
}

void TRoteiroUI::Limpar() {
  vistos_.clear();
  fila_.Limpar();
}

// Queued answers go first and are used up; the standing one is copied and never runs out.
TRoteiroUI::TResposta TRoteiroUI::proxima(const TVisto& visto) {
  if (auto r = fila_.Tirar()) return std::move(*r);
  if (sempre_) return {*sempre_, TFilaRespostas::TTipo::Qualquer, {}};
  ADD_FAILURE() << "sem resposta no roteiro para: " << descricao(visto);
  return {};
}

TRoteiroUI::TVisto TRoteiroUI::visto(TPergunta pergunta, const QString& titulo, const QString& texto) {
  TVisto v;
  v.pergunta = pergunta;
  v.titulo = titulo;
  v.texto = texto;
  return v;
}

// The reference points into the list, so it holds only until the next append; callers set the
// answer at once.
TRoteiroUI::TVisto& TRoteiroUI::registra(TVisto v) {
  vistos_.append(std::move(v));
  return vistos_.last();
}

// An action is taken off the queue even when it is refused here, so later questions still get the
// answers meant for them.
QVariant TRoteiroUI::valor(const TVisto& v) {
  TResposta r = proxima(v);
  if (r.acao) {
    ADD_FAILURE() << "uma ação responde só a um diálogo, não a: " << descricao(v);
    return {};
  }
  return r.valor;
}

// The number scripted; `cancelado` for a cancel (an empty answer) or an answer that is no number.
static int numeroDe(const TRoteiroUI::TVisto& v, const QVariant& valor, int cancelado) {
  // Tested before the conversion, since a null QVariant does not convert either and a plain cancel
  // would be reported as a failure. The text "6" gives 6; "abc" fails the test and gives
  // `cancelado`.
  if (valor.isNull()) return cancelado;
  bool ok = false;
  const int n = valor.toInt(&ok);
  if (!ok)
    ADD_FAILURE() << "resposta \"" << valor.toString().toStdString()
                  << "\" não é um número para: " << descricao(v);
  return ok ? n : cancelado;
}

int TRoteiroUI::mensagem(TVisto v, const std::function<int()>& real) {
  int r;
  if (reais_) {
    TDentro d(dentroDeReal_);
    r = real();
  } else {
    r = numeroDe(v, valor(v), mrCancel);
  }
  registra(std::move(v)).resposta = r;
  return r;
}

int TRoteiroUI::Mensagem(const QString& texto, TMsgDlgType tipo, TMsgDlgButtons botoes) {
  TVisto v = visto(TPergunta::Mensagem, {}, texto);
  v.tipo = tipo;
  v.botoes = botoes;
  // The qualified call skips virtual dispatch; a plain one would land here again without end.
  // Capturing by reference is fine because the callable runs before this method returns.
  return mensagem(std::move(v), [&] { return TUIServicos::Mensagem(texto, tipo, botoes); });
}

int TRoteiroUI::MensagemPadrao(const QString& texto, TMsgDlgType tipo, TMsgDlgButtons botoes,
                               const QString& titulo) {
  TVisto v = visto(TPergunta::MensagemPadrao, titulo, texto);
  v.tipo = tipo;
  v.botoes = botoes;
  return mensagem(std::move(v), [&] { return TUIServicos::MensagemPadrao(texto, tipo, botoes, titulo); });
}

// Shared by the three choosers; the question kind in the record picks the base method, with the
// folder chooser as the default case. An empty path is recorded as a null answer, the mark of a
// cancel.
QString TRoteiroUI::caminho(TVisto v) {
  QString r;
  if (reais_) {
    TDentro d(dentroDeReal_);
    switch (v.pergunta) {
      case TPergunta::AbrirArquivo:
        r = TUIServicos::AbrirArquivo(v.titulo, v.inicio, v.filtro);
        break;
      case TPergunta::SalvarArquivo:
        r = TUIServicos::SalvarArquivo(v.titulo, v.inicio, v.filtro, v.sufixo);
        break;
      default:
        r = TUIServicos::EscolherPasta(v.titulo, v.inicio);
        break;
    }
  } else {
    r = valor(v).toString();
  }
  registra(std::move(v)).resposta = r.isEmpty() ? QVariant() : QVariant(r);
  return r;
}

QString TRoteiroUI::AbrirArquivo(const QString& titulo, const QString& inicio, const QString& filtro) {
  TVisto v = visto(TPergunta::AbrirArquivo, titulo);
  v.inicio = inicio;
  v.filtro = filtro;
  return caminho(std::move(v));
}

QString TRoteiroUI::SalvarArquivo(const QString& titulo, const QString& inicio, const QString& filtro,
                                  const QString& sufixo) {
  TVisto v = visto(TPergunta::SalvarArquivo, titulo);
  v.inicio = inicio;
  v.filtro = filtro;
  v.sufixo = sufixo;
  return caminho(std::move(v));
}

QString TRoteiroUI::EscolherPasta(const QString& titulo, const QString& inicio) {
  TVisto v = visto(TPergunta::EscolherPasta, titulo);
  v.inicio = inicio;
  return caminho(std::move(v));
}

std::optional<QString> TRoteiroUI::PedirTexto(const QString& titulo, const QString& rotulo,
                                              const QString& inicial) {
  TVisto v = visto(TPergunta::PedirTexto, titulo, rotulo);
  v.inicio = inicial;
  std::optional<QString> r;
  if (reais_) {
    TDentro d(dentroDeReal_);
    r = TUIServicos::PedirTexto(titulo, rotulo, inicial);
  } else if (const QVariant resposta = valor(v); !resposta.isNull()) {
    // Only a null answer cancels: a scripted empty text is returned as a confirmed, empty value.
    r = resposta.toString();
  }
  registra(std::move(v)).resposta = r ? QVariant(*r) : QVariant();
  return r;
}

// The answer's type decides: a text is always a PDF path, even "1", while a number confirms when
// it is not 0 and leaves the printer untouched.
bool TRoteiroUI::EscolherImpressora(QPrinter& impressora) {
  TVisto v = visto(TPergunta::EscolherImpressora, {}, impressora.docName());
  v.inicio = impressora.printerName();
  bool r = false;
  QVariant resposta;
  if (reais_) {
    TDentro d(dentroDeReal_);
    r = TUIServicos::EscolherImpressora(impressora);
    resposta = r;
  } else if (const QVariant escolha = valor(v); escolha.typeId() == QMetaType::QString) {
    // The pages go to this PDF file, as to a printer.
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(escolha.toString());
    r = true;
    resposta = escolha;
  } else if (!escolha.isNull()) {
    r = numeroDe(v, escolha, 0) != 0;
    resposta = r;
  }
  registra(std::move(v)).resposta = resposta;
  return r;
}

int TRoteiroUI::ExecutarModal(QDialog& dialogo) {
  TVisto v = visto(TPergunta::Modal, dialogo.windowTitle());
  v.classe = QString::fromLatin1(dialogo.metaObject()->className());
  // Uses proxima() and not valor(), since actions are allowed here. Questions raised by the action
  // take the answers queued after it and are recorded before this dialog.
  const TResposta resp = proxima(v);
  int r = 0;
  if (resp.acao) {
    r = resp.acao(dialogo);
  } else {
    r = numeroDe(v, resp.valor, 0);
  }
  // The dialog never ran, so its result is set by hand for code that reads result() afterwards.
  dialogo.setResult(r);
  if (!dentroDeReal_) registra(std::move(v)).resposta = r;
  return r;
}

void TRoteiroUI::Mostrar(QWidget& janela) {
  // Windows take no answer from the queue; those shown while a real dialog is being handled are
  // not recorded.
  if (dentroDeReal_) return;
  TVisto v = visto(TPergunta::Janela, janela.windowTitle());
  v.classe = QString::fromLatin1(janela.metaObject()->className());
  registra(std::move(v));
}

void TRoteiroUI::AbrirNoShell(const QString& documento) {
  registra(visto(TPergunta::AbrirNoShell, QString(), documento));
}

}  // namespace zuntest
