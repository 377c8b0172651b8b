// Frame of the text note: header and version test, layout lookup of a field and the
// conversion of its text by type.
#include "fiscal/nfe/nfertxt.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <cmath>
#include <stdexcept>

#include "base/ansi.h"
#include "base/currency.h"
#include "base/excecoes.h"
#include "fiscal/nfe/nfelayouttxt.h"
#include "fiscal/util/ovconfere.h"
#include "fiscal/util/ovnumeros.h"
#include "fiscal/util/ovtexto.h"

namespace {
const QChar kMarca = QChar(0x00A7);    // in front of every line during a read
const QChar kFimNome = QChar(0x00A8);  // ends every field name of a layout line

QString decodificar(const QByteArray& bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
  if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
    auto enc = bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
    QStringDecoder dec(enc);
    return dec(bytes.mid(2));
  }
  return AnsiParaTexto(bytes);
}

[[noreturn]] void falhaCampo(const QString& tag, const QString& conteudo) {
  throw EOvException(QStringLiteral("Erro ao ler o campo ") + tag + QStringLiteral(". Conteúdo inválido = ") +
                     TrechoParaMensagem(conteudo));
}

// The record id of a file line, upper case ("" for a blank line).
QString idDaLinha(const QString& linha) {
  const qsizetype p = linha.indexOf(QLatin1Char('|'));
  return (p < 0 ? linha : linha.left(p)).trimmed().toUpper();
}

// The number of notes the header line declares ("NOTAFISCAL|1|"); -1 when it declares none.
int notasDeclaradas(const QString& cabecalho) {
  for (const QLatin1String marca : {QLatin1String("NOTAFISCAL|"), QLatin1String("NOTA FISCAL|")}) {
    const qsizetype p = cabecalho.indexOf(marca);
    if (p < 0) continue;
    const QString resto = cabecalho.mid(p + marca.size());
    const qsizetype f = resto.indexOf(QLatin1Char('|'));
    const QString n = (f < 0 ? resto : resto.left(f)).trimmed();
    bool ok = false;
    const int v = n.toInt(&ok);
    return ok && !n.isEmpty() ? v : -2;
  }
  return -1;
}

// A file that is not a whole note is refused before anything is read: one note (A record)
// as many as the header declares, every item (H) with its product (I), and the totals (W or
// its sub-records) after the last item. A cut file would otherwise read as a note with fewer items or no
// totals.
void conferirInteireza(const QStringList& linhas) {
  auto incompleto = [](int linha, const QString& o) {
    return EOvException(QStringLiteral("Arquivo TXT incompleto na linha %1: %2").arg(linha).arg(o));
  };
  int notas = 0, ultimoH = -1, ultimoW = -1;
  bool hComI = true;
  for (int i = 1; i < linhas.size(); ++i) {
    const QString id = idDaLinha(linhas[i]);
    if (id.isEmpty()) continue;
    if (id == QLatin1String("A")) {
      // One note per file: the records of a second note would be mixed into the first.
      if (++notas > 1)
        throw EOvException(QStringLiteral("O arquivo contém mais de uma nota (novo registro A na linha %1); "
                                          "importe uma nota por arquivo.")
                               .arg(i + 1));
    } else if (id == QLatin1String("H") || id.startsWith(QLatin1Char('W'))) {
      if (!hComI)
        throw incompleto(i + 1, QStringLiteral("o item do registro H da linha %1 não tem o seu registro I "
                                               "(produto) antes do registro %2.")
                                    .arg(ultimoH + 1)
                                    .arg(id));
      if (id == QLatin1String("H")) {
        ultimoH = i;
        hComI = false;
      } else {
        ultimoW = i;
      }
    } else if (id == QLatin1String("I") && ultimoH > ultimoW) {
      hComI = true;
    }
  }
  const int fim = int(linhas.size());
  if (!hComI)
    throw incompleto(fim,
                     QStringLiteral("o item do registro H da linha %1 não tem o seu registro I (produto).")
                         .arg(ultimoH + 1));
  if (ultimoH < 0) throw incompleto(fim, QStringLiteral("a nota não tem nenhum item (registro H)."));
  if (ultimoW < ultimoH)
    throw incompleto(fim, QStringLiteral("falta o registro W (totais) depois do último item (registro H da "
                                         "linha %1).")
                              .arg(ultimoH + 1));
  const int declaradas = notasDeclaradas(linhas[0]);
  if (declaradas == -2)
    throw EOvException(
        QStringLiteral("Arquivo TXT inválido na linha 1: o número de notas do cabeçalho não é um "
                       "número (\"%1\").")
            .arg(TrechoParaMensagem(linhas[0])));
  if (declaradas >= 0 && declaradas != notas)
    throw EOvException(
        QStringLiteral("Arquivo TXT incompleto na linha 1: o cabeçalho indica %1 nota(s), mas o "
                       "arquivo contém %2.")
            .arg(declaradas)
            .arg(notas));
}

