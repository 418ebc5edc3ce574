/*
 * Turns .xlsx/.xlsm, .ods and .xls workbooks into text, appending one sheet after another to the
 * same output string. The zip-based formats are read by streaming each sheet's XML; .xls is read
 * by walking the BIFF records of its workbook stream. Each cell becomes its shown text through the
 * shared number, date and boolean converters. The cells go, in row and column order, to a
 * MontadorDePlanilha, which writes the values at once and pads the block when the sheet ends.
 * Progress and stop requests go through Acompanhamento once per row, and lerXlsx and lerXls check
 * parou() after each sheet.
 */
#include "documents/arquivoComposto.h"
#include "documents/arquivoZip.h"
#include "documents/leitoresInternos.h"
#include "documents/varredorXml.h"
#include "storage/arquivoTexto.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QList>
#include <QtEndian>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// Lays one sheet out as rows of TAB-separated values. Cells arrive in row
// order and, within a row, in column order; only cells with a value are
// kept, so a sheet that declares a huge range or holds two cells far apart
// costs memory for its real cells only. The block runs from A1 to the last
// row and the last column that hold a value, wherever the data starts.
// The values go straight into the output; the padding the last column
// calls for is put in at the end, in place, moving each row once.
class MontadorDePlanilha
{
public:
    // m_base is where this sheet's block starts in the shared output. Text before it belongs to
    // earlier sheets: it is never moved, and it counts only against the cap.
    explicit MontadorDePlanilha(QString &saida) : m_saida(saida), m_base(saida.size()) {}

    // Rows only move forward. A number at or below the current row, such as 0 from a missing
    // attribute, becomes the row after it. Example: with current row 4, linha(2) gives 5 and
    // linha(9) gives 9.
    void linha(qint64 numero) { m_linhaAtual = qMax(numero, m_linhaAtual + 1); }
    qint64 linhaAtual() const { return m_linhaAtual; }

    // False when the text would pass its cap.
    bool celula(qint64 coluna, QStringView valor)
    {
        // Empty values are not stored, so empty cells cost nothing and never widen the block.
        if (valor.isEmpty())
            return true;
        // A row record starts at the row's first value; its inicio is where that value's leading
        // TABs begin.
        if (m_linhas.isEmpty() || m_linhas.last().numero != m_linhaAtual)
            m_linhas.append({m_linhaAtual, m_saida.size(), 0});
        Linha &l = m_linhas.last();
        // A column at or before the row's last kept column is moved just past it, so two values
        // never share a place.
        coluna = qMax(coluna, l.colunas + 1);
        // These are the TABs before the value: for the row's first value, one per column to its
        // left; after that, one per column step. Example: values in columns 2 and 5 give "TAB A",
        // then three TABs and B, so B sits after four TABs in all.
        const qint64 tabs = l.colunas == 0 ? coluna - 1 : coluna - l.colunas;
        // A cell that does not fit adds nothing, so the text never ends inside a value; m_cortado
        // keeps the cut for terminar.
        if (m_saida.size() + tabs + valor.size() > kLimiteDoTexto) {
            m_cortado = true;
            return false;
        }
        // One resize for the TABs and the value: this runs for every cell.
        const qsizetype antes = m_saida.size();
        m_saida.resize(antes + qsizetype(tabs) + valor.size());
        QChar *destino = m_saida.data() + antes;
        std::fill(destino, destino + tabs, u'\t');
        std::memcpy(destino + tabs, valor.data(), size_t(valor.size()) * sizeof(QChar));
        // l.colunas is the column of the row's last value and m_maiorColuna the widest row so far;
        // terminar pads every row out to the latter.
        l.colunas = coluna;
        m_maiorColuna = qMax(m_maiorColuna, coluna);
        return true;
    }

    // Completes the block; false when it was cut. The text is what writing
    // it row by row under the cap would give.
    bool terminar()
    {
        // vazia is the length of a row with no value: one TAB fewer than the widest column, then
        // CR LF. Example: m_maiorColuna 5 gives 4 + 2 = 6.
        const qint64 vazia = m_maiorColuna - 1 + 2;
        const qsizetype corpo = m_saida.size();
        // The whole block's size: every row from 1 to the last with a value.
        qint64 total = 0;
        qint64 anterior = 0;
        for (const Linha &l : std::as_const(m_linhas)) {
            // Each kept row adds the empty rows since the previous kept one, its own trailing TABs
            // and its CR LF; rows after the last kept row are never written. Example: kept rows 1
            // and 4, widest column 5, row 4 ending at column 3: row 4 adds 2 × 6 + 2 + 2 = 16
            // besides its values.
            total += (l.numero - anterior - 1) * vazia + (m_maiorColuna - l.colunas) + 2;
            anterior = l.numero;
        }
        // The values celula wrote, with their leading TABs, complete the count.
        total += corpo - m_base;
        // When the whole block would pass the cap, only its first cabe characters are kept: the
        // prefix a row-by-row writer would have stopped at.
        const qint64 cabe = kLimiteDoTexto - m_base;
        const qint64 tamanho = qMin(total, cabe);
        // The string only grows here, since celula kept the values under the cap and padding only
        // adds. The values sit at the block's start and are moved forward into place.
        m_saida.resize(m_base + qsizetype(tamanho));
        QChar *bloco = m_saida.data() + m_base;
        // Writes [de, de + n) of the block, as far as it is kept.
        const auto preencher = [&](qint64 de, QChar c, qint64 n) {
            // Every write is clipped to tamanho, so a block cut at the cap writes only its kept
            // part.
            if (de < tamanho)
                std::fill(bloco + de, bloco + de + qMin(n, tamanho - de), c);
        };
        // From the last row back, each row's place is past its own values,
        // so moving it never covers a row still to move.
        qint64 fim = total;
        // fim is where the current row's text ends in the finished block; fimDosValores is where
        // its values end in the unpadded text.
        qsizetype fimDosValores = corpo - m_base;
        for (qsizetype i = m_linhas.size() - 1; i >= 0; --i) {
            const Linha &l = m_linhas[i];
            const qsizetype inicio = l.inicio - m_base;
            const qint64 valores = fimDosValores - inicio;
            const qint64 tabs = m_maiorColuna - l.colunas;
            // The row's text is its values, its trailing TABs and CR LF, ending at fim. destino is
            // never before inicio, because only padding is added in front.
            const qint64 destino = fim - 2 - tabs - valores;
            // memmove is used because the old and new places of a row can overlap; a row that
            // starts past the cut is not moved at all.
            if (destino < tamanho)
                std::memmove(bloco + destino, bloco + inicio, size_t(qMin(valores, tamanho - destino)) * sizeof(QChar));
            preencher(destino + valores, u'\t', tabs);
            preencher(fim - 2, u'\r', 1);
            preencher(fim - 1, u'\n', 1);
            fim = destino;
            const qint64 linhaAnterior = i > 0 ? m_linhas[i - 1].numero : 0;
            // The empty rows between this row and the previous kept one (or row 1) are filled from
            // the back, each vazia long.
            for (qint64 n = l.numero - 1; n > linhaAnterior; --n) {
                if (fim - vazia < tamanho) {
                    preencher(fim - vazia, u'\t', vazia - 2);
                    preencher(fim - 2, u'\r', 1);
                    preencher(fim - 1, u'\n', 1);
                }
                fim -= vazia;
            }
            fimDosValores = inicio;
        }
        // Cleared so that a later call finds no rows and leaves the text as it is.
        m_linhas.clear();
        m_maiorColuna = 0;
        // False when a cell was refused or when the padding passed the cap.
        return !m_cortado && total <= cabe;
    }

private:
    // numero is the 1-based row, inicio the row's first character in m_saida before padding, and
    // colunas the column of its last value.
    struct Linha {
        qint64 numero;
        qsizetype inicio;
        qint64 colunas;
    };
    QString &m_saida;
    const qsizetype m_base;
    QList<Linha> m_linhas;
    qint64 m_linhaAtual = 0;
    qint64 m_maiorColuna = 0;
    bool m_cortado = false;
};

