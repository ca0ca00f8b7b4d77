#include "core/rebuild_check.h"

#include "platform/database.h"

#include <QHash>

namespace RebuildCheck {

namespace {

struct Counts {
    bool exists = false;
    qint64 rows = 0;
    QStringList columns;
    QHash<QString, qint64> filled;  // by lower-case column name
};

QString quoted(const QString& name) {
    QString inner = name;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// One pass over the table: its rows and, for each column, the rows whose
// value holds something. The old engine's Yes was -1 and the rebuild's is 1;
// both hold something, as "True" does, while 0 and "False" hold nothing.
Counts countsOf(Database& db, const QString& table) {
    Counts c;
    if (!db.tableExists(table)) return c;
    c.exists = true;
    c.columns = db.columnsOf(table);
    QStringList sums{QStringLiteral("count(*)")};
    for (const QString& column : std::as_const(c.columns))
        sums << QStringLiteral("coalesce(sum(coalesce(lower(CAST(%1 AS TEXT)) NOT IN ('', '0', '0.0', 'false'), 0)), 0)")
                    .arg(quoted(column));
    const Recordset rs = db.query(QStringLiteral("SELECT %1 FROM %2").arg(sums.join(QStringLiteral(", ")), quoted(table)));
    c.rows = rs.rows[0][0].toLongLong();
    for (qsizetype i = 0; i < c.columns.size(); ++i) c.filled.insert(c.columns[i].toLower(), rs.rows[0][i + 1].toLongLong());
    return c;
}

// The tables whose content the rebuild carries row by row. The search index
// is built afresh, DBInfo keeps the template's version, and [Option] of the
// oldest layouts becomes the text block files. The index's tables go by
// their own names, the full-text ones' with the tables SQLite keeps for
// them: a table of the user's named only like them holds the user's rows.
QString notCarried() {
    QStringList names{QStringLiteral("'dbinfo'"), QStringLiteral("'option'"), QStringLiteral("'contentspairsrows'"),
                      QStringLiteral("'contentspairslog'"), QStringLiteral("'contentspairsstate'")};
    for (const char* index : {"contentspairs", "contentssearch"}) {
        names << QStringLiteral("'%1'").arg(QLatin1String(index));
        for (const char* kept : {"data", "idx", "config", "docsize", "content", "segments", "segdir", "stat"})
            names << QStringLiteral("'%1_%2'").arg(QLatin1String(index), QLatin1String(kept));
    }
    return names.join(QLatin1Char(','));
}

QStringList carriedTables(Database& db) {
    QStringList out;
    const Recordset rs = db.query(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                       "AND lower(name) NOT IN (%1) ORDER BY rowid")
            .arg(notCarried()));
    for (const QVariantList& r : rs.rows) out << r[0].toString();
    return out;
}

}  // namespace

QString lostData(const QString& oldPath, const QString& newPath) {
    Database oldDb(oldPath, Database::Mode::ReadOnly);
    Database newDb(newPath, Database::Mode::ReadOnly);
    QStringList lost;
    // Each message is filled in one pass: a table or column another program
    // named with "%1" would otherwise take the next number in its place.
    for (const QString& table : carriedTables(oldDb)) {
        const Counts before = countsOf(oldDb, table);
        const Counts after = countsOf(newDb, table);
        if (!after.exists) {
            if (before.rows > 0) lost << QStringLiteral("テーブル%1（%2行）がありません").arg(table, QString::number(before.rows));
            continue;
        }
        if (after.rows < before.rows)
            lost << QStringLiteral("%1の行が%2行から%3行に減っています")
                        .arg(table, QString::number(before.rows), QString::number(after.rows));
        for (const QString& column : before.columns) {
            const qint64 had = before.filled.value(column.toLower());
            if (had == 0) continue;
            if (!after.filled.contains(column.toLower()))
                lost << QStringLiteral("列%1.%2（値のある行%3行）がありません").arg(table, column, QString::number(had));
            else if (after.filled.value(column.toLower()) < had)
                lost << QStringLiteral("列%1.%2の値のある行が%3行から%4行に減っています")
                            .arg(table, column, QString::number(had),
                                 QString::number(after.filled.value(column.toLower())));
        }
    }
    return lost.join(QStringLiteral("\r\n"));
}

}  // namespace RebuildCheck
