/*
 * Edits the site-wide settings in a modal window with five tab pages: diary division, frames, RSS
 * feed, HaloScan comments and blog posting. The constructor builds each page, wires the buttons
 * and then connects every edited control to MarkChanged. Form_Load shows the stored SiteSettings
 * values while loading_ is set, so its own signals mark nothing, and keeps them in synced_. Apply,
 * OK and Cancel all save through applySettings, which checks for line breaks, writes the shown
 * values against synced_ and then makes them the new synced_. The changed_ flag and the Apply
 * button's state are kept apart. done stores the window position on every close.
 */
#include "design/frm_setting.h"

#include "platform/field_text.h"
#include "platform/prompts.h"
#include "core/addresses.h"
#include "core/rarav_ini.h"
#include "core/shared_state.h"
#include "core/window_place.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
using WindowPlace::kTwipsPerPixel;

// Sets the object name and an optional tooltip taken as UTF-8, then returns the same pointer so a
// widget can be created and assigned in one line.
template <class T>
T* named(T* widget, const char* name, const char* tip = nullptr) {
    widget->setObjectName(QString::fromLatin1(name));
    if (tip) widget->setToolTip(QString::fromUtf8(tip));
    return widget;
}
// Builds a check box on the given page with a UTF-8 caption, so the Japanese captions below can be
// written as plain literals.
QCheckBox* check(QWidget* page, const char* name, const char* caption, const char* tip = nullptr) {
    return named(new QCheckBox(QString::fromUtf8(caption), page), name, tip);
}
}  // namespace

