/*
 * Keeps the cutting layouts and the cuts of the current one in two linked datasets and carries out
 * the changes to them. Scrolling TBDesossas reopens TBItensDesossa for the new layout and reloads
 * PesoTotal, the base from which weight and share are derived from each other. Cuts typed in the
 * grid are posted through TBItensDesossa, while layouts and product links are written by SQL
 * commands, after which the affected dataset is usually reopened. Linking a product to a cut also
 * stores the layout's source product in PRODUTOS.IDPRODUTODESOSSA, so both tables change in one
 * transaction. Listeners learn of new sums through totaisMudaram.
 */
#include "purchase/desossa/gradedesossas.h"

#include <cmath>

#include "core/lxquery.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "platform/data/transacao.h"

using zun::data::TDataSet;
using zun::data::TDataSetState;
using zun::data::TTransacaoEscopo;

namespace {

// The pieces the models' cut lists are made of.
QStringList pedaco(std::initializer_list<const char*> nomes) {
  QStringList l;
  // The names hold accented letters, as in COXÃO MOLE, which a Latin-1 conversion would break into
  // two characters each.
  for (const char* n : nomes) l << QString::fromUtf8(n);
  return l;
}
const QStringList& inicio() {
  static const QStringList c = pedaco({"OSSO", "PELANCA", "PUXEIRO"});
  return c;
}
const QStringList& dianteiro() {
  static const QStringList c =
      pedaco({"MIOLO DE PALETA", "MIOLO DE AGULHA", "PONTA DEPEITO", "PEIXINHO", "AGULHA", "PALETA"});
  return c;
}
const QStringList& traseiro() {
  static const QStringList c =
      pedaco({"CONTRA FILE", "ALCATRA", "MAMINHA", "PICANHA", "FILÉ MINGNOM", "COXÃO MOLE", "COXÃO DURO",
              "LAGARTO", "PATINHO", "CAPA DE COXAO MOLE", "CAPA DE CONTRA FILE"});
  return c;
}
const QStringList& costela() {
  static const QStringList c = pedaco({"COSTELA RIPA", "COSTELA MINGA", "PONTA DE COSTELA", "PACUZINHO"});
  return c;
}

// Three decimals, halves away from zero: 12.34567 becomes 12346 / 1000 = 12.346.
double arredonda3(double v) { return std::round(v * 1000.0) / 1000.0; }

}  // namespace

// The position plus one is the GRUPO saved with a layout and the case number in CortesDoModelo, so
// reordering this list would change the meaning of saved layouts.
QStringList TGradeDesossas::Modelos() {
  return {QStringLiteral("Res Casada"),     QStringLiteral("Dianteiro"), QStringLiteral("Trazeiro"),
          QStringLiteral("Trazeiro Comum"), QStringLiteral("P.a"),       QStringLiteral("Porco")};
}

// Joins the shared pieces into the starting cuts of a GRUPO; GRUPO 2 gives 3 + 6 + 2 = 11 names.
// An unknown GRUPO gives an empty list, and NovaDesossa then creates a layout without cuts.
QStringList TGradeDesossas::CortesDoModelo(int grupo) {
  switch (grupo) {
    case 1:
      return inicio() + pedaco({"MUSCULO", "RETALHO"}) + dianteiro() + traseiro() + pedaco({"BISTECA"}) +
             costela();
    case 2:
      return inicio() + dianteiro() + pedaco({"MUSCULO", "RETALHO"});
    case 3:
      return inicio() + traseiro() + pedaco({"MÚSCULO TRASEIRO", "BISTECA", "RETALHO"});
    case 4:
      // Builds on model 3, so a change to its cuts also reaches model 4: 17 names plus the 4 of
      // costela make 21.
      return CortesDoModelo(3) + costela();
    case 5:
      return costela() + pedaco({"RETALHO", "PELANCA"});
    case 6:
      return pedaco({"COSTELINHA SUINA", "BISTECA SUINA", "PERNIL SUINO", "PALETA SUINO", "INGRED. FEIJOADA",
                     "PELANCA"});
    default:
      return {};
  }
}

