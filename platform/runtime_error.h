#pragma once
// The one exception type for failures that are allowed to reach a caller. The
// number keeps the numbering the callers' messages were written against
// (53 file not found, 13 type mismatch, 5 invalid argument, ...).
#include <QString>
#include <stdexcept>

// What the database said was wrong, beyond its number, so that a window can
// tell the user what to do about it rather than SQLite's English.
enum class DatabaseCause {
    Other,
    DiskFull,      // no room left for the file, or it may grow no more
    Damaged,       // a damaged file, or one that is no database at all
    MissingTable,  // another client dropped a table; causeDetail names it
    Refused,       // a trigger refused the change; causeDetail is its message
};

struct RuntimeError : std::runtime_error {
    int number;
    QString description;
    DatabaseCause cause = DatabaseCause::Other;
    QString causeDetail;
    // The description is SQLite's (or the system's) English rather than the
    // program's words: for the log, never for a message box.
    bool systemWords = false;
    RuntimeError(int number, const QString& description)
        : std::runtime_error(description.toStdString()), number(number), description(description) {}
    // The failure as the user is told it when no window has words of its own.
    QString shownText() const {
        return QStringLiteral("エラーが発生しました。\r\n%1: %2").arg(number).arg(description);
    }
};

namespace ErrorNumber {
constexpr int InvalidArgument = 5;
constexpr int Overflow = 6;
constexpr int TypeMismatch = 13;
constexpr int FileNotFound = 53;
constexpr int FileAlreadyOpen = 55;
constexpr int FileAlreadyExists = 58;
constexpr int PermissionDenied = 70;
constexpr int PathNotFound = 76;
constexpr int DatabaseError = 3000;
// Another connection holds the lock the statement waited for.
constexpr int DatabaseLocked = 3001;
// The statement had to write where it may not: the file, or the folder its
// journal or log index goes in, is read-only to this account.
constexpr int DatabaseReadOnly = 3002;
}  // namespace ErrorNumber
