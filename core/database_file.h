#pragma once
// A database file handled as a whole file (copied, backed up, replaced),
// which is only the whole database once SQLite's journal and write-ahead log
// are no longer beside it.
#include "platform/database.h"

#include <QString>

namespace DatabaseFile {

// Rolls back a hot journal and folds into the file a write-ahead log that
// another client turned the database to, so that a plain copy of the file
// alone is the whole database. A file SQLite cannot read is left as it is.
// Throws RuntimeError when another program holds part of the log back.
void settle(const QString& path);

// Whether the file says that it keeps a write-ahead log (another client
// turned it to one): its committed pages then lie in the file and the log
// beside it, which only SQLite's own reading puts together. False for a
// file that is no database or that another program keeps to itself.
bool keepsLog(const QString& path);

// Gives `to` the permissions of `from`; false when they cannot be read or
// given.
bool takePermissions(const QString& from, const QString& to);

// Makes path an empty file, never open to more accounts than the file
// `like`: a copy of the diary written into it (which takes the permissions
// of the file it replaces) is kept from other accounts as the diary is, from
// its first byte. False when path cannot be made or `like` cannot be read.
bool makeEmptyKeptLike(const QString& path, const QString& like);

// Removes the journal and the write-ahead log beside the file that is about
// to be replaced (the file a symbolic link points to): left beside the new
// file, SQLite would play them into it. Called before the new file takes
// its place, so that a kill in between leaves them beside no file but their own.
// False when one stays.
bool removeLeftLogs(const QString& database);

// Whether path names the database file (by any name or link) or the journal
// or a log beside it, or a file whose journal or log the database is, which
// a file chosen for an export must never replace.
bool isDatabaseOrLog(const QString& path, const QString& database);
// The same for a file replaced by a rename, through links, where only the
// name it ends at counts: another name of the same file (a hard link) is
// replaced by the rename alone.
bool leadsToDatabaseOrLog(const QString& path, const QString& database);

// A rebuild reads a copy of the database for a long while and then puts its
// own file in the database's place: whatever another client committed
// meanwhile (the sqlite3 shell, a plug-in's connection) would go with the
// replaced file, though its writer was told it stood. The watch settles the
// file as settle() does and notes every commit from then on.
class ChangeWatch {
public:
    // Throws RuntimeError when another program holds part of the log back.
    explicit ChangeWatch(const QString& path);
    ChangeWatch(const ChangeWatch&) = delete;
    ChangeWatch& operator=(const ChangeWatch&) = delete;

    // Takes the database's write lock, which the watch keeps until it ends,
    // so that nothing can be committed between this check and the
    // replacement. Throws RuntimeError when another client committed since
    // the watch began, or holds the lock (a transaction left open).
    void holdUnchanged();

    // Copies the file (to a working copy, synced or not): one in
    // write-ahead-log mode through the watching connection, as a handle of
    // this process's own, once closed, would let go of the lock that
    // connection holds on it, and another program closing the file would
    // remove the log the watch reads and commit into a new one it never sees.
    bool copyTo(const QString& path);

private:
    Database db_;
    qint64 version_ = 0;
    bool watching_ = false;  // false for a file SQLite could not read
};

}  // namespace DatabaseFile
