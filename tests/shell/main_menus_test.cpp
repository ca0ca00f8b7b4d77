/*
 * Tests the main window's menus end to end, each test against a fresh shared state built in a
 * temporary folder: a settings file, a data folder and a diary database. The fixture takes the
 * main window singleton and routes browser navigation into a list, so no page really opens. Each
 * test triggers menu actions and judges them by what they leave behind: scripted prompt answers
 * queued on p, dialogs caught with onNextModal, files on disk, status text and the recorded
 * addresses. Prompts must be queued before the trigger that raises them. The command test runs its
 * cases in table order, so several checks rely on state that earlier commands left.
 */
#include "modal_helper.h"
#include "shell/frm_about.h"
#include "shell/frm_options.h"
#include "shell/frm_progress.h"
#include "shell/frm_user_manager.h"
#include "shell/main_menus.h"
#include "shell/main_window.h"
#include "shell/menu_table.h"
#include "writing/frm_calender.h"
#include "writing/frm_contents.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_folder.h"
#include "platform/database.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSet>
#include <gtest/gtest.h>

namespace {

class MenusTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Resetting first keeps paths or a day set by an earlier test from leaking in; TearDown
        // resets again after the window is deleted.
        Shell::state() = Shell::SharedState();
        auto& s = Shell::state();
        // Every path hangs off the temporary folder. UserPath and DataPath end in a slash because
        // file names are appended straight on, as in UserPath + "rarav.ini".
        s.MyPath = t.path();
        s.UserPath = t.path() + QStringLiteral("UserData/");
        s.DataPath = t.path() + QStringLiteral("data/");
        s.RaravIniFile = s.UserPath + QStringLiteral("rarav.ini");
        // A fixed day gives previews a known anchor; ImportsReportTheirOutcome expects
        // "#2026/12/10" on the preview address.
        s.EnterDay = QStringLiteral("2026/12/10");
        // The settings file points DataPath at the temporary data folder, matching the state set
        // just above.
        t.writeText(QStringLiteral("UserData/rarav.ini"), QStringLiteral("[ALL]\nDataPath=") + s.DataPath + "\n");
        // The empty placeholder file puts the data folder on disk before any command writes into
        // it.
        t.write(QStringLiteral("data/.keep"), "");
        // The diary database sits beside the settings file; later tests reach it again through
        // databasePath().
        makeDatabase(s.UserPath + QStringLiteral("rarav.mdb"));
        // The window is taken only once the shared state is filled in; TearDown deletes this same
        // instance.
        top = MDIFormTop::instance();
        // Each requested address is appended to navigated instead of opening a browser. Checks
        // then compare the last entry, or the whole list, with the page they expect.
        Shell::hooks().navigateBrowser = [this](const QString& address) { navigated << address; };
    }
    void TearDown() override {
        delete top;
        Shell::state() = Shell::SharedState();
    }
    // Looks an action up by the item name used in the menu table, so tests and table share one set
    // of names.
    QAction* action(const char* name) { return top->menus->item(QString::fromLatin1(name)); }
    QString caption(const char* name) { return action(name)->text(); }
    // A null language writes a settings file with no MenuLanguage key, while an empty one writes
    // the key with no value. SetMenuBarString then rereads the file and renames every item.
    void setLanguage(const QString& language) {
        t.writeText(QStringLiteral("UserData/rarav.ini"),
                    language.isNull() ? QStringLiteral("[ALL]\n") : QStringLiteral("[ALL]\nMenuLanguage=") + language);
        top->SetMenuBarString();
    }

    TempFolder t;
    ScopedPrompts p;
    MDIFormTop* top = nullptr;
    QStringList navigated;
    QString opened;
    // The contents editor's text box; the edit commands copy, cut, paste, undo and redo act on it.
    QPlainTextEdit* body() { return frmContents::instance()->txtContents; }
    // Closes a modeless window of the program; false when none was open.
    bool closeTopLevel(const char* name) {
        // Matches a visible window by object name or by class name and closes the first match. The
        // result is close()'s own, so a window that refuses to close also reports false.
        for (QWidget* w : QApplication::topLevelWidgets())
            if ((w->objectName() == QLatin1String(name) || QLatin1String(w->metaObject()->className()) == QLatin1String(name)) &&
                w->isVisible())
                return w->close();
        return false;
    }
    // The next modal dialog is noted by its class and closed at once.
    void closeNextDialog() {
        // Clearing first means a command that opens no dialog leaves opened empty, and the class
        // check that follows then fails.
        opened.clear();
        onNextModal<QDialog>([this](QDialog* d) {
            opened = QString::fromLatin1(d->metaObject()->className());
            // Rejecting closes the dialog as a cancel, so the command goes on as if the user had
            // backed out.
            d->reject();
        });
    }
};

