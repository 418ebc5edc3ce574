/*
 * Provides the helpers the document readers share. Text can be appended under a size cap, and
 * numbers, serial dates and booleans are written in the current locale. Acompanhamento carries
 * progress reports and stop requests from a reader to the caller's RelatorDeVarredura. The three
 * public entry points choose a reader by file extension and run it through ler, which clears the
 * text, posts a status line and fills in a default error. PDFs go through a module loaded at run
 * time, resolved once and kept for the process.
 */
#include "documents/leitores.h"

#include "documents/leitoresInternos.h"
#include "documents/moduloPdf.h"
#include "storage/pastas.h"

#include <QDate>
#include <QFileInfo>
#include <QLibrary>
#include <QLocale>
#include <QTime>


#include <algorithm>
#include <charconv>
#include <cmath>

QString erroTextoCortado()
{
    return QStringLiteral("texto cortado em 64 Mi caracteres");
}

// Adds the whole piece only if it fits under kLimiteDoTexto; otherwise it adds as much as fits and
// returns false. With room for 3 characters, a 5-character piece leaves 3 added and false. A text
// already at or past the cap gets nothing.
bool acrescentarLimitado(QString &texto, QStringView pedaco)
{
    const qsizetype cabe = kLimiteDoTexto - texto.size();
    if (pedaco.size() <= cabe) {
        texto += pedaco;
        return true;
    }
    if (cabe > 0)
        texto += pedaco.left(cabe);
    return false;
}

// Appends n copies of c, clipped to the room left under the cap. It returns true only when all n
// fit: with room for 4, n = 10 adds 4 and returns false.
bool repetirLimitado(QString &texto, QChar c, qint64 n)
{
    if (n <= 0)
        return true;
    const qsizetype cabe = kLimiteDoTexto - texto.size();
    const qsizetype quantos = qsizetype(std::min<qint64>(n, cabe));
    if (quantos > 0) {
        const qsizetype antes = texto.size();
        texto.resize(antes + quantos);
        std::fill(texto.begin() + antes, texto.end(), c);
    }
    return quantos == n;
}

FormatoDeNumero::FormatoDeNumero()
{
    // Without group separators, 1234.5 comes out as "1234.5" rather than with a thousands mark.
    m_local.setNumberOptions(QLocale::OmitGroupSeparator);
    m_virgula = m_local.decimalPoint();
    // The fast path in acrescentar is used only when the locale's digits and minus sign are the
    // ASCII ones, so only the decimal point needs replacing.
    m_simples = m_local.zeroDigit() == u"0" && m_local.negativeSign() == u"-";
}

void FormatoDeNumero::acrescentar(QString &destino, double valor) const
{
    // NaN and infinities add nothing.
    if (!std::isfinite(valor))
        return;
    // -0 compares equal to 0, and the assignment stores +0.
    if (valor == 0)
        valor = 0; // no "-0"
    // In a locale that writes ASCII digits the shortest fixed notation of
    // the C library is the locale's but for the decimal point, made without
    // the locale's general path; outside the range where no exponent could
    // matter, that path decides.
    const double absoluto = std::fabs(valor);
    // In a comma locale, 0.1 goes through to_chars as "0.1" and comes out as "0,1". Values such as
    // 1e-5 or 1e15 take the locale path instead.
    if (m_simples && absoluto < 1e15 && (valor == 0 || absoluto >= 1e-4)) {
        char digitos[48];
        const auto escrito = std::to_chars(digitos, digitos + sizeof digitos, valor, std::chars_format::fixed);
        // If the digits don't fit the buffer, the locale path below writes the number.
        if (escrito.ec == std::errc()) {
            for (const char *c = digitos; c < escrito.ptr; ++c) {
                if (*c == '.')
                    destino += m_virgula;
                else
                    destino += QLatin1Char(*c);
            }
            return;
        }
    }
    destino += m_local.toString(valor, 'f', QLocale::FloatingPointShortest);
}

QString FormatoDeNumero::texto(double valor) const
{
    QString texto;
    acrescentar(texto, valor);
    return texto;
}

QString textoDoNumero(double valor)
{
    return FormatoDeNumero().texto(valor);
}

