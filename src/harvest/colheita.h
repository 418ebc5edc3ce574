#pragma once

#include "harvest/palavras.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

// The four harvests of a pasted text or a page.
enum class Colheita { Telefones, Emails, Contendo, Entre };

// The message shown when a keyword or a marker is blank; empty when the
// harvest may run.
QString faltaDeTermos(Colheita tipo, const QString &valor1, const QString &valor2);

// The first occurrence of every distinct line, in their order.
class DistintasEmOrdem
{
public:
    void adicionar(const QString &linha);
    const QStringList &linhas() const { return mLinhas; }

private:
    QSet<QString> mVistas;
    QStringList mLinhas;
    QString mUltima;
    bool mTemUltima = false;
};

// One harvest as the workspace runs it: the result lines joined with CR LF,
// without leading or trailing blanks. `valor1` is the keyword or the start
// marker, `valor2` the end marker, both as typed. The keyword scan reports
// through `acompanhamento` and gives each word once, at its first
// occurrence, as the merge into the results would keep it.
QString colherDeTexto(Colheita tipo, const QString &texto, const QString &valor1 = {},
                      const QString &valor2 = {}, const AcompanhamentoContendo &acompanhamento = {},
                      bool *parou = nullptr);

// For tests: a hook run at the start of every harvest; it may throw, as a
// harvest that runs out of memory would.
void definirFalhaDeColheita(std::function<void(Colheita)> gancho);
