/*
 * Shared fixture for browser tests. iniciar starts the local HTTP server and shows a main window
 * registered in janelas(). antesDoTeste and depoisDoTeste create and dispose of a
 * MotoristaMensagens for each test, and abrir loads a served page into the one browser window. ws
 * remembers the workspace from workspaceWeb so that depoisDoTeste can delete its parent widget.
 */
#include "support/bancadaNavegador.h"

#include "app/janelas.h"
#include "app/unFrmPrincipal.h"
#include "browser/unFrmEdge.h"
#include "support/motoristaMensagens.h"
#include "support/servidorHttp.h"
#include "workspace/unFrmExtrairNavegador.h"

#include <QTimer>
#include <QWebEngineView>
#include <QtTest>

void BancadaNavegador::iniciar(QObject *dono)
{
    servidor = new ServidorHttp(dono);
    QVERIFY(servidor->iniciar());
    principal = new TfrmPrincipal;
    principal->resize(1400, 900);
    principal->show();
    // Stored in janelas(), so code that reads frmPrincipal reaches this window.
    janelas().frmPrincipal = principal;
}

void BancadaNavegador::encerrar()
{
    delete principal;
}

void BancadaNavegador::antesDoTeste()
{
    m = new MotoristaMensagens;
}

void BancadaNavegador::depoisDoTeste()
{
    if (ws)
        delete ws->parentWidget();
    MotoristaMensagens::encerrar(m);
}

TfrmExtrairNavegador *BancadaNavegador::workspaceWeb()
{
    ws = principal->extrairDaWeb();
    // Stopped so that the test, not the timer, decides when browsers start.
    principal->tmIniciarNavegadores->stop();
    return ws;
}

void BancadaNavegador::abrir(const QString &caminho)
{
    if (!janelas().frmNavegador) {
        // A throwaway workspace is opened only to get the browser started; after waiting up to 30
        // s for gIniciou, its parent widget is deleted and the browser window is used.
        QPointer<TfrmExtrairNavegador> outro = principal->extrairDaWeb();
        QTRY_VERIFY_WITH_TIMEOUT(janelas().frmNavegador && janelas().frmNavegador->gIniciou, 30000);
        delete outro->parentWidget();
    }
    TfrmEdge *nav = janelas().frmNavegador;
    bool carregou = false;
    // The lambda captures carregou by reference, so it is disconnected below before the local goes
    // out of scope.
    auto c = QObject::connect(nav->web, &QWebEngineView::loadFinished, nav, [&](bool ok) { carregou = ok; });
    QVERIFY(nav->navegar(servidor->endereco(caminho)));
    QTRY_VERIFY_WITH_TIMEOUT(carregou, 15000);
    QObject::disconnect(c);
}
