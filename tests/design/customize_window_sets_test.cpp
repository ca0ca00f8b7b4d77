#include "platform/runtime_error.h"
#include "tests/design/customize_window_fixture.h"

TEST_F(CustomizeWindow, SwitchingTheSetAndClosingWithoutOkReturnsToTheRecordedSet) {
    RaravIni::write(tmp.file("rarav.ini"), RaravIni::CustomizeIniFileName, tmp.file("data/Customize/Customize.ini"));
    const QByteArray b = tmp.read("data/Customize/B.ini");
    open(true);
    chooseCategory("本文");
    window->cmbSelectCustomize->setCurrentIndex(window->cmbSelectCustomize->findText("B"));
    EXPECT_TRUE(window->optGeneral->isVisibleTo(window));
    EXPECT_FALSE(window->optContents->isVisibleTo(window));
    EXPECT_EQ(Shell::state().CustIniFile, tmp.file("data/Customize/B.ini"));
    EXPECT_EQ(control<QLineEdit>("txtHPTitle")->text(), "B");
    EXPECT_EQ(tmp.read("prog/Customize.bak"), b);
    window->close();
    EXPECT_EQ(Shell::state().CustIniFile, tmp.file("data/Customize/Customize.ini"));
    EXPECT_EQ(Profile::readString(tmp.file("data/Customize/B.ini"), "General", "HPTitle"), "B");
}

// A set that stores no option of a group, or one the window does not offer,
// shows none chosen: the set shown before (its choice, or a pick declined at
// the switch) gave the group its option, which an Apply wrote into this set,
// and under the live preview the switch itself wrote it.
TEST_F(CustomizeWindow, AChoiceTheSetDoesNotHoldIsNotTakenFromTheSetShownBefore) {
    for (const bool live : {false, true}) {
        SCOPED_TRACE(live ? "live preview" : "no live preview");
        Shell::state().CustIniFile = tmp.file("data/Customize/Customize.ini");
        tmp.writeText("data/Customize/Customize.ini", kActiveSet);
        tmp.writeText("data/Customize/B.ini", "[General]\nHPTitle=B\nDayTitleAlign=center\n");
        open(live);
        control<QRadioButton>("OptDayTitleAlignLeft")->click();
        control<QRadioButton>("OptLogTypeJS")->click();
        ASSERT_TRUE(window->isChanged());
        {
            ScopedPrompts p;
            p->expectMessage("変更されていますが、保存しますか？", Prompts::vbNo, Prompts::vbYesNo);
            window->cmbSelectCustomize->setCurrentIndex(window->cmbSelectCustomize->findText("B"));
        }
        ASSERT_EQ(Shell::state().CustIniFile, tmp.file("data/Customize/B.ini"));
        for (const char* option : {"OptTitleAlignRight", "OptDayTitleAlignLeft", "OptLogTypeJS", "OptLogTypeNormal"})
            EXPECT_FALSE(control<QRadioButton>(option)->isChecked()) << option;
        type(control<QLineEdit>("txtHPTitle"), "B2");
        window->Btn_Apply_Click();
        EXPECT_EQ(setValue("General", "HPTitle"), "B2");
        EXPECT_EQ(setValue("General", "TitleAlign"), "");
        EXPECT_EQ(setValue("General", "DayTitleAlign"), "center");
        EXPECT_EQ(setValue("General", "LogType"), "");
        // A group the user then picks is written as before.
        control<QRadioButton>("OptTitleAlignLeft")->click();
        window->Btn_Apply_Click();
        EXPECT_EQ(setValue("General", "TitleAlign"), "Left");
        delete window.data();
    }
}