// The page builders must run before the connects below, because Btn_BlogManager, lblURL and every
// control that connectChangeEvents uses are only created inside them.
frmSetting::frmSetting(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSetting"));
    setWindowTitle(QStringLiteral("Environment"));
    setWindowIcon(QApplication::windowIcon());
    auto* layout = new QVBoxLayout(this);
    TabStrip1 = named(new QTabWidget(this), "TabStrip1");
    const char* captions[5] = {"日記分割設定", "Frame設定", "RSS設定", "HaloScan設定", "Blog設定"};
    // Tab i gets page i and caption i, so the order of the builders here must match the order of
    // the captions.
    QWidget* pages[5] = {makeDividePage(), makeFramePage(), makeFeedPage(), makeCommentPage(), makeBlogPage()};
    for (int i = 0; i < 5; ++i) {
        PictureTab[i] = pages[i];
        // The pages are named PictureTab0 to PictureTab4 after their index.
        PictureTab[i]->setObjectName(QStringLiteral("PictureTab%1").arg(i));
        TabStrip1->addTab(PictureTab[i], QString::fromUtf8(captions[i]));
    }
    // Every tab in sight: the window is never narrower than the five.
    TabStrip1->setUsesScrollButtons(false);
    TabStrip1->setElideMode(Qt::ElideNone);
    layout->addWidget(TabStrip1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Btn_OK = named(new QPushButton(QStringLiteral("OK"), this), "Btn_OK");
    Btn_Cancel = named(new QPushButton(QStringLiteral("Cancel"), this), "Btn_Cancel");
    Btn_Apply = named(new QPushButton(QStringLiteral("Apply"), this), "Btn_Apply");
    for (QPushButton* b : {Btn_OK, Btn_Cancel, Btn_Apply}) {
        // With autoDefault off, no button turns into the default one when it takes the focus, so
        // Enter pressed in a box presses none of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    connect(TabStrip1, &QTabWidget::currentChanged, this, &frmSetting::TabStrip1_Click);
    connect(Btn_OK, &QPushButton::clicked, this, &frmSetting::Btn_OK_Click);
    connect(Btn_Cancel, &QPushButton::clicked, this, &frmSetting::Btn_Cancel_Click);
    connect(Btn_Apply, &QPushButton::clicked, this, &frmSetting::Btn_Apply_Click);
    connect(Btn_BlogManager, &QPushButton::clicked, this, &frmSetting::Btn_BlogManager_Click);
    connect(lblURL, &QLabel::linkActivated, this, &frmSetting::lblURL_Click);
    FieldText::takeAnyLength(this);
    // Connected last, after every control exists; Form_Load later sets loading_ so the values it
    // loads do not count as edits.
    connectChangeEvents();
}

QWidget* frmSetting::makeDividePage() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    chkRaravDivide = check(page, "chkRaravDivide", "日記を分割する");
    v->addWidget(chkRaravDivide);
    auto* term = new QHBoxLayout;
    lblRaravTerm = named(new QLabel(QStringLiteral("分割する日数"), page), "lblRaravTerm");
    cmbRaravTerm = named(new QComboBox(page), "cmbRaravTerm");
    // The items are the texts "1" to "31", and UpdateFileNameOption compares the current text with
    // "1".
    for (int day = 1; day <= 31; ++day) cmbRaravTerm->addItem(QString::number(day));
    term->addWidget(lblRaravTerm);
    term->addWidget(cmbRaravTerm);
    term->addStretch();
    v->addLayout(term);
    chkRaravOnTop = check(page, "chkRaravOnTop", "トップページに日記を表示する");
    chkUseFileName2Day = check(page, "chkUseFileName2Day", "分割ファイルの名称を日付にする");
    chkLogDivide = check(page, "chkLogDivide", "ログを分割する。", "チェックを付けると、ログを分割します。");
    v->addWidget(chkRaravOnTop);
    v->addWidget(chkUseFileName2Day);
    v->addWidget(chkLogDivide);
    auto* topLink = new QGroupBox(QStringLiteral("Topのリンク先"), page);
    auto* h = new QHBoxLayout(topLink);
    optTopLink_PageTop = named(new QRadioButton(QStringLiteral("ページの先頭"), topLink), "optTopLink_PageTop");
    optTopLink_TopPage = named(new QRadioButton(QStringLiteral("トップページ"), topLink), "optTopLink_TopPage");
    h->addWidget(optTopLink_PageTop);
    h->addWidget(optTopLink_TopPage);
    v->addWidget(topLink);
    v->addStretch();
    return page;
}

QWidget* frmSetting::makeFramePage() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    chkUseFrame = check(page, "chkUseFrame", "フレームを使用する", "チェックを付けると、フレームを使用します。");
    v->addWidget(chkUseFrame);
    auto* form = new QFormLayout;
    lblCalenderFrameSize = named(new QLabel(QStringLiteral("左側フレームサイズ"), page), "lblCalenderFrameSize");
    txtCalenderFrameSize = named(new QLineEdit(page), "txtCalenderFrameSize", "左側のフレームのサイズを指定します。");
    lblFRAMEBORDER = named(new QLabel(QStringLiteral("境界のサイズ<FRAMEBORDER>"), page), "lblFRAMEBORDER");
    lblFRAMEBORDER->setTextFormat(Qt::PlainText);
    txtFRAMEBORDER = named(new QLineEdit(page), "txtFRAMEBORDER", "境界のサイズを入力して下さい。");
    form->addRow(lblCalenderFrameSize, txtCalenderFrameSize);
    form->addRow(lblFRAMEBORDER, txtFRAMEBORDER);
    v->addLayout(form);
    chkScrolling = check(page, "chkScrolling", "スクロールする<Scrolling>", "チェックを付けると、スクロールバーを表示する。");
    chkResize = check(page, "chkResize", "リサイズする<Resize>", "チェックをつけると、左側フレーをサイズ変更する。");
    v->addWidget(chkScrolling);
    v->addWidget(chkResize);
    v->addStretch();
    return page;
}

