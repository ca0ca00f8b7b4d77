#include "core/update_journal.h"

#include "platform/codepage.h"
#include "platform/files.h"
#include "core/update_descriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace UpdateJournal {
namespace {

const QString kJournal = QStringLiteral("journal");

QByteArray nativeName(const QString& path) { return QFile::encodeName(path); }

bool present(const QString& path) {
    struct stat st{};
    return ::lstat(nativeName(path).constData(), &st) == 0;
}

// What lies at path, its links not followed: 0 when nothing does.
mode_t kindAt(const QString& path) {
    struct stat st{};
    return ::lstat(nativeName(path).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

struct Step {
    char kind;
    QString relative;
};

// The complete lines of the journal; a line cut short by a kill names a step
// that was never taken.
QList<Step> readSteps(const QString& workFolder, bool* committed) {
    QList<Step> steps;
    *committed = false;
    // A FIFO or device put there by another program is no journal, and
    // would hold the updater until that program wrote to it.
    QByteArray all;
    if (!Files::readFile(workFolder + kJournal, all)) return steps;
    qsizetype from = 0;
    for (qsizetype end = all.indexOf('\n'); end >= 0; from = end + 1, end = all.indexOf('\n', from)) {
        const QByteArray line = all.mid(from, end - from);
        if (line == "C") {
            *committed = true;
            continue;
        }
        if (line.size() < 3 || line[1] != ' ') continue;
        steps.append({line[0], QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(2)))});
    }
    return steps;
}

// A path this program records: relative, without "." or ".." parts, and
// through no folder that leads out of the program folder (root: its
// canonical path).
bool staysInside(const QString& root, const QString& programFolder, const QString& relative) {
    // A NUL byte would end the name the system sees early ("..%00x").
    if (root.isEmpty() || relative.isEmpty() || relative.startsWith(QLatin1Char('/')) || relative.contains(QChar(0)))
        return false;
    const QStringList parts = relative.split(QLatin1Char('/'));
    for (const QString& part : parts)
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) return false;
    // The step names the last part itself (a link is removed, never
    // followed); the folders above it must lie inside.
    const QString above = QFileInfo(programFolder + relative).absolutePath();
    const QString real = QFileInfo(above).canonicalFilePath();
    return real.isEmpty() || real == root || real.startsWith(root + QLatin1Char('/'));
}

// The name of a work folder up to the six characters QTemporaryDir fills in.
QString workFolderPrefix(const QFileInfo& program) {
    return QLatin1Char('.') + program.fileName() + QStringLiteral("-update-");
}

// The program folder where its files really lie: reached through a link to
// another disk, the folder beside the link is on the wrong one, and no file
// could be renamed from there into place.
QFileInfo programFolderOf(const QString& programFolder) {
    const QString canonical = QFileInfo(programFolder).canonicalFilePath();
    return QFileInfo(canonical.isEmpty() ? QDir::cleanPath(programFolder) : canonical);
}

// The folders a work folder may lie in: beside the program folder, where no
// archive entry can reach it, or inside it.
QStringList workFolderPlaces(const QFileInfo& program) { return {program.absolutePath(), program.absoluteFilePath()}; }

// Beside the program folder serves when files can be renamed from there into
// place: the same file system, open to writing. A program folder that is a
// file system of its own (a USB stick's root, a disk mounted for it) or lies
// in a folder the user may not write keeps its work inside itself.
bool besideServes(const QFileInfo& program) {
    struct stat own{}, above{};
    const QByteArray parent = nativeName(program.absolutePath());
    return ::stat(nativeName(program.absoluteFilePath()).constData(), &own) == 0 &&
           ::stat(parent.constData(), &above) == 0 && own.st_dev == above.st_dev &&
           ::access(parent.constData(), W_OK | X_OK) == 0;
}

}  // namespace

QString workFolderTemplate(const QString& programFolder) {
    const QFileInfo program = programFolderOf(programFolder);
    const QString place = workFolderPlaces(program).at(besideServes(program) ? 0 : 1);
    return place + QLatin1Char('/') + workFolderPrefix(program) + QStringLiteral("XXXXXX");
}

bool namesWorkFolder(const QString& programFolder, const QString& relative) {
    const QString first = relative.section(QLatin1Char('/'), 0, 0, QString::SectionSkipEmpty);
    return first.startsWith(workFolderPrefix(programFolderOf(programFolder)));
}

Writer::~Writer() {
    if (fd_ >= 0) ::close(fd_);
}

bool Writer::open(const QString& workFolder) {
    folder_ = workFolder;
    // A FIFO another program put in the journal's place would hold the run
    // in this open until something read it, and then carry the record of the
    // steps away; a link would put it elsewhere. Only a plain file is a journal.
    fd_ = ::open(nativeName(workFolder + kJournal).constData(),
                 O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0644);
    struct stat st{};
    if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd_);
        fd_ = -1;
        errno = EINVAL;
    }
    return fd_ >= 0;
}

// One write of a whole line: a kill leaves the line whole or cut short, and
// the kernel keeps what was written even when the process dies at once.
bool Writer::append(char kind, const QString& relative) {
    if (fd_ < 0) return false;
    QByteArray line(1, kind);
    if (!relative.isNull()) line += ' ' + Codepage::utf8Bytes(relative).toPercentEncoding("/");
    line += '\n';
    return Files::writeAll(fd_, line.constData(), line.size());
}

