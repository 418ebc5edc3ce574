#include "alvos.h"

#include "documents/leitores.h"
#include "harvest/colheita.h"
#include "harvest/emails.h"
#include "harvest/ferramentas.h"
#include "harvest/listaResultados.h"
#include "harvest/mesclagem.h"
#include "harvest/padroes.h"
#include "harvest/palavras.h"
#include "harvest/telefones.h"
#include "harvest/textos.h"
#include "harvest/varreduraDeArquivo.h"
#include "storage/arquivoTexto.h"

#include <QDir>
#include <algorithm>
#include <vector>
#include <QStringDecoder>
#include <QFile>
#include <QTemporaryFile>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// The first byte picks how the rest becomes text: raw UTF-16 units (lone
// surrogates, NULs) or the file decoding rules.
QString texto(const uint8_t *dados, size_t tamanho)
{
    if (tamanho == 0)
        return QString();
    const auto *resto = reinterpret_cast<const char *>(dados + 1);
    const qsizetype n = static_cast<qsizetype>(tamanho - 1);
    if (dados[0] & 1)
        return QString(reinterpret_cast<const QChar *>(resto), n / 2);
    return decodificarTexto(QByteArray(resto, n)).texto;
}

// Splits a text at its first two NULs into up to three parts.
QStringList partes(const QString &t)
{
    QStringList p = t.split(QChar(0));
    while (p.size() < 3)
        p.append(QString());
    return p;
}

} // namespace

namespace alvos {

enum class Varredura { Emails, Telefones };

// The byte scan must agree with the text scan on any valid UTF-8.
static void compararComBytes(const uint8_t *dados, size_t tamanho, Varredura varredura)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(dados), static_cast<qsizetype>(tamanho));
    // A leading U+FEFF stays a character: files that open with a byte order
    // mark are decoded, never scanned as bytes.
    QStringDecoder d(QStringConverter::Utf8,
                     QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString t = d.decode(bytes);
    if (ehUtf8Valido(bytes) == d.hasError())
        abort();
    if (d.hasError())
        return;
    // The bytes are scanned as the text reads once pasted or read from a
    // file: every line break a single LF.
    normalizarQuebras(t);
    const bool iguais = varredura == Varredura::Emails ? getEmailsUtf8(bytes) == getEmails(t).toUtf8()
                                                       : getTelefonesUtf8(bytes) == getTelefones(t);
    if (!iguais)
        abort();
}

void emails(const uint8_t *dados, size_t tamanho)
{
    compararComBytes(dados, tamanho, Varredura::Emails);
    const QString t = texto(dados, tamanho);
    const QString r = getEmails(t);
    for (const QString &l : r.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        if (!l.contains(u'@'))
            abort();
    }
    (void)tratarEmail(t);
}

void telefones(const uint8_t *dados, size_t tamanho)
{
    compararComBytes(dados, tamanho, Varredura::Telefones);
    const QString t = texto(dados, tamanho);
    (void)getTelefones(t);
    (void)validaTelefone(GetNumbersFromString(t).left(18));
}

void palavras(const uint8_t *dados, size_t tamanho)
{
    const QStringList p = partes(texto(dados, tamanho));
    qsizetype fim = 0;
    (void)isolarTextoNaPosicao(p[2], p[0].size() % (p[2].size() + 2), p[1].isEmpty(), &fim);
    // The workspace keeps each word once, at its first occurrence.
    DistintasEmOrdem distintas;
    for (const QString &palavra : varrerContendo(p[2], p[0]))
        distintas.adicionar(palavra);
    if (!p[0].trimmed().isEmpty()
        && colherDeTexto(Colheita::Contendo, p[2], p[0]) != aparar(juntarLinhasCrLf(distintas.linhas())))
        abort();
    (void)varrerEntre(p[2], p[0], p[1]);
    (void)colherDeTexto(Colheita::Entre, p[2], p[0], p[1]);
    (void)excluirTextoEntreNaLinha(p[2], p[0], p[1]);
    (void)substituirSemCaixa(p[2], p[0], p[1]);
}

