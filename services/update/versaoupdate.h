#pragma once
// The version numbers of the update INI files and the progress arithmetic of the update panel.
#include <QString>

namespace zun::update {

// A version text as a number: every "." removed, then the digits as an integer; 0 when the
// rest is not a number. 64 bits, so a long dotless number still orders.
qint64 NumeroVersao(const QString& texto);
// The number of `secao`/"Numero" of an INI file; 0 when the file or the key is missing.
qint64 VersaoDoIni(const QString& arquivo, const QString& secao);

// The progress bar's maximum for a file of `total` bytes: whole KiB, rounded toward zero.
int MaximoProgresso(qint64 total);
// The percentage label for `bytes` of `total`: (bytes div 1024) x 100 / (total div 1024, 1
// when 0), formatted "##0" + "%".
QString TextoPercentual(qint64 bytes, qint64 total);

}  // namespace zun::update
