/*
 * Holds the table that ties each design-set key to its window control or option group, built once
 * by settings(). write walks that table in order and hands the present, non-null values to IniFile
 * in one batch; read walks it too and returns a value for every key, with integers, flags and
 * integer-read choices as decimal text. flagIsOn, keepsStoredFlag, optionFor and wordFor translate
 * between what the controls show and what the file stores, between a read and the next write.
 */
#include "design/design_set.h"

#include "core/ini_file.h"

namespace DesignSet {

namespace {

// Words in the order Center, Left, Right, matching the option order alignment() builds;
// PageMoveLink/Align lists its own Left, Center, Right instead.
const QStringList kAlign{QStringLiteral("Center"), QStringLiteral("Left"), QStringLiteral("Right")};

// Every factory but choice() goes through here: names are read as Latin-1, the Choice is empty and
// the flag reading stays OnlyOne unless flag() changes it.
Setting text(const char* section, const char* key, const char* control, Form form = Form::Text) {
    return Setting{QString::fromLatin1(section), QString::fromLatin1(key), form, QString::fromLatin1(control), {}};
}
Setting colour(const char* section, const char* key, const char* control) {
    return text(section, key, control, Form::Colour);
}
Setting integer(const char* section, const char* key, const char* control) {
    return text(section, key, control, Form::Integer);
}
Setting flag(const char* section, const char* key, const char* control,
             FlagReading reading = FlagReading::OnlyOne) {
    Setting s = text(section, key, control, Form::Flag);
    s.reading = reading;
    return s;
}
// A choice has no control of its own; the option names in its Choice stand for it.
Setting choice(const char* section, const char* key, Choice c) {
    return Setting{QString::fromLatin1(section), QString::fromLatin1(key), Form::Choice, QString(), std::move(c)};
}
// "Center", "Left", "Right" groups whose controls are prefix + Center/Left/Right.
Choice alignment(const QString& prefix) {
    // For "OptTitleAlign" the options are OptTitleAlignCenter, OptTitleAlignLeft and
    // OptTitleAlignRight, with fallback -1, not read as integers and not always written.
    return Choice{{prefix + QStringLiteral("Center"), prefix + QStringLiteral("Left"), prefix + QStringLiteral("Right")},
                  kAlign};
}

// The list order is the write order. Choice's trailing fields are readAsInteger, fallback and
// alwaysWritten: DayList/Type keeps an unmatched group as it is but always writes List or Table;
// Calender/Type reads "1" or "2" as integers, falls back to option 1 and is always written;
// Contents/HTMLType only reads as an integer.
QList<Setting> makeSettings() {
    return {
        text("General", "HPTitle", "txtHPTitle"),
        text("General", "StyleSheetURL", "txtStyleSheetURL"),
        colour("Body", "TextColor", "cmbBodyTextColor"),
        text("Body", "BackImage", "txtBGImage"),
        colour("Body", "BackColor", "cmbBGColor"),
        colour("Body", "LinkColor", "cmbBodyLink"),
        colour("Body", "ALinkColor", "cmbBodyAlink"),
        colour("Body", "VLinkColor", "cmbBodyVLink"),
        flag("General", "QuillbyLinkOn", "chkQuillbyLink"),
        text("General", "QuillbyLinkText", "txtQuillbyLink"),
        choice("General", "DayTitleAlign", alignment(QStringLiteral("OptDayTitleAlign"))),
        choice("General", "TitleAlign", alignment(QStringLiteral("OptTitleAlign"))),
        flag("General", "UseLog", "chkLogShow"),
        choice("General", "LogType",
               Choice{{QStringLiteral("OptLogTypeNormal"), QStringLiteral("OptLogTypeJS")},
                      {QStringLiteral("Normal"), QStringLiteral("JavaScript")}}),
        choice("General", "LogAlign", alignment(QStringLiteral("OptLogAlign"))),
        flag("General", "Weather", "chkWeather", FlagReading::NotZero),
        flag("General", "Genre", "chkGenre", FlagReading::NotZero),
        flag("DayList", "Use", "chkTitleList", FlagReading::NotZero),
        flag("DayList", "AddTitle", "chkIncludeTitle"),
        integer("DayList", "MarginLeft", "txtListMarginLeft"),
        choice("DayList", "Type",
               Choice{{QStringLiteral("optTitleList_List"), QStringLiteral("optTitleList_Table")},
                      {QStringLiteral("List"), QStringLiteral("Table")},
                      false, -1, true}),
        flag("Calender", "Use", "chkCalender"),
        flag("Calender", "NoBorder", "chkNoBorder"),
        integer("Calender", "BorderSize", "txtBorderSize"),
        colour("Calender", "TableBGColor", "cmbTableBGColor"),
        colour("Calender", "TRBGColorTop", "cmbTRBGColorTop"),
        colour("Calender", "TRBGColor", "cmbTRBGColor"),
        colour("Calender", "BorderColor", "cmbBorderColor"),
        colour("Calender", "BorderColorLight", "cmbBorderColorLight"),
        colour("Calender", "BorderColorDark", "cmbBorderColorDark"),
        integer("Calender", "CellPadding", "txtCellPadding"),
        choice("Calender", "Type",
               Choice{{QStringLiteral("optCTypeJap"), QStringLiteral("optCTypeEng")},
                      {QStringLiteral("1"), QStringLiteral("2")},
                      true, 1, true}),
        choice("Calender", "TableAlign", alignment(QStringLiteral("OptCdrAlign"))),
        integer("Contents", "TableBorder", "txtContentsTableBorder"),
        colour("Contents", "TableBGColor", "cmbContentsTableBGColor"),
        integer("Contents", "Cellspacing", "txtContentsCellSpacing"),
        colour("Contents", "TBorderColor", "cmbTBorderColor"),
        colour("Contents", "TitleFTColor", "cmbTitleFTColor"),
        colour("Contents", "TitleBGColor", "cmbTitleBGColor"),
        text("Contents", "TitleSpanTag", "txtTitleSpanTag"),
        colour("Contents", "DayBGColor", "cmbDayBGColor"),
        colour("Contents", "DayFTColor", "cmbDayFTColor"),
        colour("Contents", "ContentsFTColor", "cmbContentsFTColor"),
        colour("Contents", "ContentsBGColor", "cmbContentsBGColor"),
        choice("Contents", "HTMLType",
               Choice{{QStringLiteral("optHTMLTypeNormal"), QStringLiteral("optHTMLTypeTable")},
                      {QStringLiteral("0"), QStringLiteral("1")},
                      true}),
        integer("Contents", "TableWidth", "txtDayTblWidth"),
        choice("Contents", "DayContentsAlign", alignment(QStringLiteral("OptDayAlign"))),
        flag("PageMoveLink", "PageMoveOn", "chkPageMoveOn"),
        choice("PageMoveLink", "Align",
               Choice{{QStringLiteral("OptPageMoveLink_Left"), QStringLiteral("OptPageMoveLink_Center"),
                       QStringLiteral("OptPageMoveLink_Right")},
                      {QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")},
                      false, 0}),
        choice("PageMoveLink", "Language",
               Choice{{QStringLiteral("OptPageMoveLang_Eng"), QStringLiteral("OptPageMoveLang_Jap")},
                      {QStringLiteral("English"), QStringLiteral("Japanese")},
                      false, 1}),
        text("PageMoveLink", "Separetor", "txtPageMoveSeparator"),  // spelled so in every stored set
        colour("CalenderWindow", "TextColor", "cmbLFrameTextColor"),
        text("CalenderWindow", "BGImage", "txtLFrameBGImage"),
        colour("CalenderWindow", "BGColor", "cmbLFrameBGColor"),
    };
}

}  // namespace

const QList<Setting>& settings() {
    // Built on the first call and shared afterwards; C++ runs that first initialisation once, even
    // across threads.
    static const QList<Setting> all = makeSettings();
    return all;
}

bool write(const QString& file, const Values& values) {
    QList<IniFile::Entry> entries;
    for (const Setting& s : settings()) {
        const auto it = values.constFind(s.id());
        // A missing or null value skips the key so the file keeps it; an empty but non-null string
        // is still written.
        if (it == values.constEnd() || it->isNull()) continue;
        entries.append({s.section, s.key, *it});
    }
    // All entries go to IniFile in one call, in table order.
    return IniFile::WriteIniStrings(file, entries);
}

Values read(const QString& file) {
    Values out;
    for (const Setting& s : settings()) {
        // Integers, flags and integer-read choices take the integer reading and come back as its
        // decimal text; everything else is the raw string passed through TrimNull.
        const bool asInteger =
            s.form == Form::Integer || s.form == Form::Flag || (s.form == Form::Choice && s.choice.readAsInteger);
        out.insert(s.id(), asInteger ? QString::number(IniFile::GetIniInt(file, s.section, s.key))
                                     : IniFile::TrimNull(IniFile::GetIniStringRaw(file, s.section, s.key)));
    }
    return out;
}

bool flagIsOn(int stored, FlagReading reading) {
    // With NotZero a hand-edited -1 or 2 is on; with OnlyOne only exactly 1 is, so 2 reads as off.
    return reading == FlagReading::NotZero ? stored != 0 : stored == 1;
}

bool keepsStoredFlag(const QString& file, const QString& section, const QString& key, bool on, FlagReading reading,
                     int defaultValue) {
    // A missing or blank key returns false, so the caller writes it.
    if (IniFile::TrimNull(IniFile::GetIniStringRaw(file, section, key)).trimmed().isEmpty()) return false;
    // Stored 2 shown as on: kept under NotZero, since 2 already means on; rewritten under OnlyOne,
    // where 2 reads as off.
    return flagIsOn(IniFile::GetIniIntDefault(file, section, key, defaultValue), reading) == on;
}

int optionFor(const Choice& choice, const QString& stored) {
    // Case-sensitive match on the stored text; for Calender/Type a stored "2" gives 1, and an
    // unmatched "3" gives the fallback 1.
    const int i = int(choice.words.indexOf(stored));  // exact: "center" matches nothing
    return i >= 0 ? i : choice.fallback;
}

QString wordFor(const Choice& choice, int chosen) {
    // Only option 0 is checked: any other index, -1 included, writes the second word, so
    // DayList/Type with nothing chosen writes Table.
    if (choice.alwaysWritten) return chosen == 0 ? choice.words.at(0) : choice.words.at(1);
    // An index out of range, -1 included, gives a null string, which write() skips so the stored
    // key stays.
    if (chosen < 0 || chosen >= choice.words.size()) return QString();
    return choice.words.at(chosen);
}

}  // namespace DesignSet