// A negative offset marks an item with no string of its own, so only the non-negative ones are
// collected. Each offset must have English text at 100 + offset and Japanese text at 500 + offset.
// For example, offset 44 reads its English caption from entry 144.
TEST(MenuTable, HoldsEveryCaptionOfBothLanguages) {
    QSet<int> offsets;
    for (const Menus::Item& item : Menus::items())
        if (item.offset >= 0) offsets.insert(item.offset);
    QSet<int> expected;
    // The ranges are inclusive: {50, 50} adds only 50. Altogether they give 28 + 7 + 7 + 1 + 2 +
    // 11 + 11 = 67 offsets, and the table must hold exactly these, no more and no fewer.
    for (auto [from, to] : {std::pair{0, 27}, {30, 36}, {40, 46}, {50, 50}, {60, 61}, {70, 80}, {100, 110}})
        for (int i = from; i <= to; ++i) expected.insert(i);
    EXPECT_EQ(offsets, expected);
    for (int offset : expected) {
        EXPECT_FALSE(Menus::text(100 + offset).isEmpty()) << offset;
        EXPECT_FALSE(Menus::text(500 + offset).isEmpty()) << offset;
    }
    EXPECT_EQ(Menus::text(100 + 44), QStringLiteral("Quillby Works"));
    EXPECT_EQ(Menus::text(500 + 45), QStringLiteral("Quillby Worksソフトウェア開発日誌"));
}

TEST_F(MenusTest, CaptionsFollowTheMenuLanguage) {
    struct Case {
        QString language;
        bool english;
    };
    // Only the exact word "English" switches to English. Empty, null and lowercase "english" all
    // fall back to Japanese, so the match is case-sensitive and Japanese is the default.
    const Case cases[] = {{QStringLiteral("English"), true},
                          {QStringLiteral("Japanese"), false},
                          {QStringLiteral(""), false},
                          {QString(), false},
                          {QStringLiteral("english"), false}};
    for (const Case& c : cases) {
        setLanguage(c.language);
        const std::string why = "language: " + c.language.toStdString();
        EXPECT_EQ(caption("MnuFile"), c.english ? QStringLiteral("&File") : QStringLiteral("ファイル(&F)")) << why;
        EXPECT_EQ(caption("MnuSaveHTML"), c.english ? QStringLiteral("&Save HTML") : QStringLiteral("HTMLファイルに保存(&S)")) << why;
        // The _D variant carries no caption of its own; it must show whatever MnuSaveHTML shows in
        // either language.
        EXPECT_EQ(caption("MnuSaveHTML_D"), caption("MnuSaveHTML")) << why;
        EXPECT_EQ(caption("mnuUndo"), c.english ? QStringLiteral("Undo") : QStringLiteral("元に戻す")) << why;
        EXPECT_EQ(caption("MnuQuillbyInfoBlog"), c.english ? QStringLiteral("Quillby Daily Information") : QStringLiteral("Quillby情報")) << why;
        // Items without a string keep their own caption in both languages.
        EXPECT_EQ(caption("MnuPING"), QStringLiteral("&PING")) << why;
        EXPECT_EQ(caption("MnuNoPlugin"), QStringLiteral("No Plugin")) << why;
        EXPECT_EQ(caption("mnuCopy"), QStringLiteral("コピー")) << why;
        EXPECT_EQ(caption("mnuInsertFromCB_ExchangedText"), QStringLiteral("HTMLに変換")) << why;
    }
}

TEST_F(MenusTest, TreeShortcutsAndStates) {
    // A submenu's own action is the same object as the table item of that name, so one name
    // reaches both the menu and its entry in the parent.
    EXPECT_EQ(top->menus->menu(QStringLiteral("MnuRaravTools"))->menuAction(), action("MnuRaravTools"));
    EXPECT_TRUE(top->menus->menu(QStringLiteral("MnuRaravTools"))->actions().contains(action("MnuFindRarav")));
    const std::pair<const char*, const char*> keys[] = {
        {"MnuSaveHTML", "Ctrl+S"}, {"MnuExit", "Ctrl+Q"}, {"MnuWriteRarav", "Ctrl+D"}, {"MnuSaveRarav", "Ctrl+U"},
        {"MnuFTPUp", "Ctrl+F"},    {"MnuBlogUp", "Ctrl+B"}, {"mnuUndo", "Ctrl+Z"},      {"mnuRedo", "Ctrl+Y"}};
    // Each key is parsed from its portable text form, such as "Ctrl+S", before being compared with
    // the shortcut the table assigned.
    for (auto [name, key] : keys) EXPECT_EQ(action(name)->shortcut(), QKeySequence(QLatin1String(key))) << name;
    // Placeholder items start disabled, and the context menu's entry starts hidden from the bar.
    EXPECT_FALSE(action("MnuImportNoFunction")->isEnabled());
    EXPECT_FALSE(action("MnuNoPlugin")->isEnabled());
    EXPECT_FALSE(action("mnuContentsPopUp")->isVisible());
}

