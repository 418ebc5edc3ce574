// Benchmark helper: writes deterministic corpora and times the results merge.
#include "harvest/mesclagem.h"
#include "harvest/textos.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <cstdint>

namespace {

// A small LCG: the same corpora on every machine and every run.
struct Acaso {
    // Fixed starting state: every Acaso yields the same sequence.
    uint64_t s = 0x9E3779B97F4A7C15ull;
    uint32_t proximo()
    {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        // Keeps the top 31 bits of the state, so results lie in 0 to 2^31 - 1.
        return static_cast<uint32_t>(s >> 33);
    }
    // Value in 0 to n - 1; n must be nonzero.
    uint32_t ate(uint32_t n) { return proximo() % n; }
};

const char *const kPalavras[] = {
    "contato", "empresa", "atendimento", "vendas", "produtos", "loja", "cliente", "pedido",
    "entrega", "cidade", "bairro", "rua", "avenida", "telefone", "whatsapp", "horário",
    "segunda", "sexta", "promoção", "serviços", "orçamento", "qualidade", "equipe", "sobre",
};
const char *const kNomes[] = {"ana", "bia", "caio", "davi", "elisa", "fabio", "gabi", "heitor",
                              "iara", "joao", "karen", "lucas", "maria", "nina", "otavio", "paula"};
const char *const kDominios[] = {"gmail.com", "empresa.com.br", "loja.net", "site.org", "uol.com.br",
                                 "hotmail.com", "yahoo.com.br", "consultoria.info"};

QByteArray palavra(Acaso &a)
{
    // std::size gives the array's count, so the index always falls inside the list.
    return kPalavras[a.ate(std::size(kPalavras))];
}

QByteArray email(Acaso &a)
{
    QByteArray e = kNomes[a.ate(std::size(kNomes))];
    if (a.ate(2))
        e += '.' + QByteArray(kNomes[a.ate(std::size(kNomes))]);
    // Number suffix from 0 to 499.
    e += QByteArray::number(a.ate(500));
    e += '@';
    e += kDominios[a.ate(std::size(kDominios))];
    return e;
}

QByteArray telefone(Acaso &a)
{
    // Area code 11 to 98, first part 90000 to 99998, second part 1000 to 9998.
    const QByteArray ddd = QByteArray::number(11 + a.ate(88));
    const QByteArray n1 = QByteArray::number(90000 + a.ate(9999));
    const QByteArray n2 = QByteArray::number(1000 + a.ate(8999));
    // Six writings of a phone chosen evenly; e.g. case 3 runs the parts together as "11901234567",
    // and case 2 drops the first part's leading 9 to leave four digits.
    switch (a.ate(6)) {
    case 0: return "(" + ddd + ") " + n1 + "-" + n2;
    case 1: return "+55 " + ddd + " " + n1 + "-" + n2;
    case 2: return ddd + " " + n1.mid(1) + "-" + n2;
    case 3: return ddd + n1 + n2;
    case 4: return "(0" + ddd + ") " + n1 + "-" + n2;
    default: return "+55 (" + ddd + ") " + n1 + " " + n2;
    }
}

// Contacts in markup: a mailto link with a query, an address between &lt; and &gt; entities, and
// an "@" in an image name that is no address.
QByteArray contatoHtml(Acaso &a)
{
    switch (a.ate(6)) {
    case 0: return "<a href=\"mailto:" + email(a) + "?subject=Contato\">Fale conosco</a>";
    case 1: return "<td>" + email(a) + "&nbsp;</td><td>" + telefone(a) + "</td>";
    case 2: return "<p>E-mail: " + email(a) + " | Fone: " + telefone(a) + "</p>";
    case 3: return "<li>WhatsApp " + telefone(a) + "</li>";
    case 4: return "<span>&lt;" + email(a) + "&gt;</span>";
    default: return "<img src=\"logo@2x.png\"> <div>Tel.: " + telefone(a) + "</div>";
    }
}

// "linhas" ignores tamanho; every other type writes records until tamanho is reached, so with no
// size (0) the file is empty. An unknown type writes one address and one phone per line. Returns
// false only when the file cannot be opened.
bool gerar(const QString &tipo, const QString &caminho, qint64 tamanho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    Acaso a;
    QByteArray bloco;
    qint64 escrito = 0;
    // Writes the buffer out and counts its bytes toward tamanho.
    auto despejar = [&] {
        f.write(bloco);
        escrito += bloco.size();
        bloco.clear();
    };
    if (tipo == u"linhas") {
        // One million short lines, many of them repeats that differ in case only.
        for (int i = 0; i < 1000000; ++i) {
            QByteArray l = QByteArray(kNomes[a.ate(std::size(kNomes))]) + ' '
                           + palavra(a) + ' ' + QByteArray::number(a.ate(40000));
            // About a third of the lines become all upper case; of the rest, a third (2/9 overall)
            // get only a capital first letter.
            if (a.ate(3) == 0)
                l = l.toUpper();
            else if (a.ate(3) == 0)
                l[0] = QChar::toUpper(l[0]);
            bloco += l + '\n';
            // Flushed past 1 MiB so the buffer never holds the whole corpus.
            if (bloco.size() > (1 << 20))
                despejar();
        }
        despejar();
        return true;
    }
    // Checked before each record, so the file can pass tamanho by up to one record.
    while (escrito + bloco.size() < tamanho) {
        if (tipo == u"pagina") {
            // About one contact per 2 KB of markup.
            bloco += "<div class=\"item\"><h3>";
            for (int i = 0; i < 260; ++i) {
                bloco += palavra(a);
                // A paragraph break after every 20th word (i = 19, 39, ...), 13 in all.
                bloco += (i % 20 == 19) ? "</p>\n<p>" : " ";
            }
            bloco += "</h3>" + contatoHtml(a) + "</div>\n";
        } else if (tipo == u"prosa") {
            for (int i = 0; i < 12; ++i)
                bloco += palavra(a) + ' ';
            bloco += '\n';
            // About one contact line per 600 lines of prose.
            if (a.ate(600) == 0)
                bloco += "Contato: " + email(a) + " ou " + telefone(a) + ".\n";
        } else if (tipo == u"contatos") {
            // A contact list: a name, an address and a phone on every line.
            const QByteArray nome = kNomes[a.ate(std::size(kNomes))];
            bloco += "Nome: " + nome + ' ' + palavra(a) + "; E-mail: " + email(a) + "; Fone: " + telefone(a)
                     + "; Cidade: " + palavra(a) + "\n";
        } else if (tipo == u"numeros") {
            // A page source dense in digit runs that are no phones: document
            // numbers, postal codes, prices, dates, times, ids; a phone now and then.
            bloco += "<tr data-id=\"" + QByteArray::number(a.proximo()) + "\"><td>" + QByteArray::number(a.ate(99999))
                     + "." + QByteArray::number(100 + a.ate(899)) + "." + QByteArray::number(100 + a.ate(899)) + "/0001-"
                     + QByteArray::number(10 + a.ate(89)) + "</td><td>CEP " + QByteArray::number(10000 + a.ate(89999))
                     + "-" + QByteArray::number(100 + a.ate(899)) + "</td><td>R$ " + QByteArray::number(a.ate(9999)) + ","
                     + QByteArray::number(10 + a.ate(89)) + "</td><td>2024-0" + QByteArray::number(1 + a.ate(9)) + "-"
                     + QByteArray::number(10 + a.ate(18)) + "T" + QByteArray::number(10 + a.ate(13)) + ":"
                     + QByteArray::number(10 + a.ate(49)) + ":00</td><td>" + QByteArray::number(a.proximo())
                     + QByteArray::number(a.ate(1000)) + "</td>";
            // A phone in about one row of 20.
            if (a.ate(20) == 0)
                bloco += "<td>" + telefone(a) + "</td>";
            bloco += "</tr>\n";
        } else {
            bloco += email(a) + "; " + telefone(a) + "\n";
        }
        if (bloco.size() > (1 << 20))
            despejar();
    }
    despejar();
    return true;
}

} // namespace

