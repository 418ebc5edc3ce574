/*
 * Checks the readers of spreadsheets, word-processor documents and PDF against fixture files and
 * against files built in memory, then read back through lerTexto or colherDoArquivo after
 * gravarNaPastaDeTeste writes them to the test folder. The helpers near the top build those files
 * byte by byte: zip archives with their CRC, raw deflate and sizes that may lie; Office Open XML
 * package parts; and BIFF workbook streams inside a compound file with a single allocation-table
 * sector. Each data-driven slot pairs with a _data slot whose rows give the input, the expected
 * text and often the expected reason. Expected text ends each line with CRLF and joins a row's
 * cells with TAB. The hostile-file cases also check that a rejected file leaves the next file
 * readable and writes nothing outside its folder.
 */
#include "documents/colheitaDeArquivos.h"
#include "documents/leitores.h"
#include "harvest/listaResultados.h"
#include "support/ambiente.h"

#include <QElapsedTimer>
#include <QtEndian>
#include <QtTest>

#include <cstring>

// The readers of spreadsheets, word-processor documents and PDF: real files
// made by an office suite, and files built here to attack them.
class TstLeitores : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls each _data slot first to build a table of named rows, then calls its partner
    // once per row; the slots without a _data partner run once.
    void fixtures_data();
    void fixtures();
    void colheitaDasFixtures_data();
    void colheitaDasFixtures();
    void valoresDeCelulas_data();
    void valoresDeCelulas();
    void valoresDoXls_data();
    void valoresDoXls();
    void xmlDaPlanilha_data();
    void xmlDaPlanilha();
    void paragrafosDoWord_data();
    void paragrafosDoWord();
    void paragrafosDoOdt();
    void odsRepeticoesSemMaterializar();
    void arquivosHostis_data();
    void arquivosHostis();
    void bombaRecusadaLogo();
    void celulasDistantesCortamOTexto();
    void pararDentroDaPlanilha();
    void arquivoQueNaoEDoTipo_data();
    void arquivoQueNaoEDoTipo();
    void conversorDeDoc_data();
    void conversorDeDoc();
};

