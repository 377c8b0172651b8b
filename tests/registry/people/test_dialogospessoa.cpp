// The people registries' dialogs offscreen: the webcam without a camera and a synthetic frame
// through the capture path into FOTO; the map page's address literal and the browser call.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCameraDevice>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMediaDevices>
#include <QPushButton>
#include <QRegularExpression>

#include "../camera.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "registry/clients/frmrq_editarclientesmdi.h"
#include "registry/people/frmovcapturacam.h"
#include "registry/people/frmvernomapa.h"
#include "registry/people/mapaendereco.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/ui/roteiroui.h"

namespace {

using TPergunta = zuntest::TRoteiroUI::TPergunta;

// Each test starts with a single client, code 10, without a photo, so any bytes found in FOTO come
// from the test itself.
class DialogosPessoa : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    Executa(QStringLiteral("delete from clientes"));
    Executa(QStringLiteral(
        "insert into clientes (cod_cli, nome_razaosocial, ativo, bloqueado) values (10, 'ANA', 0, 0)"));
  }
};

TEST_F(DialogosPessoa, SemCameraMensagemEDialogoAberto) {
  // The message appears only when no camera can be opened, so on a machine that has one the test
  // is skipped rather than failed.
  if (!QMediaDevices::videoInputs().isEmpty()) GTEST_SKIP() << "esta máquina tem uma câmera";
  zuntest::TRoteiroUI ui;
  // Queued before the dialog is created, since the webcam error may open its box before the test
  // gets control back.
  ui.Responder(mrOk);
  tfrmovcapturacam c;
  // Shown in the window title, as the check further down confirms.
  c.ArquivoImagem = QStringLiteral("foto");
  c.show();
  EXPECT_TRUE(c.isVisible());
  EXPECT_FALSE(c.Ativa());
  EXPECT_EQ(ui.Mensagens(),
            QStringList{"ocorreu um erro ao tentar ativar a webcam.\ncertifique-se de que a câmera "
                        "esteja conctacda e corretamente configurada."});
  EXPECT_EQ(c.windowTitle(), QStringLiteral("Captura Foto foto"));
  // "&Confirmar" without a frame tells and keeps the dialog open.
  ui.Responder(mrOk);
  c.btConfirmar->click();
  EXPECT_TRUE(c.isVisible());
  // An empty name tells the caller that no frame was taken.
  EXPECT_TRUE(c.ArquivoCapturado().isEmpty());
}

// Follows a frame from the capture button to the client's record, and checks that the bytes reach
// the field without leaving a file behind.
TEST_F(DialogosPessoa, QuadroCapturadoVaiParaFotoComoJpeg) {
  // Taken before the form exists, so the comparison at the end catches a file created at any step.
  const QStringList antes = QDir(Pasta()).entryList(QDir::Files);
  zuntest::TRoteiroUI ui;
  ui.ResponderSempre(mrOk);
  tfrmRQ_EditarClientesMDI f;
  auto* q = f.findChild<TLXQuery*>(QStringLiteral("TBClientes"));
  // The query has to be closed before its parameter changes and reopened to fetch client 10. Edit
  // then puts the record in a state that accepts a new photo.
  q->Close();
  q->ParamByName(QStringLiteral("cod_cli")).SetAsInteger(10);
  q->Open();
  q->Edit();
  f.show();
  // Must come before the click: the capture dialog runs inside it, and the frame and the
  // confirmation have to be ready by then.
  zuntest::ConfirmaQuadroDaCamera(ui, QSize(64, 48), Qt::blue);
  f.btCapturar->click();
  const QByteArray foto = q->FieldByName(QStringLiteral("FOTO")).AsBytes();
  ASSERT_FALSE(foto.isEmpty());
  EXPECT_TRUE(foto.startsWith("\xFF\xD8"));  // a JPEG
  QImage lida;
  ASSERT_TRUE(lida.loadFromData(foto));
  // Compares the size and not the colour, because JPEG is lossy and the blue may come back
  // slightly different.
  EXPECT_EQ(lida.size(), QSize(64, 48));
  EXPECT_EQ(QDir(Pasta()).entryList(QDir::Files), antes);  // nothing in the program's folder
  EXPECT_FALSE(QFile::exists(Pasta() + QStringLiteral("/t.jpg")));
}