TEST_F(MenusTest, PluginFilesDecideWhatIsShown) {
    Startup::Plugins onlyTambour;
    onlyTambour.tambour = true;
    // The first call passes only tambour with both flags false. The second passes only brindle
    // with both flags true, which turns the updater and memo items from disabled to enabled. This
    // test does not separate which of the two flags governs which item.
    top->menus->applyStartupStates(onlyTambour, false, false);
    EXPECT_TRUE(action("MnuPING")->isVisible());
    EXPECT_FALSE(action("MnuNoPlugin")->isVisible());
    EXPECT_TRUE(action("MnuImportNoFunction")->isVisible());
    // With tambour alone, the export and information items stay hidden while the placeholder
    // import item stays shown; brindle reverses the import side.
    EXPECT_FALSE(action("MnuMTExport")->isVisible());
    EXPECT_FALSE(action("MnuQuillbyInfoDll")->isVisible());
    EXPECT_FALSE(action("MnuQuillbyUpdater")->isEnabled());
    EXPECT_FALSE(action("mnuQuillbyMemo")->isEnabled());

    Startup::Plugins brindle;
    brindle.brindle = true;
    top->menus->applyStartupStates(brindle, true, true);
    EXPECT_FALSE(action("MnuImportNoFunction")->isVisible());
    EXPECT_TRUE(action("MnuMTImport")->isVisible());
    EXPECT_FALSE(action("MnuPING")->isVisible());
    EXPECT_TRUE(action("MnuQuillbyUpdater")->isEnabled());
    EXPECT_TRUE(action("mnuQuillbyMemo")->isEnabled());
}

