// Times one harvest in the real workspace window, as a user pasting a text
// would run it: the text is pasted (not timed), then "Extrair dados" is
// clicked and the run is timed until it returns.
//
//   vaspira-bench-gui ARQUIVO (telefones|emails|contendo|entre) [TERMO [FIM]] [--memo N]
//
// Prints: seconds, progress bar updates, lines in the results.
#include "app/aplicacao.h"
#include "app/janelas.h"
#include "dialogs/memoDeLinhas.h"
#include "harvest/textos.h"
#include "storage/arquivoTexto.h"
#include "workspace/unFrmExtrairNavegador.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TAplicacao app(argc, argv);
    instalarBombeamento();
    QStringList args = app.arguments().mid(1);
    int memo = 0;
    const qsizetype iMemo = args.indexOf(QStringLiteral("--memo"));
    if (iMemo >= 0 && iMemo + 1 < args.size()) {
        memo = args[iMemo + 1].toInt();
        args.remove(iMemo, 2);
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "uso: vaspira-bench-gui ARQUIVO (telefones|emails|contendo|entre) [TERMO [FIM]] [--memo N]\n");
        return 2;
    }
    TextoDecodificado texto;
    QString falha;
    if (!lerArquivoTexto(args[0], texto, falha)) {
        std::fprintf(stderr, "%s\n", qPrintable(falha));
        return 1;
    }

    TfrmExtrairNavegador frm;
    frm.gModoExtracao = QStringLiteral("texto");
    frm.resize(900, 620);
    frm.show();
    const QString &tipo = args[1];
    if (tipo == u"emails") {
        frm.rdbEmails2->setChecked(true);
    } else if (tipo == u"contendo") {
        frm.rdbTextoContendo2->setChecked(true);
        frm.edtContendo2->setText(args.value(2));
    } else if (tipo == u"entre") {
        frm.rdbTextoEntre2->setChecked(true);
        frm.edtEntre12->setText(args.value(2));
        frm.edtEntre22->setText(args.value(3));
    } else {
        frm.rdbTelefones2->setChecked(true);
    }
    if (memo > 0) {
        // Results already gathered by an earlier run: distinct addresses
        // that sort among the new ones.
        QString linhas;
        linhas.reserve(memo * 32);
        for (int i = 0; i < memo; ++i)
            linhas += QStringLiteral("registro%1@exemplo.com.br\n").arg(i, 7, 10, QLatin1Char('0'));
        frm.mmoDados->definirTexto(linhas);
    }
    // Held as the user's paste holds it.
    frm.mmoExtracao->definirTexto(texto.texto);
    texto.texto.clear();
    QCoreApplication::processEvents();

    int atualizacoes = 0;
    QObject::connect(frm.progress1, &QProgressBar::valueChanged, &frm, [&] { ++atualizacoes; });
    QElapsedTimer relogio;
    relogio.start();
    frm.btnExtrairDados->click();
    const double segundos = relogio.nsecsElapsed() / 1e9;
    std::printf("%.3f %d %d\n", segundos, atualizacoes, frm.contarLinhasResultados());
    return 0;
}
