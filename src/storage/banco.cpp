#include "storage/banco.h"

#include "storage/pastas.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString kConexao = QStringLiteral("vaspira");

// The longest the window waits on a database another program holds: past
// that the user gets a message instead of a frozen window.
constexpr int kEsperaMaximaMs = 2000;

const char *const kTabelas[] = {
    "CREATE TABLE IF NOT EXISTS tbconfig(id_config INTEGER PRIMARY KEY,  categoria VARCHAR,  "
    "nome VARCHAR,  valor VARCHAR,  tipo VARCHAR,  descricao VARCHAR)",
    "CREATE TABLE IF NOT EXISTS tbmemo(nome_dados VARCHAR,  criacao DATETIME,  edicao DATETIME,  "
    "categoria VARCHAR,  descricao VARCHAR,  texto BLOB )",
    "CREATE TABLE IF NOT EXISTS tbrepo(categoria VARCHAR,  nome VARCHAR,  texto VARCHAR )",
};

QString caminhoBanco()
{
    return caminhoNaPasta(QStringLiteral("banco.db"));
}

QSqlDatabase banco()
{
    if (QSqlDatabase::contains(kConexao))
        return QSqlDatabase::database(kConexao, false);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConexao);
    db.setDatabaseName(caminhoBanco());
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kEsperaMaximaMs));
    return db;
}

// The statements of one opening share one wait: each may wait only what the
// ones before it left, so the whole opening never waits past the limit.
class EsperaDaAbertura
{
public:
    explicit EsperaDaAbertura(QSqlDatabase &db)
        : mDb(db)
    {
        mRelogio.start();
    }
    ~EsperaDaAbertura() { limitar(kEsperaMaximaMs); }

    bool executar(const QString &sql, QString &erro)
    {
        limitar(qMax<qint64>(0, kEsperaMaximaMs - mRelogio.elapsed()));
        QSqlQuery q(mDb);
        if (!q.exec(sql)) {
            erro = textoDoErroDoBanco(q.lastError());
            return false;
        }
        return true;
    }

private:
    void limitar(qint64 ms)
    {
        if (mDb.isOpen())
            QSqlQuery(mDb).exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(ms));
    }

    QSqlDatabase &mDb;
    QElapsedTimer mRelogio;
};

bool abrirConexao(QSqlDatabase &db, QString &erro)
{
    if (db.isOpen())
        return true;
    // banco() named the file when it made the connection; nothing renames it.
    if (!db.open()) {
        erro = textoDoErroDoBanco(db.lastError());
        return false;
    }
    // New databases keep their text as UTF-16, as the scripts always were.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA encoding = \"UTF-16\""));
    return true;
}

bool criarTabelas(EsperaDaAbertura &espera, QString &erro)
{
    for (const char *sql : kTabelas) {
        if (!espera.executar(QString::fromLatin1(sql), erro))
            return false;
    }
    return true;
}

} // namespace

QString textoDoErroDoBanco(const QSqlError &e)
{
    // SQLITE_BUSY and SQLITE_LOCKED: another program holds the file.
    const QString codigo = e.nativeErrorCode();
    if (codigo == u"5" || codigo == u"6")
        return QStringLiteral("O banco de dados %1 está em uso por outro programa. "
                              "Tente de novo quando ele o liberar.")
            .arg(QDir::toNativeSeparators(caminhoBanco()));
    QString t = e.text().trimmed();
    return t.isEmpty() ? QStringLiteral("Erro desconhecido no banco de dados.") : t;
}

QSqlDatabase conexaoBanco(QString *erro)
{
    QSqlDatabase db = banco();
    if (db.isOpen())
        return db;
    QString falha;
    bool ok = abrirConexao(db, falha);
    if (ok) {
        EsperaDaAbertura espera(db);
        ok = criarTabelas(espera, falha);
    }
    if (!ok) {
        if (erro)
            *erro = falha;
        db.close();
    }
    return db;
}

ResultadoAbertura abrirBanco()
{
    ResultadoAbertura r;
    // The connection only ever points at banco.db: one a workspace already
    // opened is kept, not closed under its query.
    QSqlDatabase db = banco();
    if (!abrirConexao(db, r.erro))
        return r;
    EsperaDaAbertura espera(db);
    // "VACUUM;" fails on a nearly full disk or while another copy reads the
    // file; the session still needs its tables, so go on.
    QString falhaVacuum;
    if (!espera.executar(QStringLiteral("VACUUM;"), falhaVacuum))
        r.avisoVacuum = falhaVacuum;
    if (!criarTabelas(espera, r.erro)) {
        r.avisoVacuum.clear();
        // Without its tables the connection is of no use: the next use
        // opens it again and creates them.
        db.close();
    }
    return r;
}

void fecharBanco()
{
    if (QSqlDatabase::contains(kConexao)) {
        {
            QSqlDatabase db = QSqlDatabase::database(kConexao, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(kConexao);
    }
}
