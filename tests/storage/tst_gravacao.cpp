/*
 * Tests how substituirArquivo replaces a file and how the start-up clean-up handles what an
 * interrupted save leaves behind. init gives each test function and data row a fresh folder, and
 * cleanup clears the failure hook, unmounts any small disk and gives that folder back its owner
 * rights. Failures come either from definirGanchoDeFalha, which is asked at each step of the save
 * for an errno to return, or from the real file system: a removed folder, missing permissions, or
 * a small mounted disk. The last two tests run the gravador-de-notas helper as a separate process:
 * once under strace, to check the order of system calls, and 200 times killed at a random moment,
 * to check that notes.txt always holds one whole text.
 */
#include "storage/gravacao.h"
#include "storage/pastas.h"
#include "support/ambiente.h"
#include "support/discoDeTeste.h"

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

// Lets EtapaDeGravacao be a QTest data column.
Q_DECLARE_METATYPE(EtapaDeGravacao)

namespace {

// QVERIFY and QCOMPARE inside this void helper record the failure and return from the helper only.
void escrever(const QString &caminho, const QByteArray &bytes)
{
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The message mensagem() must produce, for example "Não foi possível salvar o arquivo
// /x/config.txt: disco cheio".
QString mensagemEsperada(const QString &caminho, const QString &motivo)
{
    return QStringLiteral("Não foi possível salvar o arquivo ") + caminho + QStringLiteral(": ") + motivo;
}

// A process number that no process can have.
constexpr qint64 kProcessoMorto = 2147483000;

} // namespace

class TstGravacao : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void substituiEMantemPermissoes();
    void falhaInjetada_data();
    void falhaInjetada();
    void falhaReal_data();
    void falhaReal();
    void limpeza_data();
    void limpeza();
    void ordemDasChamadasDeSistema();
    void morteDuranteAGravacao();

private:
    QString pasta; // a fresh folder for each test, inside VASPIRA_HOME
    QString disco; // where a small disk is mounted, when one is
};

void TstGravacao::init()
{
    // For example, falhaReal with the row "disco cheio" gets .../t/falhaReal-disco_cheio/.
    // Removing the folder first keeps files from an earlier run from being counted.
    pasta = pastaDeTeste() + QStringLiteral("t/") + QString::fromLatin1(QTest::currentTestFunction())
            + QLatin1Char('-') + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'))
            + QLatin1Char('/');
    QDir(pasta).removeRecursively();
    QVERIFY(QDir().mkpath(pasta));
}

void TstGravacao::cleanup()
{
    // An empty hook turns injection off for the next test.
    definirGanchoDeFalha({});
    if (!disco.isEmpty()) {
        desmontarDisco(disco);
        disco.clear();
    }
    // falhaReal can leave the folder without write permission; restoring it lets the next run
    // remove the folder.
    QFile::setPermissions(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TstGravacao::substituiEMantemPermissoes()
{
    const QString alvo = pasta + "config.txt";
    escrever(alvo, "velho");
    QCOMPARE(::chmod(QFile::encodeName(alvo).constData(), 0600), 0);
    const ResultadoGravacao r = substituirArquivo(alvo, "novo");
    QVERIFY2(r.ok(), qPrintable(r.mensagem()));
    QCOMPARE(conteudoDe(alvo), QByteArray("novo"));
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(alvo).constData(), &info), 0);
    // Masking with 07777 keeps the permission bits and drops the file-type bits, so the old file's
    // 0600 must carry over.
    QCOMPARE(info.st_mode & 07777, mode_t(0600));
    QVERIFY(temporariosEm(pasta).isEmpty());

    // An empty content is a real empty file, not a failure.
    QVERIFY(substituirArquivo(alvo, QByteArrayView()).ok());
    QCOMPARE(conteudoDe(alvo), QByteArray());
}

