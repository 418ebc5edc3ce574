#pragma once

#include "app/janelas.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QWidget>

#include <memory>

class ListaResultados;
class QButtonGroup;
class QFrame;
class QLabel;
class QLineEdit;
class MemoDeLinhas;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;
struct RelatorDeVarredura;

// The document wizard "Extrair de arquivos": a list of files, what to
// extract from them, and what to do with the results. Reading and harvesting
// each file is the engine's (documents/colheitaDeArquivos.h); the window
// shows the run and holds its results.
class TfrmExtrairArquivo : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmExtrairArquivo(QWidget *parent = nullptr);
    ~TfrmExtrairArquivo() override;

    // The run's results: sorted, repeats ignored without regard to case.
    const ListaResultados &lista() const { return *gLista; }
    bool gParar = false;

    // Appends a row for the file: its path and its size text.
    void adicionarArquivo(const QString &caminho);
    // The name of an export file: the moment as yyyy-mm-dd-hhnnss, ".txt".
    static QString CriarNomeArquivoData(const QDateTime &momento = QDateTime::currentDateTime());

    void btnAbrirClick();
    void btnDeleteItemClick();
    void btnExtrairDadosClick();
    void btnCancelarExtracaoClick();
    void SpeedButton1Click();
    void btnCancelarClick();
    void acaoExport();

    bool estaExecutando() const { return gExecucoes.ativas(); }

    QStackedWidget *CardPanel1 = nullptr;

    // Card 1: the files
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QTreeWidget *lstFiles = nullptr;
    QPushButton *btnAbrir = nullptr;
    QPushButton *btnDeleteItem = nullptr;
    QPushButton *btnProximo = nullptr;

    // Card 2: what to extract, and the run
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QRadioButton *rdbEmails2 = nullptr;
    QRadioButton *rdbTelefones2 = nullptr;
    QRadioButton *rdbTextoContendo2 = nullptr;
    QRadioButton *rdbTextoEntre2 = nullptr;
    QLineEdit *edtContendo2 = nullptr;
    QLineEdit *edtEntre12 = nullptr;
    QLabel *Label22 = nullptr;
    QLineEdit *edtEntre22 = nullptr;
    QPushButton *btnExtrairDados = nullptr;
    QFrame *pnProgress = nullptr;
    QLabel *lbStatus = nullptr;
    QProgressBar *progress1 = nullptr;
    QProgressBar *Progress2 = nullptr;
    QLabel *lbStatus2 = nullptr;
    QLabel *lbStatus3 = nullptr;
    QPushButton *btnCancelarExtracao = nullptr;
    QPushButton *btnAnterior = nullptr;

    // Card 3: the results
    QLabel *Label3 = nullptr;
    QLabel *lbTotalRegistros = nullptr;
    QRadioButton *rdbExibir = nullptr;
    QRadioButton *rdbSalvar = nullptr;
    QFrame *pnExibir = nullptr;
    QPushButton *SpeedButton1 = nullptr;
    MemoDeLinhas *mmoDados = nullptr;

    QPushButton *btnCancelar = nullptr;

protected:
    void closeEvent(QCloseEvent *evento) override;
    void dragEnterEvent(QDragEnterEvent *evento) override;
    void dropEvent(QDropEvent *evento) override;
    bool eventFilter(QObject *alvo, QEvent *evento) override;

private:
    QWidget *criarCartaoArquivos();
    QWidget *criarCartaoEscolha();
    QWidget *criarCartaoResultados();
    // How the engine reports to this window during a run.
    RelatorDeVarredura relator();
    // Pumps events when the last pump is long enough ago; the run's scans
    // ask this often, so most calls only count.
    void bombearDeTempoEmTempo();
    void mostrarProgresso(qint64 maximo, qint64 posicao);
    void terminarExecucao(const QStringList &naoLidos);
    // Messages of a run whose window the user has closed are not shown.
    bool deveInformar() const { return !gExecucoes.fechamentoPendente(); }

    std::unique_ptr<ListaResultados> gLista;
    ExecucoesDaJanela gExecucoes{this};
    QButtonGroup *gExportar = nullptr;
    QString gUltimaPasta;
    QElapsedTimer gDesdeBombeio;
    QElapsedTimer gDesdeProgresso;
    unsigned gConsultas = 0;
};
