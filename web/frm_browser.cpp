/*
 * Browser window for the diary program. It has a toolbar for the diary preview, refresh, back,
 * forward and home; a search row that pairs a term history with a search site; an address box with
 * its own history; and a favourites list that can be browsed folder by folder. The constructor
 * builds the widgets and ends in Form_Load. Form_Load fills the two histories from the user folder
 * when their settings switch them on, restores the search site and lists the favourites root. A
 * finished page adds its address to the address history and a search adds its term to the search
 * history. On close, Form_Unload saves both histories and the site index once.
 */
#include "web/frm_browser.h"

#include "platform/files.h"
#include "platform/prompts.h"
#include "platform/web_browser.h"
#include "core/browser_pages.h"
#include "core/combo_boxes.h"
#include "core/rarav_ini.h"
#include "core/shared_state.h"
#include "core/window_place.h"
#include "web/browser_history.h"
#include "web/favorites.h"
#include "web/search_sites.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Text for the shell's status line: the first is shown when a navigation starts, the second when a
// page completes.
const QString kLoading = QStringLiteral("Webページ表示中...");
const QString kLoaded = QStringLiteral("Webページ表示完了！");
const QString kFindHistFile = QStringLiteral("FindHist.txt");
const QString kURLHistFile = QStringLiteral("URLHist.txt");
// Item data roles of the favourites list. The tag holds "Folder" for a folder, the path to return
// to for "..", or a shortcut's address. The key is stored beside the tag.
constexpr int kTagRole = Qt::UserRole;
constexpr int kKeyRole = Qt::UserRole + 1;

using WindowPlace::toPixels;

// The list keeps the items it was given; Enter does not add the typed text, because the window
// adds entries itself through appendToList.
QComboBox* editableCombo(QWidget* parent, const char* name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    // The lists are histories that the window keeps itself.
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

}  // namespace

