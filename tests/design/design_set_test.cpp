/*
 * Exercises the design-set layer through temporary folders. It covers reading and writing a set's
 * ini file against the settings table, mapping stored words to choice options, and finding sets
 * and text blocks in the Customize folder. It also covers saving text blocks byte for byte, the
 * ini keys each text-block caption names, choosing the active set, and preparing the design
 * preview page. Results are checked through Profile and Files where possible, not only through the
 * code under test. Tests that change process-wide state (Shell state and hooks, Clock, the
 * month-page writer) restore it before returning.
 */
#include "design/design_preview.h"
#include "design/design_set.h"
#include "design/design_sets.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "core/rarav_ini.h"
#include "core/shared_state.h"
#include "tests/support/broken_pairs.h"
#include "tests/support/full_disk.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace DesignSet;

namespace {

// Finds a table entry by exact, case-sensitive section and key. An unknown pair throws, so a typo
// in a case table fails the test instead of checking the wrong setting.
const Setting& setting(const char* section, const char* key) {
    for (const Setting& s : settings())
        if (s.section == QLatin1String(section) && s.key == QLatin1String(key)) return s;
    throw std::logic_error(key);
}

}  // namespace

TEST(DesignSetFile, EveryKeyRoundTripsAndANewFileListsTheSectionsInWriteOrder) {
    // Pins the table size, so adding or dropping a setting shows up here first.
    ASSERT_EQ(settings().size(), 54);
    Values values;
    int n = 0;
    // Gives each setting a value tied to its position n, counted from 1. Texts and integers
    // therefore differ per key, colours alternate a hex form and a name, flags alternate 1 and 0,
    // and choices take the last word of their list.
    for (const Setting& s : settings()) {
        ++n;
        switch (s.form) {
        case Form::Text: values[s.id()] = QStringLiteral("表題 %1").arg(n); break;
        case Form::Colour: values[s.id()] = n % 2 ? QStringLiteral("#FF8000") : QStringLiteral("Red"); break;
        case Form::Integer: values[s.id()] = QString::number(n); break;
        case Form::Flag: values[s.id()] = QString::number(n % 2); break;
        case Form::Choice: values[s.id()] = s.choice.words.last(); break;
        }
    }
    TempFolder tmp;
    const QString file = tmp.file("Set.ini");
    ASSERT_TRUE(write(file, values));
    // The read map must equal the written one exactly, so no key is lost or converted on the way.
    EXPECT_EQ(read(file), values);
    // In a fresh file the sections follow write's order, not alphabetical order: General first,
    // CalenderWindow last.
    EXPECT_EQ(Profile::sectionNames(file),
              QStringList({"General", "Body", "DayList", "Calender", "Contents", "PageMoveLink", "CalenderWindow"}));
}

TEST(DesignSetFile, StoredValuesChooseOptionsByTheReadersRules) {
    struct Case {
        const char* section;
        const char* key;
        const char* stored;  // nullptr: key missing
        int option;          // -1: the group keeps what it showed
    };
    // Rows trace a stored string to an option index. For Calender/Type, "1" gives 0 and "2" gives
    // 1, while "0" and a missing key also give 1. For the PageMoveLink words only the stored case
    // matches: "Right" gives 2 but "right" gives 0.
    const Case cases[] = {
        {"Calender", "Type", "1", 0},          {"Calender", "Type", "2", 1},
        {"Calender", "Type", "0", 1},          {"Calender", "Type", nullptr, 1},
        {"Contents", "HTMLType", nullptr, 0},  {"Contents", "HTMLType", "1", 1},
        {"Contents", "HTMLType", "5", -1},     {"PageMoveLink", "Align", "right", 0},
        {"PageMoveLink", "Align", "Right", 2}, {"PageMoveLink", "Language", "english", 1},
        {"PageMoveLink", "Language", "English", 0}, {"General", "TitleAlign", "center", -1},
        {"General", "TitleAlign", "Left", 1},  {"DayList", "Type", "Table", 1},
        {"DayList", "Type", nullptr, -1},
    };
    TempFolder tmp;
    for (const Case& c : cases) {
        const QString file = tmp.file("case.ini");
        // One file name is reused for every row, so removing it first stops a key stored by an
        // earlier row leaking into a row that expects it missing.
        Files::removeFile(file);
        if (c.stored) Profile::writeString(file, c.section, c.key, c.stored);
        const Setting& s = setting(c.section, c.key);
        // The key and stored word, or "-" when missing, identify the failing row.
        EXPECT_EQ(optionFor(s.choice, read(file).value(s.id())), c.option) << c.key << " " << (c.stored ? c.stored : "-");
    }
}

