#include "core/file_names.h"

#include "core/program_files.h"
#include "core/shared_state.h"
#include "platform/codepage.h"

#include <QDir>
#include <QStringList>

namespace FileNames {

bool isProgramFile(const QString& name) { return ProgramFiles::isOwn(name); }

static bool sameFolder(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) return false;
    return QDir::cleanPath(QDir(a).absolutePath()) == QDir::cleanPath(QDir(b).absolutePath());
}

bool isSingleName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    for (const QChar c : name)
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control) return false;
    return true;
}

static QString refusalIn(const QString& name, bool programFolder) {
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
    return refusalIn(name, sameFolder(folder, Shell::state().MyPath));
}

QString programFolderRefusal(const QString& name) { return refusalIn(name, true); }

namespace {

// How a character the message names is shown: a control character as what
// the user typed or pasted.
QString shownCharacter(const QString& ch) {
    if (ch == QLatin1String("\r") || ch == QLatin1String("\n")) return QStringLiteral("改行");
    if (ch == QLatin1String("\t")) return QStringLiteral("タブ");
    const QString code = QString::number(ch[0].unicode(), 16).toUpper().rightJustified(4, u'0');
    if (ch.size() == 1 && ch[0].category() == QChar::Other_Control) return QStringLiteral("制御文字U+") + code;
    // Half a pair (a name decoded from broken bytes) cannot be shown as
    // itself, and a character that shows as nothing would be named unseen.
    const QChar::Category category = ch.size() == 1 ? ch[0].category() : QChar::Other_NotAssigned;
    if (ch.size() == 1 &&
        (ch[0].isSurrogate() || category == QChar::Other_Format || category == QChar::Separator_Line ||
         category == QChar::Separator_Paragraph || (category == QChar::Separator_Space && ch[0] != u'\u3000')))
        return QStringLiteral("U+") + code;
    return ch;
}

// Characters that all show as themselves stand side by side unless spaced;
// once one is named in words or by its code, they are set apart.
QString shownCharacters(const QString& characters, bool spaced = true) {
    QStringList shown;
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const qsizetype length =
            characters[i].isHighSurrogate() && i + 1 < characters.size() && characters[i + 1].isLowSurrogate() ? 2 : 1;
        const QString ch = characters.mid(i, length);
        const QString s = shownCharacter(ch);
        spaced = spaced || s != ch;
        if (!shown.contains(s)) shown << s;
        i += length - 1;
    }
    return shown.join(spaced ? QStringLiteral(" ") : QString());
}

// The name inside 「」 on one line, whatever it holds.
QString shownName(const QString& name) {
    QString shown = name;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        QChar& c = shown[i];
        if (c.category() == QChar::Other_Control)
            c = u' ';
        else if (c.isHighSurrogate() && i + 1 < shown.size() && shown[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            c = QChar::ReplacementCharacter;
    }
    return shown;
}

bool isControl(QChar c) { return c.category() == QChar::Other_Control; }

}  // namespace

QString remoteNameRefusal(const QString& name) {
    if (name.isEmpty()) return QStringLiteral("ファイル名が空です。");
    const QString quoted = QStringLiteral("「%1」").arg(shownName(name));
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return quoted + QStringLiteral("はファイル名に使えません。");
    // Markup's own, a path's, those Windows servers refuse, and those that cut
    // a link short or read as an escape ("#" "?" "%") so that the page asks
    // for another file.
    static const QString reserved = QStringLiteral("\"<>&':\\/|*?#%");
    QString markup;
    for (const QChar c : name)
        if ((reserved.contains(c) || isControl(c)) && !markup.contains(c)) markup += c;
    if (!markup.isEmpty())
        return quoted + QStringLiteral("はページやサーバーで使えない文字（%1）を含んでいます。別の名前にして下さい。")
                            .arg(shownCharacters(markup));
    if (name.front().isSpace() || name.back().isSpace())
        return quoted + QStringLiteral("は前後に空白があります。多くのサーバーでは使えないため、空白を取り除いて下さい。");
    // Windows servers drop a trailing dot, so that the file goes up under
    // another name than the page links to.
    if (name.back() == u'.')
        return quoted + QStringLiteral("は末尾が「.」です。多くのサーバーでは使えないため、別の名前にして下さい。");
    const QString lacking = Codepage::charactersNotHeld(name);
    if (lacking.isEmpty()) return {};
    return quoted + QStringLiteral("はサーバーに送れない文字（%1）を含んでいます。別の名前にして下さい。")
                        .arg(shownCharacters(lacking, false));
}

bool sameNameIgnoringCase(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString remoteFolderRefusal(const QString& folder) {
    QString controls;
    for (const QChar c : folder)
        if (isControl(c) && !controls.contains(c)) controls += c;
    if (!controls.isEmpty())
        return QStringLiteral("「%1」はサーバーに送れない文字（%2）を含んでいます。")
            .arg(shownName(folder), shownCharacters(controls));
    const QString lacking = Codepage::charactersNotHeld(folder);
    if (lacking.isEmpty()) return {};
    return QStringLiteral("「%1」はサーバーに送れない文字（%2）を含んでいます。別の名前にして下さい。").arg(folder, lacking);
}

QString siteFolderRefusal(const QString& folder) {
    for (const QChar c : folder)
        if (isControl(c))
            return QStringLiteral("サイトの保存先フォルダ（%1）が改行などの制御文字を含んでいるので、使えません。\r\n"
                                  "「名前を付けて保存」で保存先を指定し直して下さい。")
                .arg(shownName(folder));
    if (!QDir::isRelativePath(folder)) return QString();
    return QStringLiteral("サイトの保存先フォルダ（%1）が相対パスなので、使えません。\r\n"
                          "「名前を付けて保存」で保存先を指定し直して下さい。")
        .arg(folder);
}

}  // namespace FileNames
