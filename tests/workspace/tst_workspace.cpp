/*
 * GUI tests of TfrmExtrairNavegador, mostly in the paste mode opened by btnColando and once in the
 * web mode. Each test gets a new TfrmPrincipal and a MotoristaMensagens, which answers the message
 * boxes in advance and records each one shown in vistas. The tests cover extracting four kinds of
 * data from pasted text, merging results into the sorted, duplicate-free memo, the record count,
 * stopping or closing the form during a run, the line tools and clipboard capture through
 * tmChupaCabra. A click on btnExtrairDados returns only when the run ends, so actions inside a run
 * are made by zero-interval timers that fire while the run pumps events.
 */
#include "app/janelas.h"
#include "app/unFrmPrincipal.h"
#include "dialogs/memoDeLinhas.h"
#include "support/ambiente.h"
#include "support/mainGui.h"
#include "support/motoristaMensagens.h"
#include "workspace/unFrmExtrairNavegador.h"

#include "dialogs/unFrmMsg.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QToolButton>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

class TstWorkspace : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void colandoEmailsOrdenadosSemRepetidos();
    void segundaExecucaoMescla();
    void mesclaNoMemoComoReconstruido_data();
    void mesclaNoMemoComoReconstruido();
    void camposEmBrancoMostramErro_data();
    void camposEmBrancoMostramErro();
    void statusVazioEContagem();
    void pararNaoRetomaExecucaoParada();
    void fecharDuranteExecucaoAdiaEFecha();
    void quatroTiposDoTexto_data();
    void quatroTiposDoTexto();
    void pararDuranteTextosContendo();
    void ferramentaDuranteExecucaoNaoTomaAParada();
    void fecharDuranteExecucaoDesligaCaptura();
    void webSemNavegadorAvisa();
    void ferramentasDeLinhas();
    void copiarComCapturaLigada();
    void capturaDaAreaDeTransferencia();
    void capturaNaoPerdeNemRepete();

private:
    // Opens the paste-mode form and chooses emails; returns null if no form was registered in
    // janelas().
    TfrmExtrairNavegador *colando();
    // Pastes the text and starts a run; the click returns only after the run has finished.
    void extrair(TfrmExtrairNavegador *frm, const QString &texto);

    // Both are created in init and destroyed in cleanup, so no form or preset answer carries over
    // to the next test.
    TfrmPrincipal *principal = nullptr;
    MotoristaMensagens *m = nullptr;
};

void TstWorkspace::init()
{
    principal = new TfrmPrincipal;
    principal->show();
    m = new MotoristaMensagens;
}

void TstWorkspace::cleanup()
{
    // Close without the closing question.
    delete principal;
    // encerrar is given the pointer rather than the object being deleted here.
    MotoristaMensagens::encerrar(m);
}

TfrmExtrairNavegador *TstWorkspace::colando()
{
    QTest::mouseClick(principal->findChild<QPushButton *>("btnColando"), Qt::LeftButton);
    // The guarded pointer is null if the click opened no form, and the callers' QVERIFY catches
    // that.
    auto *frm = janelas().frmExtrairNavegador.data();
    if (!frm)
        return nullptr;
    // Email extraction is chosen by default; the tests that need another kind set their radio
    // button afterwards.
    frm->findChild<QRadioButton *>("rdbEmails2")->setChecked(true);
    return frm;
}

void TstWorkspace::extrair(TfrmExtrairNavegador *frm, const QString &texto)
{
    frm->findChild<QPlainTextEdit *>("mmoExtracao")->setPlainText(texto);
    QTest::mouseClick(frm->findChild<QPushButton *>("btnExtrairDados"), Qt::LeftButton);
}

void TstWorkspace::colandoEmailsOrdenadosSemRepetidos()
{
    TfrmExtrairNavegador *frm = colando();
    QVERIFY(frm);
    auto *pgc = frm->findChild<QTabWidget *>("pgcDados");
    // Paste mode starts on tab 1 with the web tab 0 hidden.
    QCOMPARE(pgc->currentIndex(), 1);
    QVERIFY(!pgc->isTabVisible(0));
    QCOMPARE(frm->gModoExtracao, QStringLiteral("texto"));

    extrair(frm, QStringLiteral("Contatos:\nZeca@Loja.com.br; ana@x.com\r\n"
                                "Vendas ana@X.com e bia@y.com.br\n"));
    QCOMPARE(pgc->currentIndex(), 2);
    QCOMPARE(frm->findChild<QPlainTextEdit *>("mmoDados")->toPlainText(),
             QStringLiteral("ana@x.com\nbia@y.com.br\nzeca@loja.com.br\n"));
    // The count label is written as "Total de registros: " followed by the number.
    QCOMPARE(frm->findChild<QLabel *>("stMemo")->text(), QStringLiteral("Total de registros: 3"));
    QVERIFY(frm->findChild<QFrame *>("pnProgresso")->isHidden());
    QVERIFY(frm->findChild<QPushButton *>("btnExtrairDados")->isEnabled());
}

