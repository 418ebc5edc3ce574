#include "documents/leitores.h"

#include "harvest/listaResultados.h"

// TODO: the readers themselves are still to come. Until then such a file is
// reported as not readable, so the user learns its contacts were not read
// instead of finding them silently missing.

namespace {

bool indisponivel(const QString &qual, QString &texto, QString &erro, bool *parou)
{
    texto.clear();
    if (parou)
        *parou = false;
    erro = QStringLiteral("a leitura de %1 ainda não está disponível").arg(qual);
    return false;
}

} // namespace

bool lerConteudoPlanilha(const QString &, const RelatorDeVarredura &, QString &texto, QString &erro, bool *parou)
{
    return indisponivel(QStringLiteral("planilhas"), texto, erro, parou);
}

bool lerConteudoDocumento(const QString &, const RelatorDeVarredura &, QString &texto, QString &erro, bool *parou)
{
    return indisponivel(QStringLiteral("documentos de texto"), texto, erro, parou);
}

bool lerConteudoPdf(const QString &, const RelatorDeVarredura &, QString &texto, QString &erro, bool *parou)
{
    return indisponivel(QStringLiteral("arquivos PDF"), texto, erro, parou);
}
