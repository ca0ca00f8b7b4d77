#include "platform/files.h"
#include "platform/write_error_number.h"

#include "platform/codepage.h"
#include "platform/file_replacing.h"
#include "platform/file_threads.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace Files {

using namespace Replacing;

bool writeAll(int fd, const char* data, qsizetype size) {
    for (qsizetype done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        done += n;
    }
    return true;
}

// Each link followed as the system follows it: a relative one from the folder
// it is really in, and a ".." or a folder that is a link on its way as they
// lead on the disk. Read as a path (as QFileInfo reads it), a link by ".."
// out of a linked folder would lead to another file, a user's, say.
QString throughLinks(const QString& path) {
    QByteArray at = QFile::encodeName(path);
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st;
        if (::lstat(at.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            if (depth == 0) return path;
            // Only the end is named as text: read back so, a name in bytes
            // that are no UTF-8 would lead to another file, named with
            // replacement characters. The links on the way are followed as
            // bytes, whatever their names.
            const QString end = QFile::decodeName(at);
            return QFile::encodeName(end) == at ? end : path;
        }
        char target[PATH_MAX];
        const ssize_t n = ::readlink(at.constData(), target, sizeof target);
        if (n <= 0 || size_t(n) == sizeof target) return path;
        QByteArray next(target, n);
        if (!next.startsWith('/')) next.prepend(at.left(at.lastIndexOf('/') + 1));
        // The folder as the system finds it, and the last name as the link
        // gives it; one that is "." or ".." leads to a folder, found whole.
        const qsizetype slash = next.lastIndexOf('/');
        const QByteArray last = next.mid(slash + 1);
        const bool whole = last.isEmpty() || last == "." || last == "..";
        const QByteArray folder = whole ? next : slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : next.left(slash);
        char real[PATH_MAX];
        if (::realpath(folder.constData(), real)) {
            next = real;
            if (!whole) next += (next.endsWith('/') ? "" : "/") + last;
        }
        at = next;
    }
    return path;
}


namespace {

// A thread's room for copying and comparing, made at its first use: arrays
// declared thread-local would be cleared at the start of every thread the
// program starts, which made each one cost several times its own start.
char* scratch(std::unique_ptr<char[]>& room, size_t size) {
    if (!room) room.reset(new char[size]);
    return room.get();
}

// The kernel copies the bytes itself (or shares them, where the file system
// can), so that a database of many megabytes never passes through memory
// here; where it cannot, the bytes are read and written a piece at a time.
bool copyBytes(int from, int to) {
    for (;;) {
        const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, size_t(1) << 30, 0);
        if (n > 0) continue;
        if (n == 0) return true;
        if (errno == EINTR) continue;
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EBADF)
            return false;
        break;
    }
    constexpr size_t kPiece = 256 * 1024;
    static thread_local std::unique_ptr<char[]> room;
    char* piece = scratch(room, kPiece);
    for (;;) {
        const ssize_t n = ::read(from, piece, kPiece);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n == 0;
        if (!writeAll(to, piece, n)) return false;
    }
}

}  // namespace

