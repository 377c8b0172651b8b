/*
 * Appends XML text group by group and field by field, and fills a parallel TXT record text when
 * LayoutArquivoTXT is not empty. A group call writes a tag, moves the indentation level and
 * updates the path kept in FTagNivel; a field call turns a TValorCampo into text by its kind,
 * checks its size, and then hands it to both outputs. A group must be written before its fields,
 * because it sets the IDNivel that gtCampo uses to find the record to fill. Problems do not stop
 * the writing: they are collected in ListaDeAlertas with the current path. gtAjustarRegistros
 * belongs at the end, since it removes the marks by which records are found.
 */
#include "fiscal/nfe/gerador.h"

#include <QFile>
#include <cmath>

#include "fiscal/util/ovconfere.h"
#include "fiscal/util/ovtexto.h"

// ---------- TValorCampo ----------

QString TValorCampo::toString() const {
  switch (tipo_) {
    case Texto:
      return texto_;
    case Inteiro:
      return QString::number(inteiro_);
    case Real:
      return QString::number(real_, 'g', 15);
    case Moeda: {
      // The four places are written first so that the point stops the loop: "100.0000" becomes
      // "100." and then "100", while "12.5000" becomes "12.5".
      QString s = moeda_.toString(4);
      while (s.endsWith(QLatin1Char('0'))) s.chop(1);
      if (s.endsWith(QLatin1Char('.'))) s.chop(1);
      return s;
    }
    case DataHora:
      return QString::number(real_, 'g', 15);
    case Logico:
      return inteiro_ ? QStringLiteral("True") : QStringLiteral("False");
    case Vazio:
      break;
  }
  return QString();
}

// The result tells whether there was a usable number. Text is read with a decimal point whatever
// Opcoes.DecimalChar is, so "12.5" converts and "12,5" gives false with 0.
bool TValorCampo::toDouble(double& out) const {
  switch (tipo_) {
    case Texto: {
      bool ok = false;
      out = texto_.trimmed().toDouble(&ok);
      if (!ok) out = 0;
      return ok;
    }
    case Inteiro:
    case Logico:
      out = double(inteiro_);
      return true;
    case Real:
    case DataHora:
      out = real_;
      return std::isfinite(real_);
    case Moeda:
      out = moeda_.toDouble();
      return true;
    case Vazio:
      break;
  }
  out = 0;
  return false;
}

bool TValorCampo::toInt(qint64& out) const {
  switch (tipo_) {
    case Texto: {
      bool ok = false;
      out = texto_.trimmed().toLongLong(&ok);
      if (!ok) out = 0;
      return ok;
    }
    case Inteiro:
    case Logico:
      out = inteiro_;
      return true;
    case Real:
    case DataHora:
      if (!std::isfinite(real_)) {
        out = 0;
        return false;
      }
      out = qint64(std::llround(real_));
      return true;
    case Moeda:
      out = qint64(std::llround(moeda_.toDouble()));
      return true;
    case Vazio:
      break;
  }
  out = 0;
  return false;
}

// The result of the conversion is ignored on purpose of the date kinds: text that is no number, or
// no value, gives day 0, which wCampo takes as an empty date.
TDateTime TValorCampo::toDateTime() const {
  double d = 0;
  toDouble(d);
  return TDateTime(d);
}

// ---------- TGerador ----------

namespace {

bool comecaComBarra(const QString& tag) { return tag.startsWith(QLatin1Char('/')); }

QString doisDigitos(int v) { return InteiroComZeros(v, 2); }

// Decimal text of a fixed-point amount with exactly `casas` places (4 or fewer are rounded
// by the type itself; more places only add zeros, the amount holds four).
QString moedaComCasas(Currency c, int casas, QChar sep) {
  if (casas <= 4) return c.toString(casas, sep);
  return c.toString(4, sep) + QString(casas - 4, QLatin1Char('0'));
}

QString realComCasas(double v, int casas, QChar sep) {
  QString s = QString::number(v, 'f', casas);
  // Drops the sign of a negative value that rounded to zero. "-0.00" has three zeros and five
  // characters, so 3 + 2 matches; "-0.01" has two zeros and keeps its sign.
  if (s.startsWith(QLatin1Char('-')) && s.count(QLatin1Char('0')) + 2 == s.size()) s.remove(0, 1);
  if (sep != QLatin1Char('.')) s.replace(QLatin1Char('.'), sep);
  return s;
}

}  // namespace

