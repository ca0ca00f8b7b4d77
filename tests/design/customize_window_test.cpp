#include "tests/design/customize_window_fixture.h"
#include "tests/support/hostile_names.h"

#include "core/file_names.h"
#include "platform/field_text.h"

TEST_F(CustomizeWindow, OpensOnTheActiveSetWithItsBackupAndListsTheSets) {
    const QByteArray original = tmp.read("data/Customize/Customize.ini");
    open(false);
    EXPECT_EQ(control<QLineEdit>("txtHPTitle")->text(), "わたしの日記");
    EXPECT_TRUE(control<QRadioButton>("OptTitleAlignRight")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("optCTypeJap")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("optHTMLTypeTable")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("OptPageMoveLink_Left")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("OptPageMoveLang_Jap")->isChecked());
    EXPECT_EQ(control<QComboBox>("cmbBodyTextColor")->currentText(), "red");
    EXPECT_EQ(control<QComboBox>("cmbBodyTextColor")->count(), 2);
    EXPECT_EQ(control<QLineEdit>("txtListMarginLeft")->text(), "0");
    // Rules follow the loaded values.
    EXPECT_FALSE(control<QComboBox>("cmbBorderColor")->isEnabled());
    EXPECT_TRUE(window->txtContentsTableBorder->isEnabled());
    EXPECT_FALSE(window->chkIncludeTitle->isEnabled());
    // Loading marked nothing.
    EXPECT_FALSE(window->isChanged());
    EXPECT_FALSE(window->Btn_Apply->isEnabled());
    EXPECT_EQ(control<QLineEdit>("txtHPTitle")->property("Tag").toString(), "");
    EXPECT_EQ(window->CurrentPageName, "optGeneral");
    EXPECT_TRUE(window->optGeneral->isVisibleTo(window));
    EXPECT_FALSE(window->optBody->isVisibleTo(window));
    QStringList sets;
    for (int i = 0; i < window->cmbSelectCustomize->count(); ++i) sets << window->cmbSelectCustomize->itemText(i);
    EXPECT_EQ(sets, QStringList({"B", "Customize"}));
    EXPECT_EQ(window->cmbSelectCustomize->currentText(), "Customize");
    EXPECT_EQ(tmp.read("prog/Customize.bak"), original);
    EXPECT_EQ(enabled, QList<bool>({false}));
    EXPECT_EQ(window->previewWindow(), nullptr);  // no preview window without the live preview
}

TEST_F(CustomizeWindow, LivePreviewWritesTheSetOnLeavingAnEditedBoxAndTheCloseBoxRestoresIt) {
    const QByteArray original = tmp.read("data/Customize/Customize.ini");
    open(true);
    ASSERT_TRUE(window->isLivePreview());
    ASSERT_NE(window->previewWindow(), nullptr);
    EXPECT_EQ(window->previewWindow()->LocationURL(), tmp.file("data/Preview/Customize.htm"));

    QLineEdit* title = control<QLineEdit>("txtHPTitle");
    title->setText("新しい題");
    EXPECT_TRUE(window->Btn_Apply->isEnabled());
    EXPECT_EQ(previews(), 0);
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(title, &out);
    EXPECT_EQ(previews(), 1);
    EXPECT_EQ(setValue("General", "HPTitle"), "新しい題");
    QCoreApplication::sendEvent(title, &out);  // left again without typing
    EXPECT_EQ(previews(), 1);

    window->chkNoBorder->setChecked(false);  // immediate family: refreshed at once
    EXPECT_EQ(previews(), 2);
    EXPECT_TRUE(control<QComboBox>("cmbBorderColor")->isEnabled());

    ScopedPrompts p;  // the close box asks nothing
    window->close();
    EXPECT_EQ(tmp.read("data/Customize/Customize.ini"), original);
    EXPECT_FALSE(Files::exists(tmp.file("prog/Customize.bak")));
    EXPECT_EQ(enabled, QList<bool>({false, true}));
}

TEST_F(CustomizeWindow, ApplyWithoutLivePreviewCommitsSoCancelAsksNothing) {
    open(false);
    type(control<QLineEdit>("txtListMarginLeft"), "abc");
    control<QRadioButton>("OptLogTypeJS")->setChecked(true);
    EXPECT_EQ(previews(), 0);
    EXPECT_TRUE(window->isChanged());
    window->Btn_Apply_Click();
    EXPECT_FALSE(window->isChanged());
    EXPECT_EQ(setValue("DayList", "MarginLeft"), "abc");
    EXPECT_EQ(setValue("General", "LogType"), "JavaScript");
    EXPECT_EQ(setValue("General", "LogAlign"), "");  // no option chosen: not written
    EXPECT_EQ(setValue("General", "HeadTag"), "Meta");
    ScopedPrompts p;
    window->Btn_Cancel_Click();
    EXPECT_EQ(setValue("DayList", "MarginLeft"), "abc");
    EXPECT_TRUE(Files::exists(tmp.file("prog/Customize.bak")));
}