// Every command, by what it visibly does.
TEST_F(MenusTest, EveryCommandReachesItsHandler) {
    // Collects every item run below. It is compared afterwards with MainMenus::commands(), so a
    // command added to that table without a case here fails the test.
    QSet<QString> covered;

    // The shell's own commands, by what each visibly does.
    const QString home = QStringLiteral("https://quillby.example.jp/");
    // arrange queues prompt answers or writes files before the trigger; check inspects the result
    // after it.
    struct Own {
        const char* item;
        std::function<void()> arrange;
        std::function<void()> check;
    };
    // Order matters in this list. The copy case leaves "abc" in the editor, cut empties it, paste
    // restores it, undo empties it again and redo brings it back. MnuBrowse relies on the page
    // written by the site save.
    const QList<Own> own = {
        // No target yet: Save HTML asks for one (cancelled here).
        {"MnuSaveHTML", [&] { p->expectSaveFile(QString()); }, [] {}},
        {"MnuSaveHTMLAS", [&] { p->expectSaveFile(QString()); }, [] {}},
        {"MnuSaveHTML_D",
         [&] {
             Shell::state().FilePath = t.path() + QStringLiteral("site/");
             Shell::state().FileName = QStringLiteral("index.htm");
             t.write(QStringLiteral("site/.keep"), "");
         },
         [&] { EXPECT_TRUE(QFile::exists(t.path() + QStringLiteral("site/index.htm"))); }},
        {"MnuTextExport", [&] { closeNextDialog(); }, [&] { EXPECT_EQ(opened, QStringLiteral("frmExport")); }},
        {"MnuMakeLog", [&] { closeNextDialog(); }, [&] { EXPECT_EQ(opened, QStringLiteral("frmSaveLog")); }},
        {"ResistLogs", [&] { closeNextDialog(); }, [&] { EXPECT_EQ(opened, QStringLiteral("frmResistLogs")); }},
        {"ResistOtherFiles", [&] { closeNextDialog(); }, [&] { EXPECT_EQ(opened, QStringLiteral("frmResistFiles")); }},
        {"MnuCustomizeSelect", [&] { closeNextDialog(); },
         [&] { EXPECT_EQ(opened, QStringLiteral("frmCustomizeSelection")); }},
        {"MnuHTML2TXT",
         [&] {
             t.write(QStringLiteral("HTML2TXT.ini"), "[Setting]\r\n");
             closeNextDialog();
         },
         [&] { EXPECT_EQ(opened, QStringLiteral("frmHTML2TXTSetting")); }},
        {"MnuWriteRarav", [] {},
         [&] {
             // The command replaces the fixture's fixed day with today, in yyyy/MM/dd form, and
             // shows the editor.
             EXPECT_EQ(Shell::state().EnterDay, QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")));
             EXPECT_TRUE(frmContents::instance()->isVisible());
         }},
        {"mnuAddRarav", [] {}, [&] { EXPECT_TRUE(frmContents::instance()->isVisible()); }},
        {"MnuSaveRarav", [&] { p->expectMessage(QStringLiteral("タイトルを入力してください！")); }, [] {}},
        {"mnuInsertURL", [] {}, [&] { EXPECT_FALSE(frmContents::instance()->ChangeYesNo); }},
        // The edit commands act on the editor's body.
        {"mnuCopy",
         [&] {
             body()->setPlainText(QStringLiteral("abc"));
             // The whole text is selected, so copy puts exactly "abc" on the clipboard and cut,
             // next, removes all of it.
             body()->selectAll();
         },
         [&] { EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("abc")); }},
        {"mnuCut", [&] { body()->selectAll(); }, [&] { EXPECT_EQ(body()->toPlainText(), QString()); }},
        {"mnuPaste", [] {}, [&] { EXPECT_EQ(body()->toPlainText(), QStringLiteral("abc")); }},
        {"mnuUndo", [] {}, [&] { EXPECT_EQ(body()->toPlainText(), QString()); }},
        {"mnuRedo", [] {},
         [&] {
             EXPECT_EQ(body()->toPlainText(), QStringLiteral("abc"));
             // The clipboard is emptied here, after redo, so that the two insertion commands that
             // follow find nothing to insert.
             QGuiApplication::clipboard()->clear();
         }},
        {"mnuGetURL", [] {}, [] {}},
        // The clipboard is empty here: both insertions say so.
        {"mnuInsertFromCB_PlainText", [&] { p->expectMessage(QStringLiteral("クリップボードのデータが適切な形式ではありません。")); }, [] {}},
        {"mnuInsertFromCB_ExchangedText", [&] { p->expectMessage(QStringLiteral("クリップボードのデータが適切な形式ではありません。")); }, [] {}},
        {"MnuDeleteRarav", [&] { p->expectMessage(QStringLiteral("番目の日記を削除します。"), Prompts::vbNo); }, [] {}},
        // The upload reports in the progress window, not in a message box.
        {"MnuFTPUp", [] {},
         [&] {
             EXPECT_TRUE(frmProgress::instance()->txtText->toPlainText().contains(QStringLiteral("FTPのIDもしくはURL")));
             // The progress window is unloaded so it does not linger into later cases.
             frmProgress::unload();
         }},
        // No blog is described in this fixture: the posting asks for the
        // addresses and stops at the empty entry; the pages stop at once.
        {"MnuBlogUp",
         [&] {
             // Both address questions are answered empty, and the command then stops with the
             // message about the missing title or body.
             p->expectInput(QStringLiteral("投稿画面のURL"), QString())
                 .expectInput(QStringLiteral("投稿画面のURL"), QString())
                 .expectMessage(QStringLiteral("タイトルもしくは本文が記入されていない"));
         },
         [] {}},
        {"MnuBlogView",
         [&] { p->expectInput(QStringLiteral("接続先URL"), QString()).expectMessage(QStringLiteral("中止します。")); },
         [] {}},
        {"MnuOpenBlogManagement", [] {}, [] {}},
        {"MnuOptimize",
         [&] {
             // Answering No to the first question ends in the message that optimisation was
             // abandoned.
             p->expectMessage(QStringLiteral("diarymdb.bak"), Prompts::vbNo)
                 .expectMessage(QStringLiteral("rarav.mdbの最適化を中止しました。"));
         },
         [] {}},
        {"MnuReConstructionGenre",
         [&] { p->expectMessage(QStringLiteral("完了！"), Prompts::vbOK, Prompts::vbOKOnly | Prompts::vbInformation); },
         [&] {
             // Rebuilding the genres writes Genre.csv into the data folder and reports completion
             // in the status panel.
             EXPECT_TRUE(QFile::exists(Shell::state().DataPath + "Genre.csv"));
             EXPECT_EQ(top->statusPanel1->text(), QStringLiteral("ジャンルの再構成が完了しました。"));
         }},
        {"MnuUpdateCheck",
         [&] {
             // The environment variable replaces the update address with a local one, so the check
             // fails without reaching the network. Both failure messages must come in this order,
             // and check removes the variable again.
             qputenv("RARAV_UPDATE_URL", "http://127.0.0.1:9/update.txt");
             p->expectMessage(QStringLiteral("サーバーに接続できませんでした。"))
                 .expectMessage(QStringLiteral("update.txtの取得に失敗しました。"));
         },
         [] { qunsetenv("RARAV_UPDATE_URL"); }},
        {"MnuCustomize", [] {},
         [&] {
             // The customise window is modeless, so it is looked for among the top-level widgets.
             // A failed ASSERT_NE returns only from this lambda, and the loop goes on with the
             // next command.
             QWidget* customize = nullptr;
             for (QWidget* w : QApplication::topLevelWidgets())
                 if (w->objectName() == QStringLiteral("frmCustomize") && w->isVisible()) customize = w;
             ASSERT_NE(customize, nullptr);
             customize->close();
         }},
        // The failed check above disabled the item; a descriptor would enable it.
        {"mnu_DiaryfromClipboard_UseFormattedText", [&] { p->expectMessage(QStringLiteral("クリップボード")); }, [] {}},
        {"mnu_DiaryfromClipboard_UsePlainText", [&] { p->expectMessage(QStringLiteral("クリップボード")); }, [] {}},
        {"mnuImportCust", [&] { p->expectOpenFile(QString()); },
         [&] { EXPECT_EQ(top->statusPanel1->text(), QStringLiteral("カスタマイズファイルの読み込みに失敗しました。")); }},
        {"mnuExportCust", [&] { closeNextDialog(); }, [&] { EXPECT_EQ(opened, QStringLiteral("frmExportCust")); }},
        {"mnuEnvironment", [&] { closeNextDialog(); }, [&] { EXPECT_EQ(opened, QStringLiteral("frmSetting")); }},
        {"mnuAddRaravFromZettik",
         [&] {
             // The import asks first whether to save; No lets it go on to open its dialog.
             p->expectMessage(QStringLiteral("保存しますか？"), Prompts::vbNo);
             closeNextDialog();
         }, [&] { EXPECT_EQ(opened, QStringLiteral("frmGetZettik")); }},
        {"MnuDeleteImportRarav", [] {}, [&] { EXPECT_TRUE(closeTopLevel("frmDeleteImportRarav")); }},
        {"MnuFindRarav", [] {}, [&] { EXPECT_TRUE(closeTopLevel("frmFind")); }},
        {"MnuViewOldRarav", [] {}, [&] { EXPECT_TRUE(closeTopLevel("frmPrevRaravViewer")); }},
        {"MnuMTExport", [&] { p->expectSaveFile(QString(), QStringLiteral("MovableType")); }, [] {}},
        {"MnuHTNExport", [&] { p->expectSaveFile(QString(), QStringLiteral("はてな")); }, [] {}},
        {"MnuMTImport", [&] { p->expectOpenFile(QString()); }, [] {}},
        {"MnuHTNImport", [&] { p->expectOpenFile(QString()); }, [] {}},
        // No plug-in library lies in the program folder here.
        {"MnuPING", [&] { p->expectMessage(QStringLiteral("Tambour.soを呼び出せませんでした。")); }, [] {}},
        {"MnuQuillbyInfo", [&] { p->expectMessage(QStringLiteral("QuillbyInfo.soを呼び出せませんでした。")); }, [] {}},
        {"mnuQuillbyMemo", [&] { p->expectMessage(QStringLiteral("が存在しません。")); }, [] {}},
        {"MnuTambourDll", [&] { p->expectMessage(QStringLiteral("Tambour.soを呼び出せませんでした。")); }, [] {}},
        {"MnuBrindleDll", [&] { p->expectMessage(QStringLiteral("Brindle.soを呼び出せませんでした。")); }, [] {}},
        {"MnuFescueDll", [&] { p->expectMessage(QStringLiteral("Fescue.soを呼び出せませんでした。")); }, [] {}},
        {"MnuQuillbyInfoDll", [&] { p->expectMessage(QStringLiteral("QuillbyInfo.soを呼び出せませんでした。")); }, [] {}},
        {"MnuQuillbyUpdater",
         [&] {
             // Enabled by hand because trigger() does nothing on a disabled QAction, and earlier
             // state may have left this item disabled.
             action("MnuQuillbyUpdater")->setEnabled(true);
             p->expectMessage(QStringLiteral("Quillby Updaterが見つかりません。"));
         },
         [] {}},
        {"MnuPref", [&] { onNextModal<frmOptions>([](frmOptions* d) { d->Btn_Cancel->click(); }); }, [] {}},
        {"MnuUserManager", [&] { onNextModal<frmUserManager>([](frmUserManager* d) { d->Btn_OK->click(); }); }, [] {}},
        {"MnuAbout", [&] { onNextModal<frmAbout>([](frmAbout* d) { d->cmdOK->click(); }); }, [] {}},
        {"MnuCalender", [] {}, [&] { EXPECT_TRUE(top->calender()->isVisible()); }},
        {"MnuVertical", [] {},
         [&] {
             // Tiling side by side gives each window the viewport width divided by the window
             // count, with integer division, at x = i × width. For example, three windows in a
             // 900-pixel viewport get 300 pixels each, at 0, 300 and 600, all at full height.
             const QList<QMdiSubWindow*> windows = top->mdiArea->subWindowList();
             const QSize area = top->mdiArea->viewport()->size();
             ASSERT_FALSE(windows.isEmpty());
             for (int i = 0; i < windows.size(); ++i) {
                 const int width = area.width() / int(windows.size());
                 EXPECT_EQ(windows[i]->geometry(), QRect(i * width, 0, width, area.height()));
             }
         }},
        {"mnuStandard", [] {}, [&] { EXPECT_EQ(top->mdiArea->subWindowList().size(), 3); }},
        {"mnuLoadWndPos", [] {}, [&] { EXPECT_TRUE(navigated.last().endsWith(QStringLiteral("SimpleManual.htm"))); }},
        {"mnuSaveWndPos", [] {}, [&] { EXPECT_TRUE(t.read(QStringLiteral("UserData/rarav.ini")).contains("[Browser]")); }},
        // The preview page written by the site save above is shown.
        {"MnuBrowse", [] {}, [&] { EXPECT_TRUE(navigated.last().startsWith(Shell::state().DataPath + QStringLiteral("Preview/tmp.htm"))); }},
        {"MnuSimpleManual", [&] { p->expectMessage(QStringLiteral("マニュアルが見つかりません。")); }, [] {}},
        {"MnuManual", [&] { t.write(QStringLiteral("Manual.htm"), "<html></html>"); },
         [&] { EXPECT_EQ(navigated.last(), t.path() + QStringLiteral("Manual.htm")); }},
        {"MnuHP", [] {}, [&] { EXPECT_EQ(navigated.last(), home); }},
        {"MnuMyBlog", [] {}, [&] { EXPECT_EQ(navigated.last(), QStringLiteral("https://quillby.example.jp/diary/")); }},
        {"MnuQuillbyInfoBlog", [] {}, [&] { EXPECT_EQ(navigated.last(), QStringLiteral("https://quillby.example.jp/rarav/")); }},
        {"MnuRefreshURLHist", [&] { p->expectMessage(QStringLiteral("URL履歴を消去しますか？"), Prompts::vbNo); }, [] {}},
        {"MnuRefreshFindHist", [&] { p->expectMessage(QStringLiteral("検索履歴を消去しますか？"), Prompts::vbNo); }, [] {}},
        {"MnuExit", [] {}, [&] { EXPECT_FALSE(top->isVisible()); }},
    };
    // Shown so that visibility checks mean something. MnuExit comes last in the list because it
    // hides the window.
    top->show();
    for (const Own& c : own) {
        c.arrange();
        action(c.item)->trigger();
        c.check();
        // Each case must use up exactly the answers it queued; anything left over is reported
        // under that case's item name.
        EXPECT_TRUE(p->allAnswered()) << c.item;
        covered.insert(QLatin1String(c.item));
    }

    QSet<QString> commands;
    for (const MainMenus::Command& c : MainMenus::commands()) commands.insert(QLatin1String(c.item));
    // The equality works both ways: every case must be a real command, and every command must have
    // a case.
    EXPECT_EQ(covered, commands);
    // Every item that is neither a menu, a separator nor a placeholder has a
    // command.
    for (const Menus::Item& item : Menus::items()) {
        const QString name = QLatin1String(item.name);
        // Submenus, separators and disabled placeholders need no command; every other item in the
        // table must have one.
        const bool isMenu = top->menus->menu(name) != nullptr;
        if (isMenu || (item.flags & (Menus::Separator | Menus::Disabled))) continue;
        EXPECT_TRUE(commands.contains(name)) << item.name;
    }
}

