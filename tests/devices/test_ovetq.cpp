// The label component and its three languages: whole jobs byte for byte through a file port,
// the range refusals, the job states, the model change and the component's log.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "devices/ovetq.h"
#include "devices/ovetqzplii.h"
#include "mensagemerro.h"
#include "testenv.h"

namespace {

// Drives the label component from the outside: tests draw on it, print, and compare the bytes that
// reach a temporary file or the commands waiting in ListaCmd. Drawing calls queue commands in the
// selected language; Imprimir completes the job with a header and an ending, sends it and empties
// the queue, so one component can serve several checks. This helper builds the expected stream by
// putting the line ending after each part, the last one included. Unit, temperature and reverse
// printing persist in the component between calls, so the order of calls inside a test matters.
QByteArray linhas(std::initializer_list<QByteArray> partes, const QByteArray& fim) {
  QByteArray r;
  for (const QByteArray& p : partes) r += p + fim;
  return r;
}

// googletest builds a new fixture for each test, so no output file or setting passes from one test
// to the next.
class Etiqueta : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta_ = zuntest::makeTempDir(QStringLiteral("zuntest-etq"));
    saida_ = pasta_ + QStringLiteral("/job.prn");
  }
  // Runs after the test body has ended, when the components local to it are already destroyed and
  // no longer hold a file in the folder.
  void TearDown() override { QDir(pasta_).removeRecursively(); }
  // A component of the model writing its jobs to a file.
  std::unique_ptr<TOvETQ> componente(TOvETQModelo modelo) {
    // The component is not activated here. Imprimir and CarregarImagem open the port themselves
    // when they have something to send.
    auto e = std::make_unique<TOvETQ>();
    e->SetModelo(modelo);
    e->SetPorta(QStringLiteral("FILE:") + saida_);
    return e;
  }
  QByteArray enviado() const { return zuntest::readFile(saida_); }
  QString pasta_, saida_;
};

}  // namespace

