/*
 * Drives the document wizard as a user would, inside a fresh main window for each test. A click on
 * btnDeArquivos opens the wizard, and files are added directly, through the open dialog or by drag
 * and drop. extrair then walks to the second card, picks a kind and presses Extrair dados. Message
 * boxes are answered through a MotoristaMensagens created in init, whose answers are queued before
 * the click that shows them and whose record of shown texts the tests compare. Timers with a zero
 * interval fire inside the run's event processing to press Parar or Fechar mid-run.
 */
#include "app/janelas.h"
#include "app/unFrmPrincipal.h"
#include "dialogs/memoDeLinhas.h"
#include "documents/unFrmExtrairArquivo.h"
#include "harvest/listaResultados.h"
#include "support/mainGui.h"
#include "support/motoristaMensagens.h"
#include "dialogs/unFrmMsg.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>

// Drives the real document wizard inside the main window.
class TstExtrairArquivo : public QObject
{
    Q_OBJECT

public slots:
    // Stands in for the desktop's file manager.
    void abrirUrl(const QUrl &url) { urlsAbertas.append(url); }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void abreDentroDaJanelaPrincipal();
    void textosDosControles_data();
    void textosDosControles();
    void abrirAdicionaSemRepetir();
    void soltarArquivos();
    void excluirLinhas();
    void pararNoSegundoDeTresArquivos();
    void pararDentroDeArquivoLongo_data();
    void pararDentroDeArquivoLongo();
    void contendoVazioFicaNoCartao2();
    void listaVaziaTerminaLogo();
    void mesmoEnderecoEmCaixasDiferentes();
    void documentosDeEscritorio();
    void totalComSeparadorDeMilhar();
    void exibirCopiarESalvar();
    void arquivosIlegiveisSaoListados();
    void fecharDuranteExecucao();
    void extrairRecusadoDuranteExecucao();

private:
    TfrmExtrairArquivo *novoAssistente(const QStringList &arquivos = {});
    // Chooses the kind of harvest and runs it to its end.
    void extrair(TfrmExtrairArquivo *frm, const char *escolha, const QString &valor1 = {},
                 const QString &valor2 = {});
    QStringList textosVistos() const;

    // Recreated by init for each test and deleted by cleanup.
    TfrmPrincipal *principal = nullptr;
    MotoristaMensagens *m = nullptr;
    // URLs caught by abrirUrl, cleared in init.
    QList<QUrl> urlsAbertas;
};

void TstExtrairArquivo::initTestCase()
{
    // Routes every file URL opened through QDesktopServices to abrirUrl, so saving records the
    // folder instead of launching a program; cleanupTestCase removes the handler.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "abrirUrl");
}

void TstExtrairArquivo::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void TstExtrairArquivo::init()
{
    // Each test gets its own main window, shown so that the visibility checks mean something.
    principal = new TfrmPrincipal;
    principal->show();
    m = new MotoristaMensagens;
    urlsAbertas.clear();
}

void TstExtrairArquivo::cleanup()
{
    delete principal;
    MotoristaMensagens::encerrar(m);
}

TfrmExtrairArquivo *TstExtrairArquivo::novoAssistente(const QStringList &arquivos)
{
    // Opens a wizard through the main window's button and takes it from janelas(), which holds the
    // newest one. The result is null when none opened, which a caller can check before use.
    QTest::mouseClick(principal->findChild<QPushButton *>("btnDeArquivos"), Qt::LeftButton);
    TfrmExtrairArquivo *frm = janelas().frmExtrairArquivo.data();
    if (frm) {
        for (const QString &a : arquivos)
            frm->adicionarArquivo(a);
    }
    return frm;
}

// mouseClick delivers the click synchronously, so this returns only once the run has ended and its
// messages are answered, and checks written after it see the final state. All three edits get the
// values, whatever kind is chosen.
void TstExtrairArquivo::extrair(TfrmExtrairArquivo *frm, const char *escolha, const QString &valor1,
                                const QString &valor2)
{
    // Moves to the second card, as a user would, before picking the kind.
    QTest::mouseClick(frm->btnProximo, Qt::LeftButton);
    frm->findChild<QRadioButton *>(escolha)->setChecked(true);
    frm->edtContendo2->setText(valor1);
    frm->edtEntre12->setText(valor1);
    frm->edtEntre22->setText(valor2);
    QTest::mouseClick(frm->btnExtrairDados, Qt::LeftButton);
}

// Texts of every message shown so far, in the order shown.
QStringList TstExtrairArquivo::textosVistos() const
{
    QStringList textos;
    for (const auto &v : m->vistas)
        textos << v.texto;
    return textos;
}

