#include "platform/file_replacing.h"

#include "platform/file_threads.h"
#include "platform/temporary_names.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace Files::Replacing {

thread_local QString writeError;
thread_local int writeErrorNumber = 0;

bool failedWith(int error) {
    writeError = QString::fromLocal8Bit(strerror(error));
    writeErrorNumber = error;
    return false;
}

// A FIFO, a device or a socket at the name, or at the end of a link (a link
// to /dev/null, say), is no file to replace: renaming a file over it would
// take it from its place, and for an administrator take /dev/null from
// every program.
bool replaceable(const struct stat& st) { return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode); }

bool refusedAsNoPlainFile() {
    writeError = QStringLiteral("通常のファイルではない（FIFO や装置の）ため、置き換えられません。");
    writeErrorNumber = 0;
    return false;
}

bool refusedSaying(const QString& words) {
    writeError = words;
    writeErrorNumber = 0;
    return false;
}

bool closeWritten(int fd, bool ok, int error) {
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) return failedWith(error);
    writeError.clear();
    writeErrorNumber = 0;
    return true;
}

bool freedByClose(int fd, const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_nlink == 1 && FileThreads::freedOnLocalDisk(fd);
}

Current::Current(const QString& given, bool toRead) : path(QFile::encodeName(given)) {
    open(toRead);
    if (fd >= 0 || errno != ELOOP) return;
    path = QFile::encodeName(throughLinks(given));
    open(toRead);
}

void Current::release(bool nameGone) {
    if (fd < 0) return;
    if (nameGone && held) FileThreads::closeLater(fd);
    else ::close(fd);
    fd = -1;
}

// A file that cannot be read is still held, by its path alone; a FIFO never
// blocks the open; a link is not followed here, so that one pointing nowhere
// is seen as a link.
void Current::open(bool toRead) {
    fd = -1;
    if (toRead) fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && (!toRead || errno == EACCES || errno == EPERM))
        fd = ::open(path.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    // A link found here is passed through, or else (one in a circle)
    // replaced itself: it need not be held.
    const bool known = ::fstat(fd, &st) == 0;
    if (known && !S_ISLNK(st.st_mode)) {
        held = freedByClose(fd, st);
        return;
    }
    const int error = known ? ELOOP : errno;
    ::close(fd);
    fd = -1;
    errno = error;
}

namespace {
bool holdsOpen(int fd, const struct stat& st, const QByteArray& bytes) {
    if (fd < 0 || !S_ISREG(st.st_mode) || st.st_size != off_t(bytes.size())) return false;
    char piece[64 * 1024];
    qsizetype done = 0;
    bool same = true;
    while (same && done < bytes.size()) {
        const ssize_t n = ::pread(fd, piece, size_t(qMin<qsizetype>(sizeof piece, bytes.size() - done)), done);
        if (n < 0 && errno == EINTR) continue;
        same = n > 0 && memcmp(piece, bytes.constData() + done, size_t(n)) == 0;
        done += n > 0 ? n : 0;
    }
    return same && done == bytes.size();
}
}  // namespace

bool holds(const Current& file, const QByteArray& bytes) { return holdsOpen(file.fd, file.st, bytes); }

bool holdsNow(const QByteArray& path, const QByteArray* bytes, int* unopenable) {
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // A link in a circle reads as a missing file too.
        const bool missing = error == ENOENT || error == ELOOP;
        if (!missing && unopenable) *unopenable = error;
        return !bytes && missing;
    }
    struct stat st;
    const bool same = bytes && ::fstat(fd, &st) == 0 && holdsOpen(fd, st, *bytes);
    ::close(fd);
    return same;
}

// The access the replaced file grants accounts and groups one by one (an
// access list beyond its permissions) goes with it too. Set before the mode,
// which then leaves the list as it was.
void takeAccessList(const char* oldPath, int fd) {
    static const char kList[] = "system.posix_acl_access";
    char list[4096];
    const ssize_t n = ::getxattr(oldPath, kList, list, sizeof list);
    if (n > 0) ::fsetxattr(fd, kList, list, size_t(n), 0);
}

namespace {
// The staged files of this process's writes, each with a descriptor of its
// own that keeps it locked once the one it was written through is closed.
std::mutex stagedGuard;
QHash<QByteArray, int>& stagedLocks() {
    static QHash<QByteArray, int> locks;
    return locks;
}

// Locks the file just made at temp for as long as it is staged. False when a
// clearing took the name first (locked it, or removed it before the lock),
// so that another name is tried; true, unlocked, where the file system has
// no locks, whose clearings cannot tell a live file either.
bool lockStaged(int fd, const QByteArray& temp) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return errno != EWOULDBLOCK && errno != EINTR;
    struct stat made, named;
    if (::fstat(fd, &made) != 0 || ::lstat(temp.constData(), &named) != 0 || made.st_dev != named.st_dev ||
        made.st_ino != named.st_ino)
        return false;
    const int lock = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (lock < 0) return false;
    std::lock_guard<std::mutex> guard(stagedGuard);
    stagedLocks().insert(temp, lock);
    return true;
}

void unlockStaged(const QByteArray& temp) {
    int lock = -1;
    {
        std::lock_guard<std::mutex> guard(stagedGuard);
        lock = stagedLocks().value(temp, -1);
        stagedLocks().remove(temp);
    }
    if (lock >= 0) ::close(lock);
}
}  // namespace

void removeStaged(const QByteArray& temp) {
    ::unlink(temp.constData());
    unlockStaged(temp);
}

// Fills a temporary file beside the target, after a sync when asked, and
// leaves it there under the name put in temp. The temporary file sits
// beside the target so that the rename is atomic, and takes the target's
// permissions (or the umask's for a new file) as QSaveFile does. Nothing is
// left behind on failure.
bool stage(Current& target, Sync sync, const Fill& fill, QByteArray& temp) {
    if (target.fd >= 0 && !replaceable(target.st)) return refusedAsNoPlainFile();
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 16; ++attempt) {
        temp = TemporaryNames::besideTarget(target.path);
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return failedWith(errno);
        if (fd >= 0 && !lockStaged(fd, temp)) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) return failedWith(EEXIST);
    errno = 0;
    // The umask mostly gives the old file's permissions already: a change
    // of mode is one more change to the new file's inode.
    struct stat made;
    const mode_t wanted = target.st.st_mode & 07777;
    bool ok = target.fd < 0 || ::fstat(fd, &made) == 0;
    if (ok && target.fd >= 0) {
        takeOwner(made, target.st, [fd](uid_t uid, gid_t gid) { return ::fchown(fd, uid, gid); });
        takeAccessList(target.path.constData(), fd);
    }
    ok = ok && (target.fd < 0 || (made.st_mode & 07777) == wanted || ::fchmod(fd, wanted) == 0);
    ok = ok && fill(fd);
    if (ok && sync == Sync::ToDisk) ok = ::fdatasync(fd) == 0;
    int error = ok ? 0 : (errno ? errno : EIO);
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok) return true;
    removeStaged(temp);
    return failedWith(error);
}

bool putInPlace(Current& target, const QByteArray& temp) {
    target.releaseUnheld();
    if (::rename(temp.constData(), target.path.constData()) == 0) {
        unlockStaged(temp);
        target.release(true);
        writeError.clear();
        writeErrorNumber = 0;
        return true;
    }
    const int error = errno;
    removeStaged(temp);
    return failedWith(error);
}

bool replaceFile(Current& target, Sync sync, const Fill& fill) {
    QByteArray temp;
    return stage(target, sync, fill, temp) && putInPlace(target, temp);
}

}  // namespace Files::Replacing
