/*
 * A Qt window that takes the user through three stacked cards: listing files (by dialog or by drag
 * and drop), choosing what to harvest (e-mails, phone numbers, text containing a value, or text
 * between two markers), and acting on the results (show them in a line box or save them to a
 * timestamped file). The extract button calls colherDoArquivo on the GUI thread for each listed
 * file, filling a fresh ListaResultados. Status, counts, progress and the stop request reach the
 * scans through a RelatorDeVarredura built by relator(). gExecucoes and gParar tie the run to the
 * drop handlers, the extract button and closeEvent.
 */
#include "documents/unFrmExtrairArquivo.h"

#include "app/aplicacao.h"
#include "dialogs/ajudantes.h"
#include "dialogs/desenho.h"
#include "dialogs/memoDeLinhas.h"
#include "dialogs/mensagens.h"
#include "documents/colheitaDeArquivos.h"
#include "harvest/listaResultados.h"
#include "harvest/textos.h"
#include "storage/arquivoTexto.h"
#include "storage/pastas.h"

#include <QButtonGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <climits>
#include <exception>

namespace {

// The least time between two pumps, or two drawings of progress1, while a
// scan works through a file.
constexpr qint64 kIntervaloMs = 50;
// The scans ask for the stop request once per character or search; the
// clock is read only every so many of those questions.
constexpr unsigned kConsultasPorRelogio = 64;
// The unreadable files named in the closing warning; the rest are counted.
constexpr int kNaoLidosListados = 20;

// Builds a bold heading label whose font is 1.3 times the label's own point size, so a 9 pt font
// becomes 11.7 pt; the label gets its object name through nomeado.
QLabel *titulo(const char *nome, const QString &texto)
{
    auto *l = nomeado(new QLabel(texto), nome);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    l->setFont(f);
    return l;
}

// Word wrap lets long instructions fold to the card's width instead of widening the window.
QLabel *texto(const char *nome, const QString &conteudo)
{
    auto *l = nomeado(new QLabel(conteudo), nome);
    l->setWordWrap(true);
    return l;
}

} // namespace

// gLista starts as an empty list, so acaoExport and terminarExecucao can read it before any run
// has filled it.
TfrmExtrairArquivo::TfrmExtrairArquivo(QWidget *parent)
    : QWidget(parent)
    , gLista(std::make_unique<ListaResultados>())
{
    setObjectName(QStringLiteral("frmExtrairArquivo"));
    setWindowTitle(QStringLiteral("Extrair de arquivos"));
    setAcceptDrops(true);
    resize(720, 500);

    // The order of insertion fixes card indices 0, 1 and 2, which btnProximo, btnAnterior,
    // dropEvent, terminarExecucao and btnCancelarClick pass to setCurrentIndex; reordering these
    // calls would send them to the wrong card.
    CardPanel1 = nomeado(new QStackedWidget, "CardPanel1");
    CardPanel1->addWidget(criarCartaoArquivos());
    CardPanel1->addWidget(criarCartaoEscolha());
    CardPanel1->addWidget(criarCartaoResultados());
    CardPanel1->setCurrentIndex(0);

    btnCancelar = nomeado(new QPushButton(QStringLiteral("&Fechar")), "btnCancelar");
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmExtrairArquivo::btnCancelarClick);
    auto *barra = new QHBoxLayout;
    barra->addStretch();
    barra->addWidget(btnCancelar);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(CardPanel1, 1);
    auto *linha = new QFrame;
    linha->setFrameShape(QFrame::HLine);
    linha->setFrameShadow(QFrame::Sunken);
    layout->addWidget(linha);
    layout->addLayout(barra);
}

TfrmExtrairArquivo::~TfrmExtrairArquivo() = default;

