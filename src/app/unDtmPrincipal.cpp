/*
 * Runs the start-up checks and small shared services of the application. A one-second single-shot
 * timer, armed in the constructor, runs the build check, the update check and the start-up tips
 * once the event loop is running. Both build checks read a decimal number from a text file on the
 * product server through buildDoServidor and compare it with kBuildAtual, and both do nothing when
 * no server address is set. Configuration reads and writes, the database opening and the example
 * download report failure by throwing ErroVaspira. momentoStart and momentoSegundos share gMomento
 * as a simple stopwatch.
 */
#include "app/unDtmPrincipal.h"

#include "app/encerramento.h"
#include "app/enderecos.h"
#include "app/janelas.h"
#include "app/pausa.h"
#include "app/unFrmPrincipal.h"
#include "app/versao.h"
#include "dialogs/unFrmProgresso.h"
#include "harvest/textos.h"
#include "update/navegacaoHttp.h"
#include "workspace/registrosScript.h"
#include "dialogs/erroVaspira.h"
#include "dialogs/mensagens.h"
#include "storage/banco.h"
#include "storage/configuracao.h"
#include "welcome/unFrmTips.h"

#include <QCoreApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <optional>


TdtmPrincipal::TdtmPrincipal(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("dtmPrincipal"));
    // The timer is parented to this object, so it is freed with the module. It is single shot, so
    // the start-up work runs once, a second after construction, from the event loop rather than
    // inside the constructor.
    tmInicio = new QTimer(this);
    tmInicio->setObjectName(QStringLiteral("tmInicio"));
    tmInicio->setInterval(1000);
    tmInicio->setSingleShot(true);
    connect(tmInicio, &QTimer::timeout, this, &TdtmPrincipal::tmInicioTimer);
    tmInicio->start();
}

void TdtmPrincipal::tmInicioTimer()
{
    tmInicio->stop();
    // readConfig and the checks may throw ErroVaspira, so they run inside comRelatoDeErro instead
    // of letting the throw leave the timer slot.
    comRelatoDeErro([this] {
        // A build the server rejects ends the application before any update notice or tip is
        // shown.
        if (!buildOk()) {
            encerrarAplicacao();
            return;
        }
        checkUpdates();
        // A true "showtips" value skips the tips; otherwise they are shown.
        const bool ocultarDicas = valorVerdadeiro(readConfig(QStringLiteral("showtips")));
        if (!ocultarDicas)
            exibirDicasIniciais();
    });
}

namespace {

// A build number is a short decimal integer; a longer file is something
// else (an error page, say), not a number.
constexpr qsizetype kMaximoBytesDeBuild = 64;

// The build number the server publishes at `caminho`; none when the file is
// empty. Throws ErroVaspira when it cannot be fetched or is no number.
std::optional<int> buildDoServidor(const QString &caminho)
{
    // The raw reply is kept for the size check below; the trimmed text is what gets parsed.
    const QString lido = IDHttpNavegar(enderecoNoServidor(caminho));
    const QString texto = aparar(lido);
    if (texto.isEmpty())
        return std::nullopt;
    bool ok = false;
    // Base 10 with toInt's whole-string rule: "42" gives 42, while "42a" or "4.2" fail and throw.
    // A raw reply over 64 bytes also throws even when its trimmed text parses, for example a
    // number padded with whitespace beyond that length.
    const int numero = texto.toInt(&ok, 10);
    if (!ok || lido.toUtf8().size() > kMaximoBytesDeBuild)
        throw ErroVaspira(QStringLiteral("\"%1\" não é um número válido").arg(texto.left(kMaximoBytesDeBuild)));
    // Lets pending events run before the number is handed back.
    QCoreApplication::processEvents();
    return numero;
}

} // namespace

