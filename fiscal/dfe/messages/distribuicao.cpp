// Distribution request writer, the capped inflation of docZip and the NSU form.
#include "fiscal/dfe/messages/distribuicao.h"

#include <zlib.h>

#include <QBuffer>
#include <QDateTime>

#include "base/excecoes.h"
#include "fiscal/util/ovchaveacesso.h"
#include "fiscal/util/ovcompressao.h"
#include "fiscal/util/ovtexto.h"

namespace {

// An output buffer that keeps at most `limite` bytes and remembers being asked for more.
class TBufferLimitado : public QIODevice {
 public:
  // The limit counts the bytes held in dados over all writes, not those of one write.
  explicit TBufferLimitado(qint64 limite) : limite_(limite) {}
  QByteArray dados;
  bool excedeu = false;

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* d, qint64 n) override {
    // A block that would pass the limit is refused whole: with a limit of 10 and 8 bytes held, a
    // block of 3 is not stored at all. Once excedeu is set, later blocks are refused too, even
    // small ones, so dados never continues after a gap.
    if (excedeu || dados.size() + n > limite_) {
      excedeu = true;
      return -1;
    }
    dados.append(d, n);
    return n;
  }

 private:
  qint64 limite_;
};

[[noreturn]] void FalharLimite(qint64 limite) {
  throw EOvException(
      QStringLiteral("Documento compactado excede o tamanho máximo permitido (%1 bytes).").arg(limite));
}

// gzip or zlib, told apart by zlib itself; stops as soon as the limit is passed.
QByteArray InflarLimitado(const QByteArray& dados, qint64 limite) {
  z_stream z{};
  // 15 is the largest window, and adding 32 makes zlib detect a gzip or zlib header by itself.
  if (inflateInit2(&z, 15 + 32) != Z_OK)
    throw EOvException(QStringLiteral("Falha ao iniciar a descompactação."));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.constData()));
  z.avail_in = uInt(dados.size());
  QByteArray saida;
  char bloco[16384];
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    z.next_out = reinterpret_cast<Bytef*>(bloco);
    z.avail_out = sizeof bloco;
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) {
      // The zlib state has no destructor, so each way out of the loop has to release it before
      // throwing.
      inflateEnd(&z);
      throw EOvException(QStringLiteral("Dados compactados inválidos ou incompletos."));
    }
    const qint64 n = qint64(sizeof bloco - z.avail_out);
    // Tested before the append, block by block, so saida never grows past the limit however much
    // the input would expand to.
    if (saida.size() + n > limite) {
      inflateEnd(&z);
      FalharLimite(limite);
    }
    saida.append(bloco, n);
    // Nothing produced, no input left and no end of stream: the data was cut short, and going
    // round again could not help.
    if (rc == Z_OK && n == 0 && z.avail_in == 0) {
      inflateEnd(&z);
      throw EOvException(QStringLiteral("Dados compactados inválidos ou incompletos."));
    }
  }
  inflateEnd(&z);
  return saida;
}

}  // namespace

QByteArray DescomprimirDocZip(const QByteArray& dados, qint64 limite) {
  QByteArray copia = dados;
  QBuffer entrada(&copia);
  entrada.open(QIODevice::ReadOnly);
  const int tipo = DetectarCompressao(entrada);
  if (tipo == tcZip) {
    TBufferLimitado saida(limite);
    saida.open(QIODevice::WriteOnly);
    ExtrairPrimeiraEntradaZip(entrada, saida);
    // The refusal inside the buffer is only remembered there; here it becomes the same exception
    // the other formats raise.
    if (saida.excedeu) FalharLimite(limite);
    return saida.dados;
  }
  // Data of unknown type is still accepted when its first two bytes form a zlib header: low four
  // bits equal to 8 (deflate) and the 16-bit value divisible by 31. For 78 9C, 0x789C is 30876,
  // which is 31 × 996.
  if (tipo == tcDesconhecido && !(dados.size() >= 2 && (uchar(dados[0]) & 0x0F) == 8 &&
                                  ((uchar(dados[0]) << 8) | uchar(dados[1])) % 31 == 0))
    throw EOvException(QStringLiteral("Formato de compactação desconhecido."));
  return InflarLimitado(dados, limite);
}

