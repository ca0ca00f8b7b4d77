// Whole text files: which encoding the bytes of a file are in (UTF-8 after
// a mark or without one, UTF-16 after its mark, CP932) and the bytes a text
// becomes in one.
#include "platform/codepage.h"

namespace Codepage {

bool hasByteOrderMark(const QByteArray& bytes) { return bytes.startsWith(kByteOrderMark); }

QString halvesReplaced(QStringView text) {
    auto loneHalf = [&text](qsizetype& i) {
        if (!text[i].isSurrogate()) return false;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            return false;
        }
        return true;
    };
    QString whole = text.toString();
    for (qsizetype i = 0; i < text.size(); ++i)
        if (loneHalf(i)) whole[i] = QChar::ReplacementCharacter;
    return whole;
}

QByteArray utf8Bytes(QStringView text) {
    return text.isValidUtf16() ? text.toUtf8() : halvesReplaced(text).toUtf8();
}

QByteArray encodeFile(const QString& text) {
    bool lossless = true;
    const QByteArray cp932 = fromUnicode(text, Fallback::Question, &lossless);
    // Some CP932 texts (a level-2 kanji before a katakana: "燿ア") are also
    // well-formed UTF-8, and every reader would take them for another tool's
    // UTF-8 and show other characters: such a text gets the mark.
    if (lossless && !isPlainUtf8(cp932)) return cp932;
    return QByteArray(kByteOrderMark) + utf8Bytes(text);
}

namespace {

// The longest character of well-formed UTF-8 bytes in bytes (1 for ASCII
// alone, 0 for none), or -1 when they are not well-formed: no overlong
// forms, no surrogates, nothing past U+10FFFF.
int longestUtf8(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype n = bytes.size();
    int longest = n > 0 ? 1 : 0;
    for (qsizetype i = 0; i < n;) {
        const uchar lead = p[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        qsizetype length = 0;
        uchar low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) length = 2;
        else if (lead == 0xE0) length = 3, low = 0xA0;
        else if (lead >= 0xE1 && lead <= 0xEC) length = 3;
        else if (lead == 0xED) length = 3, high = 0x9F;
        else if (lead >= 0xEE && lead <= 0xEF) length = 3;
        else if (lead == 0xF0) length = 4, low = 0x90;
        else if (lead >= 0xF1 && lead <= 0xF3) length = 4;
        else if (lead == 0xF4) length = 4, high = 0x8F;
        else return -1;
        if (i + length > n) return -1;
        if (p[i + 1] < low || p[i + 1] > high) return -1;
        for (qsizetype k = 2; k < length; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF) return -1;
        longest = qMax(longest, int(length));
        i += length;
    }
    return longest;
}

// Each line of bytes, its line break included, in order. A bare CR ends a
// line too (a tool that wrote the old Mac's breaks); no byte of a CP932 or
// UTF-8 character is one.
template <typename Read>
void forEachLine(QByteArrayView bytes, Read read) {
    qsizetype from = 0;
    while (from < bytes.size()) {
        qsizetype end = from;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;
        read(bytes.sliced(from, qMin(end + 1, bytes.size()) - from));
        from = end + 1;
    }
}

// Text after a mark that is not all UTF-8: lines appended by a tool that
// wrote CP932 into a marked file. Each line is read in the encoding that
// reads it, so that no CP932 line becomes replacement characters.
QString mixedLines(QByteArrayView bytes) {
    QString text;
    forEachLine(bytes, [&text](QByteArrayView line) {
        if (longestUtf8(line) >= 0) {
            text += utf8Text(line);
        } else {
            bool valid = true;
            const QString cp932 = toUnicode(line.toByteArray(), &valid);
            text += valid ? cp932 : utf8Text(line);
        }
    });
    return text;
}

}  // namespace

QString decodeFile(const QByteArray& bytes) {
    if (hasByteOrderMark(bytes)) {
        const QByteArrayView rest = QByteArrayView(bytes).sliced(3);
        return longestUtf8(rest) >= 0 ? utf8Text(rest) : mixedLines(rest);
    }
    if (const Utf16 order = utf16MarkOf(bytes); order != Utf16::None)
        return utf16Text(QByteArrayView(bytes).sliced(2), order);
    if (isPlainUtf8(bytes)) return utf8Text(bytes);
    return toUnicode(bytes);
}

