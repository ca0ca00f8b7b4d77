#include "tests/design/customize_window_fixture.h"

#include "platform/field_text.h"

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
        .expectMessage("「Top」を元に戻せませんでした。\r\n" + tmp.file("data/Customize/Top.htm") +
                           "\r\n(ディスクに空きがありません。",
                       Prompts::vbOK, Prompts::vbExclamation);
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
    p->expectMessage("カスタマイズセットを保存できませんでした。\n" + tmp.file("data/Customize/Customize.ini") +
                         "\n(ディスクに空きがありません。",
                     Prompts::vbOK, Prompts::vbExclamation);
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

// A block holding a NUL (an editor's, or a paste from a binary file) is shown
// whole: an edit then keeps the text after it.
TEST_F(CustomizeWindow, ABlockHoldingANulIsShownAndSavedWhole) {
    tmp.write("data/Customize/Meta.htm", QByteArray("<a>\0<b>\r\n", 9));
    open(false);
    chooseCategory("Head");
    EXPECT_EQ(window->txtOtherHead->toPlainText(), QString::fromUtf8("<a>\0<b>", 7));
    typeBlock(window->txtOtherHead, window->txtOtherHead->toPlainText() + "〜");
    window->Btn_Apply->click();
    EXPECT_EQ(tmp.read("data/Customize/Meta.htm"), QByteArray("\xEF\xBB\xBF<a>\0<b>\xE3\x80\x9C\r\n", 15));
}

// A block Apply cannot save is told with its file and why, in the program's
// words; the edit stays for the next Apply.
TEST_F(CustomizeWindow, ABlockApplyCannotSaveSaysWhy) {
    open(false);
    chooseCategory("Head");
    typeBlock(window->txtOtherHead, "〜¥−🍣 \"<&\\");
    const QString block = tmp.file("data/Customize/Meta.htm");
    ASSERT_TRUE(QFile::remove(block) && QDir().mkpath(block));  // a folder in the block's place
    ScopedPrompts p;
    p->expectMessage("「Meta」を保存できませんでした。\r\n" + block + "\r\n(同じ名前のフォルダーがあります。)", Prompts::vbOK,
                     Prompts::vbExclamation);
    window->Btn_Apply->click();
    EXPECT_TRUE(p->allAnswered());
    EXPECT_TRUE(window->Btn_Apply->isEnabled());
    ASSERT_TRUE(QDir(block).removeRecursively());
    window->Btn_Apply->click();
    EXPECT_EQ(TextBlocks::load(Shell::state().DataPath, "Meta"), "〜¥−🍣 \"<&\\");
    EXPECT_FALSE(window->Btn_Apply->isEnabled());
}
