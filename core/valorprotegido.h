#pragma once
// Protected values of the workstation: the secrets of the settings (passwords, tokens) are
// stored in the "AES1:" form under a key that lives outside the settings, in a key file of the
// workstation beside the workstation settings file, made at first use from 32 random bytes and
// readable by its owner only.
#include <QByteArray>
#include <QString>

namespace zun::protegido {

// The key file of the workstation ("chave-estacao.key" beside the workstation settings file).
QString ArquivoChave();
// The workstation key; the file is made at the first call when it does not exist. Raises
// EOvException when it cannot be read or made.
QByteArray ChaveEstacao();

// A stored value read back.
struct TLeitura {
  QString valor;           // the secret (empty when it could not be read)
  bool protegido = false;  // the stored text was in the protected form
  bool ilegivel = false;   // protected, but not with this workstation's key (or damaged)
};

// The protected text of a secret.
QString Protege(const QString& valor);
// Reads a stored text: the protected form is deciphered with the workstation key; any other
// text is the plain value as it stands.
TLeitura Le(const QString& armazenado);
// What to store for `valor` over the text stored now: the stored text itself when it already
// holds that value protected (so a second save writes the same bytes), or when it cannot be read
// and the operator typed nothing new (`valor` empty); else the value newly protected.
QString ParaGravar(const QString& armazenado, const QString& valor);

// The warning for a stored value that cannot be read, naming the setting.
QString AvisoIlegivel(const QString& nomeChave);

// Workstation settings holding a secret (below the workstation settings' key path `chave`).
// A plain value found there is rewritten protected at once; a missing one is written protected
// from `padrao`. `ilegivel`, when given, tells that the stored value could not be read (the
// stored text is kept).
QString LeSegredoEstacao(const QString& chave, const QString& nome, const QString& padrao = {},
                         bool* ilegivel = nullptr);
void GravaSegredoEstacao(const QString& chave, const QString& nome, const QString& valor);

}  // namespace zun::protegido
