/*
 * Reads the entries of a zip archive through libzip while enforcing size caps. ArquivoZip opens
 * the archive once, refuses encrypted or unsafe directories, and maps each name to its index.
 * EntradaDoZip inflates one entry piece by piece. It adds every piece both to its own counter and
 * to the archive's shared counter, so all entries read from the same ArquivoZip share
 * kTotalInflado. XmlDoZip feeds an entry to QXmlStreamReader only when the reader runs out of
 * input. The free functions use it to resolve Office Open XML relationships and to detect an
 * OpenDocument manifest that declares encryption.
 */
#include "documents/arquivoZip.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <zip.h>

namespace {

// The reader's input is fed in pieces of this many inflated bytes.
constexpr qint64 kPedaco = 64 * 1024;

// A name that would leave the folder it was unpacked into, were it ever
// unpacked: the archive was made to attack, not by an office program.
bool nomeInseguro(const QString &nome)
{
    if (nome.isEmpty() || nome.startsWith(u'/') || nome.startsWith(u'\\'))
        return true;
    // Rejects a drive-letter name such as "C:evil".
    if (nome.size() >= 2 && nome[1] == u':')
        return true;
    // Backslashes count as separators, so "a\..\b" splits into a part that is "..".
    const QStringList partes = QString(nome).replace(u'\\', u'/').split(u'/');
    return partes.contains(QStringLiteral(".."));
}

} // namespace

QString erroArquivoDanificado()
{
    return QStringLiteral("arquivo danificado");
}

QString erroProtegidoPorSenha()
{
    return QStringLiteral("protegido por senha");
}

// Returned once EntradaDoZip::ler crosses either inflation cap.
QString erroCompactacaoSuspeita()
{
    return QStringLiteral("arquivo danificado (conteúdo compactado grande demais)");
}

ArquivoZip::ArquivoZip() = default;

ArquivoZip::~ArquivoZip()
{
    // Discarding closes the archive without writing anything back.
    if (m_zip)
        zip_discard(m_zip);
}

bool ArquivoZip::abrir(const QString &caminho, QString &erro)
{
    // Office encrypts a protected .xlsx or .docx into a compound file, the
    // container of the old formats.
    QFile arquivo(caminho);
    // Only the first four bytes are compared. A file that can't be opened here falls through to
    // zip_open, which reports it as damaged.
    if (arquivo.open(QIODevice::ReadOnly) && arquivo.read(4) == QByteArray("\xD0\xCF\x11\xE0", 4)) {
        erro = erroProtegidoPorSenha();
        return false;
    }
    m_tamanhoDoArquivo = QFileInfo(caminho).size();
    int codigo = 0;
    m_zip = zip_open(QFile::encodeName(caminho).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo);
    if (!m_zip) {
        erro = erroArquivoDanificado();
        return false;
    }
    const zip_int64_t total = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < total; ++i) {
        const char *bruto = zip_get_name(m_zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString nome = bruto ? QString::fromUtf8(bruto) : QString();
        // A null name becomes empty and is rejected by nomeInseguro. A name seen twice is refused,
        // so each name maps to exactly one index.
        if (nomeInseguro(nome) || m_indices.contains(nome)) {
            erro = erroArquivoDanificado();
            return false;
        }
        m_indices.insert(nome, quint64(i));
    }
    return true;
}

bool ArquivoZip::contem(const QString &nome) const
{
    return m_indices.contains(nome);
}

EntradaDoZip::EntradaDoZip(ArquivoZip &zip, const QString &nome)
    : m_arquivo(zip)
{
    const auto indice = zip.m_indices.constFind(nome);
    if (indice == zip.m_indices.constEnd()) {
        m_erro = erroArquivoDanificado();
        return;
    }
    zip_stat_t info;
    zip_stat_init(&info);
    if (zip_stat_index(zip.m_zip, *indice, 0, &info) != 0) {
        m_erro = erroArquivoDanificado();
        return;
    }
    if ((info.valid & ZIP_STAT_ENCRYPTION_METHOD) && info.encryption_method != ZIP_EM_NONE) {
        m_erro = erroProtegidoPorSenha();
        return;
    }
    // What the entry takes in the archive can be no more than the file
    // itself, whatever its header claims.
    m_comprimidos = (info.valid & ZIP_STAT_COMP_SIZE) ? qint64(info.comp_size) : zip.m_tamanhoDoArquivo;
    // Keeps the compressed size between 1 and the file's size. A header claiming 0 gives 1, and a
    // claim of 10 GB inside a 2 MB file gives 2 MB, so the ratio test below always has a sane
    // divisor.
    m_comprimidos = qBound<qint64>(1, m_comprimidos, qMax<qint64>(zip.m_tamanhoDoArquivo, 1));
    if (info.valid & ZIP_STAT_SIZE)
        m_declarado = qint64(qMin<zip_uint64_t>(info.size, zip_uint64_t(ArquivoZip::kTotalInflado)));
    m_entrada = zip_fopen_index(zip.m_zip, *indice, 0);
    if (!m_entrada)
        m_erro = erroArquivoDanificado();
}

