/*
 * Reads the Memo table for a category view. collect splits each row's Category at spaces into
 * names and adds up memo counts per name, keeping the order in which names first appear. memosOf
 * returns, in RecordID order, the memos whose category holds a given name as a whole word. kAll
 * selects every memo and kFind selects none.
 */
#include "writing/memo_list.h"

#include "platform/database.h"

namespace MemoList {

namespace {
// Blanks only, as the names are split at blanks only: a category ending in
// an ideographic space, a tab or a line end keeps it, and so names the memos
// that memosOf lists under it.
QString blanksCut(const QString& text) {
    // Example: for "  a b  " (length 7), from stops at 2 and to stops at 5, which gives "a b".
    qsizetype from = 0, to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' ')) ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' ')) --to;
    return text.mid(from, to - from);
}
}  // namespace

Categories collect(const QString& databasePath) {
    Database db(databasePath, Database::Mode::ReadOnly);
    const Recordset rs = db.query(
        QStringLiteral("SELECT Category, Count(RecordID) AS ItemCount FROM Memo GROUP BY Category"));
    Categories c;
    for (qsizetype i = 0; i < rs.size(); ++i) {
        const qint64 count = rs.value(i, QStringLiteral("ItemCount")).toLongLong();
        // The total counts every memo, including those with a Null category, so it is added before
        // the Null check.
        c.total += count;
        const QVariant category = rs.value(i, QStringLiteral("Category"));
        if (category.isNull()) continue;
        // split keeps empty parts, so "a  b" gives "a", "", "b" and the empty name is counted too.
        for (const QString& name : blanksCut(category.toString()).split(QLatin1Char(' '))) {
            // names and counts are parallel lists: the same index gives a name and its running
            // count.
            const qsizetype at = c.names.indexOf(name);
            if (at >= 0) {
                c.counts[at] += count;
            } else {
                c.names << name;
                c.counts << count;
            }
        }
    }
    return c;
}

QList<Memo> memosOf(const QString& databasePath, const QString& category) {
    if (category == kFind) return {};
    Database db(databasePath, Database::Mode::ReadOnly);
    const Recordset rs = db.query(
        QStringLiteral("SELECT RecordID, PublishTime, Title, Memo, Category FROM Memo ORDER BY RecordID"));
    // Padding both sides with a space matches whole names only: " a b " contains " a " but " ab "
    // does not.
    const QString word = QLatin1Char(' ') + category + QLatin1Char(' ');
    QList<Memo> memos;
    for (qsizetype i = 0; i < rs.size(); ++i) {
        const QVariant cat = rs.value(i, QStringLiteral("Category"));
        if (category != kAll &&
            (cat.isNull() || !(QLatin1Char(' ') + cat.toString() + QLatin1Char(' ')).contains(word)))
            continue;
        memos << Memo{rs.text(i, QStringLiteral("RecordID")), rs.text(i, QStringLiteral("PublishTime")),
                      rs.text(i, QStringLiteral("Title")), rs.text(i, QStringLiteral("Memo")), cat.toString()};
    }
    return memos;
}

}  // namespace MemoList
