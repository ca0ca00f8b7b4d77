#include "publish/log_maker.h"

#include "platform/background.h"
#include "platform/database.h"
#include "platform/files.h"
#include "platform/leftover_temporaries.h"
#include "platform/profile_cache.h"
#include "platform/prompts.h"
#include "platform/runtime_error.h"
#include "platform/unchanged_files.h"
#include "publish/diary_lock.h"
#include "publish/log_folders_before.h"
#include "publish/parts_registry.h"
#include "publish/site_save.h"
#include "publish/upload_list_reader.h"
#include "core/file_messages.h"
#include "core/diary_messages.h"
#include "core/file_names.h"
#include "core/ini_file.h"
#include "core/shared_state.h"
#include "core/year_text.h"
#include "site/month_entries.h"
#include "site/month_page.h"
#include "site/page_text.h"
#include "site/upload_list.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace Publish {

namespace {

// Without a sync of its own: the copies that must last wait for the disk
// together (syncCopies), and a page's copy for the site is made again from
// the page.
void copyReplacing(const QString& from, const QString& to) {
    if (!Files::copyFile(from, to, Files::Sync::None))
        throw RuntimeError(ErrorNumber::PermissionDenied, QStringLiteral("ファイルをコピーできません。\r\n") + to +
                                                              QStringLiteral("\r\n") + FileMessages::lastWriteReason(to));
}

// A parts file's copy: one a killed run was making left its temporary beside
// the copy's place, or beside the file a link there leads to, in a folder no
// clearing of pages looks at; it goes before the copy is made again.
void copyPartReplacing(const QString& from, const QString& to) {
    Files::removeLeftoverTemporariesOf(to);
    copyReplacing(from, to);
}

// Copies made without a sync of their own, on the disk together: a first
// log run copies every shared picture into both log folders.
void syncCopies(const QStringList& copies) {
    // Named by the copy that failed, not the first of the list.
    if (QString failed; !Files::syncFiles(copies, &failed)) {
        if (failed.isEmpty()) failed = copies.value(0);
        throw RuntimeError(ErrorNumber::PermissionDenied,
                           FileMessages::withLastWriteReason(QStringLiteral("ファイルをコピーできません。\r\n") + failed, failed));
    }
}

void makeFolder(const QString& path) {
    if (!Files::makeFolder(path))
        throw RuntimeError(ErrorNumber::PathNotFound,
                           FileMessages::withLastWriteReason(QStringLiteral("フォルダを作成できません。\r\n") + path, path));
}

// True unless exactly one not-logged row names the file; the count includes
// the row being logged.
bool usedElsewhere(Database& db, const QString& FileName) {
    const int count =
        db.scalar(QStringLiteral("SELECT Count(FileID) FROM FileDB WHERE FileName = ? AND Logged = 0"), {FileName}).toInt();
    return count != 1;
}

struct Part {
    QVariant id;
    QString name;
};

// One month of a run: its names and the parts it moves.
struct RunMonth {
    LogMade made;
    QList<Part> toMove;
};

// The run's records in LogDB and the rows of its moved parts, in one commit
// made on a thread of its own while the pages reach the disk. The list of
// pending pages is written at the commit's last step, once the change is on
// the disk and only that step remains: the list and the rows name the pages
// together or not at all, and neither names a page not yet on the disk. The
// rows before the files: should the commit fail, every file is still where
// its row says it is. The pages are made before: until it is done the
// database is the commit's.
class RunRecord {
public:
    RunRecord(QString databasePath, QString listPath)
        : databasePath_(std::move(databasePath)), listPath_(std::move(listPath)) {}
    // A step that fails undoes the commit waiting for it.
    ~RunRecord() {
        readsDone_.withdraw();
        listed_.withdraw();
    }

