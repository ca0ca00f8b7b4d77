#include "design/session_record.h"

#include "platform/codepage.h"
#include "platform/file_identity.h"
#include "platform/files.h"

#include <QCryptographicHash>
#include <QDir>

namespace {

const QString kIndex = QStringLiteral("index");

// One line per file: its copy's number, whether it existed, its path
// (Base64 of UTF-8, so that no name can break a line) and, once written, the
// stamp of what the window left there.
QByteArray indexLine(int number, bool existed, const QString& path, const QByteArray& after) {
    QByteArray line = QByteArray::number(number) + ' ' + (existed ? '1' : '0') + ' ' + Codepage::utf8Bytes(path).toBase64();
    if (!after.isEmpty()) line += ' ' + after;
    return line + '\n';
}

}  // namespace

// The file's bytes as a hash, and after an "@" which file it is. A file put
// in its place between the two looks gives a stamp that neither file
// matches later.
QByteArray SessionRecord::stamp(const QString& path) {
    const QByteArray identity = FileIdentity::of(path);
    QByteArray bytes;
    if (identity.isEmpty() || !Files::readFile(path, bytes)) return QByteArrayLiteral("-");
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + '@' + identity;
}

// A record an earlier build left holds stamps of the bytes alone.
bool SessionRecord::stillHolds(const QString& path, const QByteArray& stamp) {
    const QByteArray now = SessionRecord::stamp(path);
    return now == stamp || (!stamp.contains('@') && now.left(now.indexOf('@')) == stamp);
}

QString SessionRecord::copyPath(int number) const { return folder_ + QString::number(number); }

bool SessionRecord::adoptLeftover() {
    if (folder_.isEmpty()) return false;
    QByteArray index;
    if (!Files::readFile(folder_ + kIndex, index)) return false;
    bool any = false;
    for (const QByteArray& line : index.split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() != 3 && parts.size() != 4) continue;
        bool ok = false;
        const int number = parts.at(0).toInt(&ok);
        const QString path = QString::fromUtf8(QByteArray::fromBase64(parts.at(2)));
        if (!ok || path.isEmpty() || entries_.contains(path)) continue;
        Entry e;
        e.existed = parts.at(1) == "1";
        e.number = number;
        if (parts.size() == 4) e.after = parts.at(3);
        // A copy that is not all there cannot give the file back.
        if (e.existed && !Files::readFile(copyPath(number), e.bytes)) continue;
        entries_.insert(path, e);
        next_ = qMax(next_, number + 1);
        any = true;
    }
    return any;
}

bool SessionRecord::record(const QString& path) {
    if (path.isEmpty()) return true;
    if (const auto it = entries_.find(path); it != entries_.end()) {
        // Killed between this write and its stamp, the file would look as
        // if another program had changed it, and keep the window's text.
        if (it->after.isEmpty() || !stillHolds(path, it->after)) return true;
        it->after.clear();
        return persist();
    }
    Entry e;
    e.existed = Files::exists(path);
    if (e.existed && !Files::readFile(path, e.bytes)) {
        // Unreadable now, it cannot be written either; nothing to give back.
        return true;
    }
    e.number = next_++;
    entries_.insert(path, e);
    if (folder_.isEmpty()) return true;
    if (!Files::makeFolder(folder_)) return false;
    if (e.existed && !Files::writeAtomic(copyPath(e.number), e.bytes)) return false;
    return persist();
}

void SessionRecord::wrote(const QString& path) {
    const auto it = entries_.find(path);
    if (it == entries_.end()) return;
    it->after = stamp(path);
    persist();
}

bool SessionRecord::before(const QString& path, QByteArray* bytes) const {
    const auto it = entries_.constFind(path);
    if (it == entries_.cend() || !it->existed) return false;
    if (bytes) *bytes = it->bytes;
    return true;
}

bool SessionRecord::persist() {
    if (folder_.isEmpty()) return true;
    if (entries_.isEmpty()) {
        // Copies a killed session wrote before naming them go too; nothing
        // else lies in the record's folder.
        const QStringList names = QDir(folder_).entryList(QDir::Files | QDir::Hidden);
        for (const QString& name : names) {
            bool number = false;
            name.toInt(&number);
            if (number || name == kIndex) Files::removeFile(folder_ + name);
        }
        QDir().rmdir(folder_);
        return true;
    }
    QByteArray index;
    for (auto it = entries_.cbegin(); it != entries_.cend(); ++it)
        index += indexLine(it->number, it->existed, it.key(), it->after);
    return Files::makeFolder(folder_) && Files::writeAtomic(folder_ + kIndex, index);
}

void SessionRecord::forget(const QString& path) {
    const auto it = entries_.constFind(path);
    if (it == entries_.cend()) return;
    const int number = it->number;
    entries_.remove(path);
    if (!folder_.isEmpty()) Files::removeFile(copyPath(number));
}

void SessionRecord::commit(const QString& path) {
    if (!entries_.contains(path)) return;
    forget(path);
    persist();
}

void SessionRecord::commitAll() {
    if (entries_.isEmpty()) return;
    for (const QString& path : entries_.keys()) forget(path);
    persist();
}

QStringList SessionRecord::restore() { return restore(entries_.keys()); }

QStringList SessionRecord::restore(const QStringList& paths) {
    QStringList failed;
    bool changed = false;
    for (const QString& path : paths) {
        const auto it = entries_.constFind(path);
        if (it == entries_.cend()) continue;
        bool back = true;
        if (!it->after.isEmpty() && !stillHolds(path, it->after)) {
            // Another program wrote it after the window: its text stays.
        } else if (it->existed) {
            QByteArray now;
            if (!Files::readFile(path, now) || now != it->bytes) back = Files::writeAtomic(path, it->bytes);
        } else if (!it->after.isEmpty() && Files::exists(path)) {
            // Made at the end of a link to nowhere: that file goes, and the
            // link stays as the user left it. One the window never noted as
            // its own (its write failed, or the program was killed before
            // the note) may be another program's, and stays.
            back = Files::removeFile(Files::throughLinks(path));
        }
        if (!back) {
            failed << path;
            continue;
        }
        forget(path);
        changed = true;
    }
    if (changed) persist();
    return failed;
}

void SessionRecord::finish() {
    persist();
    entries_.clear();
}
