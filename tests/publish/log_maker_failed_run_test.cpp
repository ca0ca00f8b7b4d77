#include "platform/runtime_error.h"
#include "site/month_page.h"
#include "tests/publish/log_maker_fixture.h"
#include "tests/support/unreadable_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

// The month is recorded, and its parts moved, only once the list names its
// pages: when the list cannot be written, a copy for the site fails before
// it or the month's entries cannot be read, the month stays unrecorded and
// its part where it was.
TEST_F(LogMakerTest, AMonthWhosePagesAreNotListedIsNotRecorded) {
    const QString part = data.write("RaravParts/april.gif", "april");
    addPart("april.gif", "2006/04/03", 1);
    const QString list = userPath() + "uploadlog.tmp";
    const QString sitePage = sitePath() + "RaravLog/200604.htm";
    struct Case {
        const char* what;
        QString blocked;  // made a folder, so that it cannot be written
    };
    for (const Case& c : {Case{"list", list}, Case{"site copy", sitePage}}) {
        QFile::remove(c.blocked);
        ASSERT_TRUE(QDir().mkpath(c.blocked + "/x"));
        EXPECT_THROW(Publish::makeLog("2006", "4", writer()), RuntimeError) << c.what;
        EXPECT_TRUE(logRows().isEmpty()) << c.what;
        EXPECT_TRUE(QFile::exists(part)) << c.what;
        EXPECT_EQ(fileRows("Logged"), QList<QVariantList>{{0}}) << c.what;
        EXPECT_FALSE(QFileInfo(list).isFile()) << c.what;
        EXPECT_FALSE(QFile::exists(sitePath() + "RaravLog/RaravParts/april.gif")) << c.what;
        ASSERT_TRUE(QDir(c.blocked).removeRecursively());
    }
    // The entries' table gone for a while (another client rebuilding it):
    // the month cannot be read for its page.
    Database(databasePath()).exec("ALTER TABLE Contents RENAME TO Rebuilt");
    EXPECT_THROW(Publish::makeLog("2006", "4", writer()), RuntimeError);
    EXPECT_TRUE(logRows().isEmpty());
    EXPECT_TRUE(QFile::exists(part));
    EXPECT_EQ(fileRows("Logged"), QList<QVariantList>{{0}});
    EXPECT_FALSE(QFileInfo(list).isFile());
    Database(databasePath()).exec("ALTER TABLE Rebuilt RENAME TO Contents");
    Publish::makeLog("2006", "4", writer());
    EXPECT_EQ(logRows(), (QList<QVariantList>{{"2006/04", "200604.htm"}}));
    EXPECT_FALSE(QFile::exists(part));
    EXPECT_EQ(fileRows("Logged"), QList<QVariantList>{{1}});
    EXPECT_TRUE(QFileInfo(list).isFile());
}

// The last page of a run fails once the month's parts are copied for the
// record: neither log folder keeps a copy made by the run, so that the month
// made again copies each part as it is by then (the site folder's copy, once
// there, being the user's); a copy the user kept there stays as it was.
TEST_F(LogMakerTest, ARunWhoseLastPageFailsLeavesNoPartCopied) {
    const QString part = data.write("RaravParts/april.gif", "april");
    data.write("RaravParts/mine.gif", "mine");
    addPart("april.gif", "2006/04/03", 1);
    addPart("mine.gif", "2006/04/04", 1);
    site.write("RaravLog/RaravParts/mine.gif", "edited by hand");
    const QString copied = dataPath() + "RaravLog/RaravParts/april.gif";
    const Publish::MonthPageWriter failing = [&](const QString& path, const QString& month, int mode, bool list, bool p) {
        writer()(path, month, mode, list, p);
        if (month != "2006/04") return;
        for (int i = 0; i < 500 && !QFile::exists(copied); ++i) QThread::msleep(10);
        throw RuntimeError(ErrorNumber::PermissionDenied, "書き込みできません。");
    };
    EXPECT_THROW(Publish::makeLogs({{"2006", "3"}, {"2006", "4"}}, failing), RuntimeError);
    EXPECT_TRUE(logRows().isEmpty());
    EXPECT_EQ(fileRows("Logged"), (QList<QVariantList>{{0}, {0}}));
    EXPECT_EQ(QDir(dataPath() + "RaravLog/RaravParts").entryList(QDir::Files), QStringList());
    EXPECT_EQ(QDir(sitePath() + "RaravLog/RaravParts").entryList(QDir::Files), QStringList{"mine.gif"});
    EXPECT_EQ(site.read("RaravLog/RaravParts/mine.gif"), "edited by hand");

    data.write("RaravParts/april.gif", "APRIL");
    Publish::makeLogs({{"2006", "4"}}, writer());
    EXPECT_EQ(site.read("RaravLog/RaravParts/april.gif"), "APRIL");
    EXPECT_FALSE(QFile::exists(part));
}

