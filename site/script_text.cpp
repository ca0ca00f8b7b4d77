#include "site/script_text.h"

#include "platform/codepage.h"

namespace ScriptText {

namespace {

// Uppercase hexadecimal without padding: 0xe9 -> "E9".
QString hex(uint value) { return QString::number(value, 16).toUpper(); }

// The escapes of the code point starting at text[i] (one or two units).
QString escaped(const QString& text, qsizetype i, bool script, qsizetype* units) {
    const QChar c = text.at(i);
    const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
    *units = pair ? 2 : 1;
    if (script) {
        QString out = QStringLiteral("\\u") + hex(c.unicode()).rightJustified(4, QLatin1Char('0'));
        if (pair) out += QStringLiteral("\\u") + hex(text.at(i + 1).unicode());
        return out;
    }
    const uint cp = pair ? QChar::surrogateToUcs4(c, text.at(i + 1)) : c.unicode();
    // The space ends the CSS escape, so a hex digit after it is not read into it: U+1F600 ->
    // "\1F600 ".
    return QLatin1Char('\\') + hex(cp) + QLatin1Char(' ');
}

}  // namespace

QString readableInPage(const QString& html) {
    bool wide = false;
    for (const QChar c : html)
        if (c.unicode() >= 0x80) {
            wide = true;
            break;
        }
    if (!wide) return html;
    QString out;
    out.reserve(html.size());
    qsizetype at = 0;
    while (at < html.size()) {
        const qsizetype script = html.indexOf(QLatin1String("<script"), at, Qt::CaseInsensitive);
        const qsizetype style = html.indexOf(QLatin1String("<style"), at, Qt::CaseInsensitive);
        if (script < 0 && style < 0) break;
        // The element that opens first is handled; when only one kind is found, it is that one.
        const bool isScript = style < 0 || (script >= 0 && script < style);
        const qsizetype open = isScript ? script : style;
        const qsizetype bodyStart = html.indexOf(QLatin1Char('>'), open);
        // With no ">" after the opening tag, the rest is copied unchanged.
        if (bodyStart < 0) break;
        qsizetype close =
            html.indexOf(isScript ? QLatin1String("</script") : QLatin1String("</style"), bodyStart, Qt::CaseInsensitive);
        // An element that is never closed has a body running to the end of the text.
        if (close < 0) close = html.size();
        out += QStringView(html).sliced(at, bodyStart + 1 - at);
        for (qsizetype i = bodyStart + 1; i < close;) {
            const QChar c = html.at(i);
            qsizetype units = 1;
            if (c.unicode() >= 0x80) {
                // A high surrogate is tested together with the unit after it, as one code point.
                const QString one = html.mid(i, c.isHighSurrogate() && i + 1 < close ? 2 : 1);
                if (!Codepage::holdsExactly(one)) {
                    out += escaped(html, i, isScript, &units);
                    i += units;
                    continue;
                }
                units = one.size();
            }
            out += QStringView(html).sliced(i, units);
            i += units;
        }
        // The search goes on from the closing tag, which is copied with the text after it.
        at = close;
    }
    out += QStringView(html).sliced(at);
    return out;
}

}  // namespace ScriptText