void TGerador::acrescentarIdentacao() {
  // The level can fall below zero through the ignore list, so both factors are held at zero or
  // more and resize never shortens the text.
  const qsizetype n = qMax(0, Opcoes.FNivelIdentacao) * qMax(0, Opcoes.TamanhoIdentacao);
  ArquivoFormatoXML.resize(ArquivoFormatoXML.size() + n, QLatin1Char(' '));
}

void TGerador::wGrupo(const QString& TAG, const QString& ID, bool Identar) {
  // Comes first, so that the attribute handled below is put in the record of this group and not in
  // that of the previous one.
  gtNivel(ID);

  // The first attribute of the group goes to the TXT side.
  if (TAG.contains(QLatin1String("=\"")) || TAG.contains(QLatin1String("= \""))) {
    const int blank = TAG.indexOf(QLatin1Char(' '));
    const int igual = TAG.indexOf(QLatin1Char('='), blank + 1);
    // For det nItem="3" the blank is at 3 and the equals sign at 9, which gives the field name
    // nItem. A tag with no blank before the attribute is passed over.
    if (blank >= 0 && igual > blank) {
      const QString nome = TAG.mid(blank + 1, igual - blank - 1).trimmed();
      gtCampo(nome, TrechoEntreMarcas(TAG, QStringLiteral("\""), QStringLiteral("\"")));
    }
  }

  listaNivel_.Definir(FIgnorarTagNivel);
  if (!listaNivel_.Contem(TAG)) {
    if (!comecaComBarra(TAG)) {
      FTagNivel += QLatin1Char('<');
      FTagNivel += TAG;
      FTagNivel += QLatin1Char('>');
    }
    // A det group is pushed with its attribute, as <det nItem="3">, so a search for <det> would
    // not find it. The path is cut from the first "<det" instead, which also drops whatever was
    // still open inside it. The test looks at three letters, so other closing names that begin
    // with "det" take this branch too.
    if (comecaComBarra(TAG) && QStringView(TAG).mid(1, 3) == QLatin1String("det")) {
      const qsizetype p = FTagNivel.indexOf(QLatin1String("<det"));
      if (p >= 0) FTagNivel.truncate(p);
    } else {
      const QStringView nome = QStringView(TAG).mid(1);
      // The first "<" + name + ">" of the path.
      for (qsizetype p = FTagNivel.indexOf(QLatin1Char('<')); p >= 0;
           p = FTagNivel.indexOf(QLatin1Char('<'), p + 1)) {
        // The whole name and its ">" must match, so that closing "prod" does not remove a longer
        // name that begins the same way. The bound is tested before the character is read.
        const qsizetype fim = p + 1 + nome.size();
        if (fim < FTagNivel.size() && FTagNivel[fim] == QLatin1Char('>') &&
            QStringView(FTagNivel).mid(p + 1, nome.size()) == nome) {
          FTagNivel.remove(p, nome.size() + 2);
          break;
        }
      }
    }
  }

  // A group of the ignore list stands one level further left (this also compensates the
  // level that a self-closing element raises).
  if (Identar) {
    // A closing tag lowers the level before it is written, and an opening tag raises it after, so
    // the two line up and the content stands one level deeper. With Identar false the level stays
    // as it was.
    if (comecaComBarra(TAG)) --Opcoes.FNivelIdentacao;
    listaIdentacao_.Definir(FIgnorarTagIdentacao);
    if (listaIdentacao_.Contem(TAG)) --Opcoes.FNivelIdentacao;
  }

  // In validation mode the path and the level are still kept up, because the alerts of later
  // fields quote the path.
  if (!Opcoes.SomenteValidar) {
    if (Opcoes.IdentarXML) acrescentarIdentacao();
    ArquivoFormatoXML += QLatin1Char('<');
    ArquivoFormatoXML += TAG;
    ArquivoFormatoXML += Opcoes.IdentarXML ? QLatin1String(">\r\n") : QLatin1String(">");
  }

  if (Identar && !comecaComBarra(TAG)) ++Opcoes.FNivelIdentacao;
}

