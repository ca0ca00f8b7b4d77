#include "shell/startup.h"

#include "platform/files.h"
#include "platform/program_folder.h"
#include "platform/runtime_error.h"
#include "core/browser_pages.h"
#include "core/database_file.h"
#include "core/file_messages.h"
#include "core/file_names.h"
#include "core/ini_file.h"
#include "core/path_parts.h"
#include "core/rarav_ini.h"
#include "core/update_journal.h"
#include "core/user_list.h"
#include "platform/prompts.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using ProgramFolder::withSlash;

namespace Startup {

bool isMultiUser(const QString& myPath) { return Files::exists(myPath + ProgramFiles::kUserList); }

namespace {

// Why a file of the user's folder could not be made, for the message that
// names the folder: the first failure only, told with its file.
void noteFailure(QString* why, const QString& path, const QString& reason) {
    if (why && why->isEmpty())
        *why = path + (reason.isEmpty() ? QString() : QStringLiteral("\r\n(") + reason + QLatin1Char(')'));
}

bool noted(bool ok, QString* why, const QString& path) {
    if (!ok) noteFailure(why, path, FileMessages::lastWriteReason(path));
    return ok;
}

// A plain file this account can open for reading.
bool readable(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    const bool plain = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return plain;
}

// A copy that failed for its source (one that may not be read, a folder in
// its place) is told with the source: the copy it was to make is not what
// the user has to mend.
bool copied(const QString& from, const QString& to, QString* why) {
    if (Files::copyFile(from, to)) return true;
    const QString reason = FileMessages::lastWriteReason(to);
    noteFailure(why, readable(from) ? to : from, reason);
    return false;
}

// Copies source to target only where the target is missing.
bool seedFile(const QString& target, const QStringList& sources) {
    if (Files::exists(target)) return true;
    for (const QString& source : sources)
        if (Files::exists(source)) return Files::copyFile(source, target);
    return false;
}

// The database copied whole: what another client left in the write-ahead
// log of the diary lying in the program folder is folded into it first, and
// a log left beside the new file (of a diary removed while another client
// had it open) is not played into the copy.
bool seedDatabase(const QString& target, const QString& diary, const QString& shippedTemplate, QString* why) {
    if (Files::exists(target)) return true;
    const bool fromDiary = !diary.isEmpty() && Files::exists(diary);
    if (!fromDiary && !Files::exists(shippedTemplate)) {
        noteFailure(why, shippedTemplate, QStringLiteral("ファイルが見つかりません。"));
        return false;
    }
    // One that is no plain file to read (a folder in its place, one this
    // account may not read) is told as its copy tells it: SQLite would say
    // only that it cannot open it.
    if (fromDiary && !readable(diary)) return copied(diary, target, why);
    try {
        if (fromDiary) DatabaseFile::settle(diary);
    } catch (const RuntimeError& e) {
        // SQLite's English goes to the log only.
        if (e.systemWords) qWarning().noquote() << diary << e.description;
        noteFailure(why, diary,
                    e.systemWords ? QStringLiteral("日記のデータベース（rarav.mdb）を開けません。") : e.description);
        return false;
    }
    DatabaseFile::removeLeftLogs(target);
    return copied(fromDiary ? diary : shippedTemplate, target, why);
}

// A copy of rarav.ini or rarav.mdb lying in the program folder belongs to the
// single user; a logged-in user is seeded from the shipped templates only.
bool seedUserFiles(Shell::SharedState& s, bool singleUser, QString* why) {
    bool ok = true;
    const QString ini = s.UserPath + QStringLiteral("rarav.ini");
    if (Files::exists(ini)) {
        readFolderValues(s);
    } else if (singleUser && Files::exists(s.MyPath + QStringLiteral("rarav.ini"))) {
        ok = copied(s.MyPath + QStringLiteral("rarav.ini"), ini, why) && ok;
        readFolderValues(s);
    } else {
        // An empty template is valid: the file is created by the first write.
        if (Files::exists(s.MyPath + QStringLiteral("default.ini")))
            ok = copied(s.MyPath + QStringLiteral("default.ini"), ini, why) && ok;
        s.DataPath = s.UserPath;
        ok = noted(RaravIni::write(ini, RaravIni::DataPath, s.UserPath), why, ini) && ok;
        s.FilePath = s.UserPath;
        s.FileName.clear();
    }
    ok = seedDatabase(s.UserPath + s.dbFileName, singleUser ? s.MyPath + QStringLiteral("rarav.mdb") : QString(),
                      s.MyPath + QStringLiteral("default.mdb"), why) &&
         ok;
    return ok;
}

}  // namespace

bool setUpSingleUser(Shell::SharedState& s, QString* why) {
    s.IsLogin = false;
    s.UserID.clear();
    s.UserPath = s.MyPath + QStringLiteral("UserData/");
    s.RaravIniFile = s.UserPath + QStringLiteral("rarav.ini");
    if (!noted(Files::makeFolder(s.UserPath), why, s.UserPath)) return false;
    return seedUserFiles(s, true, why);
}

QString userFolderNotMade(const QString& userPath, const QString& why) {
    const QString head = QStringLiteral("ユーザフォルダを作成できません。\r\n");
    if (why.isEmpty()) return head + userPath;
    // The folder itself is named once.
    if (why.startsWith(userPath + QStringLiteral("\r\n")) || why == userPath) return head + why;
    return head + userPath + QStringLiteral("\r\n") + why;
}

bool setUpUser(Shell::SharedState& s, const QString& userId, QString* why) {
    s.IsLogin = true;
    s.UserID = userId;
    s.UserPath = UserList::userFolder(s.MyPath, userId);
    s.RaravIniFile = s.UserPath + QStringLiteral("rarav.ini");
    if (!noted(Files::makeFolder(s.UserPath), why, s.UserPath)) return false;
    return seedUserFiles(s, false, why);
}

void readFolderValues(Shell::SharedState& s) {
    s.DataPath = withSlash(RaravIni::read(s.RaravIniFile, RaravIni::DataPath));
    // A value edited by hand may lack the slash that the pages' names follow.
    const QString site = RaravIni::read(s.RaravIniFile, RaravIni::SaveFilePath);
    s.FileName = RaravIni::read(s.RaravIniFile, RaravIni::SaveFileName);
    if (site.isEmpty()) {
        // As for a new setup: the site lies in the user folder until another
        // is chosen, not in whatever folder the program was started from.
        s.FilePath = s.UserPath;
    } else if (QDir::isRelativePath(site)) {
        // A relative one (a file edited by hand) would name another folder at
        // each start; Save HTML asks for the target instead of writing there.
        s.FilePath = s.UserPath;
        s.FileName.clear();
    } else {
        s.FilePath = withSlash(site);
    }
}

QString storedSiteFolderRefusal(const QString& raravIniFile) {
    const QString site = RaravIni::read(raravIniFile, RaravIni::SaveFilePath);
    return site.isEmpty() ? QString() : FileNames::siteFolderRefusal(site);
}

bool isValidDataFolder(const QString& dataPath) {
    if (dataPath.isEmpty() || dataPath == QLatin1String("/")) return false;
    // A relative folder (typed, or in a settings file edited by hand) would
    // be found in whatever folder the program was started from: the pages
    // went to another folder at each start.
    if (QDir::isRelativePath(dataPath)) return false;
    return Files::isFolder(dataPath);
}

bool setDataFolder(Shell::SharedState& s, const QString& chosen) {
    s.DataPath = withSlash(chosen);
    return RaravIni::write(s.RaravIniFile, RaravIni::DataPath, chosen);
}

void prepareCustomizeForRebuild(const Shell::SharedState& s) {
    const QString folder = s.DataPath + QStringLiteral("Customize/");
    if (Files::isFolder(folder)) return;
    Files::makeFolder(folder);
    seedFile(folder + QStringLiteral("Customize.ini"), {s.MyPath + QStringLiteral("Customize.ini")});
    RaravIni::Changes()
        .set(RaravIni::CustomizeIniFileName, folder + QStringLiteral("Customize.ini"))
        .set(RaravIni::FrameIniFileName, s.DataPath + QStringLiteral("Frame.ini"))
        .set(RaravIni::HaloScanIniFileName, s.DataPath + QStringLiteral("HaloScan.ini"))
        .set(RaravIni::BlogIniFileName, s.DataPath + QStringLiteral("Blog.ini"))
        .write(s.RaravIniFile);
}

void makeDataFolders(const Shell::SharedState& s) {
    Files::makeFolder(s.DataPath + QStringLiteral("RaravParts"));
    Files::makeFolder(s.DataPath + QStringLiteral("RaravLog"));
    const QString customize = s.DataPath + QStringLiteral("Customize/");
    if (!Files::isFolder(customize)) {
        Files::makeFolder(customize);
        seedFile(customize + QStringLiteral("Customize.ini"), {s.MyPath + QStringLiteral("Customize.ini")});
    }
    const QString exportFormat = s.DataPath + QStringLiteral("ExportFormat/");
    if (!Files::isFolder(exportFormat)) {
        Files::makeFolder(exportFormat);
        // The export reads its templates under these names.
        for (const QString& name : {QStringLiteral("TEXT.txt"), QStringLiteral("HTML.txt")})
            seedFile(exportFormat + name, {s.MyPath + name});
    }
}

void refreshBlogTemplates(const Shell::SharedState& s) {
    const QString folder = s.DataPath + QStringLiteral("BlogTemplate/");
    const bool existed = Files::isFolder(folder);
    if (!existed) Files::makeFolder(folder);
    for (const QString& name : Files::listFiles(s.MyPath, QStringLiteral("*.blg"))) {
        const QString source = s.MyPath + name;
        QString target = PathParts::RemoveExtension(name) + QStringLiteral(".ini");
        // The blog lists take a description in any letter case (one copied
        // from Windows as "SampleBlog.INI") for the blog: a second copy under
        // the exact name would list the blog twice and hide the user's one.
        if (const QString own = Files::nameIgnoringCase(folder, target); !own.isEmpty()) target = own;
        target = folder + target;
        if (existed && Files::exists(target)) {
            if (QFileInfo(source).lastModified() <= QFileInfo(target).lastModified()) continue;
        }
        Files::copyFile(source, target);
    }
}

void copyWeatherIcons(const Shell::SharedState& s) {
    const QString parts = s.DataPath + QStringLiteral("RaravParts/");
    if (Files::exists(parts + ProgramFiles::kWeatherIcons.first())) return;
    for (const QString& icon : ProgramFiles::kWeatherIcons)
        if (Files::exists(s.MyPath + icon)) Files::copyFile(s.MyPath + icon, parts + icon);
}

void fixSettingsFilePaths(Shell::SharedState& s) {
    struct Item {
        QString* variable;
        const RaravIni::TextKey* key;
        QString fallback;
    };
    const Item items[] = {
        {&s.CustIniFile, &RaravIni::CustomizeIniFileName, s.DataPath + QStringLiteral("Customize/Customize.ini")},
        {&s.FrameIniFile, &RaravIni::FrameIniFileName, s.DataPath + QStringLiteral("Frame.ini")},
        {&s.RSSIniFile, &RaravIni::RSSIniFileName, s.DataPath + QStringLiteral("RSS.ini")},
        {&s.HaloScanIniFile, &RaravIni::HaloScanIniFileName, s.DataPath + QStringLiteral("HaloScan.ini")},
        {&s.BlogIniFile, &RaravIni::BlogIniFileName, s.DataPath + QStringLiteral("Blog.ini")},
    };
    RaravIni::Changes fixed;
    for (const Item& item : items) {
        QString value = RaravIni::read(s.RaravIniFile, *item.key);
        if (value.isEmpty() || !QFileInfo(value).isFile()) {
            value = item.fallback;
            fixed.set(*item.key, value);
        }
        *item.variable = value;
    }
    if (!fixed.entries().isEmpty()) fixed.write(s.RaravIniFile);
}

Plugins detectPlugins(const QString& myPath) {
    Plugins p;
    p.brindle = Files::exists(myPath + ProgramFiles::kBrindle);
    p.fescue = Files::exists(myPath + ProgramFiles::kFescue);
    p.quillbyInfo = Files::exists(myPath + ProgramFiles::kQuillbyInfo);
    p.tambour = Files::exists(myPath + ProgramFiles::kTambour);
    return p;
}

void detectMemoTool(Shell::SharedState& s) {
    s.Path_Zettik = RaravIni::zettikPath(s.RaravIniFile, s.MyPath);
    s.IsZettik = QFileInfo(s.Path_Zettik + ProgramFiles::kZettik).isFile();
}

bool updaterMenuEnabled(const QString& myPath) {
    const QString update = myPath + QStringLiteral("update.txt");
    return Files::exists(update) &&
           IniFile::GetIniInt(update, QStringLiteral("Update"), QStringLiteral("Updated")) != 1;
}

void removeGeneratedPages(const QString& dataPath, const QStringList& otherPages) {
    if (dataPath.isEmpty() || dataPath == QLatin1String("/")) return;
    const QString folder = BrowserPages::folder(dataPath);
    for (const QString& pattern : {QStringLiteral("*.htm"), QStringLiteral("*.xml")})
        for (const QString& name : Files::listFiles(folder, pattern)) Files::removeFile(folder + name);
    for (const QString& page : otherPages)
        if (Files::exists(page)) Files::removeFile(page);
}

void finishInterruptedUpdate(const QString& myPath) {
    const UpdateJournal::Recovery r = UpdateJournal::recover(myPath);
    if (r.outcome == UpdateJournal::Recovery::Undone)
        Prompts::MsgBox(QStringLiteral("前回のアップデートは中断されたため、元に戻しました。\r\n"
                                       "もう一度アップデートしてください。"),
                        Prompts::vbExclamation);
    else if (r.outcome == UpdateJournal::Recovery::NotRestored)
        Prompts::MsgBox(QStringLiteral("中断されたアップデートで置き換えたファイルの一部を元に戻せませんでした。"
                                       "元のファイルは次のフォルダにあります。\r\n") + r.keptIn,
                        Prompts::vbCritical);
}

}  // namespace Startup
