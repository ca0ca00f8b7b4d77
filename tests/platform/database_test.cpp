#include "platform/database.h"

#include "tests/support/broken_pairs.h"
#include "tests/support/sqlite_shell.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <optional>
#include <thread>
#include <unistd.h>

namespace {

TEST(Database, BindsValuesAndReadsRows) {
    TempFolder t;
    const QString path = makeDatabase(t.file("rarav.mdb"));
    {
        Database db(path);
        // A quote in user text never reaches the SQL.
        db.exec("INSERT INTO Contents (Day, Number, Title, Private) VALUES (?, ?, ?, ?)",
                {"2024/01/05", 1, "it's \"quoted\"", true});
    }
    Database db(path, Database::Mode::ReadOnly);
    const Recordset rs = db.query("SELECT Day, Number, Title, Private, Genre FROM Contents WHERE Day Like ?",
                                  {"2024/01%"});
    ASSERT_EQ(rs.size(), 1);
    EXPECT_EQ(rs.text(0, "title"), QStringLiteral("it's \"quoted\""));
    EXPECT_EQ(rs.integer(0, "NUMBER"), 1);
    EXPECT_EQ(rs.integer(0, "Private"), 1);
    EXPECT_EQ(rs.text(0, "Genre"), QString());
    EXPECT_TRUE(db.tableExists("dbinfo"));
    EXPECT_FALSE(db.tableExists("Option"));
    EXPECT_EQ(db.scalar("SELECT VersionInfo FROM DBInfo").toInt(), 230);
}

// A title or body that starts with U+FEFF keeps it: it is text, not a mark.
TEST(Database, ALeadingByteOrderMarkIsPartOfTheText) {
    TempFolder t;
    const QString path = makeDatabase(t.file("rarav.mdb"));
    const QString title = QChar(0xFEFF) + QStringLiteral("日記");
    const QString body = QChar(0xFEFF) + QString(QChar(0xFEFF)) + QStringLiteral("〜");
    Database db(path);
    db.exec("INSERT INTO Contents (Day, Number, Title, Contents) VALUES (?, ?, ?, ?)", {"2024/01/05", 1, title, body});
    const Recordset rs = db.query("SELECT Title, Contents FROM Contents");
    ASSERT_EQ(rs.size(), 1);
    EXPECT_EQ(rs.text(0, "Title"), title);
    EXPECT_EQ(rs.text(0, "Contents"), body);
}

// Half of a surrogate pair has no UTF-8: it is kept as the replacement
// character, never as a "?" the user may have typed; whole pairs and a
// typed "?" stay as they are.
TEST(Database, HalfASurrogatePairIsStoredAsTheReplacementCharacter) {
    TempFolder t;
    const QString path = makeDatabase(t.file("rarav.mdb"));
    const QChar high(0xD83C), low(0xDF63), mark = QChar::ReplacementCharacter;
    const struct {
        QString given, stored;
    } cases[] = {
        {QString(high) + "a?", QString(mark) + "a?"},
        {"a" + QString(low), "a" + QString(mark)},
        {QString(low) + QString(high), QString(mark) + QString(mark)},
        {"🍣" + QString(high), "🍣" + QString(mark)},
        {QString(high) + "🍣?", QString(mark) + "🍣?"},
        {"🍣〜?", "🍣〜?"},
    };
    Database db(path);
    int number = 0;
    for (const auto& c : cases) {
        db.exec("INSERT INTO Contents (Day, Number, Title, Contents) VALUES (?, ?, ?, ?)",
                {"2024/01/05", ++number, c.given, c.given});
        const Recordset rs = db.query("SELECT Title, Contents FROM Contents WHERE Number = ?", {number});
        EXPECT_EQ(rs.text(0, "Title"), c.stored) << number;
        EXPECT_EQ(rs.text(0, "Contents"), c.stored) << number;
    }
}

// A diary named with half an emoji pasted into its name is the file the
// system makes of that name, U+FFFD where the half was, as every other look
// at the file takes it: never the user's file with a "?" there.
TEST(Database, ANameWithHalfASurrogatePairOpensItsOwnFile) {
    for (const BrokenPair& c : brokenPairs()) {
        TempFolder t;
        t.write(withQuestionMarks(c.text) + ".mdb", "the user's");
        {
            Database db(t.file(c.text + ".mdb"), Database::Mode::Create);
            EXPECT_NO_THROW(db.exec("CREATE TABLE Made (a)")) << c.what;
        }
        EXPECT_EQ(t.read(withQuestionMarks(c.text) + ".mdb"), "the user's") << c.what;
        EXPECT_NO_THROW(Database(t.file(c.kept + ".mdb"), Database::Mode::ReadOnly).query("SELECT * FROM Made"))
            << c.what;
    }
}

TEST(Database, TransactionRollsBackWhenNotCommitted) {
    TempFolder t;
    const QString path = makeDatabase(t.file("rarav.mdb"));
    try {
        Database db(path);
        Transaction tx(db);
        db.exec("INSERT INTO LogDB (LogMonth, LogFileName) VALUES (?, ?)", {"2024/01", "a.htm"});
        db.exec("INSERT INTO NoSuchTable VALUES (1)");
        tx.commit();
        FAIL() << "the bad statement must throw";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number, ErrorNumber::DatabaseError);
    }
    Database db(path);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM LogDB").toInt(), 0);
}

