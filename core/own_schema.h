#pragma once
// The views, triggers and indexes a user made in the diary with another
// client (the sqlite3 shell), which the rebuild's fresh copy of the template
// would otherwise lack; for the upgrade (database_upgrade.cpp).
#include <QStringList>

class Database;

namespace OwnSchema {

// Makes in newDb each view, trigger and index of oldDb that newDb has no
// object of that name for, in an order their dependencies allow. One that
// cannot work there (it names a table or column the rebuild left out) is
// not made, so that no write of newDb fails on it: a line for the log says
// which and why, for each. Throws RuntimeError when a file cannot be read.
QStringList carry(Database& oldDb, Database& newDb);

}  // namespace OwnSchema
