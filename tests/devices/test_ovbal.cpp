// The counter scale component over the hook port: activation, the model, and the reading event
// with the weight and the raw answer of each reading.
#include <gtest/gtest.h>

#include "devices/ovbal.h"

namespace {

struct Balanca {
  Balanca() {
    bal.SetModelo(balToledo);
    bal.SetPorta(QStringLiteral("DLL"));
    bal.TimeOut = 50;
    bal.Device()->HookAtivar = [this](const QString& porta, const QString&) { ativadaEm = porta; };
    bal.Device()->HookLeString = [this](int, int, QByteArray& r) {
      r = resposta;
      resposta.clear();
    };
    bal.OnLePeso = [this](double peso, const QByteArray& r) {
      pesos << peso;
      respostas << r;
    };
  }
  TOvBAL bal;
  QString ativadaEm;
  QByteArray resposta;
  QList<double> pesos;
  QList<QByteArray> respostas;
};

TEST(OvBAL, LeituraEntregaPesoERespostaAoEvento) {
  struct Caso {
    QByteArray resposta;
    double peso;
  };
  const Caso casos[] = {{"\x02"
                         "001.250\x03",
                         1.25},
                        {"P 2,5 kg\r", 2.5},
                        {"-10", -10},
                        {"IIIII", 0},
                        {"", 0}};
  Balanca b;
  for (const Caso& c : casos) {
    b.resposta = c.resposta;
    EXPECT_DOUBLE_EQ(b.bal.LePeso(), c.peso) << c.resposta.constData();
    EXPECT_DOUBLE_EQ(b.bal.UltimoPesoLido(), c.peso);
    EXPECT_EQ(b.respostas.last(), c.resposta);
  }
  EXPECT_EQ(b.pesos.size(), 5);
  // The first reading activated the scale through its port.
  EXPECT_TRUE(b.bal.Ativo());
  EXPECT_EQ(b.ativadaEm, QStringLiteral("DLL"));
}

TEST(OvBAL, ModeloSoMudaComABalancaDesativada) {
  Balanca b;
  b.bal.Ativar();
  EXPECT_TRUE(b.bal.Device()->Ativo());
  EXPECT_THROW(b.bal.SetModelo(balFilizola), EOvDevice);
  EXPECT_EQ(b.bal.Modelo(), balToledo);
  b.bal.Desativar();
  EXPECT_FALSE(b.bal.Device()->Ativo());
  b.bal.SetModelo(balFilizola);
  EXPECT_EQ(NomeBALModelo(b.bal.Modelo()), QStringLiteral("Filizola"));
  // Without a model nothing is opened.
  b.bal.SetModelo(balNenhum);
  b.bal.Ativar();
  EXPECT_TRUE(b.bal.Ativo());
  EXPECT_FALSE(b.bal.Device()->Ativo());
}

}  // namespace
