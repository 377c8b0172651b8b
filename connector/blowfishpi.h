#pragma once
// The initial P-array and S-boxes of Blowfish: the fractional hexadecimal digits of pi,
// in order (P[0] = 0x243F6A88 ...), computed once instead of being typed in.
#include <cstdint>

namespace conexao {

struct TabelasBlowfish {
  std::uint32_t P[18];
  std::uint32_t S[4][256];
};

const TabelasBlowfish& TabelasIniciaisBlowfish();

}  // namespace conexao
