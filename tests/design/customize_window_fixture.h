/*
 * Points the shared state at a temporary program folder and data folder, fills them with a colour
 * list, the active set, two more sets and three block files, and swaps the main window's hooks for
 * recorders. SetUp saves the shared state and hooks first, and TearDown deletes any window still
 * open before putting them back. A test calls open() to store the live-preview flag in rarav.ini
 * and load the window, then reads previews() as preview writes made since loading. The helpers
 * change a control's value and then send a focus-out, as leaving the box does. PreviewHeld makes
 * every month-page write throw for as long as it lives.
 */
#pragma once
// The customisation window opened on a small program folder and data folder,
// with the main window's hooks recorded: shared by the window's tests.
#include "design/design_preview.h"
#include "design/frm_customize.h"
#include "design/frm_customize_selection.h"
#include "design/frm_html_browser.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/runtime_error.h"
#include "core/rarav_ini.h"
#include "core/shared_state.h"
#include "tests/support/full_disk.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_folder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <gtest/gtest.h>

// Tests that loop write this text back into Customize.ini to start each pass from the same set.
inline const char* const kActiveSet =
    "[General]\nHPTitle=わたしの日記\nTitleAlign=Right\nHeadTag=Meta\n[Body]\nTextColor=red\nUpText_Div_Log=Top\n"
    "[Calender]\nUse=1\nType=1\nNoBorder=1\n[Contents]\nHTMLType=1\n";

// A program folder with the colour list, a data folder with two sets and
// three text blocks, and the main window's hooks recorded.
class CustomizeWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Both are taken before any change, so TearDown can restore what the other tests expect.
        savedState = Shell::state();
        savedHooks = Shell::hooks();
        Shell::SharedState& s = Shell::state();
        s.MyPath = tmp.file("prog/");
        s.DataPath = tmp.file("data/");
        s.RaravIniFile = tmp.file("rarav.ini");
        s.CustIniFile = tmp.file("data/Customize/Customize.ini");
        s.EnterDay = "2026/12/03";
        tmp.writeText("prog/colorname.csv", "red,#FF0000\nblue,#0000FF\n");
        tmp.writeText("data/Customize/Customize.ini", kActiveSet);
        tmp.writeText("data/Customize/B.ini", "[General]\nHPTitle=B\n");
        tmp.writeText("data/Customize/RSS.ini", "");
        // Each block file holds its own name, so a test can see that Meta.htm is untouched when it
        // still reads "Meta".
        for (const char* block : {"Meta", "Top", "Bottom"}) tmp.writeText(QString("data/Customize/%1.htm").arg(block), block);
        // Cleared first, so no hook left from earlier code runs during a test.
        Shell::hooks() = {};
        Shell::hooks().setEnabled = [this](bool on) { enabled << on; };
        Shell::hooks().saveTmpFile = [this] { ++mainPreviews; };
        Shell::hooks().navigateBrowser = [this](const QString& a) { navigated << a; };
        Shell::hooks().setStatusText = [this](const QString& t) { status << t; };
    }
    void TearDown() override {
        // A test that already deleted the window leaves the QPointer null, and deleting null does
        // nothing.
        delete window.data();
        Shell::state() = savedState;
        Shell::hooks() = savedHooks;
    }

    frmCustomize* open(bool realTime) {
        // Stored before the window is made, so the flag is in place when Form_Load runs.
        RaravIni::write(tmp.file("rarav.ini"), RaravIni::CustomizeRealTime, realTime ? 1 : 0);
        window = new frmCustomize;
        window->Form_Load();
        // Taken after Form_Load, so the writes made while loading are left out of previews().
        previewsAtOpen = DesignPreview::writeCount();
        return window;
    }
    template <class T>
    T* control(const char* name) {
        T* c = window->findChild<T*>(QString::fromLatin1(name));
        // EXPECT rather than ASSERT: a missing control fails the test, and the caller still gets
        // null.
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void type(QLineEdit* box, const QString& text) {
        box->setText(text);
        QFocusEvent out(QEvent::FocusOut);
        // Sent straight to the box, so whatever the window does on leaving it runs without real
        // focus changes.
        QCoreApplication::sendEvent(box, &out);
    }
    QString setValue(const char* section, const char* key) {
        return Profile::readString(Shell::state().CustIniFile, section, key);
    }
    // With 7 writes at open and 9 now, this gives 2.
    int previews() const { return DesignPreview::writeCount() - previewsAtOpen; }
    void chooseCategory(const char* caption) {
        window->cmbCategory->setCurrentIndex(window->cmbCategory->findText(QString::fromUtf8(caption)));
    }
    // Typing into a text-block box and leaving it, as a click elsewhere does.
    void typeBlock(QPlainTextEdit* box, const QString& text) {
        box->setPlainText(text);
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(box, &out);
    }
    // The preview fails as with the diary another program holds, until the
    // scope ends, whatever the test meets meanwhile.
    struct PreviewHeld {
        PreviewHeld() {
            DesignPreview::setMonthPageWriter([](const QString&, const QString&) {
                // DatabaseLocked is thrown on every call while the writer is installed.
                throw RuntimeError(ErrorNumber::DatabaseLocked, QStringLiteral("held"));
            });
        }
        ~PreviewHeld() { DesignPreview::setMonthPageWriter({}); }
    };
    void pick(QComboBox* list, const char* name) { list->setCurrentIndex(list->findText(QString::fromUtf8(name))); }
    // Every file under the temporary folder with its bytes.
    QMap<QString, QByteArray> files() const {
        QMap<QString, QByteArray> all;
        // Hidden files are included, and each key is the file's full path.
        QDirIterator it(tmp.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            // A file that cannot be opened is left out of the map.
            if (f.open(QIODevice::ReadOnly)) all.insert(path, f.readAll());
        }
        return all;
    }

    TempFolder tmp;
    Shell::SharedState savedState;
    Shell::MainWindowHooks savedHooks;
    // Becomes null once the window is deleted elsewhere, which keeps TearDown's delete harmless.
    QPointer<frmCustomize> window;
    QList<bool> enabled;
    int mainPreviews = 0;
    int previewsAtOpen = 0;
    QStringList navigated, status;
};