// A pick of a block settles the blocks' edits only: a title typed before it
// was dropped at the next set switch, which no longer asked about it.
TEST_F(CustomizeWindow, ASettingTypedBeforeABlockPickIsStillAskedForAtASetSwitch) {
    open(false);
    type(control<QLineEdit>("txtHPTitle"), "新しい題");
    chooseCategory("Head");
    pick(window->cmbHeadTag, "Top");  // the shown block has no edit: no question
    EXPECT_EQ(setValue("General", "HeadTag"), "Top");
    EXPECT_TRUE(window->isChanged());
    {
        ScopedPrompts p;
        p->expectMessage("変更されていますが、保存しますか？", Prompts::vbYes, Prompts::vbYesNo);
        window->cmbSelectCustomize->setCurrentIndex(window->cmbSelectCustomize->findText("B"));
    }
    const QString former = tmp.file("data/Customize/Customize.ini");
    EXPECT_EQ(Profile::readString(former, "General", "HPTitle"), "新しい題");
    EXPECT_EQ(Profile::readString(former, "General", "HeadTag"), "Top");

    // A block edit answered No at the pick leaves the typed setting waiting too.
    type(control<QLineEdit>("txtHPTitle"), "Bの題");
    chooseCategory("Head");
    pick(window->cmbHeadTag, "Meta");
    typeBlock(window->txtOtherHead, "書きかけ");
    {
        ScopedPrompts p;
        p->expectMessage("変更されていますが、保存しますか？", Prompts::vbNo, Prompts::vbYesNo);
        pick(window->cmbHeadTag, "Bottom");
    }
    EXPECT_EQ(tmp.read("data/Customize/Meta.htm"), "Meta");
    EXPECT_TRUE(window->isChanged());
    ScopedPrompts p;
    p->expectMessage("変更されていますが、保存しますか？", Prompts::vbNo, Prompts::vbYesNo);
    window->Btn_Cancel_Click();
    EXPECT_EQ(Profile::readString(tmp.file("data/Customize/B.ini"), "General", "HPTitle"), "B");
}

// A set or block whose file stays on the disk is not reported gone, and the
// window keeps it shown with what was typed. As root no permission stops an
// unlink; a folder in the file's place does.
TEST_F(CustomizeWindow, ASetOrBlockThatCannotBeRemovedStaysShownWithItsEdits) {
    open(false);
    pick(window->cmbSelectCustomize, "B");
    const QString b = tmp.file("data/Customize/B.ini");
    QFile::remove(b);
    QDir().mkpath(b);
    type(control<QLineEdit>("txtHPTitle"), "残す題");
    ScopedPrompts p;
    p->expectMessage("カスタマイズセット「B」を消去します。", Prompts::vbYes, Prompts::vbYesNo)
        .expectMessage("カスタマイズセット「B」を消去できませんでした。", Prompts::vbOK, Prompts::vbExclamation);
    window->Btn_Delete_Click();
    EXPECT_EQ(Shell::state().CustIniFile, b);
    EXPECT_EQ(window->cmbSelectCustomize->currentText(), "B");
    EXPECT_EQ(control<QLineEdit>("txtHPTitle")->text(), "残す題");
    EXPECT_TRUE(window->isChanged());
    EXPECT_EQ(RaravIni::read(tmp.file("rarav.ini"), RaravIni::CustomizeIniFileName), "");
    EXPECT_EQ(status.last(), "消去を中止しました。");
    QDir().rmdir(b);
    tmp.writeText("data/Customize/B.ini", "[General]\nHPTitle=B\n");

    p->expectMessage("変更されていますが、保存しますか？", Prompts::vbNo, Prompts::vbYesNo);
    pick(window->cmbSelectCustomize, "Customize");
    chooseCategory("上下追加テキスト(Log)");
    window->OptUpDownDown->setChecked(true);
    pick(window->cmbUpDownText, "Bottom");
    const QString bottom = tmp.file("data/Customize/Bottom.htm");
    QFile::remove(bottom);
    QDir().mkpath(bottom);
    typeBlock(window->txtContents, "待つ編集");
    p->expectMessage("「Bottom」を消去します。", Prompts::vbYes, Prompts::vbYesNo)
        .expectMessage("「Bottom」を消去できませんでした。", Prompts::vbOK, Prompts::vbExclamation);
    window->Btn_Delete_UpDwn_Click();
    EXPECT_EQ(window->cmbUpDownText->currentText(), "Bottom");
    EXPECT_EQ(window->txtContents->toPlainText(), "待つ編集");
    EXPECT_EQ(window->txtContents->property("Tag").toString(), "Yes");
    EXPECT_EQ(setValue("Body", "DownText_Log"), "Bottom");
    EXPECT_EQ(status.last(), "消去を中止しました。");
}

