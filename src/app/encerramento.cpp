#include "app/encerramento.h"

#include "app/janelas.h"

#include <QCoreApplication>

namespace {

std::function<void()> &encerramentoAtual()
{
    static std::function<void()> f;
    return f;
}

} // namespace

void encerrarAplicacao()
{
    // Once the event loops are asked to end, every wait of a run returns at
    // once and the run would spin through its remaining passes; runs are
    // stopped with their windows first, and the end waits for them.
    ExecucoesDaJanela::fecharComAsExecucoes([] {
        if (encerramentoAtual()) {
            encerramentoAtual()();
            return;
        }
        // Every file the application writes is saved synchronously and
        // whole (GravacaoSegura), so no write is left pending here.
        QCoreApplication::exit(0);
    });
}

void definirEncerramento(std::function<void()> encerrar)
{
    encerramentoAtual() = std::move(encerrar);
}
