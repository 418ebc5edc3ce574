/*
 * A pull scanner for XML read from a zip entry. proximo() yields one token at a time (Inicio, Fim,
 * Texto, FimDoDocumento or Falha), and the other readers build on it. encher() appends pieces of
 * the entry to m_buffer; it either validates them as UTF-8 or first converts another encoding to
 * UTF-8. m_pos marks what has been consumed. Names, attributes and texts are kept as offsets into
 * m_buffer and resolved only when asked. Those offsets survive encher(), which only appends, but
 * not the next proximo(), which may drop consumed bytes. Open element names are stacked as bytes
 * in m_pilha, with their start offsets in m_inicios, so each end tag is matched byte for byte. The
 * first error is kept in m_erro and ends the scan.
 */
#include "documents/varredorXml.h"

#include "documents/arquivoZip.h"

#include <cstring>

namespace {

// One piece: the least encher() asks for, the consumed size at which proximo() compacts the
// buffer, and the text length past which lerTexto hands text out in parts.
constexpr qsizetype kPedaco = 64 * 1024;

// Only these four count as XML white space; other control characters and non-breaking spaces do
// not.
bool espaco(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// What follows "<?xml" up to "?>": the version, then the encoding and
// whether the document stands alone, each optional, in that order.
bool declaracaoValida(QByteArrayView d)
{
    // i is the cursor shared by the lambdas. For example, ` version="1.0" encoding="UTF-8"` gives
    // version 1, encoding 1 and standalone 0, and i ends at the size, so the declaration is
    // accepted.
    qsizetype i = 0;
    const auto espacos = [&] {
        const qsizetype de = i;
        while (i < d.size() && espaco(d[i]))
            ++i;
        // True when at least one white space was consumed; each pseudo-attribute needs some before
        // it.
        return i > de;
    };
    // 1 when the pseudo-attribute is there and valid, 0 when absent.
    const auto par = [&](QByteArrayView nome, const auto &valido) {
        const qsizetype antes = i;
        if (!espacos() || !d.sliced(i).startsWith(nome)) {
            // Absent: the cursor goes back so the same white space can precede the next
            // pseudo-attribute.
            i = antes;
            return 0;
        }
        i += nome.size();
        espacos();
        if (i >= d.size() || d[i] != '=')
            return -1;
        ++i;
        espacos();
        if (i >= d.size() || (d[i] != '"' && d[i] != '\''))
            return -1;
        const char aspa = d[i++];
        const qsizetype valor = i;
        while (i < d.size() && d[i] != aspa)
            ++i;
        if (i >= d.size())
            return -1;
        ++i;
        // i - 1 is the closing quote, so the value excludes both quotes.
        return valido(d.sliced(valor, i - 1 - valor)) ? 1 : -1;
    };
    const auto versao = [](QByteArrayView v) {
        // "1." and at least one digit, such as "1.0" or "1.10"; "1." alone or "2.0" fails.
        if (v.size() < 3 || !v.startsWith("1."))
            return false;
        for (char c : v.sliced(2)) {
            if (c < '0' || c > '9')
                return false;
        }
        return true;
    };
    const auto codificacao = [](QByteArrayView v) {
        if (v.isEmpty() || !((v[0] >= 'A' && v[0] <= 'Z') || (v[0] >= 'a' && v[0] <= 'z')))
            return false;
        for (char c : v) {
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.'
                  || c == '_' || c == '-'))
                return false;
        }
        return true;
    };
    const auto sozinho = [](QByteArrayView v) { return v == "yes" || v == "no"; };
    // Each pseudo-attribute is tried once, in order. One that is out of order is left unread, and
    // the final i == size check rejects it: with standalone before encoding, " encoding=…"
    // remains.
    if (par("version", versao) != 1 || par("encoding", codificacao) < 0 || par("standalone", sozinho) < 0)
        return false;
    espacos();
    return i == d.size();
}

