#pragma once

#include <QString>
#include <QUrl>

#include <utility>

// Each call shows one modal message window of its kind and returns when it
// closes. tempoSeg > 0 closes it by itself after that many seconds; "\n"
// written as backslash + n in `texto` becomes a line break.
void msgInformacao(const QString &texto, int tempoSeg = 0);
void msgErro(const QString &texto, int tempoSeg = 0);
void msgAviso(const QString &texto, int tempoSeg = 0);
// 6 only for "&Sim"; 7 for "&Não" and the auto-close; 2 for Esc and the
// close box. Callers treat anything but 6 as refusal.
int msgPergunta(const QString &texto, int tempoSeg = 0);
void msgAjuda(const QString &texto, int tempoSeg = 0, int altura = 0);
// Shows nothing for a tip the user hid. Throws ErroVaspira when the tips
// file cannot be read.
void msgDica(const QString &id, const QString &texto, int altura);

// Asks the desktop to open an address, a file or a folder with the user's
// handler; when none can, says so ("Não foi possível abrir ...").
void abrirNoSistema(const QUrl &endereco);

// The general error report for the exception being handled: its own text in
// the message window. Call it only inside a catch block.
void relatarExcecaoAtual();

// Runs a handler's work and reports what it throws, so that no exception
// ever crosses Qt's signal and timer dispatch.
template <typename Trabalho>
void comRelatoDeErro(Trabalho &&trabalho)
{
    try {
        std::forward<Trabalho>(trabalho)();
    } catch (...) {
        relatarExcecaoAtual();
    }
}
