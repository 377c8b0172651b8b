/*
 * Keeps rows of typed values in memory and lets the fields read and write them through the current
 * row. Append or Edit opens a buffer, field writes are converted and land in it, and Post moves it
 * into the stored rows; moving to another row posts a pending buffer first. While the buffer is
 * open, fields read from it, whereas Valor, Texto and Real look only at posted rows. A field holds
 * just a pointer to its table and a column index, so Close and CreateDataSet invalidate field
 * pointers obtained earlier.
 */
#include "fiscal/nfe/danfe/ovtabelamemoria.h"

#include <cmath>

#include "fiscal/util/ovdatas.h"
#include "fiscal/util/ovnumeros.h"

namespace {

QString nomeTipo(TOvTipoCampo t) {
  switch (t) {
    case TOvTipoCampo::ftString:
      return QStringLiteral("texto");
    case TOvTipoCampo::ftFloat:
      return QStringLiteral("real");
    case TOvTipoCampo::ftInteger:
      return QStringLiteral("inteiro");
    case TOvTipoCampo::ftDateTime:
      return QStringLiteral("data-hora");
    case TOvTipoCampo::ftBlob:
      return QStringLiteral("bytes");
    case TOvTipoCampo::ftGraphic:
      return QStringLiteral("imagem");
  }
  return QString();
}

}  // namespace

// ---- Field ---------------------------------------------------------------------------------

TOvCampoMemoria::TOvCampoMemoria(TOvTabelaMemoria* tabela, int indice, TOvDefinicaoCampo def)
    : tabela_(tabela), indice_(indice), def_(std::move(def)) {}

QVariant TOvCampoMemoria::Value() const { return tabela_->lerCampo(indice_); }

// Conversion comes first: a value that does not convert raises before the buffer is touched, and
// the field keeps what it had.
void TOvCampoMemoria::SetValue(const QVariant& v) { tabela_->gravarCampo(indice_, Converte(v)); }

QVariant TOvCampoMemoria::Converte(const QVariant& v) const {
  // Null is accepted by every kind of field and clears it.
  if (!v.isValid() || v.isNull()) return QVariant();
  // Only builds the exception; each caller throws it, so the message names the field and its kind
  // whichever conversion failed.
  const auto erro = [&]() {
    return EConvertError(QStringLiteral("Valor \"%1\" inválido para o campo %2 (%3).")
                             .arg(v.toString(), def_.Nome, nomeTipo(def_.Tipo)));
  };
  switch (def_.Tipo) {
    case TOvTipoCampo::ftString: {
      QString s = v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
      // The size counts QString's UTF-16 units, and zero means no limit. With size 5, "ABCDEFG" is
      // stored as "ABCDE".
      if (def_.Tamanho > 0 && s.size() > def_.Tamanho) s.truncate(def_.Tamanho);
      return s;
    }
    case TOvTipoCampo::ftFloat: {
      if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        // A blank text means no value: it becomes null, not zero and not an error.
        if (s.isEmpty()) return QVariant();
        try {
          return LerValor(s);
        } catch (const EConvertError&) {
          // Replaces the parser's error with one that names the field.
          throw erro();
        }
      }
      bool ok = false;
      const double d = v.toDouble(&ok);
      if (!ok) throw erro();
      return d;
    }
    case TOvTipoCampo::ftInteger: {
      // Rounds to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
      if (v.typeId() == QMetaType::Double) return qint64(std::llround(v.toDouble()));
      bool ok = false;
      const qint64 i =
          v.typeId() == QMetaType::QString ? v.toString().trimmed().toLongLong(&ok) : v.toLongLong(&ok);
      if (!ok) {
        // A blank text fails the conversion above but still means null, as for reals. A text such
        // as "2,5" raises.
        if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()) return QVariant();
        throw erro();
      }
      return i;
    }
    case TOvTipoCampo::ftDateTime: {
      // Each form of date is reduced to the day count as a double, the one form the readers
      // expect.
      if (v.typeId() == QMetaType::QDateTime) return TDateTime::fromQDateTime(v.toDateTime()).value();
      if (v.typeId() == QMetaType::QDate) return TDateTime::fromQDate(v.toDate()).value();
      if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.isEmpty()) return QVariant();
        try {
          return LerDataHora(s, QStringLiteral("DD/MM/YYYY")).value();
        } catch (const EConvertError&) {
          throw erro();
        }
      }
      // Any other value is taken as a day count already; SetAsDateTime relies on this path.
      bool ok = false;
      const double d = v.toDouble(&ok);
      if (!ok) throw erro();
      return d;
    }
    case TOvTipoCampo::ftBlob:
    case TOvTipoCampo::ftGraphic:
      // Stored as UTF-8, the encoding in which AsString reads it back.
      if (v.typeId() == QMetaType::QString) return v.toString().toUtf8();
      return v.toByteArray();
  }
  return QVariant();
}