    // Begins with the months and the parts that are there to be moved from
    // parts to the log folders: the data folder's copy is the program's and
    // follows the registered file; the site folder's is the user's once
    // there.
    void begin(const QList<RunMonth>& months, const QString& from, const QString& siteTo, const QString& dataTo) {
        work_.emplace([this, months, from, siteTo, dataTo] { return record(months, from, siteTo, dataTo); });
    }
    bool begun() const { return work_.has_value(); }
    // The run reads the diary no more: the commit, which holds it until it
    // ends, may begin.
    void readsDone() { readsDone_.give(true); }
    // The pages are on the disk: the list's change, written with the commit.
    void listed(const UploadList::Appending& change) { listed_.give(change); }
    // Waits for the commit; the names of the parts whose rows now say they
    // were moved. Throws what stopped it, the list then as it was.
    QStringList moved() const { return work_->get(); }

private:
    // The copies made where there was none are taken back when the change
    // does not stand: the record begins while the last page is made, and a
    // run that fails there would otherwise leave them, the site folder's
    // then kept as the user's when the month is made again, whatever the
    // registered part has become by then.
    QStringList record(const QList<RunMonth>& months, const QString& from, const QString& siteTo, const QString& dataTo) {
        QStringList made;
        try {
            return record(months, from, siteTo, dataTo, made);
        } catch (...) {
            for (const QString& copy : std::as_const(made)) Files::removeFile(copy);
            throw;
        }
    }

    QStringList record(const QList<RunMonth>& months, const QString& from, const QString& siteTo, const QString& dataTo,
                       QStringList& made) {
        Database db(databasePath_);
        // A run that failed meanwhile (its last page) waits no longer for
        // another program to let go of the diary: its failure is told at once.
        db.waitForLocks(diaryLockBoundMs(), {}, [this] { return !listed_.withdrawn(); });
        Transaction change(db);
        QStringList moved, copies;
        const auto copy = [&](const QString& name, const QString& to) {
            const bool there = Files::exists(to + name);
            copyPartReplacing(from + name, to + name);
            copies << to + name;
            if (!there) made << to + name;
        };
        for (const RunMonth& month : months) {
            if (!db.scalar(QStringLiteral("SELECT 1 FROM LogDB WHERE LogMonth = ?"), {month.made.LogMonth}).isValid())
                Sql::requireChanged(db.exec(QStringLiteral("INSERT INTO LogDB (LogMonth, LogFileName) VALUES (?, ?)"),
                                            {month.made.LogMonth, month.made.LogFileName}));
            for (const Part& part : month.toMove) {
                copy(part.name, dataTo);
                if (!Files::exists(siteTo + part.name)) copy(part.name, siteTo);
                if (usedElsewhere(db, part.name)) continue;
                // Another program may have changed the row since the month
                // was read: a row no longer the month's part keeps its file.
                if (db.exec(QStringLiteral("UPDATE FileDB SET Logged = 1, Uploaded = 0 WHERE FileID = ? AND Logged = 0"
                                           " AND Day BETWEEN ? AND ?"),
                            {part.id, month.made.LogMonth + QStringLiteral("/01"),
                             month.made.LogMonth + QStringLiteral("/31")}) != 1)
                    continue;
                moved << part.name;
            }
        }
        // The copies are on the disk before the commit lets the originals go;
        // they wait for it together, not one after another.
        syncCopies(copies);
        QByteArray before;
        const bool hadList = Files::readFile(listPath_, before);
        bool written = false;
        std::exception_ptr listFailure;
        const auto writeList = [&] {
            const std::optional<UploadList::Appending> change = listed_.take();
            if (!change) return false;
            try {
                UploadList::write(listPath_, *change);
                written = true;
            } catch (...) {
                listFailure = std::current_exception();
            }
            return written;
        };
        if (!readsDone_.take())
            throw RuntimeError(ErrorNumber::DatabaseError, QStringLiteral("SQL failed: the change was not committed"));
        try {
            change.commitWhen(writeList);
        } catch (...) {
            if (listFailure) std::rethrow_exception(listFailure);
            // Rolled back after the list was written: it is put back.
            if (written && !(hadList ? Files::writeAtomic(listPath_, before) : Files::removeFile(listPath_)))
                throw RuntimeError(ErrorNumber::PermissionDenied,
                                   FileMessages::withLastWriteReason(
                                       QStringLiteral("書き込みできません。(%1)").arg(listPath_), listPath_));
            throw;
        }
        // A run that changed nothing commits without the list.
        if (!written && !writeList()) {
            if (listFailure) std::rethrow_exception(listFailure);
            throw RuntimeError(ErrorNumber::DatabaseError, QStringLiteral("SQL failed: the change was not committed"));
        }
        return moved;
    }

