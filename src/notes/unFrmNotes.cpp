/*
 * A notes window: a header, a search bar, a dark text box beside a column of matching line
 * numbers, and Save and Close buttons. The text is read from caminhoNotas() on the first show and
 * written back by salvarNotas in the encoding it was read with. gEditou marks unsaved changes, and
 * gFechamentoAceito lets a close the user already agreed to pass closeEvent without a second
 * question. Searching works on display lines (the wrapped pieces of paragraphs) from
 * linhasExibidas: MemoLinesWithText fills lstLinha with 1-based line numbers, and
 * mostrarOcorrencia turns the current row back into a line and selects the match.
 */
#include "notes/unFrmNotes.h"

#include "app/janelas.h"
#include "dialogs/desenho.h"
#include "dialogs/erroVaspira.h"
#include "dialogs/mensagens.h"
#include "harvest/textos.h"
#include "storage/notas.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMdiSubWindow>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Text the box shows until carregarNotas finds a notes file; with no file it stays.
const char *const kTextoInicial =
    "Módulo de anotações para uso geral. Você pode usar estas anotações \n"
    "para \n"
    "finalidades diversas como:\n"
    "\n"
    "- Anotar informações sobre as tags que criou;\n"
    "- Fazer anotações sobre campanhas ou angendamentos;\n"
    "- Registrar qualquer informação que queira buscar posteriormente";

// A piece of the document as toPlainText() gives it: no-break spaces as
// plain ones, in-paragraph breaks as LF.
QString comoTextoSimples(QString texto)
{
    // Each character is replaced by exactly one, so the result keeps the length and offsets of the
    // document text; selectTextInLine relies on this when it adds a match position to a line
    // start.
    for (QChar &c : texto) {
        switch (c.unicode()) {
        case 0xFDD0: // start of frame
        case 0xFDD1: // end of frame
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
            c = QLatin1Char('\n');
            break;
        case QChar::Nbsp:
            c = QLatin1Char(' ');
            break;
        default:
            break;
        }
    }
    return texto;
}

// A display line: where it starts in the document and how long it is. The
// box wraps long lines, so one paragraph may give several.
void selecionar(QPlainTextEdit *memo, int inicio, int tamanho)
{
    // The anchor sits at the start and the cursor at the end, and this becomes the box's cursor;
    // for example, inicio 40 and tamanho 12 select positions 40 to 52.
    QTextCursor c(memo->document());
    c.setPosition(inicio);
    c.setPosition(inicio + tamanho, QTextCursor::KeepAnchor);
    memo->setTextCursor(c);
}

// tamanho never counts the paragraph's break, so selecting a line stops at the end of its visible
// text.
struct LinhaExibida {
    int inicio = 0;
    int tamanho = 0;
};

// The list index is the display line number minus one. Each block is laid out before its lines are
// read, so paragraphs not yet painted also report their real wrapped lines. A block with no layout
// lines counts as one line holding its whole text.
QList<LinhaExibida> linhasExibidas(QPlainTextEdit *memo)
{
    QList<LinhaExibida> linhas;
    QTextDocument *doc = memo->document();
    auto *layout = qobject_cast<QPlainTextDocumentLayout *>(doc->documentLayout());
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (layout)
            layout->ensureBlockLayout(b);
        const QTextLayout *tl = b.layout();
        const int n = tl ? tl->lineCount() : 0;
        if (n == 0) {
            // length() counts the block's separator, hence the minus one; an empty paragraph gives
            // a line of length 0.
            linhas.append({b.position(), b.length() - 1});
            continue;
        }
        for (int i = 0; i < n; ++i) {
            const QTextLine l = tl->lineAt(i);
            int tamanho = l.textLength();
            // The last line of a paragraph does not include its break.
            if (l.textStart() + tamanho > b.length() - 1)
                tamanho = b.length() - 1 - l.textStart();
            // Example: a 10-character paragraph at position 100, wrapped as 6 and 4, gives {100,
            // 6} and {106, 4}.
            linhas.append({b.position() + l.textStart(), tamanho});
        }
    }
    return linhas;
}

} // namespace

