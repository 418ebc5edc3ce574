#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpServer>

class QTcpSocket;

// A tiny HTTP server on 127.0.0.1 for browser tests: fixed pages by path,
// answered to GET and POST alike, optionally late or never finished.
class ServidorHttp : public QTcpServer
{
    Q_OBJECT

public:
    explicit ServidorHttp(QObject *parent = nullptr);
    bool iniciar();
    // `atrasoMs` holds the answer back; a page marked `pendurada` sends its
    // headers and the start of its body, then keeps the connection open.
    void pagina(const QByteArray &caminho, const QByteArray &html, int atrasoMs = 0, bool pendurada = false);
    // An answer sent byte for byte as given (status line, headers and body),
    // then the connection is closed: for statuses, charsets and lengths.
    void respostaBruta(const QByteArray &caminho, const QByteArray &resposta, int atrasoMs = 0);
    // The same, sent `pedaco` bytes at a time every `intervaloMs`: for
    // downloads that report progress and can be interrupted meanwhile.
    void respostaEmPartes(const QByteArray &caminho, const QByteArray &resposta, int pedaco, int intervaloMs);
    QString endereco(const QString &caminho) const;
    // A whole answer for respostaBruta: status line, the Content-Type when
    // given, the Content-Length unless left out, and the body.
    static QByteArray resposta(const QByteArray &status, const QByteArray &tipo, const QByteArray &corpo,
                               bool comTamanho = true);
    // "METHOD /path" of every request received, oldest first.
    QList<QByteArray> pedidos;

private:
    struct Pagina {
        QByteArray html;
        int atrasoMs = 0;
        bool pendurada = false;
        QByteArray bruta;
        int pedaco = 0;
        int intervaloMs = 0;
    };
    void atender();
    void responder(QTcpSocket *s, const QByteArray &caminho);
    QHash<QByteArray, Pagina> mPaginas;
};
