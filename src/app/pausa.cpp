#include "app/pausa.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <memory>

RelogioPausa relogioReal(bool comVariacao)
{
    RelogioPausa r;
    r.agoraMs = [] {
        static QElapsedTimer relogio;
        if (!relogio.isValid())
            relogio.start();
        return relogio.elapsed();
    };
    r.dormirMs = esperarComEventos;
    r.bombear = [] { QCoreApplication::processEvents(); };
    if (comVariacao) {
        // A fresh seed from the clock for every wait.
        auto gerador = std::make_shared<QRandomGenerator>(
            static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()));
        r.acaso = [gerador](int n) { return static_cast<int>(gerador->bounded(n)); };
    }
    return r;
}

void pausar(double segundos, const RelogioPausa &relogio)
{
    if (segundos == 0)
        return;
    auto variacao = [&](int n) { return relogio.acaso ? relogio.acaso(n) : 0; };

    if (segundos <= 1) {
        const int passos = static_cast<int>(std::trunc(segundos * 10));
        for (int i = 0; i < passos; ++i) {
            relogio.dormirMs(100 + variacao(25));
            relogio.bombear();
        }
        return;
    }

    const qint64 fim = relogio.agoraMs() + static_cast<qint64>(std::trunc(segundos)) * 1000;
    while (relogio.agoraMs() <= fim) {
        relogio.bombear();
        relogio.dormirMs(10 + variacao(5));
    }
}

int segundosDesde(const QDateTime &momento)
{
    return static_cast<int>(std::llabs(momento.msecsTo(QDateTime::currentDateTime())) / 1000);
}

void esperarComEventos(int ms)
{
    if (ms <= 0)
        return;
    // Sleeping between pumps would starve the web engine: it does its work in
    // many small posted steps, and one processEvents() runs only the steps
    // posted before it. A local event loop runs them all as they come.
    QEventLoop laco;
    QTimer::singleShot(ms, Qt::PreciseTimer, &laco, &QEventLoop::quit);
    laco.exec();
}

bool esperarAte(const std::function<bool()> &pronto, int limiteMs, int passoMs)
{
    QElapsedTimer relogio;
    relogio.start();
    for (;;) {
        if (pronto())
            return true;
        const qint64 resta = limiteMs - relogio.elapsed();
        if (resta <= 0)
            return false;
        esperarComEventos(static_cast<int>(qMin<qint64>(resta, passoMs)));
    }
}
