/*
 * Black-box tests of the vaspira-extract command-line tool. Each case runs the binary named by
 * VASPIRA_EXTRACT through QProcess, feeds its standard input, and checks standard output and the
 * exit code. initTestCase writes the input files into the folder pastaDeTeste names, so the other
 * slots rely on it running first. The rows cover every mode, unreadable inputs, output to a file,
 * and large or awkwardly split inputs, where reading a file and reading standard input must give
 * identical output.
 */
#include "support/ambiente.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

// Drives the real vaspira-extract binary.
class TstExtract : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void modos_data();
    void modos();
    void saidaEmArquivo();
    void naoLidosNomeadosComOMotivo_data();
    void naoLidosNomeadosComOMotivo();
    void arquivoGrandeComoEntradaPadrao_data();
    void arquivoGrandeComoEntradaPadrao();
    void pedacosComoEntradaPadrao_data();
    void pedacosComoEntradaPadrao();

private:
    // Returns standard output, or "falhou" for any non-zero exit.
    QByteArray rodar(const QStringList &argumentos, const QByteArray &entrada) const;
    QString arquivo(const QString &nome) const { return pastaDeTeste() + nome; }
};

void TstExtract::initTestCase()
{
    // A failing QVERIFY inside the lambda returns only from the lambda; the failure is still
    // recorded and initTestCase goes on to the next file.
    auto gravar = [this](const QString &nome, const QByteArray &bytes) {
        QFile f(arquivo(nome));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // Holds a duplicate address that differs only in case, plus CR LF line ends. The rows below
    // expect "emails" to fold case and drop the repeat, and --raw to keep it.
    gravar("pagina.txt", "Fale com Ana@X.com, bia@y.com e ana@x.com\r\nFone: (11) 91111-2222\r\nFone: 21 93333-4444\r\n");
    // Contains a lone high byte that is not valid UTF-8, for the rows named Windows-1252.
    gravar("windows.txt", "Jos\xE9 <jose@z.com.br> Nome: Jos\xE9;");
    // Named like a spreadsheet but holding only two bytes; the rows expect it reported as "arquivo
    // danificado", with exit code 1.
    gravar("planilha.xlsx", "PK");
    // A folder whose name looks like a file name, used to hold a file and as the "o caminho é uma
    // pasta" case.
    QDir().mkpath(arquivo("relatorios.docs"));
    // Breaks its lines with a lone CR, which the "texto" row expects as CR LF.
    gravar("relatorios.docs/contatos.xlsx.txt", "Nome: Zeca; ZECA@W.com\rNome: Ana;\n");
    gravar("curto.txt", "a@b");
    // The length 8 is given because the literal holds NUL bytes that would otherwise end it.
    gravar("utf16.txt", QByteArray("\xFF\xFE" "a\0\n\0\xE7\0", 8));
}

void TstExtract::modos_data()
{
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<QByteArray>("entrada");
    QTest::addColumn<QByteArray>("saida");
    // Exit codes seen below: 0 when all went well, 1 when some input could not be read but the
    // rest was processed, 2 for usage errors such as a blank term, an unknown mode or "texto" with
    // no file.
    QTest::addColumn<int>("codigo");

    const QString pagina = arquivo("pagina.txt");
    const QString windows = arquivo("windows.txt");
    QTest::newRow("emails juntados") << QStringList{"emails", pagina, windows} << QByteArray()
                                     << QByteArray("ana@x.com\nbia@y.com\njose@z.com.br\n") << 0;
    QTest::newRow("emails --raw mantém repetidos") << QStringList{"emails", "--raw", pagina} << QByteArray()
                                                   << QByteArray("ana@x.com\nbia@y.com\nana@x.com\n") << 0;
    // With no file, the tool reads standard input; " 11 91111-2222" is output as "(11)
    // 91111-2222".
    QTest::newRow("telefones da entrada padrão") << QStringList{"telefones"} << QByteArray(" 11 91111-2222 e (21) 3333-4444")
                                                 << QByteArray("(11) 91111-2222\n(21) 3333-4444\n") << 0;
    // Output is what follows the term up to the next space: "Fone: (11) 91111-2222" gives "(11)".
    // The CR ending each line must not reach the output.
    QTest::newRow("contendo em linhas CR LF") << QStringList{"contendo", "Fone: ", pagina} << QByteArray()
                                              << QByteArray("(11)\n21\n") << 0;
    QTest::newRow("entre, Windows-1252") << QStringList{"entre", "Nome:", ";", windows} << QByteArray()
                                         << QByteArray("Jos\xC3\xA9\n") << 0;
    // UTF-16 can hold half a surrogate pair; it is written as U+FFFD.
    const QByteArray metadeSolta = QByteArray("\xFF\xFE" "k\0=\0", 6) + QByteArray("\x00\xD8" "b\0 \0", 6);
    QTest::newRow("contendo, metade de par vira U+FFFD") << QStringList{"contendo", "k=", "--raw"} << metadeSolta
                                                        << QByteArray("k=\xEF\xBF\xBD" "b\n") << 0;
    QTest::newRow("contendo juntado, metade de par vira U+FFFD") << QStringList{"contendo", "k="} << metadeSolta
                                                                << QByteArray("k=\xEF\xBF\xBD" "b\n") << 0;
    // "-" names standard input; finding nothing gives empty output and still exit code 0.
    QTest::newRow("nada encontrado") << QStringList{"emails", "-"} << QByteArray("sem endereços")
                                     << QByteArray() << 0;
    QTest::newRow("termo em branco") << QStringList{"contendo", "  ", pagina} << QByteArray() << QByteArray() << 2;
    QTest::newRow("modo desconhecido") << QStringList{"links"} << QByteArray() << QByteArray() << 2;
    // The missing file comes first, and the next file is still processed; the run ends with exit
    // code 1.
    QTest::newRow("arquivo ausente não perde o resto")
        << QStringList{"emails", arquivo("nao-existe.txt"), pagina} << QByteArray()
        << QByteArray("ana@x.com\nbia@y.com\n") << 1;
    QTest::newRow("arquivos por padrão") << QStringList{"arquivos", "--emails", pagina, windows} << QByteArray()
                                         << QByteArray("Ana@X.com\nbia@y.com\njose@z.com.br\n") << 0;
    QTest::newRow("arquivos, planilha danificada")
        << QStringList{"arquivos", "--telefones", arquivo("planilha.xlsx"), pagina} << QByteArray()
        << QByteArray("(11) 91111-2222\n21 93333-4444\n") << 1;
    // Office documents are read by their own readers, in both modes.
    const QString fixtures = QStringLiteral(VASPIRA_FIXTURES "/documentos/");
    QTest::newRow("texto de um documento") << QStringList{"texto", fixtures + "documento.odt"} << QByteArray()
                                           << QByteArray("Contrato de servi\xC3\xA7o\r\n\r\nNome:\tAna Souza\r\n"
                                                         "E-mail\r\nana@exemplo.com.br\r\nTelefone\r\n"
                                                         "(11) 91234-5678\r\nFim da primeira p\xC3\xA1gina.\r\n"
                                                         "Segunda p\xC3\xA1gina: bia@exemplo.com.br\r\n"
                                                         "Fale conosco: contato@empresa.com.br\r\n")
                                           << 0;
    QTest::newRow("arquivos --emails de planilhas, documentos e PDF")
        << QStringList{"arquivos", "--emails", fixtures + "planilha.xls", fixtures + "documento.docx",
                       fixtures + "documento.pdf"}
        << QByteArray() << QByteArray("ana@exemplo.com.br\nbia@exemplo.com.br\ncid@exemplo.com\ncontato@empresa.com.br\n")
        << 0;
    QTest::newRow("arquivos --entre") << QStringList{"arquivos", "--entre", "<", ">", windows} << QByteArray()
                                      << QByteArray("jose@z.com.br\n") << 0;
    // Every file merged into one list, as the document wizard does; the kind
    // comes from the name's own extension.
    const QString docs = arquivo("relatorios.docs/contatos.xlsx.txt");
    // The output comes sorted case-insensitively across files and without repeats: ZECA from the
    // first file ends up last.
    QTest::newRow("arquivos --emails, vários") << QStringList{"arquivos", "--emails", docs, pagina} << QByteArray()
                                               << QByteArray("Ana@X.com\nbia@y.com\nZECA@W.com\n") << 0;
    // The same file given twice still yields each phone number once.
    QTest::newRow("arquivos --telefones") << QStringList{"arquivos", "--telefones", pagina, pagina} << QByteArray()
                                          << QByteArray("(11) 91111-2222\n21 93333-4444\n") << 0;
    QTest::newRow("arquivos --contendo") << QStringList{"arquivos", "--contendo", "Nome: ", docs, windows}
                                         << QByteArray() << QByteArray("Ana\nJos\xC3\xA9\nZeca\n") << 0;
    // The lower-case "nome:" still matches "Nome:", and the text between the delimiters comes out
    // trimmed: "Nome: Zeca;" gives "Zeca".
    QTest::newRow("arquivos --entre, vários") << QStringList{"arquivos", "--entre", "nome:", ";", windows, docs}
                                              << QByteArray() << QByteArray("Ana\nJos\xC3\xA9\nZeca\n") << 0;
    QTest::newRow("arquivos, ausente não perde o resto")
        << QStringList{"arquivos", "--emails", arquivo("nao-existe.txt"), docs} << QByteArray()
        << QByteArray("ZECA@W.com\n") << 1;
    // What the wizard reads: each line followed by CR LF, as UTF-8.
    QTest::newRow("texto") << QStringList{"texto", docs, windows} << QByteArray()
                           << QByteArray("Nome: Zeca; ZECA@W.com\r\nNome: Ana;\r\n"
                                         "Jos\xC3\xA9 <jose@z.com.br> Nome: Jos\xC3\xA9;\r\n") << 0;
    // The UTF-16 file comes out as two UTF-8 lines.
    QTest::newRow("texto de menos de 4 bytes e UTF-16")
        << QStringList{"texto", arquivo("curto.txt"), arquivo("utf16.txt")} << QByteArray()
        << QByteArray("a@b\r\na\r\n\xC3\xA7\r\n") << 0;
    // Only curto.txt contributes output; the missing and damaged files make the exit code 1.
    QTest::newRow("texto, ilegíveis não param os outros")
        << QStringList{"texto", arquivo("nao-existe.txt"), arquivo("planilha.xlsx"), arquivo("curto.txt")}
        << QByteArray() << QByteArray("a@b\r\n") << 1;
    QTest::newRow("texto sem arquivo") << QStringList{"texto"} << QByteArray() << QByteArray() << 2;
}

void TstExtract::modos()
{
    QFETCH(QStringList, argumentos);
    QFETCH(QByteArray, entrada);
    QFETCH(QByteArray, saida);
    QFETCH(int, codigo);
    QProcess p;
    p.start(QStringLiteral(VASPIRA_EXTRACT), argumentos);
    QVERIFY(p.waitForStarted());
    // Closing the write channel gives the tool end of input; without it, modes that read standard
    // input would wait until the 30 s timeout.
    p.write(entrada);
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.readAllStandardOutput(), saida);
    QCOMPARE(p.exitCode(), codigo);
    // Any non-zero exit must come with an explanation on standard error.
    if (codigo != 0)
        QVERIFY(!p.readAllStandardError().isEmpty());
}