void padroes(const uint8_t *dados, size_t tamanho)
{
    const QString t = texto(dados, tamanho);
    for (TipoPadrao tipo : {TipoPadrao::Email, TipoPadrao::Telefone})
        paraCadaOcorrencia(tipo, t, [](QStringView o) {
            if (o.isEmpty())
                abort();
        });
    // The streamed method on the same bytes.
    QTemporaryFile arquivo(QDir::tempPath() + QStringLiteral("/vaspira-fuzz-XXXXXX"));
    if (!arquivo.open())
        return;
    arquivo.write(reinterpret_cast<const char *>(dados), static_cast<qint64>(tamanho));
    arquivo.flush();
    ListaResultados lista;
    QString erro;
    for (TipoPadrao tipo : {TipoPadrao::Email, TipoPadrao::Telefone})
        extrairPadraoDoArquivo(tipo, arquivo.fileName(), adivinharCodificacao(arquivo.fileName()), lista, {},
                               erro);
}

void decodificacao(const uint8_t *dados, size_t tamanho)
{
    const QByteArray bytes(reinterpret_cast<const char *>(dados), static_cast<qsizetype>(tamanho));
    const TextoDecodificado t = decodificarTexto(bytes);
    // Text written back and read again comes back the same.
    const TextoDecodificado de_novo = decodificarTexto(codificarTexto(t.texto, t.codificacao));
    if (t.codificacao != Codificacao::Windows1252 && de_novo.texto != t.texto)
        abort();
}

// The results merge: the memo's lines, then the harvested ones (split at the
// first NUL). The result is sorted and without repeats under the collation,
// holds a line equal to every input line, keeps the memo's spelling of a line
// it shared with the harvest, and the UTF-8 merge of the command line keeps
// the same lines.
void mesclagem(const uint8_t *dados, size_t tamanho)
{
    const QStringList p = partes(texto(dados, tamanho));
    const QCollator collator = collatorDeResultados();
    const QStringList atuais = dividirLinhas(p[0]);
    const QStringList novas = dividirLinhas(p[1]);
    const QStringList r = mesclarLinhas(atuais, novas, collator);
    // Equal means equal sort keys, as in the merge: QCollator::compare()
    // puts an empty line before one of ignorable characters only (a control
    // character, say), while their keys are the same.
    auto comparar = [&](const QString &a, const QString &b) {
        return collator.sortKey(a).compare(collator.sortKey(b));
    };
    for (qsizetype i = 1; i < r.size(); ++i) {
        if (comparar(r[i - 1], r[i]) >= 0)
            abort();
    }
    auto achar = [&](const QString &l) {
        const auto it = std::lower_bound(r.cbegin(), r.cend(), l,
                                         [&](const QString &a, const QString &b) { return comparar(a, b) < 0; });
        return (it != r.cend() && comparar(*it, l) == 0) ? it : r.cend();
    };
    for (const QStringList *lista : {&atuais, &novas}) {
        for (const QString &l : *lista) {
            if (achar(l) == r.cend())
                abort();
        }
    }
    // The first memo line of each group of equals is the one kept.
    for (qsizetype i = 0; i < atuais.size(); ++i) {
        bool primeira = true;
        for (qsizetype j = 0; j < i && primeira; ++j)
            primeira = comparar(atuais[j], atuais[i]) != 0;
        if (primeira && *achar(atuais[i]) != atuais[i])
            abort();
    }
    // Results a run left sorted take a shortcut for a few new lines; the
    // answer must be the whole merge's.
    const QStringList depois = dividirLinhas(p[2]);
    for (qsizetype poucas : {qsizetype(1), qsizetype(3)}) {
        const QStringList novasPoucas = depois.mid(0, poucas);
        if (mesclarLinhas(r, novasPoucas, collator) != mesclarLinhas({}, r + novasPoucas, collator))
            abort();
    }
    // Written as UTF-8 the lines keep their order: the command line turns
    // lone surrogates (raw text, or a UTF-16 file's) into U+FFFD first.
    QStringList todas = atuais + novas;
    for (QString &l : todas)
        substituirSurrogatosSoltos(l);
    std::vector<QByteArray> bytes;
    for (const QString &l : todas)
        bytes.push_back(l.toUtf8());
    std::vector<QByteArrayView> vistas(bytes.cbegin(), bytes.cend());
    const QStringList esperadas = mesclarLinhas({}, todas, collator);
    const std::vector<size_t> ordem = mesclarLinhasUtf8(vistas, collator);
    if (ordem.size() != static_cast<size_t>(esperadas.size()))
        abort();
    // Compared as bytes: QString::fromUtf8() drops a line's leading U+FEFF.
    for (size_t i = 0; i < ordem.size(); ++i) {
        if (bytes[ordem[i]] != esperadas[static_cast<qsizetype>(i)].toUtf8())
            abort();
    }
}

