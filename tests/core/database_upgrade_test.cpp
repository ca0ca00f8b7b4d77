#include "platform/codepage.h"
#include "platform/database.h"
#include "core/database_upgrade.h"
#include "core/db_version.h"
#include "platform/search_index.h"
#include "tests/core/database_fixtures.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

using namespace DbFixtures;

namespace {

QStringList row(const Recordset& rs, qsizetype i) {
    QStringList out;
    for (const QVariant& v : rs.rows[i]) out << (v.isNull() ? QStringLiteral("<null>") : v.toString());
    return out;
}

}  // namespace

// Every layout the rebuild knows, and one version between them that it must
// handle by the same thresholds.
class UpgradeEveryLayout : public ::testing::TestWithParam<int> {};

TEST_P(UpgradeEveryLayout, CarriesEachColumnAsTheLayoutAllows) {
    const int v = GetParam();
    Folders f;
    makeOldDatabase(f.database(), v);
    Recorder progress;
    DatabaseUpgrade::UpgradeDatabase(v, progress, f.paths);

    EXPECT_EQ(progress.lines, expectedLog(v));
    EXPECT_FALSE(Files::exists(f.paths.userPath + "old.mdb"));
    EXPECT_FALSE(Files::exists(f.paths.userPath + "new.mdb"));
    EXPECT_EQ(Shell::GetDBVersion(f.database()), Shell::kCurrentDBVersion);

    Database db(f.database(), Database::Mode::ReadOnly);
    const Recordset c = db.query(
        "SELECT Day, Number, Title, Contents, Weather, Genre, PublishTime, Private, TrackBack, Extend, Excerpt, "
        "ImportMark FROM Contents ORDER BY rowid");
    ASSERT_EQ(c.size(), 3);
    const bool w = v >= 110, n = v >= 150, p = v >= 200, m = v >= 210;
    EXPECT_EQ(row(c, 0), QStringList({"2004/01/05", "1", "朝", "本文1", w ? "晴" : "-", w ? "旅行" : "一般",
                                      n ? "2004/01/05 08:00:00" : "2004/01/05 00:00:00", p ? "1" : "0",
                                      p ? "tb" : "", p ? "続き" : "", p ? "概要" : "", m ? "group" : ""}));
    EXPECT_EQ(row(c, 1), QStringList({"2004/01/05", "2", "夜", "本文2", w ? "雨" : "-", "一般",
                                      n ? "2004/01/05 21:00:00" : "2004/01/05 00:00:00", "0", "", "", "", ""}));
    EXPECT_EQ(row(c, 2).mid(0, 2), QStringList({"2004/12/31", "1"}));

    // The template's own site-wide rows stay first; the old Shinny.gif row
    // merges into the template's instead of registering it twice.
    const Recordset files = db.query("SELECT FileName, Day, Number, Uploaded, Logged FROM FileDB ORDER BY FileID");
    ASSERT_EQ(files.size(), 7);
    EXPECT_EQ(row(files, 0), QStringList({"Shinny.gif", "ALL", "0", "1", "0"}));
    EXPECT_EQ(row(files, 1), QStringList({"Cloudy.gif", "ALL", "0", "0", "0"}));
    EXPECT_EQ(row(files, 5), QStringList({"dimage1.jpg", "2004/01/05", n ? "2" : "1", "1", "0"}));
    EXPECT_EQ(row(files, 6), QStringList({"style.css", "ALL", "0", "1", "1"}));

    EXPECT_EQ(db.scalar("SELECT count(*) FROM LogDB").toInt(), v >= 100 ? 1 : 0);

    const Recordset memos = db.query("SELECT RecordID, No, PublishTime, Title, Memo, Category, IsPass FROM Memo");
    ASSERT_EQ(memos.size(), v >= 220 ? 2 : 0);
    if (v >= 220) {
        EXPECT_EQ(row(memos, 0), v >= 230 ? QStringList({"1", "7", "2005/01/02 03:04:05", "メモ", "中身", "買い物", "1"})
                                           : QStringList({"1", "<null>", "2005/01/02 03:04:05", "メモ", "中身", "", "0"}));
    }

    const Recordset info = db.query("SELECT VersionInfo, IsMemoPass, IsPass FROM DBInfo");
    ASSERT_EQ(info.size(), 1);
    EXPECT_EQ(row(info, 0), v >= 220 ? QStringList({"230", "1", "1"}) : QStringList({"230", "0", "0"}));

    const QString up = f.paths.dataPath + "Customize/default_up.htm";
    EXPECT_EQ(Files::exists(up), v <= 100);
    if (v <= 100) {
        EXPECT_EQ(bytesOf(up), Codepage::fromUnicode("<h1>ヘッダ</h1>\r\n"));
        EXPECT_EQ(bytesOf(f.paths.dataPath + "Customize/default_down_log.htm"), QByteArray("\r\n"));
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, UpgradeEveryLayout, ::testing::Values(0, 100, 101, 110, 120, 150, 200, 210, 220, 230));

TEST(UpgradeDatabase, EmptyTablesLogBothLinesAndShowAHundredAsMaximum) {
    Folders f;
    {
        Database db(f.database(), Database::Mode::Create);
        db.execScript(layoutSql(230));
        insert(db, "DBInfo", {{"VersionInfo", 230}, {"IsMemoPass", 0}, {"IsPass", 0}});
    }
    Recorder progress;
    DatabaseUpgrade::UpgradeDatabase(230, progress, f.paths);
    EXPECT_EQ(progress.lines, expectedLog(230));
    EXPECT_EQ(progress.maxima, QList<int>({100, 100, 100, 100, 1}));
    Database db(f.database(), Database::Mode::ReadOnly);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Contents").toInt(), 0);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM FileDB").toInt(), 5);  // the template's own rows
}