TEST_F(MenusTest, ClearingAHistoryAsksDeletesAndConfirms) {
    t.write(QStringLiteral("UserData/FindHist.txt"), "word\r\n");
    // The third argument also checks the buttons offered. Answering No leaves the file in place,
    // and Yes then deletes it and confirms with a second message.
    p->expectMessage(QStringLiteral("検索履歴を消去しますか？"), Prompts::vbNo, Prompts::vbYesNo);
    action("MnuRefreshFindHist")->trigger();
    EXPECT_TRUE(QFile::exists(t.path() + QStringLiteral("UserData/FindHist.txt")));
    p->expectMessage(QStringLiteral("検索履歴を消去しますか？"), Prompts::vbYes)
        .expectMessage(QStringLiteral("検索履歴を消去しました。"));
    action("MnuRefreshFindHist")->trigger();
    EXPECT_FALSE(QFile::exists(t.path() + QStringLiteral("UserData/FindHist.txt")));
    // A missing file still asks and confirms.
    p->expectMessage(QStringLiteral("URL履歴を消去しますか？"), Prompts::vbYes)
        .expectMessage(QStringLiteral("URL履歴を消去しました。"));
    // With the URL history file absent, the question and the confirmation are still expected.
    action("MnuRefreshURLHist")->trigger();
}

