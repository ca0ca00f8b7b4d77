#include "platform/database.h"
#include "platform/files.h"
#include "platform/runtime_error.h"
#include "publish/parts_registry.h"
#include "publish/site_save.h"
#include "publish/site_save_ui.h"
#include "publish/upload_list_reader.h"
#include "core/rarav_ini.h"
#include "tests/site/site_fixture.h"
#include "tests/support/folder_snapshot.h"
#include "tests/support/full_disk.h"
#include "tests/support/hostile_names.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/scripted_prompts.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <chrono>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(SiteSaveName, HtmExtensionAddedOnlyWhenMissing) {
    struct Case { const char* name; const char* saved; } cases[] = {
        {"index", "index.htm"}, {"a.html", "a.html"}, {"a.htm", "a.htm"}, {"A.HTM", "A.HTM"}, {"a.txt", "a.txt.htm"}};
    for (const Case& c : cases) EXPECT_EQ(SiteSave::htmlFileName(QLatin1String(c.name)), QLatin1String(c.saved));
}

// The shell's state over the fixture's folders: Save HTML reads everything
// from there.
class SiteSave_ : public SiteFixture {
protected:
    Shell::SharedState saved;
    void SetUp() override {
        SiteFixture::SetUp();
        saved = Shell::state();
        Shell::SharedState& s = Shell::state();
        s.DataPath = ctx.dataPath;
        s.UserPath = ctx.userPath;
        s.MyPath = ctx.myPath;
        s.CustIniFile = ctx.custIni;
        s.FrameIniFile = ctx.frameIni;
        s.RSSIniFile = ctx.rssIni;
        s.HaloScanIniFile = ctx.haloScanIni;
        s.RaravIniFile = ctx.userPath + QStringLiteral("rarav.ini");
        s.FilePath = site;
        s.FileName = QStringLiteral("index");
        s.Today = QStringLiteral("2005/03/31");
        s.EnterDay = QStringLiteral("2005/03/30");
        design(QStringLiteral("[DayList]\nUse=1\nAddTitle=1\n"));
        entry("2005/03/30", 1, "公開");
        entry("2005/03/29", 1, "非公開", "晴", "日記", 1);
        sql(QStringLiteral("DELETE FROM FileDB;"
                           "INSERT INTO FileDB (FileName, Day) VALUES ('march.png', '2005/03/30');"
                           "INSERT INTO FileDB (FileName, Day) VALUES ('jan.png', '2005/01/02');"
                           "INSERT INTO FileDB (FileName, Day) VALUES ('style.css', 'ALL');"
                           "INSERT INTO FileDB (FileName, Day) VALUES ('gone.png', '2005/03/01');"));
        for (const char* f : {"march.png", "jan.png", "style.css"})
            tmp.write(QStringLiteral("data/RaravParts/") + QLatin1String(f), QByteArray("new ") + f);
    }
    // What a Save HTML that fails tells the user; empty when it succeeds.
    static QString failureOfSave() {
        try {
            SiteSave::SaveHTMLFiles(Shell::state());
        } catch (const RuntimeError& e) {
            return e.description;
        }
        return QString();
    }
    void TearDown() override { Shell::state() = saved; }
};

