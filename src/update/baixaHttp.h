#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>

// The HTTP download: GET with a fresh client, waited on with a local event
// loop that keeps the interface alive, the body handed to `gravar` piece by
// piece as it arrives. Unlike the text fetch it is strict, because what it
// brings is installed: only a 2xx answer from the same host counts, the body
// must reach its announced length, and it is bounded in size and silence.

struct ResultadoBaixa {
    QString erro; // "Falha ao baixar <endereço>: <motivo>"; empty on success
    qint64 bytes = 0;

    bool ok() const { return erro.isEmpty(); }
};

struct OpcoesBaixa {
    // Bodies above this are refused, by announced length and by bytes read.
    qint64 limiteBytes = 0;
    // Longest wait for the connection or for the next data.
    int silencioMs = 30000;
    // Stores one piece; returns why it could not, or an empty text.
    std::function<QString(QByteArrayView pedaco)> gravar;
    // Bytes read so far and the announced length (-1 when none).
    std::function<void(qint64 lidos, qint64 total)> progresso;
};

ResultadoBaixa baixarHttp(const QString &endereco, const OpcoesBaixa &opcoes);