// An XML name with at most one prefix: letters, digits, '_', '-', '.',
// characters past ASCII, not starting with a digit, '-' or '.'.
bool nomeValido(QByteArrayView nome)
{
    if (nome.isEmpty())
        return false;
    // inicio is true at the start and after a colon, where a letter must come next.
    int doisPontos = 0;
    bool inicio = true;
    for (char c : nome) {
        const bool letra = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || uchar(c) >= 0x80;
        const bool outro = (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (c == ':') {
            // ":t" fails (colon first) and "a:b:c" fails (second colon).
            if (inicio || ++doisPontos > 1)
                return false;
            inicio = true;
            continue;
        }
        if (!letra && (inicio || !outro))
            return false;
        inicio = false;
    }
    // A name ending in a colon, such as "w:", leaves inicio true and fails.
    return !inicio;
}

QByteArrayView nomeLocal(QByteArrayView qualificado)
{
    // Everything after the first colon: "w:p" gives "p", and an unprefixed name comes back whole.
    const void *doisPontos = std::memchr(qualificado.data(), ':', size_t(qualificado.size()));
    if (!doisPontos)
        return qualificado;
    const qsizetype i = static_cast<const char *>(doisPontos) - qualificado.data();
    return qualificado.sliced(i + 1);
}

// Encodes a code point as 1 to 4 UTF-8 bytes. U+00E9 gives 0xC0|(0xE9>>6) = 0xC3 and
// 0x80|(0xE9&0x3F) = 0xA9. Callers pass only code points that resolverEntidade's range check
// allowed.
void acrescentarCodigo(std::string &destino, char32_t u)
{
    if (u < 0x80) {
        destino.push_back(char(u));
    } else if (u < 0x800) {
        destino.push_back(char(0xC0 | (u >> 6)));
        destino.push_back(char(0x80 | (u & 0x3F)));
    } else if (u < 0x10000) {
        destino.push_back(char(0xE0 | (u >> 12)));
        destino.push_back(char(0x80 | ((u >> 6) & 0x3F)));
        destino.push_back(char(0x80 | (u & 0x3F)));
    } else {
        destino.push_back(char(0xF0 | (u >> 18)));
        destino.push_back(char(0x80 | ((u >> 12) & 0x3F)));
        destino.push_back(char(0x80 | ((u >> 6) & 0x3F)));
        destino.push_back(char(0x80 | (u & 0x3F)));
    }
}

// The character an entity stands for ("amp", "#233", "#xE9"); false for an
// entity no document type of ours could have declared, or a reference to a
// character XML does not allow.
bool resolverEntidade(QByteArrayView nome, std::string &destino)
{
    // Only the five predefined entities and numeric references resolve, since fimDoTipoDeDocumento
    // refuses any entity declaration.
    if (iguais(nome, "amp"))
        destino.push_back('&');
    else if (iguais(nome, "lt"))
        destino.push_back('<');
    else if (iguais(nome, "gt"))
        destino.push_back('>');
    else if (iguais(nome, "quot"))
        destino.push_back('"');
    else if (iguais(nome, "apos"))
        destino.push_back('\'');
    else if (nome.size() >= 2 && nome[0] == '#') {
        // Only a lowercase 'x' means hexadecimal; "#X41" is read as decimal and fails at the 'X'.
        const bool hexa = nome[1] == 'x';
        const QByteArrayView digitos = nome.sliced(hexa ? 2 : 1);
        // At most 8 digits keeps u within 32 bits: 0xFFFFFFFF at most, or 99999999. Leading zeros
        // count too, so "#x0000000041" fails.
        if (digitos.isEmpty() || digitos.size() > 8)
            return false;
        char32_t u = 0;
        for (char c : digitos) {
            int d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (hexa && c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (hexa && c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                return false;
            // "#233" gives 2, 23, 233, and "#xE9" gives 14*16+9 = 233; both are U+00E9.
            u = u * (hexa ? 16 : 10) + char32_t(d);
        }
        // Other control characters, surrogates, U+FFFE, U+FFFF and anything past U+10FFFF fail.
        const bool permitido = u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF)
                               || (u >= 0xE000 && u <= 0xFFFD) || (u >= 0x10000 && u <= 0x10FFFF);
        if (!permitido)
            return false;
        acrescentarCodigo(destino, u);
    } else {
        return false;
    }
    return true;
}

// Appends `trecho` with its line ends as XML reads them (CR LF and a lone
// CR are LF) and, unless it is CDATA, its entities resolved. In an
// attribute every white space character is a space.
bool resolver(QByteArrayView trecho, std::string &destino, bool literal, bool atributo)
{
    // Each round copies a run of ordinary bytes with one append, then handles the byte that
    // stopped it.
    const char *p = trecho.data();
    const char *const fim = p + trecho.size();
    while (p < fim) {
        const char *q = p;
        // CR always stops the run, '&' stops it except in CDATA, and LF and tab stop it only in
        // attributes; in text they are copied unchanged.
        while (q < fim && *q != '\r' && (literal || *q != '&') && (!atributo || (*q != '\n' && *q != '\t')))
            ++q;
        destino.append(p, size_t(q - p));
        if (q == fim)
            break;
        if (*q == '&') {
            // An entity runs to the first ';' after it; a '&' with no later ';' fails. "a&amp;b"
            // gives "a&b".
            const void *pontoEVirgula = std::memchr(q, ';', size_t(fim - q));
            if (!pontoEVirgula)
                return false;
            const char *fimDaEntidade = static_cast<const char *>(pontoEVirgula);
            if (!resolverEntidade(QByteArrayView(q + 1, fimDaEntidade - q - 1), destino))
                return false;
            p = fimDaEntidade + 1;
            continue;
        }
        p = q + 1;
        // "x\r\ny" becomes "x\ny" in text and "x y" in an attribute; a lone CR is treated the same
        // as a CR LF.
        if (*q == '\r' && p < fim && *p == '\n')
            ++p;
        destino.push_back(atributo ? ' ' : '\n');
    }
    return true;
}

} // namespace

// Strict UTF-8: stray continuation bytes, lead bytes from 0xF8 up, cut-off sequences, overlong
// forms, surrogates and values past U+10FFFF all fail.
bool utf8Valido(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const auto *const fim = p + bytes.size();
    while (p < fim) {
        // Eight ASCII bytes at a time: XML is mostly ASCII.
        while (fim - p >= 8) {
            quint64 oito;
            std::memcpy(&oito, p, 8);
            // A byte with the high bit set ends the fast path; that byte is decoded below.
            if (oito & 0x8080808080808080ull)
                break;
            p += 8;
        }
        if (p == fim)
            break;
        if (*p < 0x80) {
            ++p;
            continue;
        }
        int n;
        char32_t u;
        if ((*p & 0xE0) == 0xC0) {
            n = 1;
            u = *p & 0x1F;
        } else if ((*p & 0xF0) == 0xE0) {
            n = 2;
            u = *p & 0x0F;
        } else if ((*p & 0xF8) == 0xF0) {
            n = 3;
            u = *p & 0x07;
        } else {
            return false;
        }
        // A lead byte needs n more bytes, so a sequence cut off at the end fails. This is why
        // validar() holds back an unfinished tail.
        if (fim - p <= n)
            return false;
        for (int i = 1; i <= n; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            u = (u << 6) | (p[i] & 0x3F);
        }
        // The smallest code point for each length: C0 80 decodes to 0, which is below 0x80, so
        // that overlong form fails.
        static constexpr char32_t kMenor[] = {0, 0x80, 0x800, 0x10000};
        if (u < kMenor[n] || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF))
            return false;
        p += n + 1;
    }
    return true;
}

