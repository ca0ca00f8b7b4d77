/*
 * Builds the main window's menu bar and pop-up menus from the Menus item table and connects each
 * plain item to the handler that commands() lists under the same control name. Every created
 * action and menu is kept in a hash keyed by that name, which is how item(), menu() and the Shell
 * hooks find them later. Most commands hand on to the top window, the built-in browser, a modal
 * dialog or a message box. A few shared helpers fix the order of steps: importFromClipboard saves
 * the temporary file before it shows the preview, and clearHistory asks before it deletes.
 */
#include "shell/main_menus.h"

#include "platform/files.h"
#include "platform/prompts.h"
#include "core/addresses.h"
#include "core/browser_pages.h"
#include "shell/frm_about.h"
#include "shell/frm_options.h"
#include "shell/frm_user_manager.h"
#include "shell/main_window.h"
#include "core/window_place.h"
#include "shell/menu_table.h"
#include "core/product.h"
#include "core/rarav_ini.h"
#include "shell/window_layout.h"
#include "writing/frm_calender.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

// build() runs before the hooks are set, so a hook that is called at once already finds the items
// it looks up by name.
MainMenus::MainMenus(MDIFormTop* top) : QObject(top), top_(top) {
    build();
    auto& h = Shell::hooks();
    h.setMenuBarString = [this] { SetMenuBarString(); };
    h.setMemoMenuEnabled = [this](bool enabled) { item(QStringLiteral("mnuQuillbyMemo"))->setEnabled(enabled); };
    h.showContentsPopup = [this](const QPoint& at) { menu(QStringLiteral("mnuContentsPopUp"))->popup(at); };
}

// The handlers hash turns the command list into a lookup by control name, so each item of the
// table finds its handler in one step.
void MainMenus::build() {
    QMenuBar* bar = top_->menuBar();
    QHash<QString, Handler> handlers;
    for (const Command& c : commands()) handlers.insert(QString::fromLatin1(c.item), c.run);

    // An item with children of its own is a menu; the table lists parents
    // before their children.
    QSet<QString> parents;
    // A name goes into this set when at least one item lists it as its parent; this is what makes
    // an item a menu rather than a plain action.
    for (const Menus::Item& item : Menus::items()) parents.insert(QString::fromLatin1(item.parent));

    for (const Menus::Item& item : Menus::items()) {
        const QString name = QString::fromLatin1(item.name);
        const QString parentName = QString::fromLatin1(item.parent);
        // Because parents come first in the table, a child's menu is already in menus_ here. A
        // top-level item gets nullptr and goes on the bar. Separators and plain items use parent
        // unchecked, so the table must give each of them an existing menu as its parent.
        QMenu* parent = menus_.value(parentName, nullptr);
        QAction* action = nullptr;
        if (item.flags & Menus::Separator) {
            action = parent->addSeparator();
        } else if (parents.contains(name)) {
            // The menu is a child of the top window, so it is deleted with that window.
            auto* menu = new QMenu(QString::fromUtf8(item.english), top_);
            menu->setObjectName(name);
            // addMenu returns the menu's own action, and that action is what actions_ stores under
            // the menu's name.
            action = parent ? parent->addMenu(menu) : bar->addMenu(menu);
            menus_.insert(name, menu);
        } else {
            action = parent->addAction(QString::fromUtf8(item.english));
            // An item with no entry in commands() stays a caption only. The connection's context
            // is this, so it ends when MainMenus is destroyed, and the lambda calls the member
            // pointer on this.
            if (const Handler run = handlers.value(name, nullptr))
                connect(action, &QAction::triggered, this, [this, run] { (this->*run)(); });
        }
        // Separators, menus and plain items all get their control name as the object name.
        action->setObjectName(name);
        // An empty shortcut string in the table means the item has no key.
        if (*item.shortcut) {
            action->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
            // The pop-up's undo and redo keys belong to the editor's fields
            // while the pop-up is hidden; the menu only shows them.
            if (parentName == QLatin1String("mnuContentsPopUp")) action->setShortcutContext(Qt::WidgetShortcut);
        }
        // Flags are applied after creation, so they work the same for separators, menus and plain
        // items.
        if (item.flags & Menus::Disabled) action->setEnabled(false);
        if (item.flags & Menus::Hidden) action->setVisible(false);
        // If a name appears twice in the table, insert replaces the first entry, so item() returns
        // the later action.
        actions_.insert(name, action);
    }
}

