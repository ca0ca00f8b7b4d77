#include "platform/codepage.h"
#include "platform/database.h"
#include "platform/runtime_error.h"
#include "tests/support/full_disk.h"
#include "tests/support/ordinary_powers.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/temp_folder.h"
#include "writing/genre_list.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <thread>

namespace {

QByteArray cp932(const QString& text) { return Codepage::fromUnicode(text); }

TEST(GenreList, RebuildWritesGeneralFirstThenTheOthersInSortOrder) {
    TempFolder tmp;
    const QString db = makeDatabase(tmp.file(QStringLiteral("rarav.mdb")));
    {
        Database d(db);
        for (const QVariant& g : {QVariant(QStringLiteral("食事")), QVariant(QStringLiteral("一般")),
                                  QVariant(QStringLiteral("旅行")), QVariant(), QVariant(QStringLiteral("旅行"))})
            d.exec(QStringLiteral("INSERT INTO Contents (Day, Number, Genre) VALUES ('2006/05/03', 1, ?)"), {g});
    }
    const QString csv = tmp.file(QStringLiteral("Genre.csv"));
    const QStringList lines = GenreList::rebuild(csv, db);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("一般"), QStringLiteral("旅行"), QStringLiteral("食事")}));
    EXPECT_EQ(tmp.read(QStringLiteral("Genre.csv")), cp932(QStringLiteral("一般\r\n旅行\r\n食事\r\n")));
    EXPECT_EQ(GenreList::read(csv), lines);
}

TEST(GenreList, AppendComparesExactly) {
    TempFolder tmp;
    const QString csv = tmp.file(QStringLiteral("Genre.csv"));
    // A missing file is created with the genre alone.
    EXPECT_TRUE(GenreList::append(csv, QStringLiteral("Travel")));
    EXPECT_FALSE(GenreList::append(csv, QStringLiteral("Travel")));
    EXPECT_TRUE(GenreList::append(csv, QStringLiteral("travel")));
    EXPECT_TRUE(GenreList::append(csv, QStringLiteral("旅行")));
    EXPECT_FALSE(GenreList::append(csv, QStringLiteral("旅行")));
    EXPECT_EQ(tmp.read(QStringLiteral("Genre.csv")), cp932(QStringLiteral("Travel\r\ntravel\r\n旅行\r\n")));
}

// Two instances saving entries of new genres at once each keep the other's:
// a list rewritten from an older reading dropped what the other added.
TEST(GenreList, AppendsAtOnceKeepEachOthersGenres) {
    TempFolder tmp;
    const QString csv = tmp.file(QStringLiteral("Genre.csv"));
    constexpr int kGenres = 80;
    const auto instance = [&csv](const QString& prefix) {
        for (int i = 0; i < kGenres; ++i) GenreList::append(csv, prefix + QString::number(i));
    };
    std::thread first(instance, QStringLiteral("旅行〜"));
    std::thread second(instance, QStringLiteral("🍣"));
    first.join();
    second.join();
    const QStringList genres = GenreList::read(csv);
    EXPECT_EQ(genres.size(), 2 * kGenres);
    for (int i = 0; i < kGenres; ++i)
        for (const QString& prefix : {QStringLiteral("旅行〜"), QStringLiteral("🍣")})
            EXPECT_TRUE(genres.contains(prefix + QString::number(i))) << i;
}

// An instance killed between its temporary list and the rename left that
// file beside the list; the next genre added clears it, and only it.
TEST(GenreList, AnAppendClearsTheTemporaryFileAKilledAppendLeft) {
    TempFolder tmp;
    const QString csv = tmp.write(QStringLiteral("Genre.csv"), cp932(QStringLiteral("一般\r\n")));
    for (const char* name : {"Genre.csv.~rarav~01x2y3z", "Genre.csv.bak"}) tmp.write(QString::fromLatin1(name), "x");
    EXPECT_FALSE(GenreList::append(csv, QStringLiteral("一般")));
    EXPECT_TRUE(QFile::exists(tmp.file(QStringLiteral("Genre.csv.~rarav~01x2y3z"))));
    EXPECT_TRUE(GenreList::append(csv, QStringLiteral("旅行")));
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("Genre.csv"), QStringLiteral("Genre.csv.bak")}));
    EXPECT_EQ(tmp.read(QStringLiteral("Genre.csv")), cp932(QStringLiteral("一般\r\n旅行\r\n")));
}

