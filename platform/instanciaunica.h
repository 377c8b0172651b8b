#pragma once
// One running instance per program and user: the first start listens on a local socket; a
// later start asks it to come to the front and then ends.
#include <QObject>
#include <QString>

class QLocalServer;

namespace zun::platform {

class TInstanciaUnica : public QObject {
  Q_OBJECT
 public:
  explicit TInstanciaUnica(const QString& nomePrograma, QObject* parent = nullptr);
  ~TInstanciaUnica() override;

  // True when another instance runs: it has been asked to come forward, and this process
  // should end. False when this is the first instance (it now listens).
  bool OutraEmExecucao();

 Q_SIGNALS:
  // A later start asked this instance to come to the front.
  void ativacaoSolicitada();

 private:
  QString nome_;
  QLocalServer* servidor_ = nullptr;
};

}  // namespace zun::platform
