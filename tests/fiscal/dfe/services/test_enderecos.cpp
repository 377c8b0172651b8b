// Endpoint table: the embedded table against the published addresses, lookups by version,
// redirects and their messages, and the override file of the program's folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QUuid>

#include "base/ovinifile.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/util/ovxmlutil.h"
#include "qt_gtest_print.h"
#include "testenv.h"

namespace {

// The lookups need this folder as well as the endpoint table, since they match the version asked
// for with the schema files found in it; with no schemas there a lookup fails.
QString Schemas() { return zuntest::fixturesDir() + QStringLiteral("/schemas/PL_009_V4"); }

// An empty params leaves the component on its own table, the embedded one or an override file,
// while a non-empty list takes the place of that table for the test.
void Preparar(TOvNFe& nfe, const QStringList& params = {}) {
  nfe.Configuracoes().Arquivos().SetPathSchemas(Schemas());
  if (!params.isEmpty()) nfe.Configuracoes().WebServices().SetParams(params);
}

// Runs f and hands back the text of the EOvException it throws. An empty result means that nothing
// was thrown, so callers compare with an empty string to assert success; an exception of another
// type passes through and fails the test.
QString Mensagem(const std::function<void()>& f) {
  try {
    f();
  } catch (const EOvException& e) {
    return e.Message();
  }
  return {};
}

// Splits on plain commas with no quoting, so a comma inside a field would shift the columns after
// it. The loop starts at 1 to leave out the header line, and trimmed() takes off the carriage
// return of files with Windows line ends.
QList<QStringList> Csv(const QString& arquivo) {
  QList<QStringList> linhas;
  const QByteArray dados = zuntest::readFile(zuntest::fixturesDir() + "/sefaz-endpoints/" + arquivo);
  const QStringList ls = QString::fromUtf8(dados).split('\n', Qt::SkipEmptyParts);
  for (int i = 1; i < ls.size(); ++i) linhas << ls[i].trimmed().split(',');
  return linhas;
}

}  // namespace

TEST(TabelaServicos, EmbutidaTemAsSecoesEOsEnderecosPublicados) {
  TOvIniFile ini;
  // The table is read here straight from the resource, apart from the component, so that section
  // names and redirects can be checked without going through the lookups.
  ini.SetText(LerParamsDoRecurso(QStringLiteral("OvNFeServicos")));
  // An exact count: adding or removing a section in the embedded table means changing this number
  // too.
  EXPECT_EQ(ini.ReadSections().size(), 127);
  for (const QString& s : {"WSDL_V4", "SOAP_V4", "WSDL_V4_SP", "SOAP_V4_SP", "SOAP_V4_BA", "NFe_AN_P",
                           "NFe_SVC-AN_H", "NFe_SVC-RS_P", "NFCe_SVAN_P", "NFCe_SVRS_H"})
    EXPECT_TRUE(ini.SectionExists(s)) << s.toStdString();
  // Each published address of a service the engine calls, reached from its authority's section
  // (following "Usar" as the lookups do).
  const QSet<QString> servicos{"NfeStatusServico",     "NfeAutorizacao",    "NfeRetAutorizacao",
                               "NfeConsultaProtocolo", "NfeInutilizacao",   "RecepcaoEvento",
                               "NfeConsultaCadastro",  "NFeDistribuicaoDFe"};
  TOvNFe nfe;
  Preparar(nfe);
  int conferidos = 0;
  for (const QStringList& c : Csv("endpoints.csv")) {
    // Stops the test before a short row is indexed; the columns used below go up to c[5], the
    // published address.
    ASSERT_EQ(c.size(), 6);
    if (!servicos.contains(c[3])) continue;
    QString autoridade = c[1];
    // The published list writes the two contingency authorities without a hyphen, the table's
    // sections with one: SVCAN for model 55 in production has to become NFe_SVC-AN_P.
    if (autoridade == "SVCAN") autoridade = "SVC-AN";
    if (autoridade == "SVCRS") autoridade = "SVC-RS";
    const QString modelo = c[0] == "65" ? "NFCe" : "NFe";
    // Declared anew for each row because the lookup takes the version by reference and writes back
    // the one it found.
    double v = c[4].toDouble();
    QString url;
    // Catching the message keeps one bad row from ending the loop: url stays unequal to the
    // published address, the failure prints the message, and the next row is still checked.
    const QString m = Mensagem([&] {
      nfe.LerServicoDeParams(modelo, autoridade, c[2] == "H" ? taHomologacao : taProducao, c[3], v, url);
    });
    EXPECT_EQ(url, c[5]) << modelo << "_" << autoridade << "_" << c[2] << " " << c[3] << "_" << c[4] << " "
                         << m;
    // Counts the rows compared, after the filter on services, for the minimum asserted below.
    ++conferidos;
  }
  // Without this floor the test would also pass when the list is empty or the service names no
  // longer match, since the loop would then compare nothing.
  EXPECT_GT(conferidos, 100);
  // Every state reaches its authoriser: its own section or a redirect to the shared one.
  for (const QStringList& c : Csv("authorizers.csv")) {
    const QString modelo = c[0] == "65" ? "NFCe" : "NFe";
    for (const QString amb : {QStringLiteral("P"), QStringLiteral("H")}) {
      // Column 1 is the state and column 2 its authoriser. A state RJ served by SVRS, in
      // production, must give a section NFe_RJ_P whose Usar key reads NFe_SVRS_P.
      const QString secao = modelo + "_" + c[1] + "_" + amb;
      ASSERT_TRUE(ini.SectionExists(secao)) << secao.toStdString();
      // A state that is its own authoriser has no redirect to check, so the existence of its
      // section is enough.
      if (c[2] != c[1])
        EXPECT_EQ(ini.ReadString(secao, "Usar"), modelo + "_" + c[2] + "_" + amb) << secao.toStdString();
    }
  }
}

