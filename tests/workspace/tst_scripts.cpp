/*
 * Drives the script panel of TfrmExtrairNavegador with clicks, keys and menu actions. It checks
 * the fields the panel fills, the tbrepo rows it writes and the messages it shows. initTestCase
 * starts one local ServidorHttp, a data module with its start-up timer stopped and a shared
 * progress window, and swaps the folder opener for a recorder. init empties tbrepo and makes a
 * fresh TfrmPrincipal for each slot, and cleanup deletes the form and that window. Modal dialogs
 * are answered by responder's polling timer, or by the MotoristaMensagens instance whose clicar is
 * called before the action that raises the message.
 */
#include "app/janelas.h"
#include "app/unDtmPrincipal.h"
#include "app/unFrmPrincipal.h"
#include "dialogs/unFrmGetValue.h"
#include "dialogs/unFrmMsg.h"
#include "dialogs/unFrmProgresso.h"
#include "storage/banco.h"
#include "support/mainGui.h"
#include "support/motoristaMensagens.h"
#include "support/servidorHttp.h"
#include "workspace/painelScripts.h"
#include "workspace/registrosScript.h"
#include "workspace/unFrmExtrairNavegador.h"

#include <QAction>
#include <QFrame>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QProgressBar>
#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>
#include <QTextDocument>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>

// The script panel of the workspace, driven as a user would, without the
// browser window (tst_scriptsNavegador covers what the browser shows).
class TstScripts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void selecionarPorCliqueEPelasSetas();
    void scriptComEnderecoSemNavegadorAvisa();
    void novoSalvoPeloNome();
    void nomeRepetidoEmOutraCaixaRecusado_data();
    void nomeRepetidoEmOutraCaixaRecusado();
    void editarSalvaNoLugar();
    void salvarDepoisDePageDownAtualizaOAberto();
    void fecharBannerSalvaComoNovo();
    void renomear_data();
    void renomear();
    void renomearOutroNaoMudaOAberto();
    void excluir_data();
    void excluir();
    void backupEImportacao();
    void importarArquivoDoWindows();
    void importacaoQueNaoGravaAvisa();
    void nomesListadosComoSao();
    void chaveDoAbertoSobreviveAoVacuum();
    void exemplosOnline_data();
    void exemplosOnline();
    void listaDeExemplosFalha();
    void primeiraExibicaoOferece_data();
    void primeiraExibicaoOferece();
    void semServidorNaoOferece();
    void ajudaDoEnderecoEDescricao();

private:
    TfrmExtrairNavegador *abrir();
    qint64 inserir(const QString &nome, const QString &texto);
    QList<RegistroScript> todos();
    void clicarLinha(int linha);
    // Answers the next visible dialog of type T from a timer.
    template <typename T>
    void responder(std::function<void(T *)> acao);
    void usarServidor(bool usar);

    TfrmPrincipal *principal = nullptr;
    TdtmPrincipal *dtm = nullptr;
    TfrmProgresso *progresso = nullptr;
    MotoristaMensagens *m = nullptr;
    ServidorHttp *servidor = nullptr;
    QPointer<TfrmExtrairNavegador> frm;
    QStringList pastasAbertas;
};

// Polls the top-level widgets every 5 ms, since a modal dialog opened by a click blocks the test
// until something answers it. The timer stops and is queued for deletion before acao runs, so a
// nested event loop inside acao cannot hand a second dialog to the same handler. It must be armed
// before the click that opens the dialog, and a dialog that never appears leaves it polling.
template <typename T>
void TstScripts::responder(std::function<void(T *)> acao)
{
    auto *timer = new QTimer(this);
    timer->setInterval(5);
    connect(timer, &QTimer::timeout, this, [timer, acao] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *d = qobject_cast<T *>(w); d && d->isVisible()) {
                timer->stop();
                timer->deleteLater();
                acao(d);
                return;
            }
        }
    });
    timer->start();
}

void TstScripts::usarServidor(bool usar)
{
    // The code under test takes the server address from VASPIRA_SERVER_URL, and unsetting the
    // variable is the no-server case.
    if (usar)
        qputenv("VASPIRA_SERVER_URL", servidor->endereco(QString()).toUtf8());
    else
        qunsetenv("VASPIRA_SERVER_URL");
}

void TstScripts::initTestCase()
{
    // One server serves every slot: slots add pages with pagina and read the requests it got from
    // pedidos.
    servidor = new ServidorHttp(this);
    QVERIFY(servidor->iniciar());
    dtm = new TdtmPrincipal;
    // Stopped so the start-up check shows no tips window while these slots run.
    dtm->tmInicio->stop();
    janelas().dtmPrincipal = dtm;
    progresso = new TfrmProgresso;
    janelas().frmProgresso = progresso;
    // Opening a folder is replaced by recording its path, which backupEImportacao checks.
    PainelScripts::abrirPasta = [this](const QString &pasta) { pastasAbertas << pasta; };
}

void TstScripts::cleanupTestCase()
{
    // Deleted in the reverse order of creation, then the database connection is closed.
    delete progresso;
    delete dtm;
    fecharBanco();
}

void TstScripts::init()
{
    // Each slot starts with the server variable unset and tbrepo empty, so opening the form offers
    // no online examples unless the slot sets the server first.
    usarServidor(false);
    QVERIFY(QSqlQuery(conexaoBanco()).exec(QStringLiteral("delete from tbrepo")));
    principal = new TfrmPrincipal;
    janelas().frmPrincipal = principal;
    principal->show();
    // A fresh MotoristaMensagens for each slot, so vistas holds only this slot's messages.
    m = new MotoristaMensagens;
    pastasAbertas.clear();
}

