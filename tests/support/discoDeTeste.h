#pragma once

#include <QString>

// Real full and read-only disks for the tests that need them: small tmpfs
// mounts in a mount namespace of the test's own, so nothing outlives the
// test process and nothing outside it sees them. Only root may mount (CI
// runs as root); elsewhere the tests that need it are skipped with the
// reason motivoSemDisco() gives.

// Call first thing in main(), before any thread exists.
void isolarMontagens();

// True when small disks can be mounted.
bool podeMontarDiscos();
QString motivoSemDisco();

// Mounts a tmpfs of `bytes` on `pasta` (created when missing).
bool montarDisco(const QString &pasta, qint64 bytes, QString &erro);
// Unmounts it again (at once, even while something still uses it).
void desmontarDisco(const QString &pasta);
// Switches a mounted disk between read-only and writable.
bool discoSomenteLeitura(const QString &pasta, bool somenteLeitura, QString &erro);
// Lays a read-only view of `pasta` over it (a bind mount), even while files
// in it are open for writing; desmontarDisco(pasta) lifts it.
bool protegerContraEscrita(const QString &pasta, QString &erro);
// Fills the disk `pasta` lies on with one file, whose path it returns.
QString encherDisco(const QString &pasta);