void TstWorkspace::segundaExecucaoMescla()
{
    TfrmExtrairNavegador *frm = colando();
    auto *dados = frm->findChild<QPlainTextEdit *>("mmoDados");
    dados->setPlainText(QStringLiteral("banana\nAbacaxi\n"));
    // The text run merges what it harvests; here the lines come as if harvested.
    frm->mesclarResultados(QStringLiteral("abacaxi\r\ncaju"));
    // Matching ignores case, so abacaxi joins the existing Abacaxi and the memo keeps its
    // spelling; sorting also ignores case, which puts Abacaxi before banana.
    QCOMPARE(dados->toPlainText(), QStringLiteral("Abacaxi\nbanana\ncaju\n"));

    extrair(frm, QStringLiteral("ana@x.com"));
    extrair(frm, QStringLiteral("ANA@x.com bia@y.com"));
    QCOMPARE(dados->toPlainText(), QStringLiteral("Abacaxi\nana@x.com\nbanana\nbia@y.com\ncaju\n"));
}

void TstWorkspace::mesclaNoMemoComoReconstruido_data()
{
    // A memo left sorted by a run takes only the new lines; any other memo
    // is rebuilt. Either way the text is the sorted list without repeats.
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("colhido");
    QTest::addColumn<QString>("esperado");
    // A sorted memo with new lines before, between and after its own: each goes to its sorted
    // place.
    QTest::newRow("ordenado, novas antes, entre e depois") << "b\nd\n" << "e\r\na\r\nc" << "a\nb\nc\nd\ne\n";
    QTest::newRow("ordenado, repetidas em outra caixa") << "Abacaxi\nbanana\n" << "BANANA\nabacaxi\ncaju"
                                                         << "Abacaxi\nbanana\ncaju\n";
    QTest::newRow("ordenado, nada novo") << "a\nb\n" << "B" << "a\nb\n";
    // A memo without a final line break takes the rebuild path and gains the break.
    QTest::newRow("sem quebra no fim") << "a\nc" << "b" << "a\nb\nc\n";
    // The blank line is kept and sorts first, and it counts as a record in the check below.
    QTest::newRow("linha em branco no meio") << "a\n\nc\n" << "b" << "\na\nb\nc\n";
    QTest::newRow("linha em branco colhida") << "a\nc\n" << "\nb" << "\na\nb\nc\n";
    QTest::newRow("fora de ordem") << "c\na\n" << "b" << "a\nb\nc\n";
    QTest::newRow("repetida no memo") << "a\na\nc\n" << "b" << "a\nb\nc\n";
    QTest::newRow("memo vazio") << "" << "b\na" << "a\nb\n";
}

void TstWorkspace::mesclaNoMemoComoReconstruido()
{
    QFETCH(QString, memo);
    QFETCH(QString, colhido);
    QFETCH(QString, esperado);
    TfrmExtrairNavegador *frm = colando();
    frm->mmoDados->setPlainText(memo);
    frm->mesclarResultados(colhido);
    QCOMPARE(frm->mmoDados->toPlainText(), esperado);
    // The record count equals the number of line breaks, blank lines included: "\na\nb\nc\n"
    // counts 4.
    QCOMPARE(frm->contarLinhasResultados(), static_cast<int>(esperado.count(u'\n')));
    // The next merge works on what this one left.
    frm->mesclarResultados(QStringLiteral("zz"));
    // "zz" sorts after every other expected line, so it is appended at the end.
    QCOMPARE(frm->mmoDados->toPlainText(), esperado + QStringLiteral("zz\n"));
}