QString TGerador::formatarDecimal(const TValorCampo& valor, int casas, bool& vazio, bool& converteu) const {
  const QChar sep = Opcoes.DecimalChar;
  QString texto;
  if (valor.isCurrency()) {
    const Currency c = valor.currency();
    converteu = true;
    vazio = c.isZero();
    // Whole amounts lose their places, others keep them all: with two places 15.00 gives "15" and
    // 15.50 stays "15.50". The test is on the raw integer, so no binary rounding enters.
    if (Opcoes.SuprimirDecimais && c.raw() % Currency::kEscala == 0)
      texto = QString::number(c.raw() / Currency::kEscala);
    else
      texto = moedaComCasas(c, casas, sep);
    return texto;
  }
  double v = 0;
  converteu = valor.toDouble(v);
  if (!converteu) {
    // A value that cannot be converted counts as zero and is shown with two places, whatever
    // number of places was asked for.
    vazio = true;
    return QStringLiteral("0") + sep + QStringLiteral("00");
  }
  vazio = v == 0;
  // The bound keeps the cast to qint64 within range; larger whole values are written with their
  // places.
  if (Opcoes.SuprimirDecimais && v == std::trunc(v) && std::fabs(v) < 1e15) return QString::number(qint64(v));
  return realComCasas(v, casas, sep);
}