EntradaDoZip::~EntradaDoZip()
{
    if (m_entrada)
        zip_fclose(m_entrada);
}

bool EntradaDoZip::ler(QByteArray &destino, qsizetype maximo)
{
    if (falhou())
        return false;
    if (m_fim)
        return true;
    const qsizetype antes = destino.size();
    // Grows the buffer first and then cuts it back to the bytes actually read. On an error nothing
    // is left appended.
    destino.resize(antes + maximo);
    const zip_int64_t lidos = zip_fread(m_entrada, destino.data() + antes, zip_uint64_t(maximo));
    destino.truncate(antes + qMax<zip_int64_t>(lidos, 0));
    if (lidos < 0) {
        m_erro = erroArquivoDanificado();
        return false;
    }
    // After a zero-byte read every later call returns true and appends nothing.
    if (lidos == 0) {
        m_fim = true;
        return true;
    }
    m_inflados += lidos;
    m_arquivo.m_inflados += lidos;
    // An entry taking 20 KB in the archive fails once it has inflated past 2,000 KB, since the
    // ratio only applies after 1 MiB. The shared counter also fails the run when all entries
    // together pass 256 MiB.
    if (m_arquivo.m_inflados > ArquivoZip::kTotalInflado
        || (m_inflados > ArquivoZip::kLimiteDaRazao && m_inflados > m_comprimidos * ArquivoZip::kRazaoMaxima)) {
        m_erro = erroCompactacaoSuspeita();
        return false;
    }
    return true;
}

XmlDoZip::XmlDoZip(ArquivoZip &zip, const QString &nome)
    : m_entrada(zip, nome)
{
    // Copies a failure from opening the entry, so proximo returns Invalid before reading anything.
    m_erro = m_entrada.erro();
}

bool XmlDoZip::maisDados()
{
    QByteArray pedaco;
    if (!m_entrada.ler(pedaco, kPedaco)) {
        m_erro = m_entrada.erro();
        return false;
    }
    m_xml.addData(pedaco);
    return true;
}

QXmlStreamReader::TokenType XmlDoZip::proximo()
{
    if (falhou())
        return QXmlStreamReader::Invalid;
    for (;;) {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        if (token == QXmlStreamReader::Invalid) {
            // The reader is never told the data is complete, so premature end just means it needs
            // more input while the entry still has bytes.
            if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && !m_entrada.terminou()) {
                if (!maisDados())
                    return QXmlStreamReader::Invalid;
                continue;
            }
            // Once the entry is exhausted, a premature end after the root element has closed
            // counts as a normal end.
            if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && m_raizFechada)
                return QXmlStreamReader::EndDocument;
            m_erro = erroArquivoDanificado();
            return QXmlStreamReader::Invalid;
        }
        // Any entity declaration in the document type fails the part before an entity can be used.
        if (token == QXmlStreamReader::DTD && !m_xml.entityDeclarations().isEmpty()) {
            m_erro = erroArquivoDanificado();
            return QXmlStreamReader::Invalid;
        }
        if (token == QXmlStreamReader::StartElement)
            ++m_profundidade;
        else if (token == QXmlStreamReader::EndElement && --m_profundidade == 0)
            m_raizFechada = true;
        return token;
    }
}

bool XmlDoZip::proximoElemento()
{
    for (;;) {
        const auto token = proximo();
        if (token == QXmlStreamReader::StartElement)
            return true;
        if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument)
            return false;
    }
}