// A history that stays (a user folder the account may not change, here a
// folder in the file's place) is not reported erased: on a shared computer
// the words would be left for the next person to see.
TEST_F(MenusTest, AHistoryThatCannotBeRemovedIsNotReportedErased) {
    // A folder holding a file now sits where the history file belongs, so removing it fails. The
    // expected message is the critical one, and the kept file must survive.
    t.write(QStringLiteral("UserData/URLHist.txt/kept"), "http://example.com/\r\n");
    p->expectMessage(QStringLiteral("URL履歴を消去しますか？"), Prompts::vbYes)
        .expectMessage(QStringLiteral("URL履歴を消去できません。"), Prompts::vbOK, Prompts::vbCritical);
    action("MnuRefreshURLHist")->trigger();
    EXPECT_TRUE(QFile::exists(t.path() + QStringLiteral("UserData/URLHist.txt/kept")));
}

// A diary SQLite cannot read is told in the program's words with its path,
// not in SQLite's.
TEST_F(MenusTest, ASaveTheDiaryFailsIsToldInTheProgramsWords) {
    auto& s = Shell::state();
    s.FilePath = t.path() + QStringLiteral("site/");
    s.FileName = QStringLiteral("index.htm");
    t.write(QStringLiteral("site/.keep"), "");
    // Dropping the Contents table makes the save fail. The expected message ends with the database
    // path, and no message shown may contain SQLite's own "no such table".
    Database(s.databasePath()).exec(QStringLiteral("DROP TABLE Contents"));
    p->expectMessage(QStringLiteral("エラーが発生しました。\r\n日記のデータベース（rarav.mdb）に表「Contents」がないため、"
                                    "保存できません。\r\n") +
                         s.databasePath(),
                     Prompts::vbOK, Prompts::vbCritical);
    action("MnuSaveHTML")->trigger();
    EXPECT_FALSE(p->shown.join(QString()).contains(QStringLiteral("no such table")));
}

