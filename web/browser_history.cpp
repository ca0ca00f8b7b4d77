#include "web/browser_history.h"

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/profile.h"

namespace BrowserHistory {

namespace {

QStringList linesOf(const QString& text) {
    QStringList lines = Files::toLf(text).split(QLatin1Char('\n'));
    // The last line break ends the last entry; it does not start an empty one.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// Where the first count lines end in the bytes, their line breaks (CR LF, LF
// or a lone CR, as the text is read) included. Neither CP932 nor UTF-8 has
// those bytes inside a character.
qsizetype endOfLines(const QByteArray& bytes, qsizetype count) {
    qsizetype at = 0;
    for (qsizetype n = 0; n < count && at < bytes.size(); ++n) {
        qsizetype i = at;
        while (i < bytes.size() && bytes[i] != '\n' && bytes[i] != '\r') ++i;
        at = i < bytes.size() && bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? i + 2
                                                                                            : qMin(i + 1, bytes.size());
    }
    return at;
}

}  // namespace

QStringList load(const QString& path, int limit) {
    if (!Files::exists(path)) return {};
    QStringList lines = linesOf(Files::readText(path));
    if (lines.size() > limit) lines = lines.mid(0, limit);
    return lines;
}

bool save(const QString& path, const QStringList& entries, QString* refused) {
    if (entries.isEmpty()) return true;
    QByteArray bytes;
    // A history that is there but cannot be read is not written over with
    // what the window holds.
    if (Files::exists(path) && !Files::readFile(path, bytes)) {
        if (refused) *refused = path + QStringLiteral(" を読み込めませんでした。");
        return false;
    }
    const bool utf16 = Codepage::utf16MarkOf(bytes) != Codepage::Utf16::None;
    const QStringList kept = linesOf(Codepage::decodeFile(bytes)).mid(0, kLoadLimit);
    // The lines the window brought back stay the file's own bytes, and new
    // words are added after them: read as text, bytes that are not CP932 (a
    // history saved by hand in another encoding) came back as replacement
    // characters that a rewrite stored for good, even with nothing new.
    if (!utf16 && !kept.isEmpty() && entries.mid(0, kept.size()) == kept) {
        const QStringList newer = entries.mid(kept.size());
        // Nothing new: the file stays as it is, lines past those loaded too.
        if (newer.isEmpty()) return true;
        const QString text = newer.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        // In the file's own encoding: a UTF-8 file another tool saved
        // without a mark stays one. Only a word CP932 cannot hold turns a
        // CP932 file into UTF-8 as a whole.
        QByteArray added;
        if (Codepage::encodeForFile(bytes, text, added)) {
            QByteArray out = bytes.left(endOfLines(bytes, kept.size()));
            if (!out.endsWith('\n') && !out.endsWith('\r')) out += "\r\n";
            out += added;
            if (Files::writeAtomic(path, out)) return true;
            if (refused) *refused = path + QStringLiteral(" に書き込めませんでした。");
            return false;
        }
    }
    // Written anew as text: refused for a file whose bytes CP932 cannot read,
    // which the text would keep only as replacement characters.
    const bool plainUtf8 = Codepage::isPlainUtf8(bytes);
    bool valid = true;
    if (!bytes.isEmpty() && !utf16 && !plainUtf8 && !Codepage::hasByteOrderMark(bytes)) Codepage::toUnicode(bytes, &valid);
    if (!valid) {
        if (refused)
            *refused = path + QStringLiteral(" にはShift_JIS(CP932)で読めない文字があるため、履歴を保存しませんでした。") +
                       QStringLiteral("ファイルはそのまま残してあります。");
        return false;
    }
    const QString text = entries.join(QLatin1Char('\n')) + QLatin1Char('\n');
    if (plainUtf8 ? Files::writeAtomic(path, Codepage::stayingUtf8(Codepage::utf8Bytes(Files::toCrLf(text)))) : Files::writeText(path, text))
        return true;
    if (refused) *refused = path + QStringLiteral(" に書き込めませんでした。");
    return false;
}

bool appendUnique(QStringList& entries, const QString& text) {
    // A word pasted with its line break would come back from the file as
    // entries that were never typed, and the word itself would be gone.
    if (text.isEmpty() || Profile::holdsLineBreak(text) || entries.contains(text, Qt::CaseSensitive)) return false;
    entries.append(text);
    return true;
}

}  // namespace BrowserHistory
