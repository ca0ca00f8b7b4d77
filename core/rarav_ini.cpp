#include "core/rarav_ini.h"

#include "core/ini_file.h"

namespace RaravIni {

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

bool Changes::write(const QString& iniFile) const { return IniFile::WriteIniStrings(iniFile, entries_); }

QString notSavedMessage(const QString& iniFile) {
    return QStringLiteral("設定ファイルを保存できませんでした。\r\n") + iniFile;
}

QString zettikPath(const QString& iniFile, const QString& myPath) {
    return IniFile::GetIniString(iniFile, QString::fromLatin1(ZettikPath.section), QString::fromLatin1(ZettikPath.key),
                                 myPath);
}

}  // namespace RaravIni
