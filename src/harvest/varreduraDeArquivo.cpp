#include "harvest/varreduraDeArquivo.h"

#include "harvest/emails.h"
#include "harvest/textos.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr size_t kPaginaGrande = 2 * 1024 * 1024;

// A scan may read past its piece's end (an address runs at most 200 UTF-16
// units, 800 bytes, after its "@"), and an e-mail's left walk at most 100
// units (300 bytes) before its "@". These stay whatever the piece's size.
constexpr qint64 kFolga = 4 * 1024;
constexpr qint64 kContexto = 512;

inline bool ehLetraAscii(char c)
{
    return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}

} // namespace

char *memoriaGrande(char *atual, size_t tamanhoAtual, size_t tamanho)
{
    void *p = atual ? mremap(atual, tamanhoAtual, tamanho, MREMAP_MAYMOVE)
                    : mmap(nullptr, tamanho, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    madvise(p, tamanho, MADV_HUGEPAGE);
    return static_cast<char *>(p);
}

size_t emPaginasGrandes(size_t tamanho)
{
    return (tamanho + kPaginaGrande - 1) / kPaginaGrande * kPaginaGrande;
}

LeitorDeBytes::LeitorDeBytes(int descritor, qint64 tamanho)
    : mDescritor(descritor)
    , mTamanho(tamanho)
{
}

LeitorDeBytes::~LeitorDeBytes()
{
    if (mBuffer)
        munmap(mBuffer, mCapacidade);
}

bool LeitorDeBytes::ler(qint64 de, qint64 quantos, QByteArrayView &vista)
{
    quantos = qMax<qint64>(0, qMin(quantos, mTamanho - de));
    if (mCapacidade < static_cast<size_t>(quantos)) {
        const size_t nova = emPaginasGrandes(static_cast<size_t>(quantos));
        mBuffer = memoriaGrande(mBuffer, mCapacidade, nova);
        mCapacidade = nova;
    }
    qint64 lidos = 0;
    while (lidos < quantos) {
        const ssize_t r = ::pread(mDescritor, mBuffer + lidos, static_cast<size_t>(quantos - lidos),
                                  static_cast<off_t>(de + lidos));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        lidos += r;
    }
    vista = QByteArrayView(mBuffer, quantos);
    return true;
}

// Pieces end right after their last "@", so every scan starts where the
// whole file's scan would have its base.
bool emailsDaMetade(LeitorDeBytes &leitor, qint64 de, qint64 ate,
                    const std::function<void(QByteArrayView)> &aoEncontrar, const BlocosDeVarredura &blocos)
{
    qint64 base = de;
    qint64 verificado = de;
    while (verificado < ate) {
        // After a stretch without any "@", only its last bytes are read
        // again: the left walk never reaches further back.
        const qint64 inicio = qMax(base, verificado - kContexto);
        QByteArrayView v;
        if (!leitor.ler(inicio, verificado - inicio + blocos.pedaco + kFolga, v))
            return false;
        const qint64 limite = qMin(verificado + blocos.pedaco, ate);
        qint64 fim = limite;
        bool terminaEmArroba = false;
        if (limite < ate) {
            const void *arroba = memrchr(v.data() + (verificado - inicio), '@',
                                         static_cast<size_t>(limite - verificado));
            if (arroba) {
                fim = inicio + (static_cast<const char *>(arroba) - v.data()) + 1;
                terminaEmArroba = true;
            } else {
                // No "@" at all: cut before a character's first byte.
                while (fim > verificado && (v[fim - inicio] & 0xC0) == 0x80)
                    --fim;
                if (fim == verificado)
                    return false;
            }
        }
        if (!ehUtf8Valido(v.sliced(verificado - inicio, fim - verificado)))
            return false;
        getEmailsUtf8(v, 0, fim - inicio, aoEncontrar);
        if (terminaEmArroba)
            base = fim;
        verificado = fim;
    }
    return true;
}

// Pieces end before a letter, where no run of digits can cross.
bool telefonesDaMetade(LeitorDeBytes &leitor, qint64 de, qint64 ate, ColetaDeTelefones &coleta,
                       const BlocosDeVarredura &blocos)
{
    qint64 verificado = de;
    while (verificado < ate) {
        QByteArrayView v;
        if (!leitor.ler(verificado, blocos.pedaco + kFolga, v))
            return false;
        const qint64 limite = qMin(verificado + blocos.pedaco, ate);
        qint64 fim = limite;
        if (limite < ate) {
            qsizetype letra = limite - verificado - 1;
            while (letra > 0 && !ehLetraAscii(v[letra]))
                --letra;
            if (letra == 0)
                return false;
            fim = verificado + letra;
        }
        if (!ehUtf8Valido(v.first(fim - verificado)))
            return false;
        coleta.varrer(v, 0, fim - verificado);
        verificado = fim;
    }
    return true;
}

// The cut falls on an ASCII byte, so each half is whole UTF-8 when the file is.
qint64 pontoDeCorte(LeitorDeBytes &leitor, qint64 n, bool emails, const BlocosDeVarredura &blocos)
{
    if (n <= blocos.dividirAcimaDe)
        return n;
    for (qint64 de = n / 2; de < n; de += blocos.pedaco) {
        QByteArrayView v;
        if (!leitor.ler(de, blocos.pedaco, v))
            return -1;
        for (qsizetype i = 0; i < v.size(); ++i) {
            if (emails ? v[i] == '@' : ehLetraAscii(v[i]))
                return de + i + (emails ? 1 : 0);
        }
    }
    return n;
}