void TstExtrairArquivo::abreDentroDaJanelaPrincipal()
{
    TfrmExtrairArquivo *primeiro = novoAssistente();
    QVERIFY(primeiro);
    // subJanelaDe gives the MDI subwindow holding the wizard, which must sit in the main window's
    // area.
    QCOMPARE(subJanelaDe(primeiro)->mdiArea(), principal->mdiArea);
    QCOMPARE(primeiro->windowTitle(), QStringLiteral("Extrair de arquivos"));
    // A new wizard starts on its first card, the file list.
    QCOMPARE(primeiro->CardPanel1->currentIndex(), 0);
    // Every click opens a new, empty wizard; the older one stays open.
    primeiro->adicionarArquivo(gravarNaPastaDeTeste("um.txt", "x"));
    TfrmExtrairArquivo *segundo = novoAssistente();
    QVERIFY(segundo != primeiro);
    QCOMPARE(segundo->lstFiles->topLevelItemCount(), 0);
    QCOMPARE(principal->mdiArea->subWindowList().size(), 2);
    // "&Fechar" destroys it.
    QPointer<TfrmExtrairArquivo> ref(segundo);
    QTest::mouseClick(segundo->btnCancelar, Qt::LeftButton);
    // QTRY_VERIFY lets the event loop run until the pointer clears, so the wizard may be destroyed
    // after the click has returned.
    QTRY_VERIFY(!ref);
    QCOMPARE(principal->mdiArea->subWindowList().size(), 1);
}

// Each row is one control found by object name, with its expected text and tooltip; an empty
// string means none. The three status labels must start blank.
void TstExtrairArquivo::textosDosControles_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("dica");
    QTest::newRow("Label6") << "Label6" << "Extrair dados de um ou mais arquivos" << "";
    QTest::newRow("Label7") << "Label7"
                            << "Arraste para o painel abaixo os arquivos ou então clique no botão \"Abrir\"" << "";
    QTest::newRow("btnAbrir") << "btnAbrir" << "Abrir" << "Abre um arquivo de dados";
    QTest::newRow("btnDeleteItem") << "btnDeleteItem" << "Excluir" << "Excluir (Del)";
    QTest::newRow("btnProximo") << "btnProximo" << "Próximo ▶️" << "";
    QTest::newRow("Label1") << "Label1" << "O que você quer extrair dos arquivos?" << "";
    QTest::newRow("Label2") << "Label2" << "Marque as opções a seguir e inicie a extração dos dados" << "";
    QTest::newRow("rdbEmails2") << "rdbEmails2" << "E-mails" << "";
    QTest::newRow("rdbTelefones2") << "rdbTelefones2" << "Telefones" << "";
    QTest::newRow("rdbTextoContendo2") << "rdbTextoContendo2" << "Textos contendo:" << "";
    QTest::newRow("rdbTextoEntre2") << "rdbTextoEntre2" << "Texto contido entre:" << "";
    QTest::newRow("Label22") << "Label22" << "e" << "";
    QTest::newRow("btnExtrairDados") << "btnExtrairDados" << "Extrair dados" << "";
    QTest::newRow("btnCancelarExtracao") << "btnCancelarExtracao" << "Parar" << "";
    QTest::newRow("btnAnterior") << "btnAnterior" << "◀️ Anterior" << "";
    QTest::newRow("Label3") << "Label3" << "O que fazer com os dados extraídos?" << "";
    QTest::newRow("lbTotalRegistros") << "lbTotalRegistros" << "Total de registros: " << "";
    QTest::newRow("rdbExibir") << "rdbExibir" << "Exibir os dados" << "";
    QTest::newRow("rdbSalvar") << "rdbSalvar" << "Salvar em um arquivo" << "";
    QTest::newRow("SpeedButton1") << "SpeedButton1" << "Copiar dados" << "📋 Copiar";
    QTest::newRow("btnCancelar") << "btnCancelar" << "&Fechar" << "";
    QTest::newRow("lbStatus vazio") << "lbStatus" << "" << "";
    QTest::newRow("lbStatus2 vazio") << "lbStatus2" << "" << "";
    QTest::newRow("lbStatus3 vazio") << "lbStatus3" << "" << "";
}

