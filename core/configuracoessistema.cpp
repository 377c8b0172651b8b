/*
 * Holds the data side of the system configuration form: the store's CONFSISTEMA row, counter
 * permissions, commission groups with their rules, entry types, taxes and lookup lists. The
 * constructor wires queries and their events, Abrir opens them, and Mostrar puts the store's row
 * into edit with its defaults. The setters change that row in memory, and Gravar writes it with
 * the password, city and permissions in one transaction, then the quotation settings. The stored
 * password is kept apart from the dataset in senhaGravada_.
 */
#include "core/configuracoessistema.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include "core/configuracaoemail.h"
#include "core/lxquery.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "platform/data/transacao.h"

using zun::data::TDataSet;
using zun::data::TDataSetState;
using zun::data::TFieldType;

namespace {

const QString kOrcamento = QStringLiteral("orcamento\\config");

bool editando(const TDataSet& d) {
  return d.State() == TDataSetState::dsEdit || d.State() == TDataSetState::dsInsert;
}

// An empty dataset gets a new row because there is none to edit. One already being edited is left
// as it is, so values typed so far survive.
void emEdicao(TDataSet& d) {
  if (!editando(d)) d.IsEmpty() ? d.Append() : d.Edit();
}

// What a dataset held while being edited, to put it back when the save fails.
struct TRetrato {
  bool ativo = false, inserindo = false;
  QVariantList valores;

  // Collects the values in field order, leaving out calculated fields. A dataset that is closed or
  // not being edited gives a snapshot with ativo false, which Restaura ignores.
  static TRetrato De(TDataSet& d) {
    TRetrato r;
    if (!d.Active() || !editando(d)) return r;
    r.ativo = true;
    r.inserindo = d.State() == TDataSetState::dsInsert;
    for (int i = 0; i < d.FieldCount(); ++i)
      if (!d.Fields(i).Calculated()) r.valores << d.Fields(i).Value();
    return r;
  }
  void Restaura(TDataSet& d) const {
    if (!ativo) return;
    // A failed save may leave the dataset still editing or already posted. Cancelling and
    // reopening brings both cases back to what the database holds before the values are put in
    // again.
    if (editando(d)) d.Cancel();
    d.Close();
    d.Open();
    if (inserindo || d.IsEmpty())
      d.Append();
    else
      d.Edit();
    // The counter j moves only on stored fields, as in De. With fields A, a calculated one and B,
    // valores holds two items, and B at i = 2 takes the one at j = 1.
    int j = 0;
    for (int i = 0; i < d.FieldCount() && j < valores.size(); ++i)
      if (!d.Fields(i).Calculated()) d.Fields(i).SetValue(valores.at(j++));
  }
};

}  // namespace