void acrescentarUtf8(QString &destino, QByteArrayView bytes)
{
    const qsizetype antes = destino.size();
    // UTF-16 never needs more units than UTF-8 has bytes (1→1, 2→1, 3→1, 4→2), so this much room
    // always suffices; the string is trimmed afterwards.
    destino.resize(antes + bytes.size());
    QChar *saida = destino.data() + antes;
    // Most values are ASCII, widened as they are; the rest goes to Qt's
    // decoder from the first byte that is not.
    qsizetype i = 0;
    for (; i < bytes.size() && uchar(bytes[i]) < 0x80; ++i)
        saida[i] = QChar(char16_t(bytes[i]));
    if (i == bytes.size())
        return;
    // A byte-order mark inside a value is a character like any other.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QChar *fim = utf8.appendToBuffer(saida + i, bytes.sliced(i));
    // Trims to the units the decoder actually wrote.
    destino.resize(fim - destino.constData());
}

VarredorXml::VarredorXml(EntradaDoZip &entrada)
    : m_entrada(entrada)
{
    // Starts with the entry's own error, if any, so that falhar() keeps that message instead of
    // the generic one.
    m_erro = entrada.erro();
}

VarredorXml::Token VarredorXml::falhar()
{
    // The first error is kept; the return value lets callers write `return falhar()` or `token =
    // falhar()`.
    if (m_erro.isEmpty())
        m_erro = erroArquivoDanificado();
    return Falha;
}

// Reads more of the entry onto the end of the buffer, at least as much as
// is waiting there, so a token that spans many pieces is still found in
// linear time. False at the end of the entry or at a failure.
bool VarredorXml::encher()
{
    while (!m_fimDosDados && !falhou()) {
        // Asking for at least the unread amount makes the buffer at least double on each read, so
        // rescanning a growing token stays linear overall. With 200 KiB unread, it asks for 200
        // KiB.
        const qsizetype quanto = qMax(kPedaco, m_buffer.size() - m_pos);
        if (!m_converter) {
            const qsizetype antes = m_buffer.size();
            if (!m_entrada.ler(m_buffer, quanto)) {
                m_erro = m_entrada.erro();
                return false;
            }
            // When a read appended nothing without failing, the loop checks terminou() and tries
            // again.
            if (m_buffer.size() > antes)
                return validar();
        } else {
            QByteArray bruto;
            if (!m_entrada.ler(bruto, quanto)) {
                m_erro = m_entrada.erro();
                return false;
            }
            // The decoder is stateful, so a character split between pieces comes out when its rest
            // arrives.
            const QString convertido = m_conversor.decode(bruto);
            if (m_conversor.hasError()) {
                m_erro = erroArquivoDanificado();
                return false;
            }
            if (!convertido.isEmpty()) {
                m_buffer += convertido.toUtf8();
                // toUtf8() output needs no check, so it is counted as validated at once.
                m_validado = m_buffer.size();
                return true;
            }
        }
        m_fimDosDados = m_entrada.terminou();
    }
    if (m_fimDosDados)
        validar();
    return false;
}

