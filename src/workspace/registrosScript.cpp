/*
 * Stores, reads, renames and deletes the extraction scripts in table tbrepo on the application's
 * connection. Every statement goes through executar, which checks that the connection is open,
 * prepares, binds values by position and runs; reads then go through selecionar, which turns each
 * row of rowid, nome and texto into a RegistroScript. Failures never throw: they return false with
 * a readable message in erro. substituirPorNome wraps a delete and an insert in one transaction,
 * and chaveAtual finds a script again after its rowid may have changed.
 */
#include "workspace/registrosScript.h"

#include "storage/banco.h"
#include "workspace/textoScript.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

// Reads filter on this category; the update, rename and delete by rowid and excluirPorNome do not.
const QString kCategoriaScript = QStringLiteral("extrair_config");

namespace {

// Prepares `sql` on the application's connection, binds `valores` in order
// and runs it. Preparing first keeps the reason of a failure, which running
// an unprepared query would replace with a bare "No query".
bool executar(QSqlQuery &q, const QString &sql, const QVariantList &valores, QString &erro)
{
    QString falha;
    QSqlDatabase db = conexaoBanco(&falha);
    if (!db.isOpen()) {
        // A closed connection for which conexaoBanco gives no reason still reports something.
        erro = falha.isEmpty() ? QStringLiteral("O banco de dados não está aberto.") : falha;
        return false;
    }
    // The caller's query is replaced by one on this connection, so afterwards it holds the
    // executed result the callers read: rows, lastInsertId or numRowsAffected.
    q = QSqlQuery(db);
    if (!q.prepare(sql)) {
        erro = textoDoErroDoBanco(q.lastError());
        return false;
    }
    // valores[i] fills the i-th "?", so the list must follow the placeholders' order.
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores[i]);
    if (!q.exec()) {
        erro = textoDoErroDoBanco(q.lastError());
        return false;
    }
    return true;
}

// Reads columns by position, so every select passed to selecionar must list rowid, nome and texto
// in that order.
RegistroScript registroDe(const QSqlQuery &q)
{
    return RegistroScript{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()};
}

bool selecionar(const QString &sql, const QVariantList &valores, QList<RegistroScript> &saida, QString &erro)
{
    QSqlQuery q;
    if (!executar(q, sql, valores, erro))
        return false;
    // Cleared only after the statement ran, so a failed execute leaves the caller's list as it
    // was.
    saida.clear();
    while (q.next())
        saida.append(registroDe(q));
    // next() returns false both at the end and on a fetch error; the error check tells them apart,
    // and on error saida keeps the rows read so far.
    if (q.lastError().isValid()) {
        erro = textoDoErroDoBanco(q.lastError());
        return false;
    }
    return true;
}

} // namespace

QString sqlDaListaDeScripts()
{
    // Uses the named placeholder :categoria, which the grid's model binds, unlike the positional
    // ones above.
    return QStringLiteral("select rowid as chave, * from tbrepo where categoria = :categoria");
}

bool listarScripts(QList<RegistroScript> &saida, QString &erro)
{
    return selecionar(QStringLiteral("select rowid, nome, texto from tbrepo where categoria = ?"),
                      {kCategoriaScript}, saida, erro);
}

bool scriptsComNome(const QString &nome, QList<RegistroScript> &saida, QString &erro)
{
    QList<RegistroScript> todos;
    if (!listarScripts(todos, erro))
        return false;
    saida.clear();
    // Both sides are folded, so "Straße" matches "STRASSE"; the filter runs over every script read
    // by listarScripts.
    const QString dobrado = dobrarNome(nome);
    for (const RegistroScript &r : std::as_const(todos)) {
        if (dobrarNome(r.nome) == dobrado)
            saida.append(r);
    }
    return true;
}

bool inserirScript(const QString &nome, const QString &texto, qint64 &chave, QString &erro)
{
    QSqlQuery q;
    if (!executar(q, QStringLiteral("insert into tbrepo(categoria, nome, texto) values (?, ?, ?)"),
                  {kCategoriaScript, nome, texto}, erro))
        return false;
    chave = q.lastInsertId().toLongLong();
    return true;
}

bool atualizarScript(qint64 chave, const QString &nome, const QString &texto, bool &existia, QString &erro)
{
    QSqlQuery q;
    if (!executar(q, QStringLiteral("update tbrepo set nome = ?, texto = ? where rowid = ?"),
                  {nome, texto, chave}, erro))
        return false;
    // Zero affected rows means no row had that rowid; the statement itself succeeded, so true with
    // existia false.
    existia = q.numRowsAffected() > 0;
    return true;
}

bool renomearScript(qint64 chave, const QString &nome, QString &erro)
{
    QSqlQuery q;
    // A rowid with no row still returns true.
    return executar(q, QStringLiteral("update tbrepo set nome = ? where rowid = ?"), {nome, chave}, erro);
}

bool excluirScript(qint64 chave, QString &erro)
{
    QSqlQuery q;
    return executar(q, QStringLiteral("delete from tbrepo where rowid = ?"), {chave}, erro);
}

bool excluirPorNome(const QString &nome, QString &erro)
{
    QSqlQuery q;
    return executar(q, QStringLiteral("delete from tbrepo where nome = ?"), {nome}, erro);
}

bool substituirPorNome(const QString &nomeExato, const QString &nome, const QString &texto, QString &erro)
{
    QSqlDatabase db = conexaoBanco(&erro);
    if (!db.isOpen())
        return false;
    if (!db.transaction()) {
        erro = textoDoErroDoBanco(db.lastError());
        return false;
    }
    qint64 chave = -1;
    // The insert runs only after the delete succeeded; either failure leaves erro set by the step
    // that failed and falls to the rollback.
    if (excluirPorNome(nomeExato, erro) && inserirScript(nome, texto, chave, erro)) {
        if (db.commit())
            return true;
        erro = textoDoErroDoBanco(db.lastError());
    }
    // Also reached after a failed commit; the rollback's own result is ignored so erro keeps the
    // first failure.
    db.rollback();
    return false;
}

bool lerScript(qint64 chave, RegistroScript &saida, bool &achou, QString &erro)
{
    QList<RegistroScript> r;
    if (!selecionar(QStringLiteral("select rowid, nome, texto from tbrepo where rowid = ? and categoria = ?"),
                    {chave, kCategoriaScript}, r, erro))
        return false;
    // A rowid that exists in another category reads as not found: true with achou false.
    achou = !r.isEmpty();
    if (achou)
        saida = r.first();
    return true;
}

qint64 chaveAtual(const RegistroScript &antigo)
{
    QList<RegistroScript> todos;
    QString erro;
    // A read error is swallowed and returns -1, the same as not found.
    if (!listarScripts(todos, erro))
        return -1;
    for (const RegistroScript &r : std::as_const(todos)) {
        if (r.chave == antigo.chave && r.nome == antigo.nome && r.texto == antigo.texto)
            return r.chave;
    }
    // Example: antigo {5, "A", "x"} and rows now {3, "A", "x"}: the first pass finds no rowid 5,
    // this one returns 3. Two identical scripts resolve to the earlier in the list.
    for (const RegistroScript &r : std::as_const(todos)) {
        if (r.nome == antigo.nome && r.texto == antigo.texto)
            return r.chave;
    }
    return -1;
}
