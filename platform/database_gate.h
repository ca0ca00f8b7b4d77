#pragma once
// The file layer every connection of the program opens its database
// through: SQLite's own, but that a commit may be held at the moment it
// takes effect until what must come first is done.
#include <functional>

namespace DatabaseGate {

// The layer's name for sqlite3_open_v2; null if it could not be added, and
// SQLite's own is used.
const char* files();

// The next rollback journal this thread's connection removes (the commit
// taking effect) waits for ready; false keeps the journal, and the change is
// rolled back. Null lets removals through again.
void gateNextCommit(const std::function<bool()>* ready);

}  // namespace DatabaseGate
