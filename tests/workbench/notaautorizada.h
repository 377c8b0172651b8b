#pragma once
// The workbench with document 100 authorised in the run through its own road (F9 against the
// authority's stand-in): its stock moved, its three receivables, its processed file in the NF-e
// folder. The stand-in then answers the paths of the test from their scripts, in turn.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <memory>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "documentonfe.h"
#include "fiscal/dfe/ovnfe.h"
#include "platform/data/dbdataset.h"
#include "respostaseventos.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/protocolonfe.h"
#include "tests/support/standin_consultas.h"
#include "tests/support/ui/roteiroui.h"
#include "workbench/configuracaonfe.h"
#include "workbench/frmrq_entr_nota_fiscal.h"
#include "workbench/paginaconfiguracoesnfe.h"

namespace zuntest {

inline const QString kCaminhoAutorizacao = QStringLiteral("/ws/NFeAutorizacao4");
inline const QString kCaminhoConsulta = QStringLiteral("/ws/NFeConsultaProtocolo4");
inline const QString kCaminhoEvento = QStringLiteral("/ws/NFeRecepcaoEvento4");
inline const QString kCaminhoInutilizacao = QStringLiteral("/ws/NFeInutilizacao4");
inline const QString kCaminhoCadastro = QStringLiteral("/ws/CadConsultaCadastro4");
inline const QString kCaminhoRecibo = QStringLiteral("/ws/NFeRetAutorizacao4");
inline const QString kCaminhoDistribuicao = QStringLiteral("/ws/NFeDistribuicaoDFe");

// The batch status is 104 and the note's own status, inside the protocol, is 100. The key and
// digest stay as markers in braces because neither is known until the note is issued during the
// run.
inline QString LoteAutorizado() {
  return QStringLiteral(
             "<retEnviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
             "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>104</cStat><xMotivo>Lote processado</xMotivo>"
             "<cUF>35</cUF><dhRecbto>2026-12-16T10:00:00-03:00</dhRecbto>%1</retEnviNFe>")
      .arg(ProtocoloNFe("{chave}", 100, "Autorizado o uso da NF-e", "{digest}", "135260000000099"));
}

class NotaAutorizada : public DadosSuite {
 protected:
  void SetUp() override {
    // The last argument leaves out the coupon rows, so the document has only the referenced key.
    GravaDocumentoNFe([](const QString& s) { Executa(s); }, DocumentoNFe::kCodigo, false);
    Executa("delete from contaspr");
    Executa("delete from dfependentes");
    Executa("delete from cartacorrecao");
    // Closed and opened again so that it reads the database afresh after the SQL above, not the
    // rows it had already loaded.
    Dados().TBConfig->Close();
    Dados().TBConfig->Open();
  }
  void TearDown() override {
    // The window goes before the scripted user interface, the reverse of the order in which
    // Autoriza makes them.
    w.reset();
    ui.reset();
  }

  // Starts the stand-in with the authorisation first and the test's paths, makes the workbench
  // and authorises document 100.
  void Autoriza(QJsonObject caminhos) {
    // The note's authorisation must be the first answer on its path, so any answers the test gave
    // for that path are moved behind it; the insert then replaces the test's array.
    QJsonArray a{RespostaSefaz(LoteAutorizado())};
    for (const QJsonValue& v : caminhos.value(kCaminhoAutorizacao).toArray()) a.append(v);
    caminhos.insert(kCaminhoAutorizacao, a);
    // A failed ASSERT leaves only Autoriza, not the test that called it, so a test that goes on
    // regardless may find w still null.
    ASSERT_TRUE(sefaz.Iniciar(caminhos));
    ui = std::make_unique<TRoteiroUI>();
    // Set before the window exists, so every question asked from then on is answered with OK and
    // nothing waits for a person.
    ui->ResponderSempre(QVariant(int(mrOk)));
    w = std::make_unique<TfrmRQ_Entr_Nota_Fiscal>();
    w->aplicaModo(QStringLiteral("ZUNNFE.EXE"));
    w->resize(1200, 760);
    w->show();
    Configura(*w);
    // Replaced by an empty function so that authorising the note prints nothing.
    w->ImprimeDANFE = [](NotaFiscal&) {};
    // The document has to be the current record, and the actions refreshed for it, before the keys
    // are sent.
    ASSERT_TRUE(w->TBNotas_Lancadas->Locate(QStringLiteral("CODVENDA"), 100));
    w->AtualizaAcoes();
    QTest::keyClick(w.get(), Qt::Key_F2);
    QTest::keyClick(w.get(), Qt::Key_F9);
    // Read from the database, not from the window, so it proves the status was stored; on failure
    // the messages shown to the user are printed.
    ASSERT_EQ(Coluna("STATUSNFE"), QStringLiteral("100")) << ui->Mensagens().join("|").toStdString();
    chave = Coluna("ARQUIVONFE");
    ASSERT_EQ(chave.size(), 44);
    // One receivable settled, the others open.
    Executa(
        "update contaspr set recebido = 1 where codconta = (select min(codconta) from contaspr where "
        "numerodoc = '100')");
    // Back on the list, the document only browsed.
    if (w->TBNotas_Lancadas->State() != zun::data::TDataSetState::dsBrowse) w->TBNotas_Lancadas->Post();
    w->MostraPagina(QStringLiteral("PESQUISA"));
    w->AtualizaAcoes();
    // Messages and requests up to this point belong to the authorisation. Clearing the first and
    // counting the second leaves the test with only its own.
    ui->Limpar();
    pedidosAntes = int(sefaz.Pedidos().size());
  }