// A genre CP932 cannot hold turns the list to UTF-8 with its mark, and saving
// it again finds the line it wrote.
TEST(GenreList, GenresOutsideCp932AreKeptWhole) {
    TempFolder tmp;
    const QString csv = tmp.file(QStringLiteral("Genre.csv"));
    EXPECT_TRUE(GenreList::append(csv, QStringLiteral("一般")));
    for (const QString& g : {QStringLiteral("寿司🍣"), QStringLiteral("𠮷"), QStringLiteral("café"), QStringLiteral("!x!")})
        for (int save = 0; save < 3; ++save) EXPECT_EQ(GenreList::append(csv, g), save == 0) << g.toStdString();
    EXPECT_EQ(tmp.read(QStringLiteral("Genre.csv")), QByteArray("\xEF\xBB\xBF") + QStringLiteral("一般\r\n寿司🍣\r\n𠮷\r\ncafé\r\n!x!\r\n").toUtf8());
    EXPECT_EQ(GenreList::read(csv), (QStringList{QStringLiteral("一般"), QStringLiteral("寿司🍣"), QStringLiteral("𠮷"),
                                                 QStringLiteral("café"), QStringLiteral("!x!")}));
}

// A genre is added to the list's bytes as they stand: a list saved by hand
// with bytes that are not CP932 (UTF-8 without a mark) kept them only until
// the next new genre, which wrote them back as replacement characters. A
// genre that would turn such a list to UTF-8 is refused and the list kept.
TEST(GenreList, AppendKeepsTheBytesTheListHolds) {
    const QByteArray bom("\xEF\xBB\xBF");
    const QByteArray handSaved = QStringLiteral("一般\r\n旅行\r\n").toUtf8();
    const struct {
        const char* what;
        QByteArray before;
        QString genre;
        QByteArray after;  // empty: refused, the list as it was
    } cases[] = {
        // Saved as UTF-8 without a mark by an editor: it stays UTF-8.
        {"UTF-8 without a mark", handSaved, QStringLiteral("食事"), handSaved + QStringLiteral("食事\r\n").toUtf8()},
        {"UTF-8 without a mark, genre outside CP932", handSaved, QStringLiteral("寿司🍣"),
         handSaved + QStringLiteral("寿司🍣\r\n").toUtf8()},
        {"neither CP932 nor UTF-8, genre outside CP932", cp932(QStringLiteral("一般\r\n")) + "\x80\r\n",
         QStringLiteral("寿司🍣"), {}},
        {"no last line end", cp932(QStringLiteral("一般")), QStringLiteral("旅行"), cp932(QStringLiteral("一般\r\n旅行\r\n"))},
        {"wave dash", cp932(QStringLiteral("一般\r\n")), QStringLiteral("〜"), bom + QStringLiteral("一般\r\n〜\r\n").toUtf8()},
        {"UTF-8 list", bom + QStringLiteral("🍣\r\n").toUtf8(), QStringLiteral("旅行"), bom + QStringLiteral("🍣\r\n旅行\r\n").toUtf8()},
        // CP932 bytes that, after ASCII alone, would make the list read as UTF-8.
        {"CP932 that reads as UTF-8", QByteArray("Travel\r\n"), QStringLiteral("燿ア"),
         bom + QStringLiteral("Travel\r\n燿ア\r\n").toUtf8()},
    };
    // In a data folder whose name CP932 gives back as other characters.
    const QString name = QStringLiteral("〜¥−🍣/Genre.csv");
    for (const auto& c : cases) {
        TempFolder tmp;
        const QString csv = tmp.write(name, c.before);
        if (c.after.isEmpty()) {
            EXPECT_THROW(GenreList::append(csv, c.genre), RuntimeError) << c.what;
            EXPECT_EQ(tmp.read(name), c.before) << c.what;
            continue;
        }
        EXPECT_TRUE(GenreList::append(csv, c.genre)) << c.what;
        EXPECT_EQ(tmp.read(name), c.after) << c.what;
    }
}

