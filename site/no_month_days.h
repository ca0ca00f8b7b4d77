#pragma once
// The public days that read as no month (daysOfNoMonth), which Save HTML
// names at every save: finding them walks the whole day index, so they are
// remembered for the diary as its change counter stands and found again
// only after a commit of any client, and looked for at start-up, before the
// first save asks.
#include <QString>
#include <QVariantList>

namespace NoMonthDays {

// daysOfNoMonth(databasePath, false), remembered while the diary's file and
// its change counter stay as they were; a diary that keeps a write-ahead log
// is asked every time. Throws RuntimeError as daysOfNoMonth.
QVariantList of(const QString& databasePath);
// Finds them on a thread kept for such work, for a Save HTML to come; a
// failure there is met again by that save.
void lookAhead(const QString& databasePath);

}  // namespace NoMonthDays
