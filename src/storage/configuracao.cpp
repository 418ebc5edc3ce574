/*
 * Reads and writes name=value settings files. valorNoArquivo decodes a file through
 * lerArquivoTexto and looks the name up among its lines, lerConfiguracao points it at config.txt,
 * and gravarConfiguracao replaces config.txt whole through gravarArquivoTexto.
 */
#include "storage/configuracao.h"

#include "harvest/textos.h"
#include "storage/arquivoTexto.h"
#include "storage/pastas.h"

#include <QFile>

namespace {
QString caminhoConfig()
{
    return caminhoNaPasta(QStringLiteral("config.txt"));
}
} // namespace

QString valorNoArquivo(const QString &caminho, const QString &nome, QString *erro)
{
    // A missing file is not an error: the result is empty and `erro` is left untouched.
    if (!QFile::exists(caminho))
        return QString();
    TextoDecodificado conteudo;
    QString falha;
    if (!lerArquivoTexto(caminho, conteudo, falha)) {
        if (erro)
            *erro = falha;
        return QString();
    }
    return valorDoNome(dividirLinhas(conteudo.texto), nome);
}

QString lerConfiguracao(const QString &config, QString *erro)
{
    return valorNoArquivo(caminhoConfig(), config, erro);
}

ResultadoGravacao gravarConfiguracao(const QString &config, const QString &valor)
{
    const QString texto = valor.isEmpty() ? QString() : config + QLatin1Char('=') + valor + QStringLiteral("\r\n");
    return gravarArquivoTexto(caminhoConfig(), texto, Codificacao::Utf8);
}

bool valorVerdadeiro(const QString &valor)
{
    if (valor.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    // Integers are tried first, so "0" is false and "2" is true. "0.5" fails as an integer but is
    // 0.5 as a double, so it is true.
    const qlonglong inteiro = valor.toLongLong(&ok);
    if (ok)
        return inteiro != 0;
    const double real = valor.toDouble(&ok);
    return ok && real != 0;
}
