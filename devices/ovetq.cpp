// The label printer component: the job state, the conversions before the language, the model
// change, image downloads and the component's log.
#include "devices/ovetq.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "base/ansi.h"
#include "devices/ovetqepl2.h"
#include "devices/ovetqppla.h"
#include "devices/ovetqzplii.h"
#include "fiscal/util/ovtexto.h"
#include "fiscal/util/ovxmlutil.h"

namespace {
QString booleano(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }
QString n(int v) { return QString::number(v); }
}  // namespace

// The port object must exist before the body configures it, and 1000 ms replaces the 3000 ms
// dead-lock time-out a TOvDevice starts with. Creating the etqNenhum language here matches the
// initial modelo_ and gives the forwarding getters and setters an object to work on from the
// start.
TOvETQ::TOvETQ() : device_(std::make_unique<TOvDevice>()) {
  device_->Name = QStringLiteral("OvDevice");
  device_->SetPorta(QStringLiteral("LPT1"));
  device_->SetSerialDeadlockMs(1000);
  criarLinguagem(etqNenhum);
}

TOvETQ::~TOvETQ() {
  // An exception leaving a destructor would end the program, so it stops here. If the component is
  // still active, Desativar logs first, so OnGravarLog can be called during destruction and
  // whatever it captures must still be alive.
  try {
    Desativar();
  } catch (...) {
    // A port that fails to close is dropped with the component.
  }
}

// Replaces the language object but leaves modelo_ and the settings to the caller. The old object
// is freed first, so pointers obtained from ETQ() dangle afterwards. etqPplb and etqEpl2 share one
// class, and etqNenhum gets the base class rather than null, because the rest of the component
// uses etq_ without a check. A model with no case here would leave it null.
void TOvETQ::criarLinguagem(TOvETQModelo modelo) {
  etq_.reset();
  switch (modelo) {
    case etqPpla:
      etq_ = std::make_unique<TOvETQPpla>(this);
      break;
    case etqPplb:
    case etqEpl2:
      etq_ = std::make_unique<TOvETQEpl2>(this);
      break;
    case etqZPLII:
      etq_ = std::make_unique<TOvETQZplII>(this);
      break;
    case etqNenhum:
      etq_ = std::make_unique<TOvETQClass>(this);
      break;
  }
}

// ---------- Log ----------

void TOvETQ::GravarLog(const QString& texto, bool traduz) {
  // Translation is meant for raw printer data; ordinary messages pass through unchanged.
  const QString t = traduz ? NomearControles(ConverterParaAnsi(texto)) : texto;
  bool tratado = false;
  // The handler runs even when ArqLOG is empty and gets the text without the time stamp. Setting
  // its second argument to true keeps the line out of the file.
  if (OnGravarLog) OnGravarLog(t, tratado);
  if (tratado || ArqLOG.isEmpty()) return;
  // "DESATIVAR" logged on 5 March just after 14:07:09 becomes "-- 05/03 14:07:09:012 DESATIVAR".
  const QString linha = QStringLiteral("-- ") +
                        QDateTime::currentDateTime().toString(QStringLiteral("dd/MM hh:mm:ss:zzz")) +
                        QLatin1Char(' ') + t;
  RegistrarEmLog(ArqLOG, ConverterParaAnsi(linha), false);
}

// ---------- Activation and model ----------

void TOvETQ::SetAtivo(bool valor) {
  if (valor)
    Ativar();
  else
    Desativar();
}

