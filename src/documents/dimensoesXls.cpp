/*
 * Counts the cells an .xls workbook's sheets declare, without loading the workbook.
 * ArquivoComposto::abrir reads the compound file header and builds the sector allocation table. It
 * then finds the workbook stream, which it reads from the main sectors or, when small, copies
 * whole out of the mini stream. celulasDeclaradasXls walks the stream's records with ler. It first
 * collects each sheet's start offset from the globals, then reads the first dimensions record of
 * each sheet. The ArquivoComposto must be opened before ler or tamanho give anything.
 */
#include "documents/dimensoesXls.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>

#include <vector>

namespace {

// Table entry that ends a chain; cadeia stops on it.
constexpr quint32 kFimDaCadeia = 0xFFFFFFFE;
// Table entries above this value are markers rather than sector numbers, so they are never
// followed or stored as sectors.
constexpr quint32 kMaiorSetor = 0xFFFFFFFA;

quint16 u16(const QByteArray &b, qsizetype i)
{
    return qFromLittleEndian<quint16>(b.constData() + i);
}

quint32 u32(const QByteArray &b, qsizetype i)
{
    return qFromLittleEndian<quint32>(b.constData() + i);
}

// The compound file around a workbook, enough of it to read one stream at
// any offset: the sector allocation table and the stream's chain. Every
// chain is checked for loops and for sectors past the file's end.
class ArquivoComposto
{
public:
    explicit ArquivoComposto(const QString &caminho) : mArquivo(caminho) {}

