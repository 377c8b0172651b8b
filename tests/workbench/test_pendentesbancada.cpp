// An event whose answer never came, across a restart of the workbench, against the authority's
// stand-in: the first attempt leaves the document unchanged with one DFEPENDENTES row and one
// entry of the engine's record; the next attempt asks the key first and, by what the query shows,
// records the lost answer without sending, sends once more, or sends nothing. A second
// workstation (its own folder of saved files) asks because of the store's row alone.
#include <QAction>
#include <QLineEdit>
#include <QPushButton>

#include "fiscal/dfe/services/enviossemresposta.h"
#include "fiscal/dfe/services/webservices.h"
#include "notaautorizada.h"
#include "workbench/eventospendentes.h"

namespace {

using zuntest::kCaminhoConsulta;
using zuntest::kCaminhoEvento;
using zuntest::RespostaSefaz;

const QString kProt = QStringLiteral("135260000000123");

QJsonObject Atrasada() {
  QJsonObject r = RespostaSefaz(zuntest::RetEnvEvento(135, QStringLiteral("Evento registrado"), kProt));
  r.insert(QStringLiteral("delay"), 5);
  return r;
}

enum class TConsulta { MostraOEvento, SemOEvento, Falha };

struct TCaso {
  const char* nome;
  TConsulta consulta;
  bool outraEstacao;
};

class PendentesBancada : public zuntest::NotaAutorizada, public ::testing::WithParamInterface<TCaso> {
 protected:
  // desiste: after the failure shown, Esc on the justification offered again.
  void Cancelar(TfrmRQ_Entr_Nota_Fiscal& j, bool desiste = false) {
    ui->Responder([](QDialog& d) {
      d.findChild<QPushButton*>(QStringLiteral("btnXML"))->click();
      return d.result();
    });
    ui->Responder(QVariant());
    ui->Responder([](QDialog& d) {
      d.findChild<QLineEdit*>(QStringLiteral("edJusiticativa"))
          ->setText(QStringLiteral("CANCELAMENTO DE TESTE"));
      d.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
      return d.result();
    });
    if (desiste) {
      ui->Responder(int(mrOk)).Responder([](QDialog& d) {
        d.reject();
        return int(QDialog::Rejected);
      });
    }
    j.findChild<QAction*>(QStringLiteral("mnCancelarNFe"))->trigger();
  }
  bool NoRegistro(TfrmRQ_Entr_Nota_Fiscal& j) {
    return j.OvNFe1->WebServices().SemResposta().Contem(chave, TEventosPendentes::TipoNoRegistro(110111, 1));
  }
};

TEST_P(PendentesBancada, TheNextAttemptAsksTheKeyFirst) {
  const TCaso& c = GetParam();
  QJsonObject consulta;
  switch (c.consulta) {
    case TConsulta::MostraOEvento:
      consulta = RespostaSefaz(zuntest::RetConsSitNFe(
          "{chave}", 101, QStringLiteral("Cancelamento de NF-e homologado"),
          zuntest::ProtocoloNFe("{chave}", 100, QStringLiteral("Autorizado o uso da NF-e"), {},
                                QStringLiteral("135260000000099")) +
              zuntest::ProcEventoNFe(QStringLiteral("{chave}"), 110111, 1, 135, kProt)));
      break;
    case TConsulta::SemOEvento:
      consulta =
          RespostaSefaz(zuntest::RetConsSitNFe("{chave}", 100, QStringLiteral("Autorizado o uso da NF-e")));
      break;
    case TConsulta::Falha:
      // No answer in time either.
      consulta =
          RespostaSefaz(zuntest::RetConsSitNFe("{chave}", 100, QStringLiteral("Autorizado o uso da NF-e")));
      consulta.insert(QStringLiteral("delay"), 5);
      break;
  }
  Autoriza({{kCaminhoEvento, QJsonArray{Atrasada(), RespostaSefaz(zuntest::RetEnvEvento(
                                                        135, QStringLiteral("Evento registrado"), kProt))}},
            {kCaminhoConsulta, QJsonArray{consulta}}});
  w->OvNFe1->Configuracoes().WebServices().SetTimeOut(2000);
  const double antes = Estoque(1);

  // First attempt: no answer.
  Cancelar(*w);
  EXPECT_TRUE(ui->Mensagens().contains(TEventosPendentes::MensagemSemResposta()))
      << ui->Mensagens().join("|").toStdString();
  EXPECT_EQ(Coluna("TIPOREGISTRO"), QStringLiteral("0"));
  EXPECT_EQ(Estoque(1), antes);
  EXPECT_EQ(Valor("select count(*) from dfependentes").toInt(), 1);
  EXPECT_TRUE(NoRegistro(*w));
  ASSERT_EQ(Pedidos(kCaminhoEvento).size(), 1);

  // The workbench made again (another workstation's folder of saved files for the second case).
  w.reset();
  ui.reset();  // the script is the program's only one at a time
  ui = std::make_unique<zuntest::TRoteiroUI>();
  ui->ResponderSempre(QVariant(int(mrOk)));
  w = std::make_unique<TfrmRQ_Entr_Nota_Fiscal>();
  w->aplicaModo(QStringLiteral("ZUNNFE.EXE"));
  w->show();
  Configura(*w);
  w->OvNFe1->Configuracoes().WebServices().SetTimeOut(2000);
  if (c.outraEstacao)
    w->OvNFe1->Configuracoes().Arquivos().SetPathSalvar(sefaz.pasta + QStringLiteral("/Estacao2"));
  ASSERT_TRUE(w->TBNotas_Lancadas->Locate(QStringLiteral("CODVENDA"), 100));
  w->AtualizaAcoes();
  const int antesDaSegunda = int(sefaz.Pedidos().size());
  Cancelar(*w, c.consulta == TConsulta::Falha);

  const QJsonArray todos = sefaz.Pedidos();
  ASSERT_GT(todos.size(), antesDaSegunda);
  EXPECT_EQ(todos.at(antesDaSegunda).toObject().value(QStringLiteral("path")).toString(), kCaminhoConsulta);
  const int eventos = int(Pedidos(kCaminhoEvento).size());
  switch (c.consulta) {
    case TConsulta::MostraOEvento:
      EXPECT_EQ(eventos, 1);
      break;
    case TConsulta::SemOEvento:
      EXPECT_EQ(eventos, 2);
      break;
    case TConsulta::Falha:
      EXPECT_EQ(eventos, 1);
      break;
  }
  if (c.consulta == TConsulta::Falha) {
    EXPECT_TRUE(ui->Mensagens().join("|").contains(QStringLiteral("a consulta da situação da NF-e falhou")))
        << ui->Mensagens().join("|").toStdString();
    EXPECT_EQ(Coluna("TIPOREGISTRO"), QStringLiteral("0"));
    EXPECT_EQ(Valor("select count(*) from dfependentes").toInt(), 1);
    if (!c.outraEstacao) {
      EXPECT_TRUE(NoRegistro(*w));
    }
    return;
  }
  EXPECT_EQ(Coluna("TIPOREGISTRO"), QStringLiteral("4")) << ui->Mensagens().join("|").toStdString();
  EXPECT_EQ(Coluna("PROTOCOLOCANCELAMENTO"), kProt);
  EXPECT_GT(Estoque(1), antes);
  EXPECT_EQ(Valor("select count(*) from dfependentes").toInt(), 0);
  EXPECT_FALSE(NoRegistro(*w));
  // Moved back once: a third attempt finds the document cancelled and moves nothing.
  const double depois = Estoque(1);
  EXPECT_EQ(Valor("select count(*) from prodvenda where codvenda = 100 and baixouestoque = 1").toInt(), 0);
  EXPECT_EQ(Estoque(1), depois);
}

INSTANTIATE_TEST_SUITE_P(Casos, PendentesBancada,
                         ::testing::Values(TCaso{"consulta_mostra_o_evento", TConsulta::MostraOEvento, false},
                                           TCaso{"consulta_sem_o_evento", TConsulta::SemOEvento, false},
                                           TCaso{"consulta_falha", TConsulta::Falha, false},
                                           TCaso{"outra_estacao", TConsulta::MostraOEvento, true}),
                         [](const ::testing::TestParamInfo<TCaso>& i) { return std::string(i.param.nome); });

}  // namespace
