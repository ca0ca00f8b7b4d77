// The customisation window's session: what a decline, a kill and a save
// leave of the sets and the text blocks, with the live preview on and off.
#include "tests/design/customize_window_fixture.h"

#include "design/design_sets.h"
#include "platform/codepage.h"
#include "platform/database.h"
#include "site/month_page.h"

#include <QKeyEvent>

namespace {

class CustomizeSession : public CustomizeWindow {
protected:
    // The sets and text blocks only, by file name.
    QMap<QString, QByteArray> designFiles() const {
        QMap<QString, QByteArray> out;
        const QString folder = tmp.file("data/Customize/");
        for (auto [path, bytes] : files().asKeyValueRange())
            if (path.startsWith(folder)) out.insert(path.mid(folder.size()), bytes);
        return out;
    }
    // The edits every decline below is made on: a setting, a header block
    // under one category and the HEAD block under another, each left as a
    // click elsewhere leaves it (the live preview then saves it).
    void editEverything() {
        type(control<QLineEdit>("txtHPTitle"), "やめた題");
        chooseCategory("上下追加テキスト(分割用Log)");
        typeBlock(window->txtContents, "やめた上部 〜🍣");
        chooseCategory("Head");
        typeBlock(window->txtOtherHead, "<meta name=\"やめた\">");
    }
    void press(QWidget* box, const QString& text) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, text);
        QCoreApplication::sendEvent(box, &key);
    }
};

}  // namespace

// For each way of declining, every set file and every block file is as it
// was before the window opened, except what the user saved: a set deleted,
// a block made under 新規 (with the Apply that 新規 runs, which commits
// without the live preview), a set that a text editor changed meanwhile.
TEST_F(CustomizeSession, EveryDeclineLeavesEverySetAndBlockAsBeforeTheWindowOpened) {
    const QString editorB = "[General]\nHPTitle=エディタで直したB\n";
    struct Decline {
        const char* name;
        std::function<void(ScriptedPrompter&)> run;
        // Files that differ, without and with the live preview.
        QStringList changedOff, changedOn;
    };
    auto cancelNo = [this](ScriptedPrompter& p) {
        p.expectMessage("変更されていますが、保存しますか？", Prompts::vbNo, Prompts::vbYesNo);
        window->Btn_Cancel->click();
    };
    const QList<Decline> declines{
        {"set switch, No",
         [&](ScriptedPrompter& p) {
             p.expectMessage("変更されていますが、保存しますか？", Prompts::vbNo, Prompts::vbYesNo);
             pick(window->cmbSelectCustomize, "B");
             // Only shown, never written by the window: a text editor's
             // change to it stays.
             tmp.writeText("data/Customize/B.ini", editorB);
             window->Btn_Cancel->click();
         },
         {"B.ini"},
         {"B.ini"}},
        {"category switch, Cancel, No",
         [&](ScriptedPrompter& p) {
             chooseCategory("本文");
             cancelNo(p);
         },
         {},
         {}},
        {"Cancel, No", cancelNo, {}, {}},
        {"set deleted",
         [&](ScriptedPrompter& p) {
             p.expectMessage("カスタマイズセット「Customize」を消去します。", Prompts::vbYes);
             window->Btn_Delete->click();
             window->Btn_Cancel->click();
         },
         {"Customize.ini"},
         {"Customize.ini"}},
        {"新規 block, Cancel, No",
         [&](ScriptedPrompter& p) {
             p.expectInput("新しいテキストの名前", "X").expectMessage("新しいテキストを作成しました。");
             window->Btn_Head_New->click();
             EXPECT_EQ(tmp.read("data/Customize/X.htm"), Codepage::fromUnicode("<meta name=\"やめた\">\r\n"));
             if (window && window->isChanged()) cancelNo(p);
             else if (window) window->Btn_Cancel->click();
         },
         {"X.htm", "Customize.ini", "Top.htm"},
         {"X.htm"}},
    };
    const QString initialB = "[General]\nHPTitle=B\n";
    for (bool live : {false, true}) {
        for (const Decline& d : declines) {
            const QMap<QString, QByteArray> before = designFiles();
            open(live);
            editEverything();
            {
                ScopedPrompts p;
                d.run(*p);
            }
            const QMap<QString, QByteArray> after = designFiles();
            const QStringList& changed = live ? d.changedOn : d.changedOff;
            QStringList names = before.keys() + after.keys();
            names.removeDuplicates();
            for (const QString& name : names) {
                if (changed.contains(name)) {
                    EXPECT_NE(before.value(name, "none"), after.value(name, "none")) << d.name << live << qPrintable(name);
                    continue;
                }
                EXPECT_EQ(before.contains(name), after.contains(name)) << d.name << live << qPrintable(name);
                EXPECT_EQ(before.value(name), after.value(name)) << d.name << live << qPrintable(name);
            }
            EXPECT_FALSE(Files::exists(DesignSets::sessionRoot(Shell::state().MyPath))) << d.name << live;
            // The next case starts from the same files.
            delete window.data();
            tmp.writeText("data/Customize/Customize.ini", kActiveSet);
            tmp.writeText("data/Customize/B.ini", initialB);
            for (const char* block : {"Meta", "Top", "Bottom"})
                tmp.writeText(QString("data/Customize/%1.htm").arg(block), block);
            QFile::remove(tmp.file("data/Customize/X.htm"));
            Shell::state().CustIniFile = tmp.file("data/Customize/Customize.ini");
        }
    }
}

