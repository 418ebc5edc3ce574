// The Debian package, built from this build's binaries into a temporary
// folder and unpacked into a temporary root: its files pass the desktop's own
// checks, its command-line tool works from there, and the program it installs
// keeps each user's files in that user's data folder.

#include "support/ambiente.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The application id; it names the desktop entry, the metainfo file and each icon the package must
// ship.
const QString kId = QStringLiteral("br.com.vaspira.Vaspira");

// Result of one child process: the exit code, or -1 when it did not start or did not exit
// normally, plus its output and errors decoded as UTF-8.
struct Execucao {
    int codigo = -1;
    QString saida;
    QString erros;
};

// Waits up to 20 s for the start and then with no time limit for the end, and reads both channels
// only after the child has exited. When the start fails, codigo stays -1 and erros names the
// program.
Execucao executar(const QString &programa, const QStringList &argumentos,
                  const QProcessEnvironment &ambiente = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(ambiente);
    p.start(programa, argumentos);
    Execucao e;
    if (!p.waitForStarted(20000)) {
        e.erros = programa + QStringLiteral(": não iniciou");
        return e;
    }
    p.waitForFinished(-1);
    // A crash becomes -1, so a validator killed by a signal can never pass as exit code 0.
    e.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    e.saida = QString::fromUtf8(p.readAllStandardOutput());
    e.erros = QString::fromUtf8(p.readAllStandardError());
    return e;
}

// Failure text for QVERIFY2: the code, then standard output, then standard error, each on its own
// line.
QString relato(const Execucao &e)
{
    return QStringLiteral("código %1\n%2\n%3").arg(e.codigo).arg(e.saida, e.erros);
}

// Every file and folder below `pasta`, with its size and modification time,
// to tell whether anything was written there.
QStringList retrato(const QString &pasta)
{
    QStringList itens;
    QDirIterator it(pasta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo f = it.fileInfo();
        // One line per entry: path, size and modification time in milliseconds. Writing to a file
        // changes its size or time, so the line changes. Sorting below makes two snapshots
        // comparable whatever order the iterator used.
        itens << QStringLiteral("%1 %2 %3").arg(f.filePath()).arg(f.size()).arg(f.lastModified().toMSecsSinceEpoch());
    }
    itens.sort();
    return itens;
}

} // namespace

// QtTest runs initTestCase before any other slot or data function, so the slots below can rely on
// mDeb and mRaiz. A failure there stops the whole suite.
class TstPacote : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void arquivosEDependencias();
    void entradaDoMenuEMetadados_data();
    void entradaDoMenuEMetadados();
    void extratorInstalado();
    void paginaDeManual();
    void lintianSemErros();
    void cadaUsuarioNaSuaPasta_data();
    void cadaUsuarioNaSuaPasta();
    void pastaForaDoPacote_data();
    void pastaForaDoPacote();

private:
    // Starts `programa` (as another user through `comoUsuario`, when given)
    // with `casa` as its home and a clean environment plus `ambiente`, waits
    // until `arquivo` exists, and ends it; false when it never came.
    bool iniciarAteCriar(const QStringList &comoUsuario, const QString &programa, const QString &casa,
                         const QStringList &ambiente, const QString &arquivo);

    // Holds the built package, the unpacked tree and the test inputs for the whole run.
    // QTemporaryDir removes it when the test object is destroyed.
    QTemporaryDir mTemp{QDir::tempPath() + QStringLiteral("/vaspira-pacote-XXXXXX")};
    // Path of the built .deb, set in initTestCase.
    QString mDeb;
    // Folder the package was unpacked into; each path the tests check inside the package is
    // appended to it.
    QString mRaiz;
};

