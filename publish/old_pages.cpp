#include "publish/ftp_upload.h"

#include "platform/runtime_error.h"
#include "publish/upload_list_reader.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace Publish {

// Removes the pages of the previous upload that the current one no longer
// holds under exactly their name, decided from one listing made after the
// puts; a name already gone is no failure. A server that ignores letter case
// (as Windows servers do) keeps one file for "Index.htm" and "index.htm": an
// old name that the listing shows as one entry with a name just put is that
// page, and stays. One listed only in another case is asked for by its own
// name: such a server finds it, and it goes.
bool FtpUpload::deleteOldPages() {
    const QString oldList = userPath_ + QStringLiteral("uploadold.tmp");
    if (!QFileInfo::exists(oldList)) return true;
    QSet<QString> current, currentFolded;
    for (const UploadLine& line : readUploadList(userPath_ + QStringLiteral("upload.tmp"))) {
        current.insert(line.name);
        currentFolded.insert(line.name.toCaseFolded());
    }
    QList<UploadLine> oldLines;
    try {
        oldLines = readUploadList(oldList);
    } catch (const RuntimeError&) {
        // An empty list names nothing to delete. A damaged one cannot say
        // what to delete: nothing is, the user hears of it once, and the
        // list is replaced by the current one as after any page step.
        if (!isEmptyUploadList(oldList))
            oldListNote_ = QStringLiteral("\r\n(前回アップロードしたファイルの一覧(uploadold.tmp)が読めないため、"
                                          "古いファイルは削除していません。)");
        return true;
    }
    QStringList stale;
    for (const UploadLine& line : oldLines) {
        if (current.contains(line.name) || stale.contains(line.name)) continue;
        stale << line.name;
    }
    if (stale.isEmpty()) return true;
    title(QStringLiteral("ファイルの削除"));
    QStringList present;
    if (!ftp_->listNames(present))
        return failWith(QStringLiteral("エラー"),
                        QStringLiteral("その他のエラー(FileDelete)。\r\n(") + errorText() + QStringLiteral(")"));
    const QSet<QString> onServer(present.cbegin(), present.cend());
    QHash<QString, int> entriesByFold;
    for (const QString& name : present) ++entriesByFold[name.toCaseFolded()];
    for (const QString& name : stale) {
        const QString folded = name.toCaseFolded();
        const int entries = entriesByFold.value(folded);
        if (entries == 0) continue;
        // One entry for an old name and a name just put is the page just put.
        if (currentFolded.contains(folded) && entries == 1) continue;
        if (!onServer.contains(name)) {
            // Listed only in another letter case: a file of that name on a
            // server that tells case apart, which no list of ours named.
            if (currentFolded.contains(folded)) continue;
            if (!ftp_->findFirst(name)) {
                if (ftp_->lastError() == Internet::Error::NoMoreFiles) continue;
                return failWith(QStringLiteral("エラー"), QStringLiteral("その他のエラー(FileDelete)。\r\n(") +
                                                            errorText() + QStringLiteral(")"));
            }
        }
        if (!ftp_->deleteFile(name)) {
            // A folder of that name (made by another client) is not the old
            // page, which is gone already; refusing the run for it would
            // refuse every run after it, the old list being kept. Asked
            // again otherwise, so that the refusal shown is the deletion's.
            if (ftp_->folderExists(name)) continue;
            if (!ftp_->deleteFile(name))
                return failWith(QStringLiteral("エラー"), QStringLiteral("ファイルの削除に失敗。\r\n(") + name +
                                                            QStringLiteral(" delete is missed.)"));
        }
        text(QStringLiteral("ファイル「") + name + QStringLiteral("」を削除しました。"));
        yield();
        status(QStringLiteral("Deleting ") + name + QStringLiteral(" is Completed!"));
    }
    return true;
}

}  // namespace Publish