TGradeDesossas::TGradeDesossas(TRQDados& dados, QObject* dono) : QObject(dono), dados_(dados) {
  TBDesossas = new TLXQuery(this, dados.ZConnection1);
  TBDesossas->setObjectName(QStringLiteral("TBDesossas"));
  // The layouts are read only here; they are changed by commands and then read again through
  // Localizar.
  TBDesossas->UpdatesEnabled = false;
  TBDesossas->SetSQL(QStringLiteral(
      "select d.ID, d.NOME, d.ID_PRODUTO, d.GRUPO, d.PESOBASE, p.NOME as NOMEPRODUTO, p.CODIGO as "
      "CODIGOPRODUTO, p.FOTO from CONFDESOSSA d left join PRODUTOS p on p.CODPRODUTO = d.ID_PRODUTO "
      "order by d.NOME, d.ID"));
  TBItensDesossa = new TLXQuery(this, dados.ZConnection1);
  TBItensDesossa->setObjectName(QStringLiteral("TBItensDesossa"));
  // The select joins PRODUTOS, so the table and key that edits are written to must be named.
  TBItensDesossa->UpdateTableName = QStringLiteral("CONFDESOSSAITENS");
  TBItensDesossa->KeyFields = QStringLiteral("ID");
  TBItensDesossa->SetSQL(QStringLiteral(
      "select i.ID, i.ID_DESOSSA, i.ID_PRODUTO, i.NOMESUGERIDO, p.NOME as ITEMCADASTRO, i.PESO, "
      "i.PERCENTUAL, "
      "i.QUEBRACUSTO, i.PERCENTUALCUSTO from CONFDESOSSAITENS i left join PRODUTOS p on p.CODPRODUTO = "
      "i.ID_PRODUTO where i.ID_DESOSSA = :id order by i.ID"));
  // A new line starts with zeros, which also pass the check of loss against share in
  // antesDeGravarItem.
  TBItensDesossa->OnNewRecord = [this](TDataSet& d) {
    d.FieldByName(QStringLiteral("ID_DESOSSA")).SetAsInteger(IdDesossa());
    d.FieldByName(QStringLiteral("ID_PRODUTO")).SetAsInteger(0);
    for (const char* c : {"PESO", "PERCENTUAL", "QUEBRACUSTO", "PERCENTUALCUSTO"})
      d.FieldByName(QLatin1String(c)).SetAsFloat(0);
  };
  TBItensDesossa->AfterOpen = [](TDataSet& d) {
    d.FieldByName(QStringLiteral("PESO")).DisplayFormat = QStringLiteral("#,##0.000");
    for (const char* c : {"PERCENTUAL", "QUEBRACUSTO"})
      d.FieldByName(QLatin1String(c)).DisplayFormat = QStringLiteral("#,##0.00");
  };
  TBItensDesossa->BeforePost = [this](TDataSet& d) { antesDeGravarItem(d); };
  TBItensDesossa->AfterPost = [this](TDataSet&) { Q_EMIT totaisMudaram(); };
  // This is the master-detail link: moving to another layout loads its cuts and its base weight.
  TBDesossas->AfterScroll = [this](TDataSet&) { abreItens(); };
  connect(TBItensDesossa, &TDataSet::fieldChanged, this, &TGradeDesossas::campoMudou);
}

// The current ID is read before Localizar closes the dataset, so opening again keeps the layout;
// on the first opening it is 0.
void TGradeDesossas::Abrir() { Localizar(IdDesossa()); }

// Reads all layouts again and tries to stand on the given one. An id of 0 still refreshes the list
// but returns false, as does a layout that no longer exists.
bool TGradeDesossas::Localizar(int id) {
  TBDesossas->DisableControls();
  TBDesossas->Close();
  TBDesossas->Open();
  const bool achou = id > 0 && TBDesossas->Locate(QStringLiteral("ID"), id);
  TBDesossas->EnableControls();
  // Called explicitly so that the cuts and the total weight match the final position, also when
  // the list is empty or no scroll has reported it.
  abreItens();
  return achou;
}

