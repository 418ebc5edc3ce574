#pragma once

#include "harvest/listaResultados.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

// What the readers of each kind share: the cap on a document's text, the
// conversion of values to text and the reports to the window.

// A document's text stops here; the file is then reported as cut.
constexpr qsizetype kLimiteDoTexto = qsizetype(64) * 1024 * 1024;
QString erroTextoCortado();

// Appends `pedaco`, or as much of it as fits under kLimiteDoTexto; false
// when it did not fit whole.
bool acrescentarLimitado(QString &texto, QStringView pedaco);
// Appends `n` copies of `c` under the same cap.
bool repetirLimitado(QString &texto, QChar c, qint64 n);

// A number as its shortest decimal text, with the user's decimal separator,
// no exponent and no thousands separator.
QString textoDoNumero(double valor);
// The same, with the user's locale looked up once for many numbers.
class FormatoDeNumero
{
public:
    FormatoDeNumero();
    QString texto(double valor) const;
    void acrescentar(QString &destino, double valor) const;

private:
    QLocale m_local;
    QString m_virgula;
    bool m_simples = false;
};
// A date as the user's short date; with a time of day, followed by the long
// time; a time alone (no date part) as the long time.
QString textoDaDataHora(const QDate &data, const QTime &hora, bool temData);
// A spreadsheet's date serial (days since the workbook's base date).
QString textoDoSerial(double serial, bool base1904);
// Booleans as a Brazilian spreadsheet shows them.
QString textoDoBooleano(bool valor);

// Reports of one reader: status, progress by rows or paragraphs and stop
// requests, asked often enough to stop within a fraction of a second.
class Acompanhamento
{
public:
    explicit Acompanhamento(const RelatorDeVarredura &relator) : m_relator(relator) {}
    void status(const QString &texto) const;
    void inicio(qint64 maximo);
    // One more row, paragraph or page; true when the user asked to stop.
    // Asked every `cadaQuantos` steps.
    bool avancar(int cadaQuantos = 256);
    bool parou() const { return m_parou; }

private:
    const RelatorDeVarredura &m_relator;
    qint64 m_maximo = 0;
    qint64 m_posicao = 0;
    bool m_parou = false;
};

// The readers of each format. Each returns false with `erro` when the
// document cannot be read whole, keeping in `texto` what was read.
bool lerXlsx(const QString &caminho, Acompanhamento &acomp, QString &texto, QString &erro);
bool lerOds(const QString &caminho, Acompanhamento &acomp, QString &texto, QString &erro);
bool lerXls(const QString &caminho, Acompanhamento &acomp, QString &texto, QString &erro);
bool lerDocx(const QString &caminho, Acompanhamento &acomp, QString &texto, QString &erro);
bool lerOdt(const QString &caminho, Acompanhamento &acomp, QString &texto, QString &erro);
bool lerDoc(const QString &caminho, Acompanhamento &acomp, QString &texto, QString &erro);
bool lerPdf(const QString &caminho, Acompanhamento &acomp, QString &texto, QString &erro);
