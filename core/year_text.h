#pragma once
// A year typed into a box: the log windows and the month export take it as
// the first four characters of the stored days ("yyyy/mm/dd").
#include <QString>

namespace YearText {

// "" when text, blanks around it aside, is a year of four half-width digits
// from 0001; otherwise the message to show. Anything else would match no
// stored day (a full-width digit, a pasted line break) or name no month.
QString refusal(const QString& text);

}  // namespace YearText