// Runs cpack with the DEB generator on the build's CPackConfig, with output under mTemp/cpack. It
// then unpacks the result with dpkg-deb -x into mRaiz.
void TstPacote::initTestCase()
{
    QVERIFY(mTemp.isValid());
    // The same binaries the build made; only the package is new.
    const QString saida = mTemp.filePath(QStringLiteral("cpack"));
    const Execucao cpack = executar(QStringLiteral(VASPIRA_CPACK),
                                    {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                                     QStringLiteral(VASPIRA_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), saida});
    QVERIFY2(cpack.codigo == 0, qPrintable(relato(cpack)));
    // The name is expected as vaspira_<VASPIRA_VERSAO>_amd64.deb. When cpack writes any other
    // name, the failure message lists what the folder holds instead.
    mDeb = saida + QStringLiteral("/vaspira_" VASPIRA_VERSAO "_amd64.deb");
    QVERIFY2(QFileInfo::exists(mDeb), qPrintable(QDir(saida).entryList().join(u' ')));

    mRaiz = mTemp.filePath(QStringLiteral("raiz"));
    const Execucao x = executar(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), mDeb, mRaiz});
    QVERIFY2(x.codigo == 0, qPrintable(relato(x)));
    // Another user must reach the unpacked programs, as in /usr.
    QVERIFY(QFile::setPermissions(mTemp.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                    | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                    | QFile::ExeOther));
}

// Collects every missing path before failing, so a single run reports all of them at once.
void TstPacote::arquivosEDependencias()
{
    QStringList faltam;
    QStringList arquivos = {QStringLiteral("usr/bin/vaspira"),
                            QStringLiteral("usr/bin/vaspira-extract"),
                            QStringLiteral("usr/lib/vaspira/instalar-modulo-web.sh"),
                            QStringLiteral("usr/share/applications/") + kId + QStringLiteral(".desktop"),
                            QStringLiteral("usr/share/metainfo/") + kId + QStringLiteral(".metainfo.xml"),
                            QStringLiteral("usr/share/icons/hicolor/scalable/apps/") + kId + QStringLiteral(".svg"),
                            QStringLiteral("usr/share/man/man1/vaspira-extract.1.gz"),
                            QStringLiteral("usr/share/doc/vaspira/copyright")};
    // For example, size 16 adds usr/share/icons/hicolor/16x16/apps/br.com.vaspira.Vaspira.png.
    for (int tamanho : {16, 32, 48, 64, 128, 256})
        arquivos << QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/%2.png").arg(tamanho).arg(kId);
    for (const QString &a : arquivos) {
        if (!QFileInfo::exists(mRaiz + u'/' + a))
            faltam << a;
    }
    QVERIFY2(faltam.isEmpty(), qPrintable(faltam.join(u'\n')));
    // The helper script must keep its execute bit after packaging, not only be present.
    QVERIFY(QFileInfo(mRaiz + QStringLiteral("/usr/lib/vaspira/instalar-modulo-web.sh")).isExecutable());

    // Computed from the binaries, plus what the program starts by name.
    const Execucao d = executar(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), mDeb, QStringLiteral("Depends")});
    QCOMPARE(d.codigo, 0);
    // A substring match on the Depends field, so version constraints written around a name do not
    // matter.
    for (const char *pacote : {"libqt6webenginewidgets6", "libqt6core6", "libpoppler-qt6", "libqt6webenginecore6-bin",
                               "libqt6sql6-sqlite", "catdoc"})
        QVERIFY2(d.saida.contains(QLatin1String(pacote)), qPrintable(QLatin1String(pacote) + QStringLiteral(": ") + d.saida));
}

// Each row is a validator and its arguments, pointing into the unpacked tree. mRaiz is already
// set, because initTestCase runs before any data function.
void TstPacote::entradaDoMenuEMetadados_data()
{
    QTest::addColumn<QString>("programa");
    QTest::addColumn<QStringList>("argumentos");
    QTest::newRow("desktop-file-validate")
        << "desktop-file-validate" << QStringList{mRaiz + QStringLiteral("/usr/share/applications/") + kId + QStringLiteral(".desktop")};
    QTest::newRow("appstreamcli")
        << "appstreamcli"
        << QStringList{QStringLiteral("validate"), QStringLiteral("--no-net"),
                       mRaiz + QStringLiteral("/usr/share/metainfo/") + kId + QStringLiteral(".metainfo.xml")};
}

