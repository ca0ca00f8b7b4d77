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
