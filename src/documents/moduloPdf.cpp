/*
 * Exports the function the PDF module is looked up by. It opens the file with Poppler and answers
 * Danificado when loading fails and ProtegidoPorSenha when the document is locked. Otherwise it
 * hands each page's text to the destination, in page order.
 */
#include "documents/moduloPdf.h"

#include <QRectF>
#include <QVariant>

#include <poppler-qt6.h>

#include <memory>

extern "C" Q_DECL_EXPORT LeituraDoPdf vaspira_ler_pdf(const QString &caminho, DestinoDoPdf &destino)
{
    // Poppler's complaints about a damaged file are the file's, not ours.
    Poppler::setDebugErrorFunction([](const QString &, const QVariant &) {}, QVariant());
    const std::unique_ptr<Poppler::Document> documento = Poppler::Document::load(caminho);
    if (!documento)
        return LeituraDoPdf::Danificado;
    if (documento->isLocked())
        return LeituraDoPdf::ProtegidoPorSenha;
    const int paginas = documento->numPages();
    destino.paginas(paginas);
    for (int i = 0; i < paginas; ++i) {
        const std::unique_ptr<Poppler::Page> pagina = documento->page(i);
        // A page Poppler cannot give is skipped. A false from the destination ends the loop, and
        // the result is still Lida.
        if (pagina && !destino.pagina(pagina->text(QRectF())))
            break;
    }
    return LeituraDoPdf::Lida;
}