void TstScripts::cleanup()
{
    // frm is a QPointer and is null if the slot already deleted the form, and deleting null does
    // nothing.
    delete frm.data();
    delete principal;
    MotoristaMensagens::encerrar(m);
    // The progress window is shared by all slots, so it is hidden here rather than deleted.
    progresso->hide();
}

TfrmExtrairNavegador *TstScripts::abrir()
{
    // Kept in a QPointer so cleanup can tell whether the form still exists.
    frm = new TfrmExtrairNavegador;
    frm->show();
    return frm;
}

qint64 TstScripts::inserir(const QString &nome, const QString &texto)
{
    qint64 chave = -1;
    QString erro;
    // A failed insert leaves the key at -1 and prints the error, so a slot comparing keys fails
    // visibly.
    if (!inserirScript(nome, texto, chave, erro))
        qWarning("%s", qPrintable(erro));
    return chave;
}

QList<RegistroScript> TstScripts::todos()
{
    QList<RegistroScript> r;
    QString erro;
    // The error text is discarded, and slots check only the returned list.
    listarScripts(r, erro);
    return r;
}

void TstScripts::clicarLinha(int linha)
{
    QTableView *grade = frm->dbgRepo;
    // The column is found by field name, so the click lands on the nome cell whatever the column
    // order. The click goes to the viewport, where the view handles mouse input.
    const int coluna = frm->qryRepo->record().indexOf(QStringLiteral("nome"));
    const QRect r = grade->visualRect(frm->qryRepo->index(linha, coluna));
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, r.center());
}

void TstScripts::selecionarPorCliqueEPelasSetas()
{
    // Rows are listed in insertion order, so Loja is row 0 and Água row 1.
    inserir(QStringLiteral("Loja"), QStringLiteral("tamanho_navegador=900,700\r\nitem_extrair=emails\r\n"
                                                   "contendo=Fone:\r\nmetodo=fonte\r\nponto_clique=640,480\r\n"
                                                   "clique_vezes=2\r\nrepetir=3\r\ndescricao=Lojas"));
    inserir(QStringLiteral("Água"), QStringLiteral("item_extrair=Emails\r\nentre1=<b>\r\nrepetir=1"));
    abrir();
    // At scale 100 the plain ponto_clique key fills the point field, while other scales read a
    // suffixed key such as ponto_clique125.
    frm->gEscala = QStringLiteral("100");
    PainelScripts *p = frm->pnScripts;
    // The nome column is 300 pixels wide, and the open-record banner starts hidden.
    QCOMPARE(frm->dbgRepo->columnWidth(frm->qryRepo->record().indexOf("nome")), 300);
    QVERIFY(frm->pnRegistroAberto->isHidden());

    clicarLinha(0);
    QCOMPARE(frm->edtTamanhoNavegador->text(), QStringLiteral("900,700"));
    QVERIFY(frm->rdbEmails->isChecked());
    QVERIFY(frm->rdbPegarFonte->isChecked());
    QCOMPARE(frm->edtContendo->text(), QStringLiteral("Fone:"));
    QCOMPARE(frm->edtPontoClique->text(), QStringLiteral("640,480"));
    QCOMPARE(frm->edtCliqueVezes->text(), QStringLiteral("2"));
    QCOMPARE(frm->edtRepetir->text(), QStringLiteral("3"));
    QCOMPARE(frm->edtDescricao->text(), QStringLiteral("Lojas"));
    QVERIFY(frm->pnRegistroAberto->isVisible());
    // Loading a row shows the banner with its name and switches the panel to editar mode.
    QCOMPARE(p->lbRegistroAberto->text(), QStringLiteral("Loja (clique para fechar"));
    QCOMPARE(p->gModo, QStringLiteral("editar"));
    QCOMPARE(p->gNome, QStringLiteral("Loja"));

    // Down: the second script; "Emails" with a capital leaves the choice,
    // absent keys empty their fields.
    frm->dbgRepo->setFocus();
    QTest::keyClick(frm->dbgRepo, Qt::Key_Down);
    QCOMPARE(p->gNome, QStringLiteral("Água"));
    QVERIFY(frm->rdbEmails->isChecked());
    QCOMPARE(frm->edtContendo->text(), QString());
    QCOMPARE(frm->edtEntre1->text(), QStringLiteral("<b>"));
    QCOMPARE(frm->edtTamanhoNavegador->text(), QString());
    QCOMPARE(p->lbRegistroAberto->text(), QStringLiteral("Água (clique para fechar"));
    QTest::keyClick(frm->dbgRepo, Qt::Key_Up);
    QCOMPARE(p->gNome, QStringLiteral("Loja"));

    // Other keys move without loading.
    QTest::keyClick(frm->dbgRepo, Qt::Key_End);
    QCOMPARE(p->gNome, QStringLiteral("Loja"));

    // At 125 % the point is that scale's own key, here absent.
    frm->gEscala = QStringLiteral("125");
    clicarLinha(0);
    // Loja has no ponto_clique125, so the field is emptied rather than kept at 640,480.
    QCOMPARE(frm->edtPontoClique->text(), QString());
}

void TstScripts::scriptComEnderecoSemNavegadorAvisa()
{
    // With a url key, loading ends in a tipo 2 warning because no browser is loaded. btnOk is
    // named before the click because the warning is modal and raised during it.
    inserir(QStringLiteral("Loja"), QStringLiteral("url=loja.com.br\r\nrepetir=2"));
    abrir();
    m->clicar(QStringLiteral("btnOk"));
    clicarLinha(0);
    QCOMPARE(m->vistas.size(), 1);
    QCOMPARE(m->vistas[0].tipo, 2);
    QCOMPARE(m->vistas[0].texto, QStringLiteral("Erro: Por favor aguarde o navegador web ser carregado"));
    // The fields were filled first.
    QCOMPARE(frm->edtURL->text(), QStringLiteral("loja.com.br"));
    QCOMPARE(frm->edtRepetir->text(), QStringLiteral("2"));
}

