// Product codes (the next numeric code or an EAN-13 under the store's GS1 prefixes), the
// EAN-13 check digit, the product digest, the product lookups by code and name and the openers
// of the product search.
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QSet>
#include <memory>

#include "base/excecoes.h"
#include "base/formato.h"
#include "core/abreformularios.h"
#include "core/codigoproduto.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/ui/frmdialogo.h"
#include "platform/ui/uiservicos.h"

namespace {

double numeroOuZero(const QString& t) {
  bool ok = false;
  const double v = t.trimmed().toDouble(&ok);
  return ok ? v : 0;
}

}  // namespace

// Codigo is written only on success. Both branches read the same stored counter, but only the
// EAN-13 branch writes it back. The numeric branch works the next code out again from the products
// table on each call, so calling it twice without saving a product gives the same code.
bool TRQDados::GeraCodigoAutomaticoProdutos(QString& Codigo, double /*ComecaEm*/) {
  const QString chave = registromestre + QStringLiteral("config");
  const QString contadorChave = QStringLiteral("Digito Inicial de Contagem");
  const bool ean13 =
      lechavestring(chave, QStringLiteral("0"), QStringLiteral("GeraDigitoEan13")) != QLatin1String("0");
  if (ean13) {
    const QString pais = ZeroEsquerda(numeroOuZero(campoconfigstring(QStringLiteral("GTIN_PAIS"))), 3);
    const QString empresaTexto = campoconfigstring(QStringLiteral("GTIN_EMPRESA")).trimmed();
    // The company's length comes from the text as typed, before conversion to a number, so leading
    // zeros count: "0123" keeps n = 4. The query below cuts the same n characters out of codigo,
    // so both must use this n.
    const int n = empresaTexto.isEmpty() ? 3 : int(empresaTexto.size());
    const QString empresa = ZeroEsquerda(numeroOuZero(empresaTexto), n);
    // Country (3), company (n) and item (9 - n) make 12 digits, and the check digit is the 13th. A
    // five-digit company leaves four digits for the item.
    const int tamanhoItem = 9 - n;
    // The codes already used under this prefix are read once, so the loop below can test
    // candidates without a query for each one. Cancelled products are included, so their codes are
    // not issued again.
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
    // The counter holds the last number issued, so it is raised before use. With country 789,
    // company 12345 and a counter of 1, the candidate is 789 + 12345 + 0002 with check digit 1,
    // that is 7891234500021. If that code exists the loop moves on to item 3.
    do {
      contador += 1;
      codigo = pais + empresa + ZeroEsquerda(contador, tamanhoItem);
      codigo += DigitoEAN13(codigo);
    } while (emitidos.contains(codigo));
    // The number actually used is saved, including any numbers skipped, so the next call starts
    // after it.
    gravachavestring(chave, FloatToStrGeral(contador, FormatoBrasil()), contadorChave);
    Codigo = codigo;
    return true;
  }

  double proximo = 0;
  const int loja = TBConfig->Active() ? TBConfig->FieldByName(QStringLiteral("CODLOJA")).AsInteger() : 0;
  // The largest code of the store read as a number; a code that is not one makes it unknown.
  bool alfanumerico = false;
  {
    TLXQuery q(this, ZConnection1);
    // Codes starting with 789 are left out so that a 13-digit barcode does not become the maximum
    // and push the short sequence up to its size. NULL in cancelado or codloja counts as 0, which
    // matches the loja value used when TBConfig is closed.
    q.SetSQL(QStringLiteral(
        "select codigo from produtos where coalesce(cancelado,0)=0 and coalesce(codloja,0)=:codloja "
        "and codigo not starting with '789'"));
    q.ParamByName(QStringLiteral("codloja")).SetAsInteger(loja);
    q.Open();
    bool algum = false;
    double maior = 0;
    for (q.First(); !q.Eof(); q.Next()) {
      double v = 0;
      if (!CodigoProdutoNumerico(q.Fields(0).AsString(), &v)) {
        // One such code is enough to make the maximum meaningless, so reading stops here and the
        // partial maximum is not used.
        alfanumerico = true;
        break;
      }
      if (!algum || v > maior) maior = v;
      algum = true;
    }
    q.Close();
    proximo = algum ? maior + 1 : 0;
  }
  if (alfanumerico) {
    // Either answer ends in the exception. Even after the codes are put in order no code is
    // returned, and the caller has to ask again.
    if (messagedlgs(QStringLiteral("Erro ao Gerar código dos produtos.\r\nAlgum produto tem código do tipo "
                                   "string.\r\n\r\nDeseja arrumar os códigos agora?"),
                    mtWarning, {mbYes, mbNo}) == mrYes)
      verificaalfanumericos();
    throw EAbortSilencioso();
  }
  const double contador = numeroOuZero(lechavestring(chave, QStringLiteral("1"), contadorChave));
  // The stored counter acts as a lower limit. With 41 as the largest code, a counter of 1 gives 42
  // and a counter of 100 gives 100. With no products proximo is 0, so a positive counter is used
  // as it stands.
  Codigo = FloatToStrGeral(contador >= proximo ? contador : proximo, FormatoBrasil());
  return true;
}

