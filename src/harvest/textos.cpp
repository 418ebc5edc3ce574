/*
 * Small text helpers that other scans and dialogs share: trimming and blank tests for characters
 * of code 32 or below, the web-extension test used to reject address-like file names, normalising
 * no-break spaces and line breaks, splitting and joining lines, looking up "nome=valor" lines,
 * parsing a point or a typed count, and repairing lone surrogates. The functions hold no state.
 * The QString overload of aparar defers to the view overload. Both terminaEmExtensaoDaWeb
 * overloads read the same table of endings. valorDoNome finds its line through indiceDoNome.
 */
#include "harvest/textos.h"

#include <climits>
#include <cstring>

QString aparar(QStringView texto)
{
    qsizetype ini = 0;
    qsizetype fim = texto.size();
    while (ini < fim && texto[ini].unicode() <= 32)
        ++ini;
    while (fim > ini && texto[fim - 1].unicode() <= 32)
        --fim;
    return texto.mid(ini, fim - ini).toString();
}

QString aparar(const QString &texto)
{
    // When neither end needs trimming (or the text is empty), the same string is returned, so it
    // is shared rather than copied.
    if (texto.isEmpty() || (texto.front().unicode() > 32 && texto.back().unicode() > 32))
        return texto;
    return aparar(QStringView(texto));
}

namespace {

// Web files whose names read like addresses ("logo@2x.png"); every ending
// has 2 to 4 ASCII letters, which rules most endings out at once.
constexpr QLatin1StringView kExtensoesDaWeb[] = {
    QLatin1StringView("png"), QLatin1StringView("jpg"), QLatin1StringView("jpeg"),
    QLatin1StringView("gif"), QLatin1StringView("webp"), QLatin1StringView("svg"),
    QLatin1StringView("bmp"), QLatin1StringView("ico"), QLatin1StringView("css"),
    QLatin1StringView("js"),
};

} // namespace