void TstGravacao::falhaInjetada_data()
{
    // Each row makes one step return the errno in erro. motivo is the text expected after the
    // colon. substituido says whether the target holds the new content afterwards.
    QTest::addColumn<EtapaDeGravacao>("etapa");
    QTest::addColumn<int>("passagens"); // times the step runs before it fails
    QTest::addColumn<int>("erro");
    QTest::addColumn<QString>("motivo");
    QTest::addColumn<bool>("substituido");

    using E = EtapaDeGravacao;
    QTest::newRow("criar sem permissão") << E::Criar << 0 << EACCES << "sem permissão" << false;
    QTest::newRow("disco cheio na primeira escrita") << E::Escrever << 0 << ENOSPC << "disco cheio" << false;
    // passagens 2: the first two calls of the write step succeed and the third fails, so part of
    // the file is already written.
    QTest::newRow("disco cheio no meio do arquivo") << E::Escrever << 2 << ENOSPC << "disco cheio" << false;
    // A used-up quota is reported with the same text as a full disk.
    QTest::newRow("cota esgotada") << E::Escrever << 0 << EDQUOT << "disco cheio" << false;
    QTest::newRow("fdatasync com erro de E/S") << E::Sincronizar << 0 << EIO << "erro de entrada/saída" << false;
    QTest::newRow("fdatasync com disco cheio") << E::Sincronizar << 0 << ENOSPC << "disco cheio" << false;
    QTest::newRow("fechar com erro de E/S") << E::Fechar << 0 << EIO << "erro de entrada/saída" << false;
    QTest::newRow("renomear em disco somente leitura") << E::Renomear << 0 << EROFS << "somente leitura" << false;
    QTest::newRow("pasta removida antes de renomear") << E::Renomear << 0 << ENOENT << "pasta inexistente" << false;
    // An errno with no text of its own falls back to strerror in the local encoding.
    QTest::newRow("erro sem tradução") << E::Escrever << 0 << EFBIG
                                       << QString::fromLocal8Bit(std::strerror(EFBIG)) << false;
    // After the rename the new file is in place, but it may not survive a
    // power cut: the save is still reported as failed.
    QTest::newRow("fsync da pasta") << E::SincronizarPasta << 0 << EIO << "erro de entrada/saída" << true;
}

void TstGravacao::falhaInjetada()
{
    QFETCH(EtapaDeGravacao, etapa);
    QFETCH(int, passagens);
    QFETCH(int, erro);
    QFETCH(QString, motivo);
    QFETCH(bool, substituido);

    const QString alvo = pasta + "notes.txt";
    const QByteArray antigo("anotações antigas\r\n");
    escrever(alvo, antigo);
    // Several megabytes, so a write can fail with part of the file written.
    const QByteArray novo(3 * 1024 * 1024 + 17, 'n');
    int vistas = 0;
    // Returns 0, meaning no failure, for other steps or paths. vistas++ == passagens fires only on
    // call passagens + 1, so later calls of the same step succeed again.
    definirGanchoDeFalha([&](EtapaDeGravacao e, const QString &caminho) {
        if (e != etapa || caminho != alvo)
            return 0;
        return vistas++ == passagens ? erro : 0;
    });
    const ResultadoGravacao r = substituirArquivo(alvo, novo);
    QVERIFY(!r.ok());
    // codigoErro carries the injected errno unchanged.
    QCOMPARE(r.codigoErro, erro);
    QCOMPARE(r.mensagem(), mensagemEsperada(alvo, motivo));
    QVERIFY(conteudoDe(alvo) == (substituido ? novo : antigo));
    // The temporary file must be gone after every failure, including the one that comes after the
    // rename.
    QCOMPARE(temporariosEm(pasta), QStringList());
}

void TstGravacao::falhaReal_data()
{
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("pasta inexistente") << "pasta inexistente" << "pasta inexistente";
    QTest::newRow("o arquivo é uma pasta") << "pasta no lugar" << "o caminho é uma pasta";
    QTest::newRow("pasta sem permissão") << "sem permissão" << "sem permissão";
    QTest::newRow("disco cheio") << "disco cheio" << "disco cheio";
    QTest::newRow("disco somente leitura") << "somente leitura" << "somente leitura";
}