// ---- .xlsx / .xlsm --------------------------------------------------------

bool letra(QChar c) { return c.isLetter(); }
// These pairs let lerReferencia run on both a QStringView and a QByteArrayView; the char versions
// know ASCII only.
int maiuscula(QChar c) { return c.toUpper().unicode(); }
bool digito(QChar c) { return c.isDigit(); }
int valorDoDigito(QChar c) { return c.digitValue(); }
bool letra(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
int maiuscula(char c) { return c >= 'a' ? c - 'a' + 'A' : c; }
bool digito(char c) { return c >= '0' && c <= '9'; }
int valorDoDigito(char c) { return c - '0'; }

// Column and row of a reference like "BC12"; 0 for a part that is missing.
// Read from the bytes only when they are ASCII, where both ways agree.
template <typename Visao>
void lerReferencia(Visao ref, qint64 &coluna, qint64 &linha)
{
    // Up to four letters give the column in base 26, with A as 1; the digits give the row, and
    // reading stops once the row reaches 100000000. Example: "BC12" gives column 2 × 26 + 3 = 55
    // and row 12; "12" gives column 0 and row 12.
    coluna = 0;
    linha = 0;
    qsizetype i = 0;
    for (; i < ref.size() && i < 4 && letra(ref[i]); ++i)
        coluna = coluna * 26 + (maiuscula(ref[i]) - 'A' + 1);
    for (; i < ref.size() && digito(ref[i]) && linha < 100000000; ++i)
        linha = linha * 10 + valorDoDigito(ref[i]);
}

// Any byte from 0x80 up sends the reference through decoding to text.
bool ascii(QByteArrayView bytes)
{
    for (char c : bytes) {
        if (uchar(c) >= 0x80)
            return false;
    }
    return true;
}

// Digits only, as QString::toLongLong reads them; false for anything else,
// left to it.
bool inteiroSimples(QByteArrayView v, qint64 &numero)
{
    // More than 18 digits are left to toLongLong, so the sum here cannot overflow a qint64. Signs
    // and spaces are refused too.
    if (v.isEmpty() || v.size() > 18)
        return false;
    numero = 0;
    for (char c : v) {
        if (!digito(c))
            return false;
        numero = numero * 10 + (c - '0');
    }
    return true;
}

// A plain decimal ("150.5", "-2.5E-3") read from its bytes to the same
// double QString::toDouble gives; false for anything else, left to it.
bool decimalSimples(QByteArrayView v, double &numero)
{
    if (v.isEmpty() || v.size() > 64)
        return false;
    // The form checked is an optional '-', then digits with no leading zero unless the zero stands
    // alone, an optional '.' with digits and an optional exponent with digits. "150.5" and "0.25"
    // pass; "007", ".5", "1." and "+3" go to the slower path.
    qsizetype i = v[0] == '-' ? 1 : 0;
    const auto digitos = [&] {
        const qsizetype de = i;
        while (i < v.size() && digito(v[i]))
            ++i;
        return i - de;
    };
    const qsizetype inteiros = digitos();
    if (inteiros == 0 || (inteiros > 1 && v[i - inteiros] == '0'))
        return false;
    if (i < v.size() && v[i] == '.') {
        ++i;
        if (digitos() == 0)
            return false;
    }
    if (i < v.size() && (v[i] == 'e' || v[i] == 'E')) {
        ++i;
        if (i < v.size() && (v[i] == '+' || v[i] == '-'))
            ++i;
        if (digitos() == 0)
            return false;
    }
    if (i != v.size())
        return false;
    // from_chars must consume every byte and report no error; an exponent out of range, for one,
    // returns false here.
    const auto lido = std::from_chars(v.data(), v.data() + v.size(), numero);
    return lido.ec == std::errc() && lido.ptr == v.data() + v.size();
}

// The text of a rich string (<si> or <is>), in UTF-8: its runs joined, the
// phonetic guides left out.
bool textoDeStringRica(VarredorXml &xml, std::string &texto)
{
    // Called just after the opening tag, so the depth starts at 1. Each <t> is read whole and each
    // <rPh> skipped whole, so only other elements, such as runs, change the depth; the string ends
    // at the tag that brings it to 0.
    int nivel = 1;
    while (nivel > 0) {
        switch (xml.proximo()) {
        case VarredorXml::Inicio:
            if (iguais(xml.nome(), "t")) {
                if (!xml.textoDoElemento(texto))
                    return false;
            } else if (iguais(xml.nome(), "rPh")) {
                if (!xml.pularElemento())
                    return false;
            } else {
                ++nivel;
            }
            break;
        case VarredorXml::Fim:
            --nivel;
            break;
        case VarredorXml::Texto:
            break;
        // A string cut by the end of the part or by an XML error gives false; the text already
        // appended stays.
        case VarredorXml::FimDoDocumento:
        case VarredorXml::Falha:
            return false;
        }
    }
    return true;
}

// Whether a number format shows a date or a time: a built-in date format or
// a custom one with date or time codes outside quotes and brackets.
bool formatoDeData(int id, const QString &codigo)
{
    // Ids 14 to 22 and 45 to 47 are the built-in date and time formats of the spreadsheet
    // standard; any other id is judged by its code.
    if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47))
        return true;
    if (codigo.isEmpty())
        return false;
    bool aspas = false;
    bool colchete = false;
    // Quoted text, the character after a backslash, _ or *, and bracketed parts such as colours
    // never count. Example: "dd/mm/yyyy" and "[h]:mm" are dates (through d and m); "#,##0" and
    // "[Red]0.00" are not.
    for (qsizetype i = 0; i < codigo.size(); ++i) {
        const QChar c = codigo[i].toLower();
        if (c == u'"')
            aspas = !aspas;
        else if (aspas)
            continue;
        else if (c == u'\\' || c == u'_' || c == u'*')
            ++i;
        else if (c == u'[')
            colchete = true;
        else if (c == u']')
            colchete = false;
        else if (!colchete && (c == u'd' || c == u'm' || c == u'y' || c == u'h' || c == u's'))
            return true;
    }
    return false;
}

// Which cell styles show a number as a date or a time, and the workbook's
// date base: what both workbook formats need to write a number.
struct EstilosDeData {
    // deData[i] says whether style i, in the order the styles are listed, shows a date; base1904
    // picks the serial's day zero.
    QList<bool> deData;
    bool base1904 = false;

    // A style out of range, or -1 for none, is never a date.
    bool ehData(int estilo) const { return estilo >= 0 && estilo < deData.size() && deData[estilo]; }
};

// The shared strings, one after another in UTF-8: a workbook may hold
// hundreds of thousands, and a string object each would cost more than
// their text.
struct TextosCompartilhados {
    std::string textos;
    QList<quint32> fins;