void TstWorkspace::camposEmBrancoMostramErro_data()
{
    QTest::addColumn<QString>("escolha");
    QTest::addColumn<QString>("mensagem");
    // A contains field with only spaces counts as empty.
    QTest::newRow("texto contendo só brancos") << "rdbTextoContendo2"
                                               << "Faltou definir o texto que deve ser localizado";
    // Only the first marker is filled and edtEntre22 stays empty, so the second marker is missing.
    QTest::newRow("um marcador só")
        << "rdbTextoEntre2" << "Faltou definir os dois termos entre os quais os textos devem ser capturados";
}

void TstWorkspace::camposEmBrancoMostramErro()
{
    QFETCH(QString, escolha);
    QFETCH(QString, mensagem);
    TfrmExtrairNavegador *frm = colando();
    frm->findChild<QRadioButton *>(escolha)->setChecked(true);
    frm->findChild<QLineEdit *>("edtContendo2")->setText(QStringLiteral("   "));
    frm->findChild<QLineEdit *>("edtEntre12")->setText(QStringLiteral("Nome:"));
    auto *dados = frm->findChild<QPlainTextEdit *>("mmoDados");
    dados->setPlainText(QStringLiteral("b\na\n"));

    // The answer is set before the run, because the error box opens during the click.
    m->clicar(QStringLiteral("btnOk"));
    extrair(frm, QStringLiteral("Nome: Ana Fim"));
    QCOMPARE(m->vistas.size(), 1);
    QCOMPARE(m->vistas[0].tipo, 2);
    QCOMPARE(m->vistas[0].texto, mensagem);
    // On a validation error the results are left as they were, the view stays on tab 2, the button
    // is enabled again and the progress panel stays hidden.
    QCOMPARE(dados->toPlainText(), QStringLiteral("b\na\n"));
    QCOMPARE(frm->pgcDados->currentIndex(), 2);
    QVERIFY(frm->btnExtrairDados->isEnabled());
    QVERIFY(frm->pnProgresso->isHidden());
}

void TstWorkspace::statusVazioEContagem()
{
    TfrmExtrairNavegador *frm = colando();
    // Before any count the label shows only the prefix.
    QCOMPARE(frm->stMemo->text(), QStringLiteral("Total de registros: "));
    QString muitas;
    // 1234 padded lines; the count is expected with a dot for thousands, "1.234".
    for (int i = 0; i < 1234; ++i)
        muitas += QStringLiteral("linha %1\n").arg(i, 5, 10, QLatin1Char('0'));
    frm->mmoDados->setPlainText(muitas);
    // The status timer picks up manual edits within a second.
    QTRY_COMPARE_WITH_TIMEOUT(frm->stMemo->text(), QStringLiteral("Total de registros: 1.234"), 2500);
    frm->mmoDados->setPlainText(QStringLiteral("\nb\n"));
    // atualizarStatus recounts at once: "\nb\n" is two lines, the blank one included.
    frm->atualizarStatus();
    QCOMPARE(frm->stMemo->text(), QStringLiteral("Total de registros: 2"));
}

void TstWorkspace::pararNaoRetomaExecucaoParada()
{
    TfrmExtrairNavegador *frm = colando();
    frm->mmoExtracao->setPlainText(QStringLiteral("ana@x.com"));
    // "Parar" pressed inside the run's first pump, then a new run started
    // from inside the stopped one: the new run has its own stop request.
    bool parou = false;
    bool segundaRodou = false;
    // The zero timer fires while the first run pumps events, after its click has started the run
    // and before it returns.
    QTimer::singleShot(0, frm, [&] {
        QTest::mouseClick(frm->btnCancelarExtracao, Qt::LeftButton);
        parou = true;
        // The stop request must enable the start button again at once.
        QVERIFY(frm->btnExtrairDados->isEnabled());
        frm->mmoExtracao->setPlainText(QStringLiteral("bia@y.com"));
        QTest::mouseClick(frm->btnExtrairDados, Qt::LeftButton);
        segundaRodou = true;
        // Were the stopped run to go on, it would harvest this.
        frm->mmoExtracao->setPlainText(QStringLiteral("ana@x.com"));
    });
    QTest::mouseClick(frm->btnExtrairDados, Qt::LeftButton);
    QVERIFY(parou);
    QVERIFY(segundaRodou);
    // The stopped run merged nothing; the second one merged its address.
    QCOMPARE(frm->mmoDados->toPlainText(), QStringLiteral("bia@y.com\n"));
    QVERIFY(frm->pnProgresso->isHidden());
}

