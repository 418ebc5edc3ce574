/*
 * A single-threaded HTTP responder. atender gathers each connection's bytes until the headers and
 * any Content-Length body are in, records the request in pedidos, then calls responder at once or
 * after the page's delay. responder answers in one of three ways, chosen from the registered
 * Pagina: raw bytes in timed pieces, raw bytes at once, or a generated HTML answer that may hang.
 * Pages are looked up by path with the query string removed, whatever the method. Each socket
 * deletes itself once it disconnects.
 */
#include "support/servidorHttp.h"

#include <QPointer>
#include <memory>
#include <QTcpSocket>
#include <QTimer>

ServidorHttp::ServidorHttp(QObject *parent)
    : QTcpServer(parent)
{
    connect(this, &QTcpServer::newConnection, this, &ServidorHttp::atender);
}

bool ServidorHttp::iniciar()
{
    // Port 0 lets the system pick a free port; endereco reads it back through serverPort.
    return listen(QHostAddress::LocalHost, 0);
}

void ServidorHttp::pagina(const QByteArray &caminho, const QByteArray &html, int atrasoMs, bool pendurada)
{
    // insert replaces any earlier entry for the same path, so a test can redefine a page. bruta
    // stays empty, which sends responder down the HTML path.
    mPaginas.insert(caminho, Pagina{html, atrasoMs, pendurada, {}});
}

void ServidorHttp::respostaBruta(const QByteArray &caminho, const QByteArray &resposta, int atrasoMs)
{
    Pagina p;
    p.bruta = resposta;
    p.atrasoMs = atrasoMs;
    // A non-empty bruta selects the raw path in responder; pedaco stays 0, so it goes out in one
    // write.
    mPaginas.insert(caminho, p);
}

void ServidorHttp::respostaEmPartes(const QByteArray &caminho, const QByteArray &resposta, int pedaco,
                                    int intervaloMs)
{
    Pagina p;
    p.bruta = resposta;
    p.pedaco = pedaco;
    p.intervaloMs = intervaloMs;
    // The piecewise path runs only when pedaco is above 0; pedaco 0 or less sends the whole answer
    // at once.
    mPaginas.insert(caminho, p);
}

QByteArray ServidorHttp::resposta(const QByteArray &status, const QByteArray &tipo, const QByteArray &corpo,
                                  bool comTamanho)
{
    // For example, resposta("404 Not Found", "text/plain", "x") gives "HTTP/1.1 404 Not
    // Found\r\nContent-Type: text/plain\r\nContent-Length: 1\r\nConnection: close\r\n\r\nx".
    QByteArray r = "HTTP/1.1 " + status + "\r\n";
    if (!tipo.isEmpty())
        r += "Content-Type: " + tipo + "\r\n";
    if (comTamanho)
        r += "Content-Length: " + QByteArray::number(corpo.size()) + "\r\n";
    return r + "Connection: close\r\n\r\n" + corpo;
}

QString ServidorHttp::endereco(const QString &caminho) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(caminho);
}

void ServidorHttp::atender()
{
    while (QTcpSocket *s = nextPendingConnection()) {
        // The request is read whole (headers and body) before the answer, so
        // closing never resets a connection with unread data in it.
        auto recebido = std::make_shared<QByteArray>();
        // Held in shared_ptrs so the buffer and flag persist across readyRead calls of this
        // socket's lambda.
        auto atendido = std::make_shared<bool>(false);
        connect(s, &QTcpSocket::readyRead, s, [this, s, recebido, atendido] {
            // Once answered, any further bytes are read and dropped, so nothing unread stays in
            // the socket.
            if (*atendido) {
                s->readAll();
                return;
            }
            recebido->append(s->readAll());
            if (recebido->startsWith('\x16')) {
                // A TLS handshake: this server speaks plain HTTP only.
                *atendido = true;
                s->write("HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
                s->disconnectFromHost();
                return;
            }
            const qsizetype fimCabecalho = recebido->indexOf("\r\n\r\n");
            if (fimCabecalho < 0)
                return;
            // Without a Content-Length header the body counts as 0, so the request is complete at
            // the blank line.
            qsizetype corpo = 0;
            for (const QByteArray &linha : recebido->left(fimCabecalho).split('\n')) {
                if (linha.toLower().startsWith("content-length:"))
                    corpo = linha.mid(15).trimmed().toLongLong();
            }
            // For example, with the blank line at offset 100 and a 10-byte body, 114 bytes must
            // have arrived.
            if (recebido->size() < fimCabecalho + 4 + corpo)
                return;
            // The request line up to its first '\r', split on spaces: "GET /a?x=1 HTTP/1.1" gives
            // "GET", "/a?x=1" and "HTTP/1.1".
            const QList<QByteArray> partes = recebido->left(recebido->indexOf('\r')).split(' ');
            recebido->clear();
            *atendido = true;
            QByteArray caminho = partes.size() > 1 ? partes[1] : QByteArray("/");
            // The query is cut off, so "/a?x=1" becomes "/a"; a path without '?' is kept whole.
            caminho = caminho.left(caminho.indexOf('?') < 0 ? caminho.size() : caminho.indexOf('?'));
            pedidos.append(partes.value(0) + ' ' + caminho);
            // An unregistered path yields a default Pagina whose delay is 0.
            const int atraso = mPaginas.value(caminho).atrasoMs;
            if (atraso > 0) {
                // The QPointer turns null if the socket disconnects and is deleted during the
                // delay, so the late answer is skipped.
                QPointer<QTcpSocket> guarda(s);
                QTimer::singleShot(atraso, this, [this, guarda, caminho] {
                    if (guarda)
                        responder(guarda, caminho);
                });
            } else {
                responder(s, caminho);
            }
        });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }
}

void ServidorHttp::responder(QTcpSocket *s, const QByteArray &caminho)
{
    const bool achou = mPaginas.contains(caminho);
    // Unregistered paths get this body; achou being false makes the answer below a 404.
    const Pagina p = mPaginas.value(caminho, Pagina{QByteArray("nao encontrado"), 0, false, {}});
    // A timer owned by the socket writes pedaco bytes every intervaloMs. For example, 10 bytes
    // with pedaco 4 go out as 4, 4 and 2, then the connection closes.
    if (!p.bruta.isEmpty() && p.pedaco > 0) {
        auto *relogio = new QTimer(s);
        auto enviado = std::make_shared<qsizetype>(0);
        connect(relogio, &QTimer::timeout, s, [s, relogio, enviado, p] {
            s->write(p.bruta.mid(*enviado, p.pedaco));
            *enviado += p.pedaco;
            if (*enviado >= p.bruta.size()) {
                relogio->stop();
                s->disconnectFromHost();
            }
        });
        // The first piece goes out only after one interval, not immediately.
        relogio->start(p.intervaloMs);
        return;
    }
    if (!p.bruta.isEmpty()) {
        s->write(p.bruta);
        s->disconnectFromHost();
        return;
    }
    const QByteArray cabecalho = (achou ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n")
        + QByteArray("Content-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n");
    if (p.pendurada) {
        // Promises more than it sends: the page never finishes loading.
        s->write(cabecalho + "Content-Length: " + QByteArray::number(p.html.size() + 100000) + "\r\n\r\n" + p.html);
        return;
    }
    s->write(cabecalho + "Content-Length: " + QByteArray::number(p.html.size()) + "\r\nConnection: close\r\n\r\n"
             + p.html);
    s->disconnectFromHost();
}