TEST(UpgradeDatabase, RunTwiceKeepsEveryRowOnce) {
    Folders f;
    makeOldDatabase(f.database(), 230);
    Recorder progress;
    DatabaseUpgrade::UpgradeDatabase(230, progress, f.paths);
    DatabaseUpgrade::UpgradeDatabase(230, progress, f.paths);
    Database db(f.database(), Database::Mode::ReadOnly);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Contents").toInt(), 3);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM FileDB").toInt(), 7);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Memo").toInt(), 2);
    EXPECT_EQ(progress.values.last(), 1);
}

// The older layouts let an entry's number be Null, as a plug-in or the
// sqlite3 shell leaves it when they add a row without one; the rebuilt table
// holds none. Such an entry goes after its day's others, past numbers of rows
// copied after it, and the rest keep theirs: the rebuild failed on it and the
// diary could be neither updated nor optimized.
TEST(UpgradeDatabase, AnEntryWithoutANumberTakesOneAfterItsDay) {
    for (const int v : {150, 230}) {
        SCOPED_TRACE(v);
        Folders f;
        makeOldDatabase(f.database(), v);
        {
            Database db(f.database());
            db.execScript("INSERT INTO Contents (Day, Number, Title) VALUES ('2004/1/5', NULL, 'no number');"
                          "INSERT INTO Contents (Day, Number, Title) VALUES ('2005/02/02', NULL, 'first');"
                          "INSERT INTO Contents (Day, Number, Title) VALUES ('2005/2/2', NULL, 'second');"
                          "INSERT INTO Contents (Day, Number, Title) VALUES ('2005/02/02', 1, 'numbered');"
                          "INSERT INTO Contents (Day, Number, Title) VALUES ('2005/02/03', 0, 'zero');");
        }
        Recorder progress;
        DatabaseUpgrade::UpgradeDatabase(v, progress, f.paths);
        Database db(f.database(), Database::Mode::ReadOnly);
        const Recordset rs = db.query("SELECT Day, Number, Title FROM Contents ORDER BY Day, Number");
        QStringList rows;
        for (qsizetype i = 0; i < rs.size(); ++i) rows << row(rs, i).join('|');
        EXPECT_EQ(rows, QStringList({"2004/01/05|1|朝", "2004/01/05|2|夜", "2004/01/05|3|no number",
                                     "2004/12/31|1|大晦日", "2005/02/02|1|numbered", "2005/02/02|2|first",
                                     "2005/02/02|3|second", "2005/02/03|0|zero"}));
    }
}

