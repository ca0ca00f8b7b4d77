#pragma once
// What a window says when another program (the sqlite3 shell, a plug-in)
// holds the diary past the wait: who holds it, and to try again once it is
// done, instead of SQLite's "database is locked". The editor, the calendar,
// the search and the export say it alike.
#include "platform/runtime_error.h"

#include <QString>
#include <QTextBoundaryFinder>

namespace DiaryMessages {

// Words another program chose (a trigger's message) as a message quotes
// them: a few lines of a sensible length, cut after a whole character (never
// inside a surrogate pair or a character of several code points) and marked
// by an ellipsis, so that a message of a whole page keeps the box and its
// button on the screen. A title or a value quoted in a line of its own takes
// fewer characters, or one line.
inline QString quotedShort(const QString& text, int mostCharacters = 200, int mostLines = 5) {
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    int counted = 0, lines = 1;
    qsizetype end = 0;
    for (qsizetype next = characters.toNextBoundary(); next > 0; next = characters.toNextBoundary()) {
        const QChar first = text.at(end);
        if (first == QLatin1Char('\r') || first == QLatin1Char('\n')) ++lines;
        if (++counted > mostCharacters || lines > mostLines) return text.left(end) + QStringLiteral("…");
        end = next;
    }
    return text;
}

// doing: what could not be done ("検索", "保存").
inline QString heldDiaryText(const QString& doing) {
    return QStringLiteral("他のプログラムが日記のデータベース（rarav.mdb）を使用中のため、%1できません。\r\n"
                          "他のプログラムの処理が終わってから、もう一度%1してください。")
        .arg(doing);
}

// The same for a diary this account may not write (a read-only file, or a
// folder where its journal cannot be made), instead of SQLite's "attempt to
// write a readonly database".
inline QString readOnlyDiaryText(const QString& doing) {
    return QStringLiteral("日記のデータベース（rarav.mdb）またはそのフォルダーに書き込めないため、%1できません。\r\n"
                          "書き込めるようにしてから、もう一度%1してください。")
        .arg(doing);
}

// Why doing failed, as the user is told it: a diary another program holds
// or one this account may not write in the program's words, anything else
// as it was given.
inline QString reasonFor(const RuntimeError& e, const QString& doing) {
    if (e.number == ErrorNumber::DatabaseLocked) return heldDiaryText(doing);
    if (e.number == ErrorNumber::DatabaseReadOnly) return readOnlyDiaryText(doing);
    return e.description;
}

// The same, and a diary SQLite could not read or write in the program's
// words with the diary's path, instead of SQLite's English: a full disk, a
// damaged file and a table another client dropped each said as such, so that
// the user knows what to mend; a trigger's refusal with the trigger's own
// words, which another program chose.
inline QString failureText(const RuntimeError& e, const QString& doing, const QString& databasePath) {
    if (e.number != ErrorNumber::DatabaseError) return reasonFor(e, doing);
    switch (e.cause) {
    case DatabaseCause::DiskFull:
        return QStringLiteral("ディスクに空きがないため、日記のデータベース（rarav.mdb）に書き込めず、%1できません。\r\n"
                              "ディスクに空きを作ってから、もう一度%1してください。\r\n%2")
            .arg(doing, databasePath);
    case DatabaseCause::Damaged:
        return QStringLiteral("日記のデータベース（rarav.mdb）が壊れているか、日記のデータベースではないため、%1できません。\r\n%2")
            .arg(doing, databasePath);
    case DatabaseCause::MissingTable:
        return QStringLiteral("日記のデータベース（rarav.mdb）に表「%3」がないため、%1できません。\r\n%2")
            .arg(doing, databasePath, e.causeDetail);
    case DatabaseCause::Refused:
        // A trigger that gave no words of its own (RAISE with an empty
        // message, or IGNORE) leaves no empty line.
        return QStringLiteral("日記のデータベース（rarav.mdb）のトリガーが変更を拒んだため、%1できません。\r\n%3%2")
            .arg(doing, databasePath,
                 e.causeDetail.isEmpty() ? QString() : quotedShort(e.causeDetail) + QStringLiteral("\r\n"));
    case DatabaseCause::Other: break;
    }
    return QStringLiteral("日記のデータベース（rarav.mdb）を読み書きできないため、%1できません。\r\n%2").arg(doing, databasePath);
}

// A failure no window had words for, as the program tells it: what went
// wrong in the program's words, never SQLite's English.
inline QString unexpectedFailureText(const RuntimeError& e, const QString& databasePath) {
    return QStringLiteral("エラーが発生しました。\r\n") + failureText(e, QStringLiteral("処理"), databasePath);
}

}  // namespace DiaryMessages
