/*
 * Test-process setup plus small file helpers. prepararAmbienteDeTeste creates one temporary
 * folder, exports its path as VASPIRA_HOME and fixes the locale. The other functions write, read
 * and list files in that folder. pastaDeTeste dereferences gPasta, so it and gravarNaPastaDeTeste
 * work only after prepararAmbienteDeTeste has run.
 */
#include "support/ambiente.h"

#include "storage/gravacao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>

namespace {
// Owned by the process: the atexit handler deletes it, and deleting a QTemporaryDir removes the
// folder with it.
QTemporaryDir *gPasta = nullptr;
}

void prepararAmbienteDeTeste()
{
    // QTemporaryDir replaces the XXXXXX with random characters, so runs side by side get separate
    // folders.
    gPasta = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/vaspira-teste-XXXXXX"));
    qputenv("VASPIRA_HOME", gPasta->path().toUtf8());
    // atexit handlers run after main returns, so the folder outlives the test object and the
    // QCoreApplication built in main.
    std::atexit([] { delete gPasta; });
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Test mode points QStandardPaths locations at test-only folders, so settings written during
    // the run stay apart from the user's own.
    QStandardPaths::setTestModeEnabled(true);
}

QString gravarNaPastaDeTeste(const QString &nome, const QByteArray &bytes)
{
    const QString caminho = pastaDeTeste() + nome;
    // mkpath creates every missing parent, so a nome such as "a/b/c.txt" works.
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    // When the file cannot be opened, nothing is written but the path is still returned;
    // conteudoDe then gives its placeholder.
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return caminho;
}

QByteArray conteudoDe(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sem arquivo>");
}

QStringList temporariosEm(const QString &pasta)
{
    QStringList nomes;
    for (const QString &nome : QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (ehTemporarioDeGravacao(nome))
            nomes.append(nome);
    }
    return nomes;
}

QString pastaDeTeste()
{
    return gPasta->path() + QLatin1Char('/');
}

QString textoComEmails(int quantos)
{
    QString texto;
    for (int i = 0; i < quantos; ++i)
        texto += QStringLiteral("p%1@x.com ").arg(i);
    return texto;
}
