#pragma once
// XML handled as plain text (element content by name, entities, the declaration and its
// UTF-8 encoding), the INI store filled from text or a file, quoted field splitting, file and
// folder helpers, the append-only log writer, starting programs and documents, and the byte
// scrambler with a repeating key. Nothing here parses XML: the routines search text, so they
// work on fragments and on prefixed elements alike.
#include <QByteArray>
#include <QString>
#include <QStringList>

class TOvIniFile;

// --- Element content ----------------------------------------------------------------------

// Content of the first element of the name (comTags: the whole element). The name is searched
// without regard to case; when it is not found and prefixes are allowed, a prefixed form
// ("nfe:infNFe") is tried.
QString ExtrairConteudoTag(const QString& xml, const QString& tag, bool comTags = false,
                           bool permitirPrefixo = true);
// The first non-blank result of ExtrairConteudoTag over the names, trimmed.
QString PrimeiroConteudoTag(const QStringList& tags, const QString& xml, bool comTags = false,
                            bool permitirPrefixo = true);
// Text between "<tag>" and the next "</tag>" (to the end when it is missing).
QString ConteudoDaTag(const QString& xml, const QString& tag, bool ignorarCaixa = false);

// --- Entities -----------------------------------------------------------------------------

// decodificar: the bytes become text (UTF-8 or the single-byte code page) and the entities
// are replaced; otherwise the bytes are read in the single-byte code page and the five XML
// characters are escaped.
QString ConverterEntidadesXML(const QByteArray& bytes, bool decodificar = true, bool utf8 = true);
// "&", "<", ">", double quote and apostrophe as "&amp;", "&lt;", "&gt;", "&quot;", "&#39;".
QString EscaparEntidadesXML(const QString& texto);
QString TrocarEntidade(const QString& texto, const QString& entidade, const QString& caractere);
// The accented named entities that fiscal texts carry ("&aacute;", "&ccedil;" ...) as numeric
// character references, so that an XML parser without a DTD reads them; the five XML
// entities and everything else stay as they are.
QByteArray ReferenciasNumericasDasEntidades(const QByteArray& xml);

// --- XML declaration and UTF-8 ------------------------------------------------------------

bool CabecalhoIndicaUTF8(const QString& xml);
// The text of XML bytes in the encoding of its byte-order mark, else of its declaration, else
// UTF-8 (the XML default). emUTF8 tells whether the bytes themselves are UTF-8. A declared
// encoding that is not known raises EOvException.
QString DecodificarXML(const QByteArray& xml, bool* emUTF8 = nullptr);
// The text as UTF-8 bytes held one per character (each byte as its single-byte code-page
// character, so ConverterParaAnsi of the result gives the bytes), behind a UTF-8 declaration;
// a text that already declares UTF-8 is returned unchanged.
QString GarantirCabecalhoUTF8(const QString& xml);
// Undoes GarantirCabecalhoUTF8: decodes the bytes held in the characters and drops the declaration.
QString DecodificarXMLUTF8(const QString& xml);
QString DeclaracaoDoXML(const QString& texto);
// The same two on the UTF-8 bytes of an XML (the signature back ends work on bytes).
bool CabecalhoIndicaUTF8(const QByteArray& xml);
QByteArray DeclaracaoDoXML(const QByteArray& xml);
// The bytes behind a UTF-8 declaration when they begin with neither a declaration of their own
// nor a byte-order mark.
QByteArray ComDeclaracaoUTF8(const QByteArray& xml);
// The bytes of an XML document as UTF-8 behind a declaration: UTF-8 bytes (by their byte-order
// mark, their declaration or the XML default) are kept as they are, without the mark and with a
// UTF-8 declaration when they have none; bytes in another encoding are decoded and written again
// as UTF-8 behind a UTF-8 declaration.
QByteArray XMLEmUTF8(const QByteArray& xml);
QString SemDeclaracaoXML(const QString& texto);
QByteArray SemDeclaracaoXML(const QByteArray& xml);
QString AcrescentarDeclaracaoXML(const QString& texto, const QString& declaracao);

// --- INI store and field splitting --------------------------------------------------------

// Fills the store from INI text ("\x0D" escapes expanded) or from the file it names.
// Raises EOvException "String INI informada não é válida." or "Arquivo: %s não encontrado.".
void IniDeConteudoOuCaminho(const QByteArray& conteudoOuCaminho, TOvIniFile& ini);
bool PareceIni(const QString& texto);
bool PareceXML(const QString& texto);
bool PareceNomeArquivo(const QString& texto);
// Fields separated by the separator; a field that starts with the quote runs to the closing
// quote (a doubled quote stands for one). "a; b;" gives "a", "b", "".
void SepararCampos(const QString& texto, QStringList& lista, QChar aspas = u'"', QChar separador = u',');

// --- Files, folders and programs ----------------------------------------------------------

QString PastaDoPrograma();                      // with trailing "/"
QString ComBarraFinal(const QString& caminho);  // trimmed, "/" added; empty stays empty
QString SemBarraFinal(const QString& caminho);  // trimmed, every trailing "/" or "\" removed

enum TOrdenacaoArquivos { ordNenhuma = 0, ordDataHora = 1, ordNome = 2 };
enum TDirecaoOrdenacao { dirAscendente = 1, dirDescendente = 2 };
// Names (with the mask's folder in front when asked) of the entries that match the mask
// ("pasta/*.xml"), folders included.
void ColetarArquivos(const QString& mascara, QStringList& lista, bool incluirPasta = true,
                     int ordenarPor = ordNenhuma, int direcao = dirAscendente);
bool HaArquivos(const QString& mascara);

// Writes (or appends) the bytes, then CR LF when asked. Raises EOvException when the folder
// cannot be created or the file cannot be written.
void AcrescentarEmArquivo(const QString& arquivo, const QByteArray& dados, bool acrescentar = true,
                          bool criarPasta = true, bool quebraDeLinha = false);
// Appends one line to a log file; never raises (a failed write is lost).
void RegistrarEmLog(const QString& arquivo, const QByteArray& linha, bool traduzir = false);

enum TEstadoJanela { ejOculta = 0, ejNormal = 1, ejMinimizada = 2, ejMaximizada = 3 };
// Starts a program with its own argument list (never through a shell). Without waiting a
// program starts detached and a document or address is opened by the desktop's handler;
// with waiting the program runs in its own folder and the call returns when it ends. A
// program that cannot start is ignored. Windows have no state to set here.
void ExecutarComando(const QString& comando, const QStringList& parametros = {}, bool aguardar = false,
                     TEstadoJanela estado = ejNormal);
// Opens a document, file or address with the desktop's handler.
void AbrirNoShell(const QString& documento);

// Each byte XOR the key byte of its position (the key repeats); a byte equal to its key byte
// is left as it is, so no NUL is produced. Applied twice it restores the text.
QByteArray EmbaralharComChave(const QByteArray& texto, const QByteArray& chave);
