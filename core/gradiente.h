#pragma once
// A decorative control that paints a colour gradient over its whole area in bands: title bands
// and panel backgrounds of several forms.
#include <QWidget>

enum TDireccion { dHorizontal = 0, dVertical = 1 };

// Colours as the forms store them: 0x00BBGGRR (0xFF0000 is blue).
using TColor = quint32;

class TGradiente : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int Direccion READ DireccionInt WRITE SetDireccionInt)
  Q_PROPERTY(int Camadas READ Camadas WRITE SetCamadas)
  Q_PROPERTY(quint32 CordeInicio READ CordeInicio WRITE SetCordeInicio)
  Q_PROPERTY(quint32 CordeFim READ CordeFim WRITE SetCordeFim)
 public:
  explicit TGradiente(QWidget* owner = nullptr);

  TDireccion Direccion() const { return FDireccion; }
  void SetDireccion(TDireccion v);
  int Camadas() const { return FCamadas; }
  void SetCamadas(int v);
  TColor CordeInicio() const { return FColorDesde; }
  void SetCordeInicio(TColor v);
  TColor CordeFim() const { return FColorHasta; }
  void SetCordeFim(TColor v);

  // Multiply then divide, rounded to the nearest integer (halves away from zero); -1 when the
  // divisor is 0.
  static int MulDiv(int numero, int numerador, int denominador);
  // The colour of band i (0 to 255) as 0x00BBGGRR.
  TColor CorDaFaixa(int i) const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  // Asks for a repaint; called only when a property really changed.
  virtual void Invalidate() { update(); }

 private:
  int DireccionInt() const { return FDireccion; }
  void SetDireccionInt(int v) { SetDireccion(TDireccion(v)); }
  TDireccion FDireccion = dHorizontal;
  int FCamadas = 255;
  TColor FColorDesde = 0xFF0000;
  TColor FColorHasta = 0;
};
