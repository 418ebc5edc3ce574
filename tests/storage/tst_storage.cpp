/*
 * Tests the storage layer through TdtmPrincipal and the shared connection: creating the database
 * on a first start, reopening it, reading and writing config.txt, and reporting a locked or
 * damaged database as messages. Every slot works on the same test folder and the same banco.db, so
 * they depend on running in declaration order: the first expects no database, and later slots
 * count and list the row that consultaAntesDaAberturaUsaOBanco inserts. Each check that expects a
 * dialog pairs it with a MotoristaMensagens, which records every message shown and answers it, so
 * the test never blocks.
 */
#include "app/unDtmPrincipal.h"
#include "dialogs/erroVaspira.h"
#include "dialogs/unFrmMsg.h"
#include "storage/banco.h"
#include "storage/configuracao.h"
#include "support/mainGui.h"
#include "support/motoristaMensagens.h"
#include "workspace/unFrmExtrairNavegador.h"

#include <QSqlQueryModel>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

// Runs in order: the first function sees the empty folder of a first start.
class TstStorage : public QObject
{
    Q_OBJECT

private slots:
    void primeiroInicioCriaBanco();
    void consultaAntesDaAberturaUsaOBanco();
    void segundoInicioMantemLinhas();
    void valorVerdadeiro_data();
    void valorVerdadeiro();
    void readConfigIgnoraCaixaDoNome();
    void setconfigDeixaUmaLinha();
    void bancoOcupadoAvisaSemTravar();
    void bancoDanificadoRelataENaoApaga();

private:
    QString arquivo(const QString &nome) const { return pastaDeTeste() + nome; }
};

void TstStorage::primeiroInicioCriaBanco()
{
    TdtmPrincipal dtm;
    // First-start precondition: the folder holds no database yet.
    QVERIFY(!QFile::exists(arquivo("banco.db")));
    dtm.abrirBD();
    QVERIFY(QFile::exists(arquivo("banco.db")));
    // Opening the database does not create config.txt, and a key that is missing reads as an empty
    // string.
    QVERIFY(!QFile::exists(arquivo("config.txt")));
    QStringList tabelas = conexaoBanco().tables();
    tabelas.sort();
    QCOMPARE(tabelas, (QStringList{"tbconfig", "tbmemo", "tbrepo"}));
    QCOMPARE(dtm.readConfig("showtips"), QString());
}

void TstStorage::consultaAntesDaAberturaUsaOBanco()
{
    // With the connection closed, conexaoBanco reopens it on demand at the same file; the row
    // inserted here is the one later slots list and count.
    fecharBanco();
    QString erro;
    QSqlDatabase db = conexaoBanco(&erro);
    QVERIFY2(db.isOpen(), qPrintable(erro));
    QCOMPARE(db.databaseName(), arquivo("banco.db"));
    QSqlQuery q(db);
    QVERIFY(q.exec("insert into tbrepo(categoria, nome, texto) values ('extrair_config', 'Loja', 'a=1')"));
}

