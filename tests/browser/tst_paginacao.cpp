#include "app/encerramento.h"
#include "app/janelas.h"
#include "app/unFrmPrincipal.h"
#include "dialogs/memoDeLinhas.h"
#include "browser/unFrmEdge.h"
#include "harvest/colheita.h"
#include "support/mainGui.h"
#include "support/motoristaMensagens.h"
#include "support/bancadaNavegador.h"
#include "support/servidorHttp.h"
#include "workspace/unFrmExtrairNavegador.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QWebEnginePage>
#include <QWebEngineView>

// Web runs over result pages as sites serve them: "next" is a link or a form
// that loads a whole new page, sometimes slowly, sometimes never.
class TstPaginacao : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void inicioComNavegacaoNoMeio();
    void enderecoSemEsquemaTentaHttp();
    void proximaCarregaNovaPagina_data();
    void proximaCarregaNovaPagina();
    void paginaQueNuncaTerminaEncerraORun();
    void pararDuranteLeituraDePaginaTravada();
    void falhaNaColheitaEncerraORun();
    void fecharNaPausaEntrePassadas();
    // Last: it closes the main window for good.
    void fecharOSistemaDuranteORun();

private:
    void prepararRun(TfrmExtrairNavegador *frm, bool fonte, int passes);
    TfrmExtrairNavegador *workspaceWeb() { return b.workspaceWeb(); }
    void abrir(const QString &caminho) { b.abrir(caminho); }

    BancadaNavegador b;
};

namespace {

// The "next" control always stands at (100,100)-(220,140) of the view, so
// the run clicks (150,120).
const char *const kLugarDoProximo = "position:absolute;left:100px;top:100px;width:120px;height:40px;display:block";

QByteArray contatos(const QByteArray &prefixo, int n)
{
    QByteArray html;
    for (const char *quem : {"ana", "bia", "caio"})
        html += "<p>" + QByteArray(quem) + QByteArray::number(n) + "&#64;" + prefixo + ".com.br</p>";
    return html;
}

// Page n of a three-page directory; its "next" goes to page n+1 (page 3 to
// itself) as a link or as a form that posts.
QByteArray paginaDoDiretorio(const QByteArray &prefixo, int n, bool formulario)
{
    const QByteArray proxima = "/" + prefixo + QByteArray::number(qMin(n + 1, 3)) + ".html";
    const QByteArray controle = formulario
        ? "<form method=\"post\" action=\"" + proxima + "\"><input type=\"hidden\" name=\"p\" value=\"1\">"
              "<button type=\"submit\" style=\"" + kLugarDoProximo + "\">Próxima</button></form>"
        : "<a href=\"" + proxima + "\" style=\"" + kLugarDoProximo + "\">Próxima</a>";
    return "<html><head><title>Diretório " + QByteArray::number(n) + "</title></head><body style=\"margin:0\">"
        + controle + "<div style=\"position:absolute;left:0;top:200px\">" + contatos(prefixo, n) + "</div></body></html>";
}

QString esperadoDoDiretorio(const QString &prefixo)
{
    QString esperado;
    for (const char *quem : {"ana", "bia", "caio"}) {
        for (int n = 1; n <= 3; ++n)
            esperado += QString::fromLatin1(quem) + QString::number(n) + u'@' + prefixo + QStringLiteral(".com.br\n");
    }
    return esperado;
}

} // namespace

void TstPaginacao::initTestCase()
{
    b.iniciar(this);
    for (int n = 1; n <= 3; ++n) {
        const QByteArray num = QByteArray::number(n);
        b.servidor->pagina("/link" + num + ".html", paginaDoDiretorio("link", n, false));
        b.servidor->pagina("/form" + num + ".html", paginaDoDiretorio("form", n, true));
        // Every page after the first answers two seconds late.
        b.servidor->pagina("/lento" + num + ".html", paginaDoDiretorio("lento", n, false), n > 1 ? 2000 : 0);
    }
    b.servidor->pagina("/pend1.html", paginaDoDiretorio("pend", 1, false));
    b.servidor->pagina("/pend2.html", "<html><body><p>carregando...</p>", 0, true);
    b.servidor->pagina("/trava.html", "<html><body style=\"margin:0\"><p>x&#64;trava.com.br</p><button style=\""
                         + QByteArray(kLugarDoProximo) + "\" onclick=\"while(true){}\">travar</button></body></html>");
    b.servidor->pagina("/normal.html", "<html><body><p>y&#64;normal.com.br</p></body></html>");
}