TEST(TabelaServicos, ConsultasNaTabelaEmbutida) {
  struct Caso {
    const char* modelo;
    const char* uf;
    TfisTipoAmbiente amb;
    const char* servico;
    double versao;
    // A piece of the address, compared without regard to case, so that a row pins the host or the
    // path and not the whole URL.
    const char* contemURL;
    double versaoEsperada;
  };
  const Caso casos[] = {
      {"NFe", "SP", taProducao, "NfeAutorizacao", 4.0, "/ws/nfeautorizacao4.asmx", 4.0},
      {"NFe", "SP", taProducao, "NfeStatusServico", 4.0, "/ws/nfestatusservico4.asmx", 4.0},
      {"NFe", "PB", taProducao, "NfeStatusServico", 4.0, "svrs.rs.gov.br", 4.0},
      {"NFe", "AN", taProducao, "NFeDistribuicaoDFe", 1.01, "/NFeDistribuicaoDFe/NFeDistribuicaoDFe.asmx",
       1.01},
      {"NFe", "MA", taHomologacao, "NfeStatusServico", 4.0, "hom.sefazvirtual.fazenda.gov.br", 4.0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.modelo) + "_" + c.uf + " " + c.servico);
    TOvNFe nfe;
    Preparar(nfe);
    // A copy, because the lookup overwrites its version argument and the row is const.
    double v = c.versao;
    QString url;
    nfe.LerServicoDeParams(c.modelo, c.uf, c.amb, c.servico, v, url);
    EXPECT_TRUE(url.startsWith(QLatin1String("https://"))) << url;
    EXPECT_TRUE(url.contains(QLatin1String(c.contemURL), Qt::CaseInsensitive)) << url;
    EXPECT_DOUBLE_EQ(v, c.versaoEsperada);
  }
}