QString textoDaDataHora(const QDate &data, const QTime &hora, bool temData)
{
    const QLocale local;
    // The long time without the zone Qt adds to it: a cell has no zone.
    QString formatoDaHora = local.timeFormat(QLocale::LongFormat);
    // Removing the zone letters turns a format such as "HH:mm:ss t" into "HH:mm:ss".
    formatoDaHora.remove(u't');
    formatoDaHora = formatoDaHora.trimmed();
    // Midnight counts as no time, so a date at 00:00 shows only the day.
    const bool temHora = hora.isValid() && hora != QTime(0, 0);
    if (!temData)
        return local.toString(hora.isValid() ? hora : QTime(0, 0), formatoDaHora);
    const QString dia = local.toString(data, QLocale::ShortFormat);
    return temHora ? dia + u' ' + local.toString(hora, formatoDaHora) : dia;
}

QString textoDoSerial(double serial, bool base1904)
{
    // Values outside 0 to 3e6, or not finite, are shown as plain numbers.
    if (!std::isfinite(serial) || serial < 0 || serial > 3e6)
        return textoDoNumero(serial);
    qint64 dias = qint64(std::floor(serial));
    // The fraction is rounded to whole seconds. 1.9999999 rounds to 86400 seconds, which rolls
    // over to day 2 at 00:00.
    qint64 segundos = std::llround((serial - double(dias)) * 86400.0);
    if (segundos >= 86400) {
        ++dias;
        segundos -= 86400;
    }
    const QTime hora = QTime(0, 0).addSecs(int(segundos));
    // Serial 0 in the 1900 base is a time of day alone.
    if (dias == 0 && !base1904)
        return textoDaDataHora({}, hora, false);
    // The 1900 base counts a 29 February 1900 that never was: serials before
    // it are one day off the usual base.
    QDate base = base1904 ? QDate(1904, 1, 1) : (dias < 61 ? QDate(1899, 12, 31) : QDate(1899, 12, 30));
    return textoDaDataHora(base.addDays(dias), hora, true);
}

QString textoDoBooleano(bool valor)
{
    return valor ? QStringLiteral("VERDADEIRO") : QStringLiteral("FALSO");
}

void Acompanhamento::status(const QString &texto) const
{
    if (m_relator.status)
        m_relator.status(texto);
    // Pumping after the status lets it show before the reader blocks.
    if (m_relator.bombear)
        m_relator.bombear();
}

void Acompanhamento::inicio(qint64 maximo)
{
    // A negative maximum becomes 0.
    m_maximo = qMax<qint64>(maximo, 0);
    m_posicao = 0;
    if (m_relator.progresso)
        m_relator.progresso(m_maximo, 0);
}

bool Acompanhamento::avancar(int cadaQuantos)
{
    ++m_posicao;
    // Reporting every row of a long sheet would cost more than reading it.
    if (m_posicao % cadaQuantos != 0)
        return false;
    if (m_relator.progresso)
        m_relator.progresso(qMax(m_maximo, m_posicao), m_posicao);
    if (m_relator.parar && m_relator.parar())
        m_parou = true;
    return m_parou;
}

namespace {

using Leitor = bool (*)(const QString &, Acompanhamento &, QString &, QString &);

bool ler(Leitor leitor, const QString &status, const QString &caminho, const RelatorDeVarredura &relator,
         QString &texto, QString &erro, bool *parou)
{
    texto.clear();
    Acompanhamento acomp(relator);
    acomp.status(status);
    const bool ok = leitor(caminho, acomp, texto, erro);
    if (parou)
        *parou = acomp.parou();
    // A reader that fails without saying why gets the generic damaged-file error.
    if (!ok && erro.isEmpty())
        erro = QStringLiteral("arquivo danificado");
    return ok;
}

QString extensao(const QString &caminho)
{
    return QFileInfo(caminho).suffix().toLower();
}

} // namespace

bool lerConteudoPlanilha(const QString &caminho, const RelatorDeVarredura &relator, QString &texto, QString &erro,
                         bool *parou)
{
    const QString ext = extensao(caminho);
    // Any extension other than ods or xls, including none, goes to the xlsx reader.
    const Leitor leitor = ext == u"ods" ? lerOds : ext == u"xls" ? lerXls : lerXlsx;
    return ler(leitor, QStringLiteral("Abrindo arquivo do Excel..."), caminho, relator, texto, erro, parou);
}