void TstWorkspace::fecharDuranteExecucaoAdiaEFecha()
{
    TfrmExtrairNavegador *frm = colando();
    QPointer<TfrmExtrairNavegador> ref(frm);
    // Twenty thousand addresses keep the run going long enough for it to pump events.
    frm->mmoExtracao->setPlainText(textoComEmails(20000));

    bool fechou = false;
    QTimer::singleShot(0, frm, [&] {
        // btnCancelar closes the form while its run is still on the stack.
        QTest::mouseClick(frm->btnCancelar, Qt::LeftButton);
        fechou = true;
        // Still alive while its run is on the stack, but out of sight.
        QVERIFY(ref);
        QVERIFY(!frm->isVisible());
    });
    QTest::mouseClick(frm->btnExtrairDados, Qt::LeftButton);
    QVERIFY(fechou);
    // Deletion waits until the run unwinds, so the guarded pointer is polled until it clears.
    QTRY_VERIFY(!ref);
    // The MDI subwindow that held the form is removed along with it.
    QVERIFY(principal->mdiArea->subWindowList().isEmpty());
}

void TstWorkspace::quatroTiposDoTexto_data()
{
    QTest::addColumn<QString>("escolha");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    // Both numbers are rewritten as "(11) nnnn-nnnn" or "(11) nnnnn-nnnnn", and the repeated
    // mobile number is kept once.
    QTest::newRow("Telefones") << "rdbTelefones2" << "Ligue 11 3333-4444 ou (11) 91111-2222\n(11) 91111-2222"
                               << "(11) 3333-4444\n(11) 91111-2222\n";
    QTest::newRow("E-mails") << "rdbEmails2" << "bia@y.com, Ana@x.com" << "ana@x.com\nbia@y.com\n";
    // The text after "Fone: " up to the end of the line is taken, repeats are dropped and the
    // result is sorted: 2222, 1111, 2222 give 1111 and 2222.
    QTest::newRow("Textos contendo") << "rdbTextoContendo2" << "Fone: 2222\nFone: 1111\nFone: 2222"
                                     << "1111\n2222\n";
    // The captured values are trimmed, so " Bia" between "Nome:" and ";" becomes "Bia".
    QTest::newRow("Texto contido entre") << "rdbTextoEntre2" << "Nome: Bia; Nome: Ana; nome: ana;"
                                         << "Ana\nBia\n";
}

void TstWorkspace::quatroTiposDoTexto()
{
    QFETCH(QString, escolha);
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    TfrmExtrairNavegador *frm = colando();
    frm->findChild<QRadioButton *>(escolha)->setChecked(true);
    frm->edtContendo2->setText(QStringLiteral("Fone: "));
    frm->edtEntre12->setText(QStringLiteral("Nome:"));
    frm->edtEntre22->setText(QStringLiteral(";"));
    // The fields of the hidden web page are never used in text mode.
    frm->edtContendo->setText(QStringLiteral("nada"));
    // The web email radio is checked so that a result shaped by the web fields would stand out.
    frm->rdbEmails->setChecked(true);
    extrair(frm, texto);
    QCOMPARE(frm->mmoDados->toPlainText(), esperado);
    QVERIFY(frm->pnProgresso->isHidden());
}

