// Printing from the preview through the system's print server: a private cupsd whose default
// queue writes its jobs into a file receives one job with the report's pages.
#include <gtest/gtest.h>

#include <QToolButton>

#include "core/report/frmpreviewmodal.h"
#include "fixturarelatorio.h"
#include "portasteste.h"
#include "qtapp.h"
#include "tests/support/ui/roteiroui.h"

TEST(ImpressaoDoPreview, UmTrabalhoChegaAFila) {
  zuntest::qtApp();
  zuntest::CupsPrivado cups;
  QString motivo;
  if (!cups.iniciar({QStringLiteral("ZUNRELATORIO")}, true, &motivo)) GTEST_SKIP() << motivo.toStdString();
  zun::data::TMemTable t;
  relteste::Preenche(t, 60);
  TRelatorio r = relteste::Lista();
  r.RegistrarDataSet(QStringLiteral("frxDBDataset1"), &t);
  zuntest::TRoteiroUI ui;
  tfrmPREVIEWModal p;
  p.SetRelatorio(r);
  p.Preparar();
  p.btImprimir->click();
  EXPECT_TRUE(ui.Mensagens().isEmpty()) << ui.Mensagens().join(QLatin1Char('\n')).toStdString();
  const QByteArray trabalho = cups.aguardarArquivo(QStringLiteral("ZUNRELATORIO"), 1000);
  ASSERT_GE(trabalho.size(), 1000);
  // One job: the pages as the printer support sends them (a PDF document or PostScript).
  EXPECT_TRUE(trabalho.startsWith("%PDF") || trabalho.startsWith("%!PS")) << trabalho.left(40).toStdString();
  EXPECT_EQ(trabalho.count("%PDF-") + trabalho.count("%!PS-"), 1);
}