TEST(DesignSetFile, ReadsMissingKeysAsDefaultsAndNumbersByTheirLeadingDigits) {
    TempFolder tmp;
    // The section is spelled GENERAL, yet HPTitle is still found. The numeric keys hold
    // non-digits: abc has no leading digits and reads as 0, and 12px reads as 12.
    const QString file = tmp.writeText("Set.ini",
                                       "[GENERAL]\nHPTitle=日記の表紙\nUseLog=1\n[DayList]\nMarginLeft=abc\n"
                                       "[Calender]\nBorderSize=12px\n");
    const Values v = read(file);
    EXPECT_EQ(v["General/HPTitle"], "日記の表紙");
    EXPECT_EQ(v["General/UseLog"], "1");
    EXPECT_EQ(v["DayList/MarginLeft"], "0");
    EXPECT_EQ(v["Calender/BorderSize"], "12");
    // Keys absent from the file read as empty text or 0 by their form. A file that does not exist
    // still yields every key, so the fallback x is not returned.
    EXPECT_EQ(v["Body/TextColor"], "");
    EXPECT_EQ(v["Contents/TableWidth"], "0");
    EXPECT_EQ(read(tmp.file("missing.ini")).value("General/StyleSheetURL", "x"), "");
}

// A design set's settings go into its file in one write: one failing
// part-way (a full disk) leaves the file as it was, where the first keys had
// been stored new beside old ones while the window told of a failure.
TEST(DesignSetFile, ASetIsWrittenWholeOrNotAtAll) {
    TempFolder tmp;
    const QString file = tmp.writeText("Set.ini", "[General]\nHPTitle=old\n[CalenderWindow]\nBGImage=old.gif\n");
    const QByteArray before = tmp.read("Set.ini");
    Values v;
    v["General/HPTitle"] = "new";  // keeps the file's size
    v["CalenderWindow/BGImage"] = QStringLiteral("〜¥−🍣 \"<&\\.gif");
    // The disk is limited to the original file's byte count, which the longer BGImage value
    // exceeds. The write must report failure, and the next line checks that no byte changed.
    EXPECT_FALSE(onFullDisk([&] { return write(file, v); }, before.size()));
    EXPECT_EQ(tmp.read("Set.ini"), before);
    // With room again, the BGImage text with quotes, backslash, angle bracket, ampersand and an
    // emoji must survive the round trip unchanged.
    ASSERT_TRUE(write(file, v));
    EXPECT_EQ(read(file).value("CalenderWindow/BGImage"), v["CalenderWindow/BGImage"]);
}