// Provokes each failure through the real file system instead of the hook. The two disk rows need a
// 256 KiB mounted disk and are skipped where mounting is not possible.
void TstGravacao::falhaReal()
{
    QFETCH(QString, situacao);
    QFETCH(QString, motivo);

    QString casa = pasta;
    const bool precisaDeDisco = situacao == u"disco cheio" || situacao == u"somente leitura";
    if (precisaDeDisco) {
        if (!podeMontarDiscos())
            QSKIP(qPrintable(motivoSemDisco()));
        QString erro;
        disco = pasta + "disco/";
        QVERIFY2(montarDisco(disco, 256 * 1024, erro), qPrintable(erro));
        casa = disco;
    }
    // root ignores the folder's permission bits, so the write would succeed.
    if (situacao == u"sem permissão" && ::geteuid() == 0)
        QSKIP("root escreve em qualquer pasta; a pasta sem permissão é provada pela falha injetada e, "
              "como root, pelo disco somente leitura");

    const QString alvo = casa + "config.txt";
    const QByteArray antigo("showtips=0\r\n");
    // No file is written when the folder is about to be removed.
    if (situacao != u"pasta inexistente")
        escrever(alvo, antigo);
    QString erro;
    if (situacao == u"pasta inexistente")
        QVERIFY(QDir(casa).removeRecursively());
    else if (situacao == u"pasta no lugar")
        QVERIFY(QFile::remove(alvo) && QDir().mkpath(alvo));
    else if (situacao == u"sem permissão")
        QVERIFY(QFile::setPermissions(casa, QFile::ReadOwner | QFile::ExeOwner));
    else if (situacao == u"disco cheio")
        encherDisco(casa);
    else if (situacao == u"somente leitura")
        QVERIFY2(discoSomenteLeitura(disco, true, erro), qPrintable(erro));

    // A few dozen bytes: the case where a buffered writer noticed nothing.
    const ResultadoGravacao r = substituirArquivo(alvo, "showtips=-1\r\n");
    QVERIFY(!r.ok());
    QCOMPARE(r.mensagem(), mensagemEsperada(alvo, motivo));

    // The save must not recreate the removed folder, and there is nothing more to check inside it.
    if (situacao == u"pasta inexistente") {
        QVERIFY(!QFileInfo::exists(casa));
        return;
    }
    // In this row the target is a folder, so it has no content to compare.
    if (situacao != u"pasta no lugar")
        QCOMPARE(conteudoDe(alvo), antigo);
    QCOMPARE(temporariosEm(casa), QStringList());
}

void TstGravacao::limpeza_data()
{
    // Each row writes one leftover named <original>.vaspira-<pid>-<size>-abc123.tmp. The row then
    // says whether the clean-up removes it, keeps it, or saves it as a recovered copy.
    QTest::addColumn<QString>("original");           // the file the save was for
    QTest::addColumn<QByteArray>("conteudoOriginal"); // null: no such file
    QTest::addColumn<QByteArray>("sobra");
    QTest::addColumn<QString>("tamanhoNoNome");       // "=": the leftover's own size
    QTest::addColumn<qint64>("processo");             // 0: this one
    QTest::addColumn<int>("idadeSeg");                // how long before the start it was written
    QTest::addColumn<QByteArray>("recuperadoAntes");  // an earlier recovery, null for none
    QTest::addColumn<QStringList>("restam");          // "sobra" stands for the leftover's name
    QTest::addColumn<QString>("recuperado");          // the name the leftover went to
    const QByteArray nenhum;
    const QByteArray notas("anotações salvas");
    const QByteArray novas("anotações novas que não chegaram");

    // A dead process and an age of 60 s; config.txt is not in the recoverable list, so the
    // leftover goes.
    QTest::newRow("sobra antiga é removida")
        << "config.txt" << QByteArray("showtips=0\r\n") << QByteArray("showtips=-1\r\n") << "=" << kProcessoMorto
        << 60 << nenhum << QStringList{"config.txt"} << "";
    // Process 1 always exists, so the leftover counts as another copy's save in progress.
    QTest::newRow("gravação de outra cópia em curso fica")
        << "config.txt" << QByteArray("showtips=0\r\n") << QByteArray("showtips=-1\r\n") << "=" << qint64(1) << 60
        << nenhum << QStringList{"config.txt", "sobra"} << "";
    // idadeSeg -5 dates the leftover after inicio, so it is kept even though its process is dead.
    QTest::newRow("sobra mais nova que o processo fica")
        << "config.txt" << QByteArray("showtips=0\r\n") << QByteArray("showtips=-1\r\n") << "=" << kProcessoMorto
        << -5 << nenhum << QStringList{"config.txt", "sobra"} << "";
    // Complete notes that differ from the saved file are kept under .recuperado.
    QTest::newRow("notas diferentes são recuperadas")
        << "notes.txt" << notas << novas << "=" << kProcessoMorto << 60 << nenhum
        << QStringList{"notes.txt", "notes.txt.recuperado"} << "notes.txt.recuperado";
    QTest::newRow("notas sem arquivo salvo são recuperadas")
        << "notes.txt" << nenhum << novas << "=" << kProcessoMorto << 60 << nenhum
        << QStringList{"notes.txt.recuperado"} << "notes.txt.recuperado";
    QTest::newRow("notas iguais às salvas são removidas")
        << "notes.txt" << notas << notas << "=" << kProcessoMorto << 60 << nenhum << QStringList{"notes.txt"} << "";
    // The name claims the full length, but only 7 bytes are on disk, so the leftover is incomplete
    // and removed.
    QTest::newRow("notas cortadas no meio são removidas")
        << "notes.txt" << notas << novas.left(7) << QString::number(novas.size()) << kProcessoMorto << 60 << nenhum
        << QStringList{"notes.txt"} << "";
    // "x" is not a number, so the size is unknown and the leftover is removed.
    QTest::newRow("notas de tamanho desconhecido são removidas")
        << "notes.txt" << notas << novas << "x" << kProcessoMorto << 60 << nenhum << QStringList{"notes.txt"} << "";
    // A .recuperado with other text already exists, so the new copy takes the -2 suffix.
    QTest::newRow("recuperação anterior com outro texto fica")
        << "notes.txt" << notas << novas << "=" << kProcessoMorto << 60 << QByteArray("recuperado antes")
        << QStringList{"notes.txt", "notes.txt.recuperado", "notes.txt.recuperado-2"} << "notes.txt.recuperado-2";
    // The existing .recuperado already has this text, so no second copy is made.
    QTest::newRow("recuperação anterior com o mesmo texto basta")
        << "notes.txt" << notas << novas << "=" << kProcessoMorto << 60 << novas
        << QStringList{"notes.txt", "notes.txt.recuperado"} << "notes.txt.recuperado";
}