// A failed run takes away the pages it made and nothing the log folders held
// before under their names: not a link the user keeps there to a folder of
// their own, nor one to nowhere.
TEST_F(LogMakerTest, AFailedRunLeavesWhatTheLogFoldersHeldUnderThePagesNames) {
    const QString siteLog = sitePath() + "RaravLog/";
    const QString mine = sitePath() + "〜¥−🍣 \"<&\\/";
    ASSERT_TRUE(QDir().mkpath(mine));
    site.write("〜¥−🍣 \"<&\\/keep.htm", "the user's");
    ASSERT_TRUE(QDir().mkpath(siteLog));
    ASSERT_TRUE(QFile::link(mine, siteLog + "200604.htm"));
    ASSERT_TRUE(QFile::link(siteLog + "nowhere", siteLog + "200604_01.htm"));
    EXPECT_THROW(Publish::makeLog("2006", "4", writer()), RuntimeError);
    EXPECT_TRUE(logRows().isEmpty());
    EXPECT_TRUE(QFileInfo(siteLog + "200604.htm").isSymLink());
    EXPECT_TRUE(QFileInfo(siteLog + "200604_01.htm").isSymLink());
    EXPECT_EQ(site.read("〜¥−🍣 \"<&\\/keep.htm"), "the user's");
    EXPECT_TRUE(QDir(dataPath() + "RaravLog").entryList(QDir::Files).isEmpty());
}

// A log folder the user may write to but not list tells nothing of what it
// held: a failed run then takes away no page there, not even one it wrote,
// as any of them may be the user's earlier log of the month.
TEST_F(LogMakerTest, AFailedRunTakesNothingFromALogFolderItCannotList) {
    const QString dataLog = dataPath() + "RaravLog/";
    const QString siteLog = sitePath() + "RaravLog/";
    ASSERT_TRUE(QDir().mkpath(dataLog + "RaravParts"));
    ASSERT_TRUE(QDir().mkpath(siteLog + "200604_01.htm"));  // the copy for the site fails there
    data.write("RaravLog/200604.htm", "earlier log");
    {
        const UnreadableFolder unreadable(dataLog);
        bool listed = true;
        EXPECT_TRUE(Files::namesIn(dataLog, &listed).isEmpty());
        ASSERT_FALSE(listed);
        EXPECT_THROW(Publish::makeLog("2006", "4", writer()), RuntimeError);
    }
    EXPECT_TRUE(logRows().isEmpty());
    EXPECT_TRUE(QFileInfo(dataLog + "200604.htm").isFile());
    EXPECT_TRUE(QFileInfo(dataLog + "200604_01.htm").isFile());
    EXPECT_TRUE(QFileInfo(siteLog + "200604_01.htm").isDir());
    bool listed = false;
    EXPECT_TRUE(Files::namesIn(dataLog, &listed).contains("200604.htm"));
    EXPECT_TRUE(listed);
}

