#include "dialogs/memoDeLinhas.h"

#include "harvest/textos.h"

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Qt's layout takes a paragraph it has not laid out yet for one line, and
// forgets every paragraph's lines whenever the box's width changes. Here a
// paragraph holds many, so each paragraph's lines are counted from its text
// as it changes and after each of those resets: the scroll bar and the line
// count are right from the start, without laying out the whole text.
class LayoutDeLinhas : public QPlainTextDocumentLayout
{
    Q_OBJECT

public:
    explicit LayoutDeLinhas(QTextDocument *doc)
        : QPlainTextDocumentLayout(doc)
    {
        connect(this, &QAbstractTextDocumentLayout::update, this, [this] {
            if (!m_mudando && document()->lineCount() != m_linhas) {
                contarLinhas(document()->firstBlock(), QTextBlock());
                anunciarTamanho();
            }
        });
    }

protected:
    void documentChanged(int de, int removidos, int acrescentados) override
    {
        QTextDocument *doc = document();
        contarLinhas(doc->findBlock(de), doc->findBlock(de + acrescentados));
        m_mudando = true;
        QPlainTextDocumentLayout::documentChanged(de, removidos, acrescentados);
        m_mudando = false;
        // Qt announces a new size only when the number of paragraphs changes.
        anunciarTamanho();
    }

private:
    // From `b` to `ultimo` (included), or to the end.
    static void contarLinhas(QTextBlock b, const QTextBlock &ultimo)
    {
        for (; b.isValid(); b = b.next()) {
            if (b.isVisible()) {
                const int linhas = 1 + static_cast<int>(b.text().count(QChar::LineSeparator));
                if (b.lineCount() != linhas)
                    b.setLineCount(linhas);
            }
            if (b == ultimo)
                break;
        }
    }

    void anunciarTamanho()
    {
        const int total = document()->lineCount();
        if (total != m_linhas) {
            m_linhas = total;
            emit documentSizeChanged(documentSize());
        }
    }

    int m_linhas = 1;
    bool m_mudando = false;
};

bool ehQuebra(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator;
}

} // namespace

MemoDeLinhas::MemoDeLinhas(QWidget *pai)
    : QPlainTextEdit(pai)
{
    auto *doc = new QTextDocument(this);
    doc->setDocumentLayout(new LayoutDeLinhas(doc));
    setDocument(doc);
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

QString MemoDeLinhas::comSeparadores(const QString &texto)
{
    QString r(texto.size(), Qt::Uninitialized);
    const auto *p = reinterpret_cast<const char16_t *>(texto.utf16());
    const qsizetype n = texto.size();
    char16_t *o = reinterpret_cast<char16_t *>(r.data());
    char16_t *const inicio = o;
    int quebras = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (ehQuebra(c)) {
            if (c == u'\r' && i + 1 < n && p[i + 1] == u'\n')
                ++i;
            if (++quebras == linhasPorParagrafo) {
                quebras = 0;
                *o++ = u'\n';
            } else {
                *o++ = QChar::LineSeparator;
            }
        } else {
            if (c == QChar::ParagraphSeparator)
                quebras = 0;
            *o++ = c;
        }
    }
    r.truncate(o - inicio);
    return r;
}

void MemoDeLinhas::definirTexto(const QString &texto)
{
    setPlainText(comSeparadores(texto));
}

void MemoDeLinhas::definirLinhas(const QStringList &linhas)
{
    definirTexto(textoDeLinhas(linhas));
}

bool MemoDeLinhas::ultimaLinhaAberta() const
{
    const QTextDocument *doc = document();
    const int caracteres = doc->characterCount();
    if (caracteres <= 1)
        return false;
    const QChar ultimo = doc->characterAt(caracteres - 2);
    return ultimo != QChar::ParagraphSeparator && ultimo != QChar::LineSeparator;
}