    qsizetype size() const { return fins.size(); }
    // fins[i] is where string i ends in textos; the string starts at the previous end. Example:
    // "ab", "" and "cde" give textos "abcde" and fins 2, 2, 5, so [2] is the 3 bytes from offset
    // 2. The index is not checked here.
    QByteArrayView operator[](qsizetype i) const
    {
        const quint32 inicio = i == 0 ? 0 : fins[i - 1];
        return QByteArrayView(textos.data() + inicio, fins[i] - inicio);
    }
};

// What every sheet of a workbook needs, read once by lerLivro before the first sheet: the sheet
// parts in workbook order, the shared strings and the date styles.
struct LivroXlsx {
    FormatoDeNumero numeros;
    QList<QString> planilhas;
    TextosCompartilhados compartilhadas;
    EstilosDeData estilos;
};

// Returns the reader's own message when it has one, else the generic damaged-file message; it
// always returns false, so callers can return it directly.
bool falha(XmlDoZip &xml, QString &erro)
{
    erro = xml.erro().isEmpty() ? erroArquivoDanificado() : xml.erro();
    return false;
}

bool lerLivro(ArquivoZip &zip, LivroXlsx &livro, QString &erro)
{
    QString parte;
    Relacoes rel;
    // rel maps each relationship id of the workbook part to a target part and a type; rel.ordem
    // keeps their order.
    if (!lerParteprincipal(zip, QStringLiteral("xl/workbook.xml"), parte, rel, erro))
        return false;

    XmlDoZip xml(zip, parte);
    while (xml.proximoElemento()) {
        const QXmlStreamAttributes a = xml.xml().attributes();
        if (xml.xml().name() == u"workbookPr") {
            const auto v = a.value(QLatin1String("date1904"));
            // Only "1" or "true" turn the 1904 base on; a missing attribute leaves the 1900 base.
            livro.estilos.base1904 = v == u"1" || v == u"true";
        } else if (xml.xml().name() == u"sheet") {
            for (const QXmlStreamAttribute &atributo : a) {
                // The sheet's part comes from its namespaced id attribute through the
                // relationships. A sheet whose part is not in the zip is left out without a
                // report.
                if (atributo.name() == u"id" && !atributo.namespaceUri().isEmpty()) {
                    const QString alvo = rel.alvos.value(atributo.value().toString());
                    if (zip.contem(alvo))
                        livro.planilhas.append(alvo);
                }
            }
        }
    }
    if (xml.falhou())
        return falha(xml, erro);

    // Shared strings and styles are found by relationship type. Both are read before any sheet,
    // because cells refer to them by index.
    for (const QString &id : std::as_const(rel.ordem)) {
        const QString alvo = rel.alvos.value(id);
        const QString tipo = rel.tipos.value(id);
        if (!zip.contem(alvo))
            continue;
        if (tipo == u"sharedStrings") {
            EntradaDoZip entrada(zip, alvo);
            VarredorXml ss(entrada);
            TextosCompartilhados &lista = livro.compartilhadas;
            // The text is shorter than its XML: room for all of it at once
            // spares copying it over as it grows.
            lista.textos.reserve(size_t(entrada.tamanhoDeclarado()));
            for (;;) {
                const auto token = ss.proximo();
                if (token == VarredorXml::Falha) {
                    erro = ss.erro();
                    return false;
                }
                if (token == VarredorXml::FimDoDocumento)
                    break;
                // Every <si> appends one end, even when its text is empty or could not be read, so
                // string i stays the i-th <si> that cell indices count. When lerFilhoSimples gives
                // false, the <si> is read as a rich string.
                if (token == VarredorXml::Inicio && iguais(ss.nome(), "si")) {
                    if (!ss.lerFilhoSimples("t", lista.textos))
                        textoDeStringRica(ss, lista.textos);
                    lista.fins.append(quint32(lista.textos.size()));
                }
            }
        } else if (tipo == u"styles") {
            XmlDoZip st(zip, alvo);
            QHash<int, QString> formatos;
            // cellXfs holds the styles that a cell's s attribute indexes; xf elements elsewhere,
            // as in cellStyleXfs, are not counted.
            bool emCellXfs = false;
            for (;;) {
                const auto token = st.proximo();
                if (token == QXmlStreamReader::Invalid)
                    return falha(st, erro);
                if (token == QXmlStreamReader::EndDocument)
                    break;
                if (token == QXmlStreamReader::EndElement && st.xml().name() == u"cellXfs")
                    emCellXfs = false;
                if (token != QXmlStreamReader::StartElement)
                    continue;
                const QXmlStreamAttributes a = st.xml().attributes();
                // Format codes are keyed by id. A code must come before the xf that uses it, as
                // the schema places numFmts before cellXfs.
                if (st.xml().name() == u"numFmt")
                    formatos.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
                else if (st.xml().name() == u"cellXfs")
                    emCellXfs = true;
                else if (emCellXfs && st.xml().name() == u"xf") {
                    const int id = a.value(QLatin1String("numFmtId")).toInt();
                    // One flag per xf, in order, so deData's index is the style index.
                    livro.estilos.deData.append(formatoDeData(id, formatos.value(id)));
                }
            }
        }
    }
    return true;
}

// A cell's value as shown, in `valor`, from its type, style and the UTF-8
// of its <v> and of its inline string. `texto` is room to work in.
void valorDaCelulaXlsx(const LivroXlsx &livro, QByteArrayView tipo, int estilo, QByteArrayView v,
                       QByteArrayView inline_, QString &valor, QString &texto)
{
    // comoTexto decodes into the shared scratch string and returns it, so its result is good only
    // until the next call.
    const auto comoTexto = [&texto](QByteArrayView bytes) -> const QString & {
        texto.resize(0);
        acrescentarUtf8(texto, bytes);
        return texto;
    };
    // valor is emptied first: a cell that yields nothing gives an empty value, which the layout
    // skips.
    valor.resize(0);
    if (iguais(tipo, "inlineStr")) {
        acrescentarUtf8(valor, inline_);
        return;
    }
    // A shared-string index is read from digits directly and from other forms through toLongLong.
    // A bad or out-of-range index gives an empty cell. Example: v "3" gives the fourth <si>.
    if (iguais(tipo, "s")) {
        qint64 i;
        bool ok = inteiroSimples(v, i);
        if (!ok)
            i = comoTexto(v).trimmed().toLongLong(&ok);
        if (ok && i >= 0 && i < livro.compartilhadas.size())
            acrescentarUtf8(valor, livro.compartilhadas[i]);
        return;
    }
    // Formula strings and error codes such as #N/A are shown as stored.
    if (iguais(tipo, "str") || iguais(tipo, "e")) {
        acrescentarUtf8(valor, v);
        return;
    }
    if (iguais(tipo, "b")) {
        if (!v.isEmpty()) {
            const QString aparado = comoTexto(v).trimmed();
            valor = textoDoBooleano(aparado == u"1" || aparado == u"true");
        }
        return;
    }
    // A date-time stored as ISO text; text Qt cannot read is shown as written.
    if (iguais(tipo, "d")) {
        const QDateTime quando = QDateTime::fromString(comoTexto(v).trimmed(), Qt::ISODateWithMs);
        if (quando.isValid())
            valor = textoDaDataHora(quando.date(), quando.time(), true);
        else
            acrescentarUtf8(valor, v);
        return;
    }
    // What remains is a number. Text that does not parse is kept as written, a date style turns
    // the serial into a date, and anything else goes through the user's number format.
    if (v.isEmpty())
        return;
    double numero;
    bool ok = decimalSimples(v, numero);
    if (!ok)
        numero = comoTexto(v).trimmed().toDouble(&ok);
    if (!ok)
        acrescentarUtf8(valor, v);
    else if (livro.estilos.ehData(estilo))
        valor = textoDoSerial(numero, livro.estilos.base1904);
    else
        livro.numeros.acrescentar(valor, numero);
}

