#pragma once
// The files the customisation window wrote in one session, each as it was
// before the window first wrote it: a decline puts back exactly those files
// and no others, so that a set or a block that another program changed
// meanwhile, or that the window only showed, keeps what it holds. The record
// stands on the disk as it grows: a session the program never finished (it
// was killed, or the machine stopped) is taken over by the next one, whose
// Cancel then gives back what was there before either.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

class SessionRecord {
public:
    // folder: where the record lies on the disk ("" keeps it in memory only).
    explicit SessionRecord(QString folder = {}) : folder_(std::move(folder)) {}
    void setFolder(const QString& folder) { folder_ = folder; }

    // Takes over what an unfinished session left; true when there was any.
    bool adoptLeftover();
    // To be called before each write or removal of path: the first call since
    // the path was last committed keeps what it holds now (or that it was
    // missing). False when the record could not be kept on the disk; the
    // record in memory holds it all the same.
    bool record(const QString& path);
    // To be called after each write of path: what the window left there.
    // A decline gives back only a file that still holds it, so that a text
    // editor's change made after the window's write stays; and it removes
    // only a file noted so, the very file the window made: one another
    // program made at the name after a write of the window's failed, or
    // after the window's file went, is that program's.
    void wrote(const QString& path);
    bool isRecorded(const QString& path) const { return entries_.contains(path); }
    // What path held before the window first wrote it; false when it was missing.
    bool before(const QString& path, QByteArray* bytes) const;
    QStringList paths() const { return entries_.keys(); }

    // What a file holds now, in short, and which file it is: "-" when it is
    // missing. Never the same for two files that exist at once.
    static QByteArray stamp(const QString& path);
    // Whether path is still the file, with the bytes, that stamp was taken of.
    static bool stillHolds(const QString& path, const QByteArray& stamp);

    // What the window wrote into path stays.
    void commit(const QString& path);
    void commitAll();
    // Puts the recorded files back (every one, or only those among paths),
    // leaving a file that already holds its old bytes untouched. Returns the
    // files that could not be put back: they stay recorded.
    QStringList restore();
    QStringList restore(const QStringList& paths);
    // The session ends: what is left recorded (a file that could not be put
    // back) stays on the disk for the next session; an empty record goes.
    void finish();

private:
    struct Entry {
        bool existed = false;
        QByteArray bytes;
        int number = 0;  // its copy's name in the folder
        QByteArray after;  // stamp of what the window last left there ("" unknown)
    };
    bool persist();
    void forget(const QString& path);
    QString copyPath(int number) const;

    QString folder_;
    QMap<QString, Entry> entries_;
    int next_ = 1;
};