bool TdtmPrincipal::buildOk()
{
    // Without a server nothing is asked of the network.
    if (enderecoServidor().isEmpty())
        return true;
    try {
        // A missing or empty file means there is no minimum, so the build runs.
        const std::optional<int> minimo = buildDoServidor(QStringLiteral("/vaspira/download/buildminimo.txt"));
        // Example: a minimum of 120 with kBuildAtual 118 stops the build, while a minimum of 118
        // or less lets it run.
        if (minimo && *minimo > kBuildAtual) {
            msgErro(QStringLiteral("Esta versão não pode mais ser usada. Atenção: Isso não significa que você não "
                                   "tem uma licença. Basta você baixar a versão mais atual no site ")
                    + enderecoSite()
                    + QStringLiteral(" Repetindo: basta baixar a versão mais atual pelo site do produto e instalar"));
            return false;
        }
    } catch (const ErroVaspira &e) {
        // A failed fetch or a non-number is reported but does not block: the method still returns
        // true.
        msgErro(QStringLiteral("Houve um erro ao verificar se há uma atualização do Vaspira. Tentaremos novamente "
                               "em outra oportunidade.\r\n")
                + e.mensagem());
    }
    return true;
}

void TdtmPrincipal::checkUpdates()
{
    if (enderecoServidor().isEmpty())
        return;
    std::optional<int> atual;
    try {
        // Unlike buildOk, a failure here shows nothing.
        atual = buildDoServidor(QStringLiteral("/vaspira/download/buildatual.txt"));
    } catch (const ErroVaspira &) {
        // A failed check says nothing: the next start tries again.
        return;
    }
    // Only a strictly newer build shows the notice: a server value of 118 with kBuildAtual 118
    // does nothing.
    if (!atual || *atual <= kBuildAtual)
        return;
    // janelas().frmPrincipal is set before this module is constructed, so the notice normally goes
    // to the main window.
    if (TfrmPrincipal *principal = janelas().frmPrincipal) {
        principal->mostrarAtualizacao();
        return;
    }
    QMessageBox::warning(nullptr, QStringLiteral("Vaspira"),
                         QStringLiteral("Falha na verificação de update: a janela principal não existe"));
}

void TdtmPrincipal::abrirBD()
{
    const ResultadoAbertura r = abrirBanco();
    if (!r.ok())
        throw ErroVaspira(r.erro);
    // The signal goes out as soon as the database is usable, before any VACUUM warning is shown.
    emit bancoAberto();
    if (!r.avisoVacuum.isEmpty())
        msgErro(r.avisoVacuum);
}

namespace {

// Colours of the progress log: red + 256 × green + 65536 × blue.
constexpr int kPreto = 0;
// Green 128 sits in the middle byte: 32768.
constexpr int kVerde = 128 * 256;
// Red 128 alone gives the brown tone.
constexpr int kMarrom = 128;
// Blue 128 sits in the high byte: 8388608.
constexpr int kAzulMarinho = 128 * 65536;

} // namespace