TEST(TabelaServicos, AcaoSoapDaBahiaEContingencia) {
  TOvNFe nfe;
  Preparar(nfe);
  nfe.Configuracoes().WebServices().SetUF("BA");
  nfe.Configuracoes().WebServices().Ambiente = taProducao;
  // This overload takes no model, state or environment: it reads them from the configuration and
  // fills in all four outputs, so the starting value of v carries no request.
  double v = 0;
  QString url, servico, acao;
  nfe.LerServicoDeParams(LayNfeAutorizacao, v, url, servico, acao);
  EXPECT_EQ(acao,
            QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4/nfeAutorizacaoLote"));
  nfe.Configuracoes().WebServices().SetUF("SP");
  // The contingency form outranks the state: with SP configured, the lookup must go to
  // NFe_SVC-AN_P and not to NFe_SP_P. The expected address is read from the table itself, so this
  // checks the routing and not the address.
  nfe.Configuracoes().Geral().FormaEmissao = teSVCAN;
  nfe.LerServicoDeParams(LayNfeStatusServico, v, url, servico, acao);
  TOvIniFile ini;
  ini.SetText(LerParamsDoRecurso(QStringLiteral("OvNFeServicos")));
  EXPECT_EQ(url, ini.ReadString("NFe_SVC-AN_P", "NfeStatusServico_4.00"));
  // The variable still held Bahia's action from the first lookup, so an empty value shows that the
  // second call cleared it and no action leaks from one service to the next.
  EXPECT_TRUE(acao.isEmpty());
  EXPECT_EQ(nfe.LerVersaoDeParams(LayNfeStatusServico), QStringLiteral("4.00"));
}

TEST(TabelaServicos, VersoesRedirecionamentosEMensagens) {
  // SP has keys of its own and a redirect that leads back to it through XX, so the circle shows
  // just for a service SP lacks. RJ is a good redirect, PB points to a section that does not
  // exist, and ES exists but is empty. The 4.00 key is written in other capitals to show that key
  // names match without regard to case.
  const QStringList tabela{
      "[NFe_SP_H]",
      "NfeStatusServico_2.00=u200",
      "NfeStatusServico_3.10=u310",
      "NFeSTATUSSERVICO_4.00=u400",
      "NfeConsultaCadastro_2.0=cad20",
      "NfeConsultaCadastro_2.00=cad200",
      "Usar=NFe_XX_H",
      "[NFe_XX_H]",
      "Usar=NFe_SP_H",
      "[NFe_PB_H]",
      "Usar=NFe_YY_H",
      "[NFe_RJ_H]",
      "Usar=NFe_SP_H",
      "[NFe_ES_H]",
  };
  struct Caso {
    const char* uf;
    const char* servico;
    // The version asked for, while versaoEsperada is the one written back. Asking for 3.5 passes
    // over 4.00 and settles on 3.10, giving u310; asking for 4.0 gives u400.
    double versao;
    QString url;
    double versaoEsperada;
    // Empty when the lookup must succeed. Otherwise the whole message is compared, and the address
    // and version of the row are not looked at.
    QString erro;
  };
  const Caso casos[] = {
      {"SP", "NfeStatusServico", 4.0, "u400", 4.0, {}},
      {"SP", "NfeStatusServico", 3.5, "u310", 3.10, {}},
      {"RJ", "NfeStatusServico", 3.5, "u310", 3.10, {}},
      // Two keys of one version ("2.0" and "2.00"): the first of the section wins.
      {"SP", "NfeConsultaCadastro", 2.5, "cad20", 2.0, {}},
      {"SP",
       "NfeConsultaProtocolo",
       4.0,
       {},
       0,
       "Redirecionamento circular detectado: Sessão \"NFe_SP_H\" no arquivo \"OvNFeServicos\""},
      {"PB",
       "NfeStatusServico",
       4.0,
       {},
       0,
       "Sessão \"NFe_YY_H\", não encontrada no arquivo \"OvNFeServicos\""},
      {"MG",
       "NfeStatusServico",
       4.0,
       {},
       0,
       "Sessão \"NFe_MG_H\", não encontrada no arquivo \"OvNFeServicos\""},
      {"ES",
       "NfeStatusServico",
       4.0,
       {},
       0,
       "URL para o serviço \"NfeStatusServico\" não encontrada na sessão \"NFe_ES_H\" no arquivo "
       "\"OvNFeServicos\""},
      {"", "NfeStatusServico", 4.0, {}, 0, "UF não pode ser vazia"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.uf) + " " + c.servico);
    TOvNFe nfe;
    Preparar(nfe, tabela);
    double v = c.versao;
    QString url;
    const QString m =
        Mensagem([&] { nfe.LerServicoDeParams("NFe", c.uf, taHomologacao, c.servico, v, url); });
    EXPECT_EQ(m, c.erro);
    if (c.erro.isEmpty()) {
      EXPECT_EQ(url, c.url);
      // Status has schemas 3.10 and 4.00: the schema's version; the registry has none below 2.00 here.
      EXPECT_NEAR(v, c.versaoEsperada, 1e-9);
    }
  }
  TOvNFe nfe;
  Preparar(nfe, tabela);
  double v = 4;
  QString url;
  // The service X is not in the table either, yet the message is about the model: the empty model
  // is reported before any search.
  EXPECT_EQ(Mensagem([&] { nfe.LerServicoDeParams("", "SP", taHomologacao, "X", v, url); }),
            QStringLiteral("ModeloDFe não pode ser vazio"));
}