// The language is read from the ini file on each call, so calling this again after the setting
// changes recaptions every item.
void MainMenus::SetMenuBarString() {
    const QString language = RaravIni::read(Shell::state().RaravIniFile, RaravIni::MenuLanguage);
    for (const Menus::Item& entry : Menus::items()) {
        // An entry with a negative offset keeps the English caption it got in build(), and an
        // entry with no action is skipped.
        if (entry.offset < 0) continue;
        if (QAction* a = item(QString::fromLatin1(entry.name))) a->setText(Menus::caption(entry, language));
    }
}

// Each plug-in's items follow whether that plug-in is present, and the two placeholder items show
// only when none of their plug-ins is. For example, with only brindle present the MT items and
// MnuBrindleDll are shown, the HTN, QuillbyInfo and tambour items are hidden, and
// MnuImportNoFunction and MnuNoPlugin are hidden because !(true || false) is false.
void MainMenus::applyStartupStates(const Startup::Plugins& p, bool updaterEnabled, bool memoToolFound) {
    auto show = [this](std::initializer_list<const char*> names, bool visible) {
        for (const char* n : names) item(QString::fromLatin1(n))->setVisible(visible);
    };
    show({"MnuMTExport", "MnuMTImport", "MnuBrindleDll"}, p.brindle);
    show({"MnuHTNExport", "MnuHTNImport", "MnuFescueDll"}, p.fescue);
    show({"MnuQuillbyInfo", "MnuQuillbyInfoDll"}, p.quillbyInfo);
    show({"MnuPING", "MnuTambourDll"}, p.tambour);
    show({"MnuImportNoFunction"}, !(p.brindle || p.fescue));
    show({"MnuNoPlugin"}, !(p.brindle || p.fescue || p.quillbyInfo || p.tambour));
    item(QStringLiteral("MnuQuillbyUpdater"))->setEnabled(updaterEnabled);
    item(QStringLiteral("mnuQuillbyMemo"))->setEnabled(memoToolFound);
}

