// File settings of the configuration tree (folders of saved files) and the settings-file secrets.
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QDir>

#include "fiscal/dfe/ovconfiguracoes.h"
#include "fiscal/util/ovdfeexception.h"
#include "fiscal/util/ovtexto.h"
#include "fiscal/util/ovxmlutil.h"

// ---- TOrdenacaoPath ----

QString TOrdenacaoPathItem::DisplayName() const {
  // There is no default branch; a value outside the enumeration falls through to the empty text
  // below.
  switch (Item) {
    case opNenhum:
      return QStringLiteral("(nenhum)");
    case opCNPJ:
      return QStringLiteral("CNPJ");
    case opModelo:
      return QStringLiteral("Modelo");
    case opData:
      return QStringLiteral("Data");
    case opLiteral:
      return QStringLiteral("Literal");
    case opIE:
      return QStringLiteral("IE");
  }
  return {};
}

// Returns the new element itself, so callers set its Item on the spot.
TOrdenacaoPathItem& TOrdenacaoPath::Add() {
  FItens.emplace_back();
  return FItens.back();
}

// ---- TArquivosConf ----

static QString PastaPadrao(QString& campo, bool temDono, const QString& nome) {
  // The default is stored in the field on first use, not just returned, which is why const getters
  // can change it. Without an owner an empty field gets no default folder.
  if (campo.isEmpty() && temDono) campo = PastaDoPrograma() + nome;
  campo = ComBarraFinal(campo.trimmed());
  return campo;
}

QString TArquivosConf::PathSalvar() const {
  return PastaPadrao(FPathSalvar, fpConfiguracoes->TemDono(), QStringLiteral("Docs"));
}

QString TArquivosConf::PathSchemas() const {
  return PastaPadrao(FPathSchemas, fpConfiguracoes->TemDono(), QStringLiteral("Schemas"));
}

// The default name depends on ResourceName at the moment of the first call and is then kept, so a
// later change of ResourceName does not alter it.
QString TArquivosConf::IniServicos() const {
  if (FIniServicos.isEmpty() && fpConfiguracoes->TemDono())
    FIniServicos = PastaDoPrograma() + fpConfiguracoes->WebServices().ResourceName + QStringLiteral(".ini");
  return FIniServicos;
}

// Together with SetSepararPorDia this keeps one rule: separation by day implies separation by
// month. Turning the month off therefore turns the day off.
void TArquivosConf::SetSepararPorMes(bool valor) {
  FSepararPorMes = valor;
  if (!valor) FSepararPorDia = false;
}

void TArquivosConf::SetSepararPorDia(bool valor) {
  FSepararPorDia = valor;
  if (valor) FSepararPorMes = true;
}

void TArquivosConf::Assign(const TArquivosConf& de) {
  // The getters are used on purpose: a source with empty paths has its defaults worked out first,
  // and the copy receives complete values.
  FPathSalvar = de.PathSalvar();
  FPathSchemas = de.PathSchemas();
  FIniServicos = de.IniServicos();
  Salvar = de.Salvar;
  AdicionarLiteral = de.AdicionarLiteral;
  SepararPorCNPJ = de.SepararPorCNPJ;
  SepararPorIE = de.SepararPorIE;
  SepararPorModelo = de.SepararPorModelo;
  SepararPorAno = de.SepararPorAno;
  // Month goes before day. The source obeys the rule that day implies month, so both flags end
  // equal to its own.
  SetSepararPorMes(de.SepararPorMes());
  SetSepararPorDia(de.SepararPorDia());
  DownloadDFe = de.DownloadDFe;
  OrdenacaoPath.Clear();
  for (int i = 0; i < de.OrdenacaoPath.Count(); ++i)
    OrdenacaoPath.Add().Item = de.OrdenacaoPath.Items(i).Item;
}