QString TOvCampoMemoria::AsString() const { return TextoDoValor(def_.Tipo, Value()); }

// Static and independent of the current row, so that Texto can format any posted row with the same
// rules as AsString.
QString TOvCampoMemoria::TextoDoValor(TOvTipoCampo tipo, const QVariant& v) {
  if (v.isNull()) return QString();
  switch (tipo) {
    case TOvTipoCampo::ftString:
      return v.toString();
    case TOvTipoCampo::ftFloat:
      return ValorComSeparador(v.toDouble(), u',');
    case TOvTipoCampo::ftInteger:
      return QString::number(v.toLongLong());
    case TOvTipoCampo::ftDateTime: {
      const TDateTime d(v.toDouble());
      // A time of exactly midnight counts as no time, and only the date is written.
      return d.TimeOf().value() == 0.0 ? DataParaTexto(d) : DataHoraParaTexto(d);
    }
    case TOvTipoCampo::ftBlob:
    case TOvTipoCampo::ftGraphic:
      return QString::fromUtf8(v.toByteArray());
  }
  return QString();
}

double TOvCampoMemoria::AsFloat() const {
  const QVariant v = Value();
  if (v.isNull()) return 0.0;
  // A text is parsed at each reading, so one that is not a number raises here and not when it was
  // stored.
  if (def_.Tipo == TOvTipoCampo::ftString) return LerValor(v.toString());
  if (def_.Tipo == TOvTipoCampo::ftBlob || def_.Tipo == TOvTipoCampo::ftGraphic)
    throw EConvertError(QStringLiteral("O campo %1 não é numérico.").arg(def_.Nome));
  return v.toDouble();
}

qint64 TOvCampoMemoria::AsInteger() const {
  const QVariant v = Value();
  if (v.isNull()) return 0;
  switch (def_.Tipo) {
    case TOvTipoCampo::ftInteger:
      return v.toLongLong();
    case TOvTipoCampo::ftFloat:
    case TOvTipoCampo::ftDateTime:
      // Rounds instead of cutting: 10.4 gives 10 and 10.5 gives 11. For a date-time the fraction
      // is the time of day.
      return qint64(std::llround(v.toDouble()));
    // Texts and bytes must hold a whole number once trimmed: " 12 " gives 12, while "12,5" and an
    // empty text raise.
    default: {
      bool ok = false;
      const qint64 i = AsString().trimmed().toLongLong(&ok);
      if (!ok) throw EConvertError(QStringLiteral("\"%1\" não é um número inteiro.").arg(AsString()));
      return i;
    }
  }
}

TDateTime TOvCampoMemoria::AsDateTime() const {
  const QVariant v = Value();
  if (v.isNull()) return TDateTime();
  if (def_.Tipo == TOvTipoCampo::ftString) return LerDataHora(v.toString(), QStringLiteral("DD/MM/YYYY"));
  if (def_.Tipo == TOvTipoCampo::ftBlob || def_.Tipo == TOvTipoCampo::ftGraphic)
    throw EConvertError(QStringLiteral("O campo %1 não é uma data.").arg(def_.Nome));
  return TDateTime(v.toDouble());
}

QByteArray TOvCampoMemoria::AsBytes() const {
  const QVariant v = Value();
  if (v.isNull()) return QByteArray();
  if (def_.Tipo == TOvTipoCampo::ftBlob || def_.Tipo == TOvTipoCampo::ftGraphic) return v.toByteArray();
  // Fields of the other kinds give the UTF-8 bytes of their text form.
  return AsString().toUtf8();
}

void TOvCampoMemoria::SetAsString(const QString& v) { SetValue(v); }
void TOvCampoMemoria::SetAsFloat(double v) { SetValue(v); }
void TOvCampoMemoria::SetAsInteger(qint64 v) { SetValue(v); }
void TOvCampoMemoria::SetAsDateTime(TDateTime v) { SetValue(v.value()); }
void TOvCampoMemoria::SetAsBytes(const QByteArray& v) { SetValue(v); }