// With ocorrencias 1 an empty field still gets an element; with 0 it is left out of the XML. The
// kind decides both the text and what counts as empty, and the two are kept apart, because a
// padded text may stand for an empty value. Alerts are raised before any output, so validation
// mode yields them as well.
void TGerador::wCampo(TfisTipoCampo Tipo, const QString& IDIn, const QString& TAGIn, int min, int max,
                      int ocorrencias, const TValorCampo& valor, const QString& Descricao, bool ParseTextoXML,
                      const QString& AtributoIn) {
  const QString ID = IDIn.trimmed();
  const QString TAG = TAGIn.trimmed();
  const QString Atributo = AtributoIn.trimmed();
  QString texto;
  bool vazio = false;

  auto casasDe = [](TfisTipoCampo t) {
    switch (t) {
      case tcDe2:
        return 2;
      case tcDe3:
        return 3;
      case tcDe4:
        return 4;
      case tcDe6:
        return 6;
      case tcDe10:
        return 10;
      default:
        return 0;
    }
  };

  switch (Tipo) {
    case tcStr:
      texto = valor.toString().trimmed();
      vazio = texto.isEmpty();
      break;
    case tcStrOrig:
      texto = valor.toString();
      vazio = texto.isEmpty();
      break;
    case tcNumStr:
      texto = valor.toString().trimmed();
      // Emptiness is taken before the padding: an empty value with min 4 becomes "0000" but is
      // still reported and written as empty.
      vazio = texto.isEmpty();
      if (texto.size() < min) texto = QString(min - texto.size(), QLatin1Char('0')) + texto;
      break;
    case tcInt: {
      qint64 n = 0;
      // A value that fails to convert or does not fit an int becomes 0. Zero is empty for an
      // optional field, while a mandatory one writes it padded: 0 with min 3 gives "000".
      if (!valor.toInt(n) || n < INT_MIN || n > INT_MAX) n = 0;
      texto = QString::number(n);
      if (texto.size() < min) texto = QString(min - texto.size(), QLatin1Char('0')) + texto;
      vazio = n == 0 && ocorrencias == 0;
      break;
    }
    case tcDe2:
    case tcDe3:
    case tcDe4:
    case tcDe6:
    case tcDe10: {
      bool zero = false, converteu = false;
      texto = formatarDecimal(valor, casasDe(Tipo), zero, converteu);
      // The limits count digits, and the separator takes one character more. With min 3 and two
      // places, 0.5 gives "0.50", whose four characters meet the raised minimum.
      if (!Opcoes.SuprimirDecimais) {
        ++min;
        ++max;
      }
      if (texto.size() < min) texto = QString(min - texto.size(), QLatin1Char('0')) + texto;
      vazio = zero && ocorrencias == 0;
      break;
    }
    case tcEsp:
      texto = valor.toString().trimmed();
      vazio = valor.toString().isEmpty();
      if (!EhNumero(texto)) wAlerta(ID, TAG, Descricao, MsgGerador::ConteudoInvalido());
      break;
    case tcDat:
    case tcDatCFe:
    case tcDatVcto:
    case tcDatHor: {
      const TDateTime dt = valor.toDateTime();
      // Day 0 means no date, so a value holding just a time, such as 0.75, is empty for these
      // kinds.
      vazio = std::trunc(dt.value()) == 0;
      if (!vazio) {
        const QDate d = dt.toQDate();
        const QString a = InteiroComZeros(d.year(), 4), m = doisDigitos(d.month()), di = doisDigitos(d.day());
        if (Tipo == tcDat)
          texto = a + QLatin1Char('-') + m + QLatin1Char('-') + di;
        else if (Tipo == tcDatCFe)
          texto = a + m + di;
        else if (Tipo == tcDatVcto)
          texto = di + QLatin1Char('/') + m + QLatin1Char('/') + a;
        else
          texto = DataHoraISO(dt);
      }
      break;
    }
    case tcHor:
    case tcHorCFe: {
      const QTime t = valor.toDateTime().toQTime();
      // Midnight cannot be told from a missing time here, so 00:00:00 is treated as empty.
      vazio = t.hour() == 0 && t.minute() == 0 && t.second() == 0;
      if (!vazio) {
        const QString sep = Tipo == tcHor ? QStringLiteral(":") : QString();
        texto = doisDigitos(t.hour()) + sep + doisDigitos(t.minute()) + sep + doisDigitos(t.second());
      }
      break;
    }
    case tcBoolStr: {
      qint64 n = 0;
      // Text is read as a number: "1" gives "true", and text that is no number leaves 0 and gives
      // "false". The field is not empty in either case, so it is written even when optional.
      valor.toInt(n);
      texto = n ? QStringLiteral("true") : QStringLiteral("false");
      vazio = false;
      break;
    }
    case tcDatHorCFe:
      texto.clear();
      vazio = false;
      break;
  }

  // Size and occurrence checks: at most one message.
  QString msg;
  // A minimum of 0 lets a mandatory field be empty without an alert; the CNPJ and CPF methods
  // below rely on this.
  if (ocorrencias == 1 && vazio && min > 0) {
    msg = MsgGerador::NenhumValor();
  } else if (texto.size() < min && !vazio && !texto.isEmpty()) {
    msg = MsgGerador::TamanhoMenor();
  }
  if (texto.size() > max) msg = MsgGerador::TamanhoMaior();
  if (!msg.isEmpty() && msg != MsgGerador::NenhumValor() && !vazio)
    msg += QStringLiteral(" [") + valor.toString() + QLatin1Char(']');
  // Called even without a message, since wAlerta drops blank alerts.
  wAlerta(ID, TAG, Descricao, msg);

  if (Opcoes.SomenteValidar) return;
  // An empty field is passed on too, so that its mark in the record is used up. The TXT side
  // receives the text before any XML escaping.
  gtCampo(TAG, vazio ? QString() : texto);

  QString& x = ArquivoFormatoXML;
  const auto abre = [&] {
    x += QLatin1Char('<');
    x += TAG;
    if (!Atributo.isEmpty()) {
      x += QLatin1Char(' ');
      x += Atributo;
    }
  };
  const auto fecha = [&] {
    x += QLatin1String("</");
    x += TAG;
    x += QLatin1Char('>');
  };
  if (ocorrencias == 1 && vazio) {
    if (Opcoes.IdentarXML) {
      acrescentarIdentacao();
      x += QLatin1Char('<');
      x += TAG;
    } else {
      abre();
    }
    if (Opcoes.TagVaziaNoFormatoResumido) {
      x += QLatin1String("/>");
    } else {
      x += QLatin1Char('>');
      fecha();
    }
    if (Opcoes.IdentarXML) x += QLatin1String("\r\n");
  } else if (ocorrencias == 1 || !vazio) {
    // Numbers, dates and times are made here of digits and separators: nothing to escape.
    const bool textoLivre = Tipo == tcStr || Tipo == tcStrOrig || Tipo == tcNumStr || Tipo == tcEsp ||
                            QLatin1String("&<>\"'").contains(Opcoes.DecimalChar);
    if (Opcoes.IdentarXML) acrescentarIdentacao();
    abre();
    x += QLatin1Char('>');
    // With ParseTextoXML false the text goes in as given, so the caller must supply content that
    // is already valid XML.
    if (ParseTextoXML && textoLivre)
      x += TratarTextoXML(Opcoes.RetirarEspacos, texto, Opcoes.RetirarAcentos, true, QStringLiteral(";"));
    else
      x += texto;
    fecha();
    if (Opcoes.IdentarXML) x += QLatin1String("\r\n");
  }
}