void TstExtrairArquivo::textosDosControles()
{
    QFETCH(QString, nome);
    QFETCH(QString, texto);
    QFETCH(QString, dica);
    TfrmExtrairArquivo *frm = novoAssistente();
    // Reading the text property by name lets labels, buttons and radio buttons share one check.
    QWidget *controle = frm->findChild<QWidget *>(nome);
    QVERIFY(controle);
    QCOMPARE(controle->property("text").toString(), texto);
    QCOMPARE(controle->toolTip(), dica);
}

void TstExtrairArquivo::abrirAdicionaSemRepetir()
{
    // 2500 bytes, so that when it is added again later it shows 2 KB.
    const QString a = gravarNaPastaDeTeste("abrir/a.txt", QByteArray(2500, 'a'));
    gravarNaPastaDeTeste("abrir/B.csv", "b");
    TfrmExtrairArquivo *frm = novoAssistente();
    QCOMPARE(frm->lstFiles->headerItem()->text(0), QStringLiteral("Arquivo"));
    QCOMPARE(frm->lstFiles->headerItem()->text(1), QStringLiteral("Informações"));
    // The same file, once under another letter case, is listed once.
    frm->adicionarArquivo(pastaDeTeste() + QStringLiteral("abrir/A.TXT"));

    // The dialog runs modally, so its answer is scheduled on a zero timer before the click and
    // runs inside the dialog's own event loop. QTRY_VERIFY waits until the dialog is the active
    // modal widget.
    auto responder = [this](const QStringList &nomes, bool aceitar) {
        QTimer::singleShot(0, this, [this, nomes, aceitar] {
            QTRY_VERIFY(qobject_cast<QFileDialog *>(QApplication::activeModalWidget()));
            auto *dialogo = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QCOMPARE(dialogo->objectName(), QStringLiteral("OpenFile"));
            QCOMPARE(dialogo->fileMode(), QFileDialog::ExistingFiles);
            QCOMPARE(dialogo->nameFilters(),
                     (QStringList{"*.* (*)", "*.csv (*.csv)", "*.txt (*.txt)", "Excel (*.xls*)", "Word (*.doc*)",
                                  "HTML (*.htm*)"}));
            dialogo->setDirectory(pastaDeTeste() + QStringLiteral("abrir"));
            QStringList citados;
            for (const QString &n : nomes)
                citados << QLatin1Char('"') + n + QLatin1Char('"');
            // Quoted names separated by spaces pick several files at once in Qt's own dialog, to
            // which the fileNameEdit child belongs.
            dialogo->findChild<QLineEdit *>("fileNameEdit")->setText(citados.join(QLatin1Char(' ')));
            // Return in the name field accepts, as the user would.
            if (aceitar)
                QTest::keyClick(dialogo->findChild<QLineEdit *>("fileNameEdit"), Qt::Key_Return);
            else
                dialogo->reject();
        });
    };
    responder({"a.txt", "B.csv"}, true);
    QTest::mouseClick(frm->btnAbrir, Qt::LeftButton);
    // A.TXT was listed first, so a.txt from the dialog counts as the same file, and only B.csv is
    // appended; at one byte it shows 1 KB.
    QCOMPARE(frm->lstFiles->topLevelItemCount(), 2);
    QCOMPARE(frm->lstFiles->topLevelItem(0)->text(0), pastaDeTeste() + QStringLiteral("abrir/A.TXT"));
    QCOMPARE(frm->lstFiles->topLevelItem(1)->text(0), pastaDeTeste() + QStringLiteral("abrir/B.csv"));
    QCOMPARE(frm->lstFiles->topLevelItem(1)->text(1), QStringLiteral("1 KB"));

    // Cancelling adds nothing; a file not yet listed is added with its size.
    responder({"a.txt"}, false);
    QTest::mouseClick(frm->btnAbrir, Qt::LeftButton);
    QCOMPARE(frm->lstFiles->topLevelItemCount(), 2);
    // Removing the A.TXT row lets a.txt be added again, now at the end, under the dialog's
    // spelling and with its 2 KB size.
    delete frm->lstFiles->topLevelItem(0);
    responder({"a.txt"}, true);
    QTest::mouseClick(frm->btnAbrir, Qt::LeftButton);
    QCOMPARE(frm->lstFiles->topLevelItemCount(), 2);
    QCOMPARE(frm->lstFiles->topLevelItem(1)->text(0), a);
    QCOMPARE(frm->lstFiles->topLevelItem(1)->text(1), QStringLiteral("2 KB"));
}