// A set edited by hand may hold a flag other than 0 and 1. The pages show
// genres, weather and the title list for any value but 0, the rest of the
// flags for 1 only; the window shows each so, and an Apply for another edit
// keeps the stored value of a box left as it shows (it wrote 0 over a -1,
// and the pages lost their genres).
TEST_F(CustomizeWindow, AHandEditedFlagShowsAsThePagesReadItAndStaysUnlessItsBoxChanges) {
    tmp.writeText("data/Customize/Customize.ini",
                  "[General]\nHPTitle=わたしの日記\nGenre=-1\nWeather=2\nUseLog=2\n[DayList]\nUse=2\n"
                  "[Calender]\nUse=-1\n");
    open(false);
    EXPECT_TRUE(control<QCheckBox>("chkGenre")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("chkWeather")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("chkTitleList")->isChecked());
    EXPECT_FALSE(control<QCheckBox>("chkLogShow")->isChecked());
    EXPECT_FALSE(control<QCheckBox>("chkCalender")->isChecked());
    type(control<QLineEdit>("txtHPTitle"), "別の題");
    window->Btn_Apply_Click();
    ASSERT_EQ(setValue("General", "HPTitle"), "別の題");
    EXPECT_EQ(setValue("General", "Genre"), "-1");
    EXPECT_EQ(setValue("General", "Weather"), "2");
    EXPECT_EQ(setValue("General", "UseLog"), "2");
    EXPECT_EQ(setValue("DayList", "Use"), "2");
    EXPECT_EQ(setValue("Calender", "Use"), "-1");
    // A flag the set lacked stays missing: the pages read it as off, as the box shows it.
    EXPECT_FALSE(Profile::keyNames(Shell::state().CustIniFile, "General").contains("QuillbyLinkOn"));

    // A box the user changes is written as 0 or 1.
    control<QCheckBox>("chkGenre")->setChecked(false);
    control<QCheckBox>("chkCalender")->setChecked(true);
    window->Btn_Apply_Click();
    EXPECT_EQ(setValue("General", "Genre"), "0");
    EXPECT_EQ(setValue("Calender", "Use"), "1");
    EXPECT_EQ(setValue("General", "Weather"), "2");
}

TEST_F(CustomizeWindow, AValuePastedWithALineBreakIsRefusedAndTheSetKept) {
    open(false);
    const QByteArray before = tmp.read("data/Customize/Customize.ini");
    type(control<QLineEdit>("txtListMarginLeft"), "1px\r\n[General]\r\nHPTitle=x");
    ScopedPrompts p;
    p->expectMessage(Prompts::kLineBreakRefused, Prompts::vbOK, Prompts::vbExclamation);
    window->Btn_Apply_Click();
    EXPECT_EQ(tmp.read("data/Customize/Customize.ini"), before);
    EXPECT_TRUE(window->isChanged());
}

TEST_F(CustomizeWindow, CancelAfterALiveChangeAsksAndNoRestoresTheBackup) {
    const QByteArray original = tmp.read("data/Customize/Customize.ini");
    open(true);
    control<QCheckBox>("chkWeather")->setChecked(true);
    EXPECT_EQ(setValue("General", "Weather"), "1");
    window->Btn_Apply_Click();
    EXPECT_TRUE(window->isChanged());  // only OK commits while the preview is live
    ScopedPrompts p;
    p->expectMessage("変更されていますが、保存しますか？", Prompts::vbNo, Prompts::vbYesNo);
    window->Btn_Cancel_Click();
    EXPECT_EQ(tmp.read("data/Customize/Customize.ini"), original);
}

TEST_F(CustomizeWindow, OkRecordsTheSetAndPositionAndShowsTheMainPreviewAgain) {
    open(false);
    window->move(30, 40);
    type(control<QLineEdit>("txtHPTitle"), "題");
    window->Btn_OK_Click();
    EXPECT_EQ(setValue("General", "HPTitle"), "題");
    const QString ini = tmp.file("rarav.ini");
    EXPECT_EQ(RaravIni::read(ini, RaravIni::CustomizeIniFileName), tmp.file("data/Customize/Customize.ini"));
    EXPECT_EQ(RaravIni::read(ini, RaravIni::CustomizeWindowPosLeft), 450);
    EXPECT_EQ(RaravIni::read(ini, RaravIni::CustomizeWindowPosTop), 600);
    EXPECT_FALSE(Files::exists(tmp.file("prog/Customize.bak")));
    EXPECT_EQ(mainPreviews, 1);
    EXPECT_EQ(status.last(), "Webページ表示中...");
    EXPECT_EQ(navigated, QStringList({tmp.file("data/Preview/tmp.htm#2026/12/03")}));
    EXPECT_EQ(enabled, QList<bool>({false, true}));
}

// Both windows are modal: a place stored on a larger or a second display, or
// written by hand, would put one out of sight and hold the whole program.
TEST_F(CustomizeWindow, APlaceOffTheScreenIsBroughtBackOnIt) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QString ini = tmp.file("rarav.ini");
    for (const auto& [left, top] : {std::pair{RaravIni::CustomizeWindowPosLeft, RaravIni::CustomizeWindowPosTop},
                                    std::pair{RaravIni::CstSlctWindowPosLeft, RaravIni::CstSlctWindowPosTop}}) {
        RaravIni::write(ini, left, 90000);
        RaravIni::write(ini, top, -30000);
    }
    open(false);
    // The whole window, its buttons included, not a corner of it.
    EXPECT_TRUE(area.contains(window->frameGeometry()))
        << window->frameGeometry().x() << "," << window->frameGeometry().y() << " " << window->frameGeometry().width()
        << "x" << window->frameGeometry().height() << " in " << area.width() << "x" << area.height();
    EXPECT_TRUE(area.contains(QRect(window->Btn_OK->mapToGlobal(QPoint()), window->Btn_OK->size())));
    frmCustomizeSelection dialog;
    dialog.Form_Load();
    EXPECT_TRUE(area.contains(dialog.frameGeometry())) << dialog.pos().x() << "," << dialog.pos().y();
}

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

