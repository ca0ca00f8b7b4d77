#pragma once
// Giving a file another name only where nothing stands at it yet.
#include <QByteArray>

namespace Files {

// Renames from to `to` only while nothing is there: a file another program
// makes at `to` meanwhile is never replaced. False, with errno EEXIST when
// something is there, else telling why.
bool renameNoReplace(const QByteArray& from, const QByteArray& to);

}  // namespace Files