void TGradeDesossas::abreItens() {
  const int id = IdDesossa();
  // An edit still open in the old cuts is dropped, not posted, so callers that need it saved must
  // post it first.
  if (TBItensDesossa->Active() && TBItensDesossa->State() != TDataSetState::dsBrowse)
    TBItensDesossa->Cancel();
  TBItensDesossa->Close();
  TBItensDesossa->ParamByName(QStringLiteral("id")).SetAsInteger(id);
  TBItensDesossa->Open();
  // The base weight belongs to the layout, so a weight typed for the previous one does not carry
  // over.
  PesoTotal = TemDesossas() ? TBDesossas->FieldByName(QStringLiteral("PESOBASE")).AsFloat() : 0;
  Q_EMIT totaisMudaram();
}

// The getters below rely on this check and answer 0 or an empty text instead of reading a field of
// a closed or empty dataset.
bool TGradeDesossas::TemDesossas() const { return TBDesossas->Active() && !TBDesossas->IsEmpty(); }
int TGradeDesossas::IdDesossa() const {
  return TemDesossas() ? TBDesossas->FieldByName(QStringLiteral("ID")).AsInteger() : 0;
}
QString TGradeDesossas::NomeDesossa() const {
  return TemDesossas() ? TBDesossas->FieldByName(QStringLiteral("NOME")).AsString() : QString();
}
int TGradeDesossas::ProdutoDesossa() const {
  return TemDesossas() ? TBDesossas->FieldByName(QStringLiteral("ID_PRODUTO")).AsInteger() : 0;
}
int TGradeDesossas::GrupoDesossa() const {
  return TemDesossas() ? TBDesossas->FieldByName(QStringLiteral("GRUPO")).AsInteger() : 0;
}
bool TGradeDesossas::TemCortes() const { return TBItensDesossa->Active() && !TBItensDesossa->IsEmpty(); }
int TGradeDesossas::ProdutoCorte() const {
  return TemCortes() ? TBItensDesossa->FieldByName(QStringLiteral("ID_PRODUTO")).AsInteger() : 0;
}
QString TGradeDesossas::NomeCorte() const {
  return TemCortes() ? TBItensDesossa->FieldByName(QStringLiteral("NOMESUGERIDO")).AsString() : QString();
}
QString TGradeDesossas::NomeProdutoCorte() const {
  return TemCortes() ? TBItensDesossa->FieldByName(QStringLiteral("ITEMCADASTRO")).AsString() : QString();
}

QString TGradeDesossas::NomeProduto(TRQDados& dados, int codproduto) {
  TLXQuery q(nullptr, dados.ZConnection1);
  q.SetSQL(QStringLiteral("select NOME from PRODUTOS where CODPRODUTO = :cod"));
  q.ParamByName(QStringLiteral("cod")).SetAsInteger(codproduto);
  q.Open();
  return q.IsEmpty() ? QString() : q.Fields(0).AsString();
}

// Sums by row index instead of First and Next, so the grid's current line does not move while the
// totals are taken. The column positions are looked up once, before the loop. A closed dataset
// gives the initial totals.
TGradeDesossas::TTotais TGradeDesossas::Totais() const {
  TTotais t;
  if (!TBItensDesossa->Active()) return t;
  const QStringList nomes = TBItensDesossa->FieldNames();
  const int p = int(nomes.indexOf(QStringLiteral("PERCENTUAL"))),
            q = int(nomes.indexOf(QStringLiteral("QUEBRACUSTO"))),
            w = int(nomes.indexOf(QStringLiteral("PESO")));
  const int linhas = TBItensDesossa->RecordCount();
  for (int i = 0; i < linhas; ++i) {
    t.percentual += TBItensDesossa->RowValue(i, p).toDouble();
    t.quebra += TBItensDesossa->RowValue(i, q).toDouble();
    t.peso += TBItensDesossa->RowValue(i, w).toDouble();
  }
  return t;
}

