#pragma once
// A year and a month typed into boxes: the log windows and the month export
// take them as the first characters of the stored days ("yyyy/mm/dd").
#include <QString>

namespace YearText {

// "" when text, blanks around it aside, is a year of four half-width digits
// from 0001; otherwise the message to show. Anything else would match no
// stored day (a full-width digit, a pasted line break) or name no month.
QString refusal(const QString& text);

// "" when text, blanks around it aside, is a month from 1 to 12 in one or two
// half-width digits ("5" or "05"); otherwise the message to show. Any other
// text names no month and would match no stored day.
QString monthRefusal(const QString& text);

}  // namespace YearText
