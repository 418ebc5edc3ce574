/*
 * Runs one harvest of a text and checks its terms before it runs. The phone and e-mail scans
 * return their lines trimmed. The keyword and between-markers scans collect pieces through
 * DistintasEmOrdem, which keeps each line's first occurrence, before joining them with CR LF. A
 * test hook installed through definirFalhaDeColheita runs before every harvest and may throw.
 */
#include "harvest/colheita.h"

#include "harvest/emails.h"
#include "harvest/mesclagem.h"
#include "harvest/telefones.h"
#include "harvest/textos.h"

QString faltaDeTermos(Colheita tipo, const QString &valor1, const QString &valor2)
{
    if (tipo == Colheita::Contendo && emBranco(valor1))
        return QStringLiteral("Faltou definir o texto que deve ser localizado");
    if (tipo == Colheita::Entre && (emBranco(valor1) || emBranco(valor2)))
        return QStringLiteral("Faltou definir os dois termos entre os quais os textos devem ser capturados");
    return QString();
}

void DistintasEmOrdem::adicionar(const QString &linha)
{
    // Repeats come in runs (a list, a marker repeated), spared the look-up.
    if (mTemUltima && linha == mUltima)
        return;
    // mUltima is updated even for a line already seen, so a later run of that line also skips the
    // set look-up; for A, B, B, A, the second B returns at once and the second A goes through
    // contains.
    mUltima = linha;
    mTemUltima = true;
    if (mVistas.contains(linha))
        return;
    mVistas.insert(linha);
    mLinhas.append(linha);
}

namespace {
std::function<void(Colheita)> &ganchoDeFalha()
{
    static std::function<void(Colheita)> g;
    return g;
}
} // namespace

void definirFalhaDeColheita(std::function<void(Colheita)> gancho)
{
    ganchoDeFalha() = std::move(gancho);
}

QString colherDeTexto(Colheita tipo, const QString &texto, const QString &valor1,
                      const QString &valor2, const AcompanhamentoContendo &acompanhamento, bool *parou)
{
    if (parou)
        *parou = false;
    // Runs before the switch, so a throwing hook stops every kind of harvest before any scan work.
    if (const auto &falhar = ganchoDeFalha())
        falhar(tipo);
    switch (tipo) {
    case Colheita::Telefones:
        return aparar(getTelefones(texto));
    case Colheita::Emails:
        return aparar(getEmails(texto));
    case Colheita::Contendo: {
        // The results merge keeps a line's first occurrence only, so only
        // those are kept here: a list of every repeat can outweigh the text.
        DistintasEmOrdem palavras;
        AcompanhamentoContendo coletando = acompanhamento;
        coletando.aoAdicionar = [&](const QString &palavra) {
            palavras.adicionar(palavra);
            if (acompanhamento.aoAdicionar)
                acompanhamento.aoAdicionar(palavra);
        };
        percorrerContendo(texto, valor1, coletando, parou);
        return aparar(juntarLinhasCrLf(palavras.linhas()));
    }
    case Colheita::Entre: {
        DistintasEmOrdem pecas;
        percorrerEntre(texto, valor1, valor2, {}, [&pecas](const QString &peca) { pecas.adicionar(peca); });
        return aparar(juntarLinhasCrLf(mesclarLinhas({}, pecas.linhas(), collatorDeResultados())));
    }
    }
    // Reached only for a value outside the four enumerators.
    return QString();
}
