// File settings of the configuration tree (folders of saved files) and the settings-file secrets.
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QDir>

#include "fiscal/dfe/ovconfiguracoes.h"
#include "fiscal/util/ovtexto.h"
#include "fiscal/util/ovxmlutil.h"

// ---- TOrdenacaoPath ----

QString TOrdenacaoPathItem::DisplayName() const {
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

TOrdenacaoPathItem& TOrdenacaoPath::Add() {
  FItens.emplace_back();
  return FItens.back();
}

// ---- TArquivosConf ----

static QString PastaPadrao(QString& campo, bool temDono, const QString& nome) {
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

QString TArquivosConf::IniServicos() const {
  if (FIniServicos.isEmpty() && fpConfiguracoes->TemDono())
    FIniServicos = PastaDoPrograma() + fpConfiguracoes->WebServices().ResourceName + QStringLiteral(".ini");
  return FIniServicos;
}

void TArquivosConf::SetSepararPorMes(bool valor) {
  FSepararPorMes = valor;
  if (!valor) FSepararPorDia = false;
}

void TArquivosConf::SetSepararPorDia(bool valor) {
  FSepararPorDia = valor;
  if (valor) FSepararPorMes = true;
}

void TArquivosConf::Assign(const TArquivosConf& de) {
  FPathSalvar = de.PathSalvar();
  FPathSchemas = de.PathSchemas();
  FIniServicos = de.IniServicos();
  Salvar = de.Salvar;
  AdicionarLiteral = de.AdicionarLiteral;
  SepararPorCNPJ = de.SepararPorCNPJ;
  SepararPorIE = de.SepararPorIE;
  SepararPorModelo = de.SepararPorModelo;
  SepararPorAno = de.SepararPorAno;
  SetSepararPorMes(de.SepararPorMes());
  SetSepararPorDia(de.SepararPorDia());
  DownloadDFe = de.DownloadDFe;
  OrdenacaoPath.Clear();
  for (int i = 0; i < de.OrdenacaoPath.Count(); ++i)
    OrdenacaoPath.Add().Item = de.OrdenacaoPath.Items(i).Item;
}

void TArquivosConf::GravarIni(TOvIniFile& ini) const {
  const QString s = fpConfiguracoes->SessaoIni();
  if (s.isEmpty()) return;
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
  SetSepararPorDia(ini.ReadBool(s, "SepararPorDia", FSepararPorDia));
  DownloadDFe.PathDownload = ini.ReadString(s, "Download.PathDownload", DownloadDFe.PathDownload);
  DownloadDFe.SepararPorNome = ini.ReadBool(s, "Download.SepararPorNome", DownloadDFe.SepararPorNome);
}

QString TArquivosConf::GetPath(const QString& aPath, const QString& aLiteral, const QString& cnpj,
                               const QString& ie, TDateTime data, const QString& modeloDescr) {
  QString dir = aPath.isEmpty() ? PathSalvar() : aPath;
  if (OrdenacaoPath.Count() == 0) {
    if (SepararPorCNPJ) OrdenacaoPath.Add().Item = opCNPJ;
    if (SepararPorIE) OrdenacaoPath.Add().Item = opIE;
    if (SepararPorModelo) OrdenacaoPath.Add().Item = opModelo;
    if (SepararPorAno || FSepararPorMes || FSepararPorDia) OrdenacaoPath.Add().Item = opData;
    if (AdicionarLiteral) OrdenacaoPath.Add().Item = opLiteral;
    // With every flag off the order is kept as "nothing", so that later flags do not change it.
    if (OrdenacaoPath.Count() == 0) OrdenacaoPath.Add().Item = opNenhum;
  }
  auto anexar = [&](const QString& x) { dir = ComBarraFinal(dir) + x; };
  for (int i = 0; i < OrdenacaoPath.Count(); ++i) {
    switch (OrdenacaoPath.Items(i).Item) {
      case opCNPJ: {
        QString n = ExtrairAlgarismos(cnpj);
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
        const TDateTime d = data.isNull() ? TDateTime::Now() : data;
        const QString ano = QString::number(d.Year()).rightJustified(4, QLatin1Char('0'));
        const QString mes = QString::number(d.Month()).rightJustified(2, QLatin1Char('0'));
        if (SepararPorAno) anexar(ano);
        if (FSepararPorMes) {
          anexar(SepararPorAno ? mes : ano + mes);
          if (FSepararPorDia) anexar(QString::number(d.Day()).rightJustified(2, QLatin1Char('0')));
        }
        break;
      }
      case opLiteral:
        if (!aLiteral.isEmpty() && !dir.endsWith(aLiteral)) anexar(aLiteral);
        break;
      case opNenhum:
        break;
    }
  }
  QDir().mkpath(dir);
  return dir;
}

QString TArquivosConf::GetPathDownload(const QString& xNome, const QString& cnpj, const QString& ie,
                                       TDateTime data) {
  if (DownloadDFe.PathDownload.isEmpty()) DownloadDFe.PathDownload = PathSalvar();
  QString base = DownloadDFe.PathDownload;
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
  if (AdicionarLiteral) dir = ComBarraFinal(dir) + TpEventoParaNome(tipoEvento);
  QDir().mkpath(dir);
  return dir;
}

// ---- settings-file secrets ----

namespace {
constexpr int kSal = 16, kIv = 12, kTag = 16, kIteracoes = 100000;
const QLatin1String kPrefixo("AES1:");

bool Derivar(const QByteArray& chave, const QByteArray& sal, unsigned char* saida) {
  return PKCS5_PBKDF2_HMAC(chave.constData(), static_cast<int>(chave.size()),
                           reinterpret_cast<const unsigned char*>(sal.constData()),
                           static_cast<int>(sal.size()), kIteracoes, EVP_sha256(), 32, saida) == 1;
}
}  // namespace

QString CifrarSegredoIni(const QByteArray& segredo, const QByteArray& chave) {
  if (chave.isEmpty() || segredo.isEmpty()) return {};
  QByteArray sal(kSal, '\0'), iv(kIv, '\0');
  RAND_bytes(reinterpret_cast<unsigned char*>(sal.data()), kSal);
  RAND_bytes(reinterpret_cast<unsigned char*>(iv.data()), kIv);
  unsigned char k[32];
  if (!Derivar(chave, sal, k)) return {};
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  QByteArray cifrado(segredo.size() + 16, '\0'), tag(kTag, '\0');
  int n = 0, f = 0;
  const bool ok = EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, k,
                                     reinterpret_cast<unsigned char*>(iv.data())) == 1 &&
                  EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(cifrado.data()), &n,
                                    reinterpret_cast<const unsigned char*>(segredo.constData()),
                                    static_cast<int>(segredo.size())) == 1 &&
                  EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(cifrado.data()) + n, &f) == 1 &&
                  EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTag, tag.data()) == 1;
  EVP_CIPHER_CTX_free(ctx);
  OPENSSL_cleanse(k, sizeof k);
  if (!ok) return {};
  cifrado.resize(n + f);
  return kPrefixo + QString::fromLatin1((sal + iv + tag + cifrado).toBase64());
}

