/*
 * Calls the script-record functions directly on the database connection. It checks insertion,
 * listing, reading, updating, renaming, deletion, replacement by exact name and case-insensitive
 * lookup by name. init empties tbrepo before each slot, so every count below starts from zero, and
 * cleanupTestCase closes the connection after the last slot. Keys come back through out-parameters
 * and errors through a QString that QVERIFY2 prints on failure.
 */
#include "storage/banco.h"
#include "support/ambiente.h"
#include "workspace/registrosScript.h"

#include <QSqlQuery>
#include <QtTest>

// The script records in tbrepo, on a temporary banco.db, without windows.
class TstRegistrosScript : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanupTestCase();
    void nomesGuardadosComoSao_data();
    void nomesGuardadosComoSao();
    void nomeSemCaixaEntreScripts();
    void atualizarEExcluirPelaChave();
    void substituirSoNomeExato();
    void chaveDepoisDoVacuum();
};

void TstRegistrosScript::init()
{
    QString erro;
    // The error text becomes the failure message if the connection cannot be opened.
    QVERIFY2(conexaoBanco(&erro).isOpen(), qPrintable(erro));
    QVERIFY(QSqlQuery(conexaoBanco()).exec(QStringLiteral("delete from tbrepo")));
}

void TstRegistrosScript::cleanupTestCase()
{
    fecharBanco();
}

// Names with quotes, LIKE wild cards, SQL text, an emoji and 10 000 characters must each come back
// unchanged.
void TstRegistrosScript::nomesGuardadosComoSao_data()
{
    QTest::addColumn<QString>("nome");
    QTest::newRow("aspas") << QStringLiteral("Loja \"da\" esquina 'x'");
    QTest::newRow("curingas do LIKE") << QStringLiteral("100% _certo_");
    QTest::newRow("SQL") << QStringLiteral("x'); drop table tbrepo; --");
    QTest::newRow("emoji") << QStringLiteral("Pizzaria 🍕 São João");
    QTest::newRow("10 mil caracteres") << QString(10000, QChar(u'ç'));
}

void TstRegistrosScript::nomesGuardadosComoSao()
{
    QFETCH(QString, nome);
    const QString texto = QStringLiteral("url=a.com\r\ndescricao=") + nome;
    qint64 chave = -1;
    QString erro;
    QVERIFY2(inserirScript(nome, texto, chave, erro), qPrintable(erro));
    QList<RegistroScript> lista;
    QVERIFY2(listarScripts(lista, erro), qPrintable(erro));
    QCOMPARE(lista.size(), 1);
    QCOMPARE(lista[0].chave, chave);
    QCOMPARE(lista[0].nome, nome);
    QCOMPARE(lista[0].texto, texto);
    QList<RegistroScript> iguais;
    // Upper-casing the name, ç included, still finds the one row, so the lookup ignores case.
    QVERIFY(scriptsComNome(nome.toUpper(), iguais, erro));
    QCOMPARE(iguais.size(), 1);
    // The wild cards of LIKE match nothing else.
    QVERIFY(scriptsComNome(QStringLiteral("100x _certo_"), iguais, erro));
    QVERIFY(iguais.isEmpty());
}

void TstRegistrosScript::nomeSemCaixaEntreScripts()
{
    qint64 chave = -1;
    QString erro;
    QVERIFY(inserirScript(QStringLiteral("Água"), QStringLiteral("url=a"), chave, erro));
    // Another category is not a script.
    QVERIFY(QSqlQuery(conexaoBanco()).exec(
        QStringLiteral("insert into tbrepo values ('outra', 'LOJA', 'x')")));
    QList<RegistroScript> iguais;
    // The raw LOJA row shares the table, yet the lookup for loja must skip it while ÁGUA finds
    // Água.
    QVERIFY(scriptsComNome(QStringLiteral("ÁGUA"), iguais, erro));
    QCOMPARE(iguais.size(), 1);
    QCOMPARE(iguais[0].nome, QStringLiteral("Água"));
    QVERIFY(scriptsComNome(QStringLiteral("loja"), iguais, erro));
    QVERIFY(iguais.isEmpty());
}

