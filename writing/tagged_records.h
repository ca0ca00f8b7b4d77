#pragma once
// The tagged clipboard format: records of a day, a title and a body between
// full-width tags. No widgets and no database: the text in, the records out.
#include <QList>
#include <QString>

namespace ClipboardImport {

// Tag characters are full-width.
inline const QString kDayTag = QStringLiteral("＜日付＞");
inline const QString kTitleTag = QStringLiteral("＜タイトル＞");
inline const QString kBodyTag = QStringLiteral("＜内容＞");
// "＜／" followed by the opening tag less its first character.
QString closingTag(const QString& openingTag);

struct Record {
    QString day, title, body;
    // Set for a record without all three values in order, or whose day is not
    // a real "yyyy/mm/dd" day: which record and why; it is skipped.
    QString error;
};

// The records of a tagged text in order, with CR LF line ends. Records are
// told by structure: a value reaches to the closing tag that matches its
// opening one, tags of its own name opened inside it counted (a body may
// quote a whole record, tags and all), and a record begins only at a day tag
// outside every value; a value quoting its own opening tag alone ends at the
// first closing tag of its name. A record ends after its body. A value that never
// closes refuses its own record, and the next record is looked for from the
// first day tag inside that value. Text outside the records, tags included,
// is ignored. One pass over the text, however many records it holds.
struct Parsed {
    QList<Record> records;
};
Parsed parseTagged(const QString& text);

}  // namespace ClipboardImport
