// A rebuild of the diary that keeps it whole: through a link, with its
// permissions, beside other clients that write to it, when it fails or meets
// a newer layout, and after a killed run left its copies.
#include "platform/database.h"
#include "platform/files.h"
#include "core/database_upgrade.h"
#include "core/db_version.h"
#include "tests/core/database_fixtures.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/sqlite_shell.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace DbFixtures;

namespace {

// Progress that lets another client write once the rebuild has begun
// copying the diary's contents.
struct WritingMeanwhile : Recorder {
    std::function<void()> write;
    void log(const QString& line) override {
        Recorder::log(line);
        if (line == QStringLiteral("日記の内容のコピーを開始。")) write();
    }
};

// The rebuild of a diary another client changed meanwhile is refused as such.
void expectRefusedAsChanged(Recorder& progress, const DatabaseUpgrade::UpgradeFolders& paths) {
    try {
        DatabaseUpgrade::UpgradeDatabase(230, progress, paths);
        ADD_FAILURE() << "the rebuild replaced the changed diary";
    } catch (const RuntimeError& e) {
        EXPECT_TRUE(e.description.contains("他のプログラムがrarav.mdbを変更しました")) << e.description.toStdString();
    }
}

}  // namespace

// A rarav.mdb that is a symbolic link to a database kept elsewhere (a synced
// folder) stays a link: the rebuilt database replaces the file it points to.
TEST(UpgradeDatabase, ALinkedDatabaseIsRebuiltWhereTheLinkPoints) {
    Folders f;
    ASSERT_TRUE(Files::makeFolder(f.tmp.file("〜¥−🍣")));
    makeOldDatabase(f.tmp.file("〜¥−🍣/diary.mdb"), 210);
    ASSERT_TRUE(QFile::link("〜¥−🍣/diary.mdb", f.database()));
    Recorder progress;
    DatabaseUpgrade::UpgradeDatabase(210, progress, f.paths);
    EXPECT_TRUE(QFileInfo(f.database()).isSymLink());
    EXPECT_EQ(QFileInfo(f.database()).symLinkTarget(), f.tmp.file("〜¥−🍣/diary.mdb"));
    EXPECT_EQ(Shell::GetDBVersion(f.tmp.file("〜¥−🍣/diary.mdb")), Shell::kCurrentDBVersion);
    Database db(f.database(), Database::Mode::ReadOnly);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Contents").toInt(), 3);
    EXPECT_EQ(QDir(f.tmp.file("〜¥−🍣")).entryList(QDir::Files), QStringList{"diary.mdb"});
}

// A linked diary kept in a folder the user may not write to cannot be
// replaced: the rebuild says so with the reason in the program's words,
// never the system's English, and the file the link leads to stays.
TEST(UpgradeDatabase, ALinkedDatabaseThatCannotBeReplacedSaysWhy) {
    Folders f;
    ASSERT_TRUE(Files::makeFolder(f.tmp.file("〜¥−🍣 \"<&")));
    makeOldDatabase(f.tmp.file("〜¥−🍣 \"<&/diary.mdb"), 210);
    ASSERT_TRUE(QFile::link("〜¥−🍣 \"<&/diary.mdb", f.database()));
    const QByteArray before = bytesOf(f.tmp.file("〜¥−🍣 \"<&/diary.mdb"));
    Recorder progress;
    try {
        const ReadOnlyFolder kept(f.tmp.file("〜¥−🍣 \"<&"));
        DatabaseUpgrade::UpgradeDatabase(210, progress, f.paths);
        ADD_FAILURE() << "replaced in a read-only folder";
    } catch (const RuntimeError& e) {
        EXPECT_TRUE(e.description.contains(
            "new.mdbをrarav.mdbに置き換えられません: ファイルまたはそのフォルダーを読み書きする権限がありません。"))
            << e.description.toStdString();
        EXPECT_FALSE(holdsSystemsWords(e.description)) << e.description.toStdString();
    }
    EXPECT_EQ(bytesOf(f.tmp.file("〜¥−🍣 \"<&/diary.mdb")), before);
    EXPECT_TRUE(QFileInfo(f.database()).isSymLink());
}

