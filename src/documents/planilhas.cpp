#include "documents/arquivoZip.h"
#include "documents/dimensoesXls.h"
#include "documents/leitoresInternos.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QList>
#include <QLocale>

#include <freexl.h>

#include <cmath>
#include <memory>

namespace {

// Lays one sheet out as rows of TAB-separated values. Cells arrive in row
// order and, within a row, in column order; only cells with a value are
// kept, so a sheet that declares a huge range or holds two cells far apart
// costs memory for its real cells only. The block runs from A1 to the last
// row and the last column that hold a value, wherever the data starts.
class MontadorDePlanilha
{
public:
    explicit MontadorDePlanilha(QString &saida) : m_saida(saida) {}

    void linha(qint64 numero) { m_linhaAtual = qMax(numero, m_linhaAtual + 1); }
    qint64 linhaAtual() const { return m_linhaAtual; }

    // False when the text would pass its cap.
    bool celula(qint64 coluna, const QString &valor)
    {
        if (valor.isEmpty())
            return true;
        if (m_linhas.isEmpty() || m_linhas.last().numero != m_linhaAtual)
            m_linhas.append({m_linhaAtual, m_corpo.size(), 0});
        Linha &l = m_linhas.last();
        coluna = qMax(coluna, l.colunas + 1);
        const qint64 tabs = l.colunas == 0 ? coluna - 1 : coluna - l.colunas;
        if (m_saida.size() + m_corpo.size() + tabs + valor.size() > kLimiteDoTexto) {
            m_cortado = true;
            return false;
        }
        repetirLimitado(m_corpo, u'\t', tabs);
        m_corpo += valor;
        l.colunas = coluna;
        m_maiorColuna = qMax(m_maiorColuna, coluna);
        return true;
    }

    // Writes the block to the output; false when it was cut.
    bool terminar()
    {
        const qint64 ultimaLinha = m_linhas.isEmpty() ? 0 : m_linhas.last().numero;
        qsizetype proxima = 0;
        for (qint64 numero = 1; numero <= ultimaLinha; ++numero) {
            bool ok;
            if (m_linhas[proxima].numero == numero) {
                const Linha &l = m_linhas[proxima];
                const qsizetype fim = proxima + 1 < m_linhas.size() ? m_linhas[proxima + 1].inicio : m_corpo.size();
                ok = acrescentarLimitado(m_saida, QStringView(m_corpo).mid(l.inicio, fim - l.inicio))
                     && repetirLimitado(m_saida, u'\t', m_maiorColuna - l.colunas);
                ++proxima;
            } else {
                ok = repetirLimitado(m_saida, u'\t', m_maiorColuna - 1);
            }
            if (!ok || !acrescentarLimitado(m_saida, u"\r\n"))
                return false;
        }
        return !m_cortado;
    }

private:
    struct Linha {
        qint64 numero;
        qsizetype inicio;
        qint64 colunas;
    };
    QString &m_saida;
    QString m_corpo;
    QList<Linha> m_linhas;
    qint64 m_linhaAtual = 0;
    qint64 m_maiorColuna = 0;
    bool m_cortado = false;
};

// ---- .xlsx / .xlsm --------------------------------------------------------

// Column and row of a reference like "BC12"; 0 for a part that is missing.
void lerReferencia(QStringView ref, qint64 &coluna, qint64 &linha)
{
    coluna = 0;
    linha = 0;
    qsizetype i = 0;
    for (; i < ref.size() && i < 4 && ref[i].isLetter(); ++i)
        coluna = coluna * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
    for (; i < ref.size() && ref[i].isDigit() && linha < 100000000; ++i)
        linha = linha * 10 + ref[i].digitValue();
}

// The text of a rich string (<si> or <is>): its runs joined, the phonetic
// guides left out.
QString textoDeStringRica(XmlDoZip &xml)
{
    QString texto;
    int nivel = 1;
    while (nivel > 0) {
        const auto token = xml.proximo();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.xml().name() == u"t")
                texto += xml.textoDoElemento();
            else if (xml.xml().name() == u"rPh")
                xml.pularElemento();
            else
                ++nivel;
        } else if (token == QXmlStreamReader::EndElement) {
            --nivel;
        } else if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument) {
            break;
        }
    }
    return texto;
}