QWidget *TfrmExtrairArquivo::criarCartaoArquivos()
{
    auto *cartao = nomeado(new QWidget, "Card1");
    auto *layout = new QVBoxLayout(cartao);
    Label6 = titulo("Label6", QStringLiteral("Extrair dados de um ou mais arquivos"));
    Label7 = texto("Label7", QStringLiteral("Arraste para o painel abaixo os arquivos ou então clique no botão \"Abrir\""));
    // Column 0 holds the full path, which btnAbrirClick compares for duplicates and
    // btnExtrairDadosClick reads as the file to scan; column 1 shows the size text.
    lstFiles = nomeado(new QTreeWidget, "lstFiles");
    lstFiles->setColumnCount(2);
    lstFiles->setHeaderLabels({QStringLiteral("Arquivo"), QStringLiteral("Informações")});
    lstFiles->setRootIsDecorated(false);
    lstFiles->setUniformRowHeights(true);
    lstFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    lstFiles->header()->setStretchLastSection(false);
    lstFiles->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lstFiles->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // The filter routes the Delete key pressed in the list to eventFilter, which removes the
    // current row.
    lstFiles->installEventFilter(this);

    btnAbrir = nomeado(new QPushButton(QStringLiteral("Abrir")), "btnAbrir");
    btnAbrir->setToolTip(QStringLiteral("Abre um arquivo de dados"));
    connect(btnAbrir, &QPushButton::clicked, this, &TfrmExtrairArquivo::btnAbrirClick);
    btnDeleteItem = nomeado(new QPushButton(QStringLiteral("Excluir")), "btnDeleteItem");
    btnDeleteItem->setToolTip(QStringLiteral("Excluir (Del)"));
    connect(btnDeleteItem, &QPushButton::clicked, this, &TfrmExtrairArquivo::btnDeleteItemClick);
    btnProximo = nomeado(new QPushButton(QStringLiteral("Próximo ▶️")), "btnProximo");
    // Moves to the choice card whether or not any file is listed.
    connect(btnProximo, &QPushButton::clicked, this, [this] { CardPanel1->setCurrentIndex(1); });

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btnAbrir);
    botoes->addWidget(btnDeleteItem);
    botoes->addStretch();
    botoes->addWidget(btnProximo);

    layout->addWidget(Label6);
    layout->addWidget(Label7);
    layout->addWidget(lstFiles, 1);
    layout->addLayout(botoes);
    return cartao;
}

