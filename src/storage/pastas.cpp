#include "storage/pastas.h"

#include "storage/gravacao.h"
#include "storage/notas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

bool podeGravar(const QString &pasta)
{
    if (!QDir().mkpath(pasta))
        return false;
    // Permission bits lie on some mounts; a real file tells the truth.
    QTemporaryFile teste(pasta + QStringLiteral("/.vaspira-XXXXXX"));
    return teste.open();
}

QString comBarra(QString pasta)
{
    pasta = QDir::cleanPath(QDir(pasta).absolutePath());
    if (!pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    return pasta;
}

// Folders a system's package manager owns. A program there is an installed
// one even for root, who could write into them.
bool pastaDoSistema(const QString &pasta)
{
    for (const char *prefixo : {"/usr", "/bin", "/sbin", "/lib", "/opt"}) {
        const QString p = QString::fromLatin1(prefixo);
        if (pasta == p || pasta.startsWith(p + QLatin1Char('/')))
            return true;
    }
    return false;
}

// The executable's folder. The command line runs without an application
// object, which Qt needs to answer this.
QString pastaDoPrograma()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

QString decidirPasta()
{
    const QString home = qEnvironmentVariable("VASPIRA_HOME");
    if (!home.trimmed().isEmpty()) {
        QDir().mkpath(home);
        return comBarra(home);
    }
    const QString doPrograma = QCoreApplication::applicationDirPath();
    if (!doPrograma.isEmpty() && !pastaDoSistema(doPrograma) && pastaDeApoioInstalada().isEmpty()
        && podeGravar(doPrograma))
        return comBarra(doPrograma);
    // Each user of an installed program has a folder of their own.
    const QString dados = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dados);
    return comBarra(dados);
}

} // namespace

// The package puts the executable in <prefix>/bin and its support files in
// <prefix>/lib/vaspira; their presence tells an installed program from a
// build tree wherever the package was unpacked.
QString pastaDeApoioInstalada()
{
    const QString apoio = QDir::cleanPath(pastaDoPrograma() + QStringLiteral("/../lib/vaspira"));
    if (QFileInfo::exists(apoio + QStringLiteral("/instalar-modulo-web.sh")))
        return comBarra(apoio);
    return {};
}

QString ExeFolder()
{
    static const QString pasta = decidirPasta();
    return pasta;
}

QString pastaDeApoio()
{
    const QString instalada = pastaDeApoioInstalada();
    return instalada.isEmpty() ? comBarra(pastaDoPrograma()) : instalada;
}

QString caminhoNaPasta(const QString &nome)
{
    return ExeFolder() + nome;
}

ResultadoLimpeza limparSobrasDaAplicacao(const QDateTime &inicioDoProcesso)
{
    ResultadoLimpeza r = limparSobrasDeGravacao(ExeFolder(), inicioDoProcesso, {QString::fromLatin1(kNomeNotas)});
    for (const char *sub : {"backup", "export"}) {
        const ResultadoLimpeza daSub = limparSobrasDeGravacao(caminhoNaPasta(QString::fromLatin1(sub)), inicioDoProcesso);
        r.removidos += daSub.removidos;
        r.recuperados += daSub.recuperados;
    }
    return r;
}
