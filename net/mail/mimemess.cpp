/*
 * Turns a mail message, held as header fields and a tree of MIME parts, into the CR LF text that
 * is sent. EncodeMessage drives it: it gives every multipart a boundary, writes the header lines
 * and then lets the root part append itself and its children to the same buffer, Lines. Header
 * texts become encoded words and are folded, while bodies go out as quoted-printable, base64 or
 * 7bit. Lines is a snapshot, so a change to the header or the parts shows only after EncodeMessage
 * runs again.
 */
#include "net/mail/mimemess.h"

#include <openssl/evp.h>

#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRandomGenerator>
#include <cctype>

#include "base/paginascodigo.h"

namespace {

// Limit for quoted-printable and base64 lines, not counting the CR LF.
constexpr int kLinhaMax = 76;
constexpr int kCabecalhoMax = 78;
constexpr int kPalavraMax = 75;  // longest RFC 2047 encoded word

// The code page used to produce the bytes must agree with the label NomeDoCharset writes, or the
// reader decodes them wrongly. A new charset needs a case in both.
int paginaDoCharset(TMimeChar cs) {
  switch (cs) {
    case TMimeChar::UTF_8:
      return 65001;
    case TMimeChar::ISO_8859_1:
      return 28591;
    case TMimeChar::CP1252:
      return 1252;
    case TMimeChar::US_ASCII:
      return 20127;
  }
  return 65001;
}

// Tabs and line breaks fail this test too, so a header text that holds a CR or LF is encoded and
// cannot begin a header line of its own. An empty text passes.
bool asciiImprimivel(const QString& texto) {
  for (QChar c : texto)
    if (c.unicode() < 0x20 || c.unicode() > 0x7E) return false;
  return true;
}

const char kHex[] = "0123456789ABCDEF";

// The byte is unsigned because a negative char would index outside kHex. 0xE7 gives "=E7".
void hexByte(QByteArray& out, unsigned char b) {
  out.append('=');
  out.append(kHex[b >> 4]);
  out.append(kHex[b & 0x0F]);
}

// Breaks a header line at blanks so that no line passes 78 characters when that can be helped.
QByteArray dobrarCabecalho(const QByteArray& linha) {
  QByteArray out;
  QByteArray resto = linha;
  while (resto.size() > kCabecalhoMax) {
    // Searching back from index 78 leaves at most 78 characters before the break. On a
    // continuation line the leading blank is at index 0; the test below rejects it, otherwise the
    // same text would be cut at 0 for ever.
    int corte = resto.lastIndexOf(' ', kCabecalhoMax);
    // The blank right after "Name:" is no place to break.
    if (corte <= resto.indexOf(':') + 1) corte = resto.indexOf(' ', kCabecalhoMax);
    // With no later blank the rest stays on one long line, since a break inside a word would
    // change the value.
    if (corte < 0) break;
    out += resto.left(corte) + "\r\n";
    resto = resto.mid(corte);  // the blank opens the continuation line
  }
  return out + resto + "\r\n";
}

// Quoted string with the quote and the backslash escaped. Callers pass printable ASCII only, so
// toLatin1 loses no character.
QByteArray aspas(const QString& texto) {
  QByteArray out = "\"";
  for (char c : texto.toLatin1()) {
    if (c == '"' || c == '\\') out.append('\\');
    out.append(c);
  }
  return out + "\"";
}

// A MIME parameter: quoted when plain ASCII, RFC 2231 percent-encoded otherwise.
QByteArray parametro(const QByteArray& nome, const QString& valor, TMimeChar cs) {
  if (asciiImprimivel(valor)) return "; " + nome + "=" + aspas(valor);
  // The form is name*=charset'language'value, with the language left empty. In UTF-8 the file name
  // "nota ç.pdf" gives filename*=UTF-8''nota%20%C3%A7.pdf.
  QByteArray out = "; " + nome + "*=" + NomeDoCharset(cs) + "''";
  for (unsigned char b : TextoNoCharset(valor, cs)) {
    if (std::isalnum(b) || b == '.' || b == '-' || b == '_') {
      out.append(static_cast<char>(b));
    } else {
      out.append('%');
      out.append(kHex[b >> 4]);
      out.append(kHex[b & 0x0F]);
    }
  }
  return out;
}

// Text with bare CR or LF turned into CR LF.
QByteArray normalizarQuebras(const QByteArray& dados) {
  QByteArray out;
  out.reserve(dados.size() + dados.size() / 40);
  for (qsizetype i = 0; i < dados.size(); ++i) {
    const char c = dados[i];
    if (c == '\r') {
      out += "\r\n";
      // The LF of an existing pair is skipped, so a correct break is not doubled.
      if (i + 1 < dados.size() && dados[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out.append(c);
    }
  }
  return out;
}

// The "=_" cannot appear in quoted-printable output, where "=" is followed by a hex digit or a
// line break, and base64 has no underscore. For 7bit bodies the counter and the random number make
// a clash with the content unlikely.
QByteArray novoLimite() {
  static quint32 contador = 0;
  const quint64 r = QRandomGenerator::global()->generate64();
  return "=_ZunPart_" + QByteArray::number(++contador) + "_" + QByteArray::number(r, 16) + "_=";
}

}  // namespace

QByteArray NomeDoCharset(TMimeChar cs) {
  switch (cs) {
    case TMimeChar::UTF_8:
      return "UTF-8";
    case TMimeChar::ISO_8859_1:
      return "ISO-8859-1";
    case TMimeChar::CP1252:
      return "windows-1252";
    case TMimeChar::US_ASCII:
      return "US-ASCII";
  }
  return "UTF-8";
}

QByteArray TextoNoCharset(const QString& texto, TMimeChar cs) {
  return TextoParaPagina(texto, paginaDoCharset(cs));
}

// Works line by line on normalised breaks, which stay real line breaks in the output. Text without
// a final break gains one, and empty input appends nothing.
void AcrescentarQuotedPrintable(QByteArray& out, const QByteArray& dados) {
  const QByteArray texto = normalizarQuebras(dados);
  out.reserve(out.size() + texto.size() * 11 / 10 + 8);
  qsizetype inicio = 0;
  while (inicio < texto.size()) {
    qsizetype fim = texto.indexOf("\r\n", inicio);
    const bool ultima = fim < 0;
    if (ultima) fim = texto.size();
    int coluna = 0;
    for (qsizetype i = inicio; i < fim; ++i) {
      const auto b = static_cast<unsigned char>(texto[i]);
      const bool fimDaLinha = i + 1 == fim;
      char pedaco[3];
      int n = 0;
      // A blank or tab at the end of a line is written as =20 or =09, because mail transport may
      // strip trailing white space. "=" is escaped since it starts an escape.
      if ((b >= 33 && b <= 126 && b != '=') || ((b == ' ' || b == '\t') && !fimDaLinha)) {
        pedaco[n++] = static_cast<char>(b);
      } else {
        pedaco[n++] = '=';
        pedaco[n++] = kHex[b >> 4];
        pedaco[n++] = kHex[b & 0x0F];
      }
      // Room for a soft break "=" at the end of a line of at most 76 characters.
      const int limite = fimDaLinha ? kLinhaMax : kLinhaMax - 1;
      // An escape moves to the next line whole. With 73 characters written, a three-character
      // escape in mid-line would reach 76 and leave no room for the "=", so the break comes first;
      // as the last item of the line it still fits.
      if (coluna + n > limite) {
        out += "=\r\n";
        coluna = 0;
      }
      out.append(pedaco, n);
      coluna += n;
    }
    out += "\r\n";
    if (ultima) break;
    inicio = fim + 2;
  }
}

QByteArray CodificarQuotedPrintable(const QByteArray& dados) {
  QByteArray out;
  AcrescentarQuotedPrintable(out, dados);
  return out;
}

// Sizes the buffer for full lines, encodes straight into it and cuts off the surplus. For 100
// bytes it reserves 2 lines of 78; the 57 and 43 bytes fill 78 and 62, so 140 remain.
void AcrescentarBase64Linhas(QByteArray& out, const QByteArray& dados) {
  // 57 bytes make one line of 76 base64 characters.
  constexpr qsizetype kBytesPorLinha = kLinhaMax / 4 * 3;
  const qsizetype linhas = (dados.size() + kBytesPorLinha - 1) / kBytesPorLinha;
  const qsizetype inicio = out.size();
  out.resize(inicio + linhas * (kLinhaMax + 2));
  // Taken after the resize, which may move the buffer.
  auto* destino = reinterpret_cast<unsigned char*>(out.data()) + inicio;
  const auto* origem = reinterpret_cast<const unsigned char*>(dados.constData());
  qsizetype escrito = 0;
  for (qsizetype i = 0; i < dados.size(); i += kBytesPorLinha) {
    const int n = static_cast<int>(qMin(kBytesPorLinha, dados.size() - i));
    // Only the last block can be shorter than 57 bytes, a multiple of 3, so padding appears only
    // at the very end. EVP_EncodeBlock also writes a NUL after its output, which the CR then
    // overwrites.
    escrito += EVP_EncodeBlock(destino + escrito, origem + i, n);
    destino[escrito++] = '\r';
    destino[escrito++] = '\n';
  }
  out.truncate(inicio + escrito);
}

QByteArray CodificarBase64Linhas(const QByteArray& dados) {
  QByteArray out;
  AcrescentarBase64Linhas(out, dados);
  return out;
}

// Printable ASCII passes unchanged; other text becomes one or more Q-encoded words, so "São" in
// UTF-8 gives =?UTF-8?Q?S=C3=A3o?=. The blank between two words is where dobrarCabecalho can fold,
// and readers drop it when they join the words.
QByteArray CodificarCabecalho(const QString& texto, TMimeChar cs) {
  if (asciiImprimivel(texto)) return texto.toLatin1();
  const QByteArray abre = "=?" + NomeDoCharset(cs) + "?Q?";
  QByteArray out;
  QByteArray palavra;
  auto fechar = [&] {
    if (palavra.isEmpty()) return;
    if (!out.isEmpty()) out += ' ';
    out += abre + palavra + "?=";
    palavra.clear();
  };
  // One character (a surrogate pair counts as one) at a time, so that no encoded word splits one.
  for (qsizetype i = 0; i < texto.size(); ++i) {
    qsizetype n = 1;
    if (texto[i].isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate()) n = 2;
    QByteArray pedaco;
    for (unsigned char b : TextoNoCharset(texto.mid(i, n), cs)) {
      // A blank inside a word would end it, so it is written as "_"; a real underscore falls to
      // the last branch and becomes =5F.
      if (b == ' ')
        pedaco.append('_');
      else if (std::isalnum(b) || b == '!' || b == '*' || b == '+' || b == '-' || b == '/')
        pedaco.append(static_cast<char>(b));
      else
        hexByte(pedaco, b);
    }
    i += n - 1;
    // The 2 is for the closing "?=". With the ten characters of "=?UTF-8?Q?", 63 remain for the
    // encoded text.
    if (abre.size() + palavra.size() + pedaco.size() + 2 > kPalavraMax) fechar();
    palavra += pedaco;
  }
  fechar();
  return out;
}

// Without a "<" followed by a ">" the whole entry, trimmed, counts as the address.
QString EnderecoDaEntrada(const QString& entrada) {
  const qsizetype a = entrada.indexOf(u'<');
  if (a >= 0) {
    const qsizetype f = entrada.indexOf(u'>', a + 1);
    if (f > a) return entrada.mid(a + 1, f - a - 1).trimmed();
  }
  return entrada.trimmed();
}

QByteArray CodificarEndereco(const QString& entrada, TMimeChar cs) {
  const QString texto = entrada.trimmed();
  const qsizetype a = texto.indexOf(u'<');
  if (a < 0 || texto.indexOf(u'>', a + 1) < 0) return CodificarCabecalho(texto, cs);
  QString nome = texto.left(a).trimmed();
  // Quotes already around the name are removed and \" is undone, because aspas adds both again.
  if (nome.size() >= 2 && nome.startsWith(u'"') && nome.endsWith(u'"'))
    nome = nome.mid(1, nome.size() - 2).replace(QStringLiteral("\\\""), QStringLiteral("\""));
  QString nu = EnderecoDaEntrada(texto);
  // The address is written without encoding, so a CR or LF left in it would break the header line.
  nu.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
  const QByteArray endereco = "<" + nu.toUtf8() + ">";
  if (nome.isEmpty()) return endereco;
  if (asciiImprimivel(nome)) return aspas(nome) + " " + endereco;
  return CodificarCabecalho(nome, cs) + " " + endereco;
}

QByteArray TipoPorExtensao(const QString& nomeArquivo) {
  static const QHash<QString, QByteArray> tipos = {
      {"pdf", "application/pdf"},
      {"xml", "application/xml"},
      {"txt", "text/plain"},
      {"ini", "text/plain"},
      {"log", "text/plain"},
      {"csv", "text/csv"},
      {"htm", "text/html"},
      {"html", "text/html"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"png", "image/png"},
      {"gif", "image/gif"},
      {"bmp", "image/bmp"},
      {"tif", "image/tiff"},
      {"tiff", "image/tiff"},
      {"zip", "application/zip"},
      {"gz", "application/gzip"},
      {"7z", "application/x-7z-compressed"},
      {"rar", "application/vnd.rar"},
      {"json", "application/json"},
      {"rtf", "application/rtf"},
      {"doc", "application/msword"},
      {"xls", "application/vnd.ms-excel"},
      {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
      {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
      {"odt", "application/vnd.oasis.opendocument.text"},
      {"ods", "application/vnd.oasis.opendocument.spreadsheet"},
      {"p7s", "application/pkcs7-signature"},
      {"pfx", "application/x-pkcs12"},
      {"p12", "application/x-pkcs12"},
      {"cer", "application/pkix-cert"},
      {"crt", "application/pkix-cert"},
  };
  // Only the text after the last dot counts, in any letter case: "dados.tar.GZ" is looked up as
  // "gz". An unknown or missing extension gives the general binary type.
  return tipos.value(QFileInfo(nomeArquivo).suffix().toLower(), "application/octet-stream");
}

// ---------------------------------------------------------------------------------------

void TMessHeader::Clear() { *this = TMessHeader(); }

// Gives the header lines without the blank line that ends them, since EncodeMessage still adds the
// MIME lines behind them.
QByteArray TMessHeader::EncodeHeaders() const {
  auto lista = [this](const QStringList& entradas) {
    QByteArray out;
    for (const QString& e : entradas) {
      // Entries with an empty address are left out, so no stray comma appears; a list with none
      // left writes no header line.
      if (EnderecoDaEntrada(e).isEmpty()) continue;
      if (!out.isEmpty()) out += ", ";
      out += CodificarEndereco(e, CharsetCode);
    }
    return out;
  };
  QByteArray out;
  out += dobrarCabecalho("From: " + CodificarEndereco(From, CharsetCode));
  auto enderecos = [&](const char* nome, const QStringList& entradas) {
    const QByteArray valor = lista(entradas);
    if (!valor.isEmpty()) out += dobrarCabecalho(nome + valor);
  };
  enderecos("Reply-To: ", ReplyToList);
  enderecos("To: ", ToList);
  enderecos("Cc: ", CCList);
  out += dobrarCabecalho("Subject: " + CodificarCabecalho(Subject, CharsetCode));
  // Without a valid date the current time is used, so encoding the same message again may give
  // another Date line.
  const QDateTime data = Date.isValid() ? Date : QDateTime::currentDateTime();
  const int desvio = data.offsetFromUtc() / 60;
  // The sign is written apart because division and remainder of a negative number would both be
  // negative. An offset of -210 minutes gives 3 and 30, written "-0330".
  const int absDesvio = desvio < 0 ? -desvio : desvio;
  // The C locale gives the English day and month names that mail requires, whatever the user's
  // language.
  out += "Date: " + QLocale::c().toString(data, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")).toLatin1() +
         (desvio < 0 ? " -" : " +") + QByteArray::number(absDesvio / 60).rightJustified(2, '0') +
         QByteArray::number(absDesvio % 60).rightJustified(2, '0') + "\r\n";
  if (!Organization.trimmed().isEmpty())
    out += dobrarCabecalho("Organization: " + CodificarCabecalho(Organization, CharsetCode));
  if (Priority == TMessPriority::MP_high) out += "X-Priority: 1\r\nX-MSMAIL-Priority: High\r\n";
  if (Priority == TMessPriority::MP_low) out += "X-Priority: 5\r\nX-MSMAIL-Priority: low\r\n";
  if (!XMailer.isEmpty()) out += dobrarCabecalho("X-Mailer: " + CodificarCabecalho(XMailer, CharsetCode));
  for (const QString& linha : CustomHeaders) {
    const qsizetype dp = linha.indexOf(u':');
    // A line without a colon, or with nothing before it, has no header name and is skipped.
    if (dp <= 0) continue;
    // Address lines (the confirmation requests) keep the address outside the encoded name.
    const QString valor = linha.mid(dp + 1).trimmed();
    const bool endereco = valor.endsWith(u'>') && valor.contains(u'<');
    out += dobrarCabecalho(
        linha.left(dp).trimmed().toLatin1() + ": " +
        (endereco ? CodificarEndereco(valor, CharsetCode) : CodificarCabecalho(valor, CharsetCode)));
  }
  return out;
}

// ---------------------------------------------------------------------------------------

TMimePart* TMimePart::AddSubPart() {
  // The parent owns the part. The pointer returned stays valid when more parts are added, because
  // the vector moves only the unique_ptr, and ends with the parent. The charset is copied now; a
  // later change in the parent does not reach the child.
  subParts_.push_back(std::make_unique<TMimePart>());
  TMimePart* p = subParts_.back().get();
  p->CharsetCode = CharsetCode;
  return p;
}

QByteArray TMimePart::EncodePartHeader() const {
  QByteArray tipo = "Content-Type: " + Primary + "/" + Secondary;
  if (IsMultipart()) {
    // The quotes are required because the boundary contains "=".
    tipo += "; boundary=\"" + boundary_ + "\"";
  } else {
    if (WithCharset) tipo += "; charset=" + NomeDoCharset(CharsetCode);
    if (!FileName.isEmpty()) tipo += parametro("name", FileName, CharsetCode);
  }
  QByteArray out = dobrarCabecalho(tipo);
  // The transfer encoding, disposition and other lines below are written for single parts only.
  if (IsMultipart()) return out;
  switch (EncodingCode) {
    case Encoding::QuotedPrintable:
      out += "Content-Transfer-Encoding: quoted-printable\r\n";
      break;
    case Encoding::Base64:
      out += "Content-Transfer-Encoding: base64\r\n";
      break;
    case Encoding::SevenBit:
      out += "Content-Transfer-Encoding: 7bit\r\n";
      break;
  }
  if (!Disposition.isEmpty()) {
    QByteArray disp = "Content-Disposition: " + Disposition;
    if (!FileName.isEmpty()) disp += parametro("filename", FileName, CharsetCode);
    out += dobrarCabecalho(disp);
  }
  if (!Description.isEmpty())
    out += dobrarCabecalho("Content-Description: " + CodificarCabecalho(Description, CharsetCode));
  if (!ContentID.isEmpty()) out += dobrarCabecalho("Content-ID: " + ContentID.toLatin1());
  return out;
}

// Used only to reserve memory: 4/3 for base64, a twentieth for line ends and 512 for the part
// header. Content of 6000 bytes gives 8812; if the real text is longer, the buffer simply grows.
qsizetype TMimePart::tamanhoEstimado() const {
  qsizetype n = 512 + DecodedLines.size() * 4 / 3 + DecodedLines.size() / 20;
  for (const auto& sub : subParts_) n += sub->tamanhoEstimado();
  return n;
}

void TMimePart::EncodeInto(QByteArray& out) const {
  out += EncodePartHeader();
  // The blank line separates the header of the part from its body.
  out += "\r\n";
  if (!IsMultipart()) {
    switch (EncodingCode) {
      case Encoding::QuotedPrintable:
        AcrescentarQuotedPrintable(out, DecodedLines);
        break;
      case Encoding::Base64:
        AcrescentarBase64Linhas(out, DecodedLines);
        break;
      case Encoding::SevenBit: {
        out += normalizarQuebras(DecodedLines);
        // The test looks at the whole buffer, so an empty body adds nothing: the blank line after
        // the header already ends in CR LF.
        if (!out.endsWith("\r\n")) out += "\r\n";
        break;
      }
    }
    return;
  }
  // Text before the first delimiter is ignored by MIME readers and seen only in programs that do
  // not know MIME.
  out += "This is a multi-part message in MIME format.\r\n";
  for (const auto& sub : subParts_) {
    // The CR LF before the two hyphens belongs to the delimiter and not to the content of the part
    // before it.
    out += "\r\n--";
    out += boundary_;
    out += "\r\n";
    sub->EncodeInto(out);
  }
  out += "\r\n--";
  out += boundary_;
  // The two hyphens after the boundary mark the end of this multipart.
  out += "--\r\n";
}

// Encodes this part and its children with the boundaries they already have; new ones come only
// from EncodeMessage.
QByteArray TMimePart::Encode() const {
  QByteArray out;
  out.reserve(tamanhoEstimado());
  EncodeInto(out);
  return out;
}

// ---------------------------------------------------------------------------------------

TMimeMess::TMimeMess() : root_(std::make_unique<TMimePart>()) {}

void TMimeMess::Clear() {
  Header.Clear();
  root_ = std::make_unique<TMimePart>();
  Lines.clear();
}

// Header and Lines stay as they are. The old tree is destroyed, so pointers obtained from
// AddSubPart on it must no longer be used.
void TMimeMess::ClearParts() { root_ = std::make_unique<TMimePart>(); }

void TMimeMess::EncodeMessage() {
  // Fresh boundaries for every multipart of the tree.
  std::vector<TMimePart*> pendentes{root_.get()};
  while (!pendentes.empty()) {
    TMimePart* p = pendentes.back();
    pendentes.pop_back();
    // This must come before any encoding, since the Content-Type line and the delimiters both read
    // boundary_ and have to agree.
    if (p->IsMultipart()) p->boundary_ = novoLimite();
    for (const auto& s : p->subParts_) pendentes.push_back(s.get());
  }
  Lines.clear();
  Lines.reserve(root_->tamanhoEstimado() + 4096);
  Lines += Header.EncodeHeaders();
  Lines += "MIME-Version: 1.0\r\n";
  // No blank line is written before this call: the header of the root part continues the message
  // header, and EncodeInto ends it.
  root_->EncodeInto(Lines);
}
