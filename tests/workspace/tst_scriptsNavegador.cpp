/*
 * Checks that choosing a script row in the web workspace, by mouse click or by the Up arrow, loads
 * the script's url in the browser window and gives its frame the size from tamanho_navegador,
 * using pages from a local HTTP test server. The BancadaNavegador fixture is started once, opens a
 * first page, and wraps every test in antesDoTeste/depoisDoTeste. init empties tbrepo so that each
 * data row inserts into an empty table. The test then types addresses into edtURL and checks that
 * Enter opens them, leaves the script text unchanged and falls back to http when no scheme is
 * given.
 */
#include "app/janelas.h"
#include "browser/unFrmEdge.h"
#include "storage/banco.h"
#include "support/bancadaNavegador.h"
#include "support/mainGui.h"
#include "support/motoristaMensagens.h"
#include "support/servidorHttp.h"
#include "workspace/painelScripts.h"
#include "workspace/registrosScript.h"
#include "workspace/unFrmExtrairNavegador.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QWebEngineView>

// Selecting a script sizes the browser window and opens the script's address.
class TstScriptsNavegador : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void selecionarAbreEnderecoETamanho_data();
    void selecionarAbreEnderecoETamanho();

private:
    BancadaNavegador b;
};

void TstScriptsNavegador::initTestCase()
{
    b.iniciar(this);
    // Each page's body echoes its own path, so comparing the url path is enough to tell which page
    // loaded.
    for (const char *p : {"/inicio.html", "/a.html", "/b.html", "/c.html"})
        b.servidor->pagina(p, QByteArray("<html><body><p>") + p + "</p></body></html>");
    // The first page is opened inside the same before/after pair the tests use, so the browser is
    // already showing a page when the first row runs.
    b.antesDoTeste();
    b.abrir(QStringLiteral("/inicio.html"));
    b.depoisDoTeste();
}

void TstScriptsNavegador::cleanupTestCase()
{
    // The fixture is shut down before the database is closed.
    b.encerrar();
    fecharBanco();
}

void TstScriptsNavegador::init()
{
    b.antesDoTeste();
    // With every tbrepo row deleted, the two scripts inserted below are the only rows, so row 1 is
    // expected to be B and the Up arrow from it is expected to reach A.
    QVERIFY(QSqlQuery(conexaoBanco()).exec(QStringLiteral("delete from tbrepo")));
}

void TstScriptsNavegador::cleanup()
{
    b.depoisDoTeste();
}

void TstScriptsNavegador::selecionarAbreEnderecoETamanho_data()
{
    // false checks only the click on B; true then moves up to A with the keyboard and checks the
    // second size as well.
    QTest::addColumn<bool>("pelaSeta");
    QTest::newRow("clique") << false;
    QTest::newRow("seta para cima") << true;
}

void TstScriptsNavegador::selecionarAbreEnderecoETamanho()
{
    QFETCH(bool, pelaSeta);
    qint64 chave = -1;
    QString erro;
    // A separates the size with a comma and B with a semicolon, and both are expected to resize
    // the frame (700,500 gives 700x500, 640;480 gives 640x480), so either separator has to be
    // accepted.
    QVERIFY(inserirScript(QStringLiteral("A"),
                          QStringLiteral("url=%1\r\ntamanho_navegador=700,500").arg(b.servidor->endereco("/a.html")),
                          chave, erro));
    QVERIFY(inserirScript(QStringLiteral("B"),
                          QStringLiteral("url=%1\r\ntamanho_navegador=640;480").arg(b.servidor->endereco("/b.html")),
                          chave, erro));
    TfrmExtrairNavegador *frm = b.workspaceWeb();
    TfrmEdge *nav = janelas().frmNavegador;
    QVERIFY(nav);
    QTableView *grade = frm->dbgRepo;
    // The column is looked up by name in the query record, so the click lands on the name cell of
    // row 1 wherever that column is placed.
    const int coluna = frm->qryRepo->record().indexOf(QStringLiteral("nome"));
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {},
                      grade->visualRect(frm->qryRepo->index(1, coluna)).center());
    // Loading is asynchronous, so the path is polled for up to 15 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(nav->web->url().path(), QStringLiteral("/b.html"), 15000);
    QCOMPARE(molduraDe(nav)->size(), QSize(640, 480));
    if (pelaSeta) {
        grade->setFocus();
        QTest::keyClick(grade, Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(nav->web->url().path(), QStringLiteral("/a.html"), 15000);
        QCOMPARE(molduraDe(nav)->size(), QSize(700, 500));
    }
    // gNome must follow whichever row was chosen last.
    QCOMPARE(frm->pnScripts->gNome, pelaSeta ? QStringLiteral("A") : QStringLiteral("B"));
    QVERIFY(frm->pnRegistroAberto->isVisible());

    // Enter in the address opens it and leaves the script as it was.
    const QString antes = frm->pnScripts->gConfigAtual;
    frm->edtURL->setText(b.servidor->endereco("/c.html"));
    QTest::keyClick(frm->edtURL, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(nav->web->url().path(), QStringLiteral("/c.html"), 15000);
    // Opening a typed address must not write it into the script's configuration.
    QCOMPARE(frm->pnScripts->gConfigAtual, antes);

    // Without a scheme it is tried over https first; the test server speaks
    // no TLS, so it is opened over http.
    const QString semEsquema = b.servidor->endereco("/a.html").mid(QStringLiteral("http://").size());
    frm->edtURL->setText(semEsquema);
    QTest::keyClick(frm->edtURL, Qt::Key_Return);
    // The whole url is compared, so an https load would fail this check.
    QTRY_COMPARE_WITH_TIMEOUT(nav->web->url().toString(), QStringLiteral("http://") + semEsquema, 20000);
    QCOMPARE(b.m->vistas.size(), 0);
}

VASPIRA_GUI_TEST_MAIN(TstScriptsNavegador)
#include "tst_scriptsNavegador.moc"
