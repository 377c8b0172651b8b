#pragma once
// GS1 company prefixes: the ranges of the numbering organisations.
#include <QString>

struct GS1PrefixRange {
  int Low;
  int High;
  bool Restrito;     // restricted circulation or special use
  const char* Nome;  // the numbering organisation (UTF-8)
};

// The row of the first range holding the prefix, or nullptr.
const GS1PrefixRange* GS1FaixaDoPrefixo(int prefixo);
bool GS1PrefixoValido(int prefixo);
