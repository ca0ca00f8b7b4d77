#include "publish/frm_resist_files.h"
#include "publish/parts_registry.h"
#include "core/ini_file.h"
#include "core/shared_state.h"
#include "tests/publish/publish_fixture.h"
#include "tests/support/folder_snapshot.h"
#include "tests/support/hostile_names.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/sqlite_shell.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>

namespace {

class PartsRegistryTest : public PublishFixture {
protected:
    QString parts(const QString& name = QString()) const { return dataPath() + "RaravParts/" + name; }
    QStringList listed(frmResistFiles& w) const {
        QStringList lines;
        for (int i = 0; i < w.ResisterdList->count(); ++i) lines << w.ResisterdList->item(i)->text();
        return lines;
    }
    void select(frmResistFiles& w, const QString& line) {
        const auto found = w.ResisterdList->findItems(line, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << line.toStdString();
        w.ResisterdList->setCurrentItem(found.first());
    }
    TempFolder pictures;
};

}  // namespace

TEST_F(PartsRegistryTest, RegistersCopiesOnceAndAsksBeforeOverwriting) {
    const QString photo = pictures.write("photo.jpg", "first");
    Publish::ResistFile(photo, "2006/05/01", 1);
    EXPECT_EQ(data.read("RaravParts/photo.jpg"), "first");

    // Another entry with the same name: a row, but the stored copy stays.
    const QString other = pictures.write("other/photo.jpg", "second");
    Publish::ResistFile(other, "2006/05/02", 1);
    EXPECT_EQ(data.read("RaravParts/photo.jpg"), "first");
    EXPECT_EQ(fileRows().size(), 2);

    ScopedPrompts prompts;
    prompts->expectMessage("すでに登録済みのファイルです。\r\n上書きしますか？", Prompts::vbNo, Prompts::vbYesNo)
        .expectMessage("すでに登録済みのファイルです。", Prompts::vbYes)
        .expectMessage("すでに登録済みのファイルです。", Prompts::vbYes)
        .expectMessage("同じフォルダの同じファイルを指定しました。\r\nコピーできません。", Prompts::vbOK);
    Database(databasePath()).exec("UPDATE FileDB SET Uploaded = 1");
    Publish::ResistFile(other, "2006/05/02", 1);
    EXPECT_EQ(data.read("RaravParts/photo.jpg"), "first");
    EXPECT_EQ(fileRows("Uploaded"), (QList<QVariantList>{{1}, {1}}));
    // New content under the old name: the next upload must send it again.
    Publish::ResistFile(other, "2006/05/02", 1);
    EXPECT_EQ(data.read("RaravParts/photo.jpg"), "second");
    EXPECT_EQ(fileRows("Uploaded"), (QList<QVariantList>{{0}, {0}}));
    Publish::ResistFile(parts("photo.jpg"), "2006/05/02", 1);
    EXPECT_EQ(fileRows().size(), 2);

    // A file of the parts folder itself needs no copy under its own name,
    // but does under a new one.
    data.write("RaravParts/in.gif", "in");
    Publish::ResistFile(parts("in.gif"), "ALL", 0);
    Publish::ResistFile2(parts("in.gif"), "renamed.gif", "2006/05/03", 2);
    Publish::ResistFile2(photo, "新しい名前.jpg", "2006/05/03", 1);
    EXPECT_EQ(data.read("RaravParts/renamed.gif"), "in");
    EXPECT_EQ(data.read("RaravParts/新しい名前.jpg"), "first");

    // A path naming no file leaves no row.
    EXPECT_THROW(Publish::ResistFile(pictures.file("none.gif"), "ALL", 0), RuntimeError);
    const auto rows = fileRows("FileName, Day, Number, Uploaded, Logged");
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[2], (QVariantList{"in.gif", "ALL", 0, 0, 0}));
    EXPECT_EQ(rows[3], (QVariantList{"renamed.gif", "2006/05/03", 2, 0, 0}));
}

// A copy into the parts folder that a killed registration was making left
// its temporary beside the stored copy's place: registering the file again
// clears it, and leaves the user's other files.
TEST_F(PartsRegistryTest, ACopyAKilledRegistrationLeftGoesWithTheNextOne) {
    const QString left = data.write("RaravParts/photo.png.~rarav~k1ll3d0", "half");
    data.write("RaravParts/photo.png notes.~1", "the user's");
    Publish::ResistFile(pictures.write("photo.png", "picture"), "ALL", 0);
    EXPECT_FALSE(QFile::exists(left));
    EXPECT_EQ(data.read("RaravParts/photo.png"), "picture");
    EXPECT_EQ(data.read("RaravParts/photo.png notes.~1"), "the user's");
}

