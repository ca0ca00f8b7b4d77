#include "writing/import_groups.h"

#include "platform/codepage.h"
#include "platform/database.h"

namespace ImportGroups {

namespace {
// A plug-in may hand the name to SQLite as bytes: the group is its text,
// however the rows hold it.
const QString kMark = QStringLiteral("CAST(ImportMark AS TEXT)");
// The bytes of that text pick the group's rows: a plug-in writing the ANSI
// code page stores bytes that are no UTF-8, and the name shown for them
// (or the replacement characters SQLite's text would give) matches no row.
const QString kKey = QStringLiteral("CAST(CAST(ImportMark AS TEXT) AS BLOB)");
}  // namespace

QList<Group> list(const QString& databasePath) {
    Database db(databasePath, Database::Mode::ReadOnly);
    const Recordset rs = db.query(QStringLiteral("SELECT %1 AS Mark, %2 AS Bytes FROM Contents WHERE %1 <> '' "
                                                 "GROUP BY Bytes ORDER BY Bytes DESC")
                                      .arg(kMark, kKey));
    QList<Group> groups;
    for (qsizetype i = 0; i < rs.size(); ++i) {
        Group g{rs.text(i, QStringLiteral("Mark")), rs.value(i, QStringLiteral("Bytes")).toByteArray()};
        // Bytes that are no UTF-8 are shown as the CP932 they were written in.
        if (g.name.contains(QChar::ReplacementCharacter) && g.name.toUtf8() != g.key)
            g.name = Codepage::toUnicode(g.key);
        groups << g;
    }
    return groups;
}

int remove(const QString& databasePath, const QByteArray& key) {
    if (key.isEmpty()) return 0;
    Database db(databasePath);
    Transaction t(db);
    const int removed = db.exec(QStringLiteral("DELETE FROM Contents WHERE %1 = ?").arg(kKey), {key});
    // Rows still there were kept by a trigger, not removed by another
    // program: one that kept some of the group's rows alone keeps them all,
    // so that the group is either gone or there as it was.
    if (db.scalar(QStringLiteral("SELECT 1 FROM Contents WHERE %1 = ? LIMIT 1").arg(kKey), {key}).isValid())
        Sql::requireChanged(0);
    t.commit();
    return removed;
}

}  // namespace ImportGroups