// The month page maker fails part way, after writing some of its pages (the
// real one keeps those, and hands the run no list of them), in the first
// month of a run or in its last. The run takes away every page it wrote; the
// log folder keeps what it held.
TEST_F(LogMakerTest, ARunWhosePageMakerFailsPartWayLeavesNoPageOfThatMonth) {
    data.write("RaravLog/200601.htm", "the user's");
    for (const char* failing : {"2006/03", "2006/04"}) {
        SCOPED_TRACE(failing);
        const Publish::MonthPageWriter partWay = [&](const QString& path, const QString& month, int mode, bool list,
                                                     bool p) {
            if (month != failing) return writer()(path, month, mode, list, p);
            Files::writeText(path, "<p>" + month + "</p>", true);
            throw RuntimeError(ErrorNumber::PermissionDenied, "書き込みできません。");
        };
        EXPECT_THROW(Publish::makeLogs({{"2006", "3"}, {"2006", "4"}}, partWay), RuntimeError);
        EXPECT_EQ(QDir(dataPath() + "RaravLog").entryList(QDir::Files), QStringList{"200601.htm"});
        EXPECT_TRUE(logRows().isEmpty());
    }
}

// A run that fails at its commit (here the pending list cannot be written)
// leaves a page either log folder held under a page's name as it was, not
// replaced by the run's.
TEST_F(LogMakerTest, AFailedRunLeavesAPageTheLogFoldersHeldAsItWas) {
    const QString list = userPath() + "uploadlog.tmp";
    ASSERT_TRUE(QDir().mkpath(list + "/x"));
    for (TempFolder* folder : {&data, &site}) {
        folder->write("RaravLog/200604.htm", "earlier");
        EXPECT_THROW(Publish::makeLog("2006", "4", writer()), RuntimeError);
        EXPECT_EQ(folder->read("RaravLog/200604.htm"), "earlier");
        QFile::remove(folder->file("RaravLog/200604.htm"));
    }
}

// Where a page is a link, the file it leads to, which the run wrote through
// it, is put back and the link stays; where the site's log folder is the
// data one under another name, its page is put back once. No page kept aside
// stays beside the pages after a run, nor one that a killed run left there.
TEST_F(LogMakerTest, AFailedRunPutsBackAPageThatIsALinkAndOneInAFolderNamedTwice) {
    const QString list = userPath() + "uploadlog.tmp";
    const QString dataLog = dataPath() + "RaravLog/";
    const auto everyName = [&] { return QDir(dataLog).entryList(QDir::Files | QDir::Hidden | QDir::System); };
    const QString mine = site.write("mine.htm", "the user's");
    ASSERT_TRUE(QDir().mkpath(dataLog));
    ASSERT_TRUE(QFile::link(mine, dataLog + "200604.htm"));
    data.write("RaravLog/.200603.htm.~kept~k1ll3d", "left by a killed run");
    ASSERT_TRUE(QDir().mkpath(list + "/x"));
    EXPECT_THROW(Publish::makeLog("2006", "4", writer()), RuntimeError);
    EXPECT_TRUE(QFileInfo(dataLog + "200604.htm").isSymLink());
    EXPECT_EQ(site.read("mine.htm"), "the user's");
    EXPECT_EQ(everyName(), QStringList{"200604.htm"});
    ASSERT_TRUE(QDir(list).removeRecursively());
    Publish::makeLog("2006", "4", writer());
    EXPECT_TRUE(QFileInfo(dataLog + "200604.htm").isSymLink());
    EXPECT_EQ(site.read("mine.htm"), "<p>2006/04</p>");
    EXPECT_EQ(everyName(), (QStringList{"200604.htm", "200604_01.htm"}));

    ASSERT_TRUE(QDir(sitePath() + "RaravLog").removeRecursively());
    ASSERT_TRUE(QFile::link(dataLog, sitePath() + "RaravLog"));
    data.write("RaravLog/200605.htm", "earlier");
    ASSERT_TRUE(QFile::remove(list) && QDir().mkpath(list + "/x"));
    EXPECT_THROW(Publish::makeLog("2006", "5", writer()), RuntimeError);
    EXPECT_EQ(data.read("RaravLog/200605.htm"), "earlier");
    EXPECT_EQ(everyName(), (QStringList{"200604.htm", "200604_01.htm", "200605.htm"}));
}

