#pragma once
// What the writing of files shares within this layer: the file a write
// replaces, and the steps that put a new file in its place. Only the
// platform's own files include this.
#include "platform/files.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <sys/stat.h>

namespace Files::Replacing {

// Why the last failed write of this thread failed, in the system's words,
// and the system's number for it (0 when the words are the program's own).
extern thread_local QString writeError;
extern thread_local int writeErrorNumber;

// Records errno's reason as the last failure; returns false.
bool failedWith(int error);
// Whether a write may put a new file in the place of what st describes:
// a plain file (or a folder, which the rename itself refuses).
bool replaceable(const struct stat& st);
// Records that the name holds no plain file to replace; returns false.
bool refusedAsNoPlainFile();
// Records a refusal the program words itself (no system's number); returns
// false.
bool refusedSaying(const QString& words);
// Closes fd after a write that went as ok says (error telling why not): a
// close that fails fails the write too.
bool closeWritten(int fd, bool ok, int error);

// Whether closing fd, open on a file described by st, is what frees the
// file once its one name is gone.
bool freedByClose(int fd, const struct stat& st);

// The file that a write replaces, held open from before the rename: the
// rename then leaves the freeing of the old file to the close, which a
// background thread does.
struct Current {
    QByteArray path;  // where the new file goes: the given path or, for a link, its target
    int fd = -1;
    struct stat st;   // known while fd is open
    bool held = false;  // the rename would free it

    Current(const QString& given, bool toRead);
    Current(const Current&) = delete;
    Current& operator=(const Current&) = delete;
    ~Current() { release(false); }

    bool regular() const { return fd >= 0 && S_ISREG(st.st_mode); }

    // Once its name is gone, a held file is closed (and so freed) in the
    // background; any other costs nothing to close here.
    void release(bool nameGone);
    // Before the rename: a file that it would not free need not stay open.
    void releaseUnheld() {
        if (!held) release(false);
    }

private:
    void open(bool toRead);
};

// Whether the file already holds exactly these bytes; read a piece at a
// time, so that a page of megabytes costs no copy of itself.
bool holds(const Current& file, const QByteArray& bytes);
// The same for the file path names now (through links); a missing one holds
// bytes only when they are null. A name the system will not open for another
// reason (too long, a folder this account may not pass) sets *unopenable to
// that reason: no other program's change, which waiting would see through.
bool holdsNow(const QByteArray& path, const QByteArray* bytes, int* unopenable = nullptr);

// A file put in place of another is its writer's: it takes the owner and
// group of the one it replaces where the system lets the writer give them
// (the group to a member of it, both to an administrator), so that a file
// shared with a group stays shared. Where it does not, the write goes on.
// Changing the owner clears set-id bits, so it comes before the mode.
template <typename Change>
void takeOwner(const struct stat& made, const struct stat& old, Change change) {
    if (made.st_uid == old.st_uid && made.st_gid == old.st_gid) return;
    if (change(old.st_uid, old.st_gid) != 0) change(uid_t(-1), old.st_gid);
}

// The access the replaced file grants accounts and groups one by one (an
// access list beyond its permissions) goes with it too. Set before the mode,
// which then leaves the list as it was.
void takeAccessList(const char* oldPath, int fd);

using Fill = std::function<bool(int fd)>;
// Fills a temporary file beside the target (after a sync when asked) and
// leaves it there, named in temp: false, with nothing left behind, when a
// step failed. temp names the file already while fill runs. The file is held
// locked until putInPlace or removeStaged: a clearing of leftovers, of this
// process or another, passes it by while it is under way.
bool stage(Current& target, Sync sync, const Fill& fill, QByteArray& temp);
// Removes a staged file that is not to be put in place, and its lock.
void removeStaged(const QByteArray& temp);
// Renames the staged file over the target; on failure removes it and leaves
// the target as it was.
bool putInPlace(Current& target, const QByteArray& temp);
// Both, as QSaveFile does without its sync where sync is Sync::None.
bool replaceFile(Current& target, Sync sync, const Fill& fill);

}  // namespace Files::Replacing