void XmlDoZip::percorrerElemento(QString *texto)
{
    // The caller is on a start element, so counting begins at 1 and stops at its matching end. On
    // Invalid or EndDocument it returns early, and the caller checks falhou.
    int nivel = 1;
    while (nivel > 0) {
        switch (proximo()) {
        case QXmlStreamReader::StartElement:
            ++nivel;
            break;
        case QXmlStreamReader::EndElement:
            --nivel;
            break;
        case QXmlStreamReader::Characters:
            if (texto)
                *texto += m_xml.text();
            break;
        case QXmlStreamReader::Invalid:
        case QXmlStreamReader::EndDocument:
            return;
        default:
            break;
        }
    }
}

QString XmlDoZip::textoDoElemento()
{
    QString texto;
    percorrerElemento(&texto);
    return texto;
}

void XmlDoZip::pularElemento()
{
    percorrerElemento(nullptr);
}

QString caminhoDoAlvo(const QString &parte, const QString &alvo)
{
    if (alvo.startsWith(u'/'))
        return alvo.mid(1);
    const qsizetype barra = parte.lastIndexOf(u'/');
    // From "word/document.xml" the target "../media/a.png" resolves to "media/a.png". A ".." above
    // the root is dropped rather than kept.
    QStringList partes = barra < 0 ? QStringList() : parte.left(barra).split(u'/');
    for (const QString &p : alvo.split(u'/')) {
        if (p == u"..") {
            if (!partes.isEmpty())
                partes.removeLast();
        } else if (!p.isEmpty() && p != u".") {
            partes.append(p);
        }
    }
    return partes.join(u'/');
}

bool lerRelacoes(ArquivoZip &zip, const QString &parte, Relacoes &relacoes, QString &erro)
{
    const qsizetype barra = parte.lastIndexOf(u'/');
    // Turns "xl/workbook.xml" into "xl/_rels/workbook.xml.rels", and an empty part into
    // "_rels/.rels". A part without a relationships file has none, which is not an error.
    const QString nome = parte.left(barra + 1) + QStringLiteral("_rels/") + parte.mid(barra + 1)
                         + QStringLiteral(".rels");
    if (!zip.contem(nome))
        return true;
    XmlDoZip xml(zip, nome);
    while (xml.proximoElemento()) {
        if (xml.xml().name() != u"Relationship")
            continue;
        const QXmlStreamAttributes a = xml.xml().attributes();
        if (a.value(QLatin1String("TargetMode")) == u"External")
            continue;
        const QString id = a.value(QLatin1String("Id")).toString();
        const QString tipo = a.value(QLatin1String("Type")).toString();
        relacoes.alvos.insert(id, caminhoDoAlvo(parte, a.value(QLatin1String("Target")).toString()));
        // Keeps only the text after the last slash of the type.
        relacoes.tipos.insert(id, tipo.mid(tipo.lastIndexOf(u'/') + 1));
        relacoes.ordem.append(id);
    }
    erro = xml.erro();
    return !xml.falhou();
}

bool lerParteprincipal(ArquivoZip &zip, const QString &padrao, QString &parte, Relacoes &relacoes, QString &erro)
{
    Relacoes doPacote;
    if (!lerRelacoes(zip, QString(), doPacote, erro))
        return false;
    parte = padrao;
    // When several relationships are of type officeDocument, the last one in file order wins.
    for (const QString &id : std::as_const(doPacote.ordem)) {
        if (doPacote.tipos.value(id) == u"officeDocument")
            parte = doPacote.alvos.value(id);
    }
    if (!zip.contem(parte)) {
        erro = erroArquivoDanificado();
        return false;
    }
    return lerRelacoes(zip, parte, relacoes, erro);
}

bool odfProtegido(ArquivoZip &zip, QString &erro)
{
    const QString manifesto = QStringLiteral("META-INF/manifest.xml");
    if (!zip.contem(manifesto))
        return false;
    XmlDoZip xml(zip, manifesto);
    while (xml.proximoElemento()) {
        if (xml.xml().name() == u"encryption-data") {
            erro = erroProtegidoPorSenha();
            return true;
        }
    }
    erro = xml.erro();
    // Without encryption data this returns true only for a damaged manifest. A missing manifest
    // returns false and leaves erro untouched.
    return xml.falhou();
}