// One worksheet, streamed row by row as it inflates.
bool lerFolhaXlsx(ArquivoZip &zip, const LivroXlsx &livro, const QString &parte, Acompanhamento &acomp,
                  QString &texto, QString &erro)
{
    EntradaDoZip entrada(zip, parte);
    VarredorXml xml(entrada);
    MontadorDePlanilha montador(texto);
    // On an XML error, the rows gathered so far are still laid out into texto before the error is
    // returned.
    const auto falhou = [&] {
        montador.terminar();
        erro = xml.erro();
        return false;
    };
    // Reused from cell to cell: a large sheet makes no string per cell.
    QString atributo, valor, rascunho;
    std::string tipo, v, noTexto;
    // decodificar reuses one string; the view it returns is good only until the next call, so each
    // result is used before the next decode.
    const auto decodificar = [&atributo](QByteArrayView utf8) {
        atributo.resize(0);
        acrescentarUtf8(atributo, utf8);
        return QStringView(atributo);
    };
    const auto inteiro = [&](QByteArrayView utf8, bool &ok) {
        qint64 n;
        ok = inteiroSimples(utf8, n);
        return ok ? n : decodificar(utf8).toLongLong(&ok);
    };
    qint64 coluna = 0;
    for (;;) {
        const auto token = xml.proximo();
        if (token == VarredorXml::Falha)
            return falhou();
        if (token == VarredorXml::FimDoDocumento)
            break;
        if (token != VarredorXml::Inicio)
            continue;
        const QByteArrayView nome = xml.nome();
        if (iguais(nome, "c")) {
            qint64 c, l;
            const QByteArrayView ref = xml.atributo("r");
            // ASCII references are read straight from the bytes; others are decoded first, so
            // letters beyond ASCII are judged as text.
            if (ascii(ref))
                lerReferencia(ref, c, l);
            else
                lerReferencia(decodificar(ref), c, l);
            // A reference can only move the row forward; a cell with no row before it goes to row
            // 1. Example: with current row 7, r="B3" keeps the cell in row 7.
            if (l > montador.linhaAtual())
                montador.linha(l);
            else if (montador.linhaAtual() == 0)
                montador.linha(1);
            // A missing reference, or one at or left of the previous cell, puts the cell just
            // after it, so cells without r in a row fill columns 1, 2, 3 and so on.
            coluna = c > coluna ? c : coluna + 1;
            bool ok;
            const qint64 s = inteiro(xml.atributo("s"), ok);
            // A missing or out-of-range s gives -1, which matches no date style.
            const int estilo = ok && s >= INT_MIN && s <= INT_MAX ? int(s) : -1;
            const QByteArrayView t = xml.atributo("t");
            tipo.assign(t.data(), size_t(t.size()));
            v.clear();
            noTexto.clear();
            // nivel 0 skips the walk when lerFilhoSimples has taken the <v>. Otherwise the
            // children are read until the cell closes: the last <v> and <is> win, and any other
            // child is skipped whole.
            int nivel = xml.lerFilhoSimples("v", v) ? 0 : 1;
            while (nivel > 0) {
                const auto token = xml.proximo();
                if (token == VarredorXml::Inicio) {
                    if (iguais(xml.nome(), "v")) {
                        v.clear();
                        if (!xml.textoDoElemento(v))
                            return falhou();
                    } else if (iguais(xml.nome(), "is")) {
                        noTexto.clear();
                        if (!textoDeStringRica(xml, noTexto))
                            return falhou();
                    } else if (!xml.pularElemento()) {
                        return falhou();
                    }
                } else if (token == VarredorXml::Fim) {
                    --nivel;
                } else if (token == VarredorXml::FimDoDocumento || token == VarredorXml::Falha) {
                    return falhou();
                }
            }
            valorDaCelulaXlsx(livro, QByteArrayView(tipo.data(), qsizetype(tipo.size())), estilo,
                              QByteArrayView(v.data(), qsizetype(v.size())),
                              QByteArrayView(noTexto.data(), qsizetype(noTexto.size())), valor, rascunho);
            // A value that does not fit ends the sheet: the rows kept are laid out and the cut is
            // reported.
            if (!montador.celula(coluna, valor)) {
                montador.terminar();
                erro = erroTextoCortado();
                return false;
            }
        } else if (iguais(nome, "row")) {
            bool ok;
            const qint64 r = inteiro(xml.atributo("r"), ok);
            // An unreadable r gives 0, which linha turns into the next row.
            montador.linha(ok ? r : 0);
            coluna = 0;
            // A stop request lays out what was read and returns true; the caller learns of the
            // stop through parou().
            if (acomp.avancar()) {
                montador.terminar();
                return true;
            }
        } else if (iguais(nome, "dimension")) {
            // Only the declared range's last row is used, as the progress maximum. Example:
            // "A1:D250" gives 250; a single "B7" gives 7.
            qint64 c1, l1, c2, l2;
            const QStringView ref = decodificar(xml.atributo("ref"));
            const qsizetype doisPontos = ref.indexOf(u':');
            lerReferencia(ref.left(doisPontos), c1, l1);
            lerReferencia(doisPontos < 0 ? ref : ref.mid(doisPontos + 1), c2, l2);
            acomp.inicio(l2);
        }
    }
    if (!montador.terminar()) {
        erro = erroTextoCortado();
        return false;
    }
    return true;
}

// ---- .ods -----------------------------------------------------------------

// The text of an OpenDocument cell paragraph: spans and links followed,
// spaces and tabs as coded, notes, annotations and shapes left out.
void textoOdf(XmlDoZip &xml, QString &texto)
{
    // Runs of white space in the XML are one space; coded spaces stay.
    bool espacoAnterior = false;
    // The depth starts at 1 inside the paragraph. Elements skipped or read whole never touch it,
    // so only the paragraph's own end stops the loop.
    int nivel = 1;
    while (nivel > 0) {
        const auto t = xml.proximo();
        if (t == QXmlStreamReader::StartElement) {
            const auto nome = xml.xml().name();
            if (nome == u"s") {
                bool ok;
                // text:s stands for text:c spaces: 1 when the count is absent or unreadable,
                // otherwise held between 1 and 10000.
                const int n = xml.xml().attributes().value(QLatin1String("text:c")).toInt(&ok);
                repetirLimitado(texto, u' ', ok ? qBound(1, n, 10000) : 1);
                espacoAnterior = false;
                xml.pularElemento();
            } else if (nome == u"tab") {
                texto += u'\t';
                espacoAnterior = false;
                xml.pularElemento();
            } else if (nome == u"line-break") {
                // A line break in a cell becomes CR LF; the space flag is set, so white space
                // right after the break is dropped.
                texto += QStringLiteral("\r\n");
                espacoAnterior = true;
                xml.pularElemento();
            } else if (nome == u"note" || nome == u"annotation" || nome == u"note-citation" || nome == u"frame"
                       || nome == u"ruby-text") {
                // Notes, annotations, frames and ruby text are skipped with all their content;
                // other elements, such as spans and links, are entered.
                xml.pularElemento();
            } else {
                ++nivel;
            }
        } else if (t == QXmlStreamReader::EndElement) {
            --nivel;
        } else if (t == QXmlStreamReader::Characters) {
            // Each run of spaces, tabs and line ends gives one space, even across element
            // boundaries. A run right after a coded space or tab still gives its one space.
            for (QChar c : xml.xml().text()) {
                if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
                    if (!espacoAnterior)
                        texto += u' ';
                    espacoAnterior = true;
                } else {
                    texto += c;
                    espacoAnterior = false;
                }
            }
        } else if (t == QXmlStreamReader::Invalid || t == QXmlStreamReader::EndDocument) {
            return;
        }
    }
}