void TstExtrairArquivo::soltarArquivos()
{
    const QString a = gravarNaPastaDeTeste("soltar/a.txt", "a");
    const QString b = gravarNaPastaDeTeste("soltar/b.htm", "b");
    TfrmExtrairArquivo *frm = novoAssistente({a});
    // Moving to the second card first lets the test see that a drop returns to the file list.
    QTest::mouseClick(frm->btnProximo, Qt::LeftButton);
    QCOMPARE(frm->CardPanel1->currentIndex(), 1);

    QMimeData dados;
    // Five URLs: a file already listed, a folder, a missing file, a web address and a new file.
    dados.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(pastaDeTeste() + QStringLiteral("soltar")),
                   QUrl::fromLocalFile(pastaDeTeste() + QStringLiteral("nao-existe.txt")),
                   QUrl(QStringLiteral("https://exemplo.com.br/c.txt")), QUrl::fromLocalFile(b)});
    const QPoint ponto = frm->rect().center();
    // The enter event must be accepted, or a real drag would never reach the drop.
    QDragEnterEvent entrada(ponto, Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frm, &entrada);
    QVERIFY(entrada.isAccepted());
    QDropEvent soltura(QPointF(ponto), Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frm, &soltura);

    // Folders, missing paths and addresses are passed over; a file already
    // listed is listed again; the file list is shown.
    QCOMPARE(frm->lstFiles->topLevelItemCount(), 3);
    // The three rows are the row added earlier, a again, and b.
    QCOMPARE(frm->lstFiles->topLevelItem(1)->text(0), a);
    QCOMPARE(frm->lstFiles->topLevelItem(2)->text(0), b);
    QCOMPARE(frm->lstFiles->topLevelItem(2)->text(1), QStringLiteral("1 KB"));
    QCOMPARE(frm->CardPanel1->currentIndex(), 0);
}

void TstExtrairArquivo::excluirLinhas()
{
    TfrmExtrairArquivo *frm = novoAssistente({gravarNaPastaDeTeste("x1.txt", "1"), gravarNaPastaDeTeste("x2.txt", "2"), gravarNaPastaDeTeste("x3.txt", "3")});
    frm->lstFiles->setCurrentItem(frm->lstFiles->topLevelItem(1));
    // The Delete key removes the current row and keeps focus on the list, so several rows can be
    // deleted one after another.
    QTest::keyClick(frm->lstFiles, Qt::Key_Delete);
    QCOMPARE(frm->lstFiles->topLevelItemCount(), 2);
    QCOMPARE(frm->lstFiles->topLevelItem(1)->text(0), pastaDeTeste() + QStringLiteral("x3.txt"));
    QCOMPARE(frm->focusWidget(), frm->lstFiles);
    frm->lstFiles->setCurrentItem(frm->lstFiles->topLevelItem(0));
    QTest::mouseClick(frm->btnDeleteItem, Qt::LeftButton);
    QCOMPARE(frm->lstFiles->topLevelItemCount(), 1);
    QCOMPARE(frm->lstFiles->topLevelItem(0)->text(0), pastaDeTeste() + QStringLiteral("x3.txt"));
    // With no row selected "Excluir" does nothing.
    frm->lstFiles->setCurrentItem(nullptr);
    QTest::mouseClick(frm->btnDeleteItem, Qt::LeftButton);
    QCOMPARE(frm->lstFiles->topLevelItemCount(), 1);
}