// Reads the bytes as a file of each given extension. Whatever the bytes, a
// reader answers with a text or a reason, never both empty-handed and
// silent, and its text stays under the cap.
static void lerComo(const uint8_t *dados, size_t tamanho, std::initializer_list<const char *> extensoes)
{
    for (const char *extensao : extensoes) {
        QTemporaryFile arquivo(QDir::tempPath() + QStringLiteral("/vaspira-fuzz-XXXXXX.") + QLatin1String(extensao));
        if (!arquivo.open())
            return;
        arquivo.write(reinterpret_cast<const char *>(dados), static_cast<qint64>(tamanho));
        arquivo.flush();
        const QString ext = QLatin1String(extensao);
        QString texto;
        QString erro;
        bool parou = false;
        const bool planilha = ext == u"xlsx" || ext == u"ods" || ext == u"xls";
        const bool ok = planilha ? lerConteudoPlanilha(arquivo.fileName(), {}, texto, erro, &parou)
                                 : lerConteudoDocumento(arquivo.fileName(), {}, texto, erro, &parou);
        if ((!ok && erro.isEmpty()) || parou || texto.size() > qsizetype(64) * 1024 * 1024)
            abort();
    }
}

void ooxml(const uint8_t *dados, size_t tamanho)
{
    lerComo(dados, tamanho, {"xlsx", "docx"});
}

void odf(const uint8_t *dados, size_t tamanho)
{
    lerComo(dados, tamanho, {"ods", "odt"});
}

void xls(const uint8_t *dados, size_t tamanho)
{
    lerComo(dados, tamanho, {"xls"});
}

} // namespace alvos

namespace alvos {

// The command line's file scan, with pieces of 1 to 64 bytes (the first
// byte picks the size) and every file split in two halves: when it takes the
// file, it finds what one scan of the whole buffer finds, in the same order.
void arquivo(const uint8_t *dados, size_t tamanho)
{
    if (tamanho < 2)
        return;
    BlocosDeVarredura blocos;
    blocos.pedaco = 1 + dados[0] % 64;
    blocos.dividirAcimaDe = 0;
    const QByteArrayView bytes(reinterpret_cast<const char *>(dados + 1), static_cast<qsizetype>(tamanho - 1));
    const int fd = memfd_create("vaspira-fuzz", 0);
    if (fd < 0 || ::write(fd, bytes.data(), static_cast<size_t>(bytes.size())) != bytes.size())
        abort();
    const qint64 n = bytes.size();
    for (const bool emails : {true, false}) {
        LeitorDeBytes leitores[2] = {{fd, n}, {fd, n}};
        const qint64 corte = pontoDeCorte(leitores[0], n, emails, blocos);
        if (corte < 0 || corte > n)
            abort();
        if (emails) {
            QByteArray achados[2];
            const bool ok = emDuasMetades(corte, n, [&](qint64 de, qint64 ate) {
                const int metade = de == 0 ? 0 : 1;
                return emailsDaMetade(leitores[metade], de, ate, [&](QByteArrayView e) {
                    achados[metade] += e;
                    achados[metade] += '\n';
                }, blocos);
            });
            // The whole scan ends its addresses with CR LF.
            if (ok && achados[0] + achados[1] != getEmailsUtf8(bytes).replace("\r\n", "\n"))
                abort();
            // Whole UTF-8 is never refused for e-mails: a piece without an
            // "@" is cut before a character's first byte, which a piece of
            // four bytes always holds.
            if (!ok && blocos.pedaco >= 4 && ehUtf8Valido(bytes))
                abort();
        } else {
            ColetaDeTelefones coletas[2];
            const bool ok = emDuasMetades(corte, n, [&](qint64 de, qint64 ate) {
                const int metade = de == 0 ? 0 : 1;
                return telefonesDaMetade(leitores[metade], de, ate, coletas[metade], blocos);
            });
            if (ok) {
                ColetaDeTelefones inteira;
                ColetaDeTelefones vazia;
                inteira.varrer(bytes, 0, bytes.size());
                if (coletas[0].linhasJuntasCom(coletas[1]) != inteira.linhasJuntasCom(vazia))
                    abort();
            }
        }
    }
    ::close(fd);
}

} // namespace alvos
