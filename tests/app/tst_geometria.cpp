#include "app/janelas.h"
#include "app/unFrmPrincipal.h"
#include "browser/unFrmEdge.h"
#include "notes/unFrmNotes.h"
#include "support/mainGui.h"
#include "support/motoristaMensagens.h"
#include "workspace/unFrmExtrairNavegador.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

// Child windows on the commonest laptop screen here, 1366x768: every one
// opens where the user sees all of it.
class TstGeometria : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void janelasFilhasCabemNaArea();
    void navegadorFicaVisivel();

private:
    void verificarDentro(QWidget *janela);

    TfrmPrincipal *principal = nullptr;
    MotoristaMensagens *m = nullptr;
};

void TstGeometria::initTestCase()
{
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1366, 768));
    principal = new TfrmPrincipal;
    janelas().frmPrincipal = principal;
    principal->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(principal));
    QTRY_VERIFY(principal->mdiArea->viewport()->height() > 500);
}

void TstGeometria::cleanupTestCase()
{
    delete principal;
}

void TstGeometria::init()
{
    m = new MotoristaMensagens;
}

void TstGeometria::cleanup()
{
    MotoristaMensagens::encerrar(m);
}

void TstGeometria::verificarDentro(QWidget *janela)
{
    QWidget *area = principal->mdiArea->viewport();
    QMdiSubWindow *sub = subJanelaDe(janela);
    QVERIFY(sub);
    const QString onde = QStringLiteral("%1: %2,%3 %4x%5 na área %6x%7")
                             .arg(janela->objectName())
                             .arg(sub->x()).arg(sub->y()).arg(sub->width()).arg(sub->height())
                             .arg(area->width()).arg(area->height());
    QVERIFY2(area->rect().contains(sub->geometry()), qPrintable(onde));
}

void TstGeometria::janelasFilhasCabemNaArea()
{
    // Several workspaces cascade; each stays inside, down to its bottom bar.
    QList<QPointer<TfrmExtrairNavegador>> abertos;
    for (int i = 0; i < 4; ++i) {
        TfrmExtrairNavegador *ws = principal->extrairColando();
        abertos << ws;
        verificarDentro(ws);
        QWidget *area = principal->mdiArea->viewport();
        for (QWidget *botao : {static_cast<QWidget *>(ws->btnExtrairDados), static_cast<QWidget *>(ws->btnCancelar)}) {
            const QRect r(botao->mapTo(area, QPoint(0, 0)), botao->size());
            QVERIFY2(area->rect().contains(r), qPrintable(botao->objectName()));
        }
    }
    TfrmNotes *notas = principal->abrirNotas();
    verificarDentro(notas);
    delete notas->parentWidget();
    for (const auto &ws : abertos)
        delete ws->parentWidget();
}

void TstGeometria::navegadorFicaVisivel()
{
    TfrmExtrairNavegador *ws = principal->extrairColando();
    principal->AbrirNavegadores();
    TfrmEdge *nav = janelas().frmNavegador;
    QVERIFY(nav);
    nav->tmStart->stop();
    verificarDentro(nav);

    // A run sizes it toward the right of the frame, top 5 inside the area.
    ws->TravarJanelaNavegador(QStringLiteral("800,600"));
    QWidget *moldura = subJanelaDe(nav);
    QCOMPARE(moldura->size(), QSize(800, 600));
    const int direita = qMin(principal->frameGeometry().width() - 157, principal->mdiArea->viewport()->width());
    QCOMPARE(moldura->pos(), QPoint(direita - 800, 5));
    verificarDentro(nav);

    // Wider than the frame allows: never left of the area's edge.
    ws->TravarJanelaNavegador(QStringLiteral("1300,500"));
    QCOMPARE(moldura->pos(), QPoint(0, 5));
    delete ws->parentWidget();
}

VASPIRA_GUI_TEST_MAIN(TstGeometria)
#include "tst_geometria.moc"