void TstExtract::naoLidosNomeadosComOMotivo_data()
{
    QTest::addColumn<QString>("modo");
    QTest::newRow("texto") << "texto";
    QTest::newRow("arquivos") << "arquivos";
}

void TstExtract::naoLidosNomeadosComOMotivo()
{
    QFETCH(QString, modo);
    QStringList argumentos{modo};
    if (modo == u"arquivos")
        argumentos << QStringLiteral("--emails");
    // One missing file, one damaged file and one folder: three kinds of failure, each with its own
    // message.
    argumentos << arquivo("nao-existe.txt") << arquivo("planilha.xlsx") << arquivo("relatorios.docs");
    QProcess p;
    p.start(QStringLiteral(VASPIRA_EXTRACT), argumentos);
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 1);
    const QString erros = QString::fromUtf8(p.readAllStandardError());
    // QVERIFY2 prints the whole standard error when a line is not found.
    for (const QString &linha : {QStringLiteral("\"%1\": o arquivo não existe").arg(arquivo("nao-existe.txt")),
                                 QStringLiteral("\"%1\": arquivo danificado")
                                     .arg(arquivo("planilha.xlsx")),
                                 QStringLiteral("\"%1\": o caminho é uma pasta").arg(arquivo("relatorios.docs"))})
        QVERIFY2(erros.contains(linha), qPrintable(erros));
}