// A commit made to wait for what must come first (a list naming the pages
// it records written to the disk) does its writing meanwhile and takes
// effect only once that is done; when it fails, the change is undone as
// after a crash, and a reader coming next finds the database as it was.
TEST(Database, CommitTakesEffectOnlyWhenReady) {
    TempFolder t;
    const QString path = makeDatabase(t.file("rarav.mdb"));
    const auto logMonths = [&path] {
        return Database(path, Database::Mode::ReadOnly).scalar("SELECT group_concat(LogMonth) FROM LogDB").toString();
    };
    for (const bool ready : {true, false}) {
        bool asked = false;
        try {
            Database db(path);
            Transaction tx(db);
            db.exec("INSERT INTO LogDB (LogMonth, LogFileName) VALUES (?, 'a.htm')", {ready ? "2024/01" : "2024/02"});
            tx.commitWhen([&] {
                asked = true;
                // The commit is under way: its journal is still there.
                EXPECT_TRUE(QFile::exists(path + "-journal"));
                return ready;
            });
            EXPECT_TRUE(ready);
        } catch (const RuntimeError& e) {
            EXPECT_FALSE(ready);
            EXPECT_EQ(e.number, ErrorNumber::DatabaseError);
        }
        EXPECT_TRUE(asked);
        EXPECT_EQ(logMonths(), "2024/01");
    }
    EXPECT_FALSE(QFile::exists(path + "-journal"));
    Database db(path);
    EXPECT_EQ(db.scalar("PRAGMA integrity_check").toString(), "ok");
    db.exec("INSERT INTO LogDB (LogMonth, LogFileName) VALUES ('2024/03', 'c.htm')");
    EXPECT_EQ(logMonths(), "2024/01,2024/03");
}

// The journal a change makes beside the diary is the diary's to read: a
// diary shared through its group, or kept to its owner, gives its journal
// the same permissions, in a folder of any name and one another client has
// left a journal of its own in.
TEST(Database, AJournalTakesTheDiarysPermissions) {
    TempFolder t;
    for (const mode_t mode : {mode_t(0640), mode_t(0600), mode_t(0664)}) {
        const QString folder = t.file(QStringLiteral("日記 〜¥−🍣 \"<&\\ %1/").arg(mode, 0, 8));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = makeDatabase(folder + "rarav.mdb");
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        for (const bool leftBehind : {false, true}) {
            // An empty journal, as a client keeping its journal leaves it.
            if (leftBehind) {
                ASSERT_TRUE(QFile(path + "-journal").open(QIODevice::WriteOnly));
            }
            Database db(path);
            Transaction tx(db);
            db.exec("INSERT INTO LogDB (LogMonth, LogFileName) VALUES (?, 'a.htm')", {leftBehind ? "2024/02" : "2024/01"});
            tx.commitWhen([&] {
                struct stat journal {};
                EXPECT_EQ(::stat(QFile::encodeName(path + "-journal").constData(), &journal), 0);
                EXPECT_EQ(journal.st_mode & 0777, mode) << folder.toStdString();
                return true;
            });
            EXPECT_FALSE(QFile::exists(path + "-journal"));
        }
        EXPECT_EQ(sqliteShell(path, "SELECT group_concat(LogMonth) FROM LogDB;"), "2024/01,2024/02");
    }
}