void TstPacote::entradaDoMenuEMetadados()
{
    QFETCH(QString, programa);
    QFETCH(QStringList, argumentos);
    // Both validators report problems through a nonzero exit code, and the output is printed on
    // failure.
    const Execucao e = executar(programa, argumentos);
    QVERIFY2(e.codigo == 0, qPrintable(relato(e)));
}

// Runs the unpacked binary straight from mRaiz, so it must find its modules through the package's
// own layout.
void TstPacote::extratorInstalado()
{
    const QString extrator = mRaiz + QStringLiteral("/usr/bin/vaspira-extract");
    const Execucao versao = executar(extrator, {QStringLiteral("--version")});
    QCOMPARE(versao.codigo, 0);
    QVERIFY2(versao.saida.contains(QStringLiteral("Vaspira 2023 Build 150")), qPrintable(versao.saida));

    const QString texto = mTemp.filePath(QStringLiteral("contatos.txt"));
    QFile f(texto);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Zeca's address appears twice, in different case, and ana's once.
    f.write("Fale com Zeca <zeca@exemplo.com.br>, com ana@exemplo.com ou de novo ZECA@exemplo.com.br.\n");
    f.close();
    const Execucao colheita = executar(extrator, {QStringLiteral("emails"), texto});
    QVERIFY2(colheita.codigo == 0, qPrintable(relato(colheita)));
    // SkipEmptyParts drops the empty piece after the last newline. The test requires the uppercase
    // repeat to fold into the lowercase address and the list to come out in exactly this order.
    QCOMPARE(colheita.saida.split(u'\n', Qt::SkipEmptyParts),
             (QStringList{QStringLiteral("ana@exemplo.com"), QStringLiteral("zeca@exemplo.com.br")}));

    // The PDF reader is a module of its own: the package must bring it
    // where the installed program looks.
    const Execucao pdf = executar(extrator, {QStringLiteral("arquivos"), QStringLiteral("--emails"),
                                             QStringLiteral(VASPIRA_FIXTURES "/documentos/documento.pdf")});
    // Anything on standard error fails the test, even when the exit code is 0.
    QVERIFY2(pdf.codigo == 0 && pdf.erros.isEmpty(), qPrintable(relato(pdf)));
    QVERIFY2(pdf.saida.contains(QStringLiteral("ana@exemplo.com.br")), qPrintable(relato(pdf)));
}

void TstPacote::paginaDeManual()
{
    // MANPAGER=cat keeps man from waiting on an interactive pager. MANWIDTH fixes the layout at 80
    // columns, whatever terminal runs the test.
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    ambiente.insert(QStringLiteral("MANPAGER"), QStringLiteral("cat"));
    // -l makes man read this file instead of looking the page up in the system's manual.
    const Execucao man = executar(QStringLiteral("man"),
                                  {QStringLiteral("-l"), mRaiz + QStringLiteral("/usr/share/man/man1/vaspira-extract.1.gz")},
                                  ambiente);
    QVERIFY2(man.codigo == 0, qPrintable(relato(man)));
    // Each heading or option must appear in the rendered page; the missing one is the failure
    // message.
    for (const char *trecho : {"VASPIRA-EXTRACT(1)", "MODO ARQUIVOS", "--contendo", "--raw", "CÓDIGO DE SAÍDA"})
        QVERIFY2(man.saida.contains(QString::fromUtf8(trecho)), trecho);
}

