// Every writer of the application, from the window the user acts in, under
// every way a save fails: the old file stays byte for byte, no temporary file
// is left, the message names the file and the cause, and nothing says "Salvo".

#include "app/janelas.h"
#include "browser/unFrmEdge.h"
#include "browser/unFrmInstalarWebview.h"
#include "dialogs/mensagens.h"
#include "dialogs/unFrmMsg.h"
#include "notes/unFrmNotes.h"
#include "storage/gravacao.h"
#include "storage/pastas.h"
#include "support/discoDeTeste.h"
#include "support/mainGui.h"
#include "support/motoristaMensagens.h"
#include "welcome/unFrmTips.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <cerrno>
#include <unistd.h>

namespace {

// The row's integers are cast back to these enums, so each value's position must match its entry
// in kEscritores or kFalhas; adding a writer or a failure means adding both at the same index.
enum Escritor { Notas, Dicas, DicaOculta, MarcaDoNavegador, CodigoFonte };
enum Falha { DiscoCheioSimulado, DiscoCheio, SincronizacaoFalha, PastaSemEscrita, PastaInexistente };

// nome labels the data row, arquivo is appended directly to the application's folder, and antigo
// is written before the save and must still be there byte for byte afterwards.
struct DadosDoEscritor {
    const char *nome;
    const char *arquivo;
    QByteArray antigo;
};

const DadosDoEscritor kEscritores[] = {
    {"notas", "notes.txt", "anotações de antes\r\n"},
    {"dicas", "config.txt", "showtips=0\r\n"},
    {"dica oculta", "tipfile.txt", "outra=true\r\nteste=false\r\n"},
    {"marca do navegador", "webview_status.txt", "webview_ok=true\r\n"},
    {"código-fonte", "tempfonte.txt", "<html>antes</html>"},
};

const char *const kFalhas[] = {"disco cheio (simulado)", "disco cheio", "fdatasync falha (simulado)",
                               "pasta sem escrita", "pasta inexistente"};

// The whole disk is mounted here when the test may mount; the application's
// folder lies inside it, so it can be filled, made read-only or moved away.
QString gDisco;

} // namespace

class TstGravadores : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void falhaEmCadaEscritor_data();
    void falhaEmCadaEscritor();

private:
    QString casa() const { return ExeFolder(); }
    // Makes the writer save, as the user would.
    void acionar(Escritor escritor);
    // Brings the failure about; empty when it worked, else why it cannot here.
    QString provocar(Falha falha, QString &motivo);
    void desfazer(Falha falha);

    // m is created fresh for each row and ended in cleanup; mEnchimento keeps the filler file's
    // path so desfazer can delete it.
    MotoristaMensagens *m = nullptr;
    TfrmEdge *navegador = nullptr;
    QString mEnchimento;
};

void TstGravadores::initTestCase()
{
    QVERIFY(QDir().mkpath(casa()));
    // The browser window is made once: its profile is not a thing to make
    // and drop per row.
    navegador = new TfrmEdge;
}

void TstGravadores::cleanupTestCase()
{
    delete navegador;
}

void TstGravadores::cleanup()
{
    // Cleared again here because a row may stop before desfazer runs, and a hook left set would
    // fail the next row's saves.
    definirGanchoDeFalha({});
    MotoristaMensagens::encerrar(m);
}

void TstGravadores::falhaEmCadaEscritor_data()
{
    QTest::addColumn<int>("escritor");
    QTest::addColumn<int>("falha");
    // Failures are the outer loop, so rows are grouped by failure: 5 × 5 = 25 rows, and the row
    // "notas, disco cheio" carries escritor 0 and falha 1.
    for (int f = 0; f < int(std::size(kFalhas)); ++f) {
        for (int e = 0; e < int(std::size(kEscritores)); ++e)
            QTest::addRow("%s, %s", kEscritores[e].nome, kFalhas[f]) << e << f;
    }
}