TEST_F(CustomizeWindow, ColourButtonsSwapNamesAndCodesAndTakeTheDialogsColour) {
    open(true);
    QComboBox* field = control<QComboBox>("cmbBodyTextColor");
    struct Case {
        const char* before;
        const char* after;
    };
    for (const Case& c : {Case{"Red", "#FF0000"}, Case{"#FF0000", "red"}, Case{"#ff0000", "red"},
                          Case{"#ABCDEF", "#ABCDEF"}, Case{"#12G4", "#12G4"}}) {
        field->setEditText(c.before);
        field->setProperty("Tag", "");
        control<QPushButton>("Btn_ColorEx_Text")->click();
        EXPECT_EQ(field->currentText(), c.after) << c.before;
        EXPECT_EQ(field->property("Tag").toString(), "") << c.before;
    }
    EXPECT_EQ(setValue("Body", "TextColor"), "red");

    ScopedPrompts p;
    field->setEditText("red");
    const int before = previews();
    p->expectColor(-1);
    control<QPushButton>("Btn_GetColor_Text")->click();
    EXPECT_EQ(field->currentText(), "red");
    EXPECT_EQ(previews(), before);
    p->expectColor(0xFF8000);  // red 0, green 128, blue 255
    control<QPushButton>("Btn_GetColor_Text")->click();
    EXPECT_EQ(field->currentText(), "#0080FF");
    EXPECT_EQ(previews(), before + 1);
    EXPECT_EQ(setValue("Body", "TextColor"), "#0080FF");
    // A text the dialog cannot start from is named, and no dialog opens.
    for (const char* text : {"#FFF", "unlisted", "#12G4AB"}) {
        field->setEditText(text);
        p->expectMessage(QString("「%1」は色ではありません。").arg(text), Prompts::vbOK, Prompts::vbExclamation);
        control<QPushButton>("Btn_GetColor_Text")->click();
        EXPECT_EQ(field->currentText(), text);
    }
    EXPECT_EQ(previews(), before + 1);
}

TEST_F(CustomizeWindow, BackgroundPictureIsAddressedInThePartsFolderAndOfferedForRegistration) {
    open(false);
    QStringList registered;
    Shell::hooks().resistFile = [&](const QString& path, const QString& day, int number) {
        registered << path + " " + day + " " + QString::number(number);
    };
    const QString picture = tmp.write("pictures/sky.png", "png");
    ScopedPrompts p;
    p->expectOpenFile(picture).expectMessage("ファイルを登録しますか？", Prompts::vbYes, Prompts::vbYesNo);
    window->Btn_LFrameOpenFolder_BGImage->click();
    EXPECT_EQ(window->txtLFrameBGImage->text(), "./RaravParts/sky.png");
    EXPECT_EQ(window->txtBGImage->text(), "");
    EXPECT_EQ(registered, QStringList({picture + " ALL 0"}));
    EXPECT_TRUE(window->isChanged());

    p->expectOpenFile(tmp.file("pictures/none.png")).expectMessage("不正なパスです。");
    window->Btn_OpenFolder_BGImage->click();
    p->expectOpenFile("");
    window->Btn_OpenFolder_BGImage->click();
    EXPECT_EQ(window->txtBGImage->text(), "");

    // A name the registration refuses never reaches the box, the set or the
    // pages, whether or not the picture would be registered now.
    p->expectOpenFile(tmp.write("pictures/café.gif", "gif")).expectMessage("サーバーに送れない文字", Prompts::vbOK,
                                                                            Prompts::vbExclamation);
    window->Btn_OpenFolder_BGImage->click();
    EXPECT_EQ(window->txtBGImage->text(), "");
    EXPECT_EQ(registered.size(), 1);
}

// A background picture's name goes into every page's markup and up to the
// server: a hostile one is refused naming what is wrong, the box and the set
// as they were and nothing registered; one kept whole is addressed as it is.
TEST_F(CustomizeWindow, HostileBackgroundPictureNamesAreRefusedOrKeptWhole) {
    open(false);
    QStringList registered;
    Shell::hooks().resistFile = [&](const QString& path, const QString&, int) { registered << path; };
    for (const HostileName& h : hostileNames()) {
        if (!h.canBeAFile()) continue;
        SCOPED_TRACE(h.name.toStdString());
        const QString picture = tmp.write("pictures/" + h.name, "png");
        ScopedPrompts p;
        p->expectOpenFile(picture);
        if (h.kept()) {
            p->expectMessage("ファイルを登録しますか？", Prompts::vbYes, Prompts::vbYesNo);
            window->Btn_OpenFolder_BGImage->click();
            EXPECT_EQ(window->txtBGImage->text(), "./RaravParts/" + h.name);
            EXPECT_EQ(registered.last(), picture);
            continue;
        }
        const QString boxBefore = window->txtBGImage->text();
        const bool changedBefore = window->isChanged();
        const qsizetype registeredBefore = registered.size();
        p->expectMessage(h.named.first(), Prompts::vbOK, Prompts::vbExclamation);
        window->Btn_OpenFolder_BGImage->click();
        expectRefusalNames(h, p->shown.last());
        EXPECT_EQ(window->txtBGImage->text(), boxBefore);
        EXPECT_EQ(window->isChanged(), changedBefore);
        EXPECT_EQ(registered.size(), registeredBefore);
    }
}

