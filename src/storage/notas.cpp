/*
 * Locates notes.txt in the application's folder and saves the notes there whole, with CR LF
 * breaks.
 */
#include "storage/notas.h"

#include "harvest/textos.h"
#include "storage/pastas.h"

QString caminhoNotas()
{
    return caminhoNaPasta(QString::fromLatin1(kNomeNotas));
}

ResultadoGravacao gravarNotas(const QString &texto, Codificacao codificacao)
{
    return gravarArquivoTexto(caminhoNotas(), comQuebrasCrLf(texto), codificacao);
}
