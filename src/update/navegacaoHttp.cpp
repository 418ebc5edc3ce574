/*
 * Fetches a small text resource over HTTP(S) and decodes it. buscarTextoHttp runs the GET under a
 * local event loop with a 5 s single-shot timer, restarted when the headers arrive and after each
 * chunk. It stops when the body passes 1 MiB, by announced length or by bytes read. Failures are
 * checked in a fixed order: timeout, size, transport error without a status, non-2xx status, then
 * any remaining transport error. The Content-Type's charset then picks the decoder. IDHttpNavegar
 * makes the same call and turns a failure into an ErroVaspira exception.
 */
#include "update/navegacaoHttp.h"

#include "dialogs/erroVaspira.h"
#include "storage/arquivoTexto.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

constexpr int kEsperaMs = 5000;
constexpr qint64 kMaximoBytes = 1024 * 1024;

// Only four transport errors get a Portuguese phrase; every other one falls back to Qt's own error
// text.
QString motivoDoTransporte(QNetworkReply::NetworkError e, const QString &texto)
{
    switch (e) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("a conexão foi recusada pelo servidor");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("o servidor não foi encontrado");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("o servidor fechou a conexão");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("a conexão segura falhou");
    default:
        return texto;
    }
}

// The charset parameter of a Content-Type, lower-cased; empty when none.
QByteArray charsetDe(const QByteArray &tipo)
{
    // Each ';'-separated part is trimmed and matched without regard to case, so "text/html;
    // Charset=\"UTF-8\"" yields "utf-8".
    for (const QByteArray &parte : tipo.split(';')) {
        const QByteArray p = parte.trimmed();
        if (p.toLower().startsWith("charset=")) {
            QByteArray valor = p.mid(8).trimmed();
            // The size test keeps a lone '"' from being treated as a quoted empty value.
            if (valor.size() >= 2 && valor.startsWith('"') && valor.endsWith('"'))
                valor = valor.mid(1, valor.size() - 2);
            return valor.toLower();
        }
    }
    return {};
}

// Returns false only when QStringDecoder knows no codec by that name. An empty charset gets the
// same detection used when a file is read.
bool decodificar(const QByteArray &corpo, const QByteArray &charset, QString &texto)
{
    if (charset.isEmpty()) {
        texto = decodificarTexto(corpo).texto;
        return true;
    }
    // These two names go to the project's own Windows-1252 decoder before QStringDecoder is asked.
    if (charset == "windows-1252" || charset == "cp1252") {
        texto = decodificarWindows1252(corpo);
        return true;
    }
    // Stateless fits here because the whole body is decoded in one call.
    QStringDecoder decodificador(charset.constData(), QStringDecoder::Flag::Stateless);
    if (!decodificador.isValid())
        return false;
    texto = decodificador.decode(corpo);
    // The mark, when the body carries one, is no part of the text.
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    return true;
}

} // namespace

ResultadoHttp buscarTextoHttp(const QString &endereco)
{
    ResultadoHttp r;
    auto falhar = [&](const QString &motivo) {
        r.texto.clear();
        r.erro = QStringLiteral("Falha ao acessar %1: %2").arg(endereco, motivo);
        return r;
    };
    const QUrl url(endereco);
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https"))
        return falhar(QStringLiteral("endereço inválido"));

    // A client of its own for every call, released on every way out.
    QNetworkAccessManager cliente;
    QNetworkRequest pedido(url);
    // The deleter runs on every return and disconnects first, so no lambda that captures the
    // stack-local loop, timer or flags can fire afterwards.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> resposta(
        cliente.get(pedido), [](QNetworkReply *p) {
            p->disconnect();
            p->abort();
            p->deleteLater();
        });

    QByteArray corpo;
    bool esgotou = false;
    bool grandeDemais = false;
    QEventLoop laco;
    QTimer espera;
    espera.setSingleShot(true);
    // A coarse timer may fire up to 5 % early: never give up before 5 s.
    espera.setTimerType(Qt::PreciseTimer);
    espera.setInterval(kEsperaMs);
    // The same limit for the connection and for every silence after it.
    QObject::connect(&espera, &QTimer::timeout, &laco, [&] {
        esgotou = true;
        laco.quit();
    });
    QNetworkReply *p = resposta.get();
    QObject::connect(p, &QNetworkReply::metaDataChanged, &laco, [&] {
        const QVariant tamanho = p->header(QNetworkRequest::ContentLengthHeader);
        // An announced length above 1 MiB stops the loop before any body is read. Otherwise the
        // timer restarts, now counting silence instead of connection time.
        if (tamanho.isValid() && tamanho.toLongLong() > kMaximoBytes) {
            grandeDemais = true;
            laco.quit();
        }
        espera.start();
    });
    QObject::connect(p, &QNetworkReply::readyRead, &laco, [&] {
        // Counted by the bytes really read, not by what the headers say.
        corpo += p->read(kMaximoBytes + 1 - corpo.size());
        if (corpo.size() > kMaximoBytes) {
            grandeDemais = true;
            laco.quit();
            return;
        }
        espera.start();
    });
    QObject::connect(p, &QNetworkReply::finished, &laco, &QEventLoop::quit);
    espera.start();
    // A reply that has already finished would never emit finished again, and exec would then wait
    // for the timeout.
    if (!p->isFinished())
        laco.exec();

    // The flags come first: a loop stopped by them can leave the reply unfinished, with no status
    // or error worth reading.
    if (esgotou)
        return falhar(QStringLiteral("o servidor não respondeu em %1 segundos").arg(kEsperaMs / 1000));
    if (grandeDemais)
        return falhar(QStringLiteral("a resposta passa de 1 MiB"));
    const int status = p->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (p->error() != QNetworkReply::NoError && status == 0)
        return falhar(motivoDoTransporte(p->error(), p->errorString()));
    if (status < 200 || status > 299) {
        const QString frase = p->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        return falhar(QStringLiteral("o servidor respondeu %1 %2").arg(status).arg(frase).trimmed());
    }
    if (p->error() != QNetworkReply::NoError)
        return falhar(motivoDoTransporte(p->error(), p->errorString()));
    // Bytes still buffered when finished fired never passed through readyRead, so the limit is
    // checked again after taking them.
    corpo += p->readAll();
    if (corpo.size() > kMaximoBytes)
        return falhar(QStringLiteral("a resposta passa de 1 MiB"));
    const QByteArray charset = charsetDe(p->header(QNetworkRequest::ContentTypeHeader).toByteArray());
    if (!decodificar(corpo, charset, r.texto))
        return falhar(QStringLiteral("a codificação %1 não é conhecida").arg(QString::fromLatin1(charset)));
    return r;
}

// Used where a failure should reach the general error report instead of being handled by the
// caller.
QString IDHttpNavegar(const QString &endereco)
{
    const ResultadoHttp r = buscarTextoHttp(endereco);
    if (!r.ok())
        throw ErroVaspira(r.erro);
    return r.texto;
}
