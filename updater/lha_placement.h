#pragma once
// Putting an update's decoded files in place under its journal; for the
// archive's extraction (lha_archive.cpp), not for callers.
#include "updater/lha_archive.h"
#include "core/update_journal.h"

#include <QList>
#include <QSet>
#include <QString>

namespace LhaArchive {

// Why path could not be written, the system's reason (error) in the
// program's words; its English goes to the log.
QString systemReason(const QString& path, int error);

// Called with the number of steps done after each one, once set.
extern void (*stepHook)(int);

// The steps that put the extracted files in place. Every step is planned and
// recorded in the journal, and the journal and the kept copies of the old
// files are on the disk, before the first file in the program folder
// changes: a power cut may keep any of the renames, never one the journal
// lacks.
class Placement {
public:
    Placement(QString base, QString work, UpdateJournal::Writer& journal)
        : base_(std::move(base)), work_(std::move(work)), journal_(journal) {}

    bool plan(const QList<Entry>& members);
    // Records the plan and keeps the old files under their second names.
    bool prepare();
    // Makes the planned folders and renames, then waits for the disk.
    bool act();

    const QString& reason() const { return report_; }
    int steps() const { return done_; }

private:
    struct Step {
        char kind;  // 'D' new folder, 'F' new file, 'R' replaced file
        QString relative;
        bool ownPermissions = false;
    };

    bool fail(const QString& path);

    // The missing folders of a relative path, one by one, so that an undo
    // removes exactly those.
    bool planFolders(const QString& relative);

    QString base_;
    QString work_;
    UpdateJournal::Writer& journal_;
    QList<Step> steps_;
    QSet<QString> planned_;
    QString report_;
    int done_ = 0;
};

}  // namespace LhaArchive
