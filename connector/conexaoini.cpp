#include "connector/conexaoini.h"

#include <QFile>
#include <QStringDecoder>
#include <optional>

#include "base/ansi.h"
#include "base/excecoes.h"
#include "base/ovinifile.h"
#include "connector/deccipher.h"
#include "connector/dechash.h"
#include "connector/protegememoria.h"

namespace conexao {

namespace {

QString ComBarraFinal(const QString& pasta) {
  return pasta.isEmpty() || pasta.endsWith(QLatin1Char('/')) ? pasta : pasta + QLatin1Char('/');
}

}  // namespace

QString BancoPadrao(const QString& pastaPrograma) {
  return ComBarraFinal(pastaPrograma) + QStringLiteral("dados/comercial.fdb");
}

QString ArquivoConexao(const QString& pastaPrograma) {
  return ComBarraFinal(pastaPrograma) + QLatin1String(kArquivoConexao);
}

}  // namespace conexao

namespace {

constexpr int kTamanhoChave = 56;

// The cipher with its key derived from the passphrase; each text starts from the start vector.
class CifraConexao {
 public:
  explicit CifraConexao(const QString& frase) {
    QByteArray dados = ConverterParaAnsi(frase);
    QByteArray chave = THash_SHA1().KDFx(dados, conexao::SementeCifra(), kTamanhoChave, 1);
    cifra_.Init(chave);
    conexao::ProtegeBytes(chave);
    conexao::ProtegeBytes(dados);
  }
  TCipher_Blowfish& operator*() { return cifra_; }
  TCipher_Blowfish* operator->() { return &cifra_; }

 private:
  TCipher_Blowfish cifra_;
};

// The file's bytes are kept in their code page: UTF-8 when they read as UTF-8 with some
// non-ASCII text, else Windows-1252 (the code page of files written on Windows).
TOvIniFile::Codificacao CodificacaoDoArquivo(const QString& arquivo) {
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly)) return TOvIniFile::Codificacao::Ansi;
  const QByteArray bytes = f.readAll();
  bool ascii = true;
  for (const char c : bytes)
    if (static_cast<unsigned char>(c) > 0x7F) {
      ascii = false;
      break;
    }
  if (ascii) return TOvIniFile::Codificacao::Ansi;
  QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  (void)dec.decode(bytes);
  return dec.hasError() ? TOvIniFile::Codificacao::Ansi : TOvIniFile::Codificacao::Utf8;
}

// Loads the file; false when it exists but cannot be read (it must then not be rewritten,
// or its other keys would be lost).
bool Carrega(TOvIniFile& ini, const QString& arquivo) {
  return ini.LoadFromFile(arquivo) || !QFile::exists(arquivo);
}

// The meaningful lines of an INI text, in the form the INI store writes them.
QStringList LinhasNormalizadas(const QString& texto) {
  QStringList r;
  for (QString linha : texto.split(QLatin1Char('\n'))) {
    linha = linha.trimmed();
    if (linha.isEmpty()) continue;
    const qsizetype eq = linha.indexOf(QLatin1Char('='));
    if (linha.startsWith(QLatin1Char('[')) && linha.endsWith(QLatin1Char(']')))
      linha = QLatin1Char('[') + linha.mid(1, linha.size() - 2).trimmed() + QLatin1Char(']');
    else if (eq >= 0)
      linha = linha.left(eq).trimmed() + QLatin1Char('=') + linha.mid(eq + 1).trimmed();
    r << linha;
  }
  return r;
}

// Whether rewriting the file from the INI store keeps everything it holds. A file with
// comments, text outside sections, lines that are not key=value or repeated keys (an
// arbitrary text file picked for import, say) would lose lines, so it is not rewritten.
bool RegravacaoPreserva(const TOvIniFile& ini, const QString& arquivo) {
  QFile f(arquivo);
  if (!f.exists()) return true;
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = f.readAll();
  QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString texto = dec.decode(bytes);
  if (dec.hasError()) texto = AnsiParaTexto(bytes);
  if (texto.startsWith(QChar(0xFEFF))) texto.remove(0, 1);
  return LinhasNormalizadas(texto) == LinhasNormalizadas(ini.Text());
}

bool Salva(const TOvIniFile& ini, const QString& arquivo) {
  return ini.SaveToFile(arquivo, CodificacaoDoArquivo(arquivo));
}

}  // namespace