int openScratch(const QString& folder) {
    const QByteArray name = QFile::encodeName(folder);
    int fd = ::open(name.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    // A file system without unnamed files: a named one, gone at once.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray temp = name + "/.~scratch" + QByteArray::number(QRandomGenerator::system()->generate(), 36);
        fd = ::open(temp.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::unlink(temp.constData());
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

bool copyAll(int from, int to) { return ::lseek(from, 0, SEEK_SET) == 0 && copyBytes(from, to); }

bool overwrite(const QString& path, const QByteArray& bytes) {
    // A FIFO never blocks the open, and a link is not written through.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
        if (fd >= 0) ::close(fd);
        return writeAtomic(path, bytes, Sync::None);
    }
    // Written over and then cut to length: emptied first, the file would be
    // written back at its close (the file system's guard for a file that is
    // truncated and written again), which the disk would be waited on for.
    errno = 0;
    bool ok = writeAll(fd, bytes.constData(), bytes.size()) &&
              (st.st_size <= bytes.size() || ::ftruncate(fd, bytes.size()) == 0);
    return closeWritten(fd, ok, ok ? 0 : (errno ? errno : EIO));
}

namespace {

// A file that is not there has nothing to flush. Anything but a plain file
// there now was put in place of the one written, which is then not on the
// disk under its name: told as a failure, and a FIFO is not waited on.
bool syncFile(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT;
    struct stat st;
    const bool known = ::fstat(fd, &st) == 0;
    if (!known || !S_ISREG(st.st_mode)) {
        const int error = !known ? errno : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = error;
        return false;
    }
    const bool ok = ::fdatasync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

}  // namespace

bool syncFolder(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

bool syncFiles(const QStringList& paths, QString* failed) {
    QList<QByteArray> files, folders;
    for (const QString& path : paths) {
        const QByteArray name = QFile::encodeName(path);
        files << name;
        // The renames that put the files in place live in their folders: for
        // a link, in its target's, where the write through it renamed.
        struct stat st;
        const bool link = ::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode);
        const QByteArray folder = QFile::encodeName(QFileInfo(link ? throughLinks(path) : path).absolutePath());
        if (!folders.contains(folder)) folders << folder;
    }
    // Each sync waits for the disk, which serves several at once about as
    // fast as one: the file system commits what they wait for together.
    const qsizetype fileCount = files.size();
    // Each sync keeps its own reason, as they run on other threads; the one
    // told on this thread, whose caller tells it, is of the first path of
    // the list that failed, with that path's name.
    std::vector<int> errors(size_t(fileCount + folders.size()), 0);
    const bool synced = FileThreads::runTogether(int(errors.size()), [&](int i) {
        errno = 0;
        const bool ok = i < fileCount ? syncFile(files[i]) : syncFolder(folders[i - fileCount]);
        if (!ok) errors[size_t(i)] = errno ? errno : EIO;
        return ok;
    });
    if (synced) return true;
    const auto first = std::find_if(errors.begin(), errors.end(), [](int e) { return e != 0; });
    const qsizetype i = first - errors.begin();
    if (failed && first != errors.end()) *failed = QFile::decodeName(i < fileCount ? files[i] : folders[i - fileCount]);
    const int error = first != errors.end() ? *first : EIO;
    // EINVAL: a FIFO or a device in a file's place, which the program words
    // itself.
    return error == EINVAL ? refusedAsNoPlainFile() : failedWith(error);
}

bool appendSynced(const QString& path, const QByteArray& bytes) {
    // A FIFO never blocks the open, and is refused before any write.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return failedWith(errno);
    struct stat st;
    const bool known = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    bool ok = known;
    int error = known ? 0 : EISDIR;
    for (qsizetype done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), st.st_size + done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (!ok) error = n < 0 ? errno : ENOSPC;
        done += n > 0 ? n : 0;
    }
    if (ok && ::fdatasync(fd) != 0) {
        ok = false;
        error = errno;
    }
    // Whatever part of the new bytes did arrive is cut off again, so that a
    // failure leaves the file as it was.
    if (!ok && known && ::ftruncate(fd, st.st_size) == 0) ::fdatasync(fd);
    return closeWritten(fd, ok, error);
}

QString lastWriteError() { return writeError; }
int lastWriteErrorNumber() { return writeErrorNumber; }

QString toCrLf(const QString& text) {
    // One pass: pages run to megabytes.
    QString out;
    out.reserve(text.size() + text.size() / 16 + 16);
    const QChar* s = text.constData();
    const qsizetype n = text.size();
    qsizetype from = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c != u'\r' && c != u'\n') continue;
        out.append(s + from, i - from);
        out.append(QLatin1String("\r\n"));
        if (c == u'\r' && i + 1 < n && s[i + 1] == QLatin1Char('\n')) ++i;
        from = i + 1;
    }
    out.append(s + from, n - from);
    return out;
}

