/*
 * Tests MemoDeLinhas, a QPlainTextEdit subclass that stores many lines in each paragraph. Each
 * test gets a fresh box from init, and cleanup deletes it. The tests check that text set through
 * definirTexto or definirLinhas reads back with every line break as "\n" and with the right line
 * count, and that editing, scrolling, copy, paste, undo and triple-click selection all work by
 * lines the way Qt's own box does. linhasNumeradas builds the sample text, and its lengths give
 * cursor positions at line starts. mostrar puts a widget on screen, which any test that needs real
 * geometry must do first.
 */
#include "dialogs/memoDeLinhas.h"
#include "support/mainGui.h"

#include <QClipboard>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>

// The results box holds many lines per paragraph; everything the user and
// the windows see must still go by lines, as Qt's own plain-text box does.
class TstMemoDeLinhas : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void textoLidoDeVolta_data();
    void textoLidoDeVolta();
    void linhasQueContemQuebras();
    void edicaoPorLinhas();
    void rolagemComoAdoQt();
    void copiarAtravessaParagrafos();
    void colarEDesfazer();
    void triploCliqueSelecionaALinha();
    void acrescentarLinha_data();
    void acrescentarLinha();

private:
    static QString linhasNumeradas(int n, const QString &quebra = QStringLiteral("\n"));
    void mostrar(QPlainTextEdit *e);

    // Owned by the test object: created in init, deleted in cleanup, and null between tests.
    MemoDeLinhas *memo = nullptr;
};

void TstMemoDeLinhas::init()
{
    memo = new MemoDeLinhas;
}

void TstMemoDeLinhas::cleanup()
{
    delete memo;
    memo = nullptr;
}

QString TstMemoDeLinhas::linhasNumeradas(int n, const QString &quebra)
{
    QString t;
    for (int i = 1; i <= n; ++i)
        t += QStringLiteral("linha %1").arg(i) + quebra;
    return t;
}

// Key presses, scroll ranges and cursorRect need a laid-out, exposed window, so this waits for the
// window to be exposed before returning.
void TstMemoDeLinhas::mostrar(QPlainTextEdit *e)
{
    e->resize(400, 300);
    e->show();
    QVERIFY(QTest::qWaitForWindowExposed(e));
}

void TstMemoDeLinhas::textoLidoDeVolta_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("lido");
    QTest::addColumn<int>("linhas");

    QTest::newRow("vazio") << QString() << QString() << 0;
    QTest::newRow("uma linha sem quebra") << "a" << "a" << 1;
    // A closing newline does not count as one more line.
    QTest::newRow("uma linha com quebra") << "a\n" << "a\n" << 1;
    QTest::newRow("linha vazia no meio") << "a\n\nb\n" << "a\n\nb\n" << 3;
    // Both CR LF and a lone CR read back as a single "\n".
    QTest::newRow("CR LF e CR") << "a\r\nb\rc\r\n" << "a\nb\nc\n" << 3;
    QTest::newRow("um parágrafo exato") << linhasNumeradas(64) << linhasNumeradas(64) << 64;
    QTest::newRow("muitos parágrafos, sem quebra no fim")
        << linhasNumeradas(1000).chopped(1) << linhasNumeradas(1000).chopped(1) << 1000;
    QTest::newRow("muitos parágrafos em CR LF")
        << linhasNumeradas(1000, QStringLiteral("\r\n")) << linhasNumeradas(1000) << 1000;
    // U+2029 and U+2028 both read back as "\n", and no newline is added at the end.
    QTest::newRow("separadores Unicode")
        << QStringLiteral("a\u2029b\u2028c") << "a\nb\nc" << 3;
}

void TstMemoDeLinhas::textoLidoDeVolta()
{
    QFETCH(QString, texto);
    QFETCH(QString, lido);
    QFETCH(int, linhas);

    memo->definirTexto(texto);
    QCOMPARE(memo->toPlainText(), lido);
    QCOMPARE(memo->contarLinhas(), linhas);
    // The reason for the box: a paragraph per many lines, not per line.
    QVERIFY(memo->document()->blockCount() <= linhas / MemoDeLinhas::linhasPorParagrafo + 2);
}

