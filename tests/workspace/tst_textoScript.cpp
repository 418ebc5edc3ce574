/*
 * Table-driven tests of the functions that turn a script's key=value text into fields and back,
 * with no window involved. textoDoScript builds or updates the text from a CamposScript and a
 * display scale, and camposDoScript reads the fields for a scale back out. mesmoNome compares
 * names ignoring case. textoDoBackup writes the name line into a backup text, and
 * nomeDoArquivoDeScript must read the same name back from it.
 */
#include "support/ambiente.h"
#include "workspace/textoScript.h"

#include <QtTest>

// The rules of a script's text, without any window.
class TstTextoScript : public QObject
{
    Q_OBJECT

private slots:
    void salvar_data();
    void salvar();
    void carregar_data();
    void carregar();
    void nomes_data();
    void nomes();
    void backup_data();
    void backup();
};

// Registering CamposScript as a metatype lets it be a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(CamposScript)

namespace {

// Sets only four fields; the expected texts show that every field left at its default produces no
// line.
CamposScript soEndereco(const QString &url)
{
    CamposScript c;
    c.url = url;
    c.tamanhoNavegador = QStringLiteral("800,600");
    c.itemExtrair = QStringLiteral("telefones");
    c.metodo = QStringLiteral("texto");
    return c;
}

} // namespace

void TstTextoScript::salvar_data()
{
    QTest::addColumn<QString>("configAtual");
    QTest::addColumn<CamposScript>("campos");
    QTest::addColumn<QString>("escala");
    QTest::addColumn<QString>("esperado");

    // An empty configAtual means a new script: the keys come out in a fixed order, joined by CR
    // LF, with no line break after the last.
    QTest::newRow("novo só com o endereço: quatro linhas em ordem")
        << QString() << soEndereco(QStringLiteral("https://loja.com.br")) << "100"
        << "url=https://loja.com.br\r\ntamanho_navegador=800,600\r\nitem_extrair=telefones\r\nmetodo=texto";

    CamposScript todos = soEndereco(QStringLiteral("a.com"));
    todos.itemExtrair = QStringLiteral("textoentre");
    todos.contendo = QStringLiteral("Fone:");
    todos.entre1 = QStringLiteral("<b>");
    todos.entre2 = QStringLiteral("</b>");
    todos.metodo = QStringLiteral("fonte");
    todos.pontoClique = QStringLiteral("640,480");
    todos.cliqueVezes = QStringLiteral("2");
    todos.repetir = QStringLiteral("3");
    todos.descricao = QStringLiteral("Lojas = todas");
    // At scale 125 the point key becomes ponto_clique125, and a value that itself contains " = "
    // is written whole.
    QTest::newRow("novo com tudo: a ordem das chaves")
        << QString() << todos << "125"
        << "url=a.com\r\ntamanho_navegador=800,600\r\nitem_extrair=textoentre\r\ncontendo=Fone:\r\n"
           "entre1=<b>\r\nentre2=</b>\r\nmetodo=fonte\r\nponto_clique125=640,480\r\nclique_vezes=2\r\n"
           "repetir=3\r\ndescricao=Lojas = todas";

    // Saved at 100 % with a point, loaded at 125 % (empty point), saved
    // again: the 100 % line stays and an empty 125 % one is not written.
    const QString a100 = QStringLiteral("url=a.com\r\nponto_clique=640,480\r\nrepetir=2");
    CamposScript em125 = soEndereco(QStringLiteral("a.com"));
    em125.repetir = QStringLiteral("2");
    // The three a100 lines keep their place and values; the missing keys are appended after them.
    QTest::newRow("outra escala sem ponto guarda o ponto de 100")
        << a100 << em125 << "125"
        << "url=a.com\r\nponto_clique=640,480\r\nrepetir=2\r\ntamanho_navegador=800,600\r\n"
           "item_extrair=telefones\r\nmetodo=texto";
    CamposScript comPonto = em125;
    comPonto.pontoClique = QStringLiteral("800,600");
    // The 125 point is appended under its own key while ponto_clique for 100 stays, so a script
    // keeps one point per scale.
    QTest::newRow("outra escala com ponto: as duas linhas")
        << a100 << comPonto << "125"
        << "url=a.com\r\nponto_clique=640,480\r\nrepetir=2\r\ntamanho_navegador=800,600\r\n"
           "item_extrair=telefones\r\nmetodo=texto\r\nponto_clique125=800,600";

    // An update keeps the old order, replaces lines where they stand,
    // removes the keys of empty fields and keeps keys no field covers.
    const QString antigo = QStringLiteral("nome=Loja\r\nmetodo=texto\r\nURL=velho.com\r\ndescricao=x\r\nextra=1");
    // Traced: URL=velho.com is found despite its case and becomes url=novo.com in the same place,
    // descricao=x goes because the field is empty, nome and extra are kept, and the keys not
    // already present are appended.
    QTest::newRow("atualizado: ordem antiga, chave de outra caixa, vazios saem")
        << antigo << soEndereco(QStringLiteral("novo.com")) << "100"
        << "nome=Loja\r\nmetodo=texto\r\nurl=novo.com\r\nextra=1\r\ntamanho_navegador=800,600\r\n"
           "item_extrair=telefones";
    QTest::newRow("texto aparado, linha repetida: só a primeira muda")
        << "\r\n url=a\r\nurl=b\r\n\r\n" << soEndereco(QStringLiteral("c")) << "100"
        << "url=a\r\nurl=c\r\n\r\ntamanho_navegador=800,600\r\nitem_extrair=telefones\r\nmetodo=texto";
}

