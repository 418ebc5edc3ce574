/*
 * Replays saved fuzz inputs as a data-driven Qt test. replay_data makes one row per file found in
 * each subdirectory of the VASPIRA_REGRESSOES folder, and replay reads that file and passes its
 * bytes to the alvos function named by the subdirectory. An unknown subdirectory name fails the
 * row.
 */
#include "alvos.h"
#include "support/ambiente.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class TstFuzzRegressoes : public QObject
{
    Q_OBJECT

private slots:
    void replay_data();
    void replay();
};

void TstFuzzRegressoes::replay_data()
{
    QTest::addColumn<QString>("alvo");
    QTest::addColumn<QString>("arquivo");
    const QDir raiz(QStringLiteral(VASPIRA_REGRESSOES));
    // Each subdirectory name must match one of the names checked in replay, or its rows fail with
    // "alvo desconhecido".
    for (const QString &alvo : raiz.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        for (const QString &nome : QDir(raiz.filePath(alvo)).entryList(QDir::Files))
            QTest::newRow(qPrintable(alvo + QLatin1Char('/') + nome)) << alvo << raiz.filePath(alvo + QLatin1Char('/') + nome);
    }
}

void TstFuzzRegressoes::replay()
{
    QFETCH(QString, alvo);
    QFETCH(QString, arquivo);
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The pointer stays valid while bytes lives, which covers the whole target call below.
    const auto *dados = reinterpret_cast<const uint8_t *>(bytes.constData());
    const auto tamanho = static_cast<size_t>(bytes.size());
    // Each target aborts on a broken invariant; reaching the end is the check.
    if (alvo == u"emails")
        alvos::emails(dados, tamanho);
    else if (alvo == u"telefones")
        alvos::telefones(dados, tamanho);
    else if (alvo == u"palavras")
        alvos::palavras(dados, tamanho);
    else if (alvo == u"padroes")
        alvos::padroes(dados, tamanho);
    else if (alvo == u"decodificacao")
        alvos::decodificacao(dados, tamanho);
    else if (alvo == u"mesclagem")
        alvos::mesclagem(dados, tamanho);
    else if (alvo == u"arquivo")
        alvos::arquivo(dados, tamanho);
    else if (alvo == u"ooxml")
        alvos::ooxml(dados, tamanho);
    else if (alvo == u"odf")
        alvos::odf(dados, tamanho);
    else if (alvo == u"xls")
        alvos::xls(dados, tamanho);
    else
        QFAIL("alvo desconhecido");
}

VASPIRA_ENGINE_TEST_MAIN(TstFuzzRegressoes)
#include "tst_fuzz_regressoes.moc"
