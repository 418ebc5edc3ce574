#pragma once

#include <functional>

// The scans keep the interface alive by pumping events at fixed points. The
// engine itself knows nothing about an event loop: the application installs a
// hook, a command-line tool leaves it empty and the pumps cost nothing.
using GanchoBombeamento = std::function<void()>;

void definirGanchoBombeamento(GanchoBombeamento gancho);

namespace bombeamento {
// Read inline at every pump: a scan pumps a few times per address found.
extern bool gComGancho;
extern bool gEntreCortes;
void chamarGancho();
} // namespace bombeamento

inline void bombearEventos()
{
    if (bombeamento::gComGancho)
        bombeamento::chamarGancho();
}

// A non-blank first command-line argument turns off the pumps that the e-mail
// scan makes between its cutting steps.
void definirBombearEntreCortes(bool bombear);
inline bool bombearEntreCortes()
{
    return bombeamento::gEntreCortes;
}
