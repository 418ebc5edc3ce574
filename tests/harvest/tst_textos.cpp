/*
 * Tests the text helpers used when collecting and storing results: splitting lines, merging result
 * lists without case repeats, spotting web file extensions, formatting and reading numbers, file
 * sizes, detecting and restoring text encodings, and parsing points. Most checks are data-driven.
 * Each `_data` slot declares columns and rows, and QtTest then runs the paired slot once per row,
 * where QFETCH reads that row's values. The merge check also builds its own reference merge with
 * QCollator, std::stable_sort and std::unique, so the helper's result must match the collator's
 * order exactly. Checks that touch files write under pastaDeTeste().
 */
#include "dialogs/ajudantes.h"
#include "harvest/mesclagem.h"
#include "harvest/textos.h"
#include "storage/arquivoTexto.h"
#include "storage/pastas.h"
#include "support/ambiente.h"

#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

// QtTest runs each private slot in turn, and a slot named X_data feeds its rows to slot X.
class TstTextos : public QObject
{
    Q_OBJECT

private slots:
    void dividirLinhas_data();
    void dividirLinhas();
    void mesclarLinhas_data();
    void mesclarLinhas();
    void terminaEmExtensao_data();
    void terminaEmExtensao();
    void mesclarLinhasComoOCollator_data();
    void mesclarLinhasComoOCollator();
    void formatarNumero_data();
    void formatarNumero();
    void tamanhoArquivo();
    void decodificarTexto_data();
    void decodificarTexto();
    void gravarDevolveNaMesmaCodificacao();
    void exeFolderSegueVaspiraHome();
    void setPoint_data();
    void setPoint();
    void lerContagem_data();
    void lerContagem();
};

void TstTextos::dividirLinhas_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("linhas");
    // An empty text gives no lines at all, while the last row shows that a lone break gives
    // exactly one empty line.
    QTest::newRow("vazio") << "" << QStringList();
    QTest::newRow("CR LF") << "a\r\nb" << QStringList{"a", "b"};
    // A lone CR and a lone LF each end a line, just as a CR LF pair counts as a single break.
    QTest::newRow("CR e LF soltos") << "a\rb\nc" << QStringList{"a", "b", "c"};
    QTest::newRow("quebra final não cria linha") << "a\r\n" << QStringList{"a"};
    QTest::newRow("linha vazia no meio") << "a\n\nb" << QStringList{"a", "", "b"};
    QTest::newRow("só uma quebra") << "\n" << QStringList{""};
}

void TstTextos::dividirLinhas()
{
    QFETCH(QString, texto);
    QFETCH(QStringList, linhas);
    // The leading :: calls the free function under test instead of this slot of the same name.
    QCOMPARE(::dividirLinhas(texto), linhas);
}

void TstTextos::mesclarLinhas_data()
{
    QTest::addColumn<QStringList>("atuais");
    QTest::addColumn<QStringList>("novas");
    QTest::addColumn<QStringList>("esperado");

    // When two lines differ only in case, the spelling already in the current list is kept, so
    // "Abacaxi" beats the new "abacaxi", and the result comes out in collator order.
    QTest::newRow("caixa da lista atual vence")
        << QStringList{"banana", "Abacaxi"} << QStringList{"abacaxi", "caju"}
        << QStringList{"Abacaxi", "banana", "caju"};
    // Repeats inside the current list are dropped as well, so merging with nothing still sorts and
    // removes duplicates.
    QTest::newRow("nada colhido ainda ordena e tira repetidos")
        << QStringList{"caju", "Caju", "banana"} << QStringList()
        << QStringList{"banana", "caju"};
    QTest::newRow("no mesmo texto a primeira vence")
        << QStringList() << QStringList{"ANA@X.COM", "ana@x.com"} << QStringList{"ANA@X.COM"};
    // Every blank line collapses into one, and it sorts before any text.
    QTest::newRow("linhas em branco viram uma vazia no topo")
        << QStringList{"b", "", "a", ""} << QStringList{"", "c"} << QStringList{"", "a", "b", "c"};
    // Case is ignored but accents are not, so "e" and "é" both stay, with the unaccented one
    // first.
    QTest::newRow("acentos distinguem") << QStringList{"é"} << QStringList{"e"}
                                        << QStringList{"e", "é"};
    // "ávila" comes before "Bia" even though á has a higher code point than B, because order
    // follows the locale's collation.
    QTest::newRow("ordem do idioma, não dos códigos")
        << QStringList() << QStringList{"Zé", "ávila", "Bia"} << QStringList{"ávila", "Bia", "Zé"};
    QTest::newRow("tudo vazio") << QStringList() << QStringList() << QStringList();
}