// Runs before each post of a cut, and the exception stops that post. With a share of 12.5 a loss
// of 12.5 is accepted and 12.6 is refused.
void TGradeDesossas::antesDeGravarItem(TDataSet& d) {
  if (d.FieldByName(QStringLiteral("QUEBRACUSTO")).AsFloat() >
      d.FieldByName(QStringLiteral("PERCENTUAL")).AsFloat())
    throw ERecusa(QStringLiteral("A quebra não pode ser maior que o percentual da desossa."),
                  QStringLiteral("grdItensDesossa"));
  if (d.FieldByName(QStringLiteral("ID_DESOSSA")).IsNull())
    d.FieldByName(QStringLiteral("ID_DESOSSA")).SetAsInteger(IdDesossa());
  dados_.GravaCampoMestre(QStringLiteral("GEN_CONFITEMSOSSA"), QStringLiteral("CONFDESOSSAITENS"),
                          QStringLiteral("ID"), TBItensDesossa);
}

// Couples weight and share while a cut is edited. With PesoTotal 250, typing a share of 12.5 sets
// the weight to 31.250, and typing a weight of 50 sets the share to 20. Without a positive total
// there is nothing to divide by, and both stay as typed.
void TGradeDesossas::campoMudou(int campo) {
  if (acoplando_ || PesoTotal <= 0) return;
  const QString nome = TBItensDesossa->Fields(campo).FieldName().toUpper();
  // Setting the other field raises fieldChanged again; without this flag the rounded weight would
  // come back and overwrite the share just typed.
  acoplando_ = true;
  try {
    if (nome == QLatin1String("PERCENTUAL"))
      TBItensDesossa->FieldByName(QStringLiteral("PESO"))
          .SetAsFloat(arredonda3(PesoTotal * TBItensDesossa->Fields(campo).AsFloat() / 100.0));
    else if (nome == QLatin1String("PESO"))
      TBItensDesossa->FieldByName(QStringLiteral("PERCENTUAL"))
          .SetAsFloat(TBItensDesossa->Fields(campo).AsFloat() * 100.0 / PesoTotal);
  } catch (...) {
    // The flag must fall on failure too, or the coupling would stay off for all later edits.
    acoplando_ = false;
    throw;
  }
  acoplando_ = false;
}

namespace {
// Runs one command on the shared connection, inside the caller's transaction scope if there is
// one. The keys of valores must match the parameter names in the SQL, written without the colon.
void executa(TRQDados& dados, const QString& sql, const QVariantMap& valores) {
  TLXCommand c(nullptr, dados.ZConnection1);
  c.SetCommandText(sql);
  for (auto it = valores.cbegin(); it != valores.cend(); ++it) c.ParamByName(it.key()).Value = it.value();
  c.Execute();
}
}  // namespace

int TGradeDesossas::NovaDesossa(const QString& nome, int produto, int grupo) {
  int id = 0;
  {
    // The layout and its starting cuts belong together: Commit comes only after the last cut, so a
    // failure midway does not confirm a layout with half its list.
    TTransacaoEscopo escopo(*dados_.ZConnection1);
    id = dados_.GravaCampoMestre_2(QStringLiteral("GEN_CONFDESOSSA"), QStringLiteral("CONFDESOSSA"),
                                   QStringLiteral("ID"));
    executa(
        dados_,
        QStringLiteral("insert into CONFDESOSSA (ID, NOME, ID_PRODUTO, GRUPO) values (:id, :nome, :produto, "
                       ":grupo)"),
        {{QStringLiteral("id"), id},
         {QStringLiteral("nome"), nome},
         {QStringLiteral("produto"), produto},
         {QStringLiteral("grupo"), grupo}});
    // IDs are drawn in list order, and the grid sorts by ID, so growing IDs show the cuts in the
    // model's order. The product is -1, meaning none is linked yet.
    for (const QString& corte : CortesDoModelo(grupo)) {
      const int idCorte = dados_.GravaCampoMestre_2(QStringLiteral("GEN_CONFITEMSOSSA"),
                                                    QStringLiteral("CONFDESOSSAITENS"), QStringLiteral("ID"));
      executa(dados_,
              QStringLiteral(
                  "insert into CONFDESOSSAITENS (ID, ID_DESOSSA, NOMESUGERIDO, ID_PRODUTO, PERCENTUAL, "
                  "QUEBRACUSTO, PERCENTUALCUSTO, PESO) values (:id, :desossa, :nome, -1, 0, 0, 0, 0)"),
              {{QStringLiteral("id"), idCorte},
               {QStringLiteral("desossa"), id},
               {QStringLiteral("nome"), corte}});
    }
    escopo.Commit();
  }
  // The commands bypass the datasets, so the lists are reopened, standing on the new layout.
  Localizar(id);
  return id;
}

