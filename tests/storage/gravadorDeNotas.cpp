// Saves a notes text the way the notes window does, for the tests that kill
// a save half-way or trace its system calls. VASPIRA_HOME names the folder.
//   gravador-de-notas <letra> <tamanho>
// The text is <tamanho> copies of <letra>. "pronto" on standard output says
// the save starts now; the exit code says how it ended.

#include "storage/notas.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QString texto(QString::fromLatin1(argv[2]).toLongLong(), QLatin1Char(argv[1][0]));
    std::fputs("pronto\n", stdout);
    std::fflush(stdout);
    const ResultadoGravacao r = gravarNotas(texto, Codificacao::Utf8);
    if (!r.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(r.mensagem()));
        return 1;
    }
    return 0;
}
