/*
 * Reads the workbook stream out of a compound file. lerFluxoDoLivro checks the header and gathers
 * the sectors that hold the allocation table. lerTabela then loads that table into mTabela.
 * lerFluxo follows the directory's chain to find the stream, and reads it either from regular
 * sectors or from the mini stream. mTabela must be filled before lerFluxo runs, because every
 * chain it follows, the mini ones included, starts in that table. All work goes through one QFile
 * that the object owns, and the file is closed when the object is destroyed.
 */
#include "documents/arquivoComposto.h"

#include <QByteArray>
#include <QFile>

#include <vector>

namespace {

// Marks the end of a chain in any allocation table that cadeia walks.
constexpr quint32 kFimDaCadeia = 0xFFFFFFFE;
// Entries above this are markers, not sector numbers, so the loops below skip them.
constexpr quint32 kMaiorSetor = 0xFFFFFFFA;

// The compound file around a workbook, enough of it to read its workbook
// stream: the sector allocation table, the directory and, for a small
// stream, the mini stream. Every chain is checked for loops and for sectors
// past the file's end.
class ArquivoComposto
{
public:
    explicit ArquivoComposto(const QString &caminho) : mArquivo(caminho) {}

    bool lerFluxoDoLivro(QByteArray &fluxo)
    {
        if (!mArquivo.open(QIODevice::ReadOnly))
            return false;
        const QByteArray cabecalho = mArquivo.read(512);
        if (cabecalho.size() < 512 || !cabecalho.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")))
            return false;
        const quint16 deslocamento = u16Le(cabecalho, 0x1E);
        // The only accepted shifts are 9 and 12, which give 512-byte or 4096-byte sectors.
        if (deslocamento != 9 && deslocamento != 12)
            return false;
        mSetor = qint64(1) << deslocamento;
        // Counts the file in whole sectors, rounding up and including the header, so a 1,300-byte
        // file with 512-byte sectors gives 3. Every sector number must be below this count.
        mSetores = (mArquivo.size() + mSetor - 1) / mSetor;
        mDeslocamentoMini = u16Le(cabecalho, 0x20);
        // A mini sector may not be larger than a regular sector, so in lerFluxo a mini sector
        // always fits inside one regular sector.
        if (mDeslocamentoMini > deslocamento)
            return false;
        mCorteMini = u32Le(cabecalho, 0x38);

        // The table's sectors: 109 in the header, the rest in a chain of
        // sectors whose last entry names the next one.
        std::vector<quint32> setoresDaTabela;
        for (int i = 0; i < 109; ++i) {
            const quint32 s = u32Le(cabecalho, 0x4C + 4 * i);
            if (s <= kMaiorSetor)
                setoresDaTabela.push_back(s);
        }
        quint32 proximo = u32Le(cabecalho, 0x44);
        // A chain of table sectors can't take more steps than the file has sectors, so a loop
        // fails instead of hanging.
        for (qint64 passos = 0; proximo <= kMaiorSetor; ++passos) {
            QByteArray s;
            if (passos > mSetores || !lerSetor(proximo, s))
                return false;
            // The last entry of each sector names the next sector. With 512-byte sectors that
            // leaves 127 entries, and the next sector is read at byte 508.
            const int n = int(mSetor / 4) - 1;
            for (int i = 0; i < n; ++i) {
                const quint32 t = u32Le(s, 4 * i);
                if (t <= kMaiorSetor)
                    setoresDaTabela.push_back(t);
            }
            proximo = u32Le(s, 4 * n);
        }
        // Caps how much lerTabela may read before it allocates anything.
        if (qint64(setoresDaTabela.size()) > mSetores)
            return false;
        if (!lerTabela(setoresDaTabela, mTabela))
            return false;
        return lerFluxo(u32Le(cabecalho, 0x30), u32Le(cabecalho, 0x3C), fluxo);
    }

private:
    bool lerSetor(quint32 s, QByteArray &saida)
    {
        // Sector s starts at (s + 1) × mSetor, because the header takes the first sector-sized
        // slot. A short read at the end of the file fails.
        if (qint64(s) >= mSetores || !mArquivo.seek((qint64(s) + 1) * mSetor))
            return false;
        saida = mArquivo.read(mSetor);
        return saida.size() == mSetor;
    }

    // An allocation table held in the given sectors.
    bool lerTabela(const std::vector<quint32> &setores, std::vector<quint32> &tabela)
    {
        tabela.reserve(setores.size() * size_t(mSetor / 4));
        QByteArray b;
        for (quint32 s : setores) {
            if (!lerSetor(s, b))
                return false;
            // Each sector adds mSetor / 4 entries, so there are 128 per 512-byte sector.
            for (qint64 i = 0; i < mSetor; i += 4)
                tabela.push_back(u32Le(b, i));
        }
        return true;
    }

    bool cadeia(quint32 inicio, const std::vector<quint32> &tabela, std::vector<quint32> &saida) const
    {
        saida.clear();
        for (quint32 s = inicio; s != kFimDaCadeia;) {
            // A chain can't be longer than the table has entries, so a loop ends here. A marker
            // value is never a valid index, so it fails the first test.
            if (s >= tabela.size() || saida.size() >= tabela.size())
                return false;
            saida.push_back(s);
            s = tabela[s];
        }
        return true;
    }

    // Finds "Workbook" (or "Book", the older name) in the directory and
    // reads it.
    bool lerFluxo(quint32 diretorio, quint32 tabelaMini, QByteArray &fluxo)
    {
        std::vector<quint32> setores;
        if (!cadeia(diretorio, mTabela, setores))
            return false;
        quint32 inicioMini = kFimDaCadeia;
        qint64 tamanhoMini = 0;
        quint32 inicio = kFimDaCadeia;
        qint64 tamanho = -1;
        // Stops scanning sectors once the stream is found, because tamanho is then 0 or more.
        for (size_t i = 0; i < setores.size() && tamanho < 0; ++i) {
            QByteArray s;
            if (!lerSetor(setores[i], s))
                return false;
            for (qint64 e = 0; e + 128 <= mSetor; e += 128) {
                const QByteArray entrada = s.mid(e, 128);
                const int tipo = quint8(entrada[0x42]);
                // The stored length counts bytes and includes the terminator. For "Workbook" it is
                // 18 bytes, which gives 18 / 2 − 1 = 8 characters. The cap of 64 keeps the read
                // inside the 128-byte entry.
                const quint16 bytesDoNome = qMin<quint16>(u16Le(entrada, 0x40), 64);
                const QString nome = QString::fromUtf16(reinterpret_cast<const char16_t *>(entrada.constData()),
                                                        qMax(0, bytesDoNome / 2 - 1));
                if (tipo == 5) {
                    inicioMini = u32Le(entrada, 0x74);
                    tamanhoMini = u32Le(entrada, 0x78);
                } else if (tipo == 2 && (nome == u"Workbook" || nome == u"Book")) {
                    inicio = u32Le(entrada, 0x74);
                    tamanho = u32Le(entrada, 0x78);
                    break;
                }
            }
        }
        if (tamanho < 0)
            return false;
        fluxo.clear();

        // A stream at or above the cut-off is held in regular sectors through the main table.
        if (tamanho >= mCorteMini) {
            std::vector<quint32> cadeiaDoFluxo;
            if (!cadeia(inicio, mTabela, cadeiaDoFluxo))
                return false;
            // Reserves no more than the chain can supply, whatever size the entry declares.
            fluxo.reserve(qMin<qint64>(tamanho, qint64(cadeiaDoFluxo.size()) * mSetor));
            QByteArray s;
            for (quint32 setor : cadeiaDoFluxo) {
                if (fluxo.size() >= tamanho)
                    break;
                if (!lerSetor(setor, s))
                    return false;
                // Trims the last sector to what is still needed. With 5,000 bytes and 512-byte
                // sectors, nine full sectors give 4,608 bytes and the tenth adds 392.
                fluxo += QByteArrayView(s).first(qMin<qint64>(mSetor, tamanho - fluxo.size()));
            }
            return true;
        }

        // A small stream lives in the mini stream, in sectors of its own
        // table (it is under the cut-off, 4 KiB).
        std::vector<quint32> setoresDaTabelaMini;
        std::vector<quint32> setoresDoMini;
        // The mini table and the mini stream are both chained through the main table.
        if (!cadeia(tabelaMini, mTabela, setoresDaTabelaMini) || !cadeia(inicioMini, mTabela, setoresDoMini))
            return false;
        std::vector<quint32> tabelaDoMini;
        std::vector<quint32> cadeiaMini;
        if (!lerTabela(setoresDaTabelaMini, tabelaDoMini) || !cadeia(inicio, tabelaDoMini, cadeiaMini))
            return false;
        const qint64 mini = qint64(1) << mDeslocamentoMini;
        for (quint32 m : cadeiaMini) {
            // Mini sector m sits at byte m × mini of the mini stream. With m = 10, mini = 64 and
            // 512-byte sectors, that is byte 640, which falls in the second mini-stream sector at
            // byte 128.
            const qint64 deslocamento = qint64(m) * mini;
            if (deslocamento + mini > tamanhoMini)
                return false;
            const size_t indice = size_t(deslocamento / mSetor);
            QByteArray s;
            if (indice >= setoresDoMini.size() || !lerSetor(setoresDoMini[indice], s))
                return false;
            fluxo += QByteArrayView(s).sliced(deslocamento % mSetor, mini);
        }
        // Whole mini sectors were appended, so the end of the last one is cut back to the declared
        // size.
        fluxo.truncate(tamanho);
        return true;
    }

    QFile mArquivo;
    qint64 mSetor = 512;
    qint64 mSetores = 0;
    quint16 mDeslocamentoMini = 6;
    quint32 mCorteMini = 4096;
    std::vector<quint32> mTabela;
};

} // namespace

bool lerFluxoDoLivro(const QString &caminho, QByteArray &fluxo)
{
    ArquivoComposto arquivo(caminho);
    return arquivo.lerFluxoDoLivro(fluxo);
}
