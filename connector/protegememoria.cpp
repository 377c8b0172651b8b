/*
 * Overwrites memory through a volatile pointer, one whole pass per pattern, so that the stores are
 * really performed; a null pointer or an empty array returns at once.
 */
#include "connector/protegememoria.h"

namespace conexao {

void ProtegeMemoria(void* dados, std::size_t tamanho) {
  if (dados == nullptr) return;
  volatile unsigned char* p = static_cast<volatile unsigned char*>(dados);
  for (const unsigned char padrao : {0x55, 0xAA, 0xFF, 0x00}) {
    for (std::size_t i = 0; i < tamanho; ++i) p[i] = padrao;
  }
}

void ProtegeBytes(QByteArray& dados) {
  if (dados.isEmpty()) return;
  ProtegeMemoria(dados.data(), static_cast<std::size_t>(dados.size()));
}

}  // namespace conexao
