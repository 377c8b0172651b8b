/*
 * Turns a product list into the fixed-width lines that the scale programs import and writes them
 * to disk. MontaCargaBalanca chooses the files, screens each product through Escrito and
 * MotivoDeixado, and only then dereferences the optional lines built by the Linha functions, so
 * the screening must stay at least as strict as their own checks. Refused products travel in the
 * same TCargaBalanca, from which MensagemProdutosDeixados makes the message. GravaCargaBalanca
 * then encodes the lines and writes one file after the other.
 */
#include "products/scales/cargabalancas.h"

#include <QDir>
#include <cmath>

#include "base/ansi.h"
#include "base/arquivoatomico.h"

namespace {

constexpr qint64 kMaiorCodigo = 999999;        // the 6-digit code field
constexpr qint64 kMaiorCentavosCad = 9999999;  // the 7-digit price of "CADTXT.TXT"
constexpr qint64 kMaiorCentavosTxItens = 999999;

// Upper case in the Filizola files: the letters a to z only; accented letters stay as they are.
QString MaiusculasAZ(QString texto) {
  for (QChar& c : texto)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
  return texto;
}

QString Coluna(const QString& texto, int largura) {
  return texto.left(largura).leftJustified(largura, QLatin1Char(' '));
}

QString ZerosAEsquerda(qint64 valor, int largura) {
  // arg() pads but does not cut: 123456789 in 6 columns would keep its nine digits and shift the
  // fields after it. The code and the price are therefore range-checked before they get here.
  return QStringLiteral("%1").arg(valor, largura, 10, QLatin1Char('0'));
}

// The product code read as a whole number that fits the code field.
std::optional<qint64> CodigoNumerico(const QString& codigo) {
  const QString t = codigo.trimmed();
  if (t.isEmpty()) return std::nullopt;
  // isDigit() also accepts digits of other scripts, so the comparison with '9' narrows the test to
  // 0 to 9. Signs and inner spaces are refused as well.
  for (QChar c : t)
    if (!c.isDigit() || c.unicode() > '9') return std::nullopt;
  bool ok = false;
  const qint64 v = t.toLongLong(&ok);
  // The value counts, not the length: "0000123" gives 123 and passes, 1000000 does not. A digit
  // string too long for 64 bits leaves ok false.
  if (!ok || v > kMaiorCodigo) return std::nullopt;
  return v;
}

// The price in cents, rounded half away from zero.
qint64 Centavos(Currency preco) {
  const qint64 raw = preco.raw();
  // Raw units in one cent. If the scale were 10000, this would be 100, and a raw 12350 would give
  // (12350 + 50) / 100 = 124. Negative values are negated first because integer division truncates
  // toward zero.
  const qint64 passo = Currency::kEscala / 100;
  return raw >= 0 ? (raw + passo / 2) / passo : -((-raw + passo / 2) / passo);
}

QString NomeDoSetor(const TProdutoBalanca& p, const TSetorCarga& setor) {
  return setor.apenasUm ? setor.nome : p.nomeSetor;
}

// Why a product cannot go into a file of the program ("" when it can).
QString MotivoDeixado(const TProdutoBalanca& p, TProgramaBalanca programa) {
  if (!CodigoNumerico(p.codigo)) return QStringLiteral("o código não é um número de até 6 dígitos");
  // 9999.99 is the highest price for the six digits of "TXITENS.TXT"; "CADTXT.TXT" takes up to
  // 99999.99.
  const qint64 maior = programa == TProgramaBalanca::MGVToledo ? kMaiorCentavosTxItens : kMaiorCentavosCad;
  if (Centavos(p.precoVenda) > maior) return QStringLiteral("o preço não cabe no campo do arquivo");
  return {};
}

bool Escrito(const TProdutoBalanca& p) { return p.precoVenda > Currency(0) && !p.codigo.trimmed().isEmpty(); }

}  // namespace

QString NumeroFixo(int largura, int decimais, double valor) {
  // Eight significant digits, then the fixed notation with the decimals asked.
  const double arredondado = QString::number(valor, 'g', 8).toDouble();
  // With width 7 and 2 decimals, 12.5 becomes "12.50", then "1250" and finally "0001250".
  QString t = QString::number(arredondado, 'f', decimais);
  t.remove(QLatin1Char(','));
  t.remove(QLatin1Char('.'));
  // left() keeps the leading digits, so 1234567 in 6 columns would become "123456", another number
  // altogether.
  return t.left(largura).rightJustified(largura, QLatin1Char('0'));
}

