/*
 * Builds the main window from four parts: a top tool bar (notes, tutorials, exit and a hidden
 * blinking update notice), an options menu, a fixed left column of extraction buttons, and an MDI
 * area that hosts every child window through hospedar. Start-up is staged by single-shot timers.
 * The first show arms tmStart, which opens the database three seconds later. Each "Da web" arms
 * tmIniciarNavegadores, which creates the browser window once and waits about ten seconds for it
 * to start. Child windows are recorded in janelas() as they are created. Closing asks for
 * confirmation and for the notes' approval before ending the application.
 */
#include "app/unFrmPrincipal.h"

#include "app/encerramento.h"
#include "app/enderecos.h"
#include "app/janelas.h"
#include "app/pausa.h"
#include "app/unDtmPrincipal.h"
#include "browser/unFrmEdge.h"
#include "documents/unFrmExtrairArquivo.h"
#include "browser/unFrmInstalarWebview.h"
#include "storage/pastas.h"
#include "notes/unFrmNotes.h"
#include "welcome/unFrmTips.h"
#include "dialogs/mensagens.h"
#include "update/unFrmUpdateApps.h"
#include "workspace/unFrmExtrairNavegador.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace {

QTimer *timerUnico(QObject *dono, const char *nome, int intervalo)
{
    // The timer is single shot with the given interval but is not started here; the owner frees
    // it.
    auto *t = new QTimer(dono);
    t->setObjectName(QString::fromLatin1(nome));
    t->setInterval(intervalo);
    t->setSingleShot(true);
    return t;
}

} // namespace

