#pragma once

#include <QString>

struct RelatorDeVarredura;

// The readers of documents. Each gives a document's whole text in the layout
// of its kind and reports through `relator` (lbStatus, progress1) while it
// works; it looks at `relator.parar` within the document and, when asked to
// stop, returns the text read so far with `*parou` set. A document it cannot
// read whole (damaged, encrypted, not what its extension says, cut at the
// cap of 64 Mi characters) gives false and the reason in the user's words in
// `erro`, keeping in `texto` what was read before: never a text cut in
// silence.

// Spreadsheets (.xls, .xlsx, .xlsm, .ods): for every sheet in order, every
// row's cell values in column order separated by TAB, followed by CR LF.
bool lerConteudoPlanilha(const QString &caminho, const RelatorDeVarredura &relator, QString &texto,
                         QString &erro, bool *parou);

// Word-processor documents (.doc, .docx, .odt): every paragraph's text,
// trimmed, followed by CR LF, tables' paragraphs in document order; then the
// paragraphs of headers, footers, notes and text boxes, once each.
bool lerConteudoDocumento(const QString &caminho, const RelatorDeVarredura &relator, QString &texto,
                          QString &erro, bool *parou);

// PDF: every page's text lines in reading order, each followed by CR LF,
// pages in order.
bool lerConteudoPdf(const QString &caminho, const RelatorDeVarredura &relator, QString &texto, QString &erro,
                    bool *parou);