void TstTextoScript::salvar()
{
    QFETCH(QString, configAtual);
    QFETCH(CamposScript, campos);
    QFETCH(QString, escala);
    QFETCH(QString, esperado);
    // Each row checks the exact text, including the CR LF separators and the key order.
    QCOMPARE(textoDoScript(configAtual, campos, escala), esperado);
}

void TstTextoScript::carregar_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("escala");
    QTest::addColumn<QString>("ponto");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("descricao");

    // Key names are matched ignoring case, so PONTO_CLIQUE125 is read at scale 125, and the value
    // starts after the first '=', so descricao=a=b gives "a=b".
    const QString t = QStringLiteral("ponto_clique=640,480\r\nPONTO_CLIQUE125=1,2\r\nitem_extrair=Emails\r\n"
                                     "descricao=a=b");
    QTest::newRow("100 lê ponto_clique") << t << "100" << "640,480" << "Emails" << "a=b";
    QTest::newRow("125 lê a sua chave, em outra caixa") << t << "125" << "1,2" << "Emails" << "a=b";
    // With no key for scale 150 the point is empty; ponto_clique for 100 is not used in its place.
    QTest::newRow("150 sem chave: vazio")
        << QStringLiteral("ponto_clique=640,480") << "150" << "" << "" << "";
    // A lone CR and a lone LF each end a line, so all three keys are found.
    QTest::newRow("quebras soltas") << QStringLiteral("item_extrair=texto\rdescricao=d\nponto_clique=3,4")
                                    << "100" << "3,4" << "texto" << "d";
}

void TstTextoScript::carregar()
{
    QFETCH(QString, texto);
    QFETCH(QString, escala);
    const CamposScript c = camposDoScript(texto, escala);
    // The point is taken from the key for the given scale only.
    QTEST(c.pontoClique, "ponto");
    // The value as written: choosing a radio button by it is exact.
    QTEST(c.itemExtrair, "item");
    QTEST(c.descricao, "descricao");
}

void TstTextoScript::nomes_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("igual");
    // Full case folding: ß matches SS and the final sigma ς matches σ, while accents and trailing
    // spaces still make names differ.
    QTest::newRow("ASCII") << "Loja" << "LOJA" << true;
    QTest::newRow("acentos") << "Água" << "ÁGUA" << true;
    QTest::newRow("cedilha") << "Preço" << "PREÇO" << true;
    QTest::newRow("ß dobrado") << "Straße" << "STRASSE" << true;
    QTest::newRow("sigma final") << "ΟΔΟΣ" << "οδος" << true;
    QTest::newRow("acento distingue") << "Agua" << "Água" << false;
    QTest::newRow("espaço distingue") << "Loja " << "Loja" << false;
}

void TstTextoScript::nomes()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QTEST(mesmoNome(a, b), "igual");
}

void TstTextoScript::backup_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("esperado");
    // The name line is appended last, and every line, the last one included, ends in CR LF.
    QTest::newRow("nome no fim, CR LF em todas")
        << "url=a.com\r\nrepetir=2" << "Loja" << "url=a.com\r\nrepetir=2\r\nnome=Loja\r\n";
    // The existing NOME= line is found despite its case and rewritten in place with a lowercase
    // key; quotes in the name are kept as they are.
    QTest::newRow("nome trocado onde está")
        << "NOME=velho\r\nurl=a.com" << "Loja \"1\"" << "nome=Loja \"1\"\r\nurl=a.com\r\n";
}

void TstTextoScript::backup()
{
    QFETCH(QString, texto);
    QFETCH(QString, nome);
    QFETCH(QString, esperado);
    const QString arquivo = textoDoBackup(texto, nome);
    QCOMPARE(arquivo, esperado);
    // Reading the name back from the written backup must give the same name, so the two functions
    // have to agree on the format.
    QCOMPARE(nomeDoArquivoDeScript(arquivo), nome);
}

VASPIRA_ENGINE_TEST_MAIN(TstTextoScript)
#include "tst_textoScript.moc"
