#include "app/janelas.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QTimer>

Janelas &janelas()
{
    static Janelas j;
    return j;
}

QMdiSubWindow *subJanelaDe(QWidget *janela)
{
    return qobject_cast<QMdiSubWindow *>(janela->parentWidget());
}

QWidget *molduraDe(QWidget *janela)
{
    if (QMdiSubWindow *sub = subJanelaDe(janela))
        return sub;
    return janela;
}

void fecharJanelaFilha(QWidget *janela)
{
    molduraDe(janela)->close();
}

namespace {

struct TodasAsExecucoes {
    QList<ExecucoesDaJanela *> janelas;
    int ativas = 0;
    std::function<void()> aoTerminar;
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
    ++todas().ativas;
}

ExecucoesDaJanela::Execucao::~Execucao()
{
    if (--mExecucoes.mContagem == 0 && mExecucoes.mFecharPendente) {
        // Close from the event loop, after this run's frames are gone.
        QTimer::singleShot(0, mExecucoes.mJanela, [janela = mExecucoes.mJanela] { fecharJanelaFilha(janela); });
    }
    if (--todas().ativas == 0 && todas().aoTerminar)
        QTimer::singleShot(0, qApp, std::exchange(todas().aoTerminar, {}));
}

void ExecucoesDaJanela::fecharComAsExecucoes(std::function<void()> depois)
{
    const QList<ExecucoesDaJanela *> janelas = todas().janelas;
    for (ExecucoesDaJanela *e : janelas) {
        if (e->mContagem > 0)
            fecharJanelaFilha(e->mJanela);
    }
    if (todas().ativas == 0)
        depois();
    else
        todas().aoTerminar = std::move(depois);
}

bool ExecucoesDaJanela::adiarFechamento(QCloseEvent *evento)
{
    if (mContagem == 0)
        return false;
    evento->ignore();
    mFecharPendente = true;
    molduraDe(mJanela)->hide();
    return true;
}