QString valorDaCelulaOds(XmlDoZip &xml, const FormatoDeNumero &numeros)
{
    // The cell's attributes are copied before its children are read, because reading moves past
    // the start element.
    const QXmlStreamAttributes a = xml.xml().attributes();
    QString paragrafos;
    bool primeiro = true;
    int nivel = 1;
    while (nivel > 0) {
        const auto t = xml.proximo();
        if (t == QXmlStreamReader::StartElement) {
            const auto nome = xml.xml().name();
            // The cell's paragraphs and headings are joined by LF; any other child is skipped
            // whole.
            if (nome == u"p" || nome == u"h") {
                if (!primeiro)
                    paragrafos += u'\n';
                primeiro = false;
                textoOdf(xml, paragrafos);
            } else {
                xml.pularElemento();
            }
        } else if (t == QXmlStreamReader::EndElement) {
            --nivel;
        } else if (t == QXmlStreamReader::Invalid || t == QXmlStreamReader::EndDocument) {
            break;
        }
    }
    QStringView valorTipo;
    QStringView valor;
    QStringView data;
    QStringView hora;
    QStringView booleano;
    for (const QXmlStreamAttribute &atributo : a) {
        const auto n = atributo.name();
        if (n == u"value-type")
            valorTipo = atributo.value();
        else if (n == u"value")
            valor = atributo.value();
        else if (n == u"date-value")
            data = atributo.value();
        else if (n == u"time-value")
            hora = atributo.value();
        else if (n == u"boolean-value")
            booleano = atributo.value();
    }
    // The number comes from office:value, not from the shown text, so a percentage gives its
    // stored fraction, such as 0.25 for 25%. A value that does not parse falls back to the
    // paragraphs.
    if (valorTipo == u"float" || valorTipo == u"percentage" || valorTipo == u"currency") {
        bool ok;
        const double numero = valor.toDouble(&ok);
        return ok ? numeros.texto(numero) : paragrafos;
    }
    if (valorTipo == u"date") {
        const QString d = data.toString();
        // Up to 10 characters is a date alone, shown with no time; longer text is a date and time.
        if (d.size() <= 10) {
            const QDate dia = QDate::fromString(d, Qt::ISODate);
            return dia.isValid() ? textoDaDataHora(dia, {}, true) : paragrafos;
        }
        const QDateTime quando = QDateTime::fromString(d, Qt::ISODateWithMs);
        return quando.isValid() ? textoDaDataHora(quando.date(), quando.time(), true) : paragrafos;
    }
    if (valorTipo == u"time") {
        // PT10H30M05S
        qint64 total = 0, numero = 0;
        // Only the PT form is read, each number added at its unit. Example: PT10H30M05S gives
        // 36000 + 1800 + 5 = 37805 seconds. The digits stop growing at 1e9.
        bool ok = hora.startsWith(u"PT");
        double fracao = 0;
        for (qsizetype i = 2; ok && i < hora.size(); ++i) {
            const QChar c = hora[i];
            if (c.isDigit())
                numero = qMin<qint64>(numero * 10 + c.digitValue(), 1000000000);
            else if (c == u'H')
                total += numero * 3600, numero = 0;
            else if (c == u'M')
                total += numero * 60, numero = 0;
            else if (c == u'S')
                total += numero, numero = 0;
            else if (c == u'.') {
                // Fractional seconds end the walk: ".6S" gives 0.6, which is rounded into the
                // total, so PT1H2M3.6S becomes 3724 seconds.
                fracao = hora.mid(i).toString().remove(u'S').toDouble();
                total += numero, numero = 0;
                break;
            } else
                ok = false;
        }
        // Any other character in the duration, or a total of 24 hours or more, falls back to the
        // cell's text.
        if (!ok || total >= 86400)
            return paragrafos;
        return textoDaDataHora({}, QTime(0, 0).addSecs(int(total + std::lround(fracao))), false);
    }
    // A boolean is true only for "true".
    if (valorTipo == u"boolean")
        return textoDoBooleano(booleano == u"true");
    // Strings, and cells with no value type, give their paragraphs.
    return paragrafos;
}

bool lerTabelasOds(XmlDoZip &xml, Acompanhamento &acomp, QString &texto, QString &erro)
{
    // Made once: it asks the locale for its separators.
    const FormatoDeNumero numeros;
    // One layout per top-level table, null between tables. fecharFolha finishes the open sheet, if
    // any, and is false only when that sheet's text was cut.
    std::unique_ptr<MontadorDePlanilha> montador;
    auto fecharFolha = [&] {
        const bool ok = !montador || montador->terminar();
        montador.reset();
        return ok;
    };
    for (;;) {
        const auto token = xml.proximo();
        if (token == QXmlStreamReader::Invalid) {
            fecharFolha();
            return falha(xml, erro);
        }
        if (token == QXmlStreamReader::EndDocument)
            break;
        // Tables are matched by the ODF table namespace, so an element of the same local name from
        // another namespace opens and closes no sheet.
        if (token == QXmlStreamReader::EndElement && xml.xml().name() == u"table"
            && xml.xml().namespaceUri().endsWith(u":table:1.0")) {
            if (!fecharFolha()) {
                erro = erroTextoCortado();
                return false;
            }
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const auto nome = xml.xml().name();
        if (nome == u"table" && xml.xml().namespaceUri().endsWith(u":table:1.0")) {
            if (montador) {
                // A table inside a table is not a sheet of its own.
                xml.pularElemento();
                continue;
            }
            montador = std::make_unique<MontadorDePlanilha>(texto);
            acomp.status(QStringLiteral("Abrindo arquivo do Excel..."));
        } else if (nome == u"table-row" && montador) {
            bool ok;
            // A repeat count that is unreadable or below 1 counts as 1.
            qint64 repeticoes = xml.xml().attributes().value(QLatin1String("table:number-rows-repeated")).toLongLong(&ok);
            if (!ok || repeticoes < 1)
                repeticoes = 1;
            QList<std::pair<qint64, QString>> celulas;
            qint64 coluna = 0;
            int nivel = 1;
            while (nivel > 0) {
                const auto t = xml.proximo();
                if (t == QXmlStreamReader::StartElement) {
                    const auto n = xml.xml().name();
                    // Covered cells are read to keep the columns in step, then emptied.
                    if (n == u"table-cell" || n == u"covered-table-cell") {
                        qint64 repCol =
                            xml.xml().attributes().value(QLatin1String("table:number-columns-repeated")).toLongLong(&ok);
                        if (!ok || repCol < 1)
                            repCol = 1;
                        // A merged block gives its value in its first cell only,
                        // whatever the covered ones still hold.
                        QString valor = valorDaCelulaOds(xml, numeros);
                        if (n == u"covered-table-cell")
                            valor.clear();
                        // Empty cells only move the column, so a row ending in thousands of
                        // repeated empty columns adds nothing.
                        if (valor.isEmpty()) {
                            coluna += repCol;
                        } else {
                            // A repeated value is copied once per column, but no more than the
                            // text can hold. Each kept copy needs at least a character and a TAB,
                            // so more than half the cap in entries could never fit.
                            for (qint64 k = 0; k < repCol && texto.size() < kLimiteDoTexto; ++k) {
                                celulas.append({++coluna, valor});
                                if (celulas.size() * 2 > kLimiteDoTexto)
                                    break;
                            }
                        }
                    } else {
                        xml.pularElemento();
                    }
                } else if (t == QXmlStreamReader::EndElement) {
                    --nivel;
                } else if (t == QXmlStreamReader::Invalid || t == QXmlStreamReader::EndDocument) {
                    fecharFolha();
                    return falha(xml, erro);
                }
            }
            if (celulas.isEmpty()) {
                // Repeated empty rows are only counted, never built.
                montador->linha(montador->linhaAtual() + repeticoes);
                continue;
            }
            // A repeated row with values is laid out once per repetition, and each repetition is
            // one step of progress.
            for (qint64 r = 0; r < repeticoes; ++r) {
                montador->linha(montador->linhaAtual() + 1);
                for (const auto &[c, valor] : celulas) {
                    if (!montador->celula(c, valor)) {
                        fecharFolha();
                        erro = erroTextoCortado();
                        return false;
                    }
                }
                // On a stop request, the sheet in progress is laid out and true is returned;
                // lerOds passes that on.
                if (acomp.avancar()) {
                    fecharFolha();
                    return true;
                }
            }
        }
    }
    if (!fecharFolha()) {
        erro = erroTextoCortado();
        return false;
    }
    return true;
}

} // namespace