// A picture that cannot be copied into the parts folder is told with the
// copy's path and why, in the program's words, never the system's English;
// no row is left for it.
TEST_F(PartsRegistryTest, ACopyThatCannotBeMadeSaysWhyInTheProgramsWords) {
    const QString photo = pictures.write("photo.jpg", "picture");
    ASSERT_TRUE(QDir().mkpath(parts()));
    QString description;
    {
        const ReadOnlyFolder readOnly(parts());
        try {
            Publish::ResistFile(photo, "2006/05/01", 1);
        } catch (const RuntimeError& e) {
            description = e.description;
        }
    }
    EXPECT_EQ(description, QStringLiteral("ファイルをコピーできません。\r\n") + parts("photo.jpg") +
                               QStringLiteral("\r\nファイルまたはそのフォルダーを読み書きする権限がありません。"
                                              "読み書きできるようにしてから、もう一度実行してください。"));
    EXPECT_FALSE(holdsSystemsWords(description)) << description.toStdString();
    EXPECT_TRUE(fileRows().isEmpty());
}

TEST_F(PartsRegistryTest, WindowListsRegistersAndRemoves) {
    Database db(databasePath());
    for (const auto& [day, number] : {std::pair{"2006/05/01", 1}, {"2006/05/01", 2}, {"2006/05/03", 1}, {"2006/05/01", 10}})
        db.exec("INSERT INTO Contents (Day, Number) VALUES (?, ?)", {day, number});
    addPart("b.gif", "2006/05/01", 10);
    addPart("b.gif", "2006/05/01", 2);
    data.write("RaravParts/b.gif", "b");
    addPart("gone.gif", "2006/05/03", 1);

    frmResistFiles w;
    EXPECT_EQ(w.windowTitle(), "Resist Other Files");
    EXPECT_EQ(w.cmbResisterdDay->currentText(), "ALL");
    QStringList days;
    for (int i = 0; i < w.cmbResisterdDay->count(); ++i) days << w.cmbResisterdDay->itemText(i);
    EXPECT_EQ(days, (QStringList{"ALL", "2006/05/03 : 1", "2006/05/01 : 1", "2006/05/01 : 2", "2006/05/01 : 10"}));
    EXPECT_EQ(listed(w), (QStringList{"2006/05/01 : 10 : b.gif", "2006/05/01 : 2 : b.gif", "2006/05/03 : 1 : gone.gif"}));

    w.txtOpenFile->setText(pictures.write("back.gif", "back"));
    w.BtnResist_Click();
    EXPECT_TRUE(listed(w).contains("ALL : 0 : back.gif"));
    EXPECT_EQ(listed(w).last(), "ALL : 0 : back.gif");

    ScopedPrompts prompts;
    prompts->expectMessage("登録する日は", Prompts::vbOK);
    w.cmbResisterdDay->setEditText("next week");
    w.BtnResist_Click();
    EXPECT_EQ(listed(w).size(), 4);

    // One of two registrations: no question about the file.
    prompts->expectMessage("本当に削除しますか？", Prompts::vbYes);
    select(w, "2006/05/01 : 10 : b.gif");
    w.BtnDelete_Click();
    EXPECT_TRUE(QFile::exists(parts("b.gif")));
    // The last one: asked; the file goes.
    prompts->expectMessage("本当に削除しますか？", Prompts::vbYes)
        .expectMessage("このファイルは他の日付等で使用されていません。\r\n削除しますか？", Prompts::vbYes);
    select(w, "2006/05/01 : 2 : b.gif");
    w.BtnDelete_Click();
    EXPECT_FALSE(QFile::exists(parts("b.gif")));
    // A stored copy already gone: said so, and the row still goes.
    prompts->expectMessage("本当に削除しますか？", Prompts::vbYes)
        .expectMessage("このファイルは他の日付等で使用されていません。", Prompts::vbYes)
        .expectMessage("ファイルがありませんでした。", Prompts::vbOK);
    select(w, "2006/05/03 : 1 : gone.gif");
    w.BtnDelete_Click();
    EXPECT_EQ(listed(w), QStringList{"ALL : 0 : back.gif"});

    w.txtOpenFile->clear();
    w.reject();
    EXPECT_EQ(IniFile::GetIniString(iniFile(), "FileResist", "DefaultLoadPath", "unset"), "");
}