void TstScripts::novoSalvoPeloNome()
{
    abrir();
    frm->gEscala = QStringLiteral("100");
    PainelScripts *p = frm->pnScripts;
    // A value typed before btnInserir is cleared by it, and the browser size is reset to 800,600.
    frm->edtRepetir->setText(QStringLiteral("9"));
    QTest::mouseClick(p->btnInserir, Qt::LeftButton);
    QCOMPARE(frm->edtRepetir->text(), QString());
    QCOMPARE(frm->edtTamanhoNavegador->text(), QStringLiteral("800,600"));
    QCOMPARE(p->gModo, QStringLiteral("inserir"));
    // Typing and then clearing leaves the description empty, and an empty description adds no line
    // to the saved text.
    frm->edtDescricao->setText(QStringLiteral("loja"));
    frm->edtDescricao->clear();

    // Only the address typed: four lines, in order. Loading it afterwards
    // wants the browser, which this test has not: the message says so.
    frm->edtURL->setText(QStringLiteral("https://loja.com.br"));
    QString prompt;
    // Armed before the save click because the name prompt opens inside it. The answer mixes emoji,
    // quotes, % and _ to check they are stored verbatim.
    responder<QInputDialog>([&prompt](QInputDialog *d) {
        prompt = d->windowTitle() + u'|' + d->labelText();
        d->setTextValue(QStringLiteral("Loja 🍕 \"100%_\""));
        d->accept();
    });
    // btnOk goes to the first of the two messages, and deixarFecharSozinha covers Salvou, checked
    // second.
    m->clicar(QStringLiteral("btnOk"));
    m->deixarFecharSozinha();
    QTest::mouseClick(p->SpeedButton2, Qt::LeftButton);
    QCOMPARE(prompt, QStringLiteral("Nome do script|Informe o nome do script:"));
    const QList<RegistroScript> r = todos();
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0].nome, QStringLiteral("Loja 🍕 \"100%_\""));
    QCOMPARE(r[0].texto, QStringLiteral("url=https://loja.com.br\r\ntamanho_navegador=800,600\r\n"
                                        "item_extrair=telefones\r\nmetodo=texto"));
    QCOMPARE(m->vistas.size(), 2);
    QCOMPARE(m->vistas[1].texto, QStringLiteral("Salvou"));
    // After the save the panel is in editar mode on the new row, with its key in gAberto.
    QCOMPARE(p->gModo, QStringLiteral("editar"));
    QCOMPARE(p->gNome, r[0].nome);
    QCOMPARE(p->gAberto.chave, r[0].chave);
    QVERIFY(frm->pnRegistroAberto->isVisible());
    // The list shows it, verbatim, as the current row.
    QCOMPARE(frm->qryRepo->rowCount(), 1);
    QCOMPARE(p->registroAtual().nome, r[0].nome);
}

void TstScripts::nomeRepetidoEmOutraCaixaRecusado_data()
{
    QTest::addColumn<QString>("existente");
    QTest::addColumn<QString>("novo");
    QTest::newRow("ASCII") << "Loja" << "LOJA";
    QTest::newRow("acentos") << "Água" << "ÁGUA";
}

// Names differing only in case, accented letters included (Água against ÁGUA), count as the same
// name: the refusal is one message and nothing is stored.
void TstScripts::nomeRepetidoEmOutraCaixaRecusado()
{
    QFETCH(QString, existente);
    QFETCH(QString, novo);
    inserir(existente, QStringLiteral("repetir=1"));
    abrir();
    // btnInserir enters insert mode, and the name is asked only when SpeedButton2 saves.
    QTest::mouseClick(frm->pnScripts->btnInserir, Qt::LeftButton);
    responder<QInputDialog>([novo](QInputDialog *d) {
        d->setTextValue(novo);
        d->accept();
    });
    m->clicar(QStringLiteral("btnOk"));
    QTest::mouseClick(frm->pnScripts->SpeedButton2, Qt::LeftButton);
    QCOMPARE(m->vistas.size(), 1);
    QCOMPARE(m->vistas[0].texto, QStringLiteral("Este nome não pode ser usado, pois já existe"));
    QCOMPARE(todos().size(), 1);

    // A cancelled name box stores nothing and says nothing.
    responder<QInputDialog>([](QInputDialog *d) { d->reject(); });
    QTest::mouseClick(frm->pnScripts->SpeedButton2, Qt::LeftButton);
    QCOMPARE(m->vistas.size(), 1);
    QCOMPARE(todos().size(), 1);
}