TConfiguracoesSistema::TConfiguracoesSistema(TRQDados& dados, QObject* dono) : QObject(dono), dados_(dados) {
  auto query = [this](const char* nome, const QString& sql) {
    auto* q = new TLXQuery(this, dados_.ZConnection1);
    q->setObjectName(QLatin1String(nome));
    if (!sql.isEmpty()) q->SetSQL(sql);
    return q;
  };
  // Created without SQL, since abrirConfig builds its column list from the table as it stands.
  TBConfig = query("TBConfig", {});
  // CIDADE and ESTADO are also real columns of the table; abrirConfig leaves those out of its
  // select, so that the names belong to these calculated fields.
  TBConfig->AddCalcField(QStringLiteral("CIDADE"), TFieldType::ftString, 60);
  TBConfig->AddCalcField(QStringLiteral("ESTADO"), TFieldType::ftString, 2);
  TBConfig->AddCalcField(QStringLiteral("CODCIDADE"), TFieldType::ftInteger);
  TBConfig->AddCalcField(QStringLiteral("CIDADECONTADOR"), TFieldType::ftString, 60);
  TBConfig->AddCalcField(QStringLiteral("ESTADOCONTADOR"), TFieldType::ftString, 2);
  TBConfig->AddCalcField(QStringLiteral("CODCIDADECONTADOR"), TFieldType::ftInteger);
  TBConfig->AddCalcField(QStringLiteral("ITEMGORJETA"), TFieldType::ftString, 120);
  TBConfig->OnCalcFields = [this](TDataSet& d) { configCalc(d); };
  TBConfig->BeforePost = [this](TDataSet& d) { configAntesDeGravar(d); };

  // The table has no key: its only row is found by all its values.
  TBPermBalcao = query("TBPermBalcao", QStringLiteral("select * from permbalcao"));
  TBPermBalcao->KeyFields = QStringLiteral(
      "CANC_VENDA;CANC_ITEM;CANC_ORCAMENTO;CANC_PEDIDO;CONF_BALCAO;IMPORTA_PEDIDO;IMPORTA_ORCAMENTO;"
      "IMPORTA_VENDA;DESCONTO;ACRESCIMO;CADASTRAPRODUTO;CADASTRACLIENTE;EDITACLIENTE");
  // A new row starts with every permission off.
  TBPermBalcao->OnNewRecord = [](TDataSet& d) {
    for (int i = 0; i < d.FieldCount(); ++i)
      if (!d.Fields(i).Calculated()) d.Fields(i).SetAsInteger(0);
  };

  TBComissoes =
      query("TBComissoes", QStringLiteral("select id, descricao from descontos order by descricao"));
  // The check comes before GravaCampoMestre, so a refused group never reaches the key step.
  TBComissoes->BeforePost = [this](TDataSet& d) {
    if (d.FieldByName(QStringLiteral("DESCRICAO")).AsString().trimmed().isEmpty())
      throw ERecusa(QStringLiteral("A descrição é inválida"), QStringLiteral("grComissoes"));
    dados_.GravaCampoMestre(QStringLiteral("GEN_DESCONTOSMASTER"), QStringLiteral("DESCONTOS"),
                            QStringLiteral("ID"), TBComissoes);
  };
  // The rules depend on the current group and are queried again whenever it is opened, moved or
  // posted.
  TBComissoes->AfterOpen = [this](TDataSet&) { recarregaRegras(); };
  TBComissoes->AfterScroll = [this](TDataSet&) { recarregaRegras(); };
  TBComissoes->AfterPost = [this](TDataSet&) { recarregaRegras(); };

  TBComissaoRegras =
      query("TBComissaoRegras",
            QStringLiteral("select id, iddesconto, valormaximo, descontovendedor, descontosupervisor, "
                           "comissaovendedor, comissaosupervisor, comissaoproprietario from "
                           "descontoregras where iddesconto = :id order by valormaximo"));
  // A zero maximum is refused. The rule is then tied to the current group, whatever IDDESCONTO
  // held before.
  TBComissaoRegras->BeforePost = [this](TDataSet& d) {
    if (d.FieldByName(QStringLiteral("VALORMAXIMO")).AsCurrency() == Currency())
      throw ERecusa(QStringLiteral("O valor máximo para a comissão é inválido"), QStringLiteral("grRegras"));
    d.FieldByName(QStringLiteral("IDDESCONTO"))
        .SetAsInteger(TBComissoes->FieldByName(QStringLiteral("ID")).AsInteger());
    dados_.GravaCampoMestre(QStringLiteral("GEN_DETALHEdescontos"), QStringLiteral("DESCONTOREGRAS"),
                            QStringLiteral("ID"), TBComissaoRegras);
  };

  TBTiposEntradas =
      query("TBTiposEntradas", QStringLiteral("select id, idproduto, descricao, porsexo, sexo from "
                                              "tipoentrada order by descricao"));
  TBTiposEntradas->AddCalcField(QStringLiteral("PRODUTO"), TFieldType::ftString, 120);
  TBTiposEntradas->AddCalcField(QStringLiteral("VALOR"), TFieldType::ftCurrency);
  // Looks the product up on each calculation; when it is not found, both fields become null
  // instead of keeping the previous row's values.
  TBTiposEntradas->OnCalcFields = [this](TDataSet& d) {
    TLXQuery p(this, dados_.ZConnection1);
    p.SetSQL(QStringLiteral("select nome, precovenda from produtos where codproduto = :p"));
    p.ParamByName(QStringLiteral("p")).SetAsInteger(d.FieldByName(QStringLiteral("IDPRODUTO")).AsInteger());
    p.Open();
    d.FieldByName(QStringLiteral("PRODUTO")).SetValue(p.IsEmpty() ? QVariant() : p.Fields(0).Value());
    d.FieldByName(QStringLiteral("VALOR")).SetValue(p.IsEmpty() ? QVariant() : p.Fields(1).Value());
  };
  TBTiposEntradas->BeforePost = [this](TDataSet& d) {
    if (d.FieldByName(QStringLiteral("DESCRICAO")).AsString().trimmed().isEmpty())
      throw ERecusa(QStringLiteral("A descrição é inválida."), QStringLiteral("grTiposEntrada"));
    // An entry type without a product is stored with -1, not 0.
    if (d.FieldByName(QStringLiteral("IDPRODUTO")).AsInteger() == 0)
      d.FieldByName(QStringLiteral("IDPRODUTO")).SetAsInteger(-1);
    dados_.GravaCampoMestre(QStringLiteral("GEN_TIPOENTRADA"), QStringLiteral("TIPOENTRADA"),
                            QStringLiteral("ID"), TBTiposEntradas);
  };

  TBContas = query("TBContas", QStringLiteral("select codcc, descricao from contacorren order by descricao"));
  // Only codes of exactly eight characters after trimming are listed.
  TBNCM =
      query("TBNCM",
            QStringLiteral("select ncm, descricao from tipi where char_length(trim(ncm)) = 8 order by ncm"));
  TRIBUTOS = query("TRIBUTOS",
                   QStringLiteral("select codtributo, valor, tipo, indice from tributos order by indice"));
  // Read again after each change, so that the rows follow the order of INDICE.
  TRIBUTOS->AfterPost = [this](TDataSet&) { TRIBUTOS->Refresh(); };
  TRIBUTOS->AfterDelete = [this](TDataSet&) { TRIBUTOS->Refresh(); };
}

