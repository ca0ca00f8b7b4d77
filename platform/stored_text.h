#pragma once
// The UTF-8 a text is bound as in the diary. Half of a surrogate pair (pasted
// broken text) has no UTF-8; Qt would make it "?", a character the user may
// well have typed, so it is the replacement character, as SQLite reads it.
// Whatever is derived from a bound text (the index's words for a keyword)
// spells it so too.
#include <QByteArray>
#include <QString>

QByteArray storedUtf8(QString text);
