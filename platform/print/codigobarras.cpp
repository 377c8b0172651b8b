/*
 * Validates a text, lets the Zint library encode it and keeps the resulting bars as positions
 * measured in modules, independent of any device. Gerar() does this work for each symbology, with
 * Code128() as a shortcut to it. Desenhar() later scales the stored modules to a rectangle, so one
 * symbol can be drawn at several sizes without encoding again.
 */
#include "platform/print/codigobarras.h"

#include <zint.h>

#include <QPainter>
#include <algorithm>
#include <limits>
#include <memory>

#include "base/excecoes.h"

namespace {
struct LiberaSimbolo {
  void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

bool SoDigitos(const QString& t) {
  return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

[[noreturn]] void Recusa(const QString& texto, const QString& motivo) {
  throw EOvException(
      QStringLiteral("Não foi possível gerar o código de barras de \"%1\": %2").arg(texto, motivo));
}
}  // namespace

// Weights alternate 1 and 3 from the left. For 123456789012 the sum is 26 + 22 * 3 = 92, giving 10
// - 2 = 8; the outer modulo turns 10 into 0. The characters must already be known to be digits.
int TOvCodigoBarras::DigitoEAN13(const QString& doze) {
  int soma = 0;
  for (int i = 0; i < 12 && i < doze.size(); ++i) soma += (doze.at(i).unicode() - u'0') * (i % 2 ? 3 : 1);
  return (10 - soma % 10) % 10;
}

TOvCodigoBarras TOvCodigoBarras::Code128(const QString& texto) {
  return Gerar(TOvSimbologia::Code128, texto);
}

TOvCodigoBarras TOvCodigoBarras::Gerar(TOvSimbologia simbologia, const QString& texto) {
  TOvCodigoBarras r;
  // An empty text is not an error: the result has zero modules and Desenhar() ignores it.
  if (texto.isEmpty()) return r;
  // Latin-1 ends at 0xFF; a character beyond it would be lost in the conversion below and the bars
  // would encode another text.
  for (QChar c : texto)
    if (c.unicode() > 0xFF)
      throw EOvException(QStringLiteral("O código de barras não aceita o caractere \"%1\".").arg(c));
  std::unique_ptr<zint_symbol, LiberaSimbolo> s(ZBarcode_Create());
  if (!s) throw EOvException(QStringLiteral("Sem memória para gerar o código de barras."));
  s->show_hrt = 0;
  s->whitespace_width = 0;
  s->output_options |= BARCODE_NO_QUIET_ZONES;
  QByteArray dados = texto.toLatin1();
  switch (simbologia) {
    case TOvSimbologia::Code128:
      s->symbology = BARCODE_CODE128;
      break;
    case TOvSimbologia::EAN13:
      if (!SoDigitos(texto) || (texto.size() != 12 && texto.size() != 13))
        Recusa(texto, QStringLiteral("o EAN-13 tem 12 ou 13 dígitos."));
      if (texto.size() == 13 && DigitoEAN13(texto) != texto.at(12).unicode() - u'0')
        Recusa(texto, QStringLiteral("o dígito verificador do EAN-13 não confere."));
      dados = texto.left(12).toLatin1();  // the library adds the check digit
      s->symbology = BARCODE_EANX;
      break;
    case TOvSimbologia::Code39:
      dados = texto.toUpper().toLatin1();
      s->symbology = BARCODE_CODE39;
      s->option_2 = 1;  // modulo-43 check character
      break;
  }
  const int erro = ZBarcode_Encode_and_Buffer_Vector(
      s.get(), reinterpret_cast<const unsigned char*>(dados.constData()), int(dados.size()), 0);
  // Codes below ZINT_ERROR are warnings, and their symbol is still used.
  if (erro >= ZINT_ERROR || !s->vector || s->width <= 0) Recusa(texto, QString::fromLatin1(s->errtxt));
  // The bars from the leftmost one, in modules.
  double esquerda = std::numeric_limits<double>::max(), direita = 0;
  for (const zint_vector_rect* q = s->vector->rectangles; q; q = q->next) {
    esquerda = std::min(esquerda, double(q->x));
    direita = std::max(direita, double(q->x + q->width));
  }
  if (direita <= esquerda) Recusa(texto, QStringLiteral("símbolo vazio."));
  r.Modulos = s->width;
  // These symbologies begin and end with a bar, so the span between the outer edges equals the
  // full width. With bars from 10 to 200 over 95 modules, escala is 2, and a bar at 14 of width 4
  // becomes start 2, width 2.
  const double escala = (direita - esquerda) / double(s->width);
  for (const zint_vector_rect* q = s->vector->rectangles; q; q = q->next)
    r.Barras.append({(double(q->x) - esquerda) / escala, double(q->width) / escala});
  return r;
}

void TOvCodigoBarras::Desenhar(QPainter& painter, const QRectF& area) const {
  if (Modulos <= 0) return;
  // The width alone sets the module size. Neither background nor quiet zone is painted, so the
  // caller must leave light space around area.
  const double modulo = area.width() / Modulos;
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  for (const TOvBarra& b : Barras)
    painter.drawRect(QRectF(area.left() + b.Inicio * modulo, area.top(), b.Largura * modulo, area.height()));
  painter.restore();
}
