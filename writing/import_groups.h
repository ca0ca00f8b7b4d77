#pragma once
// Groups of entries brought in by the import plug-ins: each distinct
// non-empty Contents.ImportMark is one group. No widgets.
#include <QByteArray>
#include <QList>
#include <QString>

namespace ImportGroups {

struct Group {
    QString name;    // as the list shows it
    QByteArray key;  // the name's bytes as the rows hold it, which remove() takes
};

// The groups in descending order of their names; throws RuntimeError.
QList<Group> list(const QString& databasePath);
// Deletes every row of the group whose key is given, whatever its day, and
// renumbers nothing; returns the number of rows deleted. An empty key
// deletes nothing. Throws RuntimeError, also when a trigger kept any of
// the rows, none of which is then deleted.
int remove(const QString& databasePath, const QByteArray& key);

}  // namespace ImportGroups
