#pragma once
// Settings files (INI) with the behaviour of the Windows profile routines that
// the windows were written against: names match without regard to case, the
// first of duplicate sections or keys wins, a missing file/section/key reads
// as the caller's default, and a write touches one line only. Unlike those
// routines, values are returned whole and integers are 32-bit.
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace Profile {

QString readString(const QString& file, const QString& section, const QString& key,
                   const QString& defaultValue = QString());
// The value as readString gives it, or nullopt when the file (or section)
// holds no such key: an empty value and a missing key told apart.
std::optional<QString> readValue(const QString& file, const QString& section, const QString& key);
// An optional sign and the leading digits: "12abc" is 12, "abc" is 0; a key
// that is missing or empty (or a missing file) gives the default.
int readInt(const QString& file, const QString& section, const QString& key, int defaultValue = 0);
// Replaces the key in place, appending the section or key when missing, and
// creates the file (not its folder); every other line keeps its bytes. A value
// that the reader would cut (surrounding quotes or blanks) is written inside
// one more pair of quotes. Atomic; false when the file could not be read or
// written, when the value holds a line break, or when the section is no
// isSectionName or the key no isKeyName (the file is then left as it was).
bool writeString(const QString& file, const QString& section, const QString& key,
                 const QString& value);
// The same for several keys of one section in one write: every key is
// written, or (a line break in any value, a key no isKeyName, a failed
// write) the file stays as it was.
bool writeStrings(const QString& file, const QString& section, const QList<std::pair<QString, QString>>& values);
// One key of a write of several, in whatever section.
struct Entry {
    QString section;
    QString key;
    QString value;
    // Set, the key is written only while the file still holds what the
    // caller read of it before (readValue's answer then; nullopt for no key),
    // checked within the write itself: a value another program put in
    // meanwhile stands.
    std::optional<std::optional<QString>> onlyWhileStill = std::nullopt;
    // Set, the key is taken out instead (value unused), so that a write can
    // put some keys back as they were and remove those that were missing.
    bool removes = false;
};
// The same for keys of any sections, put in the order given (a key named
// twice takes its last value): one write, or none at all, so that settings
// saved together are never found half old, half new. An entry whose
// onlyWhileStill no longer holds is passed over, the others written.
bool writeEntries(const QString& file, const QList<Entry>& entries);
bool deleteKey(const QString& file, const QString& section, const QString& key);
// Removes the first section of that name when it holds nothing, not even a
// comment; true when the file is left without it or the section holds lines.
bool deleteEmptySection(const QString& file, const QString& section);
QStringList sectionNames(const QString& file);
QStringList keyNames(const QString& file, const QString& section);

// A carriage return or line feed, which no value of a settings file can hold.
bool holdsLineBreak(const QString& text);

// Whether a section of that name reads back under it: the file keeps it whole
// (no line break, no half of a surrogate pair), no "]"
// (the reader's end of the name) and no blanks at its ends (which it trims).
bool isSectionName(const QString& name);

// Whether a key of that name reads back under it: not empty, kept whole,
// no "=" (the reader's end of the name), no blanks at its ends (which it
// trims), and no ";" or "[" first (a comment, a section).
bool isKeyName(const QString& name);

// The integer reading applied to any text (shared with callers that parse
// values they read as strings).
int leadingInt(const QString& text, int defaultValue = 0);

}  // namespace Profile
