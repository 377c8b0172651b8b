#pragma once
// Exceptions of the fiscal-document layer and the digest kinds of the signing layer.
// Every error raised by the DF-e engine is an EOvDFeException or a descendant, so that a
// caller can catch the whole layer at once.
#include "base/excecoes.h"

class EOvDFeException : public EOvException {
 public:
  // The message passes through TextoNativo before it is stored.
  explicit EOvDFeException(const QString& message);
  // The message is stored as given.
  static EOvDFeException CreateDef(const QString& message);

 protected:
  struct SemTraducao {};
  EOvDFeException(SemTraducao, const QString& message);
};

// Raised by the engine for a certificate without a usable private key.
class EOvDFeExceptionNoPrivateKey : public EOvDFeException {
 public:
  using EOvDFeException::EOvDFeException;
};

// Exception of the NF-e component.
class EOvNFeException : public EOvDFeException {
 public:
  using EOvDFeException::EOvDFeException;
};

// Digest kind of the signing layer, in this order.
enum TSSLDgst { dgstMD2, dgstMD4, dgstMD5, dgstRMD160, dgstSHA, dgstSHA1, dgstSHA256, dgstSHA512 };