// Days another client stored that name no day of the month stopped the
// whole save; they are left off the pages and named in one message, and
// their entries stay in the diary. A day of one digit joins its day. A day
// whose month is in another form, or with a blank around it, was on no page
// and went unsaid; it is named with the month it reads as, its blank spelled
// out so that it is not taken for a day the pages show. A day that reads as
// no month at all was on no page and named by no message; it is named in a
// message of its own. A day stored as bytes is marked as such.
TEST_F(SiteSave_, DaysThatNameNoDayAreLeftOffAndNamed) {
    for (const char* day : {"2005/03/00", "2005/03/32", "2005/03/ab", "2005/03/7 ", " 2005/03/06", "2005/3/4",
                            "２００５/03/05", "2005/4/1", "0000/03/04", "2005/13/04", "2005/00/04", "2005/0\u03013/04"})
        entry(day, 1, "迷子");
    for (const char* day : {"2005/03/33", "2005/3/8", "2005/13/05"}) entry(day, 1, "迷子", "晴", "日記", 1);  // private: not on the site
    entry("2005/03/4", 1, "一桁");
    sql(QStringLiteral("INSERT INTO Contents (Day, Number, Title, Private) VALUES ('20' || char(0) || '05/03/04', 1, '迷子', 0), "
                       "(CAST('2005/03/30' AS BLOB), 2, '迷子', 0), (CAST('2005/13/06' AS BLOB), 1, '迷子', 0), "
                       "(X'FF2F', 1, '迷子', 0)"));
    {
        ScopedPrompts prompts;
        prompts->expectMessage("日記のデータはそのままです。\r\n2005/03/00\r\n2005/03/32\r\n2005/03/7[U+0020]\r\n2005/03/ab"
                               "\r\n[U+0020]2005/03/06\r\n2005/3/4\r\n２００５/03/05\r\n2005/03/30（バイト列で保存）",
                               Prompts::vbOK, Prompts::vbExclamation);
        prompts->expectMessage("どの月の日としても読めないため、その日の日記はどのページにも載りません。日記のデータはそのままです。"
                               "\r\n0000/03/04\r\n20[U+0000]05/03/04\r\n2005/00/04\r\n2005/0[U+0301]3/04\r\n2005/13/04"
                               "\r\n2005/13/06（バイト列で保存）\r\nX'FF2F'（バイト列で保存）",
                               Prompts::vbOK, Prompts::vbExclamation);
        SiteSave::SaveHTMLFiles(Shell::state());
    }
    const QString page = linesOf(site + QStringLiteral("index.htm")).join(QLatin1Char('\n'));
    EXPECT_TRUE(page.contains(QStringLiteral("一桁")));
    EXPECT_TRUE(page.contains(QStringLiteral("公開")));
    EXPECT_FALSE(page.contains(QStringLiteral("迷子")));
    EXPECT_EQ(Database(ctx.databasePath).scalar(QStringLiteral("SELECT COUNT(*) FROM Contents WHERE Title = '迷子'")).toInt(), 19);
}

// The look for the days the pages leave off is a note on a save already
// made: failing (here on a row another client made unreadable), it told
// the saved pages failed, and Save As forgot the name rarav.ini now held.
TEST_F(SiteSave_, AFailedLookForDaysLeftOffLeavesTheSaveDone) {
    sql(QStringLiteral("ALTER TABLE Contents RENAME TO Kept; "
                       "CREATE VIEW Contents AS SELECT Day, Number, Title, Contents, Extend, Excerpt, Weather, Genre, "
                       "PublishTime, CASE WHEN Day = '2005/13/01' THEN json('{') ELSE Private END AS Private, TrackBack, "
                       "ImportMark FROM Kept; "
                       "INSERT INTO Kept (Day, Number, Title) VALUES ('2005/13/01', 1, '迷子');"));
    ScopedPrompts prompts;
    SiteSave::SaveHTMLFiles(Shell::state());
    EXPECT_TRUE(linesOf(site + QStringLiteral("index.htm")).join(QLatin1Char('\n')).contains(QStringLiteral("公開")));

    prompts->expectSaveFile(site + QStringLiteral("other.htm"));
    EXPECT_TRUE(SiteSave::MnuSaveHTMLAS_Click(Shell::state()));
    EXPECT_EQ(Shell::state().FileName, QStringLiteral("other.htm"));
    EXPECT_EQ(RaravIni::read(Shell::state().RaravIniFile, RaravIni::SaveFileName), QStringLiteral("other.htm"));
}