// Expects the code without its check digit. k counts positions from the right, so the last digit
// weighs 3 and the weights alternate 1 and 3 from there, which holds for other lengths too. For
// 789123450002 the sum is 79 and the result is "1".
QString TRQDados::DigitoEAN13(const QString& data) {
  int soma = 0;
  int k = int(data.size());
  for (QChar ch : data) {
    // A character that is not a digit adds nothing but still takes up a position, so the weights
    // of the others do not shift.
    const int d = (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) ? ch.unicode() - '0' : 0;
    soma += d * ((k % 2) ? 3 : 1);
    --k;
  }
  // The outer remainder turns 10 into 0 when the sum is already a multiple of ten.
  return QString::number((10 - soma % 10) % 10);
}

QString TRQDados::md5string(const QString& texto) {
  QByteArray ascii;
  ascii.reserve(texto.size());
  // Each UTF-16 unit outside ASCII becomes one "?", so "Pão" is hashed as "P?o". Hashing UTF-8
  // bytes instead would change the digest of every text with accents and no longer match the
  // stored ones.
  for (QChar ch : texto) ascii.append(ch.unicode() < 128 ? char(ch.unicode()) : '?');
  return QString::fromLatin1(QCryptographicHash::hash(ascii, QCryptographicHash::Md5).toHex());
}

// Works for the type "produtos" only; another type, or an ID with no row, returns without writing.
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
    // The digest depends on this exact order and formatting, with no separators between the parts.
    // Changing a part, its format or its place changes the md5 of every product. A NULL stock date
    // adds nothing to the text.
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

// Uses the shared IBOQuery1, so a result that a caller still has open there is lost. A product
// without a unit is filtered out by the test on u.codunidade, and like an unknown product or a
// blank unit it ends as "UN".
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