QWidget* frmSetting::makeFeedPage() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    chkUseRSS = check(page, "chkUseRSS", "RSS配信を行う");
    v->addWidget(chkUseRSS);
    auto* form = new QFormLayout;
    txtRSS_Title = named(new QLineEdit(page), "txtRSS_Title");
    txtRSS_HPURL = named(new QLineEdit(page), "txtRSS_HPURL");
    txtRSS_RaravURL = named(new QLineEdit(page), "txtRSS_RaravURL");
    txtRSS_Description = named(new QPlainTextEdit(page), "txtRSS_Description");
    // Limits the description box to about four lines of the current font plus a 12-pixel margin
    // for the frame.
    txtRSS_Description->setMaximumHeight(txtRSS_Description->fontMetrics().lineSpacing() * 4 + 12);
    form->addRow(QStringLiteral("タイトル"), txtRSS_Title);
    form->addRow(QStringLiteral("ホームページのURL"), txtRSS_HPURL);
    form->addRow(QStringLiteral("日記のURL"), txtRSS_RaravURL);
    form->addRow(QStringLiteral("日記の説明"), txtRSS_Description);
    v->addLayout(form);
    auto* owner = new QGroupBox(QStringLiteral("著作権者"), page);
    auto* ownerForm = new QFormLayout(owner);
    txtRSS_ManagingAuthor = named(new QLineEdit(owner), "txtRSS_ManagingAuthor");
    txtATOM_Author = named(new QLineEdit(owner), "txtATOM_Author");
    ownerForm->addRow(QStringLiteral("e-mail"), txtRSS_ManagingAuthor);
    ownerForm->addRow(QStringLiteral("名前"), txtATOM_Author);
    v->addWidget(owner);
    auto* webMaster = new QFormLayout;
    txtRSS_WebMaster = named(new QLineEdit(page), "txtRSS_WebMaster");
    webMaster->addRow(QStringLiteral("WebMaster"), txtRSS_WebMaster);
    v->addLayout(webMaster);
    v->addStretch();
    return page;
}

QWidget* frmSetting::makeCommentPage() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    chkUseHaloScan = check(page, "chkUseHaloScan", "HaloScanを利用する");
    v->addWidget(chkUseHaloScan);
    auto* form = new QFormLayout;
    txtHaloScanUserName = named(new QLineEdit(page), "txtHaloScanUserName");
    form->addRow(QStringLiteral("ユーザー名"), txtHaloScanUserName);
    v->addLayout(form);
    v->addWidget(new QLabel(QStringLiteral("HaloScanは、下記アドレスで登録してください。"), page));
    // The address is escaped because it goes into rich text as both the link target and the shown
    // text.
    const QString address = Addresses::kCommentServiceRegistration.toHtmlEscaped();
    lblURL = named(new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(address), page), "lblURL");
    lblURL->setTextFormat(Qt::RichText);
    // QLabel does not open links by itself here, so a click or a keyboard activation only emits
    // linkActivated, which goes to lblURL_Click.
    lblURL->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    v->addWidget(lblURL);
    v->addStretch();
    return page;
}

QWidget* frmSetting::makeBlogPage() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    chkBlog_Status = check(page, "chkBlog_Status", "投稿と同時に公開する");
    chkBlog_AcceptComment = check(page, "chkBlog_AcceptComment", "コメントを受け入れる");
    chkBlog_AcceptTrackBack = check(page, "chkBlog_AcceptTrackBack", "トラックバックを受け入れる");
    chkBlog_PandBRTag = check(page, "chkBlog_PandBRTag", "改行はタグまかせにする");
    for (QCheckBox* c : {chkBlog_Status, chkBlog_AcceptComment, chkBlog_AcceptTrackBack, chkBlog_PandBRTag})
        v->addWidget(c);
    Btn_BlogManager = named(new QPushButton(QStringLiteral("BlogManagerを起動する"), page), "Btn_BlogManager",
                            "各BlogのID、パスワードや投稿URLを管理するBlogManagerを起動します。");
    Btn_BlogManager->setAutoDefault(false);
    v->addWidget(Btn_BlogManager);
    v->addStretch();
    return page;
}