namespace {

// The fixture folder comes from the VASPIRA_FIXTURES macro, fixed at build time, so the name
// passed in is relative to its "documentos" subfolder.
QString fixture(const QString &nome)
{
    return QStringLiteral(VASPIRA_FIXTURES "/documentos/") + nome;
}

// The CRC-32 that zip headers carry: a reflected polynomial, a register starting at all ones and
// inverted at the end, one bit per inner step.
quint32 crc32(const QByteArray &dados)
{
    // Starting at all ones means leading zero bytes still change the result.
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : dados) {
        crc ^= quint8(byte);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Raw deflate through qCompress: its zlib stream without the length Qt puts
// first, the zlib header and the checksum at the end.
QByteArray deflate(const QByteArray &dados)
{
    // Level 9 gives the smallest stream; the tests depend on its size only through the
    // lying-header and bomb cases, where compression must be strong.
    const QByteArray z = qCompress(dados, 9);
    // qCompress puts a 4-byte length, then a 2-byte zlib header, before the data and a 4-byte
    // checksum after it, so 6 bytes go from the front and 4 from the end: a 30-byte result leaves
    // 20 bytes of raw deflate starting at offset 6.
    return z.mid(6, z.size() - 10);
}

// One archive member: its path inside the zip, its uncompressed bytes, whether to deflate it, and
// an optional false uncompressed size.
struct Entrada {
    QByteArray nome;
    QByteArray dados;
    // When false the member is stored as is, which readers of an OpenDocument file expect for its
    // mimetype entry.
    bool comprimir = true;
    // -1 means the real size of dados is written; any other value replaces it in both headers
    // while the CRC and compressed size stay true.
    qint64 tamanhoDeclarado = -1; // the size the headers claim, when it lies
};

template <typename T>
void escrever(QByteArray &b, T v)
{
    // qToLittleEndian writes into the buffer in zip and BIFF byte order whatever the host's, so
    // the same helper serves every multi-byte field below.
    char buf[sizeof(T)];
    qToLittleEndian(v, buf);
    b.append(buf, sizeof(T));
}

// A zip archive written byte by byte, so that it can lie as an attacker's
// would.
QByteArray zip(const QList<Entrada> &entradas, bool estragarDiretorio = false)
{
    // Local headers and data go to arquivo as they are made; the matching central directory
    // entries gather in diretorio and are appended after the last member.
    QByteArray arquivo;
    QByteArray diretorio;
    for (const Entrada &e : entradas) {
        // The stored bytes are what lands in the file; the CRC below is still taken over the
        // uncompressed data, as readers check it after inflating.
        const QByteArray guardado = e.comprimir ? deflate(e.dados) : e.dados;
        // The uncompressed size a reader will trust; setting tamanhoDeclarado lets a member
        // inflate far past what its headers announce.
        const quint32 tamanho = quint32(e.tamanhoDeclarado >= 0 ? e.tamanhoDeclarado : e.dados.size());
        // Taken before the local header is written, so it is the offset the central entry must
        // point at.
        const quint32 deslocamento = quint32(arquivo.size());
        // Both header kinds share most fields in the same order; central adds "version made by"
        // first and the comment, disk, attribute and offset fields before the name.
        auto cabecalho = [&](QByteArray &b, bool central) {
            escrever<quint32>(b, central ? 0x02014b50 : 0x04034b50);
            if (central)
                escrever<quint16>(b, 20);
            escrever<quint16>(b, 20);
            escrever<quint16>(b, 0);
            // Compression method 8 is deflate and 0 is stored, matching how guardado was produced.
            escrever<quint16>(b, e.comprimir ? 8 : 0);
            escrever<quint16>(b, 0);
            escrever<quint16>(b, 0x21);
            escrever<quint32>(b, crc32(e.dados));
            // Compressed size is always the true length of guardado, so only the uncompressed size
            // can lie.
            escrever<quint32>(b, quint32(guardado.size()));
            escrever<quint32>(b, tamanho);
            escrever<quint16>(b, quint16(e.nome.size()));
            // Extra-field length 0 in both headers, so in the local copy the data begins right
            // after the name.
            escrever<quint16>(b, 0);
            if (central) {
                escrever<quint16>(b, 0);
                escrever<quint16>(b, 0);
                escrever<quint16>(b, 0);
                escrever<quint32>(b, 0);
                escrever<quint32>(b, deslocamento);
            }
            // The name is written raw, with no check, so entries such as "../../fora.txt" or
            // "/etc/fora" go into the archive exactly as given.
            b += e.nome;
        };
        // Local header, then its data, then the central copy; the order keeps deslocamento true
        // for the next member.
        cabecalho(arquivo, false);
        arquivo += guardado;
        cabecalho(diretorio, true);
    }
    // The central directory begins where the last member's data ends.
    const quint32 inicio = quint32(arquivo.size());
    if (estragarDiretorio)
        diretorio[diretorio.size() / 2] = '\xFF', diretorio.truncate(diretorio.size() - 3);
    arquivo += diretorio;
    // End-of-central-directory record: both disk numbers 0, the entry count twice, the directory's
    // size and offset, and an empty comment.
    escrever<quint32>(arquivo, 0x06054b50);
    escrever<quint16>(arquivo, 0);
    escrever<quint16>(arquivo, 0);
    escrever<quint16>(arquivo, quint16(entradas.size()));
    escrever<quint16>(arquivo, quint16(entradas.size()));
    escrever<quint32>(arquivo, quint32(diretorio.size()));
    escrever<quint32>(arquivo, inicio);
    escrever<quint16>(arquivo, 0);
    return arquivo;
}

// Default and r: namespaces of a workbook part; the sheet's cells use the default one, so the
// tests can write unprefixed <c> and <row>.
const QByteArray kNsPlanilha = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                               "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
// Word parts use the w: prefix; mc: and wps: are there for the text-box test's alternate content.
const QByteArray kNsWord = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                           "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
                           "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"";

// One relationship element; the Type is the package's relationships URI with tipo appended, such
// as "worksheet" or "footer".
QByteArray relacao(const QByteArray &id, const QByteArray &tipo, const QByteArray &alvo)
{
    return "<Relationship Id=\"" + id + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                        "relationships/" + tipo + "\" Target=\"" + alvo + "\"/>";
}

// Wraps relationship elements in a relationships part.
QByteArray relacoes(const QByteArray &conteudo)
{
    return "<?xml version=\"1.0\"?><Relationships "
           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + conteudo + "</Relationships>";
}

// A workbook of one sheet, with shared strings and styles when given.
QList<Entrada> livro(const QByteArray &sheetData, const QByteArray &compartilhadas = {},
                     const QByteArray &estilos = {}, const QByteArray &workbookPr = {},
                     const QByteArray &dimensao = {})
{
    // The sheet's relationship is always there; the shared-string and style relationships are
    // added only when their parts are.
    QByteArray rels = relacao("rId1", "worksheet", "worksheets/sheet1.xml");
    QList<Entrada> e{
        {"_rels/.rels", relacoes(relacao("rId1", "officeDocument", "xl/workbook.xml"))},
        {"xl/workbook.xml", "<?xml version=\"1.0\"?><workbook " + kNsPlanilha + ">" + workbookPr
                                + "<sheets><sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/worksheets/sheet1.xml", "<?xml version=\"1.0\"?><worksheet " + kNsPlanilha + ">" + dimensao
                                         + "<sheetData>" + sheetData + "</sheetData></worksheet>"},
    };
    // An empty argument leaves the part out entirely, so a test without shared strings also checks
    // that the reader copes with their absence.
    if (!compartilhadas.isEmpty()) {
        rels += relacao("rId2", "sharedStrings", "sharedStrings.xml");
        e.append({"xl/sharedStrings.xml", "<?xml version=\"1.0\"?><sst " + kNsPlanilha + ">" + compartilhadas + "</sst>"});
    }
    if (!estilos.isEmpty()) {
        rels += relacao("rId3", "styles", "styles.xml");
        e.append({"xl/styles.xml", "<?xml version=\"1.0\"?><styleSheet " + kNsPlanilha + ">" + estilos + "</styleSheet>"});
    }
    // Added last so rels has gathered every relationship by then.
    e.append({"xl/_rels/workbook.xml.rels", relacoes(rels)});
    return e;
}

// A Word document; `extras` are more parts, `rels` their relationships.
QList<Entrada> documentoWord(const QByteArray &corpo, const QByteArray &rels = {}, const QList<Entrada> &extras = {})
{
    // Index 1 is word/document.xml; tests that swap the body's bytes write into e[1] directly.
    QList<Entrada> e{
        {"_rels/.rels", relacoes(relacao("rId1", "officeDocument", "word/document.xml"))},
        {"word/document.xml", "<?xml version=\"1.0\"?><w:document " + kNsWord + "><w:body>" + corpo
                                  + "</w:body></w:document>"},
        {"word/_rels/document.xml.rels", relacoes(rels)},
    };
    // Extras come after the three base parts, so the indices above stay fixed.
    return e + extras;
}

// ---- .xls written record by record ---------------------------------------

template <typename T>
QByteArray emBytes(T v)
{
    // Builds the bytes of one value through escrever, so record fields can be joined with +.
    QByteArray b;
    escrever(b, v);
    return b;
}

QByteArray le16(quint16 v)
{
    return emBytes(v);
}

QByteArray le32(quint32 v)
{
    return emBytes(v);
}

// A BIFF record: type and length as two little-endian 16-bit fields, then the data; the length is
// cast to quint16, so data must stay under 65536 bytes.
QByteArray registro(quint16 tipo, const QByteArray &dados)
{
    return le16(tipo) + le16(quint16(dados.size())) + dados;
}

// A cell's row, column and style.
QByteArray rcx(quint16 linha, quint16 coluna, quint16 estilo = 0)
{
    // Row, column and style index, six bytes, the start shared by the cell records the tests
    // build.
    return le16(linha) + le16(coluna) + le16(estilo);
}

// A workbook stream: the globals' records, then each sheet's records between
// its own start and end, with the sheet list pointing at them. Padded so the
// compound file keeps it in ordinary sectors.
QByteArray fluxoBiff(const QByteArray &globais, const QList<QByteArray> &folhas, quint16 versao = 0x0600)
{
    // Each start record gives the BIFF version and a substream type, then 12 zero bytes; 0x0005
    // marks the globals and 0x0010 a sheet.
    auto bof = [versao](quint16 tipo) { return registro(0x0809, le16(versao) + le16(tipo) + QByteArray(12, '\0')); };
    const QByteArray eof = registro(0x000A, {});
    QByteArray inicio = bof(0x0005) + globais;
    // Each sheet-list record is a 4-byte header plus 8 data bytes, 12 in all; its size is needed
    // before the list exists to know where the sheets will start.
    const qsizetype listas = folhas.size() * (4 + 8);
    // Where the first sheet's start record lands: with empty globals the start record is 20 bytes,
    // one sheet's list entry 12 and the end record 4, so pos is 36.
    qsizetype pos = inicio.size() + listas + eof.size();
    QByteArray lista;
    QByteArray corpo;
    for (const QByteArray &f : folhas) {
        // A sheet's offset is pos plus the bytes of the sheets already placed, so the second
        // sheet's entry points past the first one's end record.
        lista += registro(0x0085, le32(quint32(pos + corpo.size())) + le16(0) + QByteArray(2, '\0'));
        corpo += bof(0x0010) + f + eof;
    }
    QByteArray fluxo = inicio + lista + eof + corpo;
    // Padded to 4096, the mini-stream cutoff arquivoXls writes in its header, so the stream lives
    // in ordinary sectors and no mini stream is needed.
    fluxo.append(qMax<qsizetype>(0, 4096 - fluxo.size()), '\0');
    return fluxo;
}

// The stream in a compound file of 512-byte sectors: the allocation table,
// the directory, then the stream.
QByteArray arquivoXls(const QByteArray &fluxo)
{
    QByteArray corpo = fluxo;
    // Rounded up to whole 512-byte sectors: 4096 bytes need no padding, 5000 bytes get 120 and
    // fill 10 sectors.
    corpo.append((512 - corpo.size() % 512) % 512, '\0');
    const quint32 setores = quint32(corpo.size() / 512);
    // Header of 512-byte sectors with one allocation-table sector at sector 0, the directory at
    // sector 1, a cutoff of 4096 and no mini or extra tables; the last le32(0) is the first slot
    // of the table-sector list.
    QByteArray cabecalho = QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(16, '\0') + le16(0x3E) + le16(3)
                           + le16(0xFFFE) + le16(9) + le16(6) + QByteArray(6, '\0') + le32(0) + le32(1) + le32(1)
                           + le32(0) + le32(4096) + le32(0xFFFFFFFE) + le32(0) + le32(0xFFFFFFFE) + le32(0) + le32(0);
    // The other 108 slots of that 109-slot list are marked free, bringing the header to exactly
    // 512 bytes: 76 bytes of fields plus 109 times 4.
    for (int i = 1; i < 109; ++i)
        cabecalho += le32(0xFFFFFFFF);
    // The table's first two entries describe sector 0, the table itself, and sector 1, the
    // directory, a chain of one.
    QByteArray tabela = le32(0xFFFFFFFD) + le32(0xFFFFFFFE);
    for (quint32 i = 0; i < setores; ++i)
        tabela += le32(i + 1 < setores ? i + 3 : 0xFFFFFFFE);
    // The rest of the single 128-entry table is free; with two entries taken, the stream must fit
    // in 126 sectors.
    tabela.append(512 - tabela.size(), char(0xFF));
    // A 128-byte directory entry: UTF-16 name at the start, its byte length with terminator at
    // 0x40, type at 0x42, no siblings or child, then start sector and size.
    auto entrada = [](const QString &nome, quint8 tipo, quint32 inicio, quint32 tamanho) {
        QByteArray e(128, '\0');
        for (qsizetype i = 0; i < nome.size(); ++i)
            e.replace(2 * i, 2, le16(nome[i].unicode()));
        // The name length counts the terminating zero: "Workbook" has 8 characters, so 18 bytes.
        e.replace(0x40, 2, le16(quint16((nome.size() + 1) * 2)));
        e[0x42] = char(tipo);
        e.replace(0x44, 12, le32(0xFFFFFFFF) + le32(0xFFFFFFFF) + le32(0xFFFFFFFF));
        e.replace(0x74, 8, le32(inicio) + le32(tamanho));
        return e;
    };
    // The root has no mini stream, so its start is end-of-chain and its size 0; the Workbook
    // stream starts at sector 2 with the unpadded length of fluxo.
    QByteArray diretorio = entrada(QStringLiteral("Root Entry"), 5, 0xFFFFFFFE, 0)
                           + entrada(QStringLiteral("Workbook"), 2, 2, quint32(fluxo.size()));
    diretorio.append(512 - diretorio.size(), '\0');
    // File order matches the sector numbers: the header, sector 0 the table, sector 1 the
    // directory, then the stream.
    return cabecalho + tabela + diretorio + corpo;
}

// Reads one file's text through lerTextoDoArquivo; erro is cleared first so each call reports only
// its own reason.
QString lerTexto(const QString &caminho, QString &erro, bool *parou = nullptr, const RelatorDeVarredura &r = {})
{
    QString texto;
    erro.clear();
    // A failure that gives no reason gets a placeholder, so tests that expect an empty erro cannot
    // pass on a silent failure.
    if (!lerTextoDoArquivo(caminho, r, texto, erro, parou) && erro.isEmpty())
        erro = QStringLiteral("<falhou sem motivo>");
    return texto;
}

} // namespace

// Expected text of each fixture and the first status message its kind reports.
void TstLeitores::fixtures_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<QString>("status");
    // Two sheets: empty cells and an empty row in the first; data from C3 in
    // the second, read from A1 to its last row and column with a value.
    const QString planilha = QStringLiteral(
        "Nome\tE-mail\tTelefone\tValor\tData\r\n"
        "Ana\tana@exemplo.com.br\t11912345678\t1,5\t05/03/2024\r\n"
        "\t\t\t\t\r\n"
        "Bia\t\t21987654321\t2\t05/03/2024 14:30:00\r\n"
        "\t\t\t\t\r\n"
        "\t\t\t\t\r\n"
        "\t\tCid\tcid@exemplo.com\t\r\n"
        "\t\tx\t\t42\r\n");
    // All three spreadsheet formats report the same status.
    const QString excel = QStringLiteral("Abrindo arquivo do Excel...");
    QTest::newRow("xlsx") << "planilha.xlsx" << planilha << excel;
    QTest::newRow("xls") << "planilha.xls" << planilha << excel;
    QTest::newRow("ods") << "planilha.ods" << planilha << excel;
    // Trimmed paragraphs, the empty one kept, the tab kept, the table's
    // cells in order, and after the body the footer.
    const QString documento = QStringLiteral(
        "Contrato de serviço\r\n"
        "\r\n"
        "Nome:\tAna Souza\r\n"
        "E-mail\r\n"
        "ana@exemplo.com.br\r\n"
        "Telefone\r\n"
        "(11) 91234-5678\r\n"
        "Fim da primeira página.\r\n"
        "Segunda página: bia@exemplo.com.br\r\n"
        "Fale conosco: contato@empresa.com.br\r\n");
    const QString word = QStringLiteral("Abrindo arquivo do Word...");
    QTest::newRow("docx") << "documento.docx" << documento << word;
    QTest::newRow("odt") << "documento.odt" << documento << word;
    // The converter of .doc gives a table row as one line, its cells joined
    // by TAB, and drops empty paragraphs; the footer comes last.
    QTest::newRow("doc") << "documento.doc"
                         << QStringLiteral("Contrato de serviço\r\n"
                                           "Nome:\tAna Souza\r\n"
                                           "E-mail\tana@exemplo.com.br\r\n"
                                           "Telefone\t(11) 91234-5678\r\n"
                                           "Fim da primeira página.\r\n"
                                           "Segunda página: bia@exemplo.com.br\r\n"
                                           "Fale conosco: contato@empresa.com.br\r\n")
                         << word;
    // A PDF holds lines laid out on pages, each page with its footer.
    QTest::newRow("pdf") << "documento.pdf"
                         << QStringLiteral(" Contrato de serviço\r\n"
                                           "Nome:      Ana Souza\r\n"
                                           "E-mail                              ana@exemplo.com.br\r\n"
                                           "Telefone                            (11) 91234-5678\r\n"
                                           "Fim da primeira página.\r\n"
                                           "Fale conosco: contato@empresa.com.br\r\n"
                                           "Segunda página: bia@exemplo.com.br\r\n"
                                           "Fale conosco: contato@empresa.com.br\r\n")
                         << "Abrindo arquivo PDF...";
}