namespace {

const QString kPesquisaProdutos = QStringLiteral("tfrmrq_pesquisa_produtos");

// The product search dialog of the registries, made by the form registry, behind the overlay.
class TPesquisaProdutos {
 public:
  // The overlay is shown before the form is created so that the dialog comes up in front of it. If
  // a check below throws, the destructor does not run, but the unique_ptr members still release
  // the form and the overlay.
  TPesquisaProdutos() : overlay_(std::make_unique<TfrmTransparente>()) {
    TUIServicos::Atual().Mostrar(*overlay_);
    form_.reset(TRegistroFormularios::Criar(kPesquisaProdutos));
    dialogo_ = qobject_cast<QDialog*>(form_.get());
    if (!dialogo_)
      throw EOvException(QStringLiteral("O formulário \"%1\" não abre como diálogo.").arg(kPesquisaProdutos));
    TTela::Registrar(dialogo_);
    edPesquisa_ = dialogo_->findChild<QLineEdit*>(QStringLiteral("edPesquisa"));
    // The query is looked for in a loop because findChild matches names with exact case, while
    // here the case may differ.
    for (TLXQuery* q : dialogo_->findChildren<TLXQuery*>())
      if (q->objectName().compare(QLatin1String("TBProdutos"), Qt::CaseInsensitive) == 0) tbprodutos_ = q;
    if (!edPesquisa_ || !tbprodutos_)
      throw EOvException(
          QStringLiteral("O formulário \"%1\" não tem a pesquisa de produtos.").arg(kPesquisaProdutos));
  }
  ~TPesquisaProdutos() {
    // The dialog goes first, so the overlay stays up behind it until it is gone.
    form_.reset();
    overlay_.reset();
  }
  QDialog& Dialogo() const { return *dialogo_; }
  QLineEdit& edPesquisa() const { return *edPesquisa_; }
  TLXQuery& tbprodutos() const { return *tbprodutos_; }
  void AbreProdutos(const QString& nome) const {
    tbprodutos_->Close();
    tbprodutos_->ParamByName(QStringLiteral("nome")).SetAsString(nome);
    tbprodutos_->Open();
  }
  bool Executar() const { return TUIServicos::Atual().ExecutarModal(*dialogo_) == QDialog::Accepted; }

 private:
  std::unique_ptr<TfrmTransparente> overlay_;
  std::unique_ptr<QWidget> form_;
  // These three point into the tree owned by form_ and must not be deleted or used after it is
  // reset.
  QDialog* dialogo_ = nullptr;
  QLineEdit* edPesquisa_ = nullptr;
  TLXQuery* tbprodutos_ = nullptr;
};

// A deactivated product is refused with a message: the result becomes 0.
int RecusaCancelado(zun::data::TDataSet& d, int resultado) {
  // An empty dataset passes the result through unchanged, so callers need no check of their own.
  if (d.IsEmpty() || d.FieldByName(QStringLiteral("cancelado")).AsInteger() != 1) return resultado;
  TUIServicos::Atual().MensagemPadrao(
      QStringLiteral("O produto \r\ncódigo: \"%1\" \r\nnome: \"%2\" \r\nestá cancelado, por favor, "
                     "desbloqueie ele para continuar.")
          .arg(d.FieldByName(QStringLiteral("codigo")).AsString(),
               d.FieldByName(QStringLiteral("nome")).AsString()),
      mtError, {mbOK}, QString());
  return 0;
}

void AbreProdutoPorCodigo(TRQDados& dados, const QString& codigo) {
  dados.TBProdPesquisa->Close();
  // The condition is added to a copy of the base query, which stays intact for the next call. It
  // begins with "and", so the base text must end inside a where clause.
  dados.varCampos_Produtos_PesquisaMuda =
      dados.varCampos_Produtos_Pesquisa + QByteArrayLiteral(" and pr.codigo=:codigo ");
  dados.TBProdPesquisa->SetSQL(QString::fromLatin1(dados.varCampos_Produtos_PesquisaMuda));
  dados.TBProdPesquisa->ParamByName(QStringLiteral("codigo")).SetAsString(codigo);
  dados.TBProdPesquisa->Open();
}

}  // namespace

// Returns the codproduto, or 0 when nothing was chosen or the product is cancelled. On success
// TBProdPesquisa is left open on the product for the caller to read. An exact match that is
// cancelled returns 0 at once, without offering the search.
int TRQDados::ProcuraProduto(int Campo, const QString& varprocura) {
  AbreProdutoPorCodigo(*this, varprocura);
  if (!TBProdPesquisa->IsEmpty())
    return RecusaCancelado(*TBProdPesquisa,
                           TBProdPesquisa->FieldByName(QStringLiteral("codproduto")).AsInteger());
  // A program without the product search finds products by their exact code only.
  if (!TRegistroFormularios::Registrado(kPesquisaProdutos)) return 0;
  TPesquisaProdutos p;
  p.edPesquisa().setText(varprocura);
  // The property is set before the routine is called, so edPesquisaChange can already see it.
  DefinirPropriedades(p.Dialogo(), {{QStringLiteral("campoatual"), Campo}});
  p.AbreProdutos(varprocura + QLatin1Char('%'));
  ChamarRotina(p.Dialogo(), "edPesquisaChange");
  if (!p.Executar()) return 0;
  int resultado = p.Dialogo().property("vCodigo").toInt();
  resultado = RecusaCancelado(p.tbprodutos(), resultado);
  // TBProdPesquisa was empty after the first lookup, so it is opened again with the chosen
  // product's code. A refused product has resultado 0 and skips this.
  if (resultado > 0 && !p.tbprodutos().IsEmpty())
    AbreProdutoPorCodigo(*this, p.tbprodutos().FieldByName(QStringLiteral("CODIGO")).AsString());
  return resultado;
}

