#pragma once
// Loopback port back end for the device tests: installed for a port name ("COM9",
// "TCP:127.0.0.1:9100"), it takes the place of the serial line or socket of every device that
// opens that port, records every write, serves scripted replies and can be told to accept only
// part of a write, or nothing. Header only: the tests that use it link the devices library.
#include <QByteArray>
#include <QList>
#include <QString>
#include <deque>
#include <memory>

#include "devices/ovportas.h"

namespace zuntest {

class PortaLoopback {
 public:
  struct Estado {
    QString aberta;  // the node or address the device opened
    int aberturas = 0;
    int erroAoAbrir = 0;               // non-zero: opening fails with this code (2: not found)
    QList<QByteArray> escritas;        // every write as offered by the device
    QByteArray recebido;               // the bytes accepted, in order
    std::deque<qint64> aceitar;        // bytes accepted by the next writes (-1: all); empty: all
    std::deque<QByteArray> respostas;  // replies served one per read
    TOvConfigSerial config;
    bool rts = false, dtr = false, cts = true, dsr = true;
    int purgas = 0;
  };

  explicit PortaLoopback(const QString& porta) : porta_(porta), estado_(std::make_shared<Estado>()) {
    std::shared_ptr<Estado> e = estado_;
    SubstituirBackendPorta(porta_, [e] { return std::unique_ptr<TOvPortaBackend>(new Backend(e)); });
  }
  ~PortaLoopback() { SubstituirBackendPorta(porta_, {}); }
  PortaLoopback(const PortaLoopback&) = delete;
  PortaLoopback& operator=(const PortaLoopback&) = delete;

  Estado& estado() { return *estado_; }
  QByteArray recebido() const { return estado_->recebido; }
  void responder(const QByteArray& bytes) { estado_->respostas.push_back(bytes); }
  // The next writes accept these numbers of bytes (-1: all of it).
  void aceitar(std::initializer_list<qint64> quantos) {
    for (qint64 q : quantos) estado_->aceitar.push_back(q);
  }

 private:
  class Backend final : public TOvPortaBackend {
   public:
    explicit Backend(std::shared_ptr<Estado> e) : e_(std::move(e)) {}
    void Abrir(const QString& nome) override {
      ++e_->aberturas;
      if (e_->erroAoAbrir) {
        Falhar(QStringLiteral("loopback: %1 não abre").arg(nome), e_->erroAoAbrir);
        return;
      }
      e_->aberta = nome;
      aberta_ = true;
    }
    void Fechar() override { aberta_ = false; }
    bool Aberta() const override { return aberta_; }
    void Configurar(const TOvConfigSerial& c) override { e_->config = c; }
    void SetRTS(bool l) override { e_->rts = l; }
    void SetDTR(bool l) override { e_->dtr = l; }
    bool CTS() override { return e_->cts; }
    bool DSR() override { return e_->dsr; }

   protected:
    qint64 EscreverNaPorta(const QByteArray& dados) override {
      e_->escritas << dados;
      qint64 n = dados.size();
      if (!e_->aceitar.empty()) {
        const qint64 q = e_->aceitar.front();
        e_->aceitar.pop_front();
        if (q >= 0) n = qMin<qint64>(q, dados.size());
      }
      e_->recebido += dados.left(n);
      return n;
    }
    QByteArray LerDaPorta(int) override {
      if (e_->respostas.empty()) return {};
      QByteArray r = e_->respostas.front();
      e_->respostas.pop_front();
      return r;
    }
    int DisponivelNaPorta() override {
      return e_->respostas.empty() ? 0 : static_cast<int>(e_->respostas.front().size());
    }
    void PurgarPorta() override { ++e_->purgas; }

   private:
    std::shared_ptr<Estado> e_;
    bool aberta_ = false;
  };

  QString porta_;
  std::shared_ptr<Estado> estado_;
};

}  // namespace zuntest
