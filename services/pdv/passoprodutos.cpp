// The products step: the products queued for the terminal and the current store, read with
// their NCM rate in one query and written by one prepared "update or insert", with their grids.
#include <QHash>
#include <QSet>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/data/dbconnection.h"
#include "platform/data/dbfield.h"
#include "platform/data/dbquery.h"
#include "services/pdv/passospdv.h"

namespace zun::pdv {

namespace {

using T = TTipoPDV;

// The terminal's product columns in the statement's order.
const QList<TColunaPDV>& colunasProduto() {
  // This one list drives the read, the write and the conversion. The position of an entry is also
  // the position of its parameter in the write statement, FOTO being parameter 0, and the type is
  // what ValorTipado converts the value to. A new column needs only an entry here, plus a case in
  // origemProduto when it does not come from the same column of PRODUTOS.
  static const QList<TColunaPDV> c = {
      {"FOTO", T::Bytes},
      {"PRECOQUANTIDADE", T::Numero},
      {"PRECOQUANTIDADEITENS", T::Inteiro},
      {"ALIQUOTANACIONAL", T::Numero},
      {"SITUACAOTRIBUTARIA", T::Texto},
      {"PERGUNTACOMISSAOPDV", T::Inteiro},
      {"CSOSN_SAIDA", T::Inteiro},
      {"PROMINICDATA", T::DataHora},
      {"PROMINICHORA", T::DataHora},
      {"PROMFIMDATA", T::DataHora},
      {"PROMFIMHORA", T::DataHora},
      {"PRECOPROM", T::Numero},
      {"CODLOJA", T::Inteiro},
      {"PROMOCAO", T::Inteiro},
      {"PERMITE_ACRESCIMO", T::Inteiro},
      {"PERMITE_DESCONTO", T::Inteiro},
      {"IDGRADE", T::Inteiro},
      {"DECOMPORKIT", T::Inteiro},
      {"CEFOP", T::Texto},
      {"CODSETOR", T::Inteiro},
      {"CANCELADO", T::Inteiro},
      {"VAIPARACOZINHA2", T::Inteiro},
      {"VAIPARACOZINHA3", T::Inteiro},
      {"PREVENDAA", T::Numero},
      {"PERGUNTA2PRECOSPDV", T::Inteiro},
      {"PERCENTUALTOLERADO", T::Numero},
      {"PESOBRUTO", T::Numero},
      {"CODIGONCM", T::Texto},
      {"CEST", T::Texto},
      {"IAT", T::Texto},
      {"IPPT", T::Texto},
      {"CODPRODUTO", T::Inteiro},
      {"NOME", T::Texto},
      {"NOMEPEQ", T::Texto},
      {"CODIGO", T::Texto},
      {"TRIBUTOSAIDA", T::Texto},
      {"PRECOCOMPRA", T::Numero},
      {"PESAGEM", T::Inteiro},
      {"PESOEMBALAGEM", T::Numero},
      {"TIRARTARANAPESAGEMPDV", T::Inteiro},
      {"PRECOVENDA", T::Numero},
      {"CODUNIDADE", T::Inteiro},
      {"COMISSAO", T::Numero},
      {"KIT", T::Inteiro},
  };
  return c;
}

// The back-office column a terminal column is read from ("" when it is not read).
QString origemProduto(const QString& coluna) {
  // Three columns depart from the "p." rule: the rate comes from the NCM table, CANCELADO takes
  // the back office's DESATIVADO, and PROMOCAO is not read at all, so that the terminal receives
  // 0.
  if (coluna == QLatin1String("ALIQUOTANACIONAL")) return QStringLiteral("t.ALIQUOTANACIONAL");
  if (coluna == QLatin1String("CANCELADO")) return QStringLiteral("p.DESATIVADO");
  if (coluna == QLatin1String("PROMOCAO")) return {};
  return QStringLiteral("p.") + coluna;
}

// The left joins keep each queued row even when its product or its NCM rate is gone. A missing
// product shows as a null EXISTE, a missing rate as a null ALIQUOTANACIONAL. Executa reads the
// queued key as field 0, so CODITEMATUALIZAR must stay first.
QString sqlFila() {
  QStringList campos{QStringLiteral("q.CODITEMATUALIZAR")};
  for (const TColunaPDV& c : colunasProduto()) {
    const QString o = origemProduto(QLatin1String(c.nome));
    // The alias gives each value the terminal's name: "p.DESATIVADO as CANCELADO" is found later
    // as CANCELADO.
    if (!o.isEmpty()) campos << o + QStringLiteral(" as ") + QLatin1String(c.nome);
  }
  campos << QStringLiteral("p.CODPRODUTO as EXISTE");
  return QStringLiteral("select ") + campos.join(QStringLiteral(", ")) +
         QStringLiteral(
             " from PDVATUALIZA q left join PRODUTOS p on p.CODPRODUTO = q.CODITEMATUALIZAR "
             "left join TIPI t on t.NCM = p.CODIGONCM "
             "where q.TABELA = 'produtos' and q.CODPDV = :codpdv and q.CODLOJA = :codloja");
}

// Names and values come from the same loop, so they cannot drift apart. Matching on CODPRODUTO
// makes a repeated load overwrite the product instead of adding a second one.
QString sqlGravacao() {
  QStringList nomes, valores;
  for (const TColunaPDV& c : colunasProduto()) {
    nomes << QLatin1String(c.nome);
    valores << QLatin1Char(':') + QLatin1String(c.nome);
  }
  return QStringLiteral("update or insert into PRODUTOS (") + nomes.join(QStringLiteral(", ")) +
         QStringLiteral(") values (") + valores.join(QStringLiteral(", ")) +
         QStringLiteral(") matching (CODPRODUTO)");
}

}  // namespace

// Each column added here is one that the write statement of Executa names, so a terminal lacking
// it would refuse that statement.
QStringList TExportaProdutos::Scripts() const {
  return {QStringLiteral("ALTER TABLE PRODUTOS ADD PERGUNTACOMISSAOPDV INTEGER"),
          QStringLiteral("alter table produtos add SITUACAOTRIBUTARIA VARCHAR(3);"),
          QStringLiteral("ALTER TABLE PRODUTOS ADD ALIQUOTANACIONAL NUMERIC(12,2);"),
          QStringLiteral("ALTER TABLE PRODUTOS ADD CSOSN_SAIDA INTEGER;"),
          QStringLiteral("ALTER TABLE PRODUTOS ADD CEFOP varchar(10);"),
          QStringLiteral("ALTER TABLE PRODUTOS ADD CEST varchar(7);"),
          QStringLiteral("ALTER TABLE PRODUTOS ADD PRECOQUANTIDADE NUMERIC(12,4);"),
          QStringLiteral("ALTER TABLE PRODUTOS ADD PRECOQUANTIDADEITENS INTEGER;")};
}

bool TExportaProdutos::Esquema() {
  // The name's widening always runs and is not ignored: without it the step does not run.
  if (!c_.ExecutaScriptPDV(Alargamento())) {
    c_.Log(TContextoPDV::Hora() +
           QStringLiteral(" Falha ao copiar produtos, apenas 0 itens foram atualizados"));
    return false;
  }
  // The base class's schema work runs only after the widening has succeeded.
  return TPassoPDV::Esquema();
}

// Replaces the product's whole grid on the terminal: its rows are deleted, then written again from
// the back office, so an entry removed there disappears here too. The three statements are created
// at the first product with a grid and kept for the next ones; apagaGrade_ stands for all three,
// so they must be created together.
void TExportaProdutos::enviaGrade(int codproduto) {
  if (!apagaGrade_) {
    apagaGrade_ = c_.ComandoTerminal(QStringLiteral("delete from GRADEPROD where CODPRODUTO=:CODPRODUTO"));
    gravaGrade_ = c_.ComandoTerminal(
        QStringLiteral("update or insert into GRADEPROD (CODPRODUTO, DESCRICAO, ID, LOTE, COR) values "
                       "(:CODPRODUTO, :DESCRICAO, :ID, :LOTE, :COR) matching (CODPRODUTO, ID)"));
    grade_ = c_.Retaguarda(QStringLiteral(
        "select CODPRODUTO, DESCRICAO, ID, LOTE, COR from GRADEPROD where CODPRODUTO = :codproduto"));
  }
  apagaGrade_->ParamByName(QStringLiteral("CODPRODUTO")).SetAsInteger(codproduto);
  apagaGrade_->Execute();
  // The query is closed before its parameter changes, so that Open reads the rows of this product
  // and not those of the previous one.
  grade_->Close();
  grade_->ParamByName(QStringLiteral("codproduto")).SetAsInteger(codproduto);
  grade_->Open();
  for (; !grade_->Eof(); grade_->Next()) {
    auto p = [this](const char* n) -> zun::data::TParam& {
      return gravaGrade_->ParamByName(QLatin1String(n));
    };
    auto v = [this](const char* n) { return grade_->FieldByName(QLatin1String(n)).Value(); };
    p("CODPRODUTO").Value = ValorTipado(v("CODPRODUTO"), T::Inteiro);
    p("DESCRICAO").Value = ValorTipado(v("DESCRICAO"), T::Texto);
    p("ID").Value = ValorTipado(v("ID"), T::Inteiro);
    p("LOTE").Value = ValorTipado(v("LOTE"), T::Texto);
    // Only the first 25 characters of COR travel: a text of 30 loses its last 5.
    p("COR").Value = ValorTipado(v("COR"), T::Texto).toString().left(25);
    gravaGrade_->Execute();
  }
  grade_->Close();
}

// Walks the queue once: each row is skipped, or cleared of code collisions, written and followed
// by its grid. A failed write asks the operator; other failures end the step with false, and fatal
// ones go up to the caller.
bool TExportaProdutos::Executa() {
  const QString hora = TContextoPDV::Hora();
  c_.Log(hora + QStringLiteral(" Inicializando carga de Produtos"));
  c_.Detalhe(QString());
  c_.Detalhe(hora + QStringLiteral(" PDV: ") + c_.pdv.nome);
  c_.Detalhe(QString(49, QLatin1Char('-')));

  // Reading the queue is not the step's to handle.
  auto fila = c_.Retaguarda(sqlFila());
  fila->ParamByName(QStringLiteral("codpdv")).SetAsInteger(c_.pdv.codpdv);
  fila->ParamByName(QStringLiteral("codloja")).SetAsInteger(c_.lojaAtual);
  fila->Open();
  // Counts the queued rows, including those skipped later, so the progress runs over the whole
  // queue.
  const int total = fila->RecordCount();

  int gravados = 0;
  // Kept apart from c_.entregas until the end: a step that fails halfway adds nothing there, even
  // for products already written.
  TEntregasPDV entregas;
  try {
    // The terminal's codes, read once: a product is deleted there only when its code collides.
    QHash<QString, QSet<int>> codigos;
    {
      auto q = c_.Terminal(QStringLiteral("select CODPRODUTO, CODIGO from PRODUTOS"));
      q->Open();
      // A set for each code, because several products on the terminal may share one.
      for (; !q->Eof(); q->Next()) codigos[q->Fields(1).AsString()].insert(q->Fields(0).AsInteger());
    }
    auto apaga = c_.ComandoTerminal(
        QStringLiteral("delete from PRODUTOS where CODIGO = :codigo and CODPRODUTO <> :codproduto"));
    auto grava = c_.ComandoTerminal(sqlGravacao());
    const QList<TColunaPDV>& colunas = colunasProduto();
    QList<int> indices;  // the source field of each parameter (-1: PROMOCAO)
    for (const TColunaPDV& c : colunas) {
      // The source fields are looked up by name once, and the row loop then uses plain indices.
      zun::data::TField* f =
          origemProduto(QLatin1String(c.nome)).isEmpty() ? nullptr : fila->FindField(QLatin1String(c.nome));
      indices << (f ? f->Index() : -1);
    }
    const int iExiste = fila->FieldByName(QStringLiteral("EXISTE")).Index();
    auto posicaoDe = [&colunas](const char* nome) {
      for (int i = 0; i < colunas.size(); ++i)
        if (qstrcmp(colunas[i].nome, nome) == 0) return i;
      return -1;
    };
    // The two indices count different things: iSituacao is a position in the write statement,
    // iGrade a field of the queue query.
    const int iSituacao = posicaoDe("SITUACAOTRIBUTARIA");
    const int iGrade = indices[posicaoDe("IDGRADE")];

    int posicao = 0;
    for (fila->First(); !fila->Eof(); fila->Next()) {
      ++posicao;
      c_.Avanca(posicao, total);
      const int chave = fila->Fields(0).AsInteger();
      if (fila->Fields(iExiste).IsNull()) {
        // The product no longer exists in the back office; its key is noted separately and nothing
        // is written for it.
        entregas.produtosAusentes << chave;
        continue;
      }
      const QString codigoOrigem = fila->FieldByName(QStringLiteral("CODIGO")).AsString();
      const std::optional<QString> codigo = CodigoProdutoPDV(codigoOrigem);
      const QString nome = fila->FieldByName(QStringLiteral("NOME")).AsString();
      // Without a usable code the product is logged on both pages and left out of both delivery
      // lists.
      if (!codigo) {
        const QString linha = TContextoPDV::Hora() +
                              QStringLiteral(" Produto não enviado, código com mais de 25 caracteres: ") +
                              codigoOrigem;
        c_.Log(linha);
        c_.Detalhe(linha);
        continue;
      }
      // For product 10, a code held by nobody or by {10} alone needs no delete. Held by {12} or by
      // {10, 12}, the other product is deleted first, and 10 itself is spared by the statement's
      // second condition.
      const QSet<int> donos = codigos.value(*codigo);
      if (!donos.isEmpty() && !(donos.size() == 1 && donos.contains(chave))) {
        apaga->ParamByName(QStringLiteral("codigo")).SetAsString(*codigo);
        apaga->ParamByName(QStringLiteral("codproduto")).SetAsInteger(chave);
        apaga->Execute();
      }
      for (int i = 0; i < colunas.size(); ++i) {
        // A column without a source field is written as 0.
        const QVariant v = indices[i] < 0 ? QVariant(0) : fila->Fields(indices[i]).Value();
        grava->Params().Items(i).Value = ValorTipado(v, colunas[i].tipo);
      }
      // Replaces the value the loop above has just put in this parameter, so it must come after
      // it.
      grava->Params().Items(iSituacao).Value =
          SituacaoTributariaPDV(fila->Fields(indices[iSituacao]).AsString());
      bool escrito = false;
      // Repeats the same write, with its parameters untouched, for as long as the operator answers
      // yes. Any other answer leaves this product out and goes on with the queue.
      for (;;) {
        try {
          grava->Execute();
          escrito = true;
          break;
        } catch (const std::exception& e) {
          if (c_.Fatal(e)) throw;
          const QString texto = QStringLiteral("Ocorreu o seguinte erro ao tentar salvar o produto\n\n") +
                                QString::fromUtf8(e.what()) +
                                QStringLiteral("\n\nDeseja tentar salvar novamente?");
          if (c_.ui.Pergunta(texto, mtError, {mbYes, mbNo}) != mrYes) break;
        }
      }
      if (escrito) {
        // Keeps the map in step with the terminal: after the delete and the write, this product is
        // the code's only owner, and a later queued product with the same code will see the
        // collision.
        codigos[*codigo] = {chave};
        entregas.produtos << chave;
        ++gravados;
        c_.ui.StatusVisivel(true);
        c_.ui.Status(QStringLiteral("Copiando item %1/%2 %3").arg(posicao).arg(total).arg(nome));
      }
      // An error inside the grid is outside the retry above: it reaches the outer catch and ends
      // the step.
      if (fila->Fields(iGrade).AsInteger() == 1) enviaGrade(chave);
    }
  } catch (const std::exception& e) {
    if (c_.Fatal(e)) throw;
    c_.Log(TContextoPDV::Hora() + QStringLiteral(" Falha ao copiar produtos, apenas ") +
           QString::number(gravados) + QStringLiteral(" itens foram atualizados"));
    c_.ui.Status(QString());
    return false;
  }
  c_.ui.Status(QString());
  c_.ui.Progresso(0, total);
  c_.entregas.produtos << entregas.produtos;
  c_.entregas.produtosAusentes << entregas.produtosAusentes;
  // The combined statement does not tell an insert from an update, so all writes count as changes
  // and the first number is 0.
  c_.Log(LinhaContagem(TContextoPDV::Hora() + QStringLiteral(" Produtos inseridos ("),
                       QStringLiteral("), alterados ("), 0, gravados));
  return true;
}

}  // namespace zun::pdv
