#include "app/programa.h"

#include <QTimer>

#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "app/aplicacao.h"
#include "app/janelas.h"
#include "app/unDtmPrincipal.h"
#include "app/unFrmPrincipal.h"
#include "app/versao.h"
#include "dialogs/unFrmProgresso.h"
#include "harvest/bombeamento.h"
#include "harvest/unDtmExtrator.h"
#include "notes/unFrmNotes.h"
#include "storage/gravacao.h"
#include "storage/pastas.h"
#include "update/unFrmUpdateApps.h"
#include "welcome/unFrmSplash.h"
#include "welcome/unFrmTips.h"

#include <QGuiApplication>
#include <QIcon>

namespace {

const char *const kAjudaDoPrograma = R"(Uso: vaspira [--version | --help]

Vaspira colhe dados de contato (e-mails, telefones brasileiros, palavras após
um termo, textos entre marcadores) de páginas da web abertas no navegador do
programa, de textos colados e de arquivos, e entrega listas limpas, ordenadas
e sem repetições.

Variáveis de ambiente:
  VASPIRA_HOME        pasta dos arquivos do programa (banco de dados,
                      configurações, anotações, navegador, backup, export)
  VASPIRA_SERVER_URL  endereço do servidor do produto (exemplos de scripts e
                      atualizações); vazio, nenhum acesso é feito

Sem opções, abre a janela principal.
)";

} // namespace

int executarPrograma(int argc, char *argv[])
{
    // Answered before any window or display is needed.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s\n", kVersaoDoProduto);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kAjudaDoPrograma, stdout);
            return 0;
        }
    }
    // Leftovers of saves are told from those of this run by this moment.
    const QDateTime inicio = QDateTime::currentDateTime();
    // The browser's sandbox cannot run as root (containers, CI); a normal
    // user keeps it.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TAplicacao app(argc, argv);
    app.setApplicationName(QStringLiteral("Vaspira"));
    app.setOrganizationName(QStringLiteral("Vaspira"));
    // The menu entry and icon the package installs; the desktop matches the
    // windows to them.
    QGuiApplication::setDesktopFileName(QStringLiteral("br.com.vaspira.Vaspira"));
    QGuiApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("br.com.vaspira.Vaspira")));
    instalarTraducoesDoQt(app);

    const QStringList recuperados = limparSobrasDaAplicacao(inicio).recuperados;
    instalarBombeamento();
    const QStringList argumentos = QCoreApplication::arguments();
    if (argumentos.size() > 1 && !argumentos[1].trimmed().isEmpty())
        definirBombearEntreCortes(false);

    // Only the main window ends the application; message and tip windows
    // left open must not keep it running, nor end it by closing.
    app.setQuitOnLastWindowClosed(false);

    TfrmPrincipal frmPrincipal;
    janelas().frmPrincipal = &frmPrincipal;
    frmPrincipal.showMaximized();
    QTimer::singleShot(0, &frmPrincipal, [recuperados] { avisarNotasRecuperadas(recuperados); });

    auto *splash = new TfrmSplash;
    janelas().frmSplash = splash;

    TdtmPrincipal dtmPrincipal;
    janelas().dtmPrincipal = &dtmPrincipal;
    TfrmProgresso frmProgresso;
    janelas().frmProgresso = &frmProgresso;
    TfrmUpdateApps frmUpdateApps;
    janelas().frmUpdateApps = &frmUpdateApps;
    TdtmExtrator dtmExtrator;
    janelas().dtmExtrator = &dtmExtrator;
    novaJanelaDeDicas();


    const int codigo = app.exec();
    // Windows without an owner outlive the main window; end them with it.
    delete janelas().frmTips.data();
    delete janelas().frmSplash.data();
    return codigo;
}