// Changes only the layout's own row. A different GRUPO does not rebuild the cuts, and a different
// product does not touch the links already stored in PRODUTOS; ReligarProdutos rewrites those.
void TGradeDesossas::EditarDesossa(const QString& nome, int produto, int grupo) {
  const int id = IdDesossa();
  if (id == 0) return;
  executa(dados_,
          QStringLiteral(
              "update CONFDESOSSA set NOME = :nome, ID_PRODUTO = :produto, GRUPO = :grupo where ID = :id"),
          {{QStringLiteral("id"), id},
           {QStringLiteral("nome"), nome},
           {QStringLiteral("produto"), produto},
           {QStringLiteral("grupo"), grupo}});
  Localizar(id);
}

void TGradeDesossas::ExcluirDesossa() {
  const int id = IdDesossa();
  if (id == 0) return;
  const QVariantMap chave{{QStringLiteral("id"), id}};
  {
    // The product links are cleared first, because their subselect finds the products through the
    // cut lines that the next command deletes.
    TTransacaoEscopo escopo(*dados_.ZConnection1);
    // A product also cut in another layout keeps that layout's link.
    executa(dados_,
            QStringLiteral(
                "update PRODUTOS set IDPRODUTODESOSSA = null where CODPRODUTO in (select ID_PRODUTO from "
                "CONFDESOSSAITENS where ID_DESOSSA = :id) and coalesce(IDPRODUTODESOSSA, 0) = :origem"),
            {{QStringLiteral("id"), id}, {QStringLiteral("origem"), ProdutoDesossa()}});
    executa(dados_, QStringLiteral("delete from CONFDESOSSAITENS where ID_DESOSSA = :id"), chave);
    executa(dados_, QStringLiteral("delete from CONFDESOSSA where ID = :id"), chave);
    escopo.Commit();
  }
  Localizar(0);
}

// Refuses a product that is already a cut of this layout or is the layout's own source. The count
// includes the current cut, so linking a cut again to the product it already has is refused as
// well.
void TGradeDesossas::VerificaProdutoCorte(int produto) const {
  TLXQuery q(nullptr, dados_.ZConnection1);
  q.SetSQL(QStringLiteral(
      "select count(*) from CONFDESOSSAITENS where ID_DESOSSA = :id and ID_PRODUTO = :produto"));
  q.ParamByName(QStringLiteral("id")).SetAsInteger(IdDesossa());
  q.ParamByName(QStringLiteral("produto")).SetAsInteger(produto);
  q.Open();
  if (q.Fields(0).AsInteger() > 0)
    throw ERecusa(QStringLiteral("Produto já faz parte da desossa."), QString());
  if (produto == ProdutoDesossa())
    throw ERecusa(QStringLiteral("O produto não pode fazer parte da desossa"), QString());
}

// Gives the first name, in alphabetical order, among the other layouts that cut this product, or
// an empty text when there is none. It only informs; linking is not blocked here.
QString TGradeDesossas::OutraDesossaDoProduto(int produto) const {
  TLXQuery q(nullptr, dados_.ZConnection1);
  q.SetSQL(QStringLiteral(
      "select first 1 d.NOME from CONFDESOSSAITENS i join CONFDESOSSA d on d.ID = i.ID_DESOSSA where "
      "i.ID_PRODUTO = :produto and i.ID_DESOSSA <> :id order by d.NOME"));
  q.ParamByName(QStringLiteral("produto")).SetAsInteger(produto);
  q.ParamByName(QStringLiteral("id")).SetAsInteger(IdDesossa());
  q.Open();
  return q.IsEmpty() ? QString() : q.Fields(0).AsString();
}