QWidget *TfrmExtrairArquivo::criarCartaoEscolha()
{
    auto *cartao = nomeado(new QWidget, "Card2");
    auto *layout = new QVBoxLayout(cartao);
    Label1 = titulo("Label1", QStringLiteral("O que você quer extrair dos arquivos?"));
    Label2 = texto("Label2", QStringLiteral("Marque as opções a seguir e inicie a extração dos dados"));

    rdbEmails2 = nomeado(new QRadioButton(QStringLiteral("E-mails")), "rdbEmails2");
    rdbTelefones2 = nomeado(new QRadioButton(QStringLiteral("Telefones")), "rdbTelefones2");
    rdbTextoContendo2 = nomeado(new QRadioButton(QStringLiteral("Textos contendo:")), "rdbTextoContendo2");
    rdbTextoEntre2 = nomeado(new QRadioButton(QStringLiteral("Texto contido entre:")), "rdbTextoEntre2");
    // The group makes the four options exclusive. Telefones is checked at start, and
    // btnExtrairDadosClick falls back to Telefones when none of the other three is checked.
    auto *escolha = new QButtonGroup(cartao);
    for (QRadioButton *r : {rdbEmails2, rdbTelefones2, rdbTextoContendo2, rdbTextoEntre2})
        escolha->addButton(r);
    rdbTelefones2->setChecked(true);
    // edtContendo2 is passed as valor1 for every type but Entre; Entre reads edtEntre12 and
    // edtEntre22 instead.
    edtContendo2 = nomeado(new QLineEdit, "edtContendo2");
    edtEntre12 = nomeado(new QLineEdit, "edtEntre12");
    Label22 = nomeado(new QLabel(QStringLiteral("e")), "Label22");
    edtEntre22 = nomeado(new QLineEdit, "edtEntre22");

    auto *grade = new QGridLayout;
    grade->addWidget(rdbEmails2, 0, 0);
    grade->addWidget(rdbTelefones2, 1, 0);
    grade->addWidget(rdbTextoContendo2, 2, 0);
    grade->addWidget(edtContendo2, 2, 1, 1, 3);
    grade->addWidget(rdbTextoEntre2, 3, 0);
    grade->addWidget(edtEntre12, 3, 1);
    grade->addWidget(Label22, 3, 2);
    grade->addWidget(edtEntre22, 3, 3);
    grade->setColumnStretch(1, 1);
    grade->setColumnStretch(3, 1);

    btnExtrairDados = nomeado(new QPushButton(QStringLiteral("Extrair dados")), "btnExtrairDados");
    connect(btnExtrairDados, &QPushButton::clicked, this, &TfrmExtrairArquivo::btnExtrairDadosClick);
    auto *linhaExtrair = new QHBoxLayout;
    linhaExtrair->addWidget(btnExtrairDados);
    linhaExtrair->addStretch();

    // Hidden until the first run shows it; terminarExecucao never hides it again, so the last
    // run's bars stay visible.
    pnProgress = nomeado(new QFrame, "pnProgress");
    auto *progresso = new QGridLayout(pnProgress);
    progresso->setContentsMargins(0, 0, 0, 0);
    lbStatus = nomeado(new QLabel, "lbStatus");
    progress1 = nomeado(new QProgressBar, "progress1");
    Progress2 = nomeado(new QProgressBar, "Progress2");
    lbStatus2 = nomeado(new QLabel, "lbStatus2");
    lbStatus3 = nomeado(new QLabel, "lbStatus3");
    // Both bars start at 0..100; a run then sets Progress2 to the file count, and mostrarProgresso
    // rescales progress1 for each file.
    for (QProgressBar *barra : {progress1, Progress2}) {
        barra->setRange(0, 100);
        barra->setValue(0);
    }
    // The stop button appears only while a run is working; btnExtrairDadosClick shows it and
    // terminarExecucao hides it.
    btnCancelarExtracao = nomeado(new QPushButton(QStringLiteral("Parar")), "btnCancelarExtracao");
    connect(btnCancelarExtracao, &QPushButton::clicked, this, &TfrmExtrairArquivo::btnCancelarExtracaoClick);
    btnCancelarExtracao->hide();
    progresso->addWidget(lbStatus, 0, 0, 1, 2);
    progresso->addWidget(progress1, 1, 0);
    progresso->addWidget(btnCancelarExtracao, 1, 1, 2, 1);
    progresso->addWidget(Progress2, 2, 0);
    progresso->addWidget(lbStatus2, 3, 0, 1, 2);
    progresso->addWidget(lbStatus3, 4, 0, 1, 2);
    progresso->setColumnStretch(0, 1);
    pnProgress->hide();

    btnAnterior = nomeado(new QPushButton(QStringLiteral("◀️ Anterior")), "btnAnterior");
    connect(btnAnterior, &QPushButton::clicked, this, [this] { CardPanel1->setCurrentIndex(0); });
    auto *linhaAnterior = new QHBoxLayout;
    linhaAnterior->addWidget(btnAnterior);
    linhaAnterior->addStretch();

    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addLayout(grade);
    layout->addLayout(linhaExtrair);
    layout->addWidget(pnProgress);
    layout->addStretch();
    layout->addLayout(linhaAnterior);
    return cartao;
}

