#include "storage/gravacao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Pieces small enough that a failure can strike inside a large file, large
// enough that a big notes text costs few system calls.
constexpr qsizetype kPedaco = 1024 * 1024;

GanchoDeFalha &gancho()
{
    static GanchoDeFalha g;
    return g;
}

int falhaInjetada(EtapaDeGravacao etapa, const QString &caminho)
{
    const GanchoDeFalha &g = gancho();
    return g ? g(etapa, caminho) : 0;
}

// "<nome>.vaspira-<processo>-<tamanho previsto ou x>-<sorteio>.tmp"
const QRegularExpression &padraoTemporario()
{
    static const QRegularExpression re(
        QStringLiteral("^(.+)\\.vaspira-(\\d+)-(\\d+|x)-[0-9a-z]{6}\\.tmp$"));
    return re;
}

QString sorteio()
{
    static const char kLetras[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QString s;
    for (int i = 0; i < 6; ++i)
        s += QLatin1Char(kLetras[QRandomGenerator::global()->bounded(36)]);
    return s;
}

// The file a save really replaces: the target of a link, so the link stays.
QString destinoReal(const QString &caminho)
{
    const QFileInfo info(caminho);
    if (info.isSymLink()) {
        const QString alvo = info.symLinkTarget();
        if (!alvo.isEmpty())
            return alvo;
    }
    return caminho;
}

int sincronizarPasta(const QString &pasta)
{
    const int fd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int erro = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    // Some file systems cannot sync a folder; there is nothing more to do.
    if (erro == EINVAL || erro == ENOTSUP)
        erro = 0;
    return erro;
}

bool processoVivo(qint64 pid)
{
    if (pid <= 0 || pid > INT_MAX)
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool mesmoConteudo(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    if (fa.size() != fb.size())
        return false;
    while (!fa.atEnd()) {
        if (fa.read(kPedaco) != fb.read(kPedaco))
            return false;
    }
    return fa.error() == QFileDevice::NoError && fb.error() == QFileDevice::NoError;
}

// Where a whole leftover of `original` goes: "<original>.recuperado", or the
// next free numbered name when an earlier recovery holds other text. Empty
// when an earlier recovery already holds this very text.
QString nomeDeRecuperacao(const QString &original, const QString &sobra)
{
    for (int n = 1;; ++n) {
        QString nome = original + QStringLiteral(".recuperado");
        if (n > 1)
            nome += QLatin1Char('-') + QString::number(n);
        if (!QFileInfo::exists(nome))
            return nome;
        if (mesmoConteudo(nome, sobra))
            return QString();
    }
}

} // namespace

QString ResultadoGravacao::mensagem() const
{
    return QStringLiteral("Não foi possível salvar o arquivo %1: %2").arg(QDir::toNativeSeparators(caminho), motivo);
}

QString motivoDoErro(int codigoErro)
{
    switch (codigoErro) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("disco cheio");
    case EACCES:
    case EPERM:
        return QStringLiteral("sem permissão");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("pasta inexistente");
    case EROFS:
        return QStringLiteral("somente leitura");
    case EIO:
        return QStringLiteral("erro de entrada/saída");
    case EISDIR:
        return QStringLiteral("o caminho é uma pasta");
    default:
        return QString::fromLocal8Bit(std::strerror(codigoErro));
    }
}

void definirGanchoDeFalha(GanchoDeFalha novo)
{
    gancho() = std::move(novo);
}

GravacaoSegura::GravacaoSegura(const QString &caminho, qint64 tamanhoPrevisto)
    : mTamanhoPrevisto(tamanhoPrevisto)
{
    mResultado.caminho = caminho;
}

GravacaoSegura::~GravacaoSegura()
{
    if (!mConcluida)
        descartar();
}

bool GravacaoSegura::falhar(int codigoErro)
{
    mResultado.codigoErro = codigoErro ? codigoErro : EIO;
    mResultado.motivo = motivoDoErro(mResultado.codigoErro);
    descartar();
    return false;
}

void GravacaoSegura::descartar()
{
    if (mDescritor >= 0) {
        ::close(mDescritor);
        mDescritor = -1;
    }
    if (!mTemporario.isEmpty()) {
        ::unlink(QFile::encodeName(mTemporario).constData());
        mTemporario.clear();
    }
}