// Checks the UTF-8 that arrived, all of it once, up to a character the
// next piece completes; at the end, all of it.
bool VarredorXml::validar()
{
    // In converted mode nothing needs checking; it only reports whether the scanner has failed.
    if (!m_validar || falhou())
        return !falhou();
    qsizetype fim = m_buffer.size();
    if (!m_fimDosDados) {
        const char *dados = m_buffer.constData();
        qsizetype k = fim - 1;
        // Walks back over up to 3 continuation bytes to the lead byte of the last character. If
        // such a lead byte is found, checking stops before it. A buffer ending in C3, or even in a
        // complete C3 A9, leaves that character for the next call.
        while (k > m_validado && fim - k < 4 && (uchar(dados[k]) & 0xC0) == 0x80)
            --k;
        if (k >= m_validado && uchar(dados[k]) >= 0xC0)
            fim = k;
    }
    if (!utf8Valido(trecho(m_validado, fim - m_validado))) {
        m_erro = erroArquivoDanificado();
        return false;
    }
    m_validado = fim;
    return true;
}

// Office writes these parts in UTF-8; another encoding, told by a
// byte-order mark or by the declaration, is converted as it arrives.
bool VarredorXml::prepararCodificacao()
{
    // Four bytes are enough to recognize any byte-order mark; a shorter entry uses what it has.
    while (m_buffer.size() - m_pos < 4 && encher()) {
    }
    if (falhou())
        return false;
    const QByteArrayView inicio = trecho(m_pos, m_buffer.size() - m_pos);
    if (inicio.startsWith("\xEF\xBB\xBF")) {
        m_pos += 3;
        m_validado = m_pos;
        m_validar = true;
        return validar();
    }
    QByteArray codificacao;
    // Without a mark, the first two bytes tell UTF-16: '<' followed by 0 is little-endian, and 0
    // first is big-endian.
    if (inicio.startsWith("\xFF\xFE") || (inicio.size() >= 2 && inicio[0] != 0 && inicio[1] == 0)) {
        codificacao = "UTF-16LE";
    } else if (inicio.startsWith("\xFE\xFF") || (inicio.size() >= 2 && inicio[0] == 0)) {
        codificacao = "UTF-16BE";
    } else if (inicio.startsWith("<?xml")) {
        // The declaration is only skimmed here for its encoding and stays in the buffer. lerTag()
        // later checks its form strictly.
        const qsizetype fim = procurar(m_pos, "?>");
        if (fim < 0)
            return false;
        const QByteArrayView declaracao = trecho(m_pos, fim - m_pos);
        const qsizetype i = declaracao.indexOf("encoding");
        if (i >= 0) {
            qsizetype j = i + 8;
            while (j < declaracao.size() && (espaco(declaracao[j]) || declaracao[j] == '='))
                ++j;
            if (j < declaracao.size() && (declaracao[j] == '"' || declaracao[j] == '\'')) {
                const char aspa = declaracao[j];
                const qsizetype fimDoNome = declaracao.indexOf(aspa, j + 1);
                if (fimDoNome > j)
                    codificacao = declaracao.sliced(j + 1, fimDoNome - j - 1).toByteArray().toLower();
            }
        }
        // The name was lowercased, so "UTF-8" also means no conversion.
        if (codificacao == "utf-8" || codificacao == "utf8")
            codificacao.clear();
    }
    if (codificacao.isEmpty()) {
        m_validado = m_pos;
        m_validar = true;
        return validar();
    }
    m_conversor = QStringDecoder(codificacao.constData());
    // A name Qt's decoder does not know makes the scan fail.
    if (!m_conversor.isValid())
        return false;
    // Everything read so far is converted, declaration included. From then on the buffer holds
    // UTF-8 and m_validar stays false.
    const QString convertido = m_conversor.decode(trecho(m_pos, m_buffer.size() - m_pos));
    if (m_conversor.hasError())
        return false;
    m_buffer = convertido.toUtf8();
    m_pos = 0;
    m_validado = m_buffer.size();
    m_converter = true;
    return true;
}

// Where `alvo` starts, at or after `de`, reading more as needed; -1 when
// the entry ends first.
qsizetype VarredorXml::procurar(qsizetype de, QByteArrayView alvo)
{
    qsizetype desde = de;
    for (;;) {
        const qsizetype i = QByteArrayView(m_buffer).indexOf(alvo, desde);
        if (i >= 0)
            return i;
        // The next search starts just before the old end, so a target split between pieces is
        // found without rescanning. For "?>" in a 100-byte buffer, it starts at 99.
        desde = qMax(de, m_buffer.size() - alvo.size() + 1);
        if (!encher())
            return -1;
    }
}

