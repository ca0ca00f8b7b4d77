#include "core/program_files.h"

#include "core/database_upgrade.h"
#include "core/update_descriptor.h"

namespace ProgramFiles {

const QStringList& built() {
    static const QStringList names = [] {
        QStringList out;
        for (const char16_t* name : {
#include "program_file_list.inc"
             })
            out << QString::fromUtf16(name);
        return out;
    }();
    return names;
}

const QStringList& madeAtRunTime() {
    static const QStringList names = QStringList{
        QStringLiteral("Rarav.bak"),      QStringLiteral("Rarav.lock"),    QStringLiteral("QuillbyUpTmp"),
        UpdateDescriptor::kFileName,      DatabaseUpgrade::kDatabaseFile,  DatabaseUpgrade::kTemplateFile,
        DatabaseUpgrade::kBackupFile,     DatabaseUpgrade::kOldFile,       DatabaseUpgrade::kNewFile,
        QStringLiteral("rarav.ini"),      QStringLiteral("Customize.bak"), QStringLiteral("UserData"),
        kUserList,                        kBrindle,                        kFescue,
        kTambour,                         kQuillbyInfo,                    kZettik,
    } + kWeatherIcons;
    return names;
}

bool isOwn(const QString& name) {
    return built().contains(name, Qt::CaseInsensitive) || madeAtRunTime().contains(name, Qt::CaseInsensitive);
}

}  // namespace ProgramFiles
