#pragma once
// Internal helpers of the enumeration units: the converter-pair definitions and the
// tables of printed wording (UTF-8 texts).
#include <QString>
#include <array>
#include <span>

#include "fiscal/util/enumeracoes.h"

#define ZUN_DEFINE_CONVERSORES(Tipo, ParaCodigo, CodigoPara, tabelaEscrita, tabelaLeitura)            \
  QString ParaCodigo(Tipo valor) { return ConverterEnumParaCodigo(valor, std::span(tabelaEscrita)); } \
  Tipo CodigoPara(bool& ok, const QString& codigo) {                                                  \
    return ConverterCodigoParaEnum(ok, codigo, std::span(tabelaLeitura));                             \
  }

template <typename E>
struct TParTexto {
  E valor;
  const char* texto;  // UTF-8
};

// The text paired with the value (the later pair wins); empty when there is none.
template <typename E, std::size_t N>
QString TextoDaTabela(E valor, std::span<const TParTexto<E>, N> tabela) {
  const char* achado = nullptr;
  for (const auto& par : tabela)
    if (par.valor == valor) achado = par.texto;
  return achado ? QString::fromUtf8(achado) : QString();
}
