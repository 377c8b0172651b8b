#pragma once
// Shared state of one rule check: the note, the configuration, the reception time and the
// message list being built.
#include <QStringList>

#include "fiscal/nfe/rules/regras.h"

namespace nferegras {

struct Contexto {
  const TNFe& nfe;
  const TNFeRegrasConfig& config;
  TDateTime R;
  QStringList mensagens;

  void falha(bool condicao, const QString& mensagem) {
    if (condicao) mensagens << mensagem;
  }
  bool nfce() const { return nfe.Ide.modelo == 65; }
  bool nfe55() const { return nfe.Ide.modelo == 55; }
  bool v400() const { return nfe.infNFe.Versao() >= 4.0; }
};

bool vazio(const QString& s);   // blank: nothing after trimming
int digitos(const QString& s);  // how many digits the trimmed text keeps
int prefixoUF(int cMun);        // first two characters of the code, as a number

void regrasDosItens(Contexto& c);  // items, their totals
void regrasDosPagamentos(Contexto& c);

}  // namespace nferegras
