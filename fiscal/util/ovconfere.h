#pragma once
// Field checks and conversions that the NF-e writer, the XML generator and reader and the
// DF-e engine apply to single fields. Checks answer true or false (the country check 1, 0
// or -1) and never raise.
#include <QString>
#include <QStringList>

#include "base/tdatetime.h"

// State and municipality.
bool SiglaUFConfere(const QString& uf);  // one of the 27 abbreviations or "EX"
bool CodigoUFConfere(int codigo);        // one of the 27 IBGE codes, 90 or 91
int CodigoIBGEDaUF(const QString& uf);   // 0 for "EX", lower case or unknown
QString UFDoCodigoIBGE(int codigo);      // 90 and 91 give "DF"
bool CodigoMunicipioConfere(int codigo);

// Other documents and codes.
int CodigoPaisConfere(int codigo);  // 1 listed, 0 unlisted with a right digit, -1 wrong
bool InscricaoSUFRAMAConfere(const QString& inscricao);
bool NumeroDIConfere(const QString& numero);
bool NumeroDSIConfere(const QString& numero);
bool NumeroREConfere(const QString& numero);
bool NumeroDrawbackConfere(const QString& numero);
bool NumeroRECOPIConfere(const QString& numero);
bool CodigoNVEConfere(const QString& codigo);
bool ItemListaServicoConfere(int item);  // item without its dot: 101 for 1.01
bool ModeloRefConfere(int modelo, double versao);
bool AnoMesConfere(const QString& anoMes);  // YYMM

// Wrappers of the document validator: true when it reports no error.
bool CNPJCorreto(const QString& cnpj);
bool CPFCorreto(const QString& cpf);
bool CPFouCNPJCorreto(const QString& documento);
bool GTINCorreto(const QString& gtin);
bool PrefixoGTINCorreto(const QString& gtin);
bool IECorreta(const QString& ie, const QString& uf);

// Text ready for an XML field: accents removed when asked, the five XML characters escaped,
// double spaces collapsed when asked, line breaks replaced when asked, characters that an
// XML field cannot hold (control characters) dropped, and both ends trimmed. Characters
// beyond the single-byte code page are kept (the XML is written in UTF-8).
QString TratarTextoXML(bool tratarEspacos, const QString& texto, bool removerAcentos = false,
                       bool substituirQuebras = true, const QString& quebraDeLinha = QStringLiteral(";"));
// The text of an XML field with its escapes (or one CDATA section) undone, trimmed. "&#xNN;"
// is a byte of the single-byte code page, a longer "&#x...;" the Unicode character it names;
// decimal references and "&apos;" stay as they are.
QString DesfazerEscapeXML(const QString& texto);

QString InteiroLarguraFixa(qint64 valor, int largura);  // 7, 3 -> "007"; 12345, 3 -> "345"
QString CodigoTresDigitos(bool ajustar, const QString& texto);
QString DataHoraISO(TDateTime dataHora);  // YYYY-MM-DDThh:nn:ss
bool EhNumero(const QString& texto);

template <typename T>
T EscolherValor(bool condicao, const T& a, const T& b) {
  return condicao ? a : b;
}

// The list is written "|item1|item2|"; true when the tag begins with one of its items.
bool TagNaLista(const QString& tag, const QString& lista);

// A tag list split once and asked many times: `Definir` splits only when the text changed.
class TListaDeTags {
 public:
  void Definir(const QString& lista);
  // Whether "|" followed by an item occurs in "|" followed by the tag (the tag begins with it).
  bool Contem(QStringView tag) const;

 private:
  QString fonte_;
  QStringList itens_;
  bool definida_ = false;
};
// 1-based position of the sub text at or after the start position; 0 when none.
int PosicaoDesde(const QString& subTexto, const QString& texto, int inicio);
