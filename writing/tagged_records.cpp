#include "writing/tagged_records.h"

#include "platform/dates.h"
#include "platform/files.h"
#include "core/diary_messages.h"

#include <QDate>

#include <algorithm>
#include <array>

namespace ClipboardImport {

QString closingTag(const QString& openingTag) { return QStringLiteral("＜／") + openingTag.mid(1); }

namespace {

enum Name { Day, Title, Body, NameCount };

struct Tag {
    qsizetype at, end;  // where the tag stands in the text, and the first character after it
    Name name;
    bool opening;
};

const std::array<QString, NameCount>& openingTags() {
    static const std::array<QString, NameCount> tags{kDayTag, kTitleTag, kBodyTag};
    return tags;
}

// Every tag of the format, in text order.
QList<Tag> tagsIn(const QString& text) {
    struct Known {
        QString text;
        Name name;
        bool opening;
    };
    QList<Known> known;
    for (int n = 0; n < NameCount; ++n) {
        known.append({openingTags()[n], Name(n), true});
        known.append({closingTag(openingTags()[n]), Name(n), false});
    }
    QList<Tag> tags;
    const QStringView view(text);
    for (qsizetype at = text.indexOf(QChar(0xFF1C)); at >= 0; at = text.indexOf(QChar(0xFF1C), at + 1)) {
        for (const Known& k : known) {
            if (!view.mid(at).startsWith(k.text)) continue;
            tags.append({at, at + k.text.size(), k.name, k.opening});
            break;
        }
    }
    return tags;
}

// For each opening tag, the index of the closing tag that ends its value:
// the first one after it at which as many tags of its name have closed as
// have opened. A value may also quote its own opening tag alone ("＜内容＞
// で始まる"), which no closing tag balances: its value then ends at the first
// closing tag of its name, as the format reads it, unless a day pair stands
// before that one (the value is left open and the next record begins there):
// a day tag quoted alone in the same value ("＜内容＞と＜日付＞を使う") begins
// no record.
// -1 for one that never closes.
QList<qsizetype> closingsOf(const QList<Tag>& tags) {
    const qsizetype n = tags.size();
    QList<qsizetype> closing(n, -1);
    QList<qsizetype> balanced(n, -1);  // for a closing tag, the opening one it balances
    std::array<QList<qsizetype>, NameCount> open;
    for (qsizetype i = 0; i < n; ++i) {
        QList<qsizetype>& stack = open[tags[i].name];
        if (tags[i].opening) {
            stack.append(i);
        } else if (!stack.isEmpty()) {
            balanced[i] = stack.takeLast();
            closing[balanced[i]] = i;
        }
    }
    // From the end: the next closing tag of each name, the next day pair and
    // the next day tag of any kind. A day tag quoted alone in the same value
    // ("＜内容＞と＜日付＞を使う") begins no record; one before the opening tag
    // that the closing one balances does.
    std::array<qsizetype, NameCount> nextClosing;
    nextClosing.fill(n);
    qsizetype nextDay = n, nextDayTag = n;
    for (qsizetype i = n - 1; i >= 0; --i) {
        const Tag& tag = tags[i];
        const qsizetype end = nextClosing[tag.name];
        if (tag.opening && closing[i] < 0 && end < nextDay && !(nextDayTag < end && balanced[end] > nextDayTag))
            closing[i] = end;
        if (!tag.opening) {
            nextClosing[tag.name] = i;
        } else if (tag.name == Day) {
            nextDayTag = i;
            if (closing[i] >= 0) nextDay = i;
        }
    }
    return closing;
}

bool isStoredDay(const QString& day) {
    const QDate d = QDate::fromString(day, QStringLiteral("yyyy/MM/dd"));
    return d.isValid() && Dates::dayText(d) == day;
}

// A value as a message quotes it: its first line, cut short, so that a tag
// left open over a page still leaves the message on the screen.
QString quoted(const QString& value) { return DiaryMessages::quotedShort(value, 40, 1); }

struct Value {
    Name name;
    QString text;
};

// The record the values make, in their order: a day, then a title, then a
// body; the first one missing names the refusal.
Record recordOf(const QList<Value>& values, int n) {
    Record r;
    const QString which = QString::number(n) + QStringLiteral("件目の日記");
    const auto refuse = [&](const QString& why) {
        Record refused;
        refused.error = which + why;
        return refused;
    };
    const auto noPair = [&](Name name) {
        // The day names the record, where it is one.
        const QString day = !values.isEmpty() && isStoredDay(values.first().text)
                                ? QStringLiteral("(") + values.first().text + QStringLiteral(")")
                                : QString();
        const QString& tag = openingTags()[name];
        return refuse(day + QStringLiteral("に") + tag + QStringLiteral("と") + closingTag(tag) +
                      QStringLiteral("の組がありません。"));
    };
    const std::pair<Name, QString*> parts[] = {{Day, &r.day}, {Title, &r.title}, {Body, &r.body}};
    qsizetype at = 0;
    for (const auto& [name, value] : parts) {
        while (at < values.size() && values[at].name != name) ++at;
        if (at == values.size()) return noPair(name);
        *value = values[at++].text;
    }
    if (!isStoredDay(r.day))
        return refuse(QStringLiteral("の日付「") + quoted(r.day) + QStringLiteral("」は yyyy/mm/dd の形の正しい日付ではありません。"));
    return r;
}

}  // namespace

Parsed parseTagged(const QString& input) {
    const QString text = Files::toCrLf(input);
    const QList<Tag> tags = tagsIn(text);
    const QList<qsizetype> closing = closingsOf(tags);
    const auto dayFrom = [&tags](qsizetype i) {
        while (i < tags.size() && !(tags[i].opening && tags[i].name == Day)) ++i;
        return i;
    };
    Parsed parsed;
    for (qsizetype start = dayFrom(0); start < tags.size();) {
        QList<Value> values;
        qsizetype next = tags.size();
        for (qsizetype i = start; i < tags.size();) {
            const Tag& tag = tags[i];
            // A closing tag that ends no value is text of the record.
            if (!tag.opening) {
                ++i;
                continue;
            }
            if (tag.name == Day && i != start) {
                next = i;
                break;
            }
            const qsizetype end = closing[i];
            if (end < 0) {
                next = dayFrom(i + 1);
                break;
            }
            values.append({tag.name, text.mid(tag.end, tags[end].at - tag.end)});
            i = end + 1;
            if (tag.name == Body) {
                next = dayFrom(i);
                break;
            }
        }
        parsed.records << recordOf(values, int(parsed.records.size()) + 1);
        start = next;
    }
    return parsed;
}

}  // namespace ClipboardImport
