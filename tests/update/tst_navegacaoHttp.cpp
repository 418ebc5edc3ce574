/*
 * Tests buscarTextoHttp and IDHttpNavegar against a local ServidorHttp. It covers decoding the
 * body by its declared charset, failure reasons for bad statuses, oversized bodies and unknown
 * charsets, a refused connection and a 5-second timeout. buscarTextoHttp reports failure in
 * ResultadoHttp.erro with empty text, while IDHttpNavegar throws an ErroVaspira carrying the same
 * message.
 */
#include "dialogs/erroVaspira.h"
#include "support/ambiente.h"
#include "support/servidorHttp.h"
#include "update/navegacaoHttp.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTimer>
#include <QtTest>

// The HTTP text fetch against a server of the test's own on 127.0.0.1.
class TstNavegacaoHttp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void decodificaPeloCharset_data();
    void decodificaPeloCharset();
    void falhasComMotivo_data();
    void falhasComMotivo();
    void conexaoRecusada();
    void tempoEsgotado_data();
    void tempoEsgotado();

private:
    ServidorHttp servidor;
};

namespace {

// Full HTTP response with the given content type; comTamanho false leaves the length unannounced.
QByteArray resposta(const QByteArray &status, const QByteArray &tipo, const QByteArray &corpo, bool comTamanho = true)
{
    return ServidorHttp::resposta(status, tipo, corpo, comTamanho);
}

} // namespace

void TstNavegacaoHttp::initTestCase()
{
    QVERIFY(servidor.iniciar());
}

void TstNavegacaoHttp::decodificaPeloCharset_data()
{
    QTest::addColumn<QByteArray>("tipo");
    QTest::addColumn<QByteArray>("corpo");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("utf-8 declarado") << QByteArray("text/plain; charset=utf-8") << QByteArray("\xc3\x81gua")
                                     << QStringLiteral("Água");
    QTest::newRow("latin1 declarado") << QByteArray("text/plain; charset=ISO-8859-1") << QByteArray("\xc1gua")
                                      << QStringLiteral("Água");
    // The charset may be quoted; Windows-1252 maps 0x93, 0x94 and 0x80 to curly quotes and the
    // euro sign.
    QTest::newRow("windows-1252 entre aspas") << QByteArray("text/plain; charset=\"windows-1252\"")
                                              << QByteArray("\x93x\x94 \x80") << QStringLiteral("“x” €");
    // A UTF-8 byte-order mark is dropped from the text.
    QTest::newRow("utf-8 com marca") << QByteArray("text/plain;charset=UTF-8") << QByteArray("\xef\xbb\xbfnome=a")
                                     << QStringLiteral("nome=a");
    // With no charset, valid UTF-8 is read as UTF-8; otherwise, as in the next row, the byte 0xE3
    // is read as Windows text and gives "ã".
    QTest::newRow("sem charset, utf-8") << QByteArray("text/plain") << QByteArray("S\xc3\xa3o") << QStringLiteral("São");
    QTest::newRow("sem charset nem tipo, bytes do Windows") << QByteArray() << QByteArray("S\xe3o")
                                                            << QStringLiteral("São");
    QTest::newRow("corpo vazio") << QByteArray("text/plain") << QByteArray() << QString();
}

void TstNavegacaoHttp::decodificaPeloCharset()
{
    QFETCH(QByteArray, tipo);
    QFETCH(QByteArray, corpo);
    // Each row gets its own path from its data tag, percent-encoded because tags hold spaces and
    // accents.
    const QByteArray caminho = "/t/" + QByteArray(QTest::currentDataTag()).toPercentEncoding();
    servidor.respostaBruta(caminho, resposta("200 OK", tipo, corpo));
    // QTEST compares the result with the row's "esperado" column.
    QTEST(IDHttpNavegar(servidor.endereco(QString::fromLatin1(caminho))), "esperado");
}

