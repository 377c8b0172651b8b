// The cancellation of an authorised NF-e through every path of the workbench, against the
// authority's stand-in, on a note authorised in the run: the record (kind 4, the answer's status,
// the whole protocol, the registration moment and the item's XML), the stock moved back, the
// open receivables removed and the settled one kept and named; 155 recorded like 135, a refusal
// and a failed record leaving everything as it was; the key path after another note was loaded;
// a file of no document; the checks sending nothing; "Marcar não cancelada" asking the authority.
#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "base/excecoes.h"
#include "fiscal/dfe/messages/retornoevento.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "fiscal/dfe/services/eventos.h"
#include "fiscal/dfe/services/webservices.h"
#include "notaautorizada.h"
#include "workbench/dialogosnfe.h"

namespace {

using zuntest::kCaminhoConsulta;
using zuntest::kCaminhoEvento;
using zuntest::RespostaSefaz;
using TAcao = zuntest::TRoteiroUI::TAcao;

// Differs from 135260000000099, the authorisation protocol the request must carry, so a test that
// reads this value back from the document knows it came from the cancellation's answer and not
// from the note.
const QString kProtCancelamento = QStringLiteral("135260000000123");

QJsonObject Evento(int cStat, const QString& motivo, const QString& nProt = kProtCancelamento) {
  return RespostaSefaz(zuntest::RetEnvEvento(cStat, motivo, nProt));
}

// The choice dialog answered with one of its buttons.
TAcao Escolhe(const char* botao) {
  // The lambda runs later, when the dialog opens, and keeps only the pointer, so botao has to
  // outlive it; the callers pass string literals. The name must be that of a QPushButton in the
  // dialog, because the lookup is dereferenced directly.
  return [botao](QDialog& d) {
    d.findChild<QPushButton*>(QLatin1String(botao))->click();
    return d.result();
  };
}
// A cancellation dialog with the justification typed and OK pressed (the dialog's result when it
// stays open is Rejected).
TAcao Justifica(const QString& texto) {
  // The text is captured by value because the dialog opens only after this function has returned.
  return [texto](QDialog& d) {
    d.findChild<QLineEdit*>(QStringLiteral("edJusiticativa"))->setText(texto);
    d.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    return d.result();
  };
}

// Each test calls Autoriza first, which gives the note its key and scripts the authority's answers
// per path, then drives the workbench's actions and compares the database with the figures read
// before.
class CancelamentoNFe : public zuntest::NotaAutorizada {
 protected:
  // Answers are queued in the order the dialogs ask for them, and all of them before the action is
  // triggered, since the dialogs open inside trigger(). When this returns the cancellation has run
  // its course and the database can be read.
  void Cancelar(const QString& justificativa) {
    ui->Responder(Escolhe("btnXML"));
    ui->Responder(QVariant());  // the chooser keeps the document's file
    ui->Responder(Justifica(justificativa));
    w->findChild<QAction*>(QStringLiteral("mnCancelarNFe"))->trigger();
  }
  QString Mensagens() const { return ui->Mensagens().join(QStringLiteral(" | ")); }
  // The arguments are the stock of the two products read after the authorisation and before the
  // attempt. The untouched note has two open receivables, Contas(true), and one settled,
  // Contas(false). Exact comparison of doubles works here because a value nobody wrote reads back
  // identical.
  void NadaGravado(double estoque1, double estoque2) {
    EXPECT_EQ(Coluna("TIPOREGISTRO"), QStringLiteral("0"));
    EXPECT_EQ(Coluna("STATUSNFE"), QStringLiteral("100"));
    EXPECT_TRUE(Coluna("PROTOCOLOCANCELAMENTO").isEmpty());
    EXPECT_EQ(Estoque(1), estoque1);
    EXPECT_EQ(Estoque(2), estoque2);
    EXPECT_EQ(Contas(true), 2);
    EXPECT_EQ(Contas(false), 1);
  }
};

TEST_F(CancelamentoNFe, CancelarRecordsTheDocumentItsStockAndItsReceivables) {
  Autoriza(
      {{kCaminhoEvento, QJsonArray{Evento(135, QStringLiteral("Evento registrado e vinculado a NF-e"))}}});
  const double antes1 = Estoque(1), antes2 = Estoque(2);
  // Together with fim this brackets the sending, so the request's dhEvento can be checked against
  // the clock.
  const QDateTime inicio = QDateTime::currentDateTimeUtc();
  Cancelar(QStringLiteral("  ERRO NA EMISSAO  "));  // 15 after trimming
  const QDateTime fim = QDateTime::currentDateTimeUtc();

  EXPECT_EQ(Coluna("TIPOREGISTRO"), QStringLiteral("4"));
  EXPECT_EQ(Coluna("STATUSNFE"), QStringLiteral("135"));
  EXPECT_EQ(Coluna("PROTOCOLOCANCELAMENTO"), kProtCancelamento);
  // The typed text has 19 characters and the stored one 15, so the blanks are gone before
  // recording, and 15 is exactly the shortest length accepted.
  EXPECT_EQ(Coluna("JUSTIFICATIVACONTINGENCIA"), QStringLiteral("ERRO NA EMISSAO"));
  // A fixed moment, unrelated to inicio and fim, so the column cannot hold the local time of
  // sending. Only the part up to the seconds is compared.
  EXPECT_TRUE(Coluna("CANCELAMENTONFE").startsWith(QStringLiteral("2026-12-16T10:00:05")))
      << Coluna("CANCELAMENTONFE");
  EXPECT_TRUE(Coluna("XMLCANCELAMENTO").contains(kProtCancelamento));
  EXPECT_TRUE(Coluna("XMLCANCELAMENTO").contains(QStringLiteral("<procEventoNFe")));
  EXPECT_GT(Estoque(1), antes1);
  EXPECT_GT(Estoque(2), antes2);
  EXPECT_EQ(Contas(true), 0);
  EXPECT_EQ(Contas(false), 1);
  EXPECT_TRUE(Mensagens().contains(QStringLiteral(
      "Nota cancelada com sucesso. Existem 1 lançamento(s) financeiro(s) já baixado(s) desta nota; "
      "estorne-os no financeiro.")))
      << Mensagens().toStdString();
  EXPECT_EQ(Valor("select count(*) from dfependentes").toInt(), 0);
  EXPECT_TRUE(w->memoResposta->toPlainText().contains(QStringLiteral("135 - Evento registrado")));

  // What went out: one request, the file's own protocol, the moment of sending (not the file's).
  const QJsonArray eventos = Pedidos(kCaminhoEvento);
  // Stops the test here if nothing was sent, since the first element is read next.
  ASSERT_EQ(eventos.size(), 1);
  const QString corpo = eventos.at(0).toObject().value(QStringLiteral("body")).toString();
  EXPECT_TRUE(corpo.contains(QStringLiteral("<nProt>135260000000099</nProt>"))) << corpo.toStdString();
  EXPECT_TRUE(corpo.contains(QStringLiteral("<chNFe>") + chave));
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("<dhEvento>([^<]+)</dhEvento>")).match(corpo);
  ASSERT_TRUE(m.hasMatch());
  const QDateTime enviado = QDateTime::fromString(m.captured(1), Qt::ISODate).toUTC();
  // Two seconds of slack on each side: a dhEvento in whole seconds may read 10:00:00 when inicio
  // was 10:00:00.700, which would look earlier than the start.
  EXPECT_GE(enviado, inicio.addSecs(-2)) << m.captured(1).toStdString();
  EXPECT_LE(enviado, fim.addSecs(2)) << m.captured(1).toStdString();