// The function-local static is built once, on the first call. Its item strings must match the menu
// table's names exactly, because build() joins the two lists by name.
const QList<MainMenus::Command>& MainMenus::commands() {
    static const QList<Command> table = {
        {"mnu_DiaryfromClipboard_UseFormattedText", &MainMenus::mnu_DiaryfromClipboard_UseFormattedText_Click},
        {"mnu_DiaryfromClipboard_UsePlainText", &MainMenus::mnu_DiaryfromClipboard_UsePlainText_Click},
        {"MnuSaveHTML", &MainMenus::MnuSaveHTML_Click},
        {"MnuSaveHTMLAS", &MainMenus::MnuSaveHTMLAS_Click},
        {"MnuTextExport", &MainMenus::MnuTextExport_Click},
        {"MnuMTExport", &MainMenus::MnuMTExport_Click},
        {"MnuHTNExport", &MainMenus::MnuHTNExport_Click},
        {"MnuMTImport", &MainMenus::MnuMTImport_Click},
        {"MnuHTNImport", &MainMenus::MnuHTNImport_Click},
        {"MnuMakeLog", &MainMenus::MnuMakeLog_Click},
        {"mnuImportCust", &MainMenus::mnuImportCust_Click},
        {"mnuExportCust", &MainMenus::mnuExportCust_Click},
        {"MnuExit", &MainMenus::MnuExit_Click},
        {"MnuWriteRarav", &MainMenus::MnuWriteRarav_Click},
        {"mnuAddRarav", &MainMenus::mnuAddRarav_Click},
        {"MnuDeleteRarav", &MainMenus::MnuDeleteRarav_Click},
        {"MnuDeleteImportRarav", &MainMenus::MnuDeleteImportRarav_Click},
        {"MnuSaveRarav", &MainMenus::MnuSaveRarav_Click},
        {"MnuSaveHTML_D", &MainMenus::MnuSaveHTML_D_Click},
        {"MnuFTPUp", &MainMenus::MnuFTPUp_Click},
        {"MnuPING", &MainMenus::MnuPING_Click},
        {"MnuBlogUp", &MainMenus::MnuBlogUp_Click},
        {"MnuBlogView", &MainMenus::MnuBlogView_Click},
        {"MnuOpenBlogManagement", &MainMenus::MnuOpenBlogManagement_Click},
        {"MnuFindRarav", &MainMenus::MnuFindRarav_Click},
        {"MnuViewOldRarav", &MainMenus::MnuViewOldRarav_Click},
        {"mnuQuillbyMemo", &MainMenus::mnuQuillbyMemo_Click},
        {"mnuAddRaravFromZettik", &MainMenus::mnuAddRaravFromZettik_Click},
        {"ResistLogs", &MainMenus::ResistLogs_Click},
        {"ResistOtherFiles", &MainMenus::ResistOtherFiles_Click},
        {"MnuQuillbyInfo", &MainMenus::MnuQuillbyInfo_Click},
        {"MnuOptimize", &MainMenus::MnuOptimize_Click},
        {"MnuReConstructionGenre", &MainMenus::MnuReConstructionGenre_Click},
        {"MnuRefreshURLHist", &MainMenus::MnuRefreshURLHist_Click},
        {"MnuRefreshFindHist", &MainMenus::MnuRefreshFindHist_Click},
        {"MnuUpdateCheck", &MainMenus::MnuUpdateCheck_Click},
        {"MnuQuillbyUpdater", &MainMenus::MnuQuillbyUpdater_Click},
        {"mnuEnvironment", &MainMenus::mnuEnvironment_Click},
        {"MnuCustomizeSelect", &MainMenus::MnuCustomizeSelect_Click},
        {"MnuCustomize", &MainMenus::MnuCustomize_Click},
        {"MnuHTML2TXT", &MainMenus::MnuHTML2TXT_Click},
        {"MnuPref", &MainMenus::MnuPref_Click},
        {"MnuUserManager", &MainMenus::MnuUserManager_Click},
        {"MnuVertical", &MainMenus::MnuVertical_Click},
        {"mnuStandard", &MainMenus::mnuStandard_Click},
        {"mnuLoadWndPos", &MainMenus::mnuLoadWndPos_Click},
        {"mnuSaveWndPos", &MainMenus::mnuSaveWndPos_Click},
        {"MnuCalender", &MainMenus::MnuCalender_Click},
        {"MnuBrowse", &MainMenus::MnuBrowse_Click},
        {"MnuSimpleManual", &MainMenus::MnuSimpleManual_Click},
        {"MnuManual", &MainMenus::MnuManual_Click},
        {"MnuAbout", &MainMenus::MnuAbout_Click},
        {"MnuTambourDll", &MainMenus::MnuTambourDll_Click},
        {"MnuBrindleDll", &MainMenus::MnuBrindleDll_Click},
        {"MnuFescueDll", &MainMenus::MnuFescueDll_Click},
        {"MnuQuillbyInfoDll", &MainMenus::MnuQuillbyInfoDll_Click},
        {"MnuHP", &MainMenus::MnuHP_Click},
        {"MnuMyBlog", &MainMenus::MnuMyBlog_Click},
        {"MnuQuillbyInfoBlog", &MainMenus::MnuQuillbyInfoBlog_Click},
        {"mnuUndo", &MainMenus::mnuUndo_Click},
        {"mnuRedo", &MainMenus::mnuRedo_Click},
        {"mnuCopy", &MainMenus::mnuCopy_Click},
        {"mnuCut", &MainMenus::mnuCut_Click},
        {"mnuPaste", &MainMenus::mnuPaste_Click},
        {"mnuGetURL", &MainMenus::mnuGetURL_Click},
        {"mnuInsertURL", &MainMenus::mnuInsertURL_Click},
        {"mnuInsertFromCB_PlainText", &MainMenus::mnuInsertFromCB_PlainText_Click},
        {"mnuInsertFromCB_ExchangedText", &MainMenus::mnuInsertFromCB_ExchangedText_Click},
    };
    return table;
}

