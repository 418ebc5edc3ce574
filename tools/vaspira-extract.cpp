// vaspira-extract: the harvesting engine from a terminal.
#include "harvest/colheita.h"
#include "harvest/emails.h"
#include "harvest/telefones.h"
#include "harvest/listaResultados.h"
#include "harvest/mesclagem.h"
#include "harvest/padroes.h"
#include "harvest/palavras.h"
#include "harvest/textos.h"
#include "harvest/varreduraDeArquivo.h"
#include "documents/colheitaDeArquivos.h"
#include "storage/arquivoTexto.h"
#include "app/versao.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringEncoder>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

namespace {

const char *const kAjuda = R"(Uso:
  vaspira-extract emails [--raw] [ARQUIVO...]
  vaspira-extract telefones [--raw] [ARQUIVO...]
  vaspira-extract contendo TEXTO [--raw] [ARQUIVO...]
  vaspira-extract entre INICIO FIM [--raw] [ARQUIVO...]
  vaspira-extract arquivos (--emails | --telefones | --contendo TEXTO | --entre INICIO FIM)
                           [-o SAIDA] ARQUIVO...
  vaspira-extract texto ARQUIVO...

Modos de texto (como a extração "Colando"):
  emails      endereços de e-mail
  telefones   telefones brasileiros, no formato (11) 91111-2222
  contendo    as palavras que vêm depois de TEXTO
  entre       cada trecho entre INICIO e FIM

  Cada ARQUIVO (ou a entrada padrão, sem arquivos ou com "-") é lido como um
  texto: a marca de ordem de bytes decide a codificação; sem ela, UTF-8 quando
  válido, senão Windows-1252. Sem --raw, os resultados de todas as entradas são
  juntados, ordenados e sem repetições (maiúsculas e minúsculas contam como
  iguais). Com --raw, cada entrada sai como a extração a devolve (emails --raw
  mantém as repetições).

Modo arquivos (como a extração "De arquivos"):
  Lê cada ARQUIVO em ordem, adivinhando sua codificação. E-mails e telefones
  são buscados pelos padrões de documentos, uma linha por vez, sem carregar o
  arquivo inteiro; --contendo e --entre leem o texto e o varrem. O resultado é
  uma lista ordenada e sem repetições, impressa ou gravada em SAIDA (-o).
  O tipo de cada arquivo vem da extensão do nome: planilhas (.xls, .xlsx,
  .xlsm, .ods), documentos (.doc, .docx, .odt), PDF (.pdf) ou texto.

Modo texto:
  Imprime o texto que a extração "De arquivos" lê de cada ARQUIVO: de um
  arquivo de texto, cada linha seguida de CR LF; de um documento, o texto que
  o seu leitor dá (de um documento que falha no meio, o que foi lido antes da
  falha, que é informada).

Saída em UTF-8, uma linha por resultado.
Código de saída: 0 concluído (também sem resultados), 1 alguma entrada não
pôde ser lida, 2 uso incorreto.
)";

bool terminal()
{
    return isatty(fileno(stderr)) != 0;
}