TConfiguracoesSistema::~TConfiguracoesSistema() = default;

void TConfiguracoesSistema::abrirConfig() {
  // Databases older than the column get it here.
  dados_.scripts_atualizacao_dados("ALTER TABLE CONFSISTEMA ADD PERMITEDUPLICARFANTASIA INTEGER");
  // Every column of the row but the city and state, which the form takes from the city chosen,
  // and the e-mail password, which it never shows.
  TLXQuery colunas(this, dados_.ZConnection1);
  // The condition is never true, so the query brings the column names and no row.
  colunas.SetSQL(QStringLiteral("select * from confsistema where 1 = 0"));
  colunas.Open();
  QStringList lista;
  // The comparison gives 0 for equal names, so a column is kept only when it differs from all
  // three, in any letter case.
  for (const QString& c : colunas.FieldNames())
    if (c.compare(QLatin1String("CIDADE"), Qt::CaseInsensitive) &&
        c.compare(QLatin1String("ESTADO"), Qt::CaseInsensitive) &&
        c.compare(QLatin1String("EMAIL_SENHA"), Qt::CaseInsensitive))
      lista << c;
  colunas.Close();
  TBConfig->Close();
  TBConfig->SetSQL(QStringLiteral("select ") + lista.join(QStringLiteral(", ")) +
                   QStringLiteral(" from confsistema where codloja = :codloja"));
  // The store comes from the program's shared configuration query when that is open on a row,
  // otherwise from the current store code.
  TLXQuery* dm = dados_.TBConfig;
  const int loja = dm && dm->Active() && !dm->IsEmpty()
                       ? dm->FieldByName(QStringLiteral("CODLOJA")).AsInteger()
                       : dados_.varcodigolojaatual;
  TBConfig->ParamByName(QStringLiteral("codloja")).SetAsInteger(loja);
  TBConfig->Open();

  // Read separately and kept exactly as stored, enciphered or not; Gravar needs this form to tell
  // whether the password changed.
  TLXQuery senha(this, dados_.ZConnection1);
  senha.SetSQL(QStringLiteral("select email_senha from confsistema where codloja = :codloja"));
  senha.ParamByName(QStringLiteral("codloja")).SetAsInteger(loja);
  senha.Open();
  senhaGravada_ = senha.IsEmpty() ? QString() : senha.Fields(0).AsString();
}

