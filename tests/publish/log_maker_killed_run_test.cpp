#include "platform/runtime_error.h"
#include "tests/publish/log_maker_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <cstdio>

namespace {

const QList<Publish::LogMonthRequest> kKilledRun{{"2006", "2"}, {"2006", "3"}, {"2006", "4"}};

}  // namespace

// The run the test below kills, in a process of its own: a forked child
// inherits none of the threads its run hands the record and the copies to,
// and would wait for them for ever. Runs only when that test names the
// folders.
TEST_F(LogMakerTest, RunInAChildProcess) {
    const QStringList folders = qEnvironmentVariable("RARAV_TEST_LOG_FOLDERS").split('\n');
    if (folders.size() != 3) GTEST_SKIP() << "run by AKilledRunLeavesNothingNamingAMissingPageAndIsMadeAgainWhole";
    Shell::state().UserPath = folders[0];
    Shell::state().DataPath = folders[1];
    Shell::state().FilePath = folders[2];
    std::puts("begun");
    std::fflush(stdout);
    // Asked for, the last page is made slowly: the record's commit then waits
    // at its last step all the while, holding the diary.
    const Publish::MonthPageWriter slowLast = [this](const QString& path, const QString& month, int mode, bool list,
                                                     bool withPrivate) {
        writer()(path, month, mode, list, withPrivate);
        if (month == kKilledRun.last().year + "/0" + kKilledRun.last().month) QThread::sleep(5);
    };
    QElapsedTimer clock;
    clock.start();
    Publish::makeLogs(kKilledRun, qEnvironmentVariableIsSet("RARAV_TEST_LOG_SLOW") ? slowLast : writer());
    std::printf("made in %lld us\n", static_cast<long long>(clock.nsecsElapsed() / 1000));
    std::fflush(stdout);
}

// A run of months killed at a random moment (a real kill of the process
// making it), and once while its commit holds the diary: neither the pending list nor a LogDB row names a page that is
// not there, no part is lost, and the run made again afterwards lists each
// page once.
TEST_F(LogMakerTest, AKilledRunLeavesNothingNamingAMissingPageAndIsMadeAgainWhole) {
    const QString dataLog = dataPath() + "RaravLog/";
    const auto reset = [&] {
        QDir(dataLog).removeRecursively();
        QDir(sitePath() + "RaravLog").removeRecursively();
        QFile::remove(userPath() + "uploadlog.tmp");
        Database db(databasePath());
        db.exec("DELETE FROM LogDB");
        db.exec("DELETE FROM FileDB");
        for (const char* name : {"feb.gif", "march.gif", "april.gif"}) data.write(QStringLiteral("RaravParts/") + name, name);
        addPart("feb.gif", "2006/02/03", 1);
        addPart("march.gif", "2006/03/03", 1);
        addPart("april.gif", "2006/04/03", 1);
    };
    const auto check = [&](const char* when) {
        QStringList listed;
        for (const QString& line : Files::readText(userPath() + "uploadlog.tmp").split("\r\n", Qt::SkipEmptyParts)) {
            const QString path = line.section(',', 0, 0) + "/" + line.section(',', 1);
            EXPECT_TRUE(QFileInfo(path).isFile()) << when << " listed, missing: " << path.toStdString();
            EXPECT_FALSE(listed.contains(path)) << when << " listed twice: " << path.toStdString();
            listed << path;
        }
        for (const QVariantList& row : logRows())
            EXPECT_TRUE(QFileInfo(dataLog + row[1].toString()).isFile()) << when << " row, missing: " << row[1].toString().toStdString();
        for (const QVariantList& row : fileRows("FileName, Logged")) {
            const QString at = (row[1].toInt() ? dataLog + "RaravParts/" : dataPath() + "RaravParts/") + row[0].toString();
            EXPECT_TRUE(QFileInfo(at).isFile()) << when << " part lost: " << at.toStdString();
        }
    };
    // A reader kept out of the diary: the commit holds it.
    const auto diaryHeld = [&] {
        try {
            Database db(databasePath(), Database::Mode::ReadOnly);
            db.waitForLocks(0);
            db.scalar("SELECT count(*) FROM LogDB");
            return false;
        } catch (const RuntimeError&) {
            return true;
        }
    };
    // The child's output once it has ended, killed killAfterUs after it
    // began the run, or left to finish when that is negative; or, slowed at
    // its last page, killed while its commit waits at its last step.
    const auto inChild = [&](qint64 killAfterUs, bool atTheCommit = false) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("RARAV_TEST_LOG_FOLDERS", userPath() + '\n' + dataPath() + '\n' + sitePath());
        if (atTheCommit) env.insert("RARAV_TEST_LOG_SLOW", "1");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=LogMakerTest.RunInAChildProcess"});
        QByteArray out;
        while (!out.contains("begun") && child.waitForReadyRead(30000)) out += child.readAllStandardOutput();
        if (atTheCommit) {
            for (int i = 0; i < 400 && !diaryHeld(); ++i) QThread::msleep(10);
            EXPECT_TRUE(diaryHeld());
            QThread::msleep(200);
            child.kill();
        } else if (killAfterUs >= 0) {
            QThread::usleep(static_cast<unsigned long>(killAfterUs));
            child.kill();
        }
        EXPECT_TRUE(child.waitForFinished(60000));
        return out + child.readAllStandardOutput();
    };
    reset();
    const QByteArray whole = inChild(-1);
    const qsizetype at = whole.indexOf("made in ");
    ASSERT_GE(at, 0) << whole.toStdString();
    check("made whole");
    EXPECT_EQ(logRows().size(), 3);
    const qint64 spanUs = qMax<qint64>(1000, whole.mid(at + 8).split(' ').first().toLongLong());
    for (int round = 0; round < 6; ++round) {
        reset();
        const qint64 delayUs = QRandomGenerator::global()->bounded(spanUs);
        SCOPED_TRACE(delayUs);
        inChild(delayUs);
        check("killed");
        Publish::makeLogs(kKilledRun, writer());
        check("made again");
        EXPECT_EQ(logRows().size(), 3);
        EXPECT_EQ(fileRows("Logged"), (QList<QVariantList>{{1}, {1}, {1}}));
        EXPECT_EQ(Files::readText(userPath() + "uploadlog.tmp").count("\r\n"), 6);
    }
    // Killed at the commit's last step, its journal left behind: the next
    // reader, which may not write, finds the change not made, and the run
    // made again is whole.
    reset();
    inChild(-1, true);
    EXPECT_TRUE(QFile::exists(databasePath() + "-journal"));
    check("killed at the commit");
    EXPECT_TRUE(logRows().isEmpty());
    EXPECT_FALSE(QFile::exists(userPath() + "uploadlog.tmp"));
    Publish::makeLogs(kKilledRun, writer());
    check("made again after the commit");
    EXPECT_EQ(fileRows("Logged"), (QList<QVariantList>{{1}, {1}, {1}}));
    EXPECT_EQ(Files::readText(userPath() + "uploadlog.tmp").count("\r\n"), 6);
}