TfrmPrincipal::TfrmPrincipal(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowTitle(QStringLiteral("Vaspira"));
    resize(1200, 800);

    // Top bar
    auto *barra = new QToolBar(QStringLiteral("Barra superior"));
    barra->setObjectName(QStringLiteral("tbSuperior"));
    barra->setMovable(false);
    barra->setFloatable(false);
    btnNotes = new QToolButton;
    btnNotes->setObjectName(QStringLiteral("btnNotes"));
    btnNotes->setText(QStringLiteral("Anotações"));
    connect(btnNotes, &QToolButton::clicked, this, &TfrmPrincipal::abrirNotas);
    barra->addWidget(btnNotes);
    auto *espaco = new QWidget;
    // The expanding spacer pushes the tutorials, exit and update widgets to the right end of the
    // bar.
    espaco->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    barra->addWidget(espaco);
    SpeedButton1 = new QToolButton;
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("Tutoriais"));
    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmPrincipal::SpeedButton1Click);
    barra->addWidget(SpeedButton1);
    btnSair = new QToolButton;
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnSair->setText(QStringLiteral("Sair"));
    // Sair goes through close(), so it gets the same confirmation as the window's own close
    // button.
    connect(btnSair, &QToolButton::clicked, this, &QWidget::close);
    barra->addWidget(btnSair);
    pnAtualizacao = new QWidget;
    pnAtualizacao->setObjectName(QStringLiteral("pnAtualizacao"));
    auto *layAtualizacao = new QHBoxLayout(pnAtualizacao);
    layAtualizacao->setContentsMargins(8, 0, 8, 0);
    lbAtualizacao = new QLabel(QStringLiteral("Tem atualização!!"));
    lbAtualizacao->setObjectName(QStringLiteral("lbAtualizacao"));
    QFont fonteAtualizacao = lbAtualizacao->font();
    fonteAtualizacao.setUnderline(true);
    lbAtualizacao->setFont(fonteAtualizacao);
    QPalette palAtualizacao = lbAtualizacao->palette();
    palAtualizacao.setColor(QPalette::WindowText, Qt::red);
    lbAtualizacao->setPalette(palAtualizacao);
    lbAtualizacao->setCursor(Qt::PointingHandCursor);
    // The label has no click signal; eventFilter turns a left-button release on it into
    // lbAtualizacaoClick.
    lbAtualizacao->installEventFilter(this);
    layAtualizacao->addWidget(lbAtualizacao);
    tmPiscarAtualizacao = new QTimer(this);
    tmPiscarAtualizacao->setObjectName(QStringLiteral("tmPiscarAtualizacao"));
    tmPiscarAtualizacao->setInterval(600);
    connect(tmPiscarAtualizacao, &QTimer::timeout, this, [this] {
        // The text blinks by its colour, so the bar never shifts.
        QPalette pal = lbAtualizacao->palette();
        // Each 600 ms tick swaps red with the window background colour, so the text vanishes and
        // reappears.
        const bool vermelho = pal.color(QPalette::WindowText) == QColor(Qt::red);
        pal.setColor(QPalette::WindowText, vermelho ? palette().color(QPalette::Window) : QColor(Qt::red));
        lbAtualizacao->setPalette(pal);
    });
    // A tool bar shows and hides its widgets through their actions.
    acAtualizacao = barra->addWidget(pnAtualizacao);
    // The update notice stays hidden until mostrarAtualizacao shows both the action and the panel.
    acAtualizacao->setVisible(false);
    pnAtualizacao->hide();
    addToolBar(Qt::TopToolBarArea, barra);

    // Menu
    QMenu *opcoes = menuBar()->addMenu(QStringLiteral("Opções"));
    opcoes->setObjectName(QStringLiteral("mnOpcoes"));
    Exibirdicasdeuso1 = opcoes->addAction(QStringLiteral("Exibir dicas de uso"));
    Exibirdicasdeuso1->setObjectName(QStringLiteral("Exibirdicasdeuso1"));
    // Each choice asks novaJanelaDeDicas() for a window and shows it.
    connect(Exibirdicasdeuso1, &QAction::triggered, this, [] { novaJanelaDeDicas()->show(); });
    Fechar1 = opcoes->addAction(QStringLiteral("Fechar o sistema"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    connect(Fechar1, &QAction::triggered, this, &QWidget::close);

    // Left column and the frame for the child windows
    auto *central = new QWidget;
    auto *layCentral = new QHBoxLayout(central);
    layCentral->setContentsMargins(0, 0, 0, 0);
    auto *coluna = new QWidget;
    coluna->setObjectName(QStringLiteral("pnFontes"));
    // The column is fixed at 150 px, so only the MDI area grows with the window.
    coluna->setFixedWidth(150);
    auto *layColuna = new QVBoxLayout(coluna);
    auto *cabecalho = new QLabel(QStringLiteral("Extrair..."));
    QFont negrito = cabecalho->font();
    negrito.setBold(true);
    cabecalho->setFont(negrito);
    layColuna->addWidget(cabecalho);
    btnDaweb = new QPushButton(QStringLiteral("Da web"));
    btnDaweb->setObjectName(QStringLiteral("btnDaweb"));
    btnColando = new QPushButton(QStringLiteral("Colando"));
    btnColando->setObjectName(QStringLiteral("btnColando"));
    btnDeArquivos = new QPushButton(QStringLiteral("De arquivos"));
    btnDeArquivos->setObjectName(QStringLiteral("btnDeArquivos"));
    for (QPushButton *b : {btnDaweb, btnColando, btnDeArquivos}) {
        b->setMinimumHeight(40);
        layColuna->addWidget(b);
    }
    layColuna->addStretch();
    // The lambdas drop the returned window pointer; the methods return it for other callers.
    connect(btnDaweb, &QPushButton::clicked, this, [this] { extrairDaWeb(); });
    connect(btnColando, &QPushButton::clicked, this, [this] { extrairColando(); });
    connect(btnDeArquivos, &QPushButton::clicked, this, [this] { extrairDeArquivos(); });

    mdiArea = new QMdiArea;
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    // A browser sized by a script for a larger screen can still be scrolled
    // into view.
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layCentral->addWidget(coluna);
    // Stretch factor 1 gives the MDI area all spare width.
    layCentral->addWidget(mdiArea, 1);
    setCentralWidget(central);

    // The database opens three seconds after the first show. The browsers start two seconds after
    // the last "Da web".
    tmStart = timerUnico(this, "tmStart", 3000);
    connect(tmStart, &QTimer::timeout, this, &TfrmPrincipal::tmStartTimer);
    tmIniciarNavegadores = timerUnico(this, "tmIniciarNavegadores", 2000);
    connect(tmIniciarNavegadores, &QTimer::timeout, this,
            &TfrmPrincipal::tmIniciarNavegadoresTimer);
}

void TfrmPrincipal::showEvent(QShowEvent *evento)
{
    QMainWindow::showEvent(evento);
    // showEvent runs on every show, including a restore from minimised; the flag arms the start
    // timer only the first time.
    if (!gIniciou) {
        gIniciou = true;
        tmStart->start();
    }
}

void TfrmPrincipal::mostrarAtualizacao()
{
    acAtualizacao->setVisible(true);
    pnAtualizacao->show();
    // Once started, the blink keeps running, because nothing in this class stops it.
    tmPiscarAtualizacao->start();
}

bool TfrmPrincipal::eventFilter(QObject *objeto, QEvent *evento)
{
    // Only left-button releases on the update label are taken here; every other event and object
    // goes to the base filter.
    if (objeto == lbAtualizacao && evento->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(evento)->button() == Qt::LeftButton) {
        comRelatoDeErro([this] { lbAtualizacaoClick(); });
        // Returning true consumes the release, so the label gets no further handling.
        return true;
    }
    return QMainWindow::eventFilter(objeto, evento);
}

void TfrmPrincipal::lbAtualizacaoClick()
{
    // Nothing happens while no update window is registered.
    if (TfrmUpdateApps *atualizacao = janelas().frmUpdateApps)
        atualizacao->updateNow();
}

void TfrmPrincipal::closeEvent(QCloseEvent *evento)
{
    if (msgPergunta(QStringLiteral("Fechar o sistema?")) != 6) {
        // Ignoring the event keeps the window, and with it the application, open.
        evento->ignore();
        return;
    }
    // Unsaved notes get their own question; "&Não" keeps the application open.
    if (!notasPermitemEncerrar()) {
        evento->ignore();
        return;
    }
    evento->accept();
    // Quitting on the last window closed is off, so the application is ended explicitly here after
    // the close is accepted.
    encerrarAplicacao();
}

QMdiSubWindow *TfrmPrincipal::hospedar(QWidget *janela, bool centralizar)
{
    // The size is taken before the frame is added, and the frame's decorations are added on top
    // later. Example: an 800×600 form in a frame whose borders add 10×30 becomes 810×630.
    const QSize tamanho = janela->size();
    QMdiSubWindow *sub = mdiArea->addSubWindow(janela);
    // Deleting the frame on close destroys the hosted window with it; abrirNotas relies on that
    // destruction to re-enable its button.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A blank icon keeps the application's icon out of every child's title bar.
    QPixmap semIcone(1, 1);
    semIcone.fill(Qt::transparent);
    sub->setWindowIcon(QIcon(semIcone));
    janela->show();
    // Both are shown before sizing, so the frame's decoration size is known.
    sub->show();
    // The child keeps its designed client size inside the frame.
    sub->resize(tamanho + (sub->size() - janela->size()));
    if (centralizar) {
        QRect r = sub->geometry();
        // The frame is centred on the viewport, then clamped like every other child.
        r.moveCenter(mdiArea->viewport()->rect().center());
        sub->move(r.topLeft());
    }
    encaixarNaArea(sub);
    return sub;
}

void TfrmPrincipal::encaixarNaArea(QMdiSubWindow *sub)
{
    // The size is clamped first, so the position bounds below never go negative.
    const QRect area = mdiArea->viewport()->rect();
    QRect r = sub->geometry();
    // Example: a 1000×700 child at (300, 50) in an 1100×650 area becomes 1000×650 and moves to
    // x=100, y=0.
    r.setWidth(qMin(r.width(), area.width()));
    r.setHeight(qMin(r.height(), area.height()));
    r.moveLeft(qBound(0, r.left(), qMax(0, area.width() - r.width())));
    r.moveTop(qBound(0, r.top(), qMax(0, area.height() - r.height())));
    sub->setGeometry(r);
}

TfrmExtrairNavegador *TfrmPrincipal::novoWorkspace()
{
    auto *frm = new TfrmExtrairNavegador;
    hospedar(frm, false);
    // The newest workspace takes the single slot in janelas(); earlier workspaces stay open but
    // are no longer registered there.
    janelas().frmExtrairNavegador = frm;
    return frm;
}

TfrmExtrairNavegador *TfrmPrincipal::extrairDaWeb()
{
    TfrmExtrairNavegador *frm = novoWorkspace();
    // Web mode shows page 0 and hides page 1; extrairColando does the reverse.
    frm->pgcDados->setCurrentIndex(0);
    frm->pgcDados->setTabVisible(1, false);
    // Each "Da web" restarts the two-second countdown. tmIniciarNavegadoresTimer itself refuses
    // overlapping runs.
    tmIniciarNavegadores->start();
    frm->gModoExtracao = QStringLiteral("web");
    return frm;
}

TfrmExtrairNavegador *TfrmPrincipal::extrairColando()
{
    TfrmExtrairNavegador *frm = novoWorkspace();
    frm->pgcDados->setCurrentIndex(1);
    frm->pgcDados->setTabVisible(0, false);
    frm->gModoExtracao = QStringLiteral("texto");
    return frm;
}

TfrmNotes *TfrmPrincipal::abrirNotas()
{
    // The button stays disabled while the notes window exists, so only one notes window is open at
    // a time; the destroyed connection re-enables it.
    btnNotes->setEnabled(false);
    auto *notas = new TfrmNotes;
    hospedar(notas, true);
    // The button is the context: the connection goes with it.
    connect(notas, &QObject::destroyed, btnNotes, [botao = btnNotes] { botao->setEnabled(true); });
    janelas().frmNotes = notas;
    return notas;
}

TfrmExtrairArquivo *TfrmPrincipal::extrairDeArquivos()
{
    auto *frm = new TfrmExtrairArquivo;
    // Page 0 of CardPanel1 is chosen before the window is hosted.
    frm->CardPanel1->setCurrentIndex(0);
    hospedar(frm, false);
    janelas().frmExtrairArquivo = frm;
    return frm;
}

void TfrmPrincipal::tmStartTimer()
{
    tmStart->stop();
    // Nothing runs while the data module is not registered; the opening runs inside
    // comRelatoDeErro.
    if (TdtmPrincipal *dtm = janelas().dtmPrincipal)
        comRelatoDeErro([dtm] { dtm->abrirBD(); });
}

void TfrmPrincipal::AbrirNavegadores()
{
    // The flag is set before the pause below, so the once-per-run rule already holds while that
    // pause pumps events.
    gIniciouNavegadores = true;
    limparMemoriaNavegador();
    // With s=2 the pause takes pausar's polling branch: it pumps events and sleeps 10 ms until
    // 2000 ms have passed.
    pausarSegundos(2);
    auto *navegador = new TfrmEdge;
    navegador->resize(950, 600);
    // Its frame is freed on close like every child's, but a close never gets
    // that far: the browser window refuses every close.
    QMdiSubWindow *sub = hospedar(navegador, false);
    // The window is placed at (50, 50), then clamped again, because the clamp inside hospedar used
    // the old position.
    sub->move(50, 50);
    encaixarNaArea(sub);
    gNavegador1 = navegador;
    janelas().frmNavegador = navegador;
    // The workspace is brought back to the front, so the new browser does not cover it.
    if (TfrmExtrairNavegador *ws = janelas().frmExtrairNavegador) {
        if (QMdiSubWindow *subWs = subJanelaDe(ws))
            mdiArea->setActiveSubWindow(subWs);
    }
}

void TfrmPrincipal::tmIniciarNavegadoresTimer()
{
    tmIniciarNavegadores->stop();
    // A second "Da web" during the wait arms the timer again; its start-up
    // would run inside this one's pumps and give a second message.
    if (gEsperandoNavegador)
        return;
    gEsperandoNavegador = true;
    // The guard clears the flag on every return path.
    const auto fim = qScopeGuard([this] { gEsperandoNavegador = false; });

    // Without the status file, the install window opens before the browser is even created.
    if (!QFile::exists(caminhoNaPasta(QStringLiteral("webview_status.txt"))))
        abrirJanelaDeInstalacao();
    if (!gIniciouNavegadores) {
        AbrirNavegadores();
        QCoreApplication::processEvents();
    }
    QElapsedTimer espera;
    espera.start();
    // Polls once a second: pausarSegundos(1) is ten 100 ms steps with events pumped, so the
    // browser's start-up runs in between.
    for (;;) {
        if (gNavegador1 && gNavegador1->gIniciou) {
            try {
                // Once the browser reports that it started, the web module is recorded as
                // installed and any install window is closed. Errors in this step are ignored.
                TfrmInstalarWebview::registrarWebviewInstalado();
                if (TfrmInstalarWebview *janela = janelas().frmInstalarWebview)
                    janela->close();
            } catch (...) {
            }
            return;
        }
        pausarSegundos(1);
        // Integer seconds: the message comes only after more than 10 whole seconds, that is from
        // 11000 ms, roughly the eleventh poll.
        if (espera.elapsed() / 1000 > 10) {
            msgErro(QStringLiteral("Os navegadores não foram iniciados corretamente. Siga as instruções para "
                                   "instalar o módulo web e reinicie este sistema"));
            abrirJanelaDeInstalacao();
            return;
        }
    }
}

void TfrmPrincipal::SpeedButton1Click()
{
    abrirNoSistema(QUrl(enderecoTutoriais()));
}

void TfrmPrincipal::pausarSegundos(double segundos)
{
    // This pause has no jitter, unlike TdtmPrincipal::pausarSegundos, and its exceptions are not
    // caught.
    pausar(segundos, relogioReal(false));
}

int escalaDaTela(const QScreen *tela)
{
    const double dpi = tela ? tela->logicalDotsPerInchX() : 96.0;
    // Example: 144 DPI gives 150 and 120 DPI gives 125; with no screen, 96 is used, which gives
    // 100.
    return static_cast<int>(std::lround(dpi * 100.0 / 96.0));
}

int TfrmPrincipal::GetMonitorScale() const
{
    return escalaDaTela(screen());
}