// Whether a number format shows a date or a time: a built-in date format or
// a custom one with date or time codes outside quotes and brackets.
bool formatoDeData(int id, const QString &codigo)
{
    if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47))
        return true;
    if (codigo.isEmpty())
        return false;
    bool aspas = false;
    bool colchete = false;
    for (qsizetype i = 0; i < codigo.size(); ++i) {
        const QChar c = codigo[i].toLower();
        if (c == u'"')
            aspas = !aspas;
        else if (aspas)
            continue;
        else if (c == u'\\' || c == u'_' || c == u'*')
            ++i;
        else if (c == u'[')
            colchete = true;
        else if (c == u']')
            colchete = false;
        else if (!colchete && (c == u'd' || c == u'm' || c == u'y' || c == u'h' || c == u's'))
            return true;
    }
    return false;
}

struct LivroXlsx {
    QList<QString> planilhas;
    QStringList compartilhadas;
    QList<bool> estiloDeData;
    bool base1904 = false;
};

bool falha(XmlDoZip &xml, QString &erro)
{
    erro = xml.erro().isEmpty() ? erroArquivoDanificado() : xml.erro();
    return false;
}

bool lerLivro(ArquivoZip &zip, LivroXlsx &livro, QString &erro)
{
    QString parte;
    Relacoes rel;
    if (!lerParteprincipal(zip, QStringLiteral("xl/workbook.xml"), parte, rel, erro))
        return false;

    XmlDoZip xml(zip, parte);
    while (xml.proximoElemento()) {
        const QXmlStreamAttributes a = xml.xml().attributes();
        if (xml.xml().name() == u"workbookPr") {
            const auto v = a.value(QLatin1String("date1904"));
            livro.base1904 = v == u"1" || v == u"true";
        } else if (xml.xml().name() == u"sheet") {
            for (const QXmlStreamAttribute &atributo : a) {
                if (atributo.name() == u"id" && !atributo.namespaceUri().isEmpty()) {
                    const QString alvo = rel.alvos.value(atributo.value().toString());
                    if (zip.contem(alvo))
                        livro.planilhas.append(alvo);
                }
            }
        }
    }
    if (xml.falhou())
        return falha(xml, erro);

    for (const QString &id : std::as_const(rel.ordem)) {
        const QString alvo = rel.alvos.value(id);
        const QString tipo = rel.tipos.value(id);
        if (!zip.contem(alvo))
            continue;
        if (tipo == u"sharedStrings") {
            XmlDoZip ss(zip, alvo);
            while (ss.proximoElemento()) {
                if (ss.xml().name() == u"si")
                    livro.compartilhadas.append(textoDeStringRica(ss));
            }
            if (ss.falhou())
                return falha(ss, erro);
        } else if (tipo == u"styles") {
            XmlDoZip st(zip, alvo);
            QHash<int, QString> formatos;
            bool emCellXfs = false;
            for (;;) {
                const auto token = st.proximo();
                if (token == QXmlStreamReader::Invalid)
                    return falha(st, erro);
                if (token == QXmlStreamReader::EndDocument)
                    break;
                if (token == QXmlStreamReader::EndElement && st.xml().name() == u"cellXfs")
                    emCellXfs = false;
                if (token != QXmlStreamReader::StartElement)
                    continue;
                const QXmlStreamAttributes a = st.xml().attributes();
                if (st.xml().name() == u"numFmt")
                    formatos.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
                else if (st.xml().name() == u"cellXfs")
                    emCellXfs = true;
                else if (emCellXfs && st.xml().name() == u"xf") {
                    const int id = a.value(QLatin1String("numFmtId")).toInt();
                    livro.estiloDeData.append(formatoDeData(id, formatos.value(id)));
                }
            }
        }
    }
    return true;
}