// The dialog opens even when the code was found, so the user always confirms. bancoprodutos must
// have a parameter named codigo, and blank text is searched as "0".
bool TRQDados::ProcuraProduto_RQ(TLXQuery* bancoprodutos, const QString& string_pesquisa,
                                 int& varcodigoencontrado) {
  const QString texto = string_pesquisa.trimmed().isEmpty() ? QStringLiteral("0") : string_pesquisa;
  bancoprodutos->Close();
  bancoprodutos->ParamByName(QStringLiteral("codigo")).SetAsString(texto);
  bancoprodutos->Open();
  TPesquisaProdutos p;
  if (!bancoprodutos->IsEmpty()) {
    p.edPesquisa().setText(bancoprodutos->FieldByName(QStringLiteral("codigo")).AsString());
  } else {
    p.AbreProdutos(texto);
    p.edPesquisa().setText(texto);
  }
  p.edPesquisa().selectAll();
  DefinirPropriedades(p.Dialogo(),
                      {{QStringLiteral("Pesquisando"), true}, {QStringLiteral("Editando"), true}});
  ChamarRotina(p.Dialogo(), "PesquisaProduto", {texto});
  if (p.Executar() && !p.tbprodutos().IsEmpty()) {
    const int escolhido = p.tbprodutos().FieldByName(QStringLiteral("CODPRODUTO")).AsInteger();
    bancoprodutos->Close();
    bancoprodutos->ParamByName(QStringLiteral("codigo")).SetAsString(QString::number(escolhido));
    bancoprodutos->Open();
    // Success also needs the caller's own query to return a row. Otherwise, as on cancelling, the
    // result is false with -1.
    if (!bancoprodutos->IsEmpty()) {
      varcodigoencontrado = escolhido;
      return true;
    }
  }
  varcodigoencontrado = -1;
  return false;
}

int TRQDados::ConverteCodigoProdutoparaID(const QString& Codigo) {
  TLXQuery q(this, ZConnection1);
  q.SetSQL(QStringLiteral("select codproduto from produtos where codigo=:codigo order by codigo"));
  q.ParamByName(QStringLiteral("codigo")).SetAsString(Codigo);
  q.Open();
  const int linhas = q.RecordCount();
  // Negative results tell the failures apart: -2 for a code shared by several products and -1 for
  // an unknown one.
  if (linhas >= 2) return -2;
  return linhas == 1 ? q.Fields(0).AsInteger() : -1;
}

bool TRQDados::PesquisaProduto_NOME(const QString& NomePesuisa) {
  TBProdutos->DisableControls();
  // The destructor enables the controls again on return and also when opening the query throws.
  struct TReligar {
    TLXQuery* q;
    ~TReligar() { q->EnableControls(); }
  } religar{TBProdutos};
  TBProdutos->Close();
  // STARTING WITH takes the text literally, so "%" and "_" are not wildcards. The test
  // P.CANCELADO=0 also drops rows where the field is NULL.
  TBProdutos->SetSQL(QString::fromLatin1(Campos_Produtos) +
                     QStringLiteral(" and P.NOME STARTING WITH :nome  AND P.CANCELADO=0 order by P.NOME"));
  TBProdutos->ParamByName(QStringLiteral("nome")).SetAsString(NomePesuisa);
  TBProdutos->Open();
  return !TBProdutos->IsEmpty();
}