void erro(const QString &mensagem)
{
    std::fputs(mensagem.toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
}

// A file that cannot be read is named with the reason; the others go on.
void naoLido(const QString &nome, const QString &motivo)
{
    erro(QStringLiteral("vaspira-extract: não foi possível ler \"%1\": %2").arg(nome, motivo));
}

int usoIncorreto(const QString &mensagem)
{
    erro(QStringLiteral("vaspira-extract: ") + mensagem);
    erro(QStringLiteral("Use \"vaspira-extract --help\" para ver como usar."));
    return 2;
}

void escrever(const QStringList &linhas, std::FILE *saida)
{
    // One buffer, encoded into in place: a conversion per line would cost
    // more than the whole merge on a large harvest.
    QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    QByteArray bytes(1 << 20, Qt::Uninitialized);
    qsizetype usado = 0;
    for (const QString &l : linhas) {
        const qsizetype maximo = utf8.requiredSpace(l.size()) + 1;
        if (usado + maximo > bytes.size()) {
            std::fwrite(bytes.constData(), 1, usado, saida);
            usado = 0;
            if (maximo > bytes.size())
                bytes.resize(maximo);
        }
        char *fim = utf8.appendToBuffer(bytes.data() + usado, l);
        *fim++ = '\n';
        usado = fim - bytes.constData();
    }
    std::fwrite(bytes.constData(), 1, usado, saida);
}

// The whole input as text, as pasted into the workspace: its line breaks
// become the text box's own.
bool lerTexto(const QString &nome, QString &texto)
{
    QString falha;
    if (nome == u"-") {
        QFile entrada;
        if (!entrada.open(stdin, QIODevice::ReadOnly)) {
            falha = entrada.errorString();
        } else {
            texto = decodificarTexto(entrada.readAll()).texto;
            if (entrada.error() != QFileDevice::NoError)
                falha = entrada.errorString();
        }
    } else {
        TextoDecodificado lido;
        if (lerArquivoTextoEmPartes(nome, lido, falha))
            texto = std::move(lido.texto);
    }
    if (!falha.isEmpty()) {
        naoLido(nome, falha);
        return false;
    }
    normalizarQuebras(texto);
    return true;
}

// Lines of UTF-8, each ended by a line feed, in one buffer: the output held
// back until a whole file proved to be UTF-8, and every input's results
// before they are merged. It may grow to many megabytes.
class LinhasUtf8
{
public:
    LinhasUtf8() = default;
    LinhasUtf8(const LinhasUtf8 &) = delete;
    LinhasUtf8 &operator=(const LinhasUtf8 &) = delete;
    ~LinhasUtf8()
    {
        if (mDados)
            munmap(mDados, mCapacidade);
    }

    void acrescentar(QByteArrayView linha)
    {
        const size_t n = static_cast<size_t>(linha.size()) + 1;
        reservar(n);
        if (n > 1)
            std::memcpy(mDados + mTamanho, linha.data(), n - 1);
        mDados[mTamanho + n - 1] = '\n';
        mTamanho += n;
    }

    void acrescentar(const LinhasUtf8 &outras)
    {
        if (outras.mTamanho == 0)
            return;
        reservar(outras.mTamanho);
        std::memcpy(mDados + mTamanho, outras.mDados, outras.mTamanho);
        mTamanho += outras.mTamanho;
    }

    // The lines of a harvest's result, as the results list splits them.
    void acrescentarResultado(QString resultado)
    {
        substituirSurrogatosSoltos(resultado);
        for (const QString &l : dividirLinhas(resultado))
            acrescentar(l.toUtf8());
    }

    void escreverEm(std::FILE *saida) const
    {
        if (mTamanho)
            std::fwrite(mDados, 1, mTamanho, saida);
    }

    // Views into the buffer, valid while nothing is added.
    std::vector<QByteArrayView> linhas() const
    {
        std::vector<QByteArrayView> vistas;
        size_t ini = 0;
        while (ini < mTamanho) {
            const auto *fim = static_cast<const char *>(std::memchr(mDados + ini, '\n', mTamanho - ini));
            const size_t f = static_cast<size_t>(fim - mDados);
            vistas.emplace_back(mDados + ini, static_cast<qsizetype>(f - ini));
            ini = f + 1;
        }
        return vistas;
    }

private:
    void reservar(size_t mais)
    {
        if (mTamanho + mais <= mCapacidade)
            return;
        const size_t nova = emPaginasGrandes(qMax(mTamanho + mais, 2 * mCapacidade));
        mDados = memoriaGrande(mDados, mCapacidade, nova);
        mCapacidade = nova;
    }

    char *mDados = nullptr;
    size_t mTamanho = 0;
    size_t mCapacidade = 0;
};

// Writes the lines of `ordem`, each followed by a line feed.
void escrever(const std::vector<QByteArrayView> &linhas, const std::vector<size_t> &ordem, std::FILE *saida)
{
    QByteArray bytes;
    bytes.reserve(1 << 20);
    for (size_t i : ordem) {
        bytes += linhas[i];
        bytes += '\n';
        if (bytes.size() > (1 << 20) - 4096) {
            std::fwrite(bytes.constData(), 1, bytes.size(), saida);
            bytes.resize(0);
        }
    }
    std::fwrite(bytes.constData(), 1, bytes.size(), saida);
}

// E-mails and phones of a UTF-8 file are scanned straight from its bytes:
// decoding a large page whole would take longer than the scan itself. A
// large file is split in two, each half read and scanned on its own thread.
// With `bruto` the lines are written as they come; otherwise they are added
// to `linhas`. False when the file is no UTF-8 file to scan so.
bool colherDosBytes(Colheita tipo, const QString &nome, bool bruto, LinhasUtf8 &linhas)
{
    if (nome == u"-" || (tipo != Colheita::Emails && tipo != Colheita::Telefones))
        return false;
    QFile arquivo(nome);
    if (!arquivo.open(QIODevice::ReadOnly) || arquivo.size() == 0)
        return false;
    const qint64 n = arquivo.size();
    LeitorDeBytes leitores[2] = {{arquivo.handle(), n}, {arquivo.handle(), n}};
    QByteArrayView inicio;
    if (!leitores[0].ler(0, 4, inicio) || marcaDeOrdem(inicio))
        return false;
    const bool emails = tipo == Colheita::Emails;

    const qint64 corte = pontoDeCorte(leitores[0], n, emails);
    if (corte < 0)
        return false;
    if (!emails) {
        ColetaDeTelefones coletas[2];
        if (!emDuasMetades(corte, n, [&](qint64 de, qint64 ate) {
                const int metade = de == 0 ? 0 : 1;
                return telefonesDaMetade(leitores[metade], de, ate, coletas[metade]);
            }))
            return false;
        const QByteArray todos = coletas[0].linhasJuntasCom(coletas[1]);
        if (bruto) {
            std::fwrite(todos.constData(), 1, todos.size(), stdout);
        } else {
            for (qsizetype ini = 0; ini < todos.size();) {
                const qsizetype fim = todos.indexOf('\n', ini);
                linhas.acrescentar(QByteArrayView(todos).sliced(ini, fim - ini));
                ini = fim + 1;
            }
        }
        return true;
    }

    // Nothing is written before both halves proved to be UTF-8: a file that
    // is no UTF-8 after all falls back whole to the decoded path.
    LinhasUtf8 achados[2];
    if (!emDuasMetades(corte, n, [&](qint64 de, qint64 ate) {
            LinhasUtf8 &destes = achados[de == 0 ? 0 : 1];
            if (bruto)
                return emailsDaMetade(leitores[de == 0 ? 0 : 1], de, ate,
                                      [&destes](QByteArrayView e) { destes.acrescentar(e); });
            // Merged, an address counts once: only its first occurrence is
            // kept, so a list that repeats it costs no memory.
            QSet<QByteArray> vistos;
            QByteArray ultimo;
            return emailsDaMetade(leitores[de == 0 ? 0 : 1], de, ate, [&](QByteArrayView e) {
                if (e == ultimo)
                    return;
                // Refilled in place: no allocation for an address met before.
                ultimo.resize(0);
                ultimo.append(e);
                if (vistos.contains(ultimo))
                    return;
                vistos.insert(ultimo);
                destes.acrescentar(e);
            });
        }))
        return false;
    for (const LinhasUtf8 &destes : achados) {
        if (bruto)
            destes.escreverEm(stdout);
        else
            linhas.acrescentar(destes);
    }
    return true;
}

// The keyword scan's words with their repeats, written as they are found: a
// list of them all can outweigh the text. Empty words at either end are left
// out, as the trimmed result of the scan leaves them.
void escreverPalavras(const QString &texto, const QString &valor, std::FILE *saida)
{
    QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    QByteArray bytes(1 << 20, Qt::Uninitialized);
    qsizetype usado = 0;
    bool algumaEscrita = false;
    qsizetype vaziasPendentes = 0;
    auto garantir = [&](qsizetype mais) {
        if (usado + mais <= bytes.size())
            return;
        std::fwrite(bytes.constData(), 1, usado, saida);
        usado = 0;
        if (mais > bytes.size())
            bytes.resize(mais);
    };
    AcompanhamentoContendo acompanhamento;
    acompanhamento.aoAdicionar = [&](QString palavra) {
        substituirSurrogatosSoltos(palavra);
        if (palavra.isEmpty()) {
            vaziasPendentes += algumaEscrita ? 1 : 0;
            return;
        }
        for (; vaziasPendentes > 0; --vaziasPendentes) {
            garantir(1);
            bytes[usado++] = '\n';
        }
        garantir(utf8.requiredSpace(palavra.size()) + 1);
        char *fim = utf8.appendToBuffer(bytes.data() + usado, palavra);
        *fim++ = '\n';
        usado = fim - bytes.constData();
        algumaEscrita = true;
    };
    percorrerContendo(texto, valor, acompanhamento);
    std::fwrite(bytes.constData(), 1, usado, saida);
}

int modoTexto(Colheita tipo, const QString &valor1, const QString &valor2, bool bruto,
              QStringList entradas)
{
    const QString falta = faltaDeTermos(tipo, valor1, valor2);
    if (!falta.isEmpty())
        return usoIncorreto(falta);
    if (entradas.isEmpty())
        entradas << QStringLiteral("-");

    int codigo = 0;
    LinhasUtf8 todas;
    for (const QString &nome : std::as_const(entradas)) {
        if (colherDosBytes(tipo, nome, bruto, todas))
            continue;
        QString colhido;
        {
            QString texto;
            if (!lerTexto(nome, texto)) {
                codigo = 1;
                continue;
            }
            if (terminal() && texto.size() > 10 * 1024 * 1024)
                erro(QStringLiteral("Extraindo dados de %1...").arg(nome));
            if (bruto && tipo == Colheita::Contendo) {
                escreverPalavras(texto, valor1, stdout);
                continue;
            }
            colhido = colherDeTexto(tipo, texto, valor1, valor2);
        }
        if (bruto) {
            // Written as it comes: a dense input gives as many lines as bytes
            // over twenty, and a list of them would outweigh the input.
            if (!colhido.isEmpty()) {
                normalizarQuebras(colhido);
                substituirSurrogatosSoltos(colhido);
                const QByteArray bytes = colhido.toUtf8() + '\n';
                std::fwrite(bytes.constData(), 1, bytes.size(), stdout);
            }
        } else {
            todas.acrescentarResultado(colhido);
        }
    }
    if (!bruto) {
        const std::vector<QByteArrayView> linhas = todas.linhas();
        escrever(linhas, mesclarLinhasUtf8(linhas, collatorDeResultados()), stdout);
    }
    return codigo;
}

int modoArquivos(const QStringList &argumentos)
{
    QString modo;
    QString valor1;
    QString valor2;
    QString saida;
    QStringList arquivos;
    for (int i = 0; i < argumentos.size(); ++i) {
        const QString &a = argumentos[i];
        if (a == u"--emails" || a == u"--telefones") {
            modo = a;
        } else if (a == u"--contendo") {
            if (i + 1 >= argumentos.size())
                return usoIncorreto(QStringLiteral("--contendo precisa de um TEXTO"));
            modo = a;
            valor1 = argumentos[++i];
        } else if (a == u"--entre") {
            if (i + 2 >= argumentos.size())
                return usoIncorreto(QStringLiteral("--entre precisa de INICIO e FIM"));
            modo = a;
            valor1 = argumentos[++i];
            valor2 = argumentos[++i];
        } else if (a == u"-o") {
            if (i + 1 >= argumentos.size())
                return usoIncorreto(QStringLiteral("-o precisa do nome do arquivo de saída"));
            saida = argumentos[++i];
        } else {
            arquivos << a;
        }
    }
    if (modo.isEmpty())
        return usoIncorreto(QStringLiteral("escolha --emails, --telefones, --contendo ou --entre"));
    if (arquivos.isEmpty())
        return usoIncorreto(QStringLiteral("nenhum arquivo indicado"));
    const Colheita tipo = modo == u"--emails" ? Colheita::Emails
                          : modo == u"--telefones" ? Colheita::Telefones
                          : modo == u"--contendo" ? Colheita::Contendo
                                                  : Colheita::Entre;
    // The document wizard passes blank terms on, but the command line refuses
    // them like the workspace does.
    const QString falta = faltaDeTermos(tipo, valor1, valor2);
    if (!falta.isEmpty())
        return usoIncorreto(falta);

    int codigo = 0;
    ListaResultados lista;
    for (const QString &nome : std::as_const(arquivos)) {
        RelatorDeVarredura relator;
        if (terminal()) {
            relator.progresso = [nome, ultimo = qint64(-1)](qint64 maximo, qint64 posicao) mutable {
                const qint64 pct = maximo > 0 ? posicao * 100 / maximo : 100;
                if (pct != ultimo) {
                    ultimo = pct;
                    std::fprintf(stderr, "\r%s: %lld%%", nome.toLocal8Bit().constData(), static_cast<long long>(pct));
                }
            };
        }
        // The document wizard's own reading and harvesting of one file.
        QString falha;
        const bool lido = colherDoArquivo(nome, tipo, valor1, valor2, lista, relator, falha);
        if (terminal())
            std::fputc('\n', stderr);
        if (!lido) {
            naoLido(nome, falha);
            codigo = 1;
        }
    }

    const QStringList resultado = lista.ordenadas();
    if (saida.isEmpty()) {
        escrever(resultado, stdout);
        return codigo;
    }
    QString falha;
    if (!gravarArquivoTexto(saida, textoDeLinhas(resultado), Codificacao::Utf8, falha)) {
        erro(QStringLiteral("vaspira-extract: não foi possível gravar \"%1\": %2").arg(saida, falha));
        return 1;
    }
    return codigo;
}

int modoTextoDosArquivos(const QStringList &arquivos)
{
    if (arquivos.isEmpty())
        return usoIncorreto(QStringLiteral("nenhum arquivo indicado"));
    int codigo = 0;
    // Stateful: a surrogate pair cut between two pieces stays whole.
    QStringEncoder utf8(QStringEncoder::Utf8);
    for (const QString &nome : arquivos) {
        QString texto;
        QString falha;
        // A document that fails part-way still gives what was read of it,
        // as the wizard harvests it.
        if (!lerTextoDoArquivo(nome, {}, texto, falha)) {
            naoLido(nome, falha);
            codigo = 1;
        }
        // One buffer for every piece: a fresh one each time would have the
        // system hand out and clear as many pages as the whole text takes.
        constexpr qsizetype kPedaco = 1 << 20;
        QByteArray bytes(utf8.requiredSpace(kPedaco), Qt::Uninitialized);
        for (qsizetype i = 0; i < texto.size(); i += kPedaco) {
            const char *fim = utf8.appendToBuffer(bytes.data(), QStringView(texto).mid(i, kPedaco));
            std::fwrite(bytes.constData(), 1, static_cast<size_t>(fim - bytes.constData()), stdout);
        }
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        erro(QStringLiteral("vaspira-extract: não foi possível escrever a saída: ") + QString::fromLocal8Bit(std::strerror(errno)));
        return 1;
    }
    return codigo;
}

} // namespace