void MainMenus::showInBrowser(const QString& address) { top_->showInBrowser(address); }

// The status text is set before navigation starts. The selected day is put after '#' as the
// fragment of the preview page's address.
void MainMenus::previewSelectedDay() {
    Shell::setStatusText(QStringLiteral("Webページ表示中..."));
    const auto& s = Shell::state();
    showInBrowser(BrowserPages::folder(s.DataPath) + QStringLiteral("tmp.htm#") + s.EnterDay);
}

void MainMenus::MnuExit_Click() { top_->close(); }

// A ClipWithHTML value of zero means plain text and any other value means with HTML. If the import
// fails, the function returns before saving and before the preview, so the browser page stays as
// it was. On success the temporary file is saved first and only then is the browser pointed at
// tmp.htm.
void MainMenus::importFromClipboard(bool tagged) {
    const bool withHtml = RaravIni::read(Shell::state().RaravIniFile, RaravIni::ClipWithHTML) != 0;
    const bool imported = tagged ? ImportTaggedDiariesFromClipboard(withHtml) : ImportPlainRaravFromClipboard(withHtml);
    if (!imported) return;
    top_->SaveTmpFile();
    previewSelectedDay();
}

void MainMenus::mnu_DiaryfromClipboard_UseFormattedText_Click() { importFromClipboard(true); }
void MainMenus::mnu_DiaryfromClipboard_UsePlainText_Click() { importFromClipboard(false); }

void MainMenus::mnuImportCust_Click() {
    const bool ok = ImportCustomizeFile();
    // The beep sounds whatever the outcome; only the status text tells success from failure.
    QApplication::beep();
    Shell::setStatusText(ok ? QStringLiteral("カスタマイズファイルの読み込みに成功しました。")
                            : QStringLiteral("カスタマイズファイルの読み込みに失敗しました。"));
}

void MainMenus::MnuCustomizeSelect_Click() {
    // The dialog rewrites the preview page itself on OK; only the browser is
    // pointed at it again.
    showCustomizeSelection();
    previewSelectedDay();
}

// The page is saved in place only when both the folder and the file name are known; if either is
// empty, the Save As command runs instead.
void MainMenus::MnuSaveHTML_Click() {
    const auto& s = Shell::state();
    if (!s.FilePath.isEmpty() && !s.FileName.isEmpty())
        SaveHTMLFiles();
    else
        MnuSaveHTMLAS_Click();
}

// This item is an alias for the same save.
void MainMenus::MnuSaveHTML_D_Click() { MnuSaveHTML_Click(); }

// The dialog lives on the stack, exec() blocks until it closes, and it is destroyed on return.
void MainMenus::MnuPref_Click() {
    frmOptions options(top_);
    options.exec();
}

void MainMenus::MnuUserManager_Click() {
    frmUserManager manager(top_);
    manager.exec();
}

void MainMenus::MnuVertical_Click() {
    // QMdiArea tiles in a grid only: here every window takes the full height,
    // side by side.
    QList<QMdiSubWindow*> windows;
    // Hidden and minimized windows are left out and keep their place.
    for (QMdiSubWindow* w : top_->mdiArea->subWindowList())
        if (w->isVisible() && !w->isMinimized()) windows << w;
    if (windows.isEmpty()) return;
    const QSize area = top_->mdiArea->viewport()->size();
    // Integer division leaves any remainder unused at the right edge. For example, a viewport 1000
    // pixels wide with 3 windows gives each a width of 333 at x = 0, 333 and 666, and 1 pixel
    // stays empty.
    const int width = area.width() / int(windows.size());
    for (int i = 0; i < windows.size(); ++i) {
        // showNormal comes first so that a maximized window is restored before setGeometry resizes
        // it.
        windows[i]->showNormal();
        windows[i]->setGeometry(i * width, 0, width, area.height());
    }
}

void MainMenus::mnuStandard_Click() { top_->mnuStandard_Click(); }
void MainMenus::mnuLoadWndPos_Click() { top_->mnuLoadWndPos_Click(); }
void MainMenus::mnuSaveWndPos_Click() { top_->mnuSaveWndPos_Click(); }

