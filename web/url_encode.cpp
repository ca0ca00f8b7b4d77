#include "web/url_encode.h"

#include "platform/codepage.h"

#include <algorithm>

namespace {

bool isSafe(unsigned b) {
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '@' || b == '*' ||
           b == '-' || b == '.' || b == '_';
}

void appendEscape(QString& out, unsigned b) {
    static const char hex[] = "0123456789ABCDEF";
    out += QLatin1Char('%');
    out += QLatin1Char(hex[(b >> 4) & 0xF]);
    out += QLatin1Char(hex[b & 0xF]);
}

// A byte outside any multi-byte rule: "+" for a space, itself when safe,
// else its escape.
void appendSingle(QString& out, unsigned b) {
    if (b == 0x20)
        out += QLatin1Char('+');
    else if (isSafe(b))
        out += QLatin1Char(char(b));
    else
        appendEscape(out, b);
}

// The text's CP932 bytes as a browser sends a form from a Shift_JIS page: a
// character CP932 lacks goes as its decimal character reference, which the
// sites read back as the character. As "?" the word searched for was another.
// For an EUC-JP page the IBM extensions (lead bytes 0xFA-0xFC: 髙, 﨑, ⅰ) go
// so too: EUC-JP has no place for them, and their bytes escaped as they are
// named a user-defined character there.
QByteArray formBytes(const QString& text, bool forEuc) {
    auto ibmExtension = [](const QByteArray& bytes) { return !bytes.isEmpty() && quint8(bytes[0]) >= 0xFA; };
    QByteArray bytes = Codepage::fromUnicode(text);
    const bool lacking = bytes.contains('?') && text.count(QLatin1Char('?')) != bytes.count('?');
    // A trail byte may lie in the lead range too; the walk below tells them apart.
    const bool extension = forEuc && std::any_of(bytes.cbegin(), bytes.cend(), [](char b) { return quint8(b) >= 0xFA; });
    if (!lacking && !extension) return bytes;
    bytes.clear();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const QString ch = text.mid(i, length);
        const QByteArray one = Codepage::fromUnicode(ch);
        if ((one == "?" && ch != QLatin1String("?")) || (forEuc && ibmExtension(one)))
            bytes += "&#" + QByteArray::number(ch.toUcs4().value(0)) + ';';
        else
            bytes += one;
        i += length - 1;
    }
    return bytes;
}

}  // namespace

namespace ModURLEncode {

QString URLEncode(const QString& text) {
    const QByteArray bytes = formBytes(text, false);
    QString out;
    out.reserve(bytes.size() * 3);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned b = quint8(bytes[i]);
        if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF)) {
            appendEscape(out, b);
            if (i + 1 < bytes.size()) appendEscape(out, quint8(bytes[++i]));
        } else {
            appendSingle(out, b);
        }
    }
    return out;
}

}  // namespace ModURLEncode

namespace ModURLEncodeEUC {

QString URLEncodeEUC(const QString& text) {
    const QByteArray bytes = formBytes(text, true);
    QString out;
    out.reserve(bytes.size() * 6);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned b = quint8(bytes[i]);
        if (b == 0x20 || isSafe(b)) {
            appendSingle(out, b);
            continue;
        }
        if (b >= 0xA1 && b <= 0xDF) {
            out += QLatin1String("%8E");
            appendEscape(out, b);
            continue;
        }
        // 0xF0-0xFC would give a first byte above 0xFE, which EUC-JP lacks.
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF);
        if (lead && i + 1 < bytes.size()) {
            const unsigned t = quint8(bytes[i + 1]);
            if ((t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC)) {
                unsigned first, second;
                if (t >= 0x9F) {
                    first = b < 0xE0 ? 2 * b - 0x60 : 2 * b - 0xE0;
                    second = t + 2;
                } else {
                    first = b < 0xE0 ? 2 * b - 0x61 : 2 * b - 0xE1;
                    second = t < 0x7F ? t + 0x61 : t + 0x60;
                }
                appendEscape(out, first);
                appendEscape(out, second);
                ++i;
                continue;
            }
        }
        appendEscape(out, b);
    }
    return out;
}

}  // namespace ModURLEncodeEUC

namespace ModURLEncodeUTF8 {

QString URLEncodeUTF8(const QString& text) {
    QString out;
    out.reserve(text.size() * 9);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t u = text[i].unicode();
        if (u < 0x80) {
            appendSingle(out, u);
            continue;
        }
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            u = QChar::surrogateToUcs4(char16_t(u), text[++i].unicode());
            appendEscape(out, 0xF0 + (u >> 18));
            appendEscape(out, 0x80 + ((u >> 12) & 0x3F));
            appendEscape(out, 0x80 + ((u >> 6) & 0x3F));
            appendEscape(out, 0x80 + (u & 0x3F));
        } else if (u < 0x800) {
            appendEscape(out, 0xC0 + (u >> 6));
            appendEscape(out, 0x80 + (u & 0x3F));
        } else {
            appendEscape(out, 0xE0 + (u >> 12));
            appendEscape(out, 0x80 + ((u >> 6) & 0x3F));
            appendEscape(out, 0x80 + (u & 0x3F));
        }
    }
    return out;
}

}  // namespace ModURLEncodeUTF8
