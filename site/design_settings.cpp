/*
 * SiteContext takes the settings-file and folder paths from the shared shell state once, in
 * fromShell, and reads values through them on demand. design and designText read the design
 * settings file, frame and frameText read the frame file, and the haloScan methods read the
 * HaloScan file. Each call asks IniFile again, so nothing is held in SiteContext beyond the paths.
 */
#include "site/design_settings.h"

#include "platform/files.h"
#include "platform/profile_cache.h"
#include "core/file_names.h"
#include "core/ini_file.h"
#include "core/text_file.h"
#include "core/shared_state.h"
#include "site/script_text.h"

SiteContext SiteContext::fromShell() {
    const Shell::SharedState& s = Shell::state();
    SiteContext c;
    c.custIni = s.CustIniFile;
    c.frameIni = s.FrameIniFile;
    c.rssIni = s.RSSIniFile;
    c.haloScanIni = s.HaloScanIniFile;
    c.dataPath = s.DataPath;
    c.myPath = s.MyPath;
    c.userPath = s.UserPath;
    c.databasePath = s.databasePath();
    return c;
}

int SiteContext::design(const char* section, const char* key) const {
    return IniFile::GetIniInt(custIni, QLatin1String(section), QLatin1String(key));
}

QString SiteContext::designText(const char* section, const char* key) const {
    return IniFile::TrimNull(IniFile::GetIniStringRaw(custIni, QLatin1String(section), QLatin1String(key)));
}

int SiteContext::frame(const char* section, const char* key) const {
    return IniFile::GetIniInt(frameIni, QLatin1String(section), QLatin1String(key));
}

QString SiteContext::frameText(const char* section, const char* key) const {
    return IniFile::TrimNull(IniFile::GetIniStringRaw(frameIni, QLatin1String(section), QLatin1String(key)));
}

int SiteContext::haloScanOn() const {
    // A missing HaloScanOn counts as 0, which is off.
    return IniFile::GetIniIntDefault(haloScanIni, QStringLiteral("GENERAL"), QStringLiteral("HaloScanOn"), 0);
}

QString SiteContext::haloScanUser() const {
    return IniFile::GetIniString(haloScanIni, QStringLiteral("GENERAL"), QStringLiteral("UserName"), QString());
}

QString SiteContext::textBlock(const char* section, const char* key) const {
    const QString name = designText(section, key);
    const QString folder = dataPath + QStringLiteral("Customize/");
    // A set may come from someone else: a name that leaves the set folder
    // would put a file from elsewhere into a page that is then uploaded.
    if (name.isEmpty() || !FileNames::isSingleName(name)) return QString();
    QString path = folder + name + QStringLiteral(".htm");
    // The window lists and edits "Top.HTM" as the block "Top"; the page takes it too.
    if (!Files::exists(path))
        for (const QString& file : Files::listFiles(folder, QStringLiteral("*.htm")))
            if (file.size() == name.size() + 4 && file.startsWith(name)) {
                path = folder + file;
                break;
            }
    // The block's text goes through ScriptText::readableInPage before the page gets it;
    // ProfileCache::text is handed the path and this reader.
    return ProfileCache::text(path, [](const QString& file) { return ScriptText::readableInPage(TextFile::ReadTextFile(file)); });
}

QString SiteContext::jsLog() const {
    // The log is read from the program folder, not the data folder, through the same
    // ProfileCache::text call but with no filtering.
    return ProfileCache::text(myPath + QStringLiteral("JS_Log.txt"), TextFile::ReadTextFile);
}
