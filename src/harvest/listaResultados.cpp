#include "harvest/listaResultados.h"

#include "harvest/mesclagem.h"

namespace {

bool asciiImprimivel(const QString &linha)
{
    for (QChar c : linha) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    }
    return true;
}

// The line with letter case folded; a line of ASCII without capitals (an
// e-mail, a phone) is its own, shared, without a copy.
QString dobrar(const QString &linha)
{
    for (QChar c : linha) {
        const char16_t u = c.unicode();
        if (u > 0x7F || (u >= u'A' && u <= u'Z'))
            return linha.toCaseFolded();
    }
    return linha;
}

} // namespace

ListaResultados::ListaResultados()
    : mCollator(collatorDeResultados())
    , mAsciiPorDobra(asciiIgualPorDobra(mCollator))
{
}

bool ListaResultados::adicionar(const QString &linha)
{
    // A repeat of the line just offered (a list, a marker repeated) needs
    // neither folding nor a look-up.
    if (mTemUltima && linha == mUltima)
        return false;
    mUltima = linha;
    mTemUltima = true;
    QString dobrada = dobrar(linha);
    if (mDobradas.contains(dobrada))
        return false;
    if (!mComChaves && !(mAsciiPorDobra && asciiImprimivel(linha))) {
        // The lines held so far are distinct to the collation too.
        mComChaves = true;
        for (qsizetype i = 0; i < mLinhas.size(); ++i)
            mPosicoes.push_back(mOrdem.insert(Entrada{mCollator.sortKey(mLinhas[i]), i}).first);
    }
    if (mComChaves) {
        // Lines that differ after case folding may still be one line to the
        // collation (a soft hyphen, a decomposed accent), which also sorts them.
        const auto [posicao, nova] = mOrdem.insert(Entrada{mCollator.sortKey(linha), mLinhas.size()});
        if (!nova)
            return false;
        mPosicoes.push_back(posicao);
    }
    mDobradas.insert(std::move(dobrada));
    mLinhas.append(linha);
    return true;
}

QStringList ListaResultados::ordenadas() const
{
    // Printable ASCII alone, already without repeats: one sort.
    if (!mComChaves)
        return mesclarLinhas({}, mLinhas, mCollator);
    QStringList resultado;
    resultado.reserve(mLinhas.size());
    for (const Entrada &e : mOrdem)
        resultado.append(mLinhas[e.indice]);
    return resultado;
}

void ListaResultados::voltarA(qsizetype marca)
{
    mTemUltima = false;
    while (mLinhas.size() > qMax<qsizetype>(marca, 0)) {
        if (mComChaves) {
            mOrdem.erase(mPosicoes.back());
            mPosicoes.pop_back();
        }
        mDobradas.remove(dobrar(mLinhas.back()));
        mLinhas.removeLast();
    }
}

void relatarContagens(const RelatorDeVarredura &relator, const QString &rotulo, qint64 contagem,
                      const ListaResultados &lista)
{
    if (relator.contagens)
        relator.contagens(rotulo + QString::number(contagem),
                          QStringLiteral("Não repetidos: ") + QString::number(lista.tamanho()));
}