// The '>' that closes the tag begun before `de`, a '>' inside a quoted
// value aside; -1 when the entry ends first.
qsizetype VarredorXml::fimDaTag(qsizetype de)
{
    qsizetype i = de;
    for (;;) {
        // Re-read each round: encher() may reallocate m_buffer.
        const char *dados = m_buffer.constData();
        const qsizetype tamanho = m_buffer.size();
        while (i < tamanho) {
            const char c = dados[i];
            if (c == '>')
                return i;
            // A '<' outside quotes means the tag never closed.
            if (c == '<')
                return -1;
            if (c == '"' || c == '\'') {
                const void *fecha = std::memchr(dados + i + 1, c, size_t(tamanho - i - 1));
                // The quote is unclosed so far: i stays on it, more is read, and the value is
                // scanned again.
                if (!fecha)
                    break;
                i = static_cast<const char *>(fecha) - dados + 1;
            } else {
                ++i;
            }
        }
        if (!encher())
            return -1;
    }
}

// The '>' that ends a document type begun before `de`, past its internal
// subset; -1 when the entry ends first or the subset declares an entity,
// which is refused before it could expand.
qsizetype VarredorXml::fimDoTipoDeDocumento(qsizetype de)
{
    char aspa = 0;
    bool subconjunto = false;
    for (qsizetype i = de;; ++i) {
        while (i >= m_buffer.size()) {
            if (!encher())
                return -1;
        }
        // Quotes are tracked inside and outside the subset, so a ']' or '>' in a quoted literal
        // ends nothing.
        const char c = m_buffer[i];
        if (aspa) {
            if (c == aspa)
                aspa = 0;
        } else if (c == '"' || c == '\'') {
            aspa = c;
        } else if (!subconjunto && c == '[') {
            subconjunto = true;
        } else if (subconjunto && c == ']') {
            subconjunto = false;
        } else if (subconjunto && c == '<') {
            // Eight bytes is the length of "<!ENTITY".
            while (m_buffer.size() - i < 8 && encher()) {
            }
            const QByteArrayView resto = trecho(i, m_buffer.size() - i);
            // Refusing entity declarations leaves only what resolverEntidade() knows to appear in
            // the document.
            if (resto.startsWith("<!ENTITY"))
                return -1;
            if (resto.startsWith("<!--")) {
                // A comment is skipped whole, so an apostrophe in it does not open a quote.
                i = procurar(i + 4, "-->");
                if (i < 0)
                    return -1;
                // i lands on the comment's '>', and the loop's ++i steps past it.
                i += 2;
            }
        } else if (!subconjunto && c == '>') {
            return i;
        }
    }
}

bool VarredorXml::lerAtributos(qsizetype de, qsizetype ate)
{
    // de is just after the element name and ate is its '>' or closing '/'. Each attribute becomes
    // an entry of offsets, not a copy.
    m_atributos.clear();
    const char *dados = m_buffer.constData();
    qsizetype i = de;
    for (;;) {
        const qsizetype antesDoEspaco = i;
        while (i < ate && espaco(dados[i]))
            ++i;
        if (i == ate)
            return true;
        // Attributes are set apart by white space.
        if (i == antesDoEspaco)
            return false;
        const qsizetype nome = i;
        while (i < ate && !espaco(dados[i]) && dados[i] != '=' && dados[i] != '"' && dados[i] != '\'')
            ++i;
        const qsizetype tamanhoDoNome = i - nome;
        while (i < ate && espaco(dados[i]))
            ++i;
        if (tamanhoDoNome == 0 || i == ate || dados[i] != '=')
            return false;
        ++i;
        while (i < ate && espaco(dados[i]))
            ++i;
        if (i == ate || (dados[i] != '"' && dados[i] != '\''))
            return false;
        const char aspa = dados[i++];
        const qsizetype valor = i;
        while (i < ate && dados[i] != aspa) {
            // A '<' in a value fails.
            if (dados[i] == '<')
                return false;
            ++i;
        }
        if (i == ate)
            return false;
        const QByteArrayView nomeDoAtributo = trecho(nome, tamanhoDoNome);
        if (!nomeValido(nomeDoAtributo))
            return false;
        // A name that repeats an earlier one in the same tag fails; each name is compared against
        // all those before it.
        for (const Atributo &outro : std::as_const(m_atributos)) {
            if (iguais(trecho(outro.nome, outro.tamanhoDoNome), nomeDoAtributo))
                return false;
        }
        // An entity in a value must resolve, whether or not it is read.
        if (std::memchr(dados + valor, '&', size_t(i - valor))) {
            // m_valorResolvido is scratch here and its result is dropped; atributo() resolves the
            // value again when asked.
            m_valorResolvido.clear();
            if (!resolver(trecho(valor, i - valor), m_valorResolvido, false, true))
                return false;
        }
        m_atributos.append({nome, tamanhoDoNome, valor, i - valor});
        // Steps past the closing quote.
        ++i;
    }
}

