/*
 * Reads and writes text files: a byte-order mark chooses UTF-8, UTF-16LE or UTF-16BE; without one,
 * the bytes are taken as UTF-8 and, when that fails, as Windows-1252, which cannot fail. Writing
 * repeats the mark the file had, and otherwise produces plain UTF-8, so a Windows-1252 file is
 * rewritten as UTF-8. lerArquivoTexto decodes a whole file at once. lerArquivoTextoEmPartes reads
 * a file in 4 MiB parts through one decoder and can be stopped between parts.
 */
#include "storage/arquivoTexto.h"

#include <QFile>

#include <utility>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F. The five unassigned
// bytes map to the C1 controls of the same value, as Windows itself does.
constexpr char16_t kCp1252Alto[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

// One QChar per byte, so the text has exactly bytes.size() characters and decoding cannot fail;
// bytes outside 0x80..0x9F keep their own value as the code point.
QString decodificarWindows1252(QByteArrayView bytes)
{
    QString texto(bytes.size(), Qt::Uninitialized);
    QChar *d = texto.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        d[i] = (b >= 0x80 && b <= 0x9F) ? QChar(kCp1252Alto[b - 0x80]) : QChar(b);
    }
    return texto;
}

namespace {

// The mark is stripped by hand; a U+FEFF right after it is text and stays.
constexpr auto kSemPularMarca = QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

QString decodificar(QStringConverter::Encoding enc, QByteArrayView bytes)
{
    QStringDecoder decoder(enc, kSemPularMarca);
    return decoder.decode(bytes);
}

} // namespace

const MarcaDeOrdem *marcaDeOrdem(QByteArrayView inicio)
{
    // The two arrays are parallel: bytes[i] is the mark of marcas[i], and only its first tamanho
    // bytes are compared. Input shorter than a mark matches none of them, and nullptr means no
    // mark.
    static const MarcaDeOrdem marcas[] = {
        {Codificacao::Utf8Bom, QStringConverter::Utf8, 3, "UTF-8"},
        {Codificacao::Utf16LeBom, QStringConverter::Utf16LE, 2, "UTF-16LE"},
        {Codificacao::Utf16BeBom, QStringConverter::Utf16BE, 2, "UTF-16BE"},
    };
    static const char *const bytes[] = {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
    for (int i = 0; i < 3; ++i) {
        if (inicio.startsWith(QByteArrayView(bytes[i], marcas[i].tamanho)))
            return &marcas[i];
    }
    return nullptr;
}

TextoDecodificado decodificarTexto(const QByteArray &bytes)
{
    // With a mark, the encoding is settled and the mark's bytes are dropped before decoding.
    if (const MarcaDeOrdem *marca = marcaDeOrdem(bytes))
        return {decodificar(marca->encoding, QByteArrayView(bytes).sliced(marca->tamanho)), marca->codificacao};

    QStringDecoder utf8(QStringConverter::Utf8, kSemPularMarca);
    QString texto = utf8.decode(bytes);
    // Invalid UTF-8 anywhere sends the whole file to Windows-1252; empty input stays UTF-8 with
    // empty text.
    if (!utf8.hasError())
        return {texto, Codificacao::Utf8};
    return {decodificarWindows1252(bytes), Codificacao::Windows1252};
}

QByteArray codificarTexto(const QString &texto, Codificacao codificacao)
{
    switch (codificacao) {
    case Codificacao::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + texto.toUtf8();
    case Codificacao::Utf16LeBom: {
        QStringEncoder enc(QStringConverter::Utf16LE);
        return QByteArray("\xFF\xFE") + QByteArray(enc.encode(texto));
    }
    case Codificacao::Utf16BeBom: {
        QStringEncoder enc(QStringConverter::Utf16BE);
        return QByteArray("\xFE\xFF") + QByteArray(enc.encode(texto));
    }
    // Both fall through to plain UTF-8 with no mark.
    case Codificacao::Utf8:
    case Codificacao::Windows1252:
        break;
    }
    return texto.toUtf8();
}

bool lerArquivoTexto(const QString &caminho, TextoDecodificado &saida, QString &erro)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        erro = arquivo.errorString();
        return false;
    }
    const QByteArray bytes = arquivo.readAll();
    // readAll gives no error flag of its own, so the device error tells a failed read from an
    // empty file.
    if (arquivo.error() != QFileDevice::NoError) {
        erro = arquivo.errorString();
        return false;
    }
    saida = decodificarTexto(bytes);
    return true;
}

