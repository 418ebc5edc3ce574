#pragma once

#include <QString>

// The PDF reader lives in a module of its own, loaded the
// first time a PDF is read: Poppler's Qt library brings Qt's graphical
// libraries with it, and loading them at every start would cost the command
// line more than its whole scan of a large page.

// Where the module hands each page's text; it knows nothing else of ours.
class DestinoDoPdf
{
public:
    virtual ~DestinoDoPdf() = default;
    virtual void paginas(int total) = 0;
    // False to stop reading (the text is full, or the user stopped).
    virtual bool pagina(const QString &texto) = 0;
};

enum class LeituraDoPdf { Lida, Danificado, ProtegidoPorSenha };

using FuncaoLerPdf = LeituraDoPdf (*)(const QString &caminho, DestinoDoPdf &destino);
inline constexpr char kFuncaoLerPdf[] = "vaspira_ler_pdf";
// In the support folder.
inline constexpr char kModuloPdf[] = "modulos/vaspira-pdf.so";