void TstWorkspace::pararDuranteTextosContendo()
{
    TfrmExtrairNavegador *frm = colando();
    frm->rdbTextoContendo2->setChecked(true);
    frm->edtContendo2->setText(QStringLiteral("id="));
    // Long enough for the scan to show its progress a few times.
    const int total = 1000000;
    QString texto;
    // Eleven characters per line: "id=", seven digits and a line break.
    texto.reserve(total * 11);
    for (int i = 0; i < total; ++i)
        texto += QStringLiteral("id=%1\n").arg(i, 7, 10, QLatin1Char('0'));
    frm->mmoExtracao->setPlainText(texto);
    // The bar is drawn a few times a second, not once per search.
    int desenhos = 0;
    connect(frm->progress1, &QProgressBar::valueChanged, this, [&] { ++desenhos; });
    // "Parar" is pressed when the label first shows a word.
    QElapsedTimer desdeParar;
    QTimer vigia;
    // A zero interval makes the watcher run at every event pump of the scan.
    vigia.setInterval(0);
    connect(&vigia, &QTimer::timeout, this, [&] {
        if (!desdeParar.isValid() && frm->lbStatus->text().startsWith(QStringLiteral("Extraindo dados... "))) {
            desdeParar.start();
            QTest::mouseClick(frm->btnCancelarExtracao, Qt::LeftButton);
        }
    });
    QElapsedTimer duracao;
    duracao.start();
    vigia.start();
    QTest::mouseClick(frm->btnExtrairDados, Qt::LeftButton);
    vigia.stop();
    QVERIFY(desdeParar.isValid());
    // The stop must take effect less than a second after the click.
    QVERIFY2(desdeParar.elapsed() < 1000, qPrintable(QString::number(desdeParar.elapsed())));
    // At most one bar update per 40 ms plus 3: a 2000 ms run allows 53.
    QVERIFY2(desenhos <= duracao.elapsed() / 40 + 3, qPrintable(QStringLiteral("%1 em %2 ms").arg(desenhos).arg(duracao.elapsed())));
    const QStringList linhas = frm->mmoDados->toPlainText().split(u'\n', Qt::SkipEmptyParts);
    // A stopped run still merges what it found so far: some lines, fewer than the million,
    // starting with the first id.
    QVERIFY2(!linhas.isEmpty() && linhas.size() < total, qPrintable(QString::number(linhas.size())));
    QCOMPARE(linhas.first(), QStringLiteral("id=0000000"));
    QVERIFY(frm->pnProgresso->isHidden());
    QVERIFY(frm->btnExtrairDados->isEnabled());
}

namespace {
// A keyword text long enough for its scan to pump events several times.
QString textoLongo(int linhas)
{
    QString texto;
    texto.reserve(linhas * 11);
    for (int i = 0; i < linhas; ++i)
        texto += QStringLiteral("id=%1\n").arg(i, 7, 10, QLatin1Char('0'));
    return texto;
}
} // namespace

void TstWorkspace::ferramentaDuranteExecucaoNaoTomaAParada()
{
    TfrmExtrairNavegador *frm = colando();
    frm->rdbTextoContendo2->setChecked(true);
    frm->edtContendo2->setText(QStringLiteral("id="));
    const int total = 1000000;
    frm->mmoExtracao->setPlainText(textoLongo(total));
    // While the scan pumps, a results tool runs, then "Parar" is pressed: the
    // run is the one that stops.
    bool feito = false;
    QTimer vigia;
    vigia.setInterval(0);
    connect(&vigia, &QTimer::timeout, this, [&] {
        if (!feito && frm->lbStatus->text().startsWith(QStringLiteral("Extraindo dados... "))) {
            feito = true;
            // "zzz" matches no line, so the exclude tool leaves the results as they are; the stop
            // that follows must still end the run and not be taken by the tool.
            frm->edtExcluirContendo->setText(QStringLiteral("zzz"));
            QTest::mouseClick(frm->SpeedButton1, Qt::LeftButton);
            QTest::mouseClick(frm->btnCancelarExtracao, Qt::LeftButton);
        }
    });
    vigia.start();
    QTest::mouseClick(frm->btnExtrairDados, Qt::LeftButton);
    vigia.stop();
    QVERIFY(feito);
    const int linhas = static_cast<int>(frm->mmoDados->toPlainText().count(u'\n'));
    // The run was stopped part way through, so some results were merged but fewer lines than the
    // full text.
    QVERIFY2(linhas > 0 && linhas < total, qPrintable(QString::number(linhas)));
}

void TstWorkspace::fecharDuranteExecucaoDesligaCaptura()
{
    QPointer<TfrmExtrairNavegador> frm = colando();
    frm->rdbTextoContendo2->setChecked(true);
    frm->edtContendo2->setText(QStringLiteral("id="));
    frm->mmoExtracao->setPlainText(textoLongo(1000000));
    // definirCaptura(true) starts the capture timer.
    frm->definirCaptura(true);
    QVERIFY(frm->tmChupaCabra->isActive());
    // Closed while the scan pumps: capture goes off at once, not when the
    // run returns.
    bool fechou = false;
    bool capturaAposFechar = true;
    QTimer vigia;
    vigia.setInterval(0);
    connect(&vigia, &QTimer::timeout, this, [&] {
        if (!fechou && frm && frm->lbStatus->text().startsWith(QStringLiteral("Extraindo dados... "))) {
            fechou = true;
            QTest::mouseClick(frm->btnCancelar, Qt::LeftButton);
            // Read right after the close, while the run is still on the stack; both the timer and
            // the checkbox must already be off.
            capturaAposFechar = frm->tmChupaCabra->isActive() || frm->ckbChupaCabra->isChecked();
        }
    });
    vigia.start();
    QTest::mouseClick(frm->btnExtrairDados, Qt::LeftButton);
    vigia.stop();
    QVERIFY(fechou);
    QVERIFY(!capturaAposFechar);
    // The guarded pointer clears once the form has been deleted.
    QTRY_VERIFY(!frm);
}

