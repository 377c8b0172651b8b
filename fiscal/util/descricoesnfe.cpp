// Wording of the NF-e coded fields as the DANFE prints them.
#include "fiscal/util/enumeracoesnfe.h"
#include "fiscal/util/tabelacodigos.h"

namespace {

// Turns coded values into the text to print, using tables that pair a code with its wording. Enum
// values are looked up directly, while vehicle codes that arrive as numbers or as text go through
// descricaoNumerica, which also words a code that has no entry. Codes held as text are first read
// as a number by inteiroOuZero. The freight modality and the VIN condition have branches of their
// own, because the first depends on the layout version and the second is a letter. The functions
// keep no state, so they can be called in any order.
constexpr TParTexto<TfisTipoOperacao> kTipoOperacaoDescricao[] = {
    {toVendaConcessionaria, "1-VENDA CONCESSIONÁRIA"},
    {toFaturamentoDireto, "2-FAT. DIRETO CONS. FINAL"},
    {toVendaDireta, "3-VENDA DIRETA"},
    {toOutros, "0-OUTROS"}};

constexpr TParTexto<TfisCondicaoVeiculo> kCondicaoVeiculoDescricao[] = {
    {cvAcabado, "1-ACABADO"}, {cvInacabado, "2-INACABADO"}, {cvSemiAcabado, "3-SEMI-ACABADO"}};

constexpr TParTexto<TfisTipoArma> kTipoArmaDescricao[] = {{taUsoPermitido, "0-USO PERMITIDO"},
                                                          {taUsoRestrito, "1-USO RESTRITO"}};

// Holds only the modalities whose wording is the same in all versions. The issuer's and the
// recipient's are answered in ModalidadeFreteParaDescricao before this table is consulted.
constexpr TParTexto<TfisModalidadeFrete> kFreteComum[] = {{mfContaTerceiros, "2 - TERCEIROS"},
                                                          {mfProprioRemetente, "3 - PROP/REMT"},
                                                          {mfProprioDestinatario, "4 - PROP/DEST"},
                                                          {mfSemFrete, "9 - SEM FRETE"}};

// The codes jump from 4 to 9, so a row is found by its key and not by its position. Zero is a real
// code here, with its own wording.
constexpr TParTexto<int> kRestricao[] = {{0, "0-NÃO HÁ"},
                                         {1, "1-ALIENAÇÃO FIDUCIÁRIA"},
                                         {2, "2-RESERVA DE DOMICÍLIO"},
                                         {3, "3-RESERVA DE DOMÍNIO"},
                                         {4, "4-PENHOR DE VEÍCULOS"},
                                         {9, "9-OUTRAS"}};

// The keys are plain numbers and the leading zero exists only in the wording, so a species of 2
// prints as "02-CARGA".
constexpr TParTexto<int> kEspecie[] = {{1, "01-PASSAGEIRO"}, {2, "02-CARGA"},  {3, "03-MISTO"},
                                       {4, "04-CORRIDA"},    {5, "05-TRAÇÃO"}, {6, "06-ESPECIAL"},
                                       {7, "07-COLEÇÃO"}};

constexpr TParTexto<int> kTipoVeiculo[] = {{1, "01-BICICLETA"},
                                           {2, "02-CICLOMOTOR"},
                                           {3, "03-MOTONETA"},
                                           {4, "04-MOTOCICLETA"},
                                           {5, "05-TRICICLO"},
                                           {6, "06-AUTOMÓVEL"},
                                           {7, "07-MICROONIBUS"},
                                           {8, "08-ONIBUS"},
                                           {9, "09-BONDE"},
                                           {10, "10-REBOQUE"},
                                           {11, "11-SEMI-REBOQUE"},
                                           {12, "12-CHARRETE"},
                                           {13, "13-CAMIONETA"},
                                           {14, "14-CAMINHÃO"},
                                           {15, "15-CARROÇA"},
                                           {16, "16-CARRO DE MÃO"},
                                           {17, "17-CAMINHÃO TRATOR"},
                                           {18, "18-TRATOR DE RODAS"},
                                           {19, "19-TRATOR DE ESTEIRAS"},
                                           {20, "20-TRATOR MISTO"},
                                           {21, "21-QUADRICICLO"},
                                           {22, "22-CHASSI/PLATAFORMA"},
                                           {23, "23-CAMINHONETE"},
                                           {24, "24-SIDE-CAR"},
                                           {25, "25-UTILITÁRIO"},
                                           {26, "26-MOTOR-CASA"}};

// There must be no row for 0: inteiroOuZero returns 0 for text it can't read, and such a row would
// give that text a colour. The same holds for kCombustivel.
constexpr TParTexto<int> kCor[] = {
    {1, "01-AMARELO"}, {2, "02-AZUL"},    {3, "03-BEGE"},      {4, "04-BRANCA"},
    {5, "05-CINZA"},   {6, "06-DOURADA"}, {7, "07-GRENÁ"},     {8, "08-LARANJA"},
    {9, "09-MARROM"},  {10, "10-PRATA"},  {11, "11-PRETA"},    {12, "12-ROSA"},
    {13, "13-ROXA"},   {14, "14-VERDE"},  {15, "15-VERMELHA"}, {16, "16-FANTASIA"}};

constexpr TParTexto<int> kCombustivel[] = {{1, "01-ÁLCOOL"},
                                           {2, "02-GASOLINA"},
                                           {3, "03-DIESEL"},
                                           {4, "04-GASOGÊNIO"},
                                           {5, "05-GÁS METANO"},
                                           {6, "06-ELETRICO/F INTERNA"},
                                           {7, "07-ELETRICO/F EXTERNA"},
                                           {8, "08-GASOLINA/GNC"},
                                           {9, "09-ÁLCOOL/GNC"},
                                           {10, "10-DIESEL / GNC"},
                                           {11, "11-VIDE CAMPO OBSERVAÇÃO"},
                                           {12, "12-ÁLCOOL/GNV"},
                                           {13, "13-GASOLINA/GNV"},
                                           {14, "14-DIESEL/GNV"},
                                           {15, "15-GÁS NATURAL VEICULAR"},
                                           {16, "16-ÁLCOOL/GASOLINA"},
                                           {17, "17-GASOLINA/ÁLCOOL/GNV"},
                                           {18, "18-GASOLINA/ELÉTRICO"}};

// The wording of a number, or the given text followed by the "not defined" word.
QString descricaoNumerica(std::span<const TParTexto<int>> tabela, int numero, const QString& semDescricao,
                          const char* naoDefinido) {
  // An empty result is taken to mean that the code has no row, so a row with empty wording would
  // print as not defined. The fallback joins its two parts without a separator: restriction 5
  // gives "5NÃO DEFINIDO".
  const QString texto = TextoDaTabela(numero, tabela);
  return texto.isEmpty() ? semDescricao + QString::fromUtf8(naoDefinido) : texto;
}

// Reads decimal text, so "04" and "4" both give 4. Empty or non-numeric text gives 0.
int inteiroOuZero(const QString& texto) {
  bool ok = false;
  const int n = texto.toInt(&ok);
  return ok ? n : 0;
}

}  // namespace

