// The tools of "Gerenciar NFE" against the authority's stand-in: each query's status line in
// memoResposta and its answer in the viewer; the registration query by the document's digits;
// numbers typed as text refused before sending; the recipient's confirmation right after a
// cancellation path left a note loaded; the tools that are not available; the voiding of the
// current document's number and of a range by prompts with the ten-line answer, the refusals
// that send nothing and a second voiding answered 563.
#include <QAction>
#include <QDirIterator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "fiscal/dfe/ovconfiguracoes.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "fiscal/util/ovchaveacesso.h"
#include "fiscal/util/ovcompressao.h"
#include "notaautorizada.h"

namespace {

using zuntest::kCaminhoCadastro;
using zuntest::kCaminhoConsulta;
using zuntest::kCaminhoEvento;
using zuntest::kCaminhoInutilizacao;
using zuntest::RespostaSefaz;

// Answer to a voiding request with a chosen status and reason. The rest is fixed, including number
// 77 and year 26 whatever was asked, so a message that shows another number or a four-digit year
// must have taken it from the request.
QJsonObject Inutilizacao(int cStat, const QString& motivo) {
  return RespostaSefaz(
      QStringLiteral(
          "<retInutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><infInut "
          "Id=\"ID135260000000777\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><cStat>%1</"
          "cStat><xMotivo>%2</xMotivo><cUF>35</cUF><ano>26</ano><CNPJ>12345678000195</CNPJ><mod>55</"
          "mod><serie>1</serie><nNFIni>77</nNFIni><nNFFin>77</nNFFin><dhRecbto>2026-12-18T10:20:30-03:"
          "00</dhRecbto><nProt>135260000000777</nProt></infInut></retInutNFe>")
          .arg(cStat)
          .arg(motivo));
}

// Lists the processed voiding files below a folder, at any depth. The text is looked for in the
// full path, so a folder with that name would make its files count too. A folder that does not
// exist gives an empty list.
QStringList ProcInut(const QString& pasta) {
  QStringList r;
  QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString a = it.next();
    if (a.contains(QLatin1String("procInutNFe"))) r << a;
  }
  return r;
}

// Adds to the authorised-note fixture the three shortcuts used in these tests: firing a tool by
// its object name and reading the two places where its result appears, the memo and the message
// boxes.
class ConsultasBancada : public zuntest::NotaAutorizada {
 protected:
  // Fires the action directly, with no menu or shortcut involved. The name must be the object name
  // of an action in the window: for an unknown one findChild returns null and the call crashes
  // instead of failing the test.
  void Aciona(const char* acao) { w->findChild<QAction*>(QLatin1String(acao))->trigger(); }
  QString Memo() const { return w->memoResposta->toPlainText(); }
  // Joined text suits a search for part of a message. Where a test needs a message to match as a
  // whole, or counts repeats, it uses the list from ui.
  QString Mensagens() const { return ui->Mensagens().join(QStringLiteral(" | ")); }
};

