#pragma once
// Texts to and from the bytes of a numbered code page.
#include <QByteArray>
#include <QString>

// Numbered code pages (1252, 65001, 28591, 20127, 850...); 0 and unknown pages: 1252.
QByteArray TextoParaPagina(const QString& texto, int pagina);
QString PaginaParaTexto(const QByteArray& bytes, int pagina);
QByteArray ConverterPagina(const QByteArray& bytes, int paginaOrigem, int paginaDestino);