void TstExtrairArquivo::pararNoSegundoDeTresArquivos()
{
    // The second file is long enough for its scan to show progress before
    // its end; "Parar" is pressed then, inside it.
    QByteArray longo = "inicio@dois.com\n";
    // Each filler line is 80 bytes with its break, so the second file is about 8 MB, with one
    // address at each end.
    const QByteArray enchimento(79, 'x');
    for (int i = 0; i < 100000; ++i)
        longo += enchimento + '\n';
    longo += "fim@dois.com\n";
    TfrmExtrairArquivo *frm = novoAssistente({gravarNaPastaDeTeste("p1.txt", "um@um.com"), gravarNaPastaDeTeste("p2.txt", longo),
                                              gravarNaPastaDeTeste("p3.txt", "tres@tres.com")});
    bool clicou = false;
    QTimer vigia;
    vigia.setInterval(0);
    // Polled on each pass of the event loop the run keeps turning. It presses Parar once, when the
    // second file is being scanned and both earlier addresses are counted, and checks meanwhile
    // that Parar shows and Anterior is locked.
    connect(&vigia, &QTimer::timeout, this, [&] {
        if (!clicou && frm->lbStatus->text() == QStringLiteral("Extraindo emails de: p2.txt...")
            && frm->lbStatus3->text() == QStringLiteral("Não repetidos: 2")) {
            clicou = true;
            QVERIFY(frm->btnCancelarExtracao->isVisible());
            QVERIFY(!frm->btnAnterior->isEnabled());
            QTest::mouseClick(frm->btnCancelarExtracao, Qt::LeftButton);
        }
    });
    vigia.start();
    // Three answers, one for each message expected below, are queued before the run because
    // extrair returns only after them.
    for (int i = 0; i < 3; ++i)
        m->clicar(QStringLiteral("btnOk"));
    extrair(frm, "rdbEmails2");
    vigia.stop();
    QVERIFY(clicou);
    // The scan of the file and then the run tell of the stop before the
    // third file, then the run ends.
    QCOMPARE(textosVistos(), (QStringList{"Processamento cancelado por sua solicitação",
                                          "Processamento cancelado por sua solicitação",
                                          "O processamento terminou"}));
    QCOMPARE(frm->lista().ordenadas(), (QStringList{"inicio@dois.com", "um@um.com"}));
    QCOMPARE(frm->CardPanel1->currentIndex(), 2);
    QCOMPARE(frm->lbTotalRegistros->text(), QStringLiteral("Total de registros: 2"));
    QVERIFY(frm->btnCancelarExtracao->isHidden());
    QVERIFY(frm->btnAnterior->isEnabled());
    QCOMPARE(frm->lbStatus->text(), QString());
    QCOMPARE(frm->lbStatus2->text(), QString());
    // After the run the unique count stays on show while the other status lines clear, and the
    // progress bar stops at 2, not 3.
    QCOMPARE(frm->lbStatus3->text(), QStringLiteral("Não repetidos: 2"));
    QCOMPARE(frm->Progress2->value(), 2);
}

void TstExtrairArquivo::pararDentroDeArquivoLongo_data()
{
    QTest::addColumn<QString>("escolha");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("e-mails") << "rdbEmails2" << "Processamento cancelado por sua solicitação";
    QTest::newRow("telefones") << "rdbTelefones2" << "Processamento cancelado por sua solicitação";
    QTest::newRow("textos contendo") << "rdbTextoContendo2" << "Interrompido por sua solicitação";
    QTest::newRow("texto entre") << "rdbTextoEntre2" << "Interrompido por sua solicitação";
}

void TstExtrairArquivo::pararDentroDeArquivoLongo()
{
    QFETCH(QString, escolha);
    QFETCH(QString, mensagem);
    // Each of the 400000 lines holds an id= piece ending in a semicolon, an address and a phone,
    // so every kind finds something on every line. The file is built once and reused by the later
    // rows.
    constexpr int kLinhas = 400000;
    const QString caminho = pastaDeTeste() + QStringLiteral("longo.txt");
    if (!QFile::exists(caminho)) {
        QByteArray bytes;
        for (int i = 0; i < kLinhas; ++i)
            bytes += "id=" + QByteArray::number(i) + " n" + QByteArray::number(i) + "@x.com 11 9"
                     + QByteArray::number(1000000 + i) + "-2222;\n";
        gravarNaPastaDeTeste(QStringLiteral("longo.txt"), bytes);
    }
    TfrmExtrairArquivo *frm = novoAssistente({caminho});
    // "Parar" is pressed once the first counts of the file are shown: the
    // scan is then inside the file, whatever its kind.
    QElapsedTimer desdeParar;
    QTimer vigia;
    vigia.setInterval(0);
    connect(&vigia, &QTimer::timeout, this, [&] {
        // desdeParar doubles as the pressed flag, since it is invalid until started. The first
        // non-empty count line means the scan is inside the file.
        if (!desdeParar.isValid() && !frm->lbStatus2->text().isEmpty()) {
            desdeParar.start();
            QTest::mouseClick(frm->btnCancelarExtracao, Qt::LeftButton);
        }
    });
    vigia.start();
    m->aoAbrir([&](TfrmMsg *msg) {
        // The stop was seen within about a second of the click.
        QVERIFY2(desdeParar.elapsed() < 1000, qPrintable(QString::number(desdeParar.elapsed())));
        msg->done(1);
    });
    m->clicar(QStringLiteral("btnOk"));
    // toLatin1 turns the row's object name back into the char pointer extrair takes; id= and the
    // semicolon fill the keyword and marker fields.
    extrair(frm, escolha.toLatin1().constData(), QStringLiteral("id="), QStringLiteral(";"));
    vigia.stop();
    QVERIFY(desdeParar.isValid());
    QCOMPARE(textosVistos(), (QStringList{mensagem, "O processamento terminou"}));
    // Some results, but fewer than one per line, show that the scan stopped partway.
    QVERIFY2(frm->lista().tamanho() > 0 && frm->lista().tamanho() < kLinhas,
             qPrintable(QString::number(frm->lista().tamanho())));
}

