#pragma once
// The check a rebuilt database passes before it replaces rarav.mdb: whatever
// the old file held, the new one holds too.
#include <QString>

namespace RebuildCheck {

// What of the database at oldPath the one at newPath lacks: a table or column
// that holds data in the old file and is missing in the new one, fewer rows,
// or fewer values in a column (a value is there when it is neither Null, nor
// empty, nor 0 or false). Empty when the new file holds everything. The
// search index, the version number and the text blocks of the oldest
// layouts are made anew or written elsewhere and are not compared. Throws
// RuntimeError when a file cannot be read.
QString lostData(const QString& oldPath, const QString& newPath);

}  // namespace RebuildCheck
