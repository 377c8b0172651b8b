#pragma once
// Root of the program's exceptions: a Portuguese message kept as QString.
#include <QByteArray>
#include <QString>
#include <exception>

class EOvException : public std::exception {
 public:
  explicit EOvException(const QString& message);
  const QString& Message() const { return message_; }
  const char* what() const noexcept override { return utf8_.constData(); }

 private:
  QString message_;
  QByteArray utf8_;
};

// Raised by the text-to-number, text-to-date and hex conversions on invalid input.
class EConvertError : public EOvException {
 public:
  using EOvException::EOvException;
};

// Raised when a value does not fit its type (an amount beyond the range of Currency).
class EEstouroDeValor : public EOvException {
 public:
  using EOvException::EOvException;
};