// The rules are not opened here: opening TBComissoes fires its AfterOpen, which loads them. The
// permissions are left editing or inserting at once, so that the form can change them directly.
void TConfiguracoesSistema::Abrir() {
  abrirConfig();
  TBComissoes->Open();
  TBPermBalcao->Open();
  if (TBPermBalcao->IsEmpty())
    TBPermBalcao->Append();
  else
    TBPermBalcao->Edit();
  TBTiposEntradas->Open();
  TBContas->Open();
  TBNCM->Open();
  TRIBUTOS->Open();
}

// Has to follow Abrir, since it uses the open query and its parameter. A store without a row gets
// a new one under the same codloja that the query looked for, so the saved row is found next time.
void TConfiguracoesSistema::Mostrar() {
  if (TBConfig->IsEmpty()) {
    TBConfig->Append();
    TBConfig->FieldByName(QStringLiteral("CODLOJA"))
        .SetValue(TBConfig->ParamByName(QStringLiteral("codloja")).Value);
  } else if (!editando(*TBConfig)) {
    TBConfig->Edit();
  }
  // Blank price descriptions get a default made from their letter: DESCPRECOB becomes "Revenda B".
  // Descriptions already filled in are kept.
  const char* letras = "ABCD";
  for (int i = 0; i < 4; ++i) {
    auto& f = TBConfig->FieldByName(QStringLiteral("DESCPRECO") + QLatin1Char(letras[i]));
    if (f.AsString().trimmed().isEmpty()) f.SetAsString(QStringLiteral("Revenda ") + QLatin1Char(letras[i]));
  }
}

void TConfiguracoesSistema::recarregaRegras() {
  TBComissaoRegras->Close();
  // A group counts only while it is being browsed. When the groups are closed, empty or being
  // edited, the query runs with -1 in place of a group's ID.
  const bool temGrupo =
      TBComissoes->Active() && !TBComissoes->IsEmpty() && TBComissoes->State() == TDataSetState::dsBrowse;
  TBComissaoRegras->ParamByName(QStringLiteral("id"))
      .SetAsInteger(temGrupo ? TBComissoes->FieldByName(QStringLiteral("ID")).AsInteger() : -1);
  TBComissaoRegras->Open();
}

void TConfiguracoesSistema::configCalc(TDataSet& d) {
  // Remembers the last city looked up, because this handler can run many times for the same row.
  // The key is stored before the query, so a code without a city is remembered as blank and is not
  // asked for again.
  auto cidade = [this](TCidade& c, int chave) {
    if (c.chave == chave) return;
    c = TCidade{chave, {}, {}, {}};
    TLXQuery q(this, dados_.ZConnection1);
    q.SetSQL(QStringLiteral("select cidade, estado, codmunicipio from cidades where cod_cidade = :c"));
    q.ParamByName(QStringLiteral("c")).SetAsInteger(chave);
    q.Open();
    if (q.IsEmpty()) return;
    c.cidade = q.Fields(0).AsString();
    c.estado = q.Fields(1).AsString();
    c.codigo = q.Fields(2).Value();
  };
  auto mostra = [&d](const TCidade& c, const char* nome, const char* estado, const char* codigo) {
    d.FieldByName(QLatin1String(nome)).SetValue(c.cidade);
    d.FieldByName(QLatin1String(estado)).SetValue(c.estado);
    d.FieldByName(QLatin1String(codigo)).SetValue(c.codigo);
  };
  cidade(cidade_, d.FieldByName(QStringLiteral("COD_CIDADE")).AsInteger());
  mostra(cidade_, "CIDADE", "ESTADO", "CODCIDADE");
  // The accountant's city has a cache of its own; sharing one would make the two codes displace
  // each other on every calculation.
  cidade(cidadeContador_, d.FieldByName(QStringLiteral("CONTAD_MUNICIPIO")).AsInteger());
  mostra(cidadeContador_, "CIDADECONTADOR", "ESTADOCONTADOR", "CODCIDADECONTADOR");
  const int gorjeta = d.FieldByName(QStringLiteral("IDGORJETA")).AsInteger();
  // The tip item's name is cached in the same way, and is blank when the product does not exist.
  if (gorjeta != gorjeta_) {
    gorjeta_ = gorjeta;
    TLXQuery q(this, dados_.ZConnection1);
    q.SetSQL(QStringLiteral("select nome from produtos where codproduto = :p"));
    q.ParamByName(QStringLiteral("p")).SetAsInteger(gorjeta);
    q.Open();
    nomeGorjeta_ = q.IsEmpty() ? QString() : q.Fields(0).AsString();
  }
  d.FieldByName(QStringLiteral("ITEMGORJETA")).SetValue(nomeGorjeta_);
}

