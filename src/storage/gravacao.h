#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// The one way the application replaces a file: the whole content goes to a
// temporary file in the same folder, every write is checked, the data is
// synced, the temporary file is renamed over the old one and the folder is
// synced. A failure before the rename leaves the old file as it was and
// removes the temporary file. Errors are values; only windows show them.

struct ResultadoGravacao {
    QString caminho;    // the file that was to be replaced
    int codigoErro = 0; // the system's error number of the step that failed
    QString motivo;     // why, in Portuguese; empty when the save worked

    bool ok() const { return motivo.isEmpty(); }
    // "Não foi possível salvar o arquivo <caminho>: <motivo>"
    QString mensagem() const;
};

// The reason for a system error number, in Portuguese for the common cases
// and in the system's own words otherwise.
QString motivoDoErro(int codigoErro);

// A save written in pieces (a download, a long export). Nothing reaches the
// file's name until concluir() succeeds; an object destroyed before that
// removes its temporary file.
class GravacaoSegura
{
public:
    // `tamanhoPrevisto`, when known, goes into the temporary file's name so a
    // leftover can later be told whole from cut short.
    explicit GravacaoSegura(const QString &caminho, qint64 tamanhoPrevisto = -1);
    ~GravacaoSegura();
    GravacaoSegura(const GravacaoSegura &) = delete;
    GravacaoSegura &operator=(const GravacaoSegura &) = delete;

    bool abrir();
    bool escrever(QByteArrayView dados);
    // Syncs, renames over the file and syncs the folder.
    bool concluir();
    // Drops the temporary file; the old file stays.
    void descartar();

    const ResultadoGravacao &resultado() const { return mResultado; }
    QString caminhoTemporario() const { return mTemporario; }

private:
    bool falhar(int codigoErro);

    ResultadoGravacao mResultado;
    QString mTemporario;
    qint64 mTamanhoPrevisto;
    int mDescritor = -1;
    bool mConcluida = false;
};

// The whole of `conteudo` in place of the file at `caminho`.
ResultadoGravacao substituirArquivo(const QString &caminho, QByteArrayView conteudo);

// Fault injection for tests: the steps of a save, and a hook asked before
// each one. A hook that returns a system error number makes that step fail
// with it, as the system would; 0 lets the step run.
enum class EtapaDeGravacao { Criar, Escrever, Sincronizar, Fechar, Renomear, SincronizarPasta };
using GanchoDeFalha = std::function<int(EtapaDeGravacao etapa, const QString &caminho)>;
void definirGanchoDeFalha(GanchoDeFalha gancho);

// True when `nome` (a file name without folder) is a temporary file of a save.
bool ehTemporarioDeGravacao(const QString &nome);

struct ResultadoLimpeza {
    QStringList removidos;   // leftovers deleted
    QStringList recuperados; // files kept under a ".recuperado" name
};

// Deletes the leftovers of saves in `pasta` that are older than `inicio` and
// whose process is gone. A whole leftover of one of the files named in
// `recuperaveis` whose content differs from that file is kept as
// "<nome>.recuperado" instead, so nothing the user typed is lost.
ResultadoLimpeza limparSobrasDeGravacao(const QString &pasta, const QDateTime &inicio,
                                        const QStringList &recuperaveis = {});
