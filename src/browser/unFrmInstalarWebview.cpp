/*
 * Shows an always-on-top window warning that the web component must be installed, with a button
 * that launches an installer script and a button that closes the window. Creating the window is
 * enough to display it, because the constructor centres and shows it. A successful launch writes a
 * marker file, waits two seconds, shows a four-second notice and then ends the application if the
 * notes allow it. Closing the window writes the same marker only when the "do not show" box is
 * checked. abrirJanelaDeInstalacao also records the new window in janelas().
 */
#include "browser/unFrmInstalarWebview.h"

#include "app/encerramento.h"
#include "app/janelas.h"
#include "app/pausa.h"
#include "app/unFrmPrincipal.h"
#include "dialogs/desenho.h"
#include "dialogs/erroVaspira.h"
#include "dialogs/mensagens.h"
#include "notes/unFrmNotes.h"
#include "storage/arquivoTexto.h"
#include "storage/pastas.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

TfrmInstalarWebview::TfrmInstalarWebview(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmInstalarWebview"));
    setWindowTitle(QStringLiteral("frmInstalarWebview"));
    // The window deletes itself when closed. Turning off quit-on-close means closing it never ends
    // the application, even when it is the last visible window.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);

    Label1 = new QLabel(QStringLiteral("Aviso MUITO importante!"));
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont titulo = Label1->font();
    titulo.setBold(true);
    titulo.setPixelSize(22);
    Label1->setFont(titulo);
    Label2 = new QLabel(QStringLiteral("Antes de começar o uso deste sistema, você precisa instalar um componente da "
                                       "Microsoft chamado Webview. Sem isso o navegador interno do sistema não "
                                       "funciona e com isso o sistema fica inútil."));
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    Image3 = new QLabel;
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setPixmap(desenharSvg(QStringLiteral(":/dialogs/icones/msg_aviso.svg"), QSize(80, 80), Qt::transparent));
    btnInstalar = new QPushButton(QStringLiteral("Instalar o Microsoft Webview"));
    btnInstalar->setObjectName(QStringLiteral("btnInstalar"));
    ckbNaoExibir = new QCheckBox(QStringLiteral("Não exiba mais esta mensagem"));
    ckbNaoExibir->setObjectName(QStringLiteral("ckbNaoExibir"));
    btnOk = new QPushButton(QStringLiteral("&Fechar esta janela"));
    btnOk->setObjectName(QStringLiteral("btnOk"));

    auto *texto = new QHBoxLayout;
    texto->addWidget(Label2, 1);
    texto->addWidget(Image3);
    auto *barra = new QHBoxLayout;
    barra->addWidget(ckbNaoExibir);
    barra->addStretch();
    barra->addWidget(btnOk);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(texto);
    layout->addWidget(btnInstalar);
    layout->addLayout(barra);
    // The size is fixed, so the word-wrapped warning has to fit into 560 × 260 pixels.
    setFixedSize(560, 260);

    connect(btnInstalar, &QPushButton::clicked, this, &TfrmInstalarWebview::btnInstalarClick);
    connect(btnOk, &QPushButton::clicked, this, &TfrmInstalarWebview::btnOkClick);
    centralizarNaTela(this);
    show();
}

void TfrmInstalarWebview::registrarWebviewInstalado()
{
    // The marker is written as a single CR LF-terminated line in UTF-8.
    const ResultadoGravacao r = gravarArquivoTexto(caminhoNaPasta(QStringLiteral("webview_status.txt")),
                                                   QStringLiteral("webview_ok=true\r\n"), Codificacao::Utf8);
    // A write failure becomes an ErroVaspira, so the caller's comRelatoDeErro reports it instead
    // of letting it cross the signal dispatch.
    if (!r.ok())
        throw ErroVaspira(r.mensagem());
}

QString TfrmInstalarWebview::caminhoDoInstalador()
{
    // Found from the executable, whatever the working folder is.
    return pastaDeApoio() + QStringLiteral("instalar-modulo-web.sh");
}

// Returns a reference to a function-local static, so assigning to the result replaces the launcher
// for every later click.
std::function<bool(const QString &, QString &)> &TfrmInstalarWebview::iniciarInstalador()
{
    // Returns true as soon as a process starts; the installation itself may still fail or be
    // cancelled afterwards. On false, `erro` holds the reason.
    static std::function<bool(const QString &, QString &)> iniciar = [](const QString &instalador, QString &erro) {
        if (!QFile::exists(instalador)) {
            erro = QStringLiteral("o instalador não foi encontrado em ") + instalador;
            return false;
        }
        // The desktop's privilege prompt, else a terminal that asks for it.
        if (!QStandardPaths::findExecutable(QStringLiteral("pkexec")).isEmpty()
            && QProcess::startDetached(QStringLiteral("pkexec"), {instalador}))
            return true;
        // This fallback runs only when pkexec is missing or cannot be started; the terminal then
        // runs the script under sudo.
        if (!QStandardPaths::findExecutable(QStringLiteral("x-terminal-emulator")).isEmpty()
            && QProcess::startDetached(QStringLiteral("x-terminal-emulator"),
                                       {QStringLiteral("-e"), QStringLiteral("sudo"), instalador}))
            return true;
        erro = QStringLiteral("nem pkexec nem um terminal puderam ser abertos");
        return false;
    };
    return iniciar;
}

void TfrmInstalarWebview::btnInstalarClick()
{
    // The button is disabled and events are pumped so that the greyed button paints and a second
    // click cannot start a second installer.
    btnInstalar->setEnabled(false);
    QCoreApplication::processEvents();
    QString erro;
    if (!iniciarInstalador()(caminhoDoInstalador(), erro)) {
        // No marker and no exit: an install that never started is not one.
        msgErro(QStringLiteral("Não foi possível iniciar a instalação do módulo web: ") + erro);
        btnInstalar->setEnabled(true);
        return;
    }
    // `gravou` turns true only if registrarWebviewInstalado returns without throwing. After a
    // reported failure the button becomes usable again and nothing closes.
    bool gravou = false;
    comRelatoDeErro([&] {
        registrarWebviewInstalado();
        gravou = true;
    });
    if (!gravou) {
        btnInstalar->setEnabled(true);
        return;
    }
    QCoreApplication::processEvents();
    // The pause goes through the main window when one exists; otherwise it uses pausar with
    // relogioReal(false).
    if (TfrmPrincipal *principal = janelas().frmPrincipal)
        principal->pausarSegundos(2);
    else
        pausar(2, relogioReal(false));
    // The notice closes by itself after 4 seconds.
    msgInformacao(QStringLiteral("Este sistema será fechado. Após terminar de instalar o Webview, abra o sistema novamente"), 4);
    // Unsaved notes get their question, as when the user closes the
    // application; "&Não" keeps it open until the user closes it.
    if (notasPermitemEncerrar())
        encerrarAplicacao();
}

void TfrmInstalarWebview::btnOkClick()
{
    // A marker that cannot be written is reported and the window stays.
    bool gravou = true;
    // `gravou` drops to false before the write and comes back only if the write did not throw.
    // With the box unchecked nothing is written and the window closes.
    comRelatoDeErro([&] {
        gravou = false;
        if (ckbNaoExibir->isChecked())
            registrarWebviewInstalado();
        gravou = true;
    });
    if (gravou)
        close();
}

TfrmInstalarWebview *abrirJanelaDeInstalacao()
{
    auto *janela = new TfrmInstalarWebview;
    janelas().frmInstalarWebview = janela;
    return janela;
}
