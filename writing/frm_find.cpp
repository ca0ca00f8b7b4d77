/*
 * A modeless search-conditions window takes a keyword, an optional date range and an optional
 * genre, builds a results page from them and shows it in the viewer window. instance() makes one
 * window and keeps it in a static pointer that both the destructor and done() clear, so the next
 * opening builds a fresh one. Form_Load places the window where it was last left and fills the
 * genre list. OK validates the inputs, writes the page, opens the viewer on it and accepts. Every
 * way of closing goes through done(), which saves the window's position to the ini file.
 */
#include "writing/frm_find.h"
#include "core/diary_messages.h"

#include "platform/files.h"
#include "platform/prompts.h"
#include "platform/runtime_error.h"
#include "platform/web_browser.h"
#include "core/browser_pages.h"
#include "core/rarav_ini.h"
#include "core/shared_state.h"
#include "site/in_program_pages.h"
#include "writing/find_conditions.h"
#include "writing/frm_prev_rarav_viewer.h"
#include "writing/genre_list.h"
#include "writing/wait_cursor.h"
#include "core/window_place.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Raw pointer to the one open window; it is nulled by done() and by the destructor, never by Qt.
frmFind*& theWindow() {
    static frmFind* w = nullptr;
    return w;
}

// A box that cannot be used shows the button face, as the old window did.
void enableBox(QWidget* box, bool on) {
    box->setEnabled(on);
    box->setBackgroundRole(on ? QPalette::Base : QPalette::Button);
    // Only a disabled box paints its own background, so the button role shows; an enabled one
    // falls back to normal painting.
    box->setAutoFillBackground(!on);
}

}  // namespace

void frmFind::showWindow() {
    frmFind* w = instance();
    w->show();
    w->raise();
    w->activateWindow();
}

frmFind* frmFind::instance() {
    if (!theWindow()) {
        theWindow() = new frmFind();
        // Form_Load runs only here, after construction, so it runs once per window.
        theWindow()->Form_Load();
    }
    return theWindow();
}

bool frmFind::exists() { return theWindow() != nullptr; }

void frmFind::unloadIfLoaded() {
    frmFind* w = theWindow();
    if (!w) return;
    // reject() runs done(), which saves the position and clears the pointer before the window is
    // deleted at once.
    w->reject();
    delete w;
}