// ---- Table ---------------------------------------------------------------------------------

TOvTabelaMemoria::TOvTabelaMemoria(QString nome) : nome_(std::move(nome)) {}
TOvTabelaMemoria::~TOvTabelaMemoria() = default;

// Names that differ only in case are refused because lookup folds them to one key, where the
// second would hide the first. A table already open is unchanged until the next CreateDataSet.
void TOvTabelaMemoria::AddFieldDef(const QString& nome, TOvTipoCampo tipo, int tamanho) {
  for (const auto& d : defs_)
    if (QString::compare(d.Nome, nome, Qt::CaseInsensitive) == 0)
      throw EOvTabelaMemoria(QStringLiteral("Campo %1 definido duas vezes em %2.").arg(nome, nome_));
  defs_.push_back({nome, tipo, tamanho});
}

void TOvTabelaMemoria::ClearFieldDefs() { defs_.clear(); }

void TOvTabelaMemoria::CreateDataSet() {
  // Also discards the rows, the previous fields and any row not yet posted.
  Close();
  campos_.reserve(defs_.size());
  for (size_t i = 0; i < defs_.size(); ++i) {
    // The field takes its own copy of the definition, so later changes to the definitions do not
    // reach an open table.
    campos_.push_back(std::make_unique<TOvCampoMemoria>(this, int(i), defs_[i]));
    // Two keys per field: "CProd" is entered as "CProd" and as "cprod". The first serves callers
    // using the defined spelling, the second any other mix of case.
    indicePorNome_.insert(defs_[i].Nome, int(i));
    indicePorNome_.insert(defs_[i].Nome.toCaseFolded(), int(i));
  }
  ativo_ = true;
}

// A pending row is dropped, not posted. Closing a closed table does no harm.
void TOvTabelaMemoria::Close() {
  campos_.clear();
  indicePorNome_.clear();
  linhas_.clear();
  buffer_.clear();
  estado_ = Estado::Navegando;
  ativo_ = false;
  atual_ = -1;
  eof_ = bof_ = true;
}

void TOvTabelaMemoria::EmptyDataSet() {
  exigirAtiva("EmptyDataSet");
  linhas_.clear();
  buffer_.clear();
  estado_ = Estado::Navegando;
  atual_ = -1;
  eof_ = bof_ = true;
}

void TOvTabelaMemoria::exigirAtiva(const char* passo) const {
  if (!ativo_)
    throw EOvTabelaMemoria(
        QStringLiteral("%1: a tabela %2 não está aberta.").arg(QString::fromLatin1(passo), nome_));
}

void TOvTabelaMemoria::Append() {
  exigirAtiva("Append");
  if (estado_ != Estado::Navegando) Post();
  // One null per field: the buffer always has the width of the table, and fields the caller skips
  // stay null.
  buffer_.assign(campos_.size(), QVariant());
  estado_ = Estado::Inserindo;
}

void TOvTabelaMemoria::Edit() {
  exigirAtiva("Edit");
  // A row already being appended or edited goes on as it is, keeping what was written so far.
  if (estado_ != Estado::Navegando) return;
  if (atual_ < 0) throw EOvTabelaMemoria(QStringLiteral("Edit: a tabela %1 está vazia.").arg(nome_));
  // Work is done on a copy, so Cancel leaves the stored row as it was.
  buffer_ = linhas_[size_t(atual_)];
  estado_ = Estado::Editando;
}

void TOvTabelaMemoria::Post() {
  exigirAtiva("Post");
  if (estado_ == Estado::Inserindo) {
    linhas_.push_back(std::move(buffer_));
    // The new row becomes the current one, so fields read it after Post.
    atual_ = int(linhas_.size()) - 1;
  } else if (estado_ == Estado::Editando) {
    linhas_[size_t(atual_)] = std::move(buffer_);
  }
  buffer_.clear();
  estado_ = Estado::Navegando;
  eof_ = bof_ = false;
}

// Append does not move the current row, so after Cancel the fields show again the row that was
// current before.
void TOvTabelaMemoria::Cancel() {
  buffer_.clear();
  estado_ = Estado::Navegando;
}