TEST_F(SiteSave_, WritesTheSiteListAndPartsWithoutReplacingAny) {
    SiteSave::SaveHTMLFiles(Shell::state());
    EXPECT_EQ(Shell::state().FileName, QStringLiteral("index.htm"));
    const QString page = linesOf(site + QStringLiteral("index.htm")).join(QLatin1Char('\n'));
    EXPECT_TRUE(page.contains(QStringLiteral("公開")));
    EXPECT_FALSE(page.contains(QStringLiteral("非公開")));
    EXPECT_EQ(linesOf(ctx.userPath + QStringLiteral("upload.tmp")), QStringList{tmp.path() + QStringLiteral("site,index.htm")});
    for (const char* f : {"march.png", "jan.png", "style.css"})
        EXPECT_EQ(tmp.read(QStringLiteral("site/RaravParts/") + QLatin1String(f)), QByteArray("new ") + f) << f;
    EXPECT_FALSE(Files::exists(site + QStringLiteral("RaravParts/gone.png")));
    EXPECT_EQ(RaravIni::read(Shell::state().RaravIniFile, RaravIni::SaveFileName), QStringLiteral("index.htm"));
    EXPECT_EQ(RaravIni::read(Shell::state().RaravIniFile, RaravIni::SaveFilePath), site);

    // A copy in the site folder is the user's: edited there by hand, or
    // emptied, it stays whatever the registered file holds now.
    tmp.write(QStringLiteral("data/RaravParts/march.png"), "changed");
    tmp.write(QStringLiteral("site/RaravParts/style.css"), "");
    tmp.write(QStringLiteral("site/RaravParts/jan.png"), "edited by hand 〜¥−🍣");
    SiteSave::SaveHTMLFiles(Shell::state());
    EXPECT_EQ(tmp.read(QStringLiteral("site/RaravParts/march.png")), QByteArray("new march.png"));
    EXPECT_EQ(tmp.read(QStringLiteral("site/RaravParts/style.css")), QByteArray());
    EXPECT_EQ(tmp.read(QStringLiteral("site/RaravParts/jan.png")), QByteArray("edited by hand 〜¥−🍣"));

    // Registered again, with new content: that is the user's word, and the
    // site's copy takes it at once.
    ScopedPrompts prompts;
    prompts->expectMessage("すでに登録済みのファイルです。\r\n上書きしますか？", Prompts::vbYes, Prompts::vbYesNo);
    Publish::ResistFile(tmp.write(QStringLiteral("pictures/jan.png"), "registered again"), QStringLiteral("2005/01/02"), 0);
    EXPECT_EQ(tmp.read(QStringLiteral("site/RaravParts/jan.png")), QByteArray("registered again"));
    SiteSave::SaveHTMLFiles(Shell::state());
    EXPECT_EQ(tmp.read(QStringLiteral("site/RaravParts/jan.png")), QByteArray("registered again"));

    // Its registration removed with its file, and a new picture registered
    // under the same name: the site's copy of the former one is not shown
    // in its place.
    prompts->expectMessage("このファイルは他の日付等で使用されていません。\r\n削除しますか？", Prompts::vbYes,
                           Prompts::vbYesNo);
    Publish::removePartRegistration({QStringLiteral("2005/01/02"), 0, QStringLiteral("jan.png")});
    Publish::ResistFile(tmp.write(QStringLiteral("pictures/jan.png"), "another picture"), QStringLiteral("2005/03/30"), 1);
    SiteSave::SaveHTMLFiles(Shell::state());
    EXPECT_EQ(tmp.read(QStringLiteral("site/RaravParts/jan.png")), QByteArray("another picture"));
}

// Writes that find no room: the save fails with a message naming the file,
// and the settings, the page, the list and the parts stay as they were.
TEST_F(SiteSave_, FullDiskFailsAndKeepsEveryOldFile) {
    SiteSave::SaveHTMLFiles(Shell::state());
    tmp.write(QStringLiteral("data/RaravParts/march.png"), "changed");
    QFile::remove(site + QStringLiteral("RaravParts/march.png"));
    entry("2005/03/31", 1, "新しい日記");
    Shell::state().FileName = QStringLiteral("index");
    const QStringList files = {QStringLiteral("user/rarav.ini"), QStringLiteral("site/index.htm"),
                               QStringLiteral("site/RaravParts/march.png")};
    const QByteArray oldList = tmp.read(QStringLiteral("user/upload.tmp"));
    QList<QByteArray> before;
    for (const QString& f : files) before << tmp.read(f);
    const bool failed = onFullDisk([] {
        try {
            SiteSave::SaveHTMLFiles(Shell::state());
            return false;
        } catch (const RuntimeError& e) {
            return e.description.contains(QLatin1Char('/'));
        }
    });
    EXPECT_TRUE(failed);
    for (qsizetype i = 0; i < files.size(); ++i) EXPECT_EQ(tmp.read(files[i]), before[i]) << files[i].toStdString();
    // The generator drops the old list before it starts; it is never left cut short.
    EXPECT_TRUE(!Files::exists(ctx.userPath + QStringLiteral("upload.tmp")) || tmp.read(QStringLiteral("user/upload.tmp")) == oldList);
    // Once there is room again, the copy that could not be made is made.
    SiteSave::SaveHTMLFiles(Shell::state());
    EXPECT_EQ(tmp.read(QStringLiteral("site/RaravParts/march.png")), QByteArray("changed"));
}