TfrmNotes::TfrmNotes(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmNotes"));
    setWindowTitle(QStringLiteral("Anotações gerais"));
    resize(635, 607);

    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(desenharSvg(QStringLiteral(":/notes/icones/notas.svg"), QSize(48, 48)));
    Label1 = new QLabel(QStringLiteral("Anotações gerais"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(tahoma(21, true));
    auto *cabecalho = new QWidget;
    cabecalho->setFixedHeight(47);
    auto *layCabecalho = new QHBoxLayout(cabecalho);
    layCabecalho->setContentsMargins(6, 0, 6, 0);
    layCabecalho->addWidget(Image1);
    layCabecalho->addWidget(Label1, 1);

    pnTool = new QWidget;
    pnTool->setObjectName(QStringLiteral("pnTool"));
    pnTool->setFixedHeight(29);
    const QColor cinzaDaBarra(0xDD, 0xDD, 0xDD);
    pintarFundo(pnTool, cinzaDaBarra);
    edtLocalizar = new QLineEdit;
    edtLocalizar->setObjectName(QStringLiteral("edtLocalizar"));
    edtLocalizar->setPlaceholderText(QStringLiteral("Localizar..."));
    btnPrior = new QToolButton;
    btnPrior->setObjectName(QStringLiteral("btnPrior"));
    btnPrior->setArrowType(Qt::LeftArrow);
    btnPrior->setToolTip(QStringLiteral("Localizar anterior"));
    btnNext = new QToolButton;
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnNext->setArrowType(Qt::RightArrow);
    btnNext->setToolTip(QStringLiteral("Localizar próximo"));
    btnDataHora = new QToolButton;
    btnDataHora->setObjectName(QStringLiteral("btnDataHora"));
    btnDataHora->setText(QStringLiteral("(F6)"));
    btnDataHora->setToolTip(QStringLiteral("Inserir data e hora"));
    btnDataHora->setIcon(QIcon(desenharSvg(QStringLiteral(":/notes/icones/relogio.svg"), QSize(16, 16))));
    btnDataHora->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto *layTool = new QHBoxLayout(pnTool);
    layTool->setContentsMargins(4, 2, 4, 2);
    layTool->addWidget(edtLocalizar, 1);
    layTool->addWidget(btnPrior);
    layTool->addWidget(btnNext);
    layTool->addWidget(btnDataHora);

    mmoNotes = new QPlainTextEdit;
    mmoNotes->setObjectName(QStringLiteral("mmoNotes"));
    mmoNotes->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    mmoNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The style hint asks for a fixed-width fallback when Consolas is not installed.
    QFont consolas(QStringLiteral("Consolas"));
    consolas.setStyleHint(QFont::Monospace);
    consolas.setPixelSize(15);
    mmoNotes->setFont(consolas);
    QPalette palNotas = mmoNotes->palette();
    palNotas.setColor(QPalette::Base, QColor(44, 30, 27));
    palNotas.setColor(QPalette::Text, QColor(0, 255, 0));
    // The selection stays visible while the search box has the focus.
    palNotas.setColor(QPalette::Inactive, QPalette::Highlight, palNotas.color(QPalette::Active, QPalette::Highlight));
    palNotas.setColor(QPalette::Inactive, QPalette::HighlightedText,
                      palNotas.color(QPalette::Active, QPalette::HighlightedText));
    mmoNotes->setPalette(palNotas);
    // Set before textChanged is connected below, so this text does not mark the notes as edited.
    mmoNotes->setPlainText(QString::fromUtf8(kTextoInicial));

    lstLinha = new QListWidget;
    lstLinha->setObjectName(QStringLiteral("lstLinha"));
    auto *coluna = new QWidget;
    coluna->setFixedWidth(51);
    pintarFundo(coluna, cinzaDaBarra);
    auto *layColuna = new QVBoxLayout(coluna);
    layColuna->setContentsMargins(2, 2, 2, 2);
    layColuna->addWidget(new QLabel(QStringLiteral("Linha:")));
    layColuna->addWidget(lstLinha, 1);

    auto *meio = new QHBoxLayout;
    meio->setContentsMargins(0, 0, 0, 0);
    meio->setSpacing(0);
    meio->addWidget(mmoNotes, 1);
    meio->addWidget(coluna);

    btnOk = botaoDeDialogo(this, "btnOk", QStringLiteral("&Salvar (F4)"), 111,
                           ":/dialogs/icones/glifo_ok.svg");
    btnFechar = botaoDeDialogo(this, "btnFechar", QStringLiteral("&Fechar"), 114,
                               ":/notes/icones/fechar.svg");

    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(0, 0, 0, 0);
    corpo->setSpacing(0);
    corpo->addWidget(cabecalho);
    corpo->addWidget(pnTool);
    corpo->addLayout(meio, 1);
    montarMolduraDeDialogo(this, corpo, btnOk, nullptr, btnFechar);

    // Any change to the text, typed or set by code, marks the notes unsaved; carregarNotas and
    // salvarNotas clear the flag afterwards.
    connect(mmoNotes, &QPlainTextEdit::textChanged, this, [this] { gEditou = true; });
    connect(btnOk, &QPushButton::clicked, this, &TfrmNotes::btnOkClick);
    connect(btnFechar, &QPushButton::clicked, this, &TfrmNotes::btnFecharClick);
    connect(btnDataHora, &QToolButton::clicked, this, &TfrmNotes::btnDataHoraClick);
    // The arrows step through the rows of lstLinha, not through the text; see irPara.
    connect(btnNext, &QToolButton::clicked, this, [this] { irPara(1); });
    connect(btnPrior, &QToolButton::clicked, this, [this] { irPara(-1); });
    connect(lstLinha, &QListWidget::itemClicked, this, [this] { mostrarOcorrencia(); });

    // Keys reach the window before its controls (the search box and the line
    // list among them).
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

void TfrmNotes::carregarNotas()
{
    const QString caminho = caminhoNotas();
    // With no file, the initial text and the default UTF-8 encoding stay.
    if (QFile::exists(caminho)) {
        TextoDecodificado lido;
        QString erro;
        // A read failure throws before the box is touched, so it keeps what it showed; showEvent
        // runs this inside comRelatoDeErro.
        if (!lerArquivoTexto(caminho, lido, erro))
            throw ErroVaspira(erro);
        // Kept for salvarNotas, which writes with the same encoding.
        gCodificacao = lido.codificacao;
        // Line breaks of any kind become the box's own.
        QString texto = lido.texto;
        normalizarQuebras(texto);
        mmoNotes->setPlainText(texto);
    }
    // setPlainText fired textChanged and set gEditou, so the flag is cleared after loading.
    gEditou = false;
}

QString TfrmNotes::textoDasNotas() const
{
    // toPlainText() would turn no-break spaces into spaces and line
    // separators into line breaks: the file keeps what the box shows.
    QString texto = mmoNotes->document()->toRawText();
    // Compacts in place: escrito never passes i, so each write lands on a character already read.
    // For example, 'a', 0xFDD0, 'b' becomes "ab" and the string is cut to 2.
    qsizetype escrito = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char16_t c = texto[i].unicode();
        if (c == 0xFDD0 || c == 0xFDD1) // frame marks, not text
            continue;
        texto[escrito++] = c == QChar::ParagraphSeparator ? QChar(u'\n') : texto[i];
    }
    texto.truncate(escrito);
    return texto;
}

void TfrmNotes::salvarNotas()
{
    const QString texto = textoDasNotas();
    // Text that emBranco judges blank is not written and gEditou is left as it is; the call still
    // returns normally, so btnOkClick goes on to close the window.
    if (emBranco(texto))
        return;
    // A file that came with a byte-order mark keeps it; anything else is
    // written as UTF-8 (Windows-1252 files included) so no typed character is
    // lost. A failed save leaves the text, and gEditou, as they were.
    const ResultadoGravacao r = gravarNotas(texto, gCodificacao);
    if (!r.ok())
        throw ErroVaspira(r.mensagem());
    gEditou = false;
    msgInformacao(QStringLiteral("Salvo"), 1);
}

void TfrmNotes::btnOkClick()
{
    // A save that failed is reported and the window stays with the text.
    bool salvou = false;
    // salvou becomes true only if salvarNotas returns without throwing; an exception skips that
    // line.
    comRelatoDeErro([&] {
        salvarNotas();
        salvou = true;
    });
    if (!salvou)
        return;
    // Set before closing, so closeEvent does not ask again about changes that were just saved.
    gFechamentoAceito = true;
    fecharJanela();
}

bool TfrmNotes::podeFechar()
{
    if (!gEditou)
        return true;
    // Any answer other than 6 keeps the window open with its text.
    return msgPergunta(QStringLiteral("Houve alterações. Fechar sem salvar?"), 0) == 6;
}

bool notasPermitemEncerrar()
{
    // With no notes window open, nothing can be lost.
    TfrmNotes *notas = janelas().frmNotes;
    return !notas || notas->podeFechar();
}

void avisarNotasRecuperadas(const QStringList &recuperados)
{
    if (recuperados.isEmpty())
        return;
    msgInformacao(QStringLiteral("Uma gravação das notas foi interrompida. O texto que estava sendo gravado foi "
                                 "guardado em:\n") + recuperados.join(QLatin1Char('\n')));
}

void TfrmNotes::btnFecharClick()
{
    if (!podeFechar())
        return;
    // The user already agreed in podeFechar, so closeEvent lets this close through without asking
    // again.
    gFechamentoAceito = true;
    fecharJanela();
}

void TfrmNotes::fecharJanela()
{
    fecharJanelaFilha(this);
}

void TfrmNotes::closeEvent(QCloseEvent *evento)
{
    // The title bar's close box asks like "&Fechar": unsaved notes are never
    // dropped without a word.
    if (!gFechamentoAceito && !podeFechar()) {
        evento->ignore();
        return;
    }
    // Once the close goes ahead, later close events for this window are not questioned.
    gFechamentoAceito = true;
    QWidget::closeEvent(evento);
}

void TfrmNotes::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // The notes load on the first show only; later shows keep the text that is in the box.
    if (!gAbriu) {
        gAbriu = true;
        comRelatoDeErro([this] { carregarNotas(); });
        edtLocalizar->setFocus();
    }
}

QString TfrmNotes::dataHoraAtual()
{
    const QLocale local;
    const QDateTime agora = QDateTime::currentDateTime();
    // The long time format of some locales carries the time zone; the notes
    // get hours, minutes and seconds.
    QString formatoHora = local.timeFormat(QLocale::LongFormat);
    // Example: a long format "HH:mm:ss t" loses " t" and becomes "HH:mm:ss"; any run of t letters,
    // with the spaces around it, goes the same way.
    formatoHora.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*")));
    return local.toString(agora.date(), QLocale::ShortFormat) + QLatin1Char(' ')
           + local.toString(agora.time(), formatoHora.trimmed());
}

void TfrmNotes::btnDataHoraClick()
{
    memoAddCode(mmoNotes, dataHoraAtual());
    mmoNotes->setFocus();
}

void TfrmNotes::MemoLinesWithText(QPlainTextEdit *memo, const QString &texto)
{
    // The list is cleared first, so an empty search or a null box leaves no rows.
    lstLinha->clear();
    if (!memo || texto.isEmpty())
        return;
    const QString documento = memo->toPlainText();
    const QList<LinhaExibida> linhas = linhasExibidas(memo);
    for (int i = 0; i < linhas.size(); ++i) {
        // Line offsets are document positions and are applied to toPlainText(), whose characters
        // map one to one onto them. Each row's text is the 1-based line number; a match on the
        // third display line adds "3".
        if (QStringView(documento).mid(linhas[i].inicio, linhas[i].tamanho).contains(texto, Qt::CaseInsensitive))
            lstLinha->addItem(QString::number(i + 1));
    }
    // Row 0 becomes current and selected, which is what localizar checks before it shows the first
    // match.
    if (lstLinha->count() > 0)
        lstLinha->setCurrentRow(0);
}

void TfrmNotes::memoGotoLine(QPlainTextEdit *aMemo, int linha)
{
    const QList<LinhaExibida> linhas = linhasExibidas(aMemo);
    // linha is 0-based; an index outside the lines is ignored.
    if (linha >= 0 && linha < linhas.size())
        selecionar(aMemo, linhas[linha].inicio, linhas[linha].tamanho);
}

void TfrmNotes::selectTextInLine(QPlainTextEdit *aMemo, int linha, const QString &texto)
{
    const QList<LinhaExibida> linhas = linhasExibidas(aMemo);
    if (linha < 0 || linha >= linhas.size())
        return;
    const LinhaExibida &l = linhas[linha];
    // Only this line's paragraph is read, not the whole document.
    const QTextBlock bloco = aMemo->document()->findBlock(l.inicio);
    // bloco.text() is raw, with no-break spaces and line separators in it; comoTextoSimples makes
    // it compare as toPlainText did in MemoLinesWithText, without changing its length. Example:
    // for a line at 40 with a 4-character match at offset 5, positions 45 to 49 are selected.
    const QString trecho = comoTextoSimples(bloco.text().mid(l.inicio - bloco.position(), l.tamanho));
    const qsizetype pos = trecho.indexOf(texto, 0, Qt::CaseInsensitive);
    // The match when there is one, else the whole line.
    if (pos < 0)
        selecionar(aMemo, l.inicio, l.tamanho);
    else
        selecionar(aMemo, l.inicio + int(pos), int(texto.size()));
}

int TfrmNotes::getMemoLine(QPlainTextEdit *aMemo)
{
    const int posicao = aMemo->textCursor().position();
    const QList<LinhaExibida> linhas = linhasExibidas(aMemo);
    // The last line that starts at or before the cursor wins, so a cursor at the very start of a
    // wrapped line counts as that line. The 0 below covers an empty list.
    for (int i = linhas.size() - 1; i >= 0; --i) {
        if (linhas[i].inicio <= posicao)
            return i;
    }
    return 0;
}

void TfrmNotes::memoAddCode(QPlainTextEdit *aMemo, const QString &valor)
{
    if (!aMemo)
        return;
    // Taken before inserting, while the line numbers still match the text above the cursor.
    const int linha = getMemoLine(aMemo);
    QTextCursor c = aMemo->textCursor();
    // insertText replaces any selected text, and the breaks around the value put it on a line of
    // its own.
    c.insertText(QLatin1Char('\n') + valor + QLatin1Char('\n'));
    aMemo->setTextCursor(c);
    // Lines above the insertion point keep their numbers, so linha - 1 is the line just above the
    // old cursor line, and it is selected. On the first line, the cursor stays right after the
    // inserted text.
    if (linha > 0)
        memoGotoLine(aMemo, linha - 1);
}

void TfrmNotes::mostrarOcorrencia()
{
    QListWidgetItem *item = lstLinha->currentItem();
    // Nothing is shown when there is no row, or when irPara stepped before the first row and
    // cleared the selection.
    if (!item || !item->isSelected())
        return;
    bool ok = false;
    // The row text is the 1-based line number written by MemoLinesWithText, turned back into an
    // index.
    const int n = item->text().toInt(&ok);
    if (ok)
        selectTextInLine(mmoNotes, n - 1, edtLocalizar->text());
}

void TfrmNotes::localizar()
{
    MemoLinesWithText(mmoNotes, edtLocalizar->text());
    // A match makes the first row current and selected.
    if (lstLinha->currentItem()) {
        mostrarOcorrencia();
        // The box gets the focus only on a match, so the selection can be seen; with no match, the
        // search box keeps the focus for another try.
        mmoNotes->setFocus();
    }
}

void TfrmNotes::irPara(int passo)
{
    const int atual = lstLinha->currentRow();
    const int novo = atual + passo;
    // Past the last row nothing changes, so the current match stays shown.
    if (novo >= lstLinha->count())
        return;
    // Stepping before the first row leaves no current row; the next step forward then gives -1 + 1
    // = 0 and shows the first match again.
    if (novo < 0) {
        lstLinha->setCurrentRow(-1);
        lstLinha->clearSelection();
        return;
    }
    lstLinha->setCurrentRow(novo);
    mostrarOcorrencia();
}

bool TfrmNotes::FormKeyDown(QKeyEvent *evento)
{
    switch (evento->key()) {
    case Qt::Key_F4:
        // click() emits clicked, so these keys take the same path as the mouse, the save and close
        // questions included.
        btnOk->click();
        return true;
    case Qt::Key_Escape:
        btnFechar->click();
        return true;
    case Qt::Key_F6:
        // The button's caption names F6; users press it.
        btnDataHora->click();
        return true;
    default:
        return false;
    }
}

bool TfrmNotes::eventFilter(QObject *alvo, QEvent *evento)
{
    if (evento->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        // Checked for every filtered child, so F4, Esc and F6 work wherever the focus is, and the
        // control never receives them.
        if (FormKeyDown(tecla))
            return true;
        // Enter in the search box runs the search instead of reaching the line edit.
        if (alvo == edtLocalizar && (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter)) {
            localizar();
            return true;
        }
    } else if (evento->type() == QEvent::KeyRelease && alvo == lstLinha) {
        mostrarOcorrencia();
    }
    return QWidget::eventFilter(alvo, evento);
}
