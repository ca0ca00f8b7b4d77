// The upload's last step: the pending past-log pages of "uploadlog.tmp" and
// the parts files they use.
#include "platform/database.h"
#include "platform/files.h"
#include "platform/runtime_error.h"
#include "publish/ftp_upload.h"
#include "publish/remote_folders.h"
#include "publish/sent_log_parts.h"
#include "publish/upload_list_reader.h"
#include "core/file_names.h"
#include "core/ini_file.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace Publish {

bool FtpUpload::uploadLogPages() {
    const QString& SF = settings_.StartFolder;
    const StatusFn st = folderStatus();
    const QString logList = userPath_ + QStringLiteral("uploadlog.tmp");

    title(QStringLiteral("ログ：RaravLogディレクトリへの移動"));
    text(SF + QStringLiteral("\\RaravLogへ移動中"));
    yield();
    if (!CheckFtpFolder(QStringLiteral("RaravLog"), *ftp_, st) ||
        !ChangeFtpDirectory(remotePath(), QStringLiteral("RaravLog"), *ftp_, st)) {
        text(SF + QStringLiteral("\\RaravLogへ移動失敗"));
        repaint();
        return false;
    }
    text(SF + QStringLiteral("\\RaravLogへ移動完了"));
    yield();

    const QList<UploadLine> lines =
        QFileInfo::exists(logList) && !emptyLogList_ ? readUploadList(logList) : QList<UploadLine>();
    const QString of = QStringLiteral("/%1)").arg(logCount_);
    int i = 0;
    title(QStringLiteral("ログ：ファイルのアップロード"));
    progress_.setMaximum(qMax(1, logCount_));
    progress_.setValue(0);
    repaint();
    // A page is replaced by putting it again: deleting it first would leave
    // the server without it when the put then fails.
    for (const UploadLine& line : lines) {
        text(QStringLiteral("ファイル「") + line.name + QStringLiteral("」をアップロードします。"));
        yield();
        if (!ftp_->putFile(line.localPath(), line.name, Internet::TransferType::Ascii)) {
            status(noteReason());
            return false;
        }
        progress_.setValue(++i);
        text(QStringLiteral("ファイル「") + line.name + QStringLiteral("」のアップロードに成功しました。(") +
             QString::number(i) + of);
        yield();
        status(QStringLiteral("Upload \"") + line.name + QStringLiteral("\" is Succeeded!"));
    }

    const QString localFolder =
        (lines.isEmpty() ? dataLogFolder() : lines.last().folder) + QStringLiteral("RaravParts/");
    const QList<Part> rows = pendingParts(true);
    const QStringList shared = sharedLogParts(localFolder, rows);
    if (!rows.isEmpty() || !shared.isEmpty()) {
        if (!putLogParts(rows, shared, localFolder)) return false;
    }
    if (!Files::removeFile(logList) && QFileInfo::exists(logList))
        throw RuntimeError(ErrorNumber::PermissionDenied, logList);
    return true;
}

QString FtpUpload::dataLogFolder() const { return dataPath_ + QStringLiteral("RaravLog/"); }

// Files that the log pages use but that stay registered for pages not yet
// logged (site-wide files, files shared with other months): the log maker
// copies them beside the log pages without marking them, so they are sent
// here when the server's log folder lacks them.
QStringList FtpUpload::sharedLogParts(const QString& localFolder, const QList<Part>& rows) const {
    QSet<QString> taken;
    for (const Part& p : rows) taken.insert(p.name);
    Database db(databasePath_);
    waitForDiary(db);
    const Recordset rs = db.query(QStringLiteral("SELECT DISTINCT FileName FROM FileDB WHERE Logged=0 ORDER BY FileName"));
    QStringList names;
    for (qsizetype r = 0; r < rs.size(); ++r) {
        const QString name = IniFile::TrimNull(rs.text(r, QStringLiteral("FileName")));
        if (!FileNames::remoteNameRefusal(name).isEmpty() || taken.contains(name) ||
            !QFileInfo::exists(localFolder + name))
            continue;
        taken.insert(name);
        names << name;
    }
    return names;
}

