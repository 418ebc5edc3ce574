#include "harvest/palavras.h"

#include "harvest/emails.h"
#include "harvest/listaResultados.h"
#include "harvest/textos.h"

namespace {

bool ehDelimitador(QChar c, bool ignorarEspacos)
{
    switch (c.unicode()) {
    case u'\t': case u'\n': case u'\r': case u'"': case u';': case u'<': case u'>':
        return true;
    case u' ':
        return !ignorarEspacos;
    default:
        return false;
    }
}

// How many characters the between-markers scan reads between two reports.
constexpr qsizetype kPassoDeAvanco = 4096;

// Unicode case folding with ASCII, by far the commonest, done inline.
inline char32_t dobrado(char16_t u)
{
    if (u < 0x80)
        return (u >= u'A' && u <= u'Z') ? u + 32 : u;
    return QChar::toCaseFolded(u);
}

// The bounds of the word around a 1-based position, as isolarTextoNaPosicao
// finds them: the word is texto[inicio, fim - 1) in 0-based terms, and `fim`
// is the end position it reports.
void limitesDaPalavra(QStringView texto, qsizetype &aPos, bool ignorarEspacos, qsizetype &inicio, qsizetype &fim)
{
    const qsizetype n = texto.size();
    aPos = qBound<qsizetype>(1, aPos, n + 1);
    fim = aPos;
    while (fim <= n && !ehDelimitador(texto[fim - 1], ignorarEspacos))
        ++fim;
    inicio = qMin(aPos, n);
    while (inicio >= 1 && !ehDelimitador(texto[inicio - 1], ignorarEspacos))
        --inicio;
}

} // namespace

QString isolarTextoNaPosicao(QStringView texto, qsizetype aPos, bool ignorarEspacos,
                             qsizetype *fimPos)
{
    qsizetype inicio = 0;
    qsizetype fim = 0;
    limitesDaPalavra(texto, aPos, ignorarEspacos, inicio, fim);
    if (fimPos)
        *fimPos = fim;
    const qsizetype tamanho = fim - inicio - 1;
    if (tamanho <= 0)
        return QString();
    QString palavra = texto.mid(inicio, tamanho).toString();
    palavra.replace(QStringLiteral("\\/"), QStringLiteral("/"));
    return palavra;
}

QStringList varrerContendo(const QString &texto, const QString &valor,
                           const AcompanhamentoContendo &acompanhamento, bool *parou)
{
    QStringList resultado;
    AcompanhamentoContendo comLista = acompanhamento;
    comLista.aoAdicionar = [&](const QString &palavra) {
        resultado.append(palavra);
        if (acompanhamento.aoAdicionar)
            acompanhamento.aoAdicionar(palavra);
    };
    percorrerContendo(texto, valor, comLista, parou);
    return resultado;
}

void percorrerContendo(const QString &entrada, const QString &termo,
                       const AcompanhamentoContendo &acompanhamento, bool *parou)
{
    // The keyword is read like the text: one copied from a page may hold a
    // no-break space that the text no longer has.
    const QString texto = normalizarEspacos(entrada);
    const QString valor = normalizarEspacos(termo);
    if (parou)
        *parou = false;
    QString ultimoBruto;
    QString ultimoLimpo;
    bool ultimoVazio = true;
    bool temUltima = false;
    qsizetype posicao = 1;
    for (;;) {
        if (acompanhamento.aoAvancar)
            acompanhamento.aoAvancar();
        if (acompanhamento.cancelado && acompanhamento.cancelado()) {
            if (parou)
                *parou = true;
            break;
        }
        if (valor.isEmpty() || posicao > texto.size())
            break;
        const qsizetype ocorrencia = texto.indexOf(valor, posicao - 1);
        if (ocorrencia < 0)
            break;
        qsizetype posicaoDaPalavra = ocorrencia + 1 + valor.size();
        qsizetype inicio = 0;
        qsizetype fim = 0;
        limitesDaPalavra(texto, posicaoDaPalavra, false, inicio, fim);
        const QStringView bruta = QStringView(texto).mid(inicio, qMax<qsizetype>(0, fim - inicio - 1));
        // Lists repeat the same word thousands of times: it is cleaned once.
        if (!temUltima || bruta != ultimoBruto) {
            ultimoBruto = bruta.toString();
            temUltima = true;
            QString palavra = isolarTextoNaPosicao(texto, posicaoDaPalavra, false);
            if (palavra.contains(u'@') && !palavra.startsWith(u'@'))
                palavra = tratarEmail(palavra);
            ultimoVazio = palavra.isEmpty();
            if (!ultimoVazio) {
                if (palavra.endsWith(u"..."))
                    palavra.chop(3);
                if (palavra.endsWith(u'.'))
                    palavra.chop(1);
                palavra = aparar(palavra);
            }
            ultimoLimpo = palavra;
        }
        if (!ultimoVazio && acompanhamento.aoAdicionar)
            acompanhamento.aoAdicionar(ultimoLimpo);
        // Go on right after the word's delimiter: lines separated by a lone
        // LF would otherwise lose every second record.
        posicao = fim + 1;
    }
}

QStringList varrerEntre(const QString &texto, const QString &valori, const QString &valorf,
                        const std::function<bool(qsizetype)> &aoAvancar,
                        const std::function<void(const QString &)> &aoAdicionar)
{
    QStringList resultado;
    percorrerEntre(texto, valori, valorf, aoAvancar, [&](const QString &peca) {
        resultado.append(peca);
        if (aoAdicionar)
            aoAdicionar(peca);
    });
    return resultado;
}