// A journal, log or log index left under the diary's name that is another
// file's too (a hard link that a snapshot of the folder made) is not that
// file: the save writes a journal of its own, and a diary whose log is
// linked so is refused until the link goes, leaving the other file's bytes
// and permissions as they were.
TEST(Database, AJournalOrLogNameThatIsAnotherFilesTooIsLeftToThatFile) {
    struct Case {
        const char* suffix;
        QByteArray bytes;  // the other file's
    };
    for (const Case& c : {Case{"-journal", QByteArray(600, '\0')}, Case{"-journal", ""}, Case{"-journal", "notes 〜"},
                          Case{"-wal", QByteArray(600, '\0')}, Case{"-shm", QByteArray(600, '\0')}}) {
        SCOPED_TRACE(std::string(c.suffix) + " " + std::to_string(c.bytes.size()));
        TempFolder t;
        const QString path = makeDatabase(t.file("rarav.mdb"));
        const bool logged = std::string(c.suffix) != "-journal";
        if (logged) sqliteShell(path, "PRAGMA journal_mode=WAL;");
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
        QFile other(t.file("other"));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly) && other.write(c.bytes) == c.bytes.size());
        other.close();
        const QByteArray otherName = QFile::encodeName(other.fileName()), place = QFile::encodeName(path + c.suffix);
        ASSERT_EQ(::chmod(otherName.constData(), 0644), 0);
        ASSERT_EQ(::link(otherName.constData(), place.constData()), 0);
        const auto save = [&] {
            Database db(path);
            db.exec("INSERT INTO LogDB (LogMonth, LogFileName) VALUES ('2024/01', 'a.htm')");
        };
        if (logged) {
            EXPECT_THROW(save(), RuntimeError);
            ASSERT_EQ(::unlink(place.constData()), 0);
        }
        save();
        EXPECT_EQ(Database(path).scalar("SELECT group_concat(LogMonth) FROM LogDB").toString(), "2024/01");
        ASSERT_TRUE(other.open(QIODevice::ReadOnly));
        EXPECT_EQ(other.readAll(), c.bytes);
        struct stat st {};
        ASSERT_EQ(::stat(otherName.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, mode_t(0644));
    }
}

// The system's file layer, stopped for good as SQLite opens a change's
// journal through it: after the program's own layer has done its part.
int (*systemOpen)(sqlite3_vfs*, const char*, sqlite3_file*, int, int*) = nullptr;
int killedAtAJournalsOpen(sqlite3_vfs* files, const char* path, sqlite3_file* file, int flags, int* outFlags) {
    if (flags & SQLITE_OPEN_MAIN_JOURNAL) ::kill(::getpid(), SIGKILL);
    return systemOpen(files, path, file, flags, outFlags);
}

// A save killed (or the power cut) as its journal is being made leaves the
// journal empty: it must still be the diary's, with the diary's permissions
// and owner whatever the umask, or the other accounts of a diary shared
// through its group could save nothing more ("unable to open database
// file") until its maker wrote again.
TEST(Database, AJournalLeftByASaveKilledAsItIsMadeIsTheDiarys) {
    TempFolder t;
    const bool root = ::geteuid() == 0;
    for (const mode_t mode : {mode_t(0664), mode_t(0640), mode_t(0600)}) {
        for (const mode_t mask : {mode_t(077), mode_t(000)}) {
            const QString path = makeDatabase(t.file(QStringLiteral("%1-%2.mdb").arg(mode, 0, 8).arg(mask, 0, 8)));
            const QByteArray name = QFile::encodeName(path);
            ASSERT_EQ(::chmod(name.constData(), mode), 0);
            // Run as root (sudo) on a user's diary.
            if (root) {
                ASSERT_EQ(::chown(name.constData(), 65534, 65534), 0);
            }
            const pid_t child = ::fork();
            if (child == 0) {
                ::umask(mask);
                sqlite3_vfs* system = sqlite3_vfs_find(nullptr);
                systemOpen = system->xOpen;
                system->xOpen = killedAtAJournalsOpen;
                Database(path).exec("INSERT INTO LogDB (LogMonth, LogFileName) VALUES ('2024/01', 'a.htm')");
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status));
            const std::string what = path.toStdString();
            if (struct stat journal {}; ::stat(QFile::encodeName(path + "-journal").constData(), &journal) == 0) {
                EXPECT_EQ(journal.st_mode & 0777, mode) << what;
                if (root) {
                    EXPECT_EQ(journal.st_uid, uid_t(65534)) << what;
                    EXPECT_EQ(journal.st_gid, gid_t(65534)) << what;
                }
            }
            EXPECT_EQ(sqliteShell(path, "PRAGMA integrity_check;"), "ok") << what;
            EXPECT_EQ(sqliteShell(path, "SELECT count(*) FROM LogDB;"), "0") << what;
        }
    }
}

