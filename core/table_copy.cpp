/*
 * Copies one table of the old diary into the new file. Rows are read in rowid order, kSliceRows at
 * a time, and each one goes through the copy's map and is inserted with a single prepared
 * statement. Text stored in bytes that are not UTF-8 is then written back as those bytes, both
 * into the new row and into the values handed to added. All of a table's rows and its finish step
 * run inside one Transaction on the new file, which is committed at the end. A RuntimeError from
 * either file is rethrown through failWith, with the start line reworded.
 */
#include "core/table_copy.h"

#include <QCoreApplication>
#include <QDebug>
#include <algorithm>
#include <limits>

namespace DatabaseUpgrade {

void failWith(const QString& what) { throw RuntimeError(ErrorNumber::DatabaseError, what); }

void failWith(const QString& what, const RuntimeError& cause) {
    qWarning().noquote() << what << cause.description;
    // Only a locked or read-only diary keeps its own error number; every other cause is reported
    // as DatabaseError.
    const bool held = cause.number == ErrorNumber::DatabaseLocked || cause.number == ErrorNumber::DatabaseReadOnly;
    RuntimeError e(held ? cause.number : ErrorNumber::DatabaseError, what);
    e.cause = cause.cause;
    e.causeDetail = cause.causeDetail;
    // When the cause's text is the system's own words, it reaches only the qWarning log above, not
    // the user's message.
    if (!cause.systemWords) e.description += QStringLiteral("\r\n") + cause.description;
    throw e;
}

QString quoted(const QString& name) { return QLatin1Char('[') + name + QLatin1Char(']'); }

QString columnList(const QStringList& columns) {
    QStringList q;
    for (const QString& c : columns) q << quoted(c);
    return q.join(QStringLiteral(", "));
}

void yield() { QCoreApplication::processEvents(); }

bool storesUtf8(Database& db) {
    return db.scalar(QStringLiteral("PRAGMA encoding")).toString().compare(QLatin1String("UTF-8")) == 0;
}

namespace {

// The columns of an old row whose text reads as replacement characters for
// bytes that are no UTF-8, with the bytes themselves.
TextBytes unreadableTexts(Database& oldDb, const TableCopy& copy, const QVariantList& r, bool utf8File) {
    TextBytes found;
    // r[0] is the rowid, so source column i-1 sits at r[i]. The sourceExpressions read after the
    // columns are never checked.
    for (qsizetype i = 1; i <= copy.sourceColumns.size(); ++i) {
        const QVariant& v = r[i];
        // Bound as a BLOB, such bytes read as themselves, in a file of any
        // encoding, but as text they would be replacement characters too.
        if (v.typeId() == QMetaType::QByteArray) {
            const QByteArray bytes = v.toByteArray();
            // Bytes that fail a UTF-8 round trip are kept. For example, a lone 0xFF decodes to
            // U+FFFD and re-encodes as EF BF BD, so the two differ.
            if (QString::fromUtf8(bytes).toUtf8() != bytes) found.append({i - 1, bytes});
            continue;
        }
        // Only text from a UTF-8 file that holds U+FFFD is read again as bytes.
        if (!utf8File || v.typeId() != QMetaType::QString || !v.toString().contains(QChar::ReplacementCharacter))
            continue;
        const QByteArray bytes =
            oldDb.scalar(QStringLiteral("SELECT CAST(%1 AS BLOB) FROM %2 WHERE rowid = ?")
                             .arg(quoted(copy.sourceColumns[i - 1]), quoted(copy.table)),
                         {r[0]})
                .toByteArray();
        // A text that really holds U+FFFD casts to its own UTF-8 and is not added.
        if (bytes != v.toString().toUtf8()) found.append({i - 1, bytes});
    }
    return found;
}

// A column the row's values carry over as read takes the bytes back.
void addCarriedTexts(const TableCopy& copy, const OldRow& row, const QVariantList& values, TextBytes& texts) {
    for (const auto& [column, bytes] : row.unreadable) {
        const QString& name = copy.sourceColumns[column];
        // The search runs from the end, so of two target names that differ only in case, the last
        // one wins.
        qsizetype target = copy.targetColumns.size() - 1;
        while (target >= 0 && copy.targetColumns[target].compare(name, Qt::CaseInsensitive) != 0) --target;
        // A column the map dropped or changed is skipped: only a value equal to the one read
        // counts as carried. values.value gives a null QVariant past the end.
        if (target < 0 || values.value(target) != row[column]) continue;
        // Bytes the map already gave for this target column take precedence over the carried ones.
        const bool made = std::any_of(texts.begin(), texts.end(), [target](const auto& t) { return t.first == target; });
        if (!made) texts.append({target, bytes});
    }
}

// The added row takes the bytes as text, and so do the values told of it
// (the search index is made of the bytes the row holds).
void restoreTexts(Database& newDb, const TableCopy& copy, qint64 row, QVariantList& values, const TextBytes& texts) {
    for (const auto& [target, bytes] : texts) {
        // Casting the bound BLOB to TEXT stores the bytes unchanged as text in the row just added.
        newDb.exec(QStringLiteral("UPDATE %1 SET %2 = CAST(? AS TEXT) WHERE rowid = ?")
                       .arg(quoted(copy.table), quoted(copy.targetColumns[target])),
                   {bytes, row});
        // values now holds the QByteArray, so added sees the bytes the row holds.
        values[target] = bytes;
    }
}

}  // namespace

void copyTable(Database& oldDb, Database& newDb, const TableCopy& copy, UpgradeProgress& progress) {
    progress.log(copy.startLine);
    try {
        const qint64 count =
            oldDb.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(quoted(copy.table))).toLongLong();
        // An empty table gets a range of 100 so the bar has one. Counts above INT_MAX are clamped,
        // as PacedProgress clamps its values.
        progress.setMaximum(count > 0 ? int(qMin<qint64>(count, INT_MAX)) : 100);

        QString read = columnList(copy.sourceColumns);
        for (const QString& expression : copy.sourceExpressions) read += QStringLiteral(", ") + expression;
        // Keyset paging: each slice starts after the last rowid read, so no row is read twice and
        // at most kSliceRows rows are held at once.
        const QString select = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid > ? ORDER BY rowid LIMIT %3")
                                   .arg(read, quoted(copy.table))
                                   .arg(kSliceRows);
        QStringList marks;
        for (int i = 0; i < copy.targetColumns.size(); ++i) marks << QStringLiteral("?");
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(quoted(copy.table), columnList(copy.targetColumns), marks.join(','));

        const bool utf8File = storesUtf8(oldDb);
        Transaction tx(newDb);
        PacedProgress paced(progress);
        qint64 counter = 0;
        // Starting below any possible rowid means negative rowids are copied too.
        QVariant lastRowId = qlonglong(std::numeric_limits<qint64>::min());
        for (;;) {
            const Recordset slice = oldDb.query(select, {lastRowId});
            // An empty slice means the previous one held the last row.
            if (slice.isEmpty()) break;
            for (const QVariantList& r : slice.rows) {
                paced.beforeRow(counter);
                // mid(1) drops the rowid, so OldRow indexes match the source-column indexes that
                // unreadableTexts reports.
                const OldRow row{r.mid(1), unreadableTexts(oldDb, copy, r, utf8File)};
                QVariantList values;
                TextBytes texts;
                if (copy.map(row, values, texts)) {
                    newDb.exec(insert, values);
                    const qint64 added = newDb.lastInsertId();
                    // This runs before restoreTexts, so carried bytes join the map's own in a
                    // single pass of updates.
                    addCarriedTexts(copy, row, values, texts);
                    restoreTexts(newDb, copy, added, values, texts);
                    if (copy.added) copy.added(added, values);
                }
                // A row the map merged inserts nothing, but it still counts, so progress reaches
                // the count taken above.
                ++counter;
            }
            // The first value of the slice's last row is its rowid, where the next slice begins.
            lastRowId = slice.rows.last().first();
        }
        if (copy.finish) copy.finish();
        tx.commit();
        // An empty table gets no final progress step.
        if (counter > 0) paced.finish(counter);
    } catch (const RuntimeError& e) {
        QString failed = copy.startLine;
        // A start line without this phrase is used unchanged as the failure line.
        failed.replace(QStringLiteral("を開始。"), QStringLiteral("に失敗しました。"));
        failWith(failed, e);
    }
    // Reached only when the copy succeeded; after a failure, only the failure line is shown.
    progress.log(copy.endLine);
}

}  // namespace DatabaseUpgrade