void TstPaginacao::cleanupTestCase()
{
    b.encerrar();
}

void TstPaginacao::init()
{
    b.antesDoTeste();
}

void TstPaginacao::cleanup()
{
    b.depoisDoTeste();
}

void TstPaginacao::prepararRun(TfrmExtrairNavegador *frm, bool fonte, int passes)
{
    frm->rdbEmails->setChecked(true);
    (fonte ? frm->rdbPegarFonte : frm->rdbPegarTexto)->setChecked(true);
    frm->edtRepetir->setText(QString::number(passes));
    frm->edtCliqueVezes->setText(QStringLiteral("1"));
    frm->edtPontoClique->setText(QStringLiteral("150,120"));
}

void TstPaginacao::inicioComNavegacaoNoMeio()
{
    // "Da web", then an address typed while the browser still starts: the
    // start-up ends well and offers no installation. The start-up waits
    // inside its own handler, so a timer types the address.
    workspaceWeb();
    bool digitou = false;
    QTimer vigia;
    vigia.setInterval(10);
    connect(&vigia, &QTimer::timeout, this, [&] {
        TfrmEdge *nav = janelas().frmNavegador;
        if (digitou || !nav)
            return;
        digitou = true;
        QVERIFY(!nav->gIniciou);
        nav->edtUrl->setText(b.servidor->endereco(QStringLiteral("/normal.html")));
        QTest::keyClick(nav->edtUrl, Qt::Key_Return);
    });
    vigia.start();
    b.principal->tmIniciarNavegadores->start(0);
    QTRY_VERIFY_WITH_TIMEOUT(digitou && janelas().frmNavegador->gIniciou, 30000);
    TfrmEdge *nav = janelas().frmNavegador;
    QTRY_VERIFY_WITH_TIMEOUT(nav->web->url().path() == u"/normal.html" && !nav->web->page()->isLoading(), 15000);
    // Past the browser's own 10 s start-up limit: still no failure.
    QTest::qWait(12000);
    QVERIFY(!b.principal->gNaoTentarIniciarWeb);
    QVERIFY(!b.principal->gTentouInstalarWebView);
    // The blank start page's data: address never reached the address bar.
    QCOMPARE(nav->edtUrl->text(), b.servidor->endereco(QStringLiteral("/normal.html")));
    QVERIFY(nav->getTextoNavegador().contains(QStringLiteral("y@normal.com.br")));
}