frmBrowser::frmBrowser(QWidget* parent, bool holdEngine) : QWidget(parent) {
    setObjectName(QStringLiteral("frmBrowser"));
    setWindowTitle(QStringLiteral("Browser"));

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    QStyle* st = style();
    const struct {
        int index;
        QStyle::StandardPixmap icon;
        const char* tip;
    } buttons[] = {{1, QStyle::SP_FileDialogContentsView, "日記更新"},
                   {3, QStyle::SP_BrowserReload, "最新の情報に更新"},
                   {4, QStyle::SP_ArrowBack, "戻る"},
                   {5, QStyle::SP_ArrowForward, "進む"},
                   {6, QStyle::SP_DirHomeIcon, "Home"}};
    // The index values are what Toolbar1_ButtonClick switches on, so index 2 is never used. The
    // separator before 3 parts the diary button from the navigation buttons.
    for (const auto& b : buttons) {
        if (b.index == 3) Toolbar1->addSeparator();
        QAction* action = Toolbar1->addAction(st->standardIcon(b.icon), QString::fromUtf8(b.tip));
        action->setToolTip(QString::fromUtf8(b.tip));
        const int index = b.index;
        connect(action, &QAction::triggered, this, [this, index] { Toolbar1_ButtonClick(index); });
    }

    PicBoxFind = new QWidget(this);
    cmbFind = editableCombo(PicBoxFind, "cmbFind");
    // Widths are given in twips and converted to pixels.
    cmbFind->setFixedWidth(toPixels(3200));
    cmbFindSite = new QComboBox(PicBoxFind);
    cmbFindSite->setObjectName(QStringLiteral("cmbFindSite"));
    cmbFindSite->setFixedWidth(toPixels(1800));
    auto* findRow = new QHBoxLayout(PicBoxFind);
    findRow->setContentsMargins(0, 0, 0, 0);
    findRow->addWidget(cmbFind);
    findRow->addWidget(cmbFindSite);

    cmbURL = editableCombo(this, "cmbURL");
    CmbFavorite = new QComboBox(this);
    CmbFavorite->setObjectName(QStringLiteral("CmbFavorite"));
    WebBrowser = new WebBrowserControl(
        this, holdEngine ? WebBrowserControl::Engine::Held : WebBrowserControl::Engine::Started);
    WebBrowser->setObjectName(QStringLiteral("WebBrowser"));

    auto* topRow = new QHBoxLayout;
    topRow->addWidget(Toolbar1);
    topRow->addWidget(PicBoxFind);
    topRow->addStretch(1);
    auto* addressRow = new QHBoxLayout;
    addressRow->addWidget(cmbURL, 1);
    addressRow->addWidget(new QLabel(QStringLiteral("Favorite"), this));
    addressRow->addWidget(CmbFavorite, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addLayout(topRow);
    layout->addLayout(addressRow);
    layout->addWidget(WebBrowser, 1);
    resize(640, 480);

    // 13 is the Enter key code that both KeyDown handlers test; any other code does nothing.
    connect(cmbURL->lineEdit(), &QLineEdit::returnPressed, this, [this] { cmbURL_KeyDown(13); });
    connect(cmbFind->lineEdit(), &QLineEdit::returnPressed, this, [this] { cmbFind_KeyDown(13); });
    // activated fires only on a user choice, including a second choice of the same entry. The
    // setCurrentIndex(-1) at the end of LoadFavorites therefore does not call back in.
    connect(CmbFavorite, &QComboBox::activated, this, [this] { CmbFavorite_Click(); });
    connect(WebBrowser, &WebBrowserControl::DocumentComplete, this, &frmBrowser::WebBrowser_DocumentComplete);

    Form_Load();
}

frmBrowser* frmBrowser::window() {
    const auto& open = Shell::hooks().browserWindow;
    // Null when the hook is unset or when the window it returns is not a browser window.
    return open ? qobject_cast<frmBrowser*>(open()) : nullptr;
}

void frmBrowser::Form_Load() {
    bDocumentComplete = false;
    cmbFindSite->clear();
    cmbFindSite->addItems(SearchSites::labels());
    const int site = RaravIni::read(Shell::state().RaravIniFile, RaravIni::FindSite);
    // A stored index outside the list, such as 5 with three labels, leaves no site chosen.
    cmbFindSite->setCurrentIndex(site >= 0 && site < cmbFindSite->count() ? site : -1);
    HistoryAdd_URL();
    HistoryAdd_Find();
    // Every load starts the favourites at the root.
    CmbFavoriteTag.clear();
    LoadFavorites();
    ComboBoxes::SetComboDropHeight(cmbFind, 40);
    ComboBoxes::SetComboDropHeight(cmbURL, 40);
    ComboBoxes::SetComboDropHeight(cmbFindSite, 9);
    loaded_ = true;
}

// Any flag other than 1 leaves the box empty, and saveHistory then skips the file, so the stored
// history stays as it was.
void frmBrowser::fillHistory(QComboBox* box, int flag, const QString& fileName) {
    box->clear();
    if (flag != 1) return;
    box->addItems(BrowserHistory::load(Shell::state().UserPath + fileName));
    // The box starts empty: a list filled into an editable box would show
    // its first word, which a search would then take as typed.
    box->setCurrentIndex(-1);
    box->clearEditText();
}

void frmBrowser::HistoryAdd_Find() {
    fillHistory(cmbFind, RaravIni::read(Shell::state().RaravIniFile, RaravIni::FindHistory), kFindHistFile);
}

void frmBrowser::HistoryAdd_URL() {
    fillHistory(cmbURL, RaravIni::read(Shell::state().RaravIniFile, RaravIni::URLHistory), kURLHistFile);
}

QStringList frmBrowser::items(const QComboBox* box) {
    QStringList list;
    for (int i = 0; i < box->count(); ++i) list.append(box->itemText(i));
    return list;
}

// The copy of the items serves only as the test list. The text is added to the box only when
// appendUnique reports that it added it there.
void frmBrowser::appendToList(QComboBox* box) {
    QStringList list = items(box);
    const QString text = box->currentText();
    if (BrowserHistory::appendUnique(list, text)) box->addItem(text);
}

void frmBrowser::saveHistory(const QComboBox* box, int flag, const QString& fileName) {
    if (flag != 1) return;
    QString refused;
    // A failed save is reported as a warning, and closing goes on.
    if (!BrowserHistory::save(Shell::state().UserPath + fileName, items(box), &refused))
        Prompts::MsgBox(refused, Prompts::vbExclamation);
}

void frmBrowser::Form_Unload() {
    // Cleared before anything is written, so a second close does not write the histories again.
    // The site index is written only when there is a settings file.
    if (!loaded_) return;
    loaded_ = false;
    const QString& ini = Shell::state().RaravIniFile;
    saveHistory(cmbFind, RaravIni::read(ini, RaravIni::FindHistory), kFindHistFile);
    saveHistory(cmbURL, RaravIni::read(ini, RaravIni::URLHistory), kURLHistFile);
    if (!ini.isEmpty()) RaravIni::write(ini, RaravIni::FindSite, cmbFindSite->currentIndex());
}

void frmBrowser::closeEvent(QCloseEvent* event) {
    Form_Unload();
    event->accept();
}

// The address box shows where the page actually ended up, and that address joins the history. A
// search or a typed address joins only here, once its page completes.
void frmBrowser::WebBrowser_DocumentComplete() {
    setWindowTitle(QStringLiteral("Browser / ") + WebBrowser->LocationName());
    cmbURL->setEditText(WebBrowser->LocationURL());
    Shell::setStatusText(kLoaded);
    appendToList(cmbURL);
    bDocumentComplete = true;
}

void frmBrowser::cmbURL_KeyDown(int KeyCode) {
    if (KeyCode != 13) return;
    Shell::setStatusText(kLoading);
    // The typed text is passed to the control unchanged.
    WebBrowser->Navigate(cmbURL->currentText());
}

void frmBrowser::cmbFind_KeyDown(int KeyCode) {
    if (KeyCode != 13) return;
    Shell::setStatusText(kLoading);
    // With no site chosen there is no address to go to.
    const QString address = SearchSites::queryAddress(cmbFindSite->currentIndex(), cmbFind->currentText());
    if (!address.isEmpty()) WebBrowser->Navigate(address);
    // The term joins the history even when no site was chosen and nothing was loaded.
    appendToList(cmbFind);
}

void frmBrowser::Toolbar1_ButtonClick(int index) {
    // Computed once for the diary button and the home button.
    const QString preview = BrowserPages::page(QStringLiteral("tmp.htm"));
    switch (index) {
    case 1:
        Shell::setStatusText(kLoading);
        // The hook, when set, runs to completion before the preview is loaded.
        if (Shell::hooks().saveTmpFile) Shell::hooks().saveTmpFile();
        WebBrowser->Stop();
        WebBrowser->Navigate(preview);
        break;
    case 3:
        Shell::setStatusText(kLoading);
        WebBrowser->Stop();
        WebBrowser->Refresh();
        break;
    case 4:
        Shell::setStatusText(kLoading);
        WebBrowser->Stop();
        WebBrowser->GoBack();
        break;
    case 5:
        Shell::setStatusText(kLoading);
        WebBrowser->Stop();
        WebBrowser->GoForward();
        break;
    case 6:
        // The program's own start page: the diary's preview when there is one.
        Shell::setStatusText(kLoading);
        WebBrowser->Stop();
        WebBrowser->Navigate(Files::exists(preview) ? preview : QStringLiteral("about:blank"));
        break;
    default:
        break;
    }
}

void frmBrowser::LoadFavorites() {
    const auto& s = Shell::state();
    CmbFavorite->clear();
    // An empty path means the favourites root.
    if (CmbFavoriteTag.isEmpty()) CmbFavoriteTag = s.FavoriteFolderPath;
    const bool sorted = RaravIni::read(s.RaravIniFile, RaravIni::FavoriteSort) == 1;
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon shortcutIcon = style()->standardIcon(QStyle::SP_FileLinkIcon);
    for (const FavoriteItem& item : Favorites::listFavorites(CmbFavoriteTag, s.FavoriteFolderPath, sorted)) {
        // Any picture other than ShortcutPicture is shown with the folder icon.
        CmbFavorite->addItem(item.picture == FavoriteItem::ShortcutPicture ? shortcutIcon : folderIcon, item.text);
        CmbFavorite->setItemData(CmbFavorite->count() - 1, item.tag, kTagRole);
        CmbFavorite->setItemData(CmbFavorite->count() - 1, item.key, kKeyRole);
    }
    CmbFavorite->setCurrentIndex(-1);
}

void frmBrowser::CmbFavorite_Click() {
    const int i = CmbFavorite->currentIndex();
    if (i < 0) return;
    const QString text = CmbFavorite->itemText(i);
    const QString tag = CmbFavorite->itemData(i, kTagRole).toString();
    if (tag == QLatin1String("Folder")) {
        // A folder's path is the current one plus "/" and its caption, so "News" under root R
        // opens "R/News".
        CmbFavoriteTag += QLatin1Char('/') + text;
        LoadFavorites();
    } else if (text == QLatin1String("..")) {
        // For "..", the tag holds the path to return to.
        CmbFavoriteTag = tag;
        LoadFavorites();
    } else if (!tag.isEmpty()) {
        // A shortcut without an address has nowhere to go.
        cmbURL->setEditText(tag);
        // Goes through the same handler as Enter in the address box, so the status text and
        // navigation are the same.
        cmbURL_KeyDown(13);
    }
}
