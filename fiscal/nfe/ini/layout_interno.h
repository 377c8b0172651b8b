#pragma once
// Value forms of the note INI layout, shared by its writing and reading halves.
#include <QString>
#include <initializer_list>

#include "base/currency.h"
#include "base/ovinifile.h"
#include "base/tdatetime.h"
#include "fiscal/nfe/ini/layout.h"
#include "fiscal/nfe/nfe.h"

namespace nfeini {

using Chaves = std::initializer_list<const char*>;

// Name of a numbered section: the base and one three-digit position per level.
QString Secao(const char* base, int p1, int p2 = 0, int p3 = 0);

// Writes values in the layout's forms.
class Escrita {
 public:
  explicit Escrita(TOvIniFile& ini) : ini_(ini) {}

  void texto(const QString& secao, const char* chave, const QString& valor);
  void inteiro(const QString& secao, const char* chave, qint64 valor);
  void numero(const QString& secao, const char* chave, Currency valor);
  void real(const QString& secao, const char* chave, double valor);
  void data(const QString& secao, const char* chave, TDateTime valor);
  void dataHora(const QString& secao, const char* chave, TDateTime valor);
  template <class E>
  void codigo(const QString& secao, const char* chave, QString (*conv)(E), E valor) {
    texto(secao, chave, conv(valor));
  }
  // Refuses a list the three-digit positions cannot hold.
  static void conferirTamanho(int quantidade, const char* lista);

 private:
  TOvIniFile& ini_;
};

// Reads values by the layout's rules: keys A > B > C (the first present key wins, even when
// empty), sections X | Y, defaults per key. A value that is present but cannot be read in
// its form raises EConvertError naming the section and the key.
class Leitura {
 public:
  explicit Leitura(const TOvIniFile& ini) : ini_(ini) {}

  bool existe(const QString& secao) const { return ini_.SectionExists(secao); }
  bool tem(const QString& secao, const char* chave) const;
  // X when it exists, otherwise Y.
  QString escolher(const QString& x, const QString& y) const { return existe(x) ? x : y; }

  // The value of the first present key, or the default.
  QString texto(const QString& secao, Chaves chaves, const QString& padrao = QString()) const;
  // True when one of the keys holds a value that is not empty (the assignment-only-when-set rule).
  bool algumPreenchido(const QString& secao, Chaves chaves) const;
  // The first key whose value is not empty, read as an integer (decimal, or "0x" hexadecimal);
  // the default when none is.
  qint64 inteiro(const QString& secao, Chaves chaves, qint64 padrao = 0) const;
  // The value of the first present key (padrao when none) converted as a whole number: empty
  // or no integer raises EConvertError.
  qint64 inteiroObrigatorio(const QString& secao, Chaves chaves, const QString& padrao) const;
  Currency numero(const QString& secao, Chaves chaves, Currency padrao = Currency()) const;
  double real(const QString& secao, Chaves chaves, double padrao = 0) const;
  // "0", empty or absent give zero.
  TDateTime data(const QString& secao, Chaves chaves) const;
  template <class E>
  E codigo(const QString& secao, Chaves chaves, E (*conv)(bool&, const QString&),
           const QString& padrao) const {
    bool ok = false;
    return conv(ok, texto(secao, chaves, padrao));
  }
  // The stop rule of most lists: the key absent, empty or "FIM".
  bool fim(const QString& secao, const char* chave) const;

 private:
  // The present key of the list (nullptr when none) and its value.
  const char* primeira(const QString& secao, Chaves chaves, QString& valor) const;
  [[noreturn]] void erro(const QString& secao, const char* chave, const QString& valor,
                         const char* forma) const;

  const TOvIniFile& ini_;
};

// Text parsing of the value forms; ok false when the text is no such value.
qint64 LerInteiroIni(const QString& texto, bool& ok);
// A decimal number where "." and "," both mark the decimals; with both present, or one of them
// repeated, the last one marks the decimals and the others group thousands ("1.234,56",
// "1,234.56", "1.234.567"); an exponent ("1E-10") is taken.
double LerNumeroIni(const QString& texto, bool& ok);
// The same text as a four-decimal value rounded half to even at the fifth decimal.
Currency LerMoedaIni(const QString& texto, bool& ok);

// Halves of the layout.
void EscreverCabecalho(Escrita& e, const TNFe& nfe);
void EscreverItens(Escrita& e, const TNFe& nfe);
void EscreverFechamento(Escrita& e, const TNFe& nfe);
void LerCabecalho(const Leitura& l, TNFe& nfe, const TNFeIniPadroes& padroes);
void LerItens(const Leitura& l, TNFe& nfe);
void LerFechamento(const Leitura& l, TNFe& nfe);

}  // namespace nfeini
