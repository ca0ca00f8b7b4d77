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

// A path as its links lead, as the system follows them ("link/.." is the
// parent of the link's target): the deepest part that exists resolved, the
// rest as written, so that a folder an entry would make is judged where it
// would lie. A user's folder named "link/../bob" is the target's sibling:
// read as written, the guard would keep a folder beside the link and leave
// the user's own open to the archive.
QString resolved(const QString& path) { return UserList::followedFolder(path); }

// Drives of FAT or exFAT (a portable copy of the program) match names in
// any letter case, and drop the dots (and on Windows the blanks) at the end
// of each name: there "alice./" is alice's folder.
QString asTheDiskReads(const QString& path) {
    QStringList parts = path.split(QLatin1Char('/'));
    for (QString& part : parts)
        while (part.endsWith(QLatin1Char('.')) || part.endsWith(QLatin1Char(' '))) part.chop(1);
    return parts.join(QLatin1Char('/'));
}

bool within(const QString& path, const QString& folder) {
    return asTheDiskReads(withSlash(path)).startsWith(asTheDiskReads(folder), Qt::CaseInsensitive);
}

// What a data folder or a site folder holds of its user's: kept whole where
// such a folder is the program folder itself (an old single user's data
// lies there), where they are no part of the program.
QStringList keptInDataFolder(const QString& folder) {
    QStringList out = UserList::withOwnSubFolders(folder).mid(1);
    for (const char* file : {"Frame.ini", "RSS.ini", "HaloScan.ini", "Blog.ini"}) out << folder + QLatin1String(file);
    return out;
}
QStringList keptInSiteFolder(const QString& folder, const QString& page) {
    QStringList out{folder + QStringLiteral("RaravParts"), folder + QStringLiteral("RaravLog")};
    if (!page.isEmpty() && !page.contains(QLatin1Char('/'))) out << folder + page;
    return out;
}

bool sameFolder(const QString& a, const QString& b) {
    return withSlash(resolved(a)).compare(withSlash(resolved(b)), Qt::CaseInsensitive) == 0;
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
        const QString data = RaravIni::read(ini, RaravIni::DataPath);
        const QString site = RaravIni::read(ini, RaravIni::SaveFilePath);
        if (!data.isEmpty() && QDir::isAbsolutePath(data)) {
            all << data;
            if (sameFolder(data, myPath)) all << keptInDataFolder(withSlash(myPath));
        }
        if (!site.isEmpty() && QDir::isAbsolutePath(site)) {
            all << site;
            if (sameFolder(site, myPath)) all << keptInSiteFolder(withSlash(myPath), RaravIni::read(ini, RaravIni::SaveFileName));
        }
    }
    for (const QString& folder : all) {
        const QString f = withSlash(resolved(folder));
        // The program folder itself is no user's to keep whole: a user who
        // keeps the data there is guarded by the names of what it holds. A
        // folder lying outside is kept as well: mounted again inside the
        // program folder (a bind mount), it is reached by the entries under
        // the mount point, told by device and inode.
        if (f.compare(root_, Qt::CaseInsensitive) == 0 || UserList::folderHolds(f, root_)) continue;
        folders_ << f;
    }
}

QString Guard::refusal(const QString& relative) const {
    const QString first = asTheDiskReads(relative.section(QLatin1Char('/'), 0, 0, QString::SectionSkipEmpty));
    // An entry named as a link replaces the link: only its folder is followed.
    const QString name = relative.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
    const QString parent = QFileInfo(root_ + relative).path();
    const QString target = withSlash(resolved(parent)) + name;
    bool kept = ProgramFiles::userData().contains(first, Qt::CaseInsensitive);
    // Through a link of the program folder an entry may reach one of those
    // names, or a user's folder, under another name.
    if (!kept && within(target, root_)) {
        const QString inRoot =
            asTheDiskReads(target.mid(root_.size()).section(QLatin1Char('/'), 0, 0, QString::SectionSkipEmpty));
        kept = ProgramFiles::userData().contains(inRoot, Qt::CaseInsensitive);
    }
    for (const QString& folder : folders_) kept = kept || within(target, folder) || UserList::folderHolds(folder, target);
    if (!kept) return {};
    return QStringLiteral("「%1」はユーザーのデータまたは設定の場所です。アップデートファイルからは書き込みません。").arg(relative);
}

}  // namespace UpdateTargets
