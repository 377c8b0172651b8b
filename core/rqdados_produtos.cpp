// Product codes (the next numeric code or an EAN-13 under the store's GS1 prefixes), the
// EAN-13 check digit, the product digest and two small lookups.
#include <QCryptographicHash>
#include <QDir>
#include <QSet>

#include "base/excecoes.h"
#include "base/formato.h"
#include "core/lxquery.h"
#include "core/rqdados.h"

namespace {

double numeroOuZero(const QString& t) {
  bool ok = false;
  const double v = t.trimmed().toDouble(&ok);
  return ok ? v : 0;
}

}  // namespace

bool TRQDados::GeraCodigoAutomaticoProdutos(QString& Codigo, double /*ComecaEm*/) {
  const QString chave = registromestre + QStringLiteral("config");
  const QString contadorChave = QStringLiteral("Digito Inicial de Contagem");
  const bool ean13 =
      lechavestring(chave, QStringLiteral("0"), QStringLiteral("GeraDigitoEan13")) != QLatin1String("0");
  if (ean13) {
    const QString pais = ZeroEsquerda(numeroOuZero(campoconfigstring(QStringLiteral("GTIN_PAIS"))), 3);
    const QString empresaTexto = campoconfigstring(QStringLiteral("GTIN_EMPRESA")).trimmed();
    const int n = empresaTexto.isEmpty() ? 3 : int(empresaTexto.size());
    const QString empresa = ZeroEsquerda(numeroOuZero(empresaTexto), n);
    const int tamanhoItem = 9 - n;
    QSet<QString> emitidos;
    {
      TLXQuery q(this, ZConnection1);
      q.SetSQL(
          QStringLiteral("select  substring(codigo from 1 for 13) as codigo from produtos where  "
                         "substring(codigo from 1 for 3) = :pais  and  substring(codigo from 4 for %1) = "
                         ":empresa order by 1")
              .arg(n));
      q.ParamByName(QStringLiteral("pais")).SetAsString(pais);
      q.ParamByName(QStringLiteral("empresa")).SetAsString(empresa);
      q.Open();
      for (q.First(); !q.Eof(); q.Next()) emitidos.insert(q.Fields(0).AsString());
      q.Close();
    }
    double contador = numeroOuZero(lechavestring(chave, QStringLiteral("1"), contadorChave));
    QString codigo;
    do {
      contador += 1;
      codigo = pais + empresa + ZeroEsquerda(contador, tamanhoItem);
      codigo += DigitoEAN13(codigo);
    } while (emitidos.contains(codigo));
    gravachavestring(chave, FloatToStrGeral(contador, FormatoBrasil()), contadorChave);
    Codigo = codigo;
    return true;
  }

  double proximo = 0;
  const int loja = TBConfig->Active() ? TBConfig->FieldByName(QStringLiteral("CODLOJA")).AsInteger() : 0;
  try {
    // A code that is not a number makes the highest code unknown.
    IBOQuery1->Close();
    IBOQuery1->SetSQL(
        QStringLiteral("select first 1 codigo from produtos where coalesce(cancelado,0)=0 and "
                       "coalesce(codloja,0)=:codloja and (codigo not starting with '789') and "
                       "not (trim(codigo) similar to '[0-9]+([.][0-9]*)?')"));
    IBOQuery1->ParamByName(QStringLiteral("codloja")).SetAsInteger(loja);
    IBOQuery1->Open();
    const bool alfanumerico = !IBOQuery1->IsEmpty();
    IBOQuery1->Close();
    if (alfanumerico) throw EConvertError(QStringLiteral("código de produto não numérico"));
    IBOQuery1->Close();
    IBOQuery1->SetSQL(
        QStringLiteral("select max(cast(codigo as float))+1 codigo from produtos where "
                       "coalesce(cancelado,0)=0 and coalesce(codloja,0)=:codloja and (codigo not "
                       "starting with '789')"));
    IBOQuery1->ParamByName(QStringLiteral("codloja")).SetAsInteger(loja);
    IBOQuery1->Open();
    proximo = IBOQuery1->Fields(0).AsFloat();
    IBOQuery1->Close();
  } catch (const std::exception&) {
    try {
      IBOQuery1->Close();
    } catch (...) {
    }
    messagedlgs(QStringLiteral(
                    "Erro ao Gerar código dos produtos.\r\nAlgum produto tem código do tipo string.\r\n\r\n"
                    "Deseja arrumar os códigos agora?"),
                mtWarning, {mbYes, mbNo});
    throw EAbortSilencioso();
  }
  const double contador = numeroOuZero(lechavestring(chave, QStringLiteral("1"), contadorChave));
  Codigo = FloatToStrGeral(contador >= proximo ? contador : proximo, FormatoBrasil());
  return true;
}

