#include "tests/support/scripted_prompts.h"
#include "tests/support/sqlite_shell.h"
#include "tests/writing/writing_fixture.h"
#include "writing/clipboard_import.h"
#include "writing/clipboard_text.h"

#include <QClipboard>
#include <QGuiApplication>

#include <optional>

namespace {

const QString kOverwrite = QStringLiteral("は、すでに入力済みです。\r\n上書きしますか？");
const QString kOtherDay = QStringLiteral("その内容は、別の日の内容にしますか？(タイトルは以下の通りです)");

QString record(const QString& day, const QString& title, const QString& body) {
    return QStringLiteral("＜日付＞") + day + QStringLiteral("＜／日付＞\n＜タイトル＞") + title +
           QStringLiteral("＜／タイトル＞\n＜内容＞") + body + QStringLiteral("＜／内容＞");
}

// The three input boxes of a day, answered.
ScriptedPrompter& typeDay(ScriptedPrompter& p, const QString& y, const QString& m, const QString& d) {
    return p.expectInput(QStringLiteral("年を入力"), y).expectInput(QStringLiteral("月を入力"), m).expectInput(
        QStringLiteral("日を入力"), d);
}

QString errors(const ClipboardImport::Parsed& p) {
    QStringList list;
    for (const auto& r : p.records) list << r.error;
    return list.join(QString());
}

QString joined(const ClipboardImport::Parsed& p) {
    QStringList list;
    for (const auto& r : p.records)
        if (r.error.isEmpty()) list << r.day + QLatin1Char('|') + r.title + QLatin1Char('|') + r.body;
    return list.join(QLatin1Char(';'));
}

}  // namespace

