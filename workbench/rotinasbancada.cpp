/*
 * Independent helpers for text, factors, colours and painting; only the last two work together,
 * TAbasBancada drawing its pane frame through PintaEmFaixas.
 */
#include "workbench/rotinasbancada.h"

#include <QPainter>
#include <QStyleOption>
#include <QStylePainter>

bool EmailValido(const QString& texto) {
  const QString t = texto.trimmed().toUpper();
  const int arroba = int(t.indexOf(QLatin1Char('@')));
  if (arroba < 1) return false;
  const QString dominio = t.mid(arroba + 1);
  if (dominio.isEmpty()) return false;
  // A domain "AB.C" passes with its dot at index 2; "A.BC" gives 1 and a domain without a dot
  // gives -1, so both fail.
  return dominio.indexOf(QLatin1Char('.')) >= 2;
}

QString TrocaAcentos(const QString& texto) {
  static const struct {
    const char16_t* de;
    char16_t para;
  } tabela[] = {{u"àâãá", u'a'}, {u"êé", u'e'},  {u"í", u'i'},     {u"ôõó", u'o'}, {u"ûúü", u'u'},
                {u"ç", u'c'},    {u"ñ", u'n'},   {u"ÀÂÄÃÁ", u'A'}, {u"ÊÉ", u'E'},  {u"Í", u'I'},
                {u"ÔÕÓ", u'O'},  {u"ÛÚÜ", u'U'}, {u"Ç", u'C'}};
  QString r = texto;
  for (QChar& c : r)
    for (const auto& l : tabela)
      if (QStringView(l.de).contains(c)) {
        // Replacing in place keeps the length, so positions in the text stay valid.
        c = QChar(l.para);
        break;
      }
  return r;
}

double FatorPositivo(double x) { return x > 0 ? x : 1; }

QColor CorBGR(unsigned int bgr) {
  // Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
  return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// pinta runs once per band and must draw the same picture each time. A height of 70 gives bands of
// 32, 32 and 6 lines. The clip is intersected, so one set by the caller still holds; altura must
// be positive because it is the loop's step.
void PintaEmFaixas(QPainter& p, const QRect& area, const std::function<void()>& pinta, int altura) {
  for (int y = area.top(); y <= area.bottom(); y += altura) {
    p.save();
    p.setClipRect(QRect(area.left(), y, area.width(), qMin(altura, area.bottom() + 1 - y)),
                  Qt::IntersectClip);
    pinta();
    p.restore();
  }
}

void TAbasBancada::paintEvent(QPaintEvent* e) {
  // A hidden control (a picture of it) keeps Qt's own paint: its pane is placed once it shows.
  if (documentMode() || !isVisible()) {
    QTabWidget::paintEvent(e);
    return;
  }
  // As QTabWidget paints its pane, band by band.
  QStyleOptionTabWidgetFrame opcao;
  initStyleOption(&opcao);
  opcao.rect = style()->subElementRect(QStyle::SE_TabWidgetTabPane, &opcao, this);
  QStylePainter p(this);
  PintaEmFaixas(p, rect(), [&] { p.drawPrimitive(QStyle::PE_FrameTabWidget, opcao); });
}
