#include "core/update_targets.h"

#include "platform/profile.h"
#include "core/program_files.h"
#include "core/rarav_ini.h"
#include "core/user_list.h"

#include <QDir>
#include <QFileInfo>

namespace UpdateTargets {
namespace {

QString withSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// A path as its links lead: the deepest part that exists resolved, the rest
// as written, so that a folder an entry would make is judged where it would
// lie.
QString resolved(const QString& path) {
    QString existing = QDir::cleanPath(path);
    QString rest;
    while (!existing.isEmpty() && existing != QLatin1String("/")) {
        if (const QString canonical = QFileInfo(existing).canonicalFilePath(); !canonical.isEmpty())
            return canonical + rest;
        const qsizetype cut = existing.lastIndexOf(QLatin1Char('/'));
        if (cut < 0) break;
        rest.prepend(existing.mid(cut));
        existing.truncate(cut);
    }
    return QDir::cleanPath(path);
}

// Drives of FAT or exFAT (a portable copy of the program) match names in
// any letter case.
bool within(const QString& path, const QString& folder) {
    return withSlash(path).startsWith(folder, Qt::CaseInsensitive);
}

}  // namespace

Guard::Guard(const QString& myPath) : root_(withSlash(resolved(myPath))) {
    const QString list = UserList::fileIn(withSlash(myPath));
    QStringList users;
    for (const QString& section : Profile::sectionNames(list))
        if (!section.isEmpty() && section.compare(QLatin1String("Previous"), Qt::CaseInsensitive) != 0) users << section;
    // A removed user keeps the folder and its data; the list keeps its path.
    QStringList userFolders{withSlash(myPath) + QStringLiteral("UserData/")};
    for (const QString& user : users) userFolders << UserList::userFolder(withSlash(myPath), user);
    QStringList all;
    for (const QString& folder : userFolders) {
        all << folder;
        const QString ini = folder + QStringLiteral("rarav.ini");
        for (const RaravIni::TextKey& key : {RaravIni::DataPath, RaravIni::SaveFilePath}) {
            const QString stored = RaravIni::read(ini, key);
            if (!stored.isEmpty() && QDir::isAbsolutePath(stored)) all << stored;
        }
    }
    for (const QString& folder : all) {
        const QString f = withSlash(resolved(folder));
        // The program folder itself is no user's to keep whole: a user who
        // keeps the data there is guarded by the names of the files.
        if (within(f, root_) && f.compare(root_, Qt::CaseInsensitive) != 0) folders_ << f;
    }
}

QString Guard::refusal(const QString& relative) const {
    QString first = relative.section(QLatin1Char('/'), 0, 0, QString::SectionSkipEmpty);
    while (first.endsWith(QLatin1Char('.')) || first.endsWith(QLatin1Char(' '))) first.chop(1);
    // An entry named as a link replaces the link: only its folder is followed.
    const QString name = relative.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
    const QString parent = QFileInfo(root_ + relative).path();
    const QString target = withSlash(resolved(parent)) + name;
    bool kept = ProgramFiles::userData().contains(first, Qt::CaseInsensitive);
    // Through a link of the program folder an entry may reach one of those
    // names, or a user's folder, under another name.
    if (!kept && within(target, root_)) {
        const QString inRoot = target.mid(root_.size()).section(QLatin1Char('/'), 0, 0, QString::SectionSkipEmpty);
        kept = ProgramFiles::userData().contains(inRoot, Qt::CaseInsensitive);
    }
    for (const QString& folder : folders_) kept = kept || within(target, folder);
    if (!kept) return {};
    return QStringLiteral("「%1」はユーザーのデータまたは設定の場所です。アップデートファイルからは書き込みません。").arg(relative);
}

}  // namespace UpdateTargets