// Collects every status message while reading; the first one must name the right kind of file, and
// reading must succeed with the expected text.
void TstLeitores::fixtures()
{
    QFETCH(QString, nome);
    QFETCH(QString, esperado);
    QFETCH(QString, status);
    QStringList vistos;
    RelatorDeVarredura r;
    r.status = [&](const QString &s) { vistos << s; };
    QString erro;
    const QString texto = lerTexto(fixture(nome), erro, nullptr, r);
    QVERIFY2(erro.isEmpty(), qPrintable(erro));
    QCOMPARE(texto, esperado);
    QVERIFY(!vistos.isEmpty());
    QCOMPARE(vistos.first(), status);
}

// Harvest expectations: sorted e-mails and phone numbers, found from the same fixtures as the text
// tests.
void TstLeitores::colheitaDasFixtures_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QStringList>("emails");
    QTest::addColumn<QStringList>("telefones");
    const QStringList emailsPlanilha{"ana@exemplo.com.br", "cid@exemplo.com"};
    for (const char *n : {"planilha.xlsx", "planilha.xls", "planilha.ods"})
        QTest::newRow(n) << n << emailsPlanilha << QStringList{"11912345678", "21987654321"};
    // The footer's address is found in every document kind that has it.
    const QStringList emailsDoc{"ana@exemplo.com.br", "bia@exemplo.com.br", "contato@empresa.com.br"};
    for (const char *n : {"documento.docx", "documento.odt", "documento.doc"})
        QTest::newRow(n) << n << emailsDoc << QStringList{"(11) 91234-5678"};
    QTest::newRow("documento.pdf") << "documento.pdf" << emailsDoc << QStringList{"(11) 91234-5678"};
}

void TstLeitores::colheitaDasFixtures()
{
    QFETCH(QString, nome);
    QFETCH(QStringList, emails);
    QFETCH(QStringList, telefones);
    ListaResultados lista;
    QString erro;
    // The two empty arguments before lista and the one after it are left default; the call returns
    // false on failure and fills erro.
    QVERIFY2(colherDoArquivo(fixture(nome), Colheita::Emails, {}, {}, lista, {}, erro), qPrintable(erro));
    QCOMPARE(lista.ordenadas(), emails);
    // A fresh list, so the phones are not mixed with the e-mails just gathered.
    ListaResultados fones;
    QVERIFY2(colherDoArquivo(fixture(nome), Colheita::Telefones, {}, {}, fones, {}, erro), qPrintable(erro));
    QCOMPARE(fones.ordenadas(), telefones);
}

