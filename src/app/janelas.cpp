/*
 * Keeps one reference per kind of window and tracks, per child window, the runs still on the
 * stack. Every ExecucoesDaJanela registers itself in one shared list for its lifetime, and each
 * Execucao raises its window's count while it lives. A close asked for during a run is refused by
 * adiarFechamento and carried out from the event loop when the last run's Execucao is destroyed.
 * fecharComAsExecucoes uses the shared list to close busy windows and calls its function once no
 * window has a run left.
 */
#include "app/janelas.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QTimer>

#include <algorithm>

Janelas &janelas()
{
    // A function-local static, so the one set of references is built on first use.
    static Janelas j;
    return j;
}

QMdiSubWindow *subJanelaDe(QWidget *janela)
{
    return qobject_cast<QMdiSubWindow *>(janela->parentWidget());
}

QWidget *molduraDe(QWidget *janela)
{
    // A window with no MDI sub-window as parent is its own frame.
    if (QMdiSubWindow *sub = subJanelaDe(janela))
        return sub;
    return janela;
}

void fecharJanelaFilha(QWidget *janela)
{
    molduraDe(janela)->close();
}

namespace {

// State shared by all windows: the registered run counters and the function fecharComAsExecucoes
// still has to call.
struct TodasAsExecucoes {
    QList<ExecucoesDaJanela *> janelas;
    std::function<void()> aoTerminar;

    bool algumaAtiva() const
    {
        return std::any_of(janelas.cbegin(), janelas.cend(), [](const ExecucoesDaJanela *e) { return e->ativas(); });
    }
};

TodasAsExecucoes &todas()
{
    static TodasAsExecucoes t;
    return t;
}

} // namespace

ExecucoesDaJanela::ExecucoesDaJanela(QWidget *janela)
    : mJanela(janela)
{
    // Registered for its whole life, so fecharComAsExecucoes and algumaAtiva see every window that
    // can hold runs.
    todas().janelas.append(this);
}

ExecucoesDaJanela::~ExecucoesDaJanela()
{
    todas().janelas.removeOne(this);
}

ExecucoesDaJanela::Execucao::Execucao(ExecucoesDaJanela &execucoes)
    : mExecucoes(execucoes)
{
    ++mExecucoes.mContagem;
}

ExecucoesDaJanela::Execucao::~Execucao()
{
    // Only the last run to leave carries out a close kept by adiarFechamento.
    if (--mExecucoes.mContagem == 0 && mExecucoes.mFecharPendente) {
        // Close from the event loop, after this run's frames are gone.
        QTimer::singleShot(0, mExecucoes.mJanela, [janela = mExecucoes.mJanela] { fecharJanelaFilha(janela); });
    }
    // std::exchange empties aoTerminar before the call is queued, so later run ends cannot queue
    // it a second time.
    if (todas().aoTerminar && !todas().algumaAtiva())
        QTimer::singleShot(0, qApp, std::exchange(todas().aoTerminar, {}));
}

void ExecucoesDaJanela::fecharComAsExecucoes(std::function<void()> depois)
{
    // Iterates a copy, since closing windows can change the shared list.
    const QList<ExecucoesDaJanela *> janelas = todas().janelas;
    for (ExecucoesDaJanela *e : janelas) {
        if (e->ativas())
            fecharJanelaFilha(e->mJanela);
    }
    if (!todas().algumaAtiva())
        depois();
    else
        todas().aoTerminar = std::move(depois);
}

bool ExecucoesDaJanela::adiarFechamento(QCloseEvent *evento)
{
    // With no run on the stack the caller lets the close go ahead.
    if (mContagem == 0)
        return false;
    evento->ignore();
    mFecharPendente = true;
    // The frame is hidden so the window looks closed while the run finishes.
    molduraDe(mJanela)->hide();
    return true;
}
