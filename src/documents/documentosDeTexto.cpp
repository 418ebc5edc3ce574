#include "documents/arquivoZip.h"
#include "documents/leitoresInternos.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QStringDecoder>

#include <functional>

namespace {

// Paragraphs written as they are read: trimmed, each followed by CR LF.
class Paragrafos
{
public:
    Paragrafos(QString &saida, Acompanhamento &acomp) : m_saida(saida), m_acomp(acomp) {}

    // False when the text reached its cap.
    bool escrever(const QString &paragrafo)
    {
        if (!acrescentarLimitado(m_saida, QStringView(paragrafo).trimmed())
            || !acrescentarLimitado(m_saida, u"\r\n")) {
            m_cortado = true;
            return false;
        }
        m_acomp.avancar(64);
        return true;
    }
    bool cortado() const { return m_cortado; }
    bool parou() const { return m_acomp.parou(); }

private:
    QString &m_saida;
    Acompanhamento &m_acomp;
    bool m_cortado = false;
};

// How one format marks its paragraphs and what lies inside them.
struct Marcacao {
    // Elements whose whole content is text of the paragraph.
    std::function<bool(QStringView)> ehParagrafo;
    // What an element inside a paragraph adds; false when it adds nothing
    // special and its content is read as usual.
    std::function<bool(XmlDoZip &, QString &)> especial;
    // Elements left out with all they contain.
    std::function<bool(XmlDoZip &)> pular;
    // Elements whose paragraphs are text boxes or notes, given after the body.
    std::function<bool(QStringView)> ehCaixa;
    // Whether character data inside a paragraph is the text itself (ODF) or
    // only that of text elements (Word, whose runs hold text in <w:t>).
    bool textoDireto;
    std::function<bool(QStringView)> ehTexto;
};

// Reads every paragraph of one part in document order: those of the body to
// `corpo`, those of text boxes and notes to `caixas`. Paragraphs nested in a
// paragraph (a text box anchored in it) do not break the outer one.
bool lerParagrafos(XmlDoZip &xml, const Marcacao &m, const std::function<bool(const QString &)> &corpo,
                   QStringList &caixas, Paragrafos &saida, QString &erro)
{
    struct Aberto {
        QString texto;
        bool caixa;
        int nivel;
    };
    QList<Aberto> abertos;
    int nivel = 0;
    int caixa = 0;
    QList<int> niveisDeCaixa;
    bool espacoAnterior = false;
    for (;;) {
        const auto token = xml.proximo();
        if (token == QXmlStreamReader::Invalid) {
            erro = xml.erro();
            return false;
        }
        if (token == QXmlStreamReader::EndDocument)
            return true;
        if (token == QXmlStreamReader::StartElement) {
            const auto nome = xml.xml().name();
            if (m.pular(xml))
                continue;
            ++nivel;
            if (m.ehCaixa(nome)) {
                ++caixa;
                niveisDeCaixa.append(nivel);
            }
            if (m.ehParagrafo(nome)) {
                abertos.append({QString(), caixa > 0, nivel});
                espacoAnterior = true;
                continue;
            }
            if (abertos.isEmpty())
                continue;
            if (m.especial(xml, abertos.last().texto)) {
                --nivel;
                espacoAnterior = false;
                continue;
            }
            if (!m.textoDireto && m.ehTexto(nome)) {
                abertos.last().texto += xml.textoDoElemento();
                --nivel;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (!abertos.isEmpty() && abertos.last().nivel == nivel) {
                const Aberto a = abertos.takeLast();
                if (a.caixa)
                    caixas.append(a.texto);
                else if (!corpo(a.texto))
                    return true;
                if (saida.parou())
                    return true;
            }
            if (!niveisDeCaixa.isEmpty() && niveisDeCaixa.last() == nivel) {
                niveisDeCaixa.removeLast();
                --caixa;
            }
            --nivel;
        } else if (token == QXmlStreamReader::Characters && m.textoDireto && !abertos.isEmpty()) {
            // ODF: runs of white space in the XML are one space.
            QString &t = abertos.last().texto;
            for (QChar c : xml.xml().text()) {
                if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
                    if (!espacoAnterior)
                        t += u' ';
                    espacoAnterior = true;
                } else {
                    t += c;
                    espacoAnterior = false;
                }
            }
        }
    }
}

Marcacao marcacaoWord()
{
    Marcacao m;
    m.ehParagrafo = [](QStringView n) { return n == u"p"; };
    m.ehCaixa = [](QStringView n) { return n == u"txbxContent"; };
    m.textoDireto = false;
    m.ehTexto = [](QStringView n) { return n == u"t"; };
    m.pular = [](XmlDoZip &xml) {
        const auto n = xml.xml().name();
        // The fallback repeats a text box's content for old readers; the
        // separators of notes are no text; properties hold tab stops.
        const bool pular = n == u"Fallback" || n == u"pPr" || n == u"rPr" || n == u"instrText"
                           || n == u"delText"
                           || ((n == u"footnote" || n == u"endnote")
                               && !xml.xml().attributes().value(QLatin1String("w:type")).isEmpty()
                               && xml.xml().attributes().value(QLatin1String("w:type")) != u"normal");
        if (pular)
            xml.pularElemento();
        return pular;
    };
    m.especial = [](XmlDoZip &xml, QString &t) {
        const auto n = xml.xml().name();
        if (n == u"tab" || n == u"ptab") {
            t += u'\t';
        } else if (n == u"br" || n == u"cr") {
            const auto tipo = xml.xml().attributes().value(QLatin1String("w:type"));
            if (tipo != u"page" && tipo != u"column")
                t += QStringLiteral("\r\n");
        } else if (n == u"noBreakHyphen") {
            t += u'-';
        } else {
            return false;
        }
        xml.pularElemento();
        return true;
    };
    return m;
}

Marcacao marcacaoOdf()
{
    Marcacao m;
    m.ehParagrafo = [](QStringView n) { return n == u"p" || n == u"h"; };
    m.ehCaixa = [](QStringView n) { return n == u"text-box" || n == u"note-body"; };
    m.textoDireto = true;
    m.ehTexto = [](QStringView) { return false; };
    m.pular = [](XmlDoZip &xml) {
        const auto n = xml.xml().name();
        const bool pular = n == u"note-citation" || n == u"annotation" || n == u"tracked-changes"
                           || n == u"sequence-decls" || n == u"variable-decls" || n == u"user-field-decls"
                           || n == u"automatic-styles" || n == u"font-face-decls" || n == u"styles"
                           || n == u"scripts";
        if (pular)
            xml.pularElemento();
        return pular;
    };
    m.especial = [](XmlDoZip &xml, QString &t) {
        const auto n = xml.xml().name();
        if (n == u"s") {
            bool ok;
            const int quantos = xml.xml().attributes().value(QLatin1String("text:c")).toInt(&ok);
            repetirLimitado(t, u' ', ok ? qBound(1, quantos, 10000) : 1);
        } else if (n == u"tab") {
            t += u'\t';
        } else if (n == u"line-break") {
            t += QStringLiteral("\r\n");
        } else {
            return false;
        }
        xml.pularElemento();
        return true;
    };
    return m;
}

bool terminarExtras(const QStringList &extras, Paragrafos &saida, QString &erro)
{
    for (const QString &p : extras) {
        if (!saida.escrever(p)) {
            erro = erroTextoCortado();
            return false;
        }
    }
    return true;
}

// One part's paragraphs: the body's written as read, the rest kept in
// `extras` for after the body.
bool lerParte(ArquivoZip &zip, const QString &parte, const Marcacao &m, bool ehCorpo, QStringList &extras,
              QStringList &caixas, Paragrafos &saida, QString &erro)
{
    XmlDoZip xml(zip, parte);
    const bool ok = lerParagrafos(
        xml, m,
        [&](const QString &p) {
            if (!ehCorpo) {
                extras.append(p);
                return true;
            }
            return saida.escrever(p);
        },
        caixas, saida, erro);
    if (!ok)
        return false;
    if (saida.cortado()) {
        erro = erroTextoCortado();
        return false;
    }
    return true;
}

} // namespace

