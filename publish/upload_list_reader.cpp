#include "publish/upload_list_reader.h"

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/runtime_error.h"
#include "site/upload_list.h"

#include <QFileInfo>

namespace Publish {

QList<UploadLine> readUploadList(const QString& path) {
    // Read as a plain file only: a FIFO another program put in the list's
    // place held the upload until something wrote to it.
    QByteArray bytes;
    if (!Files::exists(path))
        throw RuntimeError(ErrorNumber::FileNotFound, QStringLiteral("ファイルが見つかりません。(%1)").arg(path));
    if (!Files::readFile(path, bytes))
        throw RuntimeError(ErrorNumber::PermissionDenied, QStringLiteral("ファイルを読めません。(%1)").arg(path));
    const QString text = Codepage::decodeFile(bytes);
    QList<UploadLine> lines;
    for (const UploadList::Line& l : UploadList::parse(text, path)) {
        UploadLine item{l.folder, l.name};
        // The old program's lists part folders with "\"; here it may be a
        // character of a folder's name, kept when that folder is there.
        if (item.folder.contains(QLatin1Char('\\')) && !QFileInfo(item.folder).isDir())
            item.folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (!item.folder.isEmpty() && !item.folder.endsWith(QLatin1Char('/'))) item.folder += QLatin1Char('/');
        lines << item;
    }
    return lines;
}

bool isEmptyUploadList(const QString& path) {
    QByteArray bytes;
    return Files::readFile(path, bytes) && Codepage::decodeFile(bytes).trimmed().isEmpty();
}

}  // namespace Publish