  // A second run over the recorded document moves no stock again.
  const double depois1 = Estoque(1);
  QString mensagem;
  // Uses the answer still held by the component from the first run, so no new request is needed.
  // Repeating the recording has to report Gravada, not an error, and still leave the stock alone.
  EXPECT_EQ(w->NovoCancelamento()
                ->Grava(w->OvNFe1->WebServices().EnvEvento().EventoRetorno().retEvento.Items(0)->RetInfEvento,
                        chave, QStringLiteral("ERRO NA EMISSAO"))
                .Situacao,
            TCancelamentoNFe::TSituacao::Gravada);
  EXPECT_EQ(Estoque(1), depois1);
}

// One scripted answer and the outcome expected from it.
struct TCasoResposta {
  // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* caso;
  int cStat;
  // Makes the recording throw after the authority has already accepted the cancellation.
  bool falha;
  // A UTF-8 fragment looked for anywhere in the messages shown, not the whole text.
  const char* mensagem;
  bool gravada;
};

class RespostasCancelamento : public CancelamentoNFe, public ::testing::WithParamInterface<TCasoResposta> {};

TEST_P(RespostasCancelamento, OnlyAnAcceptedAnswerRecordedWhole) {
  const TCasoResposta& c = GetParam();
  // Only 135 and 155 get the accepted wording; any other code, 136 included, comes with the
  // refusal text that the table expects after the code.
  Autoriza({{kCaminhoEvento, QJsonArray{Evento(c.cStat, c.cStat == 135 || c.cStat == 155
                                                            ? QStringLiteral("Evento registrado")
                                                            : QStringLiteral("Rejeição: teste"))}}});
  const double antes1 = Estoque(1), antes2 = Estoque(2);
  // The exception leaves from the hook in the middle of the recording. NadaGravado then demands
  // the earlier stock, so whatever had been moved back by then must be undone along with the rest.
  if (c.falha) w->AposEstornoCancelamento = [] { throw EOvException(QStringLiteral("falha injetada")); };
  Cancelar(QStringLiteral("CANCELAMENTO DE TESTE"));
  EXPECT_TRUE(Mensagens().contains(QString::fromUtf8(c.mensagem))) << Mensagens().toStdString();
  if (c.gravada) {
    EXPECT_EQ(Coluna("STATUSNFE"), QString::number(c.cStat));
    EXPECT_EQ(Coluna("TIPOREGISTRO"), QStringLiteral("4"));
    EXPECT_EQ(Contas(true), 0);
  } else {
    NadaGravado(antes1, antes2);
    EXPECT_FALSE(Mensagens().contains(QStringLiteral("Nota cancelada com sucesso.")));
  }
  // One request in every case: neither a refusal nor a failed recording may send the event again.
  EXPECT_EQ(Pedidos(kCaminhoEvento).size(), 1);
}