QString toLf(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

bool writeText(const QString& path, const QString& text, bool asHtml, Sync sync) {
    return writeAtomic(path, asHtml ? Codepage::fromUnicodeCrLf(text, Codepage::Fallback::NumericReference)
                                    : Codepage::encodeFile(toCrLf(text)), sync);
}

bool writeText(const QString& path, const QString& text, bool asHtml, Sync sync, QString* reason) {
    if (writeText(path, text, asHtml, sync)) return true;
    // The write's own reason, not errno: the conversion before it leaves one
    // of its own there (EILSEQ for a character CP932 lacks). The name is
    // checked first: the system's answer to a name that is too long names
    // no file. lastWriteError() and its number then say the same.
    const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
    const long max = ::pathconf(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), _PC_NAME_MAX);
    if (max > 0 && name.size() > max) {
        writeError = QString::fromLocal8Bit(::strerror(ENAMETOOLONG));
        writeErrorNumber = ENAMETOOLONG;
    }
    if (reason) *reason = writeError;
    return false;
}

QString fittingName(const QString& folder, const QString& name) {
    long max = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    if (max <= 0) max = 255;
    // A rewrite writes beside the file under a longer temporary name (a mark
    // and seven letters, 15 bytes, or QSaveFile's suffix): leave it room.
    const qsizetype room = qsizetype(max) - 16;
    // Measured as the name stands on the disk: half a surrogate pair (a name
    // cut inside a character) takes the three bytes of U+FFFD there.
    if (QFile::encodeName(name).size() <= room) return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    QString stem = dot > 0 ? name.left(dot) : name;
    const qsizetype limit = room - QFile::encodeName(extension).size();
    while (!stem.isEmpty() && QFile::encodeName(stem).size() > limit) {
        stem.chop(1);
        if (!stem.isEmpty() && stem.back().isHighSurrogate()) stem.chop(1);
    }
    return stem + extension;
}

bool readFile(const QString& path, QByteArray& bytes) {
    bytes.clear();
    // A FIFO never blocks the open, and is refused before any read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0;
    int error = errno;
    if (ok && !S_ISREG(st.st_mode)) {
        ok = false;
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    }
    // One byte more than the file holds, so that one that grew meanwhile
    // is read to its end.
    qsizetype done = 0;
    if (ok) bytes.resize(qsizetype(st.st_size) + 1);
    while (ok) {
        if (done == bytes.size()) bytes.resize(bytes.size() * 2);
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            error = errno;
            break;
        }
        done += n;
    }
    ::close(fd);
    bytes.truncate(ok ? done : 0);
    errno = error;
    return ok;
}

QString readText(const QString& path) {
    QByteArray bytes;
    if (!readFile(path, bytes)) return QString();
    return Codepage::decodeFile(bytes);
}

bool exists(const QString& path) { return !path.isEmpty() && QFileInfo::exists(path); }

qint64 changeTime(const QString& path) {
    struct stat st;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
}