ResultadoGravacao gravarArquivoTexto(const QString &caminho, const QString &texto, Codificacao codificacao)
{
    return substituirArquivo(caminho, codificarTexto(texto, codificacao));
}

bool gravarArquivoTexto(const QString &caminho, const QString &texto,
                        Codificacao codificacao, QString &erro)
{
    const ResultadoGravacao r = gravarArquivoTexto(caminho, texto, codificacao);
    // erro is set only on failure.
    if (!r.ok())
        erro = r.motivo;
    return r.ok();
}

bool lerArquivoTextoEmPartes(const QString &caminho, TextoDecodificado &saida, QString &erro,
                             const std::function<bool()> &parar)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        erro = arquivo.errorString();
        return false;
    }
    // peek reads ahead without moving the position; seek(marca) inside lerTudo then skips the
    // mark.
    const MarcaDeOrdem *marcaNoInicio = marcaDeOrdem(arquivo.peek(4));
    const QStringConverter::Encoding enc = marcaNoInicio ? marcaNoInicio->encoding : QStringConverter::Utf8;
    const Codificacao cod = marcaNoInicio ? marcaNoInicio->codificacao : Codificacao::Utf8;
    const qint64 marca = marcaNoInicio ? marcaNoInicio->tamanho : 0;

    constexpr qint64 kParte = 4 * 1024 * 1024;
    bool parado = false;
    auto lerTudo = [&](auto &&decodificarParte) -> bool {
        // The seek runs on each pass, so the Windows-1252 pass reads the file again from the start
        // of the text.
        arquivo.seek(marca);
        QString texto;
        // UTF-8 never gives more UTF-16 units than it has bytes.
        texto.reserve(qMax<qint64>(arquivo.size() - marca, 0));
        QByteArray parte;
        for (;;) {
            // parar is checked before each part; when it answers true, the text read so far is
            // stored and the call succeeds with it.
            if (parar && parar()) {
                parado = true;
                break;
            }
            parte = arquivo.read(kParte);
            if (parte.isEmpty())
                break;
            if (!decodificarParte(parte, texto))
                return false;
        }
        if (arquivo.error() != QFileDevice::NoError) {
            erro = arquivo.errorString();
            return false;
        }
        saida.texto = std::move(texto);
        return true;
    };

    // One decoder across all parts keeps a character that is cut at a part boundary pending until
    // the next part completes it.
    QStringDecoder decoder(enc, QStringConverter::Flag::ConvertInitialBom);
    bool ok = lerTudo([&](const QByteArray &parte, QString &texto) {
        texto += decoder.decode(parte);
        // Only UTF-8 errors stop the pass; marked UTF-16 files are decoded as they come.
        return !(cod == Codificacao::Utf8 && decoder.hasError());
    });
    // A file that ends inside a character leaves it pending in the decoder,
    // which would drop it in silence; a byte more makes it an error.
    if (ok && !parado && cod == Codificacao::Utf8) {
        const QString quebra = decoder.decode(QByteArrayView("\n", 1));
        Q_UNUSED(quebra);
        ok = !decoder.hasError();
    }
    if (ok) {
        saida.codificacao = cod;
        return true;
    }
    // lerTudo fills erro on a read failure, and that case ends here; otherwise the bytes were not
    // UTF-8, and the file is read again as Windows-1252.
    if (!erro.isEmpty())
        return false;
    // Not UTF-8 after all: a file brought from Windows.
    saida.codificacao = Codificacao::Windows1252;
    return lerTudo([](const QByteArray &parte, QString &texto) {
        texto += decodificarWindows1252(parte);
        return true;
    });
}
