/*
 * Tests how the calendar, editor and browser windows are laid out. The pure functions restore,
 * standard and save work on the settings file in twips and are checked against a client area 9000
 * twips high and 15000 wide. The fixture tests drive the main window's menu handlers, which apply,
 * save and reload that layout. A Place width or height of -1 marks a size the check skips.
 */
#include "shell/main_window.h"
#include "core/window_place.h"
#include "shell/window_layout.h"
#include "writing/frm_contents.h"
#include "tests/support/full_disk.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_folder.h"

#include <QMdiArea>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using WindowLayout::Place;

// Top and left are always compared; width and height are compared only when the expected value is
// not negative.
void expectPlace(const Place& actual, const Place& expected, const char* what) {
    EXPECT_EQ(actual.top, expected.top) << what;
    EXPECT_EQ(actual.left, expected.left) << what;
    if (expected.width >= 0) {
        EXPECT_EQ(actual.width, expected.width) << what;
    }
    if (expected.height >= 0) {
        EXPECT_EQ(actual.height, expected.height) << what;
    }
}

// Twips as they come back from a window placed in whole pixels.
int viaPixels(int twips) { return WindowPlace::toTwips(WindowPlace::toPixels(twips)); }

TEST(WindowLayout, RestoreFallsBackToTheDefaults) {
    TempFolder t;
    const QString ini = t.writeText(QStringLiteral("rarav.ini"),
                                    QStringLiteral("[RaravEditer]\nHeight=0\nWidth=-5\n"
                                                   "[Browser]\nTop=0\nLeft=0\nWidth=3000\n"));
    // The editor's Height 0 and Width -5 are not used, so the editor takes the defaults: top 3250,
    // width 4185, height 9000 - 3260 = 5740. The browser keeps its stored Top, Left and Width, and
    // its missing height becomes the full 9000.
    const WindowLayout::Layout l = WindowLayout::restore(ini, 9000, 15000);
    expectPlace(l.calender, {0, 0, -1, -1}, "calendar");
    expectPlace(l.editor, {3250, 0, 4185, 9000 - 3260}, "editor");
    expectPlace(l.browser, {0, 0, 3000, 9000}, "browser");

    // In the standard layout the editor sits at 3210 with height 5790, and the browser starts at
    // 4185 and fills the remaining 10815 twips of width.
    const WindowLayout::Layout s = WindowLayout::standard(9000, 15000);
    expectPlace(s.editor, {3210, 0, 4185, 9000 - 3210}, "standard editor");
    expectPlace(s.browser, {0, 4185, 15000 - 4185, 9000}, "standard browser");
    // A calendar that needs more room pushes the others down and right.
    const WindowLayout::Layout big = WindowLayout::standard(9000, 15000, QSize(4500, 3600));
    expectPlace(big.editor, {3600, 0, 4500, 9000 - 3600}, "editor below a larger calendar");
    expectPlace(big.browser, {0, 4500, 15000 - 4500, 9000}, "browser beside a larger calendar");
}

// The layout goes in one write: one failing part-way (the disk full once
// the file would grow) leaves the old layout whole, not a new calendar over
// an old editor.
TEST(WindowLayout, ALayoutIsSavedWholeOrNotAtAll) {
    TempFolder t;
    const QString ini = t.writeText(QStringLiteral("rarav.ini"),
                                    QStringLiteral("[Calender]\nTop=1\nLeft=2\n[RaravEditer]\nTop=3\nLeft=4\nHeight=5\n"
                                                   "Width=6\n[Browser]\nTop=7\nLeft=8\nHeight=9\nWidth=9\n"));
    const QByteArray before = t.read(QStringLiteral("rarav.ini"));
    WindowLayout::Layout l;
    l.calender = {5, 6, 0, 0};  // keeps the file's size
    l.editor = {3210, 0, 4185, 5740};
    l.browser = {0, 4185, 10815, 9000};
    onFullDisk([&] {
        WindowLayout::save(ini, l);
        return true;
    }, before.size());
    // The file must match byte for byte what it held before the failed save.
    EXPECT_EQ(t.read(QStringLiteral("rarav.ini")), before);
    WindowLayout::save(ini, l);
    const WindowLayout::Layout back = WindowLayout::restore(ini, 9000, 15000);
    // Only top and left are compared for the calendar, so any size restore gives it passes.
    expectPlace(back.calender, {5, 6, -1, -1}, "calendar");
    expectPlace(back.editor, l.editor, "editor");
    expectPlace(back.browser, l.browser, "browser");
}