TEST_F(ConsultasBancada, QueriesShowTheirStatusAndRefuseBadInput) {
  // The key query has two answers, 100 and then 217, while registration and event have one each
  // although their tools are fired twice or more. The refused attempts must therefore leave the
  // answer for the attempt with good input.
  Autoriza(
      {{kCaminhoConsulta,
        QJsonArray{
            RespostaSefaz(zuntest::RetConsSitNFe("{chave}", 100, QStringLiteral("Autorizado o uso da NF-e"))),
            RespostaSefaz(zuntest::RetConsSitNFe(
                "{chave}", 217, QStringLiteral("Rejeição: NF-e não consta na base de dados da SEFAZ")))}},
       {kCaminhoCadastro,
        QJsonArray{RespostaSefaz(QStringLiteral(
            "<retConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\"><infCons><verAplic>SP</"
            "verAplic><cStat>259</cStat><xMotivo>Rejeição: CNPJ da consulta não cadastrado como contribuinte "
            "na "
            "UF</xMotivo><UF>SP</UF><CPF>12345678909</CPF><dhCons>2026-12-18T10:00:00-03:00</dhCons><cUF>35</"
            "cUF></infCons></retConsCad>"))}},
       {kCaminhoEvento, QJsonArray{RespostaSefaz(
                            zuntest::RetEnvEvento(135, QStringLiteral("Evento registrado e vinculado a NF-e"),
                                                  QStringLiteral("135260000000400"), 210200))}}});
  w->MostraPagina(QStringLiteral("NFEFERRAMENTAS"));
  w->pgGerenciaNFE->setCurrentWidget(w->tabGerenciarNFE);

  // By key: the authorised key and one the authority does not know.
  QString desconhecida = chave;
  // Positions 25 to 33, counted from zero, hold the note number: 2 digits of state, 4 of year and
  // month, 14 of CNPJ, 2 of model and 3 of series come before it. Replacing them makes a key for
  // note 999 of the same issuer and series.
  desconhecida.replace(25, 9, QStringLiteral("000000999"));
  int dv = 0;
  // The last digit checks the first 43, so changing the number makes the old one stale. It is
  // worked out again to keep the key well formed, so that the refusal comes from the authority's
  // 217 and not from a local check of the digit.
  CalcularDVChave(dv, desconhecida.left(43));
  desconhecida = desconhecida.left(43) + QString::number(dv);
  // Answers are queued before the action is fired, because trigger returns after the tool has
  // asked its questions and finished.
  ui->Responder(chave.toUtf8().constData());
  Aciona("actConsultarChave");
  ui->Responder(desconhecida.toUtf8().constData());
  Aciona("actConsultarChave");
  // Both lines are looked for after the second query, which proves that the memo adds to its text.
  // The viewer is checked for the XML of the later answer.
  EXPECT_TRUE(Memo().contains(QStringLiteral("100 - Autorizado o uso da NF-e"))) << Memo().toStdString();
  EXPECT_TRUE(Memo().contains(QStringLiteral("217 - Rejeição: NF-e não consta"))) << Memo().toStdString();
  EXPECT_TRUE(w->WBResposta->toPlainText().contains(QStringLiteral("<cStat>217</cStat>")));

  // The registration query by the document's digits.
  ui->Limpar();
  ui->ResponderSempre(QVariant(int(mrOk)));
  // "12.345" has five digits, neither the 11 of a CPF nor the 14 of a CNPJ.
  ui->Responder("SP").Responder("12.345");
  Aciona("actConsultaCadastro");
  EXPECT_TRUE(Mensagens().contains(QStringLiteral("Documento inválido."))) << Mensagens().toStdString();
  EXPECT_EQ(Pedidos(kCaminhoCadastro).size(), 0);
  // The punctuation must be gone before sending: 123.456.789-09 has to travel as 12345678909, in
  // the CPF tag because it has 11 digits.
  ui->Responder("SP").Responder("123.456.789-09");
  Aciona("actConsultaCadastro");
  // An assertion that stops the test, since the next check reads element 0 of the same list.
  ASSERT_EQ(Pedidos(kCaminhoCadastro).size(), 1);
  EXPECT_TRUE(Pedidos(kCaminhoCadastro)
                  .at(0)
                  .toObject()
                  .value("body")
                  .toString()
                  .contains(QStringLiteral("<CPF>12345678909</CPF>")));
  EXPECT_TRUE(Memo().contains(QStringLiteral("259 - Rejeição"))) << Memo().toStdString();

  // A lot typed as text: nothing sent.
  ui->Limpar();
  ui->ResponderSempre(QVariant(int(mrOk)));
  // Key, lot and recipient's CNPJ, in the order of the prompts. Key and CNPJ are the same as in
  // the accepted attempt further down, so "1a" is the one thing that can cause the refusal.
  ui->Responder(chave.toUtf8().constData()).Responder("1a").Responder("11222333000181");
  Aciona("actManifDestConfOperacao");
  EXPECT_TRUE(Mensagens().contains(QStringLiteral("Valor inválido: 1a"))) << Mensagens().toStdString();
  // Zero requests also means that the single event answer is still there for the attempt below.
  EXPECT_EQ(Pedidos(kCaminhoEvento).size(), 0);

  // Right after a path that leaves a note loaded, the confirmation goes out for its own key.
  w->OvNFe1->NotasFiscais().Clear();
  // Loads a sample note whose key is not the one typed below. If the tool looked for the typed key
  // among the loaded notes, it would stop with "Não existe NFe com a chave", the message that must
  // not appear.
  w->OvNFe1->NotasFiscais().LoadFromFile(
      zuntest::fixturesDir() +
      QStringLiteral("/nfe-samples/nfe/nfelib_35180834128745000152550010000474281920007498-nfe.xml"));
  ui->Limpar();
  ui->ResponderSempre(QVariant(int(mrOk)));
  ui->Responder(chave.toUtf8().constData()).Responder("1").Responder("11222333000181");
  Aciona("actManifDestConfOperacao");
  EXPECT_FALSE(Mensagens().contains(QStringLiteral("Não existe NFe com a chave")))
      << Mensagens().toStdString();
  EXPECT_EQ(Pedidos(kCaminhoEvento).size(), 1);
  EXPECT_TRUE(Memo().contains(QStringLiteral("135 - Evento registrado"))) << Memo().toStdString();

  // Tools that are not available say so; the addressed-notes tool sends nothing.
  const int antes = int(sefaz.Pedidos().size());
  ui->Limpar();
  ui->ResponderSempre(QVariant(int(mrOk)));
  // Four answers for the prompts of the addressed-notes tool; they must be queued even though the
  // tool ends up sending nothing.
  ui->Responder("11222333000181").Responder("0").Responder("0").Responder("0");
  Aciona("actConsultaNFEDestinadas");
  Aciona("actConsultarDPEC");
  // The list is cleared just before, so the two exact matches belong to the two tools fired here.
  EXPECT_EQ(ui->Mensagens().count(QStringLiteral("Recurso não disponível.")), 2);
  EXPECT_EQ(sefaz.Pedidos().size(), antes);

  const QString pasta =
      qEnvironmentVariable("ZUN_CAPTURAS", QStringLiteral(ZUN_BINARY_DIR "/tests/workbench/shots-60"));
  QDir().mkpath(pasta);
  EXPECT_TRUE(w->grab().save(pasta + QStringLiteral("/visualizador-respostas.png")));
}

