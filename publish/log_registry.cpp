#include "publish/log_registry.h"

#include "platform/database.h"
#include "platform/files.h"
#include "platform/prompts.h"
#include "platform/runtime_error.h"
#include "publish/site_save.h"
#include "publish/upload_list_reader.h"
#include "core/file_messages.h"
#include "core/file_names.h"
#include "core/path_parts.h"
#include "core/shared_state.h"
#include "site/upload_list.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace Publish {

namespace {

const QString kLogTitle = QStringLiteral("Resist Log Files");
const QString kFilesTitle = QStringLiteral("Resist Files");

// The site's log folder is made, written and emptied under the site folder.
void refuseSiteFolder() {
    if (const QString refused = SiteSave::siteFolderRefusal(Shell::state().FilePath); !refused.isEmpty())
        throw RuntimeError(ErrorNumber::InvalidArgument, refused);
}

QString siteLog() {
    QString site = Shell::state().FilePath;
    if (!site.endsWith(QLatin1Char('/'))) site += QLatin1Char('/');
    return site + QStringLiteral("RaravLog");
}
QString dataLog() { return Shell::state().DataPath + QStringLiteral("RaravLog"); }

bool sameFolder(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

void copyInto(const QString& source, const QString& folder, const QString& name) {
    if (!QFileInfo(source).isFile())
        throw RuntimeError(ErrorNumber::FileNotFound, QStringLiteral("ファイルが見つかりません。\r\n") + source);
    // The site folder has no log folder until a first log is made.
    if (!Files::makeFolder(folder))
        throw RuntimeError(ErrorNumber::PathNotFound,
                           FileMessages::withLastWriteReason(QStringLiteral("フォルダを作成できません。\r\n") + folder, folder));
    const QString target = folder + QLatin1Char('/') + name;
    if (!Files::copyFile(source, target))
        throw RuntimeError(ErrorNumber::PermissionDenied, QStringLiteral("ファイルをコピーできません。\r\n") + target +
                                                              QStringLiteral("\r\n") + FileMessages::lastWriteReason(target));
}

void removeCopy(const QString& path) {
    if (QFileInfo(path).isFile())
        Files::removeFile(path);
    else
        Prompts::MsgBox(QStringLiteral("ファイルがありませんでした。"), Prompts::vbInformation, kFilesTitle);
}

// A page gone from the data folder no longer waits for the upload, which
// refuses to run while a page it lists is missing.
void dropFromPendingUpload(const QString& page) {
    const QString list = Shell::state().UserPath + QStringLiteral("uploadlog.tmp");
    if (QFileInfo::exists(page) || !QFileInfo::exists(list)) return;
    QList<UploadLine> lines;
    try {
        lines = readUploadList(list);
    } catch (const RuntimeError&) {
        return;  // a damaged list is the upload's to report
    }
    QStringList kept;
    for (const UploadLine& line : lines)
        if (QDir::cleanPath(line.localPath()) != QDir::cleanPath(page)) kept << line.localPath();
    if (kept.size() == lines.size()) return;
    if (kept.isEmpty())
        UploadList::remove(list);
    else
        UploadList::write(list, kept);
}

// The registered name that is name but for letter case, name itself first;
// "" when there is none. A server that ignores letter case (as the
// Windows servers many sites are on do) holds the two as one page.
QString registeredAs(Database& db, const QString& name) {
    const Recordset rs = db.query(QStringLiteral("SELECT LogFileName FROM LogDB"));
    QString found;
    for (qsizetype r = 0; r < rs.size(); ++r) {
        const QString other = rs.text(r, QStringLiteral("LogFileName"));
        if (other == name) return other;
        if (found.isEmpty() && FileNames::sameNameIgnoringCase(other, name)) found = other;
    }
    return found;
}

}  // namespace

QString LogRegistration::line() const { return LogMonth + QStringLiteral(" : ") + LogFileName; }

QString checkLogYear(const QString& text) {
    static const QRegularExpression numeric(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString t = text.trimmed();
    if (!numeric.match(t).hasMatch()) return QStringLiteral("不正な文字が入力されました。半角数字を入力してください。");
    if (t.toDouble() < 0) return QStringLiteral("不正な文字が入力されました。半角で西暦を入力してください。");
    if (text.size() < 4) return QStringLiteral("不正な文字が入力されました。半角で4桁の西暦を入力してください。");
    return QString();
}

void ResistLogFile(const QString& iptFileFullPath, const QString& ResistYear, const QString& ResistMonth) {
    using namespace Prompts;
    if (ResistYear.isEmpty() || iptFileFullPath.isEmpty() || ResistMonth.isEmpty()) return;
    refuseSiteFolder();
    const QString month = ResistMonth.size() == 1 ? QLatin1Char('0') + ResistMonth : ResistMonth;
    const QString folder = PathParts::GetFolderPath(iptFileFullPath);
    const QString name = PathParts::GetFileName(iptFileFullPath);
    if (const QString refused = FileNames::remoteNameRefusal(name); !refused.isEmpty())
        throw RuntimeError(ErrorNumber::InvalidArgument, refused);
    const bool fromSite = sameFolder(folder, siteLog());
    const bool fromData = sameFolder(folder, dataLog());

    Database db(Shell::state().databasePath());
    const QString registered = registeredAs(db, name);
    if (registered.isEmpty()) {
        // The row first, in a change that waits for the copies: one a
        // trigger drops leaves no page in the log folders that no row names.
        Transaction change(db);
        Sql::requireChanged(db.exec(QStringLiteral("INSERT INTO LogDB (LogMonth, LogFileName) VALUES (?, ?)"),
                                    {ResistYear + QLatin1Char('/') + month, name}));
        if (!fromSite) copyInto(iptFileFullPath, siteLog(), name);
        if (!fromData) copyInto(iptFileFullPath, dataLog(), name);
        change.commit();
        return;
    }
    if (MsgBox(QStringLiteral("すでに登録済みのファイルです。\r\n上書きしますか？"), vbYesNo, kLogTitle) != vbYes) return;
    // A twin differing in letter case alone is another file on this disk,
    // to be copied over the registered page like any other.
    const bool samePage = name == registered;
    if (fromData && samePage) {
        MsgBox(QStringLiteral("同じフォルダの同じファイルを指定しました。\r\nコピーできません。"), vbInformation, kFilesTitle);
        return;
    }
    // The copies replace the registered page, under the name its row and
    // the pages' links give it.
    copyInto(iptFileFullPath, dataLog(), registered);
    if (!fromSite || !samePage) copyInto(iptFileFullPath, siteLog(), registered);
}

QList<LogRegistration> logRegistrations() {
    Database db(Shell::state().databasePath(), Database::Mode::ReadOnly);
    const Recordset rs = db.query(QStringLiteral("SELECT LogMonth, LogFileName FROM LogDB ORDER BY LogMonth DESC"));
    QList<LogRegistration> list;
    for (qsizetype r = 0; r < rs.size(); ++r)
        list.append({rs.text(r, QStringLiteral("LogMonth")), rs.text(r, QStringLiteral("LogFileName"))});
    return list;
}

void removeLogRegistration(const QString& LogFileName) {
    using namespace Prompts;
    refuseSiteFolder();
    if (MsgBox(QStringLiteral("本当に削除しますか？"), vbYesNo, kLogTitle) != vbYes) return;
    {
        Database db(Shell::state().databasePath());
        // A row still there was kept by a trigger: the registration stands,
        // and so do the copies its pages link to.
        if (db.exec(QStringLiteral("DELETE FROM LogDB WHERE rowid = (SELECT rowid FROM LogDB WHERE LogFileName = ? LIMIT 1)"),
                    {LogFileName}) == 0 &&
            db.scalar(QStringLiteral("SELECT 1 FROM LogDB WHERE LogFileName = ? LIMIT 1"), {LogFileName}).isValid())
            Sql::requireChanged(0);
    }
    // A name another program wrote as a path has no copy in the log folders.
    if (!FileNames::refusal(LogFileName, dataLog()).isEmpty()) return;
    if (MsgBox(QStringLiteral("ファイルも削除しますか？"), vbYesNo, kFilesTitle) != vbYes) return;
    if (MsgBox(QStringLiteral("本当に削除しますか？"), vbYesNo, kFilesTitle) != vbYes) return;
    removeCopy(dataLog() + QLatin1Char('/') + LogFileName);
    removeCopy(siteLog() + QLatin1Char('/') + LogFileName);
    dropFromPendingUpload(dataLog() + QLatin1Char('/') + LogFileName);
}

}  // namespace Publish
