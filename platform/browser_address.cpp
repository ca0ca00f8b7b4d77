#include "platform/browser_address.h"

#include "platform/codepage.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace BrowserAddress {

namespace {

QUrl fileUrl(const QString& path) {
    qsizetype split = -1;
    if (!QFileInfo(path).isFile()) {
        // A file whose name holds "#" is still found; the day anchors that
        // callers append contain "/", so the last "#" is no guide.
        for (qsizetype at = path.indexOf(QLatin1Char('#')); at >= 0; at = path.indexOf(QLatin1Char('#'), at + 1)) {
            if (split < 0) split = at;
            if (QFileInfo(path.left(at)).isFile()) {
                split = at;
                break;
            }
        }
    }
    QUrl url = QUrl::fromLocalFile(split < 0 ? path : path.left(split));
    if (split >= 0) url.setFragment(path.mid(split + 1));
    return url;
}

}  // namespace

QUrl fromTarget(const QString& target) {
    // Half a surrogate pair (a path or address pasted broken) is U+FFFD, as
    // the file of that name is on the disk and as the program sends such an
    // address itself: QUrl would spell the half's own bytes, which name no
    // file and which a server reads as no text.
    const QString text = QString::fromUtf8(Codepage::utf8Bytes(target.trimmed()));
    if (text.isEmpty()) return QUrl();
    if (text.startsWith(QLatin1Char('/'))) return fileUrl(text);
    static const QRegularExpression withScheme(
        QStringLiteral("^([a-z][a-z0-9+.-]*://|(about|event|mailto|javascript|data):)"),
        QRegularExpression::CaseInsensitiveOption);
    if (withScheme.match(text).hasMatch()) return QUrl(text, QUrl::TolerantMode);
    return QUrl::fromUserInput(text);
}

}  // namespace BrowserAddress