// Sheets are appended one after another in workbook order. Each starts with a progress maximum of
// 0 until its dimension element is read.
bool lerXlsx(const QString &caminho, Acompanhamento &acomp, QString &texto, QString &erro)
{
    ArquivoZip zip;
    if (!zip.abrir(caminho, erro))
        return false;
    LivroXlsx livro;
    if (!lerLivro(zip, livro, erro))
        return false;
    for (const QString &parte : livro.planilhas) {
        acomp.status(QStringLiteral("Abrindo arquivo do Excel..."));
        acomp.inicio(0);
        if (!lerFolhaXlsx(zip, livro, parte, acomp, texto, erro))
            return false;
        // A stop inside a sheet returns true from that sheet; here it ends the whole workbook with
        // the text read so far.
        if (acomp.parou())
            return true;
    }
    return true;
}

bool lerOds(const QString &caminho, Acompanhamento &acomp, QString &texto, QString &erro)
{
    ArquivoZip zip;
    if (!zip.abrir(caminho, erro))
        return false;
    // A package without content.xml has no sheets to read and is reported as damaged.
    if (!zip.contem(QStringLiteral("content.xml"))) {
        erro = erroArquivoDanificado();
        return false;
    }
    // A true from odfProtegido ends the read with erro as it left it.
    if (odfProtegido(zip, erro))
        return false;
    XmlDoZip xml(zip, QStringLiteral("content.xml"));
    return lerTabelasOds(xml, acomp, texto, erro);
}

// ---- .xls -----------------------------------------------------------------

namespace {

// The records of an .xls workbook stream (BIFF8, and the 8-bit strings of
// BIFF5), read in place. Every length is checked against the record, so a
// damaged or hostile file ends the read, never reads past the stream.
class LeitorBiff
{
public:
    // Holds a reference: the stream must outlive the reader and every view it returns.
    explicit LeitorBiff(const QByteArray &fluxo) : m_fluxo(fluxo) {}

    // The record at `pos`; false at the stream's end or when it runs past it.
    bool ler(qint64 pos, quint16 &tipo, QByteArrayView &dados, qint64 &seguinte) const
    {
        // Each record is a 2-byte type and a 2-byte length, both little-endian, then its data.
        // Example: at pos 0 with length 16, the data is bytes 4 to 19 and the next record starts
        // at 20.
        if (pos < 0 || pos + 4 > m_fluxo.size())
            return false;
        tipo = u16Le(m_fluxo, pos);
        const quint16 tamanho = u16Le(m_fluxo, pos + 2);
        if (pos + 4 + tamanho > m_fluxo.size())
            return false;
        dados = QByteArrayView(m_fluxo).sliced(pos + 4, tamanho);
        seguinte = pos + 4 + tamanho;
        return true;
    }

private:
    const QByteArray &m_fluxo;
};

// Characters stored as one byte (the low byte of UTF-16 in BIFF8; in BIFF5
// the code page, taken as Windows-1252, which Excel wrote in Brazil) or two.
QString caracteresBiff(QByteArrayView d, bool duplos, qsizetype quantos, bool windows1252)
{
    // The count is capped to the bytes at hand, so a length larger than its record gives a shorter
    // string, never a read past it.
    if (duplos) {
        quantos = qMin(quantos, d.size() / 2);
        QString t(quantos, Qt::Uninitialized);
        for (qsizetype i = 0; i < quantos; ++i)
            t[i] = QChar(qFromLittleEndian<quint16>(d.data() + 2 * i));
        return t;
    }
    quantos = qMin(quantos, d.size());
    // Latin-1 gives each byte its own UTF-16 value, which is what a one-byte BIFF8 string stores.
    return windows1252 ? decodificarWindows1252(d.first(quantos)) : QString::fromLatin1(d.first(quantos));
}

// What lerGlobais reads once for all sheets: biff8 from the first record's version, the shared
// strings, the format codes by id, the date styles and the stream offset of each worksheet's first
// record.
struct LivroXls {
    bool biff8 = true;
    // Made once: it asks the locale for its separators.
    FormatoDeNumero numeros;
    QStringList compartilhadas;
    QHash<int, QString> formatos;
    EstilosDeData estilos;
    QList<qint64> folhas;
};

// A string of a cell, a format or a formula result: a length (one byte in
// BIFF5 formats, two elsewhere), in BIFF8 an options byte, then the
// characters.
QString stringBiff(const LivroXls &livro, QByteArrayView d, bool tamanhoDeUmByte = false)
{
    // In BIFF8 the options byte works like this: 0x01 means two-byte characters, 0x08 adds a
    // 2-byte run count and 0x04 a 4-byte extra size before the characters. Those counts are
    // stepped over, and whatever follows the characters is not read.
    if (livro.biff8) {
        const quint16 n = u16Le(d, 0);
        if (d.size() < 3)
            return QString();
        const quint8 opcoes = quint8(d[2]);
        qsizetype inicio = 3;
        if (opcoes & 0x08)
            inicio += 2;
        if (opcoes & 0x04)
            inicio += 4;
        return inicio <= d.size() ? caracteresBiff(d.sliced(inicio), opcoes & 0x01, n, false) : QString();
    }
    // BIFF5 strings are 8-bit Windows-1252, with a one-byte length in formats and two bytes
    // elsewhere.
    if (tamanhoDeUmByte)
        return d.size() >= 1 ? caracteresBiff(d.sliced(1), false, quint8(d[0]), true) : QString();
    return d.size() >= 2 ? caracteresBiff(d.sliced(2), false, u16Le(d, 0), true) : QString();
}

// The shared strings: the SST record and the CONTINUE records after it, read
// as one run of bytes. Where a string's characters go on in the next record,
// that record starts with a fresh options byte saying how wide they are.
class TabelaDeStrings
{
public:
    // Parts are views into the stream: first the SST record's data, then each following CONTINUE
    // record's data, in order.
    void acrescentar(QByteArrayView parte) { m_partes.append(parte); }

