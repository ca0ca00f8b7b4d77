#pragma once
// Extraction of the update archives (LHA, ".lzh") into the program folder.
#include <QList>
#include <QString>
#include <memory>

class QTemporaryDir;

namespace LhaArchive {

enum Result : int {
    Extracted = 0,
    CannotOpen = 1,
    NotAnArchive = 2,   // no entry could be read
    UnsafeEntry = 3,    // an absolute path, "..", a symbolic link, the update's work folder, a
                        // path through a link of the program folder that leads out of it, or
                        // a place of the users' data (UpdateTargets)
    BadData = 4,        // a checksum or decoding failure, a name that is no text of its
                        // encoding (CP932, or UTF-8 from Unix), or an archive cut short
    CannotWrite = 5,
    UnknownMethod = 6,  // a compression method update archives do not use
    NotRestored = 7,    // a failure, and some replaced files could not be put back
};

// What a failed extraction leaves for the user to read.
struct Report {
    QString reason;  // why, with the file and the system's words where there are some
    QString keptIn;  // with NotRestored: the folder holding the files not put back
};

// Extracts every entry with its relative folder into folder, replacing files
// that exist ("e archive folder -y"), all or nothing. The headers are read
// first, and an unsafe name, a name that is no text of its encoding (CP932,
// or UTF-8 where the header says Unix or macOS made it), a folder reached
// through a link that leads out of folder, a place of the users' data, or a
// method other than -lh0-, -lh5-, -lh6-, -lh7- and folders refuses the
// archive before anything is decoded, as does an archive that stops without
// its closing zero byte (a download cut short between two entries reads as a
// whole archive of fewer files). The archive is then extracted into a work
// folder beside folder through checked writes, each file's length and
// checksum compared with its header and the whole synced to disk, before a
// single file is put in place by a rename. Every step of the placing is
// recorded on disk first (UpdateJournal), so that a failure, or the next
// start after a kill, puts back every replaced file and removes every new
// one. Added files get 0755 when they are programs, else 0644; a replaced
// file keeps its mode unless the archive carries one. Returns Extracted (0)
// or the reason of the failure, told in *report.
int extract(const QString& archivePath, const QString& folder, Report* report = nullptr);

// One entry of an archive whose headers were read.
struct Entry {
    QString relative;
    bool folder = false;
    bool ownPermissions = false;  // the archive carries Unix permissions
};

// An extraction in its two halves, so that the caller can look at the
// decoded files (and make its backup) between the check of the archive and
// the first change in the program folder. The work folder, with the journal
// of a placing, lasts until finish() or the end of the object: a caller that
// records the update elsewhere does so before the journal goes, so that a
// kill in between is finished by the next start rather than forgotten.
class Update {
public:
    Update();
    ~Update();
    Update(const Update&) = delete;
    Update& operator=(const Update&) = delete;

    // Reads and checks every header, then decodes every entry into the work
    // folder. Nothing in folder changes. Extracted (0) or the reason.
    int prepare(const QString& archivePath, const QString& folder, Report* report = nullptr);
    // The decoded file of an entry (a path relative to the folder); empty
    // when the archive has no such file.
    QString decoded(const QString& relative) const;
    // Puts every decoded file in place, all or nothing; Extracted once the
    // journal says every file is in place.
    int place(Report* report = nullptr);
    // Removes the work folder and its journal.
    void finish();
    // Leaves the work folder for the next start's recovery to finish.
    void keep();

private:
    QList<Entry> members_;
    QString folder_;
    std::unique_ptr<QTemporaryDir> work_;
};

// Called after each step of the placing with the count of steps so far, and
// once more after the commit: tests stop the process there, as a kill would.
void setStepHook(void (*hook)(int steps));

}  // namespace LhaArchive