// Digits at [pos, pos+len) of the text (1-based) as a number; -1 when they are not digits.
int numeroEm(const QString& c, int pos, int len) {
  const QString parte = c.mid(pos - 1, len);
  if (parte.size() != len) return -1;
  for (QChar ch : parte)
    if (!ch.isDigit()) return -1;
  return parte.toInt();
}
}  // namespace

bool CabecalhoNotaTXT(const QString& linha) {
  return linha.startsWith(QLatin1String("NOTAFISCAL")) || linha.startsWith(QLatin1String("NOTA FISCAL")) ||
         linha.contains(QLatin1String("NOTAFISCAL|"));
}

bool TNFeRTXT::CarregarArquivo(const QString& caminho) {
  QFileInfo info(caminho);
  if (!info.exists() || !info.isFile()) return false;
  QFile f(caminho);
  if (!f.open(QIODevice::ReadOnly))
    throw EOvException(
        QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(caminho, f.errorString()));
  QString texto = decodificar(f.readAll());
  texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  ConteudoArquivo = texto.split(QLatin1Char('\n'));
  if (!ConteudoArquivo.isEmpty() && ConteudoArquivo.last().isEmpty()) ConteudoArquivo.removeLast();
  return true;
}

int TNFeRTXT::VersaoCentesimos() const { return int(std::lround(NFe.infNFe.Versao() * 100)); }

bool TNFeRTXT::LerTxt() {
  if (ConteudoArquivo.isEmpty()) return false;
  if (!CabecalhoNotaTXT(ConteudoArquivo[0])) return false;
  if (ConteudoArquivo.size() < 2)
    throw EOvException(QStringLiteral("Arquivo TXT sem o registro A na linha 2."));
  const QString versao = ConteudoArquivo[1].mid(2, 4);
  if (versao.isEmpty() || versao.contains(QLatin1Char('|')) ||
      !QStringLiteral("|1.10|2.00|3.10|4.00|").contains(QLatin1Char('|') + versao + QLatin1Char('|')))
    return false;

  conferirInteireza(ConteudoArquivo);
  // A record refused anywhere reads nothing into the note.
  const TNFe antes = NFe;
  try {
    lerRegistros(versao);
  } catch (...) {
    NFe = antes;
    throw;
  }
  return true;
}

void TNFeRTXT::lerRegistros(const QString& versao) {
  LayoutArquivoTXT =
      CarregarLayoutTXT(versao).split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
  FRevisaoIntermediador = false;
  NFe.infNFe.ID = ConteudoArquivo[1].mid(7);
  for (QString& l : ConteudoArquivo) l = kMarca + l + QLatin1Char('|');
  for (QString& l : LayoutArquivoTXT) {
    const int p = l.indexOf(QLatin1Char('>'));
    l = kMarca + (p >= 0 ? l.mid(p + 1) : l).trimmed();
  }
  NFe.infNFe.setVersao(versao.left(1).toInt() + versao.mid(2, 2).toInt() / 100.0);

  for (int i = 1; i < ConteudoArquivo.size(); ++i) {
    const QString& linha = ConteudoArquivo[i];
    const QString id = linha.mid(1, linha.indexOf(QLatin1Char('|')) - 1).trimmed().toUpper();
    try {
      LerRegistro(linhaComRevisao(linha, id));
    } catch (const EOvException& e) {
      throw EOvException(QStringLiteral("Linha %1 (registro %2): %3").arg(i + 1).arg(id, e.Message()));
    } catch (const std::out_of_range&) {
      throw EOvException(QStringLiteral("Linha %1: o registro %2 não tem o grupo a que pertence "
                                        "(item H, DI, exportação ou volume) antes dele.")
                             .arg(i + 1)
                             .arg(id));
    }
  }
}

