/*
 * Reads weights from a counter scale through a port object it owns. LePeso activates the component
 * when needed, takes one answer from the port, extracts and keeps the weight, and fires the event
 * even when no answer came. The active flag is the component's own, so without a model or port it
 * can be active with the port closed, and readings are then 0.
 */
#include "devices/ovbal.h"

#include <QRegularExpression>

QString NomeBALModelo(TOvBALModelo m) {
  switch (m) {
    case balFilizola:
      return QStringLiteral("Filizola");
    case balToledo:
      return QStringLiteral("Toledo");
    case balNenhum:
      break;
  }
  return QStringLiteral("Nenhum");
}

TOvBAL::TOvBAL() : device_(std::make_unique<TOvDevice>()) {
  device_->Name = QStringLiteral("OvDevice");
  device_->SetPorta(QStringLiteral("COM1"));
}

TOvBAL::~TOvBAL() {
  try {
    Desativar();
  } catch (...) {
    // A port that fails to close is dropped with the component.
  }
}

void TOvBAL::SetModelo(TOvBALModelo valor) {
  if (valor == modelo_) return;
  if (ativo_) throw EOvDevice(QStringLiteral("Não é possível mudar o modelo com a balança ativa"));
  modelo_ = valor;
}

void TOvBAL::SetAtivo(bool valor) {
  if (valor)
    Ativar();
  else
    Desativar();
}

void TOvBAL::Ativar() {
  if (ativo_) return;
  if (modelo_ != balNenhum && !Porta().isEmpty()) device_->Ativar();
  ativo_ = true;
}

void TOvBAL::Desativar() {
  if (!ativo_) return;
  if (device_->Ativo()) device_->Desativar();
  ativo_ = false;
}

double TOvBAL::PesoDaResposta(const QByteArray& resposta) {
  static const QRegularExpression numero(QStringLiteral(R"(-?\d+(?:[.,]\d+)?)"));
  const auto m = numero.match(QString::fromLatin1(resposta));
  if (!m.hasMatch()) return 0;
  return m.captured(0).replace(u',', u'.').toDouble();
}

double TOvBAL::LePeso() {
  if (!ativo_) Ativar();
  const QByteArray resposta = device_->Ativo() ? device_->LeString(TimeOut) : QByteArray();
  ultimoPesoLido_ = PesoDaResposta(resposta);
  if (OnLePeso) OnLePeso(ultimoPesoLido_, resposta);
  return ultimoPesoLido_;
}