QByteArrayView VarredorXml::atributo(QByteArrayView nome)
{
    for (const Atributo &a : std::as_const(m_atributos)) {
        // The lookup is by the exact bytes of the name as written, prefix included.
        if (a.tamanhoDoNome != nome.size() || !mesmosBytes(m_buffer.constData() + a.nome, nome.data(), nome.size()))
            continue;
        const QByteArrayView valor = trecho(a.valor, a.tamanhoDoValor);
        bool simples = true;
        for (char c : valor) {
            if (c == '&' || c == '\r' || c == '\n' || c == '\t') {
                simples = false;
                break;
            }
        }
        // With no '&', CR, LF or tab, the raw bytes are already the value and are returned without
        // copying.
        if (simples)
            return valor.isNull() ? QByteArrayView("", 0) : valor;
        m_valorResolvido.clear();
        if (!resolver(valor, m_valorResolvido, false, true)) {
            falhar();
            return {};
        }
        // The resolved value lives in m_valorResolvido, which the next resolution overwrites.
        return QByteArrayView(m_valorResolvido.data(), qsizetype(m_valorResolvido.size()));
    }
    return {};
}

VarredorXml::Passo VarredorXml::lerTag(Token &token)
{
    // Reads until enough bytes are there to compare the whole prefix.
    const auto comeca = [&](QByteArrayView inicio) {
        while (m_buffer.size() - m_pos < inicio.size() && encher()) {
        }
        return m_buffer.size() - m_pos >= inicio.size()
               && std::memcmp(m_buffer.constData() + m_pos, inicio.data(), size_t(inicio.size())) == 0;
    };
    // A '<' as the entry's last byte fails.
    if (m_pos + 1 >= m_buffer.size() && !encher()) {
        token = falhar();
        return Passo::Token;
    }
    const char segundo = m_buffer[m_pos + 1];
    if (segundo != '/' && segundo != '?' && segundo != '!')
        return lerInicioDeElemento(token);
    if (comeca("</")) {
        const qsizetype fim = fimDaTag(m_pos + 2);
        if (fim < 0 || m_inicios.empty()) {
            token = falhar();
            return Passo::Token;
        }
        qsizetype fimDoNome = fim;
        // Trailing white space is allowed in an end tag, as in "</a >".
        while (fimDoNome > m_pos + 2 && espaco(m_buffer[fimDoNome - 1]))
            --fimDoNome;
        const QByteArrayView nome = trecho(m_pos + 2, fimDoNome - m_pos - 2);
        const size_t aberto = m_inicios.back();
        // Compared with the innermost open name. With m_pilha "aw:p" and m_inicios {0, 1},
        // "</w:p>" must match bytes 1 to 3.
        if (size_t(nome.size()) != m_pilha.size() - aberto || !mesmosBytes(nome.data(), m_pilha.data() + aberto, nome.size())) {
            token = falhar();
            return Passo::Token;
        }
        m_pilha.resize(aberto);
        m_inicios.pop_back();
        // Once the root closes, lerInicioDeElemento() refuses any further element.
        m_raizFechada = m_inicios.empty();
        m_nome = nomeLocal(nome);
        m_pos = fim + 1;
        token = Fim;
        return Passo::Token;
    }
    if (comeca("<?")) {
        const qsizetype fim = procurar(m_pos + 2, "?>");
        if (fim < 0) {
            token = falhar();
            return Passo::Token;
        }
        // A processing instruction; the one named xml is the declaration,
        // first in the document and well formed.
        qsizetype fimDoAlvo = m_pos + 2;
        while (fimDoAlvo < fim && !espaco(m_buffer[fimDoAlvo]))
            ++fimDoAlvo;
        const QByteArrayView alvo = trecho(m_pos + 2, fimDoAlvo - m_pos - 2);
        // Any case of "xml" counts as the declaration, so only the exact "xml", first in the
        // document and well formed, passes. "xml-stylesheet" is an ordinary instruction.
        const bool declaracao = alvo.size() == 3 && QByteArray(alvo.data(), 3).toLower() == "xml";
        if (!nomeValido(alvo) || alvo.contains(':')
            || (declaracao && (alvo != "xml" || !m_comecoDoDocumento
                               || !declaracaoValida(trecho(fimDoAlvo, fim - fimDoAlvo))))) {
            token = falhar();
            return Passo::Token;
        }
        m_pos = fim + 2;
        return Passo::Continuar;
    }
    if (comeca("<!--")) {
        const qsizetype fim = procurar(m_pos + 4, "-->");
        if (fim < 0) {
            token = falhar();
            return Passo::Token;
        }
        // A comment's content is skipped unchecked.
        m_pos = fim + 3;
        return Passo::Continuar;
    }
    if (comeca("<![CDATA[")) {
        const qsizetype fim = procurar(m_pos + 9, "]]>");
        // CDATA is allowed only inside an element.
        if (fim < 0 || m_inicios.empty()) {
            token = falhar();
            return Passo::Token;
        }
        m_texto = m_pos + 9;
        m_tamanhoDoTexto = fim - m_texto;
        // Literal: entities stay as they are, but line ends are still normalized.
        m_textoLiteral = true;
        m_pos = fim + 3;
        token = Texto;
        return Passo::Token;
    }
    if (comeca("<!DOCTYPE")) {
        // Only before the root, and declaring no entity.
        const qsizetype fim = fimDoTipoDeDocumento(m_pos + 9);
        // A document type is checked only after it has been scanned to its end; inside or after
        // the root it fails.
        if (fim < 0 || !m_inicios.empty() || m_raizFechada) {
            token = falhar();
            return Passo::Token;
        }
        m_pos = fim + 1;
        return Passo::Continuar;
    }
    // Any other "<!" form fails.
    token = falhar();
    return Passo::Token;
}

