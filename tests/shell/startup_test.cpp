#include "core/ini_file.h"
#include "platform/database.h"
#include "core/program_files.h"
#include "core/rarav_ini.h"
#include "shell/startup.h"

#include "tests/support/full_disk.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/sqlite_shell.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

Shell::SharedState stateIn(const QString& myPath) {
    Shell::SharedState s;
    s.MyPath = myPath;
    return s;
}

void setDate(const QString& path, const QDateTime& when) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

TEST(Startup, FirstStartSeedsFromTheShippedTemplates) {
    TempFolder t;
    t.write("default.ini", "[Initialize]\r\nWindowPosition=1\r\n");
    t.write("default.mdb", "template");
    auto s = stateIn(t.path());
    ASSERT_TRUE(Startup::setUpSingleUser(s));
    EXPECT_EQ(s.UserPath, t.path() + "UserData/");
    EXPECT_EQ(s.DataPath, s.UserPath);
    EXPECT_EQ(s.FilePath, s.UserPath);
    EXPECT_TRUE(s.FileName.isEmpty());
    EXPECT_EQ(RaravIni::read(s.RaravIniFile, RaravIni::DataPath), s.UserPath);
    EXPECT_EQ(RaravIni::read(s.RaravIniFile, RaravIni::WindowPosition), 1);
    EXPECT_EQ(t.read("UserData/rarav.mdb"), QByteArray("template"));
}

TEST(Startup, CopiesLyingInTheProgramFolderComeFirstAndNothingIsOverwritten) {
    TempFolder t;
    t.write("default.ini", "");
    t.write("default.mdb", "template");
    t.write("rarav.ini", "[ALL]\r\nDataPath=/somewhere\r\nSaveFilePath=/site\r\nSaveFileName=index.htm\r\n");
    t.write("rarav.mdb", "old diary");
    auto s = stateIn(t.path());
    ASSERT_TRUE(Startup::setUpSingleUser(s));
    EXPECT_EQ(t.read("UserData/rarav.mdb"), QByteArray("old diary"));
    EXPECT_EQ(s.DataPath, QStringLiteral("/somewhere/"));  // "/" added in memory only
    EXPECT_EQ(RaravIni::read(s.RaravIniFile, RaravIni::DataPath), QStringLiteral("/somewhere"));
    // The pages go into the site folder, not beside it as "/siteindex.htm".
    EXPECT_EQ(s.FilePath, QStringLiteral("/site/"));
    EXPECT_EQ(s.FileName, QStringLiteral("index.htm"));
    EXPECT_TRUE(QFile::exists(t.file("rarav.ini")));

    // A later start leaves the user's own files alone.
    t.write("UserData/rarav.mdb", "my entries");
    t.write("rarav.mdb", "other");
    ASSERT_TRUE(Startup::setUpSingleUser(s));
    EXPECT_EQ(t.read("UserData/rarav.mdb"), QByteArray("my entries"));
}

// The single user's diary of an earlier layout, lying in the program folder,
// is copied whole: what the sqlite3 shell or a plug-in left in its
// write-ahead log is in the copy, and the log the copy would be read with
// is the copy's own.
TEST(Startup, TheProgramFoldersDiaryIsCopiedWithItsWriteAheadLog) {
    TempFolder t;
    t.write("default.ini", "");
    t.write("default.mdb", "template");
    const auto sqlite3 = sqliteShell;
    const QString old = t.file("rarav.mdb");
    sqlite3(old, "PRAGMA journal_mode=WAL; CREATE TABLE T (x); INSERT INTO T VALUES ('first');");
    EXPECT_EQ(Database(old).scalar("SELECT count(*) FROM T").toInt(), 1);
    sqlite3(old, QStringLiteral("INSERT INTO T VALUES ('〜¥−🍣');"));
    ASSERT_GT(QFileInfo(old + "-wal").size(), 0);
    // The log of a diary removed from the user folder while another client
    // had it open.
    const QString gone = t.file("UserData/rarav.mdb");
    QDir().mkpath(t.file("UserData"));
    sqlite3(gone, "PRAGMA journal_mode=WAL; CREATE TABLE T (x); INSERT INTO T VALUES ('gone');");
    EXPECT_EQ(Database(gone).scalar("SELECT count(*) FROM T").toInt(), 1);
    sqlite3(gone, "INSERT INTO T VALUES ('gone-late');");
    ASSERT_GT(QFileInfo(gone + "-wal").size(), 0);
    ASSERT_TRUE(QFile::remove(gone));
    auto s = stateIn(t.path());
    ASSERT_TRUE(Startup::setUpSingleUser(s));
    EXPECT_EQ(sqlite3(t.file("UserData/rarav.mdb"), "PRAGMA quick_check; SELECT group_concat(x) FROM T;"),
              QStringLiteral("ok\nfirst,〜¥−🍣"));
}

