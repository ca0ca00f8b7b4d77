/*
 * Prepares each publishing test: an emptied FileDB, the RaravParts and RaravLog folders under the
 * data folder, and the shell's shared state pointing at the fixture's temporary folders. SetUp
 * sends the main window's status texts into statuses, and TearDown puts the default hooks back.
 * Helpers add and read FileDB rows, write pages and upload-list files, and build upload services
 * that record status texts and busy-pointer changes.
 */
#include "tests/publish/publish_fixture.h"

#include "platform/files.h"
#include "core/shared_state.h"

#include <QDir>

void PublishFixture::SetUp() {
    makeDatabase(databasePath());
    Database db(databasePath());
    // Emptied so each test starts with no FileDB rows, whatever the database already held.
    db.exec(QStringLiteral("DELETE FROM FileDB"));
    // The name is appended with no separator, so this relies on dataPath() ending in '/'.
    QDir().mkpath(dataPath() + QStringLiteral("RaravParts"));
    QDir().mkpath(dataPath() + QStringLiteral("RaravLog"));
    Shell::SharedState& s = Shell::state();
    s.UserPath = userPath();
    s.DataPath = dataPath();
    s.FilePath = sitePath();
    s.FileName = QStringLiteral("index.htm");
    s.RaravIniFile = iniFile();
    s.EnterDay = QStringLiteral("2006/05/10");
    // The hook captures this fixture, which is why TearDown must replace it before the fixture is
    // destroyed.
    Shell::hooks().setStatusText = [this](const QString& t) { statuses << t; };
}

void PublishFixture::TearDown() { Shell::hooks() = Shell::MainWindowHooks(); }

qint64 PublishFixture::addPart(const QString& name, const QString& day, int number, bool uploaded, bool logged) {
    Database db(databasePath());
    // The flags are stored as the integers 1 and 0.
    db.exec(QStringLiteral("INSERT INTO FileDB (FileName, Day, Number, Uploaded, Logged) VALUES (?, ?, ?, ?, ?)"),
            {name, day, number, uploaded ? 1 : 0, logged ? 1 : 0});
    return db.lastInsertId();
}

void PublishFixture::fileDbAllowingNullFlags() {
    Database db(databasePath());
    // Recreated without NOT NULL or defaults, so a row inserted without its flags reads them back
    // as Null.
    db.exec(QStringLiteral("DROP TABLE FileDB"));
    db.exec(QStringLiteral("CREATE TABLE FileDB (FileID INTEGER PRIMARY KEY AUTOINCREMENT, FileName TEXT, Day TEXT, "
                           "Number INTEGER, Uploaded INTEGER, Logged INTEGER)"));
}

QList<QVariantList> PublishFixture::fileRows(const QString& columns) {
    Database db(databasePath());
    // Ordering by FileID returns the rows in the order they were inserted.
    return db.query(QStringLiteral("SELECT %1 FROM FileDB ORDER BY FileID").arg(columns)).rows;
}

QString PublishFixture::page(const QString& folder, const QString& name, const QString& body) {
    QDir().mkpath(folder);
    Files::writeText(folder + name, body, true);
    return listLine(folder, name);
}

QString PublishFixture::listLine(const QString& folder, const QString& name) {
    QString f = folder;
    // A trailing slash is dropped: for "/t/site/" and "a.htm" the line is "/t/site,a.htm".
    if (f.endsWith(QLatin1Char('/'))) f.chop(1);
    return f + QLatin1Char(',') + name;
}

void PublishFixture::writeList(const QString& name, const QStringList& lines) {
    // Every line, the last included, ends in CRLF; an empty list writes just "\r\n".
    Files::writeText(userPath() + name, lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

Publish::UploadServices PublishFixture::services() {
    Publish::UploadServices s;
    s.setStatusText = [this](const QString& t) { statuses << t; };
    s.setBusyPointer = [this](bool on) { pointers << on; };
    return s;
}
