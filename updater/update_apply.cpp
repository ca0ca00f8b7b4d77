#include "updater/update_apply.h"

#include "platform/files.h"
#include "platform/prompts.h"
#include "platform/runtime_error.h"
#include "core/file_messages.h"
#include "core/ini_file.h"
#include "core/path_parts.h"
#include "core/program_files.h"
#include "core/shared_state.h"
#include "core/update_descriptor.h"
#include "core/update_journal.h"
#include "updater/lha_archive.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Updater {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kLockFile = QStringLiteral("Rarav.lock");
int lockWaitMs = 30000;

bool archivePresent(const QString& myPath, const QString& name) {
    return UpdateDescriptor::isPlainFileName(name) && QFileInfo(myPath + name).isFile();
}

void fail(const QString& text) { Prompts::MsgBox(text, Prompts::vbCritical, kApplicationTitle); }

// The path and why a step of a copy failed, in the program's words: the
// errno its call left, the system's or Qt's English going to the log.
QString stepFailed(const QString& path, int error, const QString& systemsText) {
    return path + QStringLiteral(": ") + FileMessages::reasonText(error, path, systemsText);
}

// Copies the program with its permissions, so that a copy stays executable;
// why it could not, else empty. The target is written under another name and
// renamed only when complete.
QString copyProgram(const QString& from, const QString& to) {
    // A FIFO another program put there would hold the updater in its open
    // until something wrote to it, and then go over the program as an empty
    // file: only a plain file is read, and its open never waits.
    const int fd = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    int error = fd < 0 || ::fstat(fd, &st) != 0 ? errno : 0;
    if (!error && !S_ISREG(st.st_mode)) error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    if (error) {
        if (fd >= 0) ::close(fd);
        return from + QStringLiteral(": ") + FileMessages::reasonText(error, from);
    }
    QFile in;
    if (!in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return stepFailed(from, 0, in.errorString());
    }
    // Each Qt call that fails leaves the system's errno: a folder this
    // account may not write, a full disk, a size limit.
    QSaveFile out(to);
    errno = 0;
    if (!out.open(QIODevice::WriteOnly)) return stepFailed(to, errno, out.errorString());
    while (!in.atEnd()) {
        errno = 0;
        const QByteArray block = in.read(1 << 20);
        if (block.isEmpty() && in.error() != QFile::NoError) return stepFailed(from, errno, in.errorString());
        // A short write carries no error of its own; writing the rest
        // brings out the reason (a full disk, a size limit).
        for (qint64 done = 0; done < block.size();) {
            errno = 0;
            const qint64 n = out.write(block.constData() + done, block.size() - done);
            if (n <= 0) return stepFailed(to, errno, out.errorString());
            done += n;
        }
    }
    // Qt's commit() can report success after a last flush that failed for
    // lack of room, so the flush is checked on its own.
    errno = 0;
    if (!out.flush() || !out.commit()) return stepFailed(to, errno, out.errorString());
    errno = 0;
    if (!QFile::setPermissions(to, QFile::permissions(from)))
        return stepFailed(to, errno, QStringLiteral("cannot set permissions"));
    return QString();
}

// The program is left as it was: the user learns why no backup could be made.
bool backupFailed(const QString& reason, const std::function<void(const QString&)>& log) {
    log(QStringLiteral("...Rarav could not be backuped.") + kCrLf);
    fail(QStringLiteral("プログラムのバックアップ「Rarav.bak」を書き込めませんでした。") + kCrLf + reason + kCrLf +
         QStringLiteral("アップデートを中止しました。プログラムは変更されていません。"));
    return false;
}

// A lock file that names no holder and is a second old: its maker was
// killed between making it and writing itself into it. The lock trusts a
// holder it cannot read for good, so the update would wait on a program
// that is not there. Its removal takes the file's own lock first, which a
// live holder keeps.
bool abandonedLock(QLockFile& lock, const QString& path) {
    qint64 pid = 0;
    QString host, application;
    if (lock.getLockInfo(&pid, &host, &application)) return false;
    const QFileInfo info(path);
    return info.isFile() && info.lastModified().msecsTo(QDateTime::currentDateTime()) >= 1000;
}