void TstNavegacaoHttp::falhasComMotivo_data()
{
    QTest::addColumn<QByteArray>("bruta");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("404") << resposta("404 Not Found", "text/plain", "nada")
                         << QStringLiteral("o servidor respondeu 404 Not Found");
    QTest::newRow("500") << resposta("500 Internal Server Error", "text/html", "<h1>x</h1>")
                         << QStringLiteral("o servidor respondeu 500 Internal Server Error");
    // 2 MiB against the 1 MiB limit, first with the length announced.
    QTest::newRow("2 MiB anunciados") << resposta("200 OK", "text/plain", QByteArray(2 * 1024 * 1024, 'a'))
                                      << QStringLiteral("a resposta passa de 1 MiB");
    // Counted by the bytes read when no length is announced.
    QTest::newRow("2 MiB sem tamanho") << resposta("200 OK", "text/plain", QByteArray(2 * 1024 * 1024, 'a'), false)
                                       << QStringLiteral("a resposta passa de 1 MiB");
    QTest::newRow("charset desconhecido") << resposta("200 OK", "text/plain; charset=x-nada", "a")
                                          << QStringLiteral("a codificação x-nada não é conhecida");
}

void TstNavegacaoHttp::falhasComMotivo()
{
    QFETCH(QByteArray, bruta);
    QFETCH(QString, motivo);
    const QByteArray caminho = "/f/" + QByteArray(QTest::currentDataTag()).toPercentEncoding();
    const QString url = servidor.endereco(QString::fromLatin1(caminho));
    servidor.respostaBruta(caminho, bruta);
    const ResultadoHttp r = buscarTextoHttp(url);
    QCOMPARE(r.erro, QStringLiteral("Falha ao acessar %1: %2").arg(url, motivo));
    // No text comes back with an error.
    QVERIFY(r.texto.isEmpty());
    // The throwing form must carry exactly the message the result form reports.
    try {
        IDHttpNavegar(url);
        QFAIL("deveria lançar");
    } catch (const ErroVaspira &e) {
        QCOMPARE(e.mensagem(), r.erro);
    }
}

void TstNavegacaoHttp::conexaoRecusada()
{
    QTcpServer fechado;
    // Port 0 picks a free port; closing at once leaves nothing listening, so the connection is
    // refused.
    QVERIFY(fechado.listen(QHostAddress::LocalHost, 0));
    const quint16 porta = fechado.serverPort();
    fechado.close();
    const QString url = QStringLiteral("http://127.0.0.1:%1/lista.txt").arg(porta);
    QCOMPARE(buscarTextoHttp(url).erro,
             QStringLiteral("Falha ao acessar %1: a conexão foi recusada pelo servidor").arg(url));
}

void TstNavegacaoHttp::tempoEsgotado_data()
{
    QTest::addColumn<bool>("comecaResposta");
    QTest::newRow("aceita e nunca responde") << false;
    QTest::newRow("para no meio do corpo") << true;
}

void TstNavegacaoHttp::tempoEsgotado()
{
    QFETCH(bool, comecaResposta);
    // Either the server accepts and stays silent, or it starts the body and stops.
    const QByteArray caminho = comecaResposta ? "/meio" : "/mudo";
    if (comecaResposta)
        servidor.pagina(caminho, "nome=a", 0, true);
    else
        servidor.respostaBruta(caminho, resposta("200 OK", "text/plain", "tarde"), 60000);
    const QString url = servidor.endereco(QString::fromLatin1(caminho));
    // The wait keeps the interface alive: timers fire during it.
    int batidas = 0;
    QTimer batida;
    // Counts ticks during the fetch to prove the wait turns the event loop.
    connect(&batida, &QTimer::timeout, this, [&] { ++batidas; });
    batida.start(100);
    QElapsedTimer relogio;
    relogio.start();
    const ResultadoHttp r = buscarTextoHttp(url);
    const qint64 ms = relogio.elapsed();
    QCOMPARE(r.erro, QStringLiteral("Falha ao acessar %1: o servidor não respondeu em 5 segundos").arg(url));
    // At least the 5-second limit, with slack above for a slow machine.
    QVERIFY2(ms >= 4990 && ms < 8000, qPrintable(QString::number(ms)));
    // Five seconds of 100 ms ticks is about 50; 30 shows timers kept firing during the wait.
    QVERIFY2(batidas >= 30, qPrintable(QString::number(batidas)));
}

VASPIRA_ENGINE_TEST_MAIN(TstNavegacaoHttp)
#include "tst_navegacaoHttp.moc"
