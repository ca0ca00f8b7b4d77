#include "core/db_version.h"

#include "platform/database.h"
#include "platform/files.h"

#include <QHash>
#include <optional>

namespace Shell {

namespace {

// Every layout, the oldest included, has the Contents table; SQLite takes an
// empty file for an empty database, which holds none.
void requireEntryTables(Database& db) {
    if (!db.tableExists(QStringLiteral("Contents")))
        throw RuntimeError(ErrorNumber::DatabaseError,
                           QStringLiteral("日記のデータベースではありません（Contentsテーブルがありません）。"));
}

// A recorded version is a whole number a 16-bit integer holds, not below 0;
// anything else another client stored there says nothing of the layout.
std::optional<int> versionNumber(const QVariant& value) {
    bool ok = false;
    int number = 0;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int: {
        const qlonglong n = value.toLongLong();
        ok = n >= 0 && n <= 32767;
        number = int(n);
        break;
    }
    case QMetaType::Double: {
        const double d = value.toDouble();
        ok = d >= 0 && d <= 32767 && d == double(qlonglong(d));
        number = int(d);
        break;
    }
    case QMetaType::QString:
        number = value.toString().trimmed().toInt(&ok);
        ok = ok && number >= 0 && number <= 32767;
        break;
    default:
        break;
    }
    return ok ? std::optional<int>(number) : std::nullopt;
}

// What each layout added to the one before it; a layout has everything of
// the layouts before it. Layout 0 (Contents, FileDB and [Option], no LogDB)
// and 101, which stopped reading [Option], add no column of their own.
struct LayoutStep {
    int version;
    QList<std::pair<QString, QStringList>> added;
};

const QList<LayoutStep>& layoutSteps() {
    static const QList<LayoutStep> steps = {
        {100, {{QStringLiteral("LogDB"), {QStringLiteral("LogMonth"), QStringLiteral("LogFileName")}}}},
        {110, {{QStringLiteral("Contents"), {QStringLiteral("Weather"), QStringLiteral("Genre")}}}},
        {150,
         {{QStringLiteral("Contents"), {QStringLiteral("Number"), QStringLiteral("PublishTime")}},
          {QStringLiteral("FileDB"), {QStringLiteral("Number")}}}},
        {200,
         {{QStringLiteral("Contents"),
           {QStringLiteral("Private"), QStringLiteral("TrackBack"), QStringLiteral("Extend"),
            QStringLiteral("Excerpt")}}}},
        {210, {{QStringLiteral("Contents"), {QStringLiteral("ImportMark")}}}},
        {220,
         {{QStringLiteral("Memo"), {QStringLiteral("PublishTime"), QStringLiteral("Title"), QStringLiteral("Memo")}}}},
        {230, {{QStringLiteral("Memo"), {QStringLiteral("No"), QStringLiteral("Category"), QStringLiteral("IsPass")}}}},
    };
    return steps;
}

[[noreturn]] void layoutUnknown(const QString& why) {
    throw RuntimeError(ErrorNumber::DatabaseError,
                       QStringLiteral("データベースの版を読めず、テーブルと列からも判断できません。") + why +
                           QStringLiteral("\r\nDBInfoテーブルのVersionInfoに正しい版の番号を書き込むか、"
                                          "バックアップから戻してください。"));
}

// The layout the tables and columns show, for a file whose recorded version
// cannot be read. Rebuilding as an older layout than the file has would drop
// the columns it does not read, and as a newer one would fail half-way, so
// a file that matches no layout exactly is refused.
int layoutVersion(Database& db) {
    QHash<QString, QStringList> columns;
    auto has = [&](const QString& table, const QString& column) {
        auto it = columns.find(table);
        if (it == columns.end()) it = columns.insert(table, db.columnsOf(table));
        return it->contains(column, Qt::CaseInsensitive);
    };
    int version = 0;
    const QList<LayoutStep>& steps = layoutSteps();
    qsizetype next = 0;
    for (; next < steps.size(); ++next) {
        bool all = true;
        for (const auto& [table, names] : steps[next].added)
            for (const QString& name : names) all = all && has(table, name);
        if (!all) break;
        version = steps[next].version;
    }
    for (qsizetype later = next; later < steps.size(); ++later)
        for (const auto& [table, names] : steps[later].added)
            for (const QString& name : names)
                if (has(table, name))
                    layoutUnknown(QStringLiteral("（%1.%2はありますが、版%3のほかの列がありません）")
                                      .arg(table, name)
                                      .arg(steps[later].version));
    if (version > 100) return version;
    const bool option = db.tableExists(QStringLiteral("Option"));
    if (version == 0) {
        if (!option) layoutUnknown(QStringLiteral("（LogDBテーブルもOptionテーブルもありません）"));
        return 0;
    }
    // LogDB without the columns of 110: [Option] was read up to 100 and
    // may have been left behind after it; reading it as 100 would overwrite
    // the text block files the user has edited since.
    if (option) layoutUnknown(QStringLiteral("（LogDBとOptionテーブルがあり、版100か101か分かりません）"));
    return 101;
}

}  // namespace