// A run making again months the log folders hold pages of, killed at random
// moments: every page is there afterwards, its earlier or its new version,
// nothing names a missing one, and no page kept aside stays after the next
// run, is listed, or piles up.
TEST_F(LogMakerTest, AKilledRunMakingMonthsAgainLeavesEveryPage) {
    const QStringList folders{dataPath() + "RaravLog/", sitePath() + "RaravLog/"};
    const QStringList pages{"200602.htm", "200602_01.htm", "200603.htm", "200603_01.htm", "200604.htm", "200604_01.htm"};
    const auto kept = [&] {
        QStringList names;
        for (const QString& folder : folders)
            names += QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).filter("~kept~");
        return names;
    };
    Publish::makeLogs(kKilledRun, writer());
    for (int round = 0; round < 8; ++round) {
        const qint64 delayUs = QRandomGenerator::global()->bounded(40000);
        SCOPED_TRACE(delayUs);
        for (const QString& folder : folders)
            for (const QString& page : pages) Files::writeText(folder + page, "earlier", true);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("RARAV_TEST_LOG_FOLDERS", userPath() + '\n' + dataPath() + '\n' + sitePath());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=LogMakerTest.RunInAChildProcess"});
        QByteArray out;
        while (!out.contains("begun") && child.waitForReadyRead(30000)) out += child.readAllStandardOutput();
        QThread::usleep(static_cast<unsigned long>(delayUs));
        child.kill();
        EXPECT_TRUE(child.waitForFinished(60000));
        for (const QString& folder : folders)
            for (const QString& page : pages) {
                const QString text = Files::readText(folder + page);
                EXPECT_TRUE(text == "earlier" || text.startsWith("<p>")) << (folder + page).toStdString() << " " << text.toStdString();
            }
        for (const QString& line : Files::readText(userPath() + "uploadlog.tmp").split("\r\n", Qt::SkipEmptyParts)) {
            EXPECT_FALSE(line.contains("~kept~")) << line.toStdString();
            EXPECT_TRUE(QFileInfo(line.section(',', 0, 0) + "/" + line.section(',', 1)).isFile()) << line.toStdString();
        }
        EXPECT_LE(kept().size(), 2 * pages.size());
        Publish::makeLogs({{"2006", "1"}}, writer());
        EXPECT_EQ(kept(), QStringList());
    }
}