QString TRQDados::DigitoEAN13(const QString& data) {
  int soma = 0;
  int k = int(data.size());
  for (QChar ch : data) {
    const int d = (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) ? ch.unicode() - '0' : 0;
    soma += d * ((k % 2) ? 3 : 1);
    --k;
  }
  return QString::number((10 - soma % 10) % 10);
}

QString TRQDados::md5string(const QString& texto) {
  QByteArray ascii;
  ascii.reserve(texto.size());
  for (QChar ch : texto) ascii.append(ch.unicode() < 128 ? char(ch.unicode()) : '?');
  return QString::fromLatin1(QCryptographicHash::hash(ascii, QCryptographicHash::Md5).toHex());
}

void TRQDados::gravamd5(int ID, const QString& tipo) {
  if (tipo != QLatin1String("produtos")) return;
  TLXQuery q(this, ZConnection1);
  q.SetSQL(QStringLiteral(
      "select codproduto, md5, codigo, tributosaida, precovenda, nome, estoque, dtalteraestoque "
      "from produtos where codproduto=:id"));
  q.ParamByName(QStringLiteral("id")).SetAsInteger(ID);
  q.Open();
  if (!q.IsEmpty()) {
    const zun::data::TField& dt = q.FieldByName(QStringLiteral("dtalteraestoque"));
    const QString data =
        dt.IsNull() ? QString()
                    : FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), dt.AsDateTime(), FormatoBrasil());
    const QString texto = q.FieldByName(QStringLiteral("codigo")).AsString() +
                          q.FieldByName(QStringLiteral("tributosaida")).AsString() +
                          Valor(q.FieldByName(QStringLiteral("precovenda")).AsFloat()) +
                          q.FieldByName(QStringLiteral("nome")).AsString() +
                          Valor(q.FieldByName(QStringLiteral("estoque")).AsFloat()) + data;
    q.Edit();
    q.FieldByName(QStringLiteral("md5")).SetAsString(md5string(texto));
    q.Post();
  }
  q.Close();
}

bool TRQDados::getsystemdirectory(QString& s) {
  // The folder of the system's shared libraries; false when the system has none.
  s = QStringLiteral("/usr/lib");
  if (!QDir(s).exists()) s.clear();
  return !s.isEmpty();
}

QString TRQDados::unidadeproduto(int cod) {
  IBOQuery1->Close();
  IBOQuery1->SetSQL(
      QStringLiteral("select coalesce(u.unidade, 'un') from produtos p left outer join unidades u on "
                     "(u.codunidade = p.codunidade) where p.codproduto=:cod and u.codunidade is not null"));
  IBOQuery1->ParamByName(QStringLiteral("cod")).SetAsInteger(cod);
  IBOQuery1->Open();
  QString u = IBOQuery1->IsEmpty() ? QString() : IBOQuery1->Fields(0).AsString();
  IBOQuery1->Close();
  return u.trimmed().isEmpty() ? QStringLiteral("UN") : u;
}

int TRQDados::ProcuraProduto(int tabelaPreco, const QString& texto) {
  const QString codigo = texto.trimmed();
  if (!codigo.isEmpty()) {
    TLXQuery q(this, ZConnection1);
    q.SetSQL(
        QStringLiteral("select first 1 codproduto from produtos where codigo = :codigo and "
                       "coalesce(codloja, 0) = :codloja order by codproduto"));
    q.ParamByName(QStringLiteral("codigo")).SetAsString(codigo);
    q.ParamByName(QStringLiteral("codloja")).SetAsInteger(varcodigolojaatual);
    q.Open();
    if (!q.IsEmpty()) return q.Fields(0).AsInteger();
  }
  return PesquisaProduto ? PesquisaProduto(tabelaPreco, texto) : 0;
}