QString TstGravadores::provocar(Falha falha, QString &motivo)
{
    // The hook returns the chosen errno only at one step of a save and 0 at every other step; the
    // path argument is ignored, so every file saved while it is set fails at that step.
    auto injetar = [](EtapaDeGravacao alvo, int erro) {
        definirGanchoDeFalha([alvo, erro](EtapaDeGravacao etapa, const QString &) { return etapa == alvo ? erro : 0; });
    };
    QString erro;
    switch (falha) {
    // The two simulated failures need no privileges and always run; motivo is the text the error
    // message must end with.
    case DiscoCheioSimulado:
        motivo = QStringLiteral("disco cheio");
        injetar(EtapaDeGravacao::Escrever, ENOSPC);
        return {};
    case SincronizacaoFalha:
        motivo = QStringLiteral("erro de entrada/saída");
        injetar(EtapaDeGravacao::Sincronizar, EIO);
        return {};
    case DiscoCheio:
        if (!podeMontarDiscos())
            return motivoSemDisco();
        motivo = QStringLiteral("disco cheio");
        mEnchimento = encherDisco(gDisco);
        return {};
    case PastaSemEscrita:
        // Without root, dropping the owner's write bit stops any new file, temporary or final,
        // from being created in the folder.
        if (::geteuid() != 0) {
            motivo = QStringLiteral("sem permissão");
            QFile::setPermissions(casa(), QFile::ReadOwner | QFile::ExeOwner);
            return {};
        }
        // Root writes through permission bits; a read-only disk stops it.
        if (!podeMontarDiscos())
            return motivoSemDisco();
        motivo = QStringLiteral("somente leitura");
        // An empty string means the folder is now read-only; otherwise protegerContraEscrita's
        // reason is returned and the row is skipped.
        return protegerContraEscrita(casa(), erro) ? QString() : erro;
    case PastaInexistente:
        motivo = QStringLiteral("pasta inexistente");
        // cleanPath drops the trailing separator, so the folder is renamed as a whole and the old
        // file moves with it; desfazer renames it back before the content is compared.
        return QDir().rename(casa(), QDir::cleanPath(casa()) + QStringLiteral(".fora"))
                   ? QString()
                   : QStringLiteral("a pasta não pôde ser movida");
    }
    // Reached only by a value outside Falha.
    return {};
}

