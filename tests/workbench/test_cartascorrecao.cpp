// The correction letters of the " Carta de Correção " tab on a note authorised in the run,
// against the authority's stand-in: letters numbered 1, 2, 3 (drawn again when another
// workstation took the number), 15 and 500 characters sent and 14 and 501 refused with nothing
// sent, the registered letter's processed event saved and valid against its schema, a rejection
// kept on the letter without a file, the 720-hour warning by the clock, a letter whose lost
// answer the key query shows, and the event tools "Imprimir Evento" and "Envair Evento Email".
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/lxquery.h"
#include "fiscal/dfe/services/webservices.h"
#include "fiscal/nfe/danfe/ovnfefr.h"
#include "notaautorizada.h"
#include "tests/support/nfe/esquema.h"
#include "tests/support/smtp_sink.h"
#include "workbench/cartascorrecao.h"
#include "workbench/eventospendentes.h"
#include "workbench/painelcartacorrecao.h"

namespace {

using zuntest::kCaminhoConsulta;
using zuntest::kCaminhoEvento;
using zuntest::RespostaSefaz;

// Builds one queued answer of the event service. A protocol number is given with 135 alone: the
// fixed 14 digits followed by the sequence, so letter 1 gets 135260000000201; any other status
// carries an empty protocol.
QJsonObject Carta(int cStat, int seq,
                  const QString& motivo = QStringLiteral("Evento registrado e vinculado a NF-e")) {
  return RespostaSefaz(zuntest::RetEnvEvento(
      cStat, motivo, cStat == 135 ? QStringLiteral("13526000000020") + QString::number(seq) : QString(),
      110110, seq));
}

class CartasCorrecao : public zuntest::NotaAutorizada {
 protected:
  TPainelCartaCorrecao& Painel() { return *w->PainelCarta; }
  // "Nova Carta", the text typed, "&Transmitir".
  void Transmite(const QString& texto, bool nova = true) {
    // With nova false the text goes into the letter that is already open. That is the way to
    // correct a refused letter, since "Nova Carta" stays disabled until the open one is
    // transmitted and a click on a disabled button does nothing.
    if (nova) Painel().btnNovaCarta->click();
    Painel().edMemoCCe->setPlainText(texto);
    Painel().btnTransmiteCCE->click();
  }
  // The column name is pasted into the SQL as it stands, so pass a literal. A value that is not a
  // number comes back as 0, which is also the IDSTATUS of a letter with no answer yet; a 0 alone
  // does not prove that the row exists.
  int Letra(int seq, const char* coluna) {
    return Valor(QStringLiteral("select %1 from cartacorrecao where idnota = 100 and sequencia = %2")
                     .arg(QLatin1String(coluna))
                     .arg(seq))
        .toInt();
  }
  // The sequence is padded to two digits, so letter 1 ends in "01-procEventoNFe.xml" after the
  // event type and the access key.
  QString Arquivo(int seq) const {
    return sefaz.pasta + QStringLiteral("/CCe/110110") + chave +
           QString::number(seq).rightJustified(2, u'0') + QStringLiteral("-procEventoNFe.xml");
  }
  // Must stay a void method because of the ASSERT. A failure there leaves this method but not the
  // test that called it.
  void VaiParaCartas() {
    ASSERT_TRUE(w->TBNotas_Lancadas->Locate(QStringLiteral("CODVENDA"), 100));
    w->Cartas->AbreCartas(100);
    w->MostraPagina(QStringLiteral("EDICAO"));
    w->pgEdicao->setCurrentWidget(w->tabCartaCorrecao);
  }
};

TEST_F(CartasCorrecao, NumberedSentSavedAndRefused) {
  // The answers are used up in order, one for each letter that is really sent. A text refused by
  // the length check takes none, so the 500-character letter still meets the answer of sequence 2.
  Autoriza({{kCaminhoEvento, QJsonArray{Carta(135, 1), Carta(135, 2),
                                        Carta(594, 3,
                                              QStringLiteral("Rejeição: O "
                                                             "número "
                                                             "máximo de "
                                                             "CC-e foi "
                                                             "atingido"))}}});
  VaiParaCartas();
  EXPECT_TRUE(Painel().btnNovaCarta->isEnabled());
  EXPECT_FALSE(Painel().btnTransmiteCCE->isEnabled());

  // The limit counts characters, not bytes: the text has 15 characters but 17 bytes in UTF-8, and
  // folding the accents keeps it at 15.
  Transmite(QStringLiteral("CORREÇÃO DO CEP"));  // 15 after the accents
  EXPECT_EQ(Letra(1, "IDSTATUS"), 135) << ui->Mensagens().join("|").toStdString();
  EXPECT_EQ(Valor("select carta from cartacorrecao where sequencia = 1").toString(),
            QStringLiteral("CORRECAO DO CEP"));
  EXPECT_TRUE(ui->Mensagens().contains(QStringLiteral("Carta salva em ") + Arquivo(1)))
      << ui->Mensagens().join("|").toStdString();
  const QByteArray salvo = zuntest::readFile(Arquivo(1));
  // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
  // schema errors.
  EXPECT_EQ(zuntest::errosDeEsquema(
                salvo, zuntest::fixturesDir() + QStringLiteral("/schemas/PL_009_V4/procCCeNFe_v1.00.xsd")),
            QStringList());
  EXPECT_EQ(Valor("select protocolo from cartacorrecao where sequencia = 1").toString(),
            QStringLiteral("135260000000201"));

  // 14 and 501 characters: refused, nothing sent, the letter kept to be corrected.
  const int enviados = int(Pedidos(kCaminhoEvento).size());
  ui->Limpar();
  ui->ResponderSempre(QVariant(int(mrOk)));
  Transmite(QString(14, u'A'));
  // The 14-character letter is still open, so this text replaces the one in it instead of starting
  // another letter.
  Transmite(QString(501, u'B'), false);
  EXPECT_EQ(ui->Mensagens().count(
                QStringLiteral("O número de caracteres da CCe está errado, favor digitar novamente "
                               "entre 15 a 500 caracteres. ")),
            2);
  EXPECT_EQ(Pedidos(kCaminhoEvento).size(), enviados);
  EXPECT_FALSE(Painel().btnNovaCarta->isEnabled());  // the letter is not transmitted yet
  // Same open letter, now at the upper limit. It is stored as sequence 2, which shows that the two
  // refusals used up no number.
  Transmite(QString(500, u'C'), false);
  EXPECT_EQ(Letra(2, "IDSTATUS"), 135) << ui->Mensagens().join("|").toStdString();
  EXPECT_TRUE(QFileInfo::exists(Arquivo(2)));

  // The third letter: the rejection stays on it and no file is saved.
  ui->Limpar();
  ui->ResponderSempre(QVariant(int(mrOk)));
  Transmite(QStringLiteral("TERCEIRA CORRECAO DA NOTA"));
  EXPECT_EQ(Letra(3, "IDSTATUS"), 594);
  EXPECT_TRUE(Valor("select status from cartacorrecao where sequencia = 3")
                  .toString()
                  .startsWith(QStringLiteral("Rejeição")));
  EXPECT_FALSE(QFileInfo::exists(Arquivo(3)));
  EXPECT_TRUE(ui->Mensagens().join("|").contains(QStringLiteral("594 - Rejeição")))
      << ui->Mensagens().join("|").toStdString();
  // A rejection is a definite answer, so no pending event may stay behind; compare the lost answer
  // below, which does leave a row.
  EXPECT_EQ(Valor("select count(*) from dfependentes").toInt(), 0);

  // Screenshot of the tab with its letters.
  const QString pasta =
      qEnvironmentVariable("ZUN_CAPTURAS", QStringLiteral(ZUN_BINARY_DIR "/tests/workbench/shots-60"));
  // The folder has to exist before the picture is saved, because saving does not create it.
  QDir().mkpath(pasta);
  EXPECT_TRUE(w->grab().save(pasta + QStringLiteral("/carta-correcao.png")));

  // Another workstation takes the number being drawn: the next one is taken.
  bool primeira = true;
  // The hook runs with the number drawn, before the letter's own row is inserted. The flag limits
  // the intrusion to the first draw; without it each new number would be taken as well.
  w->Cartas->AntesDeInserir = [&](int seq) {
    if (!primeira) return;
    primeira = false;
    Executa(QStringLiteral(
                "insert into cartacorrecao (id, idnota, sequencia, idstatus) values (9000, 100, %1, 0)")
                .arg(seq));
  };
  // Letters 1 to 3 exist, the rejected one included, so 4 is drawn first; the hook occupies 4 and
  // the second draw gives 5.
  EXPECT_EQ(w->Cartas->NovaCarta(), 5);
}

TEST_F(CartasCorrecao, WarningAfter720Hours) {
  Autoriza({});
  // 30 days of 24 hours make 720.
  EXPECT_EQ(TCartasCorrecao::HorasDecorridas(QDateTime(QDate(2026, 1, 1), QTime(0, 0)),
                                             QDateTime(QDate(2026, 1, 31), QTime(0, 0))),
            720);
  // The hours do not wrap at midnight: one day plus 01:02:03 is 25:02:03.
  EXPECT_EQ(TCartasCorrecao::TempoDecorrido(QDateTime(QDate(2026, 1, 1), QTime(0, 0)),
                                            QDateTime(QDate(2026, 1, 2), QTime(1, 2, 3))),
            QStringLiteral("25:02:03"));
  VaiParaCartas();
  // The clock moved from the document's emission.
  const QDateTime emissao(Valor("select nota_emissao_data from venda where codvenda = 100").toDate(),
                          Valor("select nota_emissao_hora from venda where codvenda = 100").toTime());
  // The limit is inclusive: at exactly 720 hours the question appears, one minute earlier it does
  // not.
  const struct {
    qint64 segundos;
    bool avisa;
  } casos[] = {{720 * 3600, true}, {720 * 3600 - 60, false}};
  for (const auto& c : casos) {
    const QDateTime agora = emissao.addSecs(c.segundos);
    // The clock is captured by value because the hook outlives this round of the loop.
    w->Cartas->Agora = [agora] { return agora; };
    // Each round starts without letters, and AbreCartas then reads the emptied table. A letter
    // left untransmitted would keep "Nova Carta" disabled and spoil the row count.
    Executa("delete from cartacorrecao");
    w->Cartas->AbreCartas(100);
    ui->Limpar();
    // Answering No to the warning must leave the table empty. Inside the limit nothing is asked,
    // and the click creates the letter at once.
    ui->Responder(int(mrNo));
    Painel().btnNovaCarta->click();
    // The list is tested for emptiness first, since taking the first element of an empty list is
    // not allowed.
    const bool perguntou =
        !ui->Mensagens().isEmpty() &&
        ui->Mensagens().first().startsWith(QStringLiteral("O prazo para emissão de CCe é de 720horas"));
    EXPECT_EQ(perguntou, c.avisa) << c.segundos;
    EXPECT_EQ(Valor("select count(*) from cartacorrecao").toInt(), c.avisa ? 0 : 1);
    ui->Limpar();
    ui->ResponderSempre(QVariant(int(mrOk)));
  }
}

TEST_F(CartasCorrecao, LostAnswerFoundByTheKeyQuery) {
  QJsonObject atrasada = Carta(135, 1);
  // The delay has to outlast the 2000 ms wait set below, so that the program gives up on an event
  // the service did receive.
  atrasada.insert(QStringLiteral("delay"), 5);
  Autoriza({{kCaminhoEvento, QJsonArray{atrasada}},
            {kCaminhoConsulta,
             QJsonArray{RespostaSefaz(zuntest::RetConsSitNFe(
                 "{chave}", 100, QStringLiteral("Autorizado o uso da NF-e"),
                 zuntest::ProtocoloNFe("{chave}", 100, QStringLiteral("Autorizado o uso da NF-e"), {},
                                       QStringLiteral("135260000000099")) +
                     zuntest::ProcEventoNFe(QStringLiteral("{chave}"), 110110, 1, 135,
                                            QStringLiteral("135260000000201"))))}}});
  // Set after the note is authorised, so the short wait bears on the letter and not on the
  // authorisation.
  w->OvNFe1->Configuracoes().WebServices().SetTimeOut(2000);
  VaiParaCartas();
  Transmite(QStringLiteral("CORRECAO DO ENDERECO"));
  EXPECT_TRUE(ui->Mensagens().contains(TEventosPendentes::MensagemSemResposta()))
      << ui->Mensagens().join("|").toStdString();
  // With no answer the letter keeps status 0, and the pending row, found by event type and
  // sequence, records that its outcome is unknown.
  EXPECT_EQ(Letra(1, "IDSTATUS"), 0);
  EXPECT_EQ(Valor("select count(*) from dfependentes where tpevento = 110110 and nseqevento = 1").toInt(), 1);
  ui->Limpar();
  ui->ResponderSempre(QVariant(int(mrOk)));
  // The same letter is transmitted again, without "Nova Carta". This time the key query lists
  // event 110110, sequence 1, with status 135, and the letter takes its result from there.
  Painel().btnTransmiteCCE->click();
  EXPECT_EQ(Letra(1, "IDSTATUS"), 135) << ui->Mensagens().join("|").toStdString();
  EXPECT_TRUE(QFileInfo::exists(Arquivo(1)));
  // Still the single request of the first click: the letter was settled without sending the event
  // twice.
  EXPECT_EQ(Pedidos(kCaminhoEvento).size(), 1);
  EXPECT_EQ(Valor("select count(*) from dfependentes").toInt(), 0);
}

TEST_F(CartasCorrecao, EventToolsPrintAndMail) {
  Autoriza({{kCaminhoEvento, QJsonArray{Carta(135, 1)}}});
  VaiParaCartas();
  Transmite(QStringLiteral("CORRECAO DO ENDERECO"));
  // Both tools below open this file, so there is no point in going on without it.
  ASSERT_TRUE(QFileInfo::exists(Arquivo(1)));

  // The sink is given a login, and the e-mail settings below have to carry the same user and
  // password.
  zuntest::SmtpSink smtp(
      {QStringLiteral("plain"), QStringLiteral("loja@teste.com.br"), QStringLiteral("segredo")});
  ASSERT_TRUE(smtp.start());
  TDadosConfigNFe d = w->PaginaConfiguracoes->Valores();
  d.EmailHost = QStringLiteral("127.0.0.1");
  d.EmailPort = smtp.portText();
  d.EmailUser = QStringLiteral("loja@teste.com.br");
  d.EmailPass = QStringLiteral("segredo");
  d.EmailAssunto = QStringLiteral("Carta de correção");
  w->PaginaConfiguracoes->Mostrar(d);
  ui->Limpar();
  ui->ResponderSempre(QVariant(int(mrOk)));
  // Answers are taken in the order of the prompts: recipient, note file, event file. A prompt
  // added or moved in the program shifts them all.
  ui->Responder("cliente@teste.com.br")
      .Responder(NotaArquivo().toUtf8().constData())
      .Responder(Arquivo(1).toUtf8().constData());
  w->findChild<QAction*>(QStringLiteral("actEnviarEventoEmail"))->trigger();
  // Has to hold before message 1 is read; the sink numbers its messages from 1.
  ASSERT_EQ(smtp.messageCount(), 1) << ui->Mensagens().join("|").toStdString();
  const QByteArray mensagem = smtp.rawMessage(1);
  EXPECT_TRUE(mensagem.contains("-procEventoNFe.pdf")) << mensagem.left(2000).constData();
  EXPECT_TRUE(mensagem.contains("cliente@teste.com.br"));

  // The print: the event drawn with the DANFE's event layout, shown in the program's preview.
  int mostrados = 0;
  // The replacement counts the calls instead of opening a preview window.
  TOvNFeFRClass::DefinirPreviewPadrao([&](TOvRelatorio&) { ++mostrados; });
  ui->Limpar();
  ui->ResponderSempre(QVariant(int(mrOk)));
  ui->Responder(NotaArquivo().toUtf8().constData()).Responder(Arquivo(1).toUtf8().constData());
  w->findChild<QAction*>(QStringLiteral("actImprimirEvento"))->trigger();
  // The default preview belongs to the class, not to this window, and the replacement refers to a
  // local counter, so it is removed before the test ends.
  TOvNFeFRClass::DefinirPreviewPadrao({});
  EXPECT_EQ(mostrados, 1) << ui->Mensagens().join("|").toStdString();
  const auto& vistos = ui->Vistos();
  ASSERT_GE(vistos.size(), 2);
  EXPECT_EQ(vistos.at(0).titulo, QStringLiteral("Selecione a NFE"));
  EXPECT_EQ(vistos.at(1).titulo, QStringLiteral("Selecione o Evento"));
}

TEST_F(CartasCorrecao, TheUnboundActionChecksTheText) {
  Autoriza({{kCaminhoEvento, QJsonArray{Carta(135, 2)}}});
  // Queues the five prompts of the action in order: access key, 1, CNPJ, sequence and text. The
  // CNPJ is cut from the key itself, where it fills 14 digits after the 2 of the state and the 4
  // of year and month.
  auto envia = [&](const QString& texto) {
    ui->Limpar();
    ui->ResponderSempre(QVariant(int(mrOk)));
    ui->Responder(chave.toUtf8().constData())
        .Responder("1")
        .Responder(chave.mid(6, 14).toUtf8().constData())
        .Responder("2")
        .Responder(texto.toUtf8().constData());
    w->findChild<QAction*>(QStringLiteral("actCartadeCorrecao"))->trigger();
  };
  envia(QString(14, u'A'));
  // The whole list is compared, so the refusal must be the only message.
  EXPECT_EQ(ui->Mensagens(),
            QStringList{QStringLiteral("O número de caracteres da CCe está errado, favor digitar "
                                       "novamente entre 15 a 500 caracteres. ")});
  EXPECT_EQ(Pedidos(kCaminhoEvento).size(), 0);
  envia(QStringLiteral("CORREÇÃO DO CEP"));
  // Five prompts were answered and yet the list is empty: prompts do not count as messages here,
  // and the result goes to memoResposta instead of a box.
  EXPECT_EQ(ui->Mensagens().count(), 0) << ui->Mensagens().join("|").toStdString();
  ASSERT_EQ(Pedidos(kCaminhoEvento).size(), 1);
  const QString corpo = Pedidos(kCaminhoEvento).at(0).toObject().value(QStringLiteral("body")).toString();
  EXPECT_TRUE(corpo.contains(QStringLiteral("<xCorrecao>CORRECAO DO CEP</xCorrecao>")))
      << corpo.toStdString();
  // The sequence is sent as typed. This test created no letter 1, so nothing here derives the
  // number from saved letters.
  EXPECT_TRUE(corpo.contains(QStringLiteral("<nSeqEvento>2</nSeqEvento>")));
  EXPECT_TRUE(w->memoResposta->toPlainText().contains(QStringLiteral("135 - Evento registrado")));
}

}  // namespace