    const QString databasePath_;
    const QString listPath_;
    Background::Handover<bool> readsDone_;
    Background::Handover<UploadList::Appending> listed_;
    // Last, so that it is waited for first.
    std::optional<Background::Work<QStringList>> work_;
};

// The names of the month a request names.
LogMade monthNames(const LogMonthRequest& m) {
    const QString Y = m.year.trimmed();
    const QString M = m.month.trimmed().rightJustified(2, QLatin1Char('0'));
    return {Y + QLatin1Char('/') + M, Y + M + QStringLiteral(".htm"), {}};
}

// Whether a name is one the page maker can give a page of one of months.
// Each name is looked at only beside the month its beginning names: a run of
// years of months lists folders of thousands of pages.
LogFoldersBefore::Names pageNames(const QList<LogMade>& months) {
    QHash<QString, LogMade> byStart;
    QSet<qsizetype> lengths;
    for (const LogMade& m : months) {
        for (const QString& start : {pathBase(m.LogFileName), dayFileStem(m.LogMonth + QLatin1Char('/'))}) {
            byStart.insert(start, m);
            lengths.insert(start.size());
        }
    }
    return [byStart, lengths](const QString& name) {
        for (const qsizetype length : lengths) {
            const auto month = byStart.constFind(name.left(length));
            if (month != byStart.cend() && HTML0::isPastLogPageName(name, month->LogFileName, month->LogMonth))
                return true;
        }
        return false;
    };
}

QList<LogMade> monthNames(const QList<LogMonthRequest>& months) {
    QList<LogMade> names;
    for (const LogMonthRequest& m : months) names << monthNames(m);
    return names;
}

QSet<QString> listedNames(const QList<UploadLine>& written) {
    QSet<QString> names;
    for (const UploadLine& line : written) names.insert(line.name);
    return names;
}

// The log folders as they were before a run that failed: the month its page
// maker failed in, if it did, wrote its pages in pageFolder without listing
// them.
void putBack(const LogFoldersBefore& before, const QList<UploadLine>& written, const QString& pageFolder,
             const std::optional<LogMade>& partWay) {
    before.putBack(listedNames(written), pageFolder,
                   partWay ? pageNames({*partWay}) : LogFoldersBefore::Names());
}

}  // namespace

QString checkLogMonth(const QString& year, const QString& month) {
    if (const QString refused = YearText::refusal(year); !refused.isEmpty()) return refused;
    return YearText::monthRefusal(month);
}

bool IsFileUsedElsewhere(const QString& FileName) {
    Database db(Shell::state().databasePath(), Database::Mode::ReadOnly);
    return usedElsewhere(db, FileName);
}

LogMade makeLog(const QString& year, const QString& month, const MonthPageWriter& MakeMonthPage) {
    return makeLogs({{year, month}}, MakeMonthPage).constFirst();
}