void TstStorage::segundoInicioMantemLinhas()
{
    // The start-up opening keeps a connection a workspace is reading from;
    // "VACUUM;" cannot run under that reader, which is reported once, and the
    // opening goes on.
    QSqlQuery leitura(conexaoBanco());
    QVERIFY(leitura.exec("select nome from tbrepo"));
    TdtmPrincipal dtm;
    MotoristaMensagens m;
    m.clicar("btnOk");
    dtm.abrirBD();
    QCOMPARE(m.vistas.size(), 1);
    QCOMPARE(m.vistas[0].tipo, 2);
    // The reader's pending result survives the reopen, and its row is the "Loja" inserted earlier.
    QVERIFY(leitura.next());
    QCOMPARE(leitura.value(0).toString(), QStringLiteral("Loja"));
    leitura.finish();

    // With the reader finished, a clean reopen must keep exactly one extrair_config row, neither
    // dropping nor duplicating it.
    fecharBanco();
    dtm.abrirBD();
    QSqlQuery q(conexaoBanco());
    QVERIFY(q.exec("select count(*) from tbrepo where categoria = 'extrair_config'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
}

void TstStorage::valorVerdadeiro_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("verdadeiro");
    // The rows set the rule: "0", empty and "sim" are false; "-1", "7", "TRUE" and "True" are
    // true, the last two regardless of case.
    QTest::newRow("-1") << "-1" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("TRUE") << "TRUE" << true;
    QTest::newRow("True") << "True" << true;
    QTest::newRow("sim") << "sim" << false;
    QTest::newRow("vazio") << "" << false;
    QTest::newRow("7") << "7" << true;
}

void TstStorage::valorVerdadeiro()
{
    QFETCH(QString, valor);
    QFETCH(bool, verdadeiro);
    QCOMPARE(::valorVerdadeiro(valor), verdadeiro);
}

void TstStorage::readConfigIgnoraCaixaDoNome()
{
    QFile f(arquivo("config.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file starts with a UTF-8 byte order mark; SHOWTIPS=-1 comes before showtips=0 and
    // matches despite its case, so "-1" is returned, and "outra" has no '=' and reads as empty.
    f.write("\xEF\xBB\xBFoutra\r\nSHOWTIPS=-1\r\nshowtips=0\r\n");
    f.close();
    TdtmPrincipal dtm;
    QCOMPARE(dtm.readConfig("showtips"), QStringLiteral("-1"));
    QVERIFY(::valorVerdadeiro(dtm.readConfig("showtips")));
    QCOMPARE(dtm.readConfig("outra"), QString());
}

void TstStorage::setconfigDeixaUmaLinha()
{
    TdtmPrincipal dtm;
    // The file is rewritten as one CRLF-terminated line; setting an empty value removes the key,
    // leaving a zero-byte file.
    dtm.setconfig("showtips", "0");
    QFile f(arquivo("config.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("showtips=0\r\n"));
    f.close();
    dtm.setconfig("showtips", "");
    QCOMPARE(QFileInfo(f).size(), qint64(0));
}

void TstStorage::bancoOcupadoAvisaSemTravar()
{
    // Another program holds the whole file until it commits.
    const QString ocupado = QStringLiteral("O banco de dados ") + arquivo("banco.db")
                            + QStringLiteral(" está em uso por outro programa. Tente de novo quando ele o liberar.");
    {
        // A separate named connection holds the exclusive lock; it is removed only after this
        // block, once the QSqlDatabase handle has gone out of scope.
        QSqlDatabase outro = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outro"));
        outro.setDatabaseName(arquivo("banco.db"));
        QVERIFY(outro.open());
        QVERIFY(QSqlQuery(outro).exec("BEGIN EXCLUSIVE"));
        // The test's clock bounds the wait from above only, with margin.
        constexpr int kLimiteMs = 2500;

        fecharBanco();
        TdtmPrincipal dtm;
        QElapsedTimer relogio;
        relogio.start();
        QString mensagem;
        try {
            dtm.abrirBD();
        } catch (const ErroVaspira &e) {
            mensagem = e.mensagem();
        }
        // abrirBD must give up and throw the in-use message within the limit rather than wait for
        // the lock.
        QVERIFY2(relogio.elapsed() <= kLimiteMs, qPrintable(QString::number(relogio.elapsed())));
        QCOMPARE(mensagem, ocupado);

        MotoristaMensagens m;
        qint64 ateAMensagem = -1;
        m.aoAbrir([&](TfrmMsg *janela) {
            ateAMensagem = relogio.elapsed();
            janela->done(1);
        });
        relogio.restart();
        // Building the workspace while the lock is held must show exactly one error, which the
        // callback times and closes.
        TfrmExtrairNavegador frm;
        QTRY_VERIFY(ateAMensagem >= 0);
        QVERIFY2(ateAMensagem <= kLimiteMs, qPrintable(QString::number(ateAMensagem)));
        QCOMPARE(m.vistas.size(), 1);
        QCOMPARE(m.vistas[0].tipo, 2);
        QCOMPARE(m.vistas[0].texto, ocupado);
        QCOMPARE(frm.qryRepo->rowCount(), 0);

        // Once the other program lets go, the same workspace lists its scripts.
        QVERIFY(QSqlQuery(outro).exec("COMMIT"));
        outro.close();
        // After COMMIT, reloading lists the earlier row and shows no further message.
        frm.abrirListaDeScripts();
        QCOMPARE(m.vistas.size(), 1);
        QCOMPARE(frm.qryRepo->rowCount(), 1);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outro"));
}

void TstStorage::bancoDanificadoRelataENaoApaga()
{
    fecharBanco();
    // 4096 bytes of 'x' are not a valid database; opening must throw ErroVaspira, and the file
    // must still hold exactly these bytes afterwards.
    const QByteArray lixo(4096, 'x');
    {
        QFile f(arquivo("banco.db"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(lixo);
    }
    TdtmPrincipal dtm;
    QString mensagem;
    try {
        dtm.abrirBD();
    } catch (const ErroVaspira &e) {
        mensagem = e.mensagem();
    }
    QVERIFY2(!mensagem.isEmpty(), "o erro deveria chegar ao relatório geral");

    // A workspace still opens, with an empty script list, after the report.
    {
        MotoristaMensagens m;
        m.clicar("btnOk");
        TfrmExtrairNavegador frm;
        QCOMPARE(m.vistas.size(), 1);
        QCOMPARE(m.vistas[0].tipo, 2);
        QCOMPARE(frm.qryRepo->rowCount(), 0);
    }

    QFile f(arquivo("banco.db"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), lixo);
    fecharBanco();
}

VASPIRA_GUI_TEST_MAIN(TstStorage)
#include "tst_storage.moc"
