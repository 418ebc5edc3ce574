#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QXmlStreamReader>

#include <memory>

struct zip;
struct zip_file;

// The zip container of .xlsx, .docx, .ods and .odt files, read with the
// defences a file from the internet needs: a damaged directory, names that
// leave the archive or repeat, and entries that inflate far beyond their
// compressed size are refused. Nothing is ever written to disk.
class ArquivoZip
{
public:
    // Every entry of one document together may inflate to this much, counted
    // on the bytes really inflated, whatever the headers declare.
    static constexpr qint64 kTotalInflado = qint64(256) * 1024 * 1024;
    // Past this many inflated bytes an entry may not exceed kRazaoMaxima
    // times the bytes it takes in the archive.
    static constexpr qint64 kLimiteDaRazao = qint64(1024) * 1024;
    static constexpr qint64 kRazaoMaxima = 100;

    ArquivoZip();
    ~ArquivoZip();
    ArquivoZip(const ArquivoZip &) = delete;
    ArquivoZip &operator=(const ArquivoZip &) = delete;

    // False, with the reason in the user's words, when the file is no zip,
    // is encrypted, or its directory is damaged or unsafe.
    bool abrir(const QString &caminho, QString &erro);
    bool contem(const QString &nome) const;

private:
    friend class EntradaDoZip;
    zip *m_zip = nullptr;
    QHash<QString, quint64> m_indices;
    qint64 m_tamanhoDoArquivo = 0;
    qint64 m_inflados = 0;
};

// The inflated bytes of one entry, piece by piece, counted against the
// caps above as they arrive: a bomb is refused long before its end.
class EntradaDoZip
{
public:
    EntradaDoZip(ArquivoZip &zip, const QString &nome);
    ~EntradaDoZip();
    EntradaDoZip(const EntradaDoZip &) = delete;
    EntradaDoZip &operator=(const EntradaDoZip &) = delete;

    // Appends up to `maximo` more bytes to `destino`; false at a failure
    // (then `erro()` says why). Nothing is appended at the end.
    bool ler(QByteArray &destino, qsizetype maximo);
    bool terminou() const { return m_fim; }
    // The inflated size the archive declares, under the total cap: a hint
    // for reserving room, never trusted beyond that.
    qint64 tamanhoDeclarado() const { return m_declarado; }
    bool falhou() const { return !m_erro.isEmpty(); }
    const QString &erro() const { return m_erro; }

private:
    ArquivoZip &m_arquivo;
    zip_file *m_entrada = nullptr;
    QString m_erro;
    qint64 m_inflados = 0;
    qint64 m_comprimidos = 0;
    qint64 m_declarado = 0;
    bool m_fim = false;
};

// One entry of the archive parsed as XML while it inflates, so a large part
// is never held whole. No external entity is resolved and a document type
// that declares entities is refused before any of them could expand.
class XmlDoZip
{
public:
    XmlDoZip(ArquivoZip &zip, const QString &nome);

    // The next token; Invalid at a failure (then `erro()` says why) and
    // EndDocument at the end.
    QXmlStreamReader::TokenType proximo();
    // Moves to the next start element; false at the end of the document or
    // at a failure (then `falhou()`).
    bool proximoElemento();
    QXmlStreamReader &xml() { return m_xml; }
    bool falhou() const { return !m_erro.isEmpty(); }
    const QString &erro() const { return m_erro; }
    // The text of the current element up to its end, nested elements
    // included; the reader is left at the end element.
    QString textoDoElemento();
    // Skips to the end of the current element.
    void pularElemento();

private:
    bool maisDados();
    void percorrerElemento(QString *texto);

    EntradaDoZip m_entrada;
    QXmlStreamReader m_xml;
    QString m_erro;
    int m_profundidade = 0;
    bool m_raizFechada = false;
};

// The reasons a container gives, in the user's words.
QString erroArquivoDanificado();
QString erroProtegidoPorSenha();
QString erroCompactacaoSuspeita();

// Resolves a relationship's target against the folder of the part that
// refers to it ("worksheets/sheet1.xml" from "xl/workbook.xml").
QString caminhoDoAlvo(const QString &parte, const QString &alvo);

// The relationships of a part of an Office Open XML package: id → target
// path, id → the type's last path segment ("worksheet"), ids in file order.
struct Relacoes {
    QHash<QString, QString> alvos;
    QHash<QString, QString> tipos;
    QList<QString> ordem;
};
bool lerRelacoes(ArquivoZip &zip, const QString &parte, Relacoes &relacoes, QString &erro);

// The package's main part (the workbook, the document body) as its own
// relationships name it, else `padrao`; and the relationships of that part.
bool lerParteprincipal(ArquivoZip &zip, const QString &padrao, QString &parte, Relacoes &relacoes, QString &erro);

// Whether an OpenDocument file is encrypted (its manifest says how); then
// `erro` says so. A damaged manifest sets `erro` as well.
bool odfProtegido(ArquivoZip &zip, QString &erro);
