#include "fiscal/nfe/leitor.h"

#include <QFile>
#include <QStringDecoder>

#include "base/ansi.h"
#include "base/excecoes.h"
#include "base/tdatetime.h"
#include "fiscal/util/ovconfere.h"
#include "fiscal/util/ovnumeros.h"
#include "fiscal/util/ovtexto.h"

namespace {

// 1-based position of sub in text (0 when none), as the reading rules count.
int pos(const QString& sub, const QString& text) { return int(text.indexOf(sub)) + 1; }

// Upper case of ASCII letters only, so that positions agree with the original text.
QString maiusculasAscii(const QString& s) {
  QString r = s;
  for (QChar& c : r)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
  return r;
}

// Characters [inicio, inicio + n) with 1-based inicio, clamped like a Pascal copy.
QString copia(const QString& s, int inicio, int n) {
  if (inicio < 1) inicio = 1;
  if (n <= 0 || inicio > s.size()) return QString();
  return s.mid(inicio - 1, n);
}

int inteiroDoTrecho(const QString& s, int inicio, int n, const QString& tag, const QString& conteudo) {
  bool ok = false;
  const int v = copia(s, inicio, n).toInt(&ok);
  if (!ok)
    throw EConvertError(QStringLiteral("'") + copia(s, inicio, n) +
                        QStringLiteral("' não é um número válido (") + tag + QStringLiteral(": ") + conteudo +
                        QLatin1Char(')'));
  return v;
}

TDateTime montarData(int a, int m, int d, int h, int n, int s, const QString& conteudo) {
  TDateTime data, hora;
  if (!TDateTime::TryEncodeDate(a, m, d, data) && !(a == 0 && m == 0 && d == 0))
    throw EConvertError(QStringLiteral("Data inválida: ") + conteudo);
  if (!TDateTime::TryEncodeTime(h, n, s, 0, hora))
    throw EConvertError(QStringLiteral("Hora inválida: ") + conteudo);
  return TDateTime(data.value() + hora.value());
}

}  // namespace

TLeitor::TLeitor() {
  for (int i = 0; i < 11; ++i) FNivel.append(QString());
}

bool TLeitor::CarregarArquivo(const QString& CaminhoArquivo) {
  QFile f(CaminhoArquivo);
  if (!f.open(QIODevice::ReadOnly))
    throw EOvException(QStringLiteral("Não foi possível abrir o arquivo \"") + CaminhoArquivo +
                       QStringLiteral("\""));
  const QByteArray bytes = f.readAll();
  QString texto;
  if (auto bom = QStringConverter::encodingForData(bytes)) {
    QStringDecoder dec(*bom);
    texto = dec(bytes);
    if (!texto.isEmpty() && texto.front() == QChar(0xFEFF)) texto.remove(0, 1);
  } else {
    texto = AnsiParaTexto(bytes);
  }
  texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList linhas = texto.split(QLatin1Char('\n'));
  if (!linhas.isEmpty() && linhas.back().isEmpty()) linhas.removeLast();
  Arquivo.clear();
  for (const QString& l : linhas) Arquivo += l + QLatin1String("\r\n");
  return true;
}

bool TLeitor::CarregarArquivo(QIODevice& Stream) {
  Arquivo = QString::fromUtf8(Stream.readAll());
  return true;
}

bool TLeitor::CarregarArquivoTexto(const QString& Texto) {
  Arquivo = Texto;
  return true;
}

QString TLeitor::rExtrai(int nivel, const QString& TagInicioIn, const QString& TagFimIn, int item) {
  if (nivel < 1 || nivel > 10) throw std::out_of_range("Nível do leitor fora dos limites (1 a 10)");
  FNivel[0] = Arquivo;
  const QString TagInicio = TagInicioIn.trimmed();
  const QString TagFim = TagFimIn.trimmed().isEmpty() ? TagInicio : TagFimIn.trimmed();
  const int L = TagFim.size();
  const QString fecha = QStringLiteral("</") + TagFim + QLatin1Char('>');
  const QString fechaPrefixo = QStringLiteral("</") + TagFim + QLatin1Char(':');

  QString Texto = FNivel[nivel - 1];
  Grupo.clear();

  for (int k = 1; k < item; ++k) {
    const int p = pos(fecha, Texto);
    Texto = copia(Texto, p + L + 3, int(Texto.size()));
  }

  int p = pos(fecha, Texto);
  if (p == 0) p = pos(fechaPrefixo, Texto);
  Texto = copia(Texto, 1, p + L + 3);

  int i = pos(QLatin1Char('<') + TagInicio + QLatin1Char('>'), Texto);
  if (i == 0) i = pos(QLatin1Char('<') + TagInicio + QLatin1Char(' '), Texto);
  if (i == 0) i = pos(QLatin1Char('<') + TagInicio + QLatin1Char(':'), Texto);
  if (i == 0) return QString();

  Texto = copia(Texto, i, int(Texto.size()));
  p = pos(fecha, Texto);
  if (p == 0) p = pos(fechaPrefixo, Texto);
  QString grupo = copia(Texto, 1, p + L + 2);
  while (!grupo.isEmpty() && grupo.back().isSpace()) grupo.chop(1);

  FNivel[nivel] = grupo;
  Grupo = grupo;
  return grupo;
}

