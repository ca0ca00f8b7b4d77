#pragma once
// The log folders as a log run found them, which a run that fails leaves
// them as again: the pages of its months new to a folder are taken away, the
// ones it replaced put back. Only names a month's pages can have are looked
// at; a name the user has that the run did not write stays as it is.
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace Publish {

class LogFoldersBefore {
public:
    // Lists each folder (once where two name one folder, the site's log
    // folder being the data folder's, say) and keeps aside the pages it
    // holds, ".htm" names that begin with one of stems: a month never made
    // costs nothing more than the listing. Run before the first page lands.
    LogFoldersBefore(const QStringList& folders, const QStringList& stems);

    // The run stands: the pages kept aside go.
    void drop() const;
    // The run failed: every folder as it was. A folder that could not be
    // listed tells nothing of what it held, and is left as it is. written:
    // the names of the pages the run listed as written, the only ones whose
    // links to nowhere it wrote through for certain; the file at the end of
    // any other is another program's, and stays.
    void putBack(const QSet<QString>& written) const;

private:
    struct Folder {
        QString path;
        bool known = false;
        QSet<QString> pages;  // the months' pages it held
        QStringList kept;     // those kept aside
        QHash<QString, QString> toNowhere;  // links to no file, and where they lead
    };
    bool isPage(const QString& name) const;
    QString asideName(const QString& page) const;

    QStringList stems_;
    QString mark_;
    QList<Folder> folders_;
};

}  // namespace Publish