VarredorXml::Passo VarredorXml::lerInicioDeElemento(Token &token)
{
    const qsizetype fim = fimDaTag(m_pos + 1);
    if (fim < 0 || m_raizFechada) {
        token = falhar();
        return Passo::Token;
    }
    qsizetype fimDosAtributos = fim;
    // "<a/>": the '/' is excluded from the attributes, and the next proximo() returns Fim without
    // reading.
    if (m_buffer[fim - 1] == '/') {
        --fimDosAtributos;
        m_fechamentoPendente = true;
    }
    const char *dados = m_buffer.constData();
    qsizetype fimDoNome = m_pos + 1;
    while (fimDoNome < fimDosAtributos && !espaco(dados[fimDoNome]))
        ++fimDoNome;
    const QByteArrayView nome = trecho(m_pos + 1, fimDoNome - m_pos - 1);
    if (!nomeValido(nome) || !lerAtributos(fimDoNome, fimDosAtributos)) {
        // Cleared so a rejected tag leaves no end pending.
        m_fechamentoPendente = false;
        token = falhar();
        return Passo::Token;
    }
    // The name's offset in m_pilha is pushed, then its bytes: after "<a><w:p>", m_pilha is "aw:p"
    // and m_inicios is {0, 1}.
    m_inicios.push_back(m_pilha.size());
    m_pilha.append(nome.data(), size_t(nome.size()));
    // m_nome points into m_buffer and is valid only until the next proximo().
    m_nome = nomeLocal(nome);
    m_pos = fim + 1;
    token = Inicio;
    return Passo::Token;
}

VarredorXml::Passo VarredorXml::lerTexto(Token &token)
{
    const void *menor = std::memchr(m_buffer.constData() + m_pos, '<', size_t(m_buffer.size() - m_pos));
    qsizetype fim = menor ? static_cast<const char *>(menor) - m_buffer.constData() : m_buffer.size();
    if (!menor && !m_fimDosDados) {
        // A text runs on into the next piece: a short one is read whole, a
        // long one given in parts, never splitting a character, an entity
        // or a CR LF.
        if (m_buffer.size() - m_pos < kPedaco || m_inicios.empty()) {
            if (!encher() && falhou()) {
                token = Falha;
                return Passo::Token;
            }
            return Passo::Continuar;
        }
        const char *dados = m_buffer.constData();
        qsizetype k = fim - 1;
        // Backs off an unfinished UTF-8 character, as validar() does.
        while (k > m_pos && fim - k < 4 && (uchar(dados[k]) & 0xC0) == 0x80)
            --k;
        if (uchar(dados[k]) >= 0xC0)
            fim = k;
        // A trailing CR is held back so a CR LF is not read as two line ends.
        if (fim > m_pos && dados[fim - 1] == '\r')
            --fim;
        const void *eComercial = memrchr(dados + m_pos, '&', size_t(fim - m_pos));
        if (eComercial) {
            const char *e = static_cast<const char *>(eComercial);
            // A '&' with no ';' after it starts an entity still arriving, so the part ends before
            // it.
            if (!std::memchr(e, ';', size_t(dados + fim - e)))
                fim = e - dados;
        }
        // Nothing could be handed out, so more is read.
        if (fim == m_pos) {
            if (!encher() && falhou()) {
                token = Falha;
                return Passo::Token;
            }
            return Passo::Continuar;
        }
    }
    if (m_inicios.empty()) {
        // Outside the root only white space may stand.
        for (qsizetype i = m_pos; i < fim; ++i) {
            // Outside the root, any character other than white space fails.
            if (!espaco(m_buffer[i])) {
                token = falhar();
                return Passo::Token;
            }
        }
        m_pos = fim;
        return Passo::Continuar;
    }
    // memchr is a cheap filter before the search: "]]>" may not stand in plain text.
    if (std::memchr(m_buffer.constData() + m_pos, ']', size_t(fim - m_pos))
        && trecho(m_pos, fim - m_pos).indexOf("]]>") >= 0) {
        token = falhar();
        return Passo::Token;
    }
    // Only offsets are kept; acrescentarTexto() resolves them on demand.
    m_texto = m_pos;
    m_tamanhoDoTexto = fim - m_pos;
    m_textoLiteral = false;
    m_pos = fim;
    token = Texto;
    return Passo::Token;
}

