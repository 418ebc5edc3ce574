#include "update/unFrmUpdateApps.h"

#include "app/encerramento.h"
#include "app/enderecos.h"
#include "dialogs/mensagens.h"
#include "notes/unFrmNotes.h"
#include "storage/gravacao.h"
#include "storage/pastas.h"
#include "update/assinatura.h"
#include "update/baixaHttp.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

// A package is some tens of MiB; anything far beyond is not ours.
constexpr qint64 kLimitePacote = 512LL * 1024 * 1024;
constexpr qint64 kLimiteAssinatura = 4096;

// The name of the package on the server and in ExeFolder.
const QString kNomeDoPacote = QStringLiteral("vaspira-setup.deb");
const QString kFecharCaption = QStringLiteral("Fechar");

QString paginaDeDownload()
{
    QString site = enderecoSite();
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return site + QStringLiteral("/download");
}

// A gauge counts in int; a download's tenths of bytes fit one.
int paraGauge(qint64 valor)
{
    return static_cast<int>(std::clamp<qint64>(valor, 0, INT_MAX));
}

// Resets a flag on every way out of the update.
struct Marcador {
    bool &flag;
    explicit Marcador(bool &f)
        : flag(f)
    {
        flag = true;
    }
    ~Marcador() { flag = false; }
};

} // namespace

TfrmUpdateApps::TfrmUpdateApps(QWidget *parent)
    : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("frmUpdateApps"));
    setWindowTitle(QStringLiteral("Verificando atualização..."));
    // Closing only hides: the one window lives as long as the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(480, 260);

    auto *lay = new QVBoxLayout(this);
    lbTitle = new QLabel(QStringLiteral("Obtendo dados..."));
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    QFont grande = lbTitle->font();
    grande.setPointSize(16);
    grande.setBold(true);
    lbTitle->setFont(grande);
    lbStatus = new QLabel(QStringLiteral("Verificando se há atualizações..."));
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    Label3 = new QLabel(QStringLiteral("Progresso total"));
    Label3->setObjectName(QStringLiteral("Label3"));
    Gauge1 = new QProgressBar;
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Label4 = new QLabel(QStringLiteral("Progresso atual"));
    Label4->setObjectName(QStringLiteral("Label4"));
    Gauge2 = new QProgressBar;
    Gauge2->setObjectName(QStringLiteral("Gauge2"));
    lbDescricao = new QLabel(QStringLiteral("Aguarde..."));
    lbDescricao->setObjectName(QStringLiteral("lbDescricao"));
    QPalette cinza = lbDescricao->palette();
    cinza.setColor(QPalette::WindowText, Qt::gray);
    lbDescricao->setPalette(cinza);
    QFont pequena = lbDescricao->font();
    pequena.setPointSize(qMax(6, pequena.pointSize() - 1));
    lbDescricao->setFont(pequena);
    for (QWidget *w : {static_cast<QWidget *>(lbTitle), static_cast<QWidget *>(lbStatus),
                       static_cast<QWidget *>(Label3), static_cast<QWidget *>(Gauge1),
                       static_cast<QWidget *>(Label4), static_cast<QWidget *>(Gauge2),
                       static_cast<QWidget *>(lbDescricao)})
        lay->addWidget(w);
    lay->addStretch();
    auto *rodape = new QHBoxLayout;
    // A bar without range is Qt's own running activity indicator.
    animation = new QProgressBar;
    animation->setObjectName(QStringLiteral("animation"));
    animation->setRange(0, 0);
    animation->setTextVisible(false);
    animation->setFixedSize(64, 12);
    rodape->addWidget(animation);
    rodape->addStretch();
    btnAcao = new QPushButton(QStringLiteral("Cancelar"));
    btnAcao->setObjectName(QStringLiteral("btnAcao"));
    connect(btnAcao, &QPushButton::clicked, this, [this] { comRelatoDeErro([this] { btnAcaoClick(); }); });
    rodape->addWidget(btnAcao);
    lay->addLayout(rodape);
}

void TfrmUpdateApps::closeEvent(QCloseEvent *evento)
{
    evento->ignore();
    hide();
}

void TfrmUpdateApps::centralizar()
{
    if (const QScreen *tela = QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(tela->availableGeometry().center());
        move(r.topLeft());
    }
}

void TfrmUpdateApps::btnAcaoClick()
{
    if (btnAcao->text() == kFecharCaption)
        close();
    else
        msgErro(QStringLiteral("Por favor aguarde o término da instalação"));
}

void TfrmUpdateApps::zerarProgresso(const QString &titulo, const QString &status, qint64 maxAtual, qint64 maxTotal,
                                    const QString &descricao)
{
    lbTitle->setText(titulo);
    lbStatus->setText(status);
    lbDescricao->setText(descricao);
    setMaxTotal(maxTotal);
    setMaxAtual(maxAtual);
    Gauge1->setValue(0);
    Gauge2->setValue(0);
}

void TfrmUpdateApps::setMaxTotal(qint64 valor)
{
    Gauge1->setMaximum(paraGauge(valor));
}

void TfrmUpdateApps::stepTotal(qint64 valor)
{
    Gauge1->setValue(paraGauge(valor));
}

