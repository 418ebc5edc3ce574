// The README's pictures: drives the real windows under an X server (Xvfb,
// from `make screenshots`) and saves what the screen shows as PNG files in
// the folder VASPIRA_CAPTURAS names. Web pages come from a server of its own
// on 127.0.0.1.

#include "app/janelas.h"
#include "app/unFrmPrincipal.h"
#include "dialogs/memoDeLinhas.h"
#include "browser/unFrmEdge.h"
#include "documents/unFrmExtrairArquivo.h"
#include "support/bancadaNavegador.h"
#include "support/mainGui.h"
#include "support/motoristaMensagens.h"
#include "support/servidorHttp.h"
#include "workspace/unFrmExtrairNavegador.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The text pasted for the first pictures: six addresses, one of them repeated, mixed with names
// and phone numbers.
const QString kTextoColado = QStringLiteral(
    "Reunião de fornecedores - lista de presença\n"
    "Marina Souza (Compras) - marina.souza@mercadinho.example - (11) 98765-4321\n"
    "João Pereira, Vendas: joao@distribuidora.example / tel. 21 3456-7890\n"
    "Contato geral: CONTATO@mercadinho.example, sac@transportes.example\n"
    "Ana Lima <ana.lima@transportes.example> 31 99876-5432\n"
    "Repetido: marina.souza@mercadinho.example\n");

// Served at /associadas.html. The button's absolute position fixes where "Próxima" sits on the
// page, which the click point in daWeb depends on.
const QByteArray kPagina = R"HTML(<!DOCTYPE html>
<html lang="pt-BR"><head><meta charset="utf-8"><title>Associadas</title>
<style>body{font-family:sans-serif;margin:24px;color:#222}h1{color:#136452;font-size:22px}
td{padding:4px 12px;border-bottom:1px solid #ddd}
button{position:absolute;left:24px;top:290px;width:110px;height:34px}</style></head>
<body><h1>Empresas associadas — página 1</h1>
<table><tr><td>Padaria Central</td><td>padaria@central.example</td><td>(11) 3333-1000</td></tr>
<tr><td>Oficina Rápida</td><td>oficina@rapida.example</td><td>(11) 3333-2000</td></tr>
<tr><td>Livraria do Bairro</td><td>livros@bairro.example</td><td>(11) 3333-3000</td></tr>
<tr><td>Floricultura Flor</td><td>vendas@flor.example</td><td>(11) 3333-4000</td></tr></table>
<button>Próxima</button></body></html>)HTML";

// Lets the windows paint and the browser draw, without sleeping between the
// event pumps.
void esperar(int ms)
{
    QEventLoop laco;
    QTimer::singleShot(ms, &laco, &QEventLoop::quit);
    // A local loop keeps delivering paints and network events until the timer ends it.
    laco.exec();
}

} // namespace

// Each slot saves one or two pictures. b holds the main window, the web server and the dialog
// driver. init and cleanup run its hooks around every slot.
class Capturas : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init() { b.antesDoTeste(); }
    void cleanup() { b.depoisDoTeste(); }
    void colandoEResultados();
    void deArquivos();
    void daWeb();

private:
    // The main window down to `ate` (the window the picture is about), or
    // all of it.
    void salvar(const QString &nome, QWidget *ate = nullptr);

    BancadaNavegador b;
    QString mPasta;
};

void Capturas::initTestCase()
{
    // The folder the PNG files go into; the run fails at once when it is not set.
    mPasta = qEnvironmentVariable("VASPIRA_CAPTURAS");
    QVERIFY2(!mPasta.isEmpty(), "VASPIRA_CAPTURAS names the folder for the pictures");
    // Grabbing the screen needs a real X server, not the offscreen platform.
    QVERIFY2(QGuiApplication::platformName() == u"xcb", "run under an X server (make screenshots)");
    // The browser is taken as installed: no offer to install it.
    gravarNaPastaDeTeste(QStringLiteral("webview_status.txt"), "webview_ok=true\r\n");
    b.iniciar(this);
    // Registered before any slot opens the page.
    b.servidor->pagina("/associadas.html", kPagina);
    // No window manager: the main window takes the screen by itself.
    b.principal->setGeometry(QGuiApplication::primaryScreen()->geometry());
    esperar(500);
}

void Capturas::cleanupTestCase()
{
    b.encerrar();
}

