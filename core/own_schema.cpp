#include "core/own_schema.h"

#include "platform/database.h"
#include "platform/legacy_search_index.h"

#include <QSet>

namespace OwnSchema {

namespace {

struct Object {
    QString type, name, table, sql;
    QString error;  // why it could not be made, on the last try
};

QString quoted(const QString& name) {
    QString inner = name;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// The writes of a table or view, matching no row: SQLite compiles every
// trigger such a write fires, and reports a body that names what is not
// there only then.
QStringList writesOf(Database& db, const QString& table) {
    const QString quotedTable = quoted(table);
    QStringList sets;
    for (const QString& column : db.columnsOf(table)) sets << quoted(column) + QLatin1Char('=') + quoted(column);
    QStringList writes{QStringLiteral("DELETE FROM %1 WHERE 0").arg(quotedTable),
                       QStringLiteral("INSERT INTO %1 SELECT * FROM %1 WHERE 0").arg(quotedTable)};
    if (!sets.isEmpty()) writes << QStringLiteral("UPDATE %1 SET %2 WHERE 0").arg(quotedTable, sets.join(QLatin1Char(',')));
    return writes;
}

// What each write fails with ("" where it works).
QStringList failures(Database& db, const QStringList& writes) {
    QStringList out;
    for (const QString& write : writes) {
        try {
            db.exec(write);
            out << QString();
        } catch (const RuntimeError& e) {
            out << e.description;
        }
    }
    return out;
}

// Makes the object and checks it, taking it back when it fails. SQLite
// checks a view's tables only when it is read; a trigger's body when a write
// fires it: a write that worked before the trigger and fails with it (a view
// takes only the writes its triggers stand in for) tells a body that cannot
// work.
bool make(Database& db, Object& o) {
    const bool trigger = o.type == QLatin1String("trigger");
    db.exec(QStringLiteral("SAVEPOINT OwnSchemaObject"));
    try {
        QStringList writes, before;
        if (trigger) {
            writes = writesOf(db, o.table);
            before = failures(db, writes);
        }
        db.exec(o.sql);
        if (o.type == QLatin1String("view")) db.query(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(quoted(o.name)));
        const QStringList after = trigger ? failures(db, writes) : QStringList();
        for (qsizetype i = 0; i < after.size(); ++i)
            if (!after[i].isEmpty() && before[i].isEmpty()) throw RuntimeError(ErrorNumber::DatabaseError, after[i]);
        db.exec(QStringLiteral("RELEASE OwnSchemaObject"));
        return true;
    } catch (const RuntimeError& e) {
        o.error = e.description;
    }
    db.exec(QStringLiteral("ROLLBACK TO OwnSchemaObject"));
    db.exec(QStringLiteral("RELEASE OwnSchemaObject"));
    return false;
}

QString kindOf(const QString& type) {
    if (type == QLatin1String("view")) return QStringLiteral("ビュー");
    if (type == QLatin1String("trigger")) return QStringLiteral("トリガー");
    return QStringLiteral("インデックス");
}

}  // namespace

QStringList carry(Database& oldDb, Database& newDb) {
    // The program's own objects, and those of the earlier index the rebuild
    // replaces, are the template's.
    const Recordset rs = oldDb.query(
        QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master WHERE type IN ('view', 'trigger', 'index') "
                       "AND sql IS NOT NULL AND NOT %1 ORDER BY rowid")
            .arg(LegacySearchIndex::kObjects));
    QSet<QString> taken;
    for (const QVariantList& r : newDb.query(QStringLiteral("SELECT name FROM sqlite_master")).rows)
        taken.insert(r[0].toString().toLower());
    QList<Object> pending;
    for (const QVariantList& r : rs.rows) {
        Object o{r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(), {}};
        if (!taken.contains(o.name.toLower())) pending << o;
    }
    if (pending.isEmpty()) return {};
    Transaction tx(newDb);
    // An object made before what it names (a view made again later) is
    // tried again once the others are there.
    for (bool madeSome = true; madeSome && !pending.isEmpty();) {
        madeSome = false;
        for (qsizetype i = 0; i < pending.size();) {
            if (make(newDb, pending[i])) {
                pending.removeAt(i);
                madeSome = true;
            } else {
                ++i;
            }
        }
    }
    tx.commit();
    QStringList lines;
    for (const Object& o : std::as_const(pending))
        lines << QStringLiteral("%1「%2」は作り直したデータベースでは使えないため、引き継ぎませんでした。(%3)")
                     .arg(kindOf(o.type), o.name, o.error);
    return lines;
}

}  // namespace OwnSchema
