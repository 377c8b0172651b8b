#pragma once
// The check that every downloaded update passes before it may run or open: a detached
// SHA-256 signature of the publisher (the file's name + ".sig" beside it on the server), made
// with the publisher's private key and verified against the public key of the deployment's
// "Chave Publica" setting.
#include <QString>

namespace zun::update {

enum class TResultadoAssinatura {
  Valida,
  SemChave,       // "Chave Publica" not set
  ChaveIlegivel,  // the key file cannot be read or holds no public key
  Invalida        // the signature is missing, unreadable or does not match the file
};

// The name of a file's signature ("ZunNfe.rar" -> "ZunNfe.rar.sig").
QString ArquivoAssinatura(const QString& arquivo);
// The temporary name a download is written to until its check ("ZunNfe.rar.parcial").
QString ArquivoParcial(const QString& arquivo);

// Verifies `arquivo` against the signature file `assinatura` with the PEM public key in
// `chavePublica` (a file path).
TResultadoAssinatura VerificaAssinatura(const QString& arquivo, const QString& assinatura,
                                        const QString& chavePublica);

// The operator's text for a refusal (empty for Valida).
QString MotivoRecusa(TResultadoAssinatura r);

// A finished download, written to ArquivoParcial(final) with its signature at
// ArquivoAssinatura(final): when the signature checks, it takes the final name (replacing one
// there) and true is returned. Otherwise the download is deleted (temporary, final and
// signature), *motivo gets the refusal and false is returned.
bool AceitaDownload(const QString& final, const QString& chavePublica, QString* motivo);

// The check at use of a file under its final name (it may have lain there since an earlier
// check): false, with the file and its signature deleted and *motivo set, when it fails.
bool ConfereAntesDoUso(const QString& final, const QString& chavePublica, QString* motivo);

// Deletes a download in every form: temporary, final and signature.
void ApagaDownload(const QString& final);

}  // namespace zun::update
