#include "app/aplicacao.h"

#include "dialogs/erroVaspira.h"
#include "dialogs/mensagens.h"
#include "harvest/bombeamento.h"

#include <QElapsedTimer>

#include <exception>

TAplicacao::TAplicacao(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool TAplicacao::notify(QObject *receptor, QEvent *evento)
{
    // The last line of defence: handlers catch what they throw themselves
    // (comRelatoDeErro), since an exception through Qt's dispatch is undefined.
    try {
        return QApplication::notify(receptor, evento);
    } catch (...) {
        relatarExcecaoAtual();
    }
    return false;
}

void relatarErro(const QString &mensagem)
{
    // A failure while reporting must not end the application either.
    try {
        msgErro(mensagem);
    } catch (...) {
    }
}

void instalarBombeamento()
{
    definirGanchoBombeamento([] {
        static QElapsedTimer desdeUltimo;
        if (desdeUltimo.isValid() && desdeUltimo.elapsed() < 10)
            return;
        QCoreApplication::processEvents();
        desdeUltimo.start();
    });
}
