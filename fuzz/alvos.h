#pragma once

#include <cstddef>
#include <cstdint>

// One function per scan; each takes raw bytes. The fuzzers call them, and the
// test suite replays the inputs that once broke them.
namespace alvos {
void emails(const uint8_t *dados, size_t tamanho);
void telefones(const uint8_t *dados, size_t tamanho);
void palavras(const uint8_t *dados, size_t tamanho);
void padroes(const uint8_t *dados, size_t tamanho);
void decodificacao(const uint8_t *dados, size_t tamanho);
void mesclagem(const uint8_t *dados, size_t tamanho);
// The command line's piece-by-piece scan of a file's bytes.
void arquivo(const uint8_t *dados, size_t tamanho);
// The container readers: the bytes as a workbook and as a document of the
// zip + XML formats (.xlsx, .docx) and of the OpenDocument ones (.ods, .odt).
void ooxml(const uint8_t *dados, size_t tamanho);
void odf(const uint8_t *dados, size_t tamanho);
// The bytes as an .xls workbook: the compound file scan before the library.
void xls(const uint8_t *dados, size_t tamanho);
} // namespace alvos