bool lerDocx(const QString &caminho, Acompanhamento &acomp, QString &texto, QString &erro)
{
    ArquivoZip zip;
    if (!zip.abrir(caminho, erro))
        return false;
    QString corpo;
    Relacoes rel;
    if (!lerParteprincipal(zip, QStringLiteral("word/document.xml"), corpo, rel, erro))
        return false;

    const Marcacao m = marcacaoWord();
    Paragrafos saida(texto, acomp);
    acomp.inicio(0);
    QStringList extras;
    QStringList caixas;
    if (!lerParte(zip, corpo, m, true, extras, caixas, saida, erro) || acomp.parou())
        return !saida.cortado() && erro.isEmpty();
    // Headers, footers and notes once each, in that order, then text boxes.
    QSet<QString> lidas;
    for (const char *tipo : {"header", "footer", "footnotes", "endnotes"}) {
        for (const QString &id : std::as_const(rel.ordem)) {
            const QString alvo = rel.alvos.value(id);
            if (rel.tipos.value(id) != QLatin1String(tipo) || lidas.contains(alvo) || !zip.contem(alvo))
                continue;
            lidas.insert(alvo);
            QStringList caixasDaParte;
            if (!lerParte(zip, alvo, m, false, extras, caixasDaParte, saida, erro))
                return false;
            extras += caixasDaParte;
        }
    }
    return terminarExtras(extras, saida, erro) && terminarExtras(caixas, saida, erro);
}