QString valorDaCelulaXlsx(const LivroXlsx &livro, QStringView tipo, int estilo, const QString &v,
                          const QString &inline_)
{
    if (tipo == u"inlineStr")
        return inline_;
    if (tipo == u"s") {
        bool ok;
        const qsizetype i = v.trimmed().toLongLong(&ok);
        return ok && i >= 0 && i < livro.compartilhadas.size() ? livro.compartilhadas[i] : QString();
    }
    if (tipo == u"str" || tipo == u"e")
        return v;
    if (tipo == u"b")
        return v.isEmpty() ? QString() : textoDoBooleano(v.trimmed() == u"1" || v.trimmed() == u"true");
    if (tipo == u"d") {
        const QDateTime quando = QDateTime::fromString(v.trimmed(), Qt::ISODateWithMs);
        if (!quando.isValid())
            return v;
        return textoDaDataHora(quando.date(), quando.time(), true);
    }
    if (v.isEmpty())
        return v;
    bool ok;
    const double numero = v.trimmed().toDouble(&ok);
    if (!ok)
        return v;
    if (estilo >= 0 && estilo < livro.estiloDeData.size() && livro.estiloDeData[estilo])
        return textoDoSerial(numero, livro.base1904);
    return textoDoNumero(numero);
}

// One worksheet, streamed row by row.
bool lerFolhaXlsx(ArquivoZip &zip, const LivroXlsx &livro, const QString &parte, Acompanhamento &acomp,
                  QString &texto, QString &erro)
{
    XmlDoZip xml(zip, parte);
    MontadorDePlanilha montador(texto);
    qint64 coluna = 0;
    for (;;) {
        const auto token = xml.proximo();
        if (token == QXmlStreamReader::Invalid) {
            montador.terminar();
            return falha(xml, erro);
        }
        if (token == QXmlStreamReader::EndDocument)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const auto nome = xml.xml().name();
        const QXmlStreamAttributes a = xml.xml().attributes();
        if (nome == u"dimension") {
            qint64 c1, l1, c2, l2;
            const auto ref = a.value(QLatin1String("ref"));
            const qsizetype doisPontos = ref.indexOf(u':');
            lerReferencia(ref.left(doisPontos), c1, l1);
            lerReferencia(doisPontos < 0 ? ref : ref.mid(doisPontos + 1), c2, l2);
            acomp.inicio(l2);
        } else if (nome == u"row") {
            bool ok;
            const qint64 r = a.value(QLatin1String("r")).toLongLong(&ok);
            montador.linha(ok ? r : 0);
            coluna = 0;
            if (acomp.avancar()) {
                montador.terminar();
                return true;
            }
        } else if (nome == u"c") {
            qint64 c, l;
            lerReferencia(a.value(QLatin1String("r")), c, l);
            if (l > montador.linhaAtual())
                montador.linha(l);
            else if (montador.linhaAtual() == 0)
                montador.linha(1);
            coluna = c > coluna ? c : coluna + 1;
            const QString tipo = a.value(QLatin1String("t")).toString();
            bool ok;
            int estilo = a.value(QLatin1String("s")).toInt(&ok);
            if (!ok)
                estilo = -1;
            QString v, noTexto;
            int nivel = 1;
            while (nivel > 0) {
                const auto t = xml.proximo();
                if (t == QXmlStreamReader::StartElement) {
                    if (xml.xml().name() == u"v")
                        v = xml.textoDoElemento();
                    else if (xml.xml().name() == u"is")
                        noTexto = textoDeStringRica(xml);
                    else
                        xml.pularElemento();
                } else if (t == QXmlStreamReader::EndElement) {
                    --nivel;
                } else if (t == QXmlStreamReader::Invalid || t == QXmlStreamReader::EndDocument) {
                    montador.terminar();
                    return falha(xml, erro);
                }
            }
            if (!montador.celula(coluna, valorDaCelulaXlsx(livro, tipo, estilo, v, noTexto))) {
                montador.terminar();
                erro = erroTextoCortado();
                return false;
            }
        }
    }
    if (!montador.terminar()) {
        erro = erroTextoCortado();
        return false;
    }
    return true;
}

// ---- .ods -----------------------------------------------------------------

