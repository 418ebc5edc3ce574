#pragma once

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPoint>

#include <QStringList>

#include <utility>

// A plain-text box for long lists of lines: harvest results and pasted texts.
//
// Qt's text document spends a few microseconds on every paragraph it holds,
// so a list of 200,000 one-line paragraphs takes most of a second to fill.
// This box keeps up to `linhasPorParagrafo` lines in each paragraph, apart by
// line separators (U+2028), and fills in a few hundredths of a second. The
// text read back (toPlainText, copies, drags) has a line feed at every break;
// what the user sees, the cursor's moves, the scroll bar, a triple click and
// the line count go by lines, as in any plain-text box. Lines never wrap.
class MemoDeLinhas : public QPlainTextEdit
{
    Q_OBJECT

public:
    static constexpr int linhasPorParagrafo = 64;

    explicit MemoDeLinhas(QWidget *pai = nullptr);

    // Replaces the whole text, CR LF, CR and LF all breaking lines; like
    // setPlainText, it empties the undo history.
    void definirTexto(const QString &texto);
    // Replaces the whole text with these lines, each one followed by a break.
    void definirLinhas(const QStringList &linhas);
    // Adds `linha` at the end as a line of its own, with a break after it,
    // and leaves the cursor there.
    void acrescentarLinha(const QString &linha);
    // Lines held; an empty line after the last break does not count.
    int contarLinhas() const;

    // `texto` with its breaks made line separators, but for every
    // `linhasPorParagrafo`th, which stays a paragraph's end.
    static QString comSeparadores(const QString &texto);

protected:
    void insertFromMimeData(const QMimeData *origem) override;
    void mouseDoubleClickEvent(QMouseEvent *evento) override;
    void mousePressEvent(QMouseEvent *evento) override;
    void mouseMoveEvent(QMouseEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;

private:
    // Whether the text's last line holds anything (no break ends the text).
    bool ultimaLinhaAberta() const;
    // Where the line under `ponto` starts and where it ends, its break included.
    std::pair<int, int> linhaEm(QPoint ponto) const;

    QElapsedTimer m_cliqueDuplo;
    QPoint m_pontoDoCliqueDuplo;
    // The line a triple click selected, while the button is held: dragging
    // extends the selection by whole lines from it.
    bool m_porLinhas = false;
    int m_inicioDaLinha = 0;
    int m_fimDaLinha = 0;
};