void TstGravacao::limpeza()
{
    // Builds one leftover and back-dates it by idadeSeg. It then runs the clean-up with inicio as
    // the process start and notes.txt as the only recoverable name.
    QFETCH(QString, original);
    QFETCH(QByteArray, conteudoOriginal);
    QFETCH(QByteArray, sobra);
    QFETCH(QString, tamanhoNoNome);
    QFETCH(qint64, processo);
    QFETCH(int, idadeSeg);
    QFETCH(QByteArray, recuperadoAntes);
    QFETCH(QStringList, restam);
    QFETCH(QString, recuperado);

    if (!conteudoOriginal.isNull())
        escrever(pasta + original, conteudoOriginal);
    if (!recuperadoAntes.isNull())
        escrever(pasta + original + ".recuperado", recuperadoAntes);
    // For example, config.txt, a dead process and 13 bytes of "showtips=-1\r\n" give
    // config.txt.vaspira-2147483000-13-abc123.tmp.
    const QString nomeDaSobra = QStringLiteral("%1.vaspira-%2-%3-abc123.tmp")
                                    .arg(original, QString::number(processo ? processo : ::getpid()),
                                         tamanhoNoNome == u"=" ? QString::number(sobra.size()) : tamanhoNoNome);
    // The name must first be recognised as a leftover, or the row would check nothing.
    QVERIFY(ehTemporarioDeGravacao(nomeDaSobra));
    escrever(pasta + nomeDaSobra, sobra);
    const QDateTime inicio = QDateTime::currentDateTime();
    QFile arquivoDaSobra(pasta + nomeDaSobra);
    QVERIFY(arquivoDaSobra.open(QIODevice::ReadWrite));
    // The file was just written; this moves its modification time back by idadeSeg seconds.
    QVERIFY(arquivoDaSobra.setFileTime(inicio.addSecs(-idadeSeg), QFileDevice::FileModificationTime));
    arquivoDaSobra.close();

    limparSobrasDeGravacao(pasta, inicio, {QStringLiteral("notes.txt")});

    // Puts the leftover's real name in place of "sobra", and sorts to match entryList's order by
    // name.
    restam.replaceInStrings(QRegularExpression("^sobra$"), nomeDaSobra);
    restam.sort();
    QCOMPARE(QDir(pasta).entryList(QDir::Files | QDir::Hidden, QDir::Name), restam);
    // The original file must come out unchanged in every row.
    if (!conteudoOriginal.isNull())
        QCOMPARE(conteudoDe(pasta + original), conteudoOriginal);
    if (!recuperado.isEmpty())
        QCOMPARE(conteudoDe(pasta + recuperado), sobra);
}

