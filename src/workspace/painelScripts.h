#pragma once

#include "workspace/registrosScript.h"

#include <QWidget>

#include <functional>

class QLabel;
class QMenu;
class QAction;
class QSqlQueryModel;
class QTableView;
class QToolButton;
class TfrmExtrairNavegador;
struct CamposScript;

// The saved extraction scripts on the workspace's page "Extração da web":
// the toolbar, the grid, and the actions that move a script between the
// database, the workspace's fields and backup files.
class PainelScripts : public QWidget
{
    Q_OBJECT

public:
    explicit PainelScripts(TfrmExtrairNavegador *workspace);

    // Lists the scripts, keeping the grid's current script where it can. A
    // database that cannot be read is reported and leaves the list empty;
    // false then.
    bool abrirListaDeScripts();
    // The workspace's first showing: with no script saved and a product
    // server configured, offers the online examples.
    void oferecerExemplos();

    void loadConfig(const QString &texto);
    void saveConfig(QString nome, const QString &modo);
    void zerarCampos();

    void btnInserirClick();
    void SpeedButton2Click();
    void btnRenomearClick();
    void btnExcluirClick();
    void fazerBackup();
    void importarBackup();
    void baixarExemplos();
    void fecharRegistroAberto();

    // The script of the grid's current row; chave -1 when there is none.
    RegistroScript registroAtual() const;

    // The texto of the script last loaded; empty after the New action.
    QString gConfigAtual;
    // "inserir", "editar" or empty (nothing chosen yet).
    QString gModo;
    QString gNome;
    // The open script's record as it was loaded or saved: a save in edit
    // mode writes to this rowid, whatever row the grid shows.
    RegistroScript gAberto;

    QToolButton *btnInserir = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QToolButton *btnRenomear = nullptr;
    QToolButton *btnExcluir = nullptr;
    QToolButton *btnBackup = nullptr;
    QMenu *popBackup = nullptr;
    QAction *acFazerBackup = nullptr;
    QAction *acImportar = nullptr;
    QAction *acExemplos = nullptr;
    QTableView *dbgRepo = nullptr;
    QSqlQueryModel *qryRepo = nullptr;
    QLabel *lbRegistroAberto = nullptr;

    // Test seams: the standard file dialogs (an empty answer is a cancel)
    // and the file manager.
    using EscolhaDeArquivo = std::function<QString(QWidget *pai, const QString &titulo, const QString &arquivo,
                                                   const QString &filtro, bool salvar)>;
    static EscolhaDeArquivo escolherArquivo;
    static std::function<void(const QString &pasta)> abrirPasta;

protected:
    bool eventFilter(QObject *alvo, QEvent *evento) override;

private:
    void selecionar();
    void mostrarBanner();
    // Makes the row of `chave` the grid's current row; false when the list
    // has no such row.
    bool irPara(qint64 chave);
    CamposScript camposDaTela() const;
    void bancoReaberto();

    TfrmExtrairNavegador *ws;
    // The workspace's widgets this panel watches, kept here: their events
    // also come while the workspace is being destroyed, when it must no
    // longer be read.
    QWidget *mBanner = nullptr;
    QWidget *mDescricao = nullptr;
};
