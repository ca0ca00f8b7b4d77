/*
 * Keeps the converter's settings and moves them between the object and its settings file. The
 * kSettings table pairs each numeric setting with its section, key and default. read, save,
 * SetValue and GetValue all reach the values by the table's index, so the table must stay in the
 * order of the Setting enum. MODE is kept as text beside the numbers, and PBR lives only in the
 * object: reading resets it, saving leaves it out.
 */
#include "site/html2text.h"

#include "platform/runtime_error.h"
#include "core/ini_file.h"
#include "core/path_parts.h"

#include <QFileInfo>
#include <cmath>
#include <limits>

namespace {

struct SettingInfo {
    const char* name;     // as SetValue and GetValue take it
    const char* section;  // place in the settings file
    const char* key;
    int defaultValue;     // what Initialize takes when the key is missing
};

// In the order of clsHTML2TEXT::Setting.
constexpr SettingInfo kSettings[] = {
    {"HTML_BR", "HTML2HTML", "BR", 0},
    {"HTML_P", "HTML2HTML", "P", 0},
    {"HTML_XMP", "HTML2HTML", "XMP", 0},
    {"HTML_SPAN", "HTML2HTML", "SPAN", 0},
    {"HTML_S", "HTML2HTML", "S", 0},
    {"HTML_SUP", "HTML2HTML", "SUP", 0},
    {"HTML_SUB", "HTML2HTML", "SUB", 0},
    {"HTML_TT", "HTML2HTML", "TT", 0},
    {"HTML_PRE", "HTML2HTML", "PRE", 0},
    {"HTML_BLOCKQUOTE", "HTML2HTML", "BLOCKQUOTE", 0},
    {"HTML_HR", "HTML2HTML", "HR", 0},
    {"HTML_HR_Num", "HTML2HTML", "HR_Num", 0},
    {"HTML_TABLE", "HTML2HTML", "TABLE", 0},
    {"HTML_LIST", "HTML2HTML", "LIST", 0},
    {"HTML_A", "HTML2HTML", "A", 0},
    {"HTML_EM", "HTML2HTML", "EM", 0},
    {"HTML_STRONG", "HTML2HTML", "STRONG", 0},
    {"HTML_INS", "HTML2HTML", "INS", 0},
    {"HTML_DEL", "HTML2HTML", "DEL", 0},
    {"HTML_Q", "HTML2HTML", "Q", 0},
    {"HTML_U", "HTML2HTML", "U", 0},
    {"HTML_I", "HTML2HTML", "I", 0},
    {"HTML_B", "HTML2HTML", "B", 0},
    {"HR", "HTML", "HR", 1},
    {"HR_NUM", "HR", "NUM", 5},
    {"BR", "HTML", "BR", 1},
    {"P", "HTML", "P", 1},
    {"IMG", "HTML", "IMG", 1},
    {"ANAME", "HTML", "ANAME", 1},
    {"AHREF", "HTML", "AHREF", 1},
    {"AHREFSharp", "HTML", "AHREFSharp", 1},
    {"ENTER", "GENERAL", "ENTER", 1},
    {"A_LINK_TAG_TYPE", "GENERAL", "A_LINK_TAG_TYPE", 1},
};
// Each enum value indexes its own row here, so a new setting needs both an enum value and a row,
// and the two must stay in the same order.
static_assert(std::size(kSettings) == clsHTML2TEXT::SettingCount);

// The sections in the order a new settings file lists them.
constexpr const char* kSectionOrder[] = {"GENERAL", "HTML2HTML", "HTML", "HR"};

const QString kGeneral = QStringLiteral("GENERAL");
const QString kMode = QStringLiteral("MODE");
const QString kPbr = QStringLiteral("PBR");
const QString kTextMode = QStringLiteral("TEXT");

[[noreturn]] void overflow(const QString& what) {
    throw RuntimeError(ErrorNumber::Overflow, QStringLiteral("オーバーフローしました。(%1)").arg(what));
}

int toSetting(int value, const QString& what) {
    // The 16-bit range -32768..32767; a stored 40000 throws Overflow and names the setting's
    // "section/key".
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max()) overflow(what);
    return value;
}

// The old integer conversion of typed text: blanks around it allowed, a
// fraction rounded to the nearest whole number with halves to the even one.
int integerOf(const QString& text, const QString& what) {
    bool ok = false;
    // Blanks or other non-numeric text fail ok and become TypeMismatch; "2.5" parses to 2.5.
    const double d = text.trimmed().toDouble(&ok);
    // A NaN would pass both range tests below, so it is turned away here. An infinite value fails
    // the range test instead and gives Overflow.
    if (!ok || std::isnan(d)) {
        throw RuntimeError(ErrorNumber::TypeMismatch, QStringLiteral("型が一致しません。(%1)").arg(what));
    }
    // Under the default rounding mode this gives 2.5 → 2, 3.5 → 4 and -0.5 → -0.
    const double rounded = std::nearbyint(d);
    if (rounded < std::numeric_limits<qint16>::min() || rounded > std::numeric_limits<qint16>::max()) overflow(what);
    return int(rounded);
}