TEST(ClipboardImportParse, RecordsAndRefusals) {
    struct Case {
        const char* name;
        QString text;
        QString records;  // "day|title|body;..." expected
        QString error;    // a piece of the message of a skipped record, or empty
    };
    const QString two = QStringLiteral("まえがき\n") + record("2005/01/02", "朝", "一行目\n\n三行目") +
                        QStringLiteral("\n\nあいだ\n") + record("2005/01/03", " 夜 ", "x") + QStringLiteral("\nあと");
    const QString twoParsed = QStringLiteral("2005/01/02|朝|一行目\r\n\r\n三行目;2005/01/03| 夜 |x");
    const Case cases[] = {
        {"two records, LF, text around them ignored, values untrimmed", two, twoParsed, {}},
        {"the same with CR LF", Files::toCrLf(two), twoParsed, {}},
        {"records with nothing between them", record("2005/01/02", "a", "b") + record("2005/01/03", "c", "d"),
         QStringLiteral("2005/01/02|a|b;2005/01/03|c|d"), {}},
        {"a body naming a day tag stays one record", record("2005/01/02", "a", "＜日付＞の例"),
         QStringLiteral("2005/01/02|a|＜日付＞の例"), {}},
        // A diary may show the format itself: a day tag pair quoted in a title
        // or a body is a part of that value, not a record of its own.
        {"values quoting a day tag pair stay whole",
         record("2005/01/02", "＜日付＞の書き方", "例：＜日付＞2005/01/09＜／日付＞の形") + "\n" +
             record("2005/01/03", "＜日付＞2005/01/09＜／日付＞とは", "d"),
         QStringLiteral("2005/01/02|＜日付＞の書き方|例：＜日付＞2005/01/09＜／日付＞の形;"
                        "2005/01/03|＜日付＞2005/01/09＜／日付＞とは|d"),
         {}},
        {"no day tag at all", QStringLiteral("ただのテキスト"), {}, {}},
        {"second body not closed", record("2005/01/02", "a", "b") + QStringLiteral("\n＜日付＞2005/01/03＜／日付＞"
                                                                                   "＜タイトル＞c＜／タイトル＞＜内容＞d"),
         QStringLiteral("2005/01/02|a|b"), QStringLiteral("2件目の日記(2005/01/03)に＜内容＞と＜／内容＞の組がありません。")},
        {"title missing", QStringLiteral("＜日付＞2005/01/02＜／日付＞＜内容＞b＜／内容＞"), {},
         QStringLiteral("1件目の日記(2005/01/02)に＜タイトル＞と＜／タイトル＞の組がありません。")},
        {"day without leading zeros", record("2005/1/2", "a", "b"), {}, QStringLiteral("1件目の日記の日付「2005/1/2」")},
        {"day not in the calendar", record("2005/02/30", "a", "b"), {}, QStringLiteral("「2005/02/30」は yyyy/mm/dd")},
        {"a bad day between good ones is skipped alone",
         record("2005/01/02", "a", "b") + record("2005/13/01", "x", "y") + record("2005/01/03", "c", "d"),
         QStringLiteral("2005/01/02|a|b;2005/01/03|c|d"), QStringLiteral("2件目の日記の日付「2005/13/01」")},
        {"a title missing between good ones is skipped alone",
         record("2005/01/02", "a", "b") + QStringLiteral("＜日付＞2005/01/05＜／日付＞＜内容＞z＜／内容＞") +
             record("2005/01/03", "c", "d"),
         QStringLiteral("2005/01/02|a|b;2005/01/03|c|d"), QStringLiteral("2件目の日記(2005/01/05)に＜タイトル＞")},
        // A closing tag missing: the record ends at the next day tag, is
        // reported and skipped, and the records around it come in whole.
        {"a body not closed takes nothing of the next record",
         record("2005/01/02", "a", "b") + QStringLiteral("\n＜日付＞2005/01/05＜／日付＞＜タイトル＞z＜／タイトル＞＜内容＞z\n") +
             record("2005/01/03", "c", "d") + "\n" + record("2005/01/04", "e", "f"),
         QStringLiteral("2005/01/02|a|b;2005/01/03|c|d;2005/01/04|e|f"),
         QStringLiteral("2件目の日記(2005/01/05)に＜内容＞と＜／内容＞の組がありません。")},
        {"a title not closed takes nothing of the next record",
         record("2005/01/02", "a", "b") + QStringLiteral("\n＜日付＞2005/01/05＜／日付＞＜タイトル＞z\n＜内容＞z＜／内容＞\n") +
             record("2005/01/03", "c", "d"),
         QStringLiteral("2005/01/02|a|b;2005/01/03|c|d"),
         QStringLiteral("2件目の日記(2005/01/05)に＜タイトル＞と＜／タイトル＞の組がありません。")},
        {"a day not closed is reported and the next record comes in",
         record("2005/01/02", "a", "b") + QStringLiteral("\n＜日付＞2005/01/05\n＜タイトル＞z＜／タイトル＞＜内容＞z＜／内容＞\n") +
             record("2005/01/03", "c", "d"),
         QStringLiteral("2005/01/02|a|b;2005/01/03|c|d"), QStringLiteral("2件目の日記に＜日付＞と＜／日付＞の組がありません。")},
    };
    for (const Case& c : cases) {
        const ClipboardImport::Parsed p = ClipboardImport::parseTagged(c.text);
        EXPECT_EQ(c.records, joined(p)) << c.name;
        if (c.error.isEmpty())
            EXPECT_TRUE(errors(p).isEmpty()) << c.name << ": " << errors(p).toStdString();
        else
            EXPECT_TRUE(errors(p).contains(c.error)) << c.name << ": " << errors(p).toStdString();
    }
}

class ClipboardImportTest : public WritingWindowTest {
protected:
    void SetUp() override {
        WritingWindowTest::SetUp();
        Shell::state().Today = QStringLiteral("2006/05/03");
    }
    bool tagged(const QString& text, int withHtml = 0) {
        return ClipboardImport::importTagged(Shell::state().databasePath(), text, withHtml);
    }
    bool plain(const QString& text, int withHtml = 0) {
        return ClipboardImport::importPlain(Shell::state().databasePath(), text, withHtml);
    }
    // Every column of every row, in day order.
    QStringList table() {
        Database db(Shell::state().databasePath());
        const Recordset rs = db.query(QStringLiteral("SELECT * FROM Contents ORDER BY Day, Number"));
        QStringList list;
        for (const QVariantList& row : rs.rows) {
            QStringList cells;
            for (const QVariant& v : row) cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            list << cells.join(QLatin1Char('|'));
        }
        return list;
    }
    void addFullRow(const QString& day, int number) {
        Database db(Shell::state().databasePath());
        db.exec(QStringLiteral("INSERT INTO Contents (Day, Number, Title, Contents, Weather, Genre, PublishTime) "
                               "VALUES (?, ?, 'old', 'old body', '晴れ', '旅行', '2005/01/02 10:00:00')"),
                {day, number});
    }
};

