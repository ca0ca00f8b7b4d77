#include "core/diary_messages.h"
#include "platform/runtime_error.h"
#include "tests/design/customize_window_fixture.h"
#include "tests/support/hostile_names.h"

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

// A set a text editor changed while the window was open keeps that change
// where the user left the window's control alone: an Apply for another edit
// wrote the title and colour the window had shown over the editor's, with
// the live preview at the first refresh already.
TEST_F(CustomizeWindow, AnEditorsChangeWhileOpenOutlivesAnApplyOfOtherSettings) {
    for (const bool live : {false, true}) {
        SCOPED_TRACE(live);
        tmp.writeText("data/Customize/Customize.ini", kActiveSet);
        open(live);
        tmp.writeText("data/Customize/Customize.ini",
                      "[General]\nHPTitle=手で直した題\nTitleAlign=Left\nHeadTag=Meta\n[Body]\nTextColor=blue\n"
                      "[Calender]\nUse=0\nType=1\nNoBorder=1\n[Contents]\nHTMLType=1\n");
        type(control<QLineEdit>("txtListMarginLeft"), "7");
        window->Btn_Apply_Click();
        EXPECT_EQ(setValue("DayList", "MarginLeft"), "7");
        EXPECT_EQ(setValue("General", "HPTitle"), "手で直した題");
        EXPECT_EQ(setValue("Body", "TextColor"), "blue");
        EXPECT_EQ(setValue("General", "TitleAlign"), "Left");
        EXPECT_EQ(setValue("Calender", "Use"), "0");
        // A control the user then changes is written, also back to what it first showed.
        type(control<QLineEdit>("txtHPTitle"), "窓の題");
        window->Btn_Apply_Click();
        EXPECT_EQ(setValue("General", "HPTitle"), "窓の題");
        type(control<QLineEdit>("txtHPTitle"), "わたしの日記");
        window->Btn_Apply_Click();
        EXPECT_EQ(setValue("General", "HPTitle"), "わたしの日記");
        ScopedPrompts p;
        window->Btn_OK_Click();
    }
}

// A box takes a value of any length: one longer than a line box's usual
// limit (a style or script tag in a set edited by hand) was shown cut, and
// the next Apply, made for another edit, wrote the cut text over it.
TEST_F(CustomizeWindow, ALongValueIsShownAndKeptWhole) {
    const QString tag = QStringLiteral("<span style='x'>") + QString(40000, QChar(u'〜')) + QStringLiteral("</span>");
    const QString colour = QStringLiteral("#") + QString(40000, QChar(u'F'));
    Profile::writeString(Shell::state().CustIniFile, "Contents", "TitleSpanTag", tag);
    Profile::writeString(Shell::state().CustIniFile, "Contents", "TitleBGColor", colour);
    open(false);
    EXPECT_EQ(control<QLineEdit>("txtTitleSpanTag")->text(), tag);
    type(control<QLineEdit>("txtHPTitle"), "別の題");
    window->Btn_Apply_Click();
    ASSERT_EQ(setValue("General", "HPTitle"), "別の題");
    EXPECT_EQ(setValue("Contents", "TitleSpanTag"), tag);
    EXPECT_EQ(setValue("Contents", "TitleBGColor"), colour);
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

// An OK whose preview fails after the set was written (the diary held by
// another program while the page is made) is told and keeps the window open;
// a No or the close box after it gives the set back, as before any OK.
TEST_F(CustomizeWindow, AnOkWhosePreviewFailedDoesNotKeepWhatIsDeclinedAfter) {
    const QByteArray original = tmp.read("data/Customize/Customize.ini");
    open(true);
    type(control<QLineEdit>("txtHPTitle"), "新しい題");
    ASSERT_EQ(setValue("General", "HPTitle"), "新しい題");
    chooseCategory("Head");
    {
        const PreviewHeld held;
        try {
            window->Btn_OK_Click();
            ADD_FAILURE() << "the failed preview was not told";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.description, DiaryMessages::heldDiaryText("プレビュー"));
        }
    }
    ASSERT_TRUE(window->isVisible());
    ScopedPrompts p;
    p->expectMessage("変更されていますが、保存しますか？", Prompts::vbNo);
    window->Btn_Cancel_Click();
    EXPECT_EQ(tmp.read("data/Customize/Customize.ini"), original);
}

// A colour taken from either button while the preview cannot be made is
// written and the failure told, never passed over.
TEST_F(CustomizeWindow, AColourWhosePreviewFailsIsToldAndKept) {
    open(true);
    QComboBox* field = control<QComboBox>("cmbBodyTextColor");
    struct Case {
        const char* button;
        const char* colour;
        bool dialog;
    };
    for (const Case& c : {Case{"Btn_ColorEx_Text", "#FF0000", false}, Case{"Btn_GetColor_Text", "#0080FF", true}}) {
        SCOPED_TRACE(c.button);
        field->setEditText("red");
        ScopedPrompts p;
        if (c.dialog) p->expectColor(0xFF8000);  // red 0, green 128, blue 255
        {
            const PreviewHeld held;
            try {
                control<QPushButton>(c.button)->click();
                ADD_FAILURE() << "the failed preview was not told";
            } catch (const RuntimeError& e) {
                EXPECT_EQ(e.description, DiaryMessages::heldDiaryText("プレビュー"));
            }
        }
        EXPECT_EQ(field->currentText(), c.colour);
        EXPECT_EQ(setValue("Body", "TextColor"), c.colour);
    }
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

// A set that could not be written leaves the window changed: Apply stays
// usable, OK keeps the window open, and Cancel still asks.
TEST_F(CustomizeWindow, AFailedApplyLeavesTheWindowChanged) {
    open(false);
    type(control<QLineEdit>("txtHPTitle"), "題");
    const QString set = tmp.file("data/Customize/Customize.ini");
    QFile::remove(set);
    QDir().mkpath(set);  // a folder where the set's file is to be written
    ScopedPrompts p;
    // With why, in the program's words.
    p->expectMessage("カスタマイズセットを保存できませんでした。\n" + set + "\n(同じ名前のフォルダーがあります。)", Prompts::vbOK,
                     Prompts::vbExclamation);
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
