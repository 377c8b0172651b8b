#pragma once
// Record rules of the text note: for each record id, the model group it fills and its
// fields in reading order (tag, type, property, layout versions).
#include <functional>
#include <vector>

#include "base/currency.h"
#include "fiscal/nfe/nfertxt.h"

namespace nfetxt {
constexpr int kSempre0 = 0, kSempre1 = 99999;

struct Campo {
  QString tag;
  TfisTipoCampo tipo;
  int vMin = kSempre0, vMax = kSempre1;  // layout versions (hundredths) that carry the field
  bool estrito = false;                  // an integer count: signs and punctuation fail
  std::function<void(void*, const QVariant&)> grava;
};

struct Regra {
  QStringList ids;
  std::function<void*(TNFe&)> alvo;
  std::vector<Campo> campos;
  std::function<bool(TNFe&, void*)> condicao = {};  // the rule runs only when it holds
  std::function<void(TNFe&, void*, const QString& id)> depois = {};
};

inline void atribuir(QString& d, const QVariant& v) { d = v.toString(); }
inline void atribuir(int& d, const QVariant& v) { d = v.toInt(); }
inline void atribuir(double& d, const QVariant& v) { d = v.toDouble(); }
inline void atribuir(Currency& d, const QVariant& v) { d = Currency::fromDouble(v.toDouble()); }
inline void atribuir(TDateTime& d, const QVariant& v) { d = TDateTime(v.toDouble()); }

struct Faixa {
  int vMin = kSempre0, vMax = kSempre1;
};
const Faixa kTodas{};
const Faixa antes310{kSempre0, 309}, ate310{kSempre0, 310}, desde310{310, kSempre1}, antes400{kSempre0, 399},
    desde400{400, kSempre1};

template <class S, class M>
Campo c(const char* tag, TfisTipoCampo t, M S::*m, Faixa f = kTodas) {
  return {QString::fromLatin1(tag), t, f.vMin, f.vMax, false, [m](void* a, const QVariant& v) {
            atribuir(static_cast<S*>(a)->*m, v);
          }};
}
// An integer count read strictly.
template <class S>
Campo n(const char* tag, int S::*m, Faixa f = kTodas) {
  Campo r = c(tag, tcInt, m, f);
  r.estrito = true;
  return r;
}
// A code read as text and turned into its enumeration (the first value when unknown).
template <class S, class E>
Campo e(const char* tag, E S::*m, E (*conv)(bool&, const QString&), Faixa f = kTodas) {
  return {QString::fromLatin1(tag), tcStr, f.vMin, f.vMax, false, [m, conv](void* a, const QVariant& v) {
            bool ok = false;
            static_cast<S*>(a)->*m = conv(ok, v.toString());
          }};
}

inline TDetCollectionItem& item(TNFe& nfe) { return *nfe.Det.Items(nfe.Det.Count() - 1); }
template <class T>
T* ultimo(TNFeColecao<T>& lista) {
  return lista.Items(lista.Count() - 1);
}

inline void paisPadrao(TNFe&, void* a, const QString&) {
  auto* end = static_cast<TEndereco*>(a);
  if (end->cPais == 0) {
    end->cPais = 1058;
    end->xPais = QStringLiteral("BRASIL");
  }
}

inline std::vector<Campo> camposLocal() {
  using L = TLocal;
  return {c("xLgr", tcStr, &L::xLgr),   c("nro", tcStr, &L::nro),
          c("xCpl", tcStr, &L::xCpl),   c("xBairro", tcStr, &L::xBairro),
          c("cMun", tcInt, &L::cMun),   c("xMun", tcStr, &L::xMun),
          c("UF", tcStr, &L::UF),       c("CEP", tcInt, &L::CEP),
          c("cPais", tcInt, &L::cPais), c("xPais", tcStr, &L::xPais),
          c("fone", tcStr, &L::fone),   c("email", tcStr, &L::Email),
          c("IE", tcStr, &L::IE)};
}

inline std::vector<Campo> camposEndereco() {
  using E = TEndereco;
  return {c("xLgr", tcStr, &E::xLgr),       c("nro", tcStr, &E::nro),   c("xCpl", tcStr, &E::xCpl),
          c("xBairro", tcStr, &E::xBairro), c("cMun", tcInt, &E::cMun), c("xMun", tcStr, &E::xMun),
          c("UF", tcStr, &E::UF),           c("CEP", tcInt, &E::CEP),   c("cPais", tcInt, &E::cPais),
          c("xPais", tcStr, &E::xPais),     c("fone", tcStr, &E::fone)};
}

std::vector<Regra> regrasIdentificacao();
std::vector<Regra> regrasItens();
std::vector<Regra> regrasImpostos();
std::vector<Regra> regrasFechamento();
}  // namespace nfetxt