void TArquivosConf::GravarIni(TOvIniFile& ini) const {
  const QString s = fpConfiguracoes->SessaoIni();
  // An empty section name means these settings are not kept in the file, and nothing is written.
  if (s.isEmpty()) return;
  // Written through the getters, so default folders reach the file as full paths.
  ini.WriteString(s, "PathSalvar", PathSalvar());
  ini.WriteString(s, "PathSchemas", PathSchemas());
  ini.WriteString(s, "IniServicos", IniServicos());
  ini.WriteBool(s, "SalvarArq", Salvar);
  ini.WriteBool(s, "AdicionarLiteral", AdicionarLiteral);
  ini.WriteBool(s, "SepararPorCNPJ", SepararPorCNPJ);
  ini.WriteBool(s, "SepararPorIE", SepararPorIE);
  ini.WriteBool(s, "SepararPorModelo", SepararPorModelo);
  ini.WriteBool(s, "SepararPorAno", SepararPorAno);
  ini.WriteBool(s, "SepararPorMes", FSepararPorMes);
  ini.WriteBool(s, "SepararPorDia", FSepararPorDia);
  ini.WriteString(s, "Download.PathDownload", DownloadDFe.PathDownload);
  ini.WriteBool(s, "Download.SepararPorNome", DownloadDFe.SepararPorNome);
}

void TArquivosConf::LerIni(const TOvIniFile& ini) {
  const QString s = fpConfiguracoes->SessaoIni();
  if (s.isEmpty()) return;
  // The current value is the fallback for each key, so a key missing from the file leaves its
  // setting unchanged.
  FPathSalvar = ini.ReadString(s, "PathSalvar", PathSalvar());
  FPathSchemas = ini.ReadString(s, "PathSchemas", PathSchemas());
  FIniServicos = ini.ReadString(s, "IniServicos", IniServicos());
  Salvar = ini.ReadBool(s, "SalvarArq", Salvar);
  AdicionarLiteral = ini.ReadBool(s, "AdicionarLiteral", AdicionarLiteral);
  SepararPorCNPJ = ini.ReadBool(s, "SepararPorCNPJ", SepararPorCNPJ);
  SepararPorIE = ini.ReadBool(s, "SepararPorIE", SepararPorIE);
  SepararPorModelo = ini.ReadBool(s, "SepararPorModelo", SepararPorModelo);
  SepararPorAno = ini.ReadBool(s, "SepararPorAno", SepararPorAno);
  SetSepararPorMes(ini.ReadBool(s, "SepararPorMes", FSepararPorMes));
  // Applied last, the day wins: a file with SepararPorMes off and SepararPorDia on ends with both
  // on. If the day key is missing, the fallback is the flag as the month setter has just left it.
  SetSepararPorDia(ini.ReadBool(s, "SepararPorDia", FSepararPorDia));
  DownloadDFe.PathDownload = ini.ReadString(s, "Download.PathDownload", DownloadDFe.PathDownload);
  DownloadDFe.SepararPorNome = ini.ReadBool(s, "Download.SepararPorNome", DownloadDFe.SepararPorNome);
}