QString NSUQuinzeDigitos(const QString& nsu) {
  const QString t = nsu.trimmed();
  // Too long or non-numeric text gives 15 zeros instead of an error, while 123 becomes
  // 000000000000123.
  if (t.isEmpty() || t.size() > 15 || !TemSoAlgarismos(t)) return QString(15, QLatin1Char('0'));
  return t.rightJustified(15, QLatin1Char('0'));
}

TDistDFeInt::TDistDFeInt(const QString& AVersao, bool AGerarcUFAutor, const QString& AtagchDFe,
                         const QString& AtagconsChDFe, const QString& AtagGrupoMsg, const QString& ANameSpace)
    : FVersao(AVersao),
      FGerarcUFAutor(AGerarcUFAutor),
      FtagchDFe(AtagchDFe),
      FtagconsChDFe(AtagconsChDFe),
      FtagGrupoMsg(AtagGrupoMsg),
      FNameSpace(ANameSpace) {}

// Asks in exactly one way: a given NSU wins over a key, and a key over ultNSU, which is used when
// both are empty. NSU and Chave therefore have to be empty for a query by last NSU.
bool TDistDFeInt::GerarXML() {
  TGerador& g = Gerador;
  g.ArquivoFormatoXML.clear();
  g.ListaDeAlertas.clear();
  if (!FtagGrupoMsg.isEmpty()) g.wGrupo(FtagGrupoMsg);
  // FNameSpace goes into the tag as it stands, so it has to hold the complete namespace attribute.
  g.wGrupo(QStringLiteral("distDFeInt ") + FNameSpace + QStringLiteral(" versao=\"") + FVersao +
           QLatin1Char('"'));
  g.wCampo(tcStr, QStringLiteral("A03"), QStringLiteral("tpAmb"), 1, 1, 1, TipoAmbienteParaCodigo(tpAmb));
  if (FGerarcUFAutor)
    g.wCampo(tcInt, QStringLiteral("A04"), QStringLiteral("cUFAutor"), 2, 2, 0, cUFAutor,
             QStringLiteral("Sigla da UF"));
  g.wCampoCNPJCPF(QStringLiteral("A05"), QStringLiteral("A06"), CNPJCPF, true, true);
  if (!NSU.isEmpty()) {
    g.wGrupo(QStringLiteral("consNSU"));
    g.wCampo(tcStr, QStringLiteral("A10"), QStringLiteral("NSU"), 1, 15, 1, NSUQuinzeDigitos(NSU),
             QStringLiteral("NSU específico"));
    g.wGrupo(QStringLiteral("/consNSU"));
  } else if (!Chave.isEmpty()) {
    g.wGrupo(FtagconsChDFe);
    g.wCampo(tcStr, QStringLiteral("A12"), FtagchDFe, 44, 44, 1, Chave, QStringLiteral("Chave do DFe"));
    // The length check alone would let a mistyped key through. A key that does not verify is still
    // written, with an alert against its field.
    if (!ChaveAcessoConfere(Chave))
      g.wAlerta(QStringLiteral("A12"), FtagchDFe, QStringLiteral("Chave do DFe"),
                QStringLiteral("Chave do DFe inválida"));
    g.wGrupo(QLatin1Char('/') + FtagconsChDFe);
  } else {
    // An empty ultNSU is sent as 15 zeros, which asks from the beginning.
    g.wGrupo(QStringLiteral("distNSU"));
    g.wCampo(tcStr, QStringLiteral("A08"), QStringLiteral("ultNSU"), 1, 15, 1, NSUQuinzeDigitos(ultNSU),
             QStringLiteral("Último NSU recebido pela Empresa"));
    g.wGrupo(QStringLiteral("/distNSU"));
  }
  g.wGrupo(QStringLiteral("/distDFeInt"));
  if (!FtagGrupoMsg.isEmpty()) g.wGrupo(QLatin1Char('/') + FtagGrupoMsg);
  return g.ListaDeAlertas.isEmpty();
}

QString TDistDFeInt::ObterNomeArquivo() const {
  return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) +
         QStringLiteral("-con-dist-dfe.xml");
}