TEST_F(ConsultasBancada, VoidingOfTheDocumentsNumberAndOfARange) {
  // Answers in the order of the three requests that should go out: accepted, repeated, and the
  // range by prompts. A refused attempt that did send something would take the first 102 and shift
  // the others.
  Autoriza(
      {{kCaminhoInutilizacao,
        QJsonArray{
            Inutilizacao(102, QStringLiteral("Inutilizacao de numero homologado")),
            Inutilizacao(563, QStringLiteral("Rejeição: Já existe pedido de inutilização com a mesma faixa")),
            Inutilizacao(102, QStringLiteral("Inutilizacao de numero homologado"))}}});
  TDadosConfigNFe d = w->PaginaConfiguracoes->Valores();
  // Sets the issuer's CNPJ to the one that the voiding answers carry and that the ten-line message
  // must show.
  d.EmitCNPJ = QStringLiteral("12345678000195");
  w->PaginaConfiguracoes->Mostrar(d);
  const QString numero = Coluna("NOTA_NUMERO");
  // Builds the script that plays the user in the voiding dialog: it reads the proposed number,
  // fills in year and justification and clicks OK. The strings are copied into the script but
  // inicio is kept as a pointer, so the variable behind it must live until the dialog has run. The
  // result is whatever the dialog's own OK handling left, so the script does not force an
  // acceptance.
  auto dialogo = [](const QString& ano, const QString& justificativa, QString* inicio = nullptr) {
    return zuntest::TRoteiroUI::TAcao([=](QDialog& dlg) {
      // Read before the click, while the field still holds the number that the dialog proposed.
      if (inicio) *inicio = dlg.findChild<QLineEdit*>(QStringLiteral("edInicio"))->text();
      dlg.findChild<QLineEdit*>(QStringLiteral("edAno"))->setText(ano);
      // findChild matches the object name exactly, so the spelling here has to be that of the
      // dialog's field.
      dlg.findChild<QLineEdit*>(QStringLiteral("edJusiticativa"))->setText(justificativa);
      dlg.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
      return dlg.result();
    });
  };
  // The authorised note's own number, an empty year and short and long justifications: nothing sent.
  QString inicio;
  ui->Responder(dialogo(QStringLiteral("2026"), QStringLiteral("NUMERO PULADO NA EMISSAO"), &inicio));
  Aciona("mnInutilizar");
  // The dialog must open with the current note's own number, not an empty field.
  EXPECT_EQ(inicio, numero);
  EXPECT_TRUE(Mensagens().contains(
      QStringLiteral("Esta numeração pertence a uma NF-e autorizada e não pode ser inutilizada.")))
      << Mensagens().toStdString();
  // The note has to stop being authorised, or the refusal just checked would hide the ones below.
  // The status changes behind the window's back, so the document is reopened to make the window
  // read it.
  Executa("update venda set statusnfe = '204' where codvenda = 100");
  w->ReabreDocumento(100);
  // Each case breaks one rule and keeps the other field good. The justifications sit just outside
  // the limits: 14 letters where 15 is the minimum, 256 where 255 is the maximum.
  for (const auto& [ano, justificativa, mensagem] :
       {std::tuple{QString(), QStringLiteral("NUMERO PULADO NA EMISSAO"),
                   QStringLiteral("O ano é inválido.")},
        std::tuple{QStringLiteral("2026"), QString(14, u'J'),
                   QStringLiteral("A justificativa é inválida, digite pelo menos 15 letras.")},
        std::tuple{
            QStringLiteral("2026"), QString(256, u'J'),
            QStringLiteral("A justificativa é inválida, ela não deve ser maior que 255 caracteres.")}}) {
    // Without clearing, a message left by an earlier case could satisfy the check of this one.
    ui->Limpar();
    ui->ResponderSempre(QVariant(int(mrOk)));
    ui->Responder(dialogo(ano, justificativa));
    Aciona("mnInutilizar");
    EXPECT_TRUE(Mensagens().contains(mensagem)) << Mensagens().toStdString();
  }
  // Covers the four refused attempts, the authorised number and the three bad inputs, so the
  // queued answers are still untouched.
  EXPECT_EQ(Pedidos(zuntest::kCaminhoInutilizacao).size(), 0);

  // 102: one number as initial and final, the ten lines and one processed file.
  ui->Limpar();
  ui->ResponderSempre(QVariant(int(mrOk)));
  ui->Responder(dialogo(QStringLiteral("2026"), QStringLiteral("NUMERO PULADO NA EMISSAO")));
  Aciona("mnInutilizar");
  ASSERT_EQ(Pedidos(zuntest::kCaminhoInutilizacao).size(), 1);
  const QString corpo = Pedidos(zuntest::kCaminhoInutilizacao).at(0).toObject().value("body").toString();
  // The dialog works on one number, so the request must carry it as both ends of the range.
  EXPECT_TRUE(corpo.contains(QStringLiteral("<nNFIni>") + numero + QStringLiteral("</nNFIni><nNFFin>") +
                             numero + QStringLiteral("</nNFFin>")))
      << corpo.toStdString();
  // The lines of the answer, the year as sent.
  auto dez = [](const QString& inicial) {
    // The ten lines are one message, parted by a carriage return alone. The number is a parameter
    // because it must be the one requested: the answer says 77 in every case, yet the prompt chain
    // below has to show 90.
    return QStringLiteral(
               "cStat: 102\rxMotivo: Inutilizacao de numero homologado\rcUF: 35\rAno: 2026\rCNPJ: "
               "12345678000195\rModelo: 55\rSerie: 1\rNumeroInicial: %1\rdhRecbto: 18/12/2026 "
               "10:20:30\rProtocolo: 135260000000777")
        .arg(inicial);
  };
  EXPECT_TRUE(ui->Mensagens().contains(dez(numero))) << Mensagens().toStdString();
  // Looks below the whole test folder, so the place where the file is saved does not matter here,
  // just that there is one.
  EXPECT_EQ(ProcInut(sefaz.pasta).size(), 1);

  // The same again: 563 shown, no second file.
  ui->Limpar();
  ui->ResponderSempre(QVariant(int(mrOk)));
  ui->Responder(dialogo(QStringLiteral("2026"), QStringLiteral("NUMERO PULADO NA EMISSAO")));
  Aciona("mnInutilizar");
  EXPECT_TRUE(Mensagens().contains(QStringLiteral("563"))) << Mensagens().toStdString();
  EXPECT_TRUE(Mensagens().contains(QStringLiteral("Já existe pedido de inutilização")));
  // A count still at 1 proves that the refused request left no file of its own. It does not tell
  // whether the first file was rewritten.
  EXPECT_EQ(ProcInut(sefaz.pasta).size(), 1);

  // The prompt chain: the same ten lines.
  ui->Limpar();
  ui->ResponderSempre(QVariant(int(mrOk)));
  // Year, model, series, first number, last number and justification, one prompt each. First and
  // last are both 90, a range of one.
  ui->Responder("2026").Responder("55").Responder("1").Responder("90").Responder("90").Responder(
      "FAIXA PULADA NA EMISSAO");
  Aciona("actInutilizarNumeracao");
  EXPECT_TRUE(ui->Mensagens().contains(dez(QStringLiteral("90")))) << Mensagens().toStdString();
  // The title ends with a space, and the comparison is exact, so trimming it in the tool would
  // fail here.
  EXPECT_EQ(ui->Vistos().first().titulo, QStringLiteral("WebServices Inutilização "));
}

