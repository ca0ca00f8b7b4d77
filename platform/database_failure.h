#pragma once
// What a failed SQLite call on a connection is, told as the program tells
// failures: its error number, its cause as far as the user can act on it,
// and SQLite's own words kept apart.
#include "platform/runtime_error.h"

#include <QString>
#include <sqlite3.h>

namespace DatabaseFailure {

// A lock held by another connection is told apart, so that the caller can
// say so in its own words.
int errorNumberOf(int code);
void noteCause(sqlite3* db, RuntimeError& e);
[[noreturn]] void fail(sqlite3* db, const QString& what);

}  // namespace DatabaseFailure
