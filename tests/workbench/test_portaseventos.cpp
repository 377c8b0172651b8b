// The doors of the event tools on an authorised note: every menu entry, "Gerenciar NFE" button
// and unbound action reaches its handler, whose first question is the one the workbench asks
// there (every answer cancels, so nothing is sent), and the number label opens the code dialog on
// a document not yet authorised. The dialogs, captured for a look.
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "notaautorizada.h"
#include "respostaseventos.h"
#include "workbench/dialogosnfe.h"

namespace {

enum class TPorta { Menu, Botao, Acao };

struct TCaso {
  const char* nome;
  TPorta porta;
  const char* pergunta;  // the title of the first question asked
};

class PortasEventos : public zuntest::NotaAutorizada {
 protected:
  void Aciona(const TCaso& c) {
    if (c.porta == TPorta::Botao) {
      auto* b = w->findChild<QPushButton*>(QStringLiteral("btn") + QLatin1String(c.nome).mid(3));
      ASSERT_NE(b, nullptr) << c.nome;
      b->click();
    } else {
      auto* a = w->findChild<QAction*>(QLatin1String(c.nome));
      ASSERT_NE(a, nullptr) << c.nome;
      a->trigger();
    }
  }
};

TEST_F(PortasEventos, EveryDoorReachesItsHandler) {
  Autoriza({{zuntest::kCaminhoConsulta,
             QJsonArray{zuntest::RespostaSefaz(zuntest::RetConsSitNFe(
                 "{chave}", 101, QStringLiteral("Cancelamento de NF-e homologado")))}}});
  const TCaso casos[] = {
      {"mnCancelarNFe", TPorta::Menu, "Tipo de Cancelamento"},
      {"mnInutilizar", TPorta::Menu, "Inutilizar NFe"},
      {"mnCancelarNFePorXML", TPorta::Menu, "Selecione a NFE"},
      {"mnCancelarNFePelaChave", TPorta::Menu, "WebServices Eventos: Cancelamento"},
      {"mnAlterarStatus", TPorta::Menu, "Muda Status NFe"},
      {"actConsultarChave", TPorta::Botao, "WebServices Consultar"},
      {"actCancelarNFEcomXML", TPorta::Botao, "Selecione a NFE"},
      {"actCancelarNFEpelaChave", TPorta::Botao, "WebServices Eventos: Cancelamento"},
      {"actImprimirEvento", TPorta::Botao, "Selecione a NFE"},
      {"actInutilizarNumeracao", TPorta::Botao, "WebServices Inutilização "},
      {"actConsultarReciboLote", TPorta::Botao, "Consultar Recibo Lote"},
      {"actConsultaCadastro", TPorta::Botao, "WebServices Consulta Cadastro "},
      {"actManifDestConfOperacao", TPorta::Botao,
       "WebServices Eventos: Manif. Destinatario - Conf. Operacao"},
      {"actEnviarEventoEmail", TPorta::Botao, "Enviar Email"},
      {"actConsultarDPEC", TPorta::Botao, ""},
      {"actConsultaNFEDestinadas", TPorta::Botao, "WebServices Consulta NFe Destinadas"},
      {"actDistrDocFiscais", TPorta::Botao, "WebServices Distribuição Documentos Fiscais"},
      {"actEnviaDEPC", TPorta::Acao, "WebServices DPEC"},
      {"actCartadeCorrecao", TPorta::Acao, "WebServices Eventos: Carta de Correção"},
  };
  for (const TCaso& c : casos) {
    ui->Limpar();
    ui->ResponderSempre(QVariant());
    Aciona(c);
    ASSERT_FALSE(ui->Vistos().isEmpty()) << c.nome;
    EXPECT_EQ(ui->Vistos().first().titulo, QString::fromUtf8(c.pergunta)) << c.nome;
    if (!*c.pergunta) {
      EXPECT_EQ(ui->Mensagens(), QStringList{QStringLiteral("Recurso não disponível.")}) << c.nome;
    }
  }
  EXPECT_EQ(int(sefaz.Pedidos().size()), pedidosAntes);
  EXPECT_EQ(Coluna("STATUSNFE"), QStringLiteral("100"));

  // "Marcar não cancelada" of the hidden grid's menu, on a cancelled document: the key asked.
  Executa("update venda set statusnfe = '135', tiporegistro = 4 where codvenda = 100");
  w->ReabreDocumento(100);
  ui->Limpar();
  ui->ResponderSempre(QVariant(int(mrOk)));
  w->findChild<QAction*>(QStringLiteral("mnMarcarNaoCancelada"))->trigger();
  EXPECT_EQ(Pedidos(zuntest::kCaminhoConsulta).size(), 1);
  EXPECT_EQ(ui->Mensagens(),
            QStringList{QStringLiteral("A SEFAZ informa 101 - Cancelamento de NF-e homologado; a "
                                       "nota não foi marcada como não cancelada.")});

  // The number label, on a document not yet authorised: the code dialog.
  Executa("update venda set statusnfe = '' where codvenda = 100");
  w->ReabreDocumento(100);
  w->MostraPagina(QStringLiteral("EDICAO"));
  ui->Limpar();
  ui->ResponderSempre(QVariant());
  ASSERT_TRUE(w->lbNumeroNota->isVisible());
  QTest::mouseClick(w->lbNumeroNota, Qt::LeftButton);
  ASSERT_FALSE(ui->Vistos().isEmpty());
  EXPECT_EQ(ui->Vistos().first().titulo, QStringLiteral("Senha"));
}

// The event tools' dialogs, captured for a look, each with its own caption.
TEST_F(PortasEventos, DialogsCaptured) {
  Autoriza({});
  const QString pasta =
      qEnvironmentVariable("ZUN_CAPTURAS", QStringLiteral(ZUN_BINARY_DIR "/tests/workbench/shots-60"));
  QDir().mkpath(pasta);
  TfrmEscolheTipoCancelamentoNFe escolha(w.get());
  TfrmCancelaNFE cancela(w.get());
  TfrmCancelaNFEPelaChave pelaChave(w.get());
  TfrmInutilizarNFe inutiliza(w.get());
  TfrmSenhaNota senha(w.get());
  TfrmAjustaNumeroNota ajusta(w.get());
  TfrmStatusNFE status(w.get());
  const struct {
    QWidget* dialogo;
    const char* arquivo;
    const char* titulo;
  } dialogos[] = {
      {&escolha, "cancelamento-escolha", "Tipo de Cancelamento"},
      {&cancela, "cancelamento-xml", "Cancelamento da NFe"},
      {&pelaChave, "cancelamento-chave", "Cancelamento da NFe"},
      {&inutiliza, "inutilizacao", "Inutilizar NFe"},
      {&senha, "renumeracao-senha", "Senha"},
      {&ajusta, "renumeracao-numero", "Sequência numérica NFe"},
      {&status, "status-nfe", "Muda Status NFe"},
  };
  for (const auto& d : dialogos) {
    EXPECT_EQ(d.dialogo->windowTitle(), QString::fromUtf8(d.titulo));
    d.dialogo->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(
        d.dialogo->grab().save(pasta + QLatin1Char('/') + QLatin1String(d.arquivo) + QStringLiteral(".png")));
    d.dialogo->hide();
  }
}

}  // namespace
