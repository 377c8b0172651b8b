#pragma once
// Helpers of the DANFE print tests and of the driver's DANFE command: fixture notes with their
// key, and the tools that read the written PDF back (text, page count, page images, bar codes).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include "fiscal/nfe/nfe.h"
#include "fiscal/nfe/nfew.h"
#include "tests/support/nfe/notafixture.h"
#include "tests/support/testenv.h"

namespace danfeteste {

inline void notaDeTeste(TNFe& nfe, int itens, bool homologacao = false) {
  zuntest::preencherNotaFixture(nfe, itens);
  if (homologacao) nfe.Ide.tpAmb = taHomologacao;
  TNFeW w(&nfe);
  w.GerarXml();
}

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

inline void guardarParaVer(const QString& arquivo, const QString& nome) {
  const QString pasta = qEnvironmentVariable("ZUN_DANFE_IMAGENS");
  if (pasta.isEmpty()) return;
  QDir().mkpath(pasta);
  QFile::remove(pasta + QLatin1Char('/') + nome);
  QFile::copy(arquivo, pasta + QLatin1Char('/') + nome);
}

}  // namespace danfeteste