// 155 is recorded under its own code, not turned into 135. 573 and 136 must leave the document
// authorised, and the last case pairs an accepted 135 with a failing recording.
INSTANTIATE_TEST_SUITE_P(
    Casos, RespostasCancelamento,
    ::testing::Values(TCasoResposta{"fora_de_prazo", 155, false, "Nota cancelada com sucesso.", true},
                      TCasoResposta{"duplicidade", 573, false, "573\rRejeição: teste", false},
                      TCasoResposta{"sem_vinculo", 136, false, "136\rRejeição: teste", false},
                      TCasoResposta{"falha_depois_do_estorno", 135, true,
                                    "mas o registro na base de dados falhou: falha injetada", false}),
    [](const ::testing::TestParamInfo<TCasoResposta>& i) { return std::string(i.param.caso); });

TEST_F(CancelamentoNFe, KeyPromptsAfterAnotherNoteWasLoaded) {
  Autoriza({{kCaminhoEvento, QJsonArray{Evento(135, QStringLiteral("Evento registrado"))}}});
  // Another note left loaded by an earlier tool.
  w->OvNFe1->NotasFiscais().Clear();
  // With a different note in the component, a key path that searched the loaded notes would stop
  // with "Não existe NFe com a chave", the message ruled out below.
  w->OvNFe1->NotasFiscais().LoadFromFile(
      zuntest::fixturesDir() +
      QStringLiteral("/nfe-samples/nfe/nfelib_35180834128745000152550010000474281920007498-nfe.xml"));
  QString pontuada = chave;
  // Inserting at 20 before 4 keeps both positions relative to the original key; the other way
  // round the first insertion would shift the second. The blanks and dots must be dropped by the
  // prompt's handling for the document to be found.
  pontuada.insert(20, QStringLiteral(". ")).insert(4, QStringLiteral(" . ")).prepend(QLatin1Char(' '));
  // One answer per prompt, in the order they appear: the key first, the issuer's number third, the
  // authorisation protocol fourth and the justification last.
  ui->Responder(pontuada.toUtf8().constData())
      .Responder("1")
      .Responder(chave.mid(6, 14).toUtf8().constData())
      .Responder("135260000000099")
      .Responder("JUSTIFICATIVA DO CANCELAMENTO");
  w->findChild<QAction*>(QStringLiteral("mnCancelarNFePelaChave"))->trigger();
  EXPECT_FALSE(Mensagens().contains(QStringLiteral("Não existe NFe com a chave")))
      << Mensagens().toStdString();
  EXPECT_EQ(Coluna("TIPOREGISTRO"), QStringLiteral("4")) << Mensagens().toStdString();
  EXPECT_EQ(Coluna("PROTOCOLOCANCELAMENTO"), kProtCancelamento);
  EXPECT_EQ(Contas(true), 0);
  const auto& vistos = ui->Vistos();
  // Guards the reads at positions 0 and 2.
  ASSERT_GE(vistos.size(), 3);
  EXPECT_EQ(vistos.at(0).titulo, QStringLiteral("WebServices Eventos: Cancelamento"));
  // The third prompt opens already filled with the issuer's number, the 14 digits that start at
  // index 6 of the key.
  EXPECT_EQ(vistos.at(2).inicio, chave.mid(6, 14));
  EXPECT_EQ(Pedidos(kCaminhoEvento).size(), 1);
}