// A part that cannot be copied into the site is told with its path and why,
// in the program's words: a folder this account may not write is told apart
// from a full disk, and the system's English ("Permission denied") is not
// shown.
TEST_F(SiteSave_, APartThatCannotBeCopiedSaysWhyInTheProgramsWords) {
    SiteSave::SaveHTMLFiles(Shell::state());
    ASSERT_TRUE(QFile::remove(site + QStringLiteral("RaravParts/march.png")));
    QString description;
    {
        const ReadOnlyFolder readOnly(site + QStringLiteral("RaravParts"));
        description = failureOfSave();
    }
    EXPECT_EQ(description, QStringLiteral("書き込みできません。(%1)\r\n(%2)")
                               .arg(site + QStringLiteral("RaravParts/march.png"),
                                    QStringLiteral("ファイルまたはそのフォルダーを読み書きする権限がありません。"
                                                   "読み書きできるようにしてから、もう一度実行してください。")));
    EXPECT_FALSE(holdsSystemsWords(description)) << description.toStdString();
    EXPECT_FALSE(Files::exists(site + QStringLiteral("RaravParts/march.png")));
}

// The page's name and folder that the settings file cannot take are told
// with why, not the settings file's name alone.
TEST_F(SiteSave_, ASettingsFileThatCannotBeWrittenSaysWhy) {
    const QString ini = Shell::state().RaravIniFile;
    QFile::remove(ini);
    ASSERT_TRUE(QDir().mkpath(ini));  // a folder in the file's place
    const QString description = failureOfSave();
    EXPECT_EQ(description, QStringLiteral("書き込みできません。(%1)\r\n(同じ名前のフォルダーがあります。)").arg(ini));
}

// A parts folder that cannot be made in the site is told with why: a file
// standing in its place is not a path that is missing.
TEST_F(SiteSave_, APartsFolderThatCannotBeMadeSaysWhy) {
    const QString parts = site + QStringLiteral("RaravParts");
    ASSERT_TRUE(QDir(parts).removeRecursively());
    tmp.write(QStringLiteral("site/RaravParts"), "a file");
    const QString description = failureOfSave();
    EXPECT_EQ(description, QStringLiteral("パスが見つかりません。(%1)\r\n(同じ名前のファイルがあります。)").arg(parts));
    EXPECT_EQ(tmp.read(QStringLiteral("site/RaravParts")), QByteArray("a file"));
}

// A site folder whose path CP932 cannot hold is saved, listed and remembered
// under its real path.
TEST_F(SiteSave_, SiteFolderWithAnAccentedName) {
    const QString cafe = tmp.file(QStringLiteral("café/"));
    ASSERT_TRUE(Files::makeFolder(cafe));
    Shell::state().FilePath = cafe;
    SiteSave::SaveHTMLFiles(Shell::state());
    EXPECT_TRUE(Files::exists(cafe + QStringLiteral("index.htm")));
    EXPECT_TRUE(Files::exists(cafe + QStringLiteral("RaravParts/style.css")));
    EXPECT_TRUE(tmp.read(QStringLiteral("user/upload.tmp")).startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(linesOf(ctx.userPath + QStringLiteral("upload.tmp")), QStringList{tmp.path() + QStringLiteral("café,index.htm")});
    EXPECT_EQ(RaravIni::read(Shell::state().RaravIniFile, RaravIni::SaveFilePath), cafe);
}

// The parts are looked up while the page is made, yet a list of parts that
// cannot be read fails the save only after the pages, as copying them did.
TEST_F(SiteSave_, UnreadablePartsFailAfterThePages) {
    sql(QStringLiteral("DROP TABLE FileDB;"));
    try {
        SiteSave::SaveHTMLFiles(Shell::state());
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number, ErrorNumber::DatabaseError);
    }
    EXPECT_TRUE(linesOf(site + QStringLiteral("index.htm")).join(QLatin1Char('\n')).contains(QStringLiteral("公開")));
    EXPECT_TRUE(Files::exists(ctx.userPath + QStringLiteral("upload.tmp")));
    EXPECT_FALSE(Files::exists(Shell::state().RaravIniFile));
}