QWidget *TfrmExtrairArquivo::criarCartaoResultados()
{
    auto *cartao = nomeado(new QWidget, "Card3");
    auto *layout = new QVBoxLayout(cartao);
    Label3 = titulo("Label3", QStringLiteral("O que fazer com os dados extraídos?"));
    lbTotalRegistros = nomeado(new QLabel(QStringLiteral("Total de registros: ")), "lbTotalRegistros");
    rdbExibir = nomeado(new QRadioButton(QStringLiteral("Exibir os dados")), "rdbExibir");
    rdbSalvar = nomeado(new QRadioButton(QStringLiteral("Salvar em um arquivo")), "rdbSalvar");
    gExportar = new QButtonGroup(cartao);
    gExportar->addButton(rdbExibir);
    gExportar->addButton(rdbSalvar);
    // Each option acts when it becomes the selected one.
    for (QRadioButton *r : {rdbExibir, rdbSalvar}) {
        connect(r, &QRadioButton::toggled, this, [this](bool marcado) {
            // toggled also fires for the option being unchecked, so only the newly checked one
            // calls acaoExport. Clicking the option already checked emits nothing, so saving again
            // needs a switch away and back.
            if (marcado)
                acaoExport();
        });
    }

    pnExibir = nomeado(new QFrame, "pnExibir");
    auto *exibir = new QVBoxLayout(pnExibir);
    exibir->setContentsMargins(0, 0, 0, 0);
    SpeedButton1 = nomeado(new QPushButton(QStringLiteral("Copiar dados")), "SpeedButton1");
    SpeedButton1->setToolTip(QStringLiteral("📋 Copiar"));
    connect(SpeedButton1, &QPushButton::clicked, this, &TfrmExtrairArquivo::SpeedButton1Click);
    // Filled through definirLinhas by acaoExport; SpeedButton1Click copies its text.
    mmoDados = nomeado(new MemoDeLinhas, "mmoDados");
    mmoDados->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *linhaCopiar = new QHBoxLayout;
    linhaCopiar->addWidget(SpeedButton1);
    linhaCopiar->addStretch();
    exibir->addLayout(linhaCopiar);
    exibir->addWidget(mmoDados, 1);
    pnExibir->hide();

    layout->addWidget(Label3);
    layout->addWidget(lbTotalRegistros);
    layout->addWidget(rdbExibir);
    layout->addWidget(rdbSalvar);
    layout->addWidget(pnExibir, 1);
    layout->addStretch();
    return cartao;
}

// Appends a row with no duplicate check; btnAbrirClick checks on its own, while dropEvent adds
// each dropped file as it comes.
void TfrmExtrairArquivo::adicionarArquivo(const QString &caminho)
{
    auto *item = new QTreeWidgetItem(lstFiles);
    item->setText(0, caminho);
    item->setText(1, textoDoTamanho(tamanhoArquivo(caminho)));
}

// The pattern gives year-month-day, then hours, minutes and seconds; a moment at 14:05:09 gives a
// name ending in -140509.txt, so two saves within the same second get the same name. acaoExport
// calls it with its default argument.
QString TfrmExtrairArquivo::CriarNomeArquivoData(const QDateTime &momento)
{
    return momento.toString(QStringLiteral("yyyy-MM-dd-HHmmss")) + QStringLiteral(".txt");
}

// Opens in the last folder used, or in the home folder the first time, and accepts several
// existing files at once.
void TfrmExtrairArquivo::btnAbrirClick()
{
    QFileDialog OpenFile(this, QStringLiteral("Abrir"),
                         gUltimaPasta.isEmpty() ? QDir::homePath() : gUltimaPasta);
    OpenFile.setObjectName(QStringLiteral("OpenFile"));
    OpenFile.setFileMode(QFileDialog::ExistingFiles);
    // "*.*" stands for every file, as it does where the filter names come from.
    OpenFile.setNameFilters({QStringLiteral("*.* (*)"), QStringLiteral("*.csv (*.csv)"),
                             QStringLiteral("*.txt (*.txt)"), QStringLiteral("Excel (*.xls*)"),
                             QStringLiteral("Word (*.doc*)"), QStringLiteral("HTML (*.htm*)")});
    if (OpenFile.exec() != QDialog::Accepted)
        return;
    gUltimaPasta = OpenFile.directory().absolutePath();
    for (const QString &caminho : OpenFile.selectedFiles()) {
        bool listado = false;
        for (int i = 0; i < lstFiles->topLevelItemCount() && !listado; ++i)
            listado = lstFiles->topLevelItem(i)->text(0).compare(caminho, Qt::CaseInsensitive) == 0;
        if (!listado)
            adicionarArquivo(caminho);
    }
}