bool Writer::newFolder(const QString& relative) { return append('D', relative); }
bool Writer::newFile(const QString& relative) { return append('F', relative); }
bool Writer::replaced(const QString& relative) { return append('R', relative); }

bool Writer::sync() {
    if (fd_ < 0 || ::fsync(fd_) != 0) return false;
    const int dir = ::open(nativeName(folder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = dir >= 0 && ::fsync(dir) == 0;
    if (dir >= 0) ::close(dir);
    return synced;
}

// The commit must outlive a power cut as well: a finished update is never
// taken back for a record the disk did not keep.
bool Writer::commit() { return append('C', QString()) && ::fsync(fd_) == 0; }

bool undo(const QString& workFolder, const QString& programFolder, const std::function<void()>& progress) {
    bool committed = false;
    const QList<Step> steps = readSteps(workFolder, &committed);
    const QString root = QFileInfo(programFolder).canonicalFilePath();
    bool restored = true;
    for (auto it = steps.crbegin(); it != steps.crend(); ++it) {
        if (!staysInside(root, programFolder, it->relative)) continue;
        const QString target = programFolder + it->relative;
        switch (it->kind) {
        // A step made a plain file, or a real folder: a folder where a file
        // was put, or a link where a folder was made, is no longer what the
        // step made, and stays.
        case 'F':
            if (const mode_t kind = kindAt(target); kind != 0 && kind != S_IFDIR)
                restored = ::unlink(nativeName(target).constData()) == 0 && restored;
            break;
        case 'R': {
            // Without the kept copy the old file was never moved: it is still there.
            const QString saved = savedPath(workFolder, it->relative);
            if (present(saved))
                restored = std::rename(nativeName(saved).constData(), nativeName(target).constData()) == 0 && restored;
            break;
        }
        case 'D':
            if (kindAt(target) == S_IFDIR) restored = ::rmdir(nativeName(target).constData()) == 0 && restored;
            break;
        default:
            break;
        }
        if (progress) progress();
    }
    return restored;
}

namespace {

// Whether a folder is one a run left: a run writes its journal before
// anything else, then fills only the folders beside it; killed as it made
// the folder, it leaves it empty. A folder of the user's under a name of that
// form (a user named so, a data folder chosen beside the program folder)
// holds the user's files: a diary beside a note called "journal", or only
// folders the user called "new" and "old", is no run's work to undo or remove.
bool leftByARun(const QString& folder) {
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (names.isEmpty()) return true;
    const QString at = folder + QLatin1Char('/');
    if (kindAt(at + kJournal) != S_IFREG) return false;
    return std::all_of(names.cbegin(), names.cend(), [&at](const QString& name) {
        return name == kJournal ||
               ((name == QLatin1String("new") || name == QLatin1String("old")) && kindAt(at + name) == S_IFDIR);
    });
}

// The work folders that earlier runs left.
QStringList workFoldersLeft(const QString& programFolder) {
    const QFileInfo program = programFolderOf(programFolder);
    const QString prefix = workFolderPrefix(program);
    QStringList left;
    for (const QString& place : workFolderPlaces(program)) {
        // The prefix is compared as text, never as a name filter: the program
        // folder's own name may hold "[", "*" or "?", which a filter would take
        // as patterns, missing this folder's work and matching another's.
        const QDir dir(place);
        for (const QString& name : dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot)) {
            // The template's six characters exactly, so that no other folder is taken.
            if (name.startsWith(prefix) && name.size() == prefix.size() + 6 && leftByARun(dir.filePath(name)))
                left << dir.filePath(name);
        }
    }
    return left;
}

}  // namespace

// The journal goes last: a removal killed part-way leaves a folder still
// known as a run's, and the next start clears the rest.
void removeWorkFolder(const QString& workFolder) {
    for (const char* part : {"new", "old"}) QDir(workFolder + QLatin1String(part)).removeRecursively();
    ::unlink(nativeName(workFolder + kJournal).constData());
    ::rmdir(nativeName(workFolder).constData());
}

bool leftBehind(const QString& programFolder) { return !workFoldersLeft(programFolder).isEmpty(); }

Recovery recover(const QString& programFolder, const std::function<void()>& progress) {
    Recovery result;
    const QString folder = QDir::cleanPath(programFolder) + QLatin1Char('/');
    const QStringList left = workFoldersLeft(programFolder);
    for (const QString& found : left) {
        const QString work = found + QLatin1Char('/');
        bool committed = false;
        const QList<Step> steps = readSteps(work, &committed);
        if (committed) {
            result.outcome = Recovery::Finished;
            // The journal is the only record of the finished update until
            // update.txt holds it.
            if (!UpdateDescriptor::markUpdated(UpdateDescriptor::path(folder))) continue;
        } else if (!steps.isEmpty()) {
            if (!undo(work, folder, progress)) {
                result.outcome = Recovery::NotRestored;
                result.keptIn = savedPath(work, QString());
                continue;
            }
            if (result.outcome == Recovery::Nothing) result.outcome = Recovery::Undone;
        }
        removeWorkFolder(work);
    }
    return result;
}

}  // namespace UpdateJournal
