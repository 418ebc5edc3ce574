#include "app/aplicacao.h"

#include "dialogs/erroVaspira.h"
#include "dialogs/mensagens.h"
#include "harvest/bombeamento.h"

#include <QElapsedTimer>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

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

bool instalarTraducoesDoQt(QCoreApplication &app)
{
    const QString pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto *traducao = new QTranslator(&app);
    if (traducao->load(QLocale::system(), QStringLiteral("qt"), QStringLiteral("_"), pasta)
        || traducao->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qt"), QStringLiteral("_"),
                          pasta)) {
        app.installTranslator(traducao);
        return true;
    }
    delete traducao;
    return false;
}