void TfrmExtrairArquivo::btnDeleteItemClick()
{
    // Deleting the item also removes its row from the tree; with no current item the pointer is
    // null and delete does nothing.
    delete lstFiles->currentItem();
}

// Delete on the list removes the current row, and focus goes back to the list so repeated presses
// keep removing rows. Returning true consumes the key; every other event goes to the base filter.
bool TfrmExtrairArquivo::eventFilter(QObject *alvo, QEvent *evento)
{
    if (alvo == lstFiles && evento->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Delete) {
        btnDeleteItemClick();
        lstFiles->setFocus();
        return true;
    }
    return QWidget::eventFilter(alvo, evento);
}

// Unless the drag is accepted here, dropEvent is never called. Local-file filtering happens only
// in dropEvent.
void TfrmExtrairArquivo::dragEnterEvent(QDragEnterEvent *evento)
{
    // A drop shows the file list, which a working run must keep off screen.
    if (!gExecucoes.ativas() && evento->mimeData()->hasUrls())
        evento->acceptProposedAction();
}

// The run check is repeated here; non-local URLs are skipped, and the files card is brought
// forward so the new rows are seen.
void TfrmExtrairArquivo::dropEvent(QDropEvent *evento)
{
    if (gExecucoes.ativas())
        return;
    for (const QUrl &url : evento->mimeData()->urls()) {
        if (!url.isLocalFile())
            continue;
        const QString caminho = url.toLocalFile();
        // Folders and paths that name nothing are passed over in silence.
        if (QFileInfo(caminho).isFile())
            adicionarArquivo(caminho);
    }
    evento->acceptProposedAction();
    CardPanel1->setCurrentIndex(0);
}

// Each call counts one query; only every 64th reads the clock. Calls 1 to 63 return at once, and
// call 64 pumps events if 50 ms have passed since the last pump, or if the timer was never
// started, then restarts the timer.
void TfrmExtrairArquivo::bombearDeTempoEmTempo()
{
    if (++gConsultas % kConsultasPorRelogio != 0)
        return;
    if (gDesdeBombeio.isValid() && gDesdeBombeio.elapsed() < kIntervaloMs)
        return;
    QCoreApplication::processEvents();
    gDesdeBombeio.start();
}

// Values at either end are always drawn, so the bar shows start and finish even within the 50 ms
// window; values in between are drawn at most once per 50 ms.
void TfrmExtrairArquivo::mostrarProgresso(qint64 maximo, qint64 posicao)
{
    const bool extremo = posicao <= 0 || posicao >= maximo;
    if (!extremo && gDesdeProgresso.isValid() && gDesdeProgresso.elapsed() < kIntervaloMs)
        return;
    gDesdeProgresso.start();
    // The bar counts in int; a longer text is shown in proportion.
    const qint64 escala = maximo > INT_MAX ? maximo / INT_MAX + 1 : 1;
    progress1->setRange(0, static_cast<int>(qMax<qint64>(maximo, 0) / escala));
    progress1->setValue(static_cast<int>(qBound<qint64>(0, posicao, maximo) / escala));
}