// Cell values of an .xlsx sheet: shared, rich, inline, numeric, boolean, error, formula and dated
// cells, and cells or rows with no reference.
void TstLeitores::valoresDeCelulas_data()
{
    QTest::addColumn<QByteArray>("celulas");
    QTest::addColumn<QByteArray>("compartilhadas");
    QTest::addColumn<QByteArray>("workbookPr");
    QTest::addColumn<QString>("esperado");
    // Three shared strings at indices 0, 1 and 2: plain, rich in two runs with a phonetic guide,
    // and one whose spaces are kept.
    const QByteArray ss = "<si><t>simples</t></si>"
                          "<si><r><t>rica </t></r><r><rPr><b/></rPr><t>em partes</t></r><rPh><t>fon</t></rPh></si>"
                          "<si><t xml:space=\"preserve\"> com espaços </t></si>";
    auto linha = [](const QByteArray &c) { return "<row r=\"1\">" + c + "</row>"; };
    QTest::newRow("compartilhada") << linha("<c r=\"A1\" t=\"s\"><v>0</v></c>") << ss << QByteArray() << "simples\r\n";
    QTest::newRow("rica, sem a guia fonética")
        << linha("<c r=\"A1\" t=\"s\"><v>1</v></c>") << ss << QByteArray() << "rica em partes\r\n";
    // Index 9 is past the three strings, so A1 is empty while B1 still lands in the second column.
    QTest::newRow("índice fora da lista") << linha("<c r=\"A1\" t=\"s\"><v>9</v></c><c r=\"B1\"><v>1</v></c>")
                                          << ss << QByteArray() << "\t1\r\n";
    QTest::newRow("espaços preservados")
        << linha("<c r=\"A1\" t=\"s\"><v>2</v></c>") << ss << QByteArray() << " com espaços \r\n";
    QTest::newRow("em linha") << linha("<c r=\"A1\" t=\"inlineStr\"><is><t>em linha</t></is></c>") << QByteArray()
                              << QByteArray() << "em linha\r\n";
    // Numbers come out with a decimal comma and never in exponent form: -2.5E-3 becomes -0,0025
    // and 1.5E+20 all 21 digits.
    QTest::newRow("números") << linha("<c r=\"A1\"><v>11912345678</v></c><c r=\"B1\"><v>0.1</v></c>"
                                      "<c r=\"C1\"><v>-2.5E-3</v></c><c r=\"D1\"><v>1.5E+20</v></c>"
                                      "<c r=\"E1\"><v>1234567.25</v></c>")
                             << QByteArray() << QByteArray() << "11912345678\t0,1\t-0,0025\t150000000000000000000\t1234567,25\r\n";
    QTest::newRow("booleanos e erros")
        << linha("<c r=\"A1\" t=\"b\"><v>1</v></c><c r=\"B1\" t=\"b\"><v>0</v></c><c r=\"C1\" t=\"e\"><v>#DIV/0!</v></c>")
        << QByteArray() << QByteArray() << "VERDADEIRO\tFALSO\t#DIV/0!\r\n";
    // The cached <v> is what shows; the formula in <f> is never evaluated.
    QTest::newRow("fórmula dá o resultado guardado")
        << linha("<c r=\"A1\"><f>1+1</f><v>2</v></c><c r=\"B1\" t=\"str\"><f>\"a\"&amp;\"b\"</f><v>ab</v></c>")
        << QByteArray() << QByteArray() << "2\tab\r\n";
    QTest::newRow("data ISO") << linha("<c r=\"A1\" t=\"d\"><v>2024-03-05T00:00:00</v></c>") << QByteArray()
                              << QByteArray() << "05/03/2024\r\n";
    // A cell without r takes the column after the one before it, so after B1 it goes to C1.
    QTest::newRow("célula sem referência segue a anterior")
        << linha("<c r=\"B1\"><v>1</v></c><c><v>2</v></c>") << QByteArray() << QByteArray() << "\t1\t2\r\n";
    QTest::newRow("linhas sem número seguem a anterior")
        << QByteArray("<row><c><v>1</v></c></row><row><c><v>2</v></c></row>") << QByteArray() << QByteArray()
        << "1\r\n2\r\n";
}

void TstLeitores::valoresDeCelulas()
{
    QFETCH(QByteArray, celulas);
    QFETCH(QByteArray, compartilhadas);
    QFETCH(QByteArray, workbookPr);
    QFETCH(QString, esperado);
    // Styles are left out, so no style part is written for these rows.
    const QString caminho = gravarNaPastaDeTeste(QStringLiteral("valores.xlsx"), zip(livro(celulas, compartilhadas, {}, workbookPr)));
    QString erro;
    QCOMPARE(lerTexto(caminho, erro), esperado);
    QVERIFY2(erro.isEmpty(), qPrintable(erro));
}

// Cell values of an .xls built record by record, with the reason expected, empty when reading must
// succeed.
void TstLeitores::valoresDoXls_data()
{
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<QString>("motivo");
    // A number cell: row, column, style and the 8-byte double, copied in the host's byte order.
    auto numero = [](quint16 l, quint16 c, double v, quint16 estilo = 0) {
        QByteArray d(8, '\0');
        std::memcpy(d.data(), &v, 8);
        return registro(0x0203, rcx(l, c, estilo) + d);
    };
    // Shared strings: the second one's characters go on in a CONTINUE
    // record, which switches them to two bytes each.
    const QByteArray sst = registro(0x00FC, le32(2) + le32(2) + le16(3) + '\0' + "Ol\xe1" + le16(4) + '\0' + "A\xe7")
                           + registro(0x003C, QByteArray(1, '\x01') + le16(0xE3) + le16('o'));
    QTest::newRow("strings compartilhadas em duas partes")
        << arquivoXls(fluxoBiff(sst, {registro(0x00FD, rcx(0, 0) + le32(0)) + registro(0x00FD, rcx(0, 1) + le32(1))}))
        << "Olá\tAção\r\n" << "";
    // The low two bits of an rk value flag an integer and a division by 100, as the expected 42
    // and 12,34 show; the third record holds two rk values in row 1 from column 1 to 2.
    QTest::newRow("rk inteiro, rk centésimos e vários rk")
        << arquivoXls(fluxoBiff({}, {registro(0x027E, rcx(0, 0) + le32((42u << 2) | 2))
                                     + registro(0x027E, rcx(0, 1) + le32((1234u << 2) | 3))
                                     + registro(0x00BD, le16(1) + le16(1) + le16(0) + le32((7u << 2) | 2) + le16(0)
                                                            + le32((8u << 2) | 2) + le16(2))}))
        << "42\t12,34\t\r\n\t7\t8\r\n" << "";
    // Formula results: a number, a text in the record after it, a boolean
    // and an error; and a boolean cell.
    auto formula = [](quint16 c, const QByteArray &resultado) {
        // After the 8-byte result come a flags field, a 4-byte field and a formula length of 0, so
        // no formula tokens follow.
        return registro(0x0006, rcx(0, c) + resultado + le16(0) + le32(0) + le16(0));
    };
    // Eleven digits held as a double must come out whole, with no decimal part or exponent.
    double onze = 11912345678.0;
    QByteArray onzeBytes(8, '\0');
    std::memcpy(onzeBytes.data(), &onze, 8);
    QTest::newRow("fórmulas e booleanos")
        << arquivoXls(fluxoBiff({}, {formula(0, onzeBytes) + formula(1, QByteArray("\0\0\0\0\0\0\xff\xff", 8))
                                     + registro(0x0207, le16(5) + '\0' + "total")
                                     + formula(2, QByteArray("\1\0\1\0\0\0\xff\xff", 8))
                                     + formula(3, QByteArray("\2\0\x07\0\0\0\xff\xff", 8))
                                     + registro(0x0205, rcx(0, 4) + QByteArray("\0\0", 2))}))
        << "11912345678\ttotal\tVERDADEIRO\t#DIV/0!\tFALSO\r\n" << "";
    // A style with the built-in short date format; the 1904 base.
    const QByteArray estilos = registro(0x00E0, le16(0) + le16(0) + QByteArray(16, '\0'))
                               + registro(0x00E0, le16(0) + le16(14) + QByteArray(16, '\0'));
    QTest::newRow("data pelo estilo")
        << arquivoXls(fluxoBiff(estilos, {numero(0, 0, 45356, 1) + numero(0, 1, 1.5, 0)})) << "05/03/2024\t1,5\r\n" << "";
    // The record of type 0x0022 with value 1 moves the base; 43894 plus the 1462 days between the
    // bases is 45356, so both rows give the same text.
    QTest::newRow("data na base de 1904")
        << arquivoXls(fluxoBiff(registro(0x0022, le16(1)) + estilos, {numero(0, 0, 43894, 1)})) << "05/03/2024\r\n"
        << "";
    // Excel 95: strings of one byte in the Windows code page.
    QTest::newRow("excel 95")
        << arquivoXls(fluxoBiff({}, {registro(0x0204, rcx(0, 0) + le16(4) + "a\xe7\xe3o")}, 0x0500)) << "ação\r\n" << "";
    // A chart inside the sheet has records of its own, left out.
    QTest::newRow("gráfico dentro da folha")
        << arquivoXls(fluxoBiff({}, {numero(0, 0, 1) + registro(0x0809, le16(0x0600) + le16(0x0020) + QByteArray(12, '\0'))
                                     + numero(5, 5, 9) + registro(0x000A, {}) + numero(1, 0, 2)}))
        << "1\r\n2\r\n" << "";
    // A record of type 0x002F in the globals marks the workbook protected; no text is read and
    // that is the reason.
    QTest::newRow("protegido por senha")
        << arquivoXls(fluxoBiff(registro(0x002F, le16(1) + QByteArray(52, '\0')), {numero(0, 0, 1)})) << ""
        << "protegido por senha";
    // Lengths past the record's end and a string table that lies about its
    // count end the values, never the reader.
    QTest::newRow("comprimentos que mentem")
        << arquivoXls(fluxoBiff(registro(0x00FC, le32(9) + le32(1000000) + le16(60000) + '\0' + "abc"),
                                {registro(0x0204, rcx(0, 0) + le16(60000) + '\0' + "xy") + registro(0x00FD, rcx(0, 1) + le32(5))}))
        << "xy\r\n" << "";
    // A compound file whose Workbook stream is 5000 bytes of 'x' has no valid start record.
    QTest::newRow("não é um livro") << arquivoXls(QByteArray(5000, 'x')) << "" << "arquivo danificado";
}