// The text of an OpenDocument cell paragraph: spans and links followed,
// spaces and tabs as coded, notes, annotations and shapes left out.
void textoOdf(XmlDoZip &xml, QString &texto)
{
    // Runs of white space in the XML are one space; coded spaces stay.
    bool espacoAnterior = false;
    int nivel = 1;
    while (nivel > 0) {
        const auto t = xml.proximo();
        if (t == QXmlStreamReader::StartElement) {
            const auto nome = xml.xml().name();
            if (nome == u"s") {
                bool ok;
                const int n = xml.xml().attributes().value(QLatin1String("text:c")).toInt(&ok);
                repetirLimitado(texto, u' ', ok ? qBound(1, n, 10000) : 1);
                espacoAnterior = false;
                xml.pularElemento();
            } else if (nome == u"tab") {
                texto += u'\t';
                espacoAnterior = false;
                xml.pularElemento();
            } else if (nome == u"line-break") {
                texto += QStringLiteral("\r\n");
                espacoAnterior = true;
                xml.pularElemento();
            } else if (nome == u"note" || nome == u"annotation" || nome == u"note-citation" || nome == u"frame"
                       || nome == u"ruby-text") {
                xml.pularElemento();
            } else {
                ++nivel;
            }
        } else if (t == QXmlStreamReader::EndElement) {
            --nivel;
        } else if (t == QXmlStreamReader::Characters) {
            for (QChar c : xml.xml().text()) {
                if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
                    if (!espacoAnterior)
                        texto += u' ';
                    espacoAnterior = true;
                } else {
                    texto += c;
                    espacoAnterior = false;
                }
            }
        } else if (t == QXmlStreamReader::Invalid || t == QXmlStreamReader::EndDocument) {
            return;
        }
    }
}

QString valorDaCelulaOds(XmlDoZip &xml)
{
    const QXmlStreamAttributes a = xml.xml().attributes();
    QString paragrafos;
    bool primeiro = true;
    int nivel = 1;
    while (nivel > 0) {
        const auto t = xml.proximo();
        if (t == QXmlStreamReader::StartElement) {
            const auto nome = xml.xml().name();
            if (nome == u"p" || nome == u"h") {
                if (!primeiro)
                    paragrafos += u'\n';
                primeiro = false;
                textoOdf(xml, paragrafos);
            } else {
                xml.pularElemento();
            }
        } else if (t == QXmlStreamReader::EndElement) {
            --nivel;
        } else if (t == QXmlStreamReader::Invalid || t == QXmlStreamReader::EndDocument) {
            break;
        }
    }
    QStringView valorTipo;
    QStringView valor;
    QStringView data;
    QStringView hora;
    QStringView booleano;
    for (const QXmlStreamAttribute &atributo : a) {
        const auto n = atributo.name();
        if (n == u"value-type")
            valorTipo = atributo.value();
        else if (n == u"value")
            valor = atributo.value();
        else if (n == u"date-value")
            data = atributo.value();
        else if (n == u"time-value")
            hora = atributo.value();
        else if (n == u"boolean-value")
            booleano = atributo.value();
    }
    if (valorTipo == u"float" || valorTipo == u"percentage" || valorTipo == u"currency") {
        bool ok;
        const double numero = valor.toDouble(&ok);
        return ok ? textoDoNumero(numero) : paragrafos;
    }
    if (valorTipo == u"date") {
        const QString d = data.toString();
        if (d.size() <= 10) {
            const QDate dia = QDate::fromString(d, Qt::ISODate);
            return dia.isValid() ? textoDaDataHora(dia, {}, true) : paragrafos;
        }
        const QDateTime quando = QDateTime::fromString(d, Qt::ISODateWithMs);
        return quando.isValid() ? textoDaDataHora(quando.date(), quando.time(), true) : paragrafos;
    }
    if (valorTipo == u"time") {
        // PT10H30M05S
        qint64 total = 0, numero = 0;
        bool ok = hora.startsWith(u"PT");
        double fracao = 0;
        for (qsizetype i = 2; ok && i < hora.size(); ++i) {
            const QChar c = hora[i];
            if (c.isDigit())
                numero = qMin<qint64>(numero * 10 + c.digitValue(), 1000000000);
            else if (c == u'H')
                total += numero * 3600, numero = 0;
            else if (c == u'M')
                total += numero * 60, numero = 0;
            else if (c == u'S')
                total += numero, numero = 0;
            else if (c == u'.') {
                fracao = hora.mid(i).toString().remove(u'S').toDouble();
                total += numero, numero = 0;
                break;
            } else
                ok = false;
        }
        if (!ok || total >= 86400)
            return paragrafos;
        return textoDaDataHora({}, QTime(0, 0).addSecs(int(total + std::lround(fracao))), false);
    }
    if (valorTipo == u"boolean")
        return textoDoBooleano(booleano == u"true");
    return paragrafos;
}