void TdtmPrincipal::baixarExemplosOnline(bool replace)
{
    const QString servidor = enderecoServidor();
    // Nothing is fetched from nowhere: without a server the offers are off.
    if (servidor.isEmpty())
        return;
    const QString pasta = enderecoNoServidor(QStringLiteral("/vaspira/exemplos/"));
    // The QPointer goes null if the progress window is destroyed during the run. Every use checks
    // it, so the download also works without one.
    QPointer<TfrmProgresso> progresso = janelas().frmProgresso;
    auto status = [&](const QString &texto, int cor) {
        if (progresso)
            progresso->addStatus(texto, cor, false);
    };
    auto completar = [&](const QString &texto, int cor, bool negrito) {
        if (progresso)
            progresso->addStatusComp(texto, cor, negrito, true);
    };

    QString falha;
    try {
        if (progresso)
            progresso->progressoInicio(QStringLiteral("Baixando exemplos online..."), true);
        status(QStringLiteral("Obtendo lista de exemplos..."), kPreto);
        // If the list cannot be fetched, the throw goes to the outer catch and no example is
        // fetched. The signal and the tip below still follow.
        const QStringList linhas = dividirLinhas(aparar(IDHttpNavegar(pasta + QStringLiteral("lista.txt"))));
        completar(QStringLiteral("[OK]"), kVerde, true);
        if (progresso)
            progresso->startGauge1(static_cast<int>(linhas.size()), QStringLiteral("Progresso..."));
        // The gauge advances once per line, before the fetch, so it reaches the line count even
        // when some examples fail.
        for (const QString &linha : linhas) {
            // A failed example ends its own line only, without a message.
            try {
                status(QStringLiteral("Baixando..."), kPreto);
                if (progresso)
                    progresso->incGauge1(1);
                const QStringList exemplo = dividirLinhas(aparar(IDHttpNavegar(pasta + aparar(linha))));
                // The trimmed name is used for the lookup; the untrimmed nomeLido is passed
                // alongside it to substituirPorNome.
                const QString nomeLido = valorDoNome(exemplo, u"nome");
                const QString nome = aparar(nomeLido);
                completar(nome, kPreto, false);
                // Without a name the replacement would delete every row
                // without one, of any category.
                if (nome.isEmpty())
                    continue;
                QList<RegistroScript> iguais;
                QString erro;
                // A failed lookup or replacement skips this example quietly; its error text is not
                // shown.
                if (!scriptsComNome(nome, iguais, erro))
                    continue;
                // With replace false, an existing name is reported and left as it is. With replace
                // true, substituirPorNome replaces it.
                if (!iguais.isEmpty() && !replace) {
                    completar(QStringLiteral("[Já existe no banco de dados]"), kMarrom, false);
                    continue;
                }
                // The example's lines are rejoined with CRLF and end with a final CRLF.
                if (!substituirPorNome(nome, nomeLido, juntarLinhasCrLf(exemplo) + QStringLiteral("\r\n"), erro))
                    continue;
                completar(QStringLiteral("[Inserido]"), kVerde, false);
            } catch (const ErroVaspira &) {
            }
        }
        status(QStringLiteral("Fim do processamento"), kAzulMarinho);
        if (progresso)
            progresso->progressoFim(QString(), true, 2);
    } catch (const ErroVaspira &e) {
        falha = e.mensagem();
    }
    // Examples inserted before a failure are already saved, which is why the lists are refreshed
    // in every case.
    emit scriptsAlterados();
    msgDica(QStringLiteral("230614"),
            QStringLiteral("ATENÇÃO: Os exemplos baixados são cortesia e não fazem parte da licença do produto."),
            250);
    // The failure is rethrown only after the refresh and the tip, so callers still receive it.
    if (!falha.isEmpty())
        throw ErroVaspira(falha);
}

QString TdtmPrincipal::readConfig(const QString &config) const
{
    QString erro;
    const QString valor = lerConfiguracao(config, &erro);
    // An error text, not the value, marks failure: an empty value with no error is a valid empty
    // setting.
    if (!erro.isEmpty())
        throw ErroVaspira(erro);
    return valor;
}

void TdtmPrincipal::setconfig(const QString &config, const QString &value)
{
    const ResultadoGravacao r = gravarConfiguracao(config, value);
    if (!r.ok())
        throw ErroVaspira(r.mensagem());
}

void TdtmPrincipal::pausarSegundos(double segundos)
{
    try {
        // Any exception from the wait is swallowed, so a pause never aborts its caller. The
        // jittered clock makes each step length vary.
        pausar(segundos, relogioReal(true));
    } catch (...) {
    }
}

void TdtmPrincipal::momentoStart()
{
    // This starts the stopwatch read by momentoSegundos; before any call, gMomento is a
    // default-constructed QDateTime.
    gMomento = QDateTime::currentDateTime();
}

int TdtmPrincipal::momentoSegundos() const
{
    return segundosDesde(gMomento);
}

void TdtmPrincipal::showPopMenu(QWidget *botao, QMenu *menu)
{
    if (!botao || !menu)
        return;
    QFont fonte = menu->font();
    fonte.setPointSize(11);
    // The font change stays on the menu, so every later popup of it uses 11 points.
    menu->setFont(fonte);
    // The menu opens under the button's bottom-left corner, mapped to global coordinates, without
    // blocking.
    menu->popup(botao->mapToGlobal(QPoint(0, botao->height())));
}
