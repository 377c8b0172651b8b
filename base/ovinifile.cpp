/*
 * Parses INI text into an ordered list of sections, each with its ordered pairs, and builds the
 * text again from that list. Loading decodes the bytes and hands them to SetText; saving encodes
 * what Text gives, so comments, blank lines and spacing of the source are not kept. The typed
 * reads and writes go through ReadString and WriteString, so values are stored as text. Section
 * lookups share achar, a linear search, and garantir adds a section when that search finds none.
 */
#include "base/ovinifile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "base/ansi.h"
#include "base/arquivoatomico.h"

TOvIniFile::TOvIniFile(const QString& arquivo) : arquivo_(arquivo) {
  // The path is kept even when no file exists yet, so UpdateFile has a target for a first save.
  if (QFileInfo::exists(arquivo)) LoadFromFile(arquivo);
}

QString TOvIniFile::Text() const {
  QString out;
  bool primeira = true;
  for (const Secao& s : secoes_) {
    // The extra break goes before each section but the first, so it separates sections without
    // leaving a blank line at the end.
    if (!primeira) out += quebra_;
    primeira = false;
    out += QLatin1Char('[') + s.nome + QLatin1Char(']') + quebra_;
    for (const Par& p : s.pares) out += p.chave + QLatin1Char('=') + p.valor + quebra_;
  }
  return out;
}

void TOvIniFile::SetText(const QString& texto) {
  secoes_.clear();
  // Points into secoes_, whose elements can move when garantir adds one; it stays usable because
  // each header assigns it anew.
  Secao* atual = nullptr;
  QString t = texto;
  if (t.startsWith(QChar(0xFEFF))) t.remove(0, 1);
  const QStringList linhas = t.split(QLatin1Char('\n'));
  linhasDoTexto_ = int(linhas.size());
  // A final line break leaves an empty last piece that is not a line: "a\nb\n" splits into three
  // and counts as two.
  if (linhasDoTexto_ > 0 && linhas.last().isEmpty()) --linhasDoTexto_;
  int numero = 0;
  for (QString linha : linhas) {
    ++numero;
    if (linha.endsWith(QLatin1Char('\r'))) linha.chop(1);
    const QString limpa = linha.trimmed();
    if (limpa.isEmpty() || limpa.startsWith(QLatin1Char(';'))) continue;
    if (limpa.startsWith(QLatin1Char('[')) && limpa.endsWith(QLatin1Char(']'))) {
      atual = &garantir(limpa.mid(1, limpa.size() - 2).trimmed());
      // A repeated header continues the first section of that name, which keeps its first line
      // number.
      if (atual->linha == 0) atual->linha = numero;
      continue;
    }
    // Keys above the first header belong to no section and are dropped.
    if (!atual) continue;
    // Only the first "=" splits, so "a=b=c" gives key "a" with value "b=c"; a line without one
    // becomes a key with an empty value.
    const int eq = int(linha.indexOf(QLatin1Char('=')));
    const QString chave = (eq < 0 ? linha : linha.left(eq)).trimmed();
    const QString valor = eq < 0 ? QString() : linha.mid(eq + 1).trimmed();
    if (chave.isEmpty()) continue;
    bool achou = false;
    for (Par& p : atual->pares)
      if (p.chave.compare(chave, Qt::CaseInsensitive) == 0) {
        p.valor = valor;  // a repeated key: the later line wins
        achou = true;
        break;
      }
    if (!achou) atual->pares.push_back({chave, valor});
  }
}

bool TOvIniFile::LoadFromFile(const QString& arquivo, Codificacao cod) {
  // Set before opening, so FileName and UpdateFile use this path even after a failed load.
  arquivo_ = arquivo;
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly)) {
    secoes_.clear();
    return false;
  }
  const QByteArray bytes = f.readAll();
  QString texto;
  if (cod == Codificacao::Ansi) {
    texto = AnsiParaTexto(bytes);
  } else {
    // Stateless makes a sequence cut off at the end of the bytes count as an error, which the
    // fallback below relies on.
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    texto = dec.decode(bytes);
    if (dec.hasError() && cod == Codificacao::Automatica) texto = AnsiParaTexto(bytes);
  }
  SetText(texto);
  return true;
}

bool TOvIniFile::SaveToFile(const QString& arquivo, Codificacao cod) const {
  const QString texto = Text();
  return GravarArquivoAtomico(arquivo, cod == Codificacao::Ansi ? ConverterParaAnsi(texto) : texto.toUtf8());
}

// Saves as UTF-8 by SaveToFile's default, whatever encoding the load found.
bool TOvIniFile::UpdateFile() const { return !arquivo_.isEmpty() && SaveToFile(arquivo_); }

const TOvIniFile::Secao* TOvIniFile::achar(const QString& secao) const {
  for (const Secao& s : secoes_)
    if (s.nome.compare(secao, Qt::CaseInsensitive) == 0) return &s;
  return nullptr;
}