// A switch whose saving of the shown set fails at the preview (the diary
// held) leaves the window on that set: shown under the other set's name, its
// values and the next edits went into it all the same.
TEST_F(CustomizeWindow, ASwitchWhosePreviewFailsStaysOnTheSetItSaved) {
    const QByteArray b = tmp.read("data/Customize/B.ini");
    open(true);
    type(control<QLineEdit>("txtHPTitle"), "新しい題");
    chooseCategory("Head");
    ScopedPrompts p;
    p->expectMessage("変更されていますが、保存しますか？", Prompts::vbYes, Prompts::vbYesNo);
    {
        const PreviewHeld held;
        EXPECT_THROW(pick(window->cmbSelectCustomize, "B"), RuntimeError);
    }
    EXPECT_EQ(window->cmbSelectCustomize->currentText(), "Customize");
    EXPECT_EQ(Shell::state().CustIniFile, tmp.file("data/Customize/Customize.ini"));
    EXPECT_EQ(setValue("General", "HPTitle"), "新しい題");
    EXPECT_EQ(tmp.read("data/Customize/B.ini"), b);
}

// A new set whose preview fails after it was written (the diary held) is
// made and shown all the same: left unnamed, the window went on writing
// into it under the former set's name, and a No on closing removed it.
TEST_F(CustomizeWindow, ANewSetWhosePreviewFailsIsMadeAndShown) {
    open(true);
    type(control<QLineEdit>("txtHPTitle"), "新しい題");
    chooseCategory("Head");
    ScopedPrompts p;
    p->expectInput("新しいカスタマイズセットの名前", "C");
    {
        const PreviewHeld held;
        EXPECT_THROW(window->Btn_New_Click(), RuntimeError);
    }
    const QString c = tmp.file("data/Customize/C.ini");
    EXPECT_EQ(Shell::state().CustIniFile, c);
    EXPECT_EQ(window->cmbSelectCustomize->currentText(), "C");
    EXPECT_EQ(Profile::readString(c, "General", "HPTitle"), "新しい題");
    window->Btn_Cancel_Click();
    EXPECT_EQ(Profile::readString(c, "General", "HPTitle"), "新しい題");
}

// An overwrite the user said yes to stays when its preview fails: a No on
// closing gave the set back as it was before.
TEST_F(CustomizeWindow, AnOverwriteWhosePreviewFailsIsKeptOnClosing) {
    open(true);
    type(control<QLineEdit>("txtHPTitle"), "新しい題");
    chooseCategory("Head");
    ScopedPrompts p;
    p->expectInput("新しいカスタマイズセットの名前", "B")
        .expectMessage("上書きしますか？", Prompts::vbYes, Prompts::vbYesNo);
    {
        const PreviewHeld held;
        EXPECT_THROW(window->Btn_New_Click(), RuntimeError);
    }
    const QString b = tmp.file("data/Customize/B.ini");
    ASSERT_EQ(Profile::readString(b, "General", "HPTitle"), "新しい題");
    p->expectMessage("変更されていますが、保存しますか？", Prompts::vbNo);
    window->Btn_Cancel_Click();
    EXPECT_EQ(Profile::readString(b, "General", "HPTitle"), "新しい題");
}

TEST_F(CustomizeWindow, NewSetsTakeTheWindowsSettingsAndDeletionFallsBackToTheFirstSet) {
    open(false);
    ScopedPrompts p;
    p->expectInput("新しいカスタマイズセットの名前", "C").expectMessage("新しいカスタマイズセットを作成しました。");
    window->Btn_New_Click();
    const QString c = tmp.file("data/Customize/C.ini");
    EXPECT_EQ(Shell::state().CustIniFile, c);
    EXPECT_EQ(Profile::readString(c, "General", "HPTitle"), "わたしの日記");
    EXPECT_FALSE(Profile::keyNames(c, "General").contains("HeadTag"));  // blocks are not carried over
    EXPECT_EQ(window->cmbSelectCustomize->currentText(), "C");

    p->expectMessage("カスタマイズセット「C」を消去します。", Prompts::vbYes, Prompts::vbYesNo);
    window->Btn_Delete_Click();
    EXPECT_FALSE(Files::exists(c));
    EXPECT_EQ(Shell::state().CustIniFile, tmp.file("data/Customize/B.ini"));
    EXPECT_EQ(RaravIni::read(tmp.file("rarav.ini"), RaravIni::CustomizeIniFileName), tmp.file("data/Customize/B.ini"));
    EXPECT_EQ(tmp.read("prog/Customize.bak"), tmp.read("data/Customize/B.ini"));
    EXPECT_EQ(control<QLineEdit>("txtHPTitle")->text(), "B");
    EXPECT_FALSE(window->isChanged());
}