TEST_F(ConsultasBancada, DistributionListsAndSavesInTheDownloadFolder) {
  // A supplier's note addressed to the store.
  const QString chaveResumo = ComporChaveDFe(35, TDateTime::EncodeDate(2026, 12, 1),
                                             QStringLiteral("11222333000181"), 1, 777, 1, 12345678, 55);
  // The summary as it looks once unpacked. It carries the key built above, which lets the test
  // work out the name of the saved file.
  const QByteArray resumo =
      (QStringLiteral("<resNFe versao=\"1.01\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><chNFe>") +
       chaveResumo +
       QStringLiteral(
           "</chNFe><CNPJ>11222333000181</CNPJ><xNome>FORNECEDOR</xNome><IE>111</IE>"
           "<dhEmi>2026-12-01T08:00:00-03:00</dhEmi><tpNF>1</tpNF><vNF>10.00</vNF><digVal>a=</digVal>"
           "<dhRecbto>2026-12-01T08:01:00-03:00</dhRecbto><nProt>135260000000001</nProt><cSitNFe>1</"
           "cSitNFe></resNFe>"))
          .toUtf8();
  // The document travels compressed with GZip and then in Base64, so the tool has to undo both
  // steps before it can read the key. The last and the highest NSU are both 101, which tells the
  // client that nothing is left to fetch; one answer is therefore enough, and one request is
  // expected.
  Autoriza({{zuntest::kCaminhoDistribuicao,
             QJsonArray{RespostaSefaz(
                 QStringLiteral(
                     "<retDistDFeInt xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><tpAmb>2</"
                     "tpAmb><verAplic>1.4.0</verAplic><cStat>138</cStat><xMotivo>Documento(s) "
                     "localizado(s)</xMotivo><dhResp>2026-12-16T10:00:00-03:00</dhResp><ultNSU>"
                     "000000000000101</ultNSU><maxNSU>000000000000101</maxNSU><loteDistDFeInt><docZip "
                     "NSU=\"000000000000101\" schema=\"resNFe_v1.01.xsd\">") +
                 QString::fromLatin1(ComprimirTextoGZip(resumo).toBase64()) +
                 QStringLiteral("</docZip></loteDistDFeInt></retDistDFeInt>"))}}});
  // Taken by reference: the assignments change the component's own settings, and the last check
  // reads the path back from them.
  TArquivosConfNFe& arquivos = w->OvNFe1->Configuracoes().Arquivos();
  arquivos.Salvar = true;
  // A folder of its own below the test folder, so the last check can tell the download path from
  // any other place where files are saved.
  arquivos.DownloadDFe.PathDownload = sefaz.pasta + QStringLiteral("/Down");
  ui->ResponderSempre(QVariant(int(mrOk)));
  ui->Responder("35").Responder("12345678000195").Responder("0").Responder("");
  Aciona("actDistrDocFiscais");
  ASSERT_EQ(Pedidos(zuntest::kCaminhoDistribuicao).size(), 1) << Mensagens().toStdString();
  EXPECT_TRUE(Memo().contains(QStringLiteral("138 - Documento(s) localizado(s)"))) << Memo().toStdString();
  EXPECT_TRUE(Memo().contains(chaveResumo + QStringLiteral("-resNFe.xml"))) << Memo().toStdString();
  QStringList salvos;
  // Searches the whole test folder and not just the download path, so a copy saved somewhere else
  // would raise the count above one.
  QDirIterator it(sefaz.pasta, {QStringLiteral("*-resNFe.xml")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) salvos << it.next();
  ASSERT_EQ(salvos.size(), 1);
  // The slash added to the path keeps a sibling folder such as "Down2" from passing as "Down".
  EXPECT_TRUE(salvos.first().startsWith(arquivos.DownloadDFe.PathDownload + QLatin1Char('/')))
      << salvos.first().toStdString();
}

}  // namespace