TEST_F(Etiqueta, TrabalhoPplaInteiro) {
  auto e = componente(etqPpla);
  // The command is a run of fixed-width fields: orientation 1, font 2, multipliers 1 and 1,
  // subfont 000, vertical 0050, horizontal 0100, then the text. Together they give
  // 121100000500100ARROZ.
  e->ImprimirTexto(orNormal, QStringLiteral("2"), 1, 1, 50, 100, QStringLiteral("ARROZ"), 0, false);
  e->Imprimir(1, 0);
  // The stream ends its lines with a lone CR, although the queued commands use CR LF inside, so
  // the ending is adapted to the language on sending. The literal is split after \x02 because the
  // f that follows is a hexadecimal digit and would be absorbed into the escape. The zero feed
  // passed to Imprimir is written as f220.
  EXPECT_EQ(enviado(), linhas({"\x02L", "\x02m", "\x02Q", "H10", "D11", "121100000500100ARROZ", "Q0001", "E",
                               "\x02"
                               "f220",
                               "\x02Q"},
                              "\r"));

  // The type letter also carries the choice of readable digits: upper case F with becSIM, lower
  // case f with becNAO. After it come wide bar 3, narrow bar 2, height 100, vertical 0020 and
  // horizontal 0030.
  e->ImprimirBarras(orNormal, QStringLiteral("F"), 3, 2, 20, 30, QStringLiteral("7891234567895"), 100,
                    becSIM);
  e->ImprimirBarras(orNormal, barEAN13, 3, 2, 20, 30, QStringLiteral("7891234567895"), 100, becNAO);
  // Reverse printing is a mode of the printer, so the component remembers it. A5 precedes the
  // first reversed text, the second one needs no prefix, and A1 comes before the next normal text.
  // Reordering these three calls changes the expected prefixes.
  e->ImprimirTexto(orNormal, 2, 1, 1, 50, 100, QStringLiteral("R1"), 0, true);
  e->ImprimirTexto(orNormal, 2, 1, 1, 50, 100, QStringLiteral("R2"), 0, true);
  e->ImprimirTexto(or90, 2, 1, 1, 50, 100, QStringLiteral("N"), 0, false);
  EXPECT_EQ(e->ListaCmd,
            (QStringList{QStringLiteral("1F3210000200030") + QStringLiteral("7891234567895"),
                         QStringLiteral("1f3210000200030") + QStringLiteral("7891234567895"),
                         QStringLiteral("A5\r\n121100000500100R1"), QStringLiteral("121100000500100R2"),
                         QStringLiteral("A1\r\n421100000500100N")}));
  e->ListaCmd.clear();

  // Units: millimetres, inches and dots all become the printer's tenths of a millimetre.
  struct Caso {
    TOvETQUnidade unidade;
    int linha, coluna;
    const char* posicao;
  } casos[] = {
      {etqMilimetros, 5, 12, "00500120"}, {etqPolegadas, 1, 0, "01000000"}, {etqDots, 80, 0, "01000000"}};
  for (const Caso& c : casos) {
    e->SetUnidade(c.unidade);
    // Only the position goes through the unit. The sizes 400 and 20 appear as L400020 in each
    // case, while 5 and 12 millimetres become 0050 and 0120, and 80 dots at 8 dots per millimetre
    // become 0100.
    e->ImprimirLinha(c.linha, c.coluna, 400, 20);
    EXPECT_EQ(e->ListaCmd.last(),
              QStringLiteral("1X11000") + QLatin1String(c.posicao) + QStringLiteral("L400020"));
  }
  // The last two arguments come out in the opposite order: thicknesses 3 and 4 are written as
  // 004003, after the sizes 010 and 020.
  e->ImprimirCaixa(0, 0, 10, 20, 3, 4);
  EXPECT_EQ(e->ListaCmd.last(), QStringLiteral("1X1100000000000B010020004003"));
  // Image names are put in upper case and lose what is not a letter or digit, so logo-1.bmp
  // becomes LOGO1BMP.
  e->ImprimirImagem(1, 0, 0, QStringLiteral("logo-1.bmp"));
  EXPECT_EQ(e->ListaCmd.last(), QStringLiteral("1Y0100000000000LOGO1BMP"));
}