TEST_F(ClipboardImportTest, TaggedWritesDayTitleAndContentsOnly) {
    ScopedPrompts p;
    p->expectMessage(QStringLiteral("読み込み完了!\r\n2005/01/02\r\n2005/01/03"), Prompts::vbOK,
                     Prompts::vbInformation);
    EXPECT_TRUE(tagged(record("2005/01/02", "朝", "ab\ncd\n\nef") + "\n" + record("2005/01/03", "夜", "x"), 1));
    // Columns: Day, Number, Title, Contents, Extend, Excerpt, Weather, Genre,
    // PublishTime, Private, TrackBack, ImportMark.
    EXPECT_EQ(QStringList({"2005/01/02|1|朝|<P>ab<BR>\r\ncd</P>\r\n<P>ef</P>|NULL|NULL|NULL|NULL||0||",
                           "2005/01/03|1|夜|<P>x</P>|NULL|NULL|NULL|NULL||0||"}),
              table());
    EXPECT_EQ(QStringList{QStringLiteral("Clipboardから読み込み完了！")}, status);
}

TEST_F(ClipboardImportTest, TaggedAsksForDaysThatHaveEntries) {
    addFullRow("2005/01/02", 2);
    addFullRow("2005/01/02", 1);
    addFullRow("2005/01/04", 1);
    ScopedPrompts p;
    p->expectMessage(QStringLiteral("2005/01/02") + kOverwrite, Prompts::vbYes, Prompts::vbYesNo)
        .expectMessage(QStringLiteral("2005/01/04") + kOverwrite, Prompts::vbNo)
        .expectMessage(kOtherDay + QStringLiteral("\r\n[タイトル：移す]"), Prompts::vbNo)
        .expectMessage(QStringLiteral("2005/01/04") + kOverwrite, Prompts::vbNo)
        .expectMessage(kOtherDay, Prompts::vbYes);
    typeDay(*p, "2006", "5", "3")
        .expectMessage(QStringLiteral("2005/01/04") + kOverwrite, Prompts::vbNo)
        .expectMessage(kOtherDay, Prompts::vbYes);
    typeDay(*p, "2006", "05", "03")
        .expectMessage(QStringLiteral("その日付(2006/05/03)は存在します。その日付の登録は中止します。"))
        .expectMessage(QStringLiteral("2005/01/04") + kOverwrite, Prompts::vbNo)
        .expectMessage(kOtherDay, Prompts::vbYes);
    typeDay(*p, "2006", "", "3")
        .expectMessage(QStringLiteral("2006//3の入力を中止します。"))
        .expectMessage(QStringLiteral("2005/01/04") + kOverwrite, Prompts::vbNo)
        .expectMessage(kOtherDay, Prompts::vbYes);
    typeDay(*p, "2006", "2", "30")
        .expectMessage(QStringLiteral("そのフォーマットは正しくありません。"))
        .expectMessage(QStringLiteral("読み込み完了!\r\n2005/01/02\r\n2006/05/03"));
    QString text = record("2005/01/02", "上書き", "new");
    for (int i = 0; i < 5; ++i) text += "\n" + record("2005/01/04", i ? "別の日" : "移す", "moved");
    EXPECT_TRUE(tagged(text));
    EXPECT_EQ(QStringList({"2005/01/02|1|上書き|new|||晴れ|旅行|2005/01/02 10:00:00|0||",
                           "2005/01/02|2|old|old body|||晴れ|旅行|2005/01/02 10:00:00|0||",
                           "2005/01/04|1|old|old body|||晴れ|旅行|2005/01/02 10:00:00|0||",
                           "2006/05/03|1|別の日|moved|NULL|NULL|NULL|NULL||0||"}),
              table());
}

TEST_F(ClipboardImportTest, TaggedSkipsABadRecordAndStoresTheRest) {
    ScopedPrompts p;
    p->expectMessage(QStringLiteral("クリップボードの中に有効なデータがありませんでした。"), Prompts::vbOK,
                     Prompts::vbCritical);
    EXPECT_FALSE(tagged(QStringLiteral("日付なし")));
    EXPECT_TRUE(table().isEmpty());
    EXPECT_TRUE(status.isEmpty());

    p->expectMessage(QStringLiteral("読み込み完了!\r\n2005/01/02\r\n2005/01/04\r\n\r\n次の1件の日記は読み込みませんでした。\r\n"
                                    "2件目の日記の日付「2005-01-03」は yyyy/mm/dd の形の正しい日付ではありません。"),
                     Prompts::vbOK, Prompts::vbExclamation);
    EXPECT_TRUE(tagged(record("2005/01/02", "a", "b") + "\n" + record("2005-01-03", "c", "d") + "\n" +
                       record("2005/01/04", "e", "f")));
    EXPECT_EQ(QStringList({"2005/01/02|1|a|b|NULL|NULL|NULL|NULL||0||", "2005/01/04|1|e|f|NULL|NULL|NULL|NULL||0||"}), table());
}

