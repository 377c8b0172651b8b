// dfe-cli against the tax-authority stand-in as a user runs it: every outcome that is not an
// answer leaves the note in the record of sends without an answer, and the next run (a separate
// process over the same note file and folders) sends nothing, asks the key and saves the
// processed note with the first send's protocol; answers that cannot count are refused with
// their reason; files are never written over the input; only https:// is spoken.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "qt_gtest_print.h"
#include "tests/support/nfe/esquema.h"
#include "tests/support/nfe/notafixture.h"
#include "tests/support/protocolonfe.h"
#include "tests/support/sefazstandin.h"
#include "tests/support/standincerts.h"
#include "tests/support/testcerts.h"
#include "tests/support/testenv.h"

namespace {

const QString kCli = QStringLiteral(ZUN_BINARY_DIR "/tools/dfe-cli/dfe-cli");
const QString kSchemas = zuntest::fixturesDir() + QStringLiteral("/schemas/PL_009_V4");
const QString kAut = QStringLiteral("/ws/NFeAutorizacao4");
const QString kCons = QStringLiteral("/ws/NFeConsultaProtocolo4");
const QString kOutraChave = QStringLiteral("35240311222333000181550010000009991123456789");

QJsonObject Resposta(const QString& r, double atraso = 0) {
  QJsonObject o{{"status", 200}, {"result", r}};
  if (atraso > 0) o.insert("delay", atraso);
  return o;
}

// A protocol; the stand-in fills "{chave}" and "{digest}" with the note it received.
QString Prot(int cStat, const QString& motivo, const QString& nProt = QStringLiteral("135260000000077"),
             const QString& digest = QStringLiteral("{digest}"),
             const QString& chave = QStringLiteral("{chave}")) {
  return zuntest::ProtocoloNFe(chave, cStat, motivo, digest, nProt);
}

// The synchronous answer of a batch of one note.
QString Sincrono(const QString& prot) {
  return QStringLiteral(
             "<retEnviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
             "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>104</cStat><xMotivo>Lote processado</xMotivo>"
             "<cUF>35</cUF><dhRecbto>2026-12-16T10:00:00-03:00</dhRecbto>") +
         prot + QStringLiteral("</retEnviNFe>");
}

QString Autorizada() {
  return QStringLiteral(
             "<retConsSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
             "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>100</cStat><xMotivo>Autorizado o uso da "
             "NF-e</xMotivo>"
             "<cUF>35</cUF><dhRecbto>2026-12-16T10:05:00-03:00</dhRecbto><chNFe>{chave}</chNFe>") +
         Prot(100, QStringLiteral("Autorizado o uso da NF-e")) + QStringLiteral("</retConsSitNFe>");
}

// The store's note file in a fresh folder, the stand-in, its endpoint table and the options of
// every run: the notes' folder, the folder of saved files (where the record lives).
struct Loja {
  QString pasta = zuntest::makeTempDir(QStringLiteral("autoridadecli"));
  QString nota = pasta + QStringLiteral("/entrada/nota.xml");
  QString chave;
  zuntest::SefazStandIn srv;
  QStringList comuns;
  zuntest::FusoFixo fuso;

  bool Iniciar(const QJsonObject& caminhos) {
    const auto& certs = zuntest::testCerts();
    {
      TOvNFe nfe;
      TConfiguracoesNFe& c = nfe.Configuracoes();
      c.Arquivos().Salvar = false;
      NotaFiscal* n = nfe.NotasFiscais().Add();
      zuntest::preencherNotaFixture(n->NFe());
      n->NFe().Ide.nNF = 1;
      n->NFe().Ide.tpAmb = taHomologacao;
      n->GerarXML();
      chave = n->NumID();
      if (!n->GravarXML(QStringLiteral("nota.xml"), pasta + QStringLiteral("/entrada"))) return false;
    }
    const auto& sc = zuntest::standInCerts();
    QString erro;
    if (!srv.start(QString::fromUtf8(QJsonDocument(QJsonObject{{"paths", caminhos}}).toJson()), sc.serverPem,
                   sc.serverKey, certs.outraCa.certPem, &erro)) {
      ADD_FAILURE() << erro.toStdString();
      return false;
    }
    const QString tabela = pasta + QStringLiteral("/servicos.ini");
    zuntest::writeFile(tabela, ("[NFe_SP_H]\nNFeAutorizacao_4.00=" + srv.baseUrl() + kAut +
                                "\nNfeConsultaProtocolo_4.00=" + srv.baseUrl() + kCons + "\n")
                                   .toUtf8());
    comuns = QStringList{"--pfx",        certs.outra.pfx,  "--senha-stdin",
                         "--servicos",   tabela,           "--uf",
                         "SP",           "--ambiente",     "H",
                         "--ca",         certs.ca.certPem, "--pasta-nfe",
                         pasta + "/nfe", "--salvar",       pasta + "/docs"};
    return true;
  }
  zuntest::ProcessResult Enviar(const QStringList& extras = {}) const {
    return zuntest::run(kCli, QStringList{"send", nota, "--lote", "7"} + extras + comuns, 60000,
                        zuntest::testCerts().senha + "\n");
  }
  int Pedidos(const QString& caminho) const {
    int n = 0;
    for (const auto& v : srv.requests()) n += v.toObject().value("path").toString() == caminho;
    return n;
  }
  QString Registro() const {
    return QString::fromUtf8(zuntest::readFile(pasta + QStringLiteral("/docs/envios-sem-resposta.txt")));
  }
  // The file that the output names after the given label ("ARQUIVO", "ASSINADA").
  QString Arquivo(const QByteArray& saida, const QString& rotulo) const {
    const auto m = QRegularExpression(QStringLiteral("^") + rotulo + QStringLiteral(" (.+)$"),
                                      QRegularExpression::MultilineOption)
                       .match(QString::fromUtf8(saida));
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
  }
};

}  // namespace