QString TNFeRTXT::linhaComRevisao(const QString& linha, const QString& id) {
  LinhaRevisao.clear();
  if (id.isEmpty()) return linha;
  // The fields of the line as written (the marker and the closing "|" of the read left out);
  // a closing "|" of the file itself does not count as one more field.
  const QStringList partes = linha.mid(1, linha.size() - 2).split(QLatin1Char('|'));
  qsizetype campos = partes.size() - 1;
  if (campos > 0 && partes.last().isEmpty()) --campos;
  int proprios = -1;  // fields of the version's own line; -1: the version has no such record
  const QString chave = kMarca + id;
  for (const QString& l : LayoutArquivoTXT)
    if (l == chave || l.startsWith(chave + QLatin1Char('|'))) {
      proprios = int(l.count(QLatin1Char('|')));
      break;
    }
  QString lida = linha;
  int previstos = proprios;
  for (const TRevisaoLayoutTXT& r : RevisoesLayoutTXT(NFe.infNFe.VersaoStr().mid(8, 4))) {
    if (r.registro != id || campos < r.minCampos || campos > r.maxCampos) continue;
    if (r.soComIntermediador ? !FRevisaoIntermediador : campos == proprios) continue;
    LinhaRevisao = kMarca + r.linha;
    previstos = int(r.linha.count(QLatin1Char('|')));
    lida = kMarca + r.lidoComo + linha.mid(linha.indexOf(QLatin1Char('|')));
    if (id == QLatin1String("B") && r.linha.contains(QLatin1String("|INDINTERMED")))
      FRevisaoIntermediador = true;
    break;
  }
  // Values beyond the fields of the layout mean the line follows another layout: its values
  // would land in the wrong fields, so the read stops instead.
  if (previstos >= 0)
    for (qsizetype k = previstos + 1; k < partes.size(); ++k)
      if (!partes[k].trimmed().isEmpty())
        throw EOvException(
            QStringLiteral("o registro tem %1 campos, mas o layout %2 prevê %3 (valor a mais: \"%4\").")
                .arg(campos)
                .arg(NFe.infNFe.VersaoStr().mid(8, 4))
                .arg(previstos)
                .arg(TrechoParaMensagem(partes[k].trimmed())));
  return lida;
}

int TNFeRTXT::LocalizarPosicaoTAG(const QString& tag, const QString& linhaLayout) {
  const int p = linhaLayout.indexOf(QLatin1Char('|') + tag.trimmed() + kFimNome);
  if (p < 0) return 0;
  return int(linhaLayout.left(p + 1).count(QLatin1Char('|')));
}

QString TNFeRTXT::RetornarConteudoTag(const QString& tag) const {
  int n = 0;
  const QString chave = kMarca + ID + QLatin1Char('|');
  if (!LinhaRevisao.isEmpty()) {
    n = LocalizarPosicaoTAG(tag.toUpper(), LinhaRevisao);
  } else {
    for (const QString& l : LayoutArquivoTXT) {
      if (l.contains(chave)) {
        n = LocalizarPosicaoTAG(tag.toUpper(), l);
        break;
      }
    }
  }
  int pos = 0;  // 0-based index of the n-th "|"; 0 when n is 0
  if (n > 0) {
    int achados = 0, ultimo = -1;
    for (int i = 0; i < Registro.size(); ++i) {
      if (Registro[i] == QLatin1Char('|')) {
        ultimo = i;
        if (++achados == n) break;
      }
    }
    pos = ultimo < 0 ? 0 : ultimo;
  }
  // Without a position the text starts at the line's own marker, and so reads as empty.
  const int inicio = n > 0 ? pos + 1 : 0;
  const int fim = Registro.indexOf(QLatin1Char('|'), inicio);
  return fim < 0 ? Registro.mid(inicio) : Registro.mid(inicio, fim - inicio);
}

