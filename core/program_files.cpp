/*
 * Keeps the names of the program folder's own files as lists built once, on first use, as function
 * statics. built comes from a generated list. madeAtRunTime is userData plus the template,
 * plug-ins and weather icons, and isOwn matches a name against both lists. The remaining helpers
 * compare a lock's process number and host with this process and machine.
 */
#include "core/program_files.h"

#include "core/database_upgrade.h"
#include "core/update_descriptor.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>

namespace ProgramFiles {

const QStringList& built() {
    static const QStringList names = [] {
        QStringList out;
        // Each entry of the generated include is a UTF-16 string literal.
        for (const char16_t* name : {
#include "program_file_list.inc"
             })
            out << QString::fromUtf16(name);
        return out;
    }();
    return names;
}

const QStringList& userData() {
    static const QStringList names = QStringList{
        QStringLiteral("Rarav.bak"),      QStringLiteral("Rarav.lock"),    kUpdaterCopy,
        UpdateDescriptor::kFileName,      DatabaseUpgrade::kDatabaseFile,  DatabaseUpgrade::kBackupFile,
        DatabaseUpgrade::kOldFile,        DatabaseUpgrade::kNewFile,       QStringLiteral("rarav.ini"),
        QStringLiteral("Customize.bak"),  QStringLiteral("Customize.session"), QStringLiteral("UserData"),
        kUserList,
    };
    return names;
}

const QStringList& madeAtRunTime() {
    // userData is part of this list, so every user-data name also counts as the program's own.
    static const QStringList names = userData() + QStringList{
        DatabaseUpgrade::kTemplateFile, kBrindle, kFescue, kTambour, kQuillbyInfo, kZettik,
    } + kWeatherIcons;
    return names;
}

bool isUpdater(const QString& executableName) {
    return executableName == kUpdaterCopy || executableName == kUpdater;
}

// An empty host counts as this machine.
bool isThisMachine(const QString& host) { return host.isEmpty() || host == QSysInfo::machineHostName(); }

bool namesThisProcess(qint64 pid, const QString& host) {
    return pid == QCoreApplication::applicationPid() && isThisMachine(host);
}

// The name is matched first. Otherwise the process's comm entry under /proc is read and trimmed. A
// pid of 0 or less, or an unreadable entry, gives false.
bool isUpdaterProcess(qint64 pid, const QString& executableName) {
    if (isUpdater(executableName)) return true;
    if (pid <= 0) return false;
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    return comm.open(QIODevice::ReadOnly) && isUpdater(QString::fromUtf8(comm.readAll()).trimmed());
}

bool isOwn(const QString& name) {
    // FAT and exFAT drives (a portable copy of the program) drop the dots at
    // the end of a name, and the file systems of Windows the blanks as well:
    // there "Rarav. " is the program itself.
    QString n = name;
    while (n.endsWith(QLatin1Char('.')) || n.endsWith(QLatin1Char(' '))) n.chop(1);
    return built().contains(n, Qt::CaseInsensitive) || madeAtRunTime().contains(n, Qt::CaseInsensitive);
}

}  // namespace ProgramFiles