TEST(Startup, LoggedInUserWithAnEmptyFolderIsSeededFromTheTemplates) {
    TempFolder t;
    t.write("default.ini", "");
    t.write("default.mdb", "template");
    t.write("rarav.mdb", "single user's diary");
    t.writeText("quillbyuser.ini", "[taro]\nPath=" + t.path() + "people/taro\n");
    auto s = stateIn(t.path());
    ASSERT_TRUE(Startup::setUpUser(s, "taro"));
    EXPECT_EQ(s.UserPath, t.path() + "people/taro/");
    EXPECT_EQ(s.DataPath, s.UserPath);
    EXPECT_EQ(t.read("people/taro/rarav.mdb"), QByteArray("template"));
}

// A user's folder that cannot be set up is told with the folder or file that
// failed and why, in the program's words, whatever the cause: the user sees
// what to mend before the next start.
TEST(Startup, AUserFolderNotSetUpIsToldWithWhatFailedAndWhy) {
    enum Cause { ReadOnly, FileInPlace, FullDisk, NoTemplate, FolderAsDiary, UnreadableIni };
    const struct {
        Cause cause;
        const char* failed;  // under the program folder
        QString reason;
    } cases[] = {{ReadOnly, "UserData/", "ファイルまたはそのフォルダーを読み書きする権限がありません。"},
                 {FileInPlace, "UserData/", "同じ名前のファイルがあります。"},
                 {FullDisk, "UserData/rarav.mdb", "ディスクに空きがありません。"},
                 {NoTemplate, "default.mdb", "ファイルが見つかりません。"},
                 // What the copy could not read is told, not the copy it was to make.
                 {FolderAsDiary, "rarav.mdb", "同じ名前のフォルダーがあります。"},
                 {UnreadableIni, "rarav.ini", "ファイルまたはそのフォルダーを読み書きする権限がありません。"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failed);
        TempFolder top;
        const QString odd = QStringLiteral("〜¥−🍣 \"<&\\/");
        ASSERT_TRUE(QDir().mkpath(top.file(odd)));
        const QString myPath = top.file(odd);
        if (c.cause != NoTemplate) top.write(odd + "default.mdb", QByteArray(4096, 'd'));
        if (c.cause == FileInPlace) top.write(odd + "UserData", "a file");
        if (c.cause == FolderAsDiary) { ASSERT_TRUE(QDir().mkpath(myPath + "rarav.mdb")); }
        if (c.cause == UnreadableIni) {
            top.write(odd + "rarav.ini", "[ALL]\r\n");
            ASSERT_TRUE(QFile::setPermissions(myPath + "rarav.ini", QFileDevice::WriteOwner));
        }
        auto s = stateIn(myPath);
        QString why;
        bool made = true;
        if (c.cause == ReadOnly) {
            const ReadOnlyFolder readOnly(myPath);
            made = Startup::setUpSingleUser(s, &why);
        } else if (c.cause == UnreadableIni) {
            const OrdinaryPowers ordinary;
            made = Startup::setUpSingleUser(s, &why);
        } else if (c.cause == FullDisk) {
            onFullDisk([&] { return made = Startup::setUpSingleUser(s, &why); }, 1024);
        } else {
            made = Startup::setUpSingleUser(s, &why);
        }
        EXPECT_FALSE(made);
        const QString told = Startup::userFolderNotMade(s.UserPath, why);
        const QString failed = myPath + c.failed;
        EXPECT_TRUE(told.startsWith(QStringLiteral("ユーザフォルダを作成できません。\r\n") + s.UserPath))
            << told.toStdString();
        EXPECT_TRUE(told.contains(failed + "\r\n(" + c.reason)) << told.toStdString();
        EXPECT_EQ(told.count(s.UserPath + "\r\n"), 1) << told.toStdString();
        EXPECT_FALSE(holdsSystemsWords(told)) << told.toStdString();
    }
}