// A new data folder has no text blocks: the HEAD box shows none and takes
// no typing, says how to make one, and what is typed after 新規 is kept.
TEST_F(CustomizeSession, ABoxWithoutABlockTakesNoTypingAndSaysHowToMakeOne) {
    for (bool live : {false, true}) {
        for (const char* block : {"Meta", "Top", "Bottom", "Head1"}) QFile::remove(tmp.file(QString("data/Customize/%1.htm").arg(block)));
        tmp.writeText("data/Customize/Customize.ini", kActiveSet);
        open(live);
        chooseCategory("Head");
        QPlainTextEdit* box = window->txtOtherHead;
        EXPECT_TRUE(box->isReadOnly());
        EXPECT_TRUE(box->placeholderText().contains("「新規」")) << qPrintable(box->placeholderText());
        press(box, "a");
        EXPECT_EQ(box->toPlainText(), "");
        EXPECT_FALSE(window->Btn_Apply->isEnabled());
        EXPECT_FALSE(window->isChanged());

        ScopedPrompts p;
        p->expectInput("新しいテキストの名前", "Head1").expectMessage("新しいテキストを作成しました。");
        window->Btn_Head_New->click();
        EXPECT_FALSE(box->isReadOnly());
        press(box, "a");
        EXPECT_EQ(box->toPlainText(), "a");
        EXPECT_TRUE(window->Btn_Apply->isEnabled());
        window->Btn_OK->click();
        EXPECT_EQ(tmp.read("data/Customize/Head1.htm"), QByteArray("a\r\n")) << live;
        EXPECT_EQ(setValue("General", "HeadTag"), "Head1");
        delete window.data();
    }
}

