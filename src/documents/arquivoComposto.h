#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>

// Little-endian integers of a file's bytes at `i`; 0 past the end of `d`.
inline quint16 u16Le(QByteArrayView d, qsizetype i)
{
    return i >= 0 && i + 2 <= d.size() ? qFromLittleEndian<quint16>(d.data() + i) : 0;
}

inline quint32 u32Le(QByteArrayView d, qsizetype i)
{
    return i >= 0 && i + 4 <= d.size() ? qFromLittleEndian<quint32>(d.data() + i) : 0;
}

// The workbook stream ("Workbook", or "Book" in older files) of an .xls file,
// a compound file: its bytes in order, read through the file's allocation
// tables. Every chain is checked for loops and for sectors past the file's
// end, so a damaged or hostile file gives false, never a hang. The stream is
// never longer than the file.
bool lerFluxoDoLivro(const QString &caminho, QByteArray &fluxo);