// A genre with a line break (written by another program, or handed over
// unchecked) cannot be one line of the list: it is left out rather than
// split into genres that no entry has.
TEST(GenreList, AGenreWithALineBreakNeverSplitsALine) {
    TempFolder tmp;
    const QString db = makeDatabase(tmp.file(QStringLiteral("rarav.mdb")));
    {
        Database d(db);
        for (const char* g : {"旅行\r\n食事", "a\nb", "c\rd", "旅行"})
            d.exec(QStringLiteral("INSERT INTO Contents (Day, Number, Genre) VALUES ('2006/05/03', 1, ?)"),
                   {QString::fromUtf8(g)});
    }
    const QString csv = tmp.file(QStringLiteral("Genre.csv"));
    EXPECT_EQ(GenreList::rebuild(csv, db), (QStringList{QStringLiteral("一般"), QStringLiteral("旅行")}));
    for (const char* g : {"旅行\r\n食事", "a\nb", "c\rd", "e\r\n"})
        EXPECT_FALSE(GenreList::append(csv, QString::fromUtf8(g))) << g;
    EXPECT_EQ(tmp.read(QStringLiteral("Genre.csv")), cp932(QStringLiteral("一般\r\n旅行\r\n")));
}

// A plug-in that hands a genre to SQLite as bytes stores it as a blob: the
// list still holds each genre once, and "一般" only first.
TEST(GenreList, AGenreStoredAsBytesIsListedOnce) {
    TempFolder tmp;
    const QString db = makeDatabase(tmp.file(QStringLiteral("rarav.mdb")));
    Database(db).exec(QStringLiteral(
        "INSERT INTO Contents (Day, Number, Genre) VALUES ('2006/05/03', 1, CAST('旅行' AS BLOB)), "
        "('2006/05/03', 2, '旅行'), ('2006/05/04', 1, CAST('一般' AS BLOB)), ('2006/05/05', 1, CAST('Food' AS BLOB))"));
    EXPECT_EQ(GenreList::rebuild(tmp.file(QStringLiteral("Genre.csv")), db),
              (QStringList{QStringLiteral("一般"), QStringLiteral("Food"), QStringLiteral("旅行")}));
}

TEST(GenreList, ReadKeepsEmptyLinesAndDoubles) {
    TempFolder tmp;
    const QString csv = tmp.writeText(QStringLiteral("Genre.csv"), QStringLiteral("一般\r\n\r\nA\r\nA\r\n"));
    EXPECT_EQ(GenreList::read(csv), (QStringList{QStringLiteral("一般"), QString(), QStringLiteral("A"), QStringLiteral("A")}));
    EXPECT_TRUE(GenreList::read(tmp.file(QStringLiteral("none.csv"))).isEmpty());
}

TEST(GenreList, FailedRebuildLeavesTheOldFile) {
    TempFolder tmp;
    const QString csv = tmp.writeText(QStringLiteral("Genre.csv"), QStringLiteral("一般\r\nold\r\n"));
    EXPECT_THROW(GenreList::rebuild(csv, tmp.file(QStringLiteral("none.mdb"))), RuntimeError);
    EXPECT_EQ(GenreList::read(csv), (QStringList{QStringLiteral("一般"), QStringLiteral("old")}));
}

