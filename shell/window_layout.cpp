/*
 * Computes, restores and saves the positions of the calendar, editor and browser windows inside
 * the main window's client area, and picks the page the browser opens with. standard() derives a
 * fresh layout from the client size and the calendar's own size. restore() reads the ten stored
 * figures from the given settings file, and save() writes them back in one batch.
 */
#include "shell/window_layout.h"

#include <algorithm>

#include "platform/files.h"
#include "core/browser_pages.h"
#include "core/rarav_ini.h"

namespace WindowLayout {

Layout standard(int clientHeight, int clientWidth, QSize calenderSize) {
    // below and beside never fall under 3210 and 4185. A calendar 3000 high still gives below =
    // 3210, while one 3500 high gives 3500, so the editor and browser always start clear of the
    // calendar.
    const int below = std::max(3210, calenderSize.height());
    const int beside = std::max(4185, calenderSize.width());
    Layout l;
    l.calender = {0, 0, -1, -1};
    l.editor = {below, 0, beside, clientHeight - below};
    l.browser = {0, beside, clientWidth - beside, clientHeight};
    return l;
}

Layout restore(const QString& raravIni, int clientHeight, int clientWidth) {
    // The defaults keep the older figures (3250, H - 3260, W - 4225) that
    // restoring has always used.
    auto positive = [](int value, int fallback) { return value > 0 ? value : fallback; };
    Layout l;
    l.calender.top = RaravIni::read(raravIni, RaravIni::CalenderTop);
    l.calender.left = RaravIni::read(raravIni, RaravIni::CalenderLeft);
    l.editor.top = RaravIni::read(raravIni, RaravIni::EditerTop);
    l.editor.left = RaravIni::read(raravIni, RaravIni::EditerLeft);
    l.editor.height = positive(RaravIni::read(raravIni, RaravIni::EditerHeight), clientHeight - 3260);
    l.editor.width = positive(RaravIni::read(raravIni, RaravIni::EditerWidth), 4185);
    l.browser.top = RaravIni::read(raravIni, RaravIni::BrowserTop);
    l.browser.left = RaravIni::read(raravIni, RaravIni::BrowserLeft);
    l.browser.height = positive(RaravIni::read(raravIni, RaravIni::BrowserHeight), clientHeight);
    l.browser.width = positive(RaravIni::read(raravIni, RaravIni::BrowserWidth), clientWidth - 4225);
    return l;
}

void save(const QString& raravIni, const Layout& l) {
    // One write: a layout saved in part would open the windows over each other.
    RaravIni::Changes()
        .set(RaravIni::CalenderTop, l.calender.top)
        .set(RaravIni::CalenderLeft, l.calender.left)
        .set(RaravIni::EditerTop, l.editor.top)
        .set(RaravIni::EditerLeft, l.editor.left)
        .set(RaravIni::EditerHeight, l.editor.height)
        .set(RaravIni::EditerWidth, l.editor.width)
        .set(RaravIni::BrowserTop, l.browser.top)
        .set(RaravIni::BrowserLeft, l.browser.left)
        .set(RaravIni::BrowserHeight, l.browser.height)
        .set(RaravIni::BrowserWidth, l.browser.width)
        .write(raravIni);
}

QString browserPage(const QString& dataPath, const QString& myPath) {
    // Uses tmp.htm in the browser pages folder when it exists, otherwise the simple manual in the
    // program folder.
    const QString page = BrowserPages::folder(dataPath) + QStringLiteral("tmp.htm");
    return Files::exists(page) ? page : myPath + Manuals::kSimpleManual;
}

}  // namespace WindowLayout
