#pragma once
// The log folders as a log run found them, which a run that fails leaves
// them as again: the pages of its months new to a folder are taken away, the
// ones it replaced put back. Only the names the page maker can give a
// month's pages are looked at; any other name the user has stays as it is,
// however like a page's it begins.
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace Publish {

class LogFoldersBefore {
public:
    // Lists each folder (once where two name one folder, the site's log
    // folder being the data folder's, say) and keeps aside the pages it
    // holds under a name pages takes for one the run's months' pages can
    // have: a month never made costs nothing more than the listing. Run
    // before the first page lands.
    using Names = std::function<bool(const QString& name)>;
    LogFoldersBefore(const QStringList& folders, Names pages);

    // The run stands: the pages kept aside go.
    void drop() const;
    // The run failed: every folder as it was. A folder that could not be
    // listed tells nothing of what it held, and is left as it is. Of what
    // is new in a folder, a page or a file at the end of a link to nowhere
    // there, only what the run may have written goes: under the names of
    // written, the pages it listed as written, and in pageFolder, where the
    // page maker writes, under those partWay takes (when given), every name
    // it can give the month it failed in before listing its pages. The file
    // at the end of any other link is another program's, and stays.
    void putBack(const QSet<QString>& written, const QString& pageFolder, const Names& partWay) const;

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

    Names isPage_;
    QString mark_;
    QList<Folder> folders_;
};

}  // namespace Publish
