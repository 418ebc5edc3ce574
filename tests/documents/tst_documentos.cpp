/*
 * Tests the document layer with no window. It covers the pure functions tipoDoArquivo and
 * textoDoTamanho, then adivinharCodificacao and lerArquivo on bytes written to the shared test
 * folder, and colherDoArquivo for each Colheita kind. Data functions write their fixture files
 * before any row runs, and each test reads them back by path. A RelatorDeVarredura carries the
 * callbacks through which a harvest reports status lines and messages and asks whether to stop;
 * tests fill only the callbacks they check and pass {} elsewhere. Failure shows in the bool result
 * and in the reason left in erro.
 */
#include "documents/colheitaDeArquivos.h"
#include "harvest/listaResultados.h"
#include "harvest/padroes.h"
#include "support/ambiente.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QtTest>

#include <unistd.h>

// Reading and harvesting one file of the document wizard, without a window.
class TstDocumentos : public QObject
{
    Q_OBJECT

private slots:
    void tipoPelaExtensao_data();
    void tipoPelaExtensao();
    void textoDoTamanho_data();
    void textoDoTamanho();
    void codificacaoELeitura_data();
    void codificacaoELeitura();
    void arquivoQueNaoSeLe_data();
    void arquivoQueNaoSeLe();
    void colheitaPorTipo_data();
    void colheitaPorTipo();
    void documentoIlegivelNaoDeixaNada();
    void pararDentroDeArquivoLongo_data();
    void pararDentroDeArquivoLongo();

};

// Each row maps a path to the kind expected, stored as int. Extensions match regardless of case.
// Any other extension, or none at all, falls back to text, as .csv, .htm and a bare name show.
void TstDocumentos::tipoPelaExtensao_data()
{
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<int>("tipo");
    const int texto = int(TipoDeArquivo::Texto);
    const int planilha = int(TipoDeArquivo::Planilha);
    const int documento = int(TipoDeArquivo::Documento);
    QTest::newRow(".xls") << "/d/a.xls" << planilha;
    QTest::newRow(".xlsx em maiúsculas") << "/d/A.XLSX" << planilha;
    QTest::newRow(".xlsm") << "/d/a.xlsm" << planilha;
    QTest::newRow(".ods") << "/d/a.ods" << planilha;
    QTest::newRow(".doc") << "/d/a.doc" << documento;
    QTest::newRow(".docx") << "/d/a.docx" << documento;
    QTest::newRow(".odt") << "/d/a.odt" << documento;
    QTest::newRow(".pdf") << "/d/a.pdf" << int(TipoDeArquivo::Pdf);
    QTest::newRow(".csv") << "/d/a.csv" << texto;
    QTest::newRow(".htm") << "/d/a.htm" << texto;
    QTest::newRow("sem extensão") << "/d/contatos" << texto;
    // Only the name's own extension counts.
    QTest::newRow("pasta com .docs no nome") << "/d/relatorios.docs/a.txt" << texto;
    // A folder whose name ends in a known extension must not change the kind of the file inside
    // it.
    QTest::newRow("pasta com .xls no nome") << "/d/planilhas.xls/a.csv" << texto;
    // Only the last suffix decides, so contatos.xlsx.txt is text, and so is a copy ending .bak.
    QTest::newRow(".xlsx antes de .txt") << "/d/contatos.xlsx.txt" << texto;
    QTest::newRow(".xlsx.bak") << "/d/contatos.xlsx.bak" << texto;
}

void TstDocumentos::tipoPelaExtensao()
{
    QFETCH(QString, caminho);
    QFETCH(int, tipo);
    QCOMPARE(int(tipoDoArquivo(caminho)), tipo);
}

// Sizes are whole kilobytes of 1000 bytes, with the fraction cut off, never below 1 and never
// grouped. For example, 2500 gives 2 KB and 12345678 gives 12345 KB, while 0, 999 and the
// unreadable -1 all give 1 KB.
void TstDocumentos::textoDoTamanho_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("texto");
    QTest::newRow("vazio") << qint64(0) << "1 KB";
    QTest::newRow("999 bytes") << qint64(999) << "1 KB";
    QTest::newRow("1000 bytes") << qint64(1000) << "1 KB";
    QTest::newRow("2500 bytes, resto cortado") << qint64(2500) << "2 KB";
    QTest::newRow("tamanho ilegível") << qint64(-1) << "1 KB";
    QTest::newRow("sem separador de milhar") << qint64(12345678) << "12345 KB";
}

void TstDocumentos::textoDoTamanho()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, texto);
    // The global scope operator reaches the free function, which the slot of the same name would
    // otherwise hide.
    QCOMPARE(::textoDoTamanho(bytes), texto);
}