TEST_F(CustomizeWindow, ANewSetMadeUnderTheLivePreviewLeavesTheFormerSetAsItWas) {
    const QByteArray original = tmp.read("data/Customize/Customize.ini");
    open(true);
    type(control<QLineEdit>("txtHPTitle"), "新");
    ASSERT_NE(tmp.read("data/Customize/Customize.ini"), original);
    ScopedPrompts p;
    p->expectInput("新しいカスタマイズセットの名前", "C").expectMessage("新しいカスタマイズセットを作成しました。");
    window->Btn_New_Click();
    EXPECT_EQ(tmp.read("data/Customize/Customize.ini"), original);
    EXPECT_EQ(Profile::readString(tmp.file("data/Customize/C.ini"), "General", "HPTitle"), "新");
    window->Btn_OK_Click();
    EXPECT_EQ(RaravIni::read(tmp.file("rarav.ini"), RaravIni::CustomizeIniFileName), tmp.file("data/Customize/C.ini"));
}

// Under the live preview a new set takes the edits away from the former set,
// which gets its backup back. When that copy fails (a full disk) nothing is
// made and the former set's backup stays: the new set was made all the
// same, its backup replaced the former one's, and the former set kept the
// edits for good, also after OK.
TEST_F(CustomizeWindow, ANewSetWhoseFormerSetCannotBeGivenBackIsNotMade) {
    // A former set much larger than the new one, so that only its copy fails.
    tmp.writeText("data/Customize/Customize.ini", QString::fromUtf8(kActiveSet) + "[Notes]\nText=" +
                                                      QString(8000, QLatin1Char('x')) + "\n");
    const QString set = tmp.file("data/Customize/Customize.ini");
    const QString fresh = tmp.file("data/Customize/C.ini");
    const QByteArray original = tmp.read("data/Customize/Customize.ini");
    open(true);
    type(control<QLineEdit>("txtHPTitle"), "新");
    ASSERT_NE(tmp.read("data/Customize/Customize.ini"), original);
    ScopedPrompts p;
    p->expectInput("新しいカスタマイズセットの名前", "C")
        .expectMessage("カスタマイズセットを元に戻せませんでした。", Prompts::vbOK, Prompts::vbExclamation);
    onFullDisk(
        [&] {
            window->Btn_New_Click();
            return true;
        },
        4000);
    EXPECT_FALSE(Files::exists(fresh));
    EXPECT_EQ(Shell::state().CustIniFile, set);
    EXPECT_EQ(tmp.read("prog/Customize.bak"), original);
    EXPECT_EQ(control<QLineEdit>("txtHPTitle")->text(), "新");
    EXPECT_TRUE(window->isChanged());

    // With room on the disk the new set is made and the former one given back.
    p->expectInput("新しいカスタマイズセットの名前", "C").expectMessage("新しいカスタマイズセットを作成しました。");
    window->Btn_New_Click();
    EXPECT_EQ(Profile::readString(fresh, "General", "HPTitle"), "新");
    window->Btn_OK_Click();
    EXPECT_EQ(tmp.read("data/Customize/Customize.ini"), original);
}

TEST_F(CustomizeWindow, SelectionDialogRecordsTheChosenSet) {
    frmCustomizeSelection dialog;
    dialog.Form_Load();
    EXPECT_EQ(dialog.cmbSelectCustomize->currentText(), "Customize");
    EXPECT_EQ(dialog.cmbSelectCustomize->count(), 2);
    dialog.cmbSelectCustomize->setCurrentIndex(dialog.cmbSelectCustomize->findText("B"));
    dialog.move(15, 30);
    dialog.Btn_OK_Click();
    EXPECT_EQ(Shell::state().CustIniFile, tmp.file("data/Customize/B.ini"));
    EXPECT_EQ(RaravIni::read(tmp.file("rarav.ini"), RaravIni::CustomizeIniFileName), tmp.file("data/Customize/B.ini"));
    EXPECT_EQ(RaravIni::read(tmp.file("rarav.ini"), RaravIni::CstSlctWindowPosLeft), 225);
    EXPECT_EQ(mainPreviews, 1);
}