// "gerar TIPO ARQUIVO [MB]" writes a corpus of MB mebibytes; "mesclar ARQUIVO" times a merge of
// the file's lines.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args[1] == u"gerar")
        return gerar(args[2], args[3], args.size() > 4 ? args[4].toLongLong() * 1024 * 1024 : 0) ? 0 : 1;
    if (args.size() == 3 && args[1] == u"mesclar") {
        QFile f(args[2]);
        if (!f.open(QIODevice::ReadOnly))
            return 1;
        const QStringList linhas = dividirLinhas(QString::fromUtf8(f.readAll()));
        QElapsedTimer t;
        // Started after reading and splitting, so only the merge is timed.
        t.start();
        // Merged into empty results, so every line of the file goes through the merge.
        const QStringList r = mesclarLinhas({}, linhas, collatorDeResultados());
        // Prints the merged line count and the seconds, e.g. "812345 1.234".
        std::printf("%lld %.3f\n", static_cast<long long>(r.size()), t.elapsed() / 1000.0);
        return 0;
    }
    std::fprintf(stderr, "uso: vaspira-bench gerar (pagina|prosa|denso|contatos|numeros|linhas) ARQUIVO [MB]\n"
                         "     vaspira-bench mesclar ARQUIVO\n");
    return 2;
}
