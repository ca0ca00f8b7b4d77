#pragma once
// File helpers: atomic rewrites, CP932 text files, and listings whose name
// patterns ignore letter case as the Windows file system did.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace Files {

// Whether a write waits for the disk: generated pages, which can be written
// again from the database at any time, skip the sync of their own.
enum class Sync { ToDisk, None };

// Writes through a temporary file renamed over the target; false when any
// step failed (the old file is then untouched). leftAlone, when given, says
// whether a Sync::None write found the bytes there already and left the
// file as it was.
bool writeAtomic(const QString& path, const QByteArray& bytes, Sync sync = Sync::ToDisk, bool* leftAlone = nullptr);
// How a write on the condition that the file is still as it was read ended.
enum class Outcome { Written, Changed, Failed };
// writeAtomic with its sync, made only while path (through links) still
// holds `read`, or is still missing where read is null, just before the
// rename: otherwise nothing is replaced and the answer is Changed, so that
// the caller takes in what another program wrote meanwhile and redoes its
// change. Failed when a step failed; the old file is then untouched.
Outcome writeAtomicIfUnchanged(const QString& path, const QByteArray& bytes, const QByteArray* read);
// One reading of a file and the change made of it, for rewriteWhileUnchanged.
struct Revision {
    bool ok = true;                   // false: the reading or the change failed, the caller telling why
    std::optional<QByteArray> read;   // the bytes read; none where the file was missing
    std::optional<QByteArray> bytes;  // the bytes to put in their place; none to leave the file as it is
};
// How a rewrite ended: lastWriteError() says why for Failed and KeptChanging.
enum class Rewrite { Written, LeftAlone, Refused, Failed, KeptChanging };
// Reads and changes the file through revise, and writes the change with
// writeAtomicIfUnchanged, in the writers' turn: read and changed again while
// another program wrote the file meanwhile, so that its change is kept, until
// a limit of attempts (KeptChanging). A change that leaves the file as it is
// returns before the turn is taken or the folder listed.
Rewrite rewriteWhileUnchanged(const QString& path, const std::function<Revision()>& revise);
// Writers of this program that read a file, change it and write it back
// take turns while one lives: a change of another instance (or thread) is
// then never written over by one made from what it read before. The lock is
// on the folder that holds the file (through links), so that it leaves no
// file of its own; where the folder cannot be locked, or another keeps it
// locked for seconds, the writer goes on.
class WriterTurn {
public:
    explicit WriterTurn(const QString& path);
    ~WriterTurn();
    WriterTurn(const WriterTurn&) = delete;
    WriterTurn& operator=(const WriterTurn&) = delete;
    // Whether the other writers now wait: only then is no temporary file of
    // theirs half-written beside the file.
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};
// A symbolic link is written through to its target, as QSaveFile does: the
// rename then replaces the target and the link stays. A target that does
// not exist yet is created where the link points, as the system follows it
// (the folders on its way as they are on the disk). The path itself where
// the links go round in a circle or end in one that cannot be followed, or
// lead to a name in bytes that are no UTF-8 (another tool's CP932), which no
// text can name: such a link is replaced itself by a write.
QString throughLinks(const QString& path);
// The same without a sync, the bytes coming from fill(fd) a piece at a time:
// for a page of megabytes that is never held whole. False when fill or any
// step failed; the old file is then untouched.
bool writeAtomicFrom(const QString& path, const std::function<bool(int fd)>& fill);
// A replacement written now and put in place later, when commit() renames
// it over its target (through links, as writeAtomic): until then the target
// is as it was, and one dropped without commit() removes what it wrote. A
// target that holds the bytes already is left alone. Its bytes go to the
// disk with the syncFiles that follows the commit: begun here, their writing
// cost the writer more than the sync then gained.
class PendingWrite {
public:
    PendingWrite(const QString& path, const QByteArray& bytes);
    ~PendingWrite();
    PendingWrite(const PendingWrite&) = delete;
    PendingWrite& operator=(const PendingWrite&) = delete;