// A set that leaves DayList Type and PageMoveLink Language to the pages
// (missing, or a word the window does not offer): changing only the title
// and pressing OK changes nothing else in the set, and the month page only
// in its title.
TEST_F(CustomizeSession, ATitleOnlyOkLeavesTheMonthPageAsItWasButTheTitle) {
    Shell::SharedState& s = Shell::state();
    s.UserPath = tmp.file("data/");
    s.FrameIniFile = tmp.file("data/Frame.ini");
    s.RSSIniFile = tmp.file("data/RSS.ini");
    s.HaloScanIniFile = tmp.file("data/HaloScan.ini");
    makeDatabase(s.databasePath());
    Database(s.databasePath())
        .exec("INSERT INTO Contents (Day, Number, Title, Contents) VALUES ('2024/05/03', 1, 'ひとつめ', 'body')");
    auto page = [&] {
        HTML0::MakeMonthPage(tmp.file("data/page.htm"), "2024/05", HTML0::CurrentMonth);
        return Codepage::toUnicode(tmp.read("data/page.htm"));
    };
    for (const char* dayListType : {"", "Type=list\n"}) {
        for (bool live : {false, true}) {
            const QString set = QString("[General]\nHPTitle=古い題\n[DayList]\nUse=1\nAddTitle=1\n%1"
                                        "[PageMoveLink]\nPageMoveOn=1\nAlign=right\n[Calender]\nUse=1\n")
                                    .arg(dayListType);
            tmp.writeText("data/Customize/Customize.ini", set);
            const QString before = page();
            open(live);
            type(control<QLineEdit>("txtHPTitle"), "新しい題");
            window->Btn_OK->click();
            EXPECT_EQ(Codepage::toUnicode(tmp.read("data/Customize/Customize.ini")),
                      Files::toCrLf(QString(set).replace("古い題", "新しい題")))
                << dayListType << live;
            EXPECT_EQ(page(), QString(before).replace("古い題", "新しい題")) << dayListType << live;
            delete window.data();
        }
    }
}

// The program killed during a session with the live preview on: the set
// holds the session's edits. The next opening keeps the backup of the set
// as it was before, and its Cancel gives that back; its OK keeps the edits.
TEST_F(CustomizeSession, AKilledSessionIsGivenBackByTheNextOnesCancel) {
    const QString set = tmp.file("data/Customize/Customize.ini");
    for (bool keep : {false, true}) {
        const QByteArray original = tmp.read("data/Customize/Customize.ini");
        open(true);
        type(control<QLineEdit>("txtHPTitle"), "途中の題");
        chooseCategory("上下追加テキスト(分割用Log)");
        typeBlock(window->txtContents, "途中の上部");
        ASSERT_EQ(setValue("General", "HPTitle"), "途中の題");
        ASSERT_EQ(tmp.read("data/Customize/Top.htm"), Codepage::fromUnicode("途中の上部\r\n"));
        delete window.data();  // killed: nothing of the closing ran

        open(true);
        EXPECT_EQ(tmp.read("prog/Customize.bak"), original);
        EXPECT_EQ(control<QLineEdit>("txtHPTitle")->text(), "途中の題");
        ScopedPrompts p;
        if (keep) window->Btn_OK->click();
        else window->Btn_Cancel->click();
        EXPECT_EQ(Profile::readString(set, "General", "HPTitle"), keep ? "途中の題" : "わたしの日記");
        EXPECT_EQ(tmp.read("data/Customize/Top.htm"), keep ? Codepage::fromUnicode("途中の上部\r\n") : QByteArray("Top"));
        if (!keep) {
            EXPECT_EQ(tmp.read("data/Customize/Customize.ini"), original);
        }
        EXPECT_FALSE(Files::exists(DesignSets::sessionRoot(Shell::state().MyPath)));
        delete window.data();
    }
}

// Two sessions killed one after the other, the second adding edits of its
// own: the third one's Cancel gives back the set and the block as they were
// before the first.
TEST_F(CustomizeSession, TwoKilledSessionsGiveBackWhatWasThereBeforeTheFirst) {
    const QByteArray original = tmp.read("data/Customize/Customize.ini");
    for (const char* title : {"一回目", "二回目"}) {
        open(true);
        type(control<QLineEdit>("txtHPTitle"), QString::fromUtf8(title));
        chooseCategory("上下追加テキスト(分割用Log)");
        typeBlock(window->txtContents, QString::fromUtf8(title));
        delete window.data();  // killed
    }
    ASSERT_EQ(setValue("General", "HPTitle"), "二回目");
    open(true);
    {
        ScopedPrompts p;
        window->Btn_Cancel->click();
    }
    EXPECT_EQ(tmp.read("data/Customize/Customize.ini"), original);
    EXPECT_EQ(tmp.read("data/Customize/Top.htm"), QByteArray("Top"));
}