TEST_F(Etiqueta, TrabalhoZplInteiro) {
  auto e = componente(etqZPLII);
  // Positions are converted from tenths of a millimetre to dots at 8 dots per millimetre and
  // written column first: horizontal 50 gives 40, vertical 100 gives 80. The font size goes the
  // other way round from the call, 30 before 25. Unlike the position, it is not converted.
  e->ImprimirTexto(orNormal, QStringLiteral("0"), 25, 30, 100, 50, QStringLiteral("ARROZ 5KG"), 0, false);
  e->ImprimirBarras(orNormal, barEAN13, 2, 2, 20, 30, QStringLiteral("7891234567895"), 100, becSIM);
  e->ImprimirLinha(100, 50, 400, 20);
  e->Imprimir(1, 0);
  EXPECT_EQ(enviado(), linhas({"^XA", "^MCY", "~SD10", "^PON", "^FO40,80^A0N,30,25^FDARROZ 5KG^FS",
                               "^FO24,16^BEN,80,Y,N^FD7891234567895^FS", "^FO40,80^GB320,16,16,B,0^FS",
                               "^PQ1", "^XZ", "^MCY"},
                              "\r\n"));

  e->ImprimirTexto(orNormal, QStringLiteral("0"), 25, 30, 100, 50, QStringLiteral("AÇO^1"), 0, false);
  e->ImprimirTexto(or90, QStringLiteral("B"), 1, 1, 0, 0, QStringLiteral("a~b\\c"), 0, true);
  // The command has room for one thickness, and it comes from the 10, which is 8 dots; the 5 would
  // have given 4.
  e->ImprimirCaixa(0, 0, 100, 100, 5, 10);
  // Fractions are rounded to whole dots: a thickness of 3 tenths is 2.4 dots and becomes 2.
  e->ImprimirLinha(0, 0, 40, 3);
  EXPECT_EQ(e->ListaCmd, (QStringList{QStringLiteral("^FO40,80^A0N,30,25^FH\\^FDA\\C7O\\5E1^FS"),
                                      QStringLiteral("^FO0,0^ABR,1,1^FR^FH\\^FDa\\7Eb\\5Cc^FS"),
                                      QStringLiteral("^FO0,0^GB80,80,8,B,0^FS^FS"),
                                      QStringLiteral("^FO0,0^GB32,2,2,B,0^FS")}));
  e->ListaCmd.clear();

  // Images downloaded as PCX are printed as PCX; others as GRF.
  QByteArray pcx(128, '\0');
  pcx[0] = 10;
  pcx[3] = 1;
  pcx[65] = 1;
  QBuffer b(&pcx);
  b.open(QIODevice::ReadOnly);
  e->CarregarImagem(b, QStringLiteral("logo"), false, QStringLiteral(".pcx"));
  // The old image of that name is deleted before the new one is sent. The byte count 128 precedes
  // the raw data, which has no line ending after it, so the comparison can end with the PCX
  // itself.
  EXPECT_TRUE(enviado().endsWith("^IDE:LOGO.PCX^FS~DYE:LOGO.PCX,B,X,128,0," + pcx));
  // The component keeps the format of the image it downloaded, so LOGO is recalled as PCX, while
  // outra, which was not downloaded, falls back to GRF. In the last call the folder is dropped and
  // the dot removed, which leaves LOGOPCX as the name.
  e->ImprimirImagem(1, 0, 0, QStringLiteral("LOGO"));
  // Ten is the highest image multiplier this language takes; 11 is refused in the range test.
  e->ImprimirImagem(12 - 2, 0, 0, QStringLiteral("outra"));
  e->ImprimirImagem(1, 0, 0, QStringLiteral("dir/logo.pcx"));
  EXPECT_EQ(e->ListaCmd, (QStringList{QStringLiteral("^FO0,0^XGE:LOGO.PCX,1,1^FS"),
                                      QStringLiteral("^FO0,0^XGE:OUTRA.GRF,10,10^FS"),
                                      QStringLiteral("^FO0,0^XGE:LOGOPCX.PCX,1,1^FS")}));
}

TEST_F(Etiqueta, TrabalhoEpl2Inteiro) {
  // Both models must give the same stream and the same model name. The second pass also shows that
  // a new component starts the output file again, since the whole content is compared and holds
  // one job.
  for (TOvETQModelo modelo : {etqEpl2, etqPplb}) {
    auto e = componente(modelo);
    e->ImprimirTexto(orNormal, QStringLiteral("2"), 1, 1, 100, 50, QStringLiteral("ARROZ"), 0, false);
    e->Imprimir(1, 0);
    EXPECT_EQ(enviado(), linhas({"R0,0", "N", "D10", "ZB", "A40,80,0,2,1,1,N,\"ARROZ\"", "P1", "N"}, "\n"));
    EXPECT_EQ(e->ModeloStr(), QStringLiteral("EPL2"));
  }
  auto e = componente(etqEpl2);
  // Font 0 is written as 3, and so is an empty font. Quotes and backslashes inside the text are
  // escaped with a backslash before the text is put in quotes.
  e->ImprimirTexto(orNormal, QStringLiteral("0"), 1, 1, 0, 0, QStringLiteral("diz \"oi\" c:\\x"), 0, true);
  // A text that already comes in quotes is not quoted or escaped again. Font 5 turns the letters
  // into upper case, accented ones too.
  e->ImprimirTexto(or270, QStringLiteral("5"), 2, 3, 0, 0, QStringLiteral("\"já citado\""), 0, false);
  e->ImprimirTexto(orNormal, QString(), 1, 1, 0, 0, QStringLiteral("maiúsc"), 0, false);
  // The narrow bar goes before the wide one, the reverse of the call, so 4 and 2 become 2,4. The
  // height 100 becomes 80 dots, and B asks for readable digits.
  e->ImprimirBarras(orNormal, QStringLiteral("E30"), 4, 2, 20, 30, QStringLiteral("7891234567895"), 100,
                    becSIM);
  e->ImprimirLinha(100, 50, 400, 20);
  // The box is sent as two corners, not as a size: the start is 40,80, and adding 320 by 240 less
  // 80 dots of size gives the end 360,240. The thickness 16 comes from the 20.
  e->ImprimirCaixa(100, 50, 400, 200, 10, 20);
  EXPECT_EQ(e->ListaCmd,
            (QStringList{QStringLiteral("A0,0,0,3,1,1,R,\"diz \\\"oi\\\" c:\\\\x\""),
                         QStringLiteral("A0,0,3,5,2,3,N,\"JÁ CITADO\""),
                         QStringLiteral("A0,0,0,3,1,1,N,\"maiúsc\""),
                         QStringLiteral("B24,16,0,E30,2,4,80,B,\"7891234567895\""),
                         QStringLiteral("LO40,80,320,16"), QStringLiteral("X40,80,16,360,240")}));
}