void TstMemoDeLinhas::linhasQueContemQuebras()
{
    // A piece taken between markers may span lines.
    memo->definirLinhas({QStringLiteral("a"), QStringLiteral("b\r\nc"), QStringLiteral("d\re")});
    // A CR LF or lone CR inside a piece splits it into separate lines, and every line comes out
    // ended by "\n".
    QCOMPARE(memo->toPlainText(), QStringLiteral("a\nb\nc\nd\ne\n"));
    QCOMPARE(memo->contarLinhas(), 5);
    // An empty list clears the box to zero lines.
    memo->definirLinhas({});
    QCOMPARE(memo->toPlainText(), QString());
    QCOMPARE(memo->contarLinhas(), 0);
}

void TstMemoDeLinhas::edicaoPorLinhas()
{
    mostrar(memo);
    memo->definirTexto(linhasNumeradas(200));
    memo->setFocus();

    // Down 99 times: the start of line 100, in the second paragraph.
    QTextCursor c = memo->textCursor();
    c.movePosition(QTextCursor::Start);
    memo->setTextCursor(c);
    for (int i = 0; i < 99; ++i)
        QTest::keyClick(memo, Qt::Key_Down);
    QCOMPARE(memo->textCursor().position(), static_cast<int>(linhasNumeradas(99).size()));
    QTest::keyClick(memo, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(memo->textCursor().selectedText(), QStringLiteral("linha 100"));

    // Backspace at the start of a line joins it to the one above.
    QTest::keyClick(memo, Qt::Key_Home);
    QTest::keyClick(memo, Qt::Key_Backspace);
    QCOMPARE(memo->contarLinhas(), 199);
    QVERIFY(memo->toPlainText().contains(QStringLiteral("linha 99linha 100\nlinha 101\n")));
    // Return and then Shift+Return each add one line, taking 199 to 201. Shift+Return must also
    // read back as "\n", as the next check shows.
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("nova"));
    QTest::keyClick(memo, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(memo->contarLinhas(), 201);
    QVERIFY(memo->toPlainText().contains(QStringLiteral("linha 99\nnova\nlinha 100\nlinha 101\n")));

    // Emptied by deleting everything.
    memo->selectAll();
    // Deleting everything leaves 0 lines, the same as the empty text row.
    QTest::keyClick(memo, Qt::Key_Delete);
    QCOMPARE(memo->contarLinhas(), 0);
}

void TstMemoDeLinhas::rolagemComoAdoQt()
{
    // The same text in Qt's own box, a paragraph per line: the scroll bars
    // must agree without the user scrolling through the text first.
    QPlainTextEdit qt;
    // With NoWrap, each line is one row in the reference box, so its scroll range is counted in
    // lines.
    qt.setLineWrapMode(QPlainTextEdit::NoWrap);
    mostrar(&qt);
    mostrar(memo);
    const QString texto = linhasNumeradas(5000);
    qt.setPlainText(texto);
    memo->definirTexto(texto);
    // Lets the layout update the scroll ranges before they are read.
    QCoreApplication::processEvents();
    // Proves the reference scrolls by lines: 5000 lines minus the rows that fit in view.
    QVERIFY(qt.verticalScrollBar()->maximum() > 4900);
    QCOMPARE(memo->verticalScrollBar()->maximum(), qt.verticalScrollBar()->maximum());

    // Half way down by the bar shows the same line in both.
    for (QPlainTextEdit *e : {static_cast<QPlainTextEdit *>(&qt), static_cast<QPlainTextEdit *>(memo)})
        e->verticalScrollBar()->setValue(2500);
    QCoreApplication::processEvents();
    const QPoint canto(5, 5);
    // The same position under the top-left corner means both boxes show the same first line at bar
    // value 2500.
    QCOMPARE(memo->cursorForPosition(canto).position(), qt.cursorForPosition(canto).position());

    // Text that fits in view must bring the range back to 0.
    memo->definirTexto(QStringLiteral("a\n"));
    QCoreApplication::processEvents();
    QCOMPARE(memo->verticalScrollBar()->maximum(), 0);
}

void TstMemoDeLinhas::copiarAtravessaParagrafos()
{
    memo->definirTexto(linhasNumeradas(200));
    QTextCursor c(memo->document());
    c.setPosition(static_cast<int>(linhasNumeradas(61).size()));
    c.setPosition(static_cast<int>(linhasNumeradas(66).size()), QTextCursor::KeepAnchor);
    memo->setTextCursor(c);
    memo->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("linha 62\nlinha 63\nlinha 64\nlinha 65\nlinha 66\n"));

    memo->selectAll();
    memo->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), linhasNumeradas(200));
}

