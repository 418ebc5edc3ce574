#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QVarLengthArray>

#include <string>
#include <vector>

class EntradaDoZip;

// A pull reader for the large parts of a workbook (the sheets, the shared
// strings) that works on the inflated bytes as they arrive: a general XML
// reader spends most of a big sheet's time making strings nobody reads.
// It knows what those parts use: elements with or without a prefix (told
// apart by local name), attributes in any order with either quote,
// self-closing elements, the five named entities, character references and
// CDATA; comments, processing instructions and a document type are
// skipped, but a document type that declares an entity is refused, so none
// can expand. What breaks the XML (tags that do not nest, a cut document,
// an unknown entity, bytes that are not in the declared encoding) is a
// failure.
class VarredorXml
{
public:
    enum Token { Inicio, Fim, Texto, FimDoDocumento, Falha };

    // `entrada` must outlive the reader.
    explicit VarredorXml(EntradaDoZip &entrada);
    VarredorXml(const VarredorXml &) = delete;
    VarredorXml &operator=(const VarredorXml &) = delete;

    // The next token. A long text may come in several pieces; a
    // self-closing element gives Inicio and then Fim.
    Token proximo();
    // The local name of the current element, at Inicio and Fim.
    QByteArrayView nome() const { return m_nome; }
    // The value, in UTF-8 with entities resolved, of the current start
    // element's attribute with this qualified name; null when absent. Valid
    // until the next call.
    QByteArrayView atributo(QByteArrayView nome);
    // Appends the current text piece, in UTF-8 with entities resolved;
    // false (and a failure) at a bad entity or encoding.
    bool acrescentarTexto(std::string &destino);
    // Appends the text of the current element up to its end, nested
    // elements included; the reader is left at the end element.
    bool textoDoElemento(std::string &destino);
    // Skips to the end of the current element.
    bool pularElemento();
    // Just after the start of an element, when all it holds is
    // <filho>text</filho> with no markup, entity, CR or ']' in the text:
    // appends the text, moves past the element's end and gives true. Otherwise
    // nothing moves, and the content is read token by token. Most cells and
    // shared strings are this simple.
    bool lerFilhoSimples(QByteArrayView filho, std::string &destino);

    bool falhou() const { return !m_erro.isEmpty(); }
    const QString &erro() const { return m_erro; }

private:
    struct Atributo {
        qsizetype nome;
        qsizetype tamanhoDoNome;
        qsizetype valor;
        qsizetype tamanhoDoValor;
    };
    enum class Passo { Token, Continuar };

    Token falhar();
    bool encher();
    bool validar();
    bool prepararCodificacao();
    qsizetype procurar(qsizetype de, QByteArrayView alvo);
    qsizetype fimDaTag(qsizetype de);
    qsizetype fimDoTipoDeDocumento(qsizetype de);
    Passo lerTag(Token &token);
    Passo lerInicioDeElemento(Token &token);
    Passo lerTexto(Token &token);
    bool lerAtributos(qsizetype de, qsizetype ate);
    bool percorrerElemento(std::string *destino);
    QByteArrayView trecho(qsizetype de, qsizetype tamanho) const
    {
        return QByteArrayView(m_buffer.constData() + de, tamanho);
    }

    EntradaDoZip &m_entrada;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_fimDosDados = false;
    bool m_comecou = false;
    bool m_comecoDoDocumento = true;
    // Set when the part is not in UTF-8: its pieces are converted first.
    bool m_converter = false;
    // The bytes before this index are known to be UTF-8.
    qsizetype m_validado = 0;
    bool m_validar = false;
    QStringDecoder m_conversor;

    QByteArrayView m_nome;
    qsizetype m_texto = 0;
    qsizetype m_tamanhoDoTexto = 0;
    bool m_textoLiteral = false;
    QVarLengthArray<Atributo, 8> m_atributos;
    std::string m_valorResolvido;
    bool m_fechamentoPendente = false;

    // The qualified names of the open elements, one after another.
    std::string m_pilha;
    std::vector<size_t> m_inicios;
    bool m_raizFechada = false;
    QString m_erro;
};

// Byte-for-byte equality, inlined: a large sheet compares short names
// millions of times, where a call to memcmp costs more than the loop.
inline bool mesmosBytes(const char *a, const char *b, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

inline bool iguais(QByteArrayView a, QByteArrayView b)
{
    return a.size() == b.size() && mesmosBytes(a.data(), b.data(), a.size());
}

// Whether `bytes` is well-formed UTF-8.
bool utf8Valido(QByteArrayView bytes);
// Appends `bytes`, in UTF-8, to `destino`.
void acrescentarUtf8(QString &destino, QByteArrayView bytes);