void TGerador::wCampoCNPJCPF(const QString& ID1, const QString& ID2, const QString& CNPJCPF, bool obrigatorio,
                             bool PreencheZeros) {
  QString digitos = ExtrairAlgarismos(CNPJCPF.trimmed());
  int n = digitos.size();
  // The digit count picks the element: 1 to 11 is written as CPF, and none or 12 and more as CNPJ.
  // With PreencheZeros, 9 digits become an 11-digit CPF and 12 digits a 14-digit CNPJ; an empty
  // value is filled with zeros when it is mandatory.
  if (n >= 1 && n <= 11) {
    if (PreencheZeros && n != 11) {
      digitos = CompletarEsquerda(digitos, 11, QLatin1Char('0'));
      n = 11;
    }
    wCampo(tcStr, ID2, QStringLiteral("CPF"), 0, 11, obrigatorio ? 1 : 0, digitos);
    if (!CPFCorreto(digitos))
      wAlerta(ID2, QStringLiteral("CPF"), QStringLiteral("CPF"), MsgGerador::ConteudoInvalido());
  } else {
    if (PreencheZeros && n != 14 && (obrigatorio || n > 0)) {
      digitos = CompletarEsquerda(digitos, 14, QLatin1Char('0'));
      n = 14;
    }
    wCampo(tcStr, ID1, QStringLiteral("CNPJ"), 0, 14, obrigatorio ? 1 : 0, digitos);
    if (n > 0 && !CNPJCorreto(digitos))
      wAlerta(ID1, QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), MsgGerador::ConteudoInvalido());
  }
  // n follows the padding, so this catches lengths that were left as given, such as 9 digits
  // without PreencheZeros. It comes in addition to the alert of the digit check.
  if (n != 0 && n != 11 && n != 14)
    wAlerta(ID1 + QLatin1Char('-') + ID2, QStringLiteral("CNPJ-CPF"), QStringLiteral("CNPJ/CPF"),
            MsgGerador::ConteudoInvalido());
}

void TGerador::wCampoCNPJ(const QString& ID, const QString& CNPJ, int cPais, bool obrigatorio) {
  if (cPais == 1058) {
    const QString digitos = ExtrairAlgarismos(CNPJ.trimmed());
    wCampo(tcEsp, ID, QStringLiteral("CNPJ"), 14, 14, obrigatorio ? 1 : 0, digitos,
           QStringLiteral("CNPJ(MF)"));
    if (!CNPJCorreto(digitos))
      wAlerta(ID, QStringLiteral("CNPJ"), QStringLiteral("CNPJ(MF)"), MsgGerador::ConteudoInvalido());
  } else {
    // For other values of cPais an empty element is written even if obrigatorio is false, and the
    // number passed in is ignored. The zero limits keep it free of alerts.
    wCampo(tcStr, ID, QStringLiteral("CNPJ"), 0, 0, 1, QString());
  }
}

