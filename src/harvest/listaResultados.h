#pragma once

#include <QCollator>
#include <QCollatorSortKey>
#include <QString>
#include <QStringList>

#include <functional>
#include <set>
#include <vector>

// A run-wide result list: repeats ignored under the results collation (letter
// case ignored), the first spelling met kept; read in that collation's order.
class ListaResultados
{
public:
    ListaResultados();

    // True when the line was new.
    bool adicionar(const QString &linha);
    qsizetype tamanho() const { return mLinhas.size(); }
    QStringList ordenadas() const;

    // Lines added after a mark can be taken back, so that a file that fails
    // part-way adds nothing.
    qsizetype marca() const { return mLinhas.size(); }
    void voltarA(qsizetype marca);

private:
    struct Entrada {
        QCollatorSortKey chave;
        qsizetype indice;
    };
    struct PorChave {
        bool operator()(const Entrada &a, const Entrada &b) const { return a.chave.compare(b.chave) < 0; }
    };

    QCollator mCollator;
    // Lines of printable ASCII (e-mails, phones) are one line to the
    // collation exactly when they are one with case folded; a sort key for
    // each is needed only once a line of other characters comes.
    bool mAsciiPorDobra = false;
    bool mComChaves = false;
    // The positions of the held lines by the hash of their case-folded
    // text, open addressing, the hashes kept so that growing never hashes a
    // line again. Most repeats are found here.
    struct Vaga {
        quint32 hash;
        qint32 indice; // -1: empty
    };
    std::vector<Vaga> mTabela;
    bool temDobrada(const QString &dobrada, quint32 hash) const;
    void guardarNaTabela(quint32 hash, qint32 indice);
    void refazerTabela(size_t vagas);
    // Once keys are kept, every line's, in the collation's order.
    std::set<Entrada, PorChave> mOrdem;
    // Where each line, in the order added, stands in mOrdem.
    std::vector<std::set<Entrada, PorChave>::iterator> mPosicoes;
    QStringList mLinhas;
    QString mUltima;
    bool mTemUltima = false;
};

// How a scan over documents reports to its window; every member may be empty.
struct RelatorDeVarredura {
    std::function<void(const QString &)> status;                       // lbStatus
    std::function<void(const QString &, const QString &)> contagens;   // lbStatus2, lbStatus3
    std::function<void(qint64 maximo, qint64 posicao)> progresso;      // progress1
    std::function<bool()> parar;                                       // gParar
    std::function<void(const QString &)> informar;                     // msgInformacao
    std::function<void()> bombear;
};

// The counts of a scan over documents: `rotulo` and this file's count
// (lbStatus2), and the size of the run's list (lbStatus3).
void relatarContagens(const RelatorDeVarredura &relator, const QString &rotulo, qint64 contagem,
                      const ListaResultados &lista);