QList<LogMade> makeLogs(const QList<LogMonthRequest>& months, const MonthPageWriter& MakeMonthPage) {
    for (const LogMonthRequest& m : months) {
        const QString problem = checkLogMonth(m.year, m.month);
        if (!problem.isEmpty()) throw RuntimeError(ErrorNumber::InvalidArgument, problem);
    }
    const Shell::SharedState& state = Shell::state();
    if (const QString refused = SiteSave::siteFolderRefusal(state.FilePath); !refused.isEmpty())
        throw RuntimeError(ErrorNumber::InvalidArgument, refused);
    ProfileCache::Operation settingsRead;
    const QString dataLog = state.DataPath + QStringLiteral("RaravLog/");
    QString sitePath = state.FilePath;
    if (!sitePath.endsWith(QLatin1Char('/'))) sitePath += QLatin1Char('/');
    const QString siteLog = sitePath + QStringLiteral("RaravLog/");
    makeFolder(siteLog);
    makeFolder(dataLog);
    const QString parts = state.DataPath + QStringLiteral("RaravParts/");
    const QString siteLogParts = siteLog + QStringLiteral("RaravParts/");
    const QString dataLogParts = dataLog + QStringLiteral("RaravParts/");
    makeFolder(siteLogParts);
    makeFolder(dataLogParts);
    // Listed, and the pages there kept aside, while the diary is read, and
    // waited for before the first page lands in either folder.
    const LogFoldersBefore::Names pages = pageNames(monthNames(months));
    const Background::Work<LogFoldersBefore> listing([&] { return LogFoldersBefore({dataLog, siteLog}, pages); });

    Recordset everyPage;
    QList<RunMonth> run;
    QList<UploadLine> written;
    // The month whose page maker has begun and whose pages are not yet
    // listed: should the run fail, any of its pages may have been written.
    std::optional<LogMade> partWay;
    const QString uploadLog = state.UserPath + QStringLiteral("uploadlog.tmp");
    try {
        // The run's reads, on one connection: each month's rows of parts and
        // entries and the days it leaves off are read as one view of the
        // diary, which a prompt alone divides: another program may take the
        // diary while it is shown.
        Database db(state.databasePath(), Database::Mode::ReadOnly);
        std::optional<ReadSnapshot> reading;
        RunRecord record(state.databasePath(), uploadLog);
        for (qsizetype i = 0; i < months.size(); ++i) {
            RunMonth month{monthNames(months[i]), {}};
            const LogMade& made = month.made;
            const QString M = made.LogMonth.right(2);
            const int days = QDate(made.LogMonth.left(4).toInt(), M.toInt(), 1).daysInMonth();
            // Within the run: a diary another program keeps to itself past
            // the wait is told as such from the first read on.
            db.waitForLocks(diaryLockBoundMs());
            reading.emplace(db);
            if (i == 0) everyPage = db.query(QStringLiteral("SELECT FileName FROM FileDB WHERE Day = 'ALL'"));
            const Recordset monthRows = db.query(
                QStringLiteral("SELECT FileID, FileName FROM FileDB WHERE Day BETWEEN ? AND ? AND Logged = 0"),
                {made.LogMonth + QStringLiteral("/01"),
                 made.LogMonth + QStringLiteral("/%1").arg(days, 2, 10, QLatin1Char('0'))});
            // The month's parts: a registered file that is missing is
            // reported, and its row left as it is. The diary is let go
            // while the user reads of it.
            const auto tell = [&reading](const QString& text) {
                reading.reset();
                Prompts::MsgBox(text, Prompts::vbCritical);
            };
            for (qsizetype r = 0; r < monthRows.size(); ++r) {
                const QString name = IniFile::TrimNull(monthRows.text(r, QStringLiteral("FileName")));
                if (const QString refused = partNameRefusal(name); !refused.isEmpty()) {
                    tell(M + QStringLiteral("月分として登録された") + refused);
                    continue;
                }
                if (QFileInfo(parts + name).isFile()) {
                    month.toMove.append({monthRows.value(r, QStringLiteral("FileID")), name});
                    continue;
                }
                tell(M + QStringLiteral("月分として登録されたファイル[") + name +
                     QStringLiteral("]が見つかりません。\r\n[UserData\\RaravParts]フォルダに該当ファイルをコピーして、再度ログ化して下さい。"));
            }
            run.append(month);
            {
                // The page reads nothing else of the database in this mode:
                // the run's rows are written while the last month's entries
                // are read, and their commit made ready while its page is
                // made. From its start until the pages are on the disk the
                // commit holds the database, which no step of the run reads
                // from then on. An earlier month's read lets nothing go: the
                // commit, once begun, would keep the last month's read out
                // while it waits for that month's page.
                if (i == months.size() - 1) record.begin(run, parts, siteLogParts, dataLogParts);
                // A read begun after a prompt waits for another program as
                // the page's own read of the entries did.
                db.setBusyTimeout(Database::kBusyTimeoutMs);
                if (!reading) reading.emplace(db);
                const MonthEntriesReadAhead entries(db, made.LogMonth, false);
                // The days the pages leave off, which the user is told with
                // the log, read within the read of the month: once the
                // commit holds the diary a read would wait for it, and after
                // it would find its cache gone and keep the user waiting for
                // the message as long again. It waits for another program as
                // the window's read after the log did, no longer: the note
                // is only a note.
                try {
                    run.last().made.daysLeftOff = entries.daysLeftOff(db);
                } catch (const RuntimeError&) {
                }
                // Let go before the commit, which waits for no reader.
                reading.reset();
                if (record.begun()) record.readsDone();
                if (i == 0) listing.get();
                partWay = made;
                MakeMonthPage(dataLog + made.LogFileName, made.LogMonth, 2, true, false);
            }
            written += readUploadList(state.UserPath + QStringLiteral("uplogtmp.tmp"));
            partWay.reset();
        }
        if (!record.begun()) record.begin(run, parts, siteLogParts, dataLogParts);
        record.readsDone();

        // A page already waiting for the upload is not listed twice: a month
        // made again before an upload would otherwise be sent twice over.
        QStringList writtenPaths;
        for (const UploadLine& line : written) writtenPaths << line.localPath();

        // The copies for the site and of every page's parts, and the list's
        // new lines worked out, on a thread of their own while the pages
        // reach the disk here.
        const Background::Work<UploadList::Appending> copied([&] {
            LeftoverTemporaries::removeOnce(siteLog);
            for (const UploadLine& line : written)
                if (QFileInfo(line.localPath()).isFile()) copyReplacing(line.localPath(), siteLog + line.name);
            UploadList::Appending listing = UploadList::appending(uploadLog, writtenPaths);
            QStringList partCopies;
            for (qsizetype r = 0; r < everyPage.size(); ++r) {
                const QString name = IniFile::TrimNull(everyPage.text(r, QStringLiteral("FileName")));
                if (!FileNames::isSingleName(name) || !QFileInfo(parts + name).isFile()) continue;
                // The data folder's copy follows the registered file; the
                // site folder's, once there, is the user's.
                if (!UnchangedFiles::sameBytes(parts + name, dataLogParts + name)) {
                    copyPartReplacing(parts + name, dataLogParts + name);
                    partCopies << dataLogParts + name;
                }
                if (!Files::exists(siteLogParts + name)) {
                    copyPartReplacing(parts + name, siteLogParts + name);
                    partCopies << siteLogParts + name;
                }
            }
            syncCopies(partCopies);
            return listing;
        });
        // The pages reach the disk before the list and the rows that name
        // them, so that a power cut never leaves either naming an emptied page.
        if (!Files::syncFiles(writtenPaths))
            throw RuntimeError(ErrorNumber::PermissionDenied,
                               FileMessages::withLastWriteReason(QStringLiteral("書き込みできません。\r\n") + dataLog, dataLog));
        record.listed(copied.get());
        const QStringList moved = record.moved();
        for (const QString& name : moved) Files::removeFile(parts + name);
    } catch (const RuntimeError& e) {
        putBack(listing.get(), written, dataLog, partWay);
        if (isDiaryLocked(e)) throw RuntimeError(e.number, diaryLockedText(QStringLiteral("Log化")));
        if (e.number == ErrorNumber::DatabaseReadOnly)
            throw RuntimeError(e.number, diaryReadOnlyText(QStringLiteral("Log化")));
        if (e.number == ErrorNumber::DatabaseError)
            throw RuntimeError(e.number, DiaryMessages::failureText(e, QStringLiteral("Log化"), state.databasePath()));
        throw;
    } catch (...) {
        putBack(listing.get(), written, dataLog, partWay);
        throw;
    }
    listing.get().drop();
    QList<LogMade> made;
    for (const RunMonth& month : run) made << month.made;
    return made;
}

}  // namespace Publish