TEST(UpgradeDatabase, DayForms) {
    const QList<std::pair<const char*, const char*>> cases = {
        {"2004/1/5", "2004/01/05"},  {"2004/01/05", "2004/01/05"}, {"2004-1-5", "2004/01/05"},
        {"2004/1/5 0:00:00", "2004/01/05"}, {"ALL", "ALL"},       {"", ""},
        {"昨日", "昨日"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(DatabaseUpgrade::normalizedDay(in), out) << in;
}

// The rebuild makes the search index while it copies the rows; the index it
// leaves is the one a build from the rebuilt rows makes, whatever kind of
// value the old file held in Title and Contents, text in bytes that are no
// UTF-8 (a plug-in writing CP932) among them.
TEST(UpgradeDatabase, MakesTheIndexAFullBuildMakes) {
    struct Case {
        const char* name;
        QVariant title, contents;
        bool asText = false;  // the bytes stored as text
    };
    const Case cases[] = {
        {"text", QStringLiteral("猫😀猫 Good Day"), QStringLiteral("散歩の日\r\n100% a_b ")},
        {"none", QVariant(), QStringLiteral("")},
        {"number", qlonglong(-120), qlonglong(9007199254740993LL)},
        {"bytes", QByteArray("\xff\xfe z\x00\x01", 6), QByteArray("\xe7\x8c\xab\xe7", 4)},
        {"text no utf-8", Codepage::fromUnicode(QStringLiteral("日記〜テスト")), QByteArray("\xe7\x8c\xab\xe7 z\x00", 7),
         true},
        {"fraction", 0.1, 1.0 / 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folders f;
        makeOldDatabase(f.database(), 230);
        {
            // Columns without a type keep each value as it was stored.
            Database old(f.database());
            old.execScript("ALTER TABLE Contents RENAME TO Typed;"
                           "CREATE TABLE Contents (Day TEXT, Title, Contents, Weather TEXT, Genre TEXT, "
                           "Number INTEGER, PublishTime TEXT, Private INTEGER, TrackBack TEXT, Extend TEXT, "
                           "Excerpt TEXT, ImportMark TEXT);"
                           "INSERT INTO Contents SELECT * FROM Typed; DROP TABLE Typed;");
            Transaction t(old);
            for (int i = 0; i < 1200; ++i)
                insert(old, "Contents",
                       {{"Day", "2006/2/3"}, {"Number", i}, {"Title", i % 2 ? c.title : QVariant(i)},
                        {"Contents", i % 3 ? c.contents : QVariant(QStringLiteral("本文%1").arg(i))}});
            if (c.asText)
                for (const char* column : {"Title", "Contents"})
                    old.exec(QStringLiteral("UPDATE Contents SET %1 = CAST(%1 AS TEXT) WHERE typeof(%1) = 'blob'")
                                 .arg(column));
            t.commit();
        }
        Recorder progress;
        bool served = false;
        QTimer::singleShot(0, [&served] { served = DatabaseUpgrade::isUpgrading(); });
        DatabaseUpgrade::UpgradeDatabase(230, progress, f.paths);
        // The window was served while rows were copied, and the bar came to
        // every row.
        EXPECT_TRUE(served);
        EXPECT_TRUE(progress.values.contains(1203));
        EXPECT_TRUE(std::is_sorted(progress.values.begin(), progress.values.begin() + progress.values.indexOf(1203)));
        const QString copy = f.tmp.file("copy.mdb");
        ASSERT_TRUE(QFile::copy(f.database(), copy));
        {
            Database built(copy);
            SearchIndex::build(built);
        }
        Database rebuilt(f.database()), built(copy);
        for (const char* table : {"ContentsPairs_data", "ContentsPairs_idx", "ContentsPairsRows"}) {
            const QString all = QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(table);
            EXPECT_EQ(rebuilt.query(all).rows, built.query(all).rows) << table;
        }
        EXPECT_EQ(rebuilt.scalar("SELECT count(*) FROM ContentsPairsRows").toInt(), 1203);
        EXPECT_EQ(rebuilt.scalar("SELECT count(*) FROM ContentsPairsLog").toInt(), 0);
        EXPECT_NO_THROW(rebuilt.exec("INSERT INTO ContentsPairs (ContentsPairs) VALUES ('integrity-check')"));
        EXPECT_TRUE(SearchIndex::ready(rebuilt));
    }
}

// An old diary another tool keeps in UTF-16: its text, a U+FFFD among it,
// comes over as it reads, not as the UTF-16 bytes it is stored in.
TEST(UpgradeDatabase, TextOfADiaryKeptInUtf16ComesOverAsItReads) {
    Folders f;
    TempFolder made;
    makeOldDatabase(made.file("old.mdb"), 230);
    const QString title = QStringLiteral("a\uFFFDb 〜¥−🍣");
    {
        // The same tables, in a file made in UTF-16 (one cannot be attached
        // to the other).
        const Recordset tables = Database(made.file("old.mdb"), Database::Mode::ReadOnly)
                                     .query("SELECT sql FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                            "'sqlite\\_%' ESCAPE '\\' AND sql NOT LIKE 'CREATE VIRTUAL%'");
        Database utf16(f.database(), Database::Mode::Create);
        utf16.exec("PRAGMA encoding = 'UTF-16le'");
        for (const QVariantList& t : tables.rows) utf16.exec(t[0].toString());
        utf16.exec("INSERT INTO Contents (Day, Number, Title) VALUES ('2006/05/03', 1, ?)", {title});
        ASSERT_EQ(utf16.scalar("PRAGMA encoding").toString(), "UTF-16le");
    }
    Recorder progress;
    DatabaseUpgrade::UpgradeDatabase(230, progress, f.paths);
    Database db(f.database(), Database::Mode::ReadOnly);
    EXPECT_EQ(db.scalar("SELECT Title FROM Contents WHERE Day = '2006/05/03'").toString(), title);
}

// A plug-in writing the ANSI code page stores text that is no UTF-8 (CP932
// bytes). The rebuild carries those bytes as they stand, as text, in every
// table, and a day so stored stays the entry's day: read through UTF-8 they
// would come out as replacement characters for good.
TEST(UpgradeDatabase, TextThatIsNoUtf8KeepsItsBytes) {
    Folders f;
    makeOldDatabase(f.database(), 230);
    const QByteArray sjis = Codepage::fromUnicode(QStringLiteral("日記〜テスト"));
    const QByteArray cut("\xe7\x8c\xab\xe7", 4);  // UTF-8 cut inside its last character
    {
        Database old(f.database());
        old.exec("INSERT INTO Contents (Day, Number, Title, Contents, Extend, Genre) VALUES "
                 "('2006/05/03', 1, CAST(? AS TEXT), CAST(? AS TEXT), CAST(? AS TEXT), CAST(? AS TEXT))",
                 {sjis, cut, sjis + cut, sjis});
        old.exec("INSERT INTO Contents (Day, Number, Title) VALUES (CAST(? AS TEXT), 1, 'odd day')", {sjis});
        old.exec("INSERT INTO FileDB (FileName, Day, Number, Uploaded, Logged) VALUES "
                 "(CAST(? AS TEXT), '2006/05/03', 1, 0, 0)",
                 {sjis + ".jpg"});
        old.exec("INSERT INTO Memo (No, Title, Memo) VALUES (9, CAST(? AS TEXT), CAST(? AS TEXT))", {sjis, cut});
    }
    Recorder progress;
    DatabaseUpgrade::UpgradeDatabase(230, progress, f.paths);

    Database db(f.database(), Database::Mode::ReadOnly);
    // The bytes of every value a query reads, in hex.
    const auto stored = [&db](const QString& sql) {
        QByteArrayList out;
        for (const QVariantList& r : db.query(sql).rows)
            for (const QVariant& v : r) out << v.toByteArray().toHex();
        return out.join(' ').toStdString();
    };
    const QByteArray s = sjis.toHex(), c = cut.toHex();
    EXPECT_EQ(stored("SELECT CAST(Title AS BLOB), CAST(Contents AS BLOB), CAST(Extend AS BLOB), CAST(Genre AS BLOB) "
                     "FROM Contents WHERE Day = '2006/05/03'"),
              (s + ' ' + c + ' ' + s + c + ' ' + s).toStdString());
    EXPECT_EQ(stored("SELECT CAST(Day AS BLOB) FROM Contents WHERE Title = 'odd day'"), s.toStdString());
    EXPECT_EQ(stored("SELECT CAST(FileName AS BLOB) FROM FileDB WHERE Day = '2006/05/03'"),
              (s + QByteArray(".jpg").toHex()).toStdString());
    EXPECT_EQ(stored("SELECT CAST(Title AS BLOB), CAST(Memo AS BLOB) FROM Memo WHERE No = 9"),
              (s + ' ' + c).toStdString());
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Contents WHERE typeof(Title) <> 'text'").toInt(), 0);
}

// The oldest layouts make an entry's time of its day and write the header and
// footer texts into text blocks. Text another client stored there in CP932
// bytes, which read through UTF-8 as replacement characters, keeps its
// characters in both, beside text it stored in UTF-8; two days whose bytes
// read alike stay two days.
TEST(UpgradeDatabase, CodePageTextOfTheOldestLayoutsKeepsItsCharacters) {
    const QByteArray sjis = Codepage::fromUnicode(QStringLiteral("〜¥−日記"));
    const QByteArray sjisAlike = Codepage::fromUnicode(QStringLiteral("〜¥−月記"));
    const QByteArray sushi = QStringLiteral("寿司🍣").toUtf8();
    const QByteArray cut = sjis.chopped(1);  // CP932 cut inside its last character
    const QByteArray sushiBlock = Codepage::fromUnicode(QStringLiteral("寿司&#x1F363;"));
    struct Block {
        const char* column;
        const char* file;
        QByteArray stored, written;
    };
    const Block blocks[] = {
        {"Header", "default_up.htm", sjis, sjis},  // as the old program wrote it
        {"Footer", "default_down.htm", sushi, sushiBlock},
        {"Header_Log", "default_up_log.htm", sjis + "\n" + sushi, sjis + "\r\n" + sushiBlock},
        {"Footer_Log", "default_down_log.htm", cut, cut},  // no text in either: its bytes as they stand
    };
    struct Entry {
        const char* title;
        QByteArray day;
        int number;
    };
    const Entry entries[] = {{"one", sjis, 1}, {"two", sjis, 2}, {"alike", sjisAlike, 1}};
    for (const int v : {0, 100, 110, 150}) {
        SCOPED_TRACE(v);
        Folders f;
        makeOldDatabase(f.database(), v);
        {
            Database old(f.database());
            for (const Entry& e : entries)
                insert(old, "Contents", {{"Day", e.day}, {"Number", e.number}, {"Title", e.title}, {"Contents", sushi},
                                         {"PublishTime", sjis + " 08:00:00"}});
            for (const QString& column : old.columnsOf("Contents"))
                old.exec(QStringLiteral("UPDATE Contents SET %1 = CAST(%1 AS TEXT) WHERE typeof(%1) = 'blob'").arg(column));
            if (v <= 100)
                for (const Block& b : blocks)
                    old.exec(QStringLiteral("UPDATE [Option] SET %1 = CAST(? AS TEXT)").arg(b.column), {b.stored});
        }
        Recorder progress;
        DatabaseUpgrade::UpgradeDatabase(v, progress, f.paths);

        Database db(f.database(), Database::Mode::ReadOnly);
        const Recordset rs = db.query("SELECT Title, CAST(Day AS BLOB), Number, CAST(PublishTime AS BLOB), "
                                      "CAST(Contents AS BLOB) FROM Contents WHERE Title IN ('one', 'two', 'alike') "
                                      "ORDER BY rowid");
        ASSERT_EQ(rs.size(), 3);
        for (qsizetype i = 0; i < rs.size(); ++i) {
            const Entry& e = entries[i];
            SCOPED_TRACE(e.title);
            EXPECT_EQ(rs.rows[i][0].toString(), e.title);
            EXPECT_EQ(rs.rows[i][1].toByteArray(), e.day);
            EXPECT_EQ(rs.rows[i][2].toInt(), e.number);
            // The older layouts had no time: it is made of the day.
            EXPECT_EQ(rs.rows[i][3].toByteArray(), v >= 150 ? sjis + " 08:00:00" : e.day + " 00:00:00");
            EXPECT_EQ(rs.rows[i][4].toByteArray(), sushi);
        }

        for (const Block& b : blocks) {
            const QString path = f.paths.dataPath + "Customize/" + b.file;
            EXPECT_EQ(Files::exists(path), v <= 100);
            if (v > 100) continue;
            EXPECT_EQ(bytesOf(path), b.written + "\r\n") << b.file;
            if (b.stored != cut) {
                EXPECT_FALSE(Files::readText(path).contains(QChar::ReplacementCharacter)) << b.file;
            }
        }
    }
}

// CP932 text a plug-in stored in forms the usual one does not cover: a day
// bound as a BLOB, and header text whose lines end in a bare CR, one in
// CP932 and the next in UTF-8. Each keeps its characters.
TEST(UpgradeDatabase, CodePageTextStoredInOtherFormsKeepsItsCharacters) {
    const QByteArray sjis = Codepage::fromUnicode(QStringLiteral("〜日記ｱｲ"));
    Folders f;
    makeOldDatabase(f.database(), 0);
    {
        Database old(f.database());
        insert(old, "Contents", {{"Day", sjis}, {"Title", "blob day"}});
        old.exec("UPDATE [Option] SET Header = CAST(? AS TEXT)", {sjis + "\r" + QStringLiteral("寿司").toUtf8()});
    }
    Recorder progress;
    DatabaseUpgrade::UpgradeDatabase(0, progress, f.paths);

    Database db(f.database(), Database::Mode::ReadOnly);
    const Recordset rs =
        db.query("SELECT CAST(Day AS BLOB), CAST(PublishTime AS BLOB) FROM Contents WHERE Title = 'blob day'");
    ASSERT_EQ(rs.size(), 1);
    EXPECT_EQ(rs.rows[0][0].toByteArray(), sjis);
    EXPECT_EQ(rs.rows[0][1].toByteArray(), sjis + " 00:00:00");
    const QString header = Files::readText(f.paths.dataPath + "Customize/default_up.htm");
    EXPECT_TRUE(header.contains(QStringLiteral("日記ｱｲ\r\n寿司"))) << header.toStdString();
}

// Views, triggers and indexes the user made with the sqlite3 shell stay in
// the rebuilt diary and work there. One that names a table or column the
// rebuild leaves out (empty, of the user's own) cannot stay: the rebuilt
// file holds none of it, so every write still works, and the log names it.
TEST(UpgradeDatabase, TheUsersOwnViewsTriggersAndIndexesStay) {
    Folders f;
    makeOldDatabase(f.database(), 230);
    Database(f.database())
        .execScript("CREATE VIEW Published AS SELECT Day, Title FROM Contents WHERE Private = 0;"
                    "CREATE VIEW PublishedTitles AS SELECT Title FROM Published;"
                    "CREATE TRIGGER MemoCategory AFTER INSERT ON Memo WHEN coalesce(new.Category, '') = '' BEGIN"
                    "  UPDATE Memo SET Category = '新規' WHERE RecordID = new.RecordID; END;"
                    "CREATE INDEX ContentsTitle ON Contents (Title);"
                    "CREATE TRIGGER RetitlePublished INSTEAD OF UPDATE ON Published BEGIN"
                    "  UPDATE Contents SET Title = new.Title WHERE Day = old.Day AND Title = old.Title; END;"
                    "CREATE TABLE Tags (Name TEXT); ALTER TABLE Contents ADD COLUMN Mood TEXT;"
                    "CREATE VIEW TagList AS SELECT Name FROM Tags;"
                    "CREATE VIEW Moods AS SELECT Mood FROM Contents;"
                    "CREATE TRIGGER TagsOfDeleted AFTER DELETE ON Contents BEGIN"
                    "  DELETE FROM Tags WHERE Name = old.Title; END;"
                    "CREATE TRIGGER TagsNamed AFTER INSERT ON Tags BEGIN SELECT 1; END;");
    Recorder progress;
    DatabaseUpgrade::UpgradeDatabase(230, progress, f.paths);

    Database db(f.database());
    const QString kept = "SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_master WHERE name IN "
                         "('Published', 'PublishedTitles', 'MemoCategory', 'ContentsTitle', 'RetitlePublished', 'Tags', 'TagList', "
                         "'Moods', 'TagsOfDeleted', 'TagsNamed') ORDER BY name)";
    EXPECT_EQ(db.scalar(kept).toString(), "ContentsTitle MemoCategory Published PublishedTitles RetitlePublished");
    db.exec("UPDATE Published SET Title = '夜更け' WHERE Title = '夜'");
    EXPECT_EQ(db.scalar("SELECT group_concat(Title, ' ') FROM PublishedTitles").toString(), "夜更け 大晦日");
    db.exec("INSERT INTO Memo (Title) VALUES ('新')");
    EXPECT_EQ(db.scalar("SELECT Category FROM Memo WHERE Title = '新'").toString(), "新規");
    db.exec("DELETE FROM Contents WHERE Title = '朝'");
    EXPECT_EQ(db.scalar("PRAGMA integrity_check").toString(), "ok");
    for (const char* gone : {"TagList", "Moods", "TagsOfDeleted", "TagsNamed"}) {
        const bool told = std::any_of(progress.lines.begin(), progress.lines.end(),
                                      [gone](const QString& l) { return l.contains(QLatin1String(gone)); });
        EXPECT_TRUE(told) << gone << "\n" << progress.lines.join('\n').toStdString();
    }
    QStringList told = progress.lines;
    for (const QString& line : expectedLog(230)) told.removeOne(line);
    EXPECT_EQ(told.size(), 4) << told.join('\n').toStdString();
}

// Upload and log flags another program stored as Null, words or numbers in
// text: the upload sends and the log pages take only files whose flag
// equals 0, and each file stays sent or unsent, logged or not, as they had it.
TEST(UpgradeDatabase, FileFlagsStayAsTheUploadAndTheLogReadThem) {
    Folders f;
    makeOldDatabase(f.database(), 230);
    const char* stored[] = {"NULL", "'yes'", "'1'", "'TRUE'", "'no'", "'false'", "'0'", "0", "-1", "''", "0.0"};
    {
        Database db(f.database());
        for (int i = 0; i < int(std::size(stored)); ++i)
            db.exec(QStringLiteral("INSERT INTO FileDB (FileName, Day, Number, Uploaded, Logged) "
                                   "VALUES ('f%1.jpg', '2004/01/05', 1, %2, %2)")
                        .arg(i)
                        .arg(QString::fromUtf8(stored[i])));
    }
    auto zeros = [&f](const char* column) {
        return Database(f.database(), Database::Mode::ReadOnly)
            .scalar(QStringLiteral("SELECT group_concat(FileName, ' ') FROM (SELECT FileName FROM FileDB "
                                   "WHERE FileName LIKE 'f%' AND %1 = 0 ORDER BY FileName)")
                        .arg(QLatin1String(column)))
            .toString();
    };
    const QString uploaded = zeros("Uploaded"), logged = zeros("Logged");
    ASSERT_EQ(uploaded, "f10.jpg f6.jpg f7.jpg");
    Recorder progress;
    DatabaseUpgrade::UpgradeDatabase(230, progress, f.paths);
    EXPECT_EQ(zeros("Uploaded"), uploaded);
    EXPECT_EQ(zeros("Logged"), logged);
}