void TstGravadores::desfazer(Falha falha)
{
    QString erro;
    definirGanchoDeFalha({});
    switch (falha) {
    case DiscoCheio:
        QFile::remove(mEnchimento);
        break;
    case PastaSemEscrita:
        // Mirrors provocar: root's case mounted a read-only disk over casa(), undone by
        // unmounting; otherwise owner read, write and execute are restored.
        if (::geteuid() != 0)
            QFile::setPermissions(casa(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        else
            desmontarDisco(casa());
        break;
    case PastaInexistente:
        // Must happen before the checks, since the old file and any leftover temporary are inside
        // the moved folder.
        QDir().rename(QDir::cleanPath(casa()) + QStringLiteral(".fora"), casa());
        break;
    default:
        break;
    }
}

void TstGravadores::acionar(Escritor escritor)
{
    switch (escritor) {
    case Notas: {
        TfrmNotes notas;
        notas.show();
        QVERIFY(QTest::qWaitForWindowExposed(&notas));
        notas.mmoNotes->setPlainText(QStringLiteral("anotações novas, que não podem se perder"));
        // The answer is arranged before the click, so the message raised by the failing save is
        // closed instead of waiting for a user.
        m->clicar(QStringLiteral("btnOk"));
        QTest::mouseClick(notas.btnOk, Qt::LeftButton);
        // The window stays, with the text and its unsaved mark.
        QVERIFY(notas.isVisible());
        QCOMPARE(notas.mmoNotes->toPlainText(), QStringLiteral("anotações novas, que não podem se perder"));
        QVERIFY(notas.gEditou);
        notas.gEditou = false;
        break;
    }
    case Dicas: {
        // QPointer becomes null when the window is deleted, which is what QTRY_VERIFY waits for.
        QPointer<TfrmTips> dicas = novaJanelaDeDicas();
        dicas->show();
        dicas->ckbHide->setChecked(true);
        m->clicar(QStringLiteral("btnOk"));
        QTest::mouseClick(dicas->btnFechar, Qt::LeftButton);
        // Reported once, then closed.
        QTRY_VERIFY(!dicas);
        break;
    }
    case DicaOculta:
        // The tip's hide box is what makes the application save tipfile.txt; closing the tip with
        // result 1 ends msgDica.
        m->aoAbrir([](TfrmMsg *dica) {
            QTest::mouseClick(dica->ckbHide, Qt::LeftButton);
            dica->done(1);
        });
        m->clicar(QStringLiteral("btnOk"));
        msgDica(QStringLiteral("teste"), QStringLiteral("Uma dica"), 300);
        break;
    case MarcaDoNavegador: {
        QPointer<TfrmInstalarWebview> janela = abrirJanelaDeInstalacao();
        janela->ckbNaoExibir->setChecked(true);
        m->clicar(QStringLiteral("btnOk"));
        QTest::mouseClick(janela->btnOk, Qt::LeftButton);
        // The rest of the action, closing the window, is skipped.
        QVERIFY(janela && janela->isVisible());
        // Deleted by hand because the failed action leaves the window open.
        delete janela;
        break;
    }
    case CodigoFonte:
        navegador->mmoFonte->setPlainText(QStringLiteral("<html>depois</html>"));
        m->clicar(QStringLiteral("btnOk"));
        // The code view's save button is found by object name on the single browser window built
        // in initTestCase.
        navegador->findChild<QToolButton *>(QStringLiteral("SpeedButton2"))->click();
        break;
    }
}

void TstGravadores::falhaEmCadaEscritor()
{
    QFETCH(int, escritor);
    QFETCH(int, falha);
    const DadosDoEscritor &dados = kEscritores[escritor];
    const QString arquivo = casa() + QString::fromLatin1(dados.arquivo);
    {
        // The old content is written with QFile directly, before the failure is set up, so it
        // cannot be affected by the failure being tested.
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(dados.antigo);
    }

    QString motivo;
    const QString impossivel = provocar(Falha(falha), motivo);
    // A non-empty reason means this environment cannot cause the failure; any half-done setup is
    // undone before the row is skipped.
    if (!impossivel.isEmpty()) {
        desfazer(Falha(falha));
        QSKIP(qPrintable(impossivel));
    }
    m = new MotoristaMensagens;
    acionar(Escritor(escritor));
    // acionar's QVERIFYs return only from acionar, so the failure is always undone here first, and
    // the next line then ends the row if any of them failed.
    desfazer(Falha(falha));
    QVERIFY(!QTest::currentTestFailed());

    // For notes under a simulated full disk this reads "Não foi possível salvar o arquivo " +
    // casa() + "notes.txt: disco cheio"; only the tips writer adds the second line.
    QString esperada = QStringLiteral("Não foi possível salvar o arquivo ") + arquivo + QStringLiteral(": ") + motivo;
    if (escritor == Dicas)
        esperada += QStringLiteral("\r\nA sua escolha não foi guardada.");
    QStringList erros;
    // Every message shown is checked against "Salvo"; only type 2 messages count as errors, and
    // exactly one, equal to esperada, is allowed.
    for (const MotoristaMensagens::Vista &v : std::as_const(m->vistas)) {
        QVERIFY2(v.texto != u"Salvo", "uma gravação que falhou disse \"Salvo\"");
        if (v.tipo == 2)
            erros.append(v.texto);
    }
    QCOMPARE(erros, QStringList{esperada});
    QVERIFY(conteudoDe(arquivo) == dados.antigo);
    QCOMPARE(temporariosEm(casa()), QStringList());
}

int main(int argc, char *argv[])
{
    isolarMontagens();
    prepararAmbienteDeTeste();
    // The application's folder inside a small disk of its own, when one can
    // be mounted.
    QString casa = pastaDeTeste() + QStringLiteral("casa");
    if (podeMontarDiscos()) {
        gDisco = pastaDeTeste() + QStringLiteral("disco");
        QString erro;
        if (montarDisco(gDisco, 32 * 1024 * 1024, erro))
            casa = gDisco + QStringLiteral("/casa");
        else
            qWarning("%s", qPrintable(erro));
    }
    // Set before TAplicacao is built, so the application's folder is the test folder, or the
    // folder on the mounted disk.
    qputenv("VASPIRA_HOME", casa.toUtf8());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TAplicacao app(argc, argv);
    // Test windows are closed row after row; without this, the last one closing would end the
    // application in mid-run.
    app.setQuitOnLastWindowClosed(false);
    instalarBombeamento();
    TstGravadores teste;
    QTEST_SET_MAIN_SOURCE_PATH
    const int codigo = QTest::qExec(&teste, argc, argv);
    if (!gDisco.isEmpty())
        desmontarDisco(gDisco);
    return codigo;
}

#include "tst_gravadores.moc"