// The user's own files whose names are like the run's pages, or like the
// ones it keeps aside, stay as they were through a run of another month, one
// of their month that fails, and one that stands.
TEST_F(LogMakerTest, ARunLeavesTheUsersFilesNamedLikeItsPages) {
    const QStringList mine{".200604.htm.kept", "200604.htm.kept", "200604 copy.htm", "200604.HTM", ".200604_01.htm"};
    for (const QString& name : mine) data.write("RaravLog/" + name, name.toUtf8());
    const QString list = userPath() + "uploadlog.tmp";
    const auto stillMine = [&](const char* when) {
        for (const QString& name : mine) EXPECT_EQ(data.read("RaravLog/" + name), name.toUtf8()) << when << " " << name.toStdString();
    };
    Publish::makeLog("2006", "5", writer());
    stillMine("another month");
    ASSERT_TRUE(QFile::remove(list) && QDir().mkpath(list + "/x"));
    EXPECT_THROW(Publish::makeLog("2006", "4", writer()), RuntimeError);
    stillMine("failed");
    ASSERT_TRUE(QDir(list).removeRecursively());
    Publish::makeLog("2006", "4", writer());
    stillMine("made");
}

// A file of the user's whose name begins as the month's pages do but which
// no page of the run has, even one no second name can be given beside (its
// name as long as a name can be), does not keep the month from being made.
TEST_F(LogMakerTest, AUsersFileTheRunCannotKeepAsideDoesNotStopTheMonth) {
    const QString longest = "200604" + QString(245, 'x') + ".htm";
    data.write("RaravLog/" + longest, "mine");
    EXPECT_NO_THROW(Publish::makeLog("2006", "4", writer()));
    EXPECT_EQ(data.read("RaravLog/" + longest), "mine");
}

// A failed run leaves a page that is a link to another page of its month
// leading there, which holds what it held, and a page that may only be read
// as it was.
TEST_F(LogMakerTest, AFailedRunLeavesLinksAndReadOnlyPagesAsTheyWere) {
    const QString dataLog = dataPath() + "RaravLog/";
    ASSERT_TRUE(QDir().mkpath(dataLog));
    data.write("RaravLog/200605.htm", "earlier");
    ASSERT_TRUE(QFile::link(dataLog + "200605.htm", dataLog + "200605_01.htm"));
    const QString readOnly = data.write("RaravLog/200603.htm", "read only");
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner));
    const QString list = userPath() + "uploadlog.tmp";
    ASSERT_TRUE(QDir().mkpath(list + "/x"));
    EXPECT_THROW(Publish::makeLogs({{"2006", "3"}, {"2006", "5"}}, writer()), RuntimeError);
    EXPECT_EQ(QFileInfo(dataLog + "200605_01.htm").symLinkTarget(), dataLog + "200605.htm");
    EXPECT_EQ(data.read("RaravLog/200605.htm"), "earlier");
    EXPECT_EQ(data.read("RaravLog/200603.htm"), "read only");
    EXPECT_EQ(QFileInfo(readOnly).permissions() & 0x7000, QFileDevice::ReadOwner);
    EXPECT_EQ(QDir(dataLog).entryList(QDir::Hidden | QDir::Files | QDir::System).filter("~kept~"), QStringList());
}

// A page that is a link to nowhere, which the run wrote through, leads
// nowhere again after the run failed: the file the run made at its end,
// outside the log folder, is gone.
TEST_F(LogMakerTest, AFailedRunLeavesALinkToNowhereLeadingNowhere) {
    const QString dataLog = dataPath() + "RaravLog/";
    const QString mine = sitePath() + "〜¥−🍣 \"<&\\/";
    ASSERT_TRUE(QDir().mkpath(mine) && QDir().mkpath(dataLog));
    ASSERT_TRUE(QFile::link(mine + "nowhere.htm", dataLog + "200604_01.htm"));
    const QString list = userPath() + "uploadlog.tmp";
    ASSERT_TRUE(QDir().mkpath(list + "/x"));
    EXPECT_THROW(Publish::makeLog("2006", "4", writer()), RuntimeError);
    EXPECT_TRUE(QFileInfo(dataLog + "200604_01.htm").isSymLink());
    EXPECT_FALSE(QFile::exists(mine + "nowhere.htm"));
}

