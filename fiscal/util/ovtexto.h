#pragma once
// Text helpers of the fiscal routines: padding and cutting of fixed-width fields, character
// classes, fast replace, tags, escapes and the text/byte-string conversions (splitting and code pages:
// base/). Texts are QString; byte strings (UTF-8, Windows-1252 or binary) are QByteArray. Positions taken or
// returned by these routines are 1-based; 0 means "not found".
#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include "base/ansi.h"
#include "base/divisaotexto.h"
#include "base/paginascodigo.h"

// Flags of SubstituirTextoRapido.
enum TFlagSubstituicao : int {
  sfTodas = 1,         // every occurrence, not only the first
  sfIgnorarCaixa = 2,  // ignore letter case
};

// --- Padding, cutting and spacing ---------------------------------------------------------

// Shorter than n: the text followed by fill characters up to n; otherwise its first n characters.
QString CompletarDireita(const QString& texto, int n, QChar preencher = u' ');
// Shorter than n: fill characters then the text; otherwise its first n characters (left part kept).
QString CompletarEsquerda(const QString& texto, int n, QChar preencher = u' ');
// Shorter than n: floor((n - length) / 2) fill characters, the text, then fill up to n.
QString CompletarCentro(const QString& texto, int n, QChar preencher = u' ');
// The trimmed text padded on the left with "0" to n (longer: its first n characters).
QString PreencherComZeros(const QString& texto, int n);
QString NumeroComZeros(qint64 numero, int n);
QString InteiroComZeros(qint64 numero, int n);
// Drops leading "0" but always keeps the last character ("000" gives "0").
QString RemoverZerosEsquerda(const QString& texto);
QString Espacos(int n);
// Trimmed, with every run of spaces reduced to one.
QString CompactarEspacos(const QString& texto);
// CR LF and lone CR become LF; then LF becomes the wanted break (empty break: LF).
QString AjustarQuebrasLinha(const QString& texto, const QString& quebra = QStringLiteral("\n"));
// Cuts a byte string into lines of at most largura characters (maxLinhas 0 = no limit), each
// followed by LF, never cutting right after "<" or "</"; completar pads each line to the width.
QByteArray DividirEmLinhas(const QByteArray& texto, int largura, int maxLinhas = 0, bool completar = false);
// The stretch between two markers (incluirMarcas: with both markers); empty when not found.
QString TrechoEntreMarcas(const QString& texto, const QString& abre, const QString& fecha,
                          bool incluirMarcas = false);
// Cuts to the width and spreads fill characters over the separators so that the text reaches
// the width exactly (no separator: padded on the right).
QString JustificarEspacos(const QString& texto, int largura, const QString& separador = QStringLiteral(" "),
                          bool aparar = true, QChar preencher = u' ');
// Occurrences of padrao in texto, overlapping ones included.
int ContarOcorrencias(const QString& texto, const QString& padrao);
// Wraps the text at the width after the last separator (or cuts at the width); lines end with CR LF.
QString QuebrarEmLinhas(const QString& texto, int largura, QChar separador = u' ');

// --- Removing and replacing ---------------------------------------------------------------

// One search pass, a growing table of hits and a single allocation of the result.
QString SubstituirTextoRapido(const QString& texto, const QString& padrao, const QString& substituto,
                              int flags = sfTodas);
// Every occurrence of padrao removed (case-sensitive).
QString ApagarOcorrencias(const QString& padrao, const QString& texto);
// Every occurrence of each entry removed, longest entries first.
QByteArray ApagarTrechos(const QByteArray& texto, const QList<QByteArray>& trechos);
// Removes every tag ("<...>").
QString ApagarMarcacoes(const QString& texto);
// The next tag at or after inicio (lower case) and its position in posicao; 0 and "" when none.
QString ProximaMarcacao(const QString& texto, int inicio, int& posicao);
// Deletes every line that is empty after trimming.
void DescartarLinhasEmBranco(QStringList& linhas);
// The text when it is not empty (judged after trimming when aparar is set), else the default.
QString TextoOuPadrao(const QString& texto, const QString& padrao, bool aparar = true);
// Position of the last occurrence (overlapping allowed); 0 when none.
int OcorrenciaFinal(const QByteArray& padrao, const QByteArray& texto);
// Accented letters replaced by plain ones; other non-printable characters become spaces.
QString SemAcentos(const QString& texto);
// The plain letter of one Windows-1252 byte (bytes 0-191 unchanged).
char SemAcento(unsigned char b);
// Bytes below 32 or above 127 as "\xHH".
QByteArray EscaparNaoImprimiveis(const QByteArray& bytes);
// "\xHH" back to the byte it denotes; anything else stays as it is.
QByteArray ExpandirEscapesHex(const QByteArray& bytes);
// Control bytes by name ("[STX]"), printable ones as themselves, others as "[value]".
QString NomearControles(const QByteArray& bytes);

// --- Character classes and extraction -----------------------------------------------------

bool EhAlgarismo(QChar c);
bool EhLetra(QChar c);
bool EhLetraOuAlgarismo(QChar c);
bool EhHexadecimal(QChar c);
bool EhBase64(QChar c);
bool EhBinario(QChar c);
bool TemSoAlgarismos(const QString& texto);      // empty: false
bool SoLetrasEAlgarismos(const QString& texto);  // empty: true
bool SoHexadecimais(const QString& texto);       // empty: true
bool SoBinarios(const QString& texto);           // empty: true
bool PareceBase64(const QString& texto);
QString ExtrairAlgarismos(const QString& texto);
QString ExtrairAlfanumericos(const QString& texto);
// The characters of texto whose code is one of the byte values in conjunto.
QString ManterCaracteres(const QString& texto, const QByteArray& conjunto);
bool TextoNaLista(const QString& texto, const QStringList& lista);
// The text as a message quotes it: its first maximo characters, then "..." when it is longer.
QString TrechoParaMensagem(const QString& texto, int maximo = 40);

// --- Emptiness ----------------------------------------------------------------------------

bool SemConteudo(const QString& texto);
bool ComConteudo(const QString& texto);

// --- Encodings ----------------------------------------------------------------------------

// Every message literal of the fiscal units passes through here before it is shown or raised.
QString TextoNativo(const QString& texto);
// Through the single-byte code page and back: characters it lacks become "?".
QString TextoViaPaginaAnsi(const QString& texto);
QByteArray CodificarUTF8(const QString& texto);
// UTF-8; invalid UTF-8 is read as Windows-1252 instead.
QString DecodificarUTF8(const QByteArray& bytes);
QString BytesParaTexto(const QByteArray& bytes, bool utf8);