// Every callback captures this, so the reporter must not be used after the window is gone.
RelatorDeVarredura TfrmExtrairArquivo::relator()
{
    RelatorDeVarredura r;
    // Status text is painted at once, and the pump timer restarts so the next throttled pump waits
    // another 50 ms.
    r.status = [this](const QString &texto) {
        lbStatus->setText(texto);
        QCoreApplication::processEvents();
        gDesdeBombeio.start();
    };
    r.contagens = [this](const QString &nesteArquivo, const QString &naoRepetidos) {
        lbStatus2->setText(nesteArquivo);
        lbStatus3->setText(naoRepetidos);
    };
    r.progresso = [this](qint64 maximo, qint64 posicao) { mostrarProgresso(maximo, posicao); };
    // Pumping here lets "Parar" be seen inside a long file of any kind, also
    // by scans that would pump only at their start.
    r.parar = [this] {
        bombearDeTempoEmTempo();
        return gParar;
    };
    // Messages from the scans are shown only when deveInformar allows, as with the window's own
    // messages.
    r.informar = [this](const QString &texto) {
        if (deveInformar())
            msgInformacao(texto);
    };
    r.bombear = [this] {
        QCoreApplication::processEvents();
        gDesdeBombeio.start();
    };
    return r;
}

void TfrmExtrairArquivo::btnExtrairDadosClick()
{
    // One run at a time: a second one would clear the list the first fills.
    if (gExecucoes.ativas())
        return;
    // execucao lives until the method returns, after terminarExecucao and any rethrow, so the run
    // is counted for all of it.
    ExecucoesDaJanela::Execucao execucao(gExecucoes);

    // The list and the choice as they stand now: both can be changed while
    // the run pumps events.
    QStringList arquivos;
    for (int i = 0; i < lstFiles->topLevelItemCount(); ++i)
        arquivos.append(lstFiles->topLevelItem(i)->text(0));
    const Colheita tipo = rdbEmails2->isChecked()          ? Colheita::Emails
                          : rdbTextoContendo2->isChecked() ? Colheita::Contendo
                          : rdbTextoEntre2->isChecked()    ? Colheita::Entre
                                                           : Colheita::Telefones;
    // For Entre, valor1 and valor2 are the two markers; for the other types, valor2 is still read
    // but comes from the Entre field.
    const QString valor1 = tipo == Colheita::Entre ? edtEntre12->text() : edtContendo2->text();
    const QString valor2 = edtEntre22->text();

    // A new list replaces the old one, so results from an earlier run are dropped the moment a new
    // run starts.
    gLista = std::make_unique<ListaResultados>();
    pnProgress->show();
    gParar = false;
    // Progress2 counts files: with 3 files the range is 0..3, and it shows 1 while the first file
    // is read.
    Progress2->setRange(0, static_cast<int>(arquivos.size()));
    Progress2->setValue(0);
    btnCancelarExtracao->show();
    // Both buttons stay off for the run, so the user can neither leave this card through them nor
    // start a second run.
    btnAnterior->setEnabled(false);
    btnExtrairDados->setEnabled(false);

    // One reporter serves every file of the run.
    const RelatorDeVarredura relatorDaExecucao = relator();
    QStringList naoLidos;
    std::exception_ptr falha;
    try {
        for (qsizetype i = 0; i < arquivos.size(); ++i) {
            // gParar is checked between files; within a file, the parar callback lets the scan
            // notice it. Files not reached after a stop are not listed as unreadable.
            if (gParar) {
                if (deveInformar())
                    msgInformacao(QStringLiteral("Processamento cancelado por sua solicitação"));
                break;
            }
            Progress2->setValue(static_cast<int>(i + 1));
            QString motivo;
            // A file that cannot be read is listed at the end; the others are
            // still read and what they gave stays.
            if (!colherDoArquivo(arquivos[i], tipo, valor1, valor2, *gLista, relatorDaExecucao, motivo))
                naoLidos.append(QDir::toNativeSeparators(arquivos[i]) + QStringLiteral(": ") + motivo);
        }
    } catch (...) {
        // The exception is held so that terminarExecucao still restores the buttons and labels
        // before it is thrown again.
        falha = std::current_exception();
    }
    terminarExecucao(naoLidos);
    if (falha)
        std::rethrow_exception(falha);
}

