#pragma once

#include <QDateTime>
#include <QString>

struct ResultadoLimpeza;

// The folder that holds every file of the application (database, settings,
// tips, notes, backups, exports), with a trailing "/". Decided once, on first
// use, so reads and writes never land in different folders:
//   1. VASPIRA_HOME when set (tests point it at a temporary folder);
//   2. the executable's folder when it can be written, and is neither a
//      system folder (/usr...) nor an installed package's;
//   3. the user's application data folder otherwise, so each user of an
//      installed program has their own files.
QString ExeFolder();

// The folder of the program's own support files (the web module's
// installer), with a trailing "/": <prefix>/lib/vaspira when installed from
// the package, the executable's folder in a build tree.
QString pastaDeApoio();
// The same folder of an installed program; empty in a build tree.
QString pastaDeApoioInstalada();

// ExeFolder() + nome.
QString caminhoNaPasta(const QString &nome);

// Start-up: removes what interrupted saves of earlier runs left in the
// application's folder and its "backup" and "export" folders; a whole
// leftover of notes.txt that differs from it is kept as notes.txt.recuperado.
ResultadoLimpeza limparSobrasDaAplicacao(const QDateTime &inicioDoProcesso);
