#pragma once
// Wiping of key material before its memory is given back.
#include <QByteArray>
#include <cstddef>

namespace conexao {

// Overwrites the bytes four times, with 0x55, 0xAA, 0xFF and finally 0x00, in a way the
// compiler may not drop.
void ProtegeMemoria(void* dados, std::size_t tamanho);
// The same over a byte array's own buffer (the array keeps its size, all zeros).
void ProtegeBytes(QByteArray& dados);

}  // namespace conexao