int GetDBVersion(const QString& databasePath) {
    if (!Files::exists(databasePath)) return 0;
    // Read-write, so that SQLite can roll back a journal left by a crash; a
    // read-only connection would refuse such a file as if it were damaged.
    Database db(databasePath, Database::Mode::ReadWrite);
    requireEntryTables(db);
    if (db.tableExists(QStringLiteral("DBInfo"))) {
        const Recordset rs =
            db.query(QStringLiteral("SELECT VersionInfo FROM DBInfo ORDER BY rowid LIMIT 1"));
        if (!rs.isEmpty()) {
            if (const std::optional<int> recorded = versionNumber(rs.rows[0][0])) return *recorded;
        }
    }
    return layoutVersion(db);
}

QString newerLayoutRefusal(int version) {
    if (version <= kCurrentDBVersion) return QString();
    return QStringLiteral("rarav.mdbはこのQuillbyより新しい版%1のデータベースです（このQuillbyが扱える版は%2までです）。\r\n"
                          "このQuillbyで作り直すと、知らないテーブルや列のデータが失われるため、更新も最適化もしません。\r\n"
                          "新しいQuillbyで開くか、DBInfoテーブルのVersionInfoを書き換えた場合は正しい版の番号に戻してください。")
        .arg(version)
        .arg(kCurrentDBVersion);
}

QString layoutRefusal(const QString& databasePath, int version) {
    Database db(databasePath, Database::Mode::ReadWrite);
    QHash<QString, QStringList> columns;
    auto has = [&](const QString& table, const QString& column) {
        auto it = columns.find(table);
        if (it == columns.end()) it = columns.insert(table, db.columnsOf(table));
        return it->contains(column, Qt::CaseInsensitive);
    };
    for (const LayoutStep& step : layoutSteps()) {
        if (step.version <= version) continue;
        for (const auto& [table, names] : step.added)
            for (const QString& name : names)
                if (has(table, name))
                    return QStringLiteral("rarav.mdbには版%1と記録されていますが、版%2の列%3.%4があります。\r\n"
                                          "版%1として作り直すと、版%1にない列やテーブルのデータが失われるため、"
                                          "作り直しません。\r\n"
                                          "DBInfoテーブルのVersionInfoを書き換えた場合は、正しい版の番号に戻してください。")
                        .arg(version)
                        .arg(step.version)
                        .arg(table, name);
    }
    return QString();
}

QString databaseDamage(const QString& databasePath) {
    try {
        Database db(databasePath, Database::Mode::ReadWrite);
        requireEntryTables(db);
        const Recordset rs = db.query(QStringLiteral("PRAGMA quick_check"));
        QStringList problems;
        for (const QVariantList& row : rs.rows) problems << row.value(0).toString();
        if (problems != QStringList{QStringLiteral("ok")}) return problems.join(QStringLiteral("\r\n"));
        return QString();
    } catch (const RuntimeError& e) {
        if (e.number == ErrorNumber::DatabaseLocked || e.number == ErrorNumber::DatabaseReadOnly) throw;
        return e.description;
    }
}

}  // namespace Shell
