/*
 * Each message function builds a TfrmMsg on the stack, loads it with exibirMensagem and runs it
 * with exec, which blocks until the window closes. msgDica goes through showTip instead and may
 * show nothing. relatarExcecaoAtual rethrows the exception being handled so that its text can be
 * picked by type.
 */
#include "dialogs/mensagens.h"

#include "dialogs/erroVaspira.h"
#include "dialogs/unFrmMsg.h"

#include <QDesktopServices>

#include <exception>

namespace {

// With `altura` at 0 the form keeps its own height. The return value is exec's code, for example
// 6, 7, 2 or 1.
int exibir(const QString &texto, int tipo, int tempoSeg, int altura = 0)
{
    TfrmMsg frm;
    if (altura != 0)
        frm.gAltura = altura;
    frm.exibirMensagem(texto, tipo, tempoSeg);
    return frm.exec();
}

} // namespace

void msgInformacao(const QString &texto, int tempoSeg)
{
    exibir(texto, TfrmMsg::Informacao, tempoSeg);
}

void msgErro(const QString &texto, int tempoSeg)
{
    exibir(texto, TfrmMsg::Erro, tempoSeg);
}

void msgAviso(const QString &texto, int tempoSeg)
{
    exibir(texto, TfrmMsg::Aviso, tempoSeg);
}

int msgPergunta(const QString &texto, int tempoSeg)
{
    return exibir(texto, TfrmMsg::Pergunta, tempoSeg);
}

void msgAjuda(const QString &texto, int tempoSeg, int altura)
{
    exibir(texto, TfrmMsg::Ajuda, tempoSeg, altura);
}

void msgDica(const QString &id, const QString &texto, int altura)
{
    TfrmMsg frm;
    // A false result means the user hid this tip, so there is nothing to show.
    if (!frm.showTip(id, texto, TfrmMsg::Dica))
        return;
    // A height of 0 or less would leave no room for the text; the designed
    // height is kept then.
    if (altura > 0)
        frm.gAltura = altura;
    frm.exec();
}

void relatarExcecaoAtual()
{
    QString mensagem;
    try {
        // Rethrowing the active exception lets the catch clauses choose the text by type.
        // ErroVaspira comes before std::exception, so its own message wins.
        throw;
    } catch (const ErroVaspira &e) {
        mensagem = e.mensagem();
    } catch (const std::exception &e) {
        mensagem = QString::fromLocal8Bit(e.what());
    } catch (...) {
        mensagem = QStringLiteral("Erro desconhecido.");
    }
    // A failure while reporting must not end the application either.
    try {
        msgErro(mensagem);
    } catch (...) {
    }
}

void abrirNoSistema(const QUrl &endereco)
{
    if (!QDesktopServices::openUrl(endereco))
        msgErro(QStringLiteral("Não foi possível abrir ")
                + (endereco.isLocalFile() ? endereco.toLocalFile() : endereco.toString()));
}