void TGerador::wCampoCPF(const QString& ID, const QString& CPF, int cPais, bool obrigatorio) {
  // Follows the same two paths as wCampoCNPJ, with 11 digits in place of 14.
  if (cPais == 1058) {
    const QString digitos = ExtrairAlgarismos(CPF.trimmed());
    wCampo(tcEsp, ID, QStringLiteral("CPF"), 11, 11, obrigatorio ? 1 : 0, digitos, QStringLiteral("CPF"));
    if (!CPFCorreto(digitos))
      wAlerta(ID, QStringLiteral("CPF"), QStringLiteral("CPF"), MsgGerador::ConteudoInvalido());
  } else {
    wCampo(tcStr, ID, QStringLiteral("CPF"), 0, 0, 1, QString());
  }
}

void TGerador::wAlerta(const QString& ID, const QString& TAG, const QString& Descricao,
                       const QString& Alerta) {
  if (Alerta.trimmed().isEmpty()) return;
  QString s = Opcoes.FormatoAlerta;
  // The marks are replaced one after another in the same string, so a mark that appears in an
  // inserted text is replaced as well if its turn comes later. %TAG% cannot hit %TAGNIVEL%,
  // because its closing percent sign differs.
  s.replace(QLatin1String("%TAGNIVEL%"), FTagNivel);
  s.replace(QLatin1String("%TAG%"), TAG);
  s.replace(QLatin1String("%ID%"), ID);
  s.replace(QLatin1String("%MSG%"), Alerta);
  s.replace(QLatin1String("%DESCRICAO%"), Descricao.trimmed());
  ListaDeAlertas.append(s);
}

// Appends without escaping, indentation or a TXT counterpart, and does so in validation mode too.
void TGerador::wTexto(const QString& Texto) { ArquivoFormatoXML += Texto; }

void TGerador::wCampoNFSe(TfisTipoCampo Tipo, const QString& ID, const QString& TAG, int min, int max,
                          int ocorrencias, const TValorCampo& valor, const QString& Descricao,
                          bool ParseTextoXML, const QString& Atributo) {
  // The name is trimmed before the prefix is joined, because wCampo trims just the ends and a
  // blank between the two would stay in the tag.
  wCampo(Tipo, ID, Prefixo + TAG.trimmed(), min, max, ocorrencias, valor, Descricao, ParseTextoXML, Atributo);
}

void TGerador::wGrupoNFSe(const QString& TAG, const QString& ID, bool Identar) {
  // The slash has to stay in front of the prefix, or wGrupo would take the closing tag for an
  // opening one: "/Rps" with prefix "ns:" becomes "/ns:Rps".
  if (comecaComBarra(TAG))
    wGrupo(QLatin1Char('/') + Prefixo + TAG.mid(1), ID, Identar);
  else
    wGrupo(Prefixo + TAG, ID, Identar);
}

bool TGerador::SalvarArquivo(const QString& CaminhoArquivo, TfisFormatoGravacao FormatoGravacao) const {
  QFile f(CaminhoArquivo);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  // Any format other than fgXML saves the TXT text. An existing file has been emptied by the time
  // this is reached.
  const QString& texto = FormatoGravacao == fgXML ? ArquivoFormatoXML : ArquivoFormatoTXT;
  return f.write(texto.toUtf8()) >= 0;
}

// ---------- TXT twin ----------

void TGerador::gtNivel(const QString& ID) {
  // Set before the early return, so an empty ID also ends the previous record: the fields that
  // follow no longer match it.
  IDNivel = ID.toUpper();
  if (LayoutArquivoTXT.isEmpty() || ID.isEmpty()) return;
  const QString marca = QLatin1Char('<') + IDNivel + QLatin1Char('>');
  for (const QString& linha : LayoutArquivoTXT)
    if (linha.toUpper().contains(marca)) ArquivoFormatoTXT += linha + QLatin1Char('\r');
}