// An exact, case-sensitive linear search. It gives -1 for MODE, PBR and any unknown name, since
// none of them is in the table.
int indexOfName(const QString& name) {
    for (int i = 0; i < clsHTML2TEXT::SettingCount; ++i) {
        if (name == QLatin1String(kSettings[i].name)) return i;
    }
    return -1;
}

}  // namespace

clsHTML2TEXT::clsHTML2TEXT() = default;

bool clsHTML2TEXT::Initialize(const QString& IniFilePath) { return read(IniFilePath, nullptr); }

bool clsHTML2TEXT::Initialize(const QString& IniFilePath, QStringList& outOfRange) {
    return read(IniFilePath, &outOfRange);
}

bool clsHTML2TEXT::read(const QString& IniFilePath, QStringList* outOfRange) {
    // Returns before touching any member, so an earlier reading stays whole.
    if (IniFilePath.isEmpty() || !QFileInfo(IniFilePath).isFile()) return false;
    // A missing MODE key gives TEXT, the same value LoadDefaults uses.
    mode_ = IniFile::GetIniString(IniFilePath, kGeneral, kMode, kTextMode);
    // PBR is never in the file; each reading puts it back to 0.
    pbr_ = 0;
    for (int i = 0; i < SettingCount; ++i) {
        const SettingInfo& s = kSettings[i];
        const QString what = QLatin1String(s.section) + QLatin1Char('/') + QLatin1String(s.key);
        const int stored =
            IniFile::GetIniIntDefault(IniFilePath, QLatin1String(s.section), QLatin1String(s.key), s.defaultValue);
        // With a list given, a bad value takes the row's default and the loop goes on. Without
        // one, toSetting throws partway, and MODE and every earlier index are already replaced.
        if (outOfRange && (stored < std::numeric_limits<qint16>::min() || stored > std::numeric_limits<qint16>::max())) {
            *outOfRange << what;
            values_[i] = s.defaultValue;
            continue;
        }
        values_[i] = toSetting(stored, what);
    }
    return true;
}

void clsHTML2TEXT::LoadDefaults() {
    mode_ = kTextMode;
    pbr_ = 0;
    for (int i = 0; i < SettingCount; ++i) values_[i] = kSettings[i].defaultValue;
}

bool clsHTML2TEXT::SaveValue(const QString& IniFilePath) const { return save(IniFilePath, nullptr); }

bool clsHTML2TEXT::SaveChanges(const QString& IniFilePath, const QSet<QString>& changed) const {
    return save(IniFilePath, &changed);
}

bool clsHTML2TEXT::save(const QString& IniFilePath, const QSet<QString>* changed) const {
    const QString folder = PathParts::GetFolderPath(IniFilePath);
    // Only the folder must exist; the file itself may be new.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
    // One write: the settings are never found half old, half new.
    QList<IniFile::Entry> entries;
    const auto put = [&](const QString& name, const QString& section, const QString& key, const QString& value) {
        IniFile::Entry e{section, key, value};
        // A name missing from changed carries the value Profile::readValue gives for its key as
        // its condition. Names in changed, and every entry written through SaveValue, carry no
        // condition.
        if (changed && !changed->contains(name)) e.onlyWhileStill = Profile::readValue(IniFilePath, section, key);
        entries.append(e);
    };
    // MODE is stored under the name "MODE", which is also the name a changed set must hold for it.
    put(kMode, kGeneral, kMode, mode_);
    // Groups the rows by section in kSectionOrder. For example, GENERAL gets MODE, ENTER and
    // A_LINK_TAG_TYPE, and HR gets only HR_NUM, under the key NUM.
    for (const char* section : kSectionOrder) {
        for (int i = 0; i < SettingCount; ++i) {
            const SettingInfo& s = kSettings[i];
            if (qstrcmp(s.section, section) != 0) continue;
            put(QLatin1String(s.name), QLatin1String(s.section), QLatin1String(s.key), QString::number(values_[i]));
        }
    }
    // Every entry goes to the file in this single call.
    return IniFile::WriteIniStrings(IniFilePath, entries);
}

bool clsHTML2TEXT::SetValue(const QString& Parameter, const QString& Value) {
    if (Parameter.isEmpty()) return false;
    if (Parameter == kMode) {
        mode_ = Value;
    } else if (Parameter == kPbr) {
        // If integerOf throws, nothing is assigned and the old value stays.
        pbr_ = integerOf(Value, Parameter);
    } else if (const int i = indexOfName(Parameter); i >= 0) {
        values_[i] = integerOf(Value, Parameter);
    }
    // An unknown name also returns true and changes nothing.
    return true;
}

QString clsHTML2TEXT::GetValue(const QString& Parameter) const {
    if (Parameter == kMode) return mode_;
    if (Parameter == kPbr) return QString::number(pbr_);
    const int i = indexOfName(Parameter);
    // An unknown name gives a null QString.
    return i < 0 ? QString() : QString::number(values_[i]);
}

// A count of 5 gives "-----"; a count of 0 or -3 gives the empty string.
QString clsHTML2TEXT::dashes(Setting count) const {
    // A negative count typed into the settings window draws no rule instead
    // of failing every conversion.
    return QString(qMax(0, values_[count]), QLatin1Char('-'));
}
