#include "app/encerramento.h"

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
    if (encerramentoAtual()) {
        encerramentoAtual()();
        return;
    }
    // Every file the application writes is saved synchronously and whole
    // (GravacaoSegura), so no write is left pending here.
    QCoreApplication::exit(0);
}

void definirEncerramento(std::function<void()> encerrar)
{
    encerramentoAtual() = std::move(encerrar);
}
