#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
struct ResultadoBaixa;

// The update window: downloads the newest package with two gauges, checks
// its signature and hands it to the system's software installer. Created
// hidden at start; closing it only hides it.
class TfrmUpdateApps : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmUpdateApps(QWidget *parent = nullptr);

    // Downloads, checks and opens the package, then ends the application.
    // A failed download or check is reported and the application goes on.
    void updateNow();

    void zerarProgresso(const QString &titulo, const QString &status, qint64 maxAtual, qint64 maxTotal,
                        const QString &descricao);
    void setMaxTotal(qint64 valor);
    void stepTotal(qint64 valor);
    void setMaxAtual(qint64 valor);
    // Sets the download gauge and the detail line, then pumps events.
    void stepAtual(qint64 valor, const QString &descricao);
    // Downloads `url` into the file `destino`, replacing it only when the
    // whole body arrived and `conferir`, given the complete temporary file,
    // finds nothing wrong with it; a failure leaves no partial file behind.
    ResultadoBaixa baixarArquivo(const QString &url, const QString &destino,
                                 const std::function<QString(const QString &temporario)> &conferir = {});

    QString gFileName;
    qint64 gMaxAtual = 0;

    QLabel *lbTitle = nullptr;
    QLabel *lbStatus = nullptr;
    QLabel *Label3 = nullptr;
    QProgressBar *Gauge1 = nullptr;
    QLabel *Label4 = nullptr;
    QProgressBar *Gauge2 = nullptr;
    QLabel *lbDescricao = nullptr;
    QPushButton *btnAcao = nullptr;
    QProgressBar *animation = nullptr;

protected:
    void closeEvent(QCloseEvent *evento) override;

private:
    void btnAcaoClick();
    void centralizar();
    bool gAtualizando = false;
};