class LayoutWindowTest : public ::testing::Test {
protected:
    // The shared state is cleared here and in TearDown so one test's paths and settings cannot
    // reach the next. The browser hook only records each address it is given.
    void SetUp() override {
        Shell::state() = Shell::SharedState();
        auto& s = Shell::state();
        s.MyPath = t.path();
        s.DataPath = t.path();
        s.RaravIniFile = t.file(QStringLiteral("rarav.ini"));
        top = MDIFormTop::instance();
        top->resize(1200, 800);
        top->show();
        Shell::hooks().navigateBrowser = [this](const QString& address) { navigated << address; };
    }
    void TearDown() override {
        delete top;
        Shell::state() = Shell::SharedState();
    }
    TempFolder t;
    ScopedPrompts p;
    MDIFormTop* top = nullptr;
    QStringList navigated;
};

TEST_F(LayoutWindowTest, StandardFillsTheClientArea) {
    top->mnuStandard_Click();
    const QSize c = top->clientSizeTwips();
    const WindowLayout::Layout l = top->currentLayout();
    expectPlace(l.calender, {0, 0, -1, -1}, "calendar");
    // The editor starts where the calendar's lower row ends, never above it.
    const int below = std::max(3210, l.calender.top + l.calender.height);
    // The column is wide enough for the calendar and for every editor tab.
    const int editorLeast = WindowPlace::toTwips(frmContents::instance()->parentWidget()->minimumSizeHint().width());
    const int beside = std::max({4185, l.calender.width, editorLeast});
    expectPlace(l.editor, {below, 0, beside, c.height() - below}, "editor");
    expectPlace(l.browser, {0, beside, c.width() - beside, c.height()}, "browser");
    // With no preview page, Standard sends the browser to the manual in the program folder. Once
    // Preview/tmp.htm exists, the browser goes to that page instead.
    EXPECT_EQ(navigated, QStringList({t.path() + QStringLiteral("SimpleManual.htm")}));

    t.write(QStringLiteral("Preview/tmp.htm"), "<html></html>");
    top->mnuStandard_Click();
    EXPECT_EQ(navigated.last(), t.path() + QStringLiteral("Preview/tmp.htm"));
}

TEST_F(LayoutWindowTest, SavedLayoutComesBackInTwips) {
    // Restore with nothing saved: the older defaults, rounded down to pixels.
    top->mnuLoadWndPos_Click();
    const QSize c = top->clientSizeTwips();
    WindowLayout::Layout l = top->currentLayout();
    // With nothing saved, the editor top and height and the browser width come back rounded
    // through whole pixels. The fixed 4185 and the full client height survive as they are.
    expectPlace(l.editor, {viaPixels(3250), 0, 4185, viaPixels(c.height() - 3260)}, "default editor");
    expectPlace(l.browser, {0, 4185, viaPixels(c.width() - 4225), c.height()}, "default browser");

    WindowLayout::Layout moved;
    moved.calender = {150, 300, -1, -1};
    moved.editor = {3000, 0, 4500, 6000};
    moved.browser = {0, 4500, 9000, 7500};
    top->applyLayout(moved);
    top->mnuSaveWndPos_Click();
    const QByteArray ini = t.read(QStringLiteral("rarav.ini"));
    // The editor place is written in twips with CRLF line ends, in the order Top, Left, Height,
    // Width.
    EXPECT_TRUE(ini.contains("[RaravEditer]\r\nTop=3000\r\nLeft=0\r\nHeight=6000\r\nWidth=4500")) << ini.constData();

    // Switching to the standard layout first means the reload has to move every window back to its
    // saved place.
    top->mnuStandard_Click();
    top->mnuLoadWndPos_Click();
    l = top->currentLayout();
    expectPlace(l.calender, moved.calender, "calendar");
    expectPlace(l.editor, moved.editor, "editor");
    expectPlace(l.browser, moved.browser, "browser");
}

TEST_F(LayoutWindowTest, ATinyMainWindowDoesNotBreakTheLayout) {
    // At 200 by 120 pixels the client area is narrower than the standard column, yet the browser
    // still starts at 4185 twips.
    top->resize(200, 120);
    top->mnuStandard_Click();
    top->mnuLoadWndPos_Click();
    EXPECT_EQ(top->currentLayout().browser.left, 4185);
}

}  // namespace