void TConfiguracoesSistema::configAntesDeGravar(TDataSet& d) {
  // Both limits are accepted: 0 and 100 pass, while 100.01 is refused. Throwing here stops the
  // post, and in Gravar the whole save.
  const Currency comissao = d.FieldByName(QStringLiteral("COMISSAOPADRAO")).AsCurrency();
  if (comissao < Currency() || comissao > Currency(100))
    throw ERecusa(QStringLiteral("Valor de comissão padrão é inválido"), QStringLiteral("edCOMISSAOPADRAO"));
  if (d.FieldByName(QStringLiteral("PDVDIAFIXO")).AsInteger() == 0)
    d.FieldByName(QStringLiteral("PDVDIAFIXO")).SetAsInteger(1);
}

// The key names must stay the same as those written by Gravar. A flag is true only when its text
// is exactly "1", so any other text reads as false.
TConfiguracoesSistema::TOrcamento TConfiguracoesSistema::LerOrcamento() {
  const QString chave = dados_.registromestre + kOrcamento;
  auto le = [&](const char* nome, const QString& padrao) {
    return dados_.lechavestring(chave, padrao, QLatin1String(nome));
  };
  TOrcamento o;
  o.perguntaImprimir = le("impdeporc", QStringLiteral("1")) == QLatin1String("1");
  o.validade = le("vencorc", QStringLiteral("10"));
  o.rodape = le("rodape", {});
  o.obs = le("obs", {});
  o.grafico = le("relatoriograf", QStringLiteral("0")) == QLatin1String("1");
  o.semPreview = le("sempreview", QStringLiteral("0")) == QLatin1String("1");
  return o;
}

// Divides the monthly rate by a fixed 30 days and shows two decimals with a comma: 5 a month gives
// "0,17 %".
QString TConfiguracoesSistema::JurosAoDia(double jurosAoMes) {
  return QString::number(jurosAoMes / 30.0, 'f', 2).replace(u'.', u',') + QStringLiteral(" %");
}

QString TConfiguracoesSistema::TextoTributo(double valor) {
  return QString::number(valor, 'f', 2).replace(u'.', u',') + QStringLiteral(" %");
}

bool TConfiguracoesSistema::MostraComandasContinuas() {
  return dados_.campoconfigstring(QStringLiteral("ramoatividade")) == QLatin1String("CASA NOTURNA");
}

// A stored charset outside the four known ones is appended, so that the form can still show it and
// a save does not lose it.
QStringList TConfiguracoesSistema::Charsets(const QString& armazenado) {
  QStringList l = {QStringLiteral("ISO_8859_1"), QStringLiteral("UTF_8"), QStringLiteral("CP1252"),
                   QStringLiteral("US_ASCII")};
  if (!armazenado.isEmpty() && !l.contains(armazenado)) l << armazenado;
  return l;
}

// Never -1, because Charsets adds an unknown value to the list: "UTF_8" gives 1 and an unknown
// name gives 4. Empty text selects the first entry.
int TConfiguracoesSistema::IndiceCharset(const QString& armazenado) {
  return armazenado.isEmpty() ? 0 : int(Charsets(armazenado).indexOf(armazenado));
}

TConfiguracoesSistema::TRotulosBalanca TConfiguracoesSistema::RotulosBalanca(const QString& precoOuPeso) {
  if (precoOuPeso == QLatin1String("V"))
    return {QStringLiteral("Valor"), QStringLiteral("Decimais do Valor")};
  return {QStringLiteral("Peso"), QStringLiteral("Decimais do Peso")};
}