bool lerTabelasOds(XmlDoZip &xml, Acompanhamento &acomp, QString &texto, QString &erro)
{
    std::unique_ptr<MontadorDePlanilha> montador;
    auto fecharFolha = [&] {
        const bool ok = !montador || montador->terminar();
        montador.reset();
        return ok;
    };
    for (;;) {
        const auto token = xml.proximo();
        if (token == QXmlStreamReader::Invalid) {
            fecharFolha();
            return falha(xml, erro);
        }
        if (token == QXmlStreamReader::EndDocument)
            break;
        if (token == QXmlStreamReader::EndElement && xml.xml().name() == u"table"
            && xml.xml().namespaceUri().endsWith(u":table:1.0")) {
            if (!fecharFolha()) {
                erro = erroTextoCortado();
                return false;
            }
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const auto nome = xml.xml().name();
        if (nome == u"table" && xml.xml().namespaceUri().endsWith(u":table:1.0")) {
            if (montador) {
                // A table inside a table is not a sheet of its own.
                xml.pularElemento();
                continue;
            }
            montador = std::make_unique<MontadorDePlanilha>(texto);
            acomp.status(QStringLiteral("Abrindo arquivo do Excel..."));
        } else if (nome == u"table-row" && montador) {
            bool ok;
            qint64 repeticoes = xml.xml().attributes().value(QLatin1String("table:number-rows-repeated")).toLongLong(&ok);
            if (!ok || repeticoes < 1)
                repeticoes = 1;
            QList<std::pair<qint64, QString>> celulas;
            qint64 coluna = 0;
            int nivel = 1;
            while (nivel > 0) {
                const auto t = xml.proximo();
                if (t == QXmlStreamReader::StartElement) {
                    const auto n = xml.xml().name();
                    if (n == u"table-cell" || n == u"covered-table-cell") {
                        qint64 repCol =
                            xml.xml().attributes().value(QLatin1String("table:number-columns-repeated")).toLongLong(&ok);
                        if (!ok || repCol < 1)
                            repCol = 1;
                        // A merged block gives its value in its first cell only,
                        // whatever the covered ones still hold.
                        QString valor = valorDaCelulaOds(xml);
                        if (n == u"covered-table-cell")
                            valor.clear();
                        if (valor.isEmpty()) {
                            coluna += repCol;
                        } else {
                            for (qint64 k = 0; k < repCol && texto.size() < kLimiteDoTexto; ++k) {
                                celulas.append({++coluna, valor});
                                if (celulas.size() * 2 > kLimiteDoTexto)
                                    break;
                            }
                        }
                    } else {
                        xml.pularElemento();
                    }
                } else if (t == QXmlStreamReader::EndElement) {
                    --nivel;
                } else if (t == QXmlStreamReader::Invalid || t == QXmlStreamReader::EndDocument) {
                    fecharFolha();
                    return falha(xml, erro);
                }
            }
            if (celulas.isEmpty()) {
                // Repeated empty rows are only counted, never built.
                montador->linha(montador->linhaAtual() + repeticoes);
                continue;
            }
            for (qint64 r = 0; r < repeticoes; ++r) {
                montador->linha(montador->linhaAtual() + 1);
                for (const auto &[c, valor] : celulas) {
                    if (!montador->celula(c, valor)) {
                        fecharFolha();
                        erro = erroTextoCortado();
                        return false;
                    }
                }
                if (acomp.avancar()) {
                    fecharFolha();
                    return true;
                }
            }
        }
    }
    if (!fecharFolha()) {
        erro = erroTextoCortado();
        return false;
    }
    return true;
}

} // namespace

bool lerXlsx(const QString &caminho, Acompanhamento &acomp, QString &texto, QString &erro)
{
    ArquivoZip zip;
    if (!zip.abrir(caminho, erro))
        return false;
    LivroXlsx livro;
    if (!lerLivro(zip, livro, erro))
        return false;
    for (const QString &parte : livro.planilhas) {
        acomp.status(QStringLiteral("Abrindo arquivo do Excel..."));
        acomp.inicio(0);
        if (!lerFolhaXlsx(zip, livro, parte, acomp, texto, erro))
            return false;
        if (acomp.parou())
            return true;
    }
    return true;
}