// A user list edited by hand may give the folder relative or leave it empty:
// it lies in the program folder, not in the folder the program was started
// from, so that every start finds the same diary.
TEST(Startup, AUserFolderGivenRelativeOrEmptyLiesInTheProgramFolder) {
    TempFolder t, startedFrom;
    t.write("default.mdb", "template");
    t.writeText("quillbyuser.ini", "[taro]\nPath=people/taro\n[hanako]\nPath=\n");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(startedFrom.path()));
    for (const auto& [user, folder] : {std::pair{"taro", "people/taro/"}, std::pair{"hanako", "hanako/"}}) {
        auto s = stateIn(t.path());
        EXPECT_TRUE(Startup::setUpUser(s, user)) << user;
        EXPECT_EQ(s.UserPath, t.path() + folder);
        EXPECT_EQ(t.read(QString::fromUtf8(folder) + "rarav.mdb"), QByteArray("template")) << user;
    }
    QDir::setCurrent(before);
    EXPECT_TRUE(QDir(startedFrom.path()).isEmpty());
}

// Without a site folder stored, the site goes to the user folder as after a
// first start; a relative one (a file edited by hand) is not used, and Save
// HTML asks for the target. Neither names a folder under the one the
// program was started from.
TEST(Startup, TheSiteFolderIsAbsolute) {
    TempFolder t, startedFrom;
    t.write("default.mdb", "template");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(startedFrom.path()));
    const struct {
        const char* line;
        const char* fileName;
        bool refused;
    } cases[] = {
        {"", "index.htm", false},
        {"SaveFilePath=\n", "index.htm", false},
        {"SaveFilePath=site\n", "", true},
        {"SaveFilePath=./site/\n", "", true},
        {"SaveFilePath=../サイト〜\n", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        t.writeText("UserData/rarav.ini", "[ALL]\nDataPath=" + t.path() + "UserData/\nSaveFileName=index.htm\n" +
                                              QString::fromUtf8(c.line));
        auto s = stateIn(t.path());
        ASSERT_TRUE(Startup::setUpSingleUser(s));
        EXPECT_EQ(s.FilePath, t.path() + "UserData/");
        EXPECT_EQ(s.FileName, QString::fromUtf8(c.fileName));
        EXPECT_EQ(Startup::storedSiteFolderRefusal(s.RaravIniFile).isEmpty(), !c.refused);
    }
    QDir::setCurrent(before);
    EXPECT_TRUE(QDir(startedFrom.path()).isEmpty());
}

TEST(Startup, DataFolderCheck) {
    TempFolder t;
    EXPECT_FALSE(Startup::isValidDataFolder(""));
    EXPECT_FALSE(Startup::isValidDataFolder("/"));
    EXPECT_FALSE(Startup::isValidDataFolder(t.file("missing/")));
    EXPECT_TRUE(Startup::isValidDataFolder(t.path()));
    // Relative, it would name another folder for each folder the program is
    // started from.
    t.write("data/.keep", "");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(t.path()));
    for (const char* relative : {"data", "data/", ".", "./data"})
        EXPECT_FALSE(Startup::isValidDataFolder(relative)) << relative;
    QDir::setCurrent(before);

    auto s = stateIn(t.path());
    s.RaravIniFile = t.file("rarav.ini");
    Startup::setDataFolder(s, t.path() + "chosen");
    EXPECT_EQ(s.DataPath, t.path() + "chosen/");
    EXPECT_EQ(RaravIni::read(s.RaravIniFile, RaravIni::DataPath), t.path() + "chosen");
}

