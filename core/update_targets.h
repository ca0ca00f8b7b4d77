#pragma once
// Where an update archive may write in the program folder: over or beside
// the program's files, never over or into what its users keep there (the
// single-user data, settings, the user list, a user's folder, a data or site
// folder, the diary and its backups) nor the files of a run (the lock, the
// updater's copy, the descriptor).
#include <QString>
#include <QStringList>

namespace UpdateTargets {

class Guard {
public:
    // Reads the user list and the users' settings of the program folder once.
    explicit Guard(const QString& myPath);
    // "" when an entry (a path relative to the program folder) may be laid;
    // otherwise why not, naming the entry.
    QString refusal(const QString& relative) const;

private:
    QString root_;          // the program folder as its links lead, with "/"
    // The users' folders, their data and site folders, and what those keep
    // in the program folder, as their links lead, with "/": also those
    // outside it, which a mount inside it may reach.
    QStringList folders_;
};

}  // namespace UpdateTargets