// Entries and rows the sqlite3 shell numbered past 32767 and past an int are
// listed by their own numbers and a file is registered to the entry chosen:
// cut to an int, 4294967297 was listed as 1, and choosing it registered the
// file to the entry numbered 1 (or asked to overwrite that one's); 40000 was
// listed and then refused.
TEST_F(PartsRegistryTest, NumbersPastAnIntAreListedAndRegisteredAsStored) {
    sqliteShell(databasePath(), "INSERT INTO Contents (Day, Number) VALUES ('2006/05/01', 1), ('2006/05/01', 4294967297), "
                                "('2006/05/01', 40000);"
                                "INSERT INTO FileDB (FileName, Day, Number) VALUES ('a.gif', '2006/05/01', 1)");
    data.write("RaravParts/a.gif", "a");
    frmResistFiles w;
    QStringList days;
    for (int i = 0; i < w.cmbResisterdDay->count(); ++i) days << w.cmbResisterdDay->itemText(i);
    EXPECT_EQ(days, (QStringList{"ALL", "2006/05/01 : 1", "2006/05/01 : 40000", "2006/05/01 : 4294967297"}));
    for (const char* number : {"4294967297", "40000"}) {
        w.cmbResisterdDay->setCurrentText(QStringLiteral("2006/05/01 : ") + QLatin1String(number));
        w.txtOpenFile->setText(pictures.write("a.gif", "new"));
        w.BtnResist_Click();
    }
    EXPECT_EQ(listed(w), (QStringList{"2006/05/01 : 1 : a.gif", "2006/05/01 : 40000 : a.gif",
                                      "2006/05/01 : 4294967297 : a.gif"}));
    QList<qint64> numbers;
    for (const QVariantList& row : fileRows("Number")) numbers << row.value(0).toLongLong();
    EXPECT_EQ(numbers, (QList<qint64>{1, 4294967297LL, 40000}));

    ScopedPrompts prompts;
    prompts->expectMessage("本当に削除しますか？", Prompts::vbYes);
    select(w, "2006/05/01 : 4294967297 : a.gif");
    w.BtnDelete_Click();
    EXPECT_EQ(listed(w), (QStringList{"2006/05/01 : 1 : a.gif", "2006/05/01 : 40000 : a.gif"}));
}

// A diary that refuses the change (here a trigger another client left, with
// words of its own or dropping the change without a word) is told in the
// program's words with the diary's path, not in SQLite's, and never as done:
// a new registration, one registered again and a removal alike. The window
// keeps the file the user chose, and the picture registered again its old
// content.
TEST_F(PartsRegistryTest, ARefusedChangeIsToldInTheProgramsWords) {
    for (const bool silently : {false, true}) {
        SCOPED_TRACE(silently ? "dropped" : "refused");
        Database(databasePath()).execScript("DROP TRIGGER IF EXISTS no_INSERT; DROP TRIGGER IF EXISTS no_UPDATE;"
                                            "DROP TRIGGER IF EXISTS no_DELETE; DELETE FROM FileDB;");
        addPart("b.gif", "ALL", 0, true);
        refuseChangesTo("FileDB", silently);
        frmResistFiles w;
        ScopedPrompts prompts;
        prompts->expectMessage(refusedText("登録", silently), Prompts::vbOK, Prompts::vbCritical);
        const QString chosen = pictures.write("back.gif", "back");
        w.txtOpenFile->setText(chosen);
        w.BtnResist_Click();
        EXPECT_EQ(w.txtOpenFile->text(), chosen);
        EXPECT_FALSE(QFile::exists(parts("back.gif")));
        prompts->expectMessage("すでに登録済みのファイルです。", Prompts::vbYes)
            .expectMessage(refusedText("登録", silently), Prompts::vbOK, Prompts::vbCritical);
        w.txtOpenFile->setText(pictures.write("b.gif", "new b"));
        w.BtnResist_Click();
        // The picture the pages use keeps its content, as its row does.
        EXPECT_NE(data.read("RaravParts/b.gif"), "new b");
        prompts->expectMessage("本当に削除しますか？", Prompts::vbYes)
            .expectMessage(refusedText("削除", silently), Prompts::vbOK, Prompts::vbCritical);
        select(w, "ALL : 0 : b.gif");
        w.BtnDelete_Click();
        EXPECT_EQ(prompts->shown.size(), 5);
        EXPECT_FALSE(prompts->shown.join(QString()).contains("SQL"));
        EXPECT_EQ(listed(w), QStringList{"ALL : 0 : b.gif"});
        EXPECT_EQ(fileRows("FileName, Uploaded"), (QList<QVariantList>{{"b.gif", 1}}));
    }
}