TEST(Startup, DataSubFoldersWithTheirShippedFiles) {
    TempFolder t;
    t.write("prog/Customize.ini", "[General]\r\n");
    t.write("prog/TEXT.txt", "text");
    t.write("prog/HTML.txt", "html");
    for (const QString& icon : ProgramFiles::kWeatherIcons) t.write("prog/" + icon, "gif");
    auto s = stateIn(t.file("prog/"));
    s.DataPath = t.file("data/");
    QDir().mkpath(s.DataPath);
    Startup::makeDataFolders(s);
    Startup::copyWeatherIcons(s);
    for (const char* f : {"data/RaravLog", "data/Customize/Customize.ini", "data/ExportFormat/TEXT.txt",
                          "data/ExportFormat/HTML.txt", "data/RaravParts/Snowy.gif"})
        EXPECT_TRUE(QFileInfo::exists(t.file(f))) << f;

    // Existing folders are not refilled, and icons are copied only when the
    // first one is missing.
    QFile::remove(t.file("data/ExportFormat/TEXT.txt"));
    QFile::remove(t.file("data/RaravParts/Rainy.gif"));
    Startup::makeDataFolders(s);
    Startup::copyWeatherIcons(s);
    EXPECT_FALSE(QFileInfo::exists(t.file("data/ExportFormat/TEXT.txt")));
    EXPECT_FALSE(QFileInfo::exists(t.file("data/RaravParts/Rainy.gif")));
}

// Shipped blog descriptions in the program folder and the user's copies in
// the data folder's BlogTemplate/, each with the date it was last changed.
struct BlogDescriptions {
    TempFolder t;
    Shell::SharedState s = stateIn(t.file("prog/"));
    const QDateTime older{QDate(2020, 1, 1), QTime(0, 0)};
    const QDateTime newer{QDate(2021, 1, 1), QTime(0, 0)};
    BlogDescriptions() { s.DataPath = t.file("data/"); }
    void put(const QString& name, const QByteArray& bytes, const QDateTime& when) {
        t.write(name, bytes);
        setDate(t.file(name), when);
    }
    void ship(const QString& name, const QByteArray& bytes, const QDateTime& when) { put("prog/" + name, bytes, when); }
    void keep(const QString& name, const QDateTime& when) { put("data/BlogTemplate/" + name, "user copy", when); }
    QByteArray read(const QString& name) const { return t.read("data/BlogTemplate/" + name); }
};

TEST(Startup, BlogDescriptionsAreRefreshedByDate) {
    BlogDescriptions b;
    b.ship("newer.blg", "shipped newer", b.newer);
    b.ship("same.BLG", "shipped same", b.older);
    b.ship("gone.blg", "shipped gone", b.older);
    b.keep("newer.ini", b.older);
    b.keep("same.ini", b.older);

    Startup::refreshBlogTemplates(b.s);
    EXPECT_EQ(b.read("newer.ini"), QByteArray("shipped newer"));
    EXPECT_EQ(b.read("same.ini"), QByteArray("user copy"));
    EXPECT_EQ(b.read("gone.ini"), QByteArray("shipped gone"));
}

// A description copied from Windows may be named in another letter case;
// the lists take it for the blog, so a second copy under the exact name
// would show the blog twice and hide the user's edits behind the shipped one.
TEST(Startup, BlogDescriptionInAnotherLetterCaseIsTheSameOne) {
    BlogDescriptions b;
    b.ship("SampleBlog.blg", "shipped sample", b.older);
    b.ship("newer.blg", "shipped newer", b.newer);
    b.keep("SampleBlog.INI", b.older);
    b.keep("NEWER.ini", b.older);

    Startup::refreshBlogTemplates(b.s);
    EXPECT_EQ(QDir(b.t.file("data/BlogTemplate")).entryList(QDir::Files, QDir::Name),
              QStringList({"NEWER.ini", "SampleBlog.INI"}));
    EXPECT_EQ(b.read("SampleBlog.INI"), QByteArray("user copy"));
    EXPECT_EQ(b.read("NEWER.ini"), QByteArray("shipped newer"));
}