    void ler(QStringList &saida)
    {
        // The SST starts with two 4-byte counts. The second, of unique strings, bounds the loop,
        // and the strings start at byte 8.
        const quint32 unicas = u32Le(m_partes.value(0), 4);
        m_parte = 0;
        m_pos = 8;
        for (quint32 i = 0; i < unicas; ++i) {
            quint16 n = 0;
            quint8 opcoes = 0;
            // A string that runs past the last part ends the table. The strings read before it
            // stay, and later indices give empty cells.
            if (!inteiro(n, 2) || !inteiro(opcoes, 1))
                return;
            quint16 trechos = 0;
            quint32 extra = 0;
            if (((opcoes & 0x08) && !inteiro(trechos, 2)) || ((opcoes & 0x04) && !inteiro(extra, 4)))
                return;
            QString texto;
            if (!caracteres(n, opcoes & 0x01, texto))
                return;
            saida.append(texto);
            // After the characters come 4 bytes per run and the extra block, skipped even across
            // part boundaries.
            if (!pular(qint64(trechos) * 4 + extra))
                return;
        }
    }

private:
    QByteArrayView atual() const { return m_partes.value(m_parte); }

    // Moves to the next part when the current one is used up, passing over empty parts; false past
    // the last part.
    bool avancarSeNoFim()
    {
        while (m_pos >= atual().size()) {
            if (++m_parte >= m_partes.size())
                return false;
            m_pos = 0;
        }
        return true;
    }

    template <typename T>
    bool inteiro(T &valor, int bytes)
    {
        quint32 v = 0;
        for (int b = 0; b < bytes; ++b) {
            if (!avancarSeNoFim())
                return false;
            // Read little-endian byte by byte, so a number split across two records still reads
            // right.
            v |= quint32(quint8(atual()[m_pos++])) << (8 * b);
        }
        valor = T(v);
        return true;
    }

    bool pular(qint64 bytes)
    {
        while (bytes > 0) {
            if (!avancarSeNoFim())
                return false;
            const qint64 aqui = qMin<qint64>(bytes, atual().size() - m_pos);
            m_pos += aqui;
            bytes -= aqui;
        }
        return true;
    }

    bool caracteres(qsizetype n, bool duplos, QString &texto)
    {
        while (n > 0) {
            // Only characters are treated this way: a new part starts with an options byte whose
            // 0x01 sets the width for the rest of the string, and that width can differ from
            // before.
            if (m_pos >= atual().size()) {
                if (++m_parte >= m_partes.size() || atual().isEmpty())
                    return false;
                duplos = atual()[0] & 0x01;
                m_pos = 1;
            }
            const qsizetype largura = duplos ? 2 : 1;
            const qsizetype aqui = qMin(n, (atual().size() - m_pos) / largura);
            // Less than one character left, such as a single byte when characters are two bytes
            // wide, means the table is damaged.
            if (aqui == 0)
                return false;
            texto += caracteresBiff(atual().sliced(m_pos), duplos, aqui, false);
            m_pos += aqui * largura;
            n -= aqui;
        }
        return true;
    }

    QList<QByteArrayView> m_partes;
    int m_parte = 0;
    qsizetype m_pos = 0;
};

// Record types of the BIFF stream, as their names say. kBof and kFimDoTrecho open and close the
// globals, each sheet and each chart nested in a sheet.
constexpr quint16 kBof = 0x0809;
constexpr quint16 kFimDoTrecho = 0x000A;
constexpr quint16 kSenha = 0x002F;
constexpr quint16 kBase1904 = 0x0022;
constexpr quint16 kFormato = 0x041E;
constexpr quint16 kFormatoBiff5 = 0x001E;
constexpr quint16 kEstilo = 0x00E0;
constexpr quint16 kStrings = 0x00FC;
constexpr quint16 kContinuacao = 0x003C;
constexpr quint16 kFolha = 0x0085;
constexpr quint16 kRotuloSst = 0x00FD;
constexpr quint16 kRotulo = 0x0204;
constexpr quint16 kRotuloRico = 0x00D6;
constexpr quint16 kNumero = 0x0203;
constexpr quint16 kRk = 0x027E;
constexpr quint16 kVariosRk = 0x00BD;
constexpr quint16 kFormula = 0x0006;
constexpr quint16 kResultadoTexto = 0x0207;
constexpr quint16 kBooleanoOuErro = 0x0205;
constexpr quint16 kDimensoes = 0x0200;

// The IEEE double stored little-endian at `i` (the record is at least that long).
double numeroLe(QByteArrayView d, qsizetype i)
{
    // memcpy keeps the bit pattern as a double without breaking type-aliasing rules.
    const quint64 bits = qFromLittleEndian<quint64>(d.data() + i);
    double valor;
    std::memcpy(&valor, &bits, sizeof valor);
    return valor;
}

// An RK packs a number in 32 bits. With bit 1 set, the upper 30 bits are a signed integer; with it
// clear, they are the top of a double whose other bits are 0. Bit 0 divides the result by 100.
// Example: 0x192 gives 402 >> 2 = 100, and 0x193 gives 1.
double numeroRk(quint32 rk)
{
    double valor;
    if (rk & 0x02) {
        valor = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&valor, &bits, sizeof valor);
    }
    return (rk & 0x01) ? valor / 100 : valor;
}

// Error codes of a cell; an unknown code gives an empty string, which leaves the cell out.
QString erroDaCelula(quint8 codigo)
{
    switch (codigo) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    default: return QString();
    }
}

// A style that shows a date turns the serial into a date; any other number uses the user's number
// format.
QString numeroDaCelula(const LivroXls &livro, int estilo, double numero)
{
    return livro.estilos.ehData(estilo) ? textoDoSerial(numero, livro.estilos.base1904) : livro.numeros.texto(numero);
}

// The workbook's globals: strings, formats, styles and where each sheet's
// records start. False when it is no workbook or is protected by a password.
bool lerGlobais(const LeitorBiff &biff, LivroXls &livro, QString &erro)
{
    // formatoDoEstilo collects each XF's format id, in order. The date flags are built after the
    // loop, so an XF listed before its FORMAT record still finds the code.
    QList<int> formatoDoEstilo;
    TabelaDeStrings strings;
    bool temStrings = false;
    quint16 anterior = 0;
    quint16 tipo = 0;
    QByteArrayView d;
    // The globals run from the first record to the first end record; a record running past the
    // stream also ends them.
    for (qint64 pos = 0, seguinte = 0; biff.ler(pos, tipo, d, seguinte); pos = seguinte) {
        if (pos == 0) {
            // Excel 5 to 2003 (BIFF5 and BIFF8); older files have no sheets
            // of this kind.
            if (tipo != kBof) {
                erro = erroArquivoDanificado();
                return false;
            }
            // A version of 0x0600 or more is BIFF8; lower versions use the BIFF5 string layout.
            livro.biff8 = u16Le(d, 0) >= 0x0600;
        }
        if (tipo == kFimDoTrecho)
            break;
        switch (tipo) {
        case kSenha:
            // A password record means the workbook is encrypted, and nothing more is read.
            erro = erroProtegidoPorSenha();
            return false;
        case kBase1904:
            livro.estilos.base1904 = u16Le(d, 0) != 0;
            break;
        case kFormato:
        case kFormatoBiff5:
            // A format record holds its id, then its code; a BIFF5 code has a one-byte length.
            livro.formatos.insert(u16Le(d, 0), stringBiff(livro, d.sliced(qMin<qsizetype>(2, d.size())), !livro.biff8));
            break;
        case kEstilo:
            // The XF's format id sits at byte 2.
            formatoDoEstilo.append(u16Le(d, 2));
            break;
        case kStrings:
            strings.acrescentar(d);
            temStrings = true;
            break;
        case kContinuacao:
            // anterior passes over CONTINUE records, so a whole chain of them after the SST adds
            // parts; CONTINUE records after any other record are ignored.
            if (anterior == kStrings && temStrings)
                strings.acrescentar(d);
            break;
        case kFolha:
            // Worksheets only: charts and macro sheets hold no cells.
            if (d.size() >= 6 && quint8(d[5]) == 0)
                livro.folhas.append(u32Le(d, 0));
            break;
        default:
            break;
        }
        if (tipo != kContinuacao)
            anterior = tipo;
    }
    if (temStrings)
        strings.ler(livro.compartilhadas);
    livro.estilos.deData.reserve(formatoDoEstilo.size());
    for (int f : formatoDoEstilo)
        livro.estilos.deData.append(formatoDeData(f, livro.formatos.value(f)));
    return true;
}