bool GravacaoSegura::abrir()
{
    const QString destino = destinoReal(mResultado.caminho);
    const QString tamanho = mTamanhoPrevisto >= 0 ? QString::number(mTamanhoPrevisto) : QStringLiteral("x");
    struct stat antigo {};
    const bool existe = ::stat(QFile::encodeName(destino).constData(), &antigo) == 0;
    if (existe && S_ISDIR(antigo.st_mode))
        return falhar(EISDIR);
    if (const int e = falhaInjetada(EtapaDeGravacao::Criar, mResultado.caminho))
        return falhar(e);
    for (int tentativa = 0; tentativa < 16; ++tentativa) {
        const QString nome = QStringLiteral("%1.vaspira-%2-%3-%4.tmp")
                                 .arg(destino, QString::number(::getpid()), tamanho, sorteio());
        const int fd = ::open(QFile::encodeName(nome).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            mDescritor = fd;
            mTemporario = nome;
            // The new file keeps the permissions the user gave the old one.
            if (existe)
                ::fchmod(fd, antigo.st_mode & 07777);
            return true;
        }
        if (errno != EEXIST)
            return falhar(errno);
    }
    return falhar(EEXIST);
}

bool GravacaoSegura::escrever(QByteArrayView dados)
{
    if (mDescritor < 0)
        return false;
    const char *p = dados.data();
    qsizetype resta = dados.size();
    while (resta > 0) {
        if (const int e = falhaInjetada(EtapaDeGravacao::Escrever, mResultado.caminho))
            return falhar(e);
        const ssize_t n = ::write(mDescritor, p, size_t(qMin(resta, kPedaco)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return falhar(errno);
        }
        // No progress and no error: the device took nothing.
        if (n == 0)
            return falhar(EIO);
        p += n;
        resta -= n;
    }
    return true;
}

bool GravacaoSegura::concluir()
{
    if (mDescritor < 0)
        return false;
    const QString &caminho = mResultado.caminho;
    int e = falhaInjetada(EtapaDeGravacao::Sincronizar, caminho);
    if (!e && ::fdatasync(mDescritor) != 0)
        e = errno;
    if (e)
        return falhar(e);

    e = falhaInjetada(EtapaDeGravacao::Fechar, caminho);
    const int fd = mDescritor;
    mDescritor = -1;
    // A network file system may report a lost write only here.
    if (::close(fd) != 0 && !e)
        e = errno;
    if (e)
        return falhar(e);

    const QString destino = destinoReal(caminho);
    e = falhaInjetada(EtapaDeGravacao::Renomear, caminho);
    if (!e && ::rename(QFile::encodeName(mTemporario).constData(), QFile::encodeName(destino).constData()) != 0)
        e = errno;
    if (e)
        return falhar(e);
    mTemporario.clear();
    mConcluida = true;

    // Without this a power cut can bring back the old file after the rename.
    // The new file is in place by now, but the user is told that it may not
    // last, and keeps the text to save again.
    e = falhaInjetada(EtapaDeGravacao::SincronizarPasta, caminho);
    if (!e)
        e = sincronizarPasta(QFileInfo(destino).absolutePath());
    if (e) {
        mResultado.codigoErro = e;
        mResultado.motivo = motivoDoErro(e);
        return false;
    }
    return true;
}

ResultadoGravacao substituirArquivo(const QString &caminho, QByteArrayView conteudo)
{
    GravacaoSegura gravacao(caminho, conteudo.size());
    if (gravacao.abrir() && gravacao.escrever(conteudo))
        gravacao.concluir();
    return gravacao.resultado();
}

bool ehTemporarioDeGravacao(const QString &nome)
{
    return padraoTemporario().match(nome).hasMatch();
}

ResultadoLimpeza limparSobrasDeGravacao(const QString &pasta, const QDateTime &inicio,
                                        const QStringList &recuperaveis)
{
    ResultadoLimpeza r;
    const QDir dir(pasta);
    // Newest first: the latest text gets the plain ".recuperado" name.
    const QFileInfoList arquivos = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Time);
    for (const QFileInfo &info : arquivos) {
        const QRegularExpressionMatch m = padraoTemporario().match(info.fileName());
        if (!m.hasMatch())
            continue;
        // A save that another copy of the application is making right now.
        const qint64 processo = m.captured(2).toLongLong();
        if (info.lastModified() >= inicio || (processo != ::getpid() && processoVivo(processo)))
            continue;
        const QString original = dir.filePath(m.captured(1));
        const QString sobra = info.absoluteFilePath();
        // Only a leftover that holds all it was meant to is the user's text;
        // one cut short never was a file the user saw.
        const bool inteira = m.captured(3) != u"x" && m.captured(3).toLongLong() == info.size();
        if (inteira && recuperaveis.contains(m.captured(1)) && !mesmoConteudo(sobra, original)) {
            const QString destino = nomeDeRecuperacao(original, sobra);
            if (!destino.isEmpty() && QFile::rename(sobra, destino)) {
                r.recuperados.append(destino);
                continue;
            }
        }
        if (QFile::remove(sobra))
            r.removidos.append(sobra);
    }
    if (!r.removidos.isEmpty() || !r.recuperados.isEmpty())
        sincronizarPasta(dir.absolutePath());
    return r;
}
