#pragma once
// The question before a save would write over an entry that another writer
// (another program, an import answered Yes) changed after the editor read it.
#include "writing/entry_store.h"

namespace ChangedElsewhere {

enum class Choice {
    WriteMine,   // the edits go over what the row holds now
    SaveAsNew,   // the row stays as it is; the edits become an entry of their own
    KeepTheirs,  // nothing is written: the row stays, the edits stay in the editor unsaved
};

// The names of the fields that differ between what was read and what the row
// holds now, in the editor's order ("日付" for a row moved to another day,
// "タイトル", "内容", ...).
QStringList changedFields(const Entry& read, const Entry& now);
// Asks which, naming the entry by its day and the number it is shown under.
// A box closed without an answer keeps theirs, which loses nothing.
Choice ask(const QString& day, const QString& number, const Entry& read, const Entry& now);

}  // namespace ChangedElsewhere