// The link holds the code of the layout's source product, not the layout's ID. A product has room
// for one such value, so the latest link replaces the earlier one.
void TGradeDesossas::ligaProdutoAoLayout(int produto) {
  executa(dados_,
          QStringLiteral("update PRODUTOS set IDPRODUTODESOSSA = :origem where CODPRODUTO = :produto"),
          {{QStringLiteral("origem"), ProdutoDesossa()}, {QStringLiteral("produto"), produto}});
}

// Reloading brings in the joined product name, which the commands do not refresh in the open
// dataset; the cursor then returns to the same cut.
void TGradeDesossas::localizarCorte(int id) {
  abreItens();
  TBItensDesossa->Locate(QStringLiteral("ID"), id);
}

void TGradeDesossas::AdicionarCorte(const QString& nome, int produto) {
  // Checked before the transaction opens, so a refused product leaves both tables untouched.
  VerificaProdutoCorte(produto);
  int idCorte = 0;
  {
    // The cut line and the product's link are confirmed together, so neither is committed without
    // the other.
    TTransacaoEscopo escopo(*dados_.ZConnection1);
    idCorte = dados_.GravaCampoMestre_2(QStringLiteral("GEN_CONFITEMSOSSA"),
                                        QStringLiteral("CONFDESOSSAITENS"), QStringLiteral("ID"));
    executa(
        dados_,
        QStringLiteral("insert into CONFDESOSSAITENS (ID, ID_DESOSSA, NOMESUGERIDO, ID_PRODUTO, PERCENTUAL, "
                       "PERCENTUALCUSTO, QUEBRACUSTO) values (:id, :desossa, :nome, :produto, 0, 0, 0)"),
        {{QStringLiteral("id"), idCorte},
         {QStringLiteral("desossa"), IdDesossa()},
         {QStringLiteral("nome"), nome.left(30)},
         {QStringLiteral("produto"), produto}});
    ligaProdutoAoLayout(produto);
    escopo.Commit();
  }
  localizarCorte(idCorte);
}

void TGradeDesossas::LigarProduto(int produto) {
  if (!TemCortes()) return;
  VerificaProdutoCorte(produto);
  // The ID is taken now because localizarCorte reopens the dataset and needs it to find the line
  // again.
  const int idCorte = TBItensDesossa->FieldByName(QStringLiteral("ID")).AsInteger();
  {
    TTransacaoEscopo escopo(*dados_.ZConnection1);
    executa(dados_, QStringLiteral("update CONFDESOSSAITENS set ID_PRODUTO = :produto where ID = :id"),
            {{QStringLiteral("produto"), produto}, {QStringLiteral("id"), idCorte}});
    ligaProdutoAoLayout(produto);
    escopo.Commit();
  }
  localizarCorte(idCorte);
}

void TGradeDesossas::RemoverProduto() {
  if (!TemCortes()) return;
  const int idCorte = TBItensDesossa->FieldByName(QStringLiteral("ID")).AsInteger();
  // Read before the update, since the second command needs the product that the first one takes
  // off the cut.
  const int produto = ProdutoCorte();
  {
    TTransacaoEscopo escopo(*dados_.ZConnection1);
    // The cut line stays with its name, weight and share; only the product goes, with 0 marking a
    // line without one.
    executa(dados_, QStringLiteral("update CONFDESOSSAITENS set ID_PRODUTO = 0 where ID = :id"),
            {{QStringLiteral("id"), idCorte}});
    executa(dados_, QStringLiteral("update PRODUTOS set IDPRODUTODESOSSA = 0 where CODPRODUTO = :produto"),
            {{QStringLiteral("produto"), produto}});
    escopo.Commit();
  }
  localizarCorte(idCorte);
}

void TGradeDesossas::InserirCorteNaGrade() {
  if (!TemDesossas()) return;
  // An open edit is posted first, and if antesDeGravarItem refuses it, the exception leaves before
  // a new line is appended.
  if (TBItensDesossa->State() != TDataSetState::dsBrowse) TBItensDesossa->Post();
  TBItensDesossa->Append();
  // Posted at once with the zeros from OnNewRecord, so the new line is already a saved cut when
  // the user starts typing in it.
  TBItensDesossa->Post();
}

