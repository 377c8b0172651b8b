// Port names of the workstation: "COMn" and "LPTn" as device nodes, through the workstation
// settings or the system's usual nodes, and Windows-style paths as local ones.
#include <QRegularExpression>

#include "devices/ovportas.h"
#include "platform/registroestacao.h"

using zun::platform::TRegistroEstacao;

namespace {

// The value mapped to the port name, else the default node of its number.
QString noDaPorta(const QString& porta, const QString& prefixo, const QString& padrao) {
  QString nome = porta.trimmed().toUpper();
  if (nome.startsWith(QLatin1String("\\\\.\\"))) nome = nome.mid(4);
  if (nome.endsWith(u':')) nome.chop(1);
  const QString chave = ChavePortasEstacao();
  if (TRegistroEstacao::ExisteValor(chave, nome)) {
    const QString valor = TRegistroEstacao::LerValor(chave, nome, QString()).trimmed();
    if (!valor.isEmpty()) return valor;
  }
  static const QRegularExpression numero(QStringLiteral("^[A-Z]+(\\d+)$"));
  const QRegularExpressionMatch m = numero.match(nome);
  if (!nome.startsWith(prefixo) || !m.hasMatch()) return CaminhoLocal(porta);
  const int n = m.captured(1).toInt();
  return padrao + QString::number(qMax(0, n - 1));
}

}  // namespace

QString ChavePortasEstacao() { return QStringLiteral("software\\ri_quarta\\rq_comercio\\3.0\\portas"); }

QString NoDaPortaSerial(const QString& porta) {
  return noDaPorta(porta, QStringLiteral("COM"), QStringLiteral("/dev/ttyS"));
}

QString NoDaPortaParalela(const QString& porta) {
  return noDaPorta(porta, QStringLiteral("LPT"), QStringLiteral("/dev/usb/lp"));
}

QString CaminhoLocal(const QString& caminho) {
  QString r = caminho;
  r.replace(u'\\', u'/');
  return r;
}