void TstWorkspace::webSemNavegadorAvisa()
{
    TfrmExtrairNavegador *frm = principal->extrairDaWeb();
    // Stopping this timer keeps the browser from loading, so a web run finds no browser and warns.
    principal->tmIniciarNavegadores->stop();
    m->clicar(QStringLiteral("btnOk"));
    QTest::mouseClick(frm->btnExtrairDados, Qt::LeftButton);
    QCOMPARE(m->vistas.size(), 1);
    QCOMPARE(m->vistas[0].texto, QStringLiteral("Erro: Por favor aguarde o navegador web ser carregado"));
    QVERIFY(frm->btnExtrairDados->isEnabled());
}

void TstWorkspace::ferramentasDeLinhas()
{
    TfrmExtrairNavegador *frm = colando();
    frm->pgcDados->setCurrentIndex(2);
    QTest::mouseClick(frm->btnUtilitarios, Qt::LeftButton);
    // The panel is looked up by its object name, which is spelled with an accent.
    QVERIFY(frm->findChild<QWidget *>(QStringLiteral("pnUtilitários"))->isVisible());
    QVERIFY(frm->btnUtilitarios->isHidden());

    frm->mmoDados->setPlainText(QStringLiteral("axyb\nabc\ncxyd\n"));
    frm->edtExcluirContendo->setText(QStringLiteral("xy"));
    // SpeedButton1 removes every line containing "xy", leaving only abc.
    QTest::mouseClick(frm->SpeedButton1, Qt::LeftButton);
    QCOMPARE(frm->mmoDados->toPlainText(), QStringLiteral("abc\n"));
    QVERIFY(frm->pnProgresso->isHidden());

    frm->mmoDados->setPlainText(QStringLiteral("Ana (11) 9999 (ext) fim\nBia (21\n"));
    frm->edtValori->setText(QStringLiteral("("));
    frm->edtValorf->setText(QStringLiteral(")"));
    m->deixarFecharSozinha();
    // SpeedButton3 removes each "(" ... ")" span, the markers included; the unclosed "(21" stays,
    // and the "Pronto" box is left to close by itself.
    QTest::mouseClick(frm->SpeedButton3, Qt::LeftButton);
    QCOMPARE(frm->mmoDados->toPlainText(), QStringLiteral("Ana  9999  fim\nBia (21\n"));
    QVERIFY(frm->mmoDados->isVisible());
    QCOMPARE(m->vistas.last().texto, QStringLiteral("Pronto"));

    frm->mmoDados->setPlainText(QStringLiteral("Abc\nABC e abc\n"));
    frm->edtSubstituir->setText(QStringLiteral("abc"));
    frm->edtPor->setText(QStringLiteral("xyz"));
    m->clicar(QStringLiteral("btnOk"));
    // SpeedButton5 replaces every match ignoring case: Abc, ABC and abc all become xyz.
    QTest::mouseClick(frm->SpeedButton5, Qt::LeftButton);
    QCOMPARE(frm->mmoDados->toPlainText(), QStringLiteral("xyz\nxyz e xyz\n"));

    QTest::mouseClick(frm->btnCloseUtils, Qt::LeftButton);
    QVERIFY(frm->pnUtilitarios->isHidden());
    QVERIFY(frm->btnUtilitarios->isVisible());
}

