/*
 * Reads and writes typed rarav.ini keys through IniFile: section and key are taken as Latin-1 and
 * the text default as UTF-8. Changes collects entries for one batched write. ShownSettings
 * records, per section and key, the value shown and what the file held when read. changesTo then
 * writes changed values outright and unchanged ones that differ from the file only conditionally.
 * The order is: construct when the window reads, changesTo at OK, write, then written.
 */
#include "core/rarav_ini.h"

#include "core/file_messages.h"
#include "core/ini_file.h"

namespace RaravIni {

// The default is decoded as UTF-8 so that non-ASCII defaults keep their characters.
QString read(const QString& iniFile, const TextKey& k) {
    return IniFile::GetIniString(iniFile, QString::fromLatin1(k.section), QString::fromLatin1(k.key),
                                 QString::fromUtf8(k.defaultValue));
}

int read(const QString& iniFile, const IntKey& k) {
    return IniFile::GetIniIntDefault(iniFile, QString::fromLatin1(k.section), QString::fromLatin1(k.key),
                                     k.defaultValue);
}

bool write(const QString& iniFile, const TextKey& k, const QString& value) {
    return IniFile::WriteIniString(iniFile, QString::fromLatin1(k.section), QString::fromLatin1(k.key), value);
}

bool write(const QString& iniFile, const IntKey& k, int value) {
    return IniFile::WriteIniString(iniFile, QString::fromLatin1(k.section), QString::fromLatin1(k.key),
                                   QString::number(value));
}

// The text is stored as typed, without being parsed as a number.
bool write(const QString& iniFile, const IntKey& k, const QString& value) {
    return IniFile::WriteIniString(iniFile, QString::fromLatin1(k.section), QString::fromLatin1(k.key), value);
}

Changes& Changes::add(const char* section, const char* key, const QString& value) {
    entries_.append({QString::fromLatin1(section), QString::fromLatin1(key), value});
    return *this;
}

Changes& Changes::set(const TextKey& k, const QString& value) { return add(k.section, k.key, value); }

Changes& Changes::set(const IntKey& k, int value) { return add(k.section, k.key, QString::number(value)); }

Changes& Changes::set(const IntKey& k, const QString& value) { return add(k.section, k.key, value); }

Changes& Changes::set(const IniFile::Entry& e) {
    entries_.append(e);
    return *this;
}

bool Changes::write(const QString& iniFile) const { return IniFile::WriteIniStrings(iniFile, entries_); }

namespace {
// Case-folding makes "RaravEditer" and "raravEditer" one setting. The NUL separator keeps
// ("ab","c") apart from ("a","bc").
QString nameOf(const IniFile::Entry& e) { return e.section.toCaseFolded() + QChar(0) + e.key.toCaseFolded(); }
}  // namespace

ShownSettings::ShownSettings(const QString& iniFile, const Changes& shown) {
    for (const IniFile::Entry& e : shown.entries())
        settings_.insert(nameOf(e), {e.value, Profile::readValue(iniFile, e.section, e.key)});
}

Changes ShownSettings::changesTo(const Changes& now) const {
    Changes changes;
    for (const IniFile::Entry& e : now.entries()) {
        const auto it = settings_.constFind(nameOf(e));
        // A setting never recorded, or now shown differently (recorded "10", now "12"), is written
        // outright. One unchanged but read otherwise, or not read at all, falls to the branch
        // below.
        if (it == settings_.cend() || it->shown != e.value) {
            changes.set(e);
        } else if (it->read != e.value) {
            IniFile::Entry completing = e;
            // The value read goes with the entry, so the write is made only while the file still
            // holds it.
            completing.onlyWhileStill = it->read;
            changes.set(completing);
        }
    }
    return changes;
}

void ShownSettings::written(const Changes& now) {
    // A value left as it was keeps what was read: a completing write that
    // found another program's value passed it over, and passes it over again.
    for (const IniFile::Entry& e : now.entries()) {
        const auto it = settings_.find(nameOf(e));
        // A setting seen for the first time is recorded with the value just written as both shown
        // and read.
        if (it == settings_.end()) settings_.insert(nameOf(e), {e.value, e.value});
        else if (it->shown != e.value) *it = {e.value, e.value};
    }
}

QString notSavedMessage(const QString& iniFile) {
    // The file's path goes on its own line, followed by the reason for the last failed write.
    return FileMessages::withLastWriteReason(QStringLiteral("設定ファイルを保存できませんでした。\r\n") + iniFile, iniFile);
}

QString zettikPath(const QString& iniFile, const QString& myPath) {
    // With no key set, the program folder passed in is returned.
    return IniFile::GetIniString(iniFile, QString::fromLatin1(ZettikPath.section), QString::fromLatin1(ZettikPath.key),
                                 myPath);
}

}  // namespace RaravIni