int main(int argc, char *argv[])
{
    // No application object: nothing here needs an event loop, and making
    // one would add a millisecond to every run in a pipeline.
    QStringList argumentos;
    for (int i = 1; i < argc; ++i)
        argumentos.append(QString::fromLocal8Bit(argv[i]));
    if (argumentos.isEmpty())
        return usoIncorreto(QStringLiteral("falta o modo"));
    if (argumentos.contains(QStringLiteral("--help")) || argumentos.contains(QStringLiteral("-h"))) {
        std::fputs(kAjuda, stdout);
        return 0;
    }
    if (argumentos.first() == u"--version") {
        std::printf("vaspira-extract (%s)\n", kVersaoDoProduto);
        return 0;
    }
    const QString modo = argumentos.takeFirst();
    if (modo == u"arquivos")
        return modoArquivos(argumentos);
    if (modo == u"texto")
        return modoTextoDosArquivos(argumentos);

    const bool bruto = argumentos.removeAll(QStringLiteral("--raw")) > 0;
    QString valor1;
    QString valor2;
    Colheita tipo;
    if (modo == u"emails") {
        tipo = Colheita::Emails;
    } else if (modo == u"telefones") {
        tipo = Colheita::Telefones;
    } else if (modo == u"contendo") {
        if (argumentos.isEmpty())
            return usoIncorreto(QStringLiteral("contendo precisa de um TEXTO"));
        tipo = Colheita::Contendo;
        valor1 = argumentos.takeFirst();
    } else if (modo == u"entre") {
        if (argumentos.size() < 2)
            return usoIncorreto(QStringLiteral("entre precisa de INICIO e FIM"));
        tipo = Colheita::Entre;
        valor1 = argumentos.takeFirst();
        valor2 = argumentos.takeFirst();
    } else {
        return usoIncorreto(QStringLiteral("modo desconhecido: ") + modo);
    }
    return modoTexto(tipo, valor1, valor2, bruto, argumentos);
}