void TstGravacao::ordemDasChamadasDeSistema()
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        QSKIP("strace não está instalado");
    // The log goes in the parent folder, so it never shows up among the saved files.
    const QString registro = pasta + "../strace.log";
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("VASPIRA_HOME"), pasta);
    p.setProcessEnvironment(ambiente);
    constexpr int kTamanho = 300000;
    // -f follows child processes; only opens, writes, syncs and renames are logged.
    p.start(strace, {"-f", "-o", registro, "-e", "trace=openat,write,fdatasync,fsync,rename,renameat,renameat2",
                     GRAVADOR_DE_NOTAS, "s", QString::number(kTamanho)});
    QVERIFY(p.waitForFinished(30000));
    const QString saida = QString::fromLocal8Bit(p.readAllStandardError());
    // Skips only when strace failed and mentioned ptrace; any other failure goes on to the
    // exit-code check.
    if (p.exitCode() != 0 && saida.contains(QStringLiteral("ptrace")))
        QSKIP(qPrintable(QStringLiteral("strace não pode seguir processos aqui: ") + saida.trimmed()));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(conteudoDe(pasta + "notes.txt"), QByteArray(kTamanho, 's'));

    // The folder regex expects the path without the trailing slash that pasta carries.
    const QString pastaSemBarra = QDir::cleanPath(pasta);
    const QStringList linhas = QString::fromLocal8Bit(conteudoDe(registro)).split(QLatin1Char('\n'));
    const QRegularExpression abreTemp(QStringLiteral("openat\\(AT_FDCWD, \"[^\"]*notes\\.txt\\.vaspira-[^\"]*\\.tmp\", .*O_CREAT.*\\) = (\\d+)"));
    const QRegularExpression escreve(QStringLiteral("write\\((\\d+), .*\\) = (\\d+)"));
    const QRegularExpression sincroniza(QStringLiteral("fdatasync\\((\\d+)\\) += 0"));
    const QRegularExpression renomeia(QStringLiteral("rename(at2?)?\\(.*\\.tmp\", .*\"([^\"]*)\".*\\) += 0"));
    const QRegularExpression abrePasta(QStringLiteral("openat\\(AT_FDCWD, \"%1\", O_RDONLY[^)]*O_DIRECTORY.*\\) = (\\d+)")
                                           .arg(QRegularExpression::escape(pastaSemBarra)));
    const QRegularExpression sincronizaPasta(QStringLiteral("[^a]fsync\\((\\d+)\\) += 0"));

    // The file descriptor and log line of each step; -1 means not seen yet.
    int fdTemp = -1, fdPasta = -1;
    int iAbre = -1, iUltimaEscrita = -1, iSincroniza = -1, iRenomeia = -1, iAbrePasta = -1, iSincronizaPasta = -1;
    qint64 escritos = 0;
    // One pass over the log. Each branch looks for its step only after the previous step was
    // found.
    for (int i = 0; i < linhas.size(); ++i) {
        const QString &l = linhas[i];
        QRegularExpressionMatch m;
        if (fdTemp < 0 && (m = abreTemp.match(l)).hasMatch()) {
            fdTemp = m.captured(1).toInt();
            iAbre = i;
        } else if (fdTemp >= 0 && iSincroniza < 0 && (m = escreve.match(l)).hasMatch() && m.captured(1).toInt() == fdTemp) {
            escritos += m.captured(2).toLongLong();
            iUltimaEscrita = i;
        } else if (iAbre >= 0 && iSincroniza < 0 && (m = sincroniza.match(l)).hasMatch() && m.captured(1).toInt() == fdTemp) {
            iSincroniza = i;
        } else if (iSincroniza >= 0 && iRenomeia < 0 && (m = renomeia.match(l)).hasMatch()) {
            // The rename must land on notes.txt in the test folder.
            QCOMPARE(m.captured(2), pasta + "notes.txt");
            iRenomeia = i;
        } else if (iRenomeia >= 0 && fdPasta < 0 && (m = abrePasta.match(l)).hasMatch()) {
            fdPasta = m.captured(1).toInt();
            iAbrePasta = i;
        } else if (fdPasta >= 0 && (m = sincronizaPasta.match(l)).hasMatch() && m.captured(1).toInt() == fdPasta) {
            iSincronizaPasta = i;
            // Stops at the folder's fsync; later lines are ignored.
            break;
        }
    }
    const QString vistas = QStringLiteral("abre %1, última escrita %2, fdatasync %3, rename %4, abre a pasta %5, fsync %6")
                               .arg(iAbre).arg(iUltimaEscrita).arg(iSincroniza).arg(iRenomeia).arg(iAbrePasta)
                               .arg(iSincronizaPasta);
    // A step that was never seen keeps -1 and breaks the strict chain, so the message lists every
    // index.
    QVERIFY2(iAbre >= 0 && iAbre < iUltimaEscrita && iUltimaEscrita < iSincroniza && iSincroniza < iRenomeia
                 && iRenomeia < iAbrePasta && iAbrePasta < iSincronizaPasta,
             qPrintable(vistas));
    QCOMPARE(escritos, qint64(kTamanho));
}