// Loja, row 1, is opened at scale 125, where its ponto_clique125 key is absent.
void TstScripts::editarSalvaNoLugar()
{
    inserir(QStringLiteral("Outro"), QStringLiteral("repetir=1"));
    const qint64 chave = inserir(QStringLiteral("Loja"),
                                 QStringLiteral("metodo=texto\r\nnome=Loja\r\nrepetir=2\r\nponto_clique=640,480\r\n"
                                                "item_extrair=telefones\r\ntamanho_navegador=800,600"));
    abrir();
    frm->gEscala = QStringLiteral("125");
    clicarLinha(1);
    QCOMPARE(frm->edtPontoClique->text(), QString());
    frm->edtRepetir->setText(QStringLiteral("5"));
    frm->edtPontoClique->setText(QStringLiteral("10,20"));
    m->deixarFecharSozinha();
    // The save rewrites Loja's text in place: repetir becomes 5 where it stood, the key nome and
    // the 100-scale ponto_clique stay, and ponto_clique125=10,20 is appended. The key is unchanged
    // and Outro is untouched.
    QTest::mouseClick(frm->pnScripts->SpeedButton2, Qt::LeftButton);
    QCOMPARE(m->vistas.size(), 1);
    QCOMPARE(m->vistas[0].texto, QStringLiteral("Salvou"));
    const QList<RegistroScript> r = todos();
    QCOMPARE(r.size(), 2);
    QCOMPARE(r[1].chave, chave);
    QCOMPARE(r[1].texto, QStringLiteral("metodo=texto\r\nnome=Loja\r\nrepetir=5\r\nponto_clique=640,480\r\n"
                                        "item_extrair=telefones\r\ntamanho_navegador=800,600\r\n"
                                        "ponto_clique125=10,20"));
    QCOMPARE(r[0].texto, QStringLiteral("repetir=1"));
}

void TstScripts::salvarDepoisDePageDownAtualizaOAberto()
{
    // Sixty rows make PageDown move the current row away from the opened one. The names run S00 to
    // S59, each with repetir set to its index.
    for (int i = 0; i < 60; ++i)
        inserir(QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("repetir=%1").arg(i));
    abrir();
    clicarLinha(0);
    frm->dbgRepo->setFocus();
    QTest::keyClick(frm->dbgRepo, Qt::Key_PageDown);
    QVERIFY(frm->dbgRepo->currentIndex().row() > 0);
    frm->edtRepetir->setText(QStringLiteral("novo"));
    m->deixarFecharSozinha();
    // The save still goes to S00, the opened row, not to the current row reached by PageDown, and
    // every other row keeps its text.
    QTest::mouseClick(frm->pnScripts->SpeedButton2, Qt::LeftButton);
    const QList<RegistroScript> r = todos();
    QCOMPARE(r.size(), 60);
    QCOMPARE(r[0].nome, QStringLiteral("S00"));
    QVERIFY(r[0].texto.startsWith(QStringLiteral("repetir=novo")));
    for (int i = 1; i < 60; ++i)
        QCOMPARE(r[i].texto, QStringLiteral("repetir=%1").arg(i));

    // Deleting another row does not move the save either.
    frm->dbgRepo->setCurrentIndex(frm->qryRepo->index(3, frm->qryRepo->record().indexOf("nome")));
    m->clicar(QStringLiteral("btnOk"));
    QTest::mouseClick(frm->pnScripts->btnExcluir, Qt::LeftButton);
    frm->edtRepetir->setText(QStringLiteral("outra vez"));
    m->deixarFecharSozinha();
    QTest::mouseClick(frm->pnScripts->SpeedButton2, Qt::LeftButton);
    const QList<RegistroScript> depois = todos();
    QCOMPARE(depois.size(), 59);
    QVERIFY(depois[0].texto.startsWith(QStringLiteral("repetir=outra vez")));
    QVERIFY(depois[2].texto == u"repetir=2" && depois[3].nome == u"S04");
}

void TstScripts::fecharBannerSalvaComoNovo()
{
    // The 150-scale point key is foreign to scale 100 and must survive the copy.
    inserir(QStringLiteral("Loja"), QStringLiteral("repetir=2\r\nponto_clique150=1,1"));
    abrir();
    frm->gEscala = QStringLiteral("100");
    clicarLinha(0);
    // Clicking the banner closes the record: the banner hides and the panel turns to inserir with
    // no name, but the fields keep the loaded values.
    QTest::mouseClick(frm->pnScripts->lbRegistroAberto, Qt::LeftButton);
    QVERIFY(frm->pnRegistroAberto->isHidden());
    QCOMPARE(frm->pnScripts->gModo, QStringLiteral("inserir"));
    QCOMPARE(frm->pnScripts->gNome, QString());
    QCOMPARE(frm->edtRepetir->text(), QStringLiteral("2"));
    responder<QInputDialog>([](QInputDialog *d) {
        d->setTextValue(QStringLiteral("Cópia"));
        d->accept();
    });
    m->deixarFecharSozinha();
    QTest::mouseClick(frm->pnScripts->SpeedButton2, Qt::LeftButton);
    const QList<RegistroScript> r = todos();
    // Loja stays, and the copy is a second row.
    QCOMPARE(r.size(), 2);
    QCOMPARE(r[1].nome, QStringLiteral("Cópia"));
    // The keys of the script that was open come along.
    QCOMPARE(r[1].texto, QStringLiteral("repetir=2\r\nponto_clique150=1,1\r\nitem_extrair=telefones\r\n"
                                        "metodo=texto"));
}

void TstScripts::renomear_data()
{
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<QString>("nome");
    QTest::newRow("novo nome") << "Loja Nova" << "Loja Nova";
    QTest::newRow("vazio não muda nada") << "" << "Loja";
}