// A file the window wrote that a text editor changed afterwards, in the
// session or after a kill, keeps the editor's text: a decline gives back
// only what still holds the window's own writing.
TEST_F(CustomizeSession, AFileAnEditorChangedAfterTheWindowKeepsTheEditorsText) {
    const QByteArray original = tmp.read("data/Customize/Customize.ini");
    const QByteArray editorSet = "[General]\r\nHPTitle=エディタの題\r\n";
    for (bool killed : {false, true}) {
        open(true);
        type(control<QLineEdit>("txtHPTitle"), "窓の題");
        chooseCategory("上下追加テキスト(分割用Log)");
        typeBlock(window->txtContents, "窓の上部");
        tmp.write("data/Customize/Top.htm", "エディタの上部");
        if (killed) {
            delete window.data();
            tmp.write("data/Customize/Customize.ini", editorSet);
            open(true);
        }
        {
            ScopedPrompts p;
            if (window->isChanged()) p->expectMessage("変更されていますが、保存しますか？", Prompts::vbNo, Prompts::vbYesNo);
            window->Btn_Cancel->click();
        }
        EXPECT_EQ(tmp.read("data/Customize/Top.htm"), QByteArray("エディタの上部")) << killed;
        EXPECT_EQ(tmp.read("data/Customize/Customize.ini"), killed ? editorSet : original) << killed;
        EXPECT_FALSE(Files::exists(DesignSets::sessionRoot(Shell::state().MyPath))) << killed;
        delete window.data();
        tmp.writeText("data/Customize/Customize.ini", kActiveSet);
        tmp.writeText("data/Customize/Top.htm", "Top");
    }
}

// Two users of one program folder, each with a data folder of their own:
// one user's killed session is never given back, nor taken over, by the
// other's window; it waits for its own user.
TEST_F(CustomizeSession, OneUsersKilledSessionStaysWithThatUser) {
    Shell::SharedState& s = Shell::state();
    const QByteArray originalA = tmp.read("data/Customize/Customize.ini");
    open(true);
    type(control<QLineEdit>("txtHPTitle"), "Aの途中");
    delete window.data();  // user A's session killed
    const QByteArray editedA = tmp.read("data/Customize/Customize.ini");
    ASSERT_NE(editedA, originalA);

    const QString dataA = s.DataPath, setA = s.CustIniFile;
    s.DataPath = tmp.file("dataB/");
    s.CustIniFile = tmp.file("dataB/Customize/Customize.ini");
    tmp.writeText("dataB/Customize/Customize.ini", "[General]\nHPTitle=Bの題\n");
    for (bool ok : {true, false}) {
        open(true);
        {
            ScopedPrompts p;
            ok ? window->Btn_OK->click() : window->Btn_Cancel->click();
        }
        delete window.data();
        EXPECT_EQ(tmp.read("data/Customize/Customize.ini"), editedA) << ok;
    }

    s.DataPath = dataA;
    s.CustIniFile = setA;
    open(true);
    {
        ScopedPrompts p;
        window->Btn_Cancel->click();
    }
    EXPECT_EQ(tmp.read("data/Customize/Customize.ini"), originalA);
}

// The program folder cannot hold the record (here a file stands where its
// folder goes): the session still gives back on Cancel what it wrote.
TEST_F(CustomizeSession, WithoutARecordOnTheDiskCancelStillGivesBack) {
    const QByteArray original = tmp.read("data/Customize/Customize.ini");
    tmp.write("prog/Customize.session", "not a folder");
    open(true);
    type(control<QLineEdit>("txtHPTitle"), "やめた題");
    {
        ScopedPrompts p;
        p->expectMessage("変更されていますが、保存しますか？", Prompts::vbNo, Prompts::vbYesNo);
        window->Btn_Cancel->click();
    }
    EXPECT_EQ(tmp.read("data/Customize/Customize.ini"), original);
}

