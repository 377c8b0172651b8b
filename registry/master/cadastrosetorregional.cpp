/*
 * Works on three read-only lists (sectors, salespeople and the links of the current sector) and
 * writes through separate SQL commands. Moving in the sector list reloads the links through the
 * scrolled signal. The writing methods check their rules first, throw a refusal when one is
 * broken, and do not reload the lists afterwards: the caller must call RecarregaSetores or
 * RecarregaVinculados to see the change. Abrir has to come before the methods that work on the
 * current sector or link.
 */
#include "registry/master/cadastrosetorregional.h"

#include "core/lxquery.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "registry/base/registro.h"

TCadastroSetorRegional::TCadastroSetorRegional(TRQDados& dados, QObject* dono)
    : QObject(dono), dados_(dados) {
  TBSetores = new TLXQuery(this, dados.ZConnection1);
  TBSetores->setObjectName(QStringLiteral("TBSetores"));
  TBSetores->SetSQL(QStringLiteral("select ID, NOME from SETORCLIENTE order by ID"));
  TBSetores->UpdatesEnabled = false;
  TBVendedores = new TLXQuery(this, dados.ZConnection1);
  TBVendedores->setObjectName(QStringLiteral("TBVendedores"));
  TBVendedores->SetSQL(
      QStringLiteral("select CODUSUARIO, NOME from USUARIOS "
                     "where TIPO = :tipo order by NOME"));
  // Bound once here and not changed again, so Abrir can open the list without setting anything.
  TBVendedores->ParamByName(QStringLiteral("tipo")).SetAsString(QStringLiteral("U"));
  TBVendedores->UpdatesEnabled = false;
  TBVinculados = new TLXQuery(this, dados.ZConnection1);
  TBVinculados->setObjectName(QStringLiteral("TBVinculados"));
  TBVinculados->SetSQL(
      QStringLiteral("select V.COD_USUARIO, U.NOME as VENDEDOR, U.FONE_CELULAR "
                     "as CELULAR from VENDEDOR_SETORCLIENTE V "
                     "join USUARIOS U on U.CODUSUARIO = V.COD_USUARIO where "
                     "V.COD_SETORCLIENTE = :setor order by U.NOME"));
  TBVinculados->UpdatesEnabled = false;
  // Keeps the links in step with the sector: each move in the list runs their query again with the
  // new key.
  connect(TBSetores, &zun::data::TDataSet::scrolled, this, &TCadastroSetorRegional::RecarregaVinculados);
}

void TCadastroSetorRegional::Abrir() {
  // The salespeople are read once and stay open; the sectors are read again at every call.
  if (!TBVendedores->Active()) TBVendedores->Open();
  RecarregaSetores();
}

int TCadastroSetorRegional::SetorAtual() const {
  // 0 stands for no current sector, and Vincular refuses it.
  return TBSetores->Active() && !TBSetores->IsEmpty()
             ? TBSetores->FieldByName(QStringLiteral("ID")).AsInteger()
             : 0;
}

void TCadastroSetorRegional::RecarregaSetores() {
  TBSetores->Close();
  TBSetores->Open();
  // Called directly, so the links do not depend on the reopened list signalling a move.
  RecarregaVinculados();
}

void TCadastroSetorRegional::RecarregaVinculados() {
  TBVinculados->Close();
  // With no current sector the key bound is 0, so the links of the previous sector do not stay on
  // show.
  TBVinculados->ParamByName(QStringLiteral("setor")).SetAsInteger(SetorAtual());
  TBVinculados->Open();
}

int TCadastroSetorRegional::conta(const QString& sql, const QVariantList& valores) const {
  // A query of its own, so counting does not disturb the three lists. The values are bound by
  // position, so they must follow the order in which the parameters appear in the SQL. The
  // statement must return one row with the count in its first column.
  TLXQuery q(nullptr, dados_.ZConnection1);
  q.SetSQL(sql);
  for (int i = 0; i < valores.size(); ++i) q.Params().Items(i).Value = valores[i];
  q.Open();
  const int n = q.Fields(0).AsInteger();
  q.Close();
  return n;
}

