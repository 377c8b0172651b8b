/*
 * Turns a text into Code-128 bars through the zint library and paints them. Code128 stores
 * positions in modules, independent of any device, and Desenhar scales them to the target
 * rectangle. An empty text gives a symbol with no modules, which Desenhar skips.
 */
#include "fiscal/nfe/danfe/ovcodigobarras.h"

#include <zint.h>

#include <QPainter>
#include <memory>

#include "base/excecoes.h"

namespace {
struct LiberaSimbolo {
  void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};
}  // namespace

TOvCodigoBarras TOvCodigoBarras::Code128(const QString& texto) {
  TOvCodigoBarras r;
  if (texto.isEmpty()) return r;
  std::unique_ptr<zint_symbol, LiberaSimbolo> s(ZBarcode_Create());
  if (!s) throw EOvException(QStringLiteral("Sem memória para gerar o código de barras."));
  s->symbology = BARCODE_CODE128;
  s->show_hrt = 0;
  s->whitespace_width = 0;
  // The text is checked before toLatin1, which would otherwise replace such characters and encode
  // a different text.
  for (QChar c : texto)
    if (c.unicode() > 0xFF)
      throw EOvException(QStringLiteral("O código de barras não aceita o caractere \"%1\".").arg(c));
  const QByteArray dados = texto.toLatin1();
  const int erro = ZBarcode_Encode_and_Buffer_Vector(
      s.get(), reinterpret_cast<const unsigned char*>(dados.constData()), int(dados.size()), 0);
  // Return codes below ZINT_ERROR are warnings and are accepted.
  if (erro >= ZINT_ERROR || !s->vector || s->width <= 0)
    throw EOvException(QStringLiteral("Não foi possível gerar o código de barras de \"%1\": %2")
                           .arg(texto, QString::fromLatin1(s->errtxt)));
  r.Modulos = s->width;
  // Vector units per module: a vector 200 wide for 100 modules gives 2, so a bar at x 22 starts at
  // module 11.
  const double escala = double(s->vector->width) / double(s->width);
  for (const zint_vector_rect* q = s->vector->rectangles; q; q = q->next)
    r.Barras.append({double(q->x) / escala, double(q->width) / escala});
  return r;
}

void TOvCodigoBarras::Desenhar(QPainter& painter, const QRectF& area) const {
  if (Modulos <= 0) return;
  const double modulo = area.width() / Modulos;
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  for (const TOvBarra& b : Barras)
    painter.drawRect(QRectF(area.left() + b.Inicio * modulo, area.top(), b.Largura * modulo, area.height()));
  painter.restore();
}