TOvIniFile::Secao* TOvIniFile::achar(const QString& secao) {
  // The cast only takes off the const added here, since this overload runs on a non-const object.
  return const_cast<Secao*>(static_cast<const TOvIniFile*>(this)->achar(secao));
}

int TOvIniFile::LinhaDaSecao(const QString& secao) const {
  const Secao* s = achar(secao);
  return s ? s->linha : 0;
}

TOvIniFile::Secao& TOvIniFile::garantir(const QString& secao) {
  if (Secao* s = achar(secao)) return *s;
  // Adding can reallocate the vector and invalidate references to sections obtained earlier. linha
  // starts at 0, and only SetText gives it a number.
  secoes_.push_back({secao, {}});
  return secoes_.back();
}

QString TOvIniFile::ReadString(const QString& secao, const QString& chave, const QString& padrao) const {
  if (const Secao* s = achar(secao))
    for (const Par& p : s->pares)
      if (p.chave.compare(chave, Qt::CaseInsensitive) == 0) return p.valor;
  return padrao;
}

void TOvIniFile::WriteString(const QString& secao, const QString& chave, const QString& valor) {
  Secao& s = garantir(secao);
  for (Par& p : s.pares)
    if (p.chave.compare(chave, Qt::CaseInsensitive) == 0) {
      p.valor = valor;
      return;
    }
  s.pares.push_back({chave, valor});
}

qint64 TOvIniFile::ReadInteger(const QString& secao, const QString& chave, qint64 padrao) const {
  const QString v = ReadString(secao, chave).trimmed();
  if (v.isEmpty()) return padrao;
  bool ok = false;
  qint64 r;
  // "$1F" and "0x1F" both give 31; the prefix is cut off before the conversion.
  if (v.startsWith(QLatin1Char('$')))
    r = v.mid(1).toLongLong(&ok, 16);
  else if (v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    r = v.mid(2).toLongLong(&ok, 16);
  else
    r = v.toLongLong(&ok, 10);
  return ok ? r : padrao;
}

void TOvIniFile::WriteInteger(const QString& secao, const QString& chave, qint64 valor) {
  WriteString(secao, chave, QString::number(valor));
}

bool TOvIniFile::ReadBool(const QString& secao, const QString& chave, bool padrao) const {
  const QString v = ReadString(secao, chave).trimmed();
  if (v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
  if (v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
  // The default travels as 1 or 0, so an absent or unreadable value comes back as padrao.
  return ReadInteger(secao, chave, padrao ? 1 : 0) != 0;
}

void TOvIniFile::WriteBool(const QString& secao, const QString& chave, bool valor) {
  WriteString(secao, chave, valor ? QStringLiteral("1") : QStringLiteral("0"));
}

double TOvIniFile::ReadFloat(const QString& secao, const QString& chave, double padrao) const {
  QString v = ReadString(secao, chave).trimmed();
  if (v.isEmpty()) return padrao;
  // "1,5" reads as 1.5, but "1.234,5" ends up with two points, fails to convert and gives the
  // default.
  v.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double r = v.toDouble(&ok);
  return ok ? r : padrao;
}

void TOvIniFile::WriteFloat(const QString& secao, const QString& chave, double valor) {
  WriteString(secao, chave, FloatToStrGeral(valor, fs_));
}

bool TOvIniFile::SectionExists(const QString& secao) const { return achar(secao) != nullptr; }

bool TOvIniFile::ValueExists(const QString& secao, const QString& chave) const {
  if (const Secao* s = achar(secao))
    for (const Par& p : s->pares)
      if (p.chave.compare(chave, Qt::CaseInsensitive) == 0) return true;
  return false;
}

QStringList TOvIniFile::ReadSections() const {
  QStringList out;
  for (const Secao& s : secoes_) out << s.nome;
  return out;
}

QStringList TOvIniFile::ReadSection(const QString& secao) const {
  QStringList out;
  if (const Secao* s = achar(secao))
    for (const Par& p : s->pares) out << p.chave;
  return out;
}

QStringList TOvIniFile::ReadSectionValues(const QString& secao) const {
  QStringList out;
  if (const Secao* s = achar(secao))
    for (const Par& p : s->pares) out << p.chave + QLatin1Char('=') + p.valor;
  return out;
}

void TOvIniFile::EraseSection(const QString& secao) {
  for (auto it = secoes_.begin(); it != secoes_.end(); ++it)
    if (it->nome.compare(secao, Qt::CaseInsensitive) == 0) {
      // erase invalidates the iterator, so the loop must end here; garantir keeps section names
      // unique, so no second match remains.
      secoes_.erase(it);
      return;
    }
}

void TOvIniFile::DeleteKey(const QString& secao, const QString& chave) {
  if (Secao* s = achar(secao))
    for (auto it = s->pares.begin(); it != s->pares.end(); ++it)
      if (it->chave.compare(chave, Qt::CaseInsensitive) == 0) {
        s->pares.erase(it);
        return;
      }
}
