/*
 * Keeps one process-wide pump hook and the between-cuts switch; installing a hook refreshes
 * gComGancho, the flag the inline pump reads before calling the hook.
 */
#include "harvest/bombeamento.h"

#include <utility>

namespace {
GanchoBombeamento &gancho()
{
    static GanchoBombeamento g;
    return g;
}
} // namespace

namespace bombeamento {
bool gComGancho = false;
bool gEntreCortes = true;

void chamarGancho()
{
    gancho()();
}
} // namespace bombeamento

void definirGanchoBombeamento(GanchoBombeamento novo)
{
    gancho() = std::move(novo);
    bombeamento::gComGancho = static_cast<bool>(gancho());
}

void definirBombearEntreCortes(bool bombear)
{
    bombeamento::gEntreCortes = bombear;
}