// Starts from the base folder and appends one piece for each entry of OrdenacaoPath, in that
// order. An empty aPath means PathSalvar.
QString TArquivosConf::GetPath(const QString& aPath, const QString& aLiteral, const QString& cnpj,
                               const QString& ie, TDateTime data, const QString& modeloDescr) {
  QString dir = aPath.isEmpty() ? PathSalvar() : aPath;
  // The order is worked out from the flags only while the list is empty and then kept. An order
  // filled in beforehand takes precedence over the flags.
  if (OrdenacaoPath.Count() == 0) {
    if (SepararPorCNPJ) OrdenacaoPath.Add().Item = opCNPJ;
    if (SepararPorIE) OrdenacaoPath.Add().Item = opIE;
    if (SepararPorModelo) OrdenacaoPath.Add().Item = opModelo;
    if (SepararPorAno || FSepararPorMes || FSepararPorDia) OrdenacaoPath.Add().Item = opData;
    if (AdicionarLiteral) OrdenacaoPath.Add().Item = opLiteral;
    // With every flag off the order is kept as "nothing", so that later flags do not change it.
    if (OrdenacaoPath.Count() == 0) OrdenacaoPath.Add().Item = opNenhum;
  }
  // The separator is added before the piece, so after an append the path ends without one.
  auto anexar = [&](const QString& x) { dir = ComBarraFinal(dir) + x; };
  for (int i = 0; i < OrdenacaoPath.Count(); ++i) {
    switch (OrdenacaoPath.Items(i).Item) {
      case opCNPJ: {
        QString n = ExtrairAlgarismos(cnpj);
        // Without digits in cnpj the certificate's own CNPJ is used, if there is an SSL object. If
        // that gives none either, the level is left out.
        if (n.isEmpty())
          if (TDFeSSL* ssl = fpConfiguracoes->SSL()) n = ExtrairAlgarismos(ssl->CertCNPJ());
        if (!n.isEmpty()) anexar(n);
        break;
      }
      case opIE: {
        const QString n = ExtrairAlgarismos(ie);
        if (!n.isEmpty()) anexar(n);
        break;
      }
      case opModelo:
        anexar(modeloDescr.isEmpty() ? fpConfiguracoes->NomeModeloDFe() : modeloDescr);
        break;
      case opData: {
        // A missing date means the current moment, so the folder then depends on when the call is
        // made.
        const TDateTime d = data.isNull() ? TDateTime::Now() : data;
        const QString ano = QString::number(d.Year()).rightJustified(4, QLatin1Char('0'));
        const QString mes = QString::number(d.Month()).rightJustified(2, QLatin1Char('0'));
        if (SepararPorAno) anexar(ano);
        if (FSepararPorMes) {
          // For 5 March 2024 with all three flags this gives 2024, 03 and 05 as nested folders.
          // Without the year flag the month folder carries the year, 202403, so that months of
          // different years do not mix.
          anexar(SepararPorAno ? mes : ano + mes);
          if (FSepararPorDia) anexar(QString::number(d.Day()).rightJustified(2, QLatin1Char('0')));
        }
        break;
      }
      case opLiteral:
        // A base that already ends with the literal does not get it twice: a folder ending in Down
        // stays as it is.
        if (!aLiteral.isEmpty() && !dir.endsWith(aLiteral)) anexar(aLiteral);
        break;
      case opNenhum:
        break;
    }
  }
  // Asking for a path also has it created on disk, missing parents included.
  QDir().mkpath(dir);
  return dir;
}

QString TArquivosConf::GetPathDownload(const QString& xNome, const QString& cnpj, const QString& ie,
                                       TDateTime data) {
  // The fallback is stored, so later changes to PathSalvar no longer affect downloads.
  if (DownloadDFe.PathDownload.isEmpty()) DownloadDFe.PathDownload = PathSalvar();
  QString base = DownloadDFe.PathDownload;
  // The name is reduced to letters and digits before it becomes a folder, which drops separators
  // and punctuation.
  if (DownloadDFe.SepararPorNome && !xNome.isEmpty())
    base = ComBarraFinal(base) + ExtrairAlfanumericos(xNome);
  return GetPath(base, QStringLiteral("Down"), cnpj, ie, data, {});
}

QString TArquivosConf::GetPathDownloadEvento(TfisTpEvento tipoEvento, const QString& xNome,
                                             const QString& cnpj, const QString& ie, TDateTime data) {
  if (DownloadDFe.PathDownload.isEmpty()) DownloadDFe.PathDownload = PathSalvar();
  QString base = DownloadDFe.PathDownload;
  if (DownloadDFe.SepararPorNome && !xNome.isEmpty())
    base = ComBarraFinal(base) + ExtrairAlfanumericos(xNome);
  QString dir = GetPath(base, QStringLiteral("Evento"), cnpj, ie, data, {});
  // The event name forms a level below the path built by GetPath, and depends on the flag itself,
  // not on OrdenacaoPath.
  if (AdicionarLiteral) dir = ComBarraFinal(dir) + TpEventoParaNome(tipoEvento);
  // GetPath created the folder before the event level was added, so the longer path has to be
  // created here.
  QDir().mkpath(dir);
  return dir;
}

// ---- settings-file secrets ----