TEST_F(MenusTest, ImportsReportTheirOutcome) {
    // This queue spans two triggers. The open-file answer is used by the customisation import,
    // while the clipboard message is left for the plain clipboard import that follows.
    p->expectOpenFile(QString()).expectMessage(QStringLiteral("クリップボード"));
    action("mnuImportCust")->trigger();
    EXPECT_EQ(top->statusPanel1->text(), QStringLiteral("カスタマイズファイルの読み込みに失敗しました。"));
    // An import that reports nothing imported shows no preview.
    action("mnu_DiaryfromClipboard_UsePlainText")->trigger();
    EXPECT_TRUE(navigated.isEmpty());
    // The design-set choice ends with the preview at the selected day.
    onNextModal<QDialog>([](QDialog* d) { d->reject(); });
    action("MnuCustomizeSelect")->trigger();
    // The anchor is "#" followed by the EnterDay value set in SetUp.
    EXPECT_EQ(navigated, QStringList({t.path() + QStringLiteral("data/Preview/tmp.htm#2026/12/10")}));
    EXPECT_EQ(top->statusPanel1->text(), QStringLiteral("Webページ表示中..."));
}

// The title box of the plain import: Cancel abandons the entry, on a day
// with an entry (after Yes to overwriting it) as on a free one; an empty OK
// stores the text with an empty title.
TEST_F(MenusTest, PlainClipboardImportStoresNothingWhenTheTitleIsCancelled) {
    const QString database = Shell::state().databasePath();
    // Flattens each row to "Day|Number|Title|Contents", ordered by day and number, so a whole
    // table compares as one list.
    const auto rows = [&] {
        Database db(database);
        QStringList list;
        for (const QVariantList& row :
             db.query(QStringLiteral("SELECT Day, Number, Title, Contents FROM Contents ORDER BY Day, Number")).rows)
            list << row[0].toString() + QLatin1Char('|') + row[1].toString() + QLatin1Char('|') + row[2].toString() +
                        QLatin1Char('|') + row[3].toString();
        return list;
    };
    struct Case {
        const char* name;
        bool dayHasEntry;
        bool cancel;
        QStringList after;
    };
    const QString old = QStringLiteral("2005/01/04|1|古い題|古い本文");
    // The empty title shows as nothing between the second and third bars.
    const QString typedDay = QStringLiteral("2005/01/04|1||貼った本文");
    const Case cases[] = {
        {"cancelled over an entry", true, true, {old}},
        {"cancelled on a free day", false, true, {}},
        {"empty over an entry", true, false, {typedDay}},
        {"empty on a free day", false, false, {typedDay}},
    };
    // The clipboard text is set once and serves all four cases.
    QGuiApplication::clipboard()->setText(QStringLiteral("貼った本文"));
    for (const Case& c : cases) {
        {
            Database db(database);
            db.exec(QStringLiteral("DELETE FROM Contents"));
            if (c.dayHasEntry)
                db.exec(QStringLiteral("INSERT INTO Contents (Day, Number, Title, Contents) "
                                       "VALUES ('2005/01/04', 1, '古い題', '古い本文')"));
        }
        navigated.clear();
        p->expectInput(QStringLiteral("年を入力"), "2005")
            .expectInput(QStringLiteral("月を入力"), "01")
            .expectInput(QStringLiteral("日を入力"), "04");
        // The overwrite question comes only when the chosen day already holds an entry.
        if (c.dayHasEntry) p->expectMessage(QStringLiteral("上書きしますか？"), Prompts::vbYes);
        if (c.cancel) {
            // Cancelling the title box must store nothing; even the old entry stays unchanged
            // after Yes to overwriting it.
            p->expectInputCancel(QStringLiteral("タイトルを入力してください。"));
        } else {
            p->expectInput(QStringLiteral("タイトルを入力してください。"), QString())
                .expectMessage(QStringLiteral("読み込み完了!\r\n2005/01/04"));
        }
        action("mnu_DiaryfromClipboard_UsePlainText")->trigger();
        EXPECT_TRUE(p->allAnswered()) << c.name;
        EXPECT_EQ(c.after, rows()) << c.name;
        // A preview is shown only when an entry was stored, so navigated stays empty exactly in
        // the cancelled cases.
        EXPECT_EQ(c.cancel, navigated.isEmpty()) << c.name;
    }
}