std::optional<QString> LinhaCadTxt(const TProdutoBalanca& p) {
  const auto codigo = CodigoNumerico(p.codigo);
  if (!codigo || Centavos(p.precoVenda) > kMaiorCentavosCad) return std::nullopt;
  // An empty unit still takes one column, or the fields after it would shift.
  const QString tipo = p.pesoUnidade.isEmpty() ? QStringLiteral(" ") : p.pesoUnidade.left(1);
  return NumeroFixo(6, 0, double(*codigo)) + tipo + Coluna(MaiusculasAZ(p.nome), 22) +
         NumeroFixo(7, 2, p.precoVenda.toDouble()) + NumeroFixo(3, 0, p.validade);
}

std::optional<QString> LinhaSetorTxt(const TProdutoBalanca& p, const TSetorCarga& setor,
                                     TProgramaBalanca programa) {
  const auto codigo = CodigoNumerico(p.codigo);
  if (!codigo) return std::nullopt;
  // SmartEditor gets a constant here instead of the product's memory index.
  const QString indice =
      programa == TProgramaBalanca::SmartEditor ? QStringLiteral("0000") : NumeroFixo(4, 0, p.indiceMemoria);
  return Coluna(MaiusculasAZ(NomeDoSetor(p, setor)), 12) + NumeroFixo(6, 0, double(*codigo)) + indice +
         NumeroFixo(3, 0, p.tecla);
}

std::optional<QString> LinhaTxItens(const TProdutoBalanca& p, const TSetorCarga& setor) {
  const auto codigo = CodigoNumerico(p.codigo);
  const qint64 centavos = Centavos(p.precoVenda);
  if (!codigo || centavos < 0 || centavos > kMaiorCentavosTxItens) return std::nullopt;
  const int codSetor = setor.apenasUm ? setor.codigo : p.codSetor;
  // Only "P" gives "0"; "U" and an empty unit both give "1". The name keeps its case here, unlike
  // in the Filizola records.
  return ZerosAEsquerda(codSetor, 2) + QStringLiteral("00") +
         (p.pesoUnidade == QLatin1String("P") ? QStringLiteral("0") : QStringLiteral("1")) +
         ZerosAEsquerda(*codigo, 6) + ZerosAEsquerda(centavos, 6) + ZerosAEsquerda(p.validade, 3) +
         Coluna(p.nome, 25) + QString(175, QLatin1Char(' '));
}

TCargaBalanca MontaCargaBalanca(TProgramaBalanca programa, const std::vector<TProdutoBalanca>& produtos,
                                const TSetorCarga& setor) {
  TCargaBalanca carga;
  if (programa == TProgramaBalanca::MGVToledo) {
    carga.arquivos.push_back({QStringLiteral("TXITENS.TXT"), {}});
  } else {
    // The order matters: the loop below addresses the item file as index 0 and the sector file as
    // index 1. Both exist even if no product is accepted.
    carga.arquivos.push_back({QStringLiteral("CADTXT.TXT"), {}});
    carga.arquivos.push_back({QStringLiteral("SETORTXT.TXT"), {}});
  }
  for (const TProdutoBalanca& p : produtos) {
    if (!Escrito(p)) continue;
    const QString motivo = MotivoDeixado(p, programa);
    if (!motivo.isEmpty()) {
      carga.deixados.push_back({p.codigo.trimmed(), p.nome, motivo});
      continue;
    }
    if (programa == TProgramaBalanca::MGVToledo) {
      carga.arquivos[0].linhas << *LinhaTxItens(p, setor);
    } else {
      carga.arquivos[0].linhas << *LinhaCadTxt(p);
      carga.arquivos[1].linhas << *LinhaSetorTxt(p, setor, programa);
    }
    ++carga.escritos;
  }
  return carga;
}

QString MensagemProdutosDeixados(const TCargaBalanca& carga) {
  if (carga.deixados.empty()) return {};
  QString texto = QStringLiteral("Os produtos abaixo não foram gravados nos arquivos da balança:");
  // The three-argument arg() replaces all markers in one pass, so a "%1" inside a product name
  // stays as text.
  for (const TProdutoDeixado& d : carga.deixados)
    texto += QStringLiteral("\n%1 - %2: %3").arg(d.codigo, d.nome.trimmed(), d.motivo);
  return texto;
}

bool GravaCargaBalanca(const QString& pasta, const TCargaBalanca& carga, QString* erro) {
  for (const TArquivoCarga& arquivo : carga.arquivos) {
    QByteArray bytes;
    for (const QString& linha : arquivo.linhas) bytes += ConverterParaAnsi(linha) + "\r\n";
    // Each file is replaced on its own. A failure stops the loop, and the files written before it
    // keep their new content.
    if (!GravarArquivoAtomico(QDir(pasta).filePath(arquivo.nome), bytes, erro)) return false;
  }
  return true;
}
