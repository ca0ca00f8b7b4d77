#include "core/database_upgrade.h"
#include "core/table_copy.h"

#include "platform/codepage.h"
#include "platform/database.h"
#include "platform/dates.h"
#include "platform/files.h"
#include "platform/search_index.h"
#include "core/database_file.h"
#include "core/db_version.h"
#include "core/file_messages.h"
#include "core/own_schema.h"
#include "core/rebuild_check.h"
#include "core/shared_state.h"

#include <QDebug>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <fcntl.h>
#include <functional>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace DatabaseUpgrade {

namespace {

bool running = false;

void removeDatabaseFile(const QString& path) {
    QFile::remove(path);
    // A name still a link (in a folder that cannot be written) leads to
    // someone else's file, whose journal and logs are none of the rebuild's.
    if (QFileInfo(path).isSymLink()) return;
    DatabaseFile::removeLeftLogs(path);
    // A transaction over the file and one attached to it leaves a journal
    // of its own, named after the file and a random part.
    const QFileInfo info(path);
    QDir folder = info.absoluteDir();
    for (const QString& name :
         folder.entryList({info.fileName() + QStringLiteral("-mj*")}, QDir::Files | QDir::Hidden | QDir::System))
        folder.remove(name);
}

// The rename is only durable once the folder's entry is on disk.
void syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Rows an older layout held without a number (a plug-in or the sqlite3 shell
// left it Null), which the new table cannot hold: each is added under 0 and
// numbered after its day's others once every row is there, so that it takes
// no number a row copied after it holds.
struct Unnumbered {
    bool pending = false;  // the row being added is one
    QList<qint64> rows;    // their row ids in the new table, in the old order
};

void numberAfterTheirDays(Database& newDb, const QList<qint64>& rows) {
    for (const qint64 row : rows)
        newDb.exec(QStringLiteral("UPDATE Contents SET Number = (SELECT COALESCE(MAX(Number), 0) + 1 FROM Contents "
                                  "WHERE Day = (SELECT Day FROM Contents WHERE rowid = ?) AND typeof(Number) = 'integer') "
                                  "WHERE rowid = ?"),
                   {row, row});
}

TableCopy contentsCopy(int v, QHash<QByteArray, int>& numbersOfDay, Unnumbered& unnumbered) {
    TableCopy c;
    c.table = QStringLiteral("Contents");
    c.startLine = QStringLiteral("日記の内容のコピーを開始。");
    c.endLine = QStringLiteral("日記の内容のコピーを終了。");
    c.sourceColumns = {QStringLiteral("Day"), QStringLiteral("Title"), QStringLiteral("Contents")};
    if (v >= 110) c.sourceColumns << QStringLiteral("Weather") << QStringLiteral("Genre");
    if (v >= 150) c.sourceColumns << QStringLiteral("Number") << QStringLiteral("PublishTime");
    if (v >= 200)
        c.sourceColumns << QStringLiteral("Private") << QStringLiteral("TrackBack") << QStringLiteral("Extend")
                        << QStringLiteral("Excerpt");
    if (v >= 210) c.sourceColumns << QStringLiteral("ImportMark");
    // The pages publish a row only where its flag equals 0 in SQL's own
    // comparison; Null, words and -1 were never published and stay private.
    if (v >= 200) c.sourceExpressions << QStringLiteral("[Private] = 0");
    const qsizetype published = c.sourceColumns.size();
    c.targetColumns = {QStringLiteral("Day"),       QStringLiteral("Title"),       QStringLiteral("Contents"),
                       QStringLiteral("Weather"),   QStringLiteral("Genre"),       QStringLiteral("Number"),
                       QStringLiteral("PublishTime"), QStringLiteral("Private"),   QStringLiteral("TrackBack"),
                       QStringLiteral("Extend"),    QStringLiteral("Excerpt"),     QStringLiteral("ImportMark")};
    c.map = [v, published, &numbersOfDay, &unnumbered](const OldRow& row, QVariantList& out, TextBytes& texts) {
        int i = 0;
        const QString day = normalizedDay(row[i++].toString());
        // A day that is no date stays as it stands, in the bytes another
        // program stored it in when they are no UTF-8.
        QByteArray dayBytes = row.bytesOf(0);
        if (day != row[0].toString()) dayBytes.clear();
        out << day << row[i] << row[i + 1];
        // Read from a BLOB, the day is no value of the row as read.
        if (!dayBytes.isNull()) texts.append({0, dayBytes});
        i += 2;
        if (v >= 110) {
            out << row[i] << row[i + 1];
            i += 2;
        } else {
            out << QStringLiteral("-") << QStringLiteral("一般");
        }
        if (v >= 150) {
            unnumbered.pending = row[i].isNull();
            out << (unnumbered.pending ? QVariant(0) : row[i]) << row[i + 1];
            i += 2;
        } else {
            // Older layouts had no entry number; several rows of one day
            // become its entries 1, 2, ... in table order. The time is made
            // of the day as it is kept, its bytes too.
            const QString time = QStringLiteral(" 00:00:00");
            out << ++numbersOfDay[dayBytes.isNull() ? day.toUtf8() : dayBytes] << day + time;
            if (!dayBytes.isNull()) texts.append({out.size() - 1, dayBytes + time.toLatin1()});
        }
        if (v >= 200) {
            out << yesUnlessZero(row[published]) << row[i + 1] << row[i + 2] << row[i + 3];
            i += 4;
        } else {
            out << 0 << QString() << QString() << QString();
        }
        out << (v >= 210 ? row[i] : QVariant(QString()));
        return true;
    };
    return c;
}

// The template ships rows for the site-wide parts files; an old row naming
// the same file takes over that row instead of registering the file twice.
TableCopy fileDbCopy(int v, Database& newDb, QHash<QString, qint64>& templateRows) {
    const Recordset rs = newDb.query(QStringLiteral("SELECT FileID, FileName, Day FROM FileDB ORDER BY FileID"));
    for (qsizetype i = 0; i < rs.size(); ++i)
        templateRows.insert(rs.text(i, QStringLiteral("Day")) + QLatin1Char('|') + rs.text(i, QStringLiteral("FileName")),
                            rs.value(i, QStringLiteral("FileID")).toLongLong());
    TableCopy c;
    c.table = QStringLiteral("FileDB");
    c.startLine = QStringLiteral("ファイル登録データベースのコピーを開始。");
    c.endLine = QStringLiteral("ファイル登録データベースのコピーを終了。");
    c.sourceColumns = {QStringLiteral("FileName"), QStringLiteral("Day"), QStringLiteral("Uploaded"),
                       QStringLiteral("Logged")};
    if (v >= 150) c.sourceColumns << QStringLiteral("Number");
    // The upload sends, and the log pages take, only files whose flag
    // equals 0 in SQL's own comparison.
    c.sourceExpressions << QStringLiteral("[Uploaded] = 0") << QStringLiteral("[Logged] = 0");
    const qsizetype flags = c.sourceColumns.size();
    c.targetColumns = {QStringLiteral("FileName"), QStringLiteral("Day"), QStringLiteral("Number"),
                       QStringLiteral("Uploaded"), QStringLiteral("Logged")};
    c.map = [v, flags, &newDb, &templateRows](const OldRow& row, QVariantList& out, TextBytes&) {
        const QString oldDay = row[1].toString();
        const bool all = oldDay == QStringLiteral("ALL");
        const QString day = all ? oldDay : normalizedDay(oldDay);
        const QVariant number = v >= 150 ? row[4] : QVariant(all ? 0 : 1);
        const int uploaded = yesUnlessZero(row[flags]);
        const int logged = yesUnlessZero(row[flags + 1]);
        const auto found = templateRows.find(day + QLatin1Char('|') + row[0].toString());
        if (found != templateRows.end()) {
            newDb.exec(QStringLiteral("UPDATE FileDB SET Number = ?, Uploaded = ?, Logged = ? WHERE FileID = ?"),
                       {number, uploaded, logged, found.value()});
            templateRows.erase(found);
            return false;
        }
        out << row[0] << day << number << uploaded << logged;
        return true;
    };
    return c;
}

TableCopy logDbCopy() {
    TableCopy c;
    c.table = QStringLiteral("LogDB");
    c.startLine = QStringLiteral("ログ登録データベースのコピーを開始。");
    c.endLine = QStringLiteral("ログ登録データベースのコピーを終了。");
    c.sourceColumns = {QStringLiteral("LogMonth"), QStringLiteral("LogFileName")};
    c.targetColumns = c.sourceColumns;
    c.map = [](const OldRow& row, QVariantList& out, TextBytes&) {
        out = row.values;
        return true;
    };
    return c;
}

TableCopy memoCopy(int v) {
    TableCopy c;
    c.table = QStringLiteral("Memo");
    c.startLine = QStringLiteral("Quillbyメモデータのコピーを開始。");
    c.endLine = QStringLiteral("Quillbyメモデータのコピーを終了。");
    c.sourceColumns = {QStringLiteral("PublishTime"), QStringLiteral("Title"), QStringLiteral("Memo")};
    if (v >= 230) c.sourceColumns << QStringLiteral("No") << QStringLiteral("Category") << QStringLiteral("IsPass");
    c.targetColumns = c.sourceColumns;
    c.map = [](const OldRow& row, QVariantList& out, TextBytes&) {
        out = row.values;
        return true;
    };
    return c;
}

void writeTextBlocks(Database& oldDb, const QString& dataPath, UpgradeProgress& progress) {
    progress.log(QStringLiteral("オプションの書き出し開始。"));
    progress.setMaximum(4);
    const QStringList columns = {QStringLiteral("Header"), QStringLiteral("Footer"), QStringLiteral("Header_Log"),
                                 QStringLiteral("Footer_Log")};
    const QStringList files = {QStringLiteral("default_up.htm"), QStringLiteral("default_down.htm"),
                               QStringLiteral("default_up_log.htm"), QStringLiteral("default_down_log.htm")};
    // Each text with its bytes, for one a plug-in stored in bytes that are
    // no UTF-8.
    QString withBytes = columnList(columns);
    for (const QString& column : columns) withBytes += QStringLiteral(", CAST(%1 AS BLOB)").arg(quoted(column));
    Recordset rs;
    bool utf8File = false;
    try {
        rs = oldDb.query(QStringLiteral("SELECT %1 FROM [Option] LIMIT 1").arg(withBytes));
        utf8File = storesUtf8(oldDb);
    } catch (const RuntimeError& e) {
        failWith(QStringLiteral("オプションを読めません。"), e);
    }
    if (rs.isEmpty()) failWith(QStringLiteral("オプションのデータがありません。"));
    const QString folder = dataPath + QStringLiteral("Customize/");
    Files::makeFolder(folder);
    for (int i = 0; i < columns.size(); ++i) {
        const QString path = folder + files[i];
        const QString text = rs.rows[0][i].toString();
        const QByteArray bytes = rs.rows[0][columns.size() + i].toByteArray();
        bool written = false;
        if (utf8File && text.contains(QChar::ReplacementCharacter) && bytes != text.toUtf8()) {
            // Read through UTF-8 such a text is replacement characters: the
            // block holds the characters the old program and its plug-ins
            // wrote in CP932, or else the bytes as they stand.
            bool valid = false;
            const QString decoded = Codepage::unmarkedText(bytes, &valid);
            written = valid ? Files::writeText(path, decoded + QStringLiteral("\r\n"), true)
                            : Files::writeAtomic(path, bytes + "\r\n");
        } else {
            written = Files::writeText(path, text + QStringLiteral("\r\n"), true);
        }
        if (!written)
            failWith(FileMessages::withLastWriteReason(QStringLiteral("ファイルに書き込めません: ") + path, path));
        progress.setValue(i + 1);
        yield();
    }
    progress.log(QStringLiteral("オプションの書き出しを終了。"));
}

void copyDatabaseInformation(Database& oldDb, Database& newDb, UpgradeProgress& progress) {
    progress.log(QStringLiteral("Database Informationのコピーを開始。"));
    progress.setMaximum(1);
    try {
        // Another client may have deleted the row, or the table: its values
        // are gone then, and the template's row stays as it is.
        const Recordset rs =
            oldDb.tableExists(QStringLiteral("DBInfo"))
                ? oldDb.query(QStringLiteral("SELECT IsMemoPass, IsPass FROM DBInfo ORDER BY rowid LIMIT 1"))
                : Recordset();
        if (!rs.isEmpty())
            newDb.exec(QStringLiteral("UPDATE DBInfo SET IsMemoPass = ?, IsPass = ? "
                                      "WHERE rowid = (SELECT min(rowid) FROM DBInfo)"),
                       {rs.rows[0][0], rs.rows[0][1]});
    } catch (const RuntimeError& e) {
        failWith(QStringLiteral("Database Informationのコピー中に失敗しました。"), e);
    }
    progress.setValue(1);
    progress.log(QStringLiteral("Database Informationのコピーを終了。"));
}

void fillNewDatabase(int v, const QString& oldPath, const QString& newPath, const QString& dataPath,
                     UpgradeProgress& progress) {
    Database oldDb(oldPath, Database::Mode::ReadOnly);
    Database newDb(newPath);
    // The index is made for all the copied rows at once, with no trigger
    // noting each row on the way: a thread of its own indexes the rows as
    // they are copied.
    try {
        SearchIndex::drop(newDb);
    } catch (const RuntimeError& e) {
        failWith(QStringLiteral("検索用の索引を作成できません。"), e);
    }
    SearchIndex::ConcurrentBuild index(yield);
    QHash<QByteArray, int> numbersOfDay;
    Unnumbered unnumbered;
    TableCopy contents = contentsCopy(v, numbersOfDay, unnumbered);
    contents.added = [&index, &unnumbered](qint64 row, const QVariantList& values) {
        if (std::exchange(unnumbered.pending, false)) unnumbered.rows << row;
        index.add(row, values[1], values[2]);
    };
    contents.finish = [&newDb, &unnumbered] { numberAfterTheirDays(newDb, unnumbered.rows); };
    copyTable(oldDb, newDb, contents, progress);
    QHash<QString, qint64> templateRows;
    copyTable(oldDb, newDb, fileDbCopy(v, newDb, templateRows), progress);
    if (v >= 100)
        copyTable(oldDb, newDb, logDbCopy(), progress);
    else
        progress.log(QStringLiteral("ログ登録データベースのコピーはスキップ。"));
    if (v >= 220) copyTable(oldDb, newDb, memoCopy(v), progress);
    if (v <= 100) writeTextBlocks(oldDb, dataPath, progress);
    if (v >= 220) copyDatabaseInformation(oldDb, newDb, progress);
    try {
        index.install(newDb);
    } catch (const RuntimeError& e) {
        failWith(QStringLiteral("検索用の索引を作成できません。"), e);
    }
    // Made last, so that no trigger of the user's fires on the copied rows.
    try {
        for (const QString& line : OwnSchema::carry(oldDb, newDb)) progress.log(line);
    } catch (const RuntimeError& e) {
        failWith(QStringLiteral("ビューとトリガーを引き継げません。"), e);
    }
}

void removeWorkingCopies(const QString& userPath) {
    removeDatabaseFile(userPath + kOldFile);
    removeDatabaseFile(userPath + kNewFile);
    // A rebuild killed while it copied a diary left the copy beside its
    // target, as large as the diary.
    for (const QString& name : {kOldFile, kNewFile, kDatabaseFile}) Files::removeLeftoverTemporariesOf(userPath + name);
}

}  // namespace

UpgradeFolders UpgradeFolders::fromState() {
    const Shell::SharedState& s = Shell::state();
    return {s.UserPath, s.MyPath, s.DataPath};
}

bool isUpgrading() { return running; }

void removeLeftovers(const QString& userPath) {
    if (!running) removeWorkingCopies(userPath);
}

QString normalizedDay(const QString& day) {
    if (const auto d = Dates::parseDay(day)) return Dates::dayText(*d);
    // A day stored with a time of day ("2004/1/5 0:00:00").
    const QString first = day.trimmed().section(QLatin1Char(' '), 0, 0);
    if (first != day) {
        if (const auto d = Dates::parseDay(first)) return Dates::dayText(*d);
    }
    return day;
}

void BackupDatabase(const QString& userPath) {
    const QString database = userPath + kDatabaseFile;
    const QString backup = userPath + kBackupFile;
    if (!Files::exists(database)) failWith(QStringLiteral("rarav.mdbが見つかりません: ") + database);
    // A backup written through a link to the diary or its log would put the
    // copy in the diary's place, under the connections of other clients
    // whose later commits then go to the file it replaced, and leave no
    // backup at all.
    if (DatabaseFile::leadsToDatabaseOrLog(backup, database))
        failWith(QStringLiteral("diarymdb.bakがrarav.mdbまたはそのログを指しているため、バックアップを作成できません: ") +
                 backup);
    // A diary in write-ahead-log mode is copied through SQLite, whose reads
    // take the log's commits with the file's pages: folded first, the log
    // would only keep the backup waiting for every read another client holds.
    if (!DatabaseFile::keepsLog(database)) DatabaseFile::settle(database);
    // The backup is the one good copy left when rarav.mdb is damaged; a file
    // that is not a whole database never replaces it. One another program
    // holds is not damaged, and is told as held; nor is one SQLite may not
    // read here.
    QString damage;
    try {
        damage = Shell::databaseDamage(database);
    } catch (const RuntimeError& e) {
        // Said in full in the program's words; SQLite's go to the log.
        qWarning().noquote() << e.description;
        if (e.number == ErrorNumber::DatabaseReadOnly)
            failWith(QStringLiteral("rarav.mdbまたはそのフォルダーに書き込めないため、rarav.mdbを読めません。"
                                    "diarymdb.bakは置き換えません。"));
        failWith(QStringLiteral("他のプログラムがrarav.mdbを使っているため、バックアップを作成できません。\r\n"
                                "他のプログラムを終了してから、もう一度実行してください。"));
    }
    if (!damage.isEmpty()) {
        // What SQLite found wrong, in its English, is for the log.
        qWarning().noquote() << "rarav.mdb damaged:" << damage;
        failWith(QStringLiteral("rarav.mdbが壊れているため、diarymdb.bakを置き換えません。"));
    }
    // A backup killed half-way left its copy beside the backup.
    Files::removeLeftoverTemporariesOf(backup);
    // Another client committing while the file is copied would leave the
    // copy pages from before and after its commit: a read held over the copy
    // keeps every commit waiting until the copy is made. With a write-ahead
    // log it keeps none waiting, and the file alone lacks the commits still
    // in the log, while a checkpoint writes pages into it under a copy:
    // there the copy is SQLite's, of the pages the held read sees. The mode
    // stands while the read is held.
    Database held(database, Database::Mode::ReadOnly);
    ReadSnapshot reading(held);
    held.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    // The mode is asked of the held connection: a handle of this process
    // opened on the file and closed again would let go of the read.
    const bool copied = held.keepsWriteAheadLog() ? held.writeCopy(backup) : Files::copyFile(database, backup);
    if (!copied) failWith(QStringLiteral("バックアップファイルを作成できません: ") + backup);
    // A journal or log another program left beside the old backup would be
    // played into the new one by whatever opens it next. Removed only now,
    // so that a backup that could not be replaced keeps its own.
    if (!DatabaseFile::removeLeftLogs(backup))
        failWith(QStringLiteral("diarymdb.bakの横に残ったログを削除できません: ") + backup);
    // The copy holds the whole diary: it is kept from the same accounts as
    // the database, whatever permissions an earlier backup or the default gave.
    if (!DatabaseFile::takePermissions(database, backup))
        failWith(QStringLiteral("バックアップファイルの権限を設定できません: ") + backup);
}

void UpgradeDatabase(int version, UpgradeProgress& progress) {
    UpgradeDatabase(version, progress, UpgradeFolders::fromState());
}

void UpgradeDatabase(int version, UpgradeProgress& progress, const UpgradeFolders& folders) {
    if (running) failWith(QStringLiteral("データベースの更新はすでに実行中です。"));
    // Read as the newest layout known, a newer file would lose what it added.
    if (const QString refusal = Shell::newerLayoutRefusal(version); !refusal.isEmpty()) failWith(refusal);
    const QString database = folders.userPath + kDatabaseFile;
    // Read as an older layout than its tables and columns show, the file
    // would lose what the older one lacks.
    // A file that cannot be read is left for the copy to report.
    QString refusal;
    try {
        if (Files::exists(database)) refusal = Shell::layoutRefusal(database, version);
    } catch (const RuntimeError&) {
    }
    if (!refusal.isEmpty()) failWith(refusal);
    running = true;
    const QString oldPath = folders.userPath + kOldFile;
    const QString newPath = folders.userPath + kNewFile;
    struct Cleanup {
        QString oldPath, newPath;
        ~Cleanup() {
            removeDatabaseFile(oldPath);
            removeDatabaseFile(newPath);
            running = false;
        }
    } cleanup{oldPath, newPath};

    progress.log(QStringLiteral("テンポラリファイル作成中。"));
    removeWorkingCopies(folders.userPath);
    // A working copy's name that could not be removed (a link left in a
    // folder that cannot be written) would have the copy written where it
    // leads.
    for (const QString& copy : {oldPath, newPath})
        if (QFileInfo(copy).exists() || QFileInfo(copy).isSymLink())
            failWith(QStringLiteral("作業用のファイルを削除できません: ") + copy);
    if (!Files::exists(database)) failWith(QStringLiteral("rarav.mdbが見つかりません: ") + database);
    DatabaseFile::ChangeWatch watch(database);
    // old.mdb and new.mdb are working copies: new.mdb reaches the disk with
    // its first commit, before it replaces rarav.mdb. Each holds the diary.
    for (const QString& copy : {oldPath, newPath})
        if (!DatabaseFile::makeEmptyKeptLike(copy, database))
            failWith(QStringLiteral("作業用のファイルを作成できません: ") + copy);
    if (!watch.copyTo(oldPath))
        failWith(QStringLiteral("old.mdbを作成できません: ") + oldPath);
    const QString templatePath = folders.myPath + kTemplateFile;
    if (!Files::exists(templatePath))
        failWith(QStringLiteral("default.mdbからnew.mdbを作成できません: ") + templatePath +
                 QStringLiteral("\r\n(ファイルが見つかりません。)"));
    if (!Files::copyFile(templatePath, newPath, Files::Sync::None))
        failWith(FileMessages::withLastWriteReason(
            QStringLiteral("default.mdbからnew.mdbを作成できません: ") + templatePath, newPath));
    progress.log(QStringLiteral("テンポラリファイル作成完了。"));

    fillNewDatabase(version, oldPath, newPath, folders.dataPath, progress);
    // The copy is trusted with the diary only once it holds every row and
    // every value the old file held.
    if (const QString lost = RebuildCheck::lostData(oldPath, newPath); !lost.isEmpty())
        failWith(QStringLiteral("作り直したデータベースに元のデータの一部が入っていないため、rarav.mdbを置き換えません。\r\n") +
                 lost);
    // From here until the rename no other client can commit into the file
    // about to be replaced.
    watch.holdUnchanged();

    progress.log(QStringLiteral("データベースの更新終了。"));
    progress.log(QStringLiteral("復元中。"));
    // One rename: rarav.mdb is either the old file or the complete new one.
    // A rarav.mdb that is a symbolic link stays one: the file it points to is
    // replaced, by a copy renamed beside it (it may lie on another disk).
    DatabaseFile::removeLeftLogs(database);
    const QFileInfo databaseInfo(database);
    if (databaseInfo.isSymLink()) {
        if (!Files::copyFile(newPath, database))
            failWith(QStringLiteral("new.mdbをrarav.mdbに置き換えられません: ") + FileMessages::lastWriteReason(database));
        syncFolder(QFileInfo(databaseInfo.canonicalFilePath()).absolutePath());
    } else {
        // The new file was made with the default permissions; a diary kept
        // from the machine's other accounts stays so.
        if (!DatabaseFile::takePermissions(database, newPath))
            failWith(QStringLiteral("new.mdbをrarav.mdbに置き換えられません: ") +
                     FileMessages::reasonText(errno, newPath));
        if (::rename(QFile::encodeName(newPath).constData(), QFile::encodeName(database).constData()) != 0)
            failWith(QStringLiteral("new.mdbをrarav.mdbに置き換えられません: ") +
                     FileMessages::reasonText(errno, database));
        syncFolder(folders.userPath);
    }
    progress.log(QStringLiteral("復元完了。"));

    progress.log(QStringLiteral("テンポラリファイルの削除中。"));
    removeDatabaseFile(oldPath);
    removeDatabaseFile(newPath);
    progress.log(QStringLiteral("テンポラリファイルの削除完了。"));
}

}  // namespace DatabaseUpgrade