TEST_F(MenusTest, BrowserShowsThePreviewWhenItExists) {
    // When the preview file already exists, the browser is sent to its bare path with no anchor.
    t.write(QStringLiteral("data/Preview/tmp.htm"), "<html></html>");
    action("MnuBrowse")->trigger();
    EXPECT_EQ(navigated.last(), t.path() + QStringLiteral("data/Preview/tmp.htm"));
}

TEST_F(MenusTest, AboutLinksCloseTheWindowAndOpenThePages) {
    onNextModal<frmAbout>([](frmAbout* d) {
        // The program's icon beside its name.
        EXPECT_FALSE(d->picIcon->pixmap().isNull());
        // The link handler is called directly on the open dialog; the test expects it to close the
        // dialog and open the home page.
        d->lblURL_Click();
    });
    action("MnuAbout")->trigger();
    onNextModal<frmAbout>([](frmAbout* d) { d->PictURL_Lumenfold_Click(); });
    action("MnuAbout")->trigger();
    // Two separate openings of the dialog yield the two pages, in the order they were clicked.
    EXPECT_EQ(navigated, QStringList({QStringLiteral("https://quillby.example.jp/"),
                                      QStringLiteral("https://lumenfold.example.jp/")}));
}

TEST_F(MenusTest, HiddenCreditsAnswerOnlyTheLeftButtonAtTheirColumn) {
    p->expectMessage(QStringLiteral("左クリックで表示"), Prompts::vbOK, Prompts::vbOKOnly);
    // Pressed on the picture box of the main window, where the user finds them.
    top->show();
    // The picture box must be at least 518 pixels wide so that all four press positions fall
    // inside it.
    ASSERT_GE(top->Picture1->width(), 518);
    const auto press = [&](Qt::MouseButton button, double x) {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(x, 2), top->Picture1->mapToGlobal(QPointF(x, 2)), button,
                      button, Qt::NoModifier);
        QApplication::sendEvent(top->Picture1, &e);
    };
    // Only this press should raise the single queued message. A left press at 516.4 counts as
    // column 516, while the right button at 516 and left presses at 515 and 517 are ignored.
    press(Qt::LeftButton, 516.4);
    press(Qt::RightButton, 516);
    press(Qt::LeftButton, 515);
    press(Qt::LeftButton, 517);
    // The message box must be owned by the main window, the first owner the prompter recorded.
    EXPECT_EQ(p->owners.value(0), top);
}

}  // namespace