void TstMemoDeLinhas::colarEDesfazer()
{
    // Uses Qt's setPlainText rather than definirTexto; contarLinhas must still count 1 line.
    memo->setPlainText(QStringLiteral("antes\n"));
    QGuiApplication::clipboard()->setText(linhasNumeradas(300, QStringLiteral("\r\n")));
    memo->moveCursor(QTextCursor::End);
    memo->paste();
    QCOMPARE(memo->toPlainText(), QStringLiteral("antes\n") + linhasNumeradas(300));
    QCOMPARE(memo->contarLinhas(), 301);
    // The pasted 300 lines must be packed into a few paragraphs, not one paragraph per line.
    QVERIFY(memo->document()->blockCount() < 10);
    // A single undo must remove the whole paste.
    memo->undo();
    QCOMPARE(memo->toPlainText(), QStringLiteral("antes\n"));
    QCOMPARE(memo->contarLinhas(), 1);
}

void TstMemoDeLinhas::triploCliqueSelecionaALinha()
{
    mostrar(memo);
    memo->definirTexto(linhasNumeradas(200));
    QTextCursor c(memo->document());
    c.setPosition(static_cast<int>(linhasNumeradas(2).size()) + 2);
    const QPoint ponto = memo->cursorRect(c).center();
    QTest::mouseDClick(memo->viewport(), Qt::LeftButton, {}, ponto);
    // A double click followed quickly by a click counts as a triple click. The selection it makes
    // includes the line's closing "\n".
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, ponto);
    QCOMPARE(memo->textCursor().selection().toPlainText(), QStringLiteral("linha 3\n"));

    // Selecting the line must not scroll the view.
    QCOMPARE(memo->verticalScrollBar()->value(), 0);

    // A click later is a click.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    // The delay passed to this click keeps its event timestamp outside the double-click interval,
    // so this click only places the caret.
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, ponto, QApplication::doubleClickInterval() + 50);
    QVERIFY(!memo->textCursor().hasSelection());

    // Held on the third click and dragged, it takes whole lines, down or up.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTextCursor sexta(memo->document());
    sexta.setPosition(static_cast<int>(linhasNumeradas(5).size()) + 1);
    QTextCursor primeira(memo->document());
    primeira.setPosition(1);
    QTest::mouseDClick(memo->viewport(), Qt::LeftButton, {}, ponto);
    QTest::mousePress(memo->viewport(), Qt::LeftButton, {}, ponto);
    QTest::mouseMove(memo->viewport(), memo->cursorRect(sexta).center());
    QCOMPARE(memo->textCursor().selection().toPlainText(),
             QStringLiteral("linha 3\nlinha 4\nlinha 5\nlinha 6\n"));
    QTest::mouseMove(memo->viewport(), memo->cursorRect(primeira).center());
    QCOMPARE(memo->textCursor().selection().toPlainText(), QStringLiteral("linha 1\nlinha 2\nlinha 3\n"));
    QTest::mouseRelease(memo->viewport(), Qt::LeftButton, {}, memo->cursorRect(primeira).center());
    QCOMPARE(memo->textCursor().selection().toPlainText(), QStringLiteral("linha 1\nlinha 2\nlinha 3\n"));
}

void TstMemoDeLinhas::acrescentarLinha_data()
{
    QTest::addColumn<QString>("antes");
    QTest::addColumn<QString>("depois");

    // Appending to empty text gives one closed line, "x\n".
    QTest::newRow("vazio") << QString() << "x\n";
    QTest::newRow("última linha fechada") << "a\nb\n" << "a\nb\nx\n";
    // An open last line is closed first, so "x" starts a line of its own.
    QTest::newRow("última linha aberta") << "a\nb" << "a\nb\nx\n";
    QTest::newRow("fim de um parágrafo cheio") << linhasNumeradas(64) << linhasNumeradas(64) + "x\n";
}

void TstMemoDeLinhas::acrescentarLinha()
{
    QFETCH(QString, antes);
    QFETCH(QString, depois);

    memo->definirTexto(antes);
    memo->acrescentarLinha(QStringLiteral("x"));
    QCOMPARE(memo->toPlainText(), depois);
    // The line count must match the number of "\n" in the text.
    QCOMPARE(memo->contarLinhas(), static_cast<int>(depois.count(u'\n')));
    // After appending, the caret is left at the end of the text.
    QVERIFY(memo->textCursor().atEnd());
}

VASPIRA_GUI_TEST_MAIN(TstMemoDeLinhas)
#include "tst_memoDeLinhas.moc"