// Each row gives raw file bytes, the encoding name the guess must report and the text the reading
// must return. Every line comes back ending in CR LF, and a final break is added when missing, so
// a@b reads as a@b plus CR LF; an empty file stays empty.
void TstDocumentos::codificacaoELeitura_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("codificacao");
    QTest::addColumn<QString>("texto");
    QTest::newRow("UTF-16 LE com marca") << QByteArray("\xFF\xFE" "A\0\xE7\0\n\0", 8) << "UTF-16LE"
                                         << QStringLiteral("A\u00E7\r\n");
    QTest::newRow("UTF-16 BE com marca") << QByteArray("\xFE\xFF\0A\0\xE7\0\n", 8) << "UTF-16BE"
                                         << QStringLiteral("A\u00E7\r\n");
    // The mark is dropped from the text but still decides the encoding.
    QTest::newRow("UTF-8 com marca, marca fora do texto") << QByteArray("\xEF\xBB\xBFJos\xC3\xA9") << "UTF-8"
                                                          << QStringLiteral("Jos\u00E9\r\n");
    // Only the first mark is taken off; a second U+FEFF right after it is kept as a character.
    QTest::newRow("U+FEFF depois da marca é texto") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx") << "UTF-8"
                                                    << QStringLiteral("\uFEFFx\r\n");
    QTest::newRow("UTF-8 sem marca") << QByteArray("Jos\xC3\xA9") << "UTF-8" << QStringLiteral("Jos\u00E9\r\n");
    // Bytes that are not valid UTF-8 make the guess fall back to Windows-1252, and each high byte
    // then reads as its own character.
    QTest::newRow("Windows-1252 sem marca") << QByteArray("Jos\xE9 \x80 \x93") << "Windows-1252"
                                            << QStringLiteral("Jos\u00E9 \u20AC \u201C\r\n");
    // The guess looks at the first 64 KiB; the reading still never replaces
    // a character when a byte further on is not UTF-8.
    QTest::newRow("Windows-1252 no último byte") << QByteArray("Jos\xE9") << "Windows-1252"
                                                 << QStringLiteral("Jos\u00E9\r\n");
    // With 70000 bytes the odd byte lies past the 65536 bytes the guess looks at, so the guess
    // says UTF-8, yet the text still holds the accented letter rather than a replacement
    // character.
    QTest::newRow("Windows-1252 depois de 64 KiB") << QByteArray(70000, 'a') + "\xE9" << "UTF-8"
                                                   << QString(70000, u'a') + QStringLiteral("\u00E9\r\n");
    QTest::newRow("3 bytes") << QByteArray("a@b") << "UTF-8" << "a@b\r\n";
    QTest::newRow("vazio") << QByteArray() << "UTF-8" << "";
    QTest::newRow("só uma quebra") << QByteArray("\n") << "UTF-8" << "\r\n";
    QTest::newRow("LF") << QByteArray("a\nb\n") << "UTF-8" << "a\r\nb\r\n";
    QTest::newRow("CR") << QByteArray("a\rb\r") << "UTF-8" << "a\r\nb\r\n";
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << "UTF-8" << "a\r\nb\r\n";
    // A lone CR, a lone LF and CR LF each count as one break, so these bytes give four lines: a,
    // an empty one, b and c.
    QTest::newRow("misturadas e linha vazia") << QByteArray("a\r\n\rb\nc") << "UTF-8" << "a\r\n\r\nb\r\nc\r\n";
}

void TstDocumentos::codificacaoELeitura()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, codificacao);
    QFETCH(QString, texto);
    // Every row writes under the same name and reads that path back.
    const QString caminho = gravarNaPastaDeTeste(QStringLiteral("codificado.txt"), bytes);
    QCOMPARE(adivinharCodificacao(caminho), codificacao);
    QString lido;
    QString erro;
    // Starts as true, so the check below proves that lerArquivo sets it to false when no stop was
    // asked.
    bool parou = true;
    QVERIFY2(lerArquivo(caminho, lido, erro, {}, &parou), qPrintable(erro));
    QCOMPARE(lido, texto);
    QVERIFY(!parou);
    // A replacement character is allowed only where the expected text has one, which no row does,
    // so no byte may be lost in decoding.
    QVERIFY(!lido.contains(QChar::ReplacementCharacter) || texto.contains(QChar::ReplacementCharacter));
}

