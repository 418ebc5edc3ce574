#include "documents/colheitaDeArquivos.h"

#include "documents/leitores.h"
#include "harvest/listaResultados.h"
#include "harvest/padroes.h"
#include "harvest/palavras.h"
#include "harvest/textos.h"
#include "storage/arquivoTexto.h"
#include "storage/gravacao.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Whether the file can be opened for reading; when not, the reason in the
// user's words. Only regular files are read: a pipe or a device named like a
// file would block the run or never end.
bool podeLer(const QString &caminho, QString &erro)
{
    const QFileInfo info(caminho);
    if (!info.exists()) {
        erro = QStringLiteral("o arquivo não existe");
        return false;
    }
    if (info.isDir()) {
        erro = QStringLiteral("o caminho é uma pasta");
        return false;
    }
    if (!info.isFile()) {
        erro = QStringLiteral("não é um arquivo comum");
        return false;
    }
    const int descritor = ::open(QFile::encodeName(caminho).constData(), O_RDONLY | O_CLOEXEC);
    if (descritor < 0) {
        const int codigo = errno;
        erro = codigo == EACCES || codigo == EPERM ? QStringLiteral("sem permissão de leitura") : motivoDoErro(codigo);
        return false;
    }
    ::close(descritor);
    return true;
}

// A failure after the file was opened (a disk error, a file cut short).
QString erroDeLeitura(const QString &detalhe)
{
    return QStringLiteral("erro de leitura (%1)").arg(detalhe);
}

// Every line followed by CR LF, whatever ended it in the file.
void cadaLinhaComCrLf(QString &texto)
{
    normalizarQuebras(texto);
    if (!texto.isEmpty() && !texto.endsWith(QLatin1Char('\n')))
        texto += QLatin1Char('\n');
    texto = comQuebrasCrLf(std::move(texto));
}

bool perguntarParar(const RelatorDeVarredura &relator)
{
    return relator.parar && relator.parar();
}

void informarParada(const RelatorDeVarredura &relator)
{
    if (relator.informar)
        relator.informar(QStringLiteral("Interrompido por sua solicitação"));
}

} // namespace

TipoDeArquivo tipoDoArquivo(const QString &caminho)
{
    const QString extensao = QFileInfo(caminho).suffix().toLower();
    if (extensao == u"xls" || extensao == u"xlsx" || extensao == u"xlsm" || extensao == u"ods")
        return TipoDeArquivo::Planilha;
    if (extensao == u"doc" || extensao == u"docx" || extensao == u"odt")
        return TipoDeArquivo::Documento;
    if (extensao == u"pdf")
        return TipoDeArquivo::Pdf;
    return TipoDeArquivo::Texto;
}

QString textoDoTamanho(qint64 bytes)
{
    return QString::number(qMax<qint64>(bytes / 1000, 1)) + QStringLiteral(" KB");
}

bool lerArquivo(const QString &caminho, QString &texto, QString &erro, const std::function<bool()> &parar,
                bool *parou)
{
    if (parou)
        *parou = false;
    texto.clear();
    if (!podeLer(caminho, erro))
        return false;
    bool pediu = false;
    TextoDecodificado lido;
    QString falha;
    if (!lerArquivoTextoEmPartes(caminho, lido, falha, [&] { return pediu = parar && parar(); })) {
        erro = erroDeLeitura(falha);
        return false;
    }
    if (parou)
        *parou = pediu;
    texto = std::move(lido.texto);
    cadaLinhaComCrLf(texto);
    return true;
}

bool lerTextoDoArquivo(const QString &caminho, const RelatorDeVarredura &relator, QString &texto,
                       QString &erro, bool *parou)
{
    switch (tipoDoArquivo(caminho)) {
    case TipoDeArquivo::Texto:
        return lerArquivo(caminho, texto, erro, [&relator] { return perguntarParar(relator); }, parou);
    case TipoDeArquivo::Planilha:
        return podeLer(caminho, erro) && lerConteudoPlanilha(caminho, relator, texto, erro, parou);
    case TipoDeArquivo::Documento:
        return podeLer(caminho, erro) && lerConteudoDocumento(caminho, relator, texto, erro, parou);
    case TipoDeArquivo::Pdf:
        return podeLer(caminho, erro) && lerConteudoPdf(caminho, relator, texto, erro, parou);
    }
    return false;
}

bool colherDoArquivo(const QString &caminho, Colheita tipo, const QString &valor1, const QString &valor2,
                     ListaResultados &lista, const RelatorDeVarredura &relator, QString &erro)
{
    const QString nome = QFileInfo(caminho).fileName();
    if (relator.status)
        relator.status(QStringLiteral("Abrindo o arquivo ") + nome + QStringLiteral("..."));
    auto statusDoPadrao = [&] {
        if (relator.status)
            relator.status((tipo == Colheita::Emails ? QStringLiteral("Extraindo emails de: ")
                                                     : QStringLiteral("Extraindo telefones de: "))
                           + nome + QStringLiteral("..."));
    };
    const bool padrao = tipo == Colheita::Emails || tipo == Colheita::Telefones;
    const TipoPadrao tipoPadrao = tipo == Colheita::Emails ? TipoPadrao::Email : TipoPadrao::Telefone;

    // A text file's e-mails and phones are matched as it streams by, so a
    // file of any size is never held whole.
    if (padrao && tipoDoArquivo(caminho) == TipoDeArquivo::Texto) {
        if (!podeLer(caminho, erro))
            return false;
        statusDoPadrao();
        QString falha;
        if (!extrairPadraoDoArquivo(tipoPadrao, caminho, adivinharCodificacao(caminho), lista, relator, falha)) {
            erro = erroDeLeitura(falha);
            return false;
        }
        return true;
    }

    QString texto;
    bool parou = false;
    // A document that fails part-way (damaged, cut at the cap) is still
    // harvested for what was read, and reported all the same.
    const bool lido = lerTextoDoArquivo(caminho, relator, texto, erro, &parou);
    if (!lido && texto.isEmpty())
        return false;
    if (parou) {
        // Harvesting part of a file would pass for all of it.
        informarParada(relator);
        return true;
    }
    switch (tipo) {
    case Colheita::Emails:
    case Colheita::Telefones:
        statusDoPadrao();
        extrairPadraoDoTexto(tipoPadrao, texto, lista, relator);
        break;
    case Colheita::Contendo:
        extrairContendoParaLista(texto, valor1, lista, relator);
        break;
    case Colheita::Entre:
        getTextoEntreParaLista(texto, valor1, valor2, lista, relator);
        break;
    }
    return lido;
}