void TstLeitores::valoresDoXls()
{
    QFETCH(QByteArray, arquivo);
    QFETCH(QString, esperado);
    QFETCH(QString, motivo);
    const QString caminho = gravarNaPastaDeTeste(QStringLiteral("valores.xls"), arquivo);
    QString erro;
    // erro is compared exactly, so an empty motivo demands success with no reason at all.
    QCOMPARE(lerTexto(caminho, erro), esperado);
    QCOMPARE(erro, motivo);
}

void TstLeitores::xmlDaPlanilha_data()
{
    // The sheet and shared-string parts as other writers may put them: the
    // text must not depend on how the XML is spelled.
    QTest::addColumn<QByteArray>("folha");
    QTest::addColumn<QByteArray>("compartilhadas");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<QString>("erro");
    // The same spreadsheet namespace bound to the prefix x, for parts written with prefixes.
    const QByteArray ns = "xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    auto folha = [](const QByteArray &sheetData) {
        return "<?xml version=\"1.0\"?><worksheet " + kNsPlanilha + "><sheetData>" + sheetData
               + "</sheetData></worksheet>";
    };
    auto emLinha = [](const QByteArray &ref, const QByteArray &t) {
        return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + t + "</t></is></c>";
    };
    // The third string uses the prefixed names and still counts as index 2.
    const QByteArray ss = "<si><t>zero</t></si><si><t>x &amp; y</t></si><x:si " + ns + "><x:t>dois</x:t></x:si>";
    const QString danificado = QStringLiteral("arquivo danificado");

    // Decimal and hex character references, one past 16 bits and so two UTF-16 units, along with
    // the five predefined entities.
    QTest::newRow("entidades e referências")
        << folha("<row r=\"1\">" + emLinha("A1", "a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos; &#233;&#xE9;&#x1F600;")
                 + "</row>")
        << ss << QString::fromUtf8("a & b <c> \"d\" 'e' éé\U0001F600\r\n") << QString();
    // A prefixed row and cells: B1 takes index 2, so "dois", and C1 is a number.
    QTest::newRow("prefixos") << folha("<x:row " + ns + " r=\"1\"><x:c r=\"B1\" t=\"s\"><x:v>2</x:v></x:c>"
                                       "<x:c r=\"C1\"><x:v>7</x:v></x:c></x:row>")
                              << ss << "\tdois\t7\r\n" << QString();
    // Single quotes, spaces around =, a newline inside a tag and r after t; D1's type is written
    // as a character reference and still reads as shared, giving "zero".
    QTest::newRow("atributos em qualquer ordem e aspas")
        << folha("<row r='1'><c t='s' r='B1'><v>1</v></c><c s=\"0\" t = \"s\"\n r=\"C1\" ><v>0</v></c>"
                 "<c r=\"D1\" t=\"&#115;\"><v>0</v></c></row>")
        << ss << "\tx & y\tzero\tzero\r\n" << QString();
    // CDATA is literal, markup and entity alike, and joins the plain text after it: "x" then "y"
    // give "xy".
    QTest::newRow("CDATA") << folha("<row r=\"1\">" + emLinha("A1", "<![CDATA[<b>&amp;</b>]]>")
                                    + "<c r=\"B1\" t=\"str\"><v><![CDATA[x]]>y</v></c></row>")
                           << ss << "<b>&amp;</b>\txy\r\n" << QString();
    QTest::newRow("rica em linha")
        << folha("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><r><t>um </t></r><r><rPr><b/></rPr><t>dois</t></r>"
                 "<rPh><t>fon</t></rPh></is></c></row>")
        << ss << "um dois\r\n" << QString();
    // Self-closing cells are empty; D1, empty at the end, does not widen the row, so only C1's
    // value ends it.
    QTest::newRow("células que se fecham sozinhas")
        << folha("<row r=\"1\"><c r=\"A1\"/><c r=\"B1\" t=\"s\"/><c r=\"C1\"><v>3</v></c><c r=\"D1\"/></row>") << ss
        << "\t\t3\r\n" << QString();
    // Row 1 is absent but still emitted, with two tabs because row 2 is three cells wide;
    // unnumbered cells go to A, B and C in order.
    QTest::newRow("células sem referência")
        << folha("<row r=\"2\"><c><v>1</v></c><c/><c><v>3</v></c></row>") << ss << "\t\t\r\n1\t\t3\r\n" << QString();
    // Comments, processing instructions and whitespace between tags produce no text; the "<c>"
    // inside the comment is not a cell.
    QTest::newRow("comentários, instruções e recuo")
        << folha("\n  <!-- nota <c> -->\n  <row r=\"1\">\n    <c r=\"A1\"><?pi x?><v>5</v></c>\n  </row>\n") << ss
        << "5\r\n" << QString();
    // Raw CRLF and lone CR become LF as XML requires, while &#13; keeps its CR.
    QTest::newRow("fins de linha") << folha("<row r=\"1\">" + emLinha("A1", "a\r\nb\rc&#13;d") + "</row>") << ss
                                   << "a\nb\nc\rd\r\n" << QString();
    // The bytes follow the declared encoding, so the single byte after 'a' becomes the é of the
    // expected text.
    QTest::newRow("outra codificação declarada")
        << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><worksheet " + kNsPlanilha + "><sheetData><row r=\"1\">"
               + emLinha("A1", "a\xE9") + "</row></sheetData></worksheet>"
        << ss << QString::fromUtf8("aé\r\n") << QString();
    // An undeclared entity fails the whole part: no text and the damaged-file reason.
    QTest::newRow("entidade desconhecida") << folha("<row r=\"1\">" + emLinha("A1", "&foo;") + "</row>") << ss
                                           << QString() << danificado;
    // A DOCTYPE without entities is accepted, even with a "]" inside a comment of its internal
    // subset.
    QTest::newRow("tipo de documento sem entidades")
        << "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ELEMENT worksheet ANY><!-- ] -->]><worksheet "
               + kNsPlanilha + "><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData></worksheet>"
        << ss << "1\r\n" << QString();
    // Any declared entity is refused, even one that expands to plain text.
    QTest::newRow("entidade declarada")
        << "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY a \"b\">]><worksheet " + kNsPlanilha
               + "><sheetData><row r=\"1\">" + emLinha("A1", "&a;") + "</row></sheetData></worksheet>"
        << ss << QString() << danificado;
    // Mismatched closing tags fail the part, but the text read before the error, row 1's "1", is
    // kept.
    QTest::newRow("marcas que não se aninham")
        << folha("<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><v>2</c></v></row>") << ss << "1\r\n" << danificado;
    QTest::newRow("UTF-8 inválido") << folha("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>a\xC3\x28</v></c></row>") << ss
                                    << QString() << danificado;
    // Unlike the nesting case, no text survives: row 1 is valid yet the expected text is empty.
    QTest::newRow("UTF-8 inválido fora do texto")
        << folha("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\" x=\"\xFF\"/>") << ss << QString()
        << danificado;
    QTest::newRow("]]> no texto") << folha("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>a]]>b</v></c></row>") << ss
                                  << QString() << danificado;
    QTest::newRow("nome inválido") << folha("<row r=\"1\"><c r=\"A1\" s&amp;=\"1\"><v>1</v></c></row>") << ss
                                   << QString() << danificado;
    QTest::newRow("declaração malformada")
        << "<?xml version=\"\"?><worksheet " + kNsPlanilha + "><sheetData/></worksheet>" << ss << QString() << danificado;
    // The last 30 characters are "</row>", "</sheetData>" and "</worksheet>", 6 plus 12 plus 12,
    // so the part ends right after A1's cell, whose value is kept.
    QTest::newRow("parte cortada") << folha("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>").chopped(30) << ss
                                   << "1\r\n" << danificado;
    // A broken shared-string part fails the read before any sheet text comes out.
    QTest::newRow("compartilhada danificada") << folha("") << QByteArray("<si><t>a</si>") << QString() << danificado;
}

