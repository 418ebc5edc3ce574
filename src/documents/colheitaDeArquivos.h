#pragma once

#include "harvest/colheita.h"

#include <QString>

#include <functional>

class ListaResultados;
struct RelatorDeVarredura;

// What the document wizard and `vaspira-extract arquivos` do with one file of
// their list: read it by its kind and harvest it into the run's list.

// A file's kind comes from its name's extension alone, never from a text
// found elsewhere in the path: "relatorios.docs/a.txt" and
// "contatos.xlsx.txt" are text files.
enum class TipoDeArquivo { Texto, Planilha, Documento, Pdf };
TipoDeArquivo tipoDoArquivo(const QString &caminho);

// The size column of the wizard's list: the size in whole thousands of
// bytes, at least 1, followed by " KB". A size that cannot be read (-1)
// shows 1 KB as well.
QString textoDoTamanho(qint64 bytes);

// A text file's text: decoded by its byte-order mark, else as UTF-8 when the
// whole file is valid UTF-8, else as Windows-1252 (nothing is ever replaced),
// with every line (ended by CR, LF or CR LF) followed by CR LF. `parar` is
// asked between pieces; when it answers true the reading stops, `*parou` is
// set and `texto` holds what was read. False, with the reason in the user's
// words in `erro`, when the file cannot be read.
bool lerArquivo(const QString &caminho, QString &texto, QString &erro, const std::function<bool()> &parar = {},
                bool *parou = nullptr);

// The text the wizard reads from a file: a text file through lerArquivo, a
// spreadsheet, word-processor document or PDF through its reader.
bool lerTextoDoArquivo(const QString &caminho, const RelatorDeVarredura &relator, QString &texto,
                       QString &erro, bool *parou = nullptr);

// Reads and harvests one file into `lista`. E-mails and phones of a text file
// are matched as the file streams by; keywords and markers, and everything
// of a document, are harvested from the text read. `valor1` is the keyword
// or start marker, `valor2` the end marker, passed on as typed. False, with
// the reason in `erro`, when the file cannot be read whole: a text file then
// leaves nothing in `lista`, a document what was read of it before the
// failure. A stop request is answered within the file.
bool colherDoArquivo(const QString &caminho, Colheita tipo, const QString &valor1, const QString &valor2,
                     ListaResultados &lista, const RelatorDeVarredura &relator, QString &erro);
