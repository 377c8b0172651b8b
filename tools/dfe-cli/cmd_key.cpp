// Subcommands "key" (compose, check and group access keys), "gzip" and "gunzip".
#include <QDate>
#include <QFile>
#include <cstdio>

#include "cliarquivos.h"
#include "clicommand.h"
#include "fiscal/util/ovchaveacesso.h"
#include "fiscal/util/ovcompressao.h"
#include "fiscal/util/ovconfere.h"

namespace {

// The whole text has to be a number: "12a" or an empty text throws, with the field named in the
// message. The handlers here don't catch it, so it reaches ExecutarCli, which prints it and exits
// with 1.
int inteiro(const QString& texto, const char* campo) {
  bool ok = false;
  const int v = texto.toInt(&ok);
  if (!ok)
    throw std::runtime_error(
        QStringLiteral("%1 inválido: %2").arg(QLatin1String(campo), texto).toStdString());
  return v;
}

// The first seven arguments are positional and required. Too few of them, an unknown state or a
// bad date return 2, while a malformed number throws from inteiro and ends in exit code 1.
int runCompose(const QStringList& a) {
  if (a.size() < 7) {
    cliErr(QStringLiteral("uso: key compose UF DATA(AAAA-MM-DD) CNPJ|CPF MODELO SERIE NUMERO TPEMIS [CNF]"));
    return 2;
  }
  // The abbreviation is tried first, and 0 means it was not recognised: "SP" gives 35 at once,
  // while "35" falls through to inteiro. Text that is neither throws there.
  int uf = CodigoIBGEDaUF(a.at(0).toUpper());
  if (uf == 0) uf = inteiro(a.at(0), "UF");
  // A code typed as a number has not been matched with any state yet, so it is checked before it
  // goes into the key.
  if (!CodigoUFConfere(uf)) {
    cliErr(QStringLiteral("UF inválida: ") + a.at(0));
    return 2;
  }
  // An impossible date such as 2024-02-30 doesn't throw; it gives an invalid QDate, which only
  // isValid shows.
  const QDate data = QDate::fromString(a.at(1), Qt::ISODate);
  if (!data.isValid()) {
    cliErr(QStringLiteral("data inválida: ") + a.at(1));
    return 2;
  }
  const int codigo = a.size() > 7 ? inteiro(a.at(7), "CNF") : 0;
  // The order differs from the command line: the model is typed fourth but passed last, after the
  // numeric code.
  cliOut(ComporChaveDFe(uf, TDateTime::fromQDate(data), a.at(2), inteiro(a.at(4), "SERIE"),
                        inteiro(a.at(5), "NUMERO"), inteiro(a.at(6), "TPEMIS"), codigo,
                        inteiro(a.at(3), "MODELO")));
  return 0;
}

int runCheck(const QStringList& a) {
  if (a.isEmpty()) {
    cliErr(QStringLiteral("uso: key check CHAVE"));
    return 2;
  }
  // A key typed in groups reaches here as several arguments; joining them without a separator
  // makes "3524 0112" into "35240112".
  const QString chave = a.join(QString());
  if (!ChaveAcessoConfere(chave)) {
    cliOut(QStringLiteral("Chave inválida"));
    return 1;
  }
  cliOut(QStringLiteral("Chave válida"));
  cliOut(QStringLiteral("cUF=%1 (%2)").arg(UFDaChave(chave)).arg(UFDoCodigoIBGE(UFDaChave(chave))));
  cliOut(QStringLiteral("CNPJ=") + CNPJDaChave(chave));
  cliOut(QStringLiteral("modelo=") + ModeloDaChave(chave));
  cliOut(QStringLiteral("serie=%1").arg(SerieDaChave(chave)));
  cliOut(QStringLiteral("tpEmis=%1").arg(TipoEmissaoDaChave(chave)));
  cliOut(QStringLiteral("cNF=%1").arg(CodigoNumericoDaChave(chave)));
  cliOut(QStringLiteral("cDV=%1").arg(DigitoDaChave(chave)));
  return 0;
}

int runKey(const QStringList& a) {
  // value(0) gives an empty text when nothing was typed, so a bare "key" ends at the usage message
  // instead of reading past the list.
  const QString acao = a.value(0);
  const QStringList resto = a.mid(1);
  if (acao == QLatin1String("compose")) return runCompose(resto);
  if (acao == QLatin1String("check")) return runCheck(resto);
  if (acao == QLatin1String("groups") && !resto.isEmpty()) {
    cliOut(ChaveEmGrupos(resto.join(QString())));
    return 0;
  }
  cliErr(QStringLiteral("uso: key compose|check|groups ..."));
  return 2;
}

// Reads a file, or standard input for "-" or none.
QByteArray lerEntrada(const QString& caminho) {
  QFile f;
  const bool ok = caminho.isEmpty() || caminho == QLatin1String("-")
                      ? f.open(stdin, QIODevice::ReadOnly)
                      : (f.setFileName(caminho), f.open(QIODevice::ReadOnly));
  if (!ok) throw std::runtime_error(QStringLiteral("não foi possível ler %1").arg(caminho).toStdString());
  return f.readAll();
}

// Writes a file (never over the input, atomically), or standard output for "-" or none.
void gravarSaida(const QString& caminho, const QByteArray& dados, const QString& entrada) {
  if (!caminho.isEmpty() && caminho != QLatin1String("-")) {
    // Only a named input is handed over as a path that must not be overwritten; standard input has
    // none to compare.
    const QStringList entradas =
        entrada.isEmpty() || entrada == QLatin1String("-") ? QStringList() : QStringList{entrada};
    GravarSaidaCli(caminho, dados, entradas);
    return;
  }
  QFile f;
  // A short write counts as a failure, just like a failed open.
  if (!f.open(stdout, QIODevice::WriteOnly) || f.write(dados) != dados.size())
    throw std::runtime_error("não foi possível gravar a saída padrão");
}

}  // namespace

static DfeCliCommand cmdKey(
    "key",
    "key compose UF DATA CNPJ MODELO SERIE NUMERO TPEMIS [CNF] | check CHAVE | groups CHAVE"
    " - compõe, confere ou agrupa a chave de acesso",
    runKey);

static DfeCliCommand cmdGzip("gzip", "gzip [ENTRADA|-] [SAIDA|-] - compacta em gzip",
                             [](const QStringList& a) -> int {
                               // The input is read and compressed in full before gravarSaida opens
                               // the output, so a reading error leaves the destination untouched.
                               gravarSaida(a.value(1), ComprimirTextoGZip(lerEntrada(a.value(0))),
                                           a.value(0));
                               return 0;
                             });

static DfeCliCommand cmdGunzip(
    "gunzip", "gunzip [ENTRADA|-] [SAIDA|-] - descompacta gzip, zlib ou a primeira entrada de um zip",
    [](const QStringList& a) -> int {
      gravarSaida(a.value(1), DescomprimirTexto(lerEntrada(a.value(0))), a.value(0));
      return 0;
    });