TEST_F(CustomizeWindow, CategoriesShowTheirBlocksAndAPickRecordsItUnderTheCategoryKey) {
    open(false);
    chooseCategory("Head");
    EXPECT_EQ(window->CurrentPageName, "OptHead");
    EXPECT_EQ(window->cmbHeadTag->currentText(), "Meta");
    EXPECT_EQ(window->txtOtherHead->toPlainText(), "Meta");

    chooseCategory("上下追加テキスト(分割用Log)");
    EXPECT_EQ(window->CurrentPageName, "optHeadFoot");
    EXPECT_EQ(window->optHeadFoot->title(), "上下追加テキスト(分割用Log)");
    EXPECT_TRUE(window->OptUpDownUp->isChecked());
    EXPECT_EQ(window->cmbUpDownText->currentText(), "Top");
    window->cmbUpDownText->setCurrentIndex(window->cmbUpDownText->findText("Bottom"));
    EXPECT_EQ(setValue("Body", "UpText_Div_Log"), "Bottom");
    EXPECT_EQ(window->txtContents->toPlainText(), "Bottom");
    window->OptUpDownDown->setChecked(true);
    window->cmbUpDownText->setCurrentIndex(window->cmbUpDownText->findText("Top"));
    EXPECT_EQ(setValue("Body", "DownText_Div_Log"), "Top");

    // Without the live preview, leaving an edited block keeps its mark, so
    // Apply saves it, its no-break space (pasted from a page) as it stood.
    window->txtContents->setPlainText(QStringLiteral("footer\u00A0text"));
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(window->txtContents, &out);
    window->Btn_Apply_Click();
    // CP932 has no no-break space: the block goes to UTF-8 and keeps it.
    EXPECT_EQ(tmp.read("data/Customize/Top.htm"), QByteArray("\xEF\xBB\xBF" "footer\xC2\xA0text\r\n"));
    EXPECT_EQ(window->txtContents->property("Tag").toString(), "");

    chooseCategory("左側フレーム(上下追加テキスト)");
    window->cmbUpDownText->setCurrentIndex(window->cmbUpDownText->findText("Meta"));
    EXPECT_EQ(setValue("CalenderWindow", "UpText"), "Meta");

    // An edit pending at a pick: Yes saves it into the block shown before.
    window->txtContents->setPlainText("edited");
    ScopedPrompts p;
    p->expectMessage("変更されていますが、保存しますか？", Prompts::vbYes);
    window->cmbUpDownText->setCurrentIndex(window->cmbUpDownText->findText("Top"));
    EXPECT_EQ(tmp.read("data/Customize/Meta.htm"), QByteArray("edited\r\n"));
    EXPECT_EQ(FieldText::of(window->txtContents), QStringLiteral("footer\u00A0text"));
    EXPECT_EQ(setValue("CalenderWindow", "UpText"), "Top");
}

