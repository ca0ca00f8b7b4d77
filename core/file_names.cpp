/*
 * Checks a name before it becomes a file inside a folder, and words each refusal in the user's
 * language. isSingleName tests that a name stays one entry of its folder. refusalIn adds the
 * program-file test only for the program folder and builds the message for the first check that
 * fails. refusal decides that folder by comparing against the shared state's MyPath, and
 * programFolderRefusal always applies it. The remote-name and site-folder checks stand apart: the
 * first tests characters against the code page, the second tests that the path is absolute.
 */
#include "core/file_names.h"

#include "core/database_upgrade.h"
#include "core/program_files.h"
#include "core/shared_state.h"
#include "core/update_descriptor.h"
#include "platform/codepage.h"

#include <QDir>
#include <QStringList>

namespace FileNames {

// The list is built once, on the first call, and then compared without regard to case, so
// "RARAV.INI" matches "rarav.ini". Trailing dots or blanks are not stripped here.
bool isProgramFile(const QString& name) {
    static const QStringList own = [] {
        QStringList names = {
            QStringLiteral("Rarav"),          QStringLiteral("Rarav.bak"),        QStringLiteral("Rarav.lock"),
            QStringLiteral("QuillbyUpdater"), QStringLiteral("QuillbyUpTmp"),     UpdateDescriptor::kFileName,
            DatabaseUpgrade::kDatabaseFile,   DatabaseUpgrade::kTemplateFile,     DatabaseUpgrade::kBackupFile,
            DatabaseUpgrade::kOldFile,        DatabaseUpgrade::kNewFile,          QStringLiteral("rarav.ini"),
            QStringLiteral("default.ini"),    QStringLiteral("Customize.ini"),    QStringLiteral("Customize.bak"),
            QStringLiteral("Customize.session"),
            QStringLiteral("HTML2TXT.ini"),   QStringLiteral("HTML2TXT_RSS.ini"), QStringLiteral("colorname.csv"),
            QStringLiteral("JS_Log.txt"),     QStringLiteral("HTML.txt"),         QStringLiteral("TEXT.txt"),
            QStringLiteral("Manual.htm"),     QStringLiteral("SimpleManual.htm"), QStringLiteral("SampleBlog.blg"),
            QStringLiteral("title.bmp"),      QStringLiteral("UserData"),         ProgramFiles::kUserList,
            ProgramFiles::kBrindle,           ProgramFiles::kFescue,              ProgramFiles::kTambour,
            ProgramFiles::kQuillbyInfo,       ProgramFiles::kZettik,
        };
        return names + ProgramFiles::kWeatherIcons;
    }();
    return own.contains(name, Qt::CaseInsensitive);
}

// An empty path is never the same folder, even though QDir("") would resolve to the current
// directory. The cleaned absolute paths are compared as text, so "a/./b/" and "a/b" match.
static bool sameFolder(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) return false;
    return QDir::cleanPath(QDir(a).absolutePath()) == QDir::cleanPath(QDir(b).absolutePath());
}

bool isSingleName(const QString& name) {
    // "." and ".." name the folder itself or its parent, not an entry inside it.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    for (const QChar c : name)
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control) return false;
    return true;
}

static QString refusalIn(const QString& name, bool programFolder) {
    // Acceptable names return at once. The checks below run in a fixed order and the first hit
    // gives the message, so "a/.." gets the slash message rather than the dot one.
    if (isSingleName(name) && !(programFolder && isProgramFile(name))) return {};
    const QString quoted = QStringLiteral("「%1」はファイル名に使えません。").arg(name);
    if (name.isEmpty()) return QStringLiteral("ファイル名が空です。");
    if (name.contains(u'/') || name.contains(u'\\'))
        return quoted + QStringLiteral("「/」や「\\」を含まない名前にして下さい。");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return quoted;
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control) return quoted + QStringLiteral("制御文字を含んでいます。");
    if (programFolder && isProgramFile(name))
        return quoted + QStringLiteral("プログラムのファイルと同じ名前です。");
    return {};
}

QString refusal(const QString& name, const QString& folder) {
    // Any folder other than MyPath skips the program-file test.
    return refusalIn(name, sameFolder(folder, Shell::state().MyPath));
}

QString programFolderRefusal(const QString& name) { return refusalIn(name, true); }

QString remoteNameRefusal(const QString& name) {
    // An empty result means every character has a CP932 form.
    const QString lacking = Codepage::charactersNotHeld(name);
    if (lacking.isEmpty()) return {};
    return QStringLiteral("「%1」はサーバーに送れない文字（%2）を含んでいます。別の名前にして下さい。").arg(name, lacking);
}

QString siteFolderRefusal(const QString& folder) {
    // Only a relative path is refused. The message breaks its line with CR LF.
    if (!QDir::isRelativePath(folder)) return QString();
    return QStringLiteral("サイトの保存先フォルダ（%1）が相対パスなので、使えません。\r\n"
                          "「名前を付けて保存」で保存先を指定し直して下さい。")
        .arg(folder);
}

}  // namespace FileNames
