#include "writing/genre_list.h"

#include "platform/codepage.h"
#include "platform/database.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/runtime_error.h"
#include "core/file_messages.h"

#include <cerrno>
#include <optional>

namespace GenreList {

namespace {

QString fileText(const QStringList& lines) {
    QString text;
    for (const QString& line : lines) text += line + QStringLiteral("\r\n");
    return text;
}

RuntimeError notWritten(const QString& csvPath) {
    return RuntimeError(ErrorNumber::PermissionDenied, QStringLiteral("ジャンルの一覧を書き込めませんでした。(%1)\r\n%2")
                                                           .arg(csvPath, FileMessages::lastWriteReason(csvPath)));
}

void writeLines(const QString& csvPath, const QStringList& lines) {
    if (!Files::writeText(csvPath, fileText(lines))) throw notWritten(csvPath);
}

QStringList linesOf(const QByteArray& bytes) {
    QString text = Files::toLf(Codepage::decodeFile(bytes));
    if (text.isEmpty()) return {};
    // A line end closes a line; it does not begin an empty one.
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    return text.split(QLatin1Char('\n'));
}

}  // namespace

QStringList read(const QString& csvPath) {
    QByteArray bytes;
    if (!Files::exists(csvPath) || !Files::readFile(csvPath, bytes)) return {};
    return linesOf(bytes);
}

QStringList rebuild(const QString& csvPath, const QString& databasePath) {
    QStringList lines{QStringLiteral("一般")};
    {
        Database db(databasePath, Database::Mode::ReadOnly);
        // The old database compared genres without regard to letter case, so
        // "Travel" and "travel" make one line. A genre a plug-in stored as
        // bytes is the same genre as its text.
        const Recordset rs = db.query(QStringLiteral(
            "SELECT CAST(Genre AS TEXT) AS Name FROM Contents WHERE Genre IS NOT NULL AND CAST(Genre AS TEXT) <> ? "
            "GROUP BY Name COLLATE NOCASE ORDER BY Name COLLATE NOCASE"),
                                      {QStringLiteral("一般")});
        for (const auto& row : rs.rows) {
            // A genre with a line break would split into genres no entry has.
            const QString genre = row.at(0).toString();
            if (!Profile::holdsLineBreak(genre)) lines << genre;
        }
    }
    writeLines(csvPath, lines);
    return lines;
}

namespace {

// The list's bytes with the genre added; none when a line is that genre.
std::optional<QByteArray> withGenre(const QString& csvPath, QByteArray bytes, const QString& genre) {
    QStringList lines = linesOf(bytes);
    if (lines.contains(genre)) return std::nullopt;
    // The line is added to the file's bytes as they are: the list read as
    // text would give back bytes that are not CP932 (a file saved by hand in
    // another encoding) as replacement characters, and a rewrite would store
    // those for good. Only a genre that CP932 cannot hold, added to a CP932
    // list, turns the whole file to UTF-8, as does one whose bytes would make
    // the list read as UTF-8 (and a UTF-16 list another editor saved is
    // written anew).
    const QString line = genre + QStringLiteral("\r\n");
    const bool utf16 = Codepage::utf16MarkOf(bytes) != Codepage::Utf16::None;
    QByteArray added;
    if (bytes.isEmpty()) return Codepage::encodeFile(line);
    if (utf16 || !Codepage::encodeForFile(bytes, line, added)) {
        bool valid = true;
        if (!utf16) Codepage::toUnicode(bytes, &valid);
        if (!valid)
            throw RuntimeError(ErrorNumber::PermissionDenied,
                               QStringLiteral("ジャンルの一覧にShift_JIS(CP932)でない文字があるため、このジャンルは"
                                              "書き足せません。(%1)")
                                   .arg(csvPath));
        return Codepage::encodeFile(Files::toCrLf(fileText(lines << genre)));
    }
    if (!bytes.endsWith('\n') && !bytes.endsWith('\r')) bytes += "\r\n";
    return bytes + added;
}

}  // namespace

bool append(const QString& csvPath, const QString& genre) {
    if (Profile::holdsLineBreak(genre)) return false;
    // Another instance, or an editor, adding a genre between the reading and
    // the rename would have it dropped: the list is read again until it was
    // not changed meanwhile, and instances take turns.
    const auto revise = [&] {
        Files::Revision r;
        QByteArray bytes;
        // A list that is there but cannot be read is not written over with
        // the one genre.
        if (Files::exists(csvPath)) {
            if (!Files::readFile(csvPath, bytes)) {
                const int error = errno;
                throw RuntimeError(ErrorNumber::PermissionDenied,
                                   QStringLiteral("ジャンルの一覧を読み込めませんでした。(%1)\r\n%2")
                                       .arg(csvPath, FileMessages::reasonText(error, csvPath)));
            }
            r.read = bytes;
        }
        r.bytes = withGenre(csvPath, bytes, genre);
        return r;
    };
    switch (Files::rewriteWhileUnchanged(csvPath, revise)) {
    case Files::Rewrite::Written: return true;
    case Files::Rewrite::LeftAlone:
    case Files::Rewrite::Refused: return false;
    case Files::Rewrite::Failed: throw notWritten(csvPath);
    case Files::Rewrite::KeptChanging: break;
    }
    throw RuntimeError(ErrorNumber::PermissionDenied,
                       QStringLiteral("ジャンルの一覧を書き込めませんでした。ほかのプログラムが書き換え続けています。(%1)")
                           .arg(csvPath));
}

}  // namespace GenreList