// Rows another program left with no number, or a word for their number or
// day, are each removed from the window by the line they are listed under.
TEST_F(PartsRegistryTest, RowsWithoutADayOrNumberAreRemovedByTheirLine) {
    fileDbAllowingNullFlags();
    const std::pair<QVariant, QVariant> cases[] = {{"2006/05/01", QVariant()},
                                                   {"2006/05/01", "one"},
                                                   {QVariant(), 1},
                                                   {"2006/05/01", 1.5},
                                                   {QByteArray("2006/05/01"), 1}};
    for (const auto& [day, number] : cases) {
        SCOPED_TRACE(number.toString().toStdString());
        Database(databasePath()).exec("INSERT INTO FileDB (FileName, Day, Number) VALUES ('x.gif', ?, ?)", {day, number});
        data.write("RaravParts/x.gif", "x");
        frmResistFiles w;
        ASSERT_EQ(listed(w).size(), 1);
        ScopedPrompts prompts;
        prompts->expectMessage("本当に削除しますか？", Prompts::vbYes)
            .expectMessage("このファイルは他の日付等で使用されていません。", Prompts::vbYes);
        select(w, listed(w).first());
        w.BtnDelete_Click();
        EXPECT_TRUE(listed(w).isEmpty());
        EXPECT_TRUE(fileRows().isEmpty());
        EXPECT_FALSE(QFile::exists(parts("x.gif")));
    }
    // A row another program removed meanwhile: told, not passed over.
    addPart("y.gif", "ALL", 0);
    frmResistFiles w;
    Database(databasePath()).exec("DELETE FROM FileDB");
    ScopedPrompts prompts;
    prompts->expectMessage("本当に削除しますか？", Prompts::vbYes).expectMessage("見つかりませんでした", Prompts::vbOK);
    select(w, "ALL : 0 : y.gif");
    w.BtnDelete_Click();
    EXPECT_TRUE(listed(w).isEmpty());
}

// The registry itself refuses a name that is no single file of the parts
// folder, whichever window passed it, before copying or adding a row.
TEST_F(PartsRegistryTest, NamesOutsideThePartsFolderAreRefused) {
    const QString photo = pictures.write("photo.png", "picture");
    const auto before = folderSnapshot(userPath());
    const auto dataBefore = folderSnapshot(dataPath());
    for (const char* name : {"../../rarav.mdb", "../x.png", "sub/x.png", "..", ""}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(Publish::ResistFile2(photo, QString::fromUtf8(name), "2006/05/03", 1), RuntimeError);
        EXPECT_EQ(folderSnapshot(userPath()), before);
        EXPECT_EQ(folderSnapshot(dataPath()), dataBefore);
    }
    EXPECT_TRUE(fileRows().isEmpty());
}

// A part of a past log month goes beside the site's log pages only when the
// site folder is one: a relative one (from a plug-in or a settings file
// edited by hand) named the log folder of wherever the program was started
// from, and the file of that name there was written over.
TEST_F(PartsRegistryTest, APastLogPartReachesNoLogFolderOfARelativeSiteFolder) {
    Database(databasePath()).exec("INSERT INTO LogDB (LogMonth, LogFileName) VALUES ('2006/04', '200604.htm')");
    TempFolder started;
    started.write("RaravLog/RaravParts/photo.png", "the started folder's own");
    Shell::state().FilePath = "./";
    {
        const StartedIn startedThere(started.path());
        Publish::ResistFile(pictures.write("photo.png", "picture"), "2006/04/03", 1);
    }
    EXPECT_EQ(started.read("RaravLog/RaravParts/photo.png"), "the started folder's own");
    EXPECT_EQ(data.read("RaravLog/RaravParts/photo.png"), "picture");
    EXPECT_EQ(fileRows("FileName, Logged"), (QList<QVariantList>{{"photo.png", 1}}));
}