TEST_F(CancelamentoNFe, FileOfNoDocumentAndChecksThatSendNothing) {
  Autoriza({{kCaminhoEvento, QJsonArray{Evento(135, QStringLiteral("Evento registrado"))}}});
  // The store's document no longer holds the file's key.
  Executa("update venda set arquivonfe = '' where codvenda = 100");
  // Same sequence as Cancelar with one more answer in front, the path of the file this action asks
  // for.
  ui->Responder(NotaArquivo().toUtf8().constData()).Responder(Escolhe("btnXML")).Responder(QVariant());
  ui->Responder(Justifica(QStringLiteral("CANCELAMENTO DE TESTE")));
  w->findChild<QAction*>(QStringLiteral("mnCancelarNFePorXML"))->trigger();
  EXPECT_TRUE(
      Mensagens().contains(QStringLiteral("A NF-e foi cancelada na SEFAZ (protocolo %1), mas nenhum "
                                          "documento desta loja tem a chave %2; nada foi alterado na base "
                                          "de dados.")
                               .arg(kProtCancelamento, chave)))
      << Mensagens().toStdString();
  EXPECT_FALSE(Mensagens().contains(QStringLiteral("Nota cancelada com sucesso.")));
  EXPECT_EQ(Coluna("TIPOREGISTRO"), QStringLiteral("0"));
  EXPECT_EQ(Contas(true), 2);
  // Puts the key back so the refusals below come from the checks themselves and not from a
  // document that cannot be found.
  Executa(QStringLiteral("update venda set arquivonfe = '%1' where codvenda = 100").arg(chave));

  // Checks: nothing reaches the authority.
  const int eventos = int(Pedidos(kCaminhoEvento).size());
  ui->Limpar();
  TfrmCancelaNFE d;
  d.Confere = [&d] { TCancelamentoNFe::ConfereJustificativa(d.edJusiticativa->text()); };
  // The lengths just outside the accepted range of 15 to 255.
  for (const int n : {14, 256}) {
    ui->Limpar();
    ui->ResponderSempre(QVariant(int(mrOk)));
    d.edJusiticativa->setText(QString(n, QLatin1Char('A')));
    d.btnOK->click();
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(ui->Mensagens().value(0),
              n == 14
                  ? QStringLiteral("A justificativa é inválida, digite pelo menos 15 letras.")
                  : QStringLiteral("A justificativa é inválida, ela não deve ser maior que 255 caracteres."));
  }
  QString errada = chave;
  // Changes only the last of the 44 digits, the check digit: 3 becomes 4 and 9 wraps to 0. It
  // always differs from the right one, while the rest of the key stays valid.
  errada[43] = QChar(u'0' + (errada.at(43).digitValue() + 1) % 10);
  ui->Limpar();
  ui->ResponderSempre(QVariant(int(mrOk)));
  ui->Responder(errada.toUtf8().constData());
  w->findChild<QAction*>(QStringLiteral("mnCancelarNFePelaChave"))->trigger();
  EXPECT_TRUE(Mensagens().contains(QStringLiteral("A Chave é inválida"))) << Mensagens().toStdString();
  for (const int n : {14, 256}) {
    ui->Limpar();
    ui->ResponderSempre(QVariant(int(mrOk)));
    ui->Responder(chave.toUtf8().constData())
        .Responder("1")
        .Responder("X")
        .Responder("1")
        .Responder(QString(n, QLatin1Char('B')).toUtf8().constData());
    w->findChild<QAction*>(QStringLiteral("mnCancelarNFePelaChave"))->trigger();
    EXPECT_TRUE(Mensagens().contains(QStringLiteral("A justificativa é inválida")))
        << Mensagens().toStdString();
  }
  EXPECT_EQ(Pedidos(kCaminhoEvento).size(), eventos);
}

