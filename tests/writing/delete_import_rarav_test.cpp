#include "tests/support/scripted_prompts.h"
#include "tests/writing/writing_fixture.h"
#include "writing/frm_delete_import_rarav.h"
#include "writing/genre_list.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

class DeleteImportRaravTest : public WritingWindowTest {
protected:
    void SetUp() override {
        WritingWindowTest::SetUp();
        Database db(Shell::state().databasePath());
        const char* rows[][4] = {
            {"2005/01/02", "1", "旅行", ""},          {"2005/01/02", "2", "読書", "2006/05/01 Brindle"},
            {"2005/01/02", "3", "一般", nullptr},     {"2005/03/04", "1", "読書", "2006/05/01 Brindle"},
            {"2005/03/04", "2", "映画", "2006/05/02 Fescue"}, {"2005/03/05", "1", "料理", "say \"hi\""},
            {"2005/03/05", "2", "料理", "say"},
        };
        for (const auto& r : rows)
            db.exec(QStringLiteral("INSERT INTO Contents (Day, Number, Genre, ImportMark) VALUES (?, ?, ?, ?)"),
                    {r[0], r[1], r[2], r[3] ? QVariant(QString::fromUtf8(r[3])) : QVariant()});
    }
    QStringList items(frmDeleteImportRarav* w) {
        QStringList list;
        for (int i = 0; i < w->CmbRaravGroup->count(); ++i) list << w->CmbRaravGroup->itemText(i);
        return list;
    }
    QStringList remaining() {
        Database db(Shell::state().databasePath());
        const Recordset rs = db.query(QStringLiteral("SELECT Day, Number FROM Contents ORDER BY Day, Number"));
        QStringList list;
        for (qsizetype i = 0; i < rs.size(); ++i) list << rs.text(i, "Day") + QLatin1Char('#') + rs.text(i, "Number");
        return list;
    }
};

TEST_F(DeleteImportRaravTest, DeletesTheChosenGroupOnEveryDayAndRebuildsGenres) {
    open();
    QPointer<frmDeleteImportRarav> w = frmDeleteImportRarav::showWindow();
    EXPECT_EQ(w, frmDeleteImportRarav::showWindow());
    EXPECT_EQ(QStringLiteral("Importした日記を一括で削除します"), w->windowTitle());
    EXPECT_TRUE(w->LabelSetsumei->text().startsWith(QStringLiteral("Importした日記を一括で削除します。")));
    EXPECT_EQ(QStringList({"say \"hi\"", "say", "2006/05/02 Fescue", "2006/05/01 Brindle"}), items(w));
    EXPECT_EQ(-1, w->CmbRaravGroup->currentIndex());

    ScopedPrompts p;
    p->expectMessage(QStringLiteral("完了！"));
    w->CmbRaravGroup->setCurrentText(QStringLiteral("2006/05/01 Brindle"));
    w->BtnOK->click();
    EXPECT_TRUE(!w || !w->isVisible());
    // The days keep their numbers, gaps included.
    EXPECT_EQ(QStringList({"2005/01/02#1", "2005/01/02#3", "2005/03/04#2", "2005/03/05#1", "2005/03/05#2"}),
              remaining());
    const QStringList genres = {"一般", "料理", "旅行", "映画"};
    EXPECT_EQ(genres, GenreList::read(Shell::state().DataPath + "Genre.csv"));
    QStringList shown;
    for (int i = 0; i < editor->ComboGenre->count(); ++i) shown << editor->ComboGenre->itemText(i);
    EXPECT_EQ(genres, shown);
}