// Does nothing when already active. The log entry is written before the port is opened, so a
// failed opening still leaves its settings in the log.
void TOvETQ::Ativar() {
  if (ativo_) return;
  const QString tracos(80, u'-');
  GravarLog(QStringLiteral("\r\n") + tracos + QStringLiteral("\r\nATIVAR - ") +
            QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy hh:mm:ss:zzz")) +
            QStringLiteral(" - Modelo: ") + ModeloStr() + QStringLiteral(" - Porta: ") + Porta() +
            QStringLiteral(" - Device: ") + device_->DeviceToString(false) + QStringLiteral("\r\n") + tracos +
            QStringLiteral("\r\n"));
  // With an empty port name the component becomes active without opening anything. If opening
  // throws, ativo_ stays false and the label flags keep their values.
  if (!Porta().isEmpty()) device_->Ativar();
  ativo_ = true;
  // Only the flags are reset. Commands already in ListaCmd stay, so a label may be drawn before
  // activation and IniciarEtiqueta can still put its header in front.
  EtqInicializada = false;
  EtqFinalizada = false;
}

void TOvETQ::Desativar() {
  if (!ativo_) return;
  GravarLog(QStringLiteral("DESATIVAR"));
  // ativo_ changes only after the port has closed, so an exception here leaves the component
  // active. A job not yet printed stays in ListaCmd.
  if (!Porta().isEmpty()) device_->Desativar();
  ativo_ = false;
}

// Lets the job and image-loading calls work without an explicit Ativar. The drawing calls don't
// use it, since they only add to ListaCmd.
void TOvETQ::ativarSeNecessario() {
  if (!ativo_) Ativar();
}

void TOvETQ::SetModelo(TOvETQModelo valor) {
  GravarLog(QStringLiteral("- SetModelo. ") + NomeETQModelo(valor));
  // Tested before the active check, so setting the current model again is harmless even while
  // active. The request is logged in either case.
  if (valor == modelo_) return;
  if (ativo_) throw EOvETQ(TextoNativo(QStringLiteral("Não é possível mudar o Modelo com OvETQ Ativo")));
  // These values live in the language object that criarLinguagem destroys, so they are copied out
  // first and put back into the new one. BackFeed and Origem are not carried over and start from
  // the new object's own values, so set them after the model.
  const int temperatura = etq_->Temperatura;
  const bool limparMemoria = etq_->LimparMemoria;
  const int avanco = etq_->Avanco;
  const TOvETQUnidade unidade = etq_->Unidade;
  const TOvETQDPI dpi = etq_->DPI;
  const int velocidade = etq_->Velocidade;
  criarLinguagem(valor);
  etq_->Temperatura = temperatura;
  etq_->LimparMemoria = limparMemoria;
  etq_->Avanco = avanco;
  etq_->Unidade = unidade;
  etq_->DPI = dpi;
  etq_->Velocidade = velocidade;
  // Changed last, so modelo_ keeps the old value if building the new language throws.
  modelo_ = valor;
}

// ---------- Conversions ----------

QString TOvETQ::FonteDoNumero(int fonte) {
  if (fonte < 0) fonte = 0;
  return fonte <= 9 ? QString(QChar(u'0' + fonte)) : QString(QChar(u'A' + (fonte - 10)));
}

// Reads a bar width given as digits or as a letter. "12" gives 12; otherwise only the first
// character counts, in either case, and 55 is subtracted from its code: "A" and "a" give 65 - 55 =
// 10, "Z" gives 90 - 55 = 35.
int TOvETQ::LarguraDoTexto(const QString& largura) {
  if (TemSoAlgarismos(largura)) return largura.toInt();
  const QString t = largura.isEmpty() ? QStringLiteral("A") : largura;
  return t.at(0).toUpper().unicode() - 55;
}

// ---------- Drawing ----------

