/*
 * Tests the start-up build checks, the "update available" notice and the self-update flow against
 * a local ServidorHttp and two Ed25519 key pairs made in initTestCase. Each test gets a fresh main
 * window, update window, data module and message driver from init. The server's canned responses
 * decide what the update code sees. Results are read from the messages the driver recorded, the
 * URLs handed to abrirUrl, the count of endings and the package file on disk. Answers to message
 * boxes are queued with clicar before the action that shows them.
 */
#include "app/encerramento.h"
#include "app/enderecos.h"
#include "app/janelas.h"
#include "app/unDtmPrincipal.h"
#include "app/unFrmPrincipal.h"
#include "notes/unFrmNotes.h"
#include "storage/gravacao.h"
#include "storage/pastas.h"
#include "support/mainGui.h"
#include "support/motoristaMensagens.h"
#include "support/servidorHttp.h"
#include "update/assinatura.h"
#include "update/baixaHttp.h"
#include "update/unFrmUpdateApps.h"

#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

#include <openssl/evp.h>

#include <memory>

// The build checks at start-up, the update notice and the self-update,
// against a server of the test's own on 127.0.0.1 and a key pair made here.
class TstAtualizacao : public QObject
{
    Q_OBJECT

public slots:
    // Stands in for the desktop's handlers: nothing is really opened.
    void abrirUrl(const QUrl &url) { abertos.append(url); }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void janelaDeAtualizacao();
    void buildMinimo_data();
    void buildMinimo();
    void buildAtual_data();
    void buildAtual();
    void semServidorNadaVaiARede();
    void progressoDoDownload_data();
    void progressoDoDownload();
    void cancelarDuranteODownload();
    void downloadQueFalhaNaoInstala_data();
    void downloadQueFalhaNaoInstala();
    void pacoteAutenticoEAbertoEEncerra();
    void notasAlteradasPerguntamAntesDeAtualizar_data();
    void notasAlteradasPerguntamAntesDeAtualizar();
    void semChaveAbreAPaginaDoSite();
    void limitesDaBaixa_data();
    void limitesDaBaixa();

private:
    void rodarInicio();
    void servirPacote(const QByteArray &pacote, const QByteArray &assinatura);
    QByteArray assinar(EVP_PKEY *chave, const QByteArray &dados);
    QString caminhoDoPacote() const;
    QString enderecoDoPacote() const;

    // Local server; its pedidos list records each request as "GET <path>", which tests use to
    // prove a fetch did or did not happen.
    ServidorHttp servidor;
    TfrmPrincipal *principal = nullptr;
    TdtmPrincipal *dtm = nullptr;
    TfrmUpdateApps *upd = nullptr;
    MotoristaMensagens *m = nullptr;
    // URLs passed to QDesktopServices, in order; nothing is launched.
    QList<QUrl> abertos;
    // Counts calls to the ending hook set with definirEncerramento, so an ending is observed
    // without quitting the test.
    int encerramentos = 0;
    // Its public half is installed as the update key in init; outraChave signs only for the
    // wrong-key case.
    EVP_PKEY *chave = nullptr;
    EVP_PKEY *outraChave = nullptr;
    // 300000 pseudo-random bytes served as the update package.
    QByteArray pacote;
};

namespace {

// Start-up check error prefix; the specific reason is appended after the CRLF, as the buildMinimo
// rows show.
const QString kErroVerificacao = QStringLiteral(
    "Houve um erro ao verificar se há uma atualização do Vaspira. Tentaremos novamente em outra oportunidade.\r\n");
// Shown for every download or install failure except a signature that fails to verify.
const QString kErroBaixa = QStringLiteral(
    "Houve um problema ao baixar /  instalar os arquivos necessários. Por favor tente novamente ou entre em "
    "contato conosco pela seção de Suporte Técnico");
const QString kNaoAutentica = QStringLiteral("A atualização baixada não é autêntica e não foi instalada.");
// Shown before the application ends so that the downloaded package can be opened.
const QString kSeraFechado = QStringLiteral(
    "O aplicativo será fechado e reaberto automaticamente, para que a atualização seja aplicada. Clique no botão "
    "OK para continuar");

// Builds a full HTTP response with a text/plain body; comTamanho false leaves the length
// unannounced, so the reader must count bytes.
QByteArray resposta(const QByteArray &status, const QByteArray &corpo, bool comTamanho = true)
{
    return ServidorHttp::resposta(status, "text/plain", corpo, comTamanho);
}

// Ed25519 raw public keys are 32 bytes, so a 32-byte buffer holds it whole, in the raw form
// definirChaveDeAtualizacao receives.
QByteArray chavePublicaDe(EVP_PKEY *chave)
{
    QByteArray bruta(32, '\0');
    size_t tamanho = 32;
    EVP_PKEY_get_raw_public_key(chave, reinterpret_cast<unsigned char *>(bruta.data()), &tamanho);
    return bruta;
}

} // namespace

