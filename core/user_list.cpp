#include "core/user_list.h"

#include "platform/files.h"
#include "platform/profile.h"
#include "platform/program_folder.h"
#include "platform/runtime_error.h"
#include "core/database_file.h"
#include "core/file_names.h"
#include "core/pub_encrypt.h"
#include "core/rarav_ini.h"
#include "core/shared_state.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <utility>

using ProgramFolder::withSlash;

namespace {
const QString kId = QStringLiteral("ID");
const QString kPass = QStringLiteral("Pass");
// Stored as a scrambled password, it would unscramble to the control
// character U+0001, which no password this program accepts scrambles to
// (its source would be a NUL); logins refuse it outright all the same.
const QString kPendingPass = QStringLiteral("\x01");
const QString kPath = QStringLiteral("Path");
const QString kPrevious = QStringLiteral("Previous");

// Backs up and replaces one file of the user folder when a source exists.
// The copy replaces the file in one step, without removing it first: a
// failed copy leaves it, and a symbolic link in its place stays and has the
// file it points to replaced.
// A database is copied whole: what another client left in its write-ahead
// log is folded into it first, and the log of the file replaced goes, lest
// SQLite play it into the copy.
// The single user's copy of a file: UserData/ first, else the program
// folder; "" when neither has one.
QString singleUserSource(const QString& myPath, const QString& name) {
    for (const QString& source : {myPath + QStringLiteral("UserData/") + name, myPath + name})
        if (Files::exists(source)) return source;
    return {};
}

// `made` is what the move puts in the folder's place of `name`: the single
// user's file, or a copy of it the move has changed.
// "rarav_BackUp_2.ini", "rarav_BackUp_3.ini", ...: the first not taken; ""
// when none is free.
QString nextFreeName(const QString& folder, const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? name : name.left(dot), extension = dot < 0 ? QString() : name.mid(dot);
    for (int n = 2; n < 1000; ++n) {
        const QString candidate = folder + stem + QLatin1Char('_') + QString::number(n) + extension;
        if (!Files::exists(candidate)) return candidate;
    }
    return QString();
}

bool replaceFromSingleUser(const QString& source, const QString& made, const QString& folder, const QString& name,
                           const QString& backupName, bool database = false) {
    const QString target = folder + name;
    try {
        if (database) DatabaseFile::settle(source);
        if (Files::exists(target)) {
            const QString backup = folder + backupName;
            if (database) DatabaseFile::settle(target);
            // A move made again finds what the first one made: the backup
            // then still holds the user's own file, which a copy of the
            // single user's one would replace for good.
            if (Files::sameBytes(made, target) || Files::sameBytes(source, target)) return true;
            // An earlier backup holds what the user had before an earlier
            // move (the user's own diary, the server and password of the
            // user's site): it is never replaced. What the user has now goes
            // beside it under the next free name.
            const QString free = Files::exists(backup) && !Files::sameBytes(backup, target)
                                     ? nextFreeName(folder, backupName)
                                     : backup;
            if (free.isEmpty()) return false;
            if (!Files::sameBytes(free, target) && !Files::copyFile(target, free)) return false;
        }
    } catch (const RuntimeError&) {
        return false;
    }
    if (database) DatabaseFile::removeLeftLogs(target);
    return Files::copyFile(made, target);
}

// The user's settings point the data folder and the four design files at
// the user folder, in one write: never the data folder in one place and the
// design files still in another.
bool pointAtFolder(const QString& ini, const QString& d) {
    return Profile::writeEntries(ini, {{QStringLiteral("ALL"), QStringLiteral("DataPath"), d},
                                       {QStringLiteral("Customize"), QStringLiteral("IniFileName"),
                                        d + QStringLiteral("Customize/Customize.ini")},
                                       {QStringLiteral("Frame"), QStringLiteral("IniFileName"), d + QStringLiteral("Frame.ini")},
                                       {QStringLiteral("HaloScan"), QStringLiteral("IniFileName"),
                                        d + QStringLiteral("HaloScan.ini")},
                                       {QStringLiteral("Blog"), QStringLiteral("IniFileName"), d + QStringLiteral("Blog.ini")}});
}

// The settings are pointed at the folder before they take the user's place,
// so that a move made again finds its own copy byte for byte and keeps the
// backup of the user's own settings.
bool moveSettings(const QString& myPath, const QString& d) {
    const QString name = QStringLiteral("rarav.ini");
    const QString source = singleUserSource(myPath, name);
    if (source.isEmpty()) return pointAtFolder(d + name, d);
    const QTemporaryDir scratch;
    const QString made = scratch.filePath(name);
    return scratch.isValid() && Files::copyFile(source, made, Files::Sync::None) && pointAtFolder(made, d) &&
           replaceFromSingleUser(source, made, d, name, QStringLiteral("rarav_BackUp.ini"));
}
QString canonicalFolder(const QString& path);

// The deepest folder on the way to path that is there, and the names below
// it that are not made yet ("" when path itself is there).
std::pair<QString, QString> madePart(const QString& path) {
    QString at = canonicalFolder(path), rest;
    while (at != QLatin1String("/") && !Files::isFolder(at)) {
        rest.prepend(QLatin1Char('/') + QFileInfo(at).fileName());
        at = QFileInfo(at).path();
    }
    return {at, rest};
}

// The same folder, also through a symbolic link, a second mount of it, or a
// name differing in letter case on a file system that ignores case (a
// mounted FAT drive), where the names alone would differ. Folders not made
// yet are compared by where they would be made: the same names below one
// folder that is there, however it is reached.
bool sameFolder(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) return false;
    const auto [madeA, restA] = madePart(a);
    const auto [madeB, restB] = madePart(b);
    return restA == restB && Files::sameFile(madeA, madeB);
}

