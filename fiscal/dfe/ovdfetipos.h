#pragma once
// Exception class and digest kind of the DF-e engine, shared with the fiscal helpers.
#if __has_include("fiscal/util/ovdfeexception.h")
#include "fiscal/util/ovdfeexception.h"
#else
#include "fiscal/util/excecoes.h"

class EOvDFeException : public EOvException {
 public:
  using EOvException::EOvException;
};

class EOvDFeExceptionNoPrivateKey : public EOvDFeException {
 public:
  using EOvDFeException::EOvDFeException;
};

enum TSSLDgst { dgstMD2, dgstMD4, dgstMD5, dgstRMD160, dgstSHA, dgstSHA1, dgstSHA256, dgstSHA512 };
#endif