// A genre list that cannot be rebuilt or added to says why in the program's
// words, a full disk and a folder this account may not write told apart,
// where it gave the system's English ("No space left on device",
// "Permission denied"). The old list stays.
TEST(GenreList, AListThatCannotBeWrittenSaysWhyInTheProgramsWords) {
    TempFolder tmp;
    const QString db = makeDatabase(tmp.file(QStringLiteral("rarav.mdb")));
    Database(db).exec(QStringLiteral("INSERT INTO Contents (Day, Number, Genre) VALUES ('2006/05/03', 1, '旅行')"));
    const QString folder = QStringLiteral("〜¥−🍣 \"<&\\");
    const QString csv = tmp.writeText(folder + QStringLiteral("/Genre.csv"), QStringLiteral("一般\r\nold\r\n"));
    const QByteArray before = tmp.read(folder + QStringLiteral("/Genre.csv"));
    const QString disk = QStringLiteral("ディスクに空きがありません。");
    const QString refused = QStringLiteral("読み書きする権限がありません。");
    struct Case {
        const char* name;
        std::function<void()> write;
        bool fullDisk;  // else the list's folder is read-only
        QString reason;
    };
    const Case cases[] = {
        {"rebuild, full disk", [&] { GenreList::rebuild(csv, db); }, true, disk},
        {"append, full disk", [&] { GenreList::append(csv, QStringLiteral("食事🍣")); }, true, disk},
        {"rebuild, read-only folder", [&] { GenreList::rebuild(csv, db); }, false, refused},
        {"append, read-only folder", [&] { GenreList::append(csv, QStringLiteral("食事🍣")); }, false, refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString told;
        const auto run = [&] {
            try {
                c.write();
            } catch (const RuntimeError& e) {
                told = e.description;
            }
            return true;
        };
        if (c.fullDisk) {
            onFullDisk(run);
        } else {
            const ReadOnlyFolder readOnly(tmp.file(folder));
            run();
        }
        EXPECT_TRUE(told.startsWith(QStringLiteral("ジャンルの一覧を書き込めませんでした。(") + csv + ")"))
            << told.toStdString();
        EXPECT_TRUE(told.contains(c.reason)) << told.toStdString();
        EXPECT_FALSE(holdsSystemsWords(told)) << told.toStdString();
        EXPECT_EQ(tmp.read(folder + QStringLiteral("/Genre.csv")), before);
    }
}

// Each cause a list cannot be added to is told as that cause, whatever
// failure of another write this thread saw before: a name too long for the
// disk was told as another program changing the list over and over, after
// fifty writes of it.
TEST(GenreList, EachCauseIsToldAsItself) {
    TempFolder tmp;
    const QString db = makeDatabase(tmp.file(QStringLiteral("rarav.mdb")));
    const QString folder = QStringLiteral("〜¥−🍣 \"<&\\");
    const QString readOnly = tmp.writeText(folder + QStringLiteral("/Genre.csv"), QStringLiteral("一般\r\n"));
    const QByteArray before = tmp.read(folder + QStringLiteral("/Genre.csv"));
    const QString missing = tmp.file(QStringLiteral("無い〜/Genre.csv"));
    const QString tooLong = tmp.file(QString(300, QLatin1Char('g')) + QStringLiteral(".csv"));
    struct Case {
        const char* name;
        QString csv;
        bool rebuild;
        QString reason;
    };
    const Case cases[] = {
        {"append, read-only list", readOnly, false, QStringLiteral("読み書きする権限がありません。")},
        {"rebuild, missing folder", missing, true, QStringLiteral("フォルダーが見つかりません。")},
        {"append, missing folder", missing, false, QStringLiteral("フォルダーが見つかりません。")},
        {"rebuild, name too long", tooLong, true, QStringLiteral("ファイルの名前が長すぎます。")},
        {"append, name too long", tooLong, false, QStringLiteral("ファイルの名前が長すぎます。")},
    };
    const QByteArray listName = QFile::encodeName(readOnly);
    ASSERT_EQ(::chmod(listName.constData(), 0444), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier failure of another kind on this thread.
        onFullDisk([&] { return GenreList::append(tmp.file(QStringLiteral("other.csv")), QStringLiteral("x")); });
        QString told;
        {
            OrdinaryPowers ordinary;
            try {
                if (c.rebuild)
                    GenreList::rebuild(c.csv, db);
                else
                    GenreList::append(c.csv, QStringLiteral("食事🍣"));
            } catch (const RuntimeError& e) {
                told = e.description;
            }
        }
        EXPECT_TRUE(told.startsWith(QStringLiteral("ジャンルの一覧を書き込めませんでした。(") + c.csv + ")\r\n"))
            << told.toStdString();
        EXPECT_TRUE(told.contains(c.reason)) << told.toStdString();
    }
    ::chmod(listName.constData(), 0644);
    EXPECT_EQ(tmp.read(folder + QStringLiteral("/Genre.csv")), before);
}

}  // namespace