enum class Lock { Taken, ProgramRunning, UpdaterRunning, NotALock, CannotMake };

// Whether the lock's holder is another updater, which no wait would see end
// in time: the lock names its holder's executable.
bool heldByUpdater(const QLockFile& lock) {
    qint64 pid = 0;
    QString host, application;
    return lock.getLockInfo(&pid, &host, &application) &&
           (ProgramFiles::isThisMachine(host) ? ProgramFiles::isUpdaterProcess(pid, application)
                                              : ProgramFiles::isUpdater(application));
}

// A lock naming this very process was left by an earlier run, killed, that
// had the same number (a sandbox hands out the same one at each start): the
// lock counts it alive, and every such run would be refused. Its removal
// takes the file's own lock first, which a live holder keeps.
bool leftByThisProcess(const QLockFile& lock) {
    qint64 pid = 0;
    QString host, application;
    return lock.getLockInfo(&pid, &host, &application) && ProgramFiles::namesThisProcess(pid, host);
}

// What stands at the lock's name when it is no plain file, as the user is
// told of it; "" for a plain file or nothing.
QString notALock(const QString& path) {
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    if (S_ISLNK(st.st_mode)) return QStringLiteral("シンボリックリンク");
    if (S_ISDIR(st.st_mode)) return QStringLiteral("フォルダ");
    if (S_ISFIFO(st.st_mode)) return QStringLiteral("FIFO");
    if (S_ISSOCK(st.st_mode)) return QStringLiteral("ソケット");
    return QStringLiteral("デバイス");
}

// Waits a while for the main program to end, letting the window repaint.
// With NotALock, what stands there is told in found.
Lock waitForLock(QLockFile& lock, const QString& path, QString& found) {
    QDeadlineTimer deadline(lockWaitMs);
    do {
        // The programs make their lock as a plain file and never through a
        // link. Anything else there (a link to nowhere, a folder, a FIFO
        // whose open would hold the run until something wrote to it) is no
        // program's to wait for, and no wait would see it go: it is never
        // read, made through or removed.
        found = notALock(path);
        if (!found.isEmpty()) return Lock::NotALock;
        if (lock.tryLock(100)) return Lock::Taken;
        // A folder that cannot be written (read-only, or full) makes no
        // lock however long the run waits, and no program holds it.
        if (lock.error() != QLockFile::LockFailedError) return Lock::CannotMake;
        if (leftByThisProcess(lock) && lock.removeStaleLockFile()) continue;
        if (heldByUpdater(lock)) return Lock::UpdaterRunning;
        if (abandonedLock(lock, path)) lock.removeStaleLockFile();
        QCoreApplication::processEvents();
    } while (!deadline.hasExpired());
    return Lock::ProgramRunning;
}

