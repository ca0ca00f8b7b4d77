#pragma once
// What the log step last sent of the files that the log pages share with
// pages not yet logged (site-wide files, files of later months): no row
// records their copies on the server's log folder. A file there is current
// only when this record says its present bytes went up to that very server
// and folder; a file the user replaced by another of the same size, which
// the server's name and size cannot tell from the old one, goes up again.
#include <QByteArray>
#include <QHash>
#include <QString>

namespace Publish {

class SentLogParts {
public:
    // The record in the user's folder of what went up to where (the server
    // and start folder as the settings name them); none for another place.
    SentLogParts(const QString& userPath, const QString& where);

    // What the file holds now, as the record keeps it; "" when it cannot be
    // read.
    static QByteArray contentOf(const QString& path);
    // Whether name went up last holding content.
    bool sent(const QString& name, const QByteArray& content) const;
    void noteSent(const QString& name, const QByteArray& content);
    // What the server holds under name is not known (a transfer that failed).
    void forget(const QString& name);
    // Written when it changed; a record that cannot be written only makes
    // those files go up again next time.
    void save();

private:
    QString path_;
    QString where_;
    QHash<QString, QByteArray> sent_;
    bool changed_ = false;
};

}  // namespace Publish