QVariant TLeitor::rCampo(TfisTipoCampo Tipo, const QString& TAG, const QString& TAGparada) {
  const QString T = maiusculasAscii(TAG.trimmed());
  const QString G = maiusculasAscii(Grupo);
  const QString fecha = QStringLiteral("</") + T + QLatin1Char('>');

  const int i = pos(QLatin1Char('<') + T + QLatin1Char('>'), G);
  int j;
  if (!TAGparada.trimmed().isEmpty()) {
    j = pos(QLatin1Char('<') + maiusculasAscii(TAGparada.trimmed()) + QLatin1Char('>'), G);
    if (j == 0) j = i;
  } else {
    j = pos(fecha, G);
  }

  QString conteudo;
  if (i <= j) {
    int inicio;
    if (i > 0) {
      inicio = i + int(T.size()) + 2;
    } else {
      inicio = PosLast(QStringLiteral(">"), copia(Grupo, 1, j)) + 1;
    }
    const int fim = pos(fecha, G);
    if (fim > 0 && fim >= inicio) conteudo = copia(Grupo, inicio, fim - inicio).trimmed();
  }

  switch (Tipo) {
    case tcStr:
      return DesfazerEscapeXML(conteudo);
    case tcEsp:
      return conteudo;
    case tcInt: {
      bool ok = false;
      const int v = ExtrairAlgarismos(conteudo).toInt(&ok);
      return ok ? v : 0;
    }
    case tcDe2:
    case tcDe3:
    case tcDe4:
    case tcDe6:
    case tcDe10:
      return conteudo.isEmpty() ? 0.0 : LerValorOuPadrao(conteudo, 0.0);
    default:
      break;
  }

  if (Tipo == tcBoolStr || Tipo == tcStrOrig || Tipo == tcNumStr)
    throw EOvException(QStringLiteral("Tag <") + T + QStringLiteral("> com conteúdo inválido. ") + conteudo);

  if (conteudo.isEmpty()) return 0.0;
  auto n = [&](int ini, int tam) { return inteiroDoTrecho(conteudo, ini, tam, T, conteudo); };
  switch (Tipo) {
    case tcDat:
      return montarData(n(1, 4), n(6, 2), n(9, 2), 0, 0, 0, conteudo).value();
    case tcDatHor:
      if (conteudo.contains(QLatin1Char('/')))
        return montarData(n(7, 4), n(4, 2), n(1, 2), n(11, 2), n(14, 2), n(17, 2), conteudo).value();
      return montarData(n(1, 4), n(6, 2), n(9, 2), n(12, 2), n(15, 2), n(18, 2), conteudo).value();
    case tcHor:
      return montarData(0, 0, 0, n(1, 2), n(4, 2), n(7, 2), conteudo).value();
    case tcDatCFe:
      return montarData(n(1, 4), n(5, 2), n(7, 2), 0, 0, 0, conteudo).value();
    case tcHorCFe:
      return montarData(0, 0, 0, n(1, 2), n(3, 2), n(5, 2), conteudo).value();
    case tcDatVcto:
      return montarData(n(7, 4), n(4, 2), n(1, 2), 0, 0, 0, conteudo).value();
    case tcDatHorCFe:
      return montarData(n(1, 4), n(5, 2), n(7, 2), n(9, 2), n(11, 2), n(13, 2), conteudo).value();
    default:
      break;
  }
  throw EOvException(QStringLiteral("Tag <") + T + QStringLiteral("> com conteúdo inválido. ") + conteudo);
}

QString TLeitor::rCampoCNPJCPF(const QString& TAGparada) {
  QString r = rCampo(tcStr, QStringLiteral("CNPJ"), TAGparada).toString();
  if (r.trimmed().isEmpty()) r = rCampo(tcStr, QStringLiteral("CPF"), TAGparada).toString();
  return r;
}

QVariant TLeitor::rAtributo(const QString& AtributoIn, const QString& TagIn) {
  const QString Atributo = AtributoIn.trimmed();
  if (Atributo.isEmpty()) return QString();
  const QString Tag = TagIn.trimmed();

  auto posAtributo = [&](int desde) -> int {
    auto busca = [&](const QString& s) {
      const int k = int(Grupo.indexOf(s, qMax(0, desde - 1)));
      return k + 1;
    };
    if (Atributo.endsWith(QLatin1Char('='))) return busca(Atributo);
    int b = busca(Atributo + QLatin1Char('='));
    if (b == 0) b = busca(Atributo + QLatin1Char(' '));
    return b;
  };

  const int a = Tag.isEmpty() ? 0 : pos(Tag, Grupo);
  int b = posAtributo(1);
  if (a > 0 && b < a) b = posAtributo(a);
  if (b == 0) return QString();

  QString R = copia(Grupo, b + int(Atributo.size()), int(Grupo.size())).trimmed();
  const int dq = int(R.indexOf(QLatin1Char('"')));
  const int ap = int(R.indexOf(QLatin1Char('\'')));
  QChar aspa;
  if (dq >= 0 && (ap < 0 || dq < ap))
    aspa = QLatin1Char('"');
  else if (ap >= 0)
    aspa = QLatin1Char('\'');
  else
    return QString();
  R = R.mid(R.indexOf(aspa) + 1).trimmed();
  const int fim = int(R.indexOf(aspa));
  if (fim <= 0) return QString();
  return DesfazerEscapeXML(R.left(fim));
}

int TLeitor::PosLast(const QString& SubStr, const QString& S) {
  if (SubStr.isEmpty()) return 0;
  int ultimo = 0;
  int k = int(S.indexOf(SubStr));
  while (k >= 0) {
    ultimo = k + 1;
    k = int(S.indexOf(SubStr, k + 1));
  }
  return ultimo;
}