VarredorXml::Token VarredorXml::proximo()
{
    if (falhou())
        return Falha;
    // The end of a self-closing element is returned before anything is read.
    if (m_fechamentoPendente) {
        m_fechamentoPendente = false;
        m_pilha.resize(m_inicios.back());
        m_inicios.pop_back();
        m_raizFechada = m_inicios.empty();
        return Fim;
    }
    // What was read is dropped now and then, so the buffer stays the size
    // of a piece or of the longest token.
    if (m_pos >= kPedaco) {
        // Dropping consumed bytes shifts every offset. m_nome, the attributes and the text of the
        // previous token are invalid after this.
        m_buffer.remove(0, m_pos);
        m_validado -= m_pos;
        m_pos = 0;
    }
    if (!m_comecou) {
        m_comecou = true;
        // Done once, on the first call, before any token.
        if (!prepararCodificacao())
            return falhar();
    }
    for (;;) {
        if (m_pos >= m_buffer.size() && !encher()) {
            // The entry's end is a normal end only once the root has closed; an empty entry or
            // open elements fail.
            if (falhou() || !m_raizFechada)
                return falhar();
            return FimDoDocumento;
        }
        Token token = Falha;
        const Passo passo = m_buffer[m_pos] == '<' ? lerTag(token) : lerTexto(token);
        // Cleared after every step, so only the first step can be the declaration.
        m_comecoDoDocumento = false;
        if (passo == Passo::Token)
            return token;
    }
}

bool VarredorXml::acrescentarTexto(std::string &destino)
{
    // Resolves the current Texto token; it must be called before the next proximo().
    if (!resolver(trecho(m_texto, m_tamanhoDoTexto), destino, m_textoLiteral, false)) {
        falhar();
        return false;
    }
    return true;
}

bool VarredorXml::percorrerElemento(std::string *destino)
{
    // Called just after an Inicio; nivel counts depth until its matching Fim. With destino,
    // "<a>x<b>y</b>z</a>" gives "xyz".
    int nivel = 1;
    while (nivel > 0) {
        switch (proximo()) {
        case Inicio:
            ++nivel;
            break;
        case Fim:
            --nivel;
            break;
        case Texto:
            if (destino && !acrescentarTexto(*destino))
                return false;
            break;
        case FimDoDocumento:
        case Falha:
            return false;
        }
    }
    return true;
}

bool VarredorXml::textoDoElemento(std::string &destino)
{
    return percorrerElemento(&destino);
}

bool VarredorXml::pularElemento()
{
    return percorrerElemento(nullptr);
}

bool VarredorXml::lerFilhoSimples(QByteArrayView filho, std::string &destino)
{
    // Not while a self-closing end is pending, since that element has no children.
    if (m_fechamentoPendente || m_inicios.empty() || falhou())
        return false;
    const size_t aberto = m_inicios.back();
    const QByteArrayView atual(m_pilha.data() + aberto, qsizetype(m_pilha.size() - aberto));
    // Only bytes already buffered are looked at, and nothing is read. A match split between pieces
    // gives false with nothing consumed, and the caller takes the normal path.
    const char *p = m_buffer.constData() + m_pos;
    const char *const fim = m_buffer.constData() + m_buffer.size();
    const qsizetype f = filho.size();
    // <filho>
    if (fim - p < f + 2 || p[0] != '<' || !mesmosBytes(p + 1, filho.data(), f) || p[f + 1] != '>')
        return false;
    const char *const texto = p + f + 2;
    const char *q = texto;
    // Excluding '&', CR and ']' means the text needs no resolving and cannot hide a "]]>".
    while (q < fim && *q != '<' && *q != '&' && *q != '\r' && *q != ']')
        ++q;
    // </filho></atual>
    const qsizetype fechamentos = f + atual.size() + 6;
    if (fim - q < fechamentos || q[0] != '<' || q[1] != '/' || !mesmosBytes(q + 2, filho.data(), f) || q[f + 2] != '>'
        || q[f + 3] != '<' || q[f + 4] != '/' || !mesmosBytes(q + f + 5, atual.data(), atual.size())
        || q[fechamentos - 1] != '>')
        return false;
    destino.append(texto, size_t(q - texto));
    // The child is never pushed, and the current element is popped, so no Fim token comes for it.
    // The next proximo() continues after its end tag.
    m_pilha.resize(aberto);
    m_inicios.pop_back();
    m_raizFechada = m_inicios.empty();
    m_pos = q + fechamentos - m_buffer.constData();
    return true;
}