void TstTextos::mesclarLinhas()
{
    QFETCH(QStringList, atuais);
    QFETCH(QStringList, novas);
    QFETCH(QStringList, esperado);
    QCOMPARE(::mesclarLinhas(atuais, novas, collatorDeResultados()), esperado);
}

void TstTextos::terminaEmExtensao_data()
{
    QTest::addColumn<QByteArray>("latin1");
    QTest::addColumn<bool>("termina");
    // Only some endings count, in any mix of case: "png", "JPEG", "CsS" and "js" match, while
    // "com", a single letter and a five-letter ending do not in these rows.
    QTest::newRow("imagem") << QByteArray("logo@2x.png") << true;
    QTest::newRow("maiúsculas") << QByteArray("FOTO@SITE.JPEG") << true;
    QTest::newRow("misturadas") << QByteArray("estilo@x.CsS") << true;
    QTest::newRow("duas letras") << QByteArray("app@x.js") << true;
    QTest::newRow("domínio") << QByteArray("ana@x.com") << false;
    QTest::newRow("uma letra") << QByteArray("ana@x.j") << false;
    QTest::newRow("cinco letras") << QByteArray("ana@x.pngxx") << false;
    QTest::newRow("ponto no fim") << QByteArray("ana@x.") << false;
    QTest::newRow("sem ponto") << QByteArray("png") << false;
    QTest::newRow("só a extensão") << QByteArray(".gif") << true;
    // A byte above 0x7F in the ending, whether alone or part of a UTF-8 sequence, makes the answer
    // false.
    QTest::newRow("Latin-1 que não dobra") << QByteArray("a@x.sv\xc7") << false;
    QTest::newRow("bytes de UTF-8") << QByteArray("a@x.\xc3\xa9s") << false;
}

void TstTextos::terminaEmExtensao()
{
    // The byte scan's version must answer as the text scan's does.
    QFETCH(QByteArray, latin1);
    QFETCH(bool, termina);
    QCOMPARE(terminaEmExtensaoDaWeb(QLatin1StringView(latin1)), termina);
    // QString::fromLatin1 maps each byte to the code point of the same value, so both overloads
    // see the same characters.
    QCOMPARE(terminaEmExtensaoDaWeb(QStringView(QString::fromLatin1(latin1))), termina);
}

void TstTextos::mesclarLinhasComoOCollator_data()
{
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("extra");
    // The extra column adds one non-ASCII or control line, so input that is all ASCII and input
    // that is not are both exercised.
    QTest::newRow("pt-BR, só ASCII") << "pt_BR" << "";
    QTest::newRow("en-US, só ASCII") << "en_US" << "";
    QTest::newRow("pt-BR, uma linha acentuada") << "pt_BR" << "água";
    QTest::newRow("pt-BR, um caractere de controle") << "pt_BR" << "a\x01b";
    // Danish and Czech order some ASCII letter pairs as one letter.
    QTest::newRow("da-DK, só ASCII") << "da_DK" << "";
    QTest::newRow("cs-CZ, só ASCII") << "cs_CZ" << "";
}