// A registered part that another program made a FIFO is refused at once:
// opened to be copied, it held Save HTML until something wrote to it, and
// then went up as an empty part. The helper stands in for that writer, and
// comes only to a save still running long after it should have ended, so
// that a hang fails the test instead of stopping it.
TEST_F(SiteSave_, APartThatIsAFifoIsRefusedWithoutWaiting) {
    const QString fifo = ctx.dataPath + QStringLiteral("RaravParts/march.png");
    ASSERT_TRUE(QFile::remove(fifo));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    std::atomic<bool> saved{false}, waitedFor{false};
    std::thread writer([&] {
        for (int i = 0; i < 1500 && !saved; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // A reader waiting in its open is let go on.
        while (!saved) {
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                waitedFor = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    bool refused = false;
    try {
        SiteSave::SaveHTMLFiles(Shell::state());
    } catch (const RuntimeError&) {
        refused = true;
    }
    saved = true;
    writer.join();
    EXPECT_FALSE(waitedFor);
    EXPECT_TRUE(refused);
    EXPECT_FALSE(Files::exists(site + QStringLiteral("RaravParts/march.png")));
    EXPECT_FALSE(Files::exists(Shell::state().RaravIniFile));
    EXPECT_TRUE(linesOf(site + QStringLiteral("index.htm")).join(QLatin1Char('\n')).contains(QStringLiteral("公開")));
}

TEST_F(SiteSave_, FailureLeavesTheSettingsAlone) {
    Shell::state().FilePath = tmp.file(QStringLiteral("missing/"));
    EXPECT_THROW(SiteSave::SaveHTMLFiles(Shell::state()), RuntimeError);
    EXPECT_FALSE(Files::exists(Shell::state().RaravIniFile));
}

// A relative site folder (from a plug-in or a settings file edited by hand)
// would be found under the folder the program was started from.
TEST_F(SiteSave_, ARelativeSiteFolderIsRefusedBeforeWriting) {
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(tmp.path()));
    for (const char* folder : {"site/", "./out/", ""}) {
        SCOPED_TRACE(folder);
        Shell::state().FilePath = QString::fromUtf8(folder);
        try {
            SiteSave::SaveHTMLFiles(Shell::state());
            ADD_FAILURE() << "no error";
        } catch (const RuntimeError& e) {
            EXPECT_TRUE(e.description.contains(QStringLiteral("相対パス"))) << e.description.toStdString();
        }
    }
    QDir::setCurrent(before);
    EXPECT_FALSE(Files::exists(site + QStringLiteral("index.htm")));
    EXPECT_FALSE(Files::exists(tmp.file(QStringLiteral("index.htm"))));
    EXPECT_FALSE(Files::exists(tmp.file(QStringLiteral("out"))));
    EXPECT_FALSE(Files::exists(Shell::state().RaravIniFile));
}

// A top page that a settings file edited by hand names by a path would be
// written outside the site folder: Save HTML refuses it before writing any
// file, and Save As still chooses a name.
TEST_F(SiteSave_, ATopPageNamedByAPathInTheSettingsIsRefused) {
    Files::makeFolder(site + QStringLiteral("sub"));
    for (const char* name : {"../outside.htm", "sub/index.htm"}) {
        SCOPED_TRACE(name);
        Shell::state().FileName = QString::fromUtf8(name);
        try {
            SiteSave::SaveHTMLFiles(Shell::state());
            ADD_FAILURE() << "saved";
        } catch (const RuntimeError& e) {
            EXPECT_TRUE(e.description.contains(QString::fromUtf8(name))) << e.description.toStdString();
        }
        EXPECT_FALSE(Files::exists(tmp.file(QStringLiteral("outside.htm"))));
        EXPECT_FALSE(Files::exists(site + QStringLiteral("sub/index.htm")));
        EXPECT_FALSE(Files::exists(Shell::state().RaravIniFile));
        EXPECT_FALSE(Files::exists(ctx.userPath + QStringLiteral("upload.tmp")));
    }
}

TEST_F(SiteSave_, SaveAsChoosesTheTargetOrChangesNothing) {
    Files::makeFolder(tmp.file(QStringLiteral("other")));
    {
        ScopedPrompts p;
        p->expectSaveFile(QString(), QStringLiteral("日記の書き出し..."));
        EXPECT_FALSE(SiteSaveUi::MnuSaveHTMLAS_Click());
    }
    EXPECT_EQ(Shell::state().FilePath, site);
    EXPECT_EQ(Shell::state().FileName, QStringLiteral("index"));
    {
        // A top page the server would receive as "caf?.htm" is refused where
        // it is named; a folder outside CP932 stays on this machine and is fine.
        ScopedPrompts p;
        p->expectSaveFile(tmp.file(QStringLiteral("other/café.htm")), QStringLiteral("日記の書き出し..."))
            .expectMessage(QStringLiteral("「café.htm」はサーバーに送れない文字（é）を含んでいます。"));
        EXPECT_FALSE(SiteSaveUi::MnuSaveHTMLAS_Click());
    }
    EXPECT_EQ(Shell::state().FileName, QStringLiteral("index"));
    {
        ScopedPrompts p;
        p->expectSaveFile(tmp.file(QStringLiteral("other/diary")), QStringLiteral("日記の書き出し..."));
        EXPECT_TRUE(SiteSaveUi::MnuSaveHTMLAS_Click());
    }
    EXPECT_EQ(Shell::state().FilePath, tmp.file(QStringLiteral("other/")));
    EXPECT_EQ(Shell::state().FileName, QStringLiteral("diary.htm"));
    EXPECT_TRUE(Files::exists(tmp.file(QStringLiteral("other/diary.htm"))));
    EXPECT_TRUE(Files::exists(tmp.file(QStringLiteral("other/RaravParts/style.css"))));
}

// The preview holds private entries at the day's anchor, and a preview that
// cannot be written is passed over quietly.
TEST_F(SiteSave_, PreviewIncludesPrivateEntriesAndIgnoresFailures) {
    SiteSaveUi::SaveTmpFile();
    const QString page = linesOf(ctx.dataPath + QStringLiteral("Preview/tmp.htm")).join(QLatin1Char('\n'));
    EXPECT_TRUE(page.contains(QStringLiteral("非公開")));
    EXPECT_TRUE(page.contains(QStringLiteral("<A Name=\"2005/03/30\"></A>")));
    EXPECT_FALSE(Files::exists(ctx.userPath + QStringLiteral("upload.tmp")));
    Shell::state().DataPath = tmp.file(QStringLiteral("missing/"));
    EXPECT_NO_THROW(SiteSaveUi::SaveTmpFile());
}

// With the site saved into the data folder and one page a day, the preview
// (private entries included) writes the same day-page names as the site, so
// it writes them in a folder of its own: no file of the upload list holds a
// private entry afterwards, and the preview still finds the pictures.
TEST_F(SiteSave_, ThePreviewNeverWritesIntoTheSiteItUploads) {
    frame(QStringLiteral("[Divide]\nRaravDivide=1\nRaravTerm=1\nRaravOnTop=0\nUseFileName2Day=1\n"));
    entry("2005/03/30", 2, "内緒の話", "晴", "日記", 1);
    Shell::state().FilePath = ctx.dataPath;
    SiteSave::SaveHTMLFiles(Shell::state());
    SiteSaveUi::SaveTmpFile();

    const QList<Publish::UploadLine> listed = Publish::readUploadList(ctx.userPath + QStringLiteral("upload.tmp"));
    QStringList names;
    for (const Publish::UploadLine& l : listed) {
        names << l.name;
        const QString text = linesOf(l.localPath()).join(QLatin1Char('\n'));
        EXPECT_TRUE(text.contains(QStringLiteral("公開"))) << l.name.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("内緒の話"))) << l.name.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("非公開"))) << l.name.toStdString();
    }
    EXPECT_EQ(names, (QStringList{"index.htm", "2005_03_30.htm"}));

    const QString preview = ctx.dataPath + QStringLiteral("Preview/");
    EXPECT_TRUE(linesOf(preview + QStringLiteral("2005_03_30.htm")).join(QLatin1Char('\n')).contains(QStringLiteral("内緒の話")));
    EXPECT_TRUE(linesOf(preview + QStringLiteral("tmp.htm")).join(QLatin1Char('\n')).contains(QStringLiteral("非公開")));
    EXPECT_EQ(tmp.read(QStringLiteral("data/Preview/RaravParts/march.png")), QByteArray("new march.png"));

    // Nor can the site be saved where the preview is written.
    Shell::state().FilePath = preview;
    EXPECT_THROW(SiteSave::SaveHTMLFiles(Shell::state()), RuntimeError);
    EXPECT_FALSE(Files::exists(preview + QStringLiteral("index.htm")));
}