void TstScripts::renomear()
{
    QFETCH(QString, resposta);
    QFETCH(QString, nome);
    inserir(QStringLiteral("Loja"), QStringLiteral("repetir=2"));
    abrir();
    clicarLinha(0);
    QString inicial;
    // TfrmGetValue opens with the title and the current name, which inicial records before the
    // answer is typed.
    responder<TfrmGetValue>([&](TfrmGetValue *d) {
        inicial = d->lbtitle->text() + u'|' + d->mmoValor->toPlainText();
        d->mmoValor->setPlainText(resposta);
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    // Only a non-empty answer is followed by a message.
    if (!resposta.isEmpty())
        m->deixarFecharSozinha();
    QTest::mouseClick(frm->pnScripts->btnRenomear, Qt::LeftButton);
    // Waits until the timer's handler has run before reading inicial.
    QTRY_VERIFY(!inicial.isEmpty());
    QCOMPARE(inicial, QStringLiteral("Nome desta configuração|Loja"));
    QCOMPARE(todos()[0].nome, nome);
    QCOMPARE(todos()[0].texto, QStringLiteral("repetir=2"));
    QCOMPARE(frm->pnScripts->gNome, nome);
    QCOMPARE(m->vistas.size(), resposta.isEmpty() ? 0 : 1);
    // The banner keeps the name it showed.
    QCOMPARE(frm->pnScripts->lbRegistroAberto->text(), QStringLiteral("Loja (clique para fechar"));
    // The grid is refreshed and lists the new name.
    QCOMPARE(frm->qryRepo->record(0).value("nome").toString(), nome);
}

void TstScripts::renomearOutroNaoMudaOAberto()
{
    inserir(QStringLiteral("Aberto"), QStringLiteral("repetir=1"));
    inserir(QStringLiteral("Outro"), QStringLiteral("repetir=2"));
    abrir();
    // Clicking row 0, then 1, then 0 again leaves Aberto loaded, and setCurrentIndex then moves
    // the current row to Outro without loading it.
    clicarLinha(0);
    clicarLinha(1);
    clicarLinha(0);
    frm->dbgRepo->setCurrentIndex(frm->qryRepo->index(1, frm->qryRepo->record().indexOf("nome")));
    responder<TfrmGetValue>([](TfrmGetValue *d) {
        d->mmoValor->setPlainText(QStringLiteral("Renomeado"));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    m->deixarFecharSozinha();
    // The rename goes to the current row, Outro, while the loaded name stays Aberto, and the next
    // save still writes into Aberto.
    QTest::mouseClick(frm->pnScripts->btnRenomear, Qt::LeftButton);
    QCOMPARE(frm->pnScripts->gNome, QStringLiteral("Aberto"));
    frm->edtRepetir->setText(QStringLiteral("7"));
    m->deixarFecharSozinha();
    QTest::mouseClick(frm->pnScripts->SpeedButton2, Qt::LeftButton);
    const QList<RegistroScript> r = todos();
    QCOMPARE(r[0].nome, QStringLiteral("Aberto"));
    QVERIFY(r[0].texto.startsWith(QStringLiteral("repetir=7")));
    QCOMPARE(r[1].nome, QStringLiteral("Renomeado"));
    QCOMPARE(r[1].texto, QStringLiteral("repetir=2"));
}

void TstScripts::excluir_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<int>("restantes");
    // The confirmation buttons are btnOk and btnCancelar, and only btnOk deletes.
    QTest::newRow("&Sim") << "btnOk" << 1;
    QTest::newRow("&Não") << "btnCancelar" << 2;
}

void TstScripts::excluir()
{
    QFETCH(QString, botao);
    QFETCH(int, restantes);
    inserir(QStringLiteral("Loja"), QStringLiteral("repetir=1"));
    inserir(QStringLiteral("Outra"), QStringLiteral("repetir=2"));
    abrir();
    clicarLinha(0);
    m->clicar(botao);
    // The confirmation is tipo 4 and names the loaded script, and Outra, inserted last, survives
    // either answer.
    QTest::mouseClick(frm->pnScripts->btnExcluir, Qt::LeftButton);
    QCOMPARE(m->vistas.size(), 1);
    QCOMPARE(m->vistas[0].tipo, 4);
    QCOMPARE(m->vistas[0].texto, QStringLiteral("Apagar a configuração Loja?"));
    QCOMPARE(todos().size(), restantes);
    QCOMPARE(frm->qryRepo->rowCount(), restantes);
    QCOMPARE(todos().last().nome, QStringLiteral("Outra"));
    // Fields, banner and mode stay.
    QVERIFY(frm->pnRegistroAberto->isVisible());
    QCOMPARE(frm->pnScripts->gModo, QStringLiteral("editar"));
    QCOMPARE(frm->edtRepetir->text(), QStringLiteral("1"));
}

void TstScripts::backupEImportacao()
{
    const QString nome = QStringLiteral("Pizzaria 🍕 \"Zé\" 50%");
    inserir(nome, QStringLiteral("url=a.com\r\nrepetir=2"));
    abrir();
    m->clicar(QStringLiteral("btnOk")); // the browser is not there for a.com
    clicarLinha(0);
    const QString pasta = pastaDeTeste() + QStringLiteral("backup");
    QString proposta;
    QString filtro;
    // Replaces the file chooser: it records the proposed path and filter, answers save requests
    // with the proposed path and answers open requests with an empty one.
    PainelScripts::escolherArquivo = [&](QWidget *, const QString &, const QString &arquivo, const QString &f,
                                         bool salvar) {
        proposta = arquivo;
        filtro = f;
        return salvar ? arquivo : QString();
    };
    frm->pnScripts->acFazerBackup->trigger();
    // The proposed file is the backup folder under the test folder, then the script name with its
    // emoji, quotes and %, then .txt.
    QCOMPARE(proposta, pasta + u'/' + nome + QStringLiteral(".txt"));
    QCOMPARE(filtro, QStringLiteral("Arquivo texto (*.txt)"));
    // The backup is the script text followed by a nome line and a closing CRLF. The folder is then
    // opened once and no temporary file remains.
    QCOMPARE(conteudoDe(proposta), ("url=a.com\r\nrepetir=2\r\nnome=" + nome + "\r\n").toUtf8());
    QCOMPARE(pastasAbertas, QStringList{pasta});
    QCOMPARE(temporariosEm(pasta), QStringList());

    // Imported twice: two scripts of that name, the text trimmed whole.
    const QString arquivo = proposta;
    // Open requests now return the backup file, and the third argument, the starting folder, is
    // checked below as the backup folder.
    PainelScripts::escolherArquivo = [&](QWidget *, const QString &, const QString &inicio, const QString &f,
                                         bool salvar) {
        proposta = inicio;
        filtro = f;
        return salvar ? QString() : arquivo;
    };
    frm->pnScripts->acImportar->trigger();
    frm->pnScripts->acImportar->trigger();
    // Cleared so no later slot calls a lambda whose captured locals are gone.
    PainelScripts::escolherArquivo = {};
    QCOMPARE(proposta, pasta);
    QCOMPARE(filtro, QStringLiteral("Arquivo texto (*.txt);;Todos os formatos (*)"));
    const QList<RegistroScript> r = todos();
    QCOMPARE(r.size(), 3);
    // Each import adds a new row even though the name exists, and the file's trailing CRLF is
    // dropped.
    for (int i = 1; i < 3; ++i) {
        QCOMPARE(r[i].nome, nome);
        QCOMPARE(r[i].texto, QStringLiteral("url=a.com\r\nrepetir=2\r\nnome=") + nome);
    }
    QCOMPARE(frm->qryRepo->rowCount(), 3);
    // Neither is loaded.
    QCOMPARE(frm->pnScripts->gAberto.chave, r[0].chave);
}

void TstScripts::importarArquivoDoWindows()
{
    const QString arquivo = pastaDeTeste() + QStringLiteral("windows.txt");
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Raw bytes that are not valid UTF-8, with a blank line before and two line breaks after. The
    // import still yields the name Coração and drops the surrounding line breaks.
    f.write("\r\nnome=Cora\xe7\xe3o\r\nurl=a.com\r\n\r\n");
    f.close();
    abrir();
    PainelScripts::escolherArquivo = [&](QWidget *, const QString &, const QString &, const QString &, bool) {
        return arquivo;
    };
    frm->pnScripts->acImportar->trigger();
    PainelScripts::escolherArquivo = {};
    const QList<RegistroScript> r = todos();
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0].nome, QStringLiteral("Coração"));
    QCOMPARE(r[0].texto, QStringLiteral("nome=Coração\r\nurl=a.com"));
}

void TstScripts::importacaoQueNaoGravaAvisa()
{
    const QString arquivo = pastaDeTeste() + QStringLiteral("bom.txt");
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("nome=Bom\r\nurl=a.com\r\n");
    f.close();
    abrir();
    PainelScripts::escolherArquivo = [&](QWidget *, const QString &, const QString &, const QString &, bool) {
        return arquivo;
    };
    QSqlQuery q(conexaoBanco());
    // Renaming tbrepo makes the import's insert fail. The name is restored before any QCOMPARE,
    // because a failing comparison returns from the slot and would leave the table renamed for
    // later slots.
    QVERIFY(q.exec(QStringLiteral("alter table tbrepo rename to tbrepo_fora")));
    m->clicar(QStringLiteral("btnOk"));
    frm->pnScripts->acImportar->trigger();
    PainelScripts::escolherArquivo = {};
    QVERIFY(q.exec(QStringLiteral("alter table tbrepo_fora rename to tbrepo")));
    QCOMPARE(m->vistas.size(), 1);
    QCOMPARE(m->vistas[0].tipo, 2);
    QCOMPARE(m->vistas[0].texto, QStringLiteral("Houve um erro ao salvar o script"));
    QCOMPARE(todos().size(), 0);
}

void TstScripts::nomesListadosComoSao()
{
    // Names with quotes, % and _, an emoji and 10 000 characters are listed in the grid unchanged,
    // in insertion order.
    const QStringList nomes{QStringLiteral("Loja \"da\" 'esquina'"), QStringLiteral("100% _certo_"),
                            QStringLiteral("Pizzaria 🍕"), QString(10000, QChar(u'ç'))};
    for (const QString &n : nomes)
        inserir(n, QStringLiteral("repetir=1"));
    abrir();
    QCOMPARE(frm->qryRepo->rowCount(), nomes.size());
    for (int i = 0; i < nomes.size(); ++i)
        QCOMPARE(frm->qryRepo->record(i).value("nome").toString(), nomes[i]);
}

void TstScripts::chaveDoAbertoSobreviveAoVacuum()
{
    QString erro;
    const qint64 a = inserir(QStringLiteral("S0"), QStringLiteral("repetir=0"));
    const qint64 b = inserir(QStringLiteral("S1"), QStringLiteral("repetir=1"));
    inserir(QStringLiteral("Aberto"), QStringLiteral("repetir=2"));
    // With S0 and S1 deleted, Aberto sits above two free numbers, so the compaction moves its
    // rowid.
    QVERIFY(excluirScript(a, erro) && excluirScript(b, erro));
    abrir();
    clicarLinha(0);
    QCOMPARE(frm->pnScripts->gNome, QStringLiteral("Aberto"));
    // The start-up opening compacts the file and renumbers the rowids; two
    // scripts saved after it take the numbers, the old one included.
    dtm->abrirBD();
    inserir(QStringLiteral("Novo1"), QStringLiteral("repetir=n1"));
    inserir(QStringLiteral("Novo2"), QStringLiteral("repetir=n2"));
    frm->edtRepetir->setText(QStringLiteral("salvo"));
    m->deixarFecharSozinha();
    QTest::mouseClick(frm->pnScripts->SpeedButton2, Qt::LeftButton);
    QStringList vistos;
    for (const RegistroScript &r : todos())
        vistos << r.nome + u'|' + r.texto.section(QStringLiteral("\r\n"), 0, 0);
    // Only the first line of each text is compared: the save reached Aberto, not a row that took
    // its old number.
    QCOMPARE(vistos, (QStringList{"Aberto|repetir=salvo", "Novo1|repetir=n1", "Novo2|repetir=n2"}));
}

void TstScripts::exemplosOnline_data()
{
    QTest::addColumn<bool>("substituir");
    QTest::newRow("substituindo") << true;
    QTest::newRow("sem substituir") << false;
}

void TstScripts::exemplosOnline()
{
    QFETCH(bool, substituir);
    // The list holds three names, one padded with spaces, then a blank line that adds no entry.
    // falta.txt has no page, so its request gets a 404.
    servidor->pagina("/vaspira/exemplos/lista.txt", "a.txt\r\nfalta.txt\r\n  agua.txt  \r\n\r\n");
    servidor->pagina("/vaspira/exemplos/a.txt", "url=a.com\r\nnome= Loja Exemplo \r\nrepetir=2\r\n");
    servidor->pagina("/vaspira/exemplos/agua.txt", "nome=água\nurl=b.com");
    // ÁGUA differs from água only in case, and Loja Exemplo differs from the remote name only in
    // its spaces.
    inserir(QStringLiteral("ÁGUA"), QStringLiteral("repetir=1"));
    inserir(QStringLiteral("Loja Exemplo"), QStringLiteral("repetir=velho"));
    usarServidor(true);
    abrir();
    QVERIFY(frm->pnScripts->acExemplos->isEnabled());
    // The first answer goes to the overwrite question and the second to the tipo 5 notice about
    // the examples.
    m->clicar(substituir ? QStringLiteral("btnOk") : QStringLiteral("btnCancelar"));
    m->clicar(QStringLiteral("btnOk"));
    frm->pnScripts->acExemplos->trigger();
    QCOMPARE(m->vistas.size(), 2);
    QCOMPARE(m->vistas[0].texto, QStringLiteral("Sobrepor com a versão mais nova online se uma plataforma com "
                                                "mesmo nome estiver cadastrada"));
    QCOMPARE(m->vistas[1].tipo, 5);
    QCOMPARE(m->vistas[1].texto, QStringLiteral("ATENÇÃO: Os exemplos baixados são cortesia e não fazem parte "
                                                "da licença do produto."));

    QCOMPARE(progresso->pnTitle->text(), QStringLiteral("Baixando exemplos online..."));
    QStringList linhas = progresso->mmoStatus->toPlainText().split(u'\n');
    for (QString &l : linhas)
        l = l.section(u' ', 1); // without the time
    // Each downloaded file gives a Baixando line with the script name and its outcome, and the 404
    // gives the bare Baixando line.
    const QStringList esperadas = substituir
        ? QStringList{"", "Obtendo lista de exemplos... [OK]", "Baixando... Loja Exemplo [Inserido]",
                      "Baixando...", "Baixando... água [Inserido]", "Fim do processamento"}
        : QStringList{"", "Obtendo lista de exemplos... [OK]",
                      "Baixando... Loja Exemplo [Já existe no banco de dados]", "Baixando...",
                      "Baixando... água [Já existe no banco de dados]", "Fim do processamento"};
    QCOMPARE(linhas, esperadas);
    // Each outcome in its colour; only "[OK]" is bold.
    auto formato = [this](const QString &trecho) {
        const QTextCursor c = progresso->mmoStatus->document()->find(trecho);
        return c.isNull() ? QString() : c.charFormat().foreground().color().name() + (c.charFormat().fontWeight() >= QFont::Bold ? "+negrito" : "");
    };
    QCOMPARE(formato(QStringLiteral("[OK]")), QStringLiteral("#008000+negrito"));
    QCOMPARE(formato(QStringLiteral("Obtendo lista")), QStringLiteral("#000000"));
    QCOMPARE(formato(QStringLiteral("Fim do processamento")), QStringLiteral("#000080"));
    QCOMPARE(formato(QStringLiteral("Loja Exemplo")), QStringLiteral("#000000"));
    QCOMPARE(formato(substituir ? QStringLiteral("[Inserido]") : QStringLiteral("[Já existe no banco de dados]")),
             substituir ? QStringLiteral("#008000") : QStringLiteral("#800000"));
    QCOMPARE(progresso->lbProgress1->text(), QStringLiteral("Progresso..."));
    // The maximum is the three listed names, the 404 included, and the bar ends full.
    QCOMPARE(progresso->progress1->maximum(), 3);
    QCOMPARE(progresso->progress1->value(), 3);

    QStringList vistos;
    for (const RegistroScript &r : todos())
        vistos << r.nome + u'|' + r.texto;
    // Replacing: the row named exactly Loja Exemplo gives way to the download, whose name keeps
    // its spaces and whose text is stored as sent. ÁGUA stays beside a new água row whose LF
    // breaks are stored as CRLF with one added at the end. Without replacing, both rows stay and
    // nothing is added.
    QStringList esperados = substituir
        ? QStringList{"ÁGUA|repetir=1", " Loja Exemplo |url=a.com\r\nnome= Loja Exemplo \r\nrepetir=2\r\n",
                      "água|nome=água\r\nurl=b.com\r\n"}
        : QStringList{"ÁGUA|repetir=1", "Loja Exemplo|repetir=velho"};
    QCOMPARE(vistos, esperados);
    QCOMPARE(frm->qryRepo->rowCount(), esperados.size());
    // The 404 was asked for, and nothing reached beyond the server.
    QVERIFY(servidor->pedidos.contains("GET /vaspira/exemplos/falta.txt"));
    // The progress window then hides by itself within four seconds.
    QTRY_VERIFY_WITH_TIMEOUT(progresso->isHidden(), 4000);
}

void TstScripts::listaDeExemplosFalha()
{
    usarServidor(true);
    m->clicar(QStringLiteral("btnCancelar")); // the first showing's offer
    abrir();
    // A script saved meanwhile shows after the refresh.
    inserir(QStringLiteral("Depois"), QStringLiteral("repetir=1"));
    // The grid was filled when the form opened and does not show the new row yet.
    QCOMPARE(frm->qryRepo->rowCount(), 0);
    // A second server with no pages makes lista.txt answer 404.
    ServidorHttp semLista;
    QVERIFY(semLista.iniciar());
    qputenv("VASPIRA_SERVER_URL", semLista.endereco(QString()).toUtf8());
    m->clicar(QStringLiteral("btnCancelar"));
    m->clicar(QStringLiteral("btnOk"));
    // Four messages are expected in order: the first showing's offer, the overwrite question, the
    // tipo 5 notice and the tipo 2 error.
    m->clicar(QStringLiteral("btnOk"));
    // From the event loop, as a click would, so the general error report
    // receives what escapes.
    QTimer::singleShot(0, frm->pnScripts->acExemplos, &QAction::trigger);
    QTRY_COMPARE(m->vistas.size(), 4);
    QCOMPARE(m->vistas[2].tipo, 5);
    QCOMPARE(m->vistas[3].tipo, 2);
    QCOMPARE(m->vistas[3].texto, QStringLiteral("Falha ao acessar %1: o servidor respondeu 404 Not Found")
                                     .arg(semLista.endereco(QStringLiteral("/vaspira/exemplos/lista.txt"))));
    // The grid is refreshed despite the failure, and the progress log never reaches its closing
    // line.
    QCOMPARE(frm->qryRepo->rowCount(), 1);
    QVERIFY(!progresso->mmoStatus->toPlainText().contains(QStringLiteral("Fim do processamento")));
}

void TstScripts::primeiraExibicaoOferece_data()
{
    QTest::addColumn<bool>("aceita");
    QTest::newRow("&Sim") << true;
    QTest::newRow("&Não") << false;
}

void TstScripts::primeiraExibicaoOferece()
{
    QFETCH(bool, aceita);
    servidor->pagina("/vaspira/exemplos/lista.txt", "a.txt");
    servidor->pagina("/vaspira/exemplos/a.txt", "nome=Exemplo\r\nurl=a.com");
    usarServidor(true);
    // Accepting needs a second btnOk for one more message, while declining ends at the offer.
    m->clicar(aceita ? QStringLiteral("btnOk") : QStringLiteral("btnCancelar"));
    if (aceita)
        m->clicar(QStringLiteral("btnOk"));
    abrir();
    QCOMPARE(m->vistas[0].texto,
             QStringLiteral("Ainda não há nenhum script de extração. Deseja baixar exemplos online? (recomendado)"));
    QCOMPARE(frm->qryRepo->rowCount(), aceita ? 1 : 0);
    QCOMPARE(todos().size(), aceita ? 1 : 0);

    // Only an empty list asks.
    delete frm.data();
    if (!aceita)
        inserir(QStringLiteral("Um"), QStringLiteral("repetir=1"));
    abrir();
    // Opening again over a non-empty table adds no message: the count stays at two after accepting
    // and at one after declining.
    QCOMPARE(m->vistas.size(), aceita ? 2 : 1);
}

void TstScripts::semServidorNaoOferece()
{
    // Without VASPIRA_SERVER_URL, opening shows no message, disables the examples action and sends
    // the server no request.
    const int pedidos = servidor->pedidos.size();
    abrir();
    QCOMPARE(m->vistas.size(), 0);
    QVERIFY(!frm->pnScripts->acExemplos->isEnabled());
    QCOMPARE(servidor->pedidos.size(), pedidos);
}

void TstScripts::ajudaDoEnderecoEDescricao()
{
    abrir();
    m->clicar(QStringLiteral("btnOk"));
    // SpeedButton7 shows the help for the address field as a tipo 6 message.
    QTest::mouseClick(frm->SpeedButton7, Qt::LeftButton);
    QCOMPARE(m->vistas.size(), 1);
    QCOMPARE(m->vistas[0].tipo, 6);
    QCOMPARE(m->vistas[0].texto,
             QStringLiteral("ATENÇÃO: O link deste campo é aberto no navegador assim que o script é selecionado. "
                            "Serve para entrar no site de referência onde as ações de extração serão realizadas. "
                            "Antes de clicar no botão \"Extrair dados\", você deve clicar em subpáginas ou seções "
                            "do site que eventualmente sejam necessárias para exibir os dados que serão extraídos."));

    // An empty description shows nothing; a filled one shows whole.
    QTest::mouseClick(frm->edtDescricao, Qt::LeftButton);
    QCOMPARE(m->vistas.size(), 1);
    // Nineteen characters repeated 40 times give 760. They are shown whole in a tipo 6 message,
    // and the handler given to aoAbrir records the window height, 350, before closing it with
    // done(1).
    const QString longa = QStringLiteral("Lojas de Campinas. ").repeated(40);
    frm->edtDescricao->setText(longa);
    int altura = 0;
    m->aoAbrir([&altura](TfrmMsg *janela) {
        altura = janela->height();
        janela->done(1);
    });
    QTest::mouseClick(frm->edtDescricao, Qt::LeftButton);
    QCOMPARE(m->vistas.size(), 2);
    QCOMPARE(m->vistas[1].tipo, 6);
    QCOMPARE(m->vistas[1].texto, longa);
    QCOMPARE(altura, 350);
}

VASPIRA_GUI_TEST_MAIN(TstScripts)
#include "tst_scripts.moc"
