// The backup of the diary made before a rebuild.
#include "platform/database.h"
#include "core/database_upgrade.h"
#include "tests/core/database_fixtures.h"
#include "tests/support/ordinary_powers.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/sqlite_shell.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

using namespace DbFixtures;

TEST(BackupDatabase, NeverReplacesTheBackupWithADamagedFile) {
    TempFolder tmp;
    const auto cases = damagedDatabases(tmp);
    const QByteArray backup = bytesOf(makeOldDatabase(tmp.file("diarymdb.bak"), 230));
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        tmp.write("rarav.mdb", bytes);
        try {
            DatabaseUpgrade::BackupDatabase(tmp.path());
            ADD_FAILURE() << "backed up";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.description, "rarav.mdbが壊れているため、diarymdb.bakを置き換えません。");
        }
        EXPECT_EQ(bytesOf(tmp.file("diarymdb.bak")), backup);
        EXPECT_EQ(bytesOf(tmp.file("rarav.mdb")), bytes);
    }
    makeOldDatabase(tmp.file("rarav.mdb"), 150);
    DatabaseUpgrade::BackupDatabase(tmp.path());
    EXPECT_EQ(bytesOf(tmp.file("diarymdb.bak")), bytesOf(tmp.file("rarav.mdb")));
}

// A diary another program keeps to itself (the sqlite3 shell in the middle
// of a long change) is not damaged: the backup is refused in words that say
// so, not as a broken diary the user would turn to the backup for, and the
// old backup stays. In write-ahead-log mode an exclusive transaction keeps
// out no reader: there a program holds the diary by keeping the file to
// itself.
TEST(BackupDatabase, ADiaryAnotherProgramHoldsIsToldAsHeldNotAsDamaged) {
    const struct {
        const char* journal;
        const char* hold;
    } cases[] = {{"DELETE", "BEGIN EXCLUSIVE"}, {"WAL", "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.journal);
        TempFolder tmp;
        makeOldDatabase(tmp.file("rarav.mdb"), 230);
        sqliteShell(tmp.file("rarav.mdb"), QStringLiteral("PRAGMA journal_mode=%1;").arg(c.journal));
        const QByteArray backup = bytesOf(makeOldDatabase(tmp.file("diarymdb.bak"), 150));
        {
            SqliteShellLock other(tmp.file("rarav.mdb"), -1, c.hold);
            try {
                DatabaseUpgrade::BackupDatabase(tmp.path());
                ADD_FAILURE() << "backed up";
            } catch (const RuntimeError& e) {
                EXPECT_TRUE(e.description.startsWith("他のプログラムがrarav.mdbを使っているため")) << e.description.toStdString();
            }
        }
        EXPECT_EQ(bytesOf(tmp.file("diarymdb.bak")), backup);
    }
}

// The backup holds the same diary, so it is kept from the same accounts: a
// new one and one left by an earlier backup alike, whatever the journal.
TEST(BackupDatabase, TheBackupHasThePermissionsOfTheDatabase) {
    for (const char* journal : {"DELETE", "WAL"}) {
        SCOPED_TRACE(journal);
        TempFolder tmp;
        makeOldDatabase(tmp.file("rarav.mdb"), 230);
        sqliteShell(tmp.file("rarav.mdb"), QStringLiteral("PRAGMA journal_mode=%1;").arg(journal));
        const QByteArray database = QFile::encodeName(tmp.file("rarav.mdb"));
        const QByteArray backup = QFile::encodeName(tmp.file("diarymdb.bak"));
        for (const mode_t mode : {mode_t(0600), mode_t(0640)}) {
            ASSERT_EQ(::chmod(database.constData(), mode), 0);
            DatabaseUpgrade::BackupDatabase(tmp.path());
            struct stat st;
            ASSERT_EQ(::stat(backup.constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, mode);
            ASSERT_EQ(::chmod(backup.constData(), 0644), 0);
        }
    }
}

// A backup kept read-only (by the user, or given a read-only diary's mode) is
// replaced as any other, whatever the diary's journal, by an account without
// an administrator's powers.
TEST(BackupDatabase, AReadOnlyBackupIsReplacedInEitherJournalMode) {
    for (const char* journal : {"DELETE", "WAL"}) {
        for (const mode_t diaryMode : {mode_t(0644), mode_t(0444)}) {
            SCOPED_TRACE(journal + QString(" %1").arg(diaryMode, 0, 8).toStdString());
            TempFolder tmp;
            makeOldDatabase(tmp.file("rarav.mdb"), 230);
            sqliteShell(tmp.file("rarav.mdb"), QStringLiteral("PRAGMA journal_mode=%1;").arg(journal));
            makeOldDatabase(tmp.file("diarymdb.bak"), 150);
            const QByteArray backup = QFile::encodeName(tmp.file("diarymdb.bak"));
            ASSERT_EQ(::chmod(backup.constData(), 0444), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(tmp.file("rarav.mdb")).constData(), diaryMode), 0);
            {
                OrdinaryPowers user;
                try {
                    DatabaseUpgrade::BackupDatabase(tmp.path());
                } catch (const RuntimeError& e) {
                    ADD_FAILURE() << e.description.toStdString();
                }
            }
            struct stat st;
            ASSERT_EQ(::stat(backup.constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, diaryMode);
            Database copy(tmp.file("diarymdb.bak"), Database::Mode::ReadOnly);
            EXPECT_EQ(copy.scalar("SELECT count(*) FROM Contents").toInt(), 3);
        }
    }
}

// Another client (the sqlite3 shell, a plug-in) commits again and again while
// the backup is made, in write-ahead-log mode folding its log into the file
// as well. The backup is the diary as one commit left it, that commit no
// older than the last one done before the backup began: a copy taking pages
// from before and after a commit, or the file without the log, replaced the
// one good backup with a file that reads wrong, old, or not at all.
TEST(BackupDatabase, CommitsOfAnotherClientNeverTearTheBackup) {
    for (const char* journal : {"DELETE", "WAL"}) {
        SCOPED_TRACE(journal);
        const bool logged = QByteArray(journal) == "WAL";
        TempFolder tmp;
        const QString path = makeOldDatabase(tmp.file("rarav.mdb"), 230);
        {
            // Two counters with the file's bulk between them, raised together.
            Database db(path);
            db.execScript(QStringLiteral("PRAGMA journal_mode=%1;").arg(journal) +
                          "CREATE TABLE First (n INTEGER); INSERT INTO First VALUES (0);"
                          "CREATE TABLE Bulk (b BLOB);"
                          "WITH RECURSIVE i(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM i WHERE x < 4000) "
                          "INSERT INTO Bulk SELECT randomblob(4000) FROM i;"
                          "CREATE TABLE Last (n INTEGER); INSERT INTO Last VALUES (0);");
        }
        std::atomic<bool> done{false};
        std::atomic<int> commits{0};
        std::thread writer([&] {
            try {
                Database db(path);
                db.exec("PRAGMA synchronous = OFF");
                while (!done) {
                    db.execScript("BEGIN IMMEDIATE; UPDATE First SET n = n + 1; UPDATE Last SET n = n + 1; COMMIT;");
                    ++commits;
                    if (logged) db.query("PRAGMA wal_checkpoint(PASSIVE)");
                }
            } catch (const RuntimeError& e) {
                ADD_FAILURE() << e.description.toStdString();
            }
        });
        for (int i = 0; i < 12; ++i) {
            SCOPED_TRACE(i);
            const int before = commits;
            try {
                DatabaseUpgrade::BackupDatabase(tmp.path());
                Database backup(tmp.file("diarymdb.bak"), Database::Mode::ReadOnly);
                EXPECT_EQ(backup.scalar("PRAGMA integrity_check").toString(), "ok");
                EXPECT_EQ(backup.scalar("SELECT (SELECT n FROM First) = (SELECT n FROM Last)").toInt(), 1);
                EXPECT_GE(backup.scalar("SELECT n FROM Last").toInt(), before);
            } catch (const RuntimeError& e) {
                ADD_FAILURE() << e.description.toStdString();
            }
        }
        done = true;
        writer.join();
        EXPECT_GT(commits.load(), 0);
    }
}

// A commit another client left in the write-ahead log, which a read held
// open by a third keeps from being folded into the file, is in the backup;
// the backup is a file of its own that reads without a log beside it.
TEST(BackupDatabase, ACommitStillInTheLogIsInTheBackup) {
    TempFolder tmp;
    const QString path = makeOldDatabase(tmp.file("rarav.mdb"), 230);
    Database writer(path);
    writer.exec("PRAGMA journal_mode=WAL");
    writer.exec("PRAGMA wal_autocheckpoint=0");
    Database reader(path, Database::Mode::ReadOnly);
    ReadSnapshot reading(reader);
    reader.scalar("SELECT count(*) FROM Memo");
    writer.exec("INSERT INTO Memo (Title) VALUES ('only in the log')");
    ASSERT_GT(QFileInfo(path + "-wal").size(), 0);

    DatabaseUpgrade::BackupDatabase(tmp.path());
    Database backup(tmp.file("diarymdb.bak"), Database::Mode::ReadOnly);
    EXPECT_EQ(backup.scalar("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(backup.scalar("SELECT count(*) FROM Memo WHERE Title = 'only in the log'").toInt(), 1);
    EXPECT_EQ(backup.scalar("PRAGMA journal_mode").toString(), "delete");
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"diarymdb.bak", "rarav.mdb", "rarav.mdb-shm", "rarav.mdb-wal"}));
}

// Another program (the sqlite3 shell) commits again and again while the
// backup is made: the read held over the copy keeps it out only while no
// other handle of this process on the diary is closed, as closing one lets
// go of every lock the process holds on the file.
TEST(BackupDatabase, CommitsOfAnotherProgramNeverTearTheBackup) {
    for (const char* journal : {"DELETE", "WAL"}) {
        SCOPED_TRACE(journal);
        TempFolder tmp;
        const QString path = makeOldDatabase(tmp.file("rarav.mdb"), 230);
        sqliteShell(path, QStringLiteral("PRAGMA journal_mode=%1;").arg(journal) +
                              "CREATE TABLE First (n INTEGER); INSERT INTO First VALUES (0);"
                              "CREATE TABLE Bulk (b BLOB);"
                              "WITH RECURSIVE i(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM i WHERE x < 4000) "
                              "INSERT INTO Bulk SELECT randomblob(4000) FROM i;"
                              "CREATE TABLE Last (n INTEGER); INSERT INTO Last VALUES (0);"
                              "CREATE TRIGGER Both AFTER UPDATE ON First BEGIN UPDATE Last SET n = n + 1; END;");
        // Each commit one statement, tried again at once when the file is held.
        QByteArray script = "PRAGMA synchronous=OFF;\n";
        for (int i = 0; i < 400000; ++i) script += "UPDATE First SET n = n + 1;\n";
        tmp.write("commits.sql", script);
        QProcess writer;
        writer.start(QStringLiteral("sqlite3"), {path, ".read " + tmp.file("commits.sql")});
        ASSERT_TRUE(writer.waitForStarted());
        for (int i = 0; i < 12; ++i) {
            SCOPED_TRACE(i);
            try {
                DatabaseUpgrade::BackupDatabase(tmp.path());
                Database backup(tmp.file("diarymdb.bak"), Database::Mode::ReadOnly);
                EXPECT_EQ(backup.scalar("PRAGMA integrity_check").toString(), "ok");
                EXPECT_EQ(backup.scalar("SELECT (SELECT n FROM First) = (SELECT n FROM Last)").toInt(), 1);
            } catch (const RuntimeError& e) {
                ADD_FAILURE() << e.description.toStdString();
            }
        }
        writer.kill();
        writer.waitForFinished();
    }
}

// What a program writing a database of its own at path left beside it when
// it was killed: the rollback journal of a change larger than its cache, or
// the write-ahead log of commits not yet folded into the file.
static QByteArray leftLog(const QString& path, const char* suffix) {
    const bool logged = QByteArray(suffix) == "-wal";
    Database db(path, Database::Mode::Create);
    db.execScript(QStringLiteral("PRAGMA journal_mode=%1; PRAGMA wal_autocheckpoint=0; PRAGMA cache_size=1;"
                                 "CREATE TABLE Other (b BLOB);")
                      .arg(logged ? "WAL" : "DELETE"));
    const QString rows = "INSERT INTO Other SELECT randomblob(3000) FROM "
                         "(WITH RECURSIVE i(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM i WHERE x < 200) SELECT x FROM i);";
    if (logged) {
        db.execScript(rows);
        return bytesOf(path + suffix);
    }
    db.execScript("BEGIN;" + rows);
    const QByteArray journal = bytesOf(path + suffix);
    db.execScript("ROLLBACK;");
    return journal;
}

// A journal or write-ahead log another program left beside the old backup
// belongs to that file: beside the new one SQLite would play it into the
// copy whoever opens it next (the program itself, the sqlite3 shell), and
// the backup would read as another database or as a torn one.
TEST(BackupDatabase, ALogLeftBesideTheOldBackupIsNotPlayedIntoTheNewOne) {
    for (const char* journal : {"DELETE", "WAL"}) {
        for (const char* suffix : {"-journal", "-wal"}) {
            SCOPED_TRACE(std::string(journal) + suffix);
            TempFolder tmp;
            makeOldDatabase(tmp.file("rarav.mdb"), 230);
            sqliteShell(tmp.file("rarav.mdb"), QStringLiteral("PRAGMA journal_mode=%1;").arg(journal));
            const QByteArray log = leftLog(tmp.file("other.db"), suffix);
            ASSERT_FALSE(log.isEmpty());
            tmp.write("diarymdb.bak", bytesOf(tmp.file("other.db")));
            tmp.write(QString("diarymdb.bak") + suffix, log);

            DatabaseUpgrade::BackupDatabase(tmp.path());
            EXPECT_FALSE(QFileInfo::exists(tmp.file("diarymdb.bak") + suffix));
            try {
                Database backup(tmp.file("diarymdb.bak"));
                EXPECT_EQ(backup.scalar("PRAGMA integrity_check").toString(), "ok");
                EXPECT_EQ(backup.scalar("SELECT count(*) FROM Contents").toInt(), 3);
            } catch (const RuntimeError& e) {
                ADD_FAILURE() << e.description.toStdString();
            }
        }
    }
}

// A diarymdb.bak that is a link to the diary or to its log (or a diary that
// is a link to diarymdb.bak) would have the copy put in the diary's place,
// under the connections of other clients whose later commits then go to the
// file it replaced, and there would be no backup; a diary that is a link to
// where diarymdb.bak's journal or log goes would be removed as one another
// program left. Either is refused, the diary left as it was. Another name of the diary's file (a hard link) is only a
// name, which the backup replaces.
TEST(BackupDatabase, ABackupThatLeadsToTheDiaryIsRefused) {
    const struct {
        const char* backup;  // the link diarymdb.bak, or "" for a diary that is a link to it
        const char* diary;   // the file the diary is, beside the user's folder
    } cases[] = {{"rarav.mdb", "user/rarav.mdb"},
                 {"../user/rarav.mdb", "user/rarav.mdb"},
                 {"rarav.mdb-wal", "user/rarav.mdb"},
                 {"rarav.mdb-journal", "user/rarav.mdb"},
                 {"", "user/diarymdb.bak"},
                 {"", "user/diarymdb.bak-wal"},
                 {"", "user/diarymdb.bak-journal"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.backup) + " " + c.diary);
        TempFolder tmp;
        ASSERT_TRUE(QDir(tmp.path()).mkdir("user"));
        const QString user = tmp.file("user/");
        makeOldDatabase(tmp.file(c.diary), 230);
        sqliteShell(tmp.file(c.diary), "PRAGMA journal_mode=WAL;");
        if (*c.backup) ASSERT_TRUE(QFile::link(c.backup, user + "diarymdb.bak"));
        else ASSERT_TRUE(QFile::link(QFileInfo(c.diary).fileName(), user + "rarav.mdb"));
        const QByteArray diary = bytesOf(tmp.file(c.diary));
        try {
            DatabaseUpgrade::BackupDatabase(user);
            ADD_FAILURE() << "backed up";
        } catch (const RuntimeError& e) {
            EXPECT_TRUE(e.description.startsWith("diarymdb.bakがrarav.mdbまたはそのログを指しているため"))
                << e.description.toStdString();
        }
        EXPECT_EQ(bytesOf(tmp.file(c.diary)), diary);
        EXPECT_TRUE(QFileInfo(user + (*c.backup ? "diarymdb.bak" : "rarav.mdb")).isSymLink());
    }
    TempFolder tmp;
    const QString path = makeOldDatabase(tmp.file("rarav.mdb"), 230);
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(tmp.file("diarymdb.bak")).constData()), 0);
    DatabaseUpgrade::BackupDatabase(tmp.path());
    struct stat diary, backup;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &diary), 0);
    ASSERT_EQ(::stat(QFile::encodeName(tmp.file("diarymdb.bak")).constData(), &backup), 0);
    EXPECT_NE(diary.st_ino, backup.st_ino);
    EXPECT_EQ(diary.st_nlink, 1u);
    EXPECT_EQ(bytesOf(tmp.file("diarymdb.bak")), bytesOf(path));
}