// The three controls that others depend on first update their dependents and then mark the change;
// the rest only mark it.
void frmSetting::connectChangeEvents() {
    connect(chkRaravDivide, &QCheckBox::toggled, this, [this] {
        UpdateDivideControls();
        MarkChanged();
    });
    connect(chkUseFrame, &QCheckBox::toggled, this, [this] {
        UpdateFrameControls();
        MarkChanged();
    });
    // A new division length can enable or disable the option of naming pages by date, which needs
    // a length of "1".
    connect(cmbRaravTerm, &QComboBox::currentTextChanged, this, [this] {
        UpdateFileNameOption();
        MarkChanged();
    });
    // Every control that Apply writes marks a change, so that Apply is
    // offered and Cancel asks before dropping it.
    for (QCheckBox* c : {chkLogDivide, chkRaravOnTop, chkUseFileName2Day, chkScrolling, chkResize, chkUseRSS,
                         chkUseHaloScan, chkBlog_Status, chkBlog_AcceptComment, chkBlog_AcceptTrackBack,
                         chkBlog_PandBRTag})
        connect(c, &QCheckBox::toggled, this, &frmSetting::MarkChanged);
    // Switching the choice toggles both buttons, so MarkChanged runs twice; it only sets a flag
    // and enables Apply, so the repeat does no harm.
    for (QRadioButton* o : {optTopLink_PageTop, optTopLink_TopPage})
        connect(o, &QRadioButton::toggled, this, &frmSetting::MarkChanged);
    for (QLineEdit* t : {txtCalenderFrameSize, txtFRAMEBORDER, txtRSS_Title, txtRSS_HPURL, txtRSS_RaravURL,
                         txtRSS_ManagingAuthor, txtRSS_WebMaster, txtATOM_Author, txtHaloScanUserName})
        connect(t, &QLineEdit::textChanged, this, &frmSetting::MarkChanged);
    connect(txtRSS_Description, &QPlainTextEdit::textChanged, this, &frmSetting::MarkChanged);
}

void frmSetting::Form_Load() {
    const QString ini = Shell::state().RaravIniFile;
    // Modal: out of sight, a place stored on a larger or a second display
    // would hold the whole program.
    WindowPlace::moveWhollyOnScreen(this, {RaravIni::read(ini, RaravIni::FrameWindowPosLeft) / kTwipsPerPixel,
                                       RaravIni::read(ini, RaravIni::FrameWindowPosTop) / kTwipsPerPixel});
    // setCurrentIndex emits nothing when the first tab is already current, so the click handler is
    // called directly to disable the other pages.
    TabStrip1->setCurrentIndex(0);
    TabStrip1_Click();
    changed_ = false;
    // While loading_ is set, MarkChanged ignores every toggled and textChanged signal caused by
    // showValues, so a fresh window starts unchanged.
    loading_ = true;
    showValues(SiteSettings::read());
    // The snapshot is taken from the controls rather than from the stored values, so it holds
    // exactly what the window shows.
    synced_ = shownValues();
    Btn_Apply->setEnabled(false);
    // The updates are called directly, because setChecked emits no signal when the value is the
    // same as before; a frame setting that stays off would otherwise leave its boxes enabled.
    UpdateDivideControls();
    UpdateFrameControls();
    UpdateFileNameOption();
    loading_ = false;
}