    bool abrir()
    {
        if (!mArquivo.open(QIODevice::ReadOnly))
            return false;
        const QByteArray cabecalho = mArquivo.read(512);
        if (cabecalho.size() < 512 || !cabecalho.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")))
            return false;
        // The sector size is a power of two; only shifts 9 and 12 are accepted, giving 512- or
        // 4096-byte sectors.
        const quint16 deslocamento = u16(cabecalho, 0x1E);
        if (deslocamento != 9 && deslocamento != 12)
            return false;
        mSetor = qint64(1) << deslocamento;
        // Sector count rounded up from the file size: a 1536-byte file with 512-byte sectors gives
        // 3. lerSetor rejects any sector number at or above it.
        mSetores = (mArquivo.size() + mSetor - 1) / mSetor;
        mDeslocamentoMini = u16(cabecalho, 0x20);
        // A mini sector larger than a main sector would make the mini-stream offsets in
        // abrirFluxoDoLivro span sectors.
        if (mDeslocamentoMini > deslocamento)
            return false;
        // Streams smaller than this size live in the mini stream.
        mCorteMini = u32(cabecalho, 0x38);

        // The table's sectors: 109 in the header, the rest in a chain of
        // sectors whose last entry names the next one.
        std::vector<quint32> setoresDaTabela;
        for (int i = 0; i < 109; ++i) {
            const quint32 s = u32(cabecalho, 0x4C + 4 * i);
            if (s <= kMaiorSetor)
                setoresDaTabela.push_back(s);
        }
        quint32 proximo = u32(cabecalho, 0x44);
        // The step count bounds a chain that loops back on itself: after more steps than the file
        // has sectors, the open fails.
        for (qint64 passos = 0; proximo <= kMaiorSetor; ++passos) {
            QByteArray s;
            if (passos > mSetores || !lerSetor(proximo, s))
                return false;
            // Each sector of this chain holds mSetor/4 entries, and the last one names the next
            // sector, so 512-byte sectors give 127 table sectors each.
            const int n = int(mSetor / 4) - 1;
            for (int i = 0; i < n; ++i) {
                const quint32 t = u32(s, 4 * i);
                if (t <= kMaiorSetor)
                    setoresDaTabela.push_back(t);
            }
            proximo = u32(s, 4 * n);
        }
        // A table longer than the file's own sector count cannot be real and is rejected before it
        // is read.
        if (qint64(setoresDaTabela.size()) > mSetores)
            return false;
        mTabela.reserve(setoresDaTabela.size() * size_t(mSetor / 4));
        for (quint32 s : setoresDaTabela) {
            QByteArray b;
            if (!lerSetor(s, b))
                return false;
            for (qint64 i = 0; i < mSetor; i += 4)
                mTabela.push_back(u32(b, i));
        }
        return abrirFluxoDoLivro(u32(cabecalho, 0x30), u32(cabecalho, 0x3C));
    }

    // `n` bytes of the workbook stream from `de`; fewer at its end.
    QByteArray ler(qint64 de, qint64 n)
    {
        // An empty result stands for any offset or length outside the stream.
        QByteArray saida;
        if (de < 0 || n <= 0 || de >= mTamanho)
            return saida;
        // Example: a 1000-byte stream read at 900 for 400 returns 100 bytes.
        n = qMin(n, mTamanho - de);
        if (mMini)
            return mConteudoMini.mid(de, n);
        // With 512-byte sectors, de = 1000 gives chain index 1 and offset 488, so at most 24 bytes
        // come from that sector before the next one.
        while (n > 0) {
            const qint64 indice = de / mSetor;
            const qint64 dentro = de % mSetor;
            const qint64 quantos = qMin(n, mSetor - dentro);
            QByteArray s;
            // A chain shorter than the declared size, or a sector that can't be read, ends the
            // copy early with what was gathered.
            if (indice >= qint64(mCadeia.size()) || !lerSetor(mCadeia[size_t(indice)], s))
                return saida;
            saida += s.mid(dentro, quantos);
            de += quantos;
            n -= quantos;
        }
        return saida;
    }

    qint64 tamanho() const { return mTamanho; }

private:
    bool lerSetor(quint32 s, QByteArray &saida)
    {
        // Sector s sits after the 512-byte header block, so it starts at (s + 1) × mSetor.
        if (qint64(s) >= mSetores || !mArquivo.seek((qint64(s) + 1) * mSetor))
            return false;
        saida = mArquivo.read(mSetor);
        return saida.size() == mSetor;
    }

    // Follows the table from inicio until the end marker. It fails on an entry outside the table,
    // and on a chain longer than the table, which can only be a loop.
    bool cadeia(quint32 inicio, const std::vector<quint32> &tabela, std::vector<quint32> &saida) const
    {
        saida.clear();
        for (quint32 s = inicio; s != kFimDaCadeia;) {
            if (s >= tabela.size() || saida.size() >= tabela.size())
                return false;
            saida.push_back(s);
            s = tabela[s];
        }
        return true;
    }

    // Finds "Workbook" (or "Book", the older name) in the directory.
    bool abrirFluxoDoLivro(quint32 diretorio, quint32 tabelaMini)
    {
        std::vector<quint32> setores;
        if (!cadeia(diretorio, mTabela, setores))
            return false;
        quint32 inicioMini = kFimDaCadeia;
        qint64 tamanhoMini = 0;
        bool achou = false;
        for (size_t i = 0; i < setores.size() && !achou; ++i) {
            QByteArray s;
            if (!lerSetor(setores[i], s))
                return false;
            // Directory entries are 128 bytes each, so a 512-byte sector holds four.
            for (qint64 e = 0; e + 128 <= mSetor; e += 128) {
                const QByteArray entrada = s.mid(e, 128);
                const int tipo = quint8(entrada[0x42]);
                // The name length is in bytes and counts a terminating character. Capping it at 64
                // and halving it minus one gives at most 31 UTF-16 characters.
                const quint16 bytesDoNome = qMin<quint16>(u16(entrada, 0x40), 64);
                const QString nome = QString::fromUtf16(reinterpret_cast<const char16_t *>(entrada.constData()),
                                                        qMax(0, bytesDoNome / 2 - 1));
                const quint32 inicio = u32(entrada, 0x74);
                const qint64 tamanho = u32(entrada, 0x78);
                // The type-5 entry gives where the mini stream starts and how long it is. It is
                // only known here if that entry comes before the workbook's, because the scan
                // stops at the workbook.
                if (tipo == 5) {
                    inicioMini = inicio;
                    tamanhoMini = tamanho;
                } else if (tipo == 2 && (nome == u"Workbook" || nome == u"Book")) {
                    mInicio = inicio;
                    mTamanho = tamanho;
                    achou = true;
                    break;
                }
            }
        }
        if (!achou)
            return false;
        // A stream at or above the cut-off is read sector by sector through the main table.
        if (mTamanho >= mCorteMini)
            return cadeia(mInicio, mTabela, mCadeia);

        // A small stream lives in the mini stream, in sectors of its own
        // table; it is read whole (it is under the cut-off, 4 KiB).
        mMini = true;
        std::vector<quint32> setoresDaTabelaMini;
        std::vector<quint32> setoresDoMini;
        // Both the mini table and the mini stream's own sectors are chains in the main table.
        if (!cadeia(tabelaMini, mTabela, setoresDaTabelaMini) || !cadeia(inicioMini, mTabela, setoresDoMini))
            return false;
        std::vector<quint32> tabelaDoMini;
        for (quint32 s : setoresDaTabelaMini) {
            QByteArray b;
            if (!lerSetor(s, b))
                return false;
            for (qint64 i = 0; i < mSetor; i += 4)
                tabelaDoMini.push_back(u32(b, i));
        }
        std::vector<quint32> cadeiaMini;
        if (!cadeia(mInicio, tabelaDoMini, cadeiaMini))
            return false;
        // With a shift of 6, mini sectors are 64 bytes. Mini sector 10 then lies at offset 640,
        // which is main sector 1 of the mini stream at offset 128.
        const qint64 mini = qint64(1) << mDeslocamentoMini;
        for (quint32 m : cadeiaMini) {
            const qint64 deslocamento = qint64(m) * mini;
            // Each mini sector must lie wholly within the mini stream's declared size.
            if (deslocamento + mini > tamanhoMini)
                return false;
            const size_t indice = size_t(deslocamento / mSetor);
            QByteArray s;
            if (indice >= setoresDoMini.size() || !lerSetor(setoresDoMini[indice], s))
                return false;
            mConteudoMini += s.mid(deslocamento % mSetor, mini);
        }
        // The size is clamped to what was actually copied, so ler never slices past mConteudoMini.
        mTamanho = qMin<qint64>(mTamanho, mConteudoMini.size());
        return true;
    }

    QFile mArquivo;
    // Sector size in bytes, 512 or 4096 after abrir.
    qint64 mSetor = 512;
    // Sectors the file can hold, counting the header block.
    qint64 mSetores = 0;
    quint16 mDeslocamentoMini = 6;
    quint32 mCorteMini = 4096;
    // The sector allocation table: entry s names the sector that follows s.
    std::vector<quint32> mTabela;
    quint32 mInicio = kFimDaCadeia;
    qint64 mTamanho = 0;
    // Whether ler serves mConteudoMini instead of following mCadeia.
    bool mMini = false;
    // The workbook's sectors in stream order, used only when mMini is false.
    std::vector<quint32> mCadeia;
    QByteArray mConteudoMini;
};

constexpr quint16 kBof = 0x0809;
constexpr quint16 kFim = 0x000A;
// A globals record whose first four data bytes are the stream offset where a sheet's records
// begin.
constexpr quint16 kFolha = 0x0085;
constexpr quint16 kDimensoes = 0x0200;

} // namespace

// Returns -1 when the stream can't be opened or the globals end before their end record.
qint64 celulasDeclaradasXls(const QString &caminho)
{
    ArquivoComposto arquivo(caminho);
    if (!arquivo.abrir())
        return -1;

    // The workbook's globals name where each sheet's records start.
    std::vector<qint64> folhas;
    qint64 pos = 0;
    for (;;) {
        // Each record is a 4-byte header, type then data length, followed by its data; pos then
        // jumps over both.
        const QByteArray cabeca = arquivo.ler(pos, 4);
        if (cabeca.size() < 4)
            return -1;
        const quint16 tipo = u16(cabeca, 0);
        const quint16 tamanho = u16(cabeca, 2);
        if (tipo == kFim)
            break;
        if (tipo == kFolha) {
            const QByteArray dados = arquivo.ler(pos + 4, 4);
            if (dados.size() < 4)
                return -1;
            folhas.push_back(u32(dados, 0));
        }
        pos += 4 + tamanho;
    }

    // Each sheet's dimensions come among its first records.
    qint64 celulas = 0;
    for (qint64 inicio : folhas) {
        pos = inicio;
        // The record limit bounds the search in a sheet that has no dimensions record. A second
        // start-of-stream record means the records of another substream have begun.
        for (int registros = 0; registros < 4096; ++registros) {
            const QByteArray cabeca = arquivo.ler(pos, 4);
            if (cabeca.size() < 4)
                break;
            const quint16 tipo = u16(cabeca, 0);
            const quint16 tamanho = u16(cabeca, 2);
            if (tipo == kFim || (registros > 0 && tipo == kBof))
                break;
            if (tipo == kDimensoes) {
                const QByteArray d = arquivo.ler(pos + 4, tamanho);
                // A record of 14 bytes or more takes the 32-bit field at offset 4 times the 16-bit
                // field at 10. A shorter one of at least 10 bytes takes the 16-bit fields at 2 and
                // 6. For example, 100 and 5 give 500.
                if (d.size() >= 14)
                    celulas += qint64(u32(d, 4)) * u16(d, 10);
                else if (d.size() >= 10)
                    celulas += qint64(u16(d, 2)) * u16(d, 6);
                // Only the first dimensions record of a sheet counts, even one too short to add
                // anything.
                break;
            }
            pos += 4 + tamanho;
        }
    }
    return celulas;
}