void TstPacote::lintianSemErros()
{
    // --tag-display-limit 0 removes lintian's cap on how many times one tag is shown, so every
    // instance is listed.
    const Execucao lintian = executar(QStringLiteral("lintian"), {QStringLiteral("--tag-display-limit"), QStringLiteral("0"), mDeb});
    // Warnings are listed in the log; only errors fail.
    if (!lintian.saida.trimmed().isEmpty())
        qInfo().noquote() << lintian.saida.trimmed();
    QStringList erros;
    // Only lines with lintian's "E: " prefix count; "W: " and other tags are only logged above.
    for (const QString &linha : lintian.saida.split(u'\n')) {
        if (linha.startsWith(QStringLiteral("E: ")))
            erros << linha;
    }
    QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));
    // lintian's exit code is not required to be 0. Only -1, meaning it did not start or did not
    // exit normally, fails, with its standard error as the message.
    QVERIFY2(lintian.codigo >= 0, qPrintable(lintian.erros));
}

void TstPacote::cadaUsuarioNaSuaPasta_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::newRow("nobody") << "nobody";
    // root could write the program's folder, and still must not.
    QTest::newRow("root") << "root";
}

// Starts the installed program as the row's account with a home owned by that account. It passes
// when the database appears under the XDG data folder, belongs to that account, and the unpacked
// tree is unchanged.
void TstPacote::cadaUsuarioNaSuaPasta()
{
    QFETCH(QString, usuario);
    if (geteuid() != 0)
        QSKIP("starting the program as another user needs root");
    if (QStandardPaths::findExecutable(QStringLiteral("runuser")).isEmpty())
        QSKIP("runuser is not installed");
    // getpwnam returns null when no account has that name, and the QVERIFY then fails the row.
    const passwd *conta = getpwnam(usuario.toUtf8().constData());
    QVERIFY(conta);

    QTemporaryDir casa(QDir::tempPath() + QStringLiteral("/vaspira-casa-XXXXXX"));
    QVERIFY(casa.isValid());
    // The home must belong to the account before iniciarAteCriar runs: that function gives the
    // runtime folder to whoever owns the home.
    QCOMPARE(chown(QFile::encodeName(casa.path()).constData(), conta->pw_uid, conta->pw_gid), 0);
    // Taken before the program starts. Any file created or changed under mRaiz alters the snapshot
    // compared at the end.
    const QStringList antes = retrato(mRaiz);

    // A clean environment: no VASPIRA_HOME, as a user starting it from the menu.
    const QString banco = casa.path() + QStringLiteral("/dados/Vaspira/Vaspira/banco.db");
    QVERIFY(iniciarAteCriar({QStringLiteral("runuser"), QStringLiteral("-u"), usuario, QStringLiteral("--")},
                            mRaiz + QStringLiteral("/usr/bin/vaspira"), casa.path(), {}, banco));
    QCOMPARE(QFileInfo(banco).ownerId(), conta->pw_uid);
    QCOMPARE(retrato(mRaiz), antes);
}

// Each row chooses the binary's location and whether VASPIRA_HOME is set.
void TstPacote::pastaForaDoPacote_data()
{
    QTest::addColumn<bool>("arvoreDeCompilacao");
    QTest::addColumn<bool>("comVaspiraHome");
    // A program outside the system's folders, without the package's layout:
    // its files stay beside it, as in build/.
    QTest::newRow("build tree") << true << false;
    // VASPIRA_HOME wins even over an installed program.
    QTest::newRow("VASPIRA_HOME") << false << true;
}