QByteArray DecifrarSegredoIni(const QString& texto, const QByteArray& chave) {
  if (texto.isEmpty()) return {};
  if (!texto.startsWith(kPrefixo)) {
    // Older files: Base64 of the XOR scramble (or of the plain value when there was no key).
    const QByteArray dados = QByteArray::fromBase64(texto.toLatin1());
    return chave.isEmpty() ? dados : EmbaralharComChave(dados, chave);
  }
  const QByteArray bruto = QByteArray::fromBase64(texto.mid(kPrefixo.size()).toLatin1());
  if (chave.isEmpty() || bruto.size() < kSal + kIv + kTag) return {};
  const QByteArray sal = bruto.left(kSal), iv = bruto.mid(kSal, kIv), tag = bruto.mid(kSal + kIv, kTag);
  const QByteArray cifrado = bruto.mid(kSal + kIv + kTag);
  unsigned char k[32];
  if (!Derivar(chave, sal, k)) return {};
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  QByteArray claro(cifrado.size() + 16, '\0');
  int n = 0, f = 0;
  const bool ok =
      EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, k,
                         reinterpret_cast<const unsigned char*>(iv.constData())) == 1 &&
      EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(claro.data()), &n,
                        reinterpret_cast<const unsigned char*>(cifrado.constData()),
                        static_cast<int>(cifrado.size())) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTag, const_cast<char*>(tag.constData())) == 1 &&
      EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(claro.data()) + n, &f) == 1;
  EVP_CIPHER_CTX_free(ctx);
  OPENSSL_cleanse(k, sizeof k);
  if (!ok) return {};
  claro.resize(n + f);
  return claro;
}
