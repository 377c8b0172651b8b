/*
 * Encodes a text as UTF-8 into a square grid of bits with libqrencode, then paints that grid
 * centred in a rectangle. DesenharQRCode() joins both steps for an image.
 */
#include "platform/print/qrcode.h"

#include <qrencode.h>

#include <QPainter>
#include <QRectF>
#include <memory>

#include "base/excecoes.h"

namespace {
struct LiberaQR {
  void operator()(QRcode* q) const { QRcode_free(q); }
};
}  // namespace

TOvQRCode TOvQRCode::Gerar(const QString& texto) {
  const QByteArray utf8 = texto.toUtf8();
  // Version 0 lets the library pick the smallest symbol that fits the data at level M.
  std::unique_ptr<QRcode, LiberaQR> q(QRcode_encodeData(
      int(utf8.size()), reinterpret_cast<const unsigned char*>(utf8.constData()), 0, QR_ECLEVEL_M));
  if (!q)
    throw EOvException(QStringLiteral("Não foi possível gerar o QR Code: texto longo demais ou vazio."));
  TOvQRCode r;
  r.Tamanho = q->width;
  r.Modulos.resize(q->width * q->width);
  // The lowest bit of each byte tells dark from light; the others carry flags about the module's
  // role. Bytes run row by row, so with width 21 index 21 starts the second row.
  for (int i = 0; i < q->width * q->width; ++i) r.Modulos.setBit(i, (q->data[i] & 1) != 0);
  return r;
}

void TOvQRCode::Desenhar(QPainter& painter, const QRectF& area, int zonaQuieta) const {
  if (Tamanho <= 0) return;
  // The quiet zone counts on both sides. With 21 modules, a zone of 1 and an area of 230 by 300,
  // total is 23, modulo is 10 and the first module sits at (10, 45) within the area.
  const int total = Tamanho + 2 * zonaQuieta;
  const double lado = qMin(area.width(), area.height());
  const double modulo = lado / total;
  const QPointF origem(area.left() + (area.width() - lado) / 2 + zonaQuieta * modulo,
                       area.top() + (area.height() - lado) / 2 + zonaQuieta * modulo);
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  painter.drawRect(QRectF(origem.x() - zonaQuieta * modulo, origem.y() - zonaQuieta * modulo, lado, lado));
  painter.setBrush(Qt::black);
  // Runs of dark modules in a row are drawn as one rectangle, without seams between them.
  for (int l = 0; l < Tamanho; ++l) {
    int c = 0;
    while (c < Tamanho) {
      if (!Escuro(l, c)) {
        ++c;
        continue;
      }
      const int inicio = c;
      while (c < Tamanho && Escuro(l, c)) ++c;
      painter.drawRect(
          QRectF(origem.x() + inicio * modulo, origem.y() + l * modulo, (c - inicio) * modulo, modulo));
    }
  }
  painter.restore();
}

void DesenharQRCode(const QString& texto, QImage& imagem) {
  const TOvQRCode qr = TOvQRCode::Gerar(texto);
  // Four pixels per module plus the one-module border on each side: 21 modules give 92 pixels. An
  // image that already has a size keeps it.
  if (imagem.isNull()) imagem = QImage((qr.Tamanho + 2) * 4, (qr.Tamanho + 2) * 4, QImage::Format_RGB32);
  imagem.fill(Qt::white);
  QPainter p(&imagem);
  qr.Desenhar(p, QRectF(0, 0, imagem.width(), imagem.height()), 1);
}