// The first two modalities are worded by layout: mfContaDestinatario prints "1 - DESTINATARIO" for
// ve400 and "1 - DEST/REM" for other versions. The rest ignore the version.
QString ModalidadeFreteParaDescricao(TfisModalidadeFrete valor, TfisVersaoDF versao) {
  if (valor == mfContaEmitente)
    return versao == ve400 ? QStringLiteral("0 - REMETENTE") : QStringLiteral("0 - EMITENTE");
  if (valor == mfContaDestinatario)
    return versao == ve400 ? QStringLiteral("1 - DESTINATARIO") : QStringLiteral("1 - DEST/REM");
  return TextoDaTabela(valor, std::span(kFreteComum));
}

// The enum lookups here and in the next two functions add no "not defined" wording; they return
// what TextoDaTabela gives.
QString TipoOperacaoParaDescricao(TfisTipoOperacao valor) {
  return TextoDaTabela(valor, std::span(kTipoOperacaoDescricao));
}

QString CondicaoVeiculoParaDescricao(TfisCondicaoVeiculo valor) {
  return TextoDaTabela(valor, std::span(kCondicaoVeiculoDescricao));
}

QString TipoArmaParaDescricao(TfisTipoArma valor) {
  return TextoDaTabela(valor, std::span(kTipoArmaDescricao));
}

// Matches the exact capital letter, so "r" or an empty text gives "NÃO DEFINIDA". Unlike the
// numeric codes, the unknown value is not repeated in the result.
QString VINParaDescricao(const QString& vin) {
  if (vin == QLatin1String("R")) return QStringLiteral("R-REMARCADO");
  if (vin == QLatin1String("N")) return QStringLiteral("N-NORMAL");
  return QStringLiteral("NÃO DEFINIDA");
}

// The number itself is passed as fallback text, so an unknown code stays visible in print.
QString RestricaoVeiculoParaDescricao(int restricao) {
  return descricaoNumerica(kRestricao, restricao, QString::number(restricao), "NÃO DEFINIDO");
}

// The "not defined" word is passed in by each caller because it has to agree in gender with the
// field: feminine for species and colour, masculine for restriction, type and fuel.
QString EspecieVeiculoParaDescricao(int especie) {
  return descricaoNumerica(kEspecie, especie, QString::number(especie), "NÃO DEFINIDA");
}

QString TipoVeiculoParaDescricao(int tipo) {
  return descricaoNumerica(kTipoVeiculo, tipo, QString::number(tipo), "NÃO DEFINIDO");
}

// The lookup uses the number but the fallback uses the original text, so nothing typed is lost:
// "4" gives "04-BRANCA", "20" gives "20NÃO DEFINIDA" and "XX" gives "XXNÃO DEFINIDA". An empty
// colour gives just "NÃO DEFINIDA".
QString CorVeiculoParaDescricao(const QString& cor) {
  return descricaoNumerica(kCor, inteiroOuZero(cor), cor, "NÃO DEFINIDA");
}

// Works as for the colour: "16" gives "16-ÁLCOOL/GASOLINA", and "19", past the last row, gives
// "19NÃO DEFINIDO".
QString CombustivelParaDescricao(const QString& combustivel) {
  return descricaoNumerica(kCombustivel, inteiroOuZero(combustivel), combustivel, "NÃO DEFINIDO");
}