TEST_F(CancelamentoNFe, MarcarNaoCanceladaAsksTheAuthorityFirst) {
  Autoriza({{kCaminhoEvento, QJsonArray{Evento(135, QStringLiteral("Evento registrado"))}},
            {kCaminhoConsulta,
             QJsonArray{
                 RespostaSefaz(zuntest::RetConsSitNFe("{chave}", 100, "Autorizado o uso da NF-e")),
                 RespostaSefaz(zuntest::RetConsSitNFe("{chave}", 101, "Cancelamento de NF-e homologado"))}}});
  // No receivable settled: all three go with the cancellation and come back.
  Executa("update contaspr set recebido = 0");
  // Stock with the sale still counted; undoing the cancellation has to return to exactly this
  // figure.
  const double autorizado1 = Estoque(1);
  Cancelar(QStringLiteral("CANCELAMENTO DE TESTE"));
  ASSERT_EQ(Coluna("TIPOREGISTRO"), QStringLiteral("4"));
  ASSERT_EQ(Contas(true), 0);
  // A disabled QAction ignores trigger(), so the actions are first brought up to date with the
  // cancelled record.
  w->AtualizaAcoes();
  ui->Limpar();
  w->findChild<QAction*>(QStringLiteral("mnMarcarNaoCancelada"))->trigger();
  EXPECT_EQ(Coluna("TIPOREGISTRO"), QStringLiteral("0")) << Mensagens().toStdString();
  EXPECT_EQ(Coluna("STATUSNFE"), QStringLiteral("100"));
  EXPECT_EQ(Estoque(1), autorizado1);
  EXPECT_EQ(Contas(true), 3);
  // The second time the authority says it is cancelled: refused, nothing written.
  Executa("update venda set tiporegistro = 4, statusnfe = '135' where codvenda = 100");
  // The row was changed by SQL behind the workbench's back, so the document is loaded again before
  // the action looks at it.
  w->ReabreDocumento(100);
  w->AtualizaAcoes();
  ui->Limpar();
  w->findChild<QAction*>(QStringLiteral("mnMarcarNaoCancelada"))->trigger();
  EXPECT_TRUE(Mensagens().contains(QStringLiteral(
      "A SEFAZ informa 101 - Cancelamento de NF-e homologado; a nota não foi marcada como não cancelada.")))
      << Mensagens().toStdString();
  EXPECT_EQ(Coluna("TIPOREGISTRO"), QStringLiteral("4"));
  // The SQL above changed only the type and status, so stock and receivables still stand as
  // authorised; a refusal that wrote anything would show here.
  EXPECT_EQ(Estoque(1), autorizado1);
  EXPECT_EQ(Contas(true), 3);
  // One consultation per attempt: the first got 100 and was allowed, the second got 101 and was
  // refused.
  EXPECT_EQ(Pedidos(kCaminhoConsulta).size(), 2);
}

}  // namespace