void TConfiguracoesSistema::MudouEtiquetaBalanca() {
  if (!editando(*TBConfig)) return;
  auto& decimais = TBConfig->FieldByName(QStringLiteral("DECIMAIS_ETIQUETAPESO"));
  // Only a zero is replaced, so a number of decimals already chosen survives a change of label
  // kind. The default is 2 for "V" and 3 for anything else.
  if (decimais.AsInteger() != 0) return;
  decimais.SetAsInteger(
      TBConfig->FieldByName(QStringLiteral("BALANCA_PRECOOUPESO")).AsString() == QLatin1String("V") ? 2 : 3);
}

// Works from the outside in: with the groups closed every button keeps its initial state, and the
// rule buttons are worked out only when a group is being browsed. A rule needs the ID of a saved
// group, so none can be added while its group is still being edited.
TConfiguracoesSistema::TBotoesComissao TConfiguracoesSistema::BotoesComissao() const {
  TBotoesComissao b;
  if (!TBComissoes->Active()) return b;
  const bool grupoNavega = TBComissoes->State() == TDataSetState::dsBrowse;
  const bool grupoTemLinhas = grupoNavega && !TBComissoes->IsEmpty();
  b.grupoNovo = b.grupoExcluir = grupoNavega;
  b.grupoEditar = grupoTemLinhas;
  b.grupoSalvar = b.grupoCancelar = editando(*TBComissoes);
  if (!grupoTemLinhas || !TBComissaoRegras->Active()) return b;
  const bool regraNavega = TBComissaoRegras->State() == TDataSetState::dsBrowse;
  b.regraNovo = b.regraExcluir = regraNavega;
  b.regraEditar = regraNavega && !TBComissaoRegras->IsEmpty();
  b.regraSalvar = b.regraCancelar = editando(*TBComissaoRegras);
  return b;
}

void TConfiguracoesSistema::OrdenarPor(TDataSet& d, const QString& campo) {
  d.CheckBrowseMode();
  // Asking for the same field again reverses the order: DESCRICAO, then DESCRICAO DESC, then
  // DESCRICAO once more.
  d.SetIndexFieldNames(d.IndexFieldNames() == campo ? campo + QStringLiteral(" DESC") : campo);
}

void TConfiguracoesSistema::DefineCidadeEmpresa(const TCidadeEscolhida& c) {
  emEdicao(*TBConfig);
  // Only the code is stored here; configCalc derives the name, state and municipal code from it,
  // and Gravar later copies those to the row.
  TBConfig->FieldByName(QStringLiteral("COD_CIDADE")).SetAsInteger(c.codCidade);
}

void TConfiguracoesSistema::DefineCidadeContador(const TCidadeEscolhida& c) {
  emEdicao(*TBConfig);
  TBConfig->FieldByName(QStringLiteral("CONTAD_MUNICIPIO")).SetAsInteger(c.codCidade);
}

void TConfiguracoesSistema::CopiaNomeFantasia() {
  if (!editando(*TBConfig)) return;
  // A company name already entered is never overwritten by the trade name.
  if (!TBConfig->FieldByName(QStringLiteral("RAZAOSOCIAL")).AsString().isEmpty()) return;
  TBConfig->FieldByName(QStringLiteral("RAZAOSOCIAL"))
      .SetAsString(TBConfig->FieldByName(QStringLiteral("NOMEFANTASIA")).AsString());
}

QString TConfiguracoesSistema::HostSmtpGoogle() {
  return dados_.lechavestring(dados_.registromestre + QStringLiteral("config"),
                              QStringLiteral("smtp.gmail.com"), QStringLiteral("email_host_google"));
}

void TConfiguracoesSistema::ConfiguracoesGoogle() {
  // Read before the dataset goes into edit, so a failure here leaves it untouched.
  const QString host = HostSmtpGoogle();
  emEdicao(*TBConfig);
  TBConfig->FieldByName(QStringLiteral("EMAIL_HOST")).SetAsString(host);
  TBConfig->FieldByName(QStringLiteral("EMAIL_PORTA")).SetAsInteger(465);
  TBConfig->FieldByName(QStringLiteral("EMAIL_TLS")).SetAsInteger(1);
  TBConfig->FieldByName(QStringLiteral("EMAIL_SSL")).SetAsInteger(1);
}

namespace {
QByteArray leArquivo(const QString& arquivo) {
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly))
    throw EOvException(QStringLiteral("Não foi possível ler o arquivo %1").arg(arquivo));
  return f.readAll();
}
}  // namespace

