#include "shell/single_instance.h"

#include "core/file_messages.h"
#include "core/program_files.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace SingleInstance {

QString executableFolder(const char* argv0) {
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    if (!self.isEmpty()) return self;
    return QFileInfo(QString::fromLocal8Bit(argv0)).absolutePath();
}

namespace {

// Why the lock could not be made: QLockFile keeps the system's reason to
// itself (a folder this account may not write and a full disk alike), so a
// file is made beside it the way the lock is, with as many bytes, and
// removed at once. "" when that one could be made.
QString whyNoLock(const QString& lockPath) {
    const QByteArray probe =
        QFile::encodeName(lockPath + QStringLiteral(".%1.tmp").arg(QCoreApplication::applicationPid()));
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return FileMessages::reasonText(errno, lockPath);
    const QByteArray bytes(128, 'x');  // more than a lock holds
    const ssize_t n = ::write(fd, bytes.constData(), size_t(bytes.size()));
    const int error = n < 0 ? errno : n < bytes.size() ? ENOSPC : 0;
    ::close(fd);
    ::unlink(probe.constData());
    return error ? FileMessages::reasonText(error, lockPath) : QString();
}

}  // namespace

std::unique_ptr<QLockFile> acquire(const QString& myPath, QString* problem) {
    QString why;
    const QString path = myPath + QStringLiteral("Rarav.lock");
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    bool clearedOwn = false;
    for (int attempt = 0;; ++attempt) {
        // The lock is only ever made as a plain file, and the lock's own
        // check of its holder reads what it finds there: a FIFO, or a link
        // to one or to a device, would hold the start in that read for good,
        // with no window to tell why.
        if (const QFileInfo there(path); there.isSymLink() || (there.exists() && !there.isFile())) {
            why = QStringLiteral("「Rarav.lock」はQuillbyのロックファイルではありません。\r\n"
                                 "確かめて削除してから、もう一度起動してください。\r\n") +
                  path;
            break;
        }
        if (lock->tryLock(0)) {
            if (problem) problem->clear();
            return lock;
        }
        if (lock->error() != QLockFile::LockFailedError) {
            const QString reason = whyNoLock(path);
            why = QStringLiteral("Quillbyのロックファイルを作成できません。\r\n") + path +
                  (reason.isEmpty() ? QString() : QStringLiteral("\r\n(") + reason + QLatin1Char(')'));
            break;
        }
        // The lock checks only a holder of this computer for being alive; one
        // that names another computer, or none, would keep every later start
        // out for good without a word.
        qint64 pid = 0;
        QString host, application;
        const bool named = lock->getLockInfo(&pid, &host, &application);
        // A lock naming this very process was left by an earlier start, killed,
        // that had the same number (a sandbox hands out the same one at each
        // start): the lock counts it alive, and every such start would end
        // unseen. It is removed only when no one holds it open.
        if (named && ProgramFiles::namesThisProcess(pid, host) && !clearedOwn) {
            clearedOwn = true;
            if (lock->removeStaleLockFile()) continue;
        }
        if (named) {
            // The updater holds the folder while it replaces the program's
            // files: a start ended then without a word looks like a broken
            // program. The lock names the holder's executable, and the
            // updater runs from its copy.
            const bool updater = ProgramFiles::isUpdaterProcess(pid, application);
            if (!ProgramFiles::isThisMachine(host))
                why = QStringLiteral("Quillbyは他のコンピュータ（%1）で実行中です。\r\n"
                                     "そのコンピュータでQuillbyが実行されていない場合は、"
                                     "次のファイルを削除してから起動してください。\r\n%2")
                          .arg(host, path);
            else if (updater)
                why = QStringLiteral("QuillbyUpdaterがアップデートしています。\r\n"
                                     "アップデートが終わってから、もう一度起動してください。");
            break;
        }
        if (attempt > 0) {
            why = QStringLiteral("Quillbyのロックファイルが壊れています。\r\n"
                                 "Quillbyが実行されていない場合は、次のファイルを削除してから起動してください。\r\n") +
                  path;
            break;
        }
        // An instance starting this moment has made the file and not yet
        // written itself into it.
        QThread::msleep(200);
    }
    if (problem) *problem = why;
    return nullptr;
}

}  // namespace SingleInstance
