/*
 * Drives the notes window through the main window as a user would, checking the text shown on
 * first opening, saving and reopening, the question asked on close, searching by displayed line,
 * inserting the date and time, a failed save, and the notice about recovered notes. Before each
 * test, init deletes notes.txt and builds a fresh, visible main window plus a MotoristaMensagens,
 * and cleanup frees both, so no test sees another test's file or windows. Answers to message boxes
 * are queued with m->clicar or m->tecla before the action that shows them, and each message shown
 * is recorded in m->vistas for later checks. Tests that leave an edited window open reset gEditou
 * before ending.
 */
#include "app/janelas.h"
#include "app/unFrmPrincipal.h"
#include "dialogs/unFrmMsg.h"
#include "notes/unFrmNotes.h"
#include "storage/arquivoTexto.h"
#include "support/mainGui.h"
#include "support/motoristaMensagens.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QToolButton>

class TstNotes : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void primeiraAberturaMostraSeteLinhas();
    void salvarEReabrir_data();
    void salvarEReabrir();
    void caixaEmBrancoNaoSalva();
    void alteracoesPerguntamAoFechar_data();
    void alteracoesPerguntamAoFechar();
    void fecharDeNovoDuranteAPergunta();
    void buscaPorLinhasExibidas();
    void dataEHoraNaLinhaSeguinte();
    void falhaAoGravarMantemTexto_data();
    void falhaAoGravarMantemTexto();
    void fecharSistemaComNotasAlteradas();
    void notasRecuperadasSaoAvisadas();

private:
    TfrmNotes *abrir();
    QByteArray conteudoDoArquivo() const;
    QString notasTxt() const { return pastaDeTeste() + "notes.txt"; }

    // principal and m are created in init and released in cleanup, so each test gets its own pair.
    TfrmPrincipal *principal = nullptr;
    MotoristaMensagens *m = nullptr;
};

void TstNotes::init()
{
    // Removing the file first makes each test start from the built-in text of a first opening
    // unless the test writes its own file.
    QFile::remove(notasTxt());
    principal = new TfrmPrincipal;
    principal->resize(1000, 800);
    principal->show();
    // Answers queued with clicar are used in order by the messages that follow, as the shutdown
    // test shows with Ok and then Cancelar.
    m = new MotoristaMensagens;
}

void TstNotes::cleanup()
{
    delete principal;
    MotoristaMensagens::encerrar(m);
}

TfrmNotes *TstNotes::abrir()
{
    // The window is opened through the main window's toolbar button, and janelas().frmNotes then
    // holds it, or null if none opened.
    QTest::mouseClick(principal->findChild<QToolButton *>("btnNotes"), Qt::LeftButton);
    TfrmNotes *notas = janelas().frmNotes;
    // If the window never becomes exposed, this returns null, so a caller can fail on it instead
    // of using a hidden window.
    if (notas && !QTest::qWaitForWindowExposed(notas))
        return nullptr;
    return notas;
}

QByteArray TstNotes::conteudoDoArquivo() const
{
    QFile f(notasTxt());
    // A missing file yields the marker "<sem arquivo>", so comparisons can tell "no file" apart
    // from an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sem arquivo>");
}

void TstNotes::primeiraAberturaMostraSeteLinhas()
{
    TfrmNotes *notas = abrir();
    QVERIFY(notas);
    // While the notes window is open, its button on the main window is disabled, and it is enabled
    // again after closing.
    QVERIFY(!principal->btnNotes->isEnabled());
    // With no notes.txt, the default text has seven lines, and lines keep their trailing spaces.
    const QStringList linhas = notas->mmoNotes->toPlainText().split(u'\n');
    QCOMPARE(linhas.size(), 7);
    QCOMPARE(linhas[0], QStringLiteral("Módulo de anotações para uso geral. Você pode usar estas anotações "));
    QCOMPARE(linhas[1], QStringLiteral("para "));
    QCOMPARE(linhas[3], QString());
    QCOMPARE(linhas[6], QStringLiteral("- Registrar qualquer informação que queira buscar posteriormente"));
    // Focus starts in the search box, not in the text.
    QVERIFY(notas->edtLocalizar->hasFocus());

    // Nothing changed: "&Fechar" closes without a question.
    QTest::mouseClick(notas->btnFechar, Qt::LeftButton);
    QTRY_VERIFY(!janelas().frmNotes);
    QVERIFY(principal->btnNotes->isEnabled());
    QCOMPARE(m->vistas.size(), 0);
}