bool lerOds(const QString &caminho, Acompanhamento &acomp, QString &texto, QString &erro)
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
    XmlDoZip xml(zip, QStringLiteral("content.xml"));
    return lerTabelasOds(xml, acomp, texto, erro);
}

// ---- .xls -----------------------------------------------------------------

// libfreexl keeps a slot for every cell a sheet declares, holding a value or
// not: a file of a few kilobytes that declares the whole grid of two sheets
// would take half a gigabyte and seconds. Real workbooks this large are
// beyond what the format's files hold in practice.
constexpr qint64 kLimiteDeCelulasXls = 8 * 1024 * 1024;

bool lerXls(const QString &caminho, Acompanhamento &acomp, QString &texto, QString &erro)
{
    const qint64 declaradas = celulasDeclaradasXls(caminho);
    if (declaradas > kLimiteDeCelulasXls) {
        erro = QStringLiteral("planilha grande demais (declara %1 células)").arg(QLocale().toString(declaradas));
        return false;
    }
    const void *livro = nullptr;
    const int aberto = freexl_open(QFile::encodeName(caminho).constData(), &livro);
    if (aberto != FREEXL_OK) {
        if (livro)
            freexl_close(livro);
        erro = erroArquivoDanificado();
        return false;
    }
    const std::unique_ptr<const void, int (*)(const void *)> fechar(livro, freexl_close);
    unsigned int info = 0;
    if (freexl_get_info(livro, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        erro = erroProtegidoPorSenha();
        return false;
    }
    unsigned int folhas = 0;
    if (freexl_get_info(livro, FREEXL_BIFF_SHEET_COUNT, &folhas) != FREEXL_OK) {
        erro = erroArquivoDanificado();
        return false;
    }
    for (unsigned int f = 0; f < folhas; ++f) {
        acomp.status(QStringLiteral("Abrindo arquivo do Excel..."));
        unsigned int linhas = 0;
        unsigned short colunas = 0;
        if (freexl_select_active_worksheet(livro, unsigned(f)) != FREEXL_OK
            || freexl_worksheet_dimensions(livro, &linhas, &colunas) != FREEXL_OK) {
            erro = erroArquivoDanificado();
            return false;
        }
        acomp.inicio(linhas);
        MontadorDePlanilha montador(texto);
        for (unsigned int l = 0; l < linhas; ++l) {
            montador.linha(l + 1);
            for (unsigned short c = 0; c < colunas; ++c) {
                FreeXL_CellValue celula;
                if (freexl_get_cell_value(livro, l, c, &celula) != FREEXL_OK)
                    continue;
                QString valor;
                switch (celula.type) {
                case FREEXL_CELL_INT:
                    valor = textoDoNumero(celula.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    valor = textoDoNumero(celula.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    valor = QString::fromUtf8(celula.value.text_value);
                    break;
                case FREEXL_CELL_DATE: {
                    const QDate dia = QDate::fromString(QString::fromLatin1(celula.value.text_value), Qt::ISODate);
                    valor = dia.isValid() ? textoDaDataHora(dia, {}, true) : QString();
                    break;
                }
                case FREEXL_CELL_DATETIME: {
                    const QDateTime quando = QDateTime::fromString(QString::fromLatin1(celula.value.text_value),
                                                                   QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                    valor = quando.isValid() ? textoDaDataHora(quando.date(), quando.time(), true) : QString();
                    break;
                }
                case FREEXL_CELL_TIME: {
                    const QTime hora =
                        QTime::fromString(QString::fromLatin1(celula.value.text_value), QStringLiteral("HH:mm:ss"));
                    valor = hora.isValid() ? textoDaDataHora({}, hora, false) : QString();
                    break;
                }
                default:
                    break;
                }
                if (!montador.celula(c + 1, valor)) {
                    montador.terminar();
                    erro = erroTextoCortado();
                    return false;
                }
            }
            if (acomp.avancar()) {
                montador.terminar();
                return true;
            }
        }
        if (!montador.terminar()) {
            erro = erroTextoCortado();
            return false;
        }
    }
    return true;
}
