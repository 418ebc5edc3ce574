#include "harvest/listaResultados.h"

#include "harvest/mesclagem.h"

#include <QHashFunctions>

#include <utility>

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
    refazerTabela(1024);
}

bool ListaResultados::temDobrada(const QString &dobrada, quint32 hash) const
{
    const size_t mascara = mTabela.size() - 1;
    for (size_t i = hash & mascara;; i = (i + 1) & mascara) {
        const Vaga &v = mTabela[i];
        if (v.indice < 0)
            return false;
        if (v.hash == hash && dobrar(mLinhas[v.indice]) == dobrada)
            return true;
    }
}

void ListaResultados::guardarNaTabela(quint32 hash, qint32 indice)
{
    const size_t mascara = mTabela.size() - 1;
    size_t i = hash & mascara;
    while (mTabela[i].indice >= 0)
        i = (i + 1) & mascara;
    mTabela[i] = Vaga{hash, indice};
}

void ListaResultados::refazerTabela(size_t vagas)
{
    std::vector<Vaga> antiga = std::exchange(mTabela, std::vector<Vaga>(vagas, Vaga{0, -1}));
    for (const Vaga &v : antiga) {
        if (v.indice >= 0 && v.indice < mLinhas.size())
            guardarNaTabela(v.hash, v.indice);
    }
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
    const auto hash = quint32(qHash(dobrada));
    if (temDobrada(dobrada, hash))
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
    // At most half the table in use keeps the probes short.
    if (size_t(mLinhas.size() + 1) * 2 > mTabela.size())
        refazerTabela(mTabela.size() * 2);
    guardarNaTabela(hash, qint32(mLinhas.size()));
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
        mLinhas.removeLast();
    }
    // Rare (a file that failed part-way): the table is made again from the
    // lines kept, which drops the positions of the lines taken back.
    refazerTabela(mTabela.size());
}

void relatarContagens(const RelatorDeVarredura &relator, const QString &rotulo, qint64 contagem,
                      const ListaResultados &lista)
{
    if (relator.contagens)
        relator.contagens(rotulo + QString::number(contagem),
                          QStringLiteral("Não repetidos: ") + QString::number(lista.tamanho()));
}