    // False when the bytes could not be written; lastWriteError() says why.
    bool written() const { return written_; }
    // The target held these bytes already: commit() leaves it as it is.
    bool leftAlone() const { return leftAlone_; }
    // False when the rename failed (lastWriteError() says why); the target
    // is then as it was.
    bool commit();

private:
    struct Target;
    std::unique_ptr<Target> target_;
    QByteArray temp_;
    bool written_ = false;
    bool leftAlone_ = false;
};
// A file without a name in folder, for bytes kept on the disk rather than in
// memory until they are copied on; -1 when none can be made there.
int openScratch(const QString& folder);
// Copies the bytes of `from`, from its start, to `to`'s current position.
bool copyAll(int from, int to);
// Waits until the files, and their names in their folders (for a link, its
// target's, which a write through it renamed), are on the disk:
// pages written with Sync::None become durable before a list that names
// them. Only these files are flushed, not the rest of the file system; a
// missing one is passed over. False on failure, lastWriteError() telling
// why of the first of paths (or of their folders) that failed, and failed
// naming it.
bool syncFiles(const QStringList& paths, QString* failed = nullptr);
// Removes the temporary files that a Sync::None write of a page or feed
// killed half-way left in folder; other files are not touched.
void removeLeftoverTemporaries(const QString& folder);
// The same for the temporary files of one target, whatever its name: those
// a write or copy of path killed half-way left beside it.
void removeLeftoverTemporariesOf(const QString& path);
// Writes every byte to fd, again after an interruption; false with errno
// telling why (ENOSPC when the system took nothing).
bool writeAll(int fd, const char* data, qsizetype size);
// Why the last failed write or append of this thread failed, in the
// system's words ("No space left on device"); "" after a success.
QString lastWriteError();
// Adds bytes at the end of an existing file and waits for the disk; on any
// failure the file is cut back to its old length. A list that only grows is
// kept this way without a new file and a rename each time.
bool appendSynced(const QString& path, const QByteArray& bytes);
// Rewrites in place a file that only hands something on within the
// operation that writes it: the same file serves every run, where a new
// file renamed over the old each time leaves a freed one for every later
// creation in the folder to pass over. Its old bytes are gone whatever
// happens and a failure may leave it short, so it is for nothing read after
// a failed run. Anything but a plain file of one name (a link, say) is
// replaced as writeAtomic does without a sync. False when a step failed.
bool overwrite(const QString& path, const QByteArray& bytes);
// LF and lone CR become CR LF. CP932 when it holds the whole text, else UTF-8
// after a byte-order mark; asHtml writes CP932 always, with numeric character
// references for characters outside it.
bool writeText(const QString& path, const QString& text, bool asHtml = false, Sync sync = Sync::ToDisk);
// The same, telling why a write failed in reason (the system's words), as
// lastWriteError() and lastWriteErrorNumber() tell it afterwards.
bool writeText(const QString& path, const QString& text, bool asHtml, Sync sync, QString* reason);
// name shortened at a character boundary before its extension so that it fits
// the file system's limit for a name in folder, with room for the temporary
// file that a rewrite puts beside it.
QString fittingName(const QString& folder, const QString& name);
// The whole file, UTF-8 after a byte-order mark, else CP932; "" when it
// cannot be read.
QString readText(const QString& path);
// The bytes of a plain file (through links); false, with errno telling why,
// for anything else: a FIFO or a device would hold a reader until some
// other program wrote to it, or never end.
bool readFile(const QString& path, QByteArray& bytes);

bool exists(const QString& path);
// When the file (through links) last changed, its bytes, its name or its
// attributes, in nanoseconds of the system's clock: any write since gives a
// later time, and no program can set it back as it can the time of its
// bytes. -1 when it cannot be looked at.
qint64 changeTime(const QString& path);
bool isFolder(const QString& path);
// With parents; true when it exists afterwards, else lastWriteError() says
// why the first folder missing on the path could not be made (a file in its
// place, a folder this account may not write).
bool makeFolder(const QString& path);
// The folder's names (of files made, renamed or removed there) on the disk.
bool syncFolder(const QByteArray& path);
// Copies over an existing target (replaced atomically).
bool copyFile(const QString& from, const QString& to, Sync sync = Sync::ToDisk);
// Gives the bytes the file path names (through links) holds now a second
// name, kept, that a write replacing path leaves as it is: the same file
// under two names, which costs no copy, or a copy (without a sync of its
// own) where the file system gives a file one name only or kept is on
// another. A file already named kept is replaced. False when neither could
// be made.
bool keepAside(const QString& path, const QString& kept);
// Puts a file kept aside back in place of the one path names (through
// links), with a rename, or a copy where the two are on different file
// systems; kept is gone afterwards. False, kept then left as it is, when
// it could not.
bool putBack(const QString& kept, const QString& path);
// False, lastWriteError() telling why, when the name is still there.
bool removeFile(const QString& path);
// Both paths name one file or folder that is there (through links): also
// under a second mount of it, or by names differing in letter case on a file
// system that ignores case, where the names alone would differ.
bool sameFile(const QString& a, const QString& b);
// Both files exist, can be read and hold the same bytes.
bool sameBytes(const QString& a, const QString& b);

// Names (not paths) of the files directly in folder that match a wildcard
// pattern such as "*.blg", ignoring case, sorted by name ignoring case.
QStringList listFiles(const QString& folder, const QString& pattern);
// Every name directly in folder, whatever it names, in the folder's own
// order; none where it cannot be read. Reads no entry's details. listed, when
// given, says whether the whole folder was read: an empty folder and one
// that cannot be listed (no permission to read it, say) look alike otherwise.
// A name whose bytes are not UTF-8 comes back with U+FFFD in their place: it
// can be compared with the program's own names, never opened.
QStringList namesIn(const QString& folder, bool* listed = nullptr);
// The name of the file directly in folder that is name, or that differs from
// it in letter case alone, as the Windows file system took it for the same
// file; the exact name when it is there, else the first such name in
// character order, "" when there is none. Name is compared as it stands, not
// as a pattern.
QString nameIgnoringCase(const QString& folder, const QString& name);

// Text with LF line breaks (inside the program) to CR LF (on disk) and back.
QString toCrLf(const QString& text);
QString toLf(const QString& text);

}  // namespace Files