void TstExtrairArquivo::contendoVazioFicaNoCartao2()
{
    TfrmExtrairArquivo *frm = novoAssistente({gravarNaPastaDeTeste("c.txt", "Fone: 1111\nFone: 2222\n")});
    m->clicar(QStringLiteral("btnOk"));
    // An empty keyword yields no results. The run ends with its message, but the wizard stays on
    // the second card with progress shown instead of moving to the results.
    extrair(frm, "rdbTextoContendo2", QString());
    QCOMPARE(textosVistos(), QStringList{"O processamento terminou"});
    QCOMPARE(frm->lista().tamanho(), 0);
    QCOMPARE(frm->CardPanel1->currentIndex(), 1);
    QVERIFY(frm->pnProgress->isVisible());
    // The same file with a keyword does give results.
    m->clicar(QStringLiteral("btnOk"));
    frm->edtContendo2->setText(QStringLiteral("Fone: "));
    // The wizard is already on the second card, so the button is pressed directly rather than
    // through extrair, which would press Próximo first.
    QTest::mouseClick(frm->btnExtrairDados, Qt::LeftButton);
    QCOMPARE(frm->lista().ordenadas(), (QStringList{"1111", "2222"}));
    QCOMPARE(frm->CardPanel1->currentIndex(), 2);
}

void TstExtrairArquivo::listaVaziaTerminaLogo()
{
    TfrmExtrairArquivo *frm = novoAssistente();
    // With no files listed, the progress panel starts hidden. The run then ends at once with the
    // end message, keeping the second card and hiding Parar.
    QVERIFY(frm->pnProgress->isHidden());
    m->clicar(QStringLiteral("btnOk"));
    extrair(frm, "rdbEmails2");
    QCOMPARE(textosVistos(), QStringList{"O processamento terminou"});
    QCOMPARE(frm->CardPanel1->currentIndex(), 1);
    QVERIFY(frm->btnCancelarExtracao->isHidden());
}

void TstExtrairArquivo::mesmoEnderecoEmCaixasDiferentes()
{
    TfrmExtrairArquivo *frm = novoAssistente({gravarNaPastaDeTeste("m1.txt", "Fale com ANA@X.COM.BR hoje"),
                                              gravarNaPastaDeTeste("m2.txt", "ou com ana@x.com.br e bia@y.com")});
    m->clicar(QStringLiteral("btnOk"));
    extrair(frm, "rdbEmails2");
    QCOMPARE(frm->lbTotalRegistros->text(), QStringLiteral("Total de registros: 2"));
    QCOMPARE(frm->lbStatus3->text(), QStringLiteral("Não repetidos: 2"));
    QCOMPARE(frm->lista().ordenadas(), (QStringList{"ANA@X.COM.BR", "bia@y.com"}));
}

void TstExtrairArquivo::documentosDeEscritorio()
{
    // Spreadsheets, documents and PDF made by an office suite, harvested as
    // the wizard runs them.
    QStringList arquivos;
    // Seven fixture files from the folder named by VASPIRA_FIXTURES, one for each spreadsheet,
    // document and PDF format.
    for (const char *nome : {"planilha.xlsx", "planilha.xls", "planilha.ods", "documento.docx", "documento.odt",
                             "documento.doc", "documento.pdf"})
        arquivos << QStringLiteral(VASPIRA_FIXTURES "/documentos/") + QLatin1String(nome);
    TfrmExtrairArquivo *frm = novoAssistente(arquivos);
    m->clicar(QStringLiteral("btnOk"));
    extrair(frm, "rdbEmails2");
    // Only the end message appears, so none of the seven files was reported unreadable.
    QCOMPARE(textosVistos(), QStringList{"O processamento terminou"});
    QCOMPARE(frm->lista().ordenadas(), (QStringList{"ana@exemplo.com.br", "bia@exemplo.com.br", "cid@exemplo.com",
                                                    "contato@empresa.com.br"}));
}