void TGerador::gtCampo(const QString& Tag, const QString& ConteudoProcessado) {
  if (LayoutArquivoTXT.isEmpty()) return;
  const QString marca = QLatin1Char('<') + IDNivel + QLatin1Char('>');
  // A field waiting to be filled stands in the record as bar, name and diaeresis. With value 35,
  // "<B02>B|cUF¨|cNF¨" becomes "<B02>B|35|cNF¨"; the mark is then gone, so a repeated group fills
  // its new line and leaves the finished one alone.
  const QString campo = QLatin1Char('|') + Tag.trimmed().toUpper() + QChar(0x00A8);
  QStringList linhas = ArquivoFormatoTXT.split(QLatin1Char('\r'));
  bool mudou = false;
  for (QString& linha : linhas) {
    if (!linha.contains(marca) || !linha.toUpper().contains(campo)) continue;
    const int p = linha.toUpper().indexOf(campo);
    linha.replace(p, campo.size(), QLatin1Char('|') + ConteudoProcessado);
    mudou = true;
  }
  if (mudou) ArquivoFormatoTXT = linhas.join(QLatin1Char('\r'));
}

void TGerador::gtAjustarRegistros(const QString& ID) {
  if (LayoutArquivoTXT.isEmpty()) return;
  const QChar trema(0x00A8);
  // Untouched records are recognised by being equal to a layout line, so they must go before the
  // id is put in, which would make them differ. That loop runs backwards so that a removal does
  // not shift the lines still to be visited.
  QStringList linhas = ArquivoFormatoTXT.split(QLatin1Char('\r'), Qt::SkipEmptyParts);
  // (1) records in which nothing was filled
  for (int i = linhas.size() - 1; i >= 0; --i)
    if (linhas[i].contains(trema) && LayoutArquivoTXT.contains(linhas[i])) linhas.removeAt(i);
  // (2) the document id
  for (QString& linha : linhas)
    if (linha.indexOf(QLatin1String("^ID^")) > 0) linha.replace(QLatin1String("^ID^"), ID);
  // (3) unfilled fields become empty
  QStringList marcas;
  for (const QString& layout : LayoutArquivoTXT) {
    int p = layout.indexOf(QLatin1Char('|'));
    while (p >= 0) {
      const int t = layout.indexOf(trema, p + 1);
      if (t < 0) break;
      const int proxBarra = layout.indexOf(QLatin1Char('|'), p + 1);
      // Another bar before the diaeresis means that this one opens a fixed or empty column. In
      // "B|x|cUF¨" the search moves from the first bar to the second and takes "|cUF¨" as the
      // mark.
      if (proxBarra >= 0 && proxBarra < t) {
        p = proxBarra;
        continue;
      }
      marcas.append(layout.mid(p, t - p + 1));
      p = layout.indexOf(QLatin1Char('|'), t + 1);
    }
  }
  for (QString& linha : linhas)
    for (const QString& m : marcas) {
      const int p = linha.indexOf(m);
      // The bar is kept so that the later columns hold their places: "B|35|cNF¨" becomes "B|35|".
      if (p >= 0) linha.replace(p, m.size(), QStringLiteral("|"));
    }
  // (4) drop the record id and fix the case of the record name
  for (QString& linha : linhas) {
    const int gt = linha.indexOf(QLatin1Char('>'));
    if (gt < 0) continue;
    // After this cut gtCampo can no longer find the record, so no field may be written afterwards.
    // "<B02>B|35|" becomes "B|35|".
    linha = linha.mid(gt + 1).trimmed();
    const int barra = linha.indexOf(QLatin1Char('|'));
    const QString nome = barra >= 0 ? linha.left(barra) : linha;
    // Names of one or two characters, or ending in a digit, stay as they are; "C02A" becomes
    // "C02a". The name is the start of the line, so its last index is valid in the line too.
    if (nome.size() > 2 && nome != QLatin1String("NOTA FISCAL") && !nome.back().isDigit())
      linha[nome.size() - 1] = nome.back().toLower();
  }
  ArquivoFormatoTXT.clear();
  for (const QString& linha : linhas) ArquivoFormatoTXT += linha + QLatin1Char('\r');
}