void MainMenus::MnuCalender_Click() { top_->showChild(top_->calender()); }

void MainMenus::MnuBrowse_Click() {
    // The temporary file is written before the browser page is computed and shown.
    top_->SaveTmpFile();
    const auto& s = Shell::state();
    showInBrowser(WindowLayout::browserPage(s.DataPath, s.MyPath));
}

void MainMenus::showManual(const QString& fileName) {
    // Found in the program folder whatever the current folder is.
    const QString path = Shell::state().MyPath + fileName;
    // A missing manual gives a warning that names the full path, and nothing is opened.
    if (!Files::exists(path)) {
        Prompts::MsgBox(QStringLiteral("マニュアルが見つかりません。\r\n") + path, Prompts::vbExclamation);
        return;
    }
    showInBrowser(path);
}

void MainMenus::MnuSimpleManual_Click() { showManual(Manuals::kSimpleManual); }
void MainMenus::MnuManual_Click() { showManual(Manuals::kManual); }

void MainMenus::MnuAbout_Click() {
    frmAbout about(top_);
    about.onAboutLabel = [this] { Click_FormAboutLabel(); };
    about.onLumenfold = [this] { Click_Lumenfold(); };
    about.exec();
}

void MainMenus::MnuHP_Click() { showInBrowser(Addresses::kHomePage); }
void MainMenus::MnuMyBlog_Click() { showInBrowser(Addresses::kDeveloperDiary); }
void MainMenus::MnuQuillbyInfoBlog_Click() { showInBrowser(Addresses::kProductInfoPage); }
void MainMenus::Click_FormAboutLabel() { showInBrowser(Addresses::kHomePage); }
void MainMenus::Click_Lumenfold() { showInBrowser(Addresses::kLumenfoldPage); }

void MainMenus::clearHistory(const QString& question, const QString& fileName, const QString& done,
                             const QString& failed, bool findHistory) {
    // Any answer other than Yes leaves the file untouched.
    if (Prompts::MsgBox(question, Prompts::vbYesNo) != Prompts::vbYes) return;
    const QString file = Shell::state().UserPath + fileName;
    // A history left in place is never reported erased: on a shared
    // computer the next person would find the words.
    if (Files::exists(file) && !Files::removeFile(file)) {
        Prompts::MsgBox(failed + QStringLiteral("\r\n") + file, Prompts::vbCritical);
        return;
    }
    // The flag chooses which history the browser refreshes: true for the find history and false
    // for the URL history.
    top_->refreshBrowserHistory(findHistory);
    Prompts::MsgBox(done);
}

void MainMenus::MnuRefreshFindHist_Click() {
    clearHistory(QStringLiteral("検索履歴を消去しますか？"), QStringLiteral("FindHist.txt"),
                 QStringLiteral("検索履歴を消去しました。"), QStringLiteral("検索履歴を消去できません。"), true);
}

void MainMenus::MnuRefreshURLHist_Click() {
    clearHistory(QStringLiteral("URL履歴を消去しますか？"), QStringLiteral("URLHist.txt"),
                 QStringLiteral("URL履歴を消去しました。"), QStringLiteral("URL履歴を消去できません。"), false);
}

void MainMenus::Picture1_MouseDown(int button, int x) {
    // The test is bitwise, so a press that includes the left button passes even when other buttons
    // are held.
    if (!(button & Qt::LeftButton)) return;
    // Dividing by the twips in one pixel gives a pixel column; if toTwips(1) returned 15, x = 7725
    // would give column 515. Only columns 515 and 516 react, and any other column does nothing.
    const int column = x / WindowPlace::toTwips(1);
    if (column == 515) {
        top_->raise();
        top_->activateWindow();
    } else if (column == 516) {
        Prompts::MsgBox(QStringLiteral("日記作成\r\n") + Product::kCreditLine + QStringLiteral("\r\n\r\n左クリックで表示"),
                        Prompts::vbOKOnly, QStringLiteral("日記作成"));
    }
}