// A failed run takes away only what it made at the end of a link to
// nowhere: the file another program makes meanwhile at the end of a link
// named like the month's pages, which the run never wrote through, stays.
TEST_F(LogMakerTest, AFailedRunLeavesAnotherProgramsFileAtTheEndOfALinkItNeverWrote) {
    const QString mine = sitePath() + "〜¥−🍣 \"<&\\\n/";
    ASSERT_TRUE(QDir().mkpath(mine) && QDir().mkpath(dataPath() + "RaravLog"));
    ASSERT_TRUE(QFile::link(mine + "made.htm", dataPath() + "RaravLog/200604_01.htm"));
    ASSERT_TRUE(QFile::link(mine + "notes.htm", dataPath() + "RaravLog/200604 notes.htm"));
    const Publish::MonthPageWriter meanwhile = [&](const QString& path, const QString& month, int mode, bool list,
                                                   bool withPrivate) {
        writer()(path, month, mode, list, withPrivate);
        Files::writeText(mine + "notes.htm", "the user's", true);
    };
    ASSERT_TRUE(QDir().mkpath(userPath() + "uploadlog.tmp/x"));
    EXPECT_THROW(Publish::makeLog("2006", "4", meanwhile), RuntimeError);
    EXPECT_FALSE(QFile::exists(mine + "made.htm"));
    EXPECT_EQ(Files::readText(mine + "notes.htm"), "the user's");
}

// The page maker writes some of a month's pages through links to nowhere and
// fails before listing them, in the last month of a run: the files it made at
// their ends go. What another program makes meanwhile stays: at the end of a
// link named like a page but as no page is, or as a page of an earlier
// month of the run that its page maker never wrote, and a file new beside
// the pages whose name only begins like theirs.
TEST_F(LogMakerTest, APageMakerThatFailsPartWayLeavesNoFileAtTheEndOfALinkItWroteThrough) {
    const QString dataLog = dataPath() + "RaravLog/";
    const QString ends = sitePath() + "〜🍣 ends/";
    ASSERT_TRUE(QDir().mkpath(ends) && QDir().mkpath(dataLog));
    const QStringList run{"200604.htm", "200604_02.htm", "2006_04_05.htm"};
    const QStringList others{"200604 notes.htm", "200603_02.htm"};
    for (const QString& name : run + others) ASSERT_TRUE(QFile::link(ends + name, dataLog + name));
    const Publish::MonthPageWriter partWay = [&](const QString& path, const QString& month, int mode, bool list,
                                                 bool withPrivate) {
        if (month != "2006/04") return writer()(path, month, mode, list, withPrivate);
        for (const QString& name : run) Files::writeText(dataLog + name, "the run's", true);
        for (const QString& name : others) Files::writeText(ends + name, "another program's", true);
        Files::writeText(dataLog + "200604 copy.htm", "another program's", true);
        throw RuntimeError(ErrorNumber::PermissionDenied, "書き込みできません。");
    };
    EXPECT_THROW(Publish::makeLogs({{"2006", "3"}, {"2006", "4"}}, partWay), RuntimeError);
    for (const QString& name : run) {
        EXPECT_TRUE(QFileInfo(dataLog + name).isSymLink()) << name.toStdString();
        EXPECT_FALSE(QFile::exists(ends + name)) << name.toStdString();
    }
    for (const QString& name : others) EXPECT_EQ(Files::readText(ends + name), "another program's") << name.toStdString();
    EXPECT_EQ(data.read("RaravLog/200604 copy.htm"), "another program's");
    EXPECT_FALSE(QFile::exists(dataLog + "200603.htm"));
    EXPECT_TRUE(logRows().isEmpty());
}

