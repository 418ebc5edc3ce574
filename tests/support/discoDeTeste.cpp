/*
 * Wraps Linux mount calls for tests that need a small, full or read-only disk. isolarMontagens
 * checks once whether mounting is possible and leaves the reason in gMotivo when it is not;
 * podeMontarDiscos and motivoSemDisco only report that state. The other functions mount, remount,
 * bind-protect, fill and unmount a tmpfs at a given folder. Those returning bool put the errno
 * text in erro on failure.
 */
#include "support/discoDeTeste.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {
// Non-empty means disks cannot be mounted. Starting with a reason makes a test that never called
// isolarMontagens skip instead of mounting in the shared namespace.
QString gMotivo = QStringLiteral("isolarMontagens() não foi chamada");

QString textoDoErro(int e)
{
    return QString::fromLocal8Bit(std::strerror(e));
}
} // namespace

void isolarMontagens()
{
    // Only the effective user id is checked, so a non-root process is refused here whatever
    // capabilities it holds.
    if (::geteuid() != 0) {
        gMotivo = QStringLiteral("montar um disco pequeno exige root");
        return;
    }
    // A namespace of our own, whose mounts never reach the rest of the machine.
    if (::unshare(CLONE_NEWNS) != 0) {
        gMotivo = QStringLiteral("unshare(CLONE_NEWNS): ") + textoDoErro(errno);
        return;
    }
    // After unshare the copied mounts keep their propagation, so / is made recursively private;
    // otherwise new mounts could still propagate to peers outside the namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        gMotivo = QStringLiteral("mount --make-rprivate /: ") + textoDoErro(errno);
        return;
    }
    // Cleared only after both steps succeed, so podeMontarDiscos turns true only in a private
    // namespace.
    gMotivo.clear();
}

bool podeMontarDiscos()
{
    return gMotivo.isEmpty();
}

QString motivoSemDisco()
{
    return gMotivo;
}

bool montarDisco(const QString &pasta, qint64 bytes, QString &erro)
{
    QDir().mkpath(pasta);
    // mode=0777 makes the mount's root writable by every user. For example, bytes 65536 gives
    // "size=65536,mode=0777".
    const QByteArray opcoes = "size=" + QByteArray::number(bytes) + ",mode=0777";
    if (::mount("tmpfs", QFile::encodeName(pasta).constData(), "tmpfs", 0, opcoes.constData()) != 0) {
        erro = QStringLiteral("mount tmpfs: ") + textoDoErro(errno);
        return false;
    }
    return true;
}

// The result of umount2 is ignored, so the call gives no sign when nothing was mounted at pasta.
void desmontarDisco(const QString &pasta)
{
    ::umount2(QFile::encodeName(pasta).constData(), MNT_DETACH);
}

bool discoSomenteLeitura(const QString &pasta, bool somenteLeitura, QString &erro)
{
    // A remount without MS_RDONLY turns a read-only disk writable again.
    const unsigned long flags = MS_REMOUNT | (somenteLeitura ? MS_RDONLY : 0);
    if (::mount("tmpfs", QFile::encodeName(pasta).constData(), "tmpfs", flags, nullptr) != 0) {
        erro = QStringLiteral("remount: ") + textoDoErro(errno);
        return false;
    }
    return true;
}

bool protegerContraEscrita(const QString &pasta, QString &erro)
{
    const QByteArray p = QFile::encodeName(pasta);
    // Binding the folder onto itself creates a second mount at the same path, and later opens go
    // through it.
    if (::mount(p.constData(), p.constData(), nullptr, MS_BIND, nullptr) != 0) {
        erro = QStringLiteral("mount --bind: ") + textoDoErro(errno);
        return false;
    }
    // Only this new view turns read-only; the files open through the old one
    // do not stand in its way.
    if (::mount(nullptr, p.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        erro = QStringLiteral("remount,bind,ro: ") + textoDoErro(errno);
        ::umount2(p.constData(), MNT_DETACH);
        return false;
    }
    return true;
}

QString encherDisco(const QString &pasta)
{
    const QString caminho = QDir(pasta).filePath(QStringLiteral("enchimento.bin"));
    // O_CLOEXEC keeps the descriptor out of any child process the tests start. When open fails,
    // the path is returned with no file behind it.
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return caminho;
    const QByteArray bloco(4096, 'z');
    // Writes 4 KiB blocks until write stops returning a positive count, which on a full tmpfs is
    // the ENOSPC failure.
    while (::write(fd, bloco.constData(), size_t(bloco.size())) > 0) {
    }
    // The last partial page too, so not one byte is left.
    while (::write(fd, "z", 1) > 0) {
    }
    ::close(fd);
    return caminho;
}
