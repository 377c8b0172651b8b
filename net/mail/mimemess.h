#pragma once
// MIME message of the mail component: header, tree of parts, and the encoder that turns
// them into the CR LF lines handed to the SMTP server (RFC 5322, 2045-2047, 2231).
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// Character sets a message and its text parts can be written in.
enum class TMimeChar { UTF_8, ISO_8859_1, CP1252, US_ASCII };

// The charset's name as it goes into Content-Type and encoded words.
QByteArray NomeDoCharset(TMimeChar cs);
// The text written in the charset; characters it lacks become "?".
QByteArray TextoNoCharset(const QString& texto, TMimeChar cs);

enum class TMessPriority { MP_unknown, MP_low, MP_normal, MP_high };

// Top-level header lines of a message.
class TMessHeader {
 public:
  QString From;
  QStringList ToList;
  QStringList CCList;
  QStringList ReplyToList;
  QString Subject;
  QString Organization;
  QString XMailer;
  QDateTime Date;
  TMessPriority Priority = TMessPriority::MP_normal;
  TMimeChar CharsetCode = TMimeChar::UTF_8;
  // Extra lines ("Name: value"), written after the others in this order.
  QStringList CustomHeaders;

  void Clear();
  void Assign(const TMessHeader& other) { *this = other; }
  // The header lines, folded, ended by CR LF each; non-ASCII texts become encoded words.
  QByteArray EncodeHeaders() const;
};

// One node of the MIME tree: a multipart with sub-parts, or a leaf with its content.
class TMimePart {
 public:
  QByteArray Primary = "text";     // "text", "application", "multipart"...
  QByteArray Secondary = "plain";  // "plain", "pdf", "mixed"...
  TMimeChar CharsetCode = TMimeChar::UTF_8;
  bool WithCharset = true;
  QString Description;
  QByteArray Disposition;  // "inline", "attachment" or empty
  QString FileName;
  QString ContentID;  // with its angle brackets, or empty
  enum class Encoding { QuotedPrintable, Base64, SevenBit } EncodingCode = Encoding::SevenBit;
  QByteArray DecodedLines;  // the content as bytes, before transfer encoding

  TMimePart* AddSubPart();
  int GetSubPartCount() const { return static_cast<int>(subParts_.size()); }
  TMimePart* GetSubPart(int i) const { return subParts_.at(static_cast<size_t>(i)).get(); }
  bool IsMultipart() const { return Primary == "multipart"; }

  // The part's header and body as CR LF lines (multiparts with their boundaries).
  QByteArray Encode() const;
  void EncodeInto(QByteArray& out) const;
  // Only the part's own header lines (Content-Type, encoding, disposition...).
  QByteArray EncodePartHeader() const;

 private:
  QByteArray boundary_;
  std::vector<std::unique_ptr<TMimePart>> subParts_;
  qsizetype tamanhoEstimado() const;
  friend class TMimeMess;
};

// Whole message: header plus root part. EncodeMessage fills Lines.
class TMimeMess {
 public:
  TMessHeader Header;
  QByteArray Lines;

  TMimeMess();
  TMimePart* MessagePart() const { return root_.get(); }
  void Clear();
  // A fresh, empty root part; the header stays.
  void ClearParts();
  void EncodeMessage();

 private:
  std::unique_ptr<TMimePart> root_;
};

// Transfer encodings, CR LF lines of at most 76 characters.
QByteArray CodificarQuotedPrintable(const QByteArray& dados);
QByteArray CodificarBase64Linhas(const QByteArray& dados);
void AcrescentarQuotedPrintable(QByteArray& out, const QByteArray& dados);
void AcrescentarBase64Linhas(QByteArray& out, const QByteArray& dados);
// A header text as RFC 2047 encoded words when it holds more than printable ASCII.
QByteArray CodificarCabecalho(const QString& texto, TMimeChar cs);
// One address entry ("Nome" <a@b>, Nome <a@b> or a@b) ready for an address header.
QByteArray CodificarEndereco(const QString& entrada, TMimeChar cs);
// The bare address of an entry: the text between "<" and ">", else the whole entry, trimmed.
QString EnderecoDaEntrada(const QString& entrada);
// Content type of a file name by its extension ("application/octet-stream" when unknown).
QByteArray TipoPorExtensao(const QString& nomeArquivo);