void TstExtract::saidaEmArquivo()
{
    QProcess p;
    p.start(QStringLiteral(VASPIRA_EXTRACT),
            {"arquivos", "--telefones", "-o", arquivo("saida.txt"), arquivo("pagina.txt")});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    QFile f(arquivo("saida.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("(11) 91111-2222\n21 93333-4444\n"));

    // The same QProcess is reused once the first run has finished; the help text must name every
    // mode listed below and --raw.
    p.start(QStringLiteral(VASPIRA_EXTRACT), {"--help"});
    QVERIFY(p.waitForFinished(30000));
    const QByteArray ajuda = p.readAllStandardOutput();
    for (const char *modo : {"emails", "telefones", "contendo", "entre", "arquivos", "--raw"})
        QVERIFY2(ajuda.contains(modo), modo);
}

void TstExtract::arquivoGrandeComoEntradaPadrao_data()
{
    QTest::addColumn<QStringList>("modo");
    QTest::addColumn<qsizetype>("posicaoWindows1252");

    // A file above 16 MB is scanned from its bytes in two halves and in
    // pieces; it must give exactly what its decoded text gives, also when
    // a byte that is no UTF-8 turns up late, after results were found.
    for (const QStringList &modo : {QStringList{"emails", "--raw"}, QStringList{"emails"},
                                    QStringList{"telefones", "--raw"}}) {
        const QString nome = modo.join(u' ');
        QTest::newRow(qPrintable(nome + ", UTF-8")) << modo << qsizetype(-1);
        // -1 leaves the file pure UTF-8. 17 MiB falls near the end of the file (about 17 MiB +
        // 1000 bytes). 9 MiB + 300 KiB falls just past its midpoint, so the byte turns up in the
        // second half after the first half has already yielded results.
        QTest::newRow(qPrintable(nome + ", Windows-1252 no fim")) << modo << qsizetype(17 * 1024 * 1024);
        QTest::newRow(qPrintable(nome + ", Windows-1252 no meio")) << modo << qsizetype(9 * 1024 * 1024 + 300 * 1024);
    }
}

void TstExtract::arquivoGrandeComoEntradaPadrao()
{
    QFETCH(QStringList, modo);
    QFETCH(qsizetype, posicaoWindows1252);
    QByteArray bytes;
    bytes.reserve(18 * 1024 * 1024);
    // The loop stops just above 17 MiB + 1000 bytes. i % 5000 gives 5000 distinct addresses, so
    // even the de-duplicated mode outputs well over 1000 lines. The padding of 0 to 299 'x' keeps
    // entries from repeating at a fixed stride.
    for (int i = 0; bytes.size() < 17 * 1024 * 1024 + 1000; ++i) {
        bytes += "<p>Orçamento com Jo\xC3\xA3o: joao" + QByteArray::number(i % 5000) + "@Empresa.com.br"
                 + " ou (11) 9" + QByteArray::number(1000 + i % 9000) + "-2222; logo@2x.png ";
        bytes += QByteArray(i % 300, 'x') + "</p>\n";
    }
    if (posicaoWindows1252 >= 0) {
        const QByteArray jose(" jos\xE9@empresa.com.br (11) 3333-4444 ");
        // Replacing with a block of the same length keeps the file size and overwrites whatever
        // bytes stood there.
        bytes.replace(posicaoWindows1252, jose.size(), jose);
    }
    const QString nome = arquivo("grande.html");
    {
        QFile f(nome);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }

    const QByteArray doArquivo = rodar(modo + QStringList{nome}, {});
    const QByteArray daEntrada = rodar(modo + QStringList{"-"}, bytes);
    // "falhou" has no newline, so this also fails when either run exited with an error.
    QVERIFY(doArquivo.count('\n') > 1000);
    QVERIFY(doArquivo == daEntrada);
    // The inserted address appears, re-encoded as UTF-8, only in the e-mail modes and only when
    // the byte was inserted.
    QCOMPARE(doArquivo.contains("jos\xC3\xA9@empresa.com.br"), posicaoWindows1252 >= 0 && modo[0] == u"emails");
}

QByteArray TstExtract::rodar(const QStringList &argumentos, const QByteArray &entrada) const
{
    QProcess p;
    p.start(QStringLiteral(VASPIRA_EXTRACT), argumentos);
    p.waitForStarted();
    p.write(entrada);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray("falhou");
}

void TstExtract::pedacosComoEntradaPadrao_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // A file is read in pieces of a few hundred kilobytes that end after an
    // "@" (e-mails) or before a letter (phones). These files have long
    // stretches where no such cut exists.
    const QByteArray normal = "Fale com ana@x.com ou (11) 91111-2222. ";
    QByteArray semArroba;
    // Multi-byte characters of two and three bytes and no '@', repeated until at least 300 KiB.
    for (int i = 0; semArroba.size() < 300 * 1024; ++i)
        semArroba += i % 7 ? "x\xC3\xA9" : "\xE2\x82\xACy";
    // The piece after the last "@" of the first part ends 256 KiB later,
    // 50 bytes before the next "@": that address's 100 characters on the
    // left cross the cut.
    QByteArray colado = normal.repeated(5000);
    // One past the last '@' of the first part, plus 256 KiB.
    const qsizetype cortePrevisto = colado.lastIndexOf('@') + 1 + 256 * 1024;
    // Filler that ends 60 bytes before the expected cut.
    QByteArray enchimento = semArroba.first(cortePrevisto - 60 - colado.size());
    // No character cut in half: the file must stay UTF-8.
    const qsizetype lider = enchimento.size() - 3 + QByteArray(enchimento.right(3)).lastIndexOf('\xE2');
    if (lider >= enchimento.size() - 2)
        enchimento.truncate(lider);
    else if (enchimento.endsWith('\xC3'))
        enchimento.chop(1);
    // leftJustified pads with 'x' back to exactly 60 bytes before the cut, whatever was trimmed.
    colado += enchimento.leftJustified(cortePrevisto - 60 - colado.size(), 'x');
    // The 110 'x' plus the 'b' run from 60 bytes before the cut to 51 after it, which puts the '@'
    // at cut + 51.
    colado += QByteArray(110, 'x') + "b@dom.com.br " + normal.repeated(5000);
    QTest::newRow("trecho sem @, endereço colado nele") << colado;
    // 256 KiB - 1 bytes of 'x', so a three-byte character straddles the 256 KiB boundary.
    QTest::newRow("trecho sem @ cortado antes de um caractere de três bytes")
        << QByteArray(256 * 1024 - 1, 'x') + "\xE2\x82\xAC" + semArroba + "c@d.com " + normal.repeated(100);
    // The '@' follows straight after 256 KiB of 'z' that come after the first sentence.
    QTest::newRow("@ sozinho no começo de um pedaço")
        << normal.repeated(1) + QByteArray(256 * 1024, 'z') + "@q.com.br " + semArroba + normal;
    // 200 repetitions of 30 CR LF pairs followed by an address whose domain runs on into 150 'b'.
    QTest::newRow("quebras CR LF antes de endereços longos")
        << (QByteArray("\r\n").repeated(30) + "a@c.com" + QByteArray(150, 'b') + " fim\r\n").repeated(200) + normal;
    // 20000 phone numbers of 16 bytes each, about 312 KiB with no letter between them: longer than
    // one piece.
    QTest::newRow("trecho sem letras")
        << normal.repeated(3000) + QByteArray("(11) 91111-2222 ").repeated(20000) + normal.repeated(3000);
}

void TstExtract::pedacosComoEntradaPadrao()
{
    QFETCH(QByteArray, bytes);
    const QString nome = arquivo("pedacos.txt");
    {
        QFile f(nome);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    for (const QStringList &modo : {QStringList{"emails", "--raw"}, QStringList{"emails"},
                                    QStringList{"telefones", "--raw"}}) {
        const QByteArray doArquivo = rodar(modo + QStringList{nome}, {});
        // Guards against both runs being empty or "falhou", which would otherwise compare equal.
        QVERIFY(doArquivo.count('\n') > 0);
        QVERIFY2(doArquivo == rodar(modo + QStringList{"-"}, bytes), qPrintable(modo.join(u' ')));
    }
}

// Sets up the test folder and locale before the QCoreApplication and the test object exist.
VASPIRA_ENGINE_TEST_MAIN(TstExtract)
#include "tst_extract.moc"