void TstExtrairArquivo::totalComSeparadorDeMilhar()
{
    QByteArray bytes;
    // Gives 1234 distinct pieces, pessoa0 to pessoa1233.
    for (int i = 0; i < 1234; ++i)
        bytes += "Nome: pessoa" + QByteArray::number(i) + ";\r\n";
    TfrmExtrairArquivo *frm = novoAssistente({gravarNaPastaDeTeste("milhar.txt", bytes)});
    m->clicar(QStringLiteral("btnOk"));
    extrair(frm, "rdbTextoEntre2", QStringLiteral("Nome:"), QStringLiteral(";"));
    // The total groups thousands with a dot and the unique count does not, so 1.234 stands against
    // 1234.
    QCOMPARE(frm->lbTotalRegistros->text(), QStringLiteral("Total de registros: 1.234"));
    QCOMPARE(frm->lbStatus3->text(), QStringLiteral("Não repetidos: 1234"));
}

void TstExtrairArquivo::exibirCopiarESalvar()
{
    TfrmExtrairArquivo *frm = novoAssistente({gravarNaPastaDeTeste("s1.txt", "Nome: caju;Nome: Banana;\nNome: abacaxi;"),
                                              gravarNaPastaDeTeste("s2.txt", "Nome: banana;Nome: Ácido;")});
    m->clicar(QStringLiteral("btnOk"));
    extrair(frm, "rdbTextoEntre2", QStringLiteral("Nome:"), QStringLiteral(";"));
    QCOMPARE(frm->CardPanel1->currentIndex(), 2);
    // Neither choice is made on arrival, so nothing is shown or saved until one is clicked.
    QVERIFY(!frm->rdbExibir->isChecked() && !frm->rdbSalvar->isChecked());
    QVERIFY(frm->pnExibir->isHidden());

    frm->rdbExibir->click();
    QVERIFY(frm->pnExibir->isVisible());
    // Results are sorted regardless of case or accent, with Ácido between abacaxi and Banana.
    // banana from s2.txt folds into the Banana found first in s1.txt. Every line, the last one
    // too, ends with a line break.
    const QString exibido = QStringLiteral("abacaxi\nÁcido\nBanana\ncaju\n");
    QCOMPARE(frm->mmoDados->toPlainText(), exibido);
    m->deixarFecharSozinha();
    // Copiar puts the shown text on the clipboard and confirms with a message.
    QTest::mouseClick(frm->SpeedButton1, Qt::LeftButton);
    QCOMPARE(m->vistas.last().texto, QStringLiteral("Dados copiados"));
    QCOMPARE(QGuiApplication::clipboard()->text(), exibido);

    const QString pasta = pastaDeTeste() + QStringLiteral("export");
    // The folder is emptied first so that exactly one saved file can be counted.
    QDir(pasta).removeRecursively();
    // Clicking Salvar writes at once, with no file dialog, into the export folder under the test
    // folder.
    frm->rdbSalvar->click();
    const QStringList salvos = QDir(pasta).entryList(QDir::Files);
    QCOMPARE(salvos.size(), 1);
    // The name is the time of saving: a four-digit year, month and day, then six digits of hour,
    // minute and second.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d-\\d{6}\\.txt$")).match(salvos[0]).hasMatch(),
             qPrintable(salvos[0]));
    // The saved file holds the same lines in UTF-8 with CR LF endings.
    QCOMPARE(conteudoDe(pasta + QLatin1Char('/') + salvos[0]),
             QByteArray("abacaxi\r\n\xC3\x81" "cido\r\nBanana\r\ncaju\r\n"));
    // Saving opens the folder, and abrirUrl catches that here.
    QCOMPARE(urlsAbertas, QList<QUrl>{QUrl::fromLocalFile(pasta)});
    // temporariosEm must find no leftover temporary files once the save is done.
    QVERIFY(temporariosEm(pasta).isEmpty());
    // The panel stays once shown.
    QVERIFY(frm->pnExibir->isVisible());

    // CriarNomeArquivoData is static and pads every field with zeros, so 14 hours, 25 minutes and
    // 7 seconds become 142507.
    QCOMPARE(TfrmExtrairArquivo::CriarNomeArquivoData(QDateTime(QDate(2024, 3, 5), QTime(14, 25, 7))),
             QStringLiteral("2024-03-05-142507.txt"));
}

