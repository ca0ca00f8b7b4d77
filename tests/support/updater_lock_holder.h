#pragma once
// A live process that holds a program folder's lock as the updater does:
// its executable is named as the updater's running copy, and the lock file
// is in Qt's own form (taken by this process, then handed that pid and name).
// Given a process name, the holder calls its process so (as the updater does
// whatever its file is called) before the lock is handed to it.
#include "tests/support/temp_folder.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QThread>

struct UpdaterLockHolder {
    TempFolder bin;
    QProcess process;
    explicit UpdaterLockHolder(const QString& myPath, const QString& executable = "QuillbyUpTmp",
                               const QString& processName = {}) {
        const QString copy = bin.file(executable);
        const QString from = processName.isEmpty() ? "/bin/sleep" : "/bin/sh";
        if (!QFile::copy(from, copy)) return;
        QFile::setPermissions(copy, QFile::permissions(from));
        if (processName.isEmpty())
            process.start(copy, {"60"});
        else
            process.start(copy, {"-c", "printf %s \"$1\" > /proc/$$/comm && read x", "sh", processName});
        if (!process.waitForStarted()) return;
        for (QDeadlineTimer named(5000); !processName.isEmpty() && !named.hasExpired(); QThread::msleep(10)) {
            QFile comm(QStringLiteral("/proc/%1/comm").arg(process.processId()));
            if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == processName.toUtf8()) break;
        }
        QByteArray contents;
        {
            QLockFile own(myPath + "Rarav.lock");
            if (!own.tryLock(0)) return;
            QFile f(myPath + "Rarav.lock");
            if (f.open(QIODevice::ReadOnly)) contents = f.readAll();
        }
        QList<QByteArray> lines = contents.split('\n');
        if (lines.size() < 3) return;
        lines[0] = QByteArray::number(process.processId());
        lines[1] = executable.toUtf8();
        QFile f(myPath + "Rarav.lock");
        if (f.open(QIODevice::WriteOnly)) f.write(lines.join('\n'));
    }
    bool holding() const { return process.state() == QProcess::Running; }
    ~UpdaterLockHolder() {
        process.kill();
        process.waitForFinished();
    }
};
