// The gradient control: band colours, band positions, repaints.
#include <gtest/gtest.h>

#include <QImage>

#include "core/gradiente.h"
#include "qtapp.h"

namespace {

class GradienteContado : public TGradiente {
 public:
  int pedidos = 0;

 protected:
  void Invalidate() override {
    ++pedidos;
    TGradiente::Invalidate();
  }
};

QRgb pixel(TGradiente& g, int x, int y) { return g.grab().toImage().pixel(x, y) & 0xFFFFFF; }

}  // namespace

TEST(Gradiente, DefaultsAndBandColours) {
  zuntest::qtApp();
  TGradiente g;
  EXPECT_EQ(g.Direccion(), dHorizontal);
  EXPECT_EQ(g.Camadas(), 255);
  EXPECT_EQ(g.CordeInicio(), 0xFF0000u);
  EXPECT_EQ(g.CordeFim(), 0u);
  EXPECT_EQ(g.size(), QSize(100, 100));
  EXPECT_EQ(g.CorDaFaixa(0), 0xFF0000u);
  EXPECT_EQ(g.CorDaFaixa(255), 0u);
  EXPECT_EQ(g.CorDaFaixa(128), 127u << 16);  // blue 255 - MulDiv(128, 255, 255)
  g.resize(256, 256);
  EXPECT_EQ(pixel(g, 10, 0), 0x0000FFu);  // blue on top (QRgb is 0xRRGGBB)
  EXPECT_EQ(pixel(g, 10, 255), 0u);
  g.SetDireccion(dVertical);
  EXPECT_EQ(pixel(g, 128, 5), 0x00007Fu);
}

TEST(Gradiente, FlatColourZeroStepsAndMulDiv) {
  zuntest::qtApp();
  TGradiente g;
  g.SetCordeInicio(0x00FF00);
  g.SetCordeFim(0x00FF00);
  EXPECT_EQ(pixel(g, 0, 0), 0x00FF00u);
  EXPECT_EQ(pixel(g, 99, 99), 0x00FF00u);
  // Zero steps: every band has S - F (kept to 8 bits) and band 0 fills the control.
  g.SetCordeInicio(0xFF0000);
  g.SetCordeFim(0);
  g.SetCamadas(0);
  EXPECT_EQ(g.CorDaFaixa(0), 0x000101u);  // red and green 0 + 1, blue 255 + 1 kept to 8 bits
  EXPECT_EQ(pixel(g, 50, 99), 0x010100u);
  struct Caso {
    int a, b, c, r;
  } casos[] = {{1, 1, 2, 1},        {-1, 1, 2, -1}, {5, 255, 255, 5},
               {128, 100, 256, 50}, {3, 3, 0, -1},  {1, 1, 3, 0}};
  for (const Caso& c : casos)
    EXPECT_EQ(TGradiente::MulDiv(c.a, c.b, c.c), c.r) << c.a << "*" << c.b << "/" << c.c;
}

TEST(Gradiente, OnlyChangesRepaint) {
  zuntest::qtApp();
  GradienteContado g;
  g.SetCamadas(255);
  g.SetDireccion(dHorizontal);
  g.SetCordeInicio(0xFF0000);
  g.SetCordeFim(0);
  EXPECT_EQ(g.pedidos, 0);
  g.SetCamadas(10);
  g.SetCordeFim(0x0000FF);
  EXPECT_EQ(g.pedidos, 2);
}