void TOvETQ::ImprimirTexto(TOvETQOrientacao orientacao, const QString& fonte, int multiplicadorH,
                           int multiplicadorV, int vertical, int horizontal, const QString& texto,
                           int subFonte, bool imprimirReverso) {
  GravarLog(QStringLiteral("- ImprimirTexto:  Orientacao:") + NomeETQOrientacao(orientacao) +
            QStringLiteral(", Fonte:") + fonte + QStringLiteral(", MultiplicadorH:") + n(multiplicadorH) +
            QStringLiteral(", MultiplicadorV:") + n(multiplicadorV) + QStringLiteral(", Vertical:") +
            n(vertical) + QStringLiteral(", Horizontal:") + n(horizontal) + QStringLiteral(", Texto:") +
            texto + QStringLiteral(", SubFonte:") + n(subFonte) + QStringLiteral(", ImprimirReverso:") +
            booleano(imprimirReverso));
  // The margin is added here, while the log above keeps the caller's value: horizontal 10 with
  // MargemEsquerda 5 logs 10 and draws at 15. The margin is read at each call, so changing it does
  // not move what is already in the list.
  ListaCmd.Add(etq_->ComandoImprimirTexto(orientacao, fonte, multiplicadorH, multiplicadorV, vertical,
                                          horizontal + MargemEsquerda, texto, subFonte, imprimirReverso));
}

void TOvETQ::ImprimirTexto(TOvETQOrientacao orientacao, int fonte, int multiplicadorH, int multiplicadorV,
                           int vertical, int horizontal, const QString& texto, int subFonte,
                           bool imprimirReverso) {
  ImprimirTexto(orientacao, FonteDoNumero(fonte), multiplicadorH, multiplicadorV, vertical, horizontal, texto,
                subFonte, imprimirReverso);
}

void TOvETQ::ImprimirBarras(TOvETQOrientacao orientacao, TOvTipoCodBarra tipoBarras, int larguraBarraLarga,
                            int larguraBarraFina, int vertical, int horizontal, const QString& texto,
                            int alturaCodBarras, TOvETQBarraExibeCodigo exibeCodigo) {
  // The language maps the bar-code type to its own code, and an empty result means it has none.
  // The exception comes before anything is logged or added, so the job stays as it was and can go
  // on.
  const QString codigo = etq_->ConverterTipoBarras(tipoBarras);
  if (codigo.isEmpty())
    throw EOvETQ(TextoNativo(QStringLiteral("Código ") + NomeTipoCodBarra(tipoBarras) +
                             QStringLiteral("não suportado por: ") + ModeloStr()));
  ImprimirBarras(orientacao, codigo, larguraBarraLarga, larguraBarraFina, vertical, horizontal, texto,
                 alturaCodBarras, exibeCodigo);
}

// The other two overloads end here. The code in tipoBarras goes to the language as given, without
// the support check made for TOvTipoCodBarra.
void TOvETQ::ImprimirBarras(TOvETQOrientacao orientacao, const QString& tipoBarras, int larguraBarraLarga,
                            int larguraBarraFina, int vertical, int horizontal, const QString& texto,
                            int alturaCodBarras, TOvETQBarraExibeCodigo exibeCodigo) {
  GravarLog(QStringLiteral("- ImprimirBarras:  Orientacao:") + NomeETQOrientacao(orientacao) +
            QStringLiteral(", TipoBarras:") + tipoBarras + QStringLiteral(", LarguraBarraLarga:") +
            n(larguraBarraLarga) + QStringLiteral(", LarguraBarraFina:") + n(larguraBarraFina) +
            QStringLiteral(", Vertical:") + n(vertical) + QStringLiteral(", Horizontal:") + n(horizontal) +
            QStringLiteral(", Texto:") + texto + QStringLiteral(", AlturaCodBarras:") + n(alturaCodBarras) +
            QStringLiteral(", ExibeCodigo:") + NomeETQBarraExibeCodigo(exibeCodigo));
  ListaCmd.Add(etq_->ComandoImprimirBarras(orientacao, tipoBarras, larguraBarraLarga, larguraBarraFina,
                                           vertical, horizontal + MargemEsquerda, texto, alturaCodBarras,
                                           exibeCodigo));
}

