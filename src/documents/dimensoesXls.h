#pragma once

#include <QString>

// The cells the sheets of an .xls workbook declare: the sum over its sheets
// of the rows times the columns their dimensions records give, read from the
// file's workbook stream without loading the file. -1 when the file holds no
// workbook stream this scan can follow (the reader then reports the file as
// it finds it).
qint64 celulasDeclaradasXls(const QString &caminho);
