#pragma once

#include <QByteArray>
#include <QString>

// The workbook stream ("Workbook", or "Book" in older files) of an .xls file,
// a compound file: its bytes in order, read through the file's allocation
// tables. Every chain is checked for loops and for sectors past the file's
// end, so a damaged or hostile file gives false, never a hang. The stream is
// never longer than the file.
bool lerFluxoDoLivro(const QString &caminho, QByteArray &fluxo);