frmFind::frmFind() : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmFind"));
    setWindowTitle(QStringLiteral("検索条件の設定"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    Label1 = new QLabel(QStringLiteral("検索語"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtFindWord = new QLineEdit(this);
    txtFindWord->setObjectName(QStringLiteral("txtFindWord"));
    txtFindWord->setToolTip(QStringLiteral("検索する言葉を入れて下さい(現在は、１単語のみ検索できます)。"));
    chkTerm = new QCheckBox(QStringLiteral("検索期間"), this);
    chkTerm->setObjectName(QStringLiteral("chkTerm"));
    txtStart = new QLineEdit(this);
    txtStart->setObjectName(QStringLiteral("txtStart"));
    txtStart->setToolTip(QStringLiteral("検索する期間の開始日付を入れて下さい(YYYY/MM/DD)。"));
    Label3 = new QLabel(QStringLiteral("～"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    txtEnd = new QLineEdit(this);
    txtEnd->setObjectName(QStringLiteral("txtEnd"));
    txtEnd->setToolTip(QStringLiteral("検索する期間の終了日付を入れて下さい(YYYY/MM/DD)。"));
    chkGenre = new QCheckBox(QStringLiteral("ジャンル"), this);
    chkGenre->setObjectName(QStringLiteral("chkGenre"));
    cmbGenre = new QComboBox(this);
    cmbGenre->setObjectName(QStringLiteral("cmbGenre"));
    Btn_OK = new QPushButton(QStringLiteral("OK"), this);
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_OK->setDefault(true);
    Btn_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(txtFindWord, 0, 1, 1, 3);
    grid->addWidget(chkTerm, 1, 0);
    grid->addWidget(txtStart, 1, 1);
    grid->addWidget(Label3, 1, 2);
    grid->addWidget(txtEnd, 1, 3);
    grid->addWidget(chkGenre, 2, 0);
    grid->addWidget(cmbGenre, 2, 1, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Btn_OK);
    buttons->addWidget(Btn_Cancel);
    grid->addLayout(buttons, 3, 0, 1, 4);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(chkTerm, &QCheckBox::clicked, this, &frmFind::chkTerm_Click);
    connect(chkGenre, &QCheckBox::clicked, this, &frmFind::chkGenre_Click);
    connect(Btn_OK, &QPushButton::clicked, this, &frmFind::Btn_OK_Click);
    connect(Btn_Cancel, &QPushButton::clicked, this, &frmFind::Btn_Cancel_Click);
}

frmFind::~frmFind() {
    if (theWindow() == this) theWindow() = nullptr;
}

void frmFind::Form_Load() {
    const QString ini = Shell::state().RaravIniFile;
    // Stored coordinates are in twips and are turned into pixels; onPrimaryScreen then decides the
    // point the window is moved to.
    const QPoint stored(WindowPlace::toPixels(RaravIni::read(ini, RaravIni::FindLeft)),
                        WindowPlace::toPixels(RaravIni::read(ini, RaravIni::FindTop)));
    move(WindowPlace::onPrimaryScreen(stored));
    // Both options start off, with their boxes disabled, whatever was chosen before.
    chkTerm->setChecked(false);
    chkGenre->setChecked(false);
    enableBox(txtStart, false);
    enableBox(txtEnd, false);
    enableBox(cmbGenre, false);
    LoadGenreList();
}

void frmFind::LoadGenreList() {
    cmbGenre->clear();
    const QString csv = GenreList::fileIn(Shell::state().DataPath);
    if (Files::exists(csv))
        cmbGenre->addItems(GenreList::read(csv));
    else
        cmbGenre->addItem(QStringLiteral("一般"));
    // No genre is chosen until the user picks one.
    cmbGenre->setCurrentIndex(-1);
}

void frmFind::chkTerm_Click() {
    enableBox(txtStart, chkTerm->isChecked());
    enableBox(txtEnd, chkTerm->isChecked());
}

void frmFind::chkGenre_Click() { enableBox(cmbGenre, chkGenre->isChecked()); }

void frmFind::Btn_OK_Click() {
    FindConditions::Input in;
    // A line box keeps the line end of a pasted line and shows it as a
    // blank; the search is for the line the box shows.
    in.keyword = FindConditions::firstLine(txtFindWord->text());
    in.usePeriod = chkTerm->isChecked();
    in.start = txtStart->text();
    in.end = txtEnd->text();
    in.useGenre = chkGenre->isChecked();
    // An index of -1 means no genre was picked.
    in.genreIndex = cmbGenre->currentIndex();
    // An empty string means the inputs pass; anything else is shown and the window stays open.
    const QString problem = FindConditions::check(in);
    if (!problem.isEmpty()) {
        Prompts::MsgBox(problem, Prompts::vbCritical);
        return;
    }
    const QString page = BrowserPages::page(QStringLiteral("findtmp.htm"));
    int found = 0;
    {
        WaitCursor wait;
        BrowserPages::prepare(Shell::state().DataPath);
        try {
            // The dates and the genre name go in only when their option is on; otherwise empty
            // strings are passed, whatever the boxes hold. The return value is the number of hits.
            found = HTML0::MakeSearchResultPage(page, in.keyword, in.usePeriod, in.usePeriod ? in.start : QString(),
                                                in.usePeriod ? in.end : QString(), in.useGenre,
                                                in.useGenre ? cmbGenre->currentText() : QString());
        } catch (const RuntimeError& e) {
            // The window stays open with the conditions, to try again; the
            // page shown before stays as it was.
            Prompts::MsgBox(DiaryMessages::failureText(e, QStringLiteral("検索"), Shell::state().databasePath()),
                            Prompts::vbCritical);
            return;
        }
    }
    // The viewer is created if needed and shown before it navigates to the page just written.
    frmPrevRaravViewer* viewer = frmPrevRaravViewer::instance();
    viewer->showWindow();
    viewer->setWindowTitle(QStringLiteral("検索結果(%1件見つかりました)").arg(found));
    viewer->WebBrowser->Navigate(page);
    Shell::setStatusText(QStringLiteral("検索結果(キーワード%1で%2件見つかりました)").arg(in.keyword, QString::number(found)));
    // accept() goes through done(), which saves the position and lets the window be deleted.
    accept();
}

void frmFind::Btn_Cancel_Click() { reject(); }

void frmFind::Form_QueryUnload() {
    const QString ini = Shell::state().RaravIniFile;
    // Without an ini file path nothing is written.
    if (ini.isEmpty()) return;
    RaravIni::Changes()
        .set(RaravIni::FindLeft, WindowPlace::toTwips(pos().x()))
        .set(RaravIni::FindTop, WindowPlace::toTwips(pos().y()))
        .write(ini);
}

void frmFind::done(int result) {
    // The position is saved before QDialog::done hides the window, on every route: OK, Cancel, the
    // close button and unloadIfLoaded.
    Form_QueryUnload();
    // A new opening starts afresh, even before this window is deleted.
    if (theWindow() == this) theWindow() = nullptr;
    QDialog::done(result);
}