// On an empty table Eof is true at once, so a loop of First, then Next until Eof, does not run.
void TOvTabelaMemoria::First() {
  if (estado_ != Estado::Navegando) Post();
  atual_ = linhas_.empty() ? -1 : 0;
  bof_ = true;
  eof_ = linhas_.empty();
}

void TOvTabelaMemoria::Last() {
  if (estado_ != Estado::Navegando) Post();
  atual_ = int(linhas_.size()) - 1;
  eof_ = true;
  bof_ = linhas_.empty();
}

void TOvTabelaMemoria::Next() {
  // Posting an appended row makes it the current, last row, so the step below then reaches the
  // end.
  if (estado_ != Estado::Navegando) Post();
  bof_ = false;
  if (atual_ + 1 < int(linhas_.size())) {
    ++atual_;
    eof_ = false;
  } else {
    // The end is flagged without leaving the last row: with three rows RecNo goes 0, 1, 2 and
    // stays at 2 when Eof turns true.
    eof_ = true;
  }
}

void TOvTabelaMemoria::Prior() {
  if (estado_ != Estado::Navegando) Post();
  eof_ = false;
  // Mirrors Next: the first row stays current and Bof turns true.
  if (atual_ > 0) {
    --atual_;
    bof_ = false;
  } else {
    bof_ = true;
  }
}

void TOvTabelaMemoria::SetRecNo(int linha) {
  if (estado_ != Estado::Navegando) Post();
  // A row number out of range is ignored and the position kept, although a pending row has been
  // posted by then.
  if (linha < 0 || linha >= int(linhas_.size())) return;
  atual_ = linha;
  eof_ = bof_ = false;
}

int TOvTabelaMemoria::indiceCampo(const QString& nome) const {
  // Callers mostly name a field as it was defined: that spelling is found without folding.
  const auto it = indicePorNome_.constFind(nome);
  if (it != indicePorNome_.cend()) return *it;
  return indicePorNome_.value(nome.toCaseFolded(), -1);
}

// The table owns the field returned; the pointer holds until the table is closed or created again.
TOvCampoMemoria* TOvTabelaMemoria::FindField(const QString& nome) const {
  const int i = indiceCampo(nome);
  return i < 0 ? nullptr : campos_[size_t(i)].get();
}

TOvCampoMemoria& TOvTabelaMemoria::FieldByName(const QString& nome) const {
  TOvCampoMemoria* c = FindField(nome);
  // A closed table has no fields, so every name raises there.
  if (!c) throw EOvTabelaMemoria(QStringLiteral("%1: Campo '%2' não encontrado").arg(nome_, nome));
  return *c;
}

QStringList TOvTabelaMemoria::FieldNames() const {
  QStringList r;
  for (const auto& c : campos_) r << c->FieldName();
  return r;
}

QVariant TOvTabelaMemoria::lerCampo(int indice) const {
  // An open buffer comes before the stored row, which lets a load read back what it has just
  // written.
  if (estado_ != Estado::Navegando) return buffer_[size_t(indice)];
  if (atual_ < 0) return QVariant();
  return linhas_[size_t(atual_)][size_t(indice)];
}

void TOvTabelaMemoria::gravarCampo(int indice, const QVariant& v) {
  // Writing needs Append or Edit first; stored rows are never changed directly.
  if (estado_ == Estado::Navegando)
    throw EOvTabelaMemoria(QStringLiteral("%1: a tabela não está em inserção ou edição (campo %2).")
                               .arg(nome_, campos_[size_t(indice)]->FieldName()));
  buffer_[size_t(indice)] = v;
}

QVariant TOvTabelaMemoria::Valor(int linha, const QString& campo) const {
  const int i = indiceCampo(campo);
  if (i < 0 || linha < 0 || linha >= int(linhas_.size())) return QVariant();
  return linhas_[size_t(linha)][size_t(i)];
}

QString TOvTabelaMemoria::Texto(int linha, const QString& campo) const {
  const int i = indiceCampo(campo);
  // An unknown field gives an empty text; an unknown row does too, through the null that Valor
  // returns.
  if (i < 0) return QString();
  return TOvCampoMemoria::TextoDoValor(campos_[size_t(i)]->DataType(), Valor(linha, campo));
}

double TOvTabelaMemoria::Real(int linha, const QString& campo) const {
  // Unlike AsFloat it does not raise: this is Qt's own conversion, so null gives 0, and so does a
  // text such as "1,5", because Qt expects a decimal point.
  return Valor(linha, campo).toDouble();
}
