#pragma once
// Entries brought in from clipboard text: the tagged format of any number of
// entries, or one plain text as one entry. No widgets: the caller reads the
// clipboard and hands over its text. Only Day, Title and Contents are written;
// every other column keeps the database's default.
#include "writing/tagged_records.h"

#include <QString>

namespace ClipboardImport {

// Every record, asking before a day that has an entry is overwritten and
// offering another day instead; a malformed record is skipped, and the last
// message names every one skipped so, with the days stored. Writes nothing
// when the text holds no record (after a message), and then returns false.
// Throws RuntimeError when the database fails before a record is stored; a
// failure after one stops the import with a message naming the failure and
// the days stored, which stay, and returns false.
bool importTagged(const QString& databasePath, const QString& text, int withHtml);
// The whole text as the body of one entry on a day and with a title the user
// types; true when stored. A cancelled title box stores nothing.
bool importPlain(const QString& databasePath, const QString& text, int withHtml);

}  // namespace ClipboardImport
