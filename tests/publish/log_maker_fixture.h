/*
 * Each test gets a fixed clock and hooks that count temp-file saves and record browser targets.
 * writer() returns a page writer that logs its arguments, writes a month page and a divided "_01"
 * page, and replaces uploadlog.tmp with both. Tests then check calls, shown, previews and
 * logRows().
 */
#pragma once
// The log maker with the clock on a day in May 2006 and a stand-in for the
// month page generator.
#include "platform/clock.h"
#include "platform/files.h"
#include "publish/log_maker.h"
#include "core/shared_state.h"
#include "tests/publish/publish_fixture.h"

class LogMakerTest : public PublishFixture {
protected:
    void SetUp() override {
        PublishFixture::SetUp();
        Clock::set(QDateTime(QDate(2006, 5, 20), QTime(10, 0)));
        Shell::hooks().saveTmpFile = [this] { ++previews; };
        Shell::hooks().navigateBrowser = [this](const QString& to) { shown << to; };
    }
    void TearDown() override {
        Clock::reset();
        PublishFixture::TearDown();
    }
    // Stands in for the month page generator: one page and its list.
    Publish::MonthPageWriter writer() {
        return [this](const QString& path, const QString& month, int mode, bool list, bool includePrivate) {
            // Each call is recorded as "path|month|mode|list|includePrivate", with the flags
            // printed as 1 or 0.
            calls << QStringLiteral("%1|%2|%3|%4|%5").arg(path, month).arg(mode).arg(list).arg(includePrivate);
            Files::writeText(path, "<p>" + month + "</p>", true);
            const QString folder = path.left(path.lastIndexOf('/'));
            // For example, ".../RaravLog/200604.htm" loses its last four characters and becomes
            // ".../RaravLog/200604_01.htm".
            const QString divided = path.left(path.size() - 4) + "_01.htm";
            Files::writeText(divided, "<p>divided</p>", true);
            // UserPath is read at call time, so a test that moves it gets the list in the new
            // folder. Each line reads like "folder,200604.htm\r\n".
            Files::writeText(Shell::state().UserPath + "uplogtmp.tmp",
                             folder + "," + path.mid(folder.size() + 1) + "\r\n" + folder + "," +
                                 divided.mid(folder.size() + 1) + "\r\n");
        };
    }
    QList<QVariantList> logRows() {
        // A new connection per call sees only what has been committed.
        Database db(databasePath());
        return db.query("SELECT LogMonth, LogFileName FROM LogDB").rows;
    }
    QStringList calls, shown;
    int previews = 0;
};