void TstTextos::mesclarLinhasComoOCollator()
{
    // Whatever shortcut the merge takes, its order and its choice among
    // equal lines must be the collator's own.
    QFETCH(QString, local);
    QFETCH(QString, extra);
    QCollator collator{QLocale(local)};
    // With case ignored, the collator treats "Ana" and "ANA" as equal, and std::unique below
    // depends on that to drop case repeats.
    collator.setCaseSensitivity(Qt::CaseInsensitive);

    // The pieces mix letters, digits, punctuation, case variants and the pairs "aa" and "ch", so
    // random lines hit many collation ties and the locale-specific pairs.
    const QString pecas[] = {"a", "A", "b", "c", "C", "h", "H", "z", "0", "9", " ", "-", "_", ".", "@", ",",
                             "'", "!", "~", "aa", "ch", "x.com", "Ana", "ANA", "(", ")", "+", "/", "#", "%"};
    // A fixed seed makes the 3000 lines the same on every run, so any failure can be reproduced.
    QRandomGenerator g(7);
    QStringList atuais;
    QStringList novas;
    // Every fourth line goes to atuais and the rest to novas, which gives 750 and 2250 lines.
    for (int i = 0; i < 3000; ++i) {
        QString l;
        // bounded(1, 6) returns 1 to 5, so each line has one to five pieces.
        const int n = g.bounded(1, 6);
        for (int k = 0; k < n; ++k)
            l += pecas[g.bounded(int(std::size(pecas)))];
        (i % 4 == 0 ? atuais : novas).append(l);
    }
    if (!extra.isEmpty())
        novas.insert(novas.size() / 2, extra);

    // The stable sort keeps equal lines in their input order, and std::unique keeps the first line
    // of each run of equal neighbours, so among case variants the one seen first wins.
    auto mescladas = [&](const QStringList &linhas) {
        QStringList r = linhas;
        std::stable_sort(r.begin(), r.end(),
                         [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
        r.erase(std::unique(r.begin(), r.end(),
                            [&](const QString &a, const QString &b) { return collator.compare(a, b) == 0; }),
                r.end());
        return r;
    };
    // atuais comes first in the concatenation, so a current line wins over an equal new one, as in
    // the mesclarLinhas rows.
    const QStringList esperado = mescladas(atuais + novas);
    QCOMPARE(::mesclarLinhas(atuais, novas, collator), esperado);

    // A few lines more into results a run left sorted: repeats in another
    // case, lines before, between and after those held, and among them the
    // row's extra line.
    QStringList poucas{"ANA", "x.com", "zzzz", "!", "0a", "Ch", "a-b", "nova", "NOVA", "~~~", "ação", "Ávila", "c\x01"};
    if (!extra.isEmpty())
        poucas.append(extra);
    QCOMPARE(::mesclarLinhas(esperado, poucas, collator), mescladas(esperado + poucas));

    // The same lines given as UTF-8 give the same merge.
    QList<QByteArray> utf8;
    for (const QString &l : atuais + novas)
        utf8.append(l.toUtf8());
    // Each QByteArrayView points into a buffer held by utf8, so utf8 must stay alive and unchanged
    // while vistas is in use.
    const std::vector<QByteArrayView> vistas(utf8.cbegin(), utf8.cend());
    QStringList dosBytes;
    // mesclarLinhasUtf8 returns indexes into vistas rather than strings, and each index is turned
    // back into text here for the comparison.
    for (size_t i : mesclarLinhasUtf8(vistas, collator))
        dosBytes.append(QString::fromUtf8(vistas[i]));
    QCOMPARE(dosBytes, esperado);
}

void TstTextos::formatarNumero_data()
{
    QTest::addColumn<qint64>("n");
    QTest::addColumn<QString>("texto");
    // Zero formats as an empty string, not "0".
    QTest::newRow("zero é vazio") << qint64(0) << "";
    QTest::newRow("sem milhar") << qint64(999) << "999";
    // Digits are grouped in threes with dots, and a minus sign stays in front of the first group.
    QTest::newRow("milhar") << qint64(1000) << "1.000";
    QTest::newRow("milhões") << qint64(1234567) << "1.234.567";
    QTest::newRow("negativo") << qint64(-1234) << "-1.234";
}

void TstTextos::formatarNumero()
{
    QFETCH(qint64, n);
    QFETCH(QString, texto);
    QCOMPARE(::formatarNumero(n), texto);
}

void TstTextos::tamanhoArquivo()
{
    const QString pasta = pastaDeTeste();
    // A missing file answers -1, so callers can tell it apart from an empty file, which answers 0.
    QCOMPARE(::tamanhoArquivo(pasta + "nao-existe.txt"), qint64(-1));

    QFile vazio(pasta + "vazio.txt");
    QVERIFY(vazio.open(QIODevice::WriteOnly));
    // close() releases the file before its size is read.
    vazio.close();
    QCOMPARE(::tamanhoArquivo(vazio.fileName()), qint64(0));

    // A read-only document still has its real size.
    QFile somenteLeitura(pasta + "somente-leitura.txt");
    QVERIFY(somenteLeitura.open(QIODevice::WriteOnly));
    somenteLeitura.write("12345");
    somenteLeitura.close();
    // Permissions are changed only after close, so the write above is not affected, and only the
    // owner's read bit remains.
    QVERIFY(somenteLeitura.setPermissions(QFileDevice::ReadOwner));
    QCOMPARE(::tamanhoArquivo(somenteLeitura.fileName()), qint64(5));
}

void TstTextos::decodificarTexto_data()
{
    // The encoding is carried as an int column and compared as int against the Codificacao value.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("codificacao");

    const QString ola = QStringLiteral("olá “ação”");
    QTest::newRow("UTF-8 sem marca") << ola.toUtf8() << ola << int(Codificacao::Utf8);
    // The byte order mark is removed from the decoded text but recorded in the encoding, which
    // lets the save test write it back.
    QTest::newRow("UTF-8 com marca") << QByteArray("\xEF\xBB\xBF") + ola.toUtf8() << ola
                                     << int(Codificacao::Utf8Bom);
    QTest::newRow("UTF-16 LE com marca")
        << QByteArray("\xFF\xFE" "o\0l\0\xE1\0", 8) << QStringLiteral("olá") << int(Codificacao::Utf16LeBom);
    QTest::newRow("UTF-16 BE com marca")
        << QByteArray("\xFE\xFF" "\0o\0l\0\xE1", 8) << QStringLiteral("olá") << int(Codificacao::Utf16BeBom);
    // These bytes are not valid UTF-8 and carry no mark, and for them the decoder is expected to
    // report Windows-1252.
    QTest::newRow("Windows-1252") << QByteArray("ol\xE1 \x93\x61\xE7\xE3o\x94 \x80")
                                  << QStringLiteral("olá “ação” €") << int(Codificacao::Windows1252);
}

void TstTextos::decodificarTexto()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, texto);
    QFETCH(int, codificacao);
    const TextoDecodificado lido = ::decodificarTexto(bytes);
    QCOMPARE(lido.texto, texto);
    QCOMPARE(int(lido.codificacao), codificacao);
}