TEST_F(Etiqueta, FaixasRecusadasPorLinguagem) {
  auto ppla = componente(etqPpla);
  auto zpl = componente(etqZPLII);
  auto epl = componente(etqEpl2);
  struct Caso {
    const char* nome;
    std::function<void()> chamada;
    const char* mensagem;
  };
  // Each call breaks one limit, mostly by the smallest step beyond it, as with 25 against 24 or
  // 256 characters against 255. The narrow bar limits depend on the barcode type: E30 starts at 2
  // and 2G at 3, so 2 is valid for one and refused for the other.
  const Caso casos[] = {
      {"PPLA multiplicador 25", [&] { ppla->ImprimirTexto(orNormal, 2, 25, 1, 0, 0, QStringLiteral("x")); },
       "Informe um valor entre 0 e 24"},
      {"PPLA multiplicador -1",
       [&] { ppla->ImprimirBarras(orNormal, QStringLiteral("F"), -1, 2, 0, 0, QStringLiteral("x"), 10); },
       "Informe um valor entre 0 e 24"},
      {"PPLA fonte A",
       [&] { ppla->ImprimirTexto(orNormal, QStringLiteral("A"), 1, 1, 0, 0, QStringLiteral("x")); },
       "Fonte deve ser de 0 a 9"},
      {"PPLA texto 256", [&] { ppla->ImprimirTexto(orNormal, 2, 1, 1, 0, 0, QString(256, u'x')); },
       "Tamanho máximo para o texto 255 caracteres"},
      {"PPLA vertical", [&] { ppla->ImprimirLinha(10000, 0, 1, 1); }, "Vertical deve ser de 0 a 9999"},
      {"PPLA tipo U",
       [&] { ppla->ImprimirBarras(orNormal, QStringLiteral("U"), 2, 2, 0, 0, QStringLiteral("x"), 10); },
       "Tipo Cod.Barras deve ser de \"A\" a \"T\""},
      {"PPLA barSTANDARD",
       [&] { ppla->ImprimirBarras(orNormal, barSTANDARD, 2, 2, 0, 0, QStringLiteral("x"), 10); },
       "Código barSTANDARDnão suportado por: PPLA"},
      {"PPLA avanço 780", [&] { ppla->FinalizarEtiqueta(1, 780); },
       "Avanço de Etiquetas deve ser de 0 a 779"},
      {"ZPL cópias 1000", [&] { zpl->FinalizarEtiqueta(1000, 0); }, "NumCopias deve ser de 1 a 999"},
      {"ZPL fonte a",
       [&] { zpl->ImprimirTexto(orNormal, QStringLiteral("a"), 1, 1, 0, 0, QStringLiteral("x")); },
       "Fonte deve \"0\" a \"9\" e \"A\" a \"Z\""},
      {"ZPL multiplicador",
       [&] { zpl->ImprimirTexto(orNormal, QStringLiteral("0"), 1, 32001, 0, 0, QStringLiteral("x")); },
       "Multiplicador Vertical deve estar entre 10 e 32000"},
      {"ZPL horizontal", [&] { zpl->ImprimirLinha(0, 32001, 1, 1); },
       "Horizontal deve estar entre 0 e 32000"},
      {"ZPL imagem 11", [&] { zpl->ImprimirImagem(11, 0, 0, QStringLiteral("x")); },
       "Multiplicador Imagem deve ser de 1 a 10"},
      {"EPL2 barra fina E30",
       [&] { epl->ImprimirBarras(orNormal, QStringLiteral("E30"), 4, 1, 0, 0, QStringLiteral("x"), 10); },
       "Barra Fina para o Cod.Barras E30 deve ser de 2 a 4"},
      {"EPL2 barra fina 2G",
       [&] { epl->ImprimirBarras(orNormal, QStringLiteral("2G"), 4, 2, 0, 0, QStringLiteral("x"), 10); },
       "Barra Fina para o Cod.Barras 2G deve ser de 3 a 4"},
      {"EPL2 fina acima da larga",
       [&] { epl->ImprimirBarras(orNormal, QStringLiteral("3"), 2, 3, 0, 0, QStringLiteral("x"), 10); },
       "Barra Fina deve ser inferior ou Igual a Barra Larga"},
      {"EPL2 fonte 6",
       [&] { epl->ImprimirTexto(orNormal, QStringLiteral("6"), 1, 1, 0, 0, QStringLiteral("x")); },
       "Fonte deve ser de \"0\" a \"5\""},
      {"EPL2 cópias 65536", [&] { epl->FinalizarEtiqueta(65536, 0); }, "NumCopias deve ser de 1 a 65535"},
  };
  for (const Caso& c : casos) {
    // The three queues are counted together, so a refused call that left a partial command in one
    // of them would be noticed.
    const int antes = static_cast<int>(ppla->ListaCmd.size() + zpl->ListaCmd.size() + epl->ListaCmd.size());
    EXPECT_EQ(erroDe(c.chamada), QString::fromUtf8(c.mensagem)) << c.nome;
    EXPECT_EQ(ppla->ListaCmd.size() + zpl->ListaCmd.size() + epl->ListaCmd.size(), antes) << c.nome;
  }

  // What each range accepts at its edge.
  ppla->ImprimirTexto(orNormal, 2, 10, 24, 0, 0, QStringLiteral("x"));
  EXPECT_TRUE(ppla->ListaCmd.last().startsWith(QStringLiteral("12AO000")));
  ppla->ListaCmd.clear();
  // The feed is sent with 220 added, so 779 gives f999, the largest value that fits in three
  // digits. That is why 780 is refused.
  ppla->FinalizarEtiqueta(1, 779);
  EXPECT_TRUE(ppla->ListaCmd.last().endsWith(QStringLiteral("\x02") + QStringLiteral("f999")));
  // Type 3 accepts a narrow bar of 1, below the minimum of E30 and 2G. Leaving out the last
  // argument gives N, no readable digits.
  epl->ImprimirBarras(orNormal, QStringLiteral("3"), 2, 1, 0, 0, QStringLiteral("x"), 10);
  EXPECT_EQ(epl->ListaCmd.last(), QStringLiteral("B0,0,0,3,1,2,8,N,\"x\""));

  // A temperature of 0 is a real value here and is written with two digits. Speed 1 is raised to
  // 2.
  zpl->SetTemperatura(0);
  zpl->SetVelocidade(1);
  EXPECT_EQ(zpl->ETQ()->ComandosIniciarEtiqueta(), QByteArray("^XA\r\n^MCY\r\n~SD00\r\n^PON\r\n^PR2"));
  // The setter accepts the value; the range is checked when the header is built, so the error
  // appears later than the assignment. The limit belongs to the language: 30 here and 15 for EPL2.
  zpl->SetTemperatura(31);
  EXPECT_EQ(erroDe([&] { zpl->ETQ()->ComandosIniciarEtiqueta(); }),
            QStringLiteral("Temperatura deve ser de 0 a 30"));
  // In this language a temperature of 0 leaves the H line out, and a speed of -1 adds no speed
  // line. For EPL2 below, speed 0 is a value of its own and is written as S0.
  ppla->SetTemperatura(0);
  ppla->SetVelocidade(-1);
  EXPECT_EQ(ppla->ETQ()->ComandosIniciarEtiqueta(), QByteArray("\x02L\r\n\x02m\r\n\x02Q\r\nD11"));
  epl->SetVelocidade(0);
  epl->SetOrigem(ogBottom);
  EXPECT_EQ(epl->ETQ()->ComandosIniciarEtiqueta(), QByteArray("R0,0\r\nN\r\nD10\r\nZB\r\nS0"));
}

