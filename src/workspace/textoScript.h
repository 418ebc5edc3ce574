#pragma once

#include <QString>
#include <QStringList>

// The text of an extraction script: name=value lines joined by CR LF. These
// rules need no window, so they are tested on their own; the workspace's
// script panel only moves values between them and its fields.

// What a script sets in the workspace, one member per settings key.
struct CamposScript {
    QString url;
    QString tamanhoNavegador;
    QString itemExtrair; // "telefones", "emails", "texto" or "textoentre"
    QString contendo;
    QString entre1;
    QString entre2;
    QString metodo;      // "texto" or "fonte"
    QString pontoClique; // the point recorded at the display scale in use
    QString cliqueVezes;
    QString repetir;
    QString descricao;
};

// Names of the user's scripts compare without regard to case with full
// Unicode folding ("Água" is "ÁGUA", "Straße" is "STRASSE"); SQLite's NOCASE
// folds ASCII alone, so the comparison is made here.
QString dobrarNome(const QString &nome);
bool mesmoNome(const QString &a, const QString &b);

// The key of the click point at a display scale: "ponto_clique" at 100 %,
// else "ponto_clique" followed by the scale's digits (ponto_clique125).
QString chaveDoPonto(const QString &escala);

// Replaces the first line of `chave` where it stands, appends one when there
// is none, and removes it when `valor` is empty.
void definirChave(QStringList &linhas, const QString &chave, const QString &valor);

// The fields a script's text sets at the display scale `escala`; an absent
// key reads as empty.
CamposScript camposDoScript(const QString &texto, const QString &escala);

// The text a save stores: the lines of `configAtual` (the open script's text,
// so keys the fields do not cover are carried over) with the fields set in
// the fixed key order, joined by CR LF and trimmed. A new script thus lists
// its non-empty keys in that order; an updated one keeps its old order.
QString textoDoScript(const QString &configAtual, const CamposScript &campos, const QString &escala);

// A backup file's text: the script's lines with the `nome` line set (where
// it stands, else at the end), every line followed by CR LF.
QString textoDoBackup(const QString &texto, const QString &nome);

// The `nome` of a backup or example file's text.
QString nomeDoArquivoDeScript(const QString &texto);
