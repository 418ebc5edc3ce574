#pragma once

#include <QDateTime>
#include <QObject>

class QMenu;
class QTimer;
class QWidget;

// The main data module: the start-up timer and small shared operations.
class TdtmPrincipal : public QObject
{
    Q_OBJECT

public:
    explicit TdtmPrincipal(QObject *parent = nullptr);

    // Waits while pumping events, with a random jitter on every step.
    void pausarSegundos(double segundos);
    void momentoStart();
    int momentoSegundos() const;
    void showPopMenu(QWidget *botao, QMenu *menu);

    // Opens banco.db and creates its tables. Throws ErroVaspira when the
    // database cannot be used; a failed "VACUUM;" alone is reported and the
    // opening goes on.
    void abrirBD();
    QString readConfig(const QString &config) const;
    // Throws ErroVaspira when config.txt cannot be written.
    void setconfig(const QString &config, const QString &value);

    // Fetches the example scripts from the product server. `replace` lets
    // an example replace the scripts of exactly its name. The script lists
    // are refreshed and the tip shown in every case; a failed list fetch
    // then throws ErroVaspira with its reason.
    void baixarExemplosOnline(bool replace);

    // False when the server says this build may no longer run (after its
    // message); a failed check lets the build run.
    bool buildOk();
    // Shows the main window's update notice when a newer build exists.
    void checkUpdates();

    QDateTime gMomento;
    QTimer *tmInicio = nullptr;

signals:
    // The saved scripts changed outside the workspaces' own actions.
    void scriptsAlterados();
    // banco.db was opened at start-up; "VACUUM;" may have renumbered rowids.
    void bancoAberto();

private:
    void tmInicioTimer();
};