TEST_F(Etiqueta, EstadosDoTrabalho) {
  auto e = componente(etqEpl2);
  // Without memory clearing the N command disappears from both the header and the end of the job.
  e->SetLimparMemoria(false);
  // Drawing before the start lands behind the header.
  e->ImprimirLinha(0, 0, 8, 8);
  e->IniciarEtiqueta();
  EXPECT_TRUE(e->EtqInicializada);
  // The header is inserted as a single entry with its own line breaks, in front of the line drawn
  // earlier.
  EXPECT_EQ(e->ListaCmd.first(), QStringLiteral("R0,0\r\nD10\r\nZB"));
  EXPECT_EQ(e->ListaCmd.last(), QStringLiteral("LO0,0,6,6"));
  // Zero copies are sent as P1.
  e->FinalizarEtiqueta(0, 0);
  EXPECT_TRUE(e->EtqFinalizada);
  // Starting again after a finished label adds a second header behind it, so several labels travel
  // in one job. The sizes of 16 tenths give 12.8 dots, rounded to 13.
  e->IniciarEtiqueta();
  e->ImprimirLinha(0, 0, 16, 16);
  e->FinalizarEtiqueta(2, 0);
  // The label is already finished, so the 5 copies asked for here are not used and P2 stays.
  // Sending resets both state flags and the queue.
  e->Imprimir(5, 0);
  EXPECT_EQ(enviado(),
            linhas({"R0,0", "D10", "ZB", "LO0,0,6,6", "P1", "R0,0", "D10", "ZB", "LO0,0,13,13", "P2"}, "\n"));
  EXPECT_FALSE(e->EtqInicializada || e->EtqFinalizada);
  EXPECT_TRUE(e->ListaCmd.isEmpty());

  // A refusal inside Imprimir loses the job and sends nothing.
  QFile::remove(saida_);
  e->SetTemperatura(16);
  e->ImprimirLinha(0, 0, 8, 8);
  // The label was not started, so Imprimir builds the header itself and meets the temperature
  // limit there. The drawing is discarded with the error, and a caller who wants to retry has to
  // draw again.
  EXPECT_EQ(erroDe([&] { e->Imprimir(1, 0); }), QStringLiteral("Temperatura deve ser de 0 a 15"));
  EXPECT_TRUE(e->ListaCmd.isEmpty());
  EXPECT_FALSE(e->EtqInicializada || e->EtqFinalizada);
  EXPECT_TRUE(enviado().isEmpty());

  // With memory clearing the clearing goes in the header and at the end; no drawing at all.
  auto z = componente(etqZPLII);
  // The feed set on the component is used when Imprimir receives 0. Here it shows up as ^PH,
  // without the number 5.
  z->SetAvanco(5);
  z->Imprimir(0, 0);
  EXPECT_EQ(enviado(), linhas({"^XA", "^MCY", "~SD10", "^PON", "^PQ1", "^XZ", "^PH", "^MCY"}, "\r\n"));
}