void TstPaginacao::enderecoSemEsquemaTentaHttp()
{
    // The test server speaks no TLS: https:// fails, and the typed address
    // is opened over http:// instead.
    abrir(QStringLiteral("/normal.html"));
    TfrmEdge *nav = janelas().frmNavegador;
    b.servidor->pedidos.clear();
    const QString semEsquema = QStringLiteral("127.0.0.1:%1/normal.html").arg(b.servidor->serverPort());
    nav->edtUrl->setText(semEsquema);
    QTest::keyClick(nav->edtUrl, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(nav->edtUrl->text(), QStringLiteral("http://") + semEsquema, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!nav->web->page()->isLoading(), 15000);
    QVERIFY(nav->getTextoNavegador().contains(QStringLiteral("y@normal.com.br")));
    QVERIFY(b.servidor->pedidos.contains("GET /normal.html"));
}

void TstPaginacao::proximaCarregaNovaPagina_data()
{
    QTest::addColumn<QString>("prefixo");
    QTest::addColumn<bool>("fonte");
    QTest::newRow("link, texto da página") << "link" << false;
    QTest::newRow("link, código-fonte") << "link" << true;
    QTest::newRow("formulário (POST), texto da página") << "form" << false;
    QTest::newRow("formulário (POST), código-fonte") << "form" << true;
    QTest::newRow("páginas que respondem 2 s depois, texto") << "lento" << false;
    QTest::newRow("páginas que respondem 2 s depois, código-fonte") << "lento" << true;
}

void TstPaginacao::proximaCarregaNovaPagina()
{
    QFETCH(QString, prefixo);
    QFETCH(bool, fonte);
    abrir(QStringLiteral("/%1%2.html").arg(prefixo).arg(1));
    TfrmExtrairNavegador *frm = workspaceWeb();
    prepararRun(frm, fonte, 3);
    b.servidor->pedidos.clear();
    QTest::mouseClick(frm->btnExtrairDados, Qt::LeftButton);
    QCOMPARE(frm->mmoDados->toPlainText(), esperadoDoDiretorio(prefixo));
    QVERIFY(frm->btnExtrairDados->isEnabled());
    QVERIFY(frm->pnProgresso->isHidden());
    if (prefixo == u"form")
        QVERIFY(b.servidor->pedidos.contains("POST /form2.html"));
}

void TstPaginacao::paginaQueNuncaTerminaEncerraORun()
{
    abrir(QStringLiteral("/pend1.html"));
    TfrmExtrairNavegador *frm = workspaceWeb();
    prepararRun(frm, false, 3);
    b.m->clicar(QStringLiteral("btnOk"));
    QElapsedTimer relogio;
    relogio.start();
    QTest::mouseClick(frm->btnExtrairDados, Qt::LeftButton);
    QCOMPARE(b.m->vistas.size(), 1);
    QCOMPARE(b.m->vistas[0].texto, QStringLiteral("O navegador não respondeu a tempo. A extração foi interrompida."));
    // The first pass merged before the click that never finished loading.
    QCOMPARE(frm->mmoDados->toPlainText(), QStringLiteral("ana1@pend.com.br\nbia1@pend.com.br\ncaio1@pend.com.br\n"));
    QVERIFY(relogio.elapsed() >= 30000);
    QVERIFY(frm->btnExtrairDados->isEnabled());
}

void TstPaginacao::pararDuranteLeituraDePaginaTravada()
{
    abrir(QStringLiteral("/trava.html"));
    TfrmExtrairNavegador *frm = workspaceWeb();
    prepararRun(frm, false, 3);
    // The click makes the page's script spin for good; "Parar" comes a
    // moment into the second pass's wait for the page's text.
    bool agendado = false;
    QElapsedTimer pedido;
    QTimer vigia;
    vigia.setInterval(20);
    connect(&vigia, &QTimer::timeout, this, [&] {
        if (!agendado && frm->progress1->value() == 2 && frm->lbStatus->text() == u"Obtendo texto do navegador...") {
            agendado = true;
            QTimer::singleShot(1500, frm, [&] {
                pedido.start();
                QTest::mouseClick(frm->btnCancelarExtracao, Qt::LeftButton);
            });
        }
    });
    vigia.start();
    QTest::mouseClick(frm->btnExtrairDados, Qt::LeftButton);
    vigia.stop();
    QVERIFY(pedido.isValid());
    QVERIFY2(pedido.elapsed() < 1000, qPrintable(QString::number(pedido.elapsed())));
    QCOMPARE(frm->mmoDados->toPlainText(), QStringLiteral("x@trava.com.br\n"));
    QCOMPARE(b.m->vistas.size(), 0);

    // The next run on a normal page reads at once.
    abrir(QStringLiteral("/normal.html"));
    frm->edtCliqueVezes->clear();
    frm->edtRepetir->setText(QStringLiteral("1"));
    QElapsedTimer leitura;
    leitura.start();
    QTest::mouseClick(frm->btnExtrairDados, Qt::LeftButton);
    QVERIFY2(leitura.elapsed() < 3000, qPrintable(QString::number(leitura.elapsed())));
    QCOMPARE(frm->mmoDados->toPlainText(), QStringLiteral("x@trava.com.br\ny@normal.com.br\n"));
}

void TstPaginacao::falhaNaColheitaEncerraORun()
{
    abrir(QStringLiteral("/link1.html"));
    TfrmExtrairNavegador *frm = workspaceWeb();
    prepararRun(frm, false, 3);
    // The second pass's harvest fails (as one out of memory would): the run
    // ends quietly with the first page's lines and clicks no further.
    int colheitas = 0;
    definirFalhaDeColheita([&](Colheita) {
        if (++colheitas == 2)
            throw std::runtime_error("sem memória");
    });
    b.servidor->pedidos.clear();
    QTest::mouseClick(frm->btnExtrairDados, Qt::LeftButton);
    definirFalhaDeColheita({});
    QCOMPARE(frm->mmoDados->toPlainText(), QStringLiteral("ana1@link.com.br\nbia1@link.com.br\ncaio1@link.com.br\n"));
    QVERIFY(!b.servidor->pedidos.contains("GET /link3.html"));
    QCOMPARE(b.m->vistas.size(), 0);
    QVERIFY(frm->btnExtrairDados->isEnabled());
}

void TstPaginacao::fecharNaPausaEntrePassadas()
{
    abrir(QStringLiteral("/link1.html"));
    QPointer<TfrmExtrairNavegador> frm = workspaceWeb();
    prepararRun(frm, false, 3);
    // Closed while the run waits after its first click: the run stops there
    // and the window goes once the run has returned.
    b.servidor->pedidos.clear();
    bool fechou = false;
    QTimer vigia;
    vigia.setInterval(10);
    connect(&vigia, &QTimer::timeout, this, [&] {
        if (!fechou && frm && b.servidor->pedidos.contains("GET /link2.html")) {
            fechou = true;
            QTest::mouseClick(frm->btnCancelar, Qt::LeftButton);
        }
    });
    vigia.start();
    QTest::mouseClick(frm->btnExtrairDados, Qt::LeftButton);
    vigia.stop();
    QVERIFY(fechou);
    QTRY_VERIFY(!frm);
    QTest::qWait(1500);
    QVERIFY(!b.servidor->pedidos.contains("GET /link3.html"));
    QCOMPARE(b.m->vistas.size(), 0);
}

// The application closed while a web run waits for its next page: the run
// stops clicking, and the application ends once the run has returned (asked
// to end before, every wait of the run would return at once).
void TstPaginacao::fecharOSistemaDuranteORun()
{
    abrir(QStringLiteral("/link1.html"));
    QPointer<TfrmExtrairNavegador> frm = workspaceWeb();
    prepararRun(frm, false, 3);
    int encerramentos = 0;
    bool rodando = true;
    definirEncerramento([&] {
        QVERIFY(!rodando);
        ++encerramentos;
    });
    b.servidor->pedidos.clear();
    bool fechou = false;
    QTimer vigia;
    vigia.setInterval(10);
    connect(&vigia, &QTimer::timeout, this, [&] {
        if (!fechou && b.servidor->pedidos.contains("GET /link2.html")) {
            fechou = true;
            b.m->clicar(QStringLiteral("btnOk"));
            b.principal->close();
        }
    });
    vigia.start();
    QTest::mouseClick(frm->btnExtrairDados, Qt::LeftButton);
    rodando = false;
    vigia.stop();
    QVERIFY(fechou);
    QVERIFY(!b.principal->isVisible());
    QTRY_COMPARE(encerramentos, 1);
    QTRY_VERIFY(!frm);
    QTest::qWait(1500);
    definirEncerramento({});
    QVERIFY(!b.servidor->pedidos.contains("GET /link3.html"));
    QCOMPARE(b.m->vistas.size(), 1);
    QCOMPARE(b.m->vistas[0].texto, QStringLiteral("Fechar o sistema?"));
}

VASPIRA_GUI_TEST_MAIN(TstPaginacao)
#include "tst_paginacao.moc"
