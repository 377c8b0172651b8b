// The NF-e road of a document against the tax-authority stand-in (store certificate,
// homologation, answers scripted per case) and the loopback SMTP sink, on the suite's Firebird
// database: authorised (100 and 150) and completed once, reprinted from the stored file, a
// duplicity or a lost answer resolved by the key query, a reset status that never authorises
// twice, use denied, a rejection sent again under the same key, a check that sends nothing, the
// outcome table, and the e-mail of a chosen file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "documentonfe.h"
#include "documents/venda.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "fiscal/util/ovfusohorario.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/nfe/esquema.h"
#include "tests/support/protocolonfe.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/smtp_sink.h"
#include "tests/support/standin_consultas.h"
#include "tests/support/testenv.h"
#include "workbench/configuracaonfe.h"
#include "workbench/desfechonfe.h"
#include "workbench/emissaonfe.h"

namespace {

using zuntest::DocumentoNFe;
using zuntest::RespostaSefaz;

// The same constant keys the scripted answers, names the service address in inicia and is what
// pedidos counts, so the three cannot drift apart.
const QString kAut = QStringLiteral("/ws/NFeAutorizacao4");
const QString kCons = QStringLiteral("/ws/NFeConsultaProtocolo4");

// The default 104 speaks for the batch alone; the note's own result travels in prots. A rejected
// note therefore still arrives in a 104 batch, as the 215 case does. motivo and prots go in
// through one two-argument arg, so a percent sign inside either is not taken for a place marker.
QString lote(const QString& prots, int cStat = 104,
             const QString& motivo = QStringLiteral("Lote processado")) {
  return QStringLiteral(
             "<retEnviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
             "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>%1</cStat><xMotivo>%2</xMotivo><cUF>35</cUF>"
             "<dhRecbto>2026-12-16T10:00:00-03:00</dhRecbto>%3</retEnviNFe>")
      .arg(cStat)
      .arg(motivo, prots);
}
// The key and digest do not exist yet when a case writes its script, so the text carries the
// {chave} and {digest} markers instead of values.
QString prot(int cStat, const QString& motivo) {
  // Authorised (100, 150) and denied (110, 301, 302) results carry a digest and a protocol number.
  // Any other status, such as 204 or 215, gets both empty, because the authority registered
  // nothing for that send.
  const bool comNumero = cStat == 100 || cStat == 150 || cStat == 301 || cStat == 302 || cStat == 110;
  return zuntest::ProtocoloNFe(QStringLiteral("{chave}"), cStat, motivo,
                               comNumero ? QStringLiteral("{digest}") : QString(),
                               comNumero ? QStringLiteral("135260000000077") : QString());
}
// The outer status belongs to the query and the optional protocol to the note. With protocolo left
// empty the answer holds no protocol at all, which is how the 217 case says the key is unknown.
QString consulta(int cStat, const QString& motivo, const QString& protocolo = {}) {
  return QStringLiteral(
             "<retConsSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
             "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>%1</cStat><xMotivo>%2</xMotivo><cUF>35</cUF>"
             "<dhRecbto>2026-12-16T10:00:00-03:00</dhRecbto><chNFe>{chave}</chNFe>%3</retConsSitNFe>")
      .arg(cStat)
      .arg(motivo, protocolo);
}
const QString kAutorizado = QStringLiteral("Autorizado o uso da NF-e");

class EmissaoNFe : public zuntest::DadosSuite {
 protected:
  // DuplicidadeEFalhaDeEnvioResolvidasPelaChave also calls this by hand between its cases, so it
  // has to restore whatever an earlier send changed and not count on a fresh fixture object.
  void SetUp() override {
    zuntest::GravaDocumentoNFe([](const QString& s) { Executa(s); }, DocumentoNFe::kCodigo, false);
    // contas() counts receivables by document number, so rows left by an earlier send would look
    // like a double completion.
    Executa(QStringLiteral("delete from contaspr"));
    // A stored number or key would make the document look like one already sent, and the road
    // would query the key before sending.
    Executa(QStringLiteral("update venda set nota_numero = null, arquivonfe = null where codvenda = 100"));
    // Closed and opened again so that the configuration is read after the fixture's writes and not
    // from rows fetched earlier.
    Dados().TBConfig->Close();
    Dados().TBConfig->Open();
    perguntas_.clear();
    erros_.clear();
    resposta_.clear();
    impressoes_.clear();
    // The DANFE layout the store keeps beside its data.
    QDir().mkpath(Pasta() + QStringLiteral("/Report"));
    QFile modelo(Pasta() + QStringLiteral("/Report/DanfeRetrato.fr3"));
    ASSERT_TRUE(modelo.open(QIODevice::WriteOnly));
    modelo.write("<modelo/>");
    modelo.close();
    comp_ = std::make_unique<TComponenteNFe>(Pasta());
    cab_ = std::make_unique<TLXQuery>(nullptr, Dados().ZConnection1);
    abreCabecalho(DocumentoNFe::kCodigo);
  }
  // Replaces campos_, which the current emissao_ was built with. Follow it with novaEmissao or
  // inicia before using emissao_ again. It is also how a test picks up a change made to VENDA by
  // direct SQL.
  void abreCabecalho(int cod) {
    cab_->Close();
    cab_->SetSQL(QStringLiteral("select * from VENDA where CODVENDA = %1").arg(cod));
    cab_->Open();
    // The header stays in edit state so the road can assign its fields; GravaCabecalho posts and
    // returns to the same state.
    cab_->Edit();
    campos_ = std::make_unique<TCamposVendaDataSet>(*cab_);
  }
  // Starts the stand-in with these answers and makes the road.
  void inicia(const QJsonArray& autorizacao, const QJsonArray& consultas = {}) {
    // Answers are listed in the order of the expected requests: the rejection case lists 215 and
    // then 100 for its two sends.
    QJsonObject caminhos{{kAut, autorizacao}};
    // The query path enters the script only when a case supplies answers for it.
    if (!consultas.isEmpty()) caminhos.insert(kCons, consultas);
    ASSERT_TRUE(sefaz_.Iniciar(caminhos));
    TOvNFe& nfe = *comp_->OvNFe1;
    sefaz_.Configurar(nfe, {QStringLiteral("NFeAutorizacao_4.00=") + kAut,
                            QStringLiteral("NfeConsultaProtocolo_4.00=") + kCons});
    nfe.Configuracoes().WebServices().SetTimeOut(3000);
    nfe.Configuracoes().Geral().Salvar = false;
    novaEmissao();
  }
  void novaEmissao() {
    TInterfaceEmissao ui;
    // Each question is recorded and answered yes, so a road that asks goes ahead, and a test can
    // still assert that nothing was asked.
    ui.Pergunta = [this](const QString& p) {
      perguntas_ << p;
      return true;
    };
    ui.Erro = [this](const QString& m) { erros_ << m; };
    // Warnings share the list with errors, so an empty erros_ means that neither was raised.
    ui.Aviso = [this](const QString& m) { erros_ << m; };
    ui.Resposta = [this](const QString& m) { resposta_ << m; };
    ui.LimpaResposta = [this] { resposta_.clear(); };
    // Records the status read back from the database at the moment of printing, not the one in
    // memory. An entry of "100" proves that the status was stored before the print, and the list's
    // length gives the number of prints.
    ui.Imprime = [this](NotaFiscal&) {
      impressoes_ << Valor(QStringLiteral("select statusnfe from venda where codvenda = %1")
                               .arg(campos_->Inteiro(QStringLiteral("CODVENDA"))))
                         .toString();
    };
    ui.GravaCabecalho = [this] {
      // Post leaves edit state, so Edit follows at once; without it the next field assignment on
      // the header would fail.
      cab_->Post();
      cab_->Edit();
    };
    emissao_ = std::make_unique<TEmissaoNFe>(Dados(), *comp_->OvNFe1, *campos_, ui);
    emissao_->PastaNFe = sefaz_.pasta + QStringLiteral("/NFe");
    QDir().mkpath(emissao_->PastaNFe);
    // The port tells whether the sink is running, so a test that wants mail must call
    // smtp_.start() before inicia. Otherwise the mail settings are left unfilled.
    if (smtp_.port() > 0) {
      emissao_->Email.Host = QStringLiteral("127.0.0.1");
      emissao_->Email.Porta = smtp_.portText();
      emissao_->Email.Usuario = QStringLiteral("loja@teste.com.br");
      emissao_->Email.Senha = QStringLiteral("segredo");
      emissao_->Email.Assunto = QStringLiteral("NF-e");
    }
  }
  // The comparison adds 1 for a request to this path and 0 for another.
  int pedidos(const QString& caminho) const {
    int n = 0;
    for (const QJsonValue& p : sefaz_.Pedidos()) n += p.toObject().value("path").toString() == caminho;
    return n;
  }
  // Trimmed so that padding in a fixed-width column cannot fail a comparison.
  static QString coluna(const char* c) {
    return Valor(QStringLiteral("select %1 from venda where codvenda = 100").arg(QLatin1String(c)))
        .toString()
        .trimmed();
  }
  static double estoque(int p) {
    return Valor(QStringLiteral("select estoque from produtos where codproduto = %1").arg(p)).toDouble();
  }
  static int contas() {
    return Valor(QStringLiteral("select count(*) from contaspr where numerodoc = '100'")).toInt();
  }
  QStringList pdfs() const {
    return QDir(Pasta() + QStringLiteral("/PDF")).entryList({"*.pdf"}, QDir::Files);
  }

