/*
 * Validates the search window's input and returns the message for the first failing condition; it
 * also extracts a text's first line and recognises "EVENT:" addresses.
 */
#include "writing/find_conditions.h"

#include "platform/dates.h"

namespace FindConditions {

QString firstLine(const QString& text) {
    const auto lineEnd = [&text](qsizetype i) {
        return text.at(i) == QLatin1Char('\r') || text.at(i) == QLatin1Char('\n');
    };
    // Example: "\r\n\nabc\r\ndef" skips three line ends, so from is 3 and the result is "abc". A
    // text made only of line ends gives an empty string.
    qsizetype from = 0;
    while (from < text.size() && lineEnd(from)) ++from;
    qsizetype to = from;
    while (to < text.size() && !lineEnd(to)) ++to;
    return text.mid(from, to - from);
}

QString check(const Input& in) {
    if (in.keyword.isEmpty()) return QStringLiteral("検索語が設定されていません。");
    if (in.usePeriod) {
        const auto start = Dates::parseDay(in.start);
        if (!start)
            return QStringLiteral("開始期間が正しく設定されていません。\r\n(YYYY/MM/DD形式で入力して下さい)");
        const auto end = Dates::parseDay(in.end);
        if (!end) return QStringLiteral("終了期間が正しく設定されていません。\r\n(YYYY/MM/DD形式で入力して下さい)");
        // Reached only when both dates parse; equal start and end dates pass.
        if (*end < *start) return QStringLiteral("開始と終了期間が逆転しています。\r\n(正しい期間を入力し直して下さい)");
    }
    // A negative index counts as no genre chosen.
    if (in.useGenre && in.genreIndex < 0)
        return QStringLiteral("ジャンルが選択されていません。\r\n(ジャンルを選択して下さい)");
    return QString();
}

bool isEventAddress(const QString& address) {
    // For an address shorter than six characters, left(6) returns the whole address, which never
    // equals the prefix.
    return address.left(6).compare(QLatin1String("EVENT:"), Qt::CaseInsensitive) == 0;
}

bool isCloseEvent(const QString& address) {
    // The tail must be exactly CLOSE in any case: "EVENT:close" matches, "EVENT:CLOSED" does not.
    return isEventAddress(address) && address.mid(6).compare(QLatin1String("CLOSE"), Qt::CaseInsensitive) == 0;
}

}  // namespace FindConditions