namespace {
// Sizes in bytes, then the rounds of key derivation. They fix the layout of saved values: changing
// one makes values already in settings files unreadable.
constexpr int kSal = 16, kIv = 12, kTag = 16, kIteracoes = 100000;
// The colon is outside the Base64 alphabet, so an older scrambled value cannot begin with this
// prefix.
const QLatin1String kPrefixo("AES1:");

// Stretches the key text with PBKDF2 and SHA-256 into 32 bytes, the key size of AES-256. The
// buffer saida must have room for them.
bool Derivar(const QByteArray& chave, const QByteArray& sal, unsigned char* saida) {
  return PKCS5_PBKDF2_HMAC(chave.constData(), static_cast<int>(chave.size()),
                           reinterpret_cast<const unsigned char*>(sal.constData()),
                           static_cast<int>(sal.size()), kIteracoes, EVP_sha256(), 32, saida) == 1;
}

// A text of the Base64 alphabet exactly as an encoder writes it (padding included).
bool Base64Canonico(const QString& texto, QByteArray& dados) {
  const QByteArray bytes = texto.toLatin1();
  // Characters outside Latin-1 do not survive the conversion, so comparing the round trip finds
  // them.
  if (QString::fromLatin1(bytes) != texto || bytes.size() % 4 != 0) return false;
  auto r = QByteArray::fromBase64Encoding(bytes, QByteArray::AbortOnBase64DecodingErrors);
  // Encoding again catches what decoding tolerates: QUI= and QUJ= stand for the same two bytes,
  // but only the first is what an encoder writes.
  if (!r || r.decoded.toBase64() != bytes) return false;
  dados = r.decoded;
  return true;
}

// Whether the bytes can be the secret: a password is UTF-8 or Windows-1252 text of printable
// characters; a certificate is one DER sequence (PKCS#12) filling the bytes exactly.
bool ConteudoValido(const QByteArray& b, TConteudoSegredo conteudo) {
  if (b.isEmpty()) return false;
  if (conteudo == TConteudoSegredo::PKCS12) {
    const auto u = [&](int i) { return static_cast<unsigned char>(b[i]); };
    // 0x30 is the DER tag of a sequence.
    if (b.size() < 2 || u(0) != 0x30) return false;
    qsizetype tamanho = 0, cabecalho = 2;
    if (u(1) < 0x80) {
      tamanho = u(1);
    } else {
      // In the long form the low seven bits count the length bytes. For 30 82 0A 10 that is 2, the
      // length is 2576 and the header 4, so the whole must have 2580 bytes. A count of zero, the
      // indefinite form, is refused.
      const int n = u(1) & 0x7F;
      if (n < 1 || n > 4 || b.size() < 2 + n) return false;
      for (int i = 0; i < n; ++i) tamanho = tamanho * 256 + u(2 + i);
      cabecalho += n;
    }
    return cabecalho + tamanho == b.size();
  }
  for (const char c : b) {
    const auto u = static_cast<unsigned char>(c);
    // Control bytes, tab included, rule the text out. Bytes from 0x80 up pass, as they occur in
    // both encodings.
    if (u < 0x20 || u == 0x7F) return false;
  }
  return true;
}

[[noreturn]] void FalhaSegredo(const QString& motivo) {
  throw EOvDFeException(QStringLiteral("Segredo do arquivo de configuração: ") + motivo);
}
}  // namespace

QString CifrarSegredoIni(const QByteArray& segredo, const QByteArray& chave) {
  // An empty secret is saved as empty text and needs no key.
  if (segredo.isEmpty()) return {};
  if (chave.isEmpty())
    FalhaSegredo(QStringLiteral("informe a chave de criptografia (ChaveCryptINI) para gravá-lo protegido."));
  // Salt and IV are drawn anew for each call, so saving the same secret twice gives different
  // texts. Both are stored with the value, because reading needs them.
  QByteArray sal(kSal, '\0'), iv(kIv, '\0');
  unsigned char k[32];
  if (RAND_bytes(reinterpret_cast<unsigned char*>(sal.data()), kSal) != 1 ||
      RAND_bytes(reinterpret_cast<unsigned char*>(iv.data()), kIv) != 1 || !Derivar(chave, sal, k))
    FalhaSegredo(QStringLiteral("não foi possível protegê-lo."));
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  QByteArray cifrado(segredo.size() + 16, '\0'), tag(kTag, '\0');
  int n = 0, f = 0;
  // The chain stops at the first failure. The tag can be fetched only after the final step, which
  // completes it.
  const bool ok = ctx &&
                  EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, k,
                                     reinterpret_cast<unsigned char*>(iv.data())) == 1 &&
                  EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(cifrado.data()), &n,
                                    reinterpret_cast<const unsigned char*>(segredo.constData()),
                                    static_cast<int>(segredo.size())) == 1 &&
                  EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(cifrado.data()) + n, &f) == 1 &&
                  EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTag, tag.data()) == 1;
  EVP_CIPHER_CTX_free(ctx);
  // Wiped before the check below, because that one may throw.
  OPENSSL_cleanse(k, sizeof k);
  if (!ok) FalhaSegredo(QStringLiteral("não foi possível protegê-lo."));
  cifrado.resize(n + f);
  // The order salt, IV, tag, ciphertext is what DecifrarSegredoIni cuts apart. A secret of 10
  // bytes makes 54 bytes, which are 72 Base64 characters after the prefix.
  return kPrefixo + QString::fromLatin1((sal + iv + tag + cifrado).toBase64());
}