  void relogioDaLoja(const char* zona);

  // Members are destroyed in reverse order: emissao_ goes first, then campos_, cab_ and comp_, so
  // the road does not outlive the objects it was built with. Keep emissao_ declared after them.
  zuntest::SefazConsultas sefaz_;
  zuntest::SmtpSink smtp_;
  std::unique_ptr<TComponenteNFe> comp_;
  std::unique_ptr<TLXQuery> cab_;
  std::unique_ptr<TCamposVendaDataSet> campos_;
  std::unique_ptr<TEmissaoNFe> emissao_;
  QStringList perguntas_, erros_, resposta_, impressoes_;
};

// Three passes over one document: a full send, a reprint from the file, and a send after the
// status was reset. Just one authorisation answer is scripted, and the query answer is for the
// third pass.
TEST_F(EmissaoNFe, AutorizadaConcluidaUmaVezEReimpressaDoArquivo) {
  ASSERT_TRUE(smtp_.start());
  inicia({RespostaSefaz(lote(prot(100, kAutorizado)))},
         {RespostaSefaz(consulta(100, kAutorizado, prot(100, kAutorizado)))});
  // Reads the generator without advancing it, so the number the send will take is one more.
  const qint64 numero = Dados().GeradorBancoSemSomar(QStringLiteral("GEN_NFE")) + 1;
  ASSERT_TRUE(emissao_->EnviaNFe()) << erros_.join("\n").toStdString();
  EXPECT_TRUE(erros_.isEmpty()) << erros_.join("\n").toStdString();
  EXPECT_EQ(coluna("STATUSNFE"), QStringLiteral("100"));
  const QString chave = coluna("ARQUIVONFE");
  EXPECT_EQ(chave.size(), 44);
  EXPECT_EQ(coluna("NOTA_NUMERO"), QString::number(numero));
  EXPECT_EQ(coluna("MODELOS"), QStringLiteral("55"));
  EXPECT_EQ(pedidos(kAut), 1);
  // What was sent is the note saved, now with its protocol.
  const QString arquivo = emissao_->PastaNFe + QLatin1Char('/') + chave + QStringLiteral("-nfe.xml");
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo;
  const QByteArray processado = f.readAll();
  f.close();
  // The stored file has gained a protocol since it was sent, so the two texts cannot be equal as a
  // whole. The signature value is compared instead: finding it in the request body ties the saved
  // note to the one sent.
  const QString corpo = sefaz_.Pedidos()[0].toObject().value("body").toString();
  const qsizetype i = processado.indexOf("<SignatureValue>");
  ASSERT_GT(i, 0);
  EXPECT_TRUE(
      corpo.contains(QString::fromUtf8(processado.mid(i, processado.indexOf("</SignatureValue>") - i))));
  // The stored file now wraps note and protocol, so it is checked against the procNFe schema and
  // not the one for a bare note.
  EXPECT_EQ(
      zuntest::errosDeEsquema(processado, zuntest::fixturesDir() + "/schemas/PL_009_V4/procNFe_v4.00.xsd"),
      QStringList());
  // Stock once by quantity × F, receivables per instalment, the PDF, the print after the status.
  EXPECT_DOUBLE_EQ(estoque(1), 100 - 24);
  EXPECT_DOUBLE_EQ(estoque(2), 100 - 3);
  // The minimum over the items is 1 only if no item is still marked 0.
  EXPECT_EQ(Valor("select min(baixouestoque) from prodvenda where codvenda = 100").toInt(), 1);
  EXPECT_EQ(contas(), 3);
  EXPECT_EQ(pdfs().size(), 1);
  EXPECT_EQ(impressoes_, QStringList{QStringLiteral("100")});
  ASSERT_EQ(smtp_.messageCount(), 1);
  const QByteArray mail = smtp_.rawMessage(1);
  EXPECT_TRUE(mail.contains(chave.toLatin1() + "-nfe.xml"));
  EXPECT_TRUE(mail.contains(".pdf"));

  // Again on the authorised note: reprinted and mailed from the stored file, nothing sent.
  for (const QString& p : pdfs()) QFile::remove(Pasta() + "/PDF/" + p);
  ASSERT_TRUE(emissao_->ReimprimeAutorizada()) << erros_.join("\n").toStdString();
  EXPECT_EQ(pedidos(kAut), 1);
  EXPECT_EQ(contas(), 3);
  EXPECT_DOUBLE_EQ(estoque(1), 76);
  // The earlier PDFs were deleted just above, so this one was made by the reprint.
  EXPECT_EQ(pdfs().size(), 1);
  EXPECT_EQ(smtp_.messageCount(), 2);
  QFile g(arquivo);
  ASSERT_TRUE(g.open(QIODevice::ReadOnly));
  // Equal byte for byte: the reprint reads the stored note and leaves it as it was.
  EXPECT_EQ(g.readAll(), processado);

  // The status reset by hand: the key is asked first and nothing is doubled.
  Executa("update venda set statusnfe = '0' where codvenda = 100");
  // cab_ still holds the row read before the direct update, so the header is opened again and a
  // new road built on it.
  abreCabecalho(100);
  novaEmissao();
  EXPECT_TRUE(emissao_->EnviaNFe()) << erros_.join("\n").toStdString();
  EXPECT_EQ(pedidos(kAut), 1);
  EXPECT_EQ(pedidos(kCons), 1);
  EXPECT_EQ(contas(), 3);
  EXPECT_DOUBLE_EQ(estoque(1), 76);
  EXPECT_EQ(coluna("STATUSNFE"), QStringLiteral("100"));
}

// The note carries the store's clock in the offset beside it, on a machine of any zone: its
// emission and exit date-times, and the document's emission columns.
void EmissaoNFe::relogioDaLoja(const char* zona) {
  // A named object lives until the helper returns, so the zone holds through the send and the
  // checks; an unnamed temporary would end on this line.
  const zuntest::ZonaDaMaquina z(zona);
  const QDateTime instante = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
  // The date must come from the store's clock. At 01:30 UTC on the 17th the store is at 22:30 on
  // the 16th, and a date taken from UTC would be a day late.
  const QDateTime loja = instante.toOffsetFromUtc(-3 * 3600);
  // One arg call fills both %1 markers, giving emission and exit the same date.
  Executa(
      QStringLiteral("update venda set nota_emissao_data = '%1', entradasaida = '%1' where codvenda = 100")
          .arg(loja.date().toString(Qt::ISODate)));
  // The reopening comes after the update, to read the new dates, and before inicia, which builds
  // the road on campos_.
  abreCabecalho(100);
  inicia({RespostaSefaz(lote(prot(100, kAutorizado)))});
  // The clock is pinned to the captured instant, so the minute cannot turn between the send and
  // the comparison.
  emissao_->Instante = [instante] { return instante; };
  // The offset of the emitter's state, as the workbench's settings give it.
  comp_->OvNFe1->Configuracoes().WebServices().TimeZoneConf().SetModoDeteccao(tzFIS);
  ASSERT_TRUE(emissao_->EnviaNFe()) << erros_.join("\n").toStdString();
  QFile f(emissao_->PastaNFe + QLatin1Char('/') + coluna("ARQUIVONFE") + QStringLiteral("-nfe.xml"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString xml = QString::fromUtf8(f.readAll());
  // The note's date with the store's hour and minute.
  const QString esperado = loja.toString(QStringLiteral("yyyy-MM-ddTHH:mm")) + QStringLiteral(":00-03:00");
  // Seconds are expected as 00 whatever the instant holds: 14:05:37 in the store gives
  // 14:05:00-03:00.
  EXPECT_TRUE(xml.contains(QStringLiteral("<dhEmi>") + esperado + QStringLiteral("</dhEmi>")))
      << zona << " " << xml.mid(xml.indexOf("<dhEmi>"), 80).toStdString();
  EXPECT_TRUE(xml.contains(QStringLiteral("<dhSaiEnt>") + esperado + QStringLiteral("</dhSaiEnt>"))) << zona;
}
// UTC runs three hours ahead of the store and Tokyo twelve, so the machine's zone leaking into the
// note would show as a wrong hour, and in Tokyo from noon store time as a wrong date too.
TEST_F(EmissaoNFe, RelogioDaLojaNumaMaquinaEmUTC) { relogioDaLoja("UTC"); }
TEST_F(EmissaoNFe, RelogioDaLojaNumaMaquinaEmToquio) { relogioDaLoja("Asia/Tokyo"); }

// "Gerar XML" on an unsent document: a signed note that passes the official schema, with the
// number the send then uses; nothing goes to the authority, no e-mail, no DANFE.
TEST_F(EmissaoNFe, GerarXMLGravaUmaNotaValidaComONumeroDoEnvio) {
  // The sink runs and the mail settings are filled, so a count of zero below means that no mail
  // was sent, not that none could be.
  ASSERT_TRUE(smtp_.start());
  inicia({RespostaSefaz(lote(prot(100, kAutorizado)))});
  const qint64 numero = Dados().GeradorBancoSemSomar(QStringLiteral("GEN_NFE")) + 1;
  ASSERT_TRUE(emissao_->GeraXMLAssinado()) << erros_.join("\n").toStdString();
  EXPECT_EQ(coluna("NOTA_NUMERO"), QString::number(numero));
  const QStringList arquivos = QDir(emissao_->PastaNFe).entryList({QStringLiteral("*-nfe.xml")}, QDir::Files);
  ASSERT_EQ(arquivos.size(), 1);
  QFile f(emissao_->PastaNFe + QLatin1Char('/') + arquivos[0]);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray xml = f.readAll();
  // No protocol exists yet, so the bare note's schema applies here.
  EXPECT_EQ(zuntest::errosDeEsquema(xml, zuntest::esquemaNFe400()), QStringList());
  EXPECT_TRUE(xml.contains("<nNF>" + QByteArray::number(numero) + "</nNF>"));
  EXPECT_EQ(pedidos(kAut), 0);
  EXPECT_EQ(smtp_.messageCount(), 0);
  EXPECT_TRUE(impressoes_.isEmpty());
  EXPECT_TRUE(pdfs().isEmpty());
  // The send that follows carries the same number.
  abreCabecalho(100);
  novaEmissao();
  ASSERT_TRUE(emissao_->EnviaNFe()) << erros_.join("\n").toStdString();
  EXPECT_EQ(coluna("NOTA_NUMERO"), QString::number(numero));
  // The generator moved once over both steps: the send reused the number reserved when the XML was
  // made.
  EXPECT_EQ(Dados().GeradorBancoSemSomar(QStringLiteral("GEN_NFE")), numero);
}

TEST_F(EmissaoNFe, ForaDoPrazoEAutorizada) {
  inicia(
      {RespostaSefaz(lote(prot(150, QStringLiteral("Autorizado o uso da NF-e, concedido fora de prazo"))))});
  ASSERT_TRUE(emissao_->EnviaNFe()) << erros_.join("\n").toStdString();
  EXPECT_EQ(coluna("STATUSNFE"), QStringLiteral("150"));
  EXPECT_DOUBLE_EQ(estoque(1), 76);
  EXPECT_EQ(contas(), 3);
  EXPECT_EQ(impressoes_, QStringList{QStringLiteral("150")});
}

// Both answers leave the first send unsettled: 204 says the note is already registered, and HTTP
// 500 does not say whether it was. The key query then finds it authorised, and completion runs
// once without a second authorisation request.
TEST_F(EmissaoNFe, DuplicidadeEFalhaDeEnvioResolvidasPelaChave) {
  struct Caso {
    const char* nome;
    QJsonObject autorizacao;
  };
  QJsonObject http500{{"status", 500}, {"body", "erro interno"}};
  const QList<Caso> casos = {
      {"duplicidade", RespostaSefaz(lote(prot(204, QStringLiteral("Rejeição: Duplicidade de NF-e"))))},
      {"HTTP 500", http500},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    SetUp();
    inicia({c.autorizacao}, {RespostaSefaz(consulta(100, kAutorizado, prot(100, kAutorizado)))});
    EXPECT_TRUE(emissao_->EnviaNFe()) << erros_.join("\n").toStdString();
    EXPECT_EQ(pedidos(kAut), 1);
    EXPECT_EQ(pedidos(kCons), 1);
    EXPECT_EQ(coluna("STATUSNFE"), QStringLiteral("100"));
    EXPECT_EQ(contas(), 3);
    EXPECT_EQ(impressoes_.size(), 1);
    // The next case starts the same sefaz_ member again, so its server is stopped first.
    sefaz_.servidor.stop();
  }
}

TEST_F(EmissaoNFe, UsoDenegadoGuardaONumero) {
  inicia({RespostaSefaz(lote(prot(301, QStringLiteral("Uso Denegado: Irregularidade fiscal do emitente"))))});
  EXPECT_FALSE(emissao_->EnviaNFe());
  EXPECT_EQ(erros_, QStringList{QStringLiteral("A SEFAZ denegou o uso desta NF-e.\r\n301 - Uso Denegado: "
                                               "Irregularidade fiscal do emitente")});
  EXPECT_EQ(coluna("STATUSNFE"), QStringLiteral("301"));
  const qint64 numero = coluna("NOTA_NUMERO").toLongLong();
  EXPECT_GT(numero, 0);
  EXPECT_DOUBLE_EQ(estoque(1), 100);
  EXPECT_EQ(contas(), 0);
  EXPECT_TRUE(impressoes_.isEmpty());
  // The next reservation gives the following number, so the denied one is not handed out again.
  EXPECT_EQ(TEmissaoNFe::ReservaNumeroNFe(Dados()), numero + 1);
}

// The first send has no stored key and goes straight out. The second finds the key kept from the
// rejection, asks about it, gets 217 for not registered, and sends again under the same key and
// number.
TEST_F(EmissaoNFe, RejeicaoDepoisMesmaChave) {
  inicia(
      {RespostaSefaz(lote(prot(215, QStringLiteral("Rejeição: Falha no schema XML")))),
       RespostaSefaz(lote(prot(100, kAutorizado)))},
      {RespostaSefaz(consulta(217, QStringLiteral("Rejeição: NF-e não consta na base de dados da SEFAZ")))});
  EXPECT_FALSE(emissao_->EnviaNFe());
  EXPECT_EQ(coluna("STATUSNFE"), QStringLiteral("215"));
  EXPECT_EQ(coluna("DESCRICAOSTATUSNFE"), QStringLiteral("Rejeição: Falha no schema XML"));
  EXPECT_FALSE(erros_.isEmpty());
  const QString chave = coluna("ARQUIVONFE");
  const QString numero = coluna("NOTA_NUMERO");
  EXPECT_TRUE(emissao_->EnviaNFe()) << erros_.join("\n").toStdString();
  EXPECT_EQ(pedidos(kCons), 1);
  EXPECT_EQ(pedidos(kAut), 2);
  EXPECT_EQ(coluna("ARQUIVONFE"), chave);
  EXPECT_EQ(coluna("NOTA_NUMERO"), numero);
  EXPECT_EQ(coluna("STATUSNFE"), QStringLiteral("100"));
}

TEST_F(EmissaoNFe, QuantidadeZeroNaoEnvia) {
  Executa("update prodvenda set quantidade = 0 where codvenda = 100 and indicevenda = 2");
  // An authorisation is scripted although none should be requested, so a note sent by mistake
  // would succeed and be caught by the count.
  inicia({RespostaSefaz(lote(prot(100, kAutorizado)))});
  EXPECT_FALSE(emissao_->EnviaNFe());
  EXPECT_EQ(erros_, QStringList{QStringLiteral("O item 2 está com quantidade zero.")});
  EXPECT_EQ(pedidos(kAut), 0);
}

TEST_F(EmissaoNFe, EmailDeArquivoEscolhidoESemSenha) {
  ASSERT_TRUE(smtp_.start());
  inicia({RespostaSefaz(lote(prot(100, kAutorizado)))});
  // Cleared after inicia, because novaEmissao fills the password in whenever the sink is running.
  emissao_->Email.Senha.clear();
  ASSERT_TRUE(emissao_->EnviaNFe());
  EXPECT_EQ(smtp_.messageCount(), 0);
  EXPECT_TRUE(perguntas_.isEmpty());
  const QString arquivo =
      emissao_->PastaNFe + QLatin1Char('/') + coluna("ARQUIVONFE") + QStringLiteral("-nfe.xml");
  emissao_->Email.Senha = QStringLiteral("segredo");
  emissao_->EnviaEmailArquivo(arquivo, QStringLiteral("outro@teste.com.br"));
  ASSERT_EQ(smtp_.messageCount(), 1);
  EXPECT_TRUE(smtp_.envelope(1).value("rcpt_tos").toArray().contains(QJsonValue("outro@teste.com.br")));
}

TEST(DesfechoNFeTabela, CadaResposta) {
  struct Caso {
    int cStat;
    QString retorno;
    // cStat 0 stands in two rows, and these flags alone tell them apart: semResposta leads to
    // ConsultarChave, dpec to NaoEnviada.
    bool semResposta, dpec;
    TPassoNFe passo;
  };
  const QList<Caso> casos = {
      {100, {}, false, false, TPassoNFe::Concluir},
      {150, {}, false, false, TPassoNFe::Concluir},
      {110, {}, false, false, TPassoNFe::Denegada},
      {302, {}, false, false, TPassoNFe::Denegada},
      {204, "Rejeição: Duplicidade de NF-e", false, false, TPassoNFe::ConsultarChave},
      {0, {}, true, false, TPassoNFe::ConsultarChave},
      {215, {}, false, false, TPassoNFe::Rejeitada},
      {0, {}, false, true, TPassoNFe::NaoEnviada},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cStat);
    TRespostaNFe r;
    r.cStat = c.cStat;
    r.retornoEnvio = c.retorno;
    r.semResposta = c.semResposta;
    r.dpec = c.dpec;
    r.xMotivo = QStringLiteral("motivo");
    const TDesfechoNFe d = DesfechoNFe(r);
    EXPECT_EQ(d.Passo, c.passo);
    // A denial and a rejection are shown with their status and reason.
    if (c.passo == TPassoNFe::Denegada || c.passo == TPassoNFe::Rejeitada)
      EXPECT_TRUE(d.Mensagem.endsWith(QStringLiteral("%1 - motivo").arg(c.cStat)))
          << d.Mensagem.toStdString();
    // The key is kept once the authority has registered the note, authorised or denied. A 215
    // rejection, a pending query and an unsent note leave the flag false.
    EXPECT_EQ(d.GravaChave, c.passo == TPassoNFe::Concluir || c.passo == TPassoNFe::Denegada);
  }
  // Status 297 is checked apart from the table because it also asks for the certificate to be
  // opened and the emission date renewed, and its message has no text before the status.
  TRespostaNFe r;
  r.cStat = 297;
  r.xMotivo = QStringLiteral("Rejeição: Assinatura difere do padrão");
  const TDesfechoNFe d = DesfechoNFe(r);
  EXPECT_TRUE(d.AbreCertificado);
  EXPECT_TRUE(d.DataEmissaoAgora);
  EXPECT_EQ(d.STATUSNFE, QStringLiteral("297"));
  EXPECT_EQ(d.Mensagem, QStringLiteral("297 - Rejeição: Assinatura difere do padrão"));
}

}  // namespace
