#include "web/plugin_commands.h"
#include "web/plugin_api.h"

#include "platform/files.h"
#include "platform/runtime_error.h"
#include "core/ini_file.h"
#include "core/shared_state.h"
#include "core/user_list.h"
#include "site/in_program_pages.h"

#include "tests/support/broken_pairs.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/scripted_prompts.h"
#include "tests/web/export_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>
#include <atomic>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <sys/stat.h>

namespace {

const QString kTrap = QStringLiteral("エラーです。\r\ninstall.batを実行すれば解決する場合があります。");

// A program folder with a user and the stand-in libraries; every call a
// library receives lands in calls().
class PluginCommandsTest : public ExportFixture {
protected:
    void SetUp() override {
        ExportFixture::SetUp();
        Shell::SharedState& s = Shell::state();
        s.FilePath = t.path() + "site/";
        s.RSSIniFile = s.DataPath + "RSS.ini";
        for (const char* name : {"Brindle.so", "Fescue.so", "Tambour.so", "QuillbyInfo.so"}) install(name);
        qputenv("RARAV_FAKE_PLUGIN_LOG", t.file("calls.log").toUtf8());
        setResult(RARAV_PLUGIN_DONE);
    }
    void TearDown() override {
        ExportFixture::TearDown();
        Shell::hooks() = Shell::MainWindowHooks();
        qunsetenv("RARAV_FAKE_PLUGIN_LOG");
        qunsetenv("RARAV_FAKE_PLUGIN_RESULT");
    }