void TstExtrairArquivo::arquivosIlegiveisSaoListados()
{
    // i2.txt is deleted and i4.txt made a folder only after they are listed, so only the run finds
    // them unreadable; i3.xlsx is not a valid spreadsheet.
    const QString bom = gravarNaPastaDeTeste("i1.txt", "ana@x.com");
    const QString sumiu = gravarNaPastaDeTeste("i2.txt", "perdido@x.com");
    const QString planilha = gravarNaPastaDeTeste("i3.xlsx", "PK\x03\x04 cid@z.com");
    const QString pasta = pastaDeTeste() + QStringLiteral("i4.txt");
    const QString outro = gravarNaPastaDeTeste("relatorios.docs/i5.txt", "bia@y.com");
    TfrmExtrairArquivo *frm = novoAssistente({bom, sumiu, planilha, pasta, outro});
    // Gone, or a folder by that name, after it was listed.
    QFile::remove(sumiu);
    QDir().mkpath(pasta);
    // Two answers, one for each of the two messages: the end of the run, then the report.
    m->clicar(QStringLiteral("btnOk"));
    m->clicar(QStringLiteral("btnOk"));
    extrair(frm, "rdbEmails2");
    QCOMPARE(m->vistas.size(), 2);
    QCOMPARE(m->vistas[0].texto, QStringLiteral("O processamento terminou"));
    QCOMPARE(m->vistas[1].tipo, 3);
    // The report names each unreadable path with its reason, one per line in list order, with no
    // break after the last.
    QCOMPARE(m->vistas[1].texto, QStringLiteral("Alguns arquivos não puderam ser lidos:\n")
                                     + sumiu + QStringLiteral(": o arquivo não existe\n") + planilha
                                     + QStringLiteral(": arquivo danificado\n")
                                     + pasta + QStringLiteral(": o caminho é uma pasta"));
    // The readable files' results stay, the text file under ".docs" included.
    QCOMPARE(frm->lista().ordenadas(), (QStringList{"ana@x.com", "bia@y.com"}));
    QCOMPARE(frm->CardPanel1->currentIndex(), 2);
}

void TstExtrairArquivo::fecharDuranteExecucao()
{
    QByteArray bytes;
    // 200000 lines keep the first file busy long enough for Fechar to be pressed mid-run.
    for (int i = 0; i < 200000; ++i)
        bytes += "Nome: p" + QByteArray::number(i) + ";\n";
    TfrmExtrairArquivo *frm = novoAssistente({gravarNaPastaDeTeste("f1.txt", bytes), gravarNaPastaDeTeste("f2.txt", "Nome: outro;")});
    QPointer<TfrmExtrairArquivo> ref(frm);
    bool fechou = false;
    QTimer vigia;
    vigia.setInterval(0);
    connect(&vigia, &QTimer::timeout, this, [&] {
        // ref guards against the wizard already being gone. The press happens once, as soon as a
        // count appears.
        if (!fechou && ref && !ref->lbStatus2->text().isEmpty()) {
            fechou = true;
            QTest::mouseClick(ref->btnCancelar, Qt::LeftButton);
            // Still alive while its run is on the stack, but out of sight.
            QVERIFY(ref);
            QVERIFY(!ref->isVisible());
        }
    });
    vigia.start();
    extrair(frm, "rdbTextoEntre2", QStringLiteral("Nome:"), QStringLiteral(";"));
    vigia.stop();
    QVERIFY(fechou);
    // The run stopped and showed nothing for a window the user closed.
    QCOMPARE(m->vistas.size(), 0);
    // QTRY_VERIFY lets events run until the pointer clears, so deletion can wait until the run has
    // unwound; after that no subwindow is left.
    QTRY_VERIFY(!ref);
    QVERIFY(principal->mdiArea->subWindowList().isEmpty());
}

void TstExtrairArquivo::extrairRecusadoDuranteExecucao()
{
    TfrmExtrairArquivo *frm = novoAssistente({gravarNaPastaDeTeste("r1.txt", "a@x.com"), gravarNaPastaDeTeste("r2.txt", "b@x.com")});
    bool tentou = false;
    // The zero timer fires inside the run's event processing, so the run is still going when this
    // checks the wizard.
    QTimer::singleShot(0, this, [&] {
        tentou = true;
        QVERIFY(frm->estaExecutando());
        QVERIFY(!frm->btnExtrairDados->isEnabled());
        // Called directly, as a click would: it returns at once and the run
        // keeps its list.
        frm->btnExtrairDadosClick();
    });
    m->clicar(QStringLiteral("btnOk"));
    extrair(frm, "rdbEmails2");
    QVERIFY(tentou);
    // The refused call added no run and no message of its own: there is one end message, and both
    // files' addresses are kept.
    QCOMPARE(textosVistos(), QStringList{"O processamento terminou"});
    QCOMPARE(frm->lista().ordenadas(), (QStringList{"a@x.com", "b@x.com"}));
    // The button is enabled again once the run ends.
    QVERIFY(frm->btnExtrairDados->isEnabled());
}

VASPIRA_GUI_TEST_MAIN(TstExtrairArquivo)
#include "tst_extrairArquivo.moc"