// The program reads the diary (a page, a search) and backs it up later in
// the same run, while another program (the sqlite3 shell) commits into its
// write-ahead log, comes and goes. The connections the program keeps go on
// holding the diary open, so that the other program, closing, never takes
// itself for the last and removes the log they read: a later backup then
// read the removed log, and lacked a commit made before it began.
TEST(BackupDatabase, CommitsInTheLogAfterAnEarlierBackupOfTheRunAreInTheNext) {
    TempFolder tmp;
    const QString path = makeOldDatabase(tmp.file("rarav.mdb"), 230);
    sqliteShell(path, "PRAGMA journal_mode=WAL; CREATE TABLE Counter (n INTEGER); INSERT INTO Counter VALUES (0);");
    {
        Database page(path);
        page.scalar("SELECT count(*) FROM Contents");
    }
    DatabaseUpgrade::BackupDatabase(tmp.path());
    sqliteShell(path, "UPDATE Counter SET n = 1;");
    {
        SqliteShellLock reader(path, -1, "BEGIN; SELECT count(*) FROM Contents");
        sqliteShell(path, "UPDATE Counter SET n = 2;");
        DatabaseUpgrade::BackupDatabase(tmp.path());
    }
    Database backup(tmp.file("diarymdb.bak"), Database::Mode::ReadOnly);
    EXPECT_EQ(backup.scalar("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(backup.scalar("SELECT n FROM Counter").toInt(), 2);
    Database diary(path, Database::Mode::ReadOnly);
    EXPECT_EQ(diary.scalar("SELECT n FROM Counter").toInt(), 2);
}

// A diary in a folder the program may not write to (a disk shared read-only)
// cannot be backed up there; in write-ahead-log mode SQLite cannot even read
// it, as it must make the file of the log's index beside it. Neither is a
// damaged diary, which the user would replace with the old backup.
TEST(BackupDatabase, ADiaryInAFolderThatCannotBeWrittenIsNotToldAsDamaged) {
    for (const char* journal : {"DELETE", "WAL"}) {
        SCOPED_TRACE(journal);
        TempFolder tmp;
        makeOldDatabase(tmp.file("rarav.mdb"), 230);
        sqliteShell(tmp.file("rarav.mdb"), QStringLiteral("PRAGMA journal_mode=%1;").arg(journal));
        const QByteArray backup = bytesOf(makeOldDatabase(tmp.file("diarymdb.bak"), 150));
        {
            const ReadOnlyFolder user(tmp.path());
            try {
                DatabaseUpgrade::BackupDatabase(tmp.path());
                ADD_FAILURE() << "backed up";
            } catch (const RuntimeError& e) {
                EXPECT_FALSE(e.description.contains("壊れている")) << e.description.toStdString();
            }
        }
        EXPECT_EQ(bytesOf(tmp.file("diarymdb.bak")), backup);
    }
}