  // The component and the settings pointed at the stand-in and the run's folders.
  void Configura(TfrmRQ_Entr_Nota_Fiscal& j) {
    sefaz.Configurar(*j.OvNFe1, {QStringLiteral("NFeAutorizacao_4.00=") + kCaminhoAutorizacao,
                                 QStringLiteral("NfeConsultaProtocolo_4.00=") + kCaminhoConsulta,
                                 QStringLiteral("RecepcaoEvento_1.00=") + kCaminhoEvento,
                                 QStringLiteral("NfeInutilizacao_4.00=") + kCaminhoInutilizacao,
                                 QStringLiteral("NfeConsultaCadastro_4.00=") + kCaminhoCadastro,
                                 QStringLiteral("NFeRetAutorizacao_4.00=") + kCaminhoRecibo});
    // The recipient's events and the distribution go to the national environment.
    QStringList params = j.OvNFe1->Configuracoes().WebServices().Params();
    // Appended to the parameters that the step above left, then set back as a whole, so the
    // state's addresses are kept.
    params << QStringLiteral("[NFe_AN_H]")
           << QStringLiteral("RecepcaoEvento_1.00=") + sefaz.servidor.baseUrl() + kCaminhoEvento
           << QStringLiteral("NFeDistribuicaoDFe_1.00=") + sefaz.servidor.baseUrl() + kCaminhoDistribuicao;
    j.OvNFe1->Configuracoes().WebServices().SetParams(params);
    j.OvNFe1->Configuracoes().Geral().Salvar = false;
    // Starts from the page's present values and changes only the folders and Ambiente, so the
    // other settings stay as they were.
    TDadosConfigNFe d = j.PaginaConfiguracoes->Valores();
    d.PathNFe = sefaz.pasta + QStringLiteral("/NFe");
    d.PathCCe = sefaz.pasta + QStringLiteral("/CCe");
    d.Ambiente = 1;
    QDir().mkpath(d.PathNFe);
    j.PaginaConfiguracoes->Mostrar(d);
  }

  // The column name is spliced into the SQL as it is, so it must be a plain column of venda. The
  // result is trimmed so that padding does not upset comparisons.
  static QString Coluna(const char* c, int codvenda = DocumentoNFe::kCodigo) {
    return Valor(
               QStringLiteral("select %1 from venda where codvenda = %2").arg(QLatin1String(c)).arg(codvenda))
        .toString()
        .trimmed();
  }
  // Both products are seeded with 100, the figure from which a test measures stock movements.
  static double Estoque(int produto) {
    return Valor(QStringLiteral("select estoque from produtos where codproduto = %1").arg(produto))
        .toDouble();
  }
  // A null recebido counts as open. After Autoriza has settled one of the three receivables, true
  // should give 2 and false 1.
  static int Contas(bool abertas) {
    return Valor(QStringLiteral(
                     "select count(*) from contaspr where numerodoc = '100' and origemdocumento = 8 and "
                     "coalesce(recebido, 0) = %1")
                     .arg(abertas ? 0 : 1))
        .toInt();
  }
  // The requests received on a path since the note was authorised.
  QJsonArray Pedidos(const QString& caminho) const {
    // Starts at the count taken by Autoriza: with 2 requests before, it looks from index 2 on. The
    // order of arrival is kept, and a path without requests gives an empty array.
    QJsonArray r;
    const QJsonArray todos = sefaz.Pedidos();
    for (int i = pedidosAntes; i < todos.size(); ++i)
      if (todos.at(i).toObject().value(QStringLiteral("path")).toString() == caminho) r.append(todos.at(i));
    return r;
  }
  // Meaningful only after Autoriza has filled chave; the folder is the one Configura sets as
  // PathNFe.
  QString NotaArquivo() const {
    return sefaz.pasta + QStringLiteral("/NFe/") + chave + QStringLiteral("-nfe.xml");
  }

  SefazConsultas sefaz;
  std::unique_ptr<TRoteiroUI> ui;
  std::unique_ptr<TfrmRQ_Entr_Nota_Fiscal> w;
  QString chave;
  int pedidosAntes = 0;
};

}  // namespace zuntest