// lbStatus3 is not cleared, so the last count shown by contagens stays on screen.
void TfrmExtrairArquivo::terminarExecucao(const QStringList &naoLidos)
{
    if (deveInformar())
        msgInformacao(QStringLiteral("O processamento terminou"));
    btnCancelarExtracao->hide();
    btnAnterior->setEnabled(true);
    btnExtrairDados->setEnabled(true);
    lbStatus->clear();
    lbStatus2->clear();
    // The results card opens only when something was found; with no results the user stays on the
    // choice card.
    if (gLista->tamanho() > 0) {
        lbTotalRegistros->setText(QStringLiteral("Total de registros: ") + formatarNumero(gLista->tamanho()));
        CardPanel1->setCurrentIndex(2);
    }
    if (naoLidos.isEmpty() || !deveInformar())
        return;
    QString aviso = QStringLiteral("Alguns arquivos não puderam ser lidos:");
    // At most 20 entries are listed: with 23 unreadable files the warning shows 20 lines and then
    // "... e mais 3".
    for (qsizetype i = 0; i < naoLidos.size() && i < kNaoLidosListados; ++i)
        aviso += QLatin1Char('\n') + naoLidos[i];
    if (naoLidos.size() > kNaoLidosListados)
        aviso += QStringLiteral("\n... e mais %1").arg(naoLidos.size() - kNaoLidosListados);
    msgAviso(aviso);
}

void TfrmExtrairArquivo::btnCancelarExtracaoClick()
{
    // Only sets the flag; the file loop and the parar callback act on it at their next check.
    gParar = true;
}

void TfrmExtrairArquivo::acaoExport()
{
    // The same lines from ordenadas feed both the display and the saved file.
    const QStringList linhas = gLista->ordenadas();
    if (rdbExibir->isChecked()) {
        // A piece between markers may span lines: its CR LF and CR break
        // lines in the box as LF does.
        mmoDados->definirLinhas(linhas);
        pnExibir->show();
        return;
    }
    if (!rdbSalvar->isChecked())
        return;
    const QString pasta = caminhoNaPasta(QStringLiteral("export"));
    if (!QDir().mkpath(pasta)) {
        relatarErro(QStringLiteral("Não foi possível criar a pasta %1").arg(QDir::toNativeSeparators(pasta)));
        return;
    }
    const QString caminho = pasta + QLatin1Char('/') + CriarNomeArquivoData();
    // Lines are joined with CR LF and end with one more; an empty list writes an empty file.
    const QString conteudo = linhas.isEmpty() ? QString() : juntarLinhasCrLf(linhas) + QStringLiteral("\r\n");
    const ResultadoGravacao r = gravarArquivoTexto(caminho, conteudo, Codificacao::Utf8);
    if (!r.ok()) {
        // On a write failure the error is reported and the folder is not opened.
        relatarErro(r.mensagem());
        return;
    }
    // Opens the export folder, not the file, in the system's file manager.
    abrirNoSistema(QUrl::fromLocalFile(pasta));
}

void TfrmExtrairArquivo::SpeedButton1Click()
{
    // Copies what the box holds, not gLista, so what is pasted matches what is shown.
    QGuiApplication::clipboard()->setText(mmoDados->toPlainText());
    msgInformacao(QStringLiteral("Dados copiados"), 1);
}

void TfrmExtrairArquivo::btnCancelarClick()
{
    // Going back to the files card first means the window opens there next time.
    CardPanel1->setCurrentIndex(0);
    fecharJanelaFilha(this);
}

void TfrmExtrairArquivo::closeEvent(QCloseEvent *evento)
{
    // When gExecucoes defers the close, the stop flag is set so the working run ends at its next
    // check; otherwise the window closes as usual.
    if (gExecucoes.adiarFechamento(evento)) {
        gParar = true;
        return;
    }
    QWidget::closeEvent(evento);
}