// Remote names go in CP932: two emoji names would both arrive as "?.png",
// the second over the first. Such names are refused where they are chosen,
// with the characters named.
TEST_F(PartsRegistryTest, NamesTheServerCannotHoldAreRefusedNamingTheCharacters) {
    const QString photo = pictures.write("photo.png", "picture");
    const auto before = folderSnapshot(userPath());
    const std::pair<const char*, const char*> cases[] = {
        {"🍣.png", "🍣"}, {"café.png", "é"}, {"wave〜dash¥.png", "〜¥"}, {"𠮷野家.png", "𠮷"}};
    for (const auto& [name, named] : cases) {
        SCOPED_TRACE(name);
        try {
            Publish::ResistFile2(photo, QString::fromUtf8(name), "ALL", 0);
            ADD_FAILURE() << "accepted";
        } catch (const RuntimeError& e) {
            EXPECT_TRUE(e.description.contains(QStringLiteral("（") + QString::fromUtf8(named) + QStringLiteral("）")))
                << e.description.toStdString();
        }
        EXPECT_THROW(Publish::ResistFile(pictures.write(QString::fromUtf8(name), "x"), "ALL", 0), RuntimeError);
    }
    EXPECT_EQ(folderSnapshot(userPath()), before);
    EXPECT_TRUE(fileRows().isEmpty());
    Publish::ResistFile2(photo, QStringLiteral("～全角.png"), "ALL", 0);
    EXPECT_EQ(fileRows().size(), 1);
}

// Every hostile name, as a new name and as the file's own name chosen in the
// registry window: refused with what is wrong named, before a copy or a row;
// or registered whole, its copy inside the parts folder. A name differing
// from a registered one in letter case alone is refused, naming the other.
TEST_F(PartsRegistryTest, HostileNamesAreRefusedOrRegisteredWhole) {
    const QString photo = pictures.write("photo.png", "picture");
    frmResistFiles w;
    for (const HostileName& h : hostileNames()) {
        SCOPED_TRACE(h.name.toStdString());
        const auto dataBefore = folderSnapshot(dataPath());
        const qsizetype rowsBefore = fileRows().size();
        if (h.kept()) {
            Publish::ResistFile2(photo, h.name, "2006/05/03", 1);
            EXPECT_EQ(data.read("RaravParts/" + h.name), "picture");
            EXPECT_EQ(fileRows("FileName").last().first().toString(), h.name);
            continue;
        }
        try {
            Publish::ResistFile2(photo, h.name, "2006/05/03", 1);
            ADD_FAILURE() << "registered";
        } catch (const RuntimeError& e) {
            expectRefusalNames(h, e.description);
        }
        if (h.canBeAFile()) {
            w.txtOpenFile->setText(pictures.write(h.name, "own"));
            ScopedPrompts prompts;
            prompts->expectMessage(h.named.first(), Prompts::vbOK, Prompts::vbCritical);
            w.BtnResist_Click();
            expectRefusalNames(h, prompts->shown.last());
        }
        EXPECT_EQ(folderSnapshot(dataPath()), dataBefore);
        EXPECT_EQ(fileRows().size(), rowsBefore);
    }
    try {
        Publish::ResistFile(pictures.write("sky-blue_2.png", "lower"), "ALL", 0);
        ADD_FAILURE() << "registered";
    } catch (const RuntimeError& e) {
        EXPECT_TRUE(e.description.contains("「Sky-Blue_2.PNG」")) << e.description.toStdString();
    }
    EXPECT_FALSE(QFile::exists(parts("sky-blue_2.png")));
}

// A part of a past log month whose logged flag another program stored in a
// form of its own (Null, a word, the empty text, 2) is logged as the log
// maker and the upload read it: registered again, its new content goes
// beside the log pages and up with the next log upload.
TEST_F(PartsRegistryTest, APastLogPartWithItsFlagInAnotherFormTakesNewContentIntoTheLog) {
    Database(databasePath()).exec("INSERT INTO LogDB (LogMonth, LogFileName) VALUES ('2006/04', '200604.htm')");
    fileDbAllowingNullFlags();
    ScopedPrompts prompts;
    for (const char* logged : {"1", "NULL", "''", "'yes'", "2"}) {
        SCOPED_TRACE(logged);
        Database(databasePath()).exec("DELETE FROM FileDB");
        Database(databasePath())
            .exec(QStringLiteral("INSERT INTO FileDB (FileName, Day, Number, Uploaded, Logged) "
                                 "VALUES ('photo.png', '2006/04/03', 1, 1, %1)")
                      .arg(QLatin1String(logged)));
        data.write("RaravLog/RaravParts/photo.png", "old");
        QFile::remove(parts("photo.png"));
        prompts->expectMessage("すでに登録済みのファイルです。\r\n上書きしますか？", Prompts::vbYes, Prompts::vbYesNo);
        Publish::ResistFile(pictures.write("photo.png", logged), "2006/04/03", 1);
        EXPECT_EQ(data.read("RaravLog/RaravParts/photo.png"), logged);
        EXPECT_FALSE(QFile::exists(parts("photo.png")));
        EXPECT_EQ(fileRows("Uploaded"), (QList<QVariantList>{{0}}));
    }
}