TEST_F(DeleteImportRaravTest, QuotedNamesNoChoiceAndCancel) {
    ScopedPrompts p;
    p->expectMessage(QStringLiteral("完了！"));
    frmDeleteImportRarav* w = frmDeleteImportRarav::showWindow();
    w->CmbRaravGroup->setCurrentIndex(0);  // say "hi"
    w->BtnOK_Click();
    EXPECT_FALSE(remaining().contains("2005/03/05#1"));
    EXPECT_TRUE(remaining().contains("2005/03/05#2"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmDeleteImportRarav::exists());

    p->expectMessage(QStringLiteral("削除するグループが選択されていないため、終了します。"), Prompts::vbOK,
                     Prompts::vbInformation);
    w = frmDeleteImportRarav::showWindow();
    EXPECT_EQ(3, w->CmbRaravGroup->count());
    w->BtnOK_Click();
    EXPECT_FALSE(w->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    w = frmDeleteImportRarav::showWindow();
    w->CmbRaravGroup->setCurrentIndex(0);
    w->BtnCancel->click();
    EXPECT_EQ(6, remaining().size());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A plug-in that hands its group name to SQLite as bytes stores it as a
// blob. The group is listed once, however its rows hold the name, and OK
// deletes every row of it: the blob rows stayed, after "完了！", and stayed
// listed.
TEST_F(DeleteImportRaravTest, AGroupNameStoredAsBytesIsDeletedWithItsRows) {
    {
        Database db(Shell::state().databasePath());
        db.exec(QStringLiteral("INSERT INTO Contents (Day, Number, ImportMark) VALUES "
                               "('2006/06/01', 1, CAST('2006/06/01 Pluggo' AS BLOB)), "
                               "('2006/06/02', 1, CAST('2006/06/01 Pluggo' AS BLOB)), "
                               "('2006/06/03', 1, '2006/06/01 Pluggo')"));
    }
    ScopedPrompts p;
    p->expectMessage(QStringLiteral("完了！"));
    frmDeleteImportRarav* w = frmDeleteImportRarav::showWindow();
    EXPECT_EQ(QStringList({"say \"hi\"", "say", "2006/06/01 Pluggo", "2006/05/02 Fescue", "2006/05/01 Brindle"}),
              items(w));
    w->CmbRaravGroup->setCurrentText(QStringLiteral("2006/06/01 Pluggo"));
    w->BtnOK_Click();
    EXPECT_EQ(QStringList({"2005/01/02#1", "2005/01/02#2", "2005/01/02#3", "2005/03/04#1", "2005/03/04#2",
                           "2005/03/05#1", "2005/03/05#2"}),
              remaining());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A plug-in writing the ANSI code page stores its group names as CP932
// bytes, which are no UTF-8. Each group is listed under its name and OK
// deletes its rows alone: the list showed replacement characters, two such
// groups looked alike, and OK deleted nothing after "完了！".
TEST_F(DeleteImportRaravTest, AGroupNameInCp932BytesIsShownAndDeletedWithItsRows) {
    {
        Database db(Shell::state().databasePath());
        // "2006/06/01 テスト" and "2006/06/01 日記" in CP932, as text and as a blob.
        db.exec(QStringLiteral("INSERT INTO Contents (Day, Number, ImportMark) VALUES "
                               "('2006/06/01', 1, CAST(X'323030362F30362F303120836583588367' AS TEXT)), "
                               "('2006/06/02', 1, X'323030362F30362F303120836583588367'), "
                               "('2006/06/03', 1, CAST(X'323030362F30362F30312093FA8B4C' AS TEXT))"));
    }
    ScopedPrompts p;
    p->expectMessage(QStringLiteral("完了！"));
    frmDeleteImportRarav* w = frmDeleteImportRarav::showWindow();
    EXPECT_EQ(QStringList({"say \"hi\"", "say", "2006/06/01 日記", "2006/06/01 テスト", "2006/05/02 Fescue",
                           "2006/05/01 Brindle"}),
              items(w));
    w->CmbRaravGroup->setCurrentText(QStringLiteral("2006/06/01 テスト"));
    w->BtnOK_Click();
    EXPECT_EQ(QStringList({"2005/01/02#1", "2005/01/02#2", "2005/01/02#3", "2005/03/04#1", "2005/03/04#2",
                           "2005/03/05#1", "2005/03/05#2", "2006/06/03#1"}),
              remaining());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A trigger another client left that refuses the delete in its own words, or
// drops it without a word, of every row or of one of the group's days alone:
// the failure is told, never "完了！", the group stays whole and the window
// stays with it chosen.
TEST_F(DeleteImportRaravTest, ADeleteATriggerRefusesOrDropsIsToldFailed) {
    const QStringList before = remaining();
    const char* const keeps[] = {"RAISE(ABORT, '閲覧専用🍣')", "RAISE(IGNORE)",
                                 "RAISE(IGNORE) WHERE OLD.Day = '2005/03/04'"};
    for (const char* keep : keeps) {
        SCOPED_TRACE(keep);
        Database(Shell::state().databasePath())
            .execScript(QStringLiteral("DROP TRIGGER IF EXISTS keep;"
                                       "CREATE TRIGGER keep BEFORE DELETE ON Contents BEGIN SELECT %1; END;")
                            .arg(QString::fromUtf8(keep)));
        frmDeleteImportRarav* w = frmDeleteImportRarav::showWindow();
        w->CmbRaravGroup->setCurrentText(QStringLiteral("2006/05/01 Brindle"));
        {
            ScopedPrompts p;
            p->expectMessage(QStringLiteral("トリガーが変更を拒んだため、削除できません。"), Prompts::vbOK,
                             Prompts::vbCritical);
            w->BtnOK_Click();
            EXPECT_EQ(p->shown.size(), 1);
        }
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->CmbRaravGroup->currentText(), QStringLiteral("2006/05/01 Brindle"));
        EXPECT_EQ(remaining(), before);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The group is deleted but the genre list cannot be written again (a folder
// stands at its name): the deletion is told done and the list's failure as
// such, never as a deletion that failed, and the window closes on a group
// that is gone.
TEST_F(DeleteImportRaravTest, AGenreListThatCannotBeRebuiltIsToldApartFromTheDeletion) {
    ASSERT_TRUE(QDir().mkpath(GenreList::fileIn(Shell::state().DataPath)));
    QPointer<frmDeleteImportRarav> w = frmDeleteImportRarav::showWindow();
    w->CmbRaravGroup->setCurrentText(QStringLiteral("2006/05/01 Brindle"));
    {
        ScopedPrompts p;
        p->expectMessage(QStringLiteral("グループの日記は削除しましたが、ジャンルの一覧を作り直せませんでした。"),
                         Prompts::vbOK, Prompts::vbExclamation);
        w->BtnOK_Click();
        ASSERT_EQ(p->shown.size(), 1);
        EXPECT_FALSE(p->shown[0].contains(QStringLiteral("削除できません")));
    }
    EXPECT_TRUE(!w || !w->isVisible());
    EXPECT_EQ(QStringList({"2005/01/02#1", "2005/01/02#3", "2005/03/04#2", "2005/03/05#1", "2005/03/05#2"}),
              remaining());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