void TOvETQ::ImprimirBarras(TOvETQOrientacao orientacao, const QString& tipoBarras,
                            const QString& larguraBarraLarga, const QString& larguraBarraFina, int vertical,
                            int horizontal, const QString& texto, int alturaCodBarras,
                            TOvETQBarraExibeCodigo exibeCodigo) {
  // Widths may mix both forms: "3" and "C" become 3 and 12.
  ImprimirBarras(orientacao, tipoBarras, LarguraDoTexto(larguraBarraLarga), LarguraDoTexto(larguraBarraFina),
                 vertical, horizontal, texto, alturaCodBarras, exibeCodigo);
}

void TOvETQ::ImprimirLinha(int vertical, int horizontal, int largura, int altura) {
  GravarLog(QStringLiteral("- ImprimirLinha:  Vertical:") + n(vertical) + QStringLiteral(", Horizontal:") +
            n(horizontal) + QStringLiteral(", Largura:") + n(largura) + QStringLiteral(", Altura:") +
            n(altura));
  // The margin shifts the starting point only; the length is not shortened to make room for it.
  ListaCmd.Add(etq_->ComandoImprimirLinha(vertical, horizontal + MargemEsquerda, largura, altura));
}

void TOvETQ::ImprimirCaixa(int vertical, int horizontal, int largura, int altura, int espessuraVertical,
                           int espessuraHorizontal) {
  GravarLog(QStringLiteral("- ImprimirCaixa:  Vertical:") + n(vertical) + QStringLiteral(", Horizontal:") +
            n(horizontal) + QStringLiteral(", Largura:") + n(largura) + QStringLiteral(", Altura:") +
            n(altura) + QStringLiteral(", EspessuraVertical:") + n(espessuraVertical) +
            QStringLiteral(", EspessuraHorizontal:") + n(espessuraHorizontal));
  ListaCmd.Add(etq_->ComandoImprimirCaixa(vertical, horizontal + MargemEsquerda, largura, altura,
                                          espessuraVertical, espessuraHorizontal));
}

void TOvETQ::ImprimirImagem(int multiplicadorImagem, int vertical, int horizontal,
                            const QString& nomeImagem) {
  GravarLog(QStringLiteral("- ImprimirImagem:  MultiplicadorImagem:") + n(multiplicadorImagem) +
            QStringLiteral(", Vertical:") + n(vertical) + QStringLiteral(", Horizontal:") + n(horizontal) +
            QStringLiteral(", NomeImagem:") + nomeImagem);
  // Only the image's name goes into the job. The picture itself is sent separately by
  // CarregarImagem.
  ListaCmd.Add(
      etq_->ComandoImprimirImagem(multiplicadorImagem, vertical, horizontal + MargemEsquerda, nomeImagem));
}

// ---------- The job ----------

void TOvETQ::IniciarEtiqueta() {
  GravarLog(QStringLiteral("- IniciarEtiqueta"));
  // Must come before the flags are tested, because activation resets them.
  ativarSeNecessario();
  const QByteArray cabecalho = etq_->ComandosIniciarEtiqueta();
  // The first header goes in front of anything already drawn: T1, T2 becomes H, T1, T2. Once a
  // label was started or finished in this job, the header is appended instead, giving H, T1, F, H
  // for a second label. That label must therefore be drawn after its IniciarEtiqueta, or its
  // commands would land ahead of its header.
  if (EtqInicializada || EtqFinalizada)
    ListaCmd.Add(cabecalho);
  else
    ListaCmd.Insert(0, cabecalho);
  EtqInicializada = true;
  EtqFinalizada = false;
}

void TOvETQ::FinalizarEtiqueta(int copias, int avancoEtq) {
  GravarLog(QStringLiteral("- FinalizarEtiqueta: Copias:") + n(copias) + QStringLiteral(", AvancoEtq:") +
            n(avancoEtq));
  ativarSeNecessario();
  // The copies and feed belong to this label's footer, so each label in a job can have its own.
  ListaCmd.Add(etq_->ComandosFinalizarEtiqueta(copias, avancoEtq));
  EtqInicializada = false;
  EtqFinalizada = true;
}