// An update killed part-way is undone, or finished when every file was in
// place, before anything else is looked at: the backup is then made of the
// program as it really is.
bool finishInterruptedUpdate(const QString& myPath, const std::function<void(const QString&)>& log) {
    // Undoing a large update takes a while: the window shows why it waits.
    if (UpdateJournal::leftBehind(myPath)) {
        log(QStringLiteral("...an interrupted update was found.") + kCrLf);
        QCoreApplication::processEvents();
    }
    const UpdateJournal::Recovery r =
        UpdateJournal::recover(myPath, [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    switch (r.outcome) {
    case UpdateJournal::Recovery::Nothing:
        return true;
    case UpdateJournal::Recovery::Undone:
        log(QStringLiteral("...the interrupted update was undone.") + kCrLf);
        return true;
    case UpdateJournal::Recovery::Finished:
        log(QStringLiteral("...the interrupted update was finished.") + kCrLf);
        return true;
    case UpdateJournal::Recovery::NotRestored:
        break;
    }
    fail(QStringLiteral("中断されたアップデートで置き換えたファイルの一部を元に戻せませんでした。元のファイルは次のフォルダにあります。") +
         kCrLf + r.keptIn);
    return false;
}

}  // namespace

void setLockWait(int milliseconds) { lockWaitMs = milliseconds; }

bool chooseJob(const QString& myPath, Job& job) {
    const auto d = UpdateDescriptor::read(UpdateDescriptor::path(myPath), UpdateDescriptor::kUpdaterMissingFileName);
    if (archivePresent(myPath, d.releaseFileName)) {
        job.mode = QStringLiteral("Full");
        job.archive = d.releaseFileName;
    } else if (archivePresent(myPath, d.patchFileName)) {
        job.mode = QStringLiteral("Patch");
        job.archive = d.patchFileName;
    } else {
        fail(QStringLiteral("パッチが全く存在しません。"));
        return false;
    }
    job.currentVersion = d.currentVersion;
    if (job.mode == QLatin1String("Patch") &&
        UpdateDescriptor::compareVersions(job.currentVersion, d.requiredVersion) < 0) {
        fail(QStringLiteral("このパッチをあてるためには、現在のバージョンが") + d.requiredVersion +
             QStringLiteral("以上である必要があります。") + kCrLf + QStringLiteral("フルバージョンのファイルをお使い下さい。"));
        return false;
    }
    job.newVersion = job.mode == QLatin1String("Patch") ? d.patchVersion : d.releaseVersion;
    return true;
}

bool applyUpdate(const QString& myPath, bool deleteArchive, const std::function<void(const QString&)>& log) {
    // The main program ends after starting the updater, yet may still be
    // writing its last files; files are replaced only once it is gone, and
    // it cannot start again until the update is over.
    QLockFile lock(myPath + kLockFile);
    lock.setStaleLockTime(0);
    QString found;
    const Lock taken = waitForLock(lock, myPath + kLockFile, found);
    if (taken == Lock::UpdaterRunning) {
        fail(QStringLiteral("QuillbyUpdaterがすでにアップデートしています。") + kCrLf +
             QStringLiteral("そのアップデートが終わるまでお待ちください。"));
        return false;
    }
    if (taken == Lock::NotALock) {
        fail(QStringLiteral("「Rarav.lock」はQuillbyのロックファイルではありません（%1です）。").arg(found) +
             kCrLf + myPath + kLockFile + kCrLf + QStringLiteral("確かめて削除してから、もう一度アップデートしてください。"));
        return false;
    }
    if (taken == Lock::CannotMake) {
        fail(QStringLiteral("プログラムのフォルダにロックファイル「Rarav.lock」を作成できません。"
                            "フォルダに書き込めないか、ディスクがいっぱいです。") +
             kCrLf + myPath + kLockFile + kCrLf + QStringLiteral("アップデートを中止しました。プログラムは変更されていません。"));
        return false;
    }
    if (taken == Lock::ProgramRunning) {
        fail(QStringLiteral("Quillbyが終了していません。") + kCrLf +
             QStringLiteral("Quillbyを終了してから、もう一度アップデートしてください。"));
        return false;
    }
    if (!finishInterruptedUpdate(myPath, log)) return false;

    Job job;
    if (!chooseJob(myPath, job)) return false;
    log(kCrLf + QStringLiteral("-----") + kCrLf + QStringLiteral("Mode:") + job.mode + kCrLf + QStringLiteral("File:") +
        PathParts::GetFileName(job.archive) + kCrLf + QStringLiteral("現在のバージョン:") + job.currentVersion + kCrLf +
        QStringLiteral("新しいバージョン:") + job.newVersion + kCrLf);
    QCoreApplication::processEvents();

    // The archive is checked and decoded before anything is written: a
    // refused archive leaves the program and its earlier backup as they were.
    LhaArchive::Update update;
    LhaArchive::Report report;
    if (update.prepare(myPath + job.archive, myPath, &report) != LhaArchive::Extracted) {
        log(QStringLiteral("...update is not successful.") + kCrLf);
        QString text = QStringLiteral("パッチファイルの解凍に失敗しました。");
        if (!report.reason.isEmpty()) text += kCrLf + report.reason;
        fail(text + kCrLf + QStringLiteral("プログラムのフォルダは変更していません。"));
        return false;
    }

    const QString program = myPath + kProgram;
    const QString backup = myPath + kBackup;
    // A program that already is the archive's (an update killed after its
    // files were in place, applied again) is no old version: the backup of
    // the one before it stays.
    const QString newProgram = update.decoded(kProgram);
    const bool alreadyNew =
        !newProgram.isEmpty() && QFileInfo(program).isFile() && Files::sameBytes(newProgram, program);
    bool backedUp = false;
    if (alreadyNew) {
        log(QStringLiteral("...Rarav is already the new version; Rarav.bak is kept.") + kCrLf);
    } else if (QFileInfo(program).isFile()) {
        // Written under another name and renamed over the old backup, so
        // that a kill leaves one whole backup or the other.
        if (const QString reason = copyProgram(program, backup); !reason.isEmpty()) return backupFailed(reason, log);
        backedUp = true;
        log(QStringLiteral("...Rarav backuped.") + kCrLf);
    } else {
        log(QStringLiteral("...Rarav backuped.") + kCrLf);
    }
    log(QStringLiteral("...now extracting.") + kCrLf);
    QCoreApplication::processEvents();

    const int result = update.place(&report);
    if (result != LhaArchive::Extracted) {
        log(QStringLiteral("...update is not successful.") + kCrLf);
        QString text = QStringLiteral("パッチファイルの解凍に失敗しました。") + kCrLf + QStringLiteral("raravを復帰します。");
        if (!report.reason.isEmpty()) text += kCrLf + report.reason;
        fail(text);
        // A program put back by the undo itself is not written again (on a
        // full disk that write would fail); a backup this run did not make
        // is no copy of the program it replaced.
        if (backedUp) {
            if (!Files::sameBytes(backup, program)) {
                if (const QString reason = copyProgram(backup, program); !reason.isEmpty())
                    throw RuntimeError(ErrorNumber::PermissionDenied, reason);
            }
            log(kCrLf + QStringLiteral("...we copied \"Rarav.bak\" to \"Rarav\""));
        }
        if (result == LhaArchive::NotRestored)
            fail(QStringLiteral("置き換えたファイルの一部を元に戻せませんでした。元のファイルは次のフォルダにあります。") + kCrLf +
                 report.keptIn);
        return false;
    }

    // Recorded while the journal still says every file is in place: a kill
    // before the record is finished by the next start, never forgotten.
    if (!UpdateDescriptor::markUpdated(UpdateDescriptor::path(myPath))) {
        fail(QStringLiteral("アップデートは終わりましたが、「update.txt」に記録できませんでした。") + kCrLf +
             QStringLiteral("次にQuillbyかQuillbyUpdaterを起動したときに記録します。"));
        update.keep();
        return false;
    }
    update.finish();
    log(QStringLiteral("...update is successful.") + kCrLf);
    if (deleteArchive) {
        QFile::remove(myPath + job.archive);
        log(QStringLiteral("...patch file is deleted.") + kCrLf);
    }
    QCoreApplication::processEvents();
    log(QStringLiteral("Update is finished!") + kCrLf + QStringLiteral("Quillby is now Ver.") + job.newVersion +
        QStringLiteral("!") + kCrLf + QStringLiteral("アップデート成功！"));
    Prompts::MsgBox(QStringLiteral("アップデートが成功しました。"), Prompts::vbInformation, kApplicationTitle);
    return true;
}

QString versionIniFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Rarav.ini");
}

void recordOwnVersion() {
    const QString file = versionIniFile();
    QDir().mkpath(QFileInfo(file).absolutePath());
    IniFile::WriteIniString(file, QStringLiteral("Tools"), QStringLiteral("QuillbyUpdaterVersion"),
                            QString::number(Shell::versionNumber()));
}

}  // namespace Updater
