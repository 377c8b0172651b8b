// Building a note's e-mail (HTML, plain text, a 1 MB PDF and an XML) against the floor of
// OpenSSL's own base64 of the same attachment bytes, measured in the same run.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <QBuffer>
#include <QRandomGenerator>

#include "net/mail/mimemess.h"
#include "net/mail/ovmail.h"

namespace {

QByteArray bytesAleatorios(int n) {
  QByteArray b(n, '\0');
  // The fixed seed yields the same bytes in every run, which keeps results comparable.
  QRandomGenerator gen(42);
  for (char& c : b) c = static_cast<char>(gen.bounded(256));
  return b;
}

const QByteArray& pdf() {
  static const QByteArray b = bytesAleatorios(1 << 20);
  return b;
}

const QByteArray& xml() {
  // 20,011 bytes: 5 for the opening tag, 20,000 of filler and 6 for the closing tag.
  static const QByteArray b = "<NFe>" + QByteArray(20000, 'x') + "</NFe>";
  return b;
}

// Floor: OpenSSL base64 of the attachments, no line breaks, no MIME.
void BM_FloorOpenSSLBase64(benchmark::State& st) {
  // Base64 writes 4 characters per 3 bytes, rounded up, and EVP_EncodeBlock adds a final zero. The
  // 1,048,576 bytes become 1,398,105, which fits in twice the input.
  std::vector<unsigned char> out(static_cast<size_t>(pdf().size() * 2));
  for (auto _ : st) {
    int n = EVP_EncodeBlock(out.data(), reinterpret_cast<const unsigned char*>(pdf().constData()),
                            static_cast<int>(pdf().size()));
    // Encodes over the start of the same buffer, since only the work counts and not the result.
    // The larger attachment already fixed the buffer's size.
    n += EVP_EncodeBlock(out.data(), reinterpret_cast<const unsigned char*>(xml().constData()),
                         static_cast<int>(xml().size()));
    benchmark::DoNotOptimize(n);
  }
  st.SetBytesProcessed(st.iterations() * (pdf().size() + xml().size()));
}
BENCHMARK(BM_FloorOpenSSLBase64);

void BM_BuildMimeMessNota(benchmark::State& st) {
  for (auto _ : st) {
    // A new message in every iteration, so recipients and attachments do not pile up from one to
    // the next.
    TOvMail mail;
    mail.setFrom("loja@zun.test");
    mail.AddAddress("cliente@destino.test");
    mail.setIsHTML(true);
    mail.setSubject(QString::fromUtf8("NF-e nº 47428 — emissão"));
    mail.Body() << QString::fromUtf8("<p>Segue a nota fiscal eletrônica.</p>");
    mail.AltBody() << QString::fromUtf8("Segue a nota fiscal eletrônica.");
    QBuffer bx;
    bx.setData(xml());
    mail.AddAttachment(&bx, "nota-nfe.xml", adAttachment);
    QBuffer bp;
    bp.setData(pdf());
    mail.AddAttachment(&bp, "danfe.pdf", adAttachment);
    mail.BuildMimeMess();
    benchmark::DoNotOptimize(mail.EncodedMessage().size());
  }
  // Counts the attachment bytes only, like the floor, although the text bodies and headers are
  // also built within this time.
  st.SetBytesProcessed(st.iterations() * (pdf().size() + xml().size()));
}
BENCHMARK(BM_BuildMimeMessNota);

void BM_QuotedPrintableTexto(benchmark::State& st) {
  QByteArray texto;
  for (int i = 0; i < 2000; ++i)
    texto += QString::fromUtf8("Linha de texto com acentuação número %1 e símbolos = ;\r\n").arg(i).toUtf8();
  for (auto _ : st) benchmark::DoNotOptimize(CodificarQuotedPrintable(texto).size());
  st.SetBytesProcessed(st.iterations() * texto.size());
}
BENCHMARK(BM_QuotedPrintableTexto);

}  // namespace

BENCHMARK_MAIN();