// Another client may turn the database to a write-ahead log, where a commit
// removes no journal: there the commit waits before it begins.
TEST(Database, CommitOnAWriteAheadLogWaitsBeforeItBegins) {
    TempFolder t;
    const QString path = makeDatabase(t.file("rarav.mdb"));
    Database(path).scalar("PRAGMA journal_mode=WAL");
    for (const bool ready : {true, false}) {
        try {
            Database db(path);
            Transaction tx(db);
            const QString month = ready ? "2024/01" : "2024/02";
            db.exec("INSERT INTO LogDB (LogMonth, LogFileName) VALUES (?, ?)", {month, "a.htm"});
            tx.commitWhen([&] {
                EXPECT_EQ(Database(path, Database::Mode::ReadOnly)
                              .scalar("SELECT count(*) FROM LogDB WHERE LogMonth = ?", {month})
                              .toInt(),
                          0);
                return ready;
            });
            EXPECT_TRUE(ready);
        } catch (const RuntimeError&) {
            EXPECT_FALSE(ready);
        }
        EXPECT_EQ(Database(path).scalar("SELECT group_concat(LogMonth) FROM LogDB").toString(), "2024/01");
    }
}

// Connections and statements are kept between operations, yet each one
// reads the file now at the path, in its layout now.
TEST(Database, EachOperationReadsTheFileNowAtThePath) {
    TempFolder t;
    const QString path = t.file("rarav.mdb"), other = t.file("new.mdb");
    for (const auto& [file, value] : {std::pair{path, 1}, {other, 2}}) {
        Database db(file, Database::Mode::Create);
        db.execScript(QStringLiteral("CREATE TABLE T (x INTEGER); INSERT INTO T VALUES (%1);").arg(value));
    }
    const QString select = QStringLiteral("SELECT * FROM T");
    EXPECT_EQ(Database(path, Database::Mode::ReadOnly).scalar(select).toInt(), 1);
    EXPECT_EQ(Database(path).scalar(select).toInt(), 1);

    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(other, path));
    EXPECT_EQ(Database(path, Database::Mode::ReadOnly).scalar(select).toInt(), 2);
    Database(path).exec(QStringLiteral("ALTER TABLE T ADD COLUMN y TEXT DEFAULT 'new'"));
    EXPECT_EQ(Database(path, Database::Mode::ReadOnly).query(select).columns, (QStringList{"x", "y"}));
    EXPECT_EQ(Database(path).query(select).rows, (QList<QVariantList>{{2, "new"}}));

    ASSERT_TRUE(QFile::remove(path));
    EXPECT_THROW(Database(path, Database::Mode::ReadOnly), RuntimeError);
}

// Another program (the sqlite3 shell) keeping the diary to itself: a
// connection opened meanwhile waits as long as its caller lets it, not the
// fixed wait of a statement first, and reads with its full cache once the
// file is free.
TEST(Database, AConnectionOpenedOnAHeldFileWaitsOnlyAsItsCallerSays) {
    TempFolder t;
    ASSERT_TRUE(QDir().mkpath(t.file("日記🍣 \"<&>")));
    const QString path = t.file("日記🍣 \"<&>/rarav.mdb");
    Database(path, Database::Mode::Create).execScript(QStringLiteral("CREATE TABLE T (x INTEGER); INSERT INTO T VALUES (1);"));
    // On a thread of its own: no connection of this one is kept to reuse.
    std::thread([&] {
        std::optional<SqliteShellLock> held(std::in_place, path, -1, "BEGIN EXCLUSIVE");
        QElapsedTimer clock;
        clock.start();
        Database db(path, Database::Mode::ReadOnly);
        db.waitForLocks(100);
        try {
            db.scalar(QStringLiteral("SELECT x FROM T"));
            ADD_FAILURE() << "read a file another program held";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number, ErrorNumber::DatabaseLocked);
        }
        EXPECT_LT(clock.elapsed(), 3000);
        held.reset();
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT x FROM T")).toInt(), 1);
        EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA cache_size")).toInt(), -8192);
    }).join();
}