void TstLeitores::xmlDaPlanilha()
{
    QFETCH(QByteArray, folha);
    QFETCH(QByteArray, compartilhadas);
    QFETCH(QString, esperado);
    QFETCH(QString, erro);
    // The workbook is built with an empty sheet, then its sheet part is replaced by the row's
    // bytes, so the XML can be anything including a wrong declaration.
    QList<Entrada> entradas = livro({}, compartilhadas);
    for (Entrada &e : entradas) {
        if (e.nome == "xl/worksheets/sheet1.xml")
            e.dados = folha;
    }
    const QString caminho = gravarNaPastaDeTeste(QStringLiteral("xml.xlsx"), zip(entradas));
    QString motivo;
    QCOMPARE(lerTexto(caminho, motivo), esperado);
    QCOMPARE(motivo, erro);
}

void TstLeitores::paragrafosDoWord_data()
{
    QTest::addColumn<QByteArray>("corpo");
    QTest::addColumn<QString>("esperado");
    // Every paragraph carries tab-stop properties, which must yield no text of their own.
    auto p = [](const QByteArray &runs) { return "<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/></w:tabs></w:pPr>" + runs + "</w:p>"; };
    // Leading and trailing spaces of the paragraph go while inner ones stay: "  a " becomes "a ",
    // w:tab gives a TAB and w:br starts a new line, before which "c  " loses its spaces.
    QTest::newRow("aparado, tab e quebra de linha")
        << p("<w:r><w:t xml:space=\"preserve\">  a </w:t><w:tab/><w:t>b</w:t><w:br/><w:t>c  </w:t></w:r>")
        << "a \tb\r\nc\r\n";
    // An empty paragraph still gives a blank line.
    QTest::newRow("parágrafo vazio") << p("") + p("<w:r><w:t>x</w:t></w:r>") << "\r\nx\r\n";
    // A page break joins "a" and "b" with no break between them.
    QTest::newRow("quebra de página não é texto")
        << p("<w:r><w:t>a</w:t><w:br w:type=\"page\"/><w:t>b</w:t></w:r>") << "ab\r\n";
    // Field code and deleted text are left out; only the displayed "link" remains.
    QTest::newRow("código de campo e texto apagado ficam de fora")
        << p("<w:r><w:instrText>HYPERLINK \"mailto:x@y.z\"</w:instrText></w:r><w:r><w:t>link</w:t></w:r>"
             "<w:del><w:r><w:delText>velho</w:delText></w:r></w:del>")
        << "link\r\n";
    // Each cell's paragraph becomes its own line, in document order, before the paragraph after
    // the table.
    QTest::newRow("tabela em ordem")
        << QByteArray("<w:tbl><w:tr><w:tc>") + p("<w:r><w:t>c1</w:t></w:r>") + "</w:tc><w:tc>"
               + p("<w:r><w:t>c2</w:t></w:r>") + "</w:tc></w:tr></w:tbl>" + p("<w:r><w:t>depois</w:t></w:r>")
        << "c1\r\nc2\r\ndepois\r\n";
    // A text box's paragraphs come after the body, once, though the file
    // repeats them for older readers.
    QTest::newRow("caixa de texto uma vez, depois do corpo")
        << p("<w:r><w:t>antes</w:t></w:r><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wps:txbx>"
             "<w:txbxContent>" + p("<w:r><w:t>na caixa</w:t></w:r>") + "</w:txbxContent></wps:txbx></w:drawing>"
             "</mc:Choice><mc:Fallback><w:pict><w:txbxContent>" + p("<w:r><w:t>na caixa</w:t></w:r>")
             + "</w:txbxContent></w:pict></mc:Fallback></mc:AlternateContent></w:r><w:r><w:t> depois</w:t></w:r>")
               + p("<w:r><w:t>fim</w:t></w:r>")
        << "antes depois\r\nfim\r\nna caixa\r\n";
}

void TstLeitores::paragrafosDoWord()
{
    QFETCH(QByteArray, corpo);
    QFETCH(QString, esperado);
    // The body alone, with no header, footer or note parts and no relationships to them.
    const QString caminho = gravarNaPastaDeTeste(QStringLiteral("doc.docx"), zip(documentoWord(corpo)));
    QString erro;
    QCOMPARE(lerTexto(caminho, erro), esperado);
    QVERIFY2(erro.isEmpty(), qPrintable(erro));

    // Headers, footers and notes after the body, each part once however
    // many sections refer to it; the notes' separators are no text.
    const QByteArray rels = relacao("rId1", "header", "header1.xml") + relacao("rId2", "footer", "footer1.xml")
                            + relacao("rId3", "footer", "footer1.xml") + relacao("rId4", "footnotes", "footnotes.xml");
    auto parte = [](const QByteArray &raiz, const QByteArray &conteudo) {
        return "<?xml version=\"1.0\"?><w:" + raiz + " " + kNsWord + ">" + conteudo + "</w:" + raiz + ">";
    };
    const QList<Entrada> extras{
        {"word/header1.xml", parte("hdr", "<w:p><w:r><w:t>Cabeçalho</w:t></w:r></w:p>")},
        {"word/footer1.xml", parte("ftr", "<w:p><w:r><w:t>rodape@empresa.com.br</w:t></w:r></w:p>")},
        {"word/footnotes.xml", parte("footnotes", "<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>"
                                                  "<w:footnote w:id=\"1\"><w:p><w:r><w:t>Nota</w:t></w:r></w:p></w:footnote>")},
    };
    const QString completo = gravarNaPastaDeTeste(QStringLiteral("doc2.docx"), zip(documentoWord(corpo, rels, extras)));
    QString comExtras = esperado;
    // The extra parts come after the body and before text boxes: inserted before "na caixa" when
    // the row has one, else appended at the end.
    const qsizetype caixa = comExtras.indexOf(QStringLiteral("na caixa\r\n"));
    const QString partes = QStringLiteral("Cabeçalho\r\nrodape@empresa.com.br\r\nNota\r\n");
    if (caixa >= 0)
        comExtras.insert(caixa, partes);
    else
        comExtras += partes;
    QCOMPARE(lerTexto(completo, erro), comExtras);
    QVERIFY2(erro.isEmpty(), qPrintable(erro));
}

void TstLeitores::paragrafosDoOdt()
{
    // Namespaces for the content and styles parts of an OpenDocument text.
    const QByteArray ns = "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                          "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                          "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
                          "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\"";
    // A heading, spaces, a line break, a note, a list, a frame with a text box, and an annotation.
    const QByteArray conteudo =
        "<?xml version=\"1.0\"?><office:document-content " + ns + "><office:body><office:text>"
        "<text:h>Título</text:h>"
        "<text:p>um<text:s text:c=\"2\"/>dois   três<text:line-break/>quatro<text:note><text:note-citation>1</text:note-citation>"
        "<text:note-body><text:p>a nota</text:p></text:note-body></text:note> <text:span>cinco</text:span></text:p>"
        "<text:list><text:list-item><text:p>item</text:p></text:list-item></text:list>"
        "<text:p>com <draw:frame><draw:text-box><text:p>caixa</text:p></draw:text-box></draw:frame>quadro</text:p>"
        "<office:annotation><text:p>comentário</text:p></office:annotation>"
        "</office:text></office:body></office:document-content>";
    // The header and footer live in the master page of the styles part, not in the content.
    const QByteArray estilos = "<?xml version=\"1.0\"?><office:document-styles " + ns + ">"
                               "<office:styles><style:style style:name=\"x\"/></office:styles>"
                               "<office:master-styles><style:master-page style:name=\"Standard\">"
                               "<style:header><text:p>topo</text:p></style:header>"
                               "<style:footer><text:p>rodape@x.com.br</text:p></style:footer>"
                               "</style:master-page></office:master-styles></office:document-styles>";
    const QString caminho = gravarNaPastaDeTeste(
        QStringLiteral("texto.odt"),
        zip({{"mimetype", "application/vnd.oasis.opendocument.text", false}, {"content.xml", conteudo},
             {"styles.xml", estilos}}));
    QString erro;
    // <text:s text:c="2"/> gives two spaces while the three written spaces collapse to one; body
    // first, then header and footer, then the note, then the text box; the annotation never
    // appears.
    QCOMPARE(lerTexto(caminho, erro),
             QStringLiteral("Título\r\num  dois três\r\nquatro cinco\r\nitem\r\ncom quadro\r\ntopo\r\nrodape@x.com.br\r\n"
                            "a nota\r\ncaixa\r\n"));
    QVERIFY2(erro.isEmpty(), qPrintable(erro));
}