TEST(Startup, SettingsFilePathsFallBackAndAreWrittenBack) {
    TempFolder t;
    auto s = stateIn(t.path());
    s.DataPath = t.path();
    s.RaravIniFile = t.file("rarav.ini");
    t.write("mine/Frame.ini", "");
    IniFile::WriteIniString(s.RaravIniFile, "Frame", "IniFileName", t.file("mine/Frame.ini"));
    IniFile::WriteIniString(s.RaravIniFile, "RSS", "IniFileName", t.file("dangling/RSS.ini"));
    Startup::fixSettingsFilePaths(s);
    EXPECT_EQ(s.FrameIniFile, t.file("mine/Frame.ini"));
    EXPECT_EQ(s.RSSIniFile, t.file("RSS.ini"));
    EXPECT_EQ(s.CustIniFile, t.file("Customize/Customize.ini"));
    EXPECT_EQ(RaravIni::read(s.RaravIniFile, RaravIni::RSSIniFileName), t.file("RSS.ini"));
    EXPECT_EQ(RaravIni::read(s.RaravIniFile, RaravIni::BlogIniFileName), t.file("Blog.ini"));
}

TEST(Startup, PluginsMemoToolAndUpdaterMenu) {
    TempFolder t;
    auto s = stateIn(t.path());
    s.RaravIniFile = t.file("rarav.ini");
    t.write("Tambour.so", "");
    const auto p = Startup::detectPlugins(t.path());
    EXPECT_TRUE(p.tambour);
    EXPECT_FALSE(p.brindle || p.fescue || p.quillbyInfo);

    Startup::detectMemoTool(s);
    EXPECT_EQ(s.Path_Zettik, t.path());
    EXPECT_FALSE(s.IsZettik);
    t.write("Zettik", "");
    Startup::detectMemoTool(s);
    EXPECT_TRUE(s.IsZettik);

    EXPECT_FALSE(Startup::updaterMenuEnabled(t.path()));
    t.write("update.txt", "[Update]\r\n");
    EXPECT_TRUE(Startup::updaterMenuEnabled(t.path()));
    t.write("update.txt", "[Update]\r\nUpdated=1\r\n");
    EXPECT_FALSE(Startup::updaterMenuEnabled(t.path()));
}

// The browser's pages go, with the other pages named; a site saved in the
// data folder, its feeds and the past logs stay.
TEST(Startup, ShutDownRemovesOnlyThePagesWrittenForTheBrowser) {
    TempFolder t;
    const char* removed[] = {"Preview/tmp.htm", "Preview/20240101.htm", "Preview/tmp_RSS200.XML", "report.htm"};
    const char* kept[] = {"index.htm", "index_RSS200.XML", "20240105.htm", "keep.txt", "RaravLog/2024_01.htm"};
    for (const char* f : removed) t.write(f, "x");
    for (const char* f : kept) t.write(f, "x");
    Startup::removeGeneratedPages(t.path(), {t.file("report.htm"), t.file("never-written.htm")});
    for (const char* f : removed) EXPECT_FALSE(QFile::exists(t.file(f))) << f;
    for (const char* f : kept) EXPECT_TRUE(QFile::exists(t.file(f))) << f;
}

// An update killed while its files were put in place, as its journal
// records: the program's next start puts the old program back, removes the
// added file, says the update did not take, and leaves no work folder.
TEST(Startup, AKilledUpdateIsUndoneAtTheNextStart) {
    TempFolder t;
    const QString prog = t.file("prog/");
    t.write("prog/Rarav", "new program");
    t.write("prog/added.txt", "new file");
    const QString work = t.file(".prog-update-Ab12Cd/");
    t.write(".prog-update-Ab12Cd/old/Rarav", "old program");
    t.write(".prog-update-Ab12Cd/journal", "R Rarav\nF added.txt\nF not-yet-placed.txt\n");
    {
        ScopedPrompts p;
        p->expectMessage("前回のアップデートは中断されたため、元に戻しました。");
        Startup::finishInterruptedUpdate(prog);
    }
    EXPECT_EQ(t.read("prog/Rarav"), "old program");
    EXPECT_FALSE(QFileInfo::exists(t.file("prog/added.txt")));
    EXPECT_FALSE(QFileInfo::exists(work));
    Startup::finishInterruptedUpdate(prog);  // nothing left: no message
}

}  // namespace