TEST(DesignSetFile, WritingKeepsKeysItDoesNotOwnAndGroupsWithoutAChoice) {
    TempFolder tmp;
    // The file has a leading comment, keys outside the values given, and a TitleAlign the write
    // must leave alone.
    const QString file = tmp.writeText("Set.ini",
                                       "; hand-made\n[General]\nUseCategory=1\nHeadTag=head\nTitleAlign=Right\n"
                                       "[Calender]\nFirstDayOfWeek=2\n");
    Values v;
    v["General/HPTitle"] = "";
    // wordFor with -1 is the word for a group that has no option chosen.
    v["General/TitleAlign"] = wordFor(setting("General", "TitleAlign").choice, -1);
    v["DayList/Type"] = wordFor(setting("DayList", "Type").choice, -1);
    v["Calender/Type"] = wordFor(setting("Calender", "Type").choice, -1);
    ASSERT_TRUE(write(file, v));
    EXPECT_EQ(Profile::readString(file, "General", "UseCategory"), "1");
    EXPECT_EQ(Profile::readString(file, "General", "HeadTag"), "head");
    // An existing TitleAlign stays Right although no option was chosen.
    EXPECT_EQ(Profile::readString(file, "General", "TitleAlign"), "Right");
    EXPECT_EQ(Profile::readString(file, "Calender", "FirstDayOfWeek"), "2");
    // Keys the file lacked are still stored for unchosen groups: DayList/Type as Table and
    // Calender/Type as 2.
    EXPECT_EQ(Profile::readString(file, "DayList", "Type", "none"), "Table");
    EXPECT_EQ(Profile::readString(file, "Calender", "Type", "none"), "2");
    // An empty title is stored as an empty key, not dropped, since the fallback none is not
    // returned.
    EXPECT_EQ(Profile::readString(file, "General", "HPTitle", "none"), "");
    // Table keys that were given no value are not added to the file.
    EXPECT_FALSE(Profile::keyNames(file, "General").contains("HeadTag_Div_Log"));
    // The comment line survives, so the file is updated rather than rebuilt from the values alone.
    EXPECT_TRUE(Files::readText(file).startsWith("; hand-made"));
}

TEST(DesignSetFolder, ListsSetsAndBlocksByName) {
    TempFolder tmp;
    for (const char* name : {"Customize/Customize.ini", "Customize/RSS.ini", "Customize/rss.ini", "Customize/b.INI",
                             "Customize/Head.htm", "Customize/foot.htm", "Customize/notes.txt"})
        tmp.write(name, "");
    // Only .ini files count as sets, whatever the case of the extension. RSS.ini and rss.ini
    // appear once as rss, and names sort without regard to case.
    EXPECT_EQ(DesignSets::names(tmp.path()), QStringList({"b", "Customize", "rss"}));
    // .htm files name the text blocks, sorted the same way; notes.txt is ignored.
    EXPECT_EQ(TextBlocks::names(tmp.path()), QStringList({"foot", "Head"}));
    EXPECT_EQ(DesignSets::nameOf(tmp.file("Customize/Customize.ini")), "Customize");
    // A listed name is opened as the file behind it.
    EXPECT_EQ(DesignSets::setPath(tmp.path(), "b"), tmp.file("Customize/b.INI"));
    // A name with no file gets a lower-case .ini path in the Customize folder.
    EXPECT_EQ(DesignSets::setPath(tmp.path(), "new"), tmp.file("Customize/new.ini"));
    tmp.write("Customize/Up.HTM", "");
    // Block lookup also finds an existing file whose extension differs in case.
    EXPECT_EQ(TextBlocks::path(tmp.path(), "Up"), tmp.file("Customize/Up.HTM"));
}

// A data folder named with half an emoji pasted into its name is the folder
// with U+FFFD there, and has that folder's session; another user's folder
// with a "?" there has its own, whose leftover files this one never gives
// back nor takes over.
TEST(DesignSetFolder, AFolderNamedWithHalfASurrogatePairHasItsOwnSession) {
    // The program folder stays fixed, so only the data folder's name differs between compared
    // sessions.
    const QString my = QStringLiteral("/prog/");
    for (const BrokenPair& c : brokenPairs()) {
        const QString folder = QStringLiteral("/home/u/") + c.text + QLatin1Char('/');
        EXPECT_EQ(DesignSets::sessionFolder(my, folder), DesignSets::sessionFolder(my, "/home/u/" + c.kept + "/"))
            << c.what;
        EXPECT_NE(DesignSets::sessionFolder(my, folder),
                  DesignSets::sessionFolder(my, "/home/u/" + withQuestionMarks(c.text) + "/"))
            << c.what;
    }
}