void TGradeDesossas::RemoverCorte() {
  if (!TemCortes()) return;
  executa(dados_, QStringLiteral("delete from CONFDESOSSAITENS where ID = :id"),
          {{QStringLiteral("id"), TBItensDesossa->FieldByName(QStringLiteral("ID")).AsInteger()}});
  // The command does not touch the open dataset, so it is read again; abreItens also sends
  // totaisMudaram for the reduced sums.
  abreItens();
}

// Derives each cut's weight from its share: with a total of 80 and a share of 12.5 the weight
// becomes 10.000. All lines are written in one transaction, and each post passes
// antesDeGravarItem, so one refused line ends the whole run.
void TGradeDesossas::RecalcularPesos() {
  if (PesoTotal <= 0)
    throw ERecusa(QStringLiteral("Coloque um peso válido antes no Peso Total"),
                  QStringLiteral("edPesoTotal"));
  // A value typed but not posted is discarded, so the run uses the shares as last posted.
  if (TBItensDesossa->State() != TDataSetState::dsBrowse) TBItensDesossa->Cancel();
  // Keeps campoMudou from turning each rounded weight back into a share. With a total of 3 and a
  // share of 33.33 the weight rounds to 1.000, which would change the share to 33.3333.
  acoplando_ = true;
  try {
    TTransacaoEscopo escopo(*dados_.ZConnection1);
    TBItensDesossa->DisableControls();
    TBItensDesossa->First();
    while (!TBItensDesossa->Eof()) {
      TBItensDesossa->Edit();
      TBItensDesossa->FieldByName(QStringLiteral("PESO"))
          .SetAsFloat(arredonda3(PesoTotal *
                                 TBItensDesossa->FieldByName(QStringLiteral("PERCENTUAL")).AsFloat() / 100));
      TBItensDesossa->Post();
      TBItensDesossa->Next();
    }
    TBItensDesossa->EnableControls();
    escopo.Commit();
  } catch (...) {
    TBItensDesossa->EnableControls();
    acoplando_ = false;
    // By now the transaction scope has already been destroyed without a Commit, so reading again
    // replaces the half-updated lines in memory with those of the database.
    abreItens();
    throw;
  }
  acoplando_ = false;
  Q_EMIT totaisMudaram();
}

// Writes the source product again into every product linked to the current layout, for instance
// after EditarDesossa has changed that source. The condition ID_PRODUTO > 0 leaves out lines
// without a product, which hold 0 or -1.
void TGradeDesossas::ReligarProdutos() {
  if (TBItensDesossa->Active() && TBItensDesossa->State() != TDataSetState::dsBrowse)
    TBItensDesossa->Cancel();
  executa(dados_,
          QStringLiteral(
              "update PRODUTOS set IDPRODUTODESOSSA = :origem where CODPRODUTO in (select ID_PRODUTO from "
              "CONFDESOSSAITENS where ID_DESOSSA = :id and ID_PRODUTO > 0)"),
          {{QStringLiteral("origem"), ProdutoDesossa()}, {QStringLiteral("id"), IdDesossa()}});
}

void TGradeDesossas::GravaPesoBase(double peso) {
  // Set before the check for a layout, so a typed weight serves as the base even when there is no
  // row to save it in.
  PesoTotal = peso;
  const int id = IdDesossa();
  if (id == 0) return;
  executa(dados_, QStringLiteral("update CONFDESOSSA set PESOBASE = :peso where ID = :id"),
          {{QStringLiteral("peso"), peso}, {QStringLiteral("id"), id}});
  // The layouts refresh on the same layout; the typed weight stays the base.
  const int linha = TBItensDesossa->Active() ? TBItensDesossa->RecNo() : -1;
  // Reopening the layouts also reopens the cuts and would lose the current line. The command
  // changed no cut, so the record number taken before still points to the same one.
  Localizar(id);
  if (linha >= 0) TBItensDesossa->SetRecNo(linha);
}