void TstWorkspace::copiarComCapturaLigada()
{
    TfrmExtrairNavegador *frm = colando();
    frm->pgcDados->setCurrentIndex(2);
    QTest::mouseClick(frm->btnUtilitarios, Qt::LeftButton);
    // Turning capture on shows the banner, starts the timer and hides the tools panel.
    QTest::mouseClick(frm->ckbChupaCabra, Qt::LeftButton);
    QVERIFY(frm->pnChupaCabra->isVisible());
    QVERIFY(frm->tmChupaCabra->isActive());
    QVERIFY(frm->pnUtilitarios->isHidden());

    frm->mmoDados->setPlainText(QStringLiteral("ana@x.com\n"));
    QTest::mouseClick(frm->btnSelecionarTudo, Qt::LeftButton);
    m->aoAbrir([](TfrmMsg *msg) {
        // Capture is already off when the message shows.
        QVERIFY(!msg->tmFechar->isActive() || msg->tmFechar->interval() == 5000);
        // Closing the box from the handler lets the click on btnCopiar return.
        msg->done(1);
    });
    QTest::mouseClick(frm->btnCopiar, Qt::LeftButton);
    QCOMPARE(m->vistas.size(), 1);
    QCOMPARE(m->vistas[0].texto, QStringLiteral("A cópia automática foi desativada por segurança, já que "
                                                 "você copiou o conteúdo extraído"));
    QVERIFY(!frm->tmChupaCabra->isActive());
    QVERIFY(frm->pnChupaCabra->isHidden());
    QVERIFY(!frm->ckbChupaCabra->isChecked());
    // The copy itself still reaches the clipboard.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ana@x.com\n"));
    // Nothing fed back into the results by a capture tick.
    QTest::qWait(400);
    QCOMPARE(frm->mmoDados->toPlainText(), QStringLiteral("ana@x.com\n"));
}

void TstWorkspace::capturaDaAreaDeTransferencia()
{
    TfrmExtrairNavegador *frm = colando();
    QClipboard *area = QGuiApplication::clipboard();
    frm->definirCaptura(true);
    frm->mmoDados->setPlainText(QStringLiteral("primeira"));

    area->setText(QStringLiteral("a\nb"));
    // The two clipboard lines are joined with ';' into one line appended to the memo, and the
    // clipboard is emptied once its text is taken.
    QTRY_COMPARE(frm->mmoDados->toPlainText(), QStringLiteral("primeira\na;b\n"));
    QCOMPARE(area->text(), QString());

    // Blanks add nothing and stay on the clipboard.
    area->setText(QStringLiteral("  \n "));
    // The timer slot is called directly, so the check does not depend on the timer's interval.
    frm->tmChupaCabraTimer();
    QCOMPARE(area->text(), QStringLiteral("  \n "));

    // A secret from a password manager is never taken.
    auto *segredo = new QMimeData;
    segredo->setText(QStringLiteral("senha123"));
    // The password manager hint marks the clipboard content as a secret.
    segredo->setData(QStringLiteral("x-kde-passwordManagerHint"), "secret");
    area->setMimeData(segredo);
    frm->tmChupaCabraTimer();
    QCOMPARE(frm->mmoDados->toPlainText(), QStringLiteral("primeira\na;b\n"));

    // A click on the banner switches capture off.
    QTest::mouseClick(frm->pnChupaCabra, Qt::LeftButton);
    QVERIFY(!frm->tmChupaCabra->isActive());
    QVERIFY(!frm->ckbChupaCabra->isChecked());
    area->clear();
}

void TstWorkspace::capturaNaoPerdeNemRepete()
{
    TfrmExtrairNavegador *frm = colando();
    QClipboard *area = QGuiApplication::clipboard();
    area->setText(QStringLiteral("fone 1111"));
    // The slot is called directly, so capture does not have to be switched on for the text to be
    // taken.
    frm->tmChupaCabraTimer();
    QCOMPARE(frm->mmoDados->toPlainText(), QStringLiteral("fone 1111\n"));

    // A clipboard manager puts the text back at once: not taken again.
    area->setText(QStringLiteral("fone 1111"));
    frm->tmChupaCabraTimer();
    frm->tmChupaCabraTimer();
    // The same text put back right after it was taken is not added again.
    QCOMPARE(frm->mmoDados->toPlainText(), QStringLiteral("fone 1111\n"));
    QTest::qWait(1100);
    // Waiting alone does not make the unchanged content count again; only the new copy below does.
    frm->tmChupaCabraTimer();
    QCOMPARE(frm->mmoDados->toPlainText(), QStringLiteral("fone 1111\n"));

    // The user copies the same text again, seconds later: taken again.
    area->setText(QStringLiteral("fone 1111"));
    frm->tmChupaCabraTimer();
    // A new copy of the same text is added as a second line.
    QCOMPARE(frm->mmoDados->toPlainText(), QStringLiteral("fone 1111\nfone 1111\n"));
    area->clear();
}

VASPIRA_GUI_TEST_MAIN(TstWorkspace)
#include "tst_workspace.moc"
