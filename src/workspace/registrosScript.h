#pragma once

#include <QString>
#include <QStringList>

// The extraction scripts in table tbrepo. The table has no key of its own,
// so a script is identified by SQLite's rowid, captured when it is listed.
// Every value is a bound parameter. Errors come back as text (a database
// error in the user's words); the windows show them.

struct RegistroScript {
    qint64 chave = -1; // rowid
    QString nome;
    QString texto;
};

extern const QString kCategoriaScript; // "extrair_config"

// The grid's query: the rows of the scripts' category in the table's natural
// order, with their rowid first as "chave", bound to :categoria.
QString sqlDaListaDeScripts();

// Every script, in the list's order. False, with `erro`, when it cannot read.
bool listarScripts(QList<RegistroScript> &saida, QString &erro);

// The scripts whose name is `nome` without regard to case (full folding).
bool scriptsComNome(const QString &nome, QList<RegistroScript> &saida, QString &erro);

// A new script; its rowid in `chave`.
bool inserirScript(const QString &nome, const QString &texto, qint64 &chave, QString &erro);
// Rewrites the script `chave`; `existia` says whether it still existed.
bool atualizarScript(qint64 chave, const QString &nome, const QString &texto, bool &existia, QString &erro);
bool renomearScript(qint64 chave, const QString &nome, QString &erro);
bool excluirScript(qint64 chave, QString &erro);
// "delete from tbrepo where nome = :nome": rows of exactly that name, of any
// category, as the online examples replace them.
bool excluirPorNome(const QString &nome, QString &erro);
// The online examples' replacement: the rows named exactly `nomeExato` go
// and the new script comes, in one transaction, so a failed insert never
// leaves the old script deleted.
bool substituirPorNome(const QString &nomeExato, const QString &nome, const QString &texto, QString &erro);
// The script `chave`; `achou` false when no script has it.
bool lerScript(qint64 chave, RegistroScript &saida, bool &achou, QString &erro);

// The rowid that `antigo` has now: "VACUUM;" may renumber rowids, so after
// it a key held from before is found again by its name and text. -1 when no
// such script is left.
qint64 chaveAtual(const RegistroScript &antigo);
