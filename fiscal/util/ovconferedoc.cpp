// Boolean wrappers of the document validator.
#include "fiscal/util/ovconfere.h"
#include "fiscal/util/ovvalidador.h"

// Each wrapper discards the text of its Erro function and reports only whether it was empty, so a
// caller that has to show the reason calls the Erro function itself.
bool CNPJCorreto(const QString& cnpj) { return ErroCNPJ(cnpj).isEmpty(); }
bool CPFCorreto(const QString& cpf) { return ErroCPF(cpf).isEmpty(); }
bool CPFouCNPJCorreto(const QString& documento) { return ErroCPFouCNPJ(documento).isEmpty(); }
bool GTINCorreto(const QString& gtin) { return ErroGTIN(gtin).isEmpty(); }
bool PrefixoGTINCorreto(const QString& gtin) { return ErroPrefixoGTIN(gtin).isEmpty(); }
bool IECorreta(const QString& ie, const QString& uf) { return ErroIE(ie, uf).isEmpty(); }