void TConfiguracoesSistema::CarregaLogo(const QString& arquivo) {
  const QByteArray bytes = leArquivo(arquivo);
  // Decoding serves only as a check; the field receives the file's original bytes. A file that is
  // not an image is refused before the row goes into edit.
  if (QImage::fromData(bytes).isNull())
    throw EOvException(QStringLiteral("O arquivo %1 não é uma imagem válida").arg(arquivo));
  emEdicao(*TBConfig);
  TBConfig->FieldByName(QStringLiteral("LOGO")).SetValue(bytes);
}

void TConfiguracoesSistema::LimpaLogo() {
  emEdicao(*TBConfig);
  TBConfig->FieldByName(QStringLiteral("LOGO")).SetValue(QVariant());
}

void TConfiguracoesSistema::CarregaFotoPDV(const QString& arquivo) {
  QByteArray bytes = leArquivo(arquivo);
  // A bitmap, recognised by its extension in any letter case, is converted to JPEG at quality 65,
  // because FotoPDV decodes the field as JPEG. Other files are stored byte for byte.
  if (QFileInfo(arquivo).suffix().compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0) {
    const QImage imagem = QImage::fromData(bytes);
    if (imagem.isNull())
      throw EOvException(QStringLiteral("O arquivo %1 não é uma imagem válida").arg(arquivo));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "JPEG", 65);
    bytes = jpeg;
  }
  emEdicao(*TBConfig);
  TBConfig->FieldByName(QStringLiteral("LOGOPDV")).SetValue(bytes);
}

void TConfiguracoesSistema::LimpaFotoPDV() {
  emEdicao(*TBConfig);
  TBConfig->FieldByName(QStringLiteral("LOGOPDV")).SetValue(QVariant());
}

bool TConfiguracoesSistema::TemFotoPDV() const {
  return TBConfig->Active() &&
         !TBConfig->FieldByName(QStringLiteral("LOGOPDV")).Value().toByteArray().isEmpty();
}

QImage TConfiguracoesSistema::FotoPDV() const {
  if (!TemFotoPDV()) return {};
  return QImage::fromData(TBConfig->FieldByName(QStringLiteral("LOGOPDV")).Value().toByteArray(), "JPEG");
}

QImage TConfiguracoesSistema::Logo() const {
  if (!TBConfig->Active()) return {};
  // No format is given, so it is detected from the bytes; the logo keeps whatever format its file
  // had.
  return QImage::fromData(TBConfig->FieldByName(QStringLiteral("LOGO")).Value().toByteArray());
}

void TConfiguracoesSistema::DefineNCM(const QString& ncm) {
  // Reopened first, so that a code added since the list was loaded is there when the field refers
  // to it.
  TBNCM->Close();
  TBNCM->Open();
  emEdicao(*TBConfig);
  TBConfig->FieldByName(QStringLiteral("NCMPADRAO")).SetAsString(ncm);
}

void TConfiguracoesSistema::DefineCEST(const QString& cest) {
  emEdicao(*TBConfig);
  TBConfig->FieldByName(QStringLiteral("CESTPADRAO")).SetAsString(cest);
}

void TConfiguracoesSistema::DefineItemGorjeta(int produto) {
  emEdicao(*TBConfig);
  TBConfig->FieldByName(QStringLiteral("IDGORJETA")).SetAsInteger(produto);
}

void TConfiguracoesSistema::ProdutoDoTipoEntrada(int produto) {
  emEdicao(*TBTiposEntradas);
  // The product's name and price are not set here; they come from the calculation handler of
  // TBTiposEntradas.
  TBTiposEntradas->FieldByName(QStringLiteral("IDPRODUTO")).SetAsInteger(produto);
}

void TConfiguracoesSistema::ReabreContas() {
  TBContas->Close();
  TBContas->Open();
}

void TConfiguracoesSistema::AntesDeFechar() {
  if (TBTiposEntradas->Active()) TBTiposEntradas->CheckBrowseMode();
}