// Waits 800 ms so painting settles, then grabs the main window. With ate, the crop runs from the
// top-left corner to ate's bottom-right corner plus a 24 px margin, clipped to the window. For
// example, a corner mapped to (600, 400) gives 624×424.
void Capturas::salvar(const QString &nome, QWidget *ate)
{
    esperar(800);
    QRect area(QPoint(0, 0), b.principal->size());
    if (ate) {
        const QPoint canto = ate->mapTo(b.principal, QPoint(ate->width(), ate->height()));
        area = area.intersected(QRect(0, 0, canto.x() + 24, canto.y() + 24));
    }
    const QPixmap tela = QGuiApplication::primaryScreen()->grabWindow(b.principal->winId(), area.x(), area.y(),
                                                                       area.width(), area.height());
    // grabWindow returns a null pixmap when the grab fails.
    QVERIFY(!tela.isNull());
    QVERIFY2(tela.save(mPasta + u'/' + nome, "PNG"), qPrintable(nome));
}

void Capturas::colandoEResultados()
{
    QTest::mouseClick(b.principal->btnColando, Qt::LeftButton);
    TfrmExtrairNavegador *frm = janelas().frmExtrairNavegador;
    QVERIFY(frm);
    b.ws = frm;
    frm->rdbEmails2->setChecked(true);
    frm->mmoExtracao->setPlainText(kTextoColado);
    // One picture before the extraction and one after it.
    salvar(QStringLiteral("colando.png"), frm->parentWidget());
    QTest::mouseClick(frm->btnExtrairDados, Qt::LeftButton);
    // The pasted text holds six addresses, one of them repeated; the result must have five line
    // breaks.
    QCOMPARE(frm->mmoDados->toPlainText().count(u'\n'), 5);
    salvar(QStringLiteral("colheita.png"), frm->parentWidget());
}

void Capturas::deArquivos()
{
    // Four inputs: a CSV written here and three fixture documents.
    TfrmExtrairArquivo *frm = b.principal->extrairDeArquivos();
    QVERIFY(frm);
    frm->adicionarArquivo(gravarNaPastaDeTeste(
        QStringLiteral("clientes.csv"),
        "nome;email;telefone\r\nCarla;carla@loja.example;(11) 91234-5678\r\n"
        "Pedro;pedro@oficina.example;(21) 2222-3333\r\nRita;rita@loja.example;(31) 98888-7777\r\n"));
    frm->adicionarArquivo(QStringLiteral(VASPIRA_FIXTURES "/documentos/documento.docx"));
    frm->adicionarArquivo(QStringLiteral(VASPIRA_FIXTURES "/documentos/planilha.xlsx"));
    frm->adicionarArquivo(QStringLiteral(VASPIRA_FIXTURES "/documentos/documento.pdf"));
    QTest::mouseClick(frm->btnProximo, Qt::LeftButton);
    frm->rdbEmails2->setChecked(true);
    // "O processamento terminou"
    b.m->clicar(QStringLiteral("btnOk"));
    QTest::mouseClick(frm->btnExtrairDados, Qt::LeftButton);
    // Extraction runs until the display choice appears; it may take up to 30 s.
    QTRY_VERIFY_WITH_TIMEOUT(frm->rdbExibir->isVisible(), 30000);
    frm->rdbExibir->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(frm->pnExibir->isVisible(), 10000);
    salvar(QStringLiteral("de-arquivos.png"), frm->parentWidget());
    // Deleting the subwindow closes this workspace before the next slot.
    delete frm->parentWidget();
}

// One pass over the page must find its four addresses. Then a three-page run is configured but not
// started, so the picture shows the settings.
void Capturas::daWeb()
{
    b.abrir(QStringLiteral("/associadas.html"));
    TfrmExtrairNavegador *frm = b.workspaceWeb();
    frm->edtURL->setText(b.servidor->endereco(QStringLiteral("/associadas.html")));
    frm->rdbEmails->setChecked(true);
    frm->edtRepetir->setText(QStringLiteral("1"));
    QTest::mouseClick(frm->btnExtrairDados, Qt::LeftButton);
    QCOMPARE(frm->mmoDados->toPlainText().count(u'\n'), 4);
    // As a user leaves it to go through the next pages: the marker on
    // "Próxima", clicked once after each of three passes.
    frm->edtPontoClique->setText(QStringLiteral("79,307"));
    frm->exibirPontoNavegador(frm->edtPontoClique->text());
    frm->edtCliqueVezes->setText(QStringLiteral("1"));
    frm->edtRepetir->setText(QStringLiteral("3"));
    frm->pgcDados->setCurrentIndex(0);
    // The browser beside the workspace, both whole.
    if (QMdiSubWindow *nav = qobject_cast<QMdiSubWindow *>(janelas().frmNavegador->parentWidget()))
        nav->setGeometry(frm->parentWidget()->width(), 0, b.principal->mdiArea->width() - frm->parentWidget()->width(),
                         b.principal->mdiArea->height());
    frm->parentWidget()->move(0, 0);
    // No ate: the picture is the whole window.
    salvar(QStringLiteral("da-web.png"));
}

VASPIRA_GUI_TEST_MAIN(Capturas)
#include "capturas.moc"
