/*
 * Turns the checked entries into an ordered list of steps, then carries them out in two passes
 * that share that list. plan queues a 'D' step for each missing folder ahead of the files inside
 * it, an 'F' for each new file and an 'R' for each file to replace. prepare writes every step to
 * the journal and syncs it, then gives each replaced file a saved name and syncs again. act makes
 * the folders and renames the staged files over their targets. The calls must come in that order,
 * and report_ keeps the reason of the failure that stopped them.
 */
#include "updater/lha_placement.h"

#include "core/file_messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LhaArchive {

// Null until setStepHook sets it, and then not called at all.
void (*stepHook)(int) = nullptr;

QString systemReason(const QString& path, int error) {
    return QStringLiteral("「%1」を書き込めませんでした。(%2)").arg(path, FileMessages::reasonText(error, path));
}

namespace {

bool renameFile(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// A link whose target is gone reports exists() false; isSymLink still counts it as present, so it
// is replaced rather than taken for a new file.
bool isPresent(const QFileInfo& f) { return f.exists() || f.isSymLink(); }

// Waits for every change on the file system of path to reach the disk.
bool syncDisk(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::syncfs(fd) == 0;
    const int error = errno;
    if (fd >= 0) ::close(fd);
    // Restored after close, so that fail() reports the error of open or syncfs, not that of close.
    errno = error;
    return synced;
}

}  // namespace

bool Placement::plan(const QList<Entry>& members) {
    for (const Entry& m : members) {
        if (m.folder) {
            if (!planFolders(m.relative)) return false;
            continue;
        }
        if (!planFolders(QFileInfo(m.relative).path())) return false;
        const QFileInfo old(base_ + m.relative);
        if (!isPresent(old)) {
            steps_.append({'F', m.relative, m.ownPermissions});
            continue;
        }
        // A link to a folder is replaced like a file; only a real folder refuses the archive.
        if (old.isDir() && !old.isSymLink()) {
            report_ = QStringLiteral("「%1」はフォルダです。").arg(old.filePath());
            return false;
        }
        steps_.append({'R', m.relative, m.ownPermissions});
    }
    return true;
}

bool Placement::prepare() {
    for (const Step& s : steps_) {
        const bool recorded = s.kind == 'D'   ? journal_.newFolder(s.relative)
                              : s.kind == 'F' ? journal_.newFile(s.relative)
                                              : journal_.replaced(s.relative);
        if (!recorded) return fail(work_);
    }
    if (!journal_.sync()) return fail(work_);
    for (const Step& s : steps_) {
        if (s.kind != 'R') continue;
        const QString target = base_ + s.relative;
        const QString staged = UpdateJournal::stagedPath(work_, s.relative);
        // An archive made on Windows carries no permissions: a replaced
        // file keeps its own, so the program stays executable.
        if (!s.ownPermissions && QFileInfo::exists(target) &&
            !QFile::setPermissions(staged, QFile::permissions(target)))
            return fail(staged);
        const QString saved = UpdateJournal::savedPath(work_, s.relative);
        if (!QDir().mkpath(QFileInfo(saved).absolutePath())) return fail(saved);
        // A second name for the old file, so that the target is never
        // missing; where the file system has none, the old file moves.
        if (::link(QFile::encodeName(target).constData(), QFile::encodeName(saved).constData()) != 0 &&
            !renameFile(target, saved))
            return fail(target);
    }
    // syncDisk keeps errno, so fail reports why the sync failed.
    return syncDisk(work_) || fail(work_);
}

bool Placement::act() {
    for (const Step& s : steps_) {
        const QString target = base_ + s.relative;
        if (s.kind == 'D') {
            // mkdir's mode is reduced by the umask; the chmod sets 0755 in full.
            if (::mkdir(QFile::encodeName(target).constData(), 0755) != 0 ||
                ::chmod(QFile::encodeName(target).constData(), 0755) != 0)
                return fail(target);
        } else if (!renameFile(UpdateJournal::stagedPath(work_, s.relative), target)) {
            return fail(target);
        }
        // place passes steps() + 1 to the hook after the commit, so the commit counts as one more
        // step.
        ++done_;
        if (stepHook) stepHook(done_);
    }
    // Every rename on the disk before the commit says so.
    return syncDisk(base_) || fail(base_);
}

bool Placement::fail(const QString& path) {
    report_ = systemReason(path, errno);
    return false;
}

bool Placement::planFolders(const QString& relative) {
    QString done;
    for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".")) continue;
        done += part;
        // planned_ spans all members: two files in "a/x" plan "a" and "a/x" once.
        if (!planned_.contains(done)) {
            const QFileInfo f(base_ + done);
            if (!f.isDir()) {
                if (isPresent(f)) {
                    report_ = QStringLiteral("「%1」はファイルです。").arg(f.filePath());
                    return false;
                }
                // When "x" and "x/y" are both missing, this gives D x, then D y.
                steps_.append({'D', done});
            }
            planned_.insert(done);
        }
        done += QLatin1Char('/');
    }
    return true;
}

}  // namespace LhaArchive