void frmSetting::showValues(const SiteSettings::Values& v) {
    chkRaravDivide->setChecked(v.RaravDivide);
    cmbRaravTerm->setCurrentText(v.RaravTerm);
    chkRaravOnTop->setChecked(v.RaravOnTop);
    (v.TopLinkToTopPage ? optTopLink_TopPage : optTopLink_PageTop)->setChecked(true);
    chkLogDivide->setChecked(v.LogDivide);
    chkUseFileName2Day->setChecked(v.UseFileName2Day);
    chkUseFrame->setChecked(v.FrameOn);
    txtCalenderFrameSize->setText(v.CalenderFrameSize);
    txtFRAMEBORDER->setText(v.Border);
    chkScrolling->setChecked(v.Scrolling);
    chkResize->setChecked(v.Resize);
    chkUseRSS->setChecked(v.RSSOn);
    txtRSS_Title->setText(v.Title);
    txtRSS_HPURL->setText(v.HPURL);
    txtRSS_RaravURL->setText(v.RaravURL);
    txtRSS_Description->setPlainText(v.Description);
    txtRSS_ManagingAuthor->setText(v.ManagingAuthor);
    txtRSS_WebMaster->setText(v.WebMaster);
    txtATOM_Author->setText(v.AtomAuthor);
    chkUseHaloScan->setChecked(v.HaloScanOn);
    txtHaloScanUserName->setText(v.HaloScanUserName);
    chkBlog_Status->setChecked(v.BlogStatus);
    chkBlog_AcceptComment->setChecked(v.BlogAcceptComment);
    chkBlog_AcceptTrackBack->setChecked(v.BlogAcceptTrackBack);
    chkBlog_PandBRTag->setChecked(v.BlogPandBRTag);
}

SiteSettings::Values frmSetting::shownValues() const {
    SiteSettings::Values v;
    v.RaravDivide = chkRaravDivide->isChecked();
    v.RaravTerm = cmbRaravTerm->currentText();
    v.RaravOnTop = chkRaravOnTop->isChecked();
    // The link goes to the top page whenever "page top" is not checked, which includes the case
    // where neither button is checked.
    v.TopLinkToTopPage = !optTopLink_PageTop->isChecked();
    v.LogDivide = chkLogDivide->isChecked();
    v.UseFileName2Day = chkUseFileName2Day->isChecked();
    v.FrameOn = chkUseFrame->isChecked();
    v.CalenderFrameSize = txtCalenderFrameSize->text();
    v.Border = txtFRAMEBORDER->text();
    v.Scrolling = chkScrolling->isChecked();
    v.Resize = chkResize->isChecked();
    v.RSSOn = chkUseRSS->isChecked();
    v.Title = txtRSS_Title->text();
    v.HPURL = txtRSS_HPURL->text();
    v.RaravURL = txtRSS_RaravURL->text();
    v.Description = FieldText::of(txtRSS_Description);
    v.ManagingAuthor = txtRSS_ManagingAuthor->text();
    v.WebMaster = txtRSS_WebMaster->text();
    v.AtomAuthor = txtATOM_Author->text();
    v.HaloScanOn = chkUseHaloScan->isChecked();
    v.HaloScanUserName = txtHaloScanUserName->text();
    v.BlogStatus = chkBlog_Status->isChecked();
    v.BlogAcceptComment = chkBlog_AcceptComment->isChecked();
    v.BlogAcceptTrackBack = chkBlog_AcceptTrackBack->isChecked();
    v.BlogPandBRTag = chkBlog_PandBRTag->isChecked();
    return v;
}

// Only the current page is enabled; the other four are disabled, so their controls cannot take the
// focus through the keyboard.
void frmSetting::TabStrip1_Click() {
    for (QWidget* page : PictureTab) page->setEnabled(false);
    TabStrip1->currentWidget()->setEnabled(true);
}

void frmSetting::UpdateDivideControls() {
    const bool on = chkRaravDivide->isChecked();
    // The term, its label and the top-page option are usable only while the diary is divided; the
    // date option then gets its own check.
    for (QWidget* w : std::initializer_list<QWidget*>{lblRaravTerm, cmbRaravTerm, chkRaravOnTop}) w->setEnabled(on);
    UpdateFileNameOption();
}

// Pages are named by date only when the diary is divided one day a page.
void frmSetting::UpdateFileNameOption() {
    // For example, with division on and a term of "1" the option is enabled; with "7", or with
    // division off, it is disabled.
    chkUseFileName2Day->setEnabled(chkRaravDivide->isChecked() && cmbRaravTerm->currentText() == QLatin1String("1"));
}