void TOvETQ::Imprimir(int copias, int avancoEtq) {
  GravarLog(QStringLiteral("- Imprimir. Copias:") + n(copias) + QStringLiteral(", AvancoEtq:") +
            n(avancoEtq));
  // Kept ahead of the guard below: if the port cannot be opened, the job survives and Imprimir can
  // be called again. A failure after the guard, such as in the send, discards it and the label
  // must be drawn anew.
  ativarSeNecessario();
  // Whatever happens from here on, the job ends: list and flags return to no label.
  struct Fim {
    TOvETQ& e;
    ~Fim() {
      e.ListaCmd.clear();
      e.EtqInicializada = false;
      e.EtqFinalizada = false;
    }
  } fim{*this};
  // Adds only what the caller left out. After an explicit FinalizarEtiqueta no second footer is
  // written, and the copias and avancoEtq given to Imprimir have no effect.
  if (!EtqInicializada && !EtqFinalizada) IniciarEtiqueta();
  if (!EtqFinalizada) FinalizarEtiqueta(copias, avancoEtq);
  // Added after the last footer, so it goes out once per job, not once per label.
  if (etq_->LimparMemoria) ListaCmd.Add(etq_->ComandoLimparMemoria());
  QByteArray texto;
  // Every entry, the last included, ends in CR LF: H, T, F becomes "H\r\nT\r\nF\r\n".
  for (int i = 0; i < ListaCmd.size(); ++i) texto += ListaCmd.Bytes(i) + "\r\n";
  // The language gets the joined job for a last change, so the log below shows what is really
  // sent. fromLatin1 maps each byte to one character, which keeps binary data intact until the log
  // translates it.
  texto = etq_->TratarComandoAntesDeEnviar(texto);
  GravarLog(QString::fromLatin1(texto), true);
  device_->EnviaString(texto);
}

// ---------- Images ----------

void TOvETQ::CarregarImagem(QIODevice& aStream, const QString& nomeImagem, bool flipped,
                            const QString& tipo) {
  GravarLog(QStringLiteral("- CarregarImagem:  AStream.Size: ") + QString::number(aStream.size()) +
            QStringLiteral(", NomeImagem: ") + nomeImagem + QStringLiteral(", Flipped: ") +
            booleano(flipped) + QStringLiteral(", Tipo: ") + tipo);
  ativarSeNecessario();
  // The image is sent at once and never enters ListaCmd, so loading one while a label is being
  // built leaves that job's commands alone.
  const QByteArray cmd = etq_->ComandoCarregarImagem(aStream, nomeImagem, flipped, tipo);
  GravarLog(QString::fromLatin1(cmd), true);
  device_->EnviaString(cmd);
}

void TOvETQ::CarregarImagem(const QString& arquivoImagem, const QString& nomeImagem, bool flipped) {
  QFile arquivo(arquivoImagem);
  // A missing file and one that cannot be opened give the same message. This happens before
  // activation, so a bad path does not open the port.
  if (!arquivo.exists() || !arquivo.open(QIODevice::ReadOnly))
    throw EOvETQ(TextoNativo(QStringLiteral("Arquivo ") + arquivoImagem + QStringLiteral(" não encontrado")));
  QByteArray dados = arquivo.readAll();
  // QBuffer reads from dados without taking ownership, so dados is declared first and outlives it.
  QBuffer memoria(&dados);
  memoria.open(QIODevice::ReadOnly);
  // The type comes from the last extension and keeps its dot: "logo.pcx" gives ".pcx". A name
  // without an extension gives a null string.
  const QString sufixo = QFileInfo(arquivoImagem).suffix();
  CarregarImagem(memoria, nomeImagem, flipped, sufixo.isEmpty() ? QString() : QLatin1Char('.') + sufixo);
}