// Uses TEST without the fixture because the page is built from plain strings and needs no
// database. Each address must come back from the page's script as a single string.
TEST(MapaEndereco, EnderecoEntraComoUmLiteral) {
  // Each row gives a name for the trace, the address and the text expected after decoding. Most
  // come back unchanged; line breaks become one space per character, so "\r\n" gives two spaces
  // and "\n" gives one.
  const struct {
    const char* nome;
    QString endereco;
    QString esperado;
  } casos[] = {
      {"aspas", QStringLiteral("RUA \"A\" 'B'"), QStringLiteral("RUA \"A\" 'B'")},
      {"barra", QStringLiteral("RUA C:\\X\\"), QStringLiteral("RUA C:\\X\\")},
      {"quebras", QStringLiteral("RUA 1\r\nBLOCO 2\nFIM"), QStringLiteral("RUA 1  BLOCO 2 FIM")},
      {"separadores", QStringLiteral("RUA") + QChar(0x2028) + QStringLiteral("X") + QChar(0x2029),
       QStringLiteral("RUA") + QChar(0x2028) + QStringLiteral("X") + QChar(0x2029)},
      {"script", QStringLiteral("RUA </script><script>alert(1)</script>"),
       QStringLiteral("RUA </script><script>alert(1)</script>")},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const QString texto = mapa::TextoEndereco(QString(), c.endereco, QString(), QString());
    const QString pagina = mapa::Pagina(TConfigMapa::Padrao(), texto, false, false, false);
    // The "script" case holds two closing tags of its own. Written as they are, they would make
    // the count 4 and end the page's script early, so they have to be escaped inside the literal.
    EXPECT_EQ(pagina.count(QStringLiteral("</script>")), 2);  // the library's and the page's own
    // Matches one whole quoted literal: ordinary characters or a backslash with the character
    // after it, up to the first quote that is not escaped. An address that broke out of its quotes
    // would not match.
    const QRegularExpression chamada(QStringLiteral("codeAddress\\((\"(?:[^\"\\\\]|\\\\.)*\")\\);"));
    const auto m = chamada.match(pagina);
    ASSERT_TRUE(m.hasMatch());
    // The literal is wrapped in brackets to make it a JSON array, and the parser then undoes the
    // escapes, giving back the text the script would see.
    const QJsonDocument d = QJsonDocument::fromJson(QByteArray("[") + m.captured(1).toUtf8() + "]");
    ASSERT_TRUE(d.isArray());
    // The comma is the one TextoEndereco puts between street and city; it stays even when the city
    // is empty.
    EXPECT_EQ(d.array().at(0).toString(), c.esperado + QLatin1Char(','));
  }
  EXPECT_EQ(mapa::TextoEndereco(QStringLiteral("80000-000"), QStringLiteral("RUA X, 10"),
                                QStringLiteral("CURITIBA"), QStringLiteral("PR")),
            QStringLiteral("80000-000 RUA X, 10, CURITIBA PR"));
}

// Showing the form is enough to write the page and hand it to the browser, so the fields have to
// be filled before show.
TEST_F(DialogosPessoa, MapaGravaPaginaPrivadaEAbreNoNavegador) {
  zuntest::TRoteiroUI ui;
  TfrmVernoMapa m;
  m.edCidade->setText(QStringLiteral("CURITIBA"));
  m.edEstado->setText(QStringLiteral("PR"));
  m.edRua->setText(QStringLiteral("RUA XV, 100"));
  m.edCEP->setText(QStringLiteral("80020-310"));
  m.show();
  ASSERT_EQ(ui.Vistos().size(), 1);
  EXPECT_EQ(ui.Vistos().first().pergunta, TPergunta::AbrirNoShell);
  const QString arquivo = ui.Vistos().first().texto;
  EXPECT_EQ(arquivo, m.Arquivo());
  // The same QFile is used again after the update, which works because the second page is written
  // to the same path.
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString pagina = QString::fromUtf8(f.readAll());
  EXPECT_TRUE(pagina.contains(QStringLiteral("codeAddress(\"80020-310 RUA XV, 100, CURITIBA PR\");")));
  EXPECT_TRUE(pagina.contains(QStringLiteral("setView([40.714776, -74.019213], 13)")));
  for (const char* funcao :
       {"function initialize(", "function codeAddress(", "function PutMarker(", "function GotoLatLng(",
        "function ClearMarkers(", "function TrafficOn(", "function TrafficOff(", "function BicyclingOn(",
        "function BicyclingOff(", "function StreetViewOn(", "function StreetViewOff("})
    EXPECT_TRUE(pagina.contains(QLatin1String(funcao))) << funcao;
  // The page contains a person's address, so no other account on the machine may read or change
  // the file.
  EXPECT_EQ(f.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
            0);
  EXPECT_TRUE(pagina.contains(QStringLiteral("BicyclingOff();")));
  // "Atualizar" writes the page again with the boxes' states, and closes accepted.
  m.chkCiclovias->setChecked(true);
  m.btAtualizar->click();
  EXPECT_EQ(m.result(), QDialog::Accepted);
  // One opening from show and one from the button, so updating also sends the page to the browser
  // again.
  EXPECT_EQ(ui.Vistos().size(), 2);
  // Closed and opened again to read the rewritten page from its start; the handle had already
  // reached the end of the first one.
  f.close();
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QStringLiteral("  BicyclingOn();")));
}

}  // namespace