// A set whose name holds 〜 ¥ − 🍣 " < & and that is a symbolic link to a
// file elsewhere, naming a block of such a name: a decline, and a kill with
// the next session's Cancel, leave the link a link and every file as it was.
TEST_F(CustomizeSession, ALinkedSetWithAnOddNameIsGivenBackThroughItsLink) {
    const QString name = QString::fromUtf8("〜¥−🍣 \"<&");
    const QByteArray setBytes = QByteArray(Codepage::kByteOrderMark) + Codepage::utf8Bytes(QStringLiteral("[General]\r\nHPTitle=リンク\r\n[Body]\r\nUpText_Div_Log=") + name + "\r\n");
    const QString real = tmp.write("elsewhere/real.ini", setBytes);
    const QString link = tmp.file("data/Customize/" + name + ".ini");
    ASSERT_TRUE(QFile::link(real, link));
    tmp.write("data/Customize/" + name + ".htm", "odd");
    Shell::state().CustIniFile = link;
    for (bool live : {false, true}) {
        for (bool killed : {false, true}) {
            if (killed && !live) continue;
            const QMap<QString, QByteArray> before = designFiles();
            open(live);
            type(control<QLineEdit>("txtHPTitle"), "やめた");
            chooseCategory("上下追加テキスト(分割用Log)");
            ASSERT_EQ(window->txtContents->toPlainText(), "odd");
            typeBlock(window->txtContents, "やめた 🍣");
            ScopedPrompts p;
            if (killed) {
                delete window.data();
                open(live);
            } else {
                p->expectMessage("変更されていますが、保存しますか？", Prompts::vbNo, Prompts::vbYesNo);
            }
            window->Btn_Cancel->click();
            EXPECT_TRUE(QFileInfo(link).isSymLink()) << live << killed;
            EXPECT_EQ(tmp.read("elsewhere/real.ini"), setBytes) << live << killed;
            EXPECT_EQ(designFiles(), before) << live << killed;
            delete window.data();
        }
    }
}

// A set the session had edited (the preview wrote it and a block under it)
// is deleted, then the window cancelled: the set stays deleted, and the
// block and the set the window goes on with are as before.
TEST_F(CustomizeSession, DeletingAnEditedSetThenCancelGivesBackItsBlocks) {
    for (bool live : {false, true}) {
        const QMap<QString, QByteArray> before = designFiles();
        open(live);
        pick(window->cmbSelectCustomize, "B");
        type(control<QLineEdit>("txtHPTitle"), "Bやめた");
        chooseCategory("上下追加テキスト(分割用Log)");
        pick(window->cmbUpDownText, "Top");
        typeBlock(window->txtContents, "Bの上部");
        {
            ScopedPrompts p;
            p->expectMessage("カスタマイズセット「B」を消去します。", Prompts::vbYes);
            window->Btn_Delete->click();
            window->Btn_Cancel->click();
        }
        QMap<QString, QByteArray> expected = before;
        expected.remove("B.ini");
        EXPECT_EQ(designFiles(), expected) << live;
        delete window.data();
        tmp.writeText("data/Customize/B.ini", "[General]\nHPTitle=B\n");
        Shell::state().CustIniFile = tmp.file("data/Customize/Customize.ini");
    }
}

// Block edits under many categories, shown and left again and again, the
// same block under two keys: Cancel → No leaves every file as it was, and
// OK keeps every text as last typed.
TEST_F(CustomizeSession, RepeatedCategorySwitchesLoseNoTextAndLeaveNothingDeclined) {
    for (bool live : {false, true}) {
        for (bool ok : {false, true}) {
            const QMap<QString, QByteArray> before = designFiles();
            open(live);
            for (int round = 0; round < 3; ++round) {
                chooseCategory("上下追加テキスト(分割用Log)");
                typeBlock(window->txtContents, QString("上部%1").arg(round));
                chooseCategory("Head");
                typeBlock(window->txtOtherHead, QString("<meta> %1").arg(round));
                chooseCategory("本文");
                chooseCategory("上下追加テキスト");
                pick(window->cmbUpDownText, "Bottom");
                typeBlock(window->txtContents, QString("下部%1").arg(round));
            }
            chooseCategory("上下追加テキスト(分割用Log)");
            EXPECT_EQ(window->txtContents->toPlainText(), "上部2") << live;
            ScopedPrompts p;
            if (ok) {
                window->Btn_OK->click();
                EXPECT_EQ(tmp.read("data/Customize/Top.htm"), Codepage::fromUnicode("上部2\r\n")) << live;
                EXPECT_EQ(tmp.read("data/Customize/Meta.htm"), QByteArray("<meta> 2\r\n")) << live;
                EXPECT_EQ(tmp.read("data/Customize/Bottom.htm"), Codepage::fromUnicode("下部2\r\n")) << live;
            } else {
                p->expectMessage("変更されていますが、保存しますか？", Prompts::vbNo, Prompts::vbYesNo);
                window->Btn_Cancel->click();
                EXPECT_EQ(designFiles(), before) << live;
            }
            delete window.data();
            tmp.writeText("data/Customize/Customize.ini", kActiveSet);
            for (const char* block : {"Meta", "Top", "Bottom"})
                tmp.writeText(QString("data/Customize/%1.htm").arg(block), block);
        }
    }
}

