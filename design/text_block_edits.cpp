/*
 * Keeps the text typed into the two boxes per block name until it is saved. show records which
 * block and set key a box holds, edit files the box's text under that block along with each
 * distinct key it was shown for, and save writes those keys into the set file and then the text
 * into the block file. After a provisional save, restoreShown can put the block file back as it
 * was.
 */
#include "design/text_block_edits.h"

#include "design/session_record.h"
#include "platform/files.h"
#include "core/file_messages.h"
#include "core/ini_file.h"

namespace {

// Both section and key are compared without case, so a key shown twice in different case is
// recorded once.
bool sameKey(const TextBlocks::Key& a, const TextBlocks::Key& b) {
    return a.section.compare(b.section, Qt::CaseInsensitive) == 0 && a.key.compare(b.key, Qt::CaseInsensitive) == 0;
}

}  // namespace

QString TextBlockEdits::show(Box box, const QString& name, const TextBlocks::Key& key) {
    Shown& shown = shown_[box];
    shown.name = name;
    shown.key = key;
    // A pending edit wins over the file, so showing a block again brings back its unsaved text.
    if (const auto it = edits_.constFind(name); it != edits_.cend()) return it->text;
    return name.isEmpty() ? QString() : TextBlocks::load(dataPath_, name);
}

bool TextBlockEdits::edit(Box box, const QString& text) {
    const Shown& shown = shown_[box];
    if (shown.name.isEmpty()) return false;
    Edit& e = edits_[shown.name];
    e.text = text;
    // An invalid key records the text alone, and no set entry is written for it.
    if (!shown.key.isValid()) return true;
    for (const TextBlocks::Key& k : std::as_const(e.keys))
        if (sameKey(k, shown.key)) return true;
    e.keys << shown.key;
    return true;
}

QStringList TextBlockEdits::save(const QString& setFile, bool provisional) {
    QStringList failed;
    for (auto it = edits_.begin(); it != edits_.end();) {
        bool written = true;
        const QString file = TextBlocks::path(dataPath_, it.key());
        if (beforeWrite_) {
            if (!it->keys.isEmpty()) beforeWrite_(setFile);
            beforeWrite_(file);
        }
        // Only the first provisional save of a block keeps the earlier bytes; a later one would
        // capture the window's own write.
        if (provisional && !provisional_.contains(it.key())) {
            Before before;
            // A plain file only: a FIFO another program put there held the
            // window until something wrote to it.
            before.existed = Files::readFile(file, before.bytes);
            provisional_.insert(it.key(), before);
        }
        QList<IniFile::Entry> names;
        for (const TextBlocks::Key& k : std::as_const(it->keys)) names.append({k.section, k.key, it.key()});
        if (!names.isEmpty()) written = IniFile::WriteIniStrings(setFile, names);
        // When the set write fails, the short-circuit on the next line skips the block file, and
        // the reason names the set file.
        const QString failedOn = !written ? setFile : file;
        written = written && TextBlocks::save(dataPath_, it.key(), it->text);
        // Taken at once: the writes after it (the next block's, a caller's
        // record) leave reasons of their own.
        if (!written) unsaved_.insert(it.key(), FileMessages::withLastWriteReason(failedOn, failedOn));
        else unsaved_.remove(it.key());
        if (const auto before = provisional_.find(it.key()); written && before != provisional_.end())
            before->written = SessionRecord::stamp(file);
        if (afterWrite_) {
            if (!it->keys.isEmpty()) afterWrite_(setFile);
            afterWrite_(file);
        }
        if (written) {
            it = edits_.erase(it);
        } else {
            failed << it.key();
            ++it;
        }
    }
    return failed;
}

bool TextBlockEdits::restoreShown(Box box, QString* why) {
    const auto it = provisional_.constFind(shown_[box].name);
    if (it == provisional_.cend()) return true;
    const QString path = TextBlocks::path(dataPath_, it.key());
    if (beforeWrite_) beforeWrite_(path);
    QByteArray now;
    const bool exists = Files::readFile(path, now);
    // This succeeds when the file already holds its earlier bytes, when it no longer holds the
    // window's stamped write (left as it is), or when the rewrite or removal works.
    const bool back = (exists == it->existed && now == it->bytes) || !SessionRecord::stillHolds(path, it->written) ||
                      (it->existed ? Files::writeAtomic(path, it->bytes) : Files::removeFile(path));
    // Taken before the caller's record of the write, as in save.
    if (!back && why) *why = FileMessages::withLastWriteReason(path, path);
    if (afterWrite_) afterWrite_(path);
    // On failure the entry stays, so a later call can try again.
    if (back) provisional_.erase(it);
    return back;
}