// A set choice that rarav.ini cannot record (a full disk) is told about and
// left in the open window: the next start would show the set named before
// while this session showed another. A Cancel then gives back the set as it
// was; with room on the disk the choice is recorded.
TEST_F(CustomizeWindow, AChoiceRaravIniCannotRecordStaysInTheOpenWindow) {
    const QString ini = tmp.file("rarav.ini");
    const QString active = tmp.file("data/Customize/Customize.ini");
    const QString other = tmp.file("data/Customize/B.ini");
    RaravIni::write(ini, RaravIni::CustomizeIniFileName, active);
    tmp.write("rarav.ini", tmp.read("rarav.ini") + "[Pad]\r\nText=" + QByteArray(8000, 'x') + "\r\n");
    const QByteArray iniBefore = tmp.read("rarav.ini");
    const QString notSaved = "設定ファイルを保存できませんでした。\r\n" + ini;
    {
        frmCustomizeSelection dialog;
        dialog.Form_Load();
        dialog.cmbSelectCustomize->setCurrentIndex(dialog.cmbSelectCustomize->findText("B"));
        ScopedPrompts p;
        p->expectMessage(notSaved, Prompts::vbOK, Prompts::vbExclamation);
        onFullDisk(
            [&] {
                dialog.Btn_OK_Click();
                return true;
            },
            4000);
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(Shell::state().CustIniFile, active);
        EXPECT_EQ(mainPreviews, 0);
        dialog.Btn_OK_Click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(RaravIni::read(ini, RaravIni::CustomizeIniFileName), other);
    }

    // The window edits the set of this session, which rarav.ini does not name.
    Shell::state().CustIniFile = active;
    tmp.write("rarav.ini", iniBefore);
    RaravIni::write(ini, RaravIni::CustomizeIniFileName, other);
    const QByteArray original = tmp.read("data/Customize/Customize.ini");
    open(true);
    type(control<QLineEdit>("txtHPTitle"), "新");
    {
        ScopedPrompts p;
        p->expectMessage(notSaved, Prompts::vbOK, Prompts::vbExclamation);
        onFullDisk(
            [&] {
                window->Btn_OK_Click();
                return true;
            },
            4000);
    }
    EXPECT_EQ(enabled, QList<bool>({false}));  // not closed
    EXPECT_TRUE(Files::exists(tmp.file("prog/Customize.bak")));
    EXPECT_EQ(RaravIni::read(ini, RaravIni::CustomizeIniFileName), other);
    {
        ScopedPrompts p;
        p->expectMessage("変更されていますが、保存しますか？", Prompts::vbNo, Prompts::vbYesNo);
        window->Btn_Cancel_Click();
    }
    EXPECT_EQ(tmp.read("data/Customize/Customize.ini"), original);
}

TEST_F(CustomizeWindow, ClosingWithoutOkKeepsAnOverwrittenSetAndUndoesWhatFollowed) {
    const QByteArray active = tmp.read("data/Customize/Customize.ini");
    const QByteArray b = tmp.read("data/Customize/B.ini");
    open(true);
    type(control<QLineEdit>("txtHPTitle"), "新");
    ASSERT_NE(tmp.read("data/Customize/Customize.ini"), active);
    ScopedPrompts p;
    p->expectInput("新しいカスタマイズセットの名前", "B")
        .expectMessage("すでにその名前のカスタマイズセットはあります。", Prompts::vbYes)
        .expectMessage("既存のカスタマイズセットに上書きしました。");
    window->Btn_New->click();
    EXPECT_EQ(Profile::readString(tmp.file("data/Customize/B.ini"), "General", "HPTitle"), "新");
    const QByteArray overwritten = tmp.read("data/Customize/B.ini");
    type(control<QLineEdit>("txtHPTitle"), "もっと新しい");
    window->close();  // the close box
    EXPECT_EQ(tmp.read("data/Customize/Customize.ini"), active);
    // The overwrite was the user's word, as a set made new is: it stays, and
    // only what was typed after it goes.
    EXPECT_EQ(tmp.read("data/Customize/B.ini"), overwritten);
    EXPECT_NE(overwritten, b);
    EXPECT_FALSE(Files::exists(tmp.file("prog/Customize.bak")));
}