TEST_F(Etiqueta, ModeloConversoesELinguagemBase) {
  TOvETQ e;
  EXPECT_EQ(e.Porta(), QStringLiteral("LPT1"));
  EXPECT_EQ(e.Device()->Name, QStringLiteral("OvDevice"));
  // With no model chosen the base language answers, and it refuses a drawing by naming the missing
  // command.
  EXPECT_EQ(erroDe([&] { e.ImprimirTexto(orNormal, 1, 1, 1, 0, 0, QStringLiteral("x")); }),
            QStringLiteral("Metodo: ComandoImprimirTexto não implementada em: Não Definida"));

  e.SetTemperatura(20);
  e.SetBackFeed(bfOn);
  e.SetOrigem(ogBottom);
  e.SetUnidade(etqMilimetros);
  // Changing the model resets the back feed and the origin to none but keeps the temperature and
  // the unit, so a caller sets the first two after the model.
  e.SetModelo(etqZPLII);
  EXPECT_EQ(e.Temperatura(), 20);
  EXPECT_EQ(e.BackFeed(), bfNone);
  EXPECT_EQ(e.Origem(), ogNone);
  EXPECT_EQ(e.Unidade(), etqMilimetros);
  EXPECT_EQ(e.ModeloStr(), QStringLiteral("ZPLII"));

  e.SetUnidade(etqDecimoDeMilimetros);
  e.MargemEsquerda = 30;
  // The left margin is added to the column before the conversion to dots; the row is left at 0.
  e.ImprimirTexto(orNormal, 10, 1, 1, 0, 100, QStringLiteral("x"));
  EXPECT_EQ(e.ListaCmd.last(), QStringLiteral("^FO104,0^AAN,1,1^FDx^FS"));  // 130 tenths, font "A"

  struct Conversao {
    TOvETQDPI dpi;
    TOvETQUnidade de, para;
    int valor, esperado;
  } conversoes[] = {{dpi203, etqDecimoDeMilimetros, etqDots, 100, 80},
                    {dpi300, etqDecimoDeMilimetros, etqDots, 125, 148},
                    {dpi203, etqDecimoDeMilimetros, etqDots, 125, 100},
                    {dpi203, etqMilimetros, etqDecimoDeMilimetros, 7, 7},
                    {dpi600, etqPolegadas, etqDots, 2, 1200},
                    {dpi203, etqDots, etqMilimetros, 80, 10},
                    {dpi203, etqDecimoDeMilimetros, etqMilimetros, 25, 2},  // 2.5: the even neighbour
                    {dpi203, etqDecimoDeMilimetros, etqMilimetros, 35, 4}};
  // The language object takes the source unit and the resolution from the component, so both are
  // set before each call and only the target is passed. For example, 125 tenths at 203 dpi are
  // 12.5 mm times 8, which is 100.
  for (const Conversao& c : conversoes) {
    e.SetDPI(c.dpi);
    e.SetUnidade(c.de);
    EXPECT_EQ(e.ETQ()->ConverterUnidade(c.para, c.valor), c.esperado) << c.valor;
  }

  // Turns a one-character code into its number, the reverse of the multiplier letters: digits keep
  // their value, letters go on from 10 in either case, and an empty code counts as 10.
  EXPECT_EQ(TOvETQ::LarguraDoTexto(QStringLiteral("3")), 3);
  EXPECT_EQ(TOvETQ::LarguraDoTexto(QStringLiteral("b")), 11);
  EXPECT_EQ(TOvETQ::LarguraDoTexto(QString()), 10);

  e.SetPorta(QStringLiteral("FILE:") + saida_);
  // The model can't be exchanged while the port is open. The same change is accepted again after
  // Desativar.
  e.Ativar();
  EXPECT_EQ(erroDe([&] { e.SetModelo(etqPpla); }),
            QStringLiteral("Não é possível mudar o Modelo com OvETQ Ativo"));
  e.Desativar();
  // A language object depends on its component for settings, so building one without an owner is
  // refused in the constructor.
  EXPECT_EQ(erroDe([&] { TOvETQZplII solto(nullptr); }),
            QStringLiteral("Essa Classe deve ser instanciada por TOvETQ"));
  EXPECT_EQ(erroDe([&] { e.CarregarImagem(pasta_ + QStringLiteral("/nada.bmp"), QStringLiteral("x")); }),
            QStringLiteral("Arquivo ") + pasta_ + QStringLiteral("/nada.bmp não encontrado"));
}