// A diary its owner keeps from other accounts of the machine stays so: the
// rebuilt file has the permissions of the one it replaces.
TEST(UpgradeDatabase, TheRebuiltDatabaseKeepsThePermissionsOfTheOldOne) {
    Folders f;
    makeOldDatabase(f.database(), 230);
    const QByteArray path = QFile::encodeName(f.database());
    for (const mode_t mode : {mode_t(0600), mode_t(0660)}) {
        ASSERT_EQ(::chmod(path.constData(), mode), 0);
        Recorder progress;
        DatabaseUpgrade::UpgradeDatabase(230, progress, f.paths);
        struct stat st;
        ASSERT_EQ(::stat(path.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
    }
}

// The working copies hold the whole diary while the rebuild runs, and after
// a kill until the next start: a diary kept from other accounts is kept so
// in them too, whatever the umask, copied by its bytes or through SQLite.
TEST(UpgradeDatabase, TheWorkingCopiesAreKeptFromOtherAccountsAsTheDiaryIs) {
    for (const char* journal : {"DELETE", "WAL"}) {
        SCOPED_TRACE(journal);
        Folders f;
        makeOldDatabase(f.database(), 230);
        Database(f.database()).scalar(QStringLiteral("PRAGMA journal_mode = %1").arg(QLatin1String(journal)));
        ASSERT_EQ(::chmod(QFile::encodeName(f.database()).constData(), 0600), 0);
        const mode_t mask = ::umask(022);
        WritingMeanwhile progress;
        QStringList seen;
        progress.write = [&] {
            for (const char* name : {"old.mdb", "new.mdb"}) {
                struct stat st;
                if (::stat(QFile::encodeName(f.paths.userPath + QLatin1String(name)).constData(), &st) == 0)
                    seen << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(st.st_mode & 07777, 0, 8);
            }
        };
        DatabaseUpgrade::UpgradeDatabase(230, progress, f.paths);
        ::umask(mask);
        EXPECT_EQ(seen, QStringList({"old.mdb 600", "new.mdb 600"}));
    }
}

// The sqlite3 shell turned the diary to a write-ahead log and added an entry
// while the program held its connection open: the entry waits in the log.
// The backup and the rebuild hold it, and the rebuilt file is whole to any
// client (the old log, left beside it, would be played into it).
TEST(UpgradeDatabase, EntriesAnotherClientLeftInAWriteAheadLogAreCarried) {
    Folders f;
    makeOldDatabase(f.database(), 230);
    const auto sqlite3 = sqliteShell;
    sqlite3(f.database(), "PRAGMA journal_mode=WAL;");
    EXPECT_EQ(Database(f.database()).scalar("SELECT count(*) FROM Contents").toInt(), 3);
    sqlite3(f.database(), "INSERT INTO Contents (Day, Number, Title, Contents) VALUES ('2024/03/10', 1, '〜¥−🍣', 'shell');");
    ASSERT_GT(QFileInfo(f.database() + "-wal").size(), 0);

    DatabaseUpgrade::BackupDatabase(f.paths.userPath);
    EXPECT_EQ(sqlite3(f.paths.userPath + "diarymdb.bak", "SELECT Title FROM Contents WHERE Contents = 'shell';"),
              QStringLiteral("〜¥−🍣"));
    Recorder progress;
    DatabaseUpgrade::UpgradeDatabase(230, progress, f.paths);
    EXPECT_EQ(sqlite3(f.database(), "PRAGMA quick_check;"), QStringLiteral("ok"));
    EXPECT_EQ(sqlite3(f.database(), "SELECT Title FROM Contents WHERE Contents = 'shell';"), QStringLiteral("〜¥−🍣"));
    Database db(f.database(), Database::Mode::ReadOnly);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Contents").toInt(), 4);
}

// What another client commits while the rebuild copies would go with the
// replaced file, though its writer was told it stood: the rebuild says so and
// leaves rarav.mdb, with the change, where it is. Whatever the journal mode,
// and through a log left beside the file.
TEST(UpgradeDatabase, AnEntryWrittenDuringTheRebuildIsKept) {
    for (const char* mode : {"DELETE", "WAL"}) {
        SCOPED_TRACE(mode);
        Folders f;
        makeOldDatabase(f.database(), 230);
        auto sqlite3 = [&](const QString& sql) { return sqliteShell(f.database(), sql); };
        sqlite3(QStringLiteral("PRAGMA journal_mode=%1;").arg(mode));
        WritingMeanwhile progress;
        progress.write = [&] {
            // A plug-in's own connection beside the program's, both kept open.
            Database program(f.database());
            Database plugin(f.database());
            plugin.exec("UPDATE Contents SET Title = '〜¥−🍣' WHERE Number = 1");
            sqlite3("INSERT INTO Contents (Day, Number, Title, Contents) VALUES ('2024/03/10', 1, 'late', 'shell');");
        };
        expectRefusedAsChanged(progress, f.paths);
        EXPECT_FALSE(progress.lines.contains("復元完了。"));
        EXPECT_FALSE(Files::exists(f.paths.userPath + "old.mdb"));
        EXPECT_FALSE(Files::exists(f.paths.userPath + "new.mdb"));
        EXPECT_EQ(sqlite3("PRAGMA quick_check;"), QStringLiteral("ok"));
        const auto changes = [&] {
            return sqlite3("SELECT count(*) FROM Contents WHERE Title = '〜¥−🍣';") + QLatin1Char('|') +
                   sqlite3("SELECT count(*) FROM Contents WHERE Title = 'late';");
        };
        EXPECT_EQ(changes(), QStringLiteral("2|1"));
        // Run again with no one writing, the rebuild carries the changes.
        Recorder again;
        DatabaseUpgrade::UpgradeDatabase(230, again, f.paths);
        EXPECT_EQ(sqlite3("PRAGMA quick_check;"), QStringLiteral("ok"));
        EXPECT_EQ(changes(), QStringLiteral("2|1"));
    }
}

// Another program (the sqlite3 shell) reads the diary's write-ahead log and
// closes it while the rebuild works, then commits. The rebuild's own reading
// of the file must not let go of the lock its watching connection holds on
// it: the shell, closing, would take itself for the diary's last reader, fold
// and remove the log, and commit into a new one the watch never sees, and
// the rebuilt file would replace the diary without the commit.
TEST(UpgradeDatabase, ACommitInALogAnotherProgramMadeAnewStopsTheReplacement) {
    Folders f;
    makeOldDatabase(f.database(), 230);
    auto sqlite3 = [&](const QString& sql) { return sqliteShell(f.database(), sql); };
    sqlite3("PRAGMA journal_mode=WAL;");
    WritingMeanwhile progress;
    progress.write = [&] {
        sqlite3("SELECT count(*) FROM Contents;");
        sqlite3("INSERT INTO Contents (Day, Number, Title, Contents) VALUES ('2024/03/10', 1, 'late', 'shell');");
    };
    expectRefusedAsChanged(progress, f.paths);
    EXPECT_EQ(sqlite3("PRAGMA quick_check;"), QStringLiteral("ok"));
    EXPECT_EQ(sqlite3("SELECT count(*) FROM Contents WHERE Title = 'late';"), QStringLiteral("1"));
}

// The sqlite3 shell began a transaction before the rebuild and commits after
// it: the rebuild cannot replace the file under it, and the entry stands.
TEST(UpgradeDatabase, AnOpenTransactionOfAnotherClientStopsTheReplacement) {
    Folders f;
    makeOldDatabase(f.database(), 230);
    QProcess shell;
    shell.start("sqlite3", {"-bail", f.database()});
    ASSERT_TRUE(shell.waitForStarted());
    shell.write("BEGIN IMMEDIATE;\n"
                "INSERT INTO Contents (Day, Number, Title, Contents) VALUES ('2024/03/10', 1, 'open', 'shell');\n"
                ".print held\n");
    while (!shell.readAllStandardOutput().contains("held")) ASSERT_TRUE(shell.waitForReadyRead(30000));
    const QByteArray before = bytesOf(f.database());

    Recorder progress;
    try {
        DatabaseUpgrade::UpgradeDatabase(230, progress, f.paths);
        ADD_FAILURE() << "the rebuild replaced a diary another client was writing";
    } catch (const RuntimeError& e) {
        EXPECT_TRUE(e.description.contains("他のプログラムがrarav.mdbを使っているため")) << e.description.toStdString();
    }
    EXPECT_EQ(bytesOf(f.database()), before);

    shell.write("COMMIT;\n.quit\n");
    shell.closeWriteChannel();
    ASSERT_TRUE(shell.waitForFinished(30000));
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    Database db(f.database(), Database::Mode::ReadOnly);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Contents WHERE Title = 'open'").toInt(), 1);
}

// A rebuild that fails at any step leaves rarav.mdb exactly as it was and no
// temporary file behind.
TEST(UpgradeDatabase, FailureLeavesTheDatabaseUntouched) {
    struct Case {
        const char* name;
        int version;  // the version the rebuild is told
        std::function<void(Folders&)> make;
        const char* says;
        const char* lastLine;
    };
    const QList<Case> cases = {
        {"not a database", 0, [](Folders& f) { f.tmp.write("rarav.mdb", QByteArray(4096, 'x')); },
         "日記の内容のコピーに失敗しました。", "日記の内容のコピーを開始。"},
        {"column its version promises is missing", 210,
         [](Folders& f) { makeOldDatabase(f.database(), 200); }, "日記の内容のコピーに失敗しました。",
         "日記の内容のコピーを開始。"},
        {"memo table missing", 220,
         [](Folders& f) {
             makeOldDatabase(f.database(), 220);
             Database(f.database()).exec("DROP TABLE Memo");
         },
         "Quillbyメモデータのコピーに失敗しました。", "Quillbyメモデータのコピーを開始。"},
        {"option table without a row", 100,
         [](Folders& f) {
             makeOldDatabase(f.database(), 100);
             Database(f.database()).exec("DELETE FROM \"Option\"");
         },
         "オプションのデータがありません。", "オプションの書き出し開始。"},
        {"no template", 230,
         [](Folders& f) {
             makeOldDatabase(f.database(), 230);
             QFile::remove(f.paths.myPath + "default.mdb");
         },
         "default.mdb", "テンポラリファイル作成中。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folders f;
        c.make(f);
        const QByteArray before = bytesOf(f.database());
        Recorder progress;
        try {
            DatabaseUpgrade::UpgradeDatabase(c.version, progress, f.paths);
            ADD_FAILURE() << "no failure reported";
        } catch (const RuntimeError& e) {
            EXPECT_TRUE(e.description.contains(c.says)) << e.description.toStdString();
        }
        EXPECT_EQ(bytesOf(f.database()), before);
        EXPECT_EQ(progress.lines.last(), c.lastLine);
        EXPECT_FALSE(progress.lines.contains("復元完了。"));
        EXPECT_FALSE(Files::exists(f.paths.userPath + "old.mdb"));
        EXPECT_FALSE(Files::exists(f.paths.userPath + "new.mdb"));
        EXPECT_FALSE(Files::exists(f.paths.userPath + "new.mdb-journal"));
        EXPECT_FALSE(DatabaseUpgrade::isUpgrading());
    }
}

// A file from a newer program (or whose version was raised by hand) may hold
// columns and tables this program does not know; read as the newest known
// layout they were dropped. It is refused before any file is made.
TEST(UpgradeDatabase, AVersionNewerThanKnownIsRefusedAndNothingIsTouched) {
    for (const int version : {Shell::kCurrentDBVersion + 1, 300, 32767}) {
        SCOPED_TRACE(version);
        Folders f;
        makeOldDatabase(f.database(), 230);
        {
            Database db(f.database());
            db.execScript("ALTER TABLE Contents ADD COLUMN Mood TEXT; UPDATE Contents SET Mood = '上機嫌';"
                          "CREATE TABLE Tags (Name TEXT); INSERT INTO Tags VALUES ('旅');");
            db.exec("UPDATE DBInfo SET VersionInfo = ?", {version});
        }
        const QByteArray before = bytesOf(f.database());
        Recorder progress;
        try {
            DatabaseUpgrade::UpgradeDatabase(version, progress, f.paths);
            ADD_FAILURE() << "no refusal";
        } catch (const RuntimeError& e) {
            EXPECT_TRUE(e.description.contains(QString::number(version))) << e.description.toStdString();
            EXPECT_TRUE(e.description.contains("更新も最適化もしません")) << e.description.toStdString();
        }
        EXPECT_EQ(bytesOf(f.database()), before);
        EXPECT_TRUE(progress.lines.isEmpty());
        EXPECT_EQ(QDir(f.paths.userPath).entryList(QDir::Files), QStringList{"rarav.mdb"});
        EXPECT_FALSE(DatabaseUpgrade::isUpgrading());
    }
}

// A run killed while it copied the diary (a backup, the working copies of a
// rebuild, the rebuilt file put where a link points) left the copy's
// temporary file, as large as the diary, beside its target: the next backup
// and rebuild remove those of their own files, and no other file.
TEST(UpgradeDatabase, CopiesAKilledRunLeftAreRemovedByTheNext) {
    Folders f;
    ASSERT_TRUE(Files::makeFolder(f.tmp.file("〜¥−🍣")));
    makeOldDatabase(f.tmp.file("〜¥−🍣/diary.mdb"), 230);
    ASSERT_TRUE(QFile::link("〜¥−🍣/diary.mdb", f.database()));
    const QStringList left = {"diarymdb.bak.~rarav~1z141z3", "old.mdb.~rarav~0000000", "new.mdb.~rarav~0000k2j",
                              "〜¥−🍣/diary.mdb.~rarav~0000abc"};
    const QStringList others = {"diarymdb.bak.~", "diarymdb.bak.~2024-01-05", "my.mdb.~abc", "〜¥−🍣/diary.mdb~",
                                "〜¥−🍣/diary.mdb.~abc.txt", "diarymdb.bak.~1z141z3", "〜¥−🍣/diary.mdb.~abc"};
    for (const QString& name : left + others) f.tmp.write(name, "half a copy");

    DatabaseUpgrade::BackupDatabase(f.paths.userPath);
    Recorder progress;
    DatabaseUpgrade::UpgradeDatabase(230, progress, f.paths);
    for (const QString& name : left) EXPECT_FALSE(Files::exists(f.tmp.file(name))) << name.toStdString();
    for (const QString& name : others) EXPECT_TRUE(Files::exists(f.tmp.file(name))) << name.toStdString();
}

// A working copy's name left as a link (to a database of the user's kept
// elsewhere) in a folder the rebuild may not write to: the rebuild, which
// cannot remove the link, fails, and leaves the file it leads to and the
// logs beside that file as they were.
TEST(UpgradeDatabase, AWorkingCopysNameLeftAsALinkLeadsNowhere) {
    for (const char* name : {"old.mdb", "new.mdb"}) {
        SCOPED_TRACE(name);
        Folders f;
        TempFolder elsewhere;
        makeOldDatabase(f.database(), 230);
        const QString mine = elsewhere.file("〜¥−🍣 \"<&.mdb");
        const QByteArray before = bytesOf(makeOldDatabase(mine, 150));
        elsewhere.write("〜¥−🍣 \"<&.mdb-journal", "a journal of its own");
        ASSERT_TRUE(QFile::link(mine, f.paths.userPath + name));
        {
            const ReadOnlyFolder user(f.tmp.path());
            Recorder progress;
            EXPECT_THROW(DatabaseUpgrade::UpgradeDatabase(230, progress, f.paths), RuntimeError);
        }
        EXPECT_EQ(bytesOf(mine), before);
        EXPECT_TRUE(Files::exists(mine + "-journal"));
    }
}