void MemoDeLinhas::acrescentarLinha(const QString &linha)
{
    const bool aberta = ultimaLinhaAberta();
    QTextCursor fim(document());
    fim.movePosition(QTextCursor::End);
    fim.insertText((aberta ? QStringLiteral("\n") : QString()) + linha + QLatin1Char('\n'));
    setTextCursor(fim);
}

int MemoDeLinhas::contarLinhas() const
{
    // The layout keeps every paragraph's count of lines.
    return document()->lineCount() - (ultimaLinhaAberta() ? 0 : 1);
}

void MemoDeLinhas::insertFromMimeData(const QMimeData *origem)
{
    if (isReadOnly() || !origem || !origem->hasText()) {
        QPlainTextEdit::insertFromMimeData(origem);
        return;
    }
    insertPlainText(comSeparadores(origem->text()));
    ensureCursorVisible();
}

void MemoDeLinhas::mouseDoubleClickEvent(QMouseEvent *evento)
{
    QPlainTextEdit::mouseDoubleClickEvent(evento);
    if (evento->button() == Qt::LeftButton) {
        m_cliqueDuplo.start();
        m_pontoDoCliqueDuplo = evento->position().toPoint();
    }
}

void MemoDeLinhas::mousePressEvent(QMouseEvent *evento)
{
    const bool triplo = evento->button() == Qt::LeftButton && m_cliqueDuplo.isValid()
        && m_cliqueDuplo.elapsed() < QApplication::doubleClickInterval()
        && (evento->position().toPoint() - m_pontoDoCliqueDuplo).manhattanLength()
            < QApplication::startDragDistance();
    m_cliqueDuplo.invalidate();
    if (!triplo) {
        QPlainTextEdit::mousePressEvent(evento);
        return;
    }
    // Qt selects the whole paragraph, which here holds many lines, and
    // scrolls to its end: the line clicked is selected instead, with its
    // break, as Qt selects a paragraph, and the view stays where it was.
    const auto [inicio, fim] = linhaEm(evento->position().toPoint());
    const int rolagem = verticalScrollBar()->value();
    QPlainTextEdit::mousePressEvent(evento);
    QTextCursor c(document());
    c.setPosition(inicio);
    c.setPosition(fim, QTextCursor::KeepAnchor);
    setTextCursor(c);
    verticalScrollBar()->setValue(rolagem);
    m_porLinhas = true;
    m_inicioDaLinha = inicio;
    m_fimDaLinha = fim;
}

void MemoDeLinhas::mouseMoveEvent(QMouseEvent *evento)
{
    if (!m_porLinhas || !(evento->buttons() & Qt::LeftButton)) {
        QPlainTextEdit::mouseMoveEvent(evento);
        return;
    }
    // Qt would extend by paragraphs: from the line first clicked to the
    // line under the mouse, whole lines, either way.
    const auto [inicio, fim] = linhaEm(evento->position().toPoint());
    QTextCursor c(document());
    if (inicio < m_inicioDaLinha) {
        c.setPosition(m_fimDaLinha);
        c.setPosition(inicio, QTextCursor::KeepAnchor);
    } else {
        c.setPosition(m_inicioDaLinha);
        c.setPosition(fim, QTextCursor::KeepAnchor);
    }
    setTextCursor(c);
}

void MemoDeLinhas::mouseReleaseEvent(QMouseEvent *evento)
{
    m_porLinhas = false;
    QPlainTextEdit::mouseReleaseEvent(evento);
}

std::pair<int, int> MemoDeLinhas::linhaEm(QPoint ponto) const
{
    QTextCursor c = cursorForPosition(ponto);
    c.movePosition(QTextCursor::StartOfLine);
    const int inicio = c.position();
    c.movePosition(QTextCursor::EndOfLine);
    if (!c.atEnd())
        c.movePosition(QTextCursor::NextCharacter);
    return {inicio, c.position()};
}

#include "memoDeLinhas.moc"
