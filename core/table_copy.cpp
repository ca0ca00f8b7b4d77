#include "core/table_copy.h"

#include <QCoreApplication>
#include <limits>

namespace DatabaseUpgrade {

void failWith(const QString& what) { throw RuntimeError(ErrorNumber::DatabaseError, what); }

QString quoted(const QString& name) { return QLatin1Char('[') + name + QLatin1Char(']'); }

QString columnList(const QStringList& columns) {
    QStringList q;
    for (const QString& c : columns) q << quoted(c);
    return q.join(QStringLiteral(", "));
}

void yield() { QCoreApplication::processEvents(); }

void copyTable(Database& oldDb, Database& newDb, const TableCopy& copy, UpgradeProgress& progress) {
    progress.log(copy.startLine);
    try {
        const qint64 count =
            oldDb.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(quoted(copy.table))).toLongLong();
        progress.setMaximum(count > 0 ? int(qMin<qint64>(count, INT_MAX)) : 100);

        const QString select = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid > ? ORDER BY rowid LIMIT %3")
                                   .arg(columnList(copy.sourceColumns), quoted(copy.table))
                                   .arg(kSliceRows);
        QStringList marks;
        for (int i = 0; i < copy.targetColumns.size(); ++i) marks << QStringLiteral("?");
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(quoted(copy.table), columnList(copy.targetColumns), marks.join(','));

        Transaction tx(newDb);
        PacedProgress paced(progress);
        qint64 counter = 0;
        QVariant lastRowId = qlonglong(std::numeric_limits<qint64>::min());
        for (;;) {
            const Recordset slice = oldDb.query(select, {lastRowId});
            if (slice.isEmpty()) break;
            for (const QVariantList& r : slice.rows) {
                paced.beforeRow(counter);
                const QVariantList row = r.mid(1);
                QVariantList values;
                if (copy.map(row, values)) {
                    newDb.exec(insert, values);
                    if (copy.added) copy.added(newDb.lastInsertId(), values);
                }
                ++counter;
            }
            lastRowId = slice.rows.last().first();
        }
        if (copy.finish) copy.finish();
        tx.commit();
        if (counter > 0) paced.finish(counter);
    } catch (const RuntimeError& e) {
        QString failed = copy.startLine;
        failed.replace(QStringLiteral("を開始。"), QStringLiteral("に失敗しました。\r\n"));
        failWith(failed + e.description);
    }
    progress.log(copy.endLine);
}

}  // namespace DatabaseUpgrade
