/*
 * Converts colours between their integer form and six-digit hex text, and looks names and numbers
 * up in a colour-name CSV file. Both the lookup and the name list read the file whole, decode it
 * with Codepage and split it at any line ending. They then take the first two fields of each
 * non-blank line as name and number, passing over lines with fewer fields.
 */
#include "site/colors.h"

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/runtime_error.h"
#include "core/shared_state.h"

#include <QRegularExpression>
#include <QStringList>

namespace Colors {

namespace {

bool isHexDigits(QStringView text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F'))) return false;
    }
    // An empty string does not count as hex, so a lone '#' in the lookup, or an empty hex text, is
    // refused.
    return !text.isEmpty();
}

// The first two fields of one CSV line; quotes around a field are dropped
// (a doubled quote inside stands for one), blanks around an unquoted field
// are trimmed.
QStringList firstTwoFields(const QString& line) {
    QStringList fields;
    qsizetype i = 0;
    // When no comma is left, i is set to size + 1, which ends the loop. A line with no comma
    // therefore gives a single field, which the callers skip.
    while (fields.size() < 2 && i <= line.size()) {
        while (i < line.size() && (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('\t'))) ++i;
        QString field;
        if (i < line.size() && line[i] == QLatin1Char('"')) {
            ++i;
            while (i < line.size()) {
                if (line[i] == QLatin1Char('"')) {
                    if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
            // Anything between the closing quote and the next comma is dropped: "a""b" x, 12 gives
            // a"b and 12.
            const qsizetype comma = line.indexOf(QLatin1Char(','), i);
            i = comma < 0 ? line.size() + 1 : comma + 1;
        } else {
            const qsizetype comma = line.indexOf(QLatin1Char(','), i);
            field = line.mid(i, comma < 0 ? -1 : comma - i).trimmed();
            i = comma < 0 ? line.size() + 1 : comma + 1;
        }
        fields << field;
    }
    return fields;
}

}  // namespace

QString ColorToHex(quint32 value) {
    const auto hex2 = [](quint32 byte) { return QStringLiteral("%1").arg(byte & 0xFF, 2, 16, QLatin1Char('0')).toUpper(); };
    // The low byte is written first: 0xCC8811 gives 1188CC, so the text lists the bytes in the
    // reverse of the number's order. HexToColor undoes this.
    return hex2(value) + hex2(value >> 8) + hex2(value >> 16);
}

int HexToColor(const QString& hex) {
    // Anything but exactly six hex digits throws instead of returning a value.
    if (hex.size() != 6 || !isHexDigits(hex)) {
        throw RuntimeError(ErrorNumber::TypeMismatch, QStringLiteral("型が一致しません。(%1)").arg(hex));
    }
    const auto byteAt = [&hex](int at) { return hex.mid(at, 2).toInt(nullptr, 16); };
    // 1188CC gives 0x11 + 256 * 0x88 + 65536 * 0xCC, the same integer that ColorToHex started
    // from.
    return byteAt(0) + 256 * byteAt(2) + 65536 * byteAt(4);
}

QString LookupColorName(QString text) {
    return LookupColorName(std::move(text), Shell::state().MyPath + QStringLiteral("colorname.csv"));
}

QString LookupColorName(QString text, const QString& colorNameFile) {
    text = text.toLower();
    const bool isNumber = text.startsWith(QLatin1Char('#'));
    if (isNumber) {
        const QStringView digits = QStringView(text).mid(1);
        // A '#' followed by nothing, by more than eight digits or by a non-hex character answers
        // Error without reading the file.
        if (digits.size() > 8 || !isHexDigits(digits)) return QStringLiteral("Error");
    }
    // A plain file only: a FIFO in its place held the window until something
    // wrote to it, and a link to a device was read without end.
    QByteArray bytes;
    if (!Files::readFile(colorNameFile, bytes)) {
        throw RuntimeError(ErrorNumber::FileNotFound,
                           QStringLiteral("ファイルが見つかりません。(%1)").arg(colorNameFile));
    }
    const QString content = Codepage::decodeFile(bytes);
    const QStringList lines = content.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty()) continue;
        const QStringList fields = firstTwoFields(line);
        if (fields.size() < 2) continue;
        const QString& name = fields[0];
        const QString& number = fields[1];
        // A number is compared with its '#' still on, so it matches only a number written with '#'
        // in the file. Both sides are compared in lower case, and the first matching line wins.
        if (isNumber ? number.toLower() == text : name.toLower() == text) return isNumber ? name : number;
    }
    // Nothing comes back when no line matches; an unreadable file throws before this point
    // instead.
    return QStringLiteral("Nothing");
}

QStringList ColorNames(const QString& colorNameFile) {
    QByteArray bytes;
    // Unlike the lookup, an unreadable file gives an empty list here instead of throwing.
    if (!Files::readFile(colorNameFile, bytes)) return {};
    QStringList names;
    const QString content = Codepage::decodeFile(bytes);
    for (const QString& line : content.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        if (line.trimmed().isEmpty()) continue;
        const QStringList fields = firstTwoFields(line);
        if (fields.size() == 2) names << fields[0];
    }
    return names;
}

}  // namespace Colors