void TCadastroSetorRegional::executa(const QString& sql, const QVariantList& valores) {
  TLXCommand c(nullptr, dados_.ZConnection1);
  c.SetCommandText(sql);
  // Bound by position, as in conta: the list of values follows the order of the parameters in the
  // text, not their names.
  for (int i = 0; i < valores.size(); ++i) c.Params().Items(i).Value = valores[i];
  c.Execute();
}

void TCadastroSetorRegional::Cadastrar(const QString& nome) {
  if (nome.trimmed().isEmpty())
    throw ERecusa(QStringLiteral("Digite o Nome do Setor."), QStringLiteral("edNome"));
  // The key is asked for only after the name has passed, so a refused name takes none.
  const int chave = dados_.GravaCampoMestre_2(QStringLiteral("GEN_SETCID"), QStringLiteral("SETORCLIENTE"),
                                              QStringLiteral("ID"));
  // The name is put in upper case here, whatever the caller passes: "Sul" is stored as "SUL".
  executa(QStringLiteral("insert into SETORCLIENTE (ID, NOME, CODLOJA) values "
                         "(:id, :nome, :loja)"),
          {chave, nome.toUpper(), 0});
}

void TCadastroSetorRegional::VerificaExclusao() {
  // The links are counted before the clients, so a sector with both is refused with the message
  // about salespeople.
  const int setor = SetorAtual();
  if (conta(QStringLiteral("select count(*) from VENDEDOR_SETORCLIENTE where "
                           "COD_SETORCLIENTE = :setor"),
            {setor}) > 0)
    throw ERecusaAviso(QStringLiteral("Este Setor Possui Vinculos Com Vendedores e "
                                      "Não Pode Ser Excluido!!"),
                       QString());
  // The clients would keep a key to a sector that is gone.
  if (conta(QStringLiteral("select count(*) from CLIENTES where ID_SETORCID = :setor"), {setor}) > 0)
    throw ERecusaAviso(QStringLiteral("Este Setor Possui Clientes e Não Pode Ser Excluido!!"), QString());
}

void TCadastroSetorRegional::ExcluirSetor() {
  // Checked again even if the caller has just done so: a link or a client may have been added
  // while the user was answering a question.
  VerificaExclusao();
  executa(QStringLiteral("delete from SETORCLIENTE where ID = :id"), {SetorAtual()});
}

void TCadastroSetorRegional::Vincular(const QVariant& usuario) {
  // The order decides which message the user gets: first a missing salesperson, then a missing
  // sector, then a link that exists already.
  if (usuario.isNull() || !usuario.isValid())
    throw ERecusa(QStringLiteral("Selecione Um Vendedor"), QStringLiteral("cbVendedor"));
  const int setor = SetorAtual();
  if (setor == 0) throw ERecusa(QStringLiteral("Selecione Um Setor"), QStringLiteral("gradeSetores"));
  if (conta(QStringLiteral("select count(*) from VENDEDOR_SETORCLIENTE where "
                           "COD_SETORCLIENTE = :setor and "
                           "COD_USUARIO = :usuario"),
            {setor, usuario}) > 0)
    throw ERecusaAviso(QStringLiteral("Este Vendedor Já Está Vinculado a Este Setor."),
                       QStringLiteral("cbVendedor"));
  // Here the salesperson comes first in the SQL and so in the values, the reverse of the count
  // above. Swapping only one of the two would store the keys in each other's column.
  executa(QStringLiteral("insert into VENDEDOR_SETORCLIENTE (COD_USUARIO, "
                         "COD_SETORCLIENTE) values (:usuario, :setor)"),
          {usuario, setor});
}

void TCadastroSetorRegional::ExcluirVinculo() {
  // With no link listed there is no salesperson to read from the row, so nothing is done and
  // nothing is thrown.
  if (TBVinculados->IsEmpty()) return;
  executa(QStringLiteral("delete from VENDEDOR_SETORCLIENTE where COD_SETORCLIENTE "
                         "= :setor and COD_USUARIO = :usuario"),
          {SetorAtual(), TBVinculados->FieldByName(QStringLiteral("COD_USUARIO")).AsInteger()});
}