// One worksheet, from its first record to its end; the sheets of embedded
// charts inside it are passed over.
bool lerFolhaXls(const LeitorBiff &biff, const LivroXls &livro, qint64 inicio, Acompanhamento &acomp,
                 QString &texto, QString &erro)
{
    MontadorDePlanilha montador(texto);
    qint64 linhaAtual = -1;
    int profundidade = 0;
    qint64 formulaLinha = -1;
    qint64 formulaColuna = -1;
    // BIFF rows are 0-based, so each new row goes to linha as row + 1 and counts one step of
    // progress. A false ends the sheet: with erro empty on a stop request, and with the cut
    // message when a value did not fit.
    auto celula = [&](qint64 linha, qint64 coluna, const QString &valor) {
        if (linha != linhaAtual) {
            linhaAtual = linha;
            montador.linha(linha + 1);
            if (acomp.avancar())
                return false;
        }
        if (!montador.celula(coluna + 1, valor)) {
            erro = erroTextoCortado();
            return false;
        }
        return true;
    };
    quint16 tipo = 0;
    QByteArrayView d;
    bool seguir = true;
    // The depth counts BOF and end records from the sheet's own BOF: 1 inside the sheet, 2 or more
    // inside a nested chart, whose records are skipped. The sheet's end brings it to 0.
    for (qint64 pos = inicio, seguinte = 0; seguir && biff.ler(pos, tipo, d, seguinte); pos = seguinte) {
        if (tipo == kBof) {
            ++profundidade;
            continue;
        }
        if (tipo == kFimDoTrecho) {
            if (--profundidade <= 0)
                break;
            continue;
        }
        if (profundidade != 1)
            continue;
        // Every cell record starts with row, column and style, two bytes each; the other records
        // ignore these values.
        const qint64 linha = u16Le(d, 0);
        const qint64 coluna = u16Le(d, 2);
        const int estilo = u16Le(d, 4);
        switch (tipo) {
        case kDimensoes:
            // The rows the sheet declares, for the progress bar only.
            acomp.inicio(livro.biff8 ? u32Le(d, 4) : u16Le(d, 2));
            break;
        case kRotuloSst: {
            const quint32 i = u32Le(d, 6);
            // An index past the strings read gives an empty cell, which is skipped.
            seguir = celula(linha, coluna, qsizetype(i) < livro.compartilhadas.size() ? livro.compartilhadas[i] : QString());
            break;
        }
        case kRotulo:
        case kRotuloRico:
            seguir = celula(linha, coluna, stringBiff(livro, d.sliced(qMin<qsizetype>(6, d.size()))));
            break;
        case kNumero:
            // A NUMBER record needs 14 bytes: the 6-byte cell start plus an 8-byte double.
            if (d.size() >= 14)
                seguir = celula(linha, coluna, numeroDaCelula(livro, estilo, numeroLe(d, 6)));
            break;
        case kRk:
            if (d.size() >= 10)
                seguir = celula(linha, coluna, numeroDaCelula(livro, estilo, numeroRk(u32Le(d, 6))));
            break;
        case kVariosRk:
            // A MULRK holds one style and one RK per column, starting at the first column, then 2
            // bytes for the last column. Example: 18 bytes hold entries at offsets 4 and 10, for
            // columns coluna and coluna + 1.
            for (qsizetype i = 4; seguir && i + 6 <= d.size() - 2; i += 6)
                seguir = celula(linha, coluna + (i - 4) / 6, numeroDaCelula(livro, u16Le(d, i), numeroRk(u32Le(d, i + 2))));
            break;
        case kFormula:
            if (d.size() < 14)
                break;
            // Bytes 12 and 13 at 0xFFFF mark a result that is not a number, and byte 6 says which
            // kind: 0 a string in the next record, 1 a boolean and 2 an error, both in byte 8.
            // Other kinds add nothing.
            if (u16Le(d, 12) != 0xFFFF) {
                seguir = celula(linha, coluna, numeroDaCelula(livro, estilo, numeroLe(d, 6)));
            } else if (d[6] == 0) {
                // The text comes in the record that follows.
                formulaLinha = linha;
                formulaColuna = coluna;
            } else if (d[6] == 1) {
                seguir = celula(linha, coluna, textoDoBooleano(d[8] != 0));
            } else if (d[6] == 2) {
                seguir = celula(linha, coluna, erroDaCelula(quint8(d[8])));
            }
            break;
        case kResultadoTexto:
            // The string goes to the formula that asked for it. A string record without a pending
            // formula is dropped, and the pending place is cleared either way.
            if (formulaLinha >= 0)
                seguir = celula(formulaLinha, formulaColuna, stringBiff(livro, d));
            formulaLinha = -1;
            break;
        case kBooleanoOuErro:
            if (d.size() >= 8)
                seguir = celula(linha, coluna, d[7] ? erroDaCelula(quint8(d[6])) : textoDoBooleano(d[6] != 0));
            break;
        default:
            break;
        }
    }
    // True both on a full read and on a stop request; false when a value or the padding was cut.
    const bool inteira = montador.terminar();
    if (!inteira && erro.isEmpty())
        erro = erroTextoCortado();
    return erro.isEmpty();
}

} // namespace

// The workbook stream is read whole into memory, and every record view points into it while the
// sheets are read.
bool lerXls(const QString &caminho, Acompanhamento &acomp, QString &texto, QString &erro)
{
    QByteArray fluxo;
    if (!lerFluxoDoLivro(caminho, fluxo)) {
        erro = erroArquivoDanificado();
        return false;
    }
    const LeitorBiff biff(fluxo);
    LivroXls livro;
    if (!lerGlobais(biff, livro, erro))
        return false;
    // A workbook with no worksheet records is reported as damaged.
    if (livro.folhas.isEmpty()) {
        erro = erroArquivoDanificado();
        return false;
    }
    // Sheets are read in the order their records are listed, each appended to the same text.
    for (qint64 inicio : livro.folhas) {
        acomp.status(QStringLiteral("Abrindo arquivo do Excel..."));
        if (!lerFolhaXls(biff, livro, inicio, acomp, texto, erro))
            return false;
        if (acomp.parou())
            return true;
    }
    return true;
}
