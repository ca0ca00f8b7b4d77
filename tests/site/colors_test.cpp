/*
 * Tests conversion between packed color numbers and six-digit hex text, and a lookup that maps a
 * color name to its hex or a hex to its name through a comma-separated list. Numbers keep red in
 * the low byte, so the hex reads in the reverse byte order of the number. Lookups answer "Nothing"
 * when no row matches and "Error" for malformed hex, and throw RuntimeError when the list cannot
 * be read as a file. The last test points the shared MyPath at a folder to choose the default
 * list, then clears it.
 */
#include "site/colors.h"

#include "platform/runtime_error.h"
#include "core/shared_state.h"
#include "tests/support/fifo_writer.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

TEST(Colors, ColorToHexAndBack) {
    struct Case { quint32 value; const char* hex; };
    // Red sits in the low byte: 255 is 0x0000FF and prints FF0000, while 16744448 is 0xFF8000 and
    // prints 0080FF. The last case shows the top byte is dropped, so reading the hex back gives
    // value & 0xFFFFFF.
    for (const Case& k : {Case{0, "000000"}, {255, "FF0000"}, {16744448, "0080FF"}, {0x0A0B0C, "0C0B0A"},
                          {0xFFFFFF, "FFFFFF"}, {0xFF0080FF, "FF8000"}}) {
        EXPECT_EQ(Colors::ColorToHex(k.value).toStdString(), k.hex) << k.value;
        EXPECT_EQ(quint32(Colors::HexToColor(QLatin1String(k.hex))), k.value & 0xFFFFFF) << k.hex;
    }
    // Lowercase digits read like uppercase: ff8000 gives 0x0080FF, which is 33023.
    EXPECT_EQ(Colors::HexToColor(QStringLiteral("ff8000")), 33023);
    EXPECT_EQ(Colors::HexToColor(QStringLiteral("FF8000")), 33023);
    EXPECT_EQ(Colors::HexToColor(QStringLiteral("aBcDeF")), 0xEFCDAB);
}

TEST(Colors, HexToColorRefusesWhatIsNotSixHexDigits) {
    // A leading #, a length other than six, a blank or any non-hex digit each throws TypeMismatch
    // rather than returning a number.
    for (const char* bad : {"", "#FF0000", "FF00", "FF00000", "GG0000", "FF 000", "12345z"}) {
        try {
            Colors::HexToColor(QLatin1String(bad));
            ADD_FAILURE() << "no error for " << bad;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number, ErrorNumber::TypeMismatch) << bad;
        }
    }
}

TEST(Colors, LookupColorName) {
    TempFolder dir;
    // Rows are name,hex. Quotes and surrounding blanks are trimmed, fields past the second are
    // ignored, and blank or one-field rows are skipped.
    const QString csv = dir.writeText(QStringLiteral("colorname.csv"),
                                      QStringLiteral("RED,#FF0000\n"
                                                     "\"Navy Blue\" , \"#000080\"\n"
                                                     "  green  ,  #008000  ,extra\n"
                                                     "\n"
                                                     "lonely\n"
                                                     "scarlet,#ff0000\n"
                                                     "空色,#87CEEB\n"));
    struct Case { const char* text; const char* expected; };
    // Matching ignores case both ways. A hex shared by two rows yields the first row's name (RED,
    // not scarlet). An unknown name or hex gives Nothing, and a # followed by anything but six hex
    // digits gives Error.
    for (const Case& k : {Case{"#FF0000", "RED"}, {"#ff0000", "RED"}, {"Red", "#FF0000"}, {"red", "#FF0000"},
                          {"NAVY BLUE", "#000080"}, {"#000080", "Navy Blue"}, {"Green", "#008000"},
                          {"#008000", "green"}, {"空色", "#87CEEB"}, {"#87ceeb", "空色"},
                          {"blue", "Nothing"}, {"#123456", "Nothing"}, {"", "Nothing"}, {"lonely", "Nothing"},
                          {"#XYZ", "Error"}, {"#", "Error"}, {"#123456789", "Error"}}) {
        EXPECT_EQ(Colors::LookupColorName(QString::fromUtf8(k.text), csv).toStdString(), k.expected) << k.text;
    }
}

TEST(Colors, MissingListIsFileNotFoundButBadNumbersStillGiveError) {
    TempFolder dir;
    Shell::state().MyPath = dir.path();
    // Malformed hex is answered before the list is opened, so it still gives Error here. A name
    // lookup in this folder, which has no list, throws FileNotFound.
    EXPECT_EQ(Colors::LookupColorName(QStringLiteral("#XYZ")), QStringLiteral("Error"));
    try {
        Colors::LookupColorName(QStringLiteral("red"));
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number, ErrorNumber::FileNotFound);
    }
    // A FIFO another program put in the list's place, or a link to a device,
    // is no list, at once: the FIFO held the window until something wrote to
    // it, the device was read without end.
    {
        FifoWriter list(dir.file(QStringLiteral("colorname.csv"))), names(dir.file(QStringLiteral("names.csv")));
        ASSERT_TRUE(list.made() && names.made());
        EXPECT_THROW(Colors::LookupColorName(QStringLiteral("red")), RuntimeError);
        EXPECT_TRUE(Colors::ColorNames(dir.file(QStringLiteral("names.csv"))).isEmpty());
    }
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), dir.file(QStringLiteral("zero.csv"))));
    EXPECT_THROW(Colors::LookupColorName(QStringLiteral("red"), dir.file(QStringLiteral("zero.csv"))), RuntimeError);
    EXPECT_TRUE(Colors::ColorNames(dir.file(QStringLiteral("zero.csv"))).isEmpty());
    // Pointing MyPath at the dist folder makes its default list answer. Clearing MyPath afterwards
    // keeps this shared state out of later tests.
    Shell::state().MyPath = QStringLiteral(RARAV_SOURCE_DIR "/dist/");
    EXPECT_EQ(Colors::LookupColorName(QStringLiteral("Red")), QStringLiteral("#FF0000"));
    EXPECT_EQ(Colors::LookupColorName(QStringLiteral("#00ffff")), QStringLiteral("aqua"));
    EXPECT_EQ(Colors::LookupColorName(QStringLiteral("RebeccaPurple")), QStringLiteral("#663399"));
    Shell::state().MyPath.clear();
}