QVariant TNFeRTXT::LerCampo(TfisTipoCampo tipo, const QString& tag) {
  QString c = RetornarConteudoTag(tag);
  int i = 0;
  while (i < c.size() && c[i].unicode() <= 0x20) ++i;
  c = c.mid(i);
  if (c.startsWith(kMarca)) c.clear();
  const bool vazio = c.trimmed().isEmpty();
  try {
    switch (tipo) {
      case tcStr:
        return DesfazerEscapeXML(c).trimmed();
      case tcEsp:
        return c;
      case tcInt: {
        const QString dig = QLatin1Char('0') + ExtrairAlgarismos(c);
        bool ok = false;
        const qlonglong v = dig.toLongLong(&ok);
        if (!ok || v > 2147483647LL) falhaCampo(tag, c);
        return int(v);
      }
      case tcDat:
      case tcDatHor: {
        if (vazio) return 0.0;
        TDateTime d;
        const int a = numeroEm(c, 1, 4), m = numeroEm(c, 6, 2), di = numeroEm(c, 9, 2);
        if (a < 0 || m < 0 || di < 0 || !TDateTime::TryEncodeDate(a, m, di, d)) falhaCampo(tag, c);
        if (tipo == tcDat) return d.value();
        const int h = numeroEm(c, 12, 2), mi = numeroEm(c, 15, 2), s = numeroEm(c, 18, 2);
        TDateTime t;
        if (h < 0 || mi < 0 || s < 0 || !TDateTime::TryEncodeTime(h, mi, s, 0, t)) falhaCampo(tag, c);
        return d.value() + t.value();
      }
      case tcHor: {
        if (vazio) return 0.0;
        const int h = numeroEm(c, 1, 2), mi = numeroEm(c, 4, 2), s = numeroEm(c, 7, 2);
        TDateTime t;
        if (h < 0 || mi < 0 || s < 0 || !TDateTime::TryEncodeTime(h, mi, s, 0, t)) falhaCampo(tag, c);
        return t.value();
      }
      case tcDe2:
      case tcDe3:
      case tcDe4:
      case tcDe10: {
        if (vazio) return 0.0;
        // A number beyond the model's amounts is refused here, with its tag, not where the
        // model takes it.
        const double v = LerValor(QLatin1Char('0') + c.trimmed());
        if (!Currency::CabeNoTipo(v) ||
            (!c.contains(QLatin1Char('e'), Qt::CaseInsensitive) && !Currency::DecimalCabeNoTipo(c.trimmed())))
          falhaCampo(tag, c);
        return v;
      }
      default:
        falhaCampo(tag, c);
    }
  } catch (const EOvException& e) {
    if (e.Message().startsWith(QLatin1String("Erro ao ler o campo "))) throw;
    falhaCampo(tag, c);
  } catch (const std::exception&) {
    falhaCampo(tag, c);
  }
}

int TNFeRTXT::LerInteiroEstrito(const QString& tag) {
  QString c = RetornarConteudoTag(tag);
  if (c.startsWith(kMarca)) c.clear();
  c = c.trimmed();
  if (c.isEmpty()) return 0;
  bool ok = true;
  for (QChar ch : c) ok = ok && ch.isDigit() && ch.unicode() < 128;
  const qlonglong v = ok ? c.toLongLong(&ok) : 0;
  if (!ok || v > 2147483647LL) falhaCampo(tag, c);
  return int(v);
}
