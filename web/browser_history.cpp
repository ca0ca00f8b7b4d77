#include "web/browser_history.h"

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "core/file_messages.h"

#include <optional>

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

namespace {

// The history's bytes with the window's entries that its first lines (those
// a window loads) lack, none when there are none to add; false, with a
// message in refused, when it is not to be written.
bool withEntries(const QString& path, const QByteArray& bytes, const QStringList& entries,
                 std::optional<QByteArray>& out, QString& refused) {
    const bool utf16 = Codepage::utf16MarkOf(bytes) != Codepage::Utf16::None;
    const QStringList kept = linesOf(Codepage::decodeFile(bytes)).mid(0, kLoadLimit);
    // The window's own words come after the file's lines, which keep what
    // another window or instance saved since this one loaded them.
    QStringList newer;
    for (const QString& entry : entries)
        if (!kept.contains(entry)) newer << entry;
    // The lines the window brought back stay the file's own bytes, and new
    // words are added after them: read as text, bytes that are not CP932 (a
    // history saved by hand in another encoding) came back as replacement
    // characters that a rewrite stored for good, even with nothing new.
    if (!utf16 && !kept.isEmpty()) {
        // Nothing new: the file stays as it is, lines past those loaded too.
        if (newer.isEmpty()) return true;
        const QString text = newer.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        // In the file's own encoding: a UTF-8 file another tool saved
        // without a mark stays one. Only a word CP932 cannot hold turns a
        // CP932 file into UTF-8 as a whole.
        QByteArray added;
        if (Codepage::encodeForFile(bytes, text, added)) {
            QByteArray lines = bytes.left(endOfLines(bytes, kept.size()));
            if (!lines.endsWith('\n') && !lines.endsWith('\r')) lines += "\r\n";
            out = lines + added;
            return true;
        }
    }
    // Written anew as text: refused for a file whose bytes CP932 cannot read,
    // which the text would keep only as replacement characters.
    const bool plainUtf8 = Codepage::isPlainUtf8(bytes);
    bool valid = true;
    if (!bytes.isEmpty() && !utf16 && !plainUtf8 && !Codepage::hasByteOrderMark(bytes)) Codepage::toUnicode(bytes, &valid);
    if (!valid) {
        refused = path + QStringLiteral(" にはShift_JIS(CP932)で読めない文字があるため、履歴を保存しませんでした。") +
                  QStringLiteral("ファイルはそのまま残してあります。");
        return false;
    }
    const QString text = Files::toCrLf((kept + newer).join(QLatin1Char('\n')) + QLatin1Char('\n'));
    out = plainUtf8 ? Codepage::stayingUtf8(Codepage::utf8Bytes(text)) : Codepage::encodeFile(text);
    return true;
}

}  // namespace

bool save(const QString& path, const QStringList& entries, QString* refused) {
    if (entries.isEmpty()) return true;
    QString why;
    const auto revise = [&] {
        Files::Revision r;
        QByteArray bytes;
        // A history that is there but cannot be read is not written over
        // with what the window holds.
        if (Files::exists(path)) {
            r.ok = Files::readFile(path, bytes);
            if (!r.ok) {
                why = path + QStringLiteral(" を読み込めませんでした。");
                return r;
            }
            r.read = bytes;
        }
        r.ok = withEntries(path, bytes, entries, r.bytes, why);
        return r;
    };
    switch (Files::rewriteWhileUnchanged(path, revise)) {
    case Files::Rewrite::Written:
    case Files::Rewrite::LeftAlone: return true;
    case Files::Rewrite::Refused: break;
    // With the reason: a full disk is told apart from a file kept read-only.
    case Files::Rewrite::Failed:
        why = path + QStringLiteral(" に書き込めませんでした。(%1)").arg(FileMessages::lastWriteReason(path));
        break;
    case Files::Rewrite::KeptChanging: why = Files::lastWriteError(); break;
    }
    if (refused) *refused = why;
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