    void install(const QString& name, const char* plugin = "fake_plugin.so") {
        QFile::remove(t.file(name));
        ASSERT_TRUE(QFile::copy(QStringLiteral(RARAV_FAKE_PLUGINS) + plugin, t.file(name)));
    }
    static void setResult(int result) { qputenv("RARAV_FAKE_PLUGIN_RESULT", QByteArray::number(result)); }
    QStringList calls() const {
        return QString::fromUtf8(t.read("calls.log")).split('\n', Qt::SkipEmptyParts);
    }
    QString db() const { return Shell::state().databasePath(); }
};

TEST_F(PluginCommandsTest, VersionBoxesNameTheLibraryAndItsVersion) {
    install("Fescue.so", "fake_plugin_version_only.so");
    ScopedPrompts p;
    p->expectMessage("Brindle.dll Version 1.2.3", Prompts::vbOK, Prompts::vbOKOnly)
        .expectMessage("Fescue.dll Version 1.2.3")
        .expectMessage("Tambour.dll Version 1.2.3")
        .expectMessage("QuillbyInfo.dll Version 1.2.3");
    PluginCommands::MnuBrindleDll_Click();
    PluginCommands::MnuFescueDll_Click();
    PluginCommands::MnuTambourDll_Click();
    PluginCommands::MnuQuillbyInfoDll_Click();
}

// Each is told in the program's words: the loader's reason ("invalid ELF
// header") goes to the log.
TEST_F(PluginCommandsTest, AMissingOrBrokenLibraryIsReportedNotFatal) {
    QFile::remove(t.file("Fescue.so"));
    t.write("QuillbyInfo.so", "not a library");
    install("Brindle.so", "fake_plugin_version_only.so");
    install("Tambour.so", "fake_plugin_version_only.so");
    t.write("out.txt", "keep");
    ScopedPrompts p;
    p->expectMessage("Fescue.soを呼び出せませんでした。\r\nファイルが見つかりません。(" + t.file("Fescue.so") + ")",
                     Prompts::vbOK, Prompts::vbCritical)
        .expectMessage("QuillbyInfo.soを呼び出せませんでした。\r\nプラグインとして読み込めませんでした。(" +
                       t.file("QuillbyInfo.so") + ")")
        .expectMessage("Tambour.soを呼び出せませんでした。\r\n" + t.file("Tambour.so") + " に関数 ")
        .expectSaveFile(t.file("out.txt"), "MovableType形式の書き出し")
        .expectMessage(kTrap, Prompts::vbOK, Prompts::vbCritical);
    PluginCommands::MnuFescueDll_Click();
    PluginCommands::MnuQuillbyInfoDll_Click();
    // The library lacks the function that sends the pings.
    PluginCommands::MnuPING_Click();
    // The library lacks its export: the chosen file must survive.
    PluginCommands::MnuMTExport_Click();
    EXPECT_EQ(t.read("out.txt"), "keep");
    EXPECT_TRUE(calls().isEmpty());
    for (const QString& text : p->shown) EXPECT_FALSE(holdsSystemsWords(text)) << text.toStdString();
}

// An earlier report that cannot be removed (its folder is read-only) stops
// the report before the library runs, told with the reason in the program's
// words.
TEST_F(PluginCommandsTest, AnOldReportThatCannotBeRemovedSaysWhy) {
    t.write("data/QuillbyInfo_result.htm", "old report");
    ScopedPrompts p;
    try {
        const ReadOnlyFolder readOnly(t.file("data"));
        PluginCommands::MnuQuillbyInfo_Click();
        ADD_FAILURE() << "no failure reported";
    } catch (const RuntimeError& e) {
        EXPECT_TRUE(e.description.startsWith("前回の結果のページを削除できませんでした。(" +
                                             t.file("data/QuillbyInfo_result.htm") +
                                             ")\r\nファイルまたはそのフォルダーを読み書きする権限がありません。"))
            << e.description.toStdString();
        EXPECT_FALSE(holdsSystemsWords(e.description)) << e.description.toStdString();
    }
    EXPECT_EQ(t.read("data/QuillbyInfo_result.htm"), "old report");
    EXPECT_TRUE(calls().isEmpty());
}

// The library is given the chosen path with no file there; the old file
// comes back when no new one was made, so a failed export loses nothing, and
// nothing is left beside it.
TEST_F(PluginCommandsTest, ExportsReplaceTheOldFileOnlyWithANewOneAndAnswerEachResult) {
    Shell::state().UserID = "hanako";
    struct Case {
        int result;
        const char* message;  // "" for none
        bool written;
    };
    const Case cases[] = {
        {RARAV_PLUGIN_DONE, "", true},
        {RARAV_PLUGIN_NOT_DONE, "", false},
        {RARAV_PLUGIN_NOT_PREPARED, "", false},
        {RARAV_PLUGIN_PATH_ERROR, "出力先パスのエラーです", false},
        {RARAV_PLUGIN_ERROR, "エラーです。", false},
        {42, "エラーです。", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        QFile::remove(t.file("calls.log"));
        setResult(c.result);
        t.write("mt.txt", "old");
        t.write("hatena.xml", "old");
        ScopedPrompts p;
        p->expectSaveFile(t.file("mt.txt"), "MovableType形式の書き出し");
        if (*c.message) p->expectMessage(c.message, Prompts::vbOK, Prompts::vbCritical);
        p->expectSaveFile(t.file("hatena.xml"), "はてな形式の書き出し");
        if (*c.message) p->expectMessage(c.message, Prompts::vbOK, Prompts::vbCritical);
        PluginCommands::MnuMTExport_Click();
        PluginCommands::MnuHTNExport_Click();
        EXPECT_EQ(calls(), QStringList({"export|" + db() + "|" + t.file("mt.txt") + "|hanako",
                                        "export|" + db() + "|" + t.file("hatena.xml") + "|"}));
        EXPECT_EQ(t.read("mt.txt"), c.written ? "exported" : "old");
        EXPECT_EQ(t.read("hatena.xml"), c.written ? "exported" : "old");
        EXPECT_EQ(QDir(t.path()).entryList({"mt*", "hatena*", ".mt*", ".hatena*"}, QDir::Files | QDir::Hidden),
                  QStringList({"hatena.xml", "mt.txt"}));
    }
    // A cancelled dialog calls nothing.
    QFile::remove(t.file("calls.log"));
    ScopedPrompts p;
    p->expectSaveFile(QString());
    PluginCommands::MnuMTExport_Click();
    EXPECT_TRUE(calls().isEmpty());
}

// A name typed with half an emoji pasted into it reaches the library as the
// file the program itself would make there (U+FFFD for the half): the export
// lands in that file, never in the user's file whose name has a "?" there.
TEST_F(PluginCommandsTest, AnExportNamedWithHalfASurrogatePairWritesThatFileOnly) {
    for (const BrokenPair& c : brokenPairs()) {
        QFile::remove(t.file("calls.log"));
        t.write(withQuestionMarks(c.text) + ".txt", "the user's");
        {
            ScopedPrompts p;
            p->expectSaveFile(t.file(c.text + ".txt"), "MovableType形式の書き出し");
            PluginCommands::MnuMTExport_Click();
        }
        expectNoInventedQuestionMark(c, t.read("calls.log"));
        EXPECT_EQ(t.read(c.kept + ".txt"), "exported") << c.what;
        EXPECT_EQ(t.read(withQuestionMarks(c.text) + ".txt"), "the user's") << c.what;
    }
}

// A chosen name that is a symbolic link is written through to the file it
// names, and the link stays; that file comes back when no new one was made.
// A link to a file not there yet leads the export to where it points. A
// folder or FIFO is no file to write: refused before the library is called,
// and stays as it was. A name as long as the system allows is still set
// aside beside itself.
TEST_F(PluginCommandsTest, ExportsThroughALinkReplaceTheFileItNamesAndKeepTheLink) {
    const QString real = t.write("real/mt 〜¥−🍣.txt", "old");
    const QString link = t.file("link \"<&\\.txt");
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_TRUE(QFile::link(t.file("real/new.txt"), t.file("dangling.txt")));
    const QString longName = t.write(QString(83, QChar(0x3042)) + ".txt", "old");  // 253 bytes
    for (const int result : {RARAV_PLUGIN_NOT_DONE, RARAV_PLUGIN_DONE}) {
        SCOPED_TRACE(result);
        setResult(result);
        QFile::remove(t.file("calls.log"));
        ScopedPrompts p;
        p->expectSaveFile(link).expectSaveFile(t.file("dangling.txt")).expectSaveFile(longName);
        for (int i = 0; i < 3; ++i) PluginCommands::MnuMTExport_Click();
        EXPECT_EQ(calls(), QStringList({"export|" + db() + "|" + real + "|", "export|" + db() + "|" + t.file("real/new.txt") + "|",
                                        "export|" + db() + "|" + longName + "|"}));
        const QByteArray expected = result == RARAV_PLUGIN_DONE ? "exported" : "old";
        EXPECT_EQ(t.read("real/mt 〜¥−🍣.txt"), expected);
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), real);
        EXPECT_EQ(QFileInfo::exists(t.file("real/new.txt")), result == RARAV_PLUGIN_DONE);
        EXPECT_TRUE(QFileInfo(t.file("dangling.txt")).isSymLink());
        EXPECT_EQ(t.read(QString(83, QChar(0x3042)) + ".txt"), expected);
        EXPECT_EQ(QDir(t.path() + "real").entryList(QDir::Files | QDir::Hidden | QDir::System),
                  result == RARAV_PLUGIN_DONE ? QStringList({"mt 〜¥−🍣.txt", "new.txt"}) : QStringList({"mt 〜¥−🍣.txt"}));
    }
    // No plain file, by its name or through a link: left where it is, as
    // it is, and the library never called.
    QDir().mkpath(t.file("folder.txt/inside"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(t.file("fifo.txt")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(t.file("fifo.txt"), t.file("to fifo.txt")));
    for (const char* name : {"folder.txt", "fifo.txt", "to fifo.txt"}) {
        SCOPED_TRACE(name);
        QFile::remove(t.file("calls.log"));
        ScopedPrompts p;
        p->expectSaveFile(t.file(name)).expectMessage("出力先パスのエラーです", Prompts::vbOK, Prompts::vbCritical);
        PluginCommands::MnuMTExport_Click();
        EXPECT_TRUE(calls().isEmpty());
    }
    EXPECT_TRUE(QFileInfo(t.file("folder.txt/inside")).isDir());
    struct stat st;
    EXPECT_TRUE(::lstat(QFile::encodeName(t.file("fifo.txt")).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
    EXPECT_EQ(QFileInfo(t.file("to fifo.txt")).symLinkTarget(), t.file("fifo.txt"));
    EXPECT_EQ(QDir(t.path()).entryList({"*.old*"}, QDir::AllEntries | QDir::System), QStringList());
}

// Another program makes and removes a file, now and then, at the name the
// export sets the old file aside under: the export never puts the old file
// over one made there meanwhile, but takes the next free name, and the old
// file comes back whole.
TEST_F(PluginCommandsTest, TheOldFileIsNeverSetAsideOverAFileAnotherProgramMadeMeanwhile) {
    setResult(RARAV_PLUGIN_NOT_DONE);
    t.write("mt.txt", "old");
    const QByteArray theirs = QFile::encodeName(t.file("mt.txt.old1"));
    std::atomic<bool> stop{false};
    std::atomic<int> lost{0};
    std::thread other([&] {
        while (!stop) {
            const int fd = ::open(theirs.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0) continue;
            const bool wrote = ::write(fd, "theirs", 6) == 6;
            ::close(fd);
            QFile made(QFile::decodeName(theirs));
            if (wrote && made.open(QIODevice::ReadOnly) && made.readAll() == "theirs")
                ::unlink(theirs.constData());
            else
                ++lost;
        }
    });
    for (int i = 0; i < 1000 && lost == 0; ++i) {
        ScopedPrompts p;
        p->expectSaveFile(t.file("mt.txt"));
        PluginCommands::MnuMTExport_Click();
    }
    stop = true;
    other.join();
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(t.read("mt.txt"), "old");
}

// Set aside for the export, the diary would be removed once the export
// stood: the database, by its name, a link or its journal's name, is refused
// before any library is called, as is a link to a journal not there yet,
// which SQLite would take away as a journal left behind.
TEST_F(PluginCommandsTest, TheDiaryItselfIsNeverAnExportTarget) {
    ASSERT_TRUE(QFile::link(db(), t.file("diary 〜¥−🍣.txt")));
    ASSERT_TRUE(QFile::link(db() + "-wal", t.file("log 〜¥−🍣.txt")));
    for (const QString& target : {db(), t.file("diary 〜¥−🍣.txt"), db() + "-journal", t.file("log 〜¥−🍣.txt")}) {
        SCOPED_TRACE(target.toStdString());
        QFile::remove(t.file("calls.log"));
        ScopedPrompts p;
        p->expectSaveFile(target, "MovableType形式の書き出し");
        p->expectMessage("日記のデータベースには書き出せません。", Prompts::vbOK, Prompts::vbCritical);
        PluginCommands::MnuMTExport_Click();
        EXPECT_TRUE(calls().isEmpty());
        EXPECT_TRUE(t.read("user/rarav.mdb").startsWith("SQLite format 3"));
        EXPECT_FALSE(QFile::exists(db() + "-journal"));
        EXPECT_FALSE(QFile::exists(db() + "-wal"));
    }
}

TEST_F(PluginCommandsTest, ImportsRebuildTheGenreListOnlyAfterTheTransferRan) {
    addEntry("2024/05/01", 1, "t", "c", "旅行");
    const QString genres = Shell::state().DataPath + "Genre.csv";
    struct Case {
        int result;
        const char* message;
        bool rebuilt;
    };
    const Case cases[] = {
        {RARAV_PLUGIN_DONE, "", true},
        {RARAV_PLUGIN_NOT_DONE, "", true},
        {RARAV_PLUGIN_NOT_PREPARED, "", false},
        {RARAV_PLUGIN_PATH_ERROR, "入力パスのエラーです", false},
        {RARAV_PLUGIN_ERROR, "エラーです。", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        setResult(c.result);
        for (auto command : {&PluginCommands::MnuMTImport_Click, &PluginCommands::MnuHTNImport_Click}) {
            QFile::remove(genres);
            QFile::remove(t.file("calls.log"));
            ScopedPrompts p;
            p->expectOpenFile(t.file("in.txt"));
            if (*c.message) p->expectMessage(c.message, Prompts::vbOK, Prompts::vbCritical);
            command();
            EXPECT_EQ(calls(), QStringList({"import|" + db() + "|" + t.file("in.txt") + "|"}));
            EXPECT_EQ(Files::exists(genres), c.rebuilt);
        }
    }
    // With the main window the editor rebuilds the list; its failure is trapped.
    setResult(RARAV_PLUGIN_DONE);
    int rebuilt = 0;
    Shell::hooks().makeGenretxt = [&] { ++rebuilt; throw RuntimeError(ErrorNumber::PermissionDenied, "locked"); };
    ScopedPrompts p;
    p->expectOpenFile(t.file("in.txt")).expectMessage(kTrap);
    PluginCommands::MnuMTImport_Click();
    EXPECT_EQ(rebuilt, 1);
}

// A library of another maker writes the diary through a connection of its
// own with plain SQLite; the program's next search finds what a scan finds.
TEST_F(PluginCommandsTest, EntriesAPlainSqliteLibraryWritesAreFoundBySearch) {
    install("Brindle.so", "sql_import_plugin.so");
    addEntry("2024/05/01", 1, "散歩", "公園まで散歩した");
    addEntry("2024/05/02", 1, "雨", "家で読書");
    addEntry("2024/05/03", 1, "晴れ", "また散歩");
    addEntry("2024/05/04", 1, "Walk", "Park");
    const QString page = t.file("findtmp.htm");
    auto found = [&](const QString& keyword) {
        HTML0::MakeSearchResultPage(page, keyword, false, {}, {}, false, {});
        QStringList anchors;
        static const QRegularExpression name("<A NAME=\"([^\"]+)\">");
        for (auto m = name.globalMatch(Codepage::decodeFile(t.read("findtmp.htm"))); m.hasNext();)
            anchors << m.next().captured(1);
        return anchors;
    };
    auto scanned = [&](const QString& keyword) {
        const Recordset rs = Database(db()).query(
            "SELECT Day || '_' || Number FROM Contents WHERE Title Like ?1 Escape '\\' OR Contents Like ?1 "
            "Escape '\\' ORDER BY Day DESC, Number",
            {"%" + Sql::escapeLike(keyword) + "%"});
        QStringList anchors;
        for (const QVariantList& r : rs.rows) anchors << r[0].toString();
        return anchors;
    };
    const QStringList keywords = {"散歩", "読書", "歩く", "公園", "また散歩", "やめた", "walk", "ARK", "k_"};
    for (const QString& k : keywords) EXPECT_EQ(found(k), scanned(k)) << k.toStdString();

    t.write("in.sql",
            "INSERT INTO Contents (Day, Number, Title, Contents) VALUES ('2024/06/01', 1, '散歩道', '川沿いを歩く');\n"
            "UPDATE Contents SET Contents = '散歩はやめた' WHERE Day = '2024/05/01';\n"
            "UPDATE Contents SET Title = '読書と散歩' WHERE Day = '2024/05/02';\n"
            "UPDATE Contents SET Title = 'WALK_PARK', Contents = NULL WHERE Day = '2024/05/04';\n"
            "DELETE FROM Contents WHERE Day = '2024/05/03';\n");
    ScopedPrompts p;
    p->expectOpenFile(t.file("in.sql"));
    PluginCommands::MnuMTImport_Click();
    EXPECT_EQ(calls(), QStringList());  // the library reported no failure
    EXPECT_EQ(Database(db()).scalar("SELECT count(*) FROM Contents").toInt(), 4);
    for (const QString& k : keywords) EXPECT_EQ(found(k), scanned(k)) << k.toStdString();
    EXPECT_EQ(found("散歩"), QStringList({"2024/06/01_1", "2024/05/02_1", "2024/05/01_1"}));
}

TEST_F(PluginCommandsTest, ReportReplacesTheOldPageAndIsShownEvenAfterAPathError) {
    const QString page = Shell::state().DataPath + "QuillbyInfo_result.htm";
    QStringList shown;
    Shell::hooks().navigateBrowser = [&](const QString& target) { shown << target; };
    t.write("data/QuillbyInfo_result.htm", "old report");
    {
        ScopedPrompts p;
        PluginCommands::MnuQuillbyInfo_Click();
    }
    EXPECT_EQ(t.read("data/QuillbyInfo_result.htm"), "<html>report</html>");
    EXPECT_EQ(calls(), QStringList({"report|" + db() + "|" + page + "|"}));

    setResult(RARAV_PLUGIN_PATH_ERROR);
    {
        ScopedPrompts p;
        p->expectMessage("パスのエラーです", Prompts::vbOK, Prompts::vbCritical);
        PluginCommands::MnuQuillbyInfo_Click();
    }
    EXPECT_FALSE(Files::exists(page));
    EXPECT_EQ(shown, QStringList({page, page}));
}

TEST_F(PluginCommandsTest, PingsPassTheFeedAddressAndTitle) {
    {
        ScopedPrompts p;
        PluginCommands::MnuPING_Click();
    }
    IniFile::WriteIniString(Shell::state().RSSIniFile, "Setting", "RaravURL", "http://example.jp/diary/");
    IniFile::WriteIniString(Shell::state().RSSIniFile, "Setting", "Title", "ねこ日記");
    setResult(RARAV_PLUGIN_NOT_DONE);  // the library's own business: nothing shown
    {
        ScopedPrompts p;
        PluginCommands::MnuPING_Click();
    }
    const QString list = Shell::state().UserPath + "PINGList.csv";
    EXPECT_EQ(calls(), QStringList({"ping|" + list + "||日記", "ping|" + list + "|http://example.jp/diary/|ねこ日記"}));
}

// The memo tool is a script that writes each argument on a line of its own.
TEST_F(PluginCommandsTest, MemoToolGetsTheUserListUserAndPassword) {
    Shell::SharedState& s = Shell::state();
    {
        ScopedPrompts p;
        p->expectMessage("Zettik.exeが存在しません。", Prompts::vbOK, Prompts::vbCritical);
        PluginCommands::mnuQuillbyMemo_Click();
    }
    s.Path_Zettik = t.path() + "memo tool/";
    const QString args = t.file("memo tool/args.txt");
    const QString script = t.write("memo tool/Zettik", QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"%1.tmp\"\n"
                                                                      "mv \"%1.tmp\" \"%1\"\n")
                                                           .arg(args)
                                                           .toUtf8());
    QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner);
    s.IsZettik = true;
    const QString list = UserList::fileIn(s.MyPath);
    ASSERT_TRUE(UserList::addId(list, "山田 花子"));
    ASSERT_TRUE(UserList::setPassword(list, "山田 花子", "pa ss\"word"));

    struct Case {
        const char* user;
        QStringList expected;
    };
    const Case cases[] = {
        {"山田 花子", {list, "山田 花子", "pa ss\"word"}},
        {"", {list, "", ""}},  // single user
    };
    for (const Case& c : cases) {
        s.UserID = c.user;
        QFile::remove(args);
        {
            ScopedPrompts p;
            PluginCommands::mnuQuillbyMemo_Click();
        }
        for (int i = 0; i < 500 && !QFile::exists(args); ++i) QThread::msleep(10);
        EXPECT_EQ(QString::fromUtf8(t.read("memo tool/args.txt")).split('\n'), c.expected + QStringList{""});
    }
}

}  // namespace