void TfrmUpdateApps::setMaxAtual(qint64 valor)
{
    Gauge2->setMaximum(paraGauge(valor));
}

void TfrmUpdateApps::stepAtual(qint64 valor, const QString &descricao)
{
    lbDescricao->setText(descricao);
    Gauge2->setValue(paraGauge(valor));
    QCoreApplication::processEvents();
}

ResultadoBaixa TfrmUpdateApps::baixarArquivo(const QString &url, const QString &destino,
                                             const std::function<QString(const QString &temporario)> &conferir)
{
    gMaxAtual = 0;
    ResultadoBaixa r;
    // Nothing reaches the file's name before the whole body has arrived.
    GravacaoSegura gravacao(destino);
    if (!gravacao.abrir()) {
        r.erro = gravacao.resultado().mensagem();
        return r;
    }
    OpcoesBaixa opcoes;
    opcoes.limiteBytes = kLimitePacote;
    opcoes.gravar = [&gravacao](QByteArrayView pedaco) {
        return gravacao.escrever(pedaco) ? QString() : gravacao.resultado().mensagem();
    };
    opcoes.progresso = [this](qint64 lidos, qint64 total) {
        if (gMaxAtual == 0) {
            gMaxAtual = total;
            setMaxAtual(qMax<qint64>(0, total / 10));
        }
        stepAtual(lidos / 10, QStringLiteral("baixando %1: %2 kb").arg(gFileName).arg(lidos / 1000));
    };
    r = baixarHttp(url, opcoes);
    if (r.ok() && conferir)
        r.erro = conferir(gravacao.caminhoTemporario());
    if (r.ok() && !gravacao.concluir())
        r.erro = gravacao.resultado().mensagem();
    return r;
}

void TfrmUpdateApps::updateNow()
{
    // The notice stays clickable while the download pumps events.
    if (gAtualizando) {
        show();
        raise();
        return;
    }
    QString servidor = enderecoServidor();
    const QByteArray chave = chaveDeAtualizacao();
    if (servidor.isEmpty() || chave.isEmpty()) {
        // A package that cannot be checked is never installed; the site
        // offers the newest build instead.
        QDesktopServices::openUrl(QUrl(paginaDeDownload()));
        return;
    }
    const Marcador atualizando(gAtualizando);
    while (servidor.endsWith(QLatin1Char('/')))
        servidor.chop(1);

    const QString caminho = caminhoNaPasta(kNomeDoPacote);
    // A leftover that cannot be deleted does no harm: only the file this
    // update downloads and checks is ever opened.
    QFile::remove(caminho);
    QCoreApplication::processEvents();

    zerarProgresso(QStringLiteral("Vaspira"), QStringLiteral("Baixando atualização..."), 0, 0, QString());
    setMaxTotal(1);
    lbDescricao->clear();
    stepTotal(1);
    btnAcao->setText(QStringLiteral("Cancelar"));
    animation->show();
    show();
    centralizar();
    gFileName = servidor + QStringLiteral("/vaspira/download/") + kNomeDoPacote;
    repaint();

    // The signature is checked before the package takes its name, so a
    // file under that name is always one that passed.
    bool autentica = true;
    const bool baixou = baixarArquivo(gFileName, caminho, [&](const QString &temporario) {
        QByteArray assinatura;
        OpcoesBaixa opcoes;
        opcoes.limiteBytes = kLimiteAssinatura;
        opcoes.gravar = [&assinatura](QByteArrayView pedaco) {
            assinatura += pedaco;
            return QString();
        };
        const ResultadoBaixa r = baixarHttp(gFileName + QStringLiteral(".sig"), opcoes);
        if (!r.ok())
            return r.erro;
        const QString motivo = motivoContraAssinatura(temporario, assinatura, chave);
        autentica = motivo.isEmpty();
        return motivo;
    }).ok();

    const bool instalar = baixou && autentica;
    if (instalar) {
        zerarProgresso(QStringLiteral("Vaspira"), QStringLiteral("Processamento concluído!!"), 0, 0, QString());
        animation->hide();
        btnAcao->setText(kFecharCaption);
    } else if (!autentica) {
        msgErro(QStringLiteral("A atualização baixada não é autêntica e não foi instalada."));
    } else {
        msgErro(QStringLiteral("Houve um problema ao baixar /  instalar os arquivos necessários. Por favor tente "
                               "novamente ou entre em contato conosco pela seção de Suporte Técnico"));
    }
    hide();
    // Nothing to install: ending now would leave the user without the
    // application and without its update.
    if (!instalar)
        return;

    msgInformacao(QStringLiteral("O aplicativo será fechado e reaberto automaticamente, para que a atualização seja "
                                 "aplicada. Clique no botão OK para continuar"));
    // Unsaved notes get their question, as when the user closes the
    // application; "&Não" keeps it open and the update waits for the next
    // start, which offers it again.
    if (!notasPermitemEncerrar())
        return;
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(caminho))) {
        msgErro(QStringLiteral("Não foi possível abrir o instalador de programas do sistema. O pacote da atualização "
                               "está em %1").arg(caminho));
        return;
    }
    QCoreApplication::processEvents();
    encerrarAplicacao();
}
