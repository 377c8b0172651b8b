/*
 * Finds, loads and saves cities, one state at a time. Filtrar rewrites the SQL of TBUnidades, the
 * list tied to the base, and that SQL stays in place, so a later Refresh repeats the last search.
 * The searched state lives in ESTADO, an in-memory table of one row; Filtrar does not read it, so
 * the caller passes the state in. Verificar also fills SEMACENTO, the column that name searches
 * rely on for text typed without accents.
 */
#include "registry/master/cadastrocidades.h"

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/data/memtable.h"

using zun::data::TDataSet;
using zun::data::TFieldType;

namespace {

TConfigRegistro configuracao() {
  TConfigRegistro c;
  c.tabela = QStringLiteral("cidades");
  c.campoChave = QStringLiteral("cod_cidade");
  c.gerador = QStringLiteral("cidades_cod_cidade_gen");
  c.enter = TEnterRegistro::Nada;
  c.tituloImpressao = QStringLiteral("cidades");
  c.controleNome = QStringLiteral("edUnidade");
  // Cities are named by people, companies and the store: none of them is deleted from here.
  return c;
}

// Ends in a space because a where clause is joined directly to it.
const QString kColunas =
    QStringLiteral("select COD_CIDADE, CIDADE, ESTADO, CODMUNICIPIO, SEMACENTO from CIDADES ");

}  // namespace

TCadastroCidades::TCadastroCidades(TRQDados& dados, QObject* dono) : TRegistro(dados, configuracao(), dono) {
  TBUnidades = new TLXQuery(this, dados.ZConnection1);
  TBUnidades->setObjectName(QStringLiteral("TBUnidades"));
  TBUnidades->SetSQL(kColunas + QStringLiteral("where ESTADO = :estado order by ESTADO, CIDADE"));
  TBEstados = new TLXQuery(this, dados.ZConnection1);
  TBEstados->setObjectName(QStringLiteral("TBEstados"));
  TBEstados->SetSQL(QStringLiteral("select ESTADO from ESTADOS order by ESTADO"));
  ESTADO = new zun::data::TMemTable(this);
  ESTADO->setObjectName(QStringLiteral("ESTADO"));
  ESTADO->AddField(QStringLiteral("ESTADO"), TFieldType::ftString, 2);
  Ligar(TBUnidades);
}

void TCadastroCidades::Abrir() {
  // The test keeps a second call from adding another row or putting the store's state back over
  // the one the user chose.
  if (!ESTADO->Active()) {
    ESTADO->CreateDataSet();
    ESTADO->Append();
    ESTADO->FieldByName(QStringLiteral("ESTADO"))
        .SetAsString(Dados().TBConfig->FieldByName(QStringLiteral("ESTADO")).AsString());
    ESTADO->Post();
  }
  if (!TBEstados->Active()) TBEstados->Open();
  // No rows until the first search: the state is not set yet.
  if (!TBUnidades->Active()) TBUnidades->Open();
}

QString TCadastroCidades::EstadoPesquisado() const {
  return ESTADO->Active() ? ESTADO->FieldByName(QStringLiteral("ESTADO")).AsString() : QString();
}

// Searching for paulo in SP by name looks for %paulo% in CIDADE or SEMACENTO among the cities of
// SP. A % or _ in the typed text works as a wildcard.
void TCadastroCidades::Filtrar(int campo, const QString& texto, const QString& estado) {
  QString sql = kColunas + QStringLiteral("where ESTADO = :estado ");
  const bool comTexto = !texto.trimmed().isEmpty();
  // Each search is ordered by the column it looks in. In the name search the brackets around the
  // or matter: without them SEMACENTO would match cities of other states.
  if (comTexto && campo == pcCodigoIBGE)
    // The code compared as text, so that any driver takes the LIKE.
    sql += QStringLiteral("and CAST(CODMUNICIPIO AS VARCHAR(10)) LIKE :texto order by ESTADO, CODMUNICIPIO");
  else if (comTexto)
    // The shipped names keep their accents: a name typed without them is found by SEMACENTO.
    sql += QStringLiteral("and (CIDADE LIKE :texto or SEMACENTO LIKE :semacento) order by ESTADO, CIDADE");
  else
    sql += QStringLiteral("order by ESTADO, CIDADE");
  TBUnidades->DisableControls();
  try {
    TBUnidades->Close();
    TBUnidades->SetSQL(sql);
    TBUnidades->ParamByName(QStringLiteral("estado")).SetAsString(estado.left(2));
    if (comTexto) {
      TBUnidades->ParamByName(QStringLiteral("texto"))
          .SetAsString(QLatin1Char('%') + texto + QLatin1Char('%'));
      // The statement for the IBGE code has no :semacento, so the parameter is set for the name
      // search alone.
      if (campo != pcCodigoIBGE)
        TBUnidades->ParamByName(QStringLiteral("semacento"))
            .SetAsString(QLatin1Char('%') + texto + QLatin1Char('%'));
    }
    TBUnidades->Open();
  } catch (...) {
    TBUnidades->EnableControls();
    throw;
  }
  TBUnidades->EnableControls();
  // A search that finds nothing leaves the flag as it was, so the form can still tell that the
  // text has not led to any rows.
  if (!TBUnidades->IsEmpty()) pesquisando = false;
}

void TCadastroCidades::CarregarCidades() {
  // If the load throws, the lists below are not touched and keep showing what they had.
  Dados().CarregaCidades();
  TBEstados->Close();
  TBEstados->Open();
  TBUnidades->Refresh();
}

void TCadastroCidades::Verificar(TDataSet& d) {
  const QString cidade = d.FieldByName(QStringLiteral("CIDADE")).AsString();
  // Worked out again on every save, so a corrected name never leaves an old unaccented copy behind
  // for the search.
  d.FieldByName(QStringLiteral("SEMACENTO")).SetAsString(Dados().RemoveAcento(cidade));
  if (d.FieldByName(QStringLiteral("ESTADO")).AsString().isEmpty())
    throw ERecusa(QStringLiteral("o estado é inválido."), QStringLiteral("cbEstadoEdita"));
  if (cidade.trimmed().isEmpty())
    throw ERecusa(QStringLiteral("a cidade é inválida."), QStringLiteral("edUnidade"));
}