// A writer killed in the middle of its change (the sqlite3 shell closed, a
// plug-in that crashed) leaves its journal beside the file, which the next
// reader must play back first. Reads through a read-only connection, the
// calendar's and the pages', see the entries as they stood: they failed
// with "attempt to write a readonly database" until something wrote.
TEST(Database, AReaderPlaysBackTheJournalOfAWriterKilledMidChange) {
    TempFolder t;
    const QString path = makeDatabase(t.file("rarav.mdb"));
    Database(path).exec("INSERT INTO Contents (Day, Number, Title) VALUES ('2024/01/05', 1, 'kept')");
    const QString count = QStringLiteral("SELECT count(*) FROM Contents");
    auto killWriterMidChange = [&] {
        const pid_t child = ::fork();
        if (child == 0) {
            // Pages spill into the file long before the commit.
            Database db(path);
            db.exec("PRAGMA cache_size=1");
            db.begin();
            for (int i = 0; i < 500; ++i)
                db.exec("INSERT INTO Contents (Day, Number, Title) VALUES ('2024/02/01', ?, ?)", {i, QString(400, 'x')});
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(QFile::exists(path + "-journal"));
    };
    // A connection kept from an earlier read, and one made afresh.
    EXPECT_EQ(Database(path, Database::Mode::ReadOnly).scalar(count).toInt(), 1);
    killWriterMidChange();
    EXPECT_EQ(Database(path, Database::Mode::ReadOnly).scalar(count).toInt(), 1);
    killWriterMidChange();
    QVariant fresh;
    std::thread([&] {
        try {
            fresh = Database(path, Database::Mode::ReadOnly).scalar(count);
        } catch (const RuntimeError& e) {
            fresh = e.description;
        }
    }).join();
    EXPECT_EQ(fresh.toString().toStdString(), "1");
    EXPECT_EQ(Database(path).scalar("PRAGMA integrity_check").toString(), "ok");
}

// A file another program put where the diary, its journal, its log or the
// log's index goes, that is no plain file, is refused: reading or writing the
// diary past it fails, and says so. A FIFO kept the program waiting for good
// for a writer to it at its first read of the diary (or at a save once its
// buffer was full); a diary linked to /dev/zero read as an empty one and took
// every change into nothing. Once the file is gone, the diary is as it was.
TEST(Database, AFileThatIsNoPlainFileInTheDiarysPlacesIsRefusedNotWaitedOn) {
    struct Case {
        const char* suffix;
        bool logged;        // the diary keeps a write-ahead log
        bool linkToDevice;  // else a FIFO
    };
    for (const Case& c : {Case{"", false, false}, Case{"", false, true}, Case{"-journal", false, false},
                          Case{"-wal", true, false}, Case{"-shm", true, false}}) {
        SCOPED_TRACE(std::string(c.suffix) + (c.linkToDevice ? " link to a device" : " FIFO"));
        TempFolder t;
        const QString path = makeDatabase(t.file("rarav.mdb"));
        sqliteShell(path, QStringLiteral("%1INSERT INTO LogDB (LogMonth, LogFileName) VALUES ('2024/01', 'a.htm');")
                              .arg(c.logged ? "PRAGMA journal_mode=WAL;" : ""));
        const QByteArray place = QFile::encodeName(path + c.suffix);
        const QByteArray aside = QFile::encodeName(path + ".aside");
        const bool isDiary = *c.suffix == '\0';
        if (isDiary) {
            ASSERT_EQ(::rename(place.constData(), aside.constData()), 0);
        }
        ASSERT_EQ(c.linkToDevice ? ::symlink("/dev/zero", place.constData()) : ::mkfifo(place.constData(), 0600), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            // One that waits is ended by the alarm, and the test fails.
            ::alarm(60);
            int refused = 0;
            for (const Database::Mode mode : {Database::Mode::ReadOnly, Database::Mode::ReadWrite}) {
                try {
                    Database db(path, mode);
                    if (mode == Database::Mode::ReadOnly) db.scalar("SELECT count(*) FROM LogDB");
                    else db.exec("CREATE TABLE Kept (x)");
                } catch (const RuntimeError&) {
                    ++refused;
                }
            }
            ::_exit(refused == 2 ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        ASSERT_EQ(::unlink(place.constData()), 0);
        if (isDiary) {
            ASSERT_EQ(::rename(aside.constData(), place.constData()), 0);
        }
        Database db(path);
        db.exec("INSERT INTO LogDB (LogMonth, LogFileName) VALUES ('2024/02', 'b.htm')");
        EXPECT_EQ(db.scalar("SELECT group_concat(LogMonth) FROM LogDB").toString(), "2024/01,2024/02");
        EXPECT_EQ(db.scalar("PRAGMA integrity_check").toString(), "ok");
    }
}

TEST(Database, MissingFileIsAnErrorUnlessCreating) {
    TempFolder t;
    EXPECT_THROW(Database(t.file("none.mdb")), RuntimeError);
    Database created(t.file("new.mdb"), Database::Mode::Create);
    EXPECT_FALSE(created.tableExists("Contents"));
}

TEST(Database, LikeEscapeTakesUserWildcardsLiterally) {
    TempFolder t;
    const QString path = makeDatabase(t.file("rarav.mdb"));
    Database db(path);
    db.exec("INSERT INTO Contents (Day, Title) VALUES ('2024/01/01', '100% done')");
    db.exec("INSERT INTO Contents (Day, Title) VALUES ('2024/01/02', '100 percent')");
    const QString pattern = QStringLiteral("%") + Sql::escapeLike("100%") + QStringLiteral("%");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Contents WHERE Title Like ? Escape '\\'", {pattern}).toInt(), 1);
}

// A cursor reads each value where SQLite holds it, of every kind, and runs
// again with one parameter bound anew; reads through the mapped file see
// the same rows.
TEST(Database, CursorReadsValuesInPlaceAndRunsAgainForEachKey) {
    TempFolder t;
    const QString path = makeDatabase(t.file("〜¥−🍣.mdb"));
    Database db(path);
    db.exec("INSERT INTO Contents (rowid, Day, Title, Number, Extend) VALUES (7, '2024/01/05', '猫😀', 12, x'00ff')");
    db.exec("INSERT INTO Contents (rowid, Day, Title, Number, Extend) VALUES (9, '2024/01/06', '', 1.5, NULL)");
    const MappedReads mapped(db);
    Database::Cursor c(db, "SELECT Title, Number, Extend, ? FROM Contents WHERE rowid = ?");
    c.bind({QStringLiteral("引数"), 7});
    ASSERT_TRUE(c.next());
    using Type = Database::Cursor::Type;
    EXPECT_EQ(c.type(0), Type::Text);
    EXPECT_EQ(c.text(0), QByteArrayView("猫😀"));
    EXPECT_EQ(c.type(1), Type::Integer);
    EXPECT_EQ(c.integer(1), 12);
    EXPECT_EQ(c.type(2), Type::Blob);
    EXPECT_EQ(c.value(2), QVariant(QByteArray("\x00\xff", 2)));
    EXPECT_EQ(c.value(3), QVariant(QStringLiteral("引数")));
    EXPECT_FALSE(c.next());
    for (const qint64 key : {9, 8, 7}) {
        c.bind(2, key);
        ASSERT_EQ(c.next(), key != 8) << key;
        if (key == 8) continue;
        EXPECT_EQ(c.value(3), QVariant(QStringLiteral("引数")));  // kept from the first binding
        EXPECT_EQ(c.type(2), key == 9 ? Type::Null : Type::Blob);
    }
    EXPECT_EQ(c.type(1), Type::Integer);
    c.bind(2, 9);
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.type(0), Type::Text);
    EXPECT_TRUE(c.text(0).isEmpty());
    EXPECT_FALSE(c.text(0).isNull());  // empty, not missing
    EXPECT_TRUE(c.text(2).isNull());
    EXPECT_EQ(c.type(1), Type::Real);
    EXPECT_EQ(c.value(1), QVariant(1.5));
}

}  // namespace