// Each row names a path lerArquivo cannot read and the exact reason it must give: a missing file,
// a folder and a device node.
void TstDocumentos::arquivoQueNaoSeLe_data()
{
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<QString>("motivo");
    // The folder is made here, before the rows, so its path exists by the time the test reads it.
    QDir().mkpath(pastaDeTeste() + QStringLiteral("pasta.txt"));
    QTest::newRow("ausente") << pastaDeTeste() + "nao-existe.txt" << "o arquivo não existe";
    QTest::newRow("pasta com nome de arquivo") << pastaDeTeste() + "pasta.txt" << "o caminho é uma pasta";
    QTest::newRow("dispositivo") << "/dev/null" << "não é um arquivo comum";
}

void TstDocumentos::arquivoQueNaoSeLe()
{
    QFETCH(QString, caminho);
    QFETCH(QString, motivo);
    QString texto;
    QString erro;
    QVERIFY(!lerArquivo(caminho, texto, erro));
    QCOMPARE(erro, motivo);
    // Every harvest kind must fail on the same path with the same reason as lerArquivo. erro is
    // cleared first so that a stale reason cannot pass the check.
    for (Colheita tipo : {Colheita::Emails, Colheita::Telefones, Colheita::Contendo, Colheita::Entre}) {
        ListaResultados lista;
        erro.clear();
        QVERIFY(!colherDoArquivo(caminho, tipo, "a", "b", lista, {}, erro));
        QCOMPARE(erro, motivo);
    }
}

// One file, written once for all rows, mixes CR LF, a bare LF and a bare CR, and holds the same
// address in two cases. Results are compared sorted, and the status lines must name the file
// without its folder.
void TstDocumentos::colheitaPorTipo_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("valor1");
    QTest::addColumn<QString>("valor2");
    QTest::addColumn<QStringList>("esperado");
    QTest::addColumn<QStringList>("status");
    const QByteArray conteudo = "Nome: Ana; ana@x.com\r\nNome: Bia; Fone: (11) 91111-2222\nANA@X.com\r"
                                "Nome: Cid;\r\n";
    // Although it is saved inside relatorios.docs and named contatos.xlsx.txt, it must still be
    // harvested as text.
    gravarNaPastaDeTeste(QStringLiteral("relatorios.docs/contatos.xlsx.txt"), conteudo);
    const QString nome = QStringLiteral("relatorios.docs/contatos.xlsx.txt");
    const QString abrindo = QStringLiteral("Abrindo o arquivo contatos.xlsx.txt...");
    QTest::newRow("e-mails, lidos linha a linha")
        << nome << int(Colheita::Emails) << "" << "" << QStringList{"ana@x.com"}
        << QStringList{abrindo, "Extraindo emails de: contatos.xlsx.txt..."};
    QTest::newRow("telefones, lidos linha a linha")
        << nome << int(Colheita::Telefones) << "" << "" << QStringList{"(11) 91111-2222"}
        << QStringList{abrindo, "Extraindo telefones de: contatos.xlsx.txt..."};
    QTest::newRow("textos contendo") << nome << int(Colheita::Contendo) << "Nome: " << ""
                                     << QStringList{"Ana", "Bia", "Cid"}
                                     << QStringList{abrindo, "Extraindo textos contendo: \"Nome: \""};
    QTest::newRow("palavra-chave vazia") << nome << int(Colheita::Contendo) << "" << "" << QStringList()
                                         << QStringList{abrindo, "Extraindo textos contendo: \"\""};
    // The markers match regardless of case, since nome: finds Nome:, and the space after the
    // marker is trimmed from each piece.
    QTest::newRow("texto entre marcadores") << nome << int(Colheita::Entre) << "nome:" << ";"
                                            << QStringList{"Ana", "Bia", "Cid"}
                                            << QStringList{abrindo, "Localizando textos entre \"nome:\" e \";\""};
    // A piece that spans lines keeps the CR LF that ends every line read.
    QTest::newRow("entre, através das linhas")
        << nome << int(Colheita::Entre) << "Bia;" << "Cid" << QStringList{"Fone: (11) 91111-2222\r\nANA@X.com\r\nNome:"}
        << QStringList{abrindo, "Localizando textos entre \"Bia;\" e \"Cid\""};
    // A file shorter than 4 bytes is still read. It is written after its row is added, which works
    // because the data function ends before any row runs.
    QTest::newRow("arquivo de menos de 4 bytes") << QStringLiteral("curto.txt") << int(Colheita::Contendo) << "a"
                                                 << "" << QStringList{"abc"}
                                                 << QStringList{"Abrindo o arquivo curto.txt...",
                                                                "Extraindo textos contendo: \"a\""};
    gravarNaPastaDeTeste(QStringLiteral("curto.txt"), "abc");
    QTest::newRow("arquivo vazio") << QStringLiteral("vazio.txt") << int(Colheita::Emails) << "" << ""
                                   << QStringList()
                                   << QStringList{"Abrindo o arquivo vazio.txt...", "Extraindo emails de: vazio.txt..."};
    gravarNaPastaDeTeste(QStringLiteral("vazio.txt"), "");
}