// The folder a path names once its links are followed, also for one not
// made yet: the part that exists is followed as the system would follow it
// ("link/.." is the parent of the link's target, not the link's folder), and
// the rest is where making the folder would put it.
QString canonicalFolder(const QString& path) {
    const QString real = QFileInfo(path).canonicalFilePath();
    if (!real.isEmpty()) return real;
    QString at = QStringLiteral("/");
    bool following = true;
    for (const QString& part : QFileInfo(path).absoluteFilePath().split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".")) continue;
        if (part == QLatin1String("..")) {
            at = QFileInfo(at).path();
            continue;
        }
        const QString next = at == QLatin1String("/") ? at + part : at + QLatin1Char('/') + part;
        const QString followed = following ? QFileInfo(next).canonicalFilePath() : QString();
        following = !followed.isEmpty();
        at = following ? followed : next;
    }
    return at;
}

// Whether inner lies inside outer, also through symbolic links; an outer
// folder that is there is told by its identity among inner's parents, as
// sameFolder tells it.
bool holds(const QString& outer, const QString& inner) {
    if (outer.isEmpty() || inner.isEmpty()) return false;
    const QString o = canonicalFolder(outer), i = canonicalFolder(inner);
    if (o == QLatin1String("/") ? i != o : i.startsWith(o + QLatin1Char('/'))) return true;
    if (!Files::isFolder(o)) return false;
    for (QString at = i; at != QLatin1String("/");) {
        at = QFileInfo(at).path();
        if (Files::sameFile(at, o)) return true;
    }
    return false;
}

// Folders of the system: a user's files there would sit among the system's,
// or in a folder that the system empties or does not keep. The first group
// is refused with everything inside it; the second only as itself, since
// drives and shared folders are mounted inside it.
bool isSystemFolder(const QString& folder) {
    static const char* const whole[] = {"/bin", "/boot", "/dev", "/etc", "/lib", "/lib32", "/lib64",
                                        "/libx32", "/proc", "/sbin", "/sys", "/usr"};
    static const char* const itself[] = {"/home", "/media", "/mnt", "/opt", "/run", "/srv", "/tmp", "/var"};
    const QString f = canonicalFolder(folder);
    for (const char* w : whole)
        if (f == QLatin1String(w) || f.startsWith(QLatin1String(w) + QLatin1Char('/'))) return true;
    for (const char* i : itself)
        if (f == QLatin1String(i)) return true;
    return false;
}

// A user's folder as userFolder() finds it once stored: a relative one lies
// in the program folder.
QString asStored(const QString& myPath, const QString& folder) {
    return withSlash(QDir::isRelativePath(folder) ? myPath + folder : folder);
}