void TstTextos::gravarDevolveNaMesmaCodificacao()
{
    const QString caminho = pastaDeTeste() + "codificacao.txt";
    // Windows1252 is left out of the loop because it does not come back unchanged: as the last
    // check shows, it is written as UTF-8.
    for (Codificacao c : {Codificacao::Utf8, Codificacao::Utf8Bom, Codificacao::Utf16LeBom,
                          Codificacao::Utf16BeBom}) {
        QString erro;
        // qPrintable(erro) puts the writer's message into the failure output.
        QVERIFY2(gravarArquivoTexto(caminho, QStringLiteral("ação=1\r\n"), c, erro), qPrintable(erro));
        TextoDecodificado lido;
        QVERIFY(lerArquivoTexto(caminho, lido, erro));
        // The CR LF survives the write and the read, so neither step changes line breaks here.
        QCOMPARE(lido.texto, QStringLiteral("ação=1\r\n"));
        QCOMPARE(int(lido.codificacao), int(c));
    }
    // A file brought from Windows is written back as UTF-8.
    QCOMPARE(codificarTexto(QStringLiteral("é"), Codificacao::Windows1252), QByteArray("\xC3\xA9"));
}

void TstTextos::exeFolderSegueVaspiraHome()
{
    // ExeFolder() must resolve to the test folder, and caminhoNaPasta appends a file name to that
    // same folder.
    QCOMPARE(ExeFolder(), pastaDeTeste());
    QCOMPARE(caminhoNaPasta("banco.db"), pastaDeTeste() + "banco.db");
}

void TstTextos::setPoint_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    // A comma and a semicolon are both accepted as the separator between the two numbers.
    QTest::newRow("vírgula") << "800,600" << true << 800 << 600;
    QTest::newRow("ponto e vírgula") << "120;340" << true << 120 << 340;
    // Only the first semicolon is treated as a separator, so a second one leaves a third part and
    // the text is refused.
    QTest::newRow("só o primeiro ; vira vírgula") << "120;340;5" << false << 0 << 0;
    // Blanks and a sign are accepted before each number, but the next row shows that a blank after
    // a number makes parsing fail.
    QTest::newRow("sinal e brancos à esquerda") << " -5, +7" << true << -5 << 7;
    QTest::newRow("branco à direita") << "5 ,7" << false << 0 << 0;
    QTest::newRow("sem separador") << "800600" << false << 0 << 0;
    QTest::newRow("vazio") << "" << false << 0 << 0;
    QTest::newRow("parte vazia") << "800," << false << 0 << 0;
    QTest::newRow("não é número") << "a,b" << false << 0 << 0;
}

void TstTextos::setPoint()
{
    QFETCH(QString, texto);
    QFETCH(bool, ok);
    QFETCH(int, x);
    QFETCH(int, y);
    int lx = 0;
    int ly = 0;
    // lx and ly are checked only when parsing succeeds, and their values after a failure are not
    // tested.
    QCOMPARE(::setPoint(texto, lx, ly), ok);
    if (ok) {
        QCOMPARE(lx, x);
        QCOMPARE(ly, y);
    }
}

void TstTextos::lerContagem_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("valor");
    QTest::newRow("3") << "3" << 3;
    // Only the leading number is read and the rest is ignored, so "5x" gives 5 and text without a
    // number gives 0.
    QTest::newRow("5x") << "5x" << 5;
    QTest::newRow("abc") << "abc" << 0;
    QTest::newRow("-2") << "-2" << -2;
    // Blanks around the number are accepted.
    QTest::newRow("brancos") << "  7 " << 7;
}

void TstTextos::lerContagem()
{
    QFETCH(QString, texto);
    QFETCH(int, valor);
    QCOMPARE(::lerContagem(texto), valor);
}

// The generated moc file included after this line is needed because the Q_OBJECT class is declared
// in this source file.
VASPIRA_ENGINE_TEST_MAIN(TstTextos)
#include "tst_textos.moc"