// The status callback gathers each line the harvest reports, in order: first the open, then the
// kind-specific start.
void TstDocumentos::colheitaPorTipo()
{
    QFETCH(QString, nome);
    QFETCH(int, tipo);
    QFETCH(QString, valor1);
    QFETCH(QString, valor2);
    QFETCH(QStringList, esperado);
    QFETCH(QStringList, status);
    ListaResultados lista;
    QStringList vistos;
    RelatorDeVarredura r;
    r.status = [&](const QString &s) { vistos << s; };
    QString erro;
    QVERIFY2(colherDoArquivo(pastaDeTeste() + nome, Colheita(tipo), valor1, valor2, lista, r, erro), qPrintable(erro));
    QCOMPARE(lista.ordenadas(), esperado);
    QCOMPARE(vistos, status);
}

void TstDocumentos::documentoIlegivelNaoDeixaNada()
{
    // A file that only looks like its kind is reported, never read as empty.
    ListaResultados lista;
    // A result already in the list shows that a failed harvest neither adds to the list nor clears
    // it.
    lista.adicionar(QStringLiteral("de antes"));
    for (const char *nome : {"a.xlsx", "b.docx", "c.pdf", "d.ods", "e.odt"}) {
        // Every office kind gets the same few bytes, which are not a valid file of that kind even
        // though an address sits in them.
        const QString caminho = gravarNaPastaDeTeste(QString::fromLatin1(nome), "PK\x03\x04 ana@x.com");
        QString erro;
        QVERIFY(!colherDoArquivo(caminho, Colheita::Emails, {}, {}, lista, {}, erro));
        QCOMPARE(erro, QStringLiteral("arquivo danificado"));
        QString texto;
        // lerTextoDoArquivo fails as well and leaves texto empty, so no caller can take the file
        // for an empty one.
        QVERIFY(!lerTextoDoArquivo(caminho, {}, texto, erro));
        QVERIFY(texto.isEmpty());
    }
    QCOMPARE(lista.ordenadas(), QStringList{"de antes"});
}

// Emails and phones report the stop with one message, and the two text searches with another.
void TstDocumentos::pararDentroDeArquivoLongo_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("e-mails") << int(Colheita::Emails) << "Processamento cancelado por sua solicitação";
    QTest::newRow("telefones") << int(Colheita::Telefones) << "Processamento cancelado por sua solicitação";
    QTest::newRow("textos contendo") << int(Colheita::Contendo) << "Interrompido por sua solicitação";
    QTest::newRow("texto entre") << int(Colheita::Entre) << "Interrompido por sua solicitação";
}

void TstDocumentos::pararDentroDeArquivoLongo()
{
    QFETCH(int, tipo);
    QFETCH(QString, mensagem);
    const QString caminho = pastaDeTeste() + QStringLiteral("longo.txt");
    // The 300000-line file is built only when missing, so later rows reuse it. Each line holds an
    // address, a phone, an @ and a closing >, so every kind finds results early.
    if (!QFile::exists(caminho)) {
        QByteArray bytes;
        for (int i = 0; i < 300000; ++i)
            bytes += QByteArray("n") + QByteArray::number(i) + "@x.com 11 9" + QByteArray::number(1000000 + i)
                     + "-2222 <" + QByteArray::number(i) + ">\n";
        gravarNaPastaDeTeste(QStringLiteral("longo.txt"), bytes);
    }
    // The stop is asked for after the first results: the file is left at once.
    ListaResultados lista;
    QStringList informados;
    RelatorDeVarredura r;
    int perguntas = 0;
    // Answers true only once results exist, and counts each true answer; the check at the end
    // expects exactly one.
    r.parar = [&] { return lista.tamanho() > 0 && ++perguntas > 0; };
    r.informar = [&](const QString &s) { informados << s; };
    QString erro;
    // The harvest returns true even when stopped; the stop shows only in the single message and
    // the short list.
    QVERIFY(colherDoArquivo(caminho, Colheita(tipo), QStringLiteral("@"), QStringLiteral(">"), lista,
                            r, erro));
    QCOMPARE(informados, QStringList{mensagem});
    // Fewer than 300000 results proves that the scan left the file before its end.
    QVERIFY2(lista.tamanho() > 0 && lista.tamanho() < 300000, qPrintable(QString::number(lista.tamanho())));
    // Asked once when it was set, not again and again to the end.
    QCOMPARE(perguntas, 1);
}

VASPIRA_ENGINE_TEST_MAIN(TstDocumentos)
#include "tst_documentos.moc"
