#include "app/janelas.h"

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

ExecucoesDaJanela::Execucao::Execucao(ExecucoesDaJanela &execucoes)
    : mExecucoes(execucoes)
{
    ++mExecucoes.mContagem;
}

ExecucoesDaJanela::Execucao::~Execucao()
{
    if (--mExecucoes.mContagem == 0 && mExecucoes.mFecharPendente) {
        // Close from the event loop, after this run's frames are gone.
        QTimer::singleShot(0, mExecucoes.mJanela, [janela = mExecucoes.mJanela] { fecharJanelaFilha(janela); });
    }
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