void TConfiguracoesSistema::Gravar(const TOrcamento& orcamento) {
  // Taken before anything is posted, because a post ends the edit and the typed values could then
  // no longer be told from stored ones.
  const TRetrato config = TRetrato::De(*TBConfig), permissoes = TRetrato::De(*TBPermBalcao);
  // A local copy, so that senhaGravada_ still matches the database if the save fails.
  QString senhaNova = senhaGravada_;
  try {
    // Declared inside the try block, so the scope has already ended when the catch clause reopens
    // the datasets.
    zun::data::TTransacaoEscopo escopo(*dados_.ZConnection1);
    // The row must be posted before the updates below, which would find nothing to change for a
    // store whose row is new.
    if (editando(*TBConfig)) TBConfig->Post();
    const int loja = TBConfig->FieldByName(QStringLiteral("CODLOJA")).AsInteger();
    // The password: cleared, typed, or a clear one of an earlier version enciphered.
    if (LimparSenha)
      senhaNova.clear();
    else if (!SenhaDigitada.isEmpty())
      senhaNova = CifraSenhaEmail(SenhaDigitada);
    else if (!senhaGravada_.isEmpty() && !senhaGravada_.startsWith(QLatin1String("CIFRA1:")))
      senhaNova = CifraSenhaEmail(senhaGravada_);
    // Without a change no statement is sent. Clearing wins over a typed password, and a clear
    // password from before, such as "abc", is replaced by its marked form even when the user typed
    // nothing.
    if (senhaNova != senhaGravada_) {
      TLXCommand c(this, dados_.ZConnection1);
      c.SetCommandText(
          QStringLiteral("update confsistema set email_senha = :senha where codloja = :codloja"));
      c.ParamByName(QStringLiteral("senha")).SetAsString(senhaNova);
      c.ParamByName(QStringLiteral("codloja")).SetAsInteger(loja);
      c.Execute();
    }
    // CIDADE, ESTADO and CODCIDADE are calculated fields that the post does not write, so they are
    // copied to the real columns here. Note that idcidade receives the municipal code, not
    // COD_CIDADE.
    TLXCommand* geral = dados_.IB_DSQL_Geral;
    geral->SetCommandText(
        QStringLiteral("update confsistema set cidade = :cidade, estado = :estado, idcidade = :idcidade "
                       "where codloja = :codloja"));
    geral->ParamByName(QStringLiteral("cidade")).Value =
        TBConfig->FieldByName(QStringLiteral("CIDADE")).Value();
    geral->ParamByName(QStringLiteral("estado")).Value =
        TBConfig->FieldByName(QStringLiteral("ESTADO")).Value();
    geral->ParamByName(QStringLiteral("idcidade")).Value =
        TBConfig->FieldByName(QStringLiteral("CODCIDADE")).Value();
    geral->ParamByName(QStringLiteral("codloja")).SetAsInteger(loja);
    geral->Execute();
    if (editando(*TBPermBalcao)) TBPermBalcao->Post();
    escopo.Commit();
  } catch (...) {
    // Puts the user's typed values back into both datasets, so that the save can be corrected and
    // tried again, and then passes the error on.
    config.Restaura(*TBConfig);
    permissoes.Restaura(*TBPermBalcao);
    throw;
  }
  // Reached only after the commit. The typed password and the clear request are dropped, so the
  // next save does not apply them again.
  senhaGravada_ = senhaNova;
  SenhaDigitada.clear();
  LimparSenha = false;

  // These settings lie outside the transaction and are written after it, so a failed save leaves
  // them as they were.
  const QString chave = dados_.registromestre + kOrcamento;
  auto grava = [&](const char* nome, const QString& valor) {
    dados_.gravachavestring(chave, valor, QLatin1String(nome));
  };
  auto marca = [](bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); };
  grava("impdeporc", marca(orcamento.perguntaImprimir));
  grava("vencorc", orcamento.validade);
  grava("rodape", orcamento.rodape);
  grava("obs", orcamento.obs);
  grava("relatoriograf", marca(orcamento.grafico));
  grava("sempreview", marca(orcamento.semPreview));

  // The rest of the program reads the new values.
  dados_.TBConfig->Close();
  dados_.TBConfig->Open();
}

void TConfiguracoesSistema::Cancelar() {
  // Undoes the store's row alone; the other datasets keep the state they are in.
  if (editando(*TBConfig)) TBConfig->Cancel();
}