bool FtpUpload::putLogParts(const QList<Part>& rows, const QStringList& shared, const QString& localFolder) {
    const QString& SF = settings_.StartFolder;
    const StatusFn st = folderStatus();
    title(QStringLiteral("ログ：RaravPartsディレクトリへの移動"));
    text(SF + QStringLiteral("\\RaravLog\\RaravPartsへ移動中"));
    yield();
    if (!CheckFtpFolder(QStringLiteral("RaravParts"), *ftp_, st) ||
        !ChangeFtpDirectory(remotePath() + QStringLiteral("RaravLog/"), QStringLiteral("RaravParts"), *ftp_, st)) {
        text(SF + QStringLiteral("\\RaravLog\\RaravPartsへ移動失敗"));
        repaint();
        return false;
    }
    text(SF + QStringLiteral("\\RaravLog\\RaravPartsへ移動完了"));
    yield();
    text(SF + QStringLiteral("\\RaravLogへ移動中"));
    title(QStringLiteral("ログ：ファイルのアップロード"));

    // A shared file that fails takes back the marks of the month's parts
    // sent before it: with them the step would count as done, and an upload
    // with no log page waiting would never come back to the shared files.
    const qsizetype marksBefore = uploadedParts_.size();
    SentLogParts record(userPath_, settings_.URL + QLatin1Char('\t') + settings_.ID + QLatin1Char('\t') + SF);
    // Taken before a file goes up: one changed during its transfer is then
    // never noted as sent with its new content.
    QHash<QString, QByteArray> contents;
    auto put = [&](const QString& name, int i, int n, qint64 id) {
        status(QStringLiteral("Uploading ") + name);
        if (!ftp_->putFile(localFolder + name, name, Internet::TransferType::Binary)) {
            const QString why = noteReason();
            // A shared file goes up only while the server lacks it or holds
            // it at another size: the part of it a broken transfer left
            // there would pass for the file at every later upload on a
            // server that tells no sizes. A file refused before anything was
            // sent (unreadable here) left nothing there.
            const int error = ftp_->lastError();
            if (id < 0 && error != Internet::Error::FileNotFound && error != Internet::Error::InvalidOperation)
                ftp_->deleteFile(name);
            if (id < 0) {
                uploadedParts_.resize(marksBefore);
                record.forget(name);
                record.save();
            }
            title(QStringLiteral("エラー"));
            text(QStringLiteral("ファイル「") + name +
                 QStringLiteral("」のアップロードに失敗。\r\nサーバーが混んでいる可能性もありますので、時間帯を変更してお試し下さい。"));
            repaint();
            status(why);
            return false;
        }
        // Noted before the yield below, which may wait on a box for long.
        if (id >= 0) markUploaded({id, name});
        else record.noteSent(name, contents.value(name));
        progress_.setValue(i);
        text(QStringLiteral("ファイル「") + name + QStringLiteral("」のアップロードに成功しました。(") +
             QString::number(i) + QStringLiteral("/%1)").arg(n));
        yield();
        status(QStringLiteral("Upload Successful!"));
        return true;
    };

    int i = 0;
    progress_.setMaximum(qMax(1, int(rows.size())));
    progress_.setValue(0);
    repaint();
    for (const Part& part : rows)
        if (!put(part.name, ++i, int(rows.size()), part.id)) return false;
    // Shared files go up only when the server lacks them or holds other
    // bytes than they hold here, so a file used by many months is sent once.
    // The record of what went up tells a file replaced here by another of the
    // same size; a size the server tells other than the file's is what a
    // transfer cut off unnoticed left behind (the program killed, the line
    // gone), or another program's: it goes up again over itself.
    QStringList missing;
    if (!shared.isEmpty()) {
        const auto failed = [&] {
            return failWith(QStringLiteral("エラー"),
                            QStringLiteral("その他のエラー(FileUpload)。\r\n(") + errorText() + QStringLiteral(")"));
        };
        QStringList present;
        if (!ftp_->listNames(present)) return failed();
        const QSet<QString> onServer(present.cbegin(), present.cend());
        QStringList there;
        for (const QString& name : shared) {
            contents.insert(name, SentLogParts::contentOf(localFolder + name));
            (onServer.contains(name) && record.sent(name, contents.value(name)) ? there : missing) << name;
        }
        QList<qint64> sizes;
        if (!there.isEmpty() && !ftp_->fileSizes(there, sizes)) return failed();
        for (qsizetype k = 0; k < there.size(); ++k)
            if (sizes[k] >= 0 && sizes[k] != QFileInfo(localFolder + there[k]).size()) missing << there[k];
    }
    // What the record says went up of a file about to go again is no longer
    // known once its transfer starts: a run killed in the middle would leave
    // a part of it there, which the record would pass for the whole file on
    // a server that tells no sizes.
    for (const QString& name : std::as_const(missing)) record.forget(name);
    record.save();
    i = 0;
    if (!missing.isEmpty()) progress_.setMaximum(int(missing.size()));
    for (const QString& name : missing)
        if (!put(name, ++i, int(missing.size()), -1)) return false;
    record.save();
    return true;
}

}  // namespace Publish