bool lerConteudoDocumento(const QString &caminho, const RelatorDeVarredura &relator, QString &texto, QString &erro,
                          bool *parou)
{
    const QString ext = extensao(caminho);
    // Any extension other than odt or doc goes to the docx reader.
    const Leitor leitor = ext == u"odt" ? lerOdt : ext == u"doc" ? lerDoc : lerDocx;
    return ler(leitor, QStringLiteral("Abrindo arquivo do Word..."), caminho, relator, texto, erro, parou);
}

bool lerConteudoPdf(const QString &caminho, const RelatorDeVarredura &relator, QString &texto, QString &erro,
                    bool *parou)
{
    return ler(lerPdf, QStringLiteral("Abrindo arquivo PDF..."), caminho, relator, texto, erro, parou);
}

namespace {

// The PDF module's reading function, loaded once; null when the module is
// missing or is not ours.
FuncaoLerPdf funcaoLerPdf()
{
    // The static is initialised once, even with concurrent callers, and a null result is cached as
    // well, so a missing module is not searched for again. The installed support folder is tried
    // first; the compiled path is added only where there is no installed support folder.
    static const FuncaoLerPdf funcao = [] {
        // An installed program takes its own support folder's module only;
        // a build tree's tests and tools run from folders of their own.
        QStringList lugares{pastaDeApoio() + QLatin1String(kModuloPdf)};
#ifdef VASPIRA_MODULO_PDF_COMPILADO
        if (pastaDeApoioInstalada().isEmpty())
            lugares.append(QStringLiteral(VASPIRA_MODULO_PDF_COMPILADO));
#endif
        for (const QString &lugar : lugares) {
            QLibrary modulo(lugar);
            // resolve loads the library. Destroying the QLibrary does not unload it, so the
            // function pointer stays valid.
            if (auto f = reinterpret_cast<FuncaoLerPdf>(modulo.resolve(kFuncaoLerPdf)))
                return f;
        }
        return FuncaoLerPdf(nullptr);
    }();
    return funcao;
}

} // namespace

bool lerPdf(const QString &caminho, Acompanhamento &acomp, QString &texto, QString &erro)
{
    const FuncaoLerPdf ler = funcaoLerPdf();
    if (!ler) {
        erro = QStringLiteral("o leitor de PDF (%1) não foi encontrado").arg(QLatin1String(kModuloPdf));
        return false;
    }
    // Adapts the module's callbacks. The page count starts progress, and each page's text is
    // appended line by line with CR LF after every line.
    struct Destino : DestinoDoPdf {
        Acompanhamento &acomp;
        QString &texto;
        bool cortado = false;
        Destino(Acompanhamento &a, QString &t) : acomp(a), texto(t) {}
        void paginas(int total) override { acomp.inicio(total); }
        bool pagina(const QString &conteudoDaPagina) override
        {
            QString conteudo = conteudoDaPagina;
            // Both CR LF and a lone CR become LF before the split, so no line keeps a stray CR.
            conteudo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            conteudo.replace(u'\r', u'\n');
            for (QStringView linha : QStringView(conteudo).split(u'\n')) {
                if (!acrescentarLimitado(texto, linha) || !acrescentarLimitado(texto, u"\r\n")) {
                    cortado = true;
                    return false;
                }
            }
            // A page's text ends at its last line: no empty line is added
            // for the break poppler gives after it.
            if (conteudo.endsWith(u'\n'))
                texto.chop(2);
            // Returns false when a stop is requested, as well as when the cap is hit above.
            return !acomp.avancar(1);
        }
    } destino(acomp, texto);
    switch (ler(caminho, destino)) {
    case LeituraDoPdf::Danificado:
        erro = QStringLiteral("arquivo danificado");
        return false;
    case LeituraDoPdf::ProtegidoPorSenha:
        erro = QStringLiteral("protegido por senha");
        return false;
    case LeituraDoPdf::Lida:
        break;
    }
    // Hitting the cap turns an otherwise complete read into a failure carrying the truncation
    // error.
    if (destino.cortado) {
        erro = erroTextoCortado();
        return false;
    }
    return true;
}
