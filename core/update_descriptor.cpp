/*
 * Reads and writes the update descriptor, an INI file in the program folder, and orders version
 * strings. read fills Contents from the CurrentVersion, Release and Patch sections, falling back
 * to defaults. writeCurrentVersion and markUpdated each write one key. compareVersions compares
 * dotted versions part by part.
 */
#include "core/update_descriptor.h"

#include "platform/files.h"

#include "core/file_names.h"
#include "core/ini_file.h"

#include <QRegularExpression>

namespace UpdateDescriptor {

QString path(const QString& myPath) { return myPath + kFileName; }

// Missing versions read as kDefaultVersion, missing URLs as empty, and missing file names as
// missingFileName.
Contents read(const QString& file, const QString& missingFileName) {
    auto text = [&file](const char* section, const char* key, const QString& def) {
        return IniFile::GetIniString(file, QString::fromLatin1(section), QString::fromLatin1(key), def);
    };
    Contents c;
    c.currentVersion = text("CurrentVersion", "version", kDefaultVersion);
    c.releaseVersion = text("Release", "version", kDefaultVersion);
    c.releaseUrl = text("Release", "URL_Full", QString());
    c.releaseFileName = text("Release", "FileName", missingFileName);
    c.patchVersion = text("Patch", "version", kDefaultVersion);
    c.requiredVersion = text("Patch", "requiredversion", kDefaultVersion);
    c.patchUrl = text("Patch", "URL_Full", QString());
    c.patchFileName = text("Patch", "FileName", missingFileName);
    return c;
}

bool writeCurrentVersion(const QString& file, const QString& version) {
    return IniFile::WriteIniString(file, QStringLiteral("CurrentVersion"), QStringLiteral("version"), version);
}

bool markUpdated(const QString& file) {
    // A record killed half-way (the updater's, or the one a start after it
    // repeats) left its temporary file in the program folder.
    Files::removeLeftoverTemporariesOf(file);
    return IniFile::WriteIniString(file, QStringLiteral("Update"), QStringLiteral("Updated"), QStringLiteral("1"));
}

// A name counts as plain exactly when FileNames gives no refusal for it.
bool isPlainFileName(const QString& name) { return FileNames::programFolderRefusal(name).isEmpty(); }

// Returns -1, 0 or 1. For example, "1.10" against "1.9" gives 1 because "10" is longer than "9".
// "1.2" against "1.2.0" gives 0, and "1.2b" against "1.2" gives 1 because of the suffix "b".
int compareVersions(const QString& a, const QString& b) {
    const QStringList x = a.trimmed().split(QLatin1Char('.'));
    const QStringList y = b.trimmed().split(QLatin1Char('.'));
    for (qsizetype i = 0; i < qMax(x.size(), y.size()); ++i) {
        const QString p = i < x.size() ? x[i].trimmed() : QString();
        const QString q = i < y.size() ? y[i].trimmed() : QString();
        // Leading digits as a number, anything after them ("1.2b") as text.
        qsizetype pd = 0, qd = 0;
        while (pd < p.size() && p[pd].isDigit()) ++pd;
        while (qd < q.size() && q[qd].isDigit()) ++qd;
        // Leading zeros are stripped, so "007" equals "7". A part made only of zeros becomes
        // empty, the same as a missing part.
        const QString pn = p.left(pd).remove(QRegularExpression(QStringLiteral("^0+")));
        const QString qn = q.left(qd).remove(QRegularExpression(QStringLiteral("^0+")));
        // The longer digit run is the larger number; no parsing is done, so very long parts cannot
        // overflow.
        if (pn.size() != qn.size()) return pn.size() < qn.size() ? -1 : 1;
        if (const int c = pn.compare(qn); c != 0) return c < 0 ? -1 : 1;
        // Suffixes compare by code unit and case-sensitively, so "B" sorts before "b".
        if (const int c = p.mid(pd).compare(q.mid(qd)); c != 0) return c < 0 ? -1 : 1;
    }
    return 0;
}

}  // namespace UpdateDescriptor
