#pragma once

#include "storage/arquivoTexto.h"

#include <QString>

// notes.txt, the notes window's text kept between runs.
inline constexpr char kNomeNotas[] = "notes.txt";

QString caminhoNotas();

// Writes the notes' text with CR LF line breaks in `codificacao`.
ResultadoGravacao gravarNotas(const QString &texto, Codificacao codificacao);
