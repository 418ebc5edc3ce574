#pragma once

#include "harvest/telefones.h"

#include <QByteArrayView>
#include <QtGlobal>

#include <cstddef>
#include <functional>
#include <thread>

// E-mails and phones of a UTF-8 file scanned straight from its bytes, piece
// by piece, each piece read into a small buffer and scanned while it is in
// the cache; a large file is split in two halves, one per thread.

// Memory asked for in huge pages. On some virtual machines the first touch
// of each small page costs microseconds, more than scanning the bytes it
// will hold, so large buffers are taken this way. Throws std::bad_alloc.
char *memoriaGrande(char *atual, size_t tamanhoAtual, size_t tamanho);
size_t emPaginasGrandes(size_t tamanho);

// How the file is cut. Pieces this long are read at a time; a file longer
// than `dividirAcimaDe` is split in two halves. Only the fuzzers change them,
// so short inputs reach every boundary.
struct BlocosDeVarredura {
    qint64 pedaco = 256 * 1024;
    qint64 dividirAcimaDe = 16 * 1024 * 1024;
};

// A file's bytes read at any offset into a buffer of its own: each half's
// thread has one over the same descriptor. Reading into a small buffer that
// stays in the cache beats mapping the file, whose page faults cost more
// than the scan on some machines.
class LeitorDeBytes
{
public:
    LeitorDeBytes(int descritor, qint64 tamanho);
    LeitorDeBytes(const LeitorDeBytes &) = delete;
    LeitorDeBytes &operator=(const LeitorDeBytes &) = delete;
    ~LeitorDeBytes();

    // The bytes [de, de + quantos), fewer at the file's end. False on a read
    // error or when the file became shorter.
    bool ler(qint64 de, qint64 quantos, QByteArrayView &vista);

private:
    int mDescritor;
    qint64 mTamanho;
    char *mBuffer = nullptr;
    size_t mCapacidade = 0;
};

// The e-mails of the file's bytes [de, ate), where `de` is the file's start
// or right after an "@". False at the first piece that is no UTF-8 or cannot
// be read; what was found is then void.
bool emailsDaMetade(LeitorDeBytes &leitor, qint64 de, qint64 ate,
                    const std::function<void(QByteArrayView)> &aoEncontrar, const BlocosDeVarredura &blocos = {});

// The phones of the file's bytes [de, ate), where `de` is the file's start or
// a letter. False at the first piece that is no UTF-8, cannot be read, or
// holds no letter to cut at.
bool telefonesDaMetade(LeitorDeBytes &leitor, qint64 de, qint64 ate, ColetaDeTelefones &coleta,
                       const BlocosDeVarredura &blocos = {});

// Where the halves of a file of `n` bytes meet: right after an "@" (e-mails)
// or at a letter (phones), where no part of a result can cross. `n` when the
// file is not split; -1 on a read error.
qint64 pontoDeCorte(LeitorDeBytes &leitor, qint64 n, bool emails, const BlocosDeVarredura &blocos = {});

// Runs `porMetade` on [0, corte) here and on [corte, n) on a second thread;
// true when both halves answered true. A file not split (corte == n) starts
// no thread: starting one can cost milliseconds.
template <typename PorMetade>
bool emDuasMetades(qint64 corte, qint64 n, PorMetade porMetade)
{
    if (corte >= n)
        return porMetade(0, n);
    bool segunda = true;
    std::thread ajudante([&] { segunda = porMetade(corte, n); });
    const bool primeira = porMetade(0, corte);
    ajudante.join();
    return primeira && segunda;
}
