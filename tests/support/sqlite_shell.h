#pragma once
// The sqlite3 shell as another client of the diary: it runs sql on file with
// nothing of this program registered, and its output comes back trimmed. A
// statement that fails fails the test that ran it.
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

inline QString sqliteShell(const QString& file, const QString& sql) {
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), file, sql});
    EXPECT_TRUE(shell.waitForFinished(30000));
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    return QString::fromUtf8(shell.readAllStandardOutput()).trimmed();
}

// The sqlite3 shell holding a write lock on file, as another program may
// while the user publishes: taken when the constructor returns, let go after
// ms milliseconds, or on release() when ms is negative (or when the object
// goes, at the latest). "BEGIN EXCLUSIVE" keeps readers out as well.
class SqliteShellLock {
public:
    SqliteShellLock(const QString& file, int ms, const char* begin = "BEGIN IMMEDIATE") {
        shell_.start(QStringLiteral("sqlite3"), {file});
        EXPECT_TRUE(shell_.waitForStarted(10000));
        shell_.write(QByteArray(begin) + ";\n.print held\n");
        if (ms >= 0) {
            shell_.write(QStringLiteral(".shell sleep %1\n").arg(ms / 1000.0).toUtf8());
            release();
        }
        QByteArray out;
        while (!out.contains("held") && shell_.waitForReadyRead(10000)) out += shell_.readAllStandardOutput();
        EXPECT_TRUE(out.contains("held")) << shell_.readAllStandardError().toStdString();
    }
    ~SqliteShellLock() {
        release();
        EXPECT_TRUE(shell_.waitForFinished(60000));
    }
    SqliteShellLock(const SqliteShellLock&) = delete;
    SqliteShellLock& operator=(const SqliteShellLock&) = delete;

    void release() {
        if (released_) return;
        released_ = true;
        shell_.write("COMMIT;\n.quit\n");
        shell_.closeWriteChannel();
    }

private:
    QProcess shell_;
    bool released_ = false;
};