bool isPlainUtf8(QByteArrayView bytes) {
    if (bytes.startsWith(kByteOrderMark)) return false;
    const int longest = longestUtf8(bytes);
    if (longest < 2) return false;
    if (longest > 2) return true;
    // Two-byte characters only (Latin, Greek, Cyrillic letters) are also
    // what CP932 half-width kana make in pairs ("ﾃｽ" is C3 BD): a text CP932
    // reads is taken as the CP932 this program itself writes. Japanese text
    // in UTF-8 always holds a longer character.
    bool cp932 = true;
    toUnicode(bytes.toByteArray(), &cp932);
    return !cp932;
}

QByteArray stayingUtf8(const QByteArray& utf8) {
    if (longestUtf8(utf8) <= 1 || isPlainUtf8(utf8)) return utf8;
    return QByteArray(kByteOrderMark) + utf8;
}

QString unmarkedText(QByteArrayView bytes, bool* valid) {
    QString text;
    bool whole = true;
    forEachLine(bytes, [&text, &whole](QByteArrayView line) {
        if (isPlainUtf8(line)) {
            text += utf8Text(line);
        } else {
            bool cp932 = true;
            text += toUnicode(line.toByteArray(), &cp932);
            whole = whole && cp932;
        }
    });
    if (valid) *valid = whole;
    return text;
}

bool encodeForFile(const QByteArray& fileBytes, const QString& text, QByteArray& out) {
    if (hasByteOrderMark(fileBytes) || isPlainUtf8(fileBytes)) {
        out = utf8Bytes(text);
        return true;
    }
    if (const Utf16 order = utf16MarkOf(fileBytes); order != Utf16::None) {
        // Added after whole characters only: a file cut inside one would be
        // read a byte out of step.
        if (fileBytes.size() % 2) return false;
        out = utf16Bytes(text, order);
        return true;
    }
    bool lossless = true;
    out = fromUnicode(text, Fallback::Question, &lossless);
    // A CP932 file that would read as UTF-8 with these bytes added is
    // written anew, with the mark.
    return lossless && !isPlainUtf8(fileBytes + out);
}

bool fileHolds(const QString& text) { return decodeFile(encodeFile(text)) == text; }

Utf16 utf16MarkOf(QByteArrayView bytes) {
    if (bytes.startsWith("\xFF\xFE")) return Utf16::LittleEndian;
    if (bytes.startsWith("\xFE\xFF")) return Utf16::BigEndian;
    return Utf16::None;
}

QString utf16Text(QByteArrayView bytes, Utf16 order, bool* valid) {
    const bool big = order == Utf16::BigEndian;
    const qsizetype units = bytes.size() / 2;
    QString text(units + bytes.size() % 2, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    bool whole = bytes.size() % 2 == 0;
    for (qsizetype i = 0; i < units; ++i)
        out[i] = big ? char16_t(p[2 * i] << 8 | p[2 * i + 1]) : char16_t(p[2 * i + 1] << 8 | p[2 * i]);
    for (qsizetype i = 0; i < units; ++i) {
        if (!QChar::isSurrogate(out[i])) continue;
        if (QChar::isHighSurrogate(out[i]) && i + 1 < units && QChar::isLowSurrogate(out[i + 1])) {
            ++i;
            continue;
        }
        out[i] = u'\xFFFD';
        whole = false;
    }
    if (bytes.size() % 2) out[units] = u'\xFFFD';
    if (valid) *valid = whole;
    return text;
}

QByteArray utf16Bytes(QStringView text, Utf16 order) {
    const bool big = order == Utf16::BigEndian;
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        bytes[2 * i] = char(big ? u >> 8 : u & 0xFF);
        bytes[2 * i + 1] = char(big ? u & 0xFF : u >> 8);
    }
    return bytes;
}

QString utf8Text(QByteArrayView bytes) {
    // QString::fromUtf8 drops a leading mark; it is part of the text here.
    const QString text = QString::fromUtf8(bytes);
    return bytes.startsWith(kByteOrderMark) ? QChar(0xFEFF) + text : text;
}

}  // namespace Codepage