// 新規 under an odd name takes the window's edits; later edits declined
// leave the new set as it was made and the former set as before the window.
TEST_F(CustomizeSession, ANewSetKeepsWhatItWasMadeWithAfterALaterDecline) {
    const QString name = QString::fromUtf8("〜¥−🍣 \"<&");
    for (bool live : {false, true}) {
        const QByteArray former = tmp.read("data/Customize/Customize.ini");
        open(live);
        type(control<QLineEdit>("txtHPTitle"), "新しい題");
        chooseCategory("上下追加テキスト(分割用Log)");
        typeBlock(window->txtContents, "新の上部");
        ScopedPrompts p;
        p->expectInput("新しいカスタマイズセットの名前", name).expectMessage("新しいカスタマイズセットを作成しました。");
        window->Btn_New->click();
        const QString made = tmp.file("data/Customize/" + name + ".ini");
        ASSERT_EQ(Profile::readString(made, "General", "HPTitle"), "新しい題") << live;
        const QByteArray madeBytes = tmp.read("data/Customize/" + name + ".ini");
        type(control<QLineEdit>("txtHPTitle"), "やめた題");
        typeBlock(window->txtContents, "やめた上部");
        p->expectMessage("変更されていますが、保存しますか？", Prompts::vbNo, Prompts::vbYesNo);
        window->Btn_Cancel->click();
        EXPECT_EQ(tmp.read("data/Customize/" + name + ".ini"), madeBytes) << live;
        EXPECT_EQ(tmp.read("data/Customize/Customize.ini"), former) << live;
        EXPECT_EQ(tmp.read("data/Customize/Top.htm"), Codepage::fromUnicode("新の上部\r\n")) << live;
        delete window.data();
        QFile::remove(made);
        tmp.writeText("data/Customize/Top.htm", "Top");
        Shell::state().CustIniFile = tmp.file("data/Customize/Customize.ini");
    }
}

// A block picked for one box, then an edit in the other box declined at a
// pick there: the first pick stays in the set, as the window shows it.
TEST_F(CustomizeSession, ADeclinedEditInOneBoxKeepsThePickMadeInTheOther) {
    for (bool live : {false, true}) {
        open(live);
        chooseCategory("Head");
        pick(window->cmbHeadTag, "Bottom");
        chooseCategory("上下追加テキスト(分割用Log)");
        window->txtContents->setPlainText("やめた上部");  // still in the box
        ScopedPrompts p;
        p->expectMessage("変更されていますが、保存しますか？", Prompts::vbNo, Prompts::vbYesNo);
        pick(window->cmbUpDownText, "Meta");
        EXPECT_EQ(tmp.read("data/Customize/Top.htm"), QByteArray("Top")) << live;
        window->Btn_OK->click();
        EXPECT_EQ(setValue("General", "HeadTag"), "Bottom") << live;
        EXPECT_EQ(setValue("Body", "UpText_Div_Log"), "Meta") << live;
        delete window.data();
        tmp.writeText("data/Customize/Customize.ini", kActiveSet);
    }
}