// A refused Save As is not remembered: the next Save HTML goes where the
// site was saved before.
TEST_F(SiteSave_, ARefusedSaveAsKeepsThePreviousTarget) {
    const QString preview = ctx.dataPath + QStringLiteral("Preview/");
    ASSERT_TRUE(Files::makeFolder(preview));
    {
        ScopedPrompts p;
        p->expectSaveFile(preview + QStringLiteral("index.htm"), QStringLiteral("日記の書き出し..."));
        EXPECT_THROW(SiteSaveUi::MnuSaveHTMLAS_Click(), RuntimeError);
    }
    EXPECT_EQ(Shell::state().FilePath, site);
    EXPECT_EQ(Shell::state().FileName, QStringLiteral("index"));
    EXPECT_NO_THROW(SiteSaveUi::SaveHTMLFiles());
    EXPECT_TRUE(Files::exists(site + QStringLiteral("index.htm")));
    EXPECT_FALSE(Files::exists(preview + QStringLiteral("index.htm")));
}

// A page that is a symbolic link is saved through it: the link stays and
// its target holds the new page.
TEST_F(SiteSave_, APageThatIsASymbolicLinkIsWrittenThroughIt) {
    ASSERT_TRUE(Files::makeFolder(tmp.file(QStringLiteral("elsewhere 〜¥−🍣"))));
    tmp.write(QStringLiteral("elsewhere 〜¥−🍣/index.htm"), "old page");
    ASSERT_TRUE(QFile::link(QStringLiteral("../elsewhere 〜¥−🍣/index.htm"), site + QStringLiteral("index.htm")));
    SiteSave::SaveHTMLFiles(Shell::state());
    EXPECT_EQ(QFileInfo(site + QStringLiteral("index.htm")).symLinkTarget(),
              tmp.file(QStringLiteral("elsewhere 〜¥−🍣/index.htm")));
    EXPECT_TRUE(linesOf(tmp.file(QStringLiteral("elsewhere 〜¥−🍣/index.htm"))).join(QLatin1Char('\n')).contains(QStringLiteral("公開")));
    EXPECT_TRUE(QDir(tmp.file(QStringLiteral("elsewhere 〜¥−🍣"))).entryList(QDir::Files) == QStringList{"index.htm"});
}

