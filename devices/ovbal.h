#pragma once
// TOvBAL: the counter scale component. It owns its port object, carries the scale's model and
// the serial settings of that port, reads one answer of the scale at a time and hands the
// weight and the raw answer to its reading event; it keeps the last weight read.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

#include "devices/ovdevice.h"
#include "fiscal/util/ovcomponente.h"

enum TOvBALModelo { balNenhum, balFilizola, balToledo };

QString NomeBALModelo(TOvBALModelo m);

// The reading event: the weight read and the scale's answer as it came.
using TOvBALLePeso = std::function<void(double Peso, const QByteArray& Resposta)>;

class TOvBAL : public TOvComponent {
 public:
  TOvBAL();
  // Deactivates (a port that fails to close is dropped with the component), then frees the device.
  ~TOvBAL() override;
  QString ClassName() const override { return QStringLiteral("TOvBAL"); }

  TOvBALModelo Modelo() const { return modelo_; }
  // Raises EOvDevice while the scale is active.
  void SetModelo(TOvBALModelo valor);
  QString Porta() const { return device_->Porta(); }
  void SetPorta(const QString& v) { device_->SetPorta(v); }
  TOvDevice* Device() const { return device_.get(); }

  bool Ativo() const { return ativo_; }
  void SetAtivo(bool valor);
  // Opens the port (nothing to open without a model or a port).
  void Ativar();
  void Desativar();

  // The last weight read: the weight of the last answer, 0 when the scale did not answer in time.
  double UltimoPesoLido() const { return ultimoPesoLido_; }
  // Time in milliseconds to wait for an answer.
  int TimeOut = 2000;

  // Reads one answer of the scale (activating it first when needed), takes the weight from it,
  // fires OnLePeso and returns the weight.
  double LePeso();
  // The weight an answer carries: its first decimal number ("." or "," before the decimals);
  // 0 when it carries none.
  static double PesoDaResposta(const QByteArray& resposta);

  TOvBALLePeso OnLePeso;

 private:
  std::unique_ptr<TOvDevice> device_;
  TOvBALModelo modelo_ = balNenhum;
  bool ativo_ = false;
  double ultimoPesoLido_ = 0;
};