// The million repeated rows and thousand repeated columns must be counted, never built cell by
// cell; trailing empty cells and rows leave no output.
void TstLeitores::odsRepeticoesSemMaterializar()
{
    // The rest of the sheet declared as a million empty rows of a thousand
    // columns, as office suites write it, and a value repeated three times;
    // a merged block keeps its value in its first cell only.
    const QByteArray conteudo =
        "<?xml version=\"1.0\"?><office:document-content "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"><office:body><office:spreadsheet>"
        "<table:table table:name=\"A\">"
        "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell office:value-type=\"string\" "
        "table:number-columns-repeated=\"3\"><text:p>x</text:p></table:table-cell>"
        "<table:table-cell table:number-columns-repeated=\"1000\"/></table:table-row>"
        "<table:table-row table:number-rows-repeated=\"1048574\"><table:table-cell "
        "table:number-columns-repeated=\"16384\"/></table:table-row>"
        "</table:table><table:table table:name=\"B\"><table:table-row><table:table-cell office:value-type=\"boolean\" "
        "office:boolean-value=\"true\"><text:p>VERDADEIRO</text:p></table:table-cell><table:table-cell "
        "office:value-type=\"time\" office:time-value=\"PT14H30M05S\"/><table:table-cell "
        "office:value-type=\"percentage\" office:value=\"0.25\"/></table:table-row>"
        "<table:table-row><table:table-cell table:number-columns-spanned=\"2\" office:value-type=\"string\">"
        "<text:p>unida</text:p></table:table-cell><table:covered-table-cell office:value-type=\"string\">"
        "<text:p>escondida</text:p></table:covered-table-cell></table:table-row></table:table>"
        "</office:spreadsheet></office:body></office:document-content>";
    // Only content.xml is in this archive; no mimetype entry is given.
    const QString caminho = gravarNaPastaDeTeste(QStringLiteral("repetida.ods"), zip({{"content.xml", conteudo}}));
    QString erro;
    // Sheet A gives two rows of three "x"; sheet B shows boolean, time and percentage values
    // formatted, and its second row is three cells wide, the covered cell empty.
    QCOMPARE(lerTexto(caminho, erro), QStringLiteral("x\tx\tx\r\nx\tx\tx\r\nVERDADEIRO\t14:30:05\t0,25\r\nunida\t\t\r\n"));
    QVERIFY2(erro.isEmpty(), qPrintable(erro));
}

// Archives and files made to break or escape the reader, each with the exact reason it must
// report.
void TstLeitores::arquivosHostis_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("motivo");
    const QString danificado = QStringLiteral("arquivo danificado");
    const QList<Entrada> bom = livro("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>ok</t></is></c></row>");
    // Member names that climb out with ".." or are absolute must fail the file.
    QTest::newRow("nome com ..") << "a.xlsx" << zip(bom + QList<Entrada>{{"../../fora.txt", "x"}}) << danificado;
    QTest::newRow("caminho absoluto") << "a.xlsx" << zip(bom + QList<Entrada>{{"/etc/fora", "x"}}) << danificado;
    // A second member named like the workbook part.
    QTest::newRow("nome repetido") << "a.xlsx" << zip(bom + QList<Entrada>{bom[1]}) << danificado;
    QTest::newRow("diretório danificado") << "a.xlsx" << zip(bom, true) << danificado;
    // The first 60 bytes only: a local header and part of its data, with no central directory.
    QTest::newRow("cortado ao meio") << "a.docx" << zip(documentoWord("<w:p/>")).left(60) << danificado;
    // Office writes a protected file as a compound file.
    QTest::newRow("protegido por senha") << "a.docx" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0')
                                         << "protegido por senha";
    // Five entity levels, each ten times the one before, expanding to millions of characters from
    // a small part.
    const QByteArray risos = "<?xml version=\"1.0\"?><!DOCTYPE w:document [<!ENTITY a \"hahahahahahahahahaha\">"
                             "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                             "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>"
                             "<w:document " + kNsWord + "><w:body><w:p><w:r><w:t>&e;&e;&e;&e;</w:t></w:r></w:p></w:body></w:document>";
    QList<Entrada> word = documentoWord("");
    word[1].dados = risos;
    QTest::newRow("bilhão de risadas") << "a.docx" << zip(word) << danificado;
    QList<Entrada> externa = documentoWord("");
    // An entity pointing at a file outside the archive must fail rather than be read.
    externa[1].dados = "<?xml version=\"1.0\"?><!DOCTYPE w:document [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                       "<w:document " + kNsWord + "><w:body><w:p><w:r><w:t>&x;</w:t></w:r></w:p></w:body></w:document>";
    QTest::newRow("entidade externa") << "a.docx" << zip(externa) << danificado;
    QList<Entrada> odt{{"content.xml", risos}};
    QTest::newRow("risadas no odt") << "a.odt" << zip(odt) << danificado;
    // The header claims 100 bytes; the entry inflates to 20 MB.
    QList<Entrada> mentiroso = livro("", "<si><t>x</t></si>");
    for (Entrada &e : mentiroso) {
        if (e.nome == "xl/sharedStrings.xml") {
            e.dados = QByteArray(20 * 1000 * 1000, ' ');
            e.tamanhoDeclarado = 100;
        }
    }
    QTest::newRow("cabeçalho que mente") << "a.xlsx" << zip(mentiroso)
                                         << "arquivo danificado (conteúdo compactado grande demais)";
    QTest::newRow("não é zip") << "a.ods" << QByteArray("isto não é uma planilha") << danificado;
    QTest::newRow("pdf falso") << "a.pdf" << QByteArray("%PDF-1.4\nlixo") << danificado;
}

void TstLeitores::arquivosHostis()
{
    QFETCH(QString, nome);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, motivo);
    // Each row writes in a folder named after its data tag, so the listing below sees only that
    // row's file.
    const QString pasta = QStringLiteral("hostis/") + QString::fromUtf8(QTest::currentDataTag()) + u'/';
    const QString hostil = gravarNaPastaDeTeste(pasta + nome, bytes);
    const QString proximo = fixture(QStringLiteral("planilha.xlsx"));
    // The wizard's path: the bad file is reported with its reason and the
    // next file is still read.
    ListaResultados lista;
    QString erro;
    // The hostile file fails with its reason and leaves lista as it was.
    QVERIFY(!colherDoArquivo(hostil, Colheita::Emails, {}, {}, lista, {}, erro));
    QCOMPARE(erro, motivo);
    // The next file still reads, and its e-mails are exactly the list compared below, so nothing
    // came from the hostile one.
    QVERIFY(colherDoArquivo(proximo, Colheita::Emails, {}, {}, lista, {}, erro));
    QCOMPARE(lista.ordenadas(), (QStringList{"ana@exemplo.com.br", "cid@exemplo.com"}));
    // Nothing was written beside the file or above its folder.
    QCOMPARE(QDir(pastaDeTeste() + pasta).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{nome});
    // A member named "../../fora.txt" would land here if paths were followed; it must not exist.
    QVERIFY(!QFile::exists(pastaDeTeste() + QStringLiteral("fora.txt")));
}

void TstLeitores::bombaRecusadaLogo()
{
    // 100 MB in a hundred kilobytes: refused after the first megabyte
    // inflated, long before its end.
    QList<Entrada> bomba = documentoWord("");
    // 100 million repeated bytes compress to a small member; the whole body is one run of text.
    bomba[1].dados = "<?xml version=\"1.0\"?><w:document " + kNsWord + "><w:body><w:p><w:r><w:t>"
                     + QByteArray(100 * 1000 * 1000, 'a') + "</w:t></w:r></w:p></w:body></w:document>";
    const QString caminho = gravarNaPastaDeTeste(QStringLiteral("bomba.docx"), zip(bomba));
    // The 100 MB source is freed before the clock starts.
    bomba.clear();
    QElapsedTimer relogio;
    relogio.start();
    QString erro;
    lerTexto(caminho, erro);
    // The limit must trip early: reading all 100 MB would take longer than 2 seconds.
    QVERIFY2(relogio.elapsed() < 2000, qPrintable(QString::number(relogio.elapsed())));
    QCOMPARE(erro, QStringLiteral("arquivo danificado (conteúdo compactado grande demais)"));
}