// A plain http:// endpoint refuses the whole table on load, naming its line; namespaces (which
// are http:// names) in the sections that the WSDL and SoapAction keys name are not endpoints.
TEST(TabelaServicos, EnderecoSemHttpsRecusaATabela) {
  const QStringList comNomes{
      "[NFe_SP_H]",
      "WSDL=Nomes_SP",
      "SoapAction=Acoes_SP",
      "NfeStatusServico_4.00=https://127.0.0.1/ws",
      "[Nomes_SP]",
      "NfeStatusServico_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4",
      "[Acoes_SP]",
      "NfeStatusServico_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/x/acao"};
  {
    TOvNFe nfe;
    Preparar(nfe, comNomes);
    double v = 4;
    QString url, servico, acao;
    EXPECT_EQ(Mensagem([&] {
                nfe.LerServicoDeParams("NFe", "SP", taHomologacao, "NfeStatusServico", v, url, servico, acao);
              }),
              QString());
    // The namespace comes from the section that the WSDL key names, under the same key as the
    // endpoint: WSDL=Nomes_SP leads to NfeStatusServico_4.00 in [Nomes_SP].
    EXPECT_EQ(servico, QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4"));
  }
  struct Caso {
    QStringList tabela;
    QString erro;
  };
  const Caso casos[] = {
      {{"[NFe_SP_H]", "NfeStatusServico_4.00=https://a/ws", "NFeAutorizacao_4.00= HTTP://a/aut"},
       "Tabela de serviços \"OvNFeServicos\" recusada: endereço sem https na linha 3: "
       "NFeAutorizacao_4.00= HTTP://a/aut"},
      // Also an endpoint this lookup would never reach; the consumer's QR-code address may be http://.
      {{"[NFe_SP_H]", "NfeStatusServico_4.00=https://a/ws", "[NFCe_SP_H]", "URL-QRCode=http://a/qr",
        "NfeStatusServico_4.00=http://a/nfce"},
       "Tabela de serviços \"OvNFeServicos\" recusada: endereço sem https na linha 5: "
       "NfeStatusServico_4.00=http://a/nfce"},
  };
  for (const Caso& c : casos) {
    TOvNFe nfe;
    Preparar(nfe, c.tabela);
    double v = 4;
    QString url;
    EXPECT_EQ(
        Mensagem([&] { nfe.LerServicoDeParams("NFe", "SP", taHomologacao, "NfeStatusServico", v, url); }),
        c.erro);
    // The address asked for was itself https, but a refused table gives out none of its addresses.
    EXPECT_TRUE(url.isEmpty());
  }
}

TEST(TabelaServicos, PastaDeSchemasVaziaFalhaComAPasta) {
  const QString vazia = zuntest::makeTempDir(QStringLiteral("semxsd"));
  TOvNFe nfe;
  nfe.Configuracoes().Arquivos().SetPathSchemas(vazia);
  nfe.Configuracoes().WebServices().SetParams({"[NFe_SP_H]", "NfeStatusServico_4.00=u"});
  double v = 4;
  QString url;
  const QString m =
      Mensagem([&] { nfe.LerServicoDeParams("NFe", "SP", taHomologacao, "NfeStatusServico", v, url); });
  // The table does hold the key asked for, so the failure comes from the folder alone. Just the
  // start is compared because the path of the temporary folder follows it.
  EXPECT_TRUE(m.startsWith(QStringLiteral("Nenhum arquivo de Schema encontrado na pasta: \r\n"))) << m;
}

// The override file is read from the program's folder only, and not when empty. The file in the
// program's folder has a name of its own: under the default name, the other test programs of this
// folder, running at the same time, would read it in place of the embedded table.
TEST(TabelaServicos, ArquivoDeSubstituicaoSoNaPastaDoPrograma) {
  const QString noPrograma = PastaDoPrograma() + QStringLiteral("OvNFeServicos-") +
                             QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".ini");
  // This one has the default file name but lies elsewhere, so the row shows that the folder
  // decides and not the name.
  const QString fora = zuntest::makeTempDir(QStringLiteral("fora")) + QStringLiteral("/OvNFeServicos.ini");
  const QByteArray texto = "[NFe_SP_H]\r\nNfeStatusServico_4.00=https://substituto/ws\r\n";
  struct Caso {
    const char* nome;
    QString arquivo;
    QByteArray conteudo;
    bool substitui;
  };
  const Caso casos[] = {
      {"pasta do programa", noPrograma, texto, true},
      {"arquivo vazio", noPrograma, QByteArray(), false},
      {"outra pasta", fora, texto, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Written again for each row, since the first two share a path and the file is removed after
    // each lookup.
    ASSERT_TRUE(zuntest::writeFile(c.arquivo, c.conteudo));
    TOvNFe nfe;
    Preparar(nfe);
    nfe.Configuracoes().Arquivos().SetIniServicos(c.arquivo);
    QStringList log;
    nfe.OnGerarLog = [&](const QString& l, bool&) { log << l; };
    double v = 4;
    QString url;
    nfe.LerServicoDeParams("NFe", "SP", taHomologacao, "NfeStatusServico", v, url);
    // Removed before the checks, because the ASSERT below leaves the test at once and would leave
    // the file behind in the program's folder.
    QFile::remove(c.arquivo);
    EXPECT_EQ(url == QLatin1String("https://substituto/ws"), c.substitui) << url;
    // The override has one section, NFe_SP_H, while the embedded table also has NFe_RJ_P. Its
    // absence shows that the file replaces the table whole and is not merged into it.
    EXPECT_EQ(nfe.ParamsServicos().SectionExists("NFe_RJ_P"), !c.substitui);
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.first().startsWith(QStringLiteral("Tabela de serviços lida de: ")));
    // The log must name the table really used: for the empty file, which does lie in the program's
    // folder, its path may not appear.
    EXPECT_EQ(log.first().contains(noPrograma), c.substitui) << log.first();
  }
}