// Ed25519 signs the whole message in one EVP_DigestSign call with no digest given, giving a
// 64-byte signature; any failure aborts the run because every download test needs a valid
// signature.
QByteArray TstAtualizacao::assinar(EVP_PKEY *k, const QByteArray &dados)
{
    QByteArray assinatura(64, '\0');
    size_t tamanho = 64;
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX *)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, k) != 1
        || EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(assinatura.data()), &tamanho,
                          reinterpret_cast<const unsigned char *>(dados.constData()), dados.size())
               != 1)
        qFatal("a assinatura de teste falhou");
    return assinatura;
}

void TstAtualizacao::initTestCase()
{
    QVERIFY(servidor.iniciar());
    // Points the application at the local server; endereco with an empty path gives the base
    // address.
    qputenv("VASPIRA_SERVER_URL", servidor.endereco(QString()).toUtf8());
    chave = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    outraChave = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    QVERIFY(chave && outraChave);
    pacote.resize(300000);
    // A fixed seed makes the package the same bytes on every run.
    QRandomGenerator gerador(16);
    for (char &c : pacote)
        c = static_cast<char>(gerador.bounded(256));
    // Routes openUrl for these three schemes to abrirUrl.
    for (const char *esquema : {"file", "http", "https"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(esquema), this, "abrirUrl");
    // The ending hook only counts, so the process survives an update that would end it.
    definirEncerramento([this] { ++encerramentos; });
    // The tips stay hidden: the start-up work runs whole in these tests.
    TdtmPrincipal d;
    // This module's start-up timer is stopped so only the setting changes.
    d.tmInicio->stop();
    d.setconfig(QStringLiteral("showtips"), QStringLiteral("-1"));
}

// Undoes every global change made in initTestCase and init: URL handlers, ending hook and update
// key, then frees both keys.
void TstAtualizacao::cleanupTestCase()
{
    for (const char *esquema : {"file", "http", "https"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(esquema));
    definirEncerramento({});
    definirChaveDeAtualizacao(QByteArray());
    EVP_PKEY_free(chave);
    EVP_PKEY_free(outraChave);
}

void TstAtualizacao::init()
{
    principal = new TfrmPrincipal;
    principal->show();
    // The main window's own start-up timer is stopped; tests drive start-up through rodarInicio
    // instead.
    principal->tmStart->stop();
    // Registered so application code that looks windows up through janelas() reaches these
    // instances.
    janelas().frmPrincipal = principal;
    upd = new TfrmUpdateApps;
    janelas().frmUpdateApps = upd;
    dtm = new TdtmPrincipal;
    // Stopped so start-up work runs only when rodarInicio restarts this timer.
    dtm->tmInicio->stop();
    m = new MotoristaMensagens;
    abertos.clear();
    encerramentos = 0;
    servidor.pedidos.clear();
    // Every test starts with the genuine key; semChaveAbreAPaginaDoSite replaces it.
    definirChaveDeAtualizacao(chavePublicaDe(chave));
    // Both removals are needed: the "antigo" case leaves a folder at the package path, other cases
    // a file.
    QDir(caminhoDoPacote()).removeRecursively();
    QFile::remove(caminhoDoPacote());
}

void TstAtualizacao::cleanup()
{
    // Objects from init are deleted, then the package path is cleared as in init, whether it holds
    // a file or a folder.
    delete dtm;
    delete upd;
    delete principal;
    MotoristaMensagens::encerrar(m);
    QDir(caminhoDoPacote()).removeRecursively();
    QFile::remove(caminhoDoPacote());
}

QString TstAtualizacao::caminhoDoPacote() const
{
    return caminhoNaPasta(QStringLiteral("vaspira-setup.deb"));
}

QString TstAtualizacao::enderecoDoPacote() const
{
    return servidor.endereco(QStringLiteral("/vaspira/download/vaspira-setup.deb"));
}

void TstAtualizacao::servirPacote(const QByteArray &conteudo, const QByteArray &assinatura)
{
    // The package, and its detached signature at the same path plus ".sig".
    servidor.respostaBruta("/vaspira/download/vaspira-setup.deb", resposta("200 OK", conteudo));
    servidor.respostaBruta("/vaspira/download/vaspira-setup.deb.sig", resposta("200 OK", assinatura));
}

// The start-up timer's work, as the running application does it; the spy
// records after the handler has returned.
void TstAtualizacao::rodarInicio()
{
    // The spy exists before start so the timeout cannot be missed; start(0) fires on the next
    // event-loop turn and wait spins the loop for up to 30 seconds.
    QSignalSpy disparou(dtm->tmInicio, &QTimer::timeout);
    dtm->tmInicio->start(0);
    QVERIFY(disparou.wait(30000));
}

void TstAtualizacao::janelaDeAtualizacao()
{
    QVERIFY(!upd->isVisible());
    QCOMPARE(upd->windowTitle(), QStringLiteral("Verificando atualização..."));
    QVERIFY(upd->windowFlags() & Qt::Tool);
    // Object names of the labels and the text each shows before any check.
    const QList<QPair<const char *, const char *>> textos = {
        {"lbTitle", "Obtendo dados..."}, {"lbStatus", "Verificando se há atualizações..."},
        {"Label3", "Progresso total"},   {"Label4", "Progresso atual"},
        {"lbDescricao", "Aguarde..."}};
    for (const auto &[nome, texto] : textos) {
        auto *l = upd->findChild<QLabel *>(nome);
        QVERIFY2(l, nome);
        QCOMPARE(l->text(), QString::fromUtf8(texto));
    }
    QVERIFY(upd->findChild<QProgressBar *>("Gauge1"));
    QVERIFY(upd->findChild<QProgressBar *>("Gauge2"));
    QVERIFY(upd->findChild<QProgressBar *>("animation"));
    QCOMPARE(upd->btnAcao->text(), QStringLiteral("Cancelar"));

    // "Cancelar" only asks to wait; "Fechar" hides the window, which lives on.
    upd->show();
    // The answer is queued before the click that shows the message.
    m->clicar(QStringLiteral("btnOk"));
    QTest::mouseClick(upd->btnAcao, Qt::LeftButton);
    QTRY_COMPARE(m->vistas.size(), 1);
    QCOMPARE(m->vistas[0].texto, QStringLiteral("Por favor aguarde o término da instalação"));
    QVERIFY(upd->isVisible());
    upd->btnAcao->setText(QStringLiteral("Fechar"));
    QTest::mouseClick(upd->btnAcao, Qt::LeftButton);
    QVERIFY(!upd->isVisible());
    upd->show();
    upd->close();
    QVERIFY(!upd->isVisible());
    // After closing, the window is still the one registered in janelas().
    QCOMPARE(janelas().frmUpdateApps.data(), upd);
}

void TstAtualizacao::buildMinimo_data()
{
    const QString url = servidor.endereco(QStringLiteral("/vaspira/download/buildminimo.txt"));
    QTest::addColumn<QByteArray>("bruta");
    QTest::addColumn<bool>("encerra");
    QTest::addColumn<QString>("mensagem");
    // Rows imply the running build is 150: a minimum of 150 lets it run, 151 ends it; surrounding
    // spaces and CRLF are trimmed. An empty mensagem means no message is expected.
    QTest::newRow("150 roda") << resposta("200 OK", "150\r\n") << false << QString();
    QTest::newRow("151 encerra")
        << resposta("200 OK", " 151 ") << true
        << QStringLiteral("Esta versão não pode mais ser usada. Atenção: Isso não significa que você não tem uma "
                          "licença. Basta você baixar a versão mais atual no site ")
               + enderecoSite()
               + QStringLiteral(" Repetindo: basta baixar a versão mais atual pelo site do produto e instalar");
    QTest::newRow("15O com letra O roda após o erro")
        << resposta("200 OK", "15O") << false << kErroVerificacao + QStringLiteral("\"15O\" não é um número válido");
    QTest::newRow("vazio roda calado") << resposta("200 OK", "\r\n  \r\n") << false << QString();
    QTest::newRow("404 roda após o erro")
        << resposta("404 Not Found", "nada") << false
        << kErroVerificacao + QStringLiteral("Falha ao acessar %1: o servidor respondeu 404 Not Found").arg(url);
    // 10 MiB exceeds the 1 MiB limit on the check's response.
    QTest::newRow("10 MiB recusados")
        << resposta("200 OK", QByteArray(10 * 1024 * 1024, '1')) << false
        << kErroVerificacao + QStringLiteral("Falha ao acessar %1: a resposta passa de 1 MiB").arg(url);
    // A number, but in a file longer than any build number: not one.
    const QByteArray longo = QByteArray(62, '0') + "151";
    QTest::newRow("mais de 64 bytes não é número")
        << resposta("200 OK", longo) << false
        << kErroVerificacao + QStringLiteral("\"%1\" não é um número válido").arg(QString::fromLatin1(longo.left(64)));
}

void TstAtualizacao::buildMinimo()
{
    QFETCH(QByteArray, bruta);
    QFETCH(bool, encerra);
    QFETCH(QString, mensagem);
    servidor.respostaBruta("/vaspira/download/buildminimo.txt", bruta);
    // The newest build is served as 150, so the notice stays hidden in every row.
    servidor.respostaBruta("/vaspira/download/buildatual.txt", resposta("200 OK", "150"));
    // An answer is queued only when a message is expected.
    if (!mensagem.isEmpty())
        m->clicar(QStringLiteral("btnOk"));
    rodarInicio();
    QCOMPARE(m->vistas.size(), mensagem.isEmpty() ? 0 : 1);
    if (!mensagem.isEmpty()) {
        QCOMPARE(m->vistas[0].texto, mensagem);
        // Every message from the minimum-build check has tipo 2.
        QCOMPARE(m->vistas[0].tipo, 2);
    }
    QCOMPARE(encerramentos, encerra ? 1 : 0);
    // Ending at once: the newest-build check never runs.
    QCOMPARE(servidor.pedidos.contains("GET /vaspira/download/buildatual.txt"), !encerra);
    QVERIFY(!principal->lbAtualizacao->isVisible());
}

void TstAtualizacao::buildAtual_data()
{
    QTest::addColumn<QByteArray>("bruta");
    QTest::addColumn<bool>("aviso");
    // Only a newer build, 151 against the running 150, shows the notice; bad, empty and 404
    // answers stay silent.
    QTest::newRow("150 sem aviso") << resposta("200 OK", "150") << false;
    QTest::newRow("151 mostra o aviso") << resposta("200 OK", "151\r\n") << true;
    QTest::newRow("15O calado") << resposta("200 OK", "15O") << false;
    QTest::newRow("vazio calado") << resposta("200 OK", "") << false;
    QTest::newRow("404 calado") << resposta("404 Not Found", "151") << false;
}

void TstAtualizacao::buildAtual()
{
    QFETCH(QByteArray, bruta);
    QFETCH(bool, aviso);
    // An empty minimum passes silently, so only the newest-build check can change anything.
    servidor.respostaBruta("/vaspira/download/buildminimo.txt", resposta("200 OK", ""));
    servidor.respostaBruta("/vaspira/download/buildatual.txt", bruta);
    rodarInicio();
    QVERIFY(m->vistas.isEmpty());
    QCOMPARE(encerramentos, 0);
    QCOMPARE(principal->lbAtualizacao->isVisible(), aviso);
    // The notice text is set even while hidden.
    QCOMPARE(principal->lbAtualizacao->text(), QStringLiteral("Tem atualização!!"));
    // The blink timer runs only while the notice is shown.
    QCOMPARE(principal->tmPiscarAtualizacao->isActive(), aviso);
}

void TstAtualizacao::semServidorNadaVaiARede()
{
    const QByteArray antes = qgetenv("VASPIRA_SERVER_URL");
    // With the variable gone the build's own server address applies; only when that is empty does
    // start-up run.
    qunsetenv("VASPIRA_SERVER_URL");
    const bool semServidor = enderecoServidor().isEmpty();
    if (semServidor)
        rodarInicio();
    // Restored before QSKIP, which returns from the function, so later tests keep the local
    // server.
    qputenv("VASPIRA_SERVER_URL", antes);
    if (!semServidor)
        QSKIP("esta compilação tem um servidor configurado");
    QVERIFY(servidor.pedidos.isEmpty());
    QVERIFY(m->vistas.isEmpty());
    QCOMPARE(encerramentos, 0);
    QVERIFY(!principal->lbAtualizacao->isVisible());
}

void TstAtualizacao::progressoDoDownload_data()
{
    QTest::addColumn<bool>("comTamanho");
    QTest::newRow("tamanho conhecido move os gauges") << true;
    QTest::newRow("sem tamanho o máximo fica 0") << false;
}

void TstAtualizacao::progressoDoDownload()
{
    QFETCH(bool, comTamanho);
    // The package is sent in parts so progress can be sampled mid-download; comTamanho decides
    // whether the length is announced.
    servidor.respostaEmPartes("/vaspira/download/vaspira-setup.deb", resposta("200 OK", pacote, comTamanho), 30000,
                              20);
    servidor.respostaBruta("/vaspira/download/vaspira-setup.deb.sig", resposta("200 OK", assinar(chave, pacote)));
    struct Foto {
        int maximo;
        int valor;
        QString descricao;
    };
    QList<Foto> fotos;
    // Samples only while the window is visible and showing the download caption, on each gauge
    // change and every 2 ms.
    auto fotografar = [&] {
        if (upd->isVisible() && upd->lbDescricao->text().startsWith(QStringLiteral("baixando ")))
            fotos.append({upd->Gauge2->maximum(), upd->Gauge2->value(), upd->lbDescricao->text()});
    };
    connect(upd->Gauge2, &QProgressBar::valueChanged, this, fotografar);
    QTimer olhar;
    connect(&olhar, &QTimer::timeout, this, fotografar);
    olhar.start(2);
    principal->mostrarAtualizacao();
    m->clicar(QStringLiteral("btnOk"));
    // Clicking the notice runs the whole update before mouseClick returns, with the event loop
    // turning inside it, which is how the sampling timer fires.
    QTest::mouseClick(principal->lbAtualizacao, Qt::LeftButton);
    olhar.stop();

    QCOMPARE(m->vistas.size(), 1);
    QCOMPARE(m->vistas[0].texto, kSeraFechado);
    QCOMPARE(encerramentos, 1);
    QVERIFY(fotos.size() >= 2);
    const QRegularExpression formato(QStringLiteral("^baixando %1: (\\d+) kb$")
                                         .arg(QRegularExpression::escape(enderecoDoPacote())));
    int kbAnterior = -1;
    for (const Foto &f : fotos) {
        const QRegularExpressionMatch r = formato.match(f.descricao);
        QVERIFY2(r.hasMatch(), qPrintable(f.descricao));
        const int kb = r.captured(1).toInt();
        // Kilobytes never go down and stop at 300, the 300000-byte package over 1000.
        QVERIFY(kb >= kbAnterior && kb <= 300);
        kbAnterior = kb;
        // With a known length the gauge maximum is 30000, one step per 10 bytes; without one the
        // total is unknown and the maximum stays 0.
        QCOMPARE(f.maximo, comTamanho ? 30000 : 0);
        if (comTamanho)
            QCOMPARE(f.valor / 100, kb);
    }
    if (comTamanho) {
        // At least one sample came before the end, and the last one shows the full package.
        QVERIFY(fotos.first().valor < 30000);
        QCOMPARE(fotos.last().valor, 30000);
        QCOMPARE(fotos.last().descricao, QStringLiteral("baixando %1: 300 kb").arg(enderecoDoPacote()));
    }
    QCOMPARE(conteudoDe(caminhoDoPacote()), pacote);
    // The finished state, before the window went away.
    QCOMPARE(upd->lbStatus->text(), QStringLiteral("Processamento concluído!!"));
    QCOMPARE(upd->btnAcao->text(), QStringLiteral("Fechar"));
    // Labels keep their finished state though the window was hidden.
    QVERIFY(!upd->isVisible());
}

void TstAtualizacao::cancelarDuranteODownload()
{
    // Sent in parts, slowly enough for the timer to click while the download runs.
    servidor.respostaEmPartes("/vaspira/download/vaspira-setup.deb", resposta("200 OK", pacote), 20000, 30);
    servidor.respostaBruta("/vaspira/download/vaspira-setup.deb.sig", resposta("200 OK", assinar(chave, pacote)));
    bool clicou = false;
    QString legenda;
    QTimer olhar;
    // Clicks the action button once, at the first sample that shows the download caption, and
    // records its label at that moment.
    connect(&olhar, &QTimer::timeout, this, [&] {
        if (clicou || !upd->isVisible() || !upd->lbDescricao->text().startsWith(QStringLiteral("baixando ")))
            return;
        clicou = true;
        legenda = upd->btnAcao->text();
        QTest::mouseClick(upd->btnAcao, Qt::LeftButton);
    });
    olhar.start(2);
    // Two answers: one for the "please wait" message the click brings, one for the closing notice.
    m->clicar(QStringLiteral("btnOk"));
    m->clicar(QStringLiteral("btnOk"));
    // Starts the update directly, without the notice in the main window.
    upd->updateNow();
    olhar.stop();
    QVERIFY(clicou);
    QCOMPARE(legenda, QStringLiteral("Cancelar"));
    QCOMPARE(m->vistas.size(), 2);
    QCOMPARE(m->vistas[0].texto, QStringLiteral("Por favor aguarde o término da instalação"));
    QCOMPARE(m->vistas[1].texto, kSeraFechado);
    // The download went on to its end.
    QCOMPARE(conteudoDe(caminhoDoPacote()), pacote);
    // The finished package is opened as a local file URL.
    QCOMPARE(abertos, QList<QUrl>{QUrl::fromLocalFile(caminhoDoPacote())});
    QCOMPARE(encerramentos, 1);
}

void TstAtualizacao::downloadQueFalhaNaoInstala_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("404") << QStringLiteral("404") << kErroBaixa;
    QTest::newRow("corpo mais curto que o anunciado") << QStringLiteral("truncado") << kErroBaixa;
    QTest::newRow("redirecionamento a outro host") << QStringLiteral("redirecionado") << kErroBaixa;
    QTest::newRow("assinatura de outro conteúdo") << QStringLiteral("outroConteudo") << kNaoAutentica;
    QTest::newRow("assinatura de outra chave") << QStringLiteral("outraChave") << kNaoAutentica;
    QTest::newRow("assinatura ausente") << QStringLiteral("semAssinatura") << kErroBaixa;
    QTest::newRow("pacote antigo que não se apaga") << QStringLiteral("antigo") << kErroBaixa;
}

void TstAtualizacao::downloadQueFalhaNaoInstala()
{
    QFETCH(QString, caso);
    QFETCH(QString, mensagem);
    // Each case starts from a good package and signature and overrides one response.
    const QByteArray assinatura = assinar(chave, pacote);
    servirPacote(pacote, assinatura);
    if (caso == u"404") {
        servidor.respostaBruta("/vaspira/download/vaspira-setup.deb", resposta("404 Not Found", "nada"));
    } else if (caso == u"truncado") {
        // Announces 300000 bytes, sends half, then closes the connection.
        servidor.respostaBruta("/vaspira/download/vaspira-setup.deb",
                               "HTTP/1.1 200 OK\r\nContent-Length: 300000\r\nConnection: close\r\n\r\n"
                                   + pacote.left(150000));
    } else if (caso == u"redirecionado") {
        // What lies behind the redirect is good: only the refusal stops it.
        const QByteArray outro = "http://localhost:" + QByteArray::number(servidor.serverPort()) + "/outro/vaspira-setup.deb";
        servidor.respostaBruta("/vaspira/download/vaspira-setup.deb",
                               "HTTP/1.1 302 Found\r\nLocation: " + outro + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        servidor.respostaBruta("/outro/vaspira-setup.deb", resposta("200 OK", pacote));
    } else if (caso == u"outroConteudo") {
        servidor.respostaBruta("/vaspira/download/vaspira-setup.deb.sig", resposta("200 OK", assinar(chave, "outro")));
    } else if (caso == u"outraChave") {
        servidor.respostaBruta("/vaspira/download/vaspira-setup.deb.sig",
                               resposta("200 OK", assinar(outraChave, pacote)));
    } else if (caso == u"semAssinatura") {
        // Missing signature is a download failure, not an authenticity failure.
        servidor.respostaBruta("/vaspira/download/vaspira-setup.deb.sig", resposta("404 Not Found", ""));
    } else if (caso == u"antigo") {
        // A folder in the package's place can be neither deleted nor replaced.
        QVERIFY(QDir().mkpath(caminhoDoPacote()));
        gravarNaPastaDeTeste(QStringLiteral("vaspira-setup.deb/dentro"), "antigo");
    }
    // A package that fails its check never takes its name, even for a moment.
    bool renomeou = false;
    // Watches the write steps and returns 0 for each, recording whether a Renomear step comes up.
    definirGanchoDeFalha([&](EtapaDeGravacao etapa, const QString &) {
        renomeou = renomeou || etapa == EtapaDeGravacao::Renomear;
        return 0;
    });
    m->clicar(QStringLiteral("btnOk"));
    upd->updateNow();
    definirGanchoDeFalha({});
    QCOMPARE(m->vistas.size(), 1);
    QCOMPARE(m->vistas[0].texto, mensagem);
    QCOMPARE(m->vistas[0].tipo, 2);
    // In the "antigo" case the package is good, so a rename may be tried and fail against the
    // folder.
    if (caso != u"antigo")
        QVERIFY(!renomeou);
    QVERIFY(abertos.isEmpty());
    QCOMPARE(encerramentos, 0);
    QVERIFY(!upd->isVisible());
    if (caso == u"antigo")
        QVERIFY(QFileInfo(caminhoDoPacote()).isDir());
    else
        QVERIFY(!QFileInfo::exists(caminhoDoPacote()));
    // No temporary files are left behind in any failing case.
    QCOMPARE(temporariosEm(ExeFolder()), QStringList());
    QVERIFY(!servidor.pedidos.contains("GET /outro/vaspira-setup.deb"));
}

void TstAtualizacao::pacoteAutenticoEAbertoEEncerra()
{
    // A leftover of an earlier attempt that can be deleted is replaced.
    gravarNaPastaDeTeste(QStringLiteral("vaspira-setup.deb"), "velho");
    // Served after a stale package file was written at the same path.
    servirPacote(pacote, assinar(chave, pacote));
    principal->mostrarAtualizacao();
    m->clicar(QStringLiteral("btnOk"));
    QTest::mouseClick(principal->lbAtualizacao, Qt::LeftButton);
    QCOMPARE(m->vistas.size(), 1);
    QCOMPARE(m->vistas[0].texto, kSeraFechado);
    // tipo 1 here, where the failure messages have tipo 2.
    QCOMPARE(m->vistas[0].tipo, 1);
    QCOMPARE(abertos, QList<QUrl>{QUrl::fromLocalFile(caminhoDoPacote())});
    QCOMPARE(conteudoDe(caminhoDoPacote()), pacote);
    QCOMPARE(encerramentos, 1);
    // Ended without the closing question: the main window was never asked.
    QVERIFY(principal->isVisible());
    QVERIFY(!upd->isVisible());
}

void TstAtualizacao::notasAlteradasPerguntamAntesDeAtualizar_data()
{
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<bool>("encerra");
    QTest::newRow("Não mantém o aplicativo e as notas") << "btnCancelar" << false;
    QTest::newRow("Sim encerra e instala") << "btnOk" << true;
}

// Ending for the update asks about unsaved notes as closing does.
void TstAtualizacao::notasAlteradasPerguntamAntesDeAtualizar()
{
    QFETCH(QString, resposta);
    QFETCH(bool, encerra);
    // Opening notes through its button registers the window in janelas().frmNotes.
    QTest::mouseClick(principal->findChild<QToolButton *>("btnNotes"), Qt::LeftButton);
    TfrmNotes *notas = janelas().frmNotes;
    QVERIFY(notas);
    // Edited text makes the notes unsaved.
    notas->mmoNotes->setPlainText(QStringLiteral("ligar para a Ana"));
    servirPacote(pacote, assinar(chave, pacote));
    principal->mostrarAtualizacao();
    // First answer for the closing notice, second for the unsaved-notes question; btnCancelar
    // keeps the application running.
    m->clicar(QStringLiteral("btnOk"));
    m->clicar(resposta);
    QTest::mouseClick(principal->lbAtualizacao, Qt::LeftButton);
    QCOMPARE(m->vistas.size(), 2);
    QCOMPARE(m->vistas[0].texto, kSeraFechado);
    QCOMPARE(m->vistas[1].texto, QStringLiteral("Houve alterações. Fechar sem salvar?"));
    QCOMPARE(encerramentos, encerra ? 1 : 0);
    // The package is opened only when the ending goes ahead.
    QCOMPARE(abertos.size(), encerra ? 1 : 0);
    // Notes text is left as it was in both rows.
    QCOMPARE(notas->mmoNotes->toPlainText(), QStringLiteral("ligar para a Ana"));
}

void TstAtualizacao::semChaveAbreAPaginaDoSite()
{
    // An empty key makes the update open the site's download page instead of downloading.
    definirChaveDeAtualizacao(QByteArray(""));
    servirPacote(pacote, assinar(chave, pacote));
    principal->mostrarAtualizacao();
    QTest::mouseClick(principal->lbAtualizacao, Qt::LeftButton);
    QCOMPARE(abertos.size(), 1);
    QCOMPARE(abertos[0].toString(), enderecoSite() + QStringLiteral("/download"));
    // No request reaches the server and no package is written.
    QVERIFY(servidor.pedidos.isEmpty());
    QVERIFY(!QFileInfo::exists(caminhoDoPacote()));
    QCOMPARE(encerramentos, 0);
}

void TstAtualizacao::limitesDaBaixa_data()
{
    QTest::addColumn<QByteArray>("caminho");
    QTest::addColumn<qint64>("limite");
    QTest::addColumn<QString>("motivo");
    const QString acima = QStringLiteral("o arquivo passa do limite de 1000 bytes");
    // silencioMs is 300 below, which the message shows as 0.3 seconds.
    const QString mudo = QStringLiteral("o servidor ficou 0.3 segundos sem enviar dados");
    // 1001 bytes announced against a 1000-byte limit.
    QTest::newRow("tamanho anunciado acima do limite") << QByteArray("/grande") << qint64(1000) << acima;
    // 5000 bytes with no announced length, stopped when the count of bytes read passes 1000.
    QTest::newRow("bytes lidos acima do limite, sem tamanho")
        << QByteArray("/grande-sem-tamanho") << qint64(1000) << acima;
    QTest::newRow("servidor mudo") << QByteArray("/mudo") << qint64(1 << 20) << mudo;
    QTest::newRow("servidor para no meio") << QByteArray("/meio") << qint64(1 << 20) << mudo;
    QTest::newRow("500") << QByteArray("/erro") << qint64(1 << 20)
                         << QStringLiteral("o servidor respondeu 500 Internal Server Error");
}

void TstAtualizacao::limitesDaBaixa()
{
    QFETCH(QByteArray, caminho);
    QFETCH(qint64, limite);
    QFETCH(QString, motivo);
    servidor.respostaBruta("/grande", resposta("200 OK", QByteArray(1001, 'a')));
    servidor.respostaBruta("/grande-sem-tamanho", resposta("200 OK", QByteArray(5000, 'a'), false));
    servidor.respostaBruta("/mudo", resposta("200 OK", "tarde"), 60000);
    // This path starts a body and then goes quiet, as with the "meio" path in the text-fetch
    // tests.
    servidor.pagina("/meio", "comeco", 0, true);
    servidor.respostaBruta("/erro", resposta("500 Internal Server Error", "pagina de erro"));
    QByteArray recebido;
    OpcoesBaixa opcoes;
    opcoes.limiteBytes = limite;
    opcoes.silencioMs = 300;
    // Collects each chunk passed on and returns an empty QString for every one.
    opcoes.gravar = [&](QByteArrayView p) {
        recebido += p;
        return QString();
    };
    const QString url = servidor.endereco(QString::fromLatin1(caminho));
    // baixarHttp is called directly, without the update window.
    const ResultadoBaixa r = baixarHttp(url, opcoes);
    QCOMPARE(r.erro, QStringLiteral("Falha ao baixar %1: %2").arg(url, motivo));
    // Nothing beyond the limit and no error page is ever handed on.
    QVERIFY(recebido.size() <= limite);
    QVERIFY(!recebido.contains("pagina de erro"));
}

VASPIRA_GUI_TEST_MAIN(TstAtualizacao)
#include "tst_atualizacao.moc"