// A set whose extension is written in capitals is opened, applied and
// deleted through its own file.
TEST_F(CustomizeWindow, ASetIsTheFileBehindItsNameWhateverTheLetterCase) {
    tmp.writeText("data/Customize/Look.INI", "[General]\nHPTitle=Look\n");
    open(false);
    ASSERT_GE(window->cmbSelectCustomize->findText("Look"), 0);
    pick(window->cmbSelectCustomize, "Look");
    EXPECT_EQ(control<QLineEdit>("txtHPTitle")->text(), "Look");
    type(control<QLineEdit>("txtHPTitle"), "見た目");
    window->Btn_Apply->click();
    EXPECT_EQ(Profile::readString(tmp.file("data/Customize/Look.INI"), "General", "HPTitle"), "見た目");
    EXPECT_FALSE(Files::exists(tmp.file("data/Customize/Look.ini")));
    ScopedPrompts p;
    p->expectMessage("カスタマイズセット「Look」を消去します。", Prompts::vbYes, Prompts::vbYesNo);
    window->Btn_Delete->click();
    EXPECT_EQ(window->cmbSelectCustomize->findText("Look"), -1);
    EXPECT_FALSE(Files::exists(tmp.file("data/Customize/Look.INI")));
}

// Deleting the only set makes it again from the window's values, and the
// list shows it.
TEST_F(CustomizeWindow, DeletingTheOnlySetListsTheSetMadeInItsPlace) {
    QFile::remove(tmp.file("data/Customize/B.ini"));
    open(false);
    ScopedPrompts p;
    p->expectMessage("カスタマイズセット「Customize」を消去します。", Prompts::vbYes, Prompts::vbYesNo);
    window->Btn_Delete->click();
    EXPECT_EQ(window->cmbSelectCustomize->count(), 1);
    EXPECT_EQ(window->cmbSelectCustomize->currentText(), "Customize");
    EXPECT_EQ(Profile::readString(tmp.file("data/Customize/Customize.ini"), "General", "HPTitle"), "わたしの日記");
}

// Under the live preview a No at a set switch undoes what was typed since
// the set shown was stored: a set just made or overwritten by 新規 keeps what
// it was made with, and never becomes a copy of the set the window opened on.
TEST_F(CustomizeWindow, ANoAfterANewSetLeavesTheNewSetAsItWasMade) {
    tmp.writeText("data/Customize/D.ini", "[General]\nHPTitle=D\n");
    for (const char* name : {"C", "B"}) {  // "C" is new, "B" is overwritten
        open(true);
        type(control<QLineEdit>("txtHPTitle"), "作った題");
        ScopedPrompts p;
        p->expectInput("新しいカスタマイズセットの名前", name);
        if (QString::fromLatin1(name) == "C") {
            p->expectMessage("新しいカスタマイズセットを作成しました。");
        } else {
            p->expectMessage("すでにその名前のカスタマイズセットはあります。", Prompts::vbYes)
                .expectMessage("既存のカスタマイズセットに上書きしました。");
        }
        window->Btn_New->click();
        const QString file = QString("data/Customize/%1.ini").arg(name);
        const QByteArray asMade = tmp.read(file);
        ASSERT_EQ(Profile::readString(tmp.file(file), "General", "HPTitle"), "作った題") << name;
        type(control<QLineEdit>("txtHPTitle"), "やめた題");
        p->expectMessage("変更されていますが、保存しますか？", Prompts::vbNo, Prompts::vbYesNo);
        pick(window->cmbSelectCustomize, "D");
        EXPECT_EQ(tmp.read(file), asMade) << name;
        window->Btn_OK->click();
        EXPECT_EQ(tmp.read(file), asMade) << name;
        EXPECT_EQ(Profile::readString(tmp.file("data/Customize/D.ini"), "General", "HPTitle"), "D") << name;
        delete window.data();
        tmp.writeText("data/Customize/Customize.ini", kActiveSet);
        Shell::state().CustIniFile = tmp.file("data/Customize/Customize.ini");
    }
}

