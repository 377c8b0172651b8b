// The official schemas as the built program checks a note against them: the folder that the NF-e
// settings name by default (the program's folder + "Schemas/NFe") is put there by the build, so
// that a built ZunNfe validates a note before it signs and sends it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "tests/support/qtapp.h"
#include "tests/support/testenv.h"
#include "workbench/configuracaonfe.h"

TEST(EsquemasDoPrograma, NotaValidaNaPastaPadraoDosEsquemas) {
  zuntest::qtApp();
  const QString programa = QFileInfo(QStringLiteral(ZUN_ZUNNFE_EXE)).absolutePath() + QLatin1Char('/');
  TConfiguracaoNFe configuracao(programa, zuntest::makeTempDir() + QStringLiteral("/nao-existe.ini"));
  const TDadosConfigNFe d = configuracao.Padroes();
  ASSERT_EQ(QDir::cleanPath(d.PathSchemas), QDir::cleanPath(programa + QStringLiteral("Schemas/NFe")));
  ASSERT_TRUE(QFileInfo(d.PathSchemas + QStringLiteral("/nfe_v4.00.xsd")).isFile())
      << d.PathSchemas.toStdString();

  TComponenteNFe comp(programa);
  comp.OvNFe1->Configuracoes().Geral().SetSSLLib(libOpenSSL);
  comp.OvNFe1->Configuracoes().Arquivos().SetPathSchemas(d.PathSchemas);
  ASSERT_TRUE(comp.OvNFe1->NotasFiscais().LoadFromFile(
      zuntest::fixturesDir() + QStringLiteral("/nfe-samples/nfe/uninfe_NF-e_Servico.xml")));
  ASSERT_EQ(comp.OvNFe1->NotasFiscais().Count(), 1);
  EXPECT_NO_THROW(comp.OvNFe1->NotasFiscais()[0]->Validar());
}
