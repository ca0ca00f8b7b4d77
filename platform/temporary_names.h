#pragma once
// The names a write gives its temporary file beside the file it replaces:
// the target's name (cut where it is too long to take more), a mark of this
// program's temporary files, and a random number of fixed length. A name a user gives a copy of a file
// ("rarav.ini.~old", "index.htm.~1") never takes the mark by accident, so
// that clearing what a killed write left removes none of them. The files
// older versions left ("name.~" and a few letters) cannot be told from such
// copies, and stay.
#include <QByteArray>
#include <QString>

namespace TemporaryNames {

// The mark, which every temporary name holds.
inline constexpr char kMark[] = ".~rarav~";

// A new temporary name for the file at targetPath, in the same folder.
QByteArray besideTarget(const QByteArray& targetPath);
// What a temporary name adds to its target's name, as a pattern of
// QRegularExpression.
QString suffixPattern();
// Whether found is a temporary name of the file named name.
bool isTemporaryOf(const QString& found, const QString& name);

}  // namespace TemporaryNames