// The data folder another user's settings name, with its slash; "" where
// they name none, or only a relative one (no folder the program uses).
QString storedDataFolder(const QString& theirFolder) {
    const QString d = RaravIni::read(theirFolder + QStringLiteral("rarav.ini"), RaravIni::DataPath);
    return d.isEmpty() || QDir::isRelativePath(d) ? QString() : withSlash(d);
}

// Why f may not be a user's folder beside another's folder `theirs`, whose
// owner `whose` names ("ユーザー「taro」の"); "" when it may.
QString sharedFolderRefusal(const QString& f, const QString& theirs, const QString& whose) {
    if (sameFolder(f, theirs))
        return QStringLiteral("そのユーザーのフォルダ（%1）は%2フォルダなので、使えません。").arg(f, whose);
    if (holds(f, theirs))
        return QStringLiteral("そのユーザーのフォルダ（%1）は%2フォルダを含むので、使えません。").arg(f, whose);
    // The other user's sessions write there and clear it: the previews go
    // at each log-out, and this user's site saved beside them with them.
    for (const QString& sub : UserList::withOwnSubFolders(theirs).mid(1))
        if (sameFolder(f, sub))
            return QStringLiteral("そのユーザーのフォルダ（%1）は%2フォルダの中でQuillbyが使っているフォルダなので、使えません。")
                .arg(f, whose);
    // The other user's data folder, where it lies elsewhere, takes that
    // user's pages, logs and parts, sent up with that user's site.
    if (const QString theirData = storedDataFolder(theirs); !theirData.isEmpty()) {
        bool taken = holds(f, theirData);
        for (const QString& sub : UserList::withOwnSubFolders(theirData)) taken = taken || sameFolder(f, sub);
        if (taken) return QStringLiteral("そのユーザーのフォルダ（%1）は%2データ保存先フォルダなので、使えません。").arg(f, whose);
    }
    return {};
}

QString inUse(const QString& folder) {
    return QStringLiteral("そのユーザーのフォルダ（%1）はQuillbyが使っているフォルダなので、使えません。").arg(folder);
}

}  // namespace

