/*
 * Downloads one URL over HTTP(S) and hands the body, piece by piece, to a caller-supplied sink,
 * stopping at the first reason to give up. baixarHttp checks the address and sends a GET. The
 * reply is owned by a unique_ptr whose deleter disconnects, aborts and schedules deletion on every
 * way out. A local event loop is fed by four handlers that share the first failure reason in
 * `motivo` and restart one single-shot silence timer after the headers and after each chunk. When
 * the loop ends, the reply's final state is checked in a fixed order, bytes still buffered are
 * read, and the total is compared with the announced length.
 */
#include "update/baixaHttp.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

// Only the 2xx range counts. A status of 0, which toInt gives when no HTTP answer arrived, counts
// as failure.
bool sucesso(int status)
{
    return status >= 200 && status <= 299;
}

} // namespace

ResultadoBaixa baixarHttp(const QString &endereco, const OpcoesBaixa &opcoes)
{
    ResultadoBaixa r;
    QString motivo;
    const QUrl url(endereco);
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https")) {
        r.erro = QStringLiteral("Falha ao baixar %1: endereço inválido").arg(endereco);
        return r;
    }

    QNetworkAccessManager cliente;
    QNetworkRequest pedido(url);
    // A redirect may move within the server, never to another host: the
    // package and its signature come from the configured server only.
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    // The deleter disconnects first, so no handler that touches the stack-local loop, timer or
    // `motivo` can run during abort or after return.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> resposta(
        cliente.get(pedido), [](QNetworkReply *p) {
            p->disconnect();
            p->abort();
            p->deleteLater();
        });
    QNetworkReply *p = resposta.get();

    QEventLoop laco;
    QTimer espera;
    espera.setSingleShot(true);
    espera.setTimerType(Qt::PreciseTimer);
    espera.setInterval(opcoes.silencioMs);
    // Only the first reason is kept, so a timeout that follows a size error cannot replace the
    // reason that actually stopped the transfer.
    auto parar = [&](const QString &m) {
        if (motivo.isEmpty())
            motivo = m;
        espera.stop();
        laco.quit();
    };
    auto statusAtual = [p] { return p->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); };
    QObject::connect(&espera, &QTimer::timeout, &laco, [&] {
        parar(QStringLiteral("o servidor ficou %1 segundos sem enviar dados").arg(opcoes.silencioMs / 1000.0));
    });
    QObject::connect(p, &QNetworkReply::metaDataChanged, &laco, [&] {
        const int status = statusAtual();
        // A redirect the client follows by itself has no body worth a look.
        if (status >= 300 && status <= 399)
            return;
        if (!sucesso(status)) {
            const QString frase = p->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
            parar(QStringLiteral("o servidor respondeu %1 %2").arg(status).arg(frase).trimmed());
            return;
        }
        const QVariant tamanho = p->header(QNetworkRequest::ContentLengthHeader);
        // Refusing on the announced length avoids receiving a body that would be rejected anyway;
        // the running count in `ler` still guards bodies that announce no length.
        if (tamanho.isValid() && tamanho.toLongLong() > opcoes.limiteBytes) {
            parar(QStringLiteral("o arquivo passa do limite de %1 bytes").arg(opcoes.limiteBytes));
            return;
        }
        espera.start();
    });
    // Skipped once stopped or on a non-2xx answer, so an error page body never reaches `gravar`.
    auto ler = [&] {
        if (!motivo.isEmpty() || !sucesso(statusAtual()))
            return;
        while (p->bytesAvailable() > 0) {
            const QByteArray pedaco = p->read(64 * 1024);
            r.bytes += pedaco.size();
            // The total is checked before the piece is handed on. With a limit of 4096 and 4000
            // bytes already stored, a 200-byte piece brings the total to 4200 and is never
            // written.
            if (r.bytes > opcoes.limiteBytes) {
                parar(QStringLiteral("o arquivo passa do limite de %1 bytes").arg(opcoes.limiteBytes));
                return;
            }
            if (opcoes.gravar) {
                const QString falha = opcoes.gravar(pedaco);
                if (!falha.isEmpty()) {
                    parar(falha);
                    return;
                }
            }
        }
        espera.start();
    };
    QObject::connect(p, &QNetworkReply::readyRead, &laco, ler);
    QObject::connect(p, &QNetworkReply::downloadProgress, &laco, [&](qint64 lidos, qint64 total) {
        if (motivo.isEmpty() && sucesso(statusAtual()) && opcoes.progresso)
            opcoes.progresso(lidos, total);
    });
    QObject::connect(p, &QNetworkReply::finished, &laco, [&] { laco.quit(); });
    espera.start();
    // If the reply is already finished, its finished signal has passed, and exec would only end
    // when the timer fired.
    if (!p->isFinished())
        laco.exec();
    espera.stop();

    auto falhar = [&](const QString &m) {
        r.erro = QStringLiteral("Falha ao baixar %1: %2").arg(endereco, m);
        return r;
    };
    if (!motivo.isEmpty())
        return falhar(motivo);
    const int status = statusAtual();
    // The same-origin policy leaves a redirect to another host unfollowed, so that redirect ends
    // here as a 3xx answer.
    if (status >= 300 && status <= 399) {
        const QString destino = p->header(QNetworkRequest::LocationHeader).toUrl().toString();
        return falhar(QStringLiteral("o servidor redirecionou para outro endereço (%1)").arg(destino));
    }
    // A status of 0 means no HTTP answer arrived, so the transport error is reported. When there
    // is a status, the server's code is reported first.
    if (p->error() != QNetworkReply::NoError && status == 0)
        return falhar(p->errorString());
    if (!sucesso(status)) {
        const QString frase = p->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        return falhar(QStringLiteral("o servidor respondeu %1 %2").arg(status).arg(frase).trimmed());
    }
    if (p->error() != QNetworkReply::NoError)
        return falhar(p->errorString());
    // What arrived with the end of the transfer.
    ler();
    if (!motivo.isEmpty())
        return falhar(motivo);
    const QVariant tamanho = p->header(QNetworkRequest::ContentLengthHeader);
    // Catches a body cut short. For example, a Content-Length of 1000 with 600 bytes read reports
    // "chegaram 600 de 1000 bytes".
    if (tamanho.isValid() && r.bytes != tamanho.toLongLong())
        return falhar(QStringLiteral("chegaram %1 de %2 bytes").arg(r.bytes).arg(tamanho.toLongLong()));
    return r;
}