bool lerOdt(const QString &caminho, Acompanhamento &acomp, QString &texto, QString &erro)
{
    ArquivoZip zip;
    if (!zip.abrir(caminho, erro))
        return false;
    if (!zip.contem(QStringLiteral("content.xml"))) {
        erro = erroArquivoDanificado();
        return false;
    }
    if (odfProtegido(zip, erro))
        return false;
    const Marcacao m = marcacaoOdf();
    Paragrafos saida(texto, acomp);
    acomp.inicio(0);
    QStringList extras;
    QStringList caixas;
    if (!lerParte(zip, QStringLiteral("content.xml"), m, true, extras, caixas, saida, erro) || acomp.parou())
        return !saida.cortado() && erro.isEmpty();
    // Headers and footers live with the page styles.
    if (zip.contem(QStringLiteral("styles.xml"))) {
        QStringList caixasDosEstilos;
        Marcacao estilos = m;
        estilos.pular = [](XmlDoZip &xml) {
            const auto n = xml.xml().name();
            const bool pular = n == u"styles" || n == u"automatic-styles" || n == u"font-face-decls";
            if (pular)
                xml.pularElemento();
            return pular;
        };
        if (!lerParte(zip, QStringLiteral("styles.xml"), estilos, false, extras, caixasDosEstilos, saida, erro))
            return false;
        extras += caixasDosEstilos;
    }
    return terminarExtras(extras, saida, erro) && terminarExtras(caixas, saida, erro);
}

// ---- .doc -----------------------------------------------------------------

namespace {
constexpr int kTempoDoConversor = 20000;
constexpr qint64 kSaidaDoConversor = qint64(256) * 1024 * 1024;
} // namespace

bool lerDoc(const QString &caminho, Acompanhamento &acomp, QString &texto, QString &erro)
{
    // The converter prints any file that is not a Word document as it is:
    // only a compound file, the container of Word 97 and later, goes to it.
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly) || arquivo.read(8) != QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) {
        erro = erroArquivoDanificado();
        return false;
    }
    arquivo.close();
    const QString programa = QStandardPaths::findExecutable(QStringLiteral("catdoc"));
    if (programa.isEmpty()) {
        erro = QStringLiteral("o conversor de .doc (catdoc) não está instalado");
        return false;
    }
    QProcess processo;
    // An argument list, never a shell. catdoc gives headers and footers too,
    // where a letterhead keeps its e-mail; -w keeps each paragraph on one
    // line.
    processo.start(programa, {QStringLiteral("-d"), QStringLiteral("utf-8"), QStringLiteral("-w"),
                              QStringLiteral("--"), caminho});
    if (!processo.waitForStarted(5000)) {
        erro = QStringLiteral("o conversor de .doc (catdoc) não pôde ser executado");
        return false;
    }
    processo.closeWriteChannel();
    QByteArray saidaBruta;
    QElapsedTimer relogio;
    relogio.start();
    bool cortado = false;
    acomp.inicio(0);
    for (;;) {
        const bool terminou = processo.waitForFinished(100);
        saidaBruta += processo.readAllStandardOutput();
        if (saidaBruta.size() > kSaidaDoConversor) {
            saidaBruta.truncate(kSaidaDoConversor);
            cortado = true;
        }
        if (terminou)
            break;
        const bool parar = acomp.avancar(1);
        if (cortado || parar || relogio.elapsed() > kTempoDoConversor) {
            processo.kill();
            processo.waitForFinished(2000);
            if (parar)
                return true;
            if (!cortado) {
                erro = QStringLiteral("o conversor de .doc não terminou em 20 s");
                return false;
            }
            break;
        }
    }
    // The converter announces an encrypted file instead of its text.
    if (processo.readAllStandardError().contains("ncrypt") || saidaBruta.startsWith("[File is encrypted")) {
        erro = erroProtegidoPorSenha();
        return false;
    }
    QString saidaTexto = QString::fromUtf8(saidaBruta);
    saidaTexto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    while (saidaTexto.endsWith(u'\n'))
        saidaTexto.chop(1);
    Paragrafos saida(texto, acomp);
    if (!saidaTexto.isEmpty()) {
        for (const QString &linha : saidaTexto.split(u'\n')) {
            if (!saida.escrever(linha)) {
                erro = erroTextoCortado();
                return false;
            }
        }
    }
    if (cortado) {
        erro = erroTextoCortado();
        return false;
    }
    if (processo.exitStatus() != QProcess::NormalExit || processo.exitCode() != 0) {
        erro = erroArquivoDanificado();
        return false;
    }
    return true;
}
