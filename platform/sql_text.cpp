/*
 * Helpers for SQL text: literal text as a LIKE pattern, a month's key bounds, a yes-test for a
 * flag column, a guard on changed rows, and the kind a QVariant binds as.
 */
#include "platform/database.h"

namespace Sql {

QString escapeLike(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Each %, _ and backslash gets a backslash before it, so the pattern needs ESCAPE '\';
        // "5%" becomes "5\%".
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\')) out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// '0' follows '/' in ASCII, so every text made of the month, '/' and more sorts from the first
// bound up to, but not including, the second.
QVariantList monthBounds(const QString& month) { return {month + QLatin1Char('/'), month + QLatin1Char('0')}; }

// True for every value but 0, NULL included: NULL = 0 gives NULL, and NULL IS NOT 1 is true.
QString flagIsYes(const QString& column) { return QStringLiteral("((%1 = 0) IS NOT 1)").arg(column); }

int requireChanged(int changes) {
    if (changes > 0) return changes;
    RuntimeError e(ErrorNumber::DatabaseError, QStringLiteral("SQL failed: a trigger dropped the change"));
    e.cause = DatabaseCause::Refused;
    e.systemWords = true;
    throw e;
}

Bound boundAs(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return Bound::Null;
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return Bound::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return Bound::Real;
    case QMetaType::QByteArray:
        return Bound::Blob;
    default:
        return Bound::Text;
    }
}

}  // namespace Sql
