#pragma once
// Texts pasted with a surrogate pair cut in two (a clipboard that took half
// an emoji), beside the characters that conversions get wrong, and one "?"
// the user did type: wherever such a text leaves the program as bytes, the
// halves may become U+FFFD, never a "?" of their own.
#include <QByteArray>
#include <QList>
#include <QString>
#include <gtest/gtest.h>

struct BrokenPair {
    const char* what;
    QString text;
    QString kept;  // the text as the diary keeps it: each half U+FFFD
};

inline const QList<BrokenPair>& brokenPairs() {
    const QChar high(0xD83C), low(0xDF63), replaced(QChar::ReplacementCharacter);
    static const QList<BrokenPair> cases = {
        {"a lone high half", QStringLiteral("〜") + high + QStringLiteral("¥−"), QStringLiteral("〜") + replaced + QStringLiteral("¥−")},
        {"a lone low half", QStringLiteral("¥") + low + QStringLiteral("🍣\""), QStringLiteral("¥") + replaced + QStringLiteral("🍣\"")},
        {"a half at the very end", QStringLiteral("<&\\ 🍣") + high, QStringLiteral("<&\\ 🍣") + replaced},
        {"a reversed pair", QStringLiteral("−") + low + high + QStringLiteral("〜"),
         QStringLiteral("−") + replaced + replaced + QStringLiteral("〜")},
        {"a typed question mark beside a half", QStringLiteral("what?") + high + QStringLiteral("&"),
         QStringLiteral("what?") + replaced + QStringLiteral("&")},
    };
    return cases;
}

// The bytes hold no more "?" than the text the user typed.
inline void expectNoInventedQuestionMark(const BrokenPair& c, const QByteArray& bytes) {
    EXPECT_EQ(bytes.count('?'), c.text.count(QLatin1Char('?'))) << c.what << ": " << bytes.toHex(' ').constData();
}

// The text as Qt's own encoder would have written it: each half a "?", which
// names another file, account or place.
inline QString withQuestionMarks(const QString& text) { return QString::fromUtf8(text.toUtf8()); }
