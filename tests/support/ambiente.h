#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Points VASPIRA_HOME at a fresh temporary folder (removed at exit) and makes
// Brazilian Portuguese the default locale. Call first thing in main().
void prepararAmbienteDeTeste();

// The temporary folder that VASPIRA_HOME names, with a trailing "/".
QString pastaDeTeste();

// Writes `bytes` to `nome` inside the test folder, creating the folders on
// the way; returns the file's full path.
QString gravarNaPastaDeTeste(const QString &nome, const QByteArray &bytes);

// The bytes of a file; "<sem arquivo>" when it cannot be read.
QByteArray conteudoDe(const QString &caminho);

// A pasted text of `quantos` distinct addresses: a run over it pumps events
// for long enough to close its window meanwhile.
QString textoComEmails(int quantos);

// The temporary files of saves left in `pasta`.
QStringList temporariosEm(const QString &pasta);

// Tests without a display: no application window, the engine alone.
#define VASPIRA_ENGINE_TEST_MAIN(Classe)                                                  \
    int main(int argc, char *argv[])                                                       \
    {                                                                                      \
        prepararAmbienteDeTeste();                                                         \
        QCoreApplication app(argc, argv);                                                  \
        Classe teste;                                                                      \
        QTEST_SET_MAIN_SOURCE_PATH                                                         \
        return QTest::qExec(&teste, argc, argv);                                           \
    }
