// Subcommands "doc" (check and format a document) and "extenso" (amount in words).
#include <QMap>

#include "clicommand.h"
#include "fiscal/util/ovextenso.h"
#include "fiscal/util/ovvalidador.h"

namespace {

// The map is built on the first call and returned by reference, so that the constFind and cend
// calls in runDoc work on the same container. QMap keeps its keys sorted, which is why the error
// message lists the types alphabetically.
const QMap<QString, TOvValTipoDocto>& tiposDocumento() {
  static const QMap<QString, TOvValTipoDocto> tipos = {{QStringLiteral("CPF"), docCPF},
                                                       {QStringLiteral("CNPJ"), docCNPJ},
                                                       {QStringLiteral("UF"), docUF},
                                                       {QStringLiteral("IE"), docInscEst},
                                                       {QStringLiteral("CHEQUE"), docNumCheque},
                                                       {QStringLiteral("PIS"), docPIS},
                                                       {QStringLiteral("CEP"), docCEP},
                                                       {QStringLiteral("CARTAO"), docCartaoCredito},
                                                       {QStringLiteral("SUFRAMA"), docSuframa},
                                                       {QStringLiteral("GTIN"), docGTIN},
                                                       {QStringLiteral("RENAVAM"), docRenavam},
                                                       {QStringLiteral("EMAIL"), docEmail},
                                                       {QStringLiteral("CNH"), docCNH},
                                                       {QStringLiteral("PREFIXOGTIN"), docPrefixoGTIN},
                                                       {QStringLiteral("CAEPF"), docCAEPF},
                                                       {QStringLiteral("PLACA"), docPlacaMercosul}};
  return tipos;
}

// Returns 2 for wrong usage or an unknown type, 1 for a document that fails validation and 0 for a
// valid one. The validator's message goes to the standard output, since it is the answer asked for
// and not a failure of the command.
int runDoc(const QStringList& a) {
  if (a.size() < 2) {
    cliErr(QStringLiteral("uso: doc TIPO VALOR [UF]  (ou doc TIPO UF VALOR)"));
    return 2;
  }
  const auto it = tiposDocumento().constFind(a.at(0).toUpper());
  if (it == tiposDocumento().cend()) {
    cliErr(QStringLiteral("tipo de documento desconhecido: ") + a.at(0) + QStringLiteral(" (tipos: ") +
           tiposDocumento().keys().join(QLatin1Char(' ')) + QLatin1Char(')'));
    return 2;
  }
  // The UF comes before or after the value: "doc IE SP 110042490114" or "doc IE 110042490114 SP".
  QString valor = a.at(1);
  // With only two arguments this stays empty and is still handed to the validator as the
  // complement.
  QString uf;
  if (a.size() >= 3) {
    // The first of the two is taken as the UF when it has two characters and does not start with a
    // digit. "SP" passes, so 110042490114 becomes the value; in the other order the twelve digits
    // fail the size test and the third argument is the UF. Testing the size first also keeps at(0)
    // off an empty string.
    const bool ufPrimeiro = a.at(1).size() == 2 && !a.at(1).at(0).isDigit();
    uf = ufPrimeiro ? a.at(1) : a.at(2);
    valor = ufPrimeiro ? a.at(2) : a.at(1);
  }
  TOvValidador v;
  v.setTipoDocto(it.value());
  v.setDocumento(valor);
  v.setComplemento(uf);
  if (!v.Validar()) {
    cliOut(v.MsgErro());
    return 1;
  }
  cliOut(QStringLiteral("OK ") + v.Formatar());
  return 0;
}

int runExtenso(const QStringList& a) {
  if (a.size() != 1) {
    cliErr(QStringLiteral("uso: extenso VALOR"));
    return 2;
  }
  bool ok = false;
  const double valor = QString(a.at(0)).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
  if (!ok) {
    cliErr(QStringLiteral("valor inválido: ") + a.at(0));
    return 2;
  }
  TOvExtenso extenso;
  cliOut(extenso.ValorToTexto(valor));
  return 0;
}

DfeCliCommand cmdDoc(
    "doc", "doc TIPO VALOR [UF] - valida um documento (CPF, CNPJ, IE, CEP, GTIN...) e mostra-o formatado",
    &runDoc);
DfeCliCommand cmdExtenso("extenso", "extenso VALOR - escreve um valor em reais por extenso", &runExtenso);

}  // namespace
