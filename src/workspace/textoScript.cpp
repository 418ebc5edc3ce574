/*
 * Converts between a script's text, lines of name=value pairs, and the CamposScript fields the
 * workspace edits, plus the backup file form. camposDoScript reads each known key; textoDoScript
 * writes the fields back into the previously loaded text through definirChave, so lines with other
 * keys survive and an empty field removes its key. The click point's key depends on the scale, so
 * reading and writing must pass the same escala.
 */
#include "workspace/textoScript.h"

#include "harvest/textos.h"

namespace {

const QString kNome = QStringLiteral("nome");

} // namespace

QString dobrarNome(const QString &nome)
{
    // Upper-casing first applies the full mappings (ß to SS, ligatures to
    // their letters) that simple folding alone leaves out.
    return nome.toUpper().toCaseFolded();
}

bool mesmoNome(const QString &a, const QString &b)
{
    // "Straße" becomes "STRASSE" and then "strasse", so it matches "strasse".
    return dobrarNome(a) == dobrarNome(b);
}

QString chaveDoPonto(const QString &escala)
{
    // Example: "100" gives "ponto_clique", "125" gives "ponto_clique125", so each scale keeps its
    // own point.
    if (escala == u"100")
        return QStringLiteral("ponto_clique");
    return QStringLiteral("ponto_clique") + escala;
}

void definirChave(QStringList &linhas, const QString &chave, const QString &valor)
{
    const int i = indiceDoNome(linhas, chave);
    // An empty value removes the line instead of writing "chave=", so clearing a field drops the
    // key.
    if (valor.isEmpty()) {
        if (i >= 0)
            linhas.removeAt(i);
        return;
    }
    // An existing key keeps its position; a new one goes at the end.
    const QString linha = chave + QLatin1Char('=') + valor;
    if (i >= 0)
        linhas[i] = linha;
    else
        linhas.append(linha);
}

CamposScript camposDoScript(const QString &texto, const QString &escala)
{
    const QStringList l = dividirLinhas(texto);
    CamposScript c;
    c.url = valorDoNome(l, u"url");
    c.tamanhoNavegador = valorDoNome(l, u"tamanho_navegador");
    c.itemExtrair = valorDoNome(l, u"item_extrair");
    c.contendo = valorDoNome(l, u"contendo");
    c.entre1 = valorDoNome(l, u"entre1");
    c.entre2 = valorDoNome(l, u"entre2");
    c.metodo = valorDoNome(l, u"metodo");
    c.pontoClique = valorDoNome(l, chaveDoPonto(escala));
    c.cliqueVezes = valorDoNome(l, u"clique_vezes");
    c.repetir = valorDoNome(l, u"repetir");
    c.descricao = valorDoNome(l, u"descricao");
    return c;
}

QString textoDoScript(const QString &configAtual, const CamposScript &c, const QString &escala)
{
    // Starting from the loaded text keeps every key the form does not edit.
    QStringList l = dividirLinhas(configAtual);
    definirChave(l, QStringLiteral("url"), c.url);
    definirChave(l, QStringLiteral("tamanho_navegador"), c.tamanhoNavegador);
    definirChave(l, QStringLiteral("item_extrair"), c.itemExtrair);
    definirChave(l, QStringLiteral("contendo"), c.contendo);
    definirChave(l, QStringLiteral("entre1"), c.entre1);
    definirChave(l, QStringLiteral("entre2"), c.entre2);
    definirChave(l, QStringLiteral("metodo"), c.metodo);
    definirChave(l, chaveDoPonto(escala), c.pontoClique);
    definirChave(l, QStringLiteral("clique_vezes"), c.cliqueVezes);
    definirChave(l, QStringLiteral("repetir"), c.repetir);
    definirChave(l, QStringLiteral("descricao"), c.descricao);
    // Joined with CRLF and trimmed at both ends.
    return aparar(juntarLinhasCrLf(l));
}

QString textoDoBackup(const QString &texto, const QString &nome)
{
    // An empty nome removes the name line; otherwise it replaces or appends it.
    QStringList l = dividirLinhas(texto);
    definirChave(l, kNome, nome);
    QString saida;
    for (const QString &linha : l)
        saida += linha + QStringLiteral("\r\n");
    return saida;
}

QString nomeDoArquivoDeScript(const QString &texto)
{
    // Empty when the text has no name line.
    return valorDoNome(dividirLinhas(texto), kNome);
}
