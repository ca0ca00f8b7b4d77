#include "writing/frm_contents.h"

#include "platform/files.h"
#include "platform/prompts.h"
#include "platform/runtime_error.h"
#include "platform/web_browser.h"
#include "core/browser_pages.h"
#include "core/diary_messages.h"
#include "core/shared_state.h"
#include "site/in_program_pages.h"
#include "writing/frm_html_make_image.h"
#include "writing/frm_prev_rarav_viewer.h"
#include "writing/genre_list.h"
#include "writing/loading_scope.h"
#include "writing/wait_cursor.h"

#include <QComboBox>

// The editor's toolbar commands that leave the fields, and its side of the
// genre list: the genre box follows the file.

namespace {

// Without a data folder there is no list to read or write (never a file in
// the working folder).
QString genrePath() {
    if (Shell::state().DataPath.isEmpty())
        throw RuntimeError(ErrorNumber::PathNotFound,
                           QStringLiteral("データフォルダが決まっていないため、ジャンルの一覧を読み書きできません。"));
    return GenreList::fileIn(Shell::state().DataPath);
}

}  // namespace

void frmContents::LoadGenreList() {
    ComboGenre->clear();
    if (Shell::state().DataPath.isEmpty()) return;
    if (Files::exists(genrePath())) {
        ComboGenre->addItems(GenreList::read(genrePath()));
        return;
    }
    MakeGenretxt();
}

void frmContents::RebuildGenreList() {
    if (exists()) {
        instance()->MakeGenretxt();
        return;
    }
    const auto& s = Shell::state();
    if (!s.DataPath.isEmpty()) GenreList::rebuild(GenreList::fileIn(s.DataPath), s.databasePath());
}

void frmContents::MakeGenretxt() {
    LoadingScope loading(Loading);
    const QString path = genrePath();
    const QString kept = ComboGenre->currentText();
    ComboGenre->clear();
    try {
        ComboGenre->addItems(GenreList::rebuild(path, Shell::state().databasePath()));
    } catch (const RuntimeError&) {
        // A failed rebuild leaves the old file; the box shows what it holds.
        ComboGenre->addItems(GenreList::read(path));
        ComboGenre->setCurrentText(kept);
        throw;
    }
    ComboGenre->setCurrentText(kept);
}

bool frmContents::AddGenreToCsv() { return GenreList::append(genrePath(), ComboGenre->currentText()); }

void frmContents::Btn5Click_ToolBar() {
    Btn1Click_ToolBar();
    const auto& h = Shell::hooks();
    try {
        if (h.saveTmpFile) h.saveTmpFile();
    } catch (const std::exception&) {
    }
    Shell::setStatusText(QStringLiteral("Webページ表示中..."));
    try {
        if (h.navigateBrowser)
            h.navigateBrowser(BrowserPages::page(QStringLiteral("tmp.htm#")) + Shell::state().EnterDay);
    } catch (const std::exception&) {
    }
}

void frmContents::Btn3Click_ToolBar() { frmHTMLMakeImage::showDialog(); }

void frmContents::picPrevRaravExist_Click() {
    const QString page = BrowserPages::page(QStringLiteral("oldtmp.htm"));
    try {
        WaitCursor wait;
        BrowserPages::prepare(Shell::state().DataPath);
        HTML0::MakeSameDayPage(page, Shell::state().EnterDay);
    } catch (const RuntimeError& e) {
        // A diary another program holds is the user's to wait for: said in
        // the program's words, not SQLite's.
        Prompts::MsgBox(DiaryMessages::failureText(e, QStringLiteral("表示"), Shell::state().databasePath()),
                        Prompts::vbCritical);
        return;
    }
    frmPrevRaravViewer* viewer = frmPrevRaravViewer::instance();
    viewer->showWindow();
    viewer->WebBrowser->Navigate(page);
}

void frmContents::cToolbar_ButtonClick(const QString& key) {
    if (key == QLatin1String("SaveToMDBOnly"))
        Btn1Click_ToolBar();
    else if (key == QLatin1String("SaveToMDB"))
        Btn5Click_ToolBar();
    else if (key == QLatin1String("InsertURL"))
        Btn2Click_ToolBar();
    else if (key == QLatin1String("InsertImg"))
        Btn3Click_ToolBar();
    else if (key == QLatin1String("InsertTag"))
        InsertSelectedTag();
}
