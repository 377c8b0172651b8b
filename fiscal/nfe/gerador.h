#pragma once
// The one XML writer of the fiscal documents: groups and typed fields, formatted by field
// type, checked against the layout's sizes and occurrences, escaped, optionally indented;
// every problem becomes a formatted alert and writing goes on. A TXT twin of the document
// can be built alongside from a TXT layout.
#include <QString>
#include <QStringList>

#include "base/currency.h"
#include "base/tdatetime.h"
#include "fiscal/nfe/nfeenums.h"
#include "fiscal/util/ovconfere.h"

// A field value of any of the model's types.
class TValorCampo {
 public:
  enum Tipo { Vazio, Texto, Inteiro, Real, Moeda, DataHora, Logico };
  TValorCampo() = default;
  TValorCampo(const QString& v) : tipo_(Texto), texto_(v) {}                  // NOLINT
  TValorCampo(const char* v) : tipo_(Texto), texto_(QString::fromUtf8(v)) {}  // NOLINT
  TValorCampo(int v) : tipo_(Inteiro), inteiro_(v) {}                         // NOLINT
  TValorCampo(qint64 v) : tipo_(Inteiro), inteiro_(v) {}                      // NOLINT
  TValorCampo(double v) : tipo_(Real), real_(v) {}                            // NOLINT
  TValorCampo(Currency v) : tipo_(Moeda), moeda_(v) {}                        // NOLINT
  TValorCampo(TDateTime v) : tipo_(DataHora), real_(v.value()) {}             // NOLINT
  TValorCampo(bool v) : tipo_(Logico), inteiro_(v ? 1 : 0) {}                 // NOLINT

  Tipo tipo() const { return tipo_; }
  // The value as text, as it was given (numbers with a full stop).
  QString toString() const;
  // The value as a number; false when it does not convert.
  bool toDouble(double& out) const;
  bool toInt(qint64& out) const;
  TDateTime toDateTime() const;
  bool isCurrency() const { return tipo_ == Moeda; }
  Currency currency() const { return moeda_; }

 private:
  Tipo tipo_ = Vazio;
  QString texto_;
  qint64 inteiro_ = 0;
  double real_ = 0;
  Currency moeda_;
};

// Options of the generator.
class TGeradorOpcoes {
 public:
  QChar DecimalChar = QLatin1Char('.');
  bool SomenteValidar = false;
  bool IdentarXML = false;
  bool RetirarEspacos = true;
  bool RetirarAcentos = true;
  int TamanhoIdentacao = 3;
  bool SuprimirDecimais = false;
  bool TagVaziaNoFormatoResumido = true;
  QString FormatoAlerta = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
  QString QuebraLinha;
  // Current indentation level.
  int FNivelIdentacao = 0;
};

class TGerador {
 public:
  TGerador() = default;

  QString ArquivoFormatoXML;
  QString ArquivoFormatoTXT;
  QStringList LayoutArquivoTXT;
  QStringList ListaDeAlertas;
  QString FTagNivel;
  QString IDNivel;
  TGeradorOpcoes Opcoes;
  QString Prefixo;
  QString FIgnorarTagNivel;
  QString FIgnorarTagIdentacao;

  // Opening group (TAG: name and attributes), closing group ("/name") or, for a TAG
  // ending in "/", a self-closing element.
  void wGrupo(const QString& TAG, const QString& ID = QString(), bool Identar = true);
  // One element: formatted by Tipo, checked against min/max and the occurrence rule
  // (1 required, 0 optional), escaped when ParseTextoXML.
  void wCampo(TfisTipoCampo Tipo, const QString& ID, const QString& TAG, int min, int max, int ocorrencias,
              const TValorCampo& valor, const QString& Descricao = QString(), bool ParseTextoXML = true,
              const QString& Atributo = QString());
  // A CNPJ or CPF element, chosen by the number of digits.
  void wCampoCNPJCPF(const QString& ID1, const QString& ID2, const QString& CNPJCPF, bool obrigatorio = true,
                     bool PreencheZeros = true);
  void wCampoCNPJ(const QString& ID, const QString& CNPJ, int cPais, bool obrigatorio);
  void wCampoCPF(const QString& ID, const QString& CPF, int cPais, bool obrigatorio);
  // Formats one alert by FormatoAlerta and records it (an empty message records nothing).
  void wAlerta(const QString& ID, const QString& TAG, const QString& Descricao, const QString& Alerta);
  // Appends text unchanged.
  void wTexto(const QString& Texto);
  // Prefixed variants (Prefixo before every element name).
  void wCampoNFSe(TfisTipoCampo Tipo, const QString& ID, const QString& TAG, int min, int max,
                  int ocorrencias, const TValorCampo& valor, const QString& Descricao = QString(),
                  bool ParseTextoXML = true, const QString& Atributo = QString());
  void wGrupoNFSe(const QString& TAG, const QString& ID = QString(), bool Identar = true);

  // TXT twin.
  void gtNivel(const QString& ID);
  void gtCampo(const QString& Tag, const QString& ConteudoProcessado);
  void gtAjustarRegistros(const QString& ID);

  // Writes the XML (UTF-8) or the TXT twin to a file.
  bool SalvarArquivo(const QString& CaminhoArquivo, TfisFormatoGravacao FormatoGravacao = fgXML) const;

 private:
  void acrescentarIdentacao();
  // The two ignore lists, split once while their text stays the same.
  TListaDeTags listaNivel_, listaIdentacao_;
  QString formatarDecimal(const TValorCampo& valor, int casas, bool& vazio, bool& converteu) const;
};

// Alert messages of the generator and the writers.
namespace MsgGerador {
inline QString NenhumValor() { return QStringLiteral("Nenhum valor informado"); }
inline QString TamanhoMenor() { return QStringLiteral("Tamanho menor que o mínimo permitido"); }
inline QString TamanhoMaior() { return QStringLiteral("Tamanho maior que o máximo permitido"); }
inline QString ConteudoInvalido() { return QStringLiteral("Conteúdo inválido"); }
inline QString MaximoOcorrencias(int maximo) {
  return QStringLiteral("Número de ocorrências maior que o máximo permitido - Máximo ") +
         QString::number(maximo);
}
}  // namespace MsgGerador
