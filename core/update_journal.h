#pragma once
// The record of an update being put in place, kept on disk in the update's
// work folder beside the program folder, so that an update that was killed
// part-way is undone (or, once every file was in place, finished) at the
// next start of the updater or of the program.
#include <QString>
#include <functional>

namespace UpdateJournal {

// A template for QTemporaryDir: ".<folder name>-update-XXXXXX" of the
// folder the program folder's links lead to, on the same file system as its
// files: beside that folder, under no name an archive entry could have, or,
// where that cannot serve, inside it, under a name no entry may take.
QString workFolderTemplate(const QString& programFolder);
// Whether an archive entry's relative path would lie in a work folder inside
// the program folder; such an entry is refused.
bool namesWorkFolder(const QString& programFolder, const QString& relative);

// Where the files of an update wait: "new/" holds the extracted files,
// "old/" the replaced ones, each under its path relative to the program folder.
inline QString stagedPath(const QString& workFolder, const QString& relative) {
    return workFolder + QStringLiteral("new/") + relative;
}
inline QString savedPath(const QString& workFolder, const QString& relative) {
    return workFolder + QStringLiteral("old/") + relative;
}

// Removes a run's work folder: its journal last, so that a removal killed
// part-way leaves a folder the next start still knows as a run's.
void removeWorkFolder(const QString& workFolder);

// Each step is recorded, and the record synced, before it is taken, so that
// the record never misses a change; undoing a step that was not taken
// changes nothing.
class Writer {
public:
    Writer() = default;
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // workFolder ends in "/".
    bool open(const QString& workFolder);
    bool newFolder(const QString& relative);
    bool newFile(const QString& relative);
    bool replaced(const QString& relative);  // the old file kept at savedPath()
    // The steps recorded so far, and the journal's own name, on the disk:
    // called before the first of them is taken.
    bool sync();
    // Every file is in place: from here on the update is finished, never undone.
    bool commit();

private:
    bool append(char kind, const QString& relative);
    int fd_ = -1;
    QString folder_;
};

// Undoes the recorded steps of workFolder, last first: replaced files are
// put back and new files and folders removed. A step whose path would leave
// the program folder (an absolute path, "..", a folder that is a link out)
// is no step this program wrote, and is left alone, as is a target that is
// no longer what its step made (a folder for a file, a link for a folder).
// False when something
// could not be put back (the old files then stay in the work folder).
// progress, when given, is called after each step, so that a window can
// repaint during a long undo.
bool undo(const QString& workFolder, const QString& programFolder, const std::function<void()>& progress = {});

struct Recovery {
    enum Outcome { Nothing, Undone, Finished, NotRestored } outcome = Nothing;
    QString keptIn;  // with NotRestored: the folder holding the old files
};
// Looks for work folders that an earlier run left beside programFolder:
// undoes an update that was not committed, marks a committed one as done in
// update.txt, and removes the work folder. Call it only while holding the
// program folder's lock, so that no running update is touched.
Recovery recover(const QString& programFolder, const std::function<void()>& progress = {});
// Whether an earlier run left a work folder for recover() to look at.
bool leftBehind(const QString& programFolder);

}  // namespace UpdateJournal
