#pragma once

#include <QString>

struct RelatorDeVarredura;

// The readers of documents. Each gives a document's whole text in the layout
// of its kind and reports through `relator` (lbStatus, progress1) while it
// works; it looks at `relator.parar` within the document and, when asked to
// stop, returns the text read so far with `*parou` set. A document it cannot
// read (damaged, encrypted, not what its extension says) gives false and the
// reason in the user's words in `erro`: never an empty text in silence.

// Spreadsheets (.xls, .xlsx, .xlsm, .ods): for every sheet in order, every
// row's cell values in column order separated by TAB, followed by CR LF.
bool lerConteudoPlanilha(const QString &caminho, const RelatorDeVarredura &relator, QString &texto,
                         QString &erro, bool *parou);

// Word-processor documents (.doc, .docx, .odt): every paragraph's text,
// trimmed, followed by CR LF.
bool lerConteudoDocumento(const QString &caminho, const RelatorDeVarredura &relator, QString &texto,
                          QString &erro, bool *parou);

// PDF: every page's text, pages in order.
bool lerConteudoPdf(const QString &caminho, const RelatorDeVarredura &relator, QString &texto, QString &erro,
                    bool *parou);
