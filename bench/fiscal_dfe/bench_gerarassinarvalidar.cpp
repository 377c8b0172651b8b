// Building, signing and checking notes against the schema with the engine's pieces (the NF-e
// writer, the signature back end, the schema validation), beside its floor measured in the same
// iterations: libxml2 reading the written note, its Canonical XML, the digest, the RSA signature
// of the canonical SignedInfo with OpenSSL, and libxml2 reading and validating the signed note
// against the same schema. Ours and the floor alternate on the same notes, so a busy machine
// slows both alike; the ratio is the counter "razao".
#include <benchmark/benchmark.h>
#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <QFile>
#include <chrono>
#include <memory>
#include <vector>

#include "fiscal/dfe/security/seguranca.h"
#include "fiscal/nfe/nfew.h"
#include "tests/support/nfe/notafixture.h"
#include "tests/support/testcerts.h"

namespace {

const char* const kSchema = ZUN_FIXTURES_DIR "/schemas/PL_009_V4/nfe_v4.00.xsd";

// The floor's own pieces: the store's key and the parsed schema, read once.
struct Piso {
  EVP_PKEY* chave = nullptr;
  xmlSchemaPtr schema = nullptr;
  Piso() {
    QFile f(zuntest::testCerts().outra.keyPem);
    f.open(QIODevice::ReadOnly);
    const QByteArray pem = f.readAll();
    BIO* bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    chave = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    xmlSchemaParserCtxtPtr p = xmlSchemaNewParserCtxt(kSchema);
    schema = xmlSchemaParse(p);
    xmlSchemaFreeParserCtxt(p);
  }
  ~Piso() {
    EVP_PKEY_free(chave);
    xmlSchemaFree(schema);
  }

  // One note: read, canonicalise, digest, sign the SignedInfo, read and validate the signed note.
  bool Nota(const QByteArray& xml, const QByteArray& assinaturaPronta) {
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
    xmlChar* c14n = nullptr;
    const int n = xmlC14NDocDumpMemory(doc, nullptr, XML_C14N_1_0, nullptr, 0, &c14n);
    unsigned char resumo[EVP_MAX_MD_SIZE];
    unsigned int tamResumo = 0;
    EVP_Digest(c14n, size_t(n), resumo, &tamResumo, EVP_sha1(), nullptr);
    xmlFree(c14n);
    xmlFreeDoc(doc);
    const QByteArray signedInfo =
        "<SignedInfo xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><DigestValue>" +
        QByteArray(reinterpret_cast<const char*>(resumo), int(tamResumo)).toBase64() +
        "</DigestValue></SignedInfo>";
    unsigned char assinatura[1024];
    size_t tam = sizeof(assinatura);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestSignInit(ctx, nullptr, EVP_sha1(), nullptr, chave);
    EVP_DigestSign(ctx, assinatura, &tam, reinterpret_cast<const unsigned char*>(signedInfo.constData()),
                   size_t(signedInfo.size()));
    EVP_MD_CTX_free(ctx);
    benchmark::DoNotOptimize(assinatura);
    // The note as it goes out, signature included, read and validated.
    xmlDocPtr assinado = xmlReadMemory(assinaturaPronta.constData(), int(assinaturaPronta.size()), nullptr,
                                       nullptr, XML_PARSE_NONET);
    xmlSchemaValidCtxtPtr v = xmlSchemaNewValidCtxt(schema);
    const bool ok = xmlSchemaValidateDoc(v, assinado) == 0;
    xmlSchemaFreeValidCtxt(v);
    xmlFreeDoc(assinado);
    return ok;
  }
};

// One note of the engine: its model and its writer.
struct NotaDoMotor {
  TNFe nfe;
  TNFeW escritor{&nfe};
};

void Medir(benchmark::State& st, int notas, int itens) {
  zuntest::FusoFixo fuso;
  TDFeSSL ssl;
  ssl.SetSSLCryptLib(cryOpenSSL);
  ssl.SetSSLXmlSignLib(xsLibXml2);
  ssl.SetArquivoPFX(zuntest::testCerts().outra.pfx);
  ssl.SetSenha(zuntest::testCerts().senha);
  const QString schema = QString::fromUtf8(kSchema);
  std::vector<std::unique_ptr<NotaDoMotor>> lista;
  for (int i = 1; i <= notas; ++i) {
    auto n = std::make_unique<NotaDoMotor>();
    zuntest::preencherNotaFixture(n->nfe, itens);
    n->nfe.Ide.nNF = i;
    n->nfe.Ide.tpAmb = taHomologacao;
    lista.push_back(std::move(n));
  }
  // Build, sign and validate one note as the engine does; false when the schema refuses it.
  QString msg;
  auto nossa = [&](NotaDoMotor& n) {
    n.escritor.GerarXml();
    const QByteArray assinada = ssl.Assinar(n.escritor.Gerador.ArquivoFormatoXML.toUtf8(),
                                            QStringLiteral("NFe"), QStringLiteral("infNFe"));
    return ssl.Validar(assinada, schema, msg) ? assinada : QByteArray();
  };
  // The floor works on the same notes: as written, and as signed.
  std::vector<QByteArray> escritas, assinadas;
  for (auto& n : lista) {
    assinadas.push_back(nossa(*n));
    if (assinadas.back().isEmpty()) st.SkipWithError(msg.toUtf8().constData());
    escritas.push_back(n->escritor.Gerador.ArquivoFormatoXML.toUtf8());
  }
  Piso piso;
  using Relogio = std::chrono::steady_clock;
  double nossos = 0, doPiso = 0;
  for (auto _ : st) {
    const auto t0 = Relogio::now();
    for (auto& n : lista) benchmark::DoNotOptimize(nossa(*n).size());
    const auto t1 = Relogio::now();
    for (int i = 0; i < notas; ++i)
      if (!piso.Nota(escritas[size_t(i)], assinadas[size_t(i)])) st.SkipWithError("piso: nota inválida");
    doPiso += std::chrono::duration<double>(Relogio::now() - t1).count();
    nossos += std::chrono::duration<double>(t1 - t0).count();
  }
  const double total = double(st.iterations()) * notas;
  st.counters["ms_por_nota"] = nossos * 1000 / total;
  st.counters["piso_ms_por_nota"] = doPiso * 1000 / total;
  st.counters["razao"] = doPiso > 0 ? nossos / doPiso : 0;
  st.counters["notas"] = notas;
  st.counters["itens"] = itens;
  st.SetItemsProcessed(st.iterations() * notas);
}

void BM_GerarAssinarValidar_50Notas40Itens(benchmark::State& st) { Medir(st, 50, 40); }
void BM_GerarAssinarValidar_1Nota500Itens(benchmark::State& st) { Medir(st, 1, 500); }
BENCHMARK(BM_GerarAssinarValidar_50Notas40Itens)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GerarAssinarValidar_1Nota500Itens)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
