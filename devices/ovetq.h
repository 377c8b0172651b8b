/*
 * Builds a print job in memory and opens the port only when needed. Drawing calls append commands
 * to ListaCmd, and Imprimir adds whichever header or footer is still lacking, sends the list and
 * empties it. EtqInicializada and EtqFinalizada carry the label's state between these calls.
 * CarregarImagem bypasses the list and sends straight to the device. Most settings live in the
 * language object, which SetModelo replaces, so choose the model first, while inactive.
 */
#pragma once
// TOvETQ: the label printer component. The caller describes labels with text, bar-code, line,
// box and image calls in one unit; the component has the selected printer language turn each
// call into commands, collects one job, wraps it in the label header and footer and sends it
// in one piece through its own port object.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>

#include "devices/ovdevice.h"
#include "devices/ovetqclass.h"
#include "fiscal/util/ovcomponente.h"

using TOvGravarLog = std::function<void(const QString& aLogLine, bool& tratado)>;

class TOvETQ : public TOvComponent {
 public:
  TOvETQ();
  // Deactivates, then frees the language, the command list and the device.
  ~TOvETQ() override;
  QString ClassName() const override { return QStringLiteral("TOvETQ"); }

  // This and the similar accessors below keep no copy here; they read and write the current
  // language object.
  TOvETQUnidade Unidade() const { return etq_->Unidade; }
  void SetUnidade(TOvETQUnidade v) { etq_->Unidade = v; }
  TOvETQModelo Modelo() const { return modelo_; }
  void SetModelo(TOvETQModelo valor);
  TOvETQBackFeed BackFeed() const { return etq_->BackFeed; }
  void SetBackFeed(TOvETQBackFeed v) { etq_->BackFeed = v; }
  bool LimparMemoria() const { return etq_->LimparMemoria; }
  void SetLimparMemoria(bool v) { etq_->LimparMemoria = v; }
  int Temperatura() const { return etq_->Temperatura; }
  void SetTemperatura(int v) { etq_->Temperatura = v; }
  int Velocidade() const { return etq_->Velocidade; }
  void SetVelocidade(int v) { etq_->Velocidade = v; }
  TOvETQOrigem Origem() const { return etq_->Origem; }
  void SetOrigem(TOvETQOrigem v) { etq_->Origem = v; }
  TOvETQDPI DPI() const { return etq_->DPI; }
  void SetDPI(TOvETQDPI v) { etq_->DPI = v; }
  int Avanco() const { return etq_->Avanco; }
  void SetAvanco(int v) { etq_->Avanco = v; }
  // Added to the horizontal position of each drawing call, in the same unit as that position.
  int MargemEsquerda = 0;
  // Called for each log line before the file is written; set tratado to true to suppress the file.
  TOvGravarLog OnGravarLog;
  QString ArqLOG;
  QString Porta() const { return device_->Porta(); }
  void SetPorta(const QString& v) { device_->SetPorta(v); }
  bool Ativo() const { return ativo_; }
  void SetAtivo(bool valor);
  // Still owned by the component; don't delete it.
  TOvDevice* Device() const { return device_.get(); }

  // Also owned here, and valid only until SetModelo changes the model.
  TOvETQClass* ETQ() const { return etq_.get(); }
  TOvETQCmdList ListaCmd;
  QString ModeloStr() const { return etq_->ModeloStr; }
  // Both false means no label yet, EtqInicializada a label in progress, EtqFinalizada a label just
  // closed. The component's methods never set both at once.
  bool EtqInicializada = false;
  bool EtqFinalizada = false;

  void Ativar();
  void Desativar();
  void IniciarEtiqueta();
  void ImprimirTexto(TOvETQOrientacao orientacao, const QString& fonte, int multiplicadorH,
                     int multiplicadorV, int vertical, int horizontal, const QString& texto, int subFonte = 0,
                     bool imprimirReverso = false);
  void ImprimirTexto(TOvETQOrientacao orientacao, int fonte, int multiplicadorH, int multiplicadorV,
                     int vertical, int horizontal, const QString& texto, int subFonte = 0,
                     bool imprimirReverso = false);
  void ImprimirBarras(TOvETQOrientacao orientacao, TOvTipoCodBarra tipoBarras, int larguraBarraLarga,
                      int larguraBarraFina, int vertical, int horizontal, const QString& texto,
                      int alturaCodBarras, TOvETQBarraExibeCodigo exibeCodigo = becPadrao);
  void ImprimirBarras(TOvETQOrientacao orientacao, const QString& tipoBarras, int larguraBarraLarga,
                      int larguraBarraFina, int vertical, int horizontal, const QString& texto,
                      int alturaCodBarras, TOvETQBarraExibeCodigo exibeCodigo = becPadrao);
  void ImprimirBarras(TOvETQOrientacao orientacao, const QString& tipoBarras,
                      const QString& larguraBarraLarga, const QString& larguraBarraFina, int vertical,
                      int horizontal, const QString& texto, int alturaCodBarras,
                      TOvETQBarraExibeCodigo exibeCodigo = becPadrao);
  void ImprimirLinha(int vertical, int horizontal, int largura, int altura);
  void ImprimirCaixa(int vertical, int horizontal, int largura, int altura, int espessuraVertical,
                     int espessuraHorizontal);
  void ImprimirImagem(int multiplicadorImagem, int vertical, int horizontal, const QString& nomeImagem);
  // Needed only when a job holds several labels or the footer must be fixed early; otherwise
  // Imprimir calls it.
  void FinalizarEtiqueta(int copias = 1, int avancoEtq = 0);
  void Imprimir(int copias = 1, int avancoEtq = 0);
  void CarregarImagem(QIODevice& aStream, const QString& nomeImagem, bool flipped = false,
                      const QString& tipo = QStringLiteral("BMP"));
  void CarregarImagem(const QString& arquivoImagem, const QString& nomeImagem, bool flipped = false);
  void GravarLog(const QString& texto, bool traduz = false);

  // The conversions the component applies before the language sees the values.
  static QString FonteDoNumero(int fonte);
  static int LarguraDoTexto(const QString& largura);

 private:
  void criarLinguagem(TOvETQModelo modelo);
  void ativarSeNecessario();

  // Declared before etq_, so the device is destroyed after the language object.
  std::unique_ptr<TOvDevice> device_;
  std::unique_ptr<TOvETQClass> etq_;
  TOvETQModelo modelo_ = etqNenhum;
  bool ativo_ = false;
};