// Accepts a protected value, an older scrambled one or plain text, and reports which it was
// through forma when that is not null. Only a protected value can make it throw; empty text gives
// Vazio and no bytes.
QByteArray DecifrarSegredoIni(const QString& texto, const QByteArray& chave, TConteudoSegredo conteudo,
                              TFormaSegredo* forma) {
  TFormaSegredo lida = TFormaSegredo::Vazio;
  QByteArray claro;
  if (texto.startsWith(kPrefixo)) {
    lida = TFormaSegredo::Protegido;
    if (chave.isEmpty())
      FalhaSegredo(
          QStringLiteral("ele está protegido e a chave de criptografia (ChaveCryptINI) não foi informada."));
    const QByteArray bruto = QByteArray::fromBase64(texto.mid(kPrefixo.size()).toLatin1());
    // Less than 44 bytes cannot hold salt, IV and tag. Exactly 44 would be an empty ciphertext.
    bool ok = bruto.size() >= kSal + kIv + kTag;
    unsigned char k[32];
    if (ok) ok = Derivar(chave, bruto.left(kSal), k);
    if (ok) {
      const QByteArray iv = bruto.mid(kSal, kIv), tag = bruto.mid(kSal + kIv, kTag);
      const QByteArray cifrado = bruto.mid(kSal + kIv + kTag);
      EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
      claro = QByteArray(cifrado.size() + 16, '\0');
      int n = 0, f = 0;
      // The tag is set before the final step, which compares it with the data. The bytes in claro
      // count only if that step succeeds; otherwise the exception below keeps them from the
      // caller.
      ok = ctx &&
           EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, k,
                              reinterpret_cast<const unsigned char*>(iv.constData())) == 1 &&
           EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(claro.data()), &n,
                             reinterpret_cast<const unsigned char*>(cifrado.constData()),
                             static_cast<int>(cifrado.size())) == 1 &&
           EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTag, const_cast<char*>(tag.constData())) == 1 &&
           EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(claro.data()) + n, &f) == 1;
      EVP_CIPHER_CTX_free(ctx);
      OPENSSL_cleanse(k, sizeof k);
      claro.resize(n + f);
    }
    // A wrong key and altered data fail the same tag check, so one message covers both.
    if (!ok)
      FalhaSegredo(
          QStringLiteral("ele não confere com a chave de criptografia (ChaveCryptINI) ou está danificado."));
  } else if (!texto.isEmpty()) {
    // Older files: Base64 of the XOR scramble under the key (of the value itself without a key).
    // Anything else, or what does not give a secret of the kind expected, is the value itself,
    // typed into the file by hand.
    QByteArray dados;
    // An XOR scramble is undone by applying it again, so the same routine serves for reading.
    if (Base64Canonico(texto, dados)) claro = chave.isEmpty() ? dados : EmbaralharComChave(dados, chave);
    // Plain text can look like Base64 by chance. Without a key, abcd decodes to 69 B7 1D; the last
    // is a control byte, so the value is taken as the text abcd itself.
    if (!claro.isEmpty() && ConteudoValido(claro, conteudo)) {
      lida = TFormaSegredo::Embaralhado;
    } else {
      lida = TFormaSegredo::Simples;
      claro = texto.toUtf8();
    }
  }
  if (forma) *forma = lida;
  return claro;
}
