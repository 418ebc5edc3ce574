#pragma once

#include <QPointer>
#include <QString>

class MotoristaMensagens;
class QObject;
class ServidorHttp;
class TfrmExtrairNavegador;
class TfrmPrincipal;

// What every browser test needs: pages served on 127.0.0.1, the main window,
// the message driver, and the workspace a test opened. A test class calls
// these from its initTestCase, cleanupTestCase, init and cleanup.
class BancadaNavegador
{
public:
    void iniciar(QObject *dono);
    void encerrar();
    void antesDoTeste();
    void depoisDoTeste();

    // A workspace in web mode whose browser start-up timer is left to the test.
    TfrmExtrairNavegador *workspaceWeb();
    // Opens the server's `caminho` in the browser window and waits for it to
    // load; a test run alone starts the browser first.
    void abrir(const QString &caminho);

    ServidorHttp *servidor = nullptr;
    TfrmPrincipal *principal = nullptr;
    MotoristaMensagens *m = nullptr;
    QPointer<TfrmExtrairNavegador> ws;
};