void percorrerEntre(const QString &entrada, const QString &marcadorInicio, const QString &marcadorFim,
                    const std::function<bool(qsizetype)> &aoAvancar,
                    const std::function<void(const QString &)> &aoAdicionar)
{
    const QString texto = normalizarEspacos(entrada);
    const QString valori = normalizarEspacos(marcadorInicio);
    const QString valorf = normalizarEspacos(marcadorFim);
    const QStringView vista(texto);
    const qsizetype n = texto.size();
    const qsizetype m = valori.size();
    const qsizetype f = valorf.size();

    // The buffer is always a stretch of the text ending at i, so it is kept
    // as its start index and compared in place.
    bool capturando = false;
    qsizetype inicioBuffer = 0;
    // The window can only equal the marker when its last characters agree;
    // checking that first keeps the scan at one cheap test per character.
    const char32_t ultimoInicio = m > 0 ? dobrado(valori.back().unicode()) : 0;
    for (qsizetype i = 0; i < n; ++i) {
        // Reported every few thousand characters: a call for each one cost
        // as much as the scan.
        if (aoAvancar && (i & (kPassoDeAvanco - 1)) == 0 && !aoAvancar(i))
            break;
        if (!capturando) {
            const qsizetype inicioJanela = qMax(inicioBuffer, i + 1 - m);
            if (i + 1 - inicioJanela == m
                && (m == 0 || dobrado(vista[i].unicode()) == ultimoInicio)
                && vista.mid(inicioJanela, m).compare(valori, Qt::CaseInsensitive) == 0) {
                capturando = true;
                inicioBuffer = i + 1;
            }
        } else if (f > 0 && vista[i] == valorf.back() && i + 1 - inicioBuffer >= f
                   && vista.mid(i + 1 - f, f) == valorf) {
            // The end marker was just found at the buffer's end; that is the
            // one removed, not an earlier look-alike in another case.
            if (aoAdicionar)
                aoAdicionar(aparar(vista.mid(inicioBuffer, i + 1 - f - inicioBuffer)));
            capturando = false;
            inicioBuffer = i + 1;
        }
    }
}

namespace {

void relatarContagens(const RelatorDeVarredura &relator, qint64 contagem, const ListaResultados &lista)
{
    relatarContagens(relator, QStringLiteral("Total de ocorrências neste arquivo: "), contagem, lista);
}

// Adds one result of a wizard scan; the counts show after every tenth.
void adicionarContando(const QString &resultado, qint64 &contagem, ListaResultados &lista,
                       const RelatorDeVarredura &relator)
{
    lista.adicionar(resultado);
    if (++contagem % 10 == 0)
        relatarContagens(relator, contagem, lista);
}

// The end of a wizard scan: the stop message, or the counts once more.
void terminar(const RelatorDeVarredura &relator, bool cancelou, qint64 contagem, const ListaResultados &lista,
              bool *parou)
{
    if (cancelou && relator.informar)
        relator.informar(QStringLiteral("Interrompido por sua solicitação"));
    else if (!cancelou)
        relatarContagens(relator, contagem, lista);
    if (parou)
        *parou = cancelou;
}

} // namespace

void extrairContendoParaLista(const QString &texto, const QString &valor, ListaResultados &lista,
                              const RelatorDeVarredura &relator, bool *parou)
{
    qint64 posicao = 0;
    if (relator.progresso)
        relator.progresso(texto.size(), 0);
    if (relator.status)
        relator.status(QStringLiteral("Extraindo textos contendo: \"") + valor + QLatin1Char('"'));
    qint64 contagem = 0;
    AcompanhamentoContendo acompanhamento;
    acompanhamento.aoAvancar = [&] {
        if (relator.progresso)
            relator.progresso(texto.size(), ++posicao);
    };
    acompanhamento.cancelado = [&] { return relator.parar && relator.parar(); };
    acompanhamento.aoAdicionar = [&](const QString &palavra) { adicionarContando(palavra, contagem, lista, relator); };
    bool cancelou = false;
    percorrerContendo(texto, valor, acompanhamento, &cancelou);
    terminar(relator, cancelou, contagem, lista, parou);
}

void getTextoEntreParaLista(const QString &texto, const QString &valori, const QString &valorf,
                            ListaResultados &lista, const RelatorDeVarredura &relator, bool *parou)
{
    if (relator.status)
        relator.status(QStringLiteral("Localizando textos entre \"") + valori + QStringLiteral("\" e \"")
                       + valorf + QLatin1Char('"'));
    if (relator.progresso)
        relator.progresso(texto.size(), 0);
    qint64 contagem = 0;
    bool cancelou = false;
    percorrerEntre(
        texto, valori, valorf,
        [&](qsizetype posicao) {
            if (relator.progresso)
                relator.progresso(texto.size(), posicao);
            if (relator.parar && relator.parar()) {
                cancelou = true;
                return false;
            }
            return true;
        },
        [&](const QString &peca) { adicionarContando(peca, contagem, lista, relator); });
    if (!cancelou && relator.progresso)
        relator.progresso(texto.size(), texto.size());
    terminar(relator, cancelou, contagem, lista, parou);
}
