#pragma once

#include <QPointer>

#include <functional>

class TdtmExtrator;
class TfrmEdge;
class TfrmInstalarWebview;
class TdtmPrincipal;
class TfrmExtrairArquivo;
class TfrmExtrairNavegador;
class TfrmNotes;
class TfrmPrincipal;
class TfrmProgresso;
class TfrmSplash;
class TfrmTips;
class TfrmUpdateApps;

// The application's window references, one per kind. Each becomes empty when
// its window is destroyed, so every use checks it first: windows can be
// closed while a run pumps events.
struct Janelas {
    QPointer<TfrmPrincipal> frmPrincipal;
    QPointer<TdtmPrincipal> dtmPrincipal;
    QPointer<TfrmProgresso> frmProgresso;
    QPointer<TfrmUpdateApps> frmUpdateApps;
    QPointer<TdtmExtrator> dtmExtrator;
    // The most recently opened extraction workspace.
    QPointer<TfrmExtrairNavegador> frmExtrairNavegador;
    // The most recently opened document wizard.
    QPointer<TfrmExtrairArquivo> frmExtrairArquivo;
    QPointer<TfrmSplash> frmSplash;
    QPointer<TfrmTips> frmTips;
    QPointer<TfrmNotes> frmNotes;
    QPointer<TfrmInstalarWebview> frmInstalarWebview;
    // The one browser window (the main window's gNavegador1).
    QPointer<TfrmEdge> frmNavegador;
};

Janelas &janelas();

class QCloseEvent;
class QMdiSubWindow;
class QWidget;

// The MDI sub-window that hosts `janela`; null when it stands alone.
QMdiSubWindow *subJanelaDe(QWidget *janela);
// What the user sees as the window: its MDI sub-window, or `janela` itself
// when it stands alone.
QWidget *molduraDe(QWidget *janela);

// Closes a child window of the frame (its MDI sub-window), or the window
// itself when it stands alone.
void fecharJanelaFilha(QWidget *janela);

// The runs of a child window that are on the stack. Runs pump events, so the
// user can close the window while one works; the window must then outlive
// the run. A close asked for meanwhile is carried out once the last run has
// returned.
class ExecucoesDaJanela
{
public:
    explicit ExecucoesDaJanela(QWidget *janela);
    ~ExecucoesDaJanela();
    ExecucoesDaJanela(const ExecucoesDaJanela &) = delete;
    ExecucoesDaJanela &operator=(const ExecucoesDaJanela &) = delete;

    // Held by a run for as long as it uses the window.
    class Execucao
    {
    public:
        explicit Execucao(ExecucoesDaJanela &execucoes);
        ~Execucao();
        Execucao(const Execucao &) = delete;
        Execucao &operator=(const Execucao &) = delete;

    private:
        ExecucoesDaJanela &mExecucoes;
    };

    bool ativas() const { return mContagem > 0; }
    bool fechamentoPendente() const { return mFecharPendente; }

    // For the window's closeEvent: while a run works the close is refused,
    // the window hidden and the close kept for the run's end; true then, and
    // the caller stops its run.
    bool adiarFechamento(QCloseEvent *evento);

    // For the application's end: closes every window whose run works (which
    // stops the run), then calls `depois` once no run of any window is left
    // on the stack: at once when none works, otherwise from the event loop.
    static void fecharComAsExecucoes(std::function<void()> depois);

private:
    QWidget *mJanela;
    int mContagem = 0;
    bool mFecharPendente = false;
};
