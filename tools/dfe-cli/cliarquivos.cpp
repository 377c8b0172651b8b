/*
 * Resolves command-line paths, guards inputs against being overwritten and runs a callback over a
 * list of files. ParaCadaArquivoCli works out each output path and hands it to the callback, which
 * can write through GravarSaidaCli; an exception from there becomes an error line and code 1 for
 * that file alone. The message prefix is shared state, set for each file and cleared at the end.
 */
#include "cliarquivos.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "base/arquivoatomico.h"
#include "clicommand.h"
#include "fiscal/util/ovdfeexception.h"

// A closing line break yields one more, empty line: "a\r\nb\n" prints a, b and an empty line.
void LinhasCli(const QString& texto, bool erro) {
  for (const QString& l : QString(texto).replace(QLatin1String("\r\n"), QLatin1String("\n")).split('\n'))
    erro ? cliErr(l) : cliOut(l);
}

QString CaminhoCli(const QString& caminho) {
  return caminho.isEmpty() ? caminho : QDir::cleanPath(QFileInfo(caminho).absoluteFilePath());
}

bool MesmoArquivoCli(const QString& a, const QString& b) {
  auto canonico = [](const QString& c) {
    const QFileInfo fi(CaminhoCli(c));
    // Empty when the file does not exist yet; the cleaned absolute path is compared then.
    const QString real = fi.canonicalFilePath();
    return real.isEmpty() ? fi.absoluteFilePath() : real;
  };
  return canonico(a) == canonico(b);
}

void GravarSaidaCli(const QString& saida, const QByteArray& bytes, const QStringList& entradas) {
  // Must precede the write, which would replace the input.
  for (const QString& e : entradas)
    if (MesmoArquivoCli(saida, e))
      throw EOvDFeException(QStringLiteral("O arquivo de saída é o próprio arquivo de entrada (%1): nada foi "
                                           "gravado. Indique outro arquivo de saída.")
                                .arg(CaminhoCli(e)));
  QString erro;
  if (!GravarArquivoAtomico(CaminhoCli(saida), bytes, &erro))
    throw EOvDFeException(
        QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(CaminhoCli(saida), erro));
}

int ParaCadaArquivoCli(const QStringList& arquivos, const QString& pastaSaida,
                       const std::function<int(const QString& arquivo, const QString& saida)>& um) {
  if (!pastaSaida.isEmpty() && !QDir().mkpath(CaminhoCli(pastaSaida))) {
    cliErr(QStringLiteral("Não foi possível criar a pasta de saída ") + CaminhoCli(pastaSaida));
    return 1;
  }
  int resultado = 0;
  QSet<QString> nomes;
  for (const QString& arquivo : arquivos) {
    if (arquivos.size() > 1) PrefixoCli(arquivo + QStringLiteral(": "));
    int codigo = 0;
    QString saida;
    if (!pastaSaida.isEmpty()) {
      const QString nome = QFileInfo(arquivo).fileName();
      saida = QDir(CaminhoCli(pastaSaida)).filePath(nome);
      // a/n.xml and b/n.xml would both become n.xml in the folder, so the second never reaches the
      // callback.
      if (nomes.contains(nome)) {
        cliErr(QStringLiteral("outro arquivo de entrada tem o mesmo nome (%1): nada foi gravado").arg(nome));
        codigo = 1;
      }
      nomes.insert(nome);
    }
    if (codigo == 0) try {
        codigo = um(arquivo, saida);
      } catch (const EOvDFeException& e) {
        LinhasCli(e.Message(), true);
        codigo = 1;
      } catch (const std::exception& e) {
        cliErr(QString::fromUtf8(e.what()));
        codigo = 1;
      }
    // Keeps the highest code, so a later success cannot hide a failure: 0, 2, 1 gives 2.
    resultado = qMax(resultado, codigo);
  }
  PrefixoCli(QString());
  return resultado;
}
