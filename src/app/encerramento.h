#pragma once

#include <functional>

// Ends the application without the closing question: the event loops are
// asked to leave (after any run still working has been stopped and has
// returned) and the caller returns straight away, since everything after
// the request would still run.
void encerrarAplicacao();

// For tests: what encerrarAplicacao() does instead of ending the process;
// an empty function restores the real ending.
void definirEncerramento(std::function<void()> encerrar);