void TstRegistrosScript::atualizarEExcluirPelaChave()
{
    qint64 a = -1, b = -1;
    QString erro;
    QVERIFY(inserirScript(QStringLiteral("A"), QStringLiteral("url=a"), a, erro));
    QVERIFY(inserirScript(QStringLiteral("B"), QStringLiteral("url=b"), b, erro));
    bool existia = false;
    // Updating a live key reports existia true, and renaming touches only the name, so A2 keeps
    // url=a.
    QVERIFY(atualizarScript(b, QStringLiteral("B"), QStringLiteral("url=b2"), existia, erro));
    QVERIFY(existia);
    QVERIFY(renomearScript(a, QStringLiteral("A2"), erro));
    RegistroScript r;
    bool achou = false;
    QVERIFY(lerScript(a, r, achou, erro));
    QVERIFY(achou);
    QCOMPARE(r.nome, QStringLiteral("A2"));
    QCOMPARE(r.texto, QStringLiteral("url=a"));
    QVERIFY(excluirScript(b, erro));
    // Reading a deleted key still succeeds, with achou false.
    QVERIFY(lerScript(b, r, achou, erro));
    QVERIFY(!achou);
    // A key that is gone updates nothing, and says so.
    QVERIFY(atualizarScript(b, QStringLiteral("B"), QStringLiteral("url=b3"), existia, erro));
    QVERIFY(!existia);
    QList<RegistroScript> lista;
    QVERIFY(listarScripts(lista, erro));
    QCOMPARE(lista.size(), 1);
}

void TstRegistrosScript::substituirSoNomeExato()
{
    qint64 c = -1;
    QString erro;
    // Both inserts write their key into c; neither key is used afterwards.
    QVERIFY(inserirScript(QStringLiteral("Loja"), QStringLiteral("url=velho"), c, erro));
    QVERIFY(inserirScript(QStringLiteral("LOJA"), QStringLiteral("url=outro"), c, erro));
    // Only the row named exactly Loja gets the new name, trailing space included, and the new
    // text, while LOJA keeps url=outro.
    QVERIFY2(substituirPorNome(QStringLiteral("Loja"), QStringLiteral("Loja "), QStringLiteral("url=novo"), erro),
             qPrintable(erro));
    QList<RegistroScript> lista;
    QVERIFY(listarScripts(lista, erro));
    QStringList vistos;
    for (const RegistroScript &r : lista)
        vistos << r.nome + u'|' + r.texto;
    // Sorted, LOJA comes first because O (0x4F) precedes o (0x6F).
    vistos.sort();
    QCOMPARE(vistos, (QStringList{"LOJA|url=outro", "Loja |url=novo"}));
}

void TstRegistrosScript::chaveDepoisDoVacuum()
{
    QString erro;
    qint64 chaves[3];
    for (int i = 0; i < 3; ++i)
        QVERIFY(inserirScript(QStringLiteral("S%1").arg(i), QStringLiteral("url=%1").arg(i), chaves[i], erro));
    // Deleting the first two rows leaves S2 alone above two free numbers, so VACUUM may give it
    // another rowid.
    QVERIFY(excluirScript(chaves[0], erro));
    QVERIFY(excluirScript(chaves[1], erro));
    RegistroScript aberto;
    bool achou = false;
    QVERIFY(lerScript(chaves[2], aberto, achou, erro));
    QVERIFY(QSqlQuery(conexaoBanco()).exec(QStringLiteral("VACUUM;")));
    // chaveAtual finds the current key of the record read before VACUUM, and that key still reads
    // back S2 with url=2.
    const qint64 nova = chaveAtual(aberto);
    QVERIFY(nova >= 0);
    RegistroScript depois;
    QVERIFY(lerScript(nova, depois, achou, erro));
    QVERIFY(achou);
    QCOMPARE(depois.nome, QStringLiteral("S2"));
    QCOMPARE(depois.texto, QStringLiteral("url=2"));
    QVERIFY(excluirScript(nova, erro));
    // Once that row is deleted, chaveAtual yields -1.
    QCOMPARE(chaveAtual(aberto), qint64(-1));
}

VASPIRA_ENGINE_TEST_MAIN(TstRegistrosScript)
#include "tst_registrosScript.moc"
