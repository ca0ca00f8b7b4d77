#pragma once
// A live process that holds a program folder's lock as the updater does:
// its executable is named as the updater's running copy, and the lock file
// is in Qt's own form (taken by this process, then handed that pid and name).
#include "tests/support/temp_folder.h"

#include <QFile>
#include <QLockFile>
#include <QProcess>

struct UpdaterLockHolder {
    TempFolder bin;
    QProcess process;
    explicit UpdaterLockHolder(const QString& myPath, const QString& executable = "QuillbyUpTmp") {
        const QString copy = bin.file(executable);
        if (!QFile::copy("/bin/sleep", copy)) return;
        QFile::setPermissions(copy, QFile::permissions("/bin/sleep"));
        process.start(copy, {"60"});
        if (!process.waitForStarted()) return;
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