TEST(TextBlockFile, ShowingAndSavingABlockKeepsItsBytes) {
    TempFolder tmp;
    Files::makeFolder(tmp.file("Customize"));
    // Saving adds a closing CRLF and stores ASCII text without a byte order mark.
    ASSERT_TRUE(TextBlocks::save(tmp.path(), "X", "abc"));
    EXPECT_EQ(tmp.read("Customize/X.htm"), QByteArray("abc\r\n"));
    const QString shown = TextBlocks::load(tmp.path(), "X");
    // Loading drops the closing line break, so saving the shown text writes the same bytes again.
    EXPECT_EQ(shown, "abc");
    ASSERT_TRUE(TextBlocks::save(tmp.path(), "X", shown));
    EXPECT_EQ(tmp.read("Customize/X.htm"), QByteArray("abc\r\n"));
    ASSERT_TRUE(TextBlocks::save(tmp.path(), "X", shown + "\nd😀"));
    // Non-ASCII text gains a UTF-8 byte order mark, and the LF between lines is stored as CRLF.
    EXPECT_EQ(tmp.read("Customize/X.htm"), QByteArray("\xEF\xBB\xBF" "abc\r\nd😀\r\n"));
    EXPECT_EQ(TextBlocks::load(tmp.path(), "X"), "abc\nd😀");
    // A block with no file loads as empty text.
    EXPECT_EQ(TextBlocks::load(tmp.path(), "missing"), "");

    // Hand-made files, with or without the closing line break, round-trip.
    for (const QByteArray& bytes : {QByteArray("hand"), QByteArray("a\r\n\r\n"), QByteArray("")}) {
        tmp.write("Customize/H.htm", bytes);
        ASSERT_TRUE(TextBlocks::save(tmp.path(), "H", TextBlocks::load(tmp.path(), "H")));
        EXPECT_EQ(tmp.read("Customize/H.htm"), bytes) << bytes.constData();
    }
}

TEST(TextBlockKeys, CategoriesNameTheirKeys) {
    using TextBlocks::Key;
    struct Case {
        const char* caption;
        bool log, left;
        const char* position;
        const char* section;
        const char* key;
    };
    // Head gives Up and Foot gives Down, the split captions add _Div and the Log ones _Log, and
    // the left-frame caption moves to CalenderWindow. An empty position or an unknown caption
    // gives an invalid key.
    const Case upDown[] = {
        {"上下追加テキスト", false, false, "Head", "Body", "UpText"},
        {"上下追加テキスト(分割用)", false, false, "Foot", "Body", "DownText_Div"},
        {"上下追加テキスト(Log)", true, false, "Foot", "Body", "DownText_Log"},
        {"上下追加テキスト(分割用Log)", true, false, "Head", "Body", "UpText_Div_Log"},
        {"左側フレーム(上下追加テキスト)", false, true, "Foot", "CalenderWindow", "DownText"},
        {"左側フレーム(上下追加テキスト)", false, true, "", "", ""},
        {"Calender", false, false, "Head", "", ""},
    };
    for (const Case& c : upDown) {
        const Key k = TextBlocks::upDownKey(c.caption, c.log, c.left, c.position);
        EXPECT_EQ(k.section, c.section) << c.caption;
        EXPECT_EQ(k.key, c.key) << c.caption;
        // Deleting a block must use the same key that stores it.
        if (k.isValid()) {
            EXPECT_EQ(TextBlocks::deletionKey(c.caption, c.log, c.left, c.position).key, k.key);
        }
    }
    // Head captions map to HeadTag, with _Div for the split one. The left flag selects
    // CalenderWindow, and a caption outside the Head family is invalid.
    EXPECT_EQ(TextBlocks::headKey("Head", false).key, "HeadTag");
    EXPECT_EQ(TextBlocks::headKey("Head(分割用)", false).key, "HeadTag_Div");
    EXPECT_EQ(TextBlocks::headKey("左側フレーム(Head)", true).section, "CalenderWindow");
    EXPECT_FALSE(TextBlocks::headKey("全般", false).isValid());
}