void TstNotes::salvarEReabrir_data()
{
    QTest::addColumn<QByteArray>("anterior");
    QTest::addColumn<int>("codificacao");
    QTest::newRow("arquivo novo em UTF-8") << QByteArray() << int(Codificacao::Utf8);
    // The length 4 keeps the zero byte. A file with this mark is saved back as UTF-16 LE with the
    // mark, while a new file and a Windows-1252 file are both saved as UTF-8.
    QTest::newRow("arquivo com marca UTF-16")
        << QByteArray("\xFF\xFE" "a\0", 4) << int(Codificacao::Utf16LeBom);
    QTest::newRow("arquivo do Windows vira UTF-8") << QByteArray("ol\xE1") << int(Codificacao::Utf8);
}

void TstNotes::salvarEReabrir()
{
    QFETCH(QByteArray, anterior);
    QFETCH(int, codificacao);
    if (!anterior.isEmpty()) {
        QFile f(notasTxt());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // f is closed at the end of this block, before the window opens and reads the file.
        f.write(anterior);
    }
    TfrmNotes *notas = abrir();
    // A no-break space and a line separator are kept as typed.
    const QString texto = QStringLiteral("Reunião às 9h — ação “urgente”\u00A0já\nsegunda\u2028linha\n\núltima ");
    notas->mmoNotes->setPlainText(texto);
    // The answer is queued before the key press, because the "Salvo" message appears during that
    // press.
    m->clicar(QStringLiteral("btnOk"));
    // F4 in the text saves and closes the window, showing exactly one "Salvo" message.
    QTest::keyClick(notas->mmoNotes, Qt::Key_F4);
    QTRY_VERIFY(!janelas().frmNotes);
    QCOMPARE(m->vistas.size(), 1);
    QCOMPARE(m->vistas[0].texto, QStringLiteral("Salvo"));

    TextoDecodificado lido = decodificarTexto(conteudoDoArquivo());
    QCOMPARE(int(lido.codificacao), codificacao);
    // On disk each line feed becomes CR LF, while U+00A0 and U+2028 are written unchanged.
    QCOMPARE(lido.texto, QString(texto).replace(QStringLiteral("\n"), QStringLiteral("\r\n")));

    notas = abrir();
    // Reopening turns CR LF back into line feeds, so the text matches what was typed and the
    // window starts unedited.
    QCOMPARE(notas->textoDasNotas(), texto);
    QVERIFY(!notas->gEditou);
    QTest::mouseClick(notas->btnFechar, Qt::LeftButton);
    QTRY_VERIFY(!janelas().frmNotes);
}

void TstNotes::caixaEmBrancoNaoSalva()
{
    {
        QFile f(notasTxt());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("notas antigas");
    }
    TfrmNotes *notas = abrir();
    // The text holds only blanks, tabs and breaks, so OK closes the window with no message and no
    // write, and the old file stays as it was.
    notas->mmoNotes->setPlainText(QStringLiteral("  \n\t\n "));
    QTest::mouseClick(notas->btnOk, Qt::LeftButton);
    QTRY_VERIFY(!janelas().frmNotes);
    QCOMPARE(m->vistas.size(), 0);
    QCOMPARE(conteudoDoArquivo(), QByteArray("notas antigas"));
}

void TstNotes::alteracoesPerguntamAoFechar_data()
{
    QTest::addColumn<QString>("como");
    QTest::newRow("Esc") << "esc";
    QTest::newRow("Fechar") << "fechar";
    QTest::newRow("caixa de fechar da janela") << "titulo";
}

void TstNotes::alteracoesPerguntamAoFechar()
{
    QFETCH(QString, como);
    TfrmNotes *notas = abrir();
    // Typing one character marks the notes as edited, and that is what makes closing ask first.
    QTest::keyClicks(notas->mmoNotes, QStringLiteral("x"));
    QVERIFY(notas->gEditou);
    // The row picks one of the three ways to close, and each one must raise the same question.
    auto fechar = [&] {
        if (como == u"esc")
            QTest::keyClick(notas->mmoNotes, Qt::Key_Escape);
        else if (como == u"fechar")
            QTest::mouseClick(notas->btnFechar, Qt::LeftButton);
        else
            qobject_cast<QMdiSubWindow *>(notas->parentWidget())->close();
    };

    // Cancelar on the question keeps the window open.
    m->clicar(QStringLiteral("btnCancelar"));
    fechar();
    QCOMPARE(m->vistas.last().texto, QStringLiteral("Houve alterações. Fechar sem salvar?"));
    QVERIFY(janelas().frmNotes);

    // Escape on the question also keeps the window.
    m->tecla(Qt::Key_Escape);
    fechar();
    QVERIFY(janelas().frmNotes);

    // Ok means close without saving, so the window goes and no file is written.
    m->clicar(QStringLiteral("btnOk"));
    fechar();
    QTRY_VERIFY(!janelas().frmNotes);
    QCOMPARE(conteudoDoArquivo(), QByteArray("<sem arquivo>"));
}