TEST_F(ClipboardImportTest, PlainStoresTheWholeTextOnATypedDay) {
    addFullRow("2005/01/04", 1);
    ScopedPrompts p;
    // A day that is not in the calendar, then a refused overwrite: nothing stored.
    typeDay(*p, "2005", "02", "30")
        .expectMessage(QStringLiteral("そのフォーマットは正しくありません。その日付の登録は中止します。"));
    typeDay(*p, "2005", "1", "4").expectMessage(QStringLiteral("2005/01/04") + kOverwrite, Prompts::vbNo);
    EXPECT_FALSE(plain(QStringLiteral("本文")));
    EXPECT_FALSE(plain(QStringLiteral("本文")));
    EXPECT_TRUE(p->allAnswered());

    typeDay(*p, "2005", "1", "4")
        .expectMessage(QStringLiteral("2005/01/04") + kOverwrite, Prompts::vbYes)
        .expectInput(QStringLiteral("タイトルを入力してください。"), "")
        .expectMessage(QStringLiteral("読み込み完了!\r\n2005/01/04"));
    typeDay(*p, "2005", "1", "5")
        .expectInput(QStringLiteral("タイトル"), "題")
        .expectMessage(QStringLiteral("読み込み完了!\r\n2005/01/05"));
    EXPECT_TRUE(plain(QStringLiteral("一\n\n二"), 1));
    EXPECT_TRUE(plain(QStringLiteral("一\r\n二\n三")));
    EXPECT_EQ(QStringList({"2005/01/04|1||<P>一</P>\r\n<P>二</P>|||晴れ|旅行|2005/01/02 10:00:00|0||",
                           "2005/01/05|1|題|一\r\n二\r\n三|NULL|NULL|NULL|NULL||0||"}),
              table());
}

