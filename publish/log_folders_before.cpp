#include "publish/log_folders_before.h"

#include "platform/files.h"
#include "platform/temporary_names.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace Publish {

namespace {

// One a killed run left, of a page of any month, or the temporary of one
// it was copying aside: it goes at the next run, so that they never pile up.
// The run's mark (".~kept~" and a random number) is in no name a user gives
// a file, and ends unlike a write's temporary. Matched to the name's very
// end: "$" would end before a last line break too, which a user's name may
// hold.
bool isLeftAside(const QString& name) {
    static const QRegularExpression left(
        QStringLiteral("^\\.([0-9]{6}|[0-9]{4}_[0-9]{2}_).*\\.htm\\.~kept~[0-9a-z]{1,7}(%1)?\\z")
            .arg(TemporaryNames::suffixPattern()));
    return left.match(name).hasMatch();
}

}  // namespace

// A page kept aside beside itself while a run may replace it: hidden, and
// ending neither as a page nor as a write's temporary file, so that nothing
// reading the folder takes it for a page and the clearing of temporaries,
// which the page maker does as the run begins, leaves it.
QString LogFoldersBefore::asideName(const QString& page) const {
    return QLatin1Char('.') + page + QStringLiteral(".~kept~") + mark_;
}

LogFoldersBefore::LogFoldersBefore(const QStringList& folders, Names pages)
    : isPage_(std::move(pages)), mark_(QString::number(QRandomGenerator::system()->generate(), 36)) {
    QStringList seen;
    for (const QString& path : folders) {
        Folder folder{path, false, {}, {}, {}};
        QStringList leftAside;
        for (const QString& name : Files::namesIn(path, &folder.known)) {
            if (isPage(name))
                folder.pages.insert(name);
            else if (isLeftAside(name))
                leftAside << name;
        }
        // Only a folder with something to keep or clear is looked at as the
        // one it may be named for (the second name holds the pages the first
        // kept aside): a month made for the first time costs no more.
        if (!folder.pages.isEmpty() || !leftAside.isEmpty()) {
            const QString identity = QDir(path).canonicalPath();
            if (!identity.isEmpty() && seen.contains(identity)) continue;
            seen << identity;
        }
        for (const QString& name : std::as_const(leftAside)) Files::removeFile(path + name);
        // A page that is a link is kept as the file it leads to, which the
        // page written through the link replaces; one to a folder or to
        // nowhere has nothing to keep. One that cannot be kept aside (a name
        // too long for the hidden one, a file that may not be read) is still
        // made as before: a run that fails leaves it as the run wrote it, and
        // the many names the run never writes stop nothing.
        for (const QString& name : std::as_const(folder.pages)) {
            const QFileInfo page(path + name);
            if (page.isFile() && Files::keepAside(path + name, path + asideName(name))) folder.kept << name;
            // A page that is a link to nowhere is written through: the file
            // the run makes at its end is the run's, outside the folder.
            if (page.isSymLink() && !page.exists()) {
                const QString end = Files::throughLinks(path + name);
                if (end != path + name) folder.toNowhere.insert(name, end);
            }
        }
        folders_ << folder;
    }
}

bool LogFoldersBefore::isPage(const QString& name) const { return isPage_(name); }

void LogFoldersBefore::drop() const {
    for (const Folder& folder : folders_)
        for (const QString& name : folder.kept) Files::removeFile(folder.path + asideName(name));
}

void LogFoldersBefore::putBack(const QSet<QString>& written, const QString& pageFolder,
                               const Names& partWay) const {
    QStringList restored;
    for (const Folder& folder : folders_) {
        if (!folder.known) continue;
        const bool pagesHere = folder.path == pageFolder;
        const auto mayHaveWritten = [&](const QString& name) {
            return written.contains(name) || (pagesHere && partWay && partWay(name));
        };
        for (const QString& name : folder.kept)
            if (Files::putBack(folder.path + asideName(name), folder.path + name)) restored << folder.path + name;
        // The end was no file as the run began: one there now, under a name
        // the run may have written through, is the run's.
        for (auto link = folder.toNowhere.cbegin(); link != folder.toNowhere.cend(); ++link)
            if (mayHaveWritten(link.key()) && Files::throughLinks(folder.path + link.key()) == link.value() &&
                QFileInfo(link.value()).isFile())
                Files::removeFile(link.value());
        // Listed again: a page maker that failed part way never named the
        // pages it wrote.
        for (const QString& name : Files::namesIn(folder.path))
            if (isPage(name) && !folder.pages.contains(name) && mayHaveWritten(name))
                Files::removeFile(folder.path + name);
    }
    // The old pages on the disk again, as they were before the run.
    Files::syncFiles(restored);
}

}  // namespace Publish