TEST_F(Etiqueta, LogDoComponente) {
  auto e = componente(etqPpla);
  e->ArqLOG = pasta_ + QStringLiteral("/etq.log");
  e->ImprimirTexto(orNormal, QStringLiteral("2"), 1, 1, 50, 100, QStringLiteral("ARROZ"), 0, false);
  // The overload with the enumerated type turns it into the printer's letter before logging, which
  // is why the log shows G and not barEAN8.
  e->ImprimirBarras(orNormal, barEAN8, 3, 2, 20, 30, QStringLiteral("12345670"), 100, becSIM);
  e->Imprimir(1, 0);
  // Closing writes the final line, so it has to come before the file is read. It also allows the
  // model change further down.
  e->Desativar();
  const QString log = QString::fromLatin1(zuntest::readFile(e->ArqLOG));
  const QString tracos(80, u'-');
  // The date, time and port path vary from run to run and are matched by pattern; the rest of the
  // block, with its rules of 80 dashes, is fixed.
  const QRegularExpression bloco(
      QStringLiteral("\r\n") + tracos +
      QStringLiteral("\r\nATIVAR - \\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d\\d\\d - Modelo: "
                     "PPLA - Porta: FILE:.+ - Device: BAUD=9600 DATA=8 PARITY=N STOP=1 "
                     "HANDSHAKE= MAXBANDWIDTH=0 SENDBYTESCOUNT=0 SENDBYTESINTERVAL=0\r\n") +
      tracos + QStringLiteral("\r\n\r\n"));
  EXPECT_TRUE(bloco.match(log).hasMatch()) << log.toStdString();
  EXPECT_TRUE(
      log.contains(QStringLiteral("- ImprimirTexto:  Orientacao:orNormal, Fonte:2, MultiplicadorH:1, "
                                  "MultiplicadorV:1, Vertical:50, Horizontal:100, Texto:ARROZ, SubFonte:0, "
                                  "ImprimirReverso:False\r\n")));
  EXPECT_TRUE(log.contains(
      QStringLiteral("- ImprimirBarras:  Orientacao:orNormal, TipoBarras:G, LarguraBarraLarga:3, "
                     "LarguraBarraFina:2, Vertical:20, Horizontal:30, Texto:12345670, "
                     "AlturaCodBarras:100, ExibeCodigo:becSIM\r\n")));
  // Control bytes are logged by name. There is no line feed between them because the log records
  // the data after its line endings were adapted.
  EXPECT_TRUE(log.contains(QStringLiteral(" [STX]L[CR][STX]m[CR]")));
  EXPECT_TRUE(log.endsWith(QStringLiteral(" DESATIVAR\r\n")));

  // A handler that takes the line keeps it out of the file.
  QStringList vistas;
  // Setting tratado to true tells the component that the line has been dealt with. The file size
  // is compared before and after to show that nothing was added.
  e->OnGravarLog = [&](const QString& l, bool& tratado) {
    vistas << l;
    tratado = true;
  };
  const qint64 tamanho = QFile(e->ArqLOG).size();
  e->SetModelo(etqZPLII);
  EXPECT_EQ(vistas, QStringList{QStringLiteral("- SetModelo. etqZPLII")});
  EXPECT_EQ(QFile(e->ArqLOG).size(), tamanho);
}