// Another program changes the day while the import waits for an answer. An
// entry agreed to be overwritten that is gone by then does not swallow the
// text: it is added, where it was reported stored with nothing written. An
// entry to be added on a day that has gained one meanwhile goes under the
// day's next number, beside it, where it doubled number 1.
TEST_F(ClipboardImportTest, TheDayChangedWhileAskingLosesNothing) {
    const auto otherProgram = [this](const QString& sql) { Database(Shell::state().databasePath()).exec(sql); };
    struct Case {
        const char* name;
        bool hadEntry;
        const char* meanwhile;
        QStringList stored;
    };
    const Case cases[] = {
        {"overwritten entry deleted", true, "DELETE FROM Contents", {"1:題"}},
        {"an entry added", false, "INSERT INTO Contents (Day, Number, Title) VALUES ('2005/01/04', 1, 'theirs')",
         {"1:theirs", "2:題"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        otherProgram(QStringLiteral("DELETE FROM Contents"));
        if (c.hadEntry) addFullRow("2005/01/04", 1);
        {  // The plain import: the change comes while the title is typed.
            ScopedPrompts p;
            typeDay(*p, "2005", "1", "4");
            if (c.hadEntry) p->expectMessage(QStringLiteral("2005/01/04") + kOverwrite, Prompts::vbYes);
            p->expectInput(QStringLiteral("タイトルを入力してください。"), "題")
                .expectMessage(QStringLiteral("読み込み完了!\r\n2005/01/04"));
            p->whilePrompting = [&](const QString& prompt) {
                if (prompt.startsWith(QStringLiteral("タイトル"))) otherProgram(QString::fromUtf8(c.meanwhile));
            };
            EXPECT_TRUE(plain(QStringLiteral("本文")));
        }
        EXPECT_EQ(titles(QStringLiteral("2005/01/04")), c.stored);

        // The tagged import adds a record's entry right after looking at the
        // day; it waits only on the overwrite question.
        if (!c.hadEntry) continue;
        otherProgram(QStringLiteral("DELETE FROM Contents"));
        addFullRow("2005/01/04", 1);
        {
            ScopedPrompts p;
            p->expectMessage(QStringLiteral("2005/01/04") + kOverwrite, Prompts::vbYes)
                .expectMessage(QStringLiteral("読み込み完了!\r\n2005/01/04"));
            p->whilePrompting = [&](const QString& prompt) {
                if (prompt.contains(kOverwrite)) otherProgram(QString::fromUtf8(c.meanwhile));
            };
            EXPECT_TRUE(tagged(record("2005/01/04", "題", "本文")));
        }
        EXPECT_EQ(titles(QStringLiteral("2005/01/04")), c.stored);
    }
}

// The import stops at a failure on its second entry: another program holding
// the diary past the wait, or a write refused. The entry stored before it
// stays as it was read, and the message tells the failure and that day, so
// that the user knows what the next import of the same text will ask about.
// A failure before anything was stored is told as any other.
TEST_F(ClipboardImportTest, AnImportStoppedPartWayNamesTheDaysStored) {
    const QString title = QStringLiteral("〜 ¥ 🍣");
    const QString body = QStringLiteral("\"引用\" <b> & 🍣\n二行目");
    const QString text = record("2005/01/02", title, body) + "\n" + record("2005-01-09", "x", "y") + "\n" +
                         record("2005/01/03", "二件目", "b") + "\n" + record("2005/01/04", "三件目", "c");
    struct Case {
        const char* name;
        bool fromTheFirst;
        bool hold;  // else writes are refused
        QString reason;
    };
    const Case cases[] = {
        {"another program holds the diary", false, true, QStringLiteral("他のプログラムが日記のデータベース（rarav.mdb）を使用中")},
        {"a write refused", false, false, QStringLiteral("トリガーが変更を拒んだため、読み込みできません。")},
        {"refused from the first entry on", true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Database(Shell::state().databasePath()).execScript(QStringLiteral(
            "DROP TRIGGER IF EXISTS refuseInsert; DROP TRIGGER IF EXISTS refuseUpdate; DELETE FROM Contents;"));
        addFullRow("2005/01/03", 1);
        status.clear();
        std::optional<SqliteShellLock> other;
        {
            ScopedPrompts p;
            if (c.fromTheFirst) {
                refuseWrites();
                EXPECT_THROW(tagged(text), RuntimeError);
                EXPECT_TRUE(p->shown.isEmpty());
            } else {
                p->whilePrompting = [&](const QString& prompt) {
                    if (!prompt.contains(kOverwrite)) return;
                    if (c.hold)
                        other.emplace(Shell::state().databasePath(), -1, "BEGIN EXCLUSIVE");
                    else
                        refuseWrites();
                };
                p->expectMessage(QStringLiteral("2005/01/03") + kOverwrite, Prompts::vbYes)
                    .expectMessage(QStringLiteral("\r\n\r\n次の1件の日記は読み込みました。\r\n2005/01/02\r\n\r\n"
                                                  "次の1件の日記は読み込みませんでした。\r\n2件目の日記の日付「2005-01-09」"),
                                   Prompts::vbOK, Prompts::vbCritical);
                EXPECT_FALSE(tagged(text));
                ASSERT_EQ(p->shown.size(), 2);
                EXPECT_TRUE(p->shown[1].startsWith(QStringLiteral("エラーが発生しました。")));
                EXPECT_TRUE(p->shown[1].contains(c.reason)) << p->shown[1].toStdString();
            }
        }
        other.reset();
        EXPECT_TRUE(status.isEmpty());
        QStringList expected = {"2005/01/03|1|old|old body|||晴れ|旅行|2005/01/02 10:00:00|0||"};
        if (!c.fromTheFirst)
            expected.prepend(QStringLiteral("2005/01/02|1|%1|%2|NULL|NULL|NULL|NULL||0||").arg(title, Files::toCrLf(body)));
        EXPECT_EQ(expected, table());
    }
}

namespace {

// A diary may show the format itself: tags quoted in every field. A value
// reaches to the closing tag that matches it (its own name counted inside;
// its own opening tag quoted alone ends at the first closing one),
// and a record begins only at a day tag outside every value, so the records
// around such a value come in whole. A value that never closes refuses its
// own record; the import goes on at the first day tag inside it.
TEST(ClipboardImportParse, QuotedTagsInEveryField) {
    const QString before = record("2005/01/01", "前", "a") + "\n";
    const QString after = "\n" + record("2005/01/31", "後", "z");
    const QString around = QStringLiteral("2005/01/01|前|a;%1;2005/01/31|後|z");
    struct Case {
        const char* name;
        QString text;
        QString records;
        QString errors;
    };
    const Case cases[] = {
        {"a body quoting a whole record",
         record("2005/01/02", "引用",
                "例:\n＜日付＞2005/01/09＜／日付＞\n＜タイトル＞x＜／タイトル＞\n＜内容＞y＜／内容＞\n以上"),
         around.arg("2005/01/02|引用|例:\r\n＜日付＞2005/01/09＜／日付＞\r\n＜タイトル＞x＜／タイトル＞\r\n"
                    "＜内容＞y＜／内容＞\r\n以上"),
         {}},
        {"a body with day pairs, one before a title tag, and tag names in a sentence",
         record("2005/01/02", "書き方",
                "＜日付＞2005/01/09＜／日付＞と＜日付＞2005/01/10＜／日付＞\n＜日付＞2005/01/11＜／日付＞＜タイトル＞\n"
                "＜日付＞と＜タイトル＞を使う"),
         around.arg("2005/01/02|書き方|＜日付＞2005/01/09＜／日付＞と＜日付＞2005/01/10＜／日付＞\r\n"
                    "＜日付＞2005/01/11＜／日付＞＜タイトル＞\r\n＜日付＞と＜タイトル＞を使う"),
         {}},
        {"a title quoting other tags and a pair of its own",
         record("2005/01/02", "＜日付＞と＜内容＞、＜タイトル＞題＜／タイトル＞の書き方", "b"),
         around.arg("2005/01/02|＜日付＞と＜内容＞、＜タイトル＞題＜／タイトル＞の書き方|b"), {}},
        {"closing tags quoted in a title and a body",
         record("2005/01/02", "＜／日付＞と＜／内容＞とは", "＜／タイトル＞と＜／日付＞で閉じる"),
         around.arg("2005/01/02|＜／日付＞と＜／内容＞とは|＜／タイトル＞と＜／日付＞で閉じる"), {}},
        {"a day quoting a tag is refused alone", record("2005/01/0＜タイトル＞5", "t", "＜内容＞b＜／内容＞"),
         QStringLiteral("2005/01/01|前|a;2005/01/31|後|z"),
         QStringLiteral("2件目の日記の日付「2005/01/0＜タイトル＞5」は yyyy/mm/dd の形の正しい日付ではありません。")},
        {"a body left open quoting a record: refused, and the quoted record read",
         QStringLiteral("＜日付＞2005/01/02＜／日付＞＜タイトル＞開いたまま＜／タイトル＞＜内容＞例:＜日付＞2005/01/09＜／日付＞"
                        "＜タイトル＞x＜／タイトル＞＜内容＞y＜／内容＞"),
         around.arg("2005/01/09|x|y"),
         QStringLiteral("2件目の日記(2005/01/02)に＜内容＞と＜／内容＞の組がありません。")},
        {"a title quoting its own opening tag alone",
         QStringLiteral("＜日付＞2005/01/02＜／日付＞＜タイトル＞＜タイトル＞とは＜／タイトル＞＜内容＞b＜／内容＞"),
         around.arg("2005/01/02|＜タイトル＞とは|b"), {}},
        {"a body quoting its own opening tag alone", record("2005/01/02", "t", "＜内容＞で始まり＜内容＞で"),
         around.arg("2005/01/02|t|＜内容＞で始まり＜内容＞で"), {}},
        {"a body quoting its own opening tag and a day tag alone", record("2005/01/02", "t", "＜内容＞と＜日付＞を使う"),
         around.arg("2005/01/02|t|＜内容＞と＜日付＞を使う"), {}},
        {"a body left open before a record whose day is left open: both refused",
         QStringLiteral("＜日付＞2005/01/02＜／日付＞＜タイトル＞t＜／タイトル＞＜内容＞開いたまま\n"
                        "＜日付＞2005/01/03＜タイトル＞u＜／タイトル＞＜内容＞c＜／内容＞"),
         QStringLiteral("2005/01/01|前|a;2005/01/31|後|z"),
         QStringLiteral("2件目の日記(2005/01/02)に＜内容＞と＜／内容＞の組がありません。3件目の日記に＜日付＞と＜／日付＞の組がありません。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ClipboardImport::Parsed p = ClipboardImport::parseTagged(before + c.text + after);
        EXPECT_EQ(joined(p), c.records);
        EXPECT_EQ(errors(p), c.errors);
    }
}

// A day that is no date is quoted in the refusal by its first line, cut
// short after a whole character: never inside a surrogate pair, a flag or a
// letter and its mark, so that no broken character reaches the message.
TEST(ClipboardImportParse, ARefusedDayIsQuotedCutAfterAWholeCharacter) {
    const QString digits(39, QChar(u'1'));
    const QString refusal = QStringLiteral("1件目の日記の日付「%1」は yyyy/mm/dd の形の正しい日付ではありません。");
    struct Case {
        const char* name;
        QString day, quoted;
    };
    const Case cases[] = {
        {"short", QStringLiteral("〜¥−🍣\\"), QStringLiteral("〜¥−🍣\\")},
        {"a surrogate pair at the cut", digits + QStringLiteral("🍣x"), digits + QStringLiteral("🍣…")},
        {"a flag at the cut", digits + QStringLiteral("🇯🇵🇯🇵"), digits + QStringLiteral("🇯🇵…")},
        {"a letter and its mark at the cut", digits + QStringLiteral("e\u0301x"), digits + QStringLiteral("e\u0301…")},
        {"several lines", QStringLiteral("2005/01/🍣\n02"), QStringLiteral("2005/01/🍣…")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ClipboardImport::Parsed p = ClipboardImport::parseTagged(record(c.day, "t", "b"));
        EXPECT_EQ(errors(p), refusal.arg(c.quoted));
        EXPECT_TRUE(errors(p).isValidUtf16());
    }
}

}  // namespace

namespace {

// Broken records do not each stop the import with a box of their own: the
// last message names them all, however many, after the days stored, and
// says so when none was stored.
TEST_F(ClipboardImportTest, RefusedRecordsAreReportedInOneMessage) {
    QString text;
    for (int i = 1; i <= 35; ++i)
        text += QStringLiteral("＜日付＞%1＜／日付＞＜タイトル＞t＜／タイトル＞\n")
                    .arg(QDate(2005, 1, 1).addDays(i - 1).toString(QStringLiteral("yyyy/MM/dd")));
    ScopedPrompts p;
    p->expectMessage(QStringLiteral("読み込み完了!\r\n読み込んだ日記はありません。\r\n\r\n次の35件の日記は読み込みませんでした。\r\n"
                                    "1件目の日記(2005/01/01)に＜内容＞と＜／内容＞の組がありません。\r\n"),
                     Prompts::vbOK, Prompts::vbExclamation);
    EXPECT_TRUE(tagged(text));
    ASSERT_EQ(p->shown.size(), 1);
    // 30 of them named, then how many more.
    EXPECT_TRUE(p->shown[0].contains(QStringLiteral("30件目の日記(2005/01/30)")));
    EXPECT_FALSE(p->shown[0].contains(QStringLiteral("31件目")));
    EXPECT_TRUE(p->shown[0].endsWith(QStringLiteral("\r\nほか5件")));
    EXPECT_TRUE(table().isEmpty());
}

}  // namespace

namespace {

// Text as other programs hand it over: a byte order mark, every kind of line
// end at once, tags written half-width, empty values and the characters a
// path or a page treats specially.
TEST(ClipboardImportParse, TextFromOtherPrograms) {
    struct Case {
        const char* name;
        QString text;
        QString records;
        QString errors;
    };
    const QString odd = QStringLiteral("〜 ¥ − 🍣 \" < & \\");
    const Case cases[] = {
        {"a byte order mark before the first record", QChar(0xFEFF) + record("2005/01/02", "a", "b"),
         QStringLiteral("2005/01/02|a|b"), {}},
        {"CR, LF and CR LF in one body", record("2005/01/02", "a", "1\r2\n3\r\n4\n\r5"),
         QStringLiteral("2005/01/02|a|1\r\n2\r\n3\r\n4\r\n\r\n5"), {}},
        {"half-width tags are text", QStringLiteral("<日付>2005/01/02</日付><タイトル>a</タイトル><内容>b</内容>"), {},
         {}},
        {"a half-width closing tag leaves the value open",
         QStringLiteral("＜日付＞2005/01/02＜／日付＞＜タイトル＞a</タイトル>＜内容＞b＜／内容＞"), {},
         QStringLiteral("1件目の日記(2005/01/02)に＜タイトル＞と＜／タイトル＞の組がありません。")},
        {"empty title and body", record("2005/01/02", "", ""), QStringLiteral("2005/01/02||"), {}},
        {"characters other programs treat specially", record("2005/01/02", odd, odd),
         QStringLiteral("2005/01/02|%1|%1").arg(odd), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ClipboardImport::Parsed p = ClipboardImport::parseTagged(c.text);
        EXPECT_EQ(joined(p), c.records);
        EXPECT_EQ(errors(p), c.errors);
    }
}

// A refused record quotes what it holds in the day tag; a day tag left open
// over a page of text, or thousands of broken records, still give a message
// whose lines fit on the screen.
TEST_F(ClipboardImportTest, TheLastMessageFitsTheScreen) {
    const QString page = QStringLiteral("一行の文章がここに続きます。").repeated(20) + QStringLiteral("\n");
    struct Case {
        const char* name;
        QString text;
    };
    QString broken;
    for (int i = 0; i < 5000; ++i) broken += QStringLiteral("＜日付＞2005/01/02＜／日付＞＜内容＞b＜／内容＞\n");
    const Case cases[] = {
        {"days quoting pages", (QStringLiteral("＜日付＞2005/01/02 ") + page.repeated(50) +
                                QStringLiteral("＜／日付＞＜タイトル＞t＜／タイトル＞＜内容＞b＜／内容＞\n"))
                                   .repeated(40)},
        {"5,000 records without a title", broken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedPrompts p;
        p->expectMessage(QStringLiteral("読み込み完了!"), Prompts::vbOK, Prompts::vbExclamation);
        EXPECT_TRUE(tagged(c.text));
        ASSERT_EQ(p->shown.size(), 1);
        const QStringList lines = p->shown[0].split(QStringLiteral("\r\n"));
        EXPECT_LE(lines.size(), 40);
        for (const QString& line : lines) EXPECT_LE(line.size(), 120) << line.left(200).toStdString();
        EXPECT_TRUE(table().isEmpty());
    }
}

}  // namespace

// A trigger another client left that drops every write of an entry without a
// word (RAISE(IGNORE)), or takes away the row it was given: an import onto a
// new day or over a day's entry, from tagged or plain text, is told failed
// in the program's words, never done, and writes no entry beside the one it
// was to overwrite.
TEST_F(ClipboardImportTest, AnImportATriggerDropsIsToldFailed) {
    struct Case {
        const char* name;
        bool tagged, hadEntry;
    };
    const Case cases[] = {
        {"tagged, a new day", true, false},
        {"tagged, over an entry", true, true},
        {"plain, a new day", false, false},
        {"plain, over an entry", false, true},
    };
    const char* const triggers[] = {
        "CREATE TRIGGER dropInsert BEFORE INSERT ON Contents BEGIN SELECT RAISE(IGNORE); END;"
        "CREATE TRIGGER dropUpdate BEFORE UPDATE ON Contents BEGIN SELECT RAISE(IGNORE); END;",
        "CREATE TRIGGER dropInsert AFTER INSERT ON Contents BEGIN DELETE FROM Contents WHERE rowid = NEW.rowid; END;"
        "CREATE TRIGGER dropUpdate AFTER UPDATE ON Contents BEGIN DELETE FROM Contents WHERE rowid = NEW.rowid; END;",
    };
    for (const char* trigger : triggers)
        for (const Case& c : cases) {
            SCOPED_TRACE(trigger);
            SCOPED_TRACE(c.name);
            Database(Shell::state().databasePath())
                .execScript(QStringLiteral("DROP TRIGGER IF EXISTS dropInsert; DROP TRIGGER IF EXISTS dropUpdate;"
                                           "DELETE FROM Contents;"));
            if (c.hadEntry) addFullRow("2005/01/04", 1);
            Database(Shell::state().databasePath()).execScript(QString::fromUtf8(trigger));
            QGuiApplication::clipboard()->setText(c.tagged ? record("2005/01/04", "題", "本文🍣") : QStringLiteral("本文🍣"));
            const QStringList before = titles(QStringLiteral("2005/01/04"));
            {
                ScopedPrompts p;
                if (!c.tagged) typeDay(*p, "2005", "1", "4");
                if (c.hadEntry) p->expectMessage(QStringLiteral("2005/01/04") + kOverwrite, Prompts::vbYes);
                if (!c.tagged) p->expectInput(QStringLiteral("タイトルを入力してください。"), "題");
                p->expectMessage(QStringLiteral("トリガーが変更を拒んだため、読み込みできません。\r\n") +
                                     Shell::state().databasePath(),
                                 Prompts::vbOK, Prompts::vbCritical);
                EXPECT_FALSE(c.tagged ? ClipboardText::ImportTaggedDiariesFromClipboard(0)
                                      : ClipboardText::ImportPlainRaravFromClipboard(0));
                EXPECT_FALSE(p->shown.join(QString()).contains(QStringLiteral("読み込み完了")));
            }
            EXPECT_EQ(titles(QStringLiteral("2005/01/04")), before);
        }
}
