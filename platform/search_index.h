#pragma once
// The full-text index of the entries' titles and bodies, which finds the rows
// a keyword search has to look at. It holds every pair of neighbouring
// characters of each entry (see search_pairs.h), so a keyword of two or more
// characters is a phrase of its pairs and the index returns every row that
// can hold it; the search's own conditions then decide.
//
// The diary stays an ordinary SQLite file that any client may change with
// nothing registered. So no write of Contents touches the index: plain
// triggers only note each changed row, with its texts from before the
// change, in ContentsPairsLog, and the program brings the index
// (ContentsPairs, a contentless FTS5 table with SQLite's own "ascii"
// tokenizer, and ContentsPairsRows, the rows it holds) up to date from that
// log before it searches. Whether rows changed where the triggers could not
// note them (a file restored from a dump, Contents made anew, triggers
// dropped for a while) is told by a stamp that the file's user_version and
// the index share, without reading the rows; then every row is checked and
// the index built afresh where it does not match.
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class Database;

namespace SearchIndex {

// The tables and triggers (also in the shipped schema).
QString schemaSql();

// Builds the index afresh from every row of Contents, making its tables and
// triggers where they are missing and dropping the index of earlier builds;
// `betweenSlices` runs between slices of rows. Throws RuntimeError when the
// build fails (nothing changes then).
void build(Database& db, const std::function<void()>& betweenSlices = {});

// Drops the index and its triggers, so that rows written in bulk are not
// noted one by one before build() takes them all. Throws RuntimeError.
void drop(Database& db);

// Builds the index of a new database while its rows are copied into it: a
// thread of its own indexes each row the copy hands over into a private
// file, and install() puts that index into the new database once the copy
// is done. The index is the one build() would make from the same rows.
// `whileWaiting` runs every few milliseconds while the copy waits for the
// thread: when the thread is that far behind that the rows waiting for it
// would fill much memory, and in install().
class ConcurrentBuild {
public:
    explicit ConcurrentBuild(std::function<void()> whileWaiting = {});
    // Without install(), the rows not yet indexed are dropped.
    ~ConcurrentBuild();
    ConcurrentBuild(const ConcurrentBuild&) = delete;
    ConcurrentBuild& operator=(const ConcurrentBuild&) = delete;

    // A row of Contents, in the order of copying, with the values its Title
    // and Contents were written with.
    void add(qint64 row, const QVariant& title, const QVariant& contents);
    // Waits for the thread and makes db's index from what it built; where
    // that cannot stand for db's rows (a value it could not take as the
    // database stores it, rows the copy did not hand over, a failure of the
    // thread) db's index is built afresh as build() does. Throws RuntimeError
    // when that fails.
    void install(Database& db);

private:
    struct Worker;
    std::unique_ptr<Worker> worker_;
};

// True when db's file has an index that is up to date, bringing it up to
// date first through a connection of its own where it lags behind; false
// when that cannot be done (a file that cannot be written, or whose write
// lock another program holds for more than a moment), and the search then
// reads every row. Throws RuntimeError (ErrorNumber::DatabaseLocked) when
// another program keeps the file from being read at all.
bool ready(Database& db);
// True when db's file has an index that is up to date, changing nothing: a
// search that reads inside a transaction asks this there, so that the index
// holds what it reads, whatever another client wrote since ready(). Throws
// as ready() does when the file cannot be read.
bool isCurrent(Database& db);
// Gives db's file the index's tables and triggers where it lacks them or
// still has the index of earlier builds, which no other client can write
// past; an index that only lags behind is left for the next search. False
// when the file cannot be changed.
bool replaceMissingOrEarlierIndex(Database& db);

// Within the caller's transaction, after it changed rows of Contents: takes
// the changes the triggers noted into the index where it was up to date
// apart from them, so that the program's own saves keep it current with no
// commit of its own and the next search has nothing to catch up. Where it
// was not (no index, another program's change it cannot account for, tables
// of the index that fail), the index is left as it was for the next search
// and the caller's changes stand. False when writing the index ended the
// caller's transaction (a disk with no room for it): nothing of it stands,
// and the caller makes its changes again without this step. Throws
// RuntimeError only where the file itself fails (locked by another program).
bool takeNotedChanges(Database& db);

// True when every trigger of db's file is one of the index's own, by name
// and by text, as the index makes them: a write of rows of Contents then
// writes nothing but the index's log besides.
bool onlyOwnTriggers(Database& db);

// The index query for a keyword: a phrase of its pairs, or where some of
// them hold a hiragana and others do not, all of the others; without the
// pairs holding a character that Like reads as U+FFFD (U+FFFD, U+FFFE,
// U+FFFF), each of the others. "" when no pair is left (a keyword of fewer
// than two characters) and the index cannot narrow the search. Any of them
// names every row whose text Like finds the keyword in, and more.
QString matchQuery(const QString& keyword);

}  // namespace SearchIndex
