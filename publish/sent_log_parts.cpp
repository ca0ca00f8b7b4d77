/*
 * Keeps a record of which shared log parts went up to one place, and the SHA-256 of the content
 * each held, so that an upload can skip files the server already has. The constructor loads the
 * record only when its first line names the same place. noteSent and forget change it in memory,
 * and save rewrites the file atomically only after a change. contentOf returns an empty hash for
 * an unreadable file, and an empty hash never counts as sent.
 */
#include "publish/sent_log_parts.h"

#include "platform/codepage.h"
#include "platform/files.h"

#include <QCryptographicHash>

namespace Publish {

namespace {

// The first line names the place, each further one a file: its content's
// hash, a tab, its name (a name the server takes holds no control character).
constexpr char kFileName[] = "uploadlogshared.tmp";

}  // namespace

SentLogParts::SentLogParts(const QString& userPath, const QString& where)
    : path_(userPath + QLatin1String(kFileName)), where_(where) {
    QByteArray bytes;
    if (!Files::readFile(path_, bytes)) return;
    const QList<QByteArray> lines = bytes.split('\n');
    // A record written for another place is ignored whole, so every shared file is checked against
    // the server afresh.
    if (lines.isEmpty() || lines.first() != Codepage::utf8Bytes(where_)) return;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype tab = lines[i].indexOf('\t');
        // A line with no tab, or with an empty hash, is skipped; the name is everything after the
        // first tab.
        if (tab > 0) sent_.insert(QString::fromUtf8(lines[i].mid(tab + 1)), lines[i].left(tab));
    }
}

QByteArray SentLogParts::contentOf(const QString& path) {
    QByteArray bytes;
    if (!Files::readFile(path, bytes)) return {};
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

bool SentLogParts::sent(const QString& name, const QByteArray& content) const {
    return !content.isEmpty() && sent_.value(name) == content;
}

void SentLogParts::noteSent(const QString& name, const QByteArray& content) {
    if (content.isEmpty() || sent_.value(name) == content) return;
    sent_.insert(name, content);
    changed_ = true;
}

// A name that was not recorded leaves changed_ as it was.
void SentLogParts::forget(const QString& name) { changed_ = sent_.remove(name) > 0 || changed_; }

void SentLogParts::save() {
    if (!changed_) return;
    QByteArray bytes = Codepage::utf8Bytes(where_);
    for (auto it = sent_.cbegin(); it != sent_.cend(); ++it) bytes += '\n' + it.value() + '\t' + Codepage::utf8Bytes(it.key());
    Files::writeAtomic(path_, bytes, Files::Sync::None);
    changed_ = false;
}

}  // namespace Publish
