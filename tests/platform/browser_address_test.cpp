#include "platform/browser_address.h"
#include "tests/support/broken_pairs.h"
#include "tests/support/temp_folder.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(BrowserAddress, TargetsBecomeAddresses) {
    struct Case {
        const char* target;
        const char* url;
    };
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {"http://example.jp/a?b=1#c", "http://example.jp/a?b=1#c"},
        {"Event:Close", "event:Close"},
        {"about:blank", "about:blank"},
        {"example.jp/page", "http://example.jp/page"},
        {"127.0.0.1:8080/x", "http://127.0.0.1:8080/x"},
        {"/no/such/tmp.htm#2024/05/01", "file:///no/such/tmp.htm#2024/05/01"},
        {"/no/such/tmp.htm", "file:///no/such/tmp.htm"},
        {"/no/such/日記.htm", "file:///no/such/日記.htm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BrowserAddress::fromTarget(QString::fromUtf8(c.target)).toString(), QString::fromUtf8(c.url))
            << c.target;
}

TEST(BrowserAddress, FileWhoseNameHoldsAHashKeepsItsName) {
    TempFolder dir;
    const QString path = dir.write(QStringLiteral("C#/tmp.htm"), "x");
    const QUrl url = BrowserAddress::fromTarget(path + QStringLiteral("#2024/05/01"));
    EXPECT_EQ(url.toLocalFile(), path);
    EXPECT_EQ(url.fragment(), QStringLiteral("2024/05/01"));
    EXPECT_EQ(BrowserAddress::fromTarget(path).fragment(), QString());
}

// A page whose path was pasted with half an emoji opens the file of that name
// as the disk holds it (U+FFFD where the half was), never the user's file
// with a "?" there; an address so pasted goes as UTF-8, as every other door
// of the program sends it, not as the half's own bytes.
TEST(BrowserAddress, HalfASurrogatePairNamesTheFileThatIsThere) {
    for (const BrokenPair& c : brokenPairs()) {
        TempFolder dir;
        const QString kept = dir.write(c.kept + QStringLiteral(".htm"), "x");
        dir.write(withQuestionMarks(c.text) + QStringLiteral(".htm"), "the user's");
        const QUrl url = BrowserAddress::fromTarget(dir.file(c.text + QStringLiteral(".htm#2024/05/01")));
        EXPECT_EQ(url.toLocalFile(), kept) << c.what;
        EXPECT_EQ(url.fragment(), QStringLiteral("2024/05/01")) << c.what;
        EXPECT_EQ(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()), QFile::encodeName(kept))
            << c.what;
        const QByteArray wire = QByteArray::fromPercentEncoding(
            BrowserAddress::fromTarget(QStringLiteral("http://example.jp/") + c.text).toEncoded());
        EXPECT_EQ(QString::fromUtf8(wire).toUtf8(), wire) << c.what << ": " << wire.toHex(' ').constData();
        expectNoInventedQuestionMark(c, wire);
    }
}
