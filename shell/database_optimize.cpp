#include "shell/database_optimize.h"

#include "platform/database.h"
#include "platform/files.h"
#include "platform/prompts.h"
#include "platform/runtime_error.h"
#include "platform/search_index.h"
#include "core/db_version.h"
#include "core/diary_messages.h"
#include "core/rarav_ini.h"
#include "shell/startup.h"

#include <QDebug>
#include <optional>

namespace DatabaseMaintenance {

namespace {

// The main window stays disabled while the rebuild serves the event loop, so
// that no entry is saved into the file being replaced.
class MainWindowDisabled {
public:
    MainWindowDisabled() { set(false); }
    ~MainWindowDisabled() { set(true); }

private:
    static void set(bool enabled) {
        if (Shell::hooks().setEnabled) Shell::hooks().setEnabled(enabled);
    }
};

// The step that failed in the program's words, and why as far as the user
// can act on it (a full disk, a damaged file, a table another client
// dropped, a trigger's refusal); SQLite's English goes to the log alone.
void tellFailure(const Shell::SharedState& s, const QString& what, const QString& doing, const RuntimeError& e) {
    QString text = what;
    if (e.systemWords)
        qWarning().noquote() << what << e.description;
    else
        text += QStringLiteral("\r\n") + e.description;
    if (e.cause != DatabaseCause::Other || e.systemWords || e.number == ErrorNumber::DatabaseLocked ||
        e.number == ErrorNumber::DatabaseReadOnly)
        text += QStringLiteral("\r\n") + DiaryMessages::failureText(e, doing, s.databasePath());
    Prompts::MsgBox(text + QStringLiteral("\r\nrarav.mdbは変更されていません。"), Prompts::vbCritical);
}

// The version rarav.mdb records, or nothing after telling the user that the
// file cannot be read as a database. Nothing is backed up or rebuilt then:
// diarymdb.bak may be the only good copy. doing: what cannot be done then.
std::optional<int> readVersion(const Shell::SharedState& s, const QString& doing,
                               const std::function<void()>& beforeTelling, const QString& consequence = {}) {
    try {
        return Shell::GetDBVersion(s.databasePath());
    } catch (const RuntimeError& e) {
        if (beforeTelling) beforeTelling();
        // A diary another program holds, or one SQLite may not read here, is
        // whole: told as damaged, it would send the user to the older backup.
        if (e.number == ErrorNumber::DatabaseLocked || e.number == ErrorNumber::DatabaseReadOnly) {
            Prompts::MsgBox(DiaryMessages::reasonFor(e, doing) + consequence, Prompts::vbExclamation);
            return std::nullopt;
        }
        // SQLite's English of it is for the log; the program's words (a
        // layout that tells no version) are for the user.
        if (e.systemWords) qWarning().noquote() << e.description;
        QString text = e.cause == DatabaseCause::Other || e.cause == DatabaseCause::Damaged
                           ? QStringLiteral("rarav.mdbを開けません。ファイルが壊れているか、日記のデータベースではありません。\r\n") +
                                 s.databasePath() + (e.systemWords ? QString() : QStringLiteral("\r\n") + e.description)
                           : DiaryMessages::failureText(e, doing, s.databasePath());
        if (Files::exists(s.UserPath + DatabaseUpgrade::kBackupFile))
            text += QStringLiteral("\r\nバックアップの「diarymdb.bak」は変更していません。");
        Prompts::MsgBox(text + consequence, Prompts::vbCritical);
        return std::nullopt;
    }
}

// Why rarav.mdb must not be rebuilt as the version it records: a layout
// newer than this program knows, or tables and columns of another layout
// than that number's. Told before the backup, which may be the only other
// copy; an unreadable file is left for the rebuild to report.
QString rebuildRefusal(const Shell::SharedState& s, int version) {
    if (QString refusal = Shell::newerLayoutRefusal(version); !refusal.isEmpty()) return refusal;
    try {
        return Shell::layoutRefusal(s.databasePath(), version);
    } catch (const RuntimeError&) {
        return QString();
    }
}

void tellRefusal(const QString& what, const QString& refusal) {
    Prompts::MsgBox(what + QStringLiteral("\r\n") + refusal + QStringLiteral("\r\nrarav.mdbもdiarymdb.bakも変更していません。"),
                    Prompts::vbExclamation);
}

// Backs up, shows the window and rebuilds; false after telling the user what
// failed.
bool rebuild(const Shell::SharedState& s, int version, RebuildWindow& window, const QString& failure,
             const QString& doing, const QString& doneMessage) {
    try {
        DatabaseUpgrade::BackupDatabase(s.UserPath);
    } catch (const RuntimeError& e) {
        tellFailure(s, failure, doing, e);
        return false;
    }
    MainWindowDisabled disabled;
    DatabaseUpgrade::UpgradeProgress& progress = window.show();
    try {
        DatabaseUpgrade::UpgradeDatabase(version, progress, {s.UserPath, s.MyPath, s.DataPath});
    } catch (const RuntimeError& e) {
        tellFailure(s, failure, doing, e);
        window.unload();
        return false;
    }
    Prompts::MsgBox(doneMessage);
    return true;
}

}  // namespace

StartUpCheck checkAtStartUp(const Shell::SharedState& s, RebuildWindow& window,
                            const std::function<void()>& beforeTelling) {
    // A rebuild killed at the last start (the program ended by force, the
    // machine turned off) left its working copies, three times the diary.
    DatabaseUpgrade::removeLeftovers(s.UserPath);
    // Every window that shows the diary needs the database: without one the
    // program would only answer each date click with an error.
    const std::optional<int> read =
        readVersion(s, QStringLiteral("起動"), beforeTelling, QStringLiteral("\r\nQuillbyを終了します。"));
    if (!read) return StartUpCheck::Unreadable;
    const int version = *read;
    if (version >= Shell::kMinimumDBVersion) {
        // A diary from an earlier build still has the search index that only
        // this program can write through; replacing it now lets plug-ins and
        // other tools write the diary before any search has run. Rows that
        // others changed meanwhile wait for the first search, not for start-up.
        try {
            Database db(s.databasePath(), Database::Mode::ReadOnly);
            SearchIndex::replaceMissingOrEarlierIndex(db);
        } catch (const RuntimeError&) {
        }
        return StartUpCheck::Current;
    }
    if (beforeTelling) beforeTelling();
    if (const QString refusal = rebuildRefusal(s, version); !refusal.isEmpty()) {
        tellRefusal(QStringLiteral("rarav.mdbのアップデートを中止しました。"), refusal);
        return StartUpCheck::NotRebuilt;
    }
    Startup::prepareCustomizeForRebuild(s);
    Prompts::MsgBox(QStringLiteral("rarav.mdbがアップデートされています。\r\n"
                                   "データベースをアップデートします。\r\n"
                                   "(念のために、今までの「rarav.mdb」は「diarymdb.bak」というファイル名で保存します。)"));
    if (!rebuild(s, version, window, QStringLiteral("rarav.mdbのアップデートに失敗しました。"), QStringLiteral("アップデート"),
                 QStringLiteral("rarav.mdbのアップデートは完了しました。\r\n念のためにQuillbyを再起動してください。")))
        return StartUpCheck::NotRebuilt;
    RaravIni::write(s.RaravIniFile, RaravIni::DBVersion, QString::number(Shell::kMinimumDBVersion));
    window.unload();
    return StartUpCheck::Current;
}

bool optimize(const Shell::SharedState& s, RebuildWindow& window) {
    if (DatabaseUpgrade::isUpgrading()) return false;
    if (Prompts::MsgBox(QStringLiteral("rarav.mdbを最適化しますか？\r\n"
                                       "バックアップとして、現在のファイルを「diarymdb.bak」として保存します。"),
                        Prompts::vbYesNo) != Prompts::vbYes) {
        Prompts::MsgBox(QStringLiteral("rarav.mdbの最適化を中止しました。"));
        return false;
    }
    const std::optional<int> version = readVersion(s, QStringLiteral("最適化"), {});
    if (!version) return false;
    // Told before the backup: diarymdb.bak may hold the only other copy.
    if (const QString refusal = rebuildRefusal(s, *version); !refusal.isEmpty()) {
        tellRefusal(QStringLiteral("rarav.mdbの最適化を中止しました。"), refusal);
        return false;
    }
    if (!rebuild(s, *version, window, QStringLiteral("rarav.mdbの最適化に失敗しました。"), QStringLiteral("最適化"),
                 QStringLiteral("rarav.mdbの最適化は完了しました。\r\n念のためにQuillbyを再起動してください。")))
        return false;
    window.unload();
    return true;
}

}  // namespace DatabaseMaintenance
