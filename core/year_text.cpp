/*
 * Checks typed year and month texts, returning the message to show or an empty string.
 */
#include "core/year_text.h"

#include <QRegularExpression>

namespace YearText {

QString refusal(const QString& text) {
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    const QString year = text.trimmed();
    // "0000" matches the pattern but reads as 0, so it is refused.
    if (!fourDigits.match(year).hasMatch() || year.toInt() < 1)
        return QStringLiteral("年は半角数字4桁の西暦で入力してください。");
    return QString();
}

QString monthRefusal(const QString& text) {
    static const QRegularExpression oneOrTwoDigits(QStringLiteral("^[0-9]{1,2}$"));
    const QString month = text.trimmed();
    // "05" and "5" pass; "00", "13" and "123" are refused.
    if (!oneOrTwoDigits.match(month).hasMatch() || month.toInt() < 1 || month.toInt() > 12)
        return QStringLiteral("月は1から12の半角数字で入力してください。");
    return QString();
}

}  // namespace YearText