// Under the live preview a No at a set switch takes back what the preview
// wrote into the set. When the backup cannot be copied back (a full disk),
// the window stays on that set and says so: switched all the same, the set
// kept what the No declined, and OK later left it there.
TEST_F(CustomizeWindow, ANoWhoseBackupCannotBeCopiedBackStaysOnTheSet) {
    const QString set = tmp.file("data/Customize/Customize.ini");
    open(true);
    type(control<QLineEdit>("txtHPTitle"), "やめた題");
    ASSERT_EQ(setValue("General", "HPTitle"), "やめた題");
    const QByteArray backup = tmp.read("prog/Customize.bak");
    ScopedPrompts p;
    p->expectMessage("変更されていますが、保存しますか？", Prompts::vbNo, Prompts::vbYesNo)
        .expectMessage("カスタマイズセットを元に戻せませんでした。", Prompts::vbOK, Prompts::vbExclamation);
    onFullDisk([&] {
        pick(window->cmbSelectCustomize, "B");
        return true;
    });
    EXPECT_EQ(Shell::state().CustIniFile, set);
    EXPECT_EQ(window->cmbSelectCustomize->currentText(), "Customize");
    EXPECT_EQ(control<QLineEdit>("txtHPTitle")->text(), "やめた題");
    EXPECT_TRUE(window->isChanged());
    EXPECT_EQ(tmp.read("prog/Customize.bak"), backup);

    // Asked again with room on the disk, the No takes the typing back.
    p->expectMessage("変更されていますが、保存しますか？", Prompts::vbNo, Prompts::vbYesNo);
    pick(window->cmbSelectCustomize, "B");
    EXPECT_EQ(Shell::state().CustIniFile, tmp.file("data/Customize/B.ini"));
    window->Btn_OK->click();
    EXPECT_EQ(Profile::readString(set, "General", "HPTitle"), "わたしの日記");
}

// A backup that could not be taken at a set switch (a full disk) never
// stands for the set switched to: a No later copied the former set's backup
// over it, and OK kept that copy in place of the set.
TEST_F(CustomizeWindow, ABackupNotTakenIsNeverCopiedOverAnotherSet) {
    const QString b = tmp.file("data/Customize/B.ini");
    open(true);
    onFullDisk([&] {
        pick(window->cmbSelectCustomize, "B");
        return true;
    });
    ASSERT_EQ(Shell::state().CustIniFile, b);
    type(control<QLineEdit>("txtHPTitle"), "やめた題");
    ScopedPrompts p;
    p->expectMessage("変更されていますが、保存しますか？", Prompts::vbNo, Prompts::vbYesNo);
    pick(window->cmbSelectCustomize, "Customize");
    window->Btn_OK->click();
    EXPECT_NE(Profile::readString(b, "General", "HPTitle"), "わたしの日記");
    EXPECT_FALSE(Profile::keyNames(b, "General").contains("HeadTag"));  // B never named a block
    EXPECT_EQ(Profile::readString(tmp.file("data/Customize/Customize.ini"), "General", "HPTitle"), "わたしの日記");
}

// A backup left by an earlier session is not the set the window opens on
// when that set has no file yet: closing made the set out of it.
TEST_F(CustomizeWindow, ABackupOfAnotherSessionNeverBecomesTheSet) {
    tmp.writeText("prog/Customize.bak", "[General]\nHPTitle=前の\n");
    const QString fresh = tmp.file("data/Customize/Fresh.ini");
    Shell::state().CustIniFile = fresh;
    open(false);
    ScopedPrompts p;
    window->close();
    EXPECT_FALSE(Files::exists(fresh));
}

// Under the live preview 新規 gives the shown set its backup back before the
// new set is written; when that write fails the window stays on the shown
// set, and the next Apply writes what it shows into it again, not nothing.
TEST_F(CustomizeWindow, AnApplyAfterAFailedNewSetWritesTheShownValuesAgain) {
    QDir().mkpath(tmp.file("data/Customize/C.ini"));  // a folder where the set would go
    open(true);
    type(control<QLineEdit>("txtHPTitle"), "作った題");
    ASSERT_EQ(setValue("General", "HPTitle"), "作った題");
    ScopedPrompts p;
    p->expectInput("新しいカスタマイズセットの名前", "C")
        .expectMessage("すでにその名前のカスタマイズセットはあります。", Prompts::vbYes)
        .expectMessage("", Prompts::vbOK, Prompts::vbExclamation);
    window->Btn_New->click();
    ASSERT_EQ(Shell::state().CustIniFile, tmp.file("data/Customize/Customize.ini"));
    window->Btn_Apply->click();
    EXPECT_EQ(setValue("General", "HPTitle"), "作った題");
    EXPECT_EQ(setValue("Body", "TextColor"), "red");
}