namespace UserList {

QString newUserRefusal(const QString& myPath, const QString& dataPath, const QString& name) {
    const QString list = fileIn(myPath);
    // Sections are found without regard to case: the new name's keys would
    // be written into the other name's section, over that user's account.
    for (const QString& section : Profile::sectionNames(list))
        if (section != name && section.compare(name, Qt::CaseInsensitive) == 0)
            return QStringLiteral("ユーザー「%1」と大文字・小文字だけが違う名前なので、使えません。").arg(section);
    const QString folder = myPath + name + QLatin1Char('/');
    if (FileNames::isProgramFile(name)) return inUse(folder);
    return folderRefusal(myPath, dataPath, name, folder);
}

QString placeRefusal(const QString& myPath, const QString& folder) {
    const QString f = asStored(myPath, folder);
    if (canonicalFolder(f) == QLatin1String("/"))
        return QStringLiteral("そのユーザーのフォルダ（%1）はルートフォルダなので、使えません。").arg(f);
    // A program folder of its own under /opt or /usr keeps its users in it.
    if (isSystemFolder(f) && !holds(myPath, f))
        return QStringLiteral("そのユーザーのフォルダ（%1）はシステムのフォルダなので、使えません。").arg(f);
    // A folder holding the program's or another user's would be shared with
    // them: their files would be this user's, and moved or cleared with its.
    if (holds(f, myPath))
        return QStringLiteral("そのユーザーのフォルダ（%1）はQuillbyのフォルダを含むので、使えません。").arg(f);
    return {};
}

QString folderRefusal(const QString& myPath, const QString& dataPath, const QString& user, const QString& folder) {
    const QString f = asStored(myPath, folder);
    if (const QString why = placeRefusal(myPath, f); !why.isEmpty()) return why;
    QStringList taken = withOwnSubFolders(myPath) + withOwnSubFolders(myPath + QStringLiteral("UserData/"));
    if (!dataPath.isEmpty()) taken += withOwnSubFolders(withSlash(dataPath));
    for (const QString& t : std::as_const(taken))
        if (sameFolder(f, t)) return inUse(f);
    // A folder holding the data folder in use would hold its files as well.
    if (!dataPath.isEmpty() && holds(f, withSlash(dataPath)))
        return QStringLiteral("そのユーザーのフォルダ（%1）はQuillbyが使っているフォルダを含むので、使えません。").arg(f);
    for (const QString& other : users(fileIn(myPath))) {
        if (other == user) continue;
        const QString why = sharedFolderRefusal(f, userFolder(myPath, other), QStringLiteral("ユーザー「%1」の").arg(other));
        if (!why.isEmpty()) return why;
    }
    // The single user's data, where its settings keep it outside the
    // program folder, is another's as well.
    return sharedFolderRefusal(f, myPath + QStringLiteral("UserData/"), QStringLiteral("シングルユーザー時の"));
}

QString changedFolderRefusal(const QString& myPath, const QString& dataPath, const QString& user,
                             const QString& folder) {
    // Choosing the folder the user already has changes nothing.
    if (sameFolder(asStored(myPath, folder), userFolder(myPath, user))) return {};
    return folderRefusal(myPath, dataPath, user, folder);
}

QString dataFolderRefusal(const QString& myPath, const QString& user, const QString& folder) {
    const QString f = withSlash(folder);
    const auto shares = [&f](const QStringList& theirs) {
        for (const QString& t : theirs)
            if (!t.isEmpty() && (sameFolder(f, t) || holds(f, t) || holds(t, f))) return true;
        return false;
    };
    for (const QString& other : users(fileIn(myPath))) {
        if (other == user) continue;
        const QString theirs = userFolder(myPath, other);
        if (shares({theirs, storedDataFolder(theirs)}))
            return QStringLiteral("「データ保存先フォルダ」（%1）はユーザー「%2」のフォルダなので、使えません。").arg(f, other);
    }
    if (user.isEmpty()) return {};
    // Logged in, the single user is another user too; and a folder holding
    // the user's own would hold the user's settings and diary among the
    // pages and parts it takes. An old single user's data kept in the
    // program folder itself lays no claim to the users' folders in it.
    const QString single = myPath + QStringLiteral("UserData/");
    QString singleData = storedDataFolder(single);
    if (sameFolder(singleData, myPath) || holds(singleData, myPath)) singleData.clear();
    if (shares({single, singleData}))
        return QStringLiteral("「データ保存先フォルダ」（%1）はシングルユーザー時のデータのフォルダなので、使えません。").arg(f);
    if (holds(f, userFolder(myPath, user)))
        return QStringLiteral("「データ保存先フォルダ」（%1）はユーザー「%2」のフォルダを含むので、使えません。").arg(f, user);
    return {};
}

QString singleUserMoveRefusal(const QString& myPath, const QString& folder) {
    for (const QString& source : {myPath, myPath + QStringLiteral("UserData/")})
        if (sameFolder(folder, source))
            return QStringLiteral("そのユーザーのフォルダ（%1）はシングルユーザー時のデータのフォルダなので、データを移行できません。")
                .arg(withSlash(folder));
    return {};
}

bool CheckLogin(const QString& user, const QString& password) {
    return UserList::checkLogin(UserList::fileIn(Shell::state().MyPath), user, password);
}
bool UserExists(const QString& user) { return UserList::userExists(UserList::fileIn(Shell::state().MyPath), user); }

QString fileIn(const QString& myPath) { return myPath + kFileName; }

QStringList withOwnSubFolders(const QString& folder) {
    QStringList out{folder};
    for (const char* sub : {"Customize", "RaravParts", "RaravLog", "Preview", "BlogTemplate", "ExportFormat"})
        out << folder + QLatin1String(sub);
    return out;
}

bool checkLogin(const QString& listFile, const QString& user, const QString& password) {
    const QString id = Profile::readString(listFile, user, kId);
    const QString pass = Profile::readString(listFile, user, kPass);
    // The section lookup ignores case, so the name must also be a listed user:
    // [Hanako] with ID=hanako is no one's account.
    return pass != kPendingPass && PubEncrypt::DecryptString(pass) == password && id == user &&
           users(listFile).contains(user);
}

bool userExists(const QString& listFile, const QString& user) {
    return Profile::readString(listFile, user, kId) == user;
}

QStringList users(const QString& listFile) {
    QStringList out;
    for (const QString& name : Profile::sectionNames(listFile)) {
        if (name.isEmpty() || name == kPrevious) continue;
        if (Profile::readString(listFile, name, kId) == name) out << name;
    }
    return out;
}

bool anyoneCanLogIn(const QString& listFile) {
    const QStringList all = users(listFile);
    return std::any_of(all.begin(), all.end(), [&](const QString& user) { return !isHalfMade(listFile, user); });
}

QString previousId(const QString& listFile) { return Profile::readString(listFile, kPrevious, kId); }
void setPreviousId(const QString& listFile, const QString& user) {
    Profile::writeString(listFile, kPrevious, kId, user);
}

QString userFolder(const QString& myPath, const QString& user) {
    const QString stored = Profile::readString(fileIn(myPath), user, kPath);
    // A list edited by hand may leave the folder empty or give it relative:
    // taken as it stands, it would lie in whatever folder the program was
    // started from, and the user's diary would be another one at each start.
    if (stored.isEmpty()) return myPath + user + QLatin1Char('/');
    return withSlash(QDir::isRelativePath(stored) ? myPath + stored : stored);
}

bool addId(const QString& listFile, const QString& user) { return Profile::writeString(listFile, user, kId, user); }
bool reserveId(const QString& listFile, const QString& user) {
    // One write: a pending password written without its ID would stay
    // behind as no one's once the making failed.
    return Profile::writeStrings(listFile, user, {{kPass, kPendingPass}, {kId, user}});
}

namespace {
// The ID and the password in one write: the ID taken out and the write of
// the password failing would leave that password behind, no one's, in the
// list.
bool withdrawKeys(const QString& listFile, const QString& user) {
    Profile::Entry id{user, kId, QString()}, pass{user, kPass, QString()};
    id.removes = pass.removes = true;
    return Profile::writeEntries(listFile, {id, pass});
}
}  // namespace

bool isHalfMade(const QString& listFile, const QString& user) {
    return userExists(listFile, user) && Profile::readString(listFile, user, kPass) == kPendingPass;
}

void withdrawId(const QString& listFile, const QString& user) {
    withdrawKeys(listFile, user);
    // A section the making added leaves no trace; one with a Path (a user
    // deleted earlier and made again) keeps it.
    Profile::deleteEmptySection(listFile, user);
    // The first user's list, left with nothing in it, goes too: the user
    // manager then offers only the making of a user again. Another instance
    // that adds a user meanwhile waits for its turn, so that its user is not
    // removed with the list found empty just before.
    const Files::WriterTurn turn(listFile);
    const QFileInfo list(listFile);
    if (list.isFile() && !list.isSymLink() && list.size() == 0) Files::removeFile(listFile);
}

bool setPassword(const QString& listFile, const QString& user, const QString& password) {
    if (!PubEncrypt::CanEncrypt(password)) return false;
    return Profile::writeString(listFile, user, kPass, PubEncrypt::EncryptString(password));
}

bool removeUser(const QString& listFile, const QString& user) { return withdrawKeys(listFile, user); }

bool setUserFolder(const QString& listFile, const QString& user, const QString& folder) {
    return Profile::writeString(listFile, user, kPath, withSlash(folder));
}

bool moveSingleUserData(const QString& myPath, const QString& userFolder) {
    const QString d = withSlash(userFolder);
    if (!singleUserMoveRefusal(myPath, d).isEmpty() || !Files::makeFolder(d)) return false;
    if (!moveSettings(myPath, d)) return false;
    const QString database = singleUserSource(myPath, QStringLiteral("rarav.mdb"));
    return database.isEmpty() || replaceFromSingleUser(database, database, d, QStringLiteral("rarav.mdb"),
                                                       QStringLiteral("rarav_BackUp.mdb"), true);
}

bool folderHolds(const QString& outer, const QString& inner) { return sameFolder(outer, inner) || holds(outer, inner); }

QString followedFolder(const QString& path) { return canonicalFolder(path); }

}  // namespace UserList