// In both rows the database must land in the row's own folder and never in the XDG data folder.
// The build-tree row copies VASPIRA_APP into casa/arvore and expects banco.db beside it. The other
// row runs the unpacked binary with VASPIRA_HOME=casa/propria.
void TstPacote::pastaForaDoPacote()
{
    QFETCH(bool, arvoreDeCompilacao);
    QFETCH(bool, comVaspiraHome);
    QTemporaryDir casa(QDir::tempPath() + QStringLiteral("/vaspira-casa-XXXXXX"));
    QVERIFY(casa.isValid());
    QString programa = mRaiz + QStringLiteral("/usr/bin/vaspira");
    QString banco = casa.path() + QStringLiteral("/propria/banco.db");
    if (arvoreDeCompilacao) {
        const QString arvore = casa.filePath(QStringLiteral("arvore"));
        QVERIFY(QDir().mkdir(arvore));
        programa = arvore + QStringLiteral("/vaspira");
        QVERIFY(QFile::copy(QStringLiteral(VASPIRA_APP), programa));
        banco = arvore + QStringLiteral("/banco.db");
    }
    QStringList ambiente;
    // Written as NAME=value, because iniciarAteCriar passes it to env.
    if (comVaspiraHome)
        ambiente << QStringLiteral("VASPIRA_HOME=") + casa.path() + QStringLiteral("/propria");
    // With an empty prefix, the program runs as the test's own user.
    QVERIFY(iniciarAteCriar({}, programa, casa.path(), ambiente, banco));
    QVERIFY(!QFileInfo::exists(casa.path() + QStringLiteral("/dados/Vaspira/Vaspira/banco.db")));
}

bool TstPacote::iniciarAteCriar(const QStringList &comoUsuario, const QString &programa, const QString &casa,
                                const QStringList &ambiente, const QString &arquivo)
{
    // Qt's runtime folder inside the temporary home, instead of one of its
    // own under /tmp; it must belong to the user.
    const QString execucao = casa + QStringLiteral("/execucao");
    // Qt expects XDG_RUNTIME_DIR to be mode 0700 and owned by the user running the program.
    if (!QDir().mkdir(execucao)
        || !QFile::setPermissions(execucao, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return false;
    // Copies the home's owner to the runtime folder. That owner is the runuser account, or the
    // test's own user when the home was not chowned.
    struct stat dono {};
    if (stat(QFile::encodeName(casa).constData(), &dono) != 0
        || chown(QFile::encodeName(execucao).constData(), dono.st_uid, dono.st_gid) != 0)
        return false;

    QStringList comando = comoUsuario;
    // env -i clears the inherited environment, so the program sees only these variables, then the
    // caller's extra ones. The offscreen platform needs no display. The sandbox switch turns off
    // WebEngine's sandbox for the run.
    comando << QStringLiteral("env") << QStringLiteral("-i") << QStringLiteral("HOME=") + casa
            << QStringLiteral("XDG_DATA_HOME=") + casa + QStringLiteral("/dados")
            << QStringLiteral("XDG_RUNTIME_DIR=") + execucao << QStringLiteral("PATH=/usr/bin:/bin")
            << QStringLiteral("LC_ALL=C.UTF-8") << QStringLiteral("QT_QPA_PLATFORM=offscreen")
            << QStringLiteral("QT_LOGGING_RULES=qt.qpa.*=false") << QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX=1")
            << ambiente << programa;
    QProcess processo;
    processo.setWorkingDirectory(casa);
    // The child's output goes straight into the test log instead of being buffered here.
    processo.setProcessChannelMode(QProcess::ForwardedChannels);
    // takeFirst yields "runuser" when a user prefix was given and "env" otherwise; the rest become
    // its arguments.
    processo.start(comando.takeFirst(), comando);
    if (!processo.waitForStarted(20000))
        return false;
    // The database is made at start-up: the program has chosen its folder.
    QDeadlineTimer prazo(60000);
    while (!QFileInfo::exists(arquivo) && processo.state() == QProcess::Running && !prazo.hasExpired())
        processo.waitForFinished(100);
    // The program must still be running: one that created the file and then died counts as not
    // made.
    const bool criou = QFileInfo::exists(arquivo) && processo.state() == QProcess::Running;
    // runuser passes the signal on to the program.
    processo.terminate();
    // terminate asks for a clean exit; kill follows only if that took more than 20 s.
    if (!processo.waitForFinished(20000)) {
        processo.kill();
        processo.waitForFinished(5000);
    }
    if (!criou)
        qWarning().noquote() << "not made:" << arquivo;
    return criou;
}

VASPIRA_ENGINE_TEST_MAIN(TstPacote)
#include "tst_pacote.moc"