// Each way of not getting an answer, as two runs of the program: the first leaves the note
// recorded; the second sends nothing, asks the key and saves the first send's protocol.
TEST(AutoridadeCli, SemRespostaOProximoEnvioConsultaAChaveSemReenviar) {
  struct Caso {
    const char* nome;
    QJsonObject resposta;
    QStringList extras;
    QString causa;
  };
  const Caso casos[] = {
      {"HTTP 500", QJsonObject{{"status", 500}, {"body", "<html>erro interno</html>"}}, {}, "erro HTTP 500"},
      {"resposta vazia", QJsonObject{{"status", 200}, {"body", ""}}, {}, "resposta vazia"},
      {"tempo esgotado",
       Resposta(Sincrono(Prot(100, QStringLiteral("Autorizado o uso da NF-e"))), 4),
       {"--timeout", "1500"},
       "tempo limite esgotado"},
      {"resposta malformada",
       QJsonObject{{"status", 200}, {"body", "<soap:Envelope><soap:Body><quebrado"}},
       {},
       "Resposta malformada do autorizador (HTTP 200): XML inválido na linha 1, coluna 36: Premature end of "
       "data "
       "in tag Body line 1. Início da resposta: \"<soap:Envelope><soap:Body><quebrado\""},
      {"digest recusado",
       Resposta(
           Sincrono(Prot(100, QStringLiteral("Autorizado o uso da NF-e"), QStringLiteral("135260000000077"),
                         QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAA=")))),
       {"--sincrono"},
       "DigestValue do documento "},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Loja loja;
    ASSERT_TRUE(loja.Iniciar(
        QJsonObject{{kAut, QJsonArray{c.resposta}}, {kCons, QJsonArray{Resposta(Autorizada())}}}));
    const QByteArray entrada = zuntest::readFile(loja.nota);

    auto r = loja.Enviar(c.extras);
    EXPECT_EQ(r.exitCode, 1) << r.out.toStdString() << r.err.toStdString();
    const QString erro = QString::fromUtf8(r.err);
    EXPECT_TRUE(erro.contains(QStringLiteral("a resposta do autorizador não foi obtida (") + c.causa))
        << erro;
    EXPECT_TRUE(erro.contains(QStringLiteral("é desconhecida (não foram rejeitadas)"))) << erro;
    EXPECT_TRUE(loja.Registro().contains(loja.chave + QStringLiteral("\tNFe\t7\t"))) << loja.Registro();
    // The signed note is saved where the output says, and the input is as it was.
    const QString assinada = loja.Arquivo(r.out, QStringLiteral("ASSINADA"));
    EXPECT_TRUE(zuntest::readFile(assinada).contains("<Signature")) << r.out.toStdString();
    EXPECT_EQ(zuntest::readFile(loja.nota), entrada);

    r = loja.Enviar(c.extras);
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(r.out).contains(QStringLiteral("NOTA 1 ") + loja.chave +
                                                  QStringLiteral(" 100 135260000000077 Autorizado")))
        << r.out.toStdString();
    const QString processada = loja.Arquivo(r.out, QStringLiteral("ARQUIVO"));
    const QByteArray xml = zuntest::readFile(processada);
    EXPECT_TRUE(xml.contains("<nProt>135260000000077</nProt>")) << processada.toStdString();
    EXPECT_EQ(zuntest::errosDoNfeProc(xml), QStringList());
    EXPECT_EQ(QFileInfo(processada).absolutePath(), loja.pasta + QStringLiteral("/nfe"));
    // Exactly one send of the note; the second run asked its key.
    EXPECT_EQ(loja.Pedidos(kAut), 1);
    EXPECT_EQ(loja.Pedidos(kCons), 1);
    EXPECT_FALSE(loja.Registro().contains(loja.chave));
    EXPECT_EQ(zuntest::readFile(loja.nota), entrada);
  }
}

// Answers that cannot count as an authorisation, the use denied, and an authorisation with
// accents in its reason.
TEST(AutoridadeCli, RespostasForjadasENegadasTemSeuProprioDesfecho) {
  struct Caso {
    const char* nome;
    QString protocolo;
    int saida;
    QString motivo;  // on the error output; empty: none expected
    bool registrada;
  };
  const Caso casos[] = {
      {"sem nProt", Prot(100, QStringLiteral("Autorizado o uso da NF-e"), QString()), 1,
       QStringLiteral("Protocolo sem número"), true},
      {"sem digVal",
       Prot(100, QStringLiteral("Autorizado o uso da NF-e"), QStringLiteral("135260000000078"), QString()), 1,
       QStringLiteral("DigestValue do documento "), true},
      {"outra chave",
       Prot(100, QStringLiteral("Autorizado o uso da NF-e"), QStringLiteral("135260000000079"),
            QStringLiteral("{digest}"), kOutraChave),
       1, QStringLiteral("Protocolo de outra chave: ") + kOutraChave, true},
      {"uso denegado", Prot(301, QStringLiteral("Uso Denegado: Irregularidade fiscal do emitente")), 3,
       QStringLiteral("Uso denegado"), false},
      {"150 com acentos",
       Prot(150, QStringLiteral("Autorizado o uso da NF-e, autorização concedida fora de prazo")), 0,
       QString(), false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Loja loja;
    ASSERT_TRUE(loja.Iniciar(QJsonObject{{kAut, QJsonArray{Resposta(Sincrono(c.protocolo))}}}));
    const auto r = loja.Enviar({"--sincrono"});
    EXPECT_EQ(r.exitCode, c.saida) << r.out.toStdString() << r.err.toStdString();
    if (!c.motivo.isEmpty()) EXPECT_TRUE(QString::fromUtf8(r.err).contains(c.motivo)) << r.err.toStdString();
    EXPECT_EQ(loja.Registro().contains(loja.chave), c.registrada) << loja.Registro();
    if (c.registrada) continue;
    // A processed note, also for the use denied: UTF-8 that xmllint reads and validates.
    const QString processada = loja.Arquivo(r.out, QStringLiteral("ARQUIVO"));
    ASSERT_FALSE(processada.isEmpty()) << r.out.toStdString();
    const auto lint = zuntest::run(QStringLiteral("xmllint"),
                                   {"--noout", "--schema", kSchemas + "/procNFe_v4.00.xsd", processada});
    EXPECT_EQ(lint.exitCode, 0) << lint.err.toStdString();
    if (c.saida == 0)
      EXPECT_TRUE(
          QString::fromUtf8(zuntest::readFile(processada)).contains(QStringLiteral("autorização concedida")));
  }
}

// Only https:// leaves: a table with an http:// endpoint and a post to an http:// address are
// refused before anything is sent; an empty table is an error, not the authorities' addresses.
TEST(AutoridadeCli, SomenteHttpsETabelaVaziaEhErro) {
  Loja loja;
  ASSERT_TRUE(
      loja.Iniciar(QJsonObject{{kAut, QJsonArray{Resposta(Sincrono(Prot(100, "Autorizado o uso da NF-e")))}},
                               {kCons, QJsonArray{Resposta(Autorizada())}}}));
  const QString tabela = loja.pasta + QStringLiteral("/claro.ini");
  zuntest::writeFile(
      tabela,
      ("[NFe_SP_H]\nNFeAutorizacao_4.00=http://127.0.0.1:" + QString::number(loja.srv.port()) + kAut + "\n")
          .toUtf8());
  QStringList opcoes = loja.comuns;
  opcoes[opcoes.indexOf(QStringLiteral("--servicos")) + 1] = tabela;
  auto r = zuntest::run(kCli, QStringList{"send", loja.nota, "--sincrono"} + opcoes, 60000,
                        zuntest::testCerts().senha + "\n");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(
      QString::fromUtf8(r.err).contains(QStringLiteral("recusada: endereço sem https na linha 2: "
                                                       "NFeAutorizacao_4.00=http://127.0.0.1:")))
      << r.err.toStdString();

  zuntest::writeFile(loja.pasta + QStringLiteral("/envelope.xml"), "<soap12:Envelope/>");
  r = zuntest::run(kCli, {"post", "http://127.0.0.1:" + QString::number(loja.srv.port()) + kAut,
                          loja.pasta + "/envelope.xml"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(
      QString::fromUtf8(r.err).contains(QStringLiteral("Endereço recusado: somente endereços https://")))
      << r.err.toStdString();

  // A key query of an unsigned note file takes no protocol into it and saves nothing.
  QStringList daConsulta = loja.comuns;
  daConsulta.remove(daConsulta.indexOf(QStringLiteral("--pasta-nfe")), 2);
  const auto q = zuntest::run(kCli, QStringList{"query", "--nfe", loja.nota} + daConsulta, 60000,
                              zuntest::testCerts().senha + "\n");
  EXPECT_EQ(q.exitCode, 1) << q.out.toStdString() << q.err.toStdString();
  EXPECT_TRUE(QString::fromUtf8(q.err).contains(QStringLiteral("não está assinada"))) << q.err.toStdString();
  QStringList gravados;
  for (QDirIterator it(loja.pasta + QStringLiteral("/docs"), {QStringLiteral("*-nfe.xml")}, QDir::Files,
                       QDirIterator::Subdirectories);
       it.hasNext();)
    gravados << it.next();
  EXPECT_TRUE(gravados.isEmpty()) << gravados.join(' ').toStdString();
  EXPECT_EQ(loja.Pedidos(kCons), 1);

  zuntest::writeFile(tabela, "\n");
  r = zuntest::run(kCli, QStringList{"send", loja.nota} + opcoes, 60000, zuntest::testCerts().senha + "\n");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(QString::fromUtf8(r.err).contains(QStringLiteral("Tabela de serviços vazia: ") + tabela))
      << r.err.toStdString();
  EXPECT_EQ(loja.srv.requests().size(), 1);  // the key query only
}

// A read-only input given relative to the current folder: unchanged after an authorised send;
// the processed note is in the notes' folder, where the output says; a notes' folder that would
// put the note over its input is refused before anything is sent.
TEST(AutoridadeCli, EntradaSomenteLeituraNuncaEhSobrescrita) {
  Loja loja;
  ASSERT_TRUE(loja.Iniciar(
      QJsonObject{{kAut, QJsonArray{Resposta(Sincrono(Prot(100, "Autorizado o uso da NF-e")))}}}));
  QFile::setPermissions(loja.nota, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
  const QByteArray entrada = zuntest::readFile(loja.nota);
  QStringList opcoes = loja.comuns;
  opcoes[opcoes.indexOf(QStringLiteral("--pasta-nfe")) + 1] = QStringLiteral("../nfe");
  auto r = zuntest::run(kCli, QStringList{"send", "nota.xml", "--sincrono"} + opcoes, 60000,
                        zuntest::testCerts().senha + "\n", loja.pasta + QStringLiteral("/entrada"));
  EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
  EXPECT_EQ(zuntest::readFile(loja.nota), entrada);
  const QString processada = loja.Arquivo(r.out, QStringLiteral("ARQUIVO"));
  EXPECT_EQ(processada, loja.pasta + QStringLiteral("/nfe/") + loja.chave + QStringLiteral("-nfe.xml"));
  EXPECT_TRUE(zuntest::readFile(processada).contains("<protNFe"));

  // The notes' folder is the input's own and the note's own name is the input's.
  const QString propria = loja.pasta + QStringLiteral("/entrada/") + loja.chave + QStringLiteral("-nfe.xml");
  QFile::copy(loja.nota, propria);
  opcoes[opcoes.indexOf(QStringLiteral("--pasta-nfe")) + 1] = loja.pasta + QStringLiteral("/entrada");
  const int antes = int(loja.srv.requests().size());
  r = zuntest::run(kCli, QStringList{"send", propria, "--sincrono"} + opcoes, 60000,
                   zuntest::testCerts().senha + "\n");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(QString::fromUtf8(r.err).contains(QStringLiteral("sobre o próprio arquivo de entrada")))
      << r.err.toStdString();
  EXPECT_EQ(zuntest::readFile(propria), entrada);
  EXPECT_EQ(int(loja.srv.requests().size()), antes);
}