void TstLeitores::celulasDistantesCortamOTexto()
{
    // A huge declared range costs nothing; two cells far apart make a block
    // too big to keep, cut at 64 Mi characters and reported.
    const QByteArray dimensao = "<dimension ref=\"A1:XFD1048576\"/>";
    const QString grande = gravarNaPastaDeTeste(
        QStringLiteral("faixa.xlsx"),
        zip(livro("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\"><c r=\"B2\"><v>2</v></c></row>", {}, {},
                  {}, dimensao)));
    QString erro;
    // Two rows two cells wide: A1 then an empty cell, an empty cell then B2.
    QCOMPARE(lerTexto(grande, erro), QStringLiteral("1\t\r\n\t2\r\n"));
    QVERIFY2(erro.isEmpty(), qPrintable(erro));

    // The dimensions records of both sheets claim the whole grid, 65536 rows
    // by 256 columns, in a file of a few kilobytes.
    QByteArray xls = conteudoDe(fixture(QStringLiteral("planilha.xls")));
    // A record header: the type then a length of 14, matching the 14 data bytes replaced after it.
    const QByteArray dimensoes("\x00\x02\x0e\x00", 4);
    int trocados = 0;
    for (qsizetype i = xls.indexOf(dimensoes); i >= 0; i = xls.indexOf(dimensoes, i + 4), ++trocados)
        xls.replace(i + 4, 14, QByteArray::fromHex("00000000" "00000100" "0000" "0001" "0000"));
    // One dimensions record per sheet, two in the fixture.
    QVERIFY(trocados == 2);
    const QString xlsGrande = gravarNaPastaDeTeste(QStringLiteral("faixa.xls"), xls);
    // The claimed grid must change nothing: the text equals the unpatched fixture's.
    QCOMPARE(lerTexto(xlsGrande, erro), lerTexto(fixture(QStringLiteral("planilha.xls")), erro));
    QVERIFY2(erro.isEmpty(), qPrintable(erro));

    // A1 and XFD1048576 make a block of 1048576 rows of 16384 columns, far past the 64 Mi limit.
    const QString distantes = gravarNaPastaDeTeste(
        QStringLiteral("distantes.xlsx"),
        zip(livro("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a@b.com</t></is></c></row>"
                  "<row r=\"1048576\"><c r=\"XFD1048576\"><v>2</v></c></row>")));
    ListaResultados lista;
    // The harvest reports the cut as a failure but keeps what was read: the e-mail in A1 is found.
    QVERIFY(!colherDoArquivo(distantes, Colheita::Emails, {}, {}, lista, {}, erro));
    QCOMPARE(erro, QStringLiteral("texto cortado em 64 Mi caracteres"));
    // What was read before the cut is harvested.
    QCOMPARE(lista.ordenadas(), QStringList{"a@b.com"});
    const QString texto = lerTexto(distantes, erro);
    // Exactly 64 Mi characters, 67108864, are kept.
    QCOMPARE(texto.size(), qsizetype(64) * 1024 * 1024);
    // Row 1 runs out to column XFD, so the e-mail is followed by tabs.
    QVERIFY(texto.startsWith(QStringLiteral("a@b.com\t\t")));
}

void TstLeitores::pararDentroDaPlanilha()
{
    QByteArray linhas;
    // 20000 rows, each one e-mail in column A, so the read is long enough to be stopped partway.
    for (int i = 1; i <= 20000; ++i)
        linhas += "<row r=\"" + QByteArray::number(i) + "\"><c r=\"A" + QByteArray::number(i) + "\" t=\"inlineStr\"><is><t>p"
                  + QByteArray::number(i) + "@x.com</t></is></c></row>";
    const QString caminho = gravarNaPastaDeTeste(QStringLiteral("longa.xlsx"), zip(livro(linhas)));
    int perguntas = 0;
    qint64 ultimo = 0;
    RelatorDeVarredura r;
    // The stop request is true from the third time it is asked.
    r.parar = [&] { return ++perguntas >= 3; };
    // Only the last position given is kept, to see how far progress went.
    r.progresso = [&](qint64, qint64 posicao) { ultimo = posicao; };
    QString erro;
    bool parou = false;
    const QString texto = lerTexto(caminho, erro, &parou, r);
    QVERIFY(parou);
    QVERIFY2(erro.isEmpty(), qPrintable(erro));
    // Stopped within a few hundred rows of the request; the progress bar
    // moved by rows.
    QVERIFY(texto.startsWith(QStringLiteral("p1@x.com\r\np2@x.com\r\n")));
    // Fewer than 2000 lines, so the reader asks between rows and not only at the end.
    QVERIFY2(texto.count(u'\n') < 2000, qPrintable(QString::number(texto.count(u'\n'))));
    // Positions count rows: stopped early, the last one is between 1 and 2000.
    QVERIFY(ultimo > 0 && ultimo < 2000);
}

// Plain text under spreadsheet, document and OpenDocument names.
void TstLeitores::arquivoQueNaoEDoTipo_data()
{
    QTest::addColumn<QString>("nome");
    QTest::newRow("texto chamado .xls") << "falso.xls";
    QTest::newRow("texto chamado .doc") << "falso.doc";
    QTest::newRow("texto chamado .odt") << "falso.odt";
}

void TstLeitores::arquivoQueNaoEDoTipo()
{
    QFETCH(QString, nome);
    // The text holds an e-mail, so reading it as plain text would look like success.
    const QString caminho = gravarNaPastaDeTeste(nome, "ana@x.com não é um documento de verdade\n");
    QString erro;
    lerTexto(caminho, erro);
    // Only a non-empty reason is required; its wording is not fixed.
    QVERIFY2(!erro.isEmpty(), "um arquivo que não é do seu tipo foi lido em silêncio");
}

// A fake converter, a shell script named catdoc, plays each case; empty means none is installed.
void TstLeitores::conversorDeDoc_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("parar");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("ausente") << QByteArray() << false << "" << "o conversor de .doc (catdoc) não está instalado";
    // The bracketed line the script prints is taken as a protected file, with no text.
    QTest::newRow("protegido") << QByteArray("echo '[File is encrypted. Encryption key = 00001234]'") << false << ""
                               << "protegido por senha";
    // What came out before the converter failed is kept for the harvest.
    QTest::newRow("falha no meio") << QByteArray("printf '  ana@x.com \\n\\tmeio\\n'; exit 1") << false
                                   << "ana@x.com\r\nmeio\r\n" << "arquivo danificado";
    // "Parar" ends a converter that hangs, at once.
    QTest::newRow("parar encerra o conversor") << QByteArray("exec sleep 30") << true << "" << "";
}

void TstLeitores::conversorDeDoc()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, parar);
    QFETCH(QString, esperado);
    QFETCH(QString, motivo);
    // Each row has its own folder, placed first on PATH so its script is the catdoc found.
    const QString pasta = pastaDeTeste() + QStringLiteral("conversor/") + QString::fromUtf8(QTest::currentDataTag());
    QDir().mkpath(pasta);
    if (!script.isEmpty()) {
        const QString programa = gravarNaPastaDeTeste(
            QStringLiteral("conversor/") + QString::fromUtf8(QTest::currentDataTag()) + QStringLiteral("/catdoc"),
            "#!/bin/sh\n" + script + "\n");
        // The script must be executable by its owner to be run.
        QFile::setPermissions(programa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Only the compound-file signature and zeros, enough to be sent to the converter.
    const QString doc = gravarNaPastaDeTeste(QStringLiteral("conversor.doc"),
                                             QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0'));
    const QByteArray caminhoAntes = qgetenv("PATH");
    // The row's folder first, then the system folders for the commands the scripts run.
    qputenv("PATH", QFile::encodeName(pasta) + ":/usr/bin:/bin");
    if (script.isEmpty())
        qputenv("PATH", QFile::encodeName(pasta));
    RelatorDeVarredura r;
    r.parar = [parar] { return parar; };
    QString erro;
    bool parou = false;
    QElapsedTimer relogio;
    relogio.start();
    const QString texto = lerTexto(doc, erro, &parou, r);
    // PATH is restored before any check, so a failing comparison does not leave it changed.
    qputenv("PATH", caminhoAntes);
    QCOMPARE(texto, esperado);
    QCOMPARE(erro, motivo);
    QCOMPARE(parou, parar);
    // A converter that sleeps 30 seconds must end well under 5 once stopped.
    QVERIFY2(relogio.elapsed() < 5000, qPrintable(QString::number(relogio.elapsed())));
}

VASPIRA_ENGINE_TEST_MAIN(TstLeitores)
#include "tst_leitores.moc"