namespace {

// The cipher's steps on one text, from its start vector (one key set-up may serve many texts).
QString CifraCom(CifraConexao& cifra, const QByteArray& plano) {
  if (plano.isEmpty()) return {};
  cifra->Done();
  QByteArray cifrado = cifra->Encode(plano);
  const QString texto = QString::fromLatin1(TFormat_HEX::Encode(cifrado));
  conexao::ProtegeBytes(cifrado);
  return texto;
}

QByteArray DecifraCom(CifraConexao& cifra, const QString& cifrado) {
  if (cifrado.isEmpty()) return {};
  std::optional<QByteArray> bytes = TFormat_HEX::Decode(cifrado);
  if (!bytes || bytes->isEmpty()) return {};
  cifra->Done();
  QByteArray plano = cifra->Decode(*bytes);
  conexao::ProtegeBytes(*bytes);
  return plano;
}

QString CifraTextoCom(CifraConexao& cifra, const QString& texto) {
  QByteArray plano = ConverterParaAnsi(texto);
  const QString r = CifraCom(cifra, plano);
  conexao::ProtegeBytes(plano);
  return r;
}

QString DecifraTextoCom(CifraConexao& cifra, const QString& cifrado) {
  QByteArray plano = DecifraCom(cifra, cifrado);
  const QString r = AnsiParaTexto(plano);
  conexao::ProtegeBytes(plano);
  return r;
}

}  // namespace

QString Cifra(const QByteArray& plano, const QString& frase) {
  if (plano.isEmpty()) return {};
  CifraConexao cifra(frase);
  return CifraCom(cifra, plano);
}

QByteArray Decifra(const QString& cifrado, const QString& frase) {
  if (cifrado.isEmpty()) return {};
  CifraConexao cifra(frase);
  return DecifraCom(cifra, cifrado);
}

QString CifraTexto(const QString& texto, const QString& frase) {
  QByteArray plano = ConverterParaAnsi(texto);
  const QString r = Cifra(plano, frase);
  conexao::ProtegeBytes(plano);
  return r;
}

QString DecifraTexto(const QString& cifrado, const QString& frase) {
  QByteArray plano = Decifra(cifrado, frase);
  const QString r = AnsiParaTexto(plano);
  conexao::ProtegeBytes(plano);
  return r;
}

QString LeIniConexao(const QString& arquivo, const QString& secao, bool cifrado, const QString& chave,
                     const QString& padrao, bool* gravou, const QString& frase) {
  return LeIniConexao(arquivo, secao, cifrado, TChavesIni{{chave, padrao}}, gravou, frase).constFirst();
}

QStringList LeIniConexao(const QString& arquivo, const QString& secao, bool cifrado, const TChavesIni& chaves,
                         bool* gravou, const QString& frase) {
  if (gravou) *gravou = true;
  TOvIniFile ini;
  // A missing file reads as empty; the defaults are written back only when that loses nothing.
  const bool regravavel = Carrega(ini, arquivo) && RegravacaoPreserva(ini, arquivo);
  std::optional<CifraConexao> cifra;
  if (cifrado) cifra.emplace(frase);
  QStringList valores;
  bool mudou = false;
  for (const auto& [chave, padrao] : chaves) {
    QString valor;
    if (cifrado) {
      const QString nome = CifraTextoCom(*cifra, chave);
      valor = DecifraTextoCom(*cifra, ini.ReadString(secao, nome));
      if (valor.isEmpty()) {
        const QString guardado = CifraTextoCom(*cifra, padrao);
        ini.WriteString(secao, nome, guardado);
        valor = DecifraTextoCom(*cifra, guardado);
        mudou = true;
      }
    } else {
      valor = ini.ReadString(secao, chave);
      if (valor.isEmpty()) {
        ini.WriteString(secao, chave, padrao);
        valor = padrao;
        mudou = true;
      }
    }
    valores << valor;
  }
  if (mudou) {
    const bool ok = regravavel && Salva(ini, arquivo);
    if (gravou) *gravou = ok;
  }
  return valores;
}

void GravaIniConexao(const QString& arquivo, const QString& secao, bool cifrado, const QString& chave,
                     const QString& valor, const QString& frase) {
  GravaIniConexao(arquivo, secao, cifrado, TValoresIni{{chave, valor}}, frase);
}

void GravaIniConexao(const QString& arquivo, const QString& secao, bool cifrado, const TValoresIni& valores,
                     const QString& frase) {
  TOvIniFile ini;
  if (!Carrega(ini, arquivo))
    throw EOvException(QStringLiteral("Não foi possível ler o arquivo de conexão \"%1\".").arg(arquivo));
  for (const auto& [chave, valor] : valores) {
    if (cifrado)
      ini.WriteString(secao, CifraTexto(chave, frase), CifraTexto(valor, frase));
    else
      ini.WriteString(secao, chave, valor);
  }
  if (!Salva(ini, arquivo))
    throw EOvException(QStringLiteral("Não foi possível gravar o arquivo de conexão \"%1\". "
                                      "Verifique se a pasta existe e permite gravação.")
                           .arg(arquivo));
}
