#include "platform/files.h"

#include "platform/file_replacing.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

namespace Files {

using namespace Replacing;

namespace {

Fill writingAll(const QByteArray& bytes) {
    return [&bytes](int fd) { return writeAll(fd, bytes.constData(), bytes.size()); };
}

// The rename of QSaveFile without its sync.
bool writeUnsynced(const QString& path, const QByteArray& bytes, bool* leftAlone) {
    Current target(path, true);
    // Most pages of a site come out as they were: leaving those alone spares
    // a file and a rename each.
    const bool same = holds(target, bytes);
    if (leftAlone) *leftAlone = same;
    if (same) return true;
    return replaceFile(target, Sync::None, writingAll(bytes));
}

}  // namespace

bool writeAtomic(const QString& path, const QByteArray& bytes, Sync sync, bool* leftAlone) {
    if (sync == Sync::None) return writeUnsynced(path, bytes, leftAlone);
    if (leftAlone) *leftAlone = false;
    // Through links, as QSaveFile writes.
    const QByteArray name = QFile::encodeName(path);
    struct stat old;
    const bool existed = ::stat(name.constData(), &old) == 0;
    // Said as the system says it, as every other reason here is.
    if (existed && S_ISDIR(old.st_mode)) return failedWith(EISDIR);
    if (existed && !replaceable(old)) return refusedAsNoPlainFile();
    // Followed here, as the system follows it: QSaveFile reads a link's
    // ".." as part of a path, and follows one that cannot be followed by its
    // own reading, which names another file: that link is replaced itself,
    // as the write without a sync replaces it.
    const QString target = throughLinks(path);
    struct stat link;
    if (target == path && ::lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode)) {
        Current replaced(path, false);
        return replaceFile(replaced, sync, writingAll(bytes));
    }
    QSaveFile f(target);
    errno = 0;
    if (!f.open(QIODevice::WriteOnly)) {
        // The open of the temporary file beside the target left errno (a
        // folder this account may not write, a full disk).
        const int error = errno;
        writeError = f.errorString();
        writeErrorNumber = error ? error : EIO;
        return false;
    }
    struct stat made;
    if (const int fd = f.handle(); existed && fd >= 0 && ::fstat(fd, &made) == 0) {
        takeOwner(made, old, [fd](uid_t uid, gid_t gid) { return ::fchown(fd, uid, gid); });
        takeAccessList(name.constData(), fd);
    }
    // commit() can report success after its own final flush failed (a full
    // disk) and rename an empty file over the old one: flush first, and
    // give up on any error so that the old file stays.
    // The system's reason where the failing call left one: Qt says "Unknown
    // error" for a write its buffer passed on (a full disk, a file too large).
    const auto failed = [&f](int error) {
        writeError = error ? QString::fromLocal8Bit(strerror(error)) : f.errorString();
        writeErrorNumber = error ? error : EIO;
        return false;
    };
    errno = 0;
    if (f.write(bytes) != bytes.size() || !f.flush() || f.error() != QFileDevice::NoError) {
        const int error = errno;
        f.cancelWriting();
        return failed(error);
    }
    errno = 0;
    if (!f.commit()) return failed(errno);
    writeError.clear();
    writeErrorNumber = 0;
    return true;
}

bool writeAtomicFrom(const QString& path, const std::function<bool(int fd)>& fill) {
    Current target(path, false);
    return replaceFile(target, Sync::None, fill);
}

Outcome writeAtomicIfUnchanged(const QString& path, const QByteArray& bytes, const QByteArray* read) {
    Current target(path, true);
    // A file the user made read-only keeps what it holds, as QSaveFile and
    // a write in place keep it: the rename alone would replace it all the
    // same. Asked with this thread's own rights, as the rename is made.
    if (target.regular() && ::faccessat(AT_FDCWD, target.path.constData(), W_OK, AT_EACCESS) != 0) {
        failedWith(errno);
        return Outcome::Failed;
    }
    QByteArray temp;
    if (!stage(target, Sync::ToDisk, writingAll(bytes), temp)) return Outcome::Failed;
    // What another program renamed into place, or wrote into the file, while
    // this one was written is kept: the caller reads it and changes it anew.
    int unopenable = 0;
    if (!holdsNow(target.path, read, &unopenable)) {
        removeStaged(temp);
        if (unopenable) {
            failedWith(unopenable);
            return Outcome::Failed;
        }
        return Outcome::Changed;
    }
    return putInPlace(target, temp) ? Outcome::Written : Outcome::Failed;
}

Rewrite rewriteWhileUnchanged(const QString& path, const std::function<Revision()>& revise) {
    // A change that leaves the file as it stands waits for no turn and lists
    // no folder: most of the writes that end a save are such.
    if (const Revision first = revise(); !first.ok) return Rewrite::Refused;
    else if (!first.bytes) return Rewrite::LeftAlone;
    const WriterTurn turn(path);
    // A writer killed between its temporary file and the rename left that
    // file beside this one, as large as the file: the next write clears it,
    // while no writer of the program is half-way.
    if (turn.held()) removeLeftoverTemporariesOf(path);
    constexpr int kAttempts = 50;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const Revision r = revise();
        if (!r.ok) return Rewrite::Refused;
        if (!r.bytes) return Rewrite::LeftAlone;
        switch (writeAtomicIfUnchanged(path, *r.bytes, r.read ? &*r.read : nullptr)) {
        case Outcome::Written: return Rewrite::Written;
        case Outcome::Failed: return Rewrite::Failed;
        case Outcome::Changed: break;
        }
    }
    // Not the reason of an earlier failure, which has nothing to do with it.
    writeError = QStringLiteral("ほかのプログラムが %1 を書き換え続けているため、書き込めませんでした。").arg(path);
    writeErrorNumber = 0;
    return Rewrite::KeptChanging;
}

WriterTurn::WriterTurn(const QString& path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(throughLinks(path)).absolutePath());
    fd_ = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    // A writer that keeps its turn (an instance stopped in a debugger or by
    // Ctrl+Z half-way, another program locking the folder) is not waited on
    // for ever: past a few seconds this one goes on, its look at the file
    // before the rename still keeping what the other wrote.
    constexpr int kWaitMicroseconds = 3000000;
    for (int waited = 0, pause = 200; waited < kWaitMicroseconds; waited += pause, pause = qMin(pause * 2, 20000)) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        ::usleep(useconds_t(pause));
    }
    ::close(fd_);
    fd_ = -1;
}

WriterTurn::~WriterTurn() {
    if (fd_ >= 0) ::close(fd_);
}

struct PendingWrite::Target {
    Current file;
    explicit Target(const QString& path) : file(path, true) {}
};

PendingWrite::PendingWrite(const QString& path, const QByteArray& bytes) : target_(std::make_unique<Target>(path)) {
    leftAlone_ = holds(target_->file, bytes);
    written_ = leftAlone_ || stage(target_->file, Sync::None, writingAll(bytes), temp_);
    if (!written_) temp_.clear();
}

PendingWrite::~PendingWrite() {
    if (!temp_.isEmpty()) removeStaged(temp_);
}

bool PendingWrite::commit() {
    if (leftAlone_) return true;
    if (temp_.isEmpty()) return failedWith(EBADF);
    return putInPlace(target_->file, std::exchange(temp_, QByteArray()));
}

}  // namespace Files