bool terminaEmExtensaoDaWeb(QStringView texto)
{
    const qsizetype ponto = texto.lastIndexOf(QLatin1Char('.'));
    const qsizetype tamanho = ponto < 0 ? 0 : texto.size() - ponto - 1;
    if (tamanho < 2 || tamanho > 4)
        return false;
    const QStringView fim = texto.sliced(ponto + 1);
    for (QLatin1StringView ext : kExtensoesDaWeb) {
        // Comparing sizes first skips the case-insensitive comparison for endings that cannot
        // match.
        if (ext.size() == tamanho && fim.compare(ext, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool terminaEmExtensaoDaWeb(QLatin1StringView texto)
{
    // The e-mail byte scan asks this of every address: compared by hand,
    // ASCII letters folded, which is all a case-insensitive Latin-1
    // comparison with these ASCII endings folds.
    const char *d = texto.data();
    const qsizetype n = texto.size();
    qsizetype ponto = n - 1;
    while (ponto >= 0 && d[ponto] != '.')
        --ponto;
    const qsizetype tamanho = ponto < 0 ? 0 : n - ponto - 1;
    // This bound keeps the ending within the four-byte fim buffer below.
    if (tamanho < 2 || tamanho > 4)
        return false;
    char fim[4];
    for (qsizetype i = 0; i < tamanho; ++i) {
        const char c = d[ponto + 1 + i];
        // Bytes of 0x80 and above are left as they are, and they never equal the ASCII endings.
        fim[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
    }
    for (QLatin1StringView ext : kExtensoesDaWeb) {
        if (ext.size() == tamanho && std::memcmp(ext.data(), fim, static_cast<size_t>(tamanho)) == 0)
            return true;
    }
    return false;
}

bool emBranco(QStringView texto)
{
    for (QChar c : texto) {
        if (c.unicode() > 32)
            return false;
    }
    return true;
}

QString normalizarEspacos(const QString &texto)
{
    constexpr QChar semQuebra(0x00A0);
    if (!texto.contains(semQuebra))
        return texto;
    QString copia = texto;
    copia.replace(semQuebra, QLatin1Char(' '));
    return copia;
}

void normalizarQuebras(QString &texto)
{
    const qsizetype primeiro = texto.indexOf(u'\r');
    if (primeiro < 0)
        return;
    QChar *d = texto.data();
    const qsizetype n = texto.size();
    // escrito never passes i, so the in-place writes never overwrite unread characters. Text
    // before the first CR stays put. For "a\r\nb\rc" the result is "a\nb\nc", truncated from 6 to
    // 5 units.
    qsizetype escrito = primeiro;
    for (qsizetype i = primeiro; i < n; ++i) {
        if (d[i] == u'\r') {
            d[escrito++] = u'\n';
            if (i + 1 < n && d[i + 1] == u'\n')
                ++i;
        } else {
            d[escrito++] = d[i];
        }
    }
    texto.truncate(escrito);
}

QStringList dividirLinhas(QStringView texto)
{
    QStringList linhas;
    const qsizetype n = texto.size();
    qsizetype ini = 0;
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = texto[i].unicode();
        if (c == u'\r' || c == u'\n') {
            linhas.append(texto.mid(ini, i - ini).toString());
            // A CR LF pair counts as one break. "a\r\n" gives ["a"] because ini then equals n,
            // while "\n\n" gives two empty lines.
            if (c == u'\r' && i + 1 < n && texto[i + 1].unicode() == u'\n')
                ++i;
            ++i;
            ini = i;
        } else {
            ++i;
        }
    }
    if (ini < n)
        linhas.append(texto.mid(ini).toString());
    return linhas;
}

QString juntarLinhasCrLf(const QStringList &linhas)
{
    return linhas.join(QStringLiteral("\r\n"));
}

QString comQuebrasCrLf(QString texto)
{
    texto.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return texto;
}

QString textoDeLinhas(const QStringList &linhas)
{
    // The last line also gets an LF, and an empty list gives an empty string rather than a lone
    // "\n".
    return linhas.isEmpty() ? QString() : linhas.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void removerPrimeiro(QString &texto, QStringView alvo, Qt::CaseSensitivity cs)
{
    const qsizetype pos = texto.indexOf(alvo, 0, cs);
    if (pos >= 0)
        texto.remove(pos, alvo.size());
}

int indiceDoNome(const QStringList &linhas, QStringView nome)
{
    for (int i = 0; i < linhas.size(); ++i) {
        // Only the first "=" splits, so a value may itself contain "=".
        const qsizetype igual = linhas[i].indexOf(QLatin1Char('='));
        if (igual >= 0 && QStringView(linhas[i]).left(igual).compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString valorDoNome(const QStringList &linhas, QStringView nome)
{
    const int i = indiceDoNome(linhas, nome);
    return i < 0 ? QString() : linhas[i].mid(linhas[i].indexOf(QLatin1Char('=')) + 1);
}

namespace {

bool inteiro(QStringView parte, int &valor)
{
    qsizetype i = 0;
    while (i < parte.size() && parte[i] == u' ')
        ++i;
    const QStringView resto = parte.mid(i);
    // Only spaces are skipped in front, and a trailing character of code 32 or below fails the
    // part, which enforces "trailing blanks are not fine".
    if (resto.isEmpty() || resto.back().unicode() <= 32)
        return false;
    bool ok = false;
    valor = resto.toInt(&ok);
    return ok;
}

} // namespace

bool setPoint(const QString &texto, int &x, int &y)
{
    QString t = texto;
    // Only the first ";" becomes a comma: "3;4" gives x=3 and y=4. In "1,2,3" the second part
    // "2,3" is no whole number, so the result is false.
    const qsizetype pontoEVirgula = t.indexOf(u';');
    if (pontoEVirgula >= 0)
        t[pontoEVirgula] = u',';
    const qsizetype virgula = t.indexOf(u',');
    if (virgula < 0)
        return false;
    return inteiro(QStringView(t).left(virgula), x) && inteiro(QStringView(t).mid(virgula + 1), y);
}

int lerContagem(const QString &texto)
{
    qsizetype i = 0;
    while (i < texto.size() && texto[i].unicode() <= 32)
        ++i;
    qsizetype fim = i;
    if (fim < texto.size() && (texto[fim] == u'-' || texto[fim] == u'+'))
        ++fim;
    // Only the leading sign and digits are parsed: "5x" reads "5", and "abc" reads an empty text
    // that fails and gives 0.
    while (fim < texto.size() && texto[fim] >= u'0' && texto[fim] <= u'9')
        ++fim;
    bool ok = false;
    const qlonglong valor = QStringView(texto).mid(i, fim - i).toLongLong(&ok);
    if (!ok)
        return 0;
    // A value that fits in qlonglong but not in int is clamped, so "3000000000" gives INT_MAX.
    // Digits beyond the qlonglong range fail the parse and give 0.
    return static_cast<int>(qBound(qlonglong(INT_MIN), valor, qlonglong(INT_MAX)));
}

void substituirSurrogatosSoltos(QString &texto)
{
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texto.at(i);
        if (!c.isSurrogate())
            continue;
        // A well-formed pair skips both units. A high surrogate without a following low one, or a
        // lone low one, becomes U+FFFD.
        if (c.isHighSurrogate() && i + 1 < n && texto.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        texto[i] = QChar(QChar::ReplacementCharacter);
    }
}