TEST(ActiveSetChoice, RecordsTheSetAndRewritesThePreviewPage) {
    TempFolder tmp;
    // Shell state and hooks are process-wide, so they are copied here and restored at the end.
    Shell::SharedState saved = Shell::state();
    Shell::MainWindowHooks savedHooks = Shell::hooks();
    int previews = 0;
    // The count of saveTmpFile calls shows whether the preview page was rewritten.
    Shell::hooks().saveTmpFile = [&] { ++previews; };
    Shell::state().DataPath = tmp.file("data/");
    Shell::state().RaravIniFile = tmp.file("rarav.ini");
    Shell::state().CustIniFile = tmp.file("data/Customize/Customize.ini");

    // An empty name changes nothing: there is no preview and no rarav.ini is created.
    DesignSets::chooseActiveSet("");
    EXPECT_EQ(previews, 0);
    EXPECT_FALSE(Files::exists(tmp.file("rarav.ini")));

    // The name maps to its .ini in the data folder's Customize folder, is recorded in rarav.ini,
    // and triggers one preview.
    EXPECT_TRUE(DesignSets::chooseActiveSet("夏"));
    EXPECT_EQ(Shell::state().CustIniFile, tmp.file("data/Customize/夏.ini"));
    EXPECT_EQ(RaravIni::read(tmp.file("rarav.ini"), RaravIni::CustomizeIniFileName), tmp.file("data/Customize/夏.ini"));
    EXPECT_EQ(previews, 1);

    // A choice rarav.ini cannot record is not taken for this session alone.
    QFile::remove(tmp.file("rarav.ini"));
    // A folder in rarav.ini's place makes recording fail. The choice is then refused, the earlier
    // set stays, and no preview runs.
    QDir().mkpath(tmp.file("rarav.ini"));
    EXPECT_FALSE(DesignSets::chooseActiveSet("冬"));
    EXPECT_EQ(Shell::state().CustIniFile, tmp.file("data/Customize/夏.ini"));
    EXPECT_EQ(previews, 1);
    Shell::state() = saved;
    Shell::hooks() = savedHooks;
}

TEST(DesignPreviewPage, FirstPreviewReusesTheMainPreviewAndWritesTheClocksMonth) {
    QStringList written;
    // The writer logs page and month and overwrites the page, so the test sees whether prepare
    // called it and with which month.
    DesignPreview::setMonthPageWriter([&](const QString& page, const QString& month) {
        written << page + " " + month;
        Files::writeText(page, "new");
    });
    // A fixed clock makes the month known; the writer gets it as four-digit year, slash, two-digit
    // month.
    Clock::set(QDateTime(QDate(2026, 3, 9), QTime(12, 0)));
    struct Case {
        bool customize, tmp;
        const char* expected;  // Customize.htm afterwards ("" when missing)
        int writes;
    };
    // With both pages, Customize.htm is rewritten for the month. With only tmp.htm, it is copied
    // from the main preview without a month write. With no tmp.htm, Customize.htm reads empty
    // afterwards and nothing is written.
    for (const Case& c : {Case{true, true, "new", 1}, Case{false, true, "main", 0}, Case{true, false, "", 0}}) {
        TempFolder data;
        if (c.customize) data.writeText("Preview/Customize.htm", "old");
        if (c.tmp) data.writeText("Preview/tmp.htm", "main");
        written.clear();
        DesignPreview::prepare(data.path());
        EXPECT_EQ(Files::readText(data.file("Preview/Customize.htm")), c.expected);
        EXPECT_EQ(written.size(), c.writes);
        if (c.writes) {
            EXPECT_EQ(written.first(), data.file("Preview/Customize.htm") + " 2026/03");
        }
    }
    // The real clock and the default writer are restored so later tests do not inherit them.
    Clock::reset();
    DesignPreview::setMonthPageWriter({});
}
