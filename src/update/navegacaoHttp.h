#pragma once

#include <QString>

// The HTTP text fetch: GET with a fresh client per call, waited on with a
// local event loop that keeps the interface alive. 5000 ms to connect and
// 5000 ms without data at most; the body decoded by the charset the answer
// declares (without one, as a file is read: a byte-order mark, then UTF-8
// when valid, else Windows-1252). Bodies above 1 MiB are refused.

struct ResultadoHttp {
    QString texto;
    QString erro; // "Falha ao acessar <endereço>: <motivo>"; empty on success

    bool ok() const { return erro.isEmpty(); }
};

ResultadoHttp buscarTextoHttp(const QString &endereco);

// The same for the callers whose failures go to the general error report:
// throws ErroVaspira with the error's text.
QString IDHttpNavegar(const QString &endereco);