TEST_F(CustomizeWindow, TextBlocksAreCreatedAndDeletedWithTheirKeys) {
    open(false);
    chooseCategory("Head");
    window->txtOtherHead->setPlainText("<meta name=\"x\">");
    ScopedPrompts p;
    p->expectInput("新しいテキストの名前を入力してください。", "X").expectMessage("新しいテキストを作成しました。");
    window->Btn_Head_New_Click();
    EXPECT_EQ(tmp.read("data/Customize/X.htm"), QByteArray("<meta name=\"x\">\r\n"));
    EXPECT_EQ(tmp.read("data/Customize/Meta.htm"), QByteArray("Meta"));  // the old block keeps its text
    EXPECT_EQ(setValue("General", "HeadTag"), "X");
    EXPECT_EQ(window->cmbHeadTag->currentText(), "X");
    EXPECT_EQ(status.last(), "新しいテキストを作成しました。");

    p->expectInput("新しいテキストの名前", "X")
        .expectMessage("すでにその名前のテキストはあります。", Prompts::vbNo)
        .expectMessage("中止します。");
    window->Btn_Head_New_Click();
    p->expectInput("新しいテキストの名前", "").expectMessage("名前の入力がなかったため中止します。");
    window->Btn_Head_New_Click();

    chooseCategory("上下追加テキスト(Log)");
    window->OptUpDownDown->setChecked(true);
    window->cmbUpDownText->setCurrentIndex(window->cmbUpDownText->findText("Bottom"));
    EXPECT_EQ(setValue("Body", "DownText_Log"), "Bottom");
    p->expectMessage("「Bottom」を消去します。", Prompts::vbYes, Prompts::vbYesNo);
    window->Btn_Delete_UpDwn_Click();
    EXPECT_FALSE(Files::exists(tmp.file("data/Customize/Bottom.htm")));
    EXPECT_EQ(setValue("Body", "DownText_Log"), "Meta");
    EXPECT_EQ(status.last(), "「Bottom」を消去しました。");
    EXPECT_TRUE(window->isChanged());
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

// Without the live preview a typed block waits for Apply: switching the
// category writes nothing, the block shows its edit again when its category
// comes back, and Apply saves it under the block and key it was typed for.
TEST_F(CustomizeWindow, ABlockIsSavedOnlyUnderTheCategoryItWasTypedFor) {
    struct Case {
        const char* typedIn;
        const char* then;
        bool head;
        const char* section;
        const char* keptKey;
        const char* block;
        const char* untouchedKey;
    };
    for (const Case& c : {Case{"Head", "Head(分割用)", true, "General", "HeadTag", "Meta", "HeadTag_Div"},
                          Case{"上下追加テキスト(分割用Log)", "上下追加テキスト(Log)", false, "Body", "UpText_Div_Log",
                               "Top", "UpText_Log"}}) {
        open(false);
        QPlainTextEdit* box = c.head ? window->txtOtherHead : window->txtContents;
        chooseCategory(c.typedIn);
        typeBlock(box, "typed");
        chooseCategory(c.then);
        chooseCategory("全般");
        EXPECT_EQ(tmp.read(QString("data/Customize/%1.htm").arg(c.block)), QByteArray(c.block)) << c.typedIn;
        EXPECT_TRUE(window->Btn_Apply->isEnabled()) << c.typedIn;
        // The category shown names no block of its own, so the list keeps the
        // edited one, and the box its edit.
        chooseCategory(c.then);
        EXPECT_EQ(box->toPlainText(), "typed") << c.typedIn;
        EXPECT_EQ(box->property("Tag").toString(), "Yes") << c.typedIn;
        window->Btn_Apply->click();
        EXPECT_EQ(tmp.read(QString("data/Customize/%1.htm").arg(c.block)), QByteArray("typed\r\n")) << c.typedIn;
        EXPECT_EQ(setValue(c.section, c.keptKey), c.block) << c.typedIn;
        EXPECT_EQ(setValue(c.section, c.untouchedKey), "") << c.typedIn;
        EXPECT_FALSE(window->isChanged()) << c.typedIn;
        delete window.data();
        tmp.writeText(QString("data/Customize/%1.htm").arg(c.block), c.block);
        tmp.writeText("data/Customize/Customize.ini", kActiveSet);
    }
}

// A block typed into and then declined, by a No at a set switch or at Cancel
// or by deleting the set it was typed in, leaves every block file and every
// set as it was; the set shown next names no block of the other set's.
TEST_F(CustomizeWindow, ADeclinedBlockEditLeavesEveryBlockAndSetAsItWas) {
    enum Way { SwitchSetNo, CategoryThenCancelNo, DeleteSet };
    struct Case {
        Way way;
        const char* typedIn;
    };
    const QString deleted = tmp.file("data/Customize/Customize.ini");
    for (const Case& c : {Case{SwitchSetNo, "Head"}, Case{SwitchSetNo, "上下追加テキスト(分割用Log)"},
                          Case{CategoryThenCancelNo, "Head"}, Case{CategoryThenCancelNo, "上下追加テキスト(分割用Log)"},
                          Case{DeleteSet, "Head"}, Case{DeleteSet, "上下追加テキスト(分割用Log)"}}) {
        Shell::state().CustIniFile = deleted;
        QMap<QString, QByteArray> before = files();
        open(false);
        const bool head = QString::fromUtf8(c.typedIn) == "Head";
        chooseCategory(c.typedIn);
        typeBlock(head ? window->txtOtherHead : window->txtContents, "discarded");
        ScopedPrompts p;
        switch (c.way) {
        case SwitchSetNo:
            p->expectMessage("変更されていますが、保存しますか？", Prompts::vbNo, Prompts::vbYesNo);
            pick(window->cmbSelectCustomize, "B");
            chooseCategory(c.typedIn);  // shows the block that B names, and saves nothing either
            break;
        case CategoryThenCancelNo:
            chooseCategory("Head(分割用)");
            chooseCategory("上下追加テキスト(Log)");
            p->expectMessage("変更されていますが、保存しますか？", Prompts::vbNo, Prompts::vbYesNo);
            window->Btn_Cancel->click();
            break;
        case DeleteSet:
            p->expectMessage("カスタマイズセット「Customize」を消去します。", Prompts::vbYes, Prompts::vbYesNo);
            window->Btn_Delete->click();
            before.remove(deleted);
            break;
        }
        QMap<QString, QByteArray> after = files();
        for (const QString& path : before.keys()) {
            if (path.contains("/data/Customize/")) {
                EXPECT_EQ(after.value(path), before.value(path)) << c.way << " " << c.typedIn << " " << path.toStdString();
            }
        }
        if (c.way != CategoryThenCancelNo) {
            EXPECT_EQ(window->txtOtherHead->property("Tag").toString(), "") << c.way;
            EXPECT_EQ(window->txtContents->property("Tag").toString(), "") << c.way;
            window->Btn_OK->click();  // B, recorded, names no block it did not name
            for (const char* section : {"General", "Body"})
                for (const QString& key : Profile::keyNames(tmp.file("data/Customize/B.ini"), section))
                    EXPECT_FALSE(key.startsWith("UpText") || key.startsWith("DownText") || key.startsWith("HeadTag"))
                        << c.way << " " << key.toStdString();
        }
        delete window.data();
        tmp.writeText("data/Customize/Customize.ini", kActiveSet);
        tmp.writeText("data/Customize/B.ini", "[General]\nHPTitle=B\n");
    }
}

// A Yes at the set switch keeps the edit in the set it was typed in.
TEST_F(CustomizeWindow, AnAcceptedBlockEditAtASetSwitchStaysWithTheFormerSet) {
    open(false);
    chooseCategory("Head");
    typeBlock(window->txtOtherHead, "kept");
    ScopedPrompts p;
    p->expectMessage("変更されていますが、保存しますか？", Prompts::vbYes, Prompts::vbYesNo);
    pick(window->cmbSelectCustomize, "B");
    EXPECT_EQ(tmp.read("data/Customize/Meta.htm"), QByteArray("kept\r\n"));
    EXPECT_EQ(Profile::readString(tmp.file("data/Customize/Customize.ini"), "General", "HeadTag"), "Meta");
    EXPECT_FALSE(Profile::keyNames(tmp.file("data/Customize/B.ini"), "General").contains("HeadTag"));
}

TEST_F(CustomizeWindow, ANewBlockUnderTheLivePreviewLeavesTheShownBlockAsItWas) {
    open(true);
    chooseCategory("Head");
    const QByteArray meta = tmp.read("data/Customize/Meta.htm");
    // Leaving the box for the 新規 button lets the preview store the text first.
    typeBlock(window->txtOtherHead, "<meta name=\"new\">");
    ScopedPrompts p;
    p->expectInput("新しいテキストの名前", "X").expectMessage("新しいテキストを作成しました。");
    window->Btn_Head_New->click();
    EXPECT_EQ(tmp.read("data/Customize/Meta.htm"), meta);
    EXPECT_EQ(tmp.read("data/Customize/X.htm"), QByteArray("<meta name=\"new\">\r\n"));
    EXPECT_EQ(setValue("General", "HeadTag"), "X");

    // Onto an existing block, after an Apply: the applied text of the shown
    // block stays, the block named takes the new text.
    chooseCategory("上下追加テキスト(分割用Log)");
    typeBlock(window->txtContents, "applied");
    window->Btn_Apply_Click();  // the refresh on leaving the box has already disabled the button
    typeBlock(window->txtContents, "for Bottom");
    p->expectInput("新しいテキストの名前", "Bottom")
        .expectMessage("すでにその名前のテキストはあります。", Prompts::vbYes)
        .expectMessage("既存のテキストに上書きしました。");
    window->Btn_New_UpDwn->click();
    EXPECT_EQ(tmp.read("data/Customize/Top.htm"), QByteArray("applied\r\n"));
    EXPECT_EQ(tmp.read("data/Customize/Bottom.htm"), QByteArray("for Bottom\r\n"));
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

// Answering No to the pending edit drops it: the next Apply writes no block,
// and a block shown and saved unchanged keeps its bytes.
TEST_F(CustomizeWindow, PickingAnotherBlockAndAnsweringNoDropsTheEdit) {
    tmp.write("data/Customize/Bottom.htm", "bottom\r\n\r\n");
    const QMap<QString, QByteArray> before = files();
    open(false);
    chooseCategory("上下追加テキスト(分割用Log)");
    typeBlock(window->txtContents, "dropped");
    ScopedPrompts p;
    p->expectMessage("変更されていますが、保存しますか？", Prompts::vbNo, Prompts::vbYesNo);
    pick(window->cmbUpDownText, "Bottom");
    EXPECT_EQ(window->txtContents->property("Tag").toString(), "");
    EXPECT_EQ(window->txtContents->toPlainText(), "bottom\n");
    window->Btn_Apply->click();
    EXPECT_EQ(tmp.read("data/Customize/Bottom.htm"), before.value(tmp.file("data/Customize/Bottom.htm")));
    EXPECT_EQ(tmp.read("data/Customize/Top.htm"), QByteArray("Top"));

    // Shown and saved again without a change, however often: the same bytes.
    for (const char* block : {"Bottom", "Top", "Bottom"}) {
        pick(window->cmbUpDownText, block);
        typeBlock(window->txtContents, window->txtContents->toPlainText());
        ASSERT_EQ(window->txtContents->property("Tag").toString(), "Yes");
        window->Btn_Apply->click();
    }
    EXPECT_EQ(tmp.read("data/Customize/Bottom.htm"), QByteArray("bottom\r\n\r\n"));
    EXPECT_EQ(tmp.read("data/Customize/Top.htm"), QByteArray("Top"));
}

// Names that would leave the set folder, or that name no file of their own,
// are refused before anything is written or announced.
TEST_F(CustomizeWindow, HostileBlockAndSetNamesAreRefusedAndChangeNoFile) {
    RaravIni::write(tmp.file("rarav.ini"), RaravIni::CustomizeIniFileName, tmp.file("data/Customize/Customize.ini"));
    struct Case {
        const char* name;
        const char* message;
    };
    const Case blockNames[] = {{"../../escaped", "「/」や「\\」を含まない名前"}, {"a\\b", "「/」や「\\」を含まない名前"},
                               {"..", "はファイル名に使えません。"}, {"tab\tname", "制御文字"}};
    const Case setNames[] = {{"x/y", "「/」や「\\」を含まない名前"}, {"../../escaped", "「/」や「\\」を含まない名前"},
                             {".", "はファイル名に使えません。"}, {"RSS", "カスタマイズセットの名前に使えません"}};
    for (bool live : {false, true}) {
        open(live);
        chooseCategory("Head");
        window->txtOtherHead->setPlainText("<meta>");
        const QMap<QString, QByteArray> before = files();
        ScopedPrompts p;
        for (const Case& c : blockNames) {
            p->expectInput("新しいテキストの名前", c.name).expectMessage(c.message, Prompts::vbOK, Prompts::vbExclamation);
            window->Btn_Head_New->click();
        }
        chooseCategory("上下追加テキスト");
        for (const Case& c : blockNames) {
            p->expectInput("新しいテキストの名前", c.name).expectMessage(c.message, Prompts::vbOK, Prompts::vbExclamation);
            window->Btn_New_UpDwn->click();
        }
        for (const Case& c : setNames) {
            p->expectInput("新しいカスタマイズセットの名前", c.name)
                .expectMessage(c.message, Prompts::vbOK, Prompts::vbExclamation);
            window->Btn_New->click();
            EXPECT_EQ(Shell::state().CustIniFile, tmp.file("data/Customize/Customize.ini")) << c.name;
        }
        EXPECT_EQ(files(), before) << live;
        EXPECT_FALSE(status.contains("新しいテキストを作成しました。"));
        EXPECT_FALSE(status.contains("新しいカスタマイズセットを作成しました。"));
        EXPECT_EQ(status.last(), "中止しました。");
        window->Btn_OK->click();
        EXPECT_TRUE(Files::exists(RaravIni::read(tmp.file("rarav.ini"), RaravIni::CustomizeIniFileName)));
        EXPECT_FALSE(Files::exists(tmp.file("escaped.htm")));
        EXPECT_FALSE(Files::exists(tmp.file("escaped.ini")));
        delete window.data();
    }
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

// A set that could not be written leaves the window changed: Apply stays
// usable, OK keeps the window open, and Cancel still asks.
TEST_F(CustomizeWindow, AFailedApplyLeavesTheWindowChanged) {
    open(false);
    type(control<QLineEdit>("txtHPTitle"), "題");
    const QString set = tmp.file("data/Customize/Customize.ini");
    QFile::remove(set);
    QDir().mkpath(set);  // a folder where the set's file is to be written
    ScopedPrompts p;
    p->expectMessage("カスタマイズセットを保存できませんでした。", Prompts::vbOK, Prompts::vbExclamation);
    window->Btn_Apply->click();
    EXPECT_TRUE(window->isChanged());
    EXPECT_TRUE(window->Btn_Apply->isEnabled());
    EXPECT_FALSE(window->isCommitted());
    p->expectMessage("カスタマイズセットを保存できませんでした。", Prompts::vbOK, Prompts::vbExclamation);
    window->Btn_OK->click();
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(Files::exists(tmp.file("prog/Customize.bak")));
    QDir().rmdir(set);
    tmp.writeText("data/Customize/Customize.ini", kActiveSet);
    p->expectMessage("変更されていますが、保存しますか？", Prompts::vbNo, Prompts::vbYesNo);
    window->Btn_Cancel->click();
    EXPECT_EQ(Profile::readString(set, "General", "HPTitle"), "わたしの日記");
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

// Under the live preview a No at a block pick takes back what the preview
// wrote into the block, and only that: a block picked for the other box
// stays in the set. When the block cannot be put back (a full disk) the pick
// says so and does not happen: it went on all the same and dropped the edit,
// and the block kept what the No declined. The pick can be tried again.
TEST_F(CustomizeWindow, ANoAtABlockPickWhoseBlockCannotBeGivenBackStaysOnTheBlock) {
    open(true);
    chooseCategory("Head");
    pick(window->cmbHeadTag, "Bottom");  // nothing pending: no question, and the set records it
    ASSERT_EQ(setValue("General", "HeadTag"), "Bottom");
    chooseCategory("上下追加テキスト(分割用Log)");
    typeBlock(window->txtContents, "やめた編集");  // left: the preview saves it
    ASSERT_NE(tmp.read("data/Customize/Top.htm"), QByteArray("Top"));
    window->txtContents->setPlainText("やめた編集、続き");  // still in the box: pending
    ASSERT_EQ(window->txtContents->property("Tag").toString(), "Yes");
    ScopedPrompts p;
    p->expectMessage("変更されていますが、保存しますか？", Prompts::vbNo, Prompts::vbYesNo)
        .expectMessage("「Top」を元に戻せませんでした。", Prompts::vbOK, Prompts::vbExclamation);
    onFullDisk(
        [&] {
            pick(window->cmbUpDownText, "Meta");
            return true;
        },
        2);  // not even "Top"
    EXPECT_EQ(window->cmbUpDownText->currentText(), "Top");
    EXPECT_EQ(window->txtContents->toPlainText(), "やめた編集、続き");
    EXPECT_EQ(window->txtContents->property("Tag").toString(), "Yes");
    EXPECT_EQ(setValue("Body", "UpText_Div_Log"), "Top");
    EXPECT_TRUE(window->isChanged());

    // Asked again with room on the disk, the No takes the block back and picks.
    p->expectMessage("変更されていますが、保存しますか？", Prompts::vbNo, Prompts::vbYesNo);
    pick(window->cmbUpDownText, "Meta");
    EXPECT_EQ(window->cmbUpDownText->currentText(), "Meta");
    EXPECT_EQ(setValue("General", "HeadTag"), "Bottom");
    EXPECT_EQ(setValue("Body", "UpText_Div_Log"), "Meta");
    EXPECT_EQ(tmp.read("data/Customize/Top.htm"), QByteArray("Top"));
}

// A pick records the block's name in the set at once. When the set cannot
// take it (a full disk) the pick says so and the block the set names stays
// shown: the box showed the picked block, which the set never named, and an
// OK reported it kept.
TEST_F(CustomizeWindow, APickTheSetCannotRecordStaysOnTheBlockTheSetNames) {
    const QByteArray original = tmp.read("data/Customize/Customize.ini");
    open(false);
    chooseCategory("Head");
    ScopedPrompts p;
    p->expectMessage("カスタマイズセットを保存できませんでした。", Prompts::vbOK, Prompts::vbExclamation);
    onFullDisk([&] {
        pick(window->cmbHeadTag, "Top");
        return true;
    });
    EXPECT_EQ(window->cmbHeadTag->currentText(), "Meta");
    EXPECT_EQ(window->txtOtherHead->toPlainText(), "Meta");
    EXPECT_EQ(tmp.read("data/Customize/Customize.ini"), original);

    pick(window->cmbHeadTag, "Top");
    EXPECT_EQ(window->txtOtherHead->toPlainText(), "Top");
    EXPECT_EQ(setValue("General", "HeadTag"), "Top");

    // An edit answered No is dropped all the same; the box goes back to the file.
    window->txtOtherHead->setPlainText("やめた");
    p->expectMessage("変更されていますが、保存しますか？", Prompts::vbNo, Prompts::vbYesNo)
        .expectMessage("カスタマイズセットを保存できませんでした。", Prompts::vbOK, Prompts::vbExclamation);
    onFullDisk([&] {
        pick(window->cmbHeadTag, "Bottom");
        return true;
    });
    EXPECT_EQ(window->cmbHeadTag->currentText(), "Top");
    EXPECT_EQ(window->txtOtherHead->toPlainText(), "Top");
    EXPECT_EQ(window->txtOtherHead->property("Tag").toString(), "");
    EXPECT_EQ(setValue("General", "HeadTag"), "Top");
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

// Without the live preview an Apply commits the set: a block picked after
// it, which records its name at once, is undone by closing without OK, and
// what was applied stays.
TEST_F(CustomizeWindow, APickAfterAnApplyIsUndoneOnCloseAndTheApplyStays) {
    struct Case {
        const char* category;
        bool head;
        const char* section;
        const char* key;
        const char* picked;
    };
    for (const Case& c : {Case{"Head", true, "General", "HeadTag", "Top"},
                          Case{"上下追加テキスト(分割用Log)", false, "Body", "UpText_Div_Log", "Bottom"}}) {
        for (bool cancel : {true, false}) {
            open(false);
            type(control<QLineEdit>("txtHPTitle"), "適用した題");
            window->Btn_Apply->click();
            const QByteArray applied = tmp.read("data/Customize/Customize.ini");
            chooseCategory(c.category);
            pick(c.head ? window->cmbHeadTag : window->cmbUpDownText, c.picked);
            ASSERT_EQ(setValue(c.section, c.key), c.picked) << c.category;
            ScopedPrompts p;
            cancel ? window->Btn_Cancel->click() : (void)window->close();
            EXPECT_EQ(tmp.read("data/Customize/Customize.ini"), applied) << c.category << cancel;
            delete window.data();
            tmp.writeText("data/Customize/Customize.ini", kActiveSet);
        }
    }
}

TEST(DesignPreviewWindow, EventAddressesAreCancelledAndCloseClosesIt) {
    struct Case {
        const char* address;
        DesignPreview::Navigation expected;
    };
    for (const Case& c : {Case{"file:///data/Customize.htm", DesignPreview::Navigation::Allow},
                          Case{"Event:Close", DesignPreview::Navigation::CancelAndClose},
                          Case{"EVENT:close", DesignPreview::Navigation::CancelAndClose},
                          Case{"event:closed", DesignPreview::Navigation::Cancel},
                          Case{"event:", DesignPreview::Navigation::Cancel}})
        EXPECT_EQ(DesignPreview::beforeNavigate(c.address), c.expected) << c.address;

    TempFolder tmp;
    const Shell::SharedState saved = Shell::state();
    Shell::state().RaravIniFile = tmp.writeText("rarav.ini", "[miniBrowser]\nWidth=-5\n");
    QPointer<frmHTMLBrowser> browser = new frmHTMLBrowser;
    browser->Form_Load(QRect(10, 20, 200, 300));
    EXPECT_EQ(browser->width(), 600);
    EXPECT_EQ(browser->height(), 300);
    EXPECT_EQ(browser->pos(), QPoint(210, 20));
    EXPECT_FALSE(browser->WebBrowser_BeforeNavigate("Event:Close"));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(browser.isNull());
    EXPECT_EQ(RaravIni::read(tmp.file("rarav.ini"), RaravIni::MiniBrowserWidth), 9000);
    Shell::state() = saved;
}

// A block file whose name holds a line break (made by another program) is
// listed, but the set cannot name it: the pick says why, and the set and
// the shown block stay as they were.
TEST_F(CustomizeWindow, APickOfANameTheSetCannotHoldSaysWhy) {
    tmp.writeText("data/Customize/two\nlines.htm", "x");
    const QByteArray original = tmp.read("data/Customize/Customize.ini");
    for (bool live : {false, true}) {
        open(live);
        chooseCategory("Head");
        ScopedPrompts p;
        p->expectMessage("制御文字", Prompts::vbOK, Prompts::vbExclamation);
        pick(window->cmbHeadTag, "two\nlines");
        EXPECT_FALSE(p->shown.join("").contains("保存できませんでした")) << live;
        EXPECT_EQ(window->cmbHeadTag->currentText(), "Meta");
        EXPECT_EQ(window->txtOtherHead->toPlainText(), "Meta");
        EXPECT_EQ(tmp.read("data/Customize/Customize.ini"), original);
        delete window.data();
    }
}
