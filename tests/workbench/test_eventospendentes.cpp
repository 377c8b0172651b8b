// The store-wide record of events without an answer, against the authority's stand-in: nothing
// pending sends at once; a pending row or an entry of the engine's record makes the key be
// queried first, and the query's answer decides: the event processed (nothing to send), not
// there (both records cleared, send), or the query failed (both kept, nothing sent).
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "base/tdatetime.h"
#include "fiscal/dfe/services/enviossemresposta.h"
#include "fiscal/dfe/services/webservices.h"
#include "fiscal/util/ovchaveacesso.h"
#include "respostaseventos.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/protocolonfe.h"
#include "tests/support/standin_consultas.h"
#include "workbench/eventospendentes.h"

namespace {

using zuntest::RespostaSefaz;
using TSituacao = TEventosPendentes::TSituacao;

const QString kCaminho = QStringLiteral("/ws/NFeConsultaProtocolo4");

// Each case sets up what is pending, calls Confere once, and then checks three places: the answer
// returned, the rows in dfependentes and the engine's own record.
class EventosPendentes : public zuntest::DadosSuite {
 protected:
  void SetUp() override { Executa("delete from dfependentes"); }

  // Built from literals, so each call gives the same 44 digits: 35, 2612, the CNPJ, 55, 001,
  // 000000077, 1, 12345678 and a check digit.
  static QString Chave() {
    return ComporChaveDFe(35, TDateTime::EncodeDate(2026, 12, 16), "12345678000195", 1, 77, 1, 12345678, 55);
  }
};

TEST_F(EventosPendentes, PendingSendIsSettledByTheKeyQuery) {
  const QString chave = Chave();
  const QString autorizada = zuntest::ProtocoloNFe(chave, 100, QStringLiteral("Autorizado o uso da NF-e"));
  // Type 110111 is a cancellation and 110110 a correction letter. Each event has its own protocol
  // number, so the result shows which one was picked from the answer.
  const QString cancelada = zuntest::ProcEventoNFe(chave, 110111, 1, 135, QStringLiteral("135260000000555"));
  const QString carta1 = zuntest::ProcEventoNFe(chave, 110110, 1, 135, QStringLiteral("135260000000556"));
  const struct {
    const char* caso;
    // The two sources are set independently, because either one alone must be enough to make the
    // key be queried.
    bool linha, registro;  // what was pending before
    int tpEvento, nSeq;
    QJsonObject resposta;  // empty: nothing asked
    TSituacao situacao;
    bool ficam;  // the row and the entry are still there afterwards
    QString nProt;
  } casos[] = {
      {"nada pendente", false, false, 110111, 1, {}, TSituacao::Enviar, false, {}},
      {"linha, cancelamento achado", true, false, 110111, 1,
       RespostaSefaz(zuntest::RetConsSitNFe(chave, 101, QStringLiteral("Cancelamento homologado"),
                                            autorizada + cancelada)),
       TSituacao::Processado, false, QStringLiteral("135260000000555")},
      {"registro só, cancelamento achado", false, true, 110111, 1,
       RespostaSefaz(zuntest::RetConsSitNFe(chave, 101, QStringLiteral("Cancelamento homologado"),
                                            autorizada + cancelada)),
       TSituacao::Processado, false, QStringLiteral("135260000000555")},
      {"linha e registro, nenhum evento",
       true,
       true,
       110111,
       1,
       RespostaSefaz(zuntest::RetConsSitNFe(chave, 100, QStringLiteral("Autorizado"), autorizada)),
       TSituacao::Enviar,
       false,
       {}},
      {"carta 2 pendente, só a 1 registrada",
       true,
       true,
       110110,
       2,
       RespostaSefaz(zuntest::RetConsSitNFe(chave, 100, QStringLiteral("Autorizado"), autorizada + carta1)),
       TSituacao::Enviar,
       false,
       {}},
      {"carta 1 achada", true, false, 110110, 1,
       RespostaSefaz(zuntest::RetConsSitNFe(chave, 100, QStringLiteral("Autorizado"), autorizada + carta1)),
       TSituacao::Processado, false, QStringLiteral("135260000000556")},
      {"consulta falhou",
       true,
       true,
       110111,
       1,
       QJsonObject{{QStringLiteral("status"), 500}, {QStringLiteral("body"), QStringLiteral("erro")}},
       TSituacao::Falhou,
       true,
       {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    Executa("delete from dfependentes");
    zuntest::SefazConsultas sefaz;
    // The first case scripts an empty object, which is not meant to be served; the request count
    // below confirms that nothing was asked.
    ASSERT_TRUE(sefaz.Iniciar({{kCaminho, QJsonArray{c.resposta}}}));
    TOvNFe nfe;
    sefaz.Configurar(nfe, {QStringLiteral("NfeConsultaProtocolo_4.00=") + kCaminho});
    TEventosPendentes pendentes(Dados(), nfe, 0);
    // The record's type text is made from both event type and sequence, so letter 2 can be pending
    // while the answer lists just letter 1. That case must end in Enviar, not in Processado.
    const QString tipo = TEventosPendentes::TipoNoRegistro(c.tpEvento, c.nSeq);
    if (c.linha) {
      TEventoPendente p;
      p.CHAVE = chave;
      p.TPEVENTO = c.tpEvento;
      p.NSEQEVENTO = c.nSeq;
      p.DETALHE = QStringLiteral("JUSTIFICATIVA DE TESTE");
      EXPECT_GT(pendentes.Registra(p), 0);
    }
    // Another store's row never counts.
    Executa(
        QStringLiteral("insert into dfependentes (id, codloja, chave, tpevento, nseqevento) values (9999, 1, "
                       "'%1', %2, %3)")
            .arg(chave)
            .arg(c.tpEvento)
            .arg(c.nSeq));
    // Puts the entry straight into the engine's record, as a send that got no answer would leave
    // it.
    if (c.registro) nfe.WebServices().SemResposta().Reservar({TEnvioSemResposta{chave, tipo, "1", {}, {}}});

    const TEventosPendentes::TConferencia r = pendentes.Confere(chave, c.tpEvento, c.nSeq);
    // Compared as integers so that a failure prints readable values.
    EXPECT_EQ(int(r.Situacao), int(c.situacao)) << r.Mensagem;
    EXPECT_EQ(sefaz.Pedidos().size(), c.resposta.isEmpty() ? 0 : 1);
    // A processed event's row stays for the caller, who settles it with the record.
    const bool linhaFica = c.linha && (c.ficam || c.situacao == TSituacao::Processado);
    // With a row and a processed event, one row is still expected; with a row and Enviar, none. In
    // the failed query the row stays, so the next attempt asks again.
    EXPECT_EQ(pendentes.DaChave(chave, c.tpEvento, c.nSeq).size(), linhaFica ? 1 : 0);
    // Unlike the row, the engine's entry is gone after a processed event too: the case with the
    // record alone expects false here. It survives only the failed query.
    EXPECT_EQ(nfe.WebServices().SemResposta().Contem(chave, tipo), c.ficam && c.registro);
    // The other store's row has the same key, type and sequence, and must outlast each outcome, so
    // clearing has to go by store as well.
    EXPECT_EQ(Valor("select count(*) from dfependentes where codloja = 1").toInt(), 1);
    if (c.situacao == TSituacao::Processado) {
      // This is the event's own status, 135, not that of the query, which is 101 for the cancelled
      // note and 100 for the one with a letter.
      EXPECT_EQ(r.Evento.cStat, 135);
      EXPECT_EQ(r.Evento.nProt, c.nProt);
      EXPECT_TRUE(r.Evento.XML.startsWith(QStringLiteral("<procEventoNFe"))) << r.Evento.XML;
    }
    if (c.situacao == TSituacao::Falhou) {
      EXPECT_FALSE(r.Mensagem.isEmpty());
    }
  }
}

}  // namespace
