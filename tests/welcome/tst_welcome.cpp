/*
 * Drives the start-up tips window and the splash window with Qt Test, checking both the windows
 * and the config.txt in the test folder where the tips choice is written. Each slot builds the
 * object it needs: a TdtmPrincipal, a TfrmPrincipal or a TfrmSplash. It reaches the tips window
 * through janelas() and holds it in a QPointer, so the window's deletion on close can be seen.
 */
#include "app/janelas.h"
#include "app/unDtmPrincipal.h"
#include "app/unFrmPrincipal.h"
#include "support/mainGui.h"
#include "support/motoristaMensagens.h"
#include "welcome/unFrmSplash.h"
#include "welcome/unFrmTips.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>

class TstWelcome : public QObject
{
    Q_OBJECT

private slots:
    void dicasNoInicioSemConfig();
    void dicasOcultasDepoisDeMarcar();
    void menuAbreNovaJanelaDeDicas();
    void configNaoGravavelAvisaEFecha();
    void splashSomeComEsc();
    void splashSomeDepoisDeQuatroSegundos();

private:
    // Returns the whole file, or the marker <sem arquivo> when it cannot be opened, so a missing
    // file is told apart from an empty one.
    QByteArray config() const
    {
        QFile f(pastaDeTeste() + "config.txt");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sem arquivo>");
    }
};

// With no config.txt yet, a new data module must show the hidden tips window within three seconds,
// unticked, and closing it writes showtips=0.
void TstWelcome::dicasNoInicioSemConfig()
{
    QCOMPARE(config(), QByteArray("<sem arquivo>"));
    novaJanelaDeDicas();
    QPointer<TfrmTips> dicas = janelas().frmTips;
    QVERIFY(dicas && dicas->isHidden());

    TdtmPrincipal dtm;
    QTRY_VERIFY_WITH_TIMEOUT(dicas->isVisible(), 3000);
    QVERIFY(!dicas->ckbHide->isChecked());
    QTest::mouseClick(dicas->btnFechar, Qt::LeftButton);
    QTRY_VERIFY(!dicas);
    QCOMPARE(config(), QByteArray("showtips=0\r\n"));
}

void TstWelcome::dicasOcultasDepoisDeMarcar()
{
    {
        // This data module ends with the scope, so the second one starts from the showtips=-1
        // written here.
        TdtmPrincipal dtm;
        QTRY_VERIFY_WITH_TIMEOUT(janelas().frmTips && janelas().frmTips->isVisible(), 3000);
        TfrmTips *dicas = janelas().frmTips;
        QTest::mouseClick(dicas->ckbHide, Qt::LeftButton);
        dicas->close();
        QTRY_VERIFY(!janelas().frmTips);
        QCOMPARE(config(), QByteArray("showtips=-1\r\n"));
    }
    TdtmPrincipal dtm;
    // The start-up check runs one second after the data module is made.
    QTest::qWait(1300);
    // The 300 ms past the second leave the timer fired and stopped, and with showtips=-1 no tips
    // window was made.
    QVERIFY(!dtm.tmInicio->isActive());
    QVERIFY(!janelas().frmTips);
}

void TstWelcome::menuAbreNovaJanelaDeDicas()
{
    TfrmPrincipal principal;
    principal.findChild<QAction *>("Exibirdicasdeuso1")->trigger();
    QPointer<TfrmTips> primeira = janelas().frmTips;
    QVERIFY(primeira && primeira->isVisible());
    principal.findChild<QAction *>("Exibirdicasdeuso1")->trigger();
    QPointer<TfrmTips> segunda = janelas().frmTips;
    // The second trigger builds another window instead of reusing the first, and the first stays
    // open.
    QVERIFY(segunda && segunda != primeira && primeira);
    segunda->close();
    primeira->close();
    QTRY_VERIFY(!primeira && !segunda);
    // Closed without ticking: the tips come back at the next start.
    QCOMPARE(config(), QByteArray("showtips=0\r\n"));
}

void TstWelcome::configNaoGravavelAvisaEFecha()
{
    // Kept open, a window whose choice can never be written could never be
    // closed: it says so once and closes.
    const QString caminho = pastaDeTeste() + "config.txt";
    QFile::remove(caminho);
    // A folder at the config path makes the save of the choice fail.
    QVERIFY(QDir().mkpath(caminho));
    MotoristaMensagens m;
    m.clicar("btnOk");
    QPointer<TfrmTips> dicas = novaJanelaDeDicas();
    dicas->show();
    dicas->ckbHide->setChecked(true);
    QTest::mouseClick(dicas->btnFechar, Qt::LeftButton);
    QTRY_VERIFY(!dicas);
    // Exactly one message, of tipo 2, names the path, and the folder is left as it was.
    QCOMPARE(m.vistas.size(), 1);
    QCOMPARE(m.vistas[0].tipo, 2);
    QCOMPARE(m.vistas[0].texto, QStringLiteral("Não foi possível salvar o arquivo ") + caminho
                                    + QStringLiteral(": o caminho é uma pasta\r\nA sua escolha não foi guardada."));
    QVERIFY(QFileInfo(caminho).isDir());
    // Removed so the following slots find no folder at the config path.
    QDir(caminho).removeRecursively();
}

void TstWelcome::splashSomeComEsc()
{
    QPointer<TfrmSplash> splash = new TfrmSplash;
    QVERIFY(splash->isVisible());
    // A new splash shows itself at 645 by 517 and stays on top, and Esc deletes it, which nulls
    // the QPointer.
    QCOMPARE(splash->size(), QSize(645, 517));
    QVERIFY(splash->windowFlags() & Qt::WindowStaysOnTopHint);
    QTest::keyClick(splash, Qt::Key_Escape);
    QTRY_VERIFY(!splash);
}

void TstWelcome::splashSomeDepoisDeQuatroSegundos()
{
    TfrmSplash splash;
    QCOMPARE(splash.timer->interval(), 4000);
    QVERIFY(splash.timer->isActive());
    // Six seconds leave two of slack over the 4000 ms interval, and the timer must be stopped once
    // the window hides.
    QTRY_VERIFY_WITH_TIMEOUT(splash.isHidden(), 6000);
    QVERIFY(!splash.timer->isActive());
}

VASPIRA_GUI_TEST_MAIN(TstWelcome)
#include "tst_welcome.moc"