// A run killed while writing a page leaves its temporary file; the next save
// removes it and nothing else.
TEST_F(SiteSave_, ATemporaryPageLeftByAKilledRunIsRemoved) {
    tmp.write(QStringLiteral("site/index.htm.~rarav~0k3x9q1"), "half a page");
    tmp.write(QStringLiteral("site/index_RSS200.xml.~rarav~00000a1"), "<rss");
    tmp.write(QStringLiteral("site/notes.txt.~1"), "the user's");
    tmp.write(QStringLiteral("site/index.htm~"), "an editor's backup");
    SiteSave::SaveHTMLFiles(Shell::state());
    EXPECT_EQ(QDir(site).entryList(QDir::Files), (QStringList{"index.htm", "index.htm~", "notes.txt.~1"}));
}

// The same for a parts file's copy a killed save was making, beside its
// place or beside the file a link there leads to (one the copy makes): the
// next save that copies the file clears it.
TEST_F(SiteSave_, ATemporaryPartLeftByAKilledSaveIsRemoved) {
    TempFolder elsewhere;
    ASSERT_TRUE(QDir().mkpath(site + QStringLiteral("RaravParts")));
    ASSERT_TRUE(QFile::link(elsewhere.file(QStringLiteral("mine.css")), site + QStringLiteral("RaravParts/style.css")));
    const QStringList left{tmp.write(QStringLiteral("site/RaravParts/march.png.~rarav~k1ll3d0"), "half"),
                           elsewhere.write(QStringLiteral("mine.css.~rarav~k1ll3d0"), "half")};
    tmp.write(QStringLiteral("site/RaravParts/march.png notes.~1"), "the user's");
    SiteSave::SaveHTMLFiles(Shell::state());
    for (const QString& path : left) EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
    EXPECT_EQ(elsewhere.read(QStringLiteral("mine.css")), QByteArray("new style.css"));
    EXPECT_EQ(tmp.read(QStringLiteral("site/RaravParts/march.png")), QByteArray("new march.png"));
    EXPECT_EQ(tmp.read(QStringLiteral("site/RaravParts/march.png notes.~1")), QByteArray("the user's"));
}

