#pragma once
// File names that a page or a server would misread, for every door that takes
// a name bound for both (pictures, parts, the top page, log pages): each is
// refused with what is wrong named, or kept whole.
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

struct HostileName {
    QString name;
    // What the refusal names, each piece found in its message; empty when
    // the name is kept whole.
    QStringList named;
    bool kept() const { return named.isEmpty(); }
    // A file of this name can lie in a folder of this system.
    bool canBeAFile() const { return name != QLatin1String("..") && !name.contains(u'/'); }
};

inline const QList<HostileName>& hostileNames() {
    static const QList<HostileName> names = {
        {QStringLiteral("x\" onerror=\"alert(1).png"), {QStringLiteral("\"")}},
        {QStringLiteral("<b>&amp;.png"), {QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("&")}},
        {QStringLiteral("it's.png"), {QStringLiteral("'")}},
        {QStringLiteral("c:photo.png"), {QStringLiteral(":")}},
        {QStringLiteral("..\\outside.png"), {QStringLiteral("\\")}},
        {QStringLiteral("photo#1.png"), {QStringLiteral("#")}},
        {QStringLiteral("100%.png"), {QStringLiteral("%")}},
        {QStringLiteral("a|b*?.png"), {QStringLiteral("|"), QStringLiteral("*"), QStringLiteral("?")}},
        {QStringLiteral("x.png."), {QStringLiteral("「.」")}},
        {QStringLiteral("..."), {QStringLiteral("「.」")}},
        {QStringLiteral(".."), {QStringLiteral("「..」")}},
        {QStringLiteral(" edge.png"), {QStringLiteral("空白")}},
        {QStringLiteral("edge.png "), {QStringLiteral("空白")}},
        {QStringLiteral("\u3000edge.png"), {QStringLiteral("空白")}},
        {QStringLiteral("pa\r\nste.png"), {QStringLiteral("改行")}},
        {QStringLiteral("wave〜.png"), {QStringLiteral("〜")}},
        {QStringLiteral("🍣.png"), {QStringLiteral("🍣")}},
        {QStringLiteral("café.png"), {QStringLiteral("é")}},
        {QStringLiteral("写真 寿司～.png"), {}},
        {QStringLiteral("Sky-Blue_2.PNG"), {}},
    };
    return names;
}

// Checks that message is the refusal of h, naming each of its pieces.
inline void expectRefusalNames(const HostileName& h, const QString& message) {
    EXPECT_FALSE(message.isEmpty()) << "kept: " << h.name.toStdString();
    for (const QString& piece : h.named)
        EXPECT_TRUE(message.contains(piece)) << message.toStdString() << " lacks " << piece.toStdString();
}