// Days another client stored in odd forms ("2006/04/5", "2006/04/+4") are
// given pages under names made of them as stored, by day or, past 31 stored
// days, by number: a run whose page maker fails once it has written them
// puts back the page it replaced and takes away the ones it made.
TEST_F(LogMakerTest, AFailedRunTakesBackPagesNamedAfterDaysStoredInOddForms) {
    const QString dataLog = dataPath() + "RaravLog/";
    const auto restore = qScopeGuard([was = Shell::state().FrameIniFile] { Shell::state().FrameIniFile = was; });
    Shell::state().FrameIniFile = userPath() + "Frame.ini";
    const Publish::MonthPageWriter failing = [](const QString& path, const QString& month, int mode, bool list,
                                                bool withPrivate) {
        HTML0::MakeMonthPage(path, month, mode, list, withPrivate);
        throw RuntimeError(ErrorNumber::PermissionDenied, "書き込みできません。");
    };
    // By day, each day of the month has one page: the odd days stand for
    // the 4th and 5th. By number, 32 stored days make 32 pages.
    struct Case {
        const char* byDay;
        QList<int> skipped;  // days of the month not stored in the usual form
        QString replaced;    // a page of an earlier run, which the run writes again
        QStringList made;    // pages the run writes that were not there
    };
    const QList<Case> cases{{"1", {4, 5}, "2006_04_+4.htm", {"2006_04_5.htm", "2006_04_01.htm"}},
                            {"0", {}, "200604_32.htm", {"200604_31.htm", "200604_01.htm"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byDay);
        Files::writeText(userPath() + "Frame.ini",
                         QStringLiteral("[Divide]\nLogDivide=1\nRaravDivide=1\nRaravTerm=1\nRaravOnTop=0\n"
                                        "UseFileName2Day=%1\n").arg(QLatin1String(c.byDay)));
        Database db(databasePath());
        db.exec("DELETE FROM Contents");
        for (const char* day : {"2006/04/5", "2006/04/+4"}) db.exec("INSERT INTO Contents (Day, Number) VALUES (?, 1)", {day});
        for (int d = 1; d <= 30; ++d)
            if (!c.skipped.contains(d)) db.exec("INSERT INTO Contents (Day, Number) VALUES (?, 1)", {QString::asprintf("2006/04/%02d", d)});
        data.write("RaravLog/" + c.replaced, "an earlier run's");
        EXPECT_THROW(Publish::makeLog("2006", "4", failing), RuntimeError);
        EXPECT_EQ(data.read("RaravLog/" + c.replaced), "an earlier run's");
        for (const QString& name : c.made) EXPECT_FALSE(QFile::exists(dataLog + name)) << name.toStdString();
        EXPECT_TRUE(logRows().isEmpty());
        ASSERT_TRUE(QDir(dataLog).removeRecursively() && QDir().mkpath(dataLog));
    }
}

// A page in a log folder that is itself a link (the site's, say) leading by
// ".." to nowhere leads where the system takes it, not where its path reads:
// the user's file under the name it reads as stays as it was through a
// failed run and one that stands, and the failed run leaves the link leading
// nowhere again.
TEST_F(LogMakerTest, ALinkToNowhereInALinkedLogFolderLeadsWhereTheSystemTakesIt) {
    const QString elsewhere = dataPath() + "〜¥−🍣 \"<&\\\n/";
    const QString siteLog = sitePath() + "RaravLog/";
    ASSERT_TRUE(QDir().mkpath(elsewhere + "RaravLog") && QFile::link(elsewhere + "RaravLog", sitePath() + "RaravLog"));
    site.write("mine.htm", "the user's");
    ASSERT_TRUE(QFile::link("../mine.htm", siteLog + "200604_01.htm"));
    const QString list = userPath() + "uploadlog.tmp";
    ASSERT_TRUE(QDir().mkpath(list + "/x"));
    EXPECT_THROW(Publish::makeLog("2006", "4", writer()), RuntimeError);
    EXPECT_EQ(site.read("mine.htm"), "the user's");
    EXPECT_TRUE(QFileInfo(siteLog + "200604_01.htm").isSymLink());
    EXPECT_FALSE(QFile::exists(elsewhere + "mine.htm"));
    ASSERT_TRUE(QDir(list).removeRecursively());
    Publish::makeLog("2006", "4", writer());
    EXPECT_EQ(site.read("mine.htm"), "the user's");
    EXPECT_EQ(Files::readText(elsewhere + "mine.htm"), "<p>divided</p>");
}

// Only the names a run gives the pages it keeps aside are cleared as a killed
// run's: a user's file named nearly so stays in either log folder through a
// run that stands and one that fails, and the clearing of write temporaries
// takes no page kept aside.
TEST_F(LogMakerTest, ARunClearsOnlyTheNamesItsOwnKeepingAsideGives) {
    const QStringList mine{".200604.htm.kept",       ".200604.htm.~kept~",     ".200604.htm.~kept~ABC",
                           "200604.htm.~kept~abc",   ".200604.htm.~kept~abc\n", ".200604.htm.~kept~abcdefgh",
                           ".200604.htm.~kept~a.htm", "x.200604.htm.~kept~abc"};
    const QString list = userPath() + "uploadlog.tmp";
    for (TempFolder* folder : {&data, &site})
        for (const QString& name : mine) folder->write("RaravLog/" + name, name.toUtf8());
    const auto stillMine = [&](const char* when) {
        for (TempFolder* folder : {&data, &site})
            for (const QString& name : mine)
                EXPECT_EQ(folder->read("RaravLog/" + name), name.toUtf8()) << when << " " << name.toStdString();
    };
    ASSERT_TRUE(QDir().mkpath(list + "/x"));
    EXPECT_THROW(Publish::makeLog("2006", "4", writer()), RuntimeError);
    stillMine("failed");
    ASSERT_TRUE(QDir(list).removeRecursively());
    Publish::makeLog("2006", "4", writer());
    stillMine("made");

    const QString keptAside = site.write("RaravLog/.200604.htm.~kept~1z141z3", "kept");
    const QString notATemporary = site.write("RaravLog/200604.htm.~abc\n", "mine");
    Files::removeLeftoverTemporaries(sitePath() + "RaravLog");
    EXPECT_TRUE(QFileInfo(keptAside).isFile());
    EXPECT_TRUE(QFileInfo(notATemporary).isFile());
}

// A page kept aside as a copy (a link to a file on another file system) whose
// copying was killed part way leaves the copy's temporary: the next run
// clears it with the rest a killed run left.
TEST_F(LogMakerTest, ACopyAKilledRunWasKeepingAsideGoesAtTheNextRun) {
    const QString dataLog = dataPath() + "RaravLog/";
    data.write("RaravLog/.200604.htm.~kept~k1ll3d.~rarav~000c0py", "part of a copy");
    data.write("RaravLog/.200604.htm.~kept~k1ll3d", "left by a killed run");
    Publish::makeLog("2006", "5", writer());
    EXPECT_EQ(QDir(dataLog).entryList(QDir::Hidden | QDir::Files | QDir::System).filter("~kept~"), QStringList());
}

// A page that is a link to a file on another file system is kept aside as a
// copy: a failed run leaves the link and the file it leads to as they were, a
// run that stands writes through it, and neither leaves a copy behind.
TEST_F(LogMakerTest, APageLinkedToAnotherFileSystemGoesThroughAFailedRun) {
    QTemporaryDir elsewhere("/dev/shm/rarav-XXXXXX");
    if (!elsewhere.isValid()) GTEST_SKIP() << "no folder on another file system";
    const QString dataLog = dataPath() + "RaravLog/";
    const QString mine = elsewhere.path() + "/mine.htm";
    ASSERT_TRUE(Files::writeText(mine, "the user's", true));
    ASSERT_TRUE(QDir().mkpath(dataLog));
    ASSERT_TRUE(QFile::link(mine, dataLog + "200604.htm"));
    const auto keptOrTemporary = [&] {
        return QDir(dataLog).entryList(QDir::Hidden | QDir::Files | QDir::System).filter("~") +
               QDir(elsewhere.path()).entryList(QDir::Hidden | QDir::Files | QDir::System).filter("~");
    };
    const QString list = userPath() + "uploadlog.tmp";
    ASSERT_TRUE(QDir().mkpath(list + "/x"));
    EXPECT_THROW(Publish::makeLog("2006", "4", writer()), RuntimeError);
    EXPECT_TRUE(QFileInfo(dataLog + "200604.htm").isSymLink());
    EXPECT_EQ(Files::readText(mine), "the user's");
    EXPECT_EQ(keptOrTemporary(), QStringList());
    ASSERT_TRUE(QDir(list).removeRecursively());
    Publish::makeLog("2006", "4", writer());
    EXPECT_TRUE(QFileInfo(dataLog + "200604.htm").isSymLink());
    EXPECT_EQ(Files::readText(mine), "<p>2006/04</p>");
    EXPECT_EQ(keptOrTemporary(), QStringList());
}

// A copy of a parts file into the log folders that a killed run was making
// left its temporary beside the copy's place, or beside the file a link
// there leads to (one not made yet, which the copy makes): the next run that
// copies the file clears it, and leaves the user's other files there.
TEST_F(LogMakerTest, ACopyOfAPartAKilledRunLeftGoesAtTheNextRun) {
    TempFolder elsewhere;
    const QString dataLogParts = dataPath() + "RaravLog/RaravParts/";
    const QString siteLogParts = sitePath() + "RaravLog/RaravParts/";
    for (const QString& folder : {dataLogParts, siteLogParts}) ASSERT_TRUE(QDir().mkpath(folder));
    data.write("RaravParts/april.gif", "GIF89a-april");
    addPart("april.gif", "2006/04/03", 1);
    ASSERT_TRUE(QFile::link(elsewhere.file("mine.gif"), siteLogParts + "april.gif"));
    const QStringList left{elsewhere.write("mine.gif.~rarav~k1ll3d0", "GIF"), data.write("RaravLog/RaravParts/april.gif.~rarav~k1ll3d0", "GIF")};
    const QString notes = elsewhere.write("mine.gif notes.txt", "the user's");
    Publish::makeLog("2006", "4", writer());
    for (const QString& path : left) EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
    EXPECT_TRUE(QFileInfo(siteLogParts + "april.gif").isSymLink());
    EXPECT_EQ(elsewhere.read("mine.gif"), "GIF89a-april");
    EXPECT_EQ(data.read("RaravLog/RaravParts/april.gif"), "GIF89a-april");
    EXPECT_EQ(Files::readText(notes), "the user's");
}

// A file of the month's names as long as a name can nearly be, so that its
// hidden second name fits for some runs and not for others: it stays with
// what it held through a failed run and one that stands, and nothing is left
// kept aside.
TEST_F(LogMakerTest, NamesNearTheLimitGoThroughFailedAndMadeRuns) {
    const QString dataLog = dataPath() + "RaravLog/";
    QStringList names;
    for (int length = 238; length <= 255; ++length) names << "200604" + QString(length - 10, 'x') + ".htm";
    for (const QString& name : names) data.write("RaravLog/" + name, name.toUtf8().right(8));
    const QString list = userPath() + "uploadlog.tmp";
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(QDir().mkpath(list + "/x"));
        EXPECT_THROW(Publish::makeLog("2006", "4", writer()), RuntimeError);
        ASSERT_TRUE(QDir(list).removeRecursively());
        Publish::makeLog("2006", "4", writer());
        for (const QString& name : names)
            EXPECT_EQ(data.read("RaravLog/" + name), name.toUtf8().right(8)) << name.size();
        EXPECT_EQ(QDir(dataLog).entryList(QDir::Hidden | QDir::Files | QDir::System).filter("~"), QStringList());
        ASSERT_TRUE(QFile::remove(list));
    }
}