// Every hostile name as the top page: from rarav.ini (edited by hand, or kept
// by an earlier build) Save HTML refuses it, naming what is wrong, before any
// file is written; chosen in Save As it is refused in the dialog and the
// target stays. A name kept whole is saved inside the site folder and listed.
TEST_F(SiteSave_, HostileTopPageNamesAreRefusedBeforeAnyFileIsWritten) {
    Files::makeFolder(tmp.file(QStringLiteral("other")));
    const QString ini = Shell::state().RaravIniFile;
    for (const HostileName& h : hostileNames()) {
        SCOPED_TRACE(h.name.toStdString());
        Shell::state().FilePath = site;
        Shell::state().FileName = h.name;
        if (!h.kept()) {
            const auto before = folderSnapshot(tmp.path());
            try {
                SiteSave::SaveHTMLFiles(Shell::state());
                ADD_FAILURE() << "saved";
            } catch (const RuntimeError& e) {
                expectRefusalNames(h, e.description);
            }
            EXPECT_EQ(folderSnapshot(tmp.path()), before);
            ScopedPrompts p;
            p->expectSaveFile(tmp.file(QStringLiteral("other/")) + h.name, QStringLiteral("日記の書き出し..."))
                .expectMessage(h.named.first(), Prompts::vbOK, Prompts::vbExclamation);
            Shell::state().FileName = QStringLiteral("index");
            EXPECT_FALSE(SiteSaveUi::MnuSaveHTMLAS_Click());
            expectRefusalNames(h, p->shown.last());
            EXPECT_EQ(Shell::state().FilePath, site);
            EXPECT_EQ(Shell::state().FileName, QStringLiteral("index"));
            EXPECT_EQ(folderSnapshot(tmp.path()), before);
            continue;
        }
        SiteSave::SaveHTMLFiles(Shell::state());
        const QString saved = SiteSave::htmlFileName(h.name);
        EXPECT_TRUE(Files::exists(site + saved));
        EXPECT_EQ(Publish::readUploadList(ctx.userPath + QStringLiteral("upload.tmp")).first().name, saved);
        EXPECT_EQ(RaravIni::read(ini, RaravIni::SaveFileName), saved);
    }
}

// A Save As whose save fails (a folder that cannot be written) is not
// remembered, and a site folder holding a pasted line break is refused in the
// dialog before a page is written: rarav.ini could not keep it, and every
// later Save HTML failed blaming rarav.ini.
TEST_F(SiteSave_, AFailedOrRefusedSaveAsLeavesTheTargetAsItWas) {
    tmp.write(QStringLiteral("notAFolder"), "a file where the site folder would be");
    {
        ScopedPrompts p;
        p->expectSaveFile(tmp.file(QStringLiteral("notAFolder/diary.htm")), QStringLiteral("日記の書き出し..."));
        EXPECT_THROW(SiteSaveUi::MnuSaveHTMLAS_Click(), RuntimeError);
    }
    EXPECT_EQ(Shell::state().FilePath, site);
    EXPECT_EQ(Shell::state().FileName, QStringLiteral("index"));
    Files::makeFolder(tmp.file(QStringLiteral("pa\r\nste")));
    const auto before = folderSnapshot(tmp.path());
    {
        ScopedPrompts p;
        p->expectSaveFile(tmp.file(QStringLiteral("pa\r\nste/diary.htm")), QStringLiteral("日記の書き出し..."))
            .expectMessage(QStringLiteral("制御文字"), Prompts::vbOK, Prompts::vbExclamation);
        EXPECT_FALSE(SiteSaveUi::MnuSaveHTMLAS_Click());
    }
    EXPECT_EQ(folderSnapshot(tmp.path()), before);
    EXPECT_EQ(Shell::state().FilePath, site);
    SiteSaveUi::SaveHTMLFiles();
    EXPECT_TRUE(Files::exists(site + QStringLiteral("index.htm")));
    EXPECT_EQ(RaravIni::read(Shell::state().RaravIniFile, RaravIni::SaveFilePath), site);
    EXPECT_FALSE(Files::exists(tmp.file(QStringLiteral("pa\r\nste/diary.htm"))));
}