void TstGravacao::morteDuranteAGravacao()
{
    // The start-up clean-up works on the application's folder, so the saves
    // happen there.
    const QString casa = ExeFolder();
    const QString notas = casa + "notes.txt";
    constexpr qint64 kTamanho = 4 * 1024 * 1024;
    const QByteArray textos[2] = {QByteArray(kTamanho, 'a'), QByteArray(kTamanho, 'b')};
    const char letras[2] = {'a', 'b'};

    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("VASPIRA_HOME"), casa);
    auto iniciar = [&](QProcess &p, int qual) {
        p.setProcessEnvironment(ambiente);
        p.start(QStringLiteral(GRAVADOR_DE_NOTAS), {QString(QLatin1Char(letras[qual])), QString::number(kTamanho)});
        // Succeeds once the helper prints "pronto", just before it calls gravarNotas; the random
        // delay is counted from there.
        return p.waitForReadyRead(10000) && p.readLine() == "pronto\n";
    };

    // Whole saves first, to learn how long the longest takes here.
    qint64 duracaoUs = 1000;
    // Three complete saves; the longest one, in microseconds, bounds the kill delay. The floor is
    // 1000 µs.
    for (int vez = 0; vez < 3; ++vez) {
        QProcess p;
        QVERIFY(iniciar(p, 0));
        QElapsedTimer relogio;
        relogio.start();
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        duracaoUs = qMax(duracaoUs, relogio.nsecsElapsed() / 1000);
    }
    QCOMPARE(conteudoDe(notas), textos[0]);

    // Logged so the run's sequence of delays is known.
    const quint32 semente = QRandomGenerator::global()->generate();
    qInfo("semente %u, uma gravação leva %lld µs", semente, duracaoUs);
    QRandomGenerator sorteio(semente);
    int atual = 0;
    int mantidos = 0, substituidos = 0, recuperados = 0;
    // 200 rounds. Each writes the letter that notes.txt does not hold, so the old and new texts
    // always differ.
    for (int vez = 0; vez < 200; ++vez) {
        const int nova = 1 - atual;
        QProcess p;
        QVERIFY(iniciar(p, nova));
        // Anywhere from the first write to the end.
        QThread::usleep(sorteio.bounded(quint64(duracaoUs)));
        ::kill(pid_t(p.processId()), SIGKILL);
        QVERIFY(p.waitForFinished(10000));

        const QByteArray ficou = conteudoDe(notas);
        // Only an exact match with one whole text passes; a truncated or mixed file fails.
        const bool velho = ficou == textos[atual];
        QVERIFY2(velho || ficou == textos[nova],
                 qPrintable(QStringLiteral("vez %1: notes.txt com %2 bytes, nem o texto antigo nem o novo")
                                .arg(vez).arg(ficou.size())));

        // The next start.
        limparSobrasDaAplicacao(QDateTime::currentDateTime());
        const QStringList restam = QDir(casa).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        // A recovered copy may appear only when the old text stayed, and it must hold the whole
        // new text.
        if (restam.contains(QStringLiteral("notes.txt.recuperado"))) {
            QVERIFY(velho);
            QCOMPARE(restam, (QStringList{"notes.txt", "notes.txt.recuperado"}));
            QVERIFY(conteudoDe(casa + "notes.txt.recuperado") == textos[nova]);
            // Removed so the next round starts with notes.txt alone.
            QVERIFY(QFile::remove(casa + "notes.txt.recuperado"));
            ++recuperados;
        } else {
            QCOMPARE(restam, QStringList{"notes.txt"});
        }
        velho ? ++mantidos : ++substituidos;
        // Follows what notes.txt now holds.
        atual = velho ? atual : nova;
    }
    qInfo("texto antigo mantido %d vezes (%d delas recuperado o novo), novo gravado %d vezes", mantidos,
          recuperados, substituidos);
    // Both ends were reached, or the kills never hit a save at all.
    QVERIFY(mantidos > 0 && substituidos > 0);
}

// The custom main runs isolarMontagens and prepararAmbienteDeTeste before the QCoreApplication and
// the test object exist.
int main(int argc, char *argv[])
{
    isolarMontagens();
    prepararAmbienteDeTeste();
    QCoreApplication app(argc, argv);
    TstGravacao teste;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&teste, argc, argv);
}

#include "tst_gravacao.moc"