// The frame size, the border and the scroll and resize options are usable only while frames are
// on.
void frmSetting::UpdateFrameControls() {
    const bool on = chkUseFrame->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lblCalenderFrameSize, txtCalenderFrameSize, lblFRAMEBORDER,
                                                      txtFRAMEBORDER, chkScrolling, chkResize})
        w->setEnabled(on);
}

void frmSetting::MarkChanged() {
    // Signals sent while Form_Load fills the window are ignored here, so only the user's edits
    // enable Apply.
    if (loading_) return;
    changed_ = true;
    Btn_Apply->setEnabled(true);
}

bool frmSetting::applySettings() {
    // The description box takes several lines, which are stored joined by
    // blanks; every other box holds one line.
    if (!Prompts::refuseLineBreaks({cmbRaravTerm->currentText(), txtCalenderFrameSize->text(), txtFRAMEBORDER->text(),
                                    txtRSS_Title->text(), txtRSS_HPURL->text(), txtRSS_RaravURL->text(),
                                    txtRSS_ManagingAuthor->text(), txtRSS_WebMaster->text(), txtATOM_Author->text(),
                                    txtHaloScanUserName->text()})) {
        Btn_Apply->setEnabled(true);
        return false;
    }
    const SiteSettings::Values shown = shownValues();
    // The shown values are written together with the last values known to be stored; the reason
    // for a failure comes back in why.
    if (QString why; !SiteSettings::write(shown, synced_, &why)) {
        // The window stays open with Apply enabled, so nothing typed is lost.
        Prompts::MsgBox(QStringLiteral("設定ファイルを保存できませんでした。\r\n") + why, Prompts::vbExclamation);
        Btn_Apply->setEnabled(true);
        return false;
    }
    // After a successful write the shown values become the new baseline, so the next Apply
    // compares against what was just stored.
    synced_ = shown;
    Btn_Apply->setEnabled(false);
    return true;
}

void frmSetting::Btn_Apply_Click() { applySettings(); }

void frmSetting::Btn_OK_Click() {
    // OK closes only after a successful save; a refusal or a failed write leaves the window open.
    if (applySettings()) accept();
}

void frmSetting::Btn_Cancel_Click() {
    // The flag outlives an Apply, so Cancel after an Apply asks again.
    if (changed_ && Prompts::MsgBox(QStringLiteral("変更されていますが、保存しますか？"), Prompts::vbYesNo) == Prompts::vbYes &&
        !applySettings())
        return;
    reject();
}

void frmSetting::Btn_BlogManager_Click() {
    // The dialog is closed first, through done so the position is stored, and then the blog
    // manager opens if the shell provides that hook.
    reject();
    if (Shell::hooks().showBlogManager) Shell::hooks().showBlogManager();
}

void frmSetting::lblURL_Click() {
    // Closes the dialog and then opens the registration address in the browser, but only if the
    // shell provides that hook.
    reject();
    if (Shell::hooks().navigateBrowser) Shell::hooks().navigateBrowser(Addresses::kCommentServiceRegistration);
}

// accept, reject, Esc and the close button all end here, so the position is stored in twips
// however the dialog closes.
void frmSetting::done(int result) {
    const QString ini = Shell::state().RaravIniFile;
    RaravIni::Changes()
        .set(RaravIni::FrameWindowPosLeft, x() * kTwipsPerPixel)
        .set(RaravIni::FrameWindowPosTop, y() * kTwipsPerPixel)
        .write(ini);
    QDialog::done(result);
}

namespace DesignWindows {

// Form_Load must run before exec to fill the fields; the dialog is destroyed when the call
// returns.
void mnuEnvironment_Click() {
    frmSetting dialog;
    dialog.Form_Load();
    dialog.exec();
}

}  // namespace DesignWindows