bool sameFile(const QString& a, const QString& b) {
    struct stat sa, sb;
    return !a.isEmpty() && !b.isEmpty() && ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool isFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

bool makeFolder(const QString& path) {
    if (path.isEmpty()) return failedWith(ENOENT);
    // Most calls find the folder there (a log run asks for four a month):
    // one look spares the attempt to make every folder of the path.
    if (isFolder(path) || (QDir().mkpath(path) && isFolder(path))) return true;
    // Why, as the system tells it for the first name of the path that is no
    // folder: a file in its place (also one a folder further down was to go
    // below), a folder this account may not write.
    QString missing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (QString up = QFileInfo(missing).path(); up != missing && !QFileInfo(up).isDir();
         up = QFileInfo(missing).path())
        missing = up;
    // A link to a place that is not there leads to no folder; the system
    // would call it a file standing there.
    if (const QFileInfo there(missing); there.isSymLink() && !there.exists()) return failedWith(ENOENT);
    if (::mkdir(QFile::encodeName(missing).constData(), 0777) == 0) return failedWith(EIO);
    return failedWith(errno);
}

bool copyFile(const QString& from, const QString& to, Sync sync) {
    // A FIFO never blocks the open (it would hold the copy until some other
    // program wrote to it), and is refused before any read.
    const int src = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (src < 0) return failedWith(errno);
    struct stat st;
    if (::fstat(src, &st) != 0) {
        const int error = errno;
        ::close(src);
        return failedWith(error);
    }
    // errno holds whatever an earlier call left: not this refusal's reason.
    if (!S_ISREG(st.st_mode)) {
        ::close(src);
        return S_ISDIR(st.st_mode) ? failedWith(EISDIR) : refusedAsNoPlainFile();
    }
    Current target(to, false);
    const bool ok = replaceFile(target, sync, [src, &st](int fd) {
        if (!copyBytes(src, fd)) return false;
        // Keep the source's date, as a Windows copy does: the
        // blog-description refresh compares dates after copying.
        const struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
        ::futimens(fd, times);
        return true;
    });
    ::close(src);
    return ok;
}

bool keepAside(const QString& path, const QString& kept) {
    const QByteArray to = QFile::encodeName(kept);
    if (::unlink(to.constData()) != 0 && errno != ENOENT) return failedWith(errno);
    if (::linkat(AT_FDCWD, QFile::encodeName(path).constData(), AT_FDCWD, to.constData(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    return copyFile(path, kept, Sync::None);
}

bool putBack(const QString& kept, const QString& path) {
    const QByteArray from = QFile::encodeName(kept);
    if (::rename(from.constData(), QFile::encodeName(throughLinks(path)).constData()) == 0) {
        // Two names of one file: the rename left both.
        ::unlink(from.constData());
        return true;
    }
    if (errno != EXDEV) return failedWith(errno);
    return copyFile(kept, path, Sync::None) && removeFile(kept);
}

bool removeFile(const QString& path) {
    // Held open across the unlink, so that its freeing happens in the
    // background; a link is removed itself.
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (fd >= 0 && !(::fstat(fd, &st) == 0 && freedByClose(fd, st))) {
        ::close(fd);
        fd = -1;
    }
    const bool removed = ::unlink(name.constData()) == 0;
    const int error = errno;
    if (fd >= 0 && removed) FileThreads::closeLater(fd);
    else if (fd >= 0) ::close(fd);
    if (!removed) failedWith(error);
    errno = error;
    return removed;
}

bool sameBytes(const QString& a, const QString& b) {
    // Every log month compares the parts files of every page: sizes first,
    // and no file object for either.
    const QByteArray pathA = QFile::encodeName(a), pathB = QFile::encodeName(b);
    struct stat sa, sb;
    const auto plainOfOneSize = [&sa, &sb] {
        return S_ISREG(sa.st_mode) && S_ISREG(sb.st_mode) && sa.st_size == sb.st_size;
    };
    if (::stat(pathA.constData(), &sa) != 0 || ::stat(pathB.constData(), &sb) != 0 || !plainOfOneSize()) return false;
    // Looked at again once open: a FIFO put in a file's place since never
    // holds the open, and is refused before any read.
    const int fa = ::open(pathA.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int fb = fa < 0 ? -1 : ::open(pathB.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    bool same = fa >= 0 && fb >= 0 && ::fstat(fa, &sa) == 0 && ::fstat(fb, &sb) == 0 && plainOfOneSize();
    constexpr size_t kPiece = 64 * 1024;
    static thread_local std::unique_ptr<char[]> roomA, roomB;
    char* pieceA = same ? scratch(roomA, kPiece) : nullptr;
    char* pieceB = same ? scratch(roomB, kPiece) : nullptr;
    for (off_t done = 0; same && done < sa.st_size;) {
        const ssize_t n = ::read(fa, pieceA, kPiece);
        if (n < 0 && errno == EINTR) continue;
        qsizetype got = 0;
        while (n > 0 && got < n) {
            const ssize_t m = ::read(fb, pieceB + got, size_t(n - got));
            if (m < 0 && errno == EINTR) continue;
            if (m <= 0) break;
            got += m;
        }
        same = n > 0 && got == n && memcmp(pieceA, pieceB, size_t(n)) == 0;
        done += n > 0 ? n : 0;
    }
    if (fa >= 0) ::close(fa);
    if (fb >= 0) ::close(fb);
    return same;
}

}  // namespace Files
