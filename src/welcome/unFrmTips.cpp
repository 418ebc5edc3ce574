/*
 * Builds the tips window: a white card holding a title, two texts and a clickable video picture,
 * above a bar with a "do not show again" box and a close button. Clicking the picture opens the
 * tutorial page on the server. Closing stores the box's state under "showtips", and the window
 * then deletes itself. exibirDicasIniciais reuses the window registered in janelas(), or creates
 * and registers one through novaJanelaDeDicas.
 */
#include "welcome/unFrmTips.h"

#include "app/enderecos.h"
#include "app/janelas.h"
#include "dialogs/desenho.h"
#include "dialogs/mensagens.h"
#include "storage/configuracao.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Returns a word-wrapped, centred label whose size is set in pixels rather than points.
QLabel *textoCentral(const QString &texto, int pixels, bool negrito)
{
    auto *l = new QLabel(texto);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    f.setPixelSize(pixels);
    f.setBold(negrito);
    l->setFont(f);
    return l;
}

} // namespace

TfrmTips::TfrmTips(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmTips"));
    // Closing this window never ends the application, and WA_DeleteOnClose frees the object on
    // each close.
    setAttribute(Qt::WA_QuitOnClose, false);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Dicas"));
    setFixedSize(730, 528);

    auto *cartao = new QWidget;
    cartao->setObjectName(QStringLiteral("pnCartao"));
    pintarFundo(cartao, Qt::white);

    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(desenharSvg(QStringLiteral(":/welcome/imagens/video.svg"), QSize(400, 225), Qt::white));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setCursor(Qt::PointingHandCursor);
    // The label emits no click signal, so the filter is what lets clicks on the picture reach
    // eventFilter.
    Image1->installEventFilter(this);

    auto *layCartao = new QVBoxLayout(cartao);
    layCartao->addWidget(textoCentral(QStringLiteral("Apresentação e tutorial básico"), 22, true));
    layCartao->addWidget(textoCentral(
        QStringLiteral("Recomendamos que veja este vídeo de demonstração antes de começar a usar o "
                       "sistema, para aproveitar melhor suas funções e usá-lo com mais facilidade"),
        15, false));
    layCartao->addWidget(Image1, 1);
    layCartao->addWidget(textoCentral(
        QStringLiteral("O sistema Vaspira permite que você obtenha telefones, emails, links e outros "
                       "dados a partir de arquivos ou de páginas da web"),
        15, false));

    ckbHide = new QCheckBox(QStringLiteral("Não exibir mais essa mensagem"));
    ckbHide->setObjectName(QStringLiteral("ckbHide"));
    ckbHide->setChecked(false);
    btnFechar = new QPushButton(QStringLiteral("&Fechar"));
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    connect(btnFechar, &QPushButton::clicked, this, &QWidget::close);
    auto *barra = new QHBoxLayout;
    barra->addWidget(ckbHide);
    barra->addStretch();
    barra->addWidget(btnFechar);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(cartao, 1);
    layout->addLayout(barra);

    centralizarNaTela(this);
}

bool TfrmTips::eventFilter(QObject *alvo, QEvent *evento)
{
    // Only a left-button release on the picture counts. Returning true consumes it, so the label
    // handles it no further.
    if (alvo == Image1 && evento->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(evento)->button() == Qt::LeftButton) {
        abrirNoSistema(QUrl(enderecoNoServidor(QStringLiteral("/vaspira/tutorial1.htm"))));
        return true;
    }
    return QWidget::eventFilter(alvo, evento);
}

void TfrmTips::closeEvent(QCloseEvent *evento)
{
    // "-1" is stored when the box is checked and "0" when it is not, on every close, including the
    // title-bar close.
    const ResultadoGravacao r = gravarConfiguracao(
        QStringLiteral("showtips"), ckbHide->isChecked() ? QStringLiteral("-1") : QStringLiteral("0"));
    // A window that could not keep its choice still closes: kept open it
    // would fail the same way at every try and could never be closed.
    if (!r.ok())
        msgErro(r.mensagem() + QStringLiteral("\\nA sua escolha não foi guardada."));
    evento->accept();
}

void exibirDicasIniciais()
{
    TfrmTips *dicas = janelas().frmTips;
    if (!dicas)
        dicas = novaJanelaDeDicas();
    dicas->show();
    dicas->raise();
}

// Registers the new window in janelas() so that exibirDicasIniciais finds it the next time.
TfrmTips *novaJanelaDeDicas()
{
    auto *dicas = new TfrmTips;
    janelas().frmTips = dicas;
    return dicas;
}
