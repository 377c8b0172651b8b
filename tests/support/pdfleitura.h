#pragma once
// The tools that read a written PDF or picture back in the tests: text, page count and fields,
// page images, bar codes and QR codes (poppler-utils, zbar-tools).
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include "tests/support/testenv.h"

namespace zuntest::pdf {

inline QString textoDoPdf(const QString& pdf) {
  const auto r = zuntest::run(QStringLiteral("pdftotext"),
                              {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
  return QString::fromUtf8(r.out);
}

inline QString infoDoPdf(const QString& pdf, const QString& campo) {
  const auto r = zuntest::run(QStringLiteral("pdfinfo"), {pdf});
  for (const QString& linha : QString::fromUtf8(r.out).split(QLatin1Char('\n')))
    if (linha.startsWith(campo + QLatin1Char(':'))) return linha.mid(campo.size() + 1).trimmed();
  return {};
}

inline int paginasDoPdf(const QString& pdf) { return infoDoPdf(pdf, QStringLiteral("Pages")).toInt(); }

inline QString imagemDaPagina(const QString& pdf, int pagina, int dpi, const QString& pasta) {
  const QString prefixo = pasta + QStringLiteral("/pagina%1").arg(pagina);
  zuntest::run(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(pagina),
                QStringLiteral("-l"), QString::number(pagina), pdf, prefixo});
  return prefixo + QStringLiteral(".png");
}

inline QStringList codigosNaImagem(const QString& png) {
  const auto r = zuntest::run(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png});
  QStringList s;
  for (const QString& l : QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    s << l.trimmed();
  return s;
}

// The bytes of the one QR code in a picture, as they stand in the symbol.
inline QByteArray bytesDoQRCode(const QString& png) {
  const auto r = zuntest::run(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"),
                                                          QStringLiteral("-Sbinary"), png});
  QByteArray b = r.out;
  while (b.endsWith('\n')) b.chop(1);
  return b;
}

inline bool temPrograma(const QString& nome) { return !QStandardPaths::findExecutable(nome).isEmpty(); }

}  // namespace zuntest::pdf