void TstNotes::fecharDeNovoDuranteAPergunta()
{
    // While "Houve alterações" waits for an answer, the window is asked to
    // close again (the question's own loop runs timers and clicks): the
    // second question is answered yes, then the first; the window goes once.
    QPointer<TfrmNotes> notas = abrir();
    QTest::keyClicks(notas->mmoNotes, QStringLiteral("x"));
    m->aoAbrir([&](TfrmMsg *pergunta) {
        fecharJanelaFilha(notas);
        QTest::mouseClick(pergunta->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
    });
    // This queued answer goes to the second question, raised inside the callback, and the callback
    // itself clicks Ok on the first.
    m->clicar(QStringLiteral("btnOk"));
    QTest::mouseClick(notas->btnFechar, Qt::LeftButton);
    // notas is a QPointer, so it becomes null once the window is deleted, and this waits for that
    // moment. Exactly two questions were shown.
    QTRY_VERIFY(!notas);
    QVERIFY(!janelas().frmNotes);
    QCOMPARE(m->vistas.size(), 2);
}

void TstNotes::buscaPorLinhasExibidas()
{
    TfrmNotes *notas = abrir();
    notas->mmoNotes->setPlainText(QStringLiteral("um\nxx ABC yy\ntrês\nquatro\ncinco abc\nseis"));
    notas->edtLocalizar->setText(QStringLiteral("abc"));
    QTest::keyClick(notas->edtLocalizar, Qt::Key_Return);
    QCOMPARE(notas->lstLinha->count(), 2);
    QCOMPARE(notas->lstLinha->item(0)->text(), QStringLiteral("2"));
    QCOMPARE(notas->lstLinha->item(1)->text(), QStringLiteral("5"));
    QCOMPARE(notas->mmoNotes->textCursor().selectedText(), QStringLiteral("ABC"));
    // 6 is "um\n" (3) plus "xx " (3).
    QCOMPARE(notas->mmoNotes->textCursor().selectionStart(), 6);
    QVERIFY(notas->mmoNotes->hasFocus());

    QTest::mouseClick(notas->btnNext, Qt::LeftButton);
    // 31 is the first four lines with their breaks (3 + 10 + 5 + 7 = 25) plus "cinco " (6).
    QCOMPARE(notas->mmoNotes->textCursor().selectionStart(), 31);
    QTest::mouseClick(notas->btnNext, Qt::LeftButton);
    // Next at the last match stays there rather than wrapping to the first.
    QCOMPARE(notas->mmoNotes->textCursor().selectionStart(), 31);

    // A long paragraph wraps: its second display line has its own number.
    notas->mmoNotes->setPlainText(QString(400, u'a') + QStringLiteral(" alvo"));
    notas->edtLocalizar->setText(QStringLiteral("alvo"));
    QTest::keyClick(notas->edtLocalizar, Qt::Key_Return);
    QCOMPARE(notas->lstLinha->count(), 1);
    // The number depends on the window width set in init, so only a value above 1 is required.
    QVERIFY(notas->lstLinha->item(0)->text().toInt() > 1);
    QCOMPARE(notas->mmoNotes->textCursor().selectedText(), QStringLiteral("alvo"));

    // Nothing found: the list is empty and the selection stays.
    notas->edtLocalizar->setText(QStringLiteral("zzz"));
    QTest::keyClick(notas->edtLocalizar, Qt::Key_Return);
    QCOMPARE(notas->lstLinha->count(), 0);
    QCOMPARE(notas->mmoNotes->textCursor().selectedText(), QStringLiteral("alvo"));
    // setPlainText marked the window as edited, so the flag is cleared to leave no pending edits
    // for cleanup.
    notas->gEditou = false;
}

void TstNotes::dataEHoraNaLinhaSeguinte()
{
    TfrmNotes *notas = abrir();
    notas->mmoNotes->setPlainText(QStringLiteral("linha 1\nlinha 2\nlinha 3\nlinha 4"));
    // The cursor is placed at the end of block 2, "linha 3".
    QTextCursor c(notas->mmoNotes->document()->findBlockByNumber(2));
    c.movePosition(QTextCursor::EndOfBlock);
    notas->mmoNotes->setTextCursor(c);
    // The date and time go on a new line after the cursor's line, followed by an empty line, so
    // "linha 4" moves from index 3 to 5.
    QTest::mouseClick(notas->btnDataHora, Qt::LeftButton);

    const QStringList linhas = notas->mmoNotes->toPlainText().split(u'\n');
    QCOMPARE(linhas.size(), 6);
    // The pattern is two digits, two digits and four digits separated by slashes, then three
    // two-digit fields separated by colons.
    static const QRegularExpression formato(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"));
    QVERIFY2(formato.match(linhas[3]).hasMatch(), qPrintable(linhas[3]));
    QCOMPARE(linhas[4], QString());
    QCOMPARE(linhas[5], QStringLiteral("linha 4"));
    QCOMPARE(notas->mmoNotes->textCursor().selectedText(), QStringLiteral("linha 2"));
    QVERIFY(notas->mmoNotes->hasFocus());
    notas->gEditou = false;
}

void TstNotes::falhaAoGravarMantemTexto_data()
{
    // A click arrives through the event dispatch; a call of click() emits the
    // signal directly, where nothing but the handler itself can catch.
    QTest::addColumn<bool>("direto");
    QTest::newRow("clique do mouse") << false;
    QTest::newRow("sinal direto") << true;
}

void TstNotes::falhaAoGravarMantemTexto()
{
    QFETCH(bool, direto);
    TfrmNotes *notas = abrir();
    // A folder where the file should be: it cannot be replaced.
    QVERIFY(QDir().mkpath(notasTxt()));
    notas->mmoNotes->setPlainText(QStringLiteral("não perder isto"));
    // The error message is answered in advance. It must be of type 2, and the window keeps both
    // its text and its edited state.
    m->clicar(QStringLiteral("btnOk"));
    if (direto)
        notas->btnOk->click();
    else
        QTest::mouseClick(notas->btnOk, Qt::LeftButton);
    QCOMPARE(m->vistas.size(), 1);
    QCOMPARE(m->vistas[0].tipo, 2);
    QCOMPARE(m->vistas[0].texto, "Não foi possível salvar o arquivo " + notasTxt() + ": o caminho é uma pasta");
    QVERIFY(janelas().frmNotes);
    QCOMPARE(notas->mmoNotes->toPlainText(), QStringLiteral("não perder isto"));
    QVERIFY(notas->gEditou);
    // The folder is removed so that later tests can create notes.txt again.
    QDir(notasTxt()).removeRecursively();
    notas->gEditou = false;
}

void TstNotes::fecharSistemaComNotasAlteradas()
{
    TfrmNotes *notas = abrir();
    QTest::keyClicks(notas->mmoNotes, QStringLiteral("x"));
    m->clicar(QStringLiteral("btnOk"));       // "Fechar o sistema?" yes
    m->clicar(QStringLiteral("btnCancelar")); // "Houve alterações..." no
    // Refusing to lose the notes cancels the whole shutdown: the main window stays visible and the
    // notes window stays open.
    principal->close();
    QCOMPARE(m->vistas.size(), 2);
    QCOMPARE(m->vistas[1].texto, QStringLiteral("Houve alterações. Fechar sem salvar?"));
    QVERIFY(principal->isVisible());
    QVERIFY(janelas().frmNotes);
    notas->gEditou = false;
}

// The text of an interrupted save, kept at start-up, is pointed out to the
// user; a start with nothing kept says nothing.
void TstNotes::notasRecuperadasSaoAvisadas()
{
    avisarNotasRecuperadas({});
    QCOMPARE(m->vistas.size(), 0);
    const QString recuperado = pastaDeTeste() + QStringLiteral("notes.txt.recuperado");
    m->clicar(QStringLiteral("btnOk"));
    // The message ends with the path of the kept file after its fixed text.
    avisarNotasRecuperadas({recuperado});
    QCOMPARE(m->vistas.size(), 1);
    QCOMPARE(m->vistas[0].texto, QStringLiteral("Uma gravação das notas foi interrompida. O texto que estava sendo "
                                                "gravado foi guardado em:\n") + recuperado);
}

// The generated moc file included after this line is needed because the Q_OBJECT class is declared
// in this source file.
VASPIRA_GUI_TEST_MAIN(TstNotes)
#include "tst_notes.moc"
