#include "publish/ftp_upload.h"

#include "platform/codepage.h"
#include "platform/database.h"
#include "platform/files.h"
#include "platform/program_folder.h"
#include "platform/prompts.h"
#include "platform/runtime_error.h"
#include "publish/diary_lock.h"
#include "publish/internet_error_text.h"
#include "publish/remote_folders.h"
#include "publish/upload_list_reader.h"
#include "core/diary_messages.h"
#include "core/file_names.h"
#include "core/file_messages.h"
#include "core/ini_file.h"
#include "core/pub_encrypt.h"
#include "core/rarav_ini.h"
#include "core/shared_state.h"

#include <QDebug>
#include <QElapsedTimer>
#include <algorithm>
#include <QFileInfo>
#include <QSet>

using ProgramFolder::withSlash;

namespace Publish {

namespace {

bool gRunning = false;
// Parts files registered again during the running upload.
QSet<QString> gRegisteredAgain;

struct RunningFlag {
    RunningFlag() { gRunning = true; }
    ~RunningFlag() { gRunning = false; }
};

const QString kFailedLine = QStringLiteral("\r\n不明なエラーで終了しました。");
// The closing line when the run knows why it stopped: calling that error
// unknown would contradict the reason shown just above it.
const QString kStoppedLine = QStringLiteral("\r\nアップロードを中断しました。");

}  // namespace

QString DecryptPassword(const QString& text) { return PubEncrypt::DecryptString(text); }

FtpSettings FtpSettings::read(const QString& iniFile) {
    FtpSettings s;
    s.ID = RaravIni::read(iniFile, RaravIni::FtpID);
    s.Pass = DecryptPassword(RaravIni::read(iniFile, RaravIni::FtpPass));
    s.URL = RaravIni::read(iniFile, RaravIni::FtpURL);
    s.StartFolder = RaravIni::read(iniFile, RaravIni::FtpStartFolder);
    s.PASV = RaravIni::read(iniFile, RaravIni::FtpPASV);
    s.PING = RaravIni::read(iniFile, RaravIni::FtpPING);
    s.HTMLOnlyUpload = RaravIni::read(iniFile, RaravIni::HTMLOnlyUpload);
    s.SoundFile = RaravIni::read(iniFile, RaravIni::SoundFile);
    return s;
}

bool FtpUploadRunning() { return gRunning; }

void PartRegisteredAgain(const QString& fileName) {
    if (gRunning) gRegisteredAgain.insert(fileName);
}

bool RefuseDuringUpload() {
    if (!gRunning) return false;
    Prompts::MsgBox(QStringLiteral("アップロード中です。終わってから実行してください。"), Prompts::vbExclamation);
    return true;
}

FtpUpload::FtpUpload(UploadProgress& progress, UploadServices services, ConnectionFactory factory)
    : progress_(progress), services_(std::move(services)), factory_(std::move(factory)) {
    if (!factory_) {
        factory_ = [this] {
            auto session = std::make_unique<Internet::FtpSession>();
            // Let the windows repaint during long transfers, a few times a
            // second at most so that small files are not slowed down.
            auto clock = std::make_shared<QElapsedTimer>();
            clock->start();
            session->setIdleCallback([this, clock] {
                if (clock->elapsed() < 200) return;
                clock->restart();
                progress_.yield();
            });
            return std::unique_ptr<Internet::FtpConnection>(std::move(session));
        };
    }
}

FtpUpload::~FtpUpload() = default;

void FtpUpload::status(const QString& t) const {
    if (services_.setStatusText) services_.setStatusText(t);
}

QString FtpUpload::errorText() const { return modWinInet::errorText(ftp_->lastError(), ftp_->lastResponse()); }

// The start folder as the status texts show the path below it.
QString FtpUpload::remotePath() const { return withSlash(settings_.StartFolder); }

FtpUpload::Ending FtpUpload::FTP_Execute() {
    if (gRunning) return Ending::AlreadyRunning;
    RunningFlag flag;
    gRegisteredAgain.clear();
    const Shell::SharedState& state = Shell::state();
    userPath_ = state.UserPath;
    databasePath_ = state.databasePath();
    dataPath_ = state.DataPath;
    progress_.setCaption(QStringLiteral("FTP by Quillby"));
    progress_.setOkEnabled(false);
    progress_.setEnableBatsuBtn(false);
    progress_.repaint();
    Ending ending;
    reason_.clear();
    oldListNote_.clear();
    refusedPartsNote_.clear();
    try {
        settings_ = FtpSettings::read(state.RaravIniFile);
        ending = run();
    } catch (const RuntimeError& e) {
        reason_ = isDiaryLocked(e) ? QStringLiteral("日記のデータベースを他のプログラムが使用中です。")
                                   : DiaryMessages::failureText(e, QStringLiteral("アップロード"), databasePath_);
        ending = Ending::Failed;
    } catch (const std::exception& e) {
        // The library's English (a thread the system would not start) is
        // for the log.
        qWarning().noquote() << "Upload failed:" << e.what();
        reason_ = QStringLiteral("エラーが発生しました。");
        ending = Ending::Failed;
    }
    // The parts that went up before a failure are not sent again; should
    // this record fail as well, they merely are.
    try {
        recordUploadedParts();
    } catch (const std::exception&) {
    }
    if (ftp_) ftp_->close();
    ftp_.reset();
    if (ending == Ending::Failed) {
        // The closing line alone hides why the run ended; the reason the
        // system gave follows it unless the step's text already shows it.
        // The note on an unreadable old list is not lost with the run.
        QString body = progress_.text() + oldListNote_;
        if (!reason_.isEmpty() && !body.contains(reason_)) body += QStringLiteral("\r\n(") + reason_ + QStringLiteral(")");
        body += reason_.isEmpty() ? kFailedLine : kStoppedLine;
        progress_.setText(body);
    }
    if (ending != Ending::Succeeded) {
        progress_.setOkEnabled(true);
        progress_.setEnableBatsuBtn(true);
        if (services_.setBusyPointer) services_.setBusyPointer(false);
    }
    return ending;
}

FtpUpload::Ending FtpUpload::refuse(const QString& t) {
    title(QStringLiteral("エラー"));
    text(t);
    repaint();
    return Ending::Refused;
}

bool FtpUpload::checkListedFiles(const QString& listPath, const QString& missingText, int& count) {
    QList<UploadLine> lines;
    try {
        lines = readUploadList(listPath);
    } catch (const RuntimeError& e) {
        refuse(e.description);
        status(QStringLiteral("Upload List is broken!...Upload Failed."));
        return false;
    }
    count = int(lines.size());
    for (const UploadLine& line : lines) {
        if (!QFileInfo::exists(line.localPath())) {
            refuse(missingText + QStringLiteral("\r\n(") + line.name + QStringLiteral(" is not exist.)"));
            status(QStringLiteral("Upload File not exist!...Upload Failed."));
            return false;
        }
    }
    return true;
}

bool FtpUpload::failWith(const QString& t, const QString& body) {
    title(t);
    text(body);
    repaint();
    status(noteReason());
    return false;
}

QString FtpUpload::noteReason() {
    reason_ = errorText();
    return reason_;
}

StatusFn FtpUpload::folderStatus() {
    // The folder procedures report a failed call with its error text alone.
    return [this](const QString& t) {
        status(t);
        if (ftp_->lastError() != Internet::Error::None && t == errorText()) reason_ = t;
    };
}

FtpUpload::Ending FtpUpload::run() {
    const FtpSettings& s = settings_;
    if (s.ID.isEmpty() || s.URL.isEmpty()) {
        refuse(QStringLiteral("FTPのIDもしくはURLが設定されていません。\r\n(FTP_ID or FTP_URL is not invalid.)"));
        status(QStringLiteral("FTP_ID or FTP_URL is not invalid....Upload Failed."));
        return Ending::Refused;
    }
    // A folder CP932 cannot carry as it stands would reach the server as
    // another folder, so the session refuses it: the user is told which
    // characters before anything is sent.
    if (const QString refused = FileNames::remoteFolderRefusal(s.StartFolder); !refused.isEmpty()) {
        refuse(refused + QStringLiteral("\r\n(Upload Folder is invalid.)"));
        status(QStringLiteral("Upload Folder is invalid....Upload Failed."));
        return Ending::Refused;
    }
    if (services_.setBusyPointer) services_.setBusyPointer(true);
    status(QStringLiteral("Checking..."));
    const QString uploadList = userPath_ + QStringLiteral("upload.tmp");
    if (!QFileInfo::exists(uploadList)) {
        refuse(QStringLiteral("アップロードするファイルのリストが存在しません。\r\n(Upload.tmp is not exist.)"));
        status(QStringLiteral("Upload File not exist!...Upload Failed."));
        return Ending::Refused;
    }
    int pageCount = 0;
    if (!checkListedFiles(uploadList, QStringLiteral("アップロードするファイルが存在しません。"), pageCount))
        return Ending::Refused;
    logCount_ = 0;
    const QString logList = userPath_ + QStringLiteral("uploadlog.tmp");
    // An empty list of pending log pages names none: the pages go up, and
    // the user hears how to send a past log again.
    emptyLogList_ = QFileInfo::exists(logList) && isEmptyUploadList(logList);
    if (QFileInfo::exists(logList) && !emptyLogList_ &&
        !checkListedFiles(logList, QStringLiteral("アップロードするログファイルが存在しません。"), logCount_))
        return Ending::Refused;

    noteRefusedParts();

    status(QStringLiteral("Starting Connection to ") + s.URL);
    ftp_ = factory_();
    if (!ftp_) {
        refuse(QStringLiteral("インターネットへの接続失敗。\r\n(Internet Connect Error.)"));
        status(QStringLiteral("Can't connect Internet!"));
        return Ending::Failed;
    }
    title(QStringLiteral("接続確認中"));
    text(QStringLiteral("インターネットへの接続成功。"));
    repaint();
    Internet::FtpLogin login;
    login.host = s.URL;
    login.user = s.ID;
    login.password = s.Pass;
    login.passive = s.PASV != 0;
    login.receiveTimeoutMs = receiveTimeoutMs_;
    if (!ftp_->connect(login)) {
        // The server's reason is added so the user can tell a wrong password
        // from a wrong server name.
        refuse(QStringLiteral("FTPサーバーへの接続失敗。\r\n(FTP Connect Error.)\r\n(") + noteReason() +
               QStringLiteral(")"));
        status(QStringLiteral("Can't connect to ") + s.URL);
        return Ending::Failed;
    }
    title(QStringLiteral("接続確認中"));
    text(QStringLiteral("FTP接続成功。"));
    yield();
    status(QStringLiteral("Connected to ") + s.URL);

    // Pages go up before any old one is removed, so that a failure leaves the
    // previous site standing.
    if (!enterStartFolder() || !putPages() || !deleteOldPages()) return Ending::Failed;

    // Replaced in one step: a list removed first and then not written would
    // leave the next run without the pages to remove.
    const QString oldList = userPath_ + QStringLiteral("uploadold.tmp");
    if (!Files::copyFile(uploadList, oldList)) {
        const QString why = FileMessages::lastWriteReason(oldList);
        throw RuntimeError(ErrorNumber::PermissionDenied,
                           QStringLiteral("書き込みできません。(%1)").arg(oldList) +
                               (why.isEmpty() ? QString() : QStringLiteral("\r\n(") + why + QStringLiteral(")")));
    }

    if (s.HTMLOnlyUpload == 0 && !putParts()) return Ending::Failed;
    // Parts registered for a month already made into a past log wait for
    // the log step even when no log page does.
    if (((QFileInfo::exists(logList) && !emptyLogList_) || !pendingParts(true).isEmpty()) && !uploadLogPages())
        return Ending::Failed;
    QString emptyLogNote;
    if (emptyLogList_ && Files::removeFile(logList))
        emptyLogNote = QStringLiteral("\r\n(送信待ちのログの一覧(uploadlog.tmp)が空だったため、削除しました。"
                                      "送りたいログがあれば、その月をもう一度Log化して下さい。)");
    QString unrecorded;
    try {
        recordUploadedParts();
    } catch (const RuntimeError& e) {
        // Everything is on the server; the parts merely go up again next time.
        const bool readOnly = e.number == ErrorNumber::DatabaseReadOnly;
        if (!isDiaryLocked(e) && !readOnly) throw;
        uploadedParts_.clear();
        unrecorded = (readOnly ? QStringLiteral("\r\n(日記のデータベースに書き込めないため、")
                               : QStringLiteral("\r\n(日記のデータベースを他のプログラムが使用中のため、")) +
                     QStringLiteral("送った部品ファイルを記録できませんでした。次回のアップロードでもう一度送ります。)");
    }

    ftp_->close();
    status(QStringLiteral("Uploading Files is Success!"));
    if (services_.playSound) services_.playSound(s.SoundFile);
    title(QStringLiteral("Successful"));
    text(QStringLiteral("日記のアップロードに成功しました。") + oldListNote_ + refusedPartsNote_ + emptyLogNote +
         unrecorded);
    yield();
    progress_.setOkEnabled(true);
    progress_.setEnableBatsuBtn(true);
    if (services_.setBusyPointer) services_.setBusyPointer(false);
    if (s.PING != 0) {
        progress_.unload();
        if (services_.ping) services_.ping();
    }
    return Ending::Succeeded;
}

bool FtpUpload::enterStartFolder() {
    const QString& SF = settings_.StartFolder;
    if (SF.isEmpty()) return true;
    const StatusFn st = folderStatus();
    title(QStringLiteral("ディレクトリの移動"));
    text(SF + QStringLiteral("へ移動中"));
    yield();
    if (!CheckFtpFolder(SF, *ftp_, st) || !ChangeFtpDirectory(QString(), SF, *ftp_, st)) {
        text(SF + QStringLiteral("へ移動失敗"));
        repaint();
        return false;
    }
    text(SF + QStringLiteral("へ移動完了"));
    yield();
    return true;
}

bool FtpUpload::putPages() {
    const QList<UploadLine> lines = readUploadList(userPath_ + QStringLiteral("upload.tmp"));
    const int n = int(lines.size());
    int i = 0;
    progress_.setMaximum(qMax(1, n));
    progress_.setValue(0);
    const QString of = QStringLiteral("/%1)").arg(n);
    for (const UploadLine& line : lines) {
        title(QStringLiteral("HTMLファイルアップロード"));
        text(QStringLiteral("ファイル「") + line.name + QStringLiteral("」をアップロード中。(") + QString::number(i) + of);
        yield();
        if (!ftp_->putFile(line.localPath(), line.name, Internet::TransferType::Ascii))
            return failWith(QStringLiteral("HTMLアップロードエラー"),
                            QStringLiteral("その他のエラー(FileUpload)。\r\n(") + errorText() + QStringLiteral(")"));
        progress_.setValue(++i);
        text(QStringLiteral("ファイル「") + line.name + QStringLiteral("」のアップロードに成功しました。(") +
             QString::number(i) + of);
        yield();
        status(QStringLiteral("Upload \"") + line.name + QStringLiteral("\" is Succeeded!"));
    }
    return true;
}

// The diary may be held by another program for a while: the run waits for
// it, the windows repainting meanwhile.
void FtpUpload::waitForDiary(Database& db) const {
    db.waitForLocks(diaryLockBoundMs(), [this] { progress_.yield(); });
}

// A name the server cannot take (one an earlier build registered) is left
// out, so that it stays pending and the parts after it still go up;
// noteRefusedParts has told the user of it.
QList<FtpUpload::Part> FtpUpload::pendingParts(bool logged) const {
    Database db(databasePath_);
    waitForDiary(db);
    // The log maker takes only rows whose flag is 0 as not logged yet: every
    // other row is the log's, whatever another program stored in it.
    const Recordset rs = db.query(
        QStringLiteral("SELECT FileID, FileName, Day, Uploaded, Logged FROM FileDB WHERE Uploaded=0 AND ") +
        (logged ? Sql::flagIsYes(QStringLiteral("Logged")) : QStringLiteral("Logged=0")));
    QList<Part> parts;
    for (qsizetype r = 0; r < rs.size(); ++r) {
        const QString name = IniFile::TrimNull(rs.text(r, QStringLiteral("FileName")));
        if (FileNames::remoteNameRefusal(name).isEmpty())
            parts.append({rs.value(r, QStringLiteral("FileID")).toLongLong(), name});
    }
    return parts;
}

// Before connecting: every pending part whose name the server cannot take
// is named, with what is wrong with it, in the closing text.
void FtpUpload::noteRefusedParts() {
    Database db(databasePath_);
    const Recordset rs =
        db.query(QStringLiteral("SELECT DISTINCT FileName FROM FileDB WHERE Uploaded=0 ORDER BY FileName"));
    QStringList refusals;
    for (qsizetype r = 0; r < rs.size(); ++r) {
        const QString refused = FileNames::remoteNameRefusal(IniFile::TrimNull(rs.text(r, QStringLiteral("FileName"))));
        if (!refused.isEmpty()) refusals << refused;
    }
    if (refusals.isEmpty()) return;
    refusedPartsNote_ = QStringLiteral("\r\n次の部品ファイルは名前がサーバーで使えないため、送りませんでした。"
                                       "名前を変えて登録し直して下さい。\r\n") +
                        refusals.join(QStringLiteral("\r\n"));
    status(QStringLiteral("Some files are not uploaded: their names are invalid."));
}

void FtpUpload::markUploaded(const Part& part) { uploadedParts_ << part; }

// One commit, and so one sync, for the whole run: a part that reached the
// server but whose mark was lost with a crash is merely sent again.
void FtpUpload::recordUploadedParts() {
    if (uploadedParts_.isEmpty()) return;
    Database db(databasePath_);
    waitForDiary(db);
    Transaction t(db);
    for (const Part& part : std::as_const(uploadedParts_)) {
        if (!gRegisteredAgain.contains(part.name))
            db.exec(QStringLiteral("UPDATE FileDB SET Uploaded=1 WHERE FileID=?"), {part.id});
    }
    t.commit();
    uploadedParts_.clear();
}

// A part goes up from the site folder, where the save put it and where the
// user may have edited it; a registration again replaces that copy too. One
// registered since the last save has no copy there yet and goes up as
// registered.
QString FtpUpload::partSource(const QString& siteFolder, const QString& name) const {
    const QString registered = withSlash(dataPath_) + QStringLiteral("RaravParts/") + name;
    if (FileNames::isSingleName(name) && !QFileInfo(siteFolder + name).isFile() && QFileInfo(registered).isFile())
        return registered;
    return siteFolder + name;
}

bool FtpUpload::putParts() {
    const QString& SF = settings_.StartFolder;
    const StatusFn st = folderStatus();
    title(QStringLiteral("ファイルアップロード"));
    const QList<Part> parts = pendingParts(false);
    if (parts.isEmpty()) {
        status(QStringLiteral("HTMLファイル以外にアップロード対象となるファイルはありません。"));
        return true;
    }
    const QList<UploadLine> lines = readUploadList(userPath_ + QStringLiteral("upload.tmp"));
    const QString localFolder =
        (lines.isEmpty() ? withSlash(Shell::state().FilePath) : lines.last().folder) + QStringLiteral("RaravParts/");

    title(QStringLiteral("ディレクトリの移動"));
    text(SF + QStringLiteral("\\RaravPartsへ移動中"));
    yield();
    if (!CheckFtpFolder(QStringLiteral("RaravParts"), *ftp_, st) ||
        !ChangeFtpDirectory(remotePath(), QStringLiteral("RaravParts"), *ftp_, st)) {
        text(SF + QStringLiteral("\\RaravPartsへ移動失敗"));
        repaint();
        return false;
    }
    text(SF + QStringLiteral("\\RaravPartsへ移動完了"));
    yield();
    const int n = int(parts.size());
    const QString of = QStringLiteral("/%1)").arg(n);
    int i = 0;
    progress_.setMaximum(n);
    progress_.setValue(0);
    for (const Part& part : parts) {
        status(QStringLiteral("Uploading ") + part.name);
        text(QStringLiteral("ファイル「") + part.name + QStringLiteral("」をアップロードします。(") + QString::number(i) + of);
        yield();
        if (!ftp_->putFile(partSource(localFolder, part.name), part.name, Internet::TransferType::Binary)) {
            const QString why = noteReason();
            status(why);
            title(QStringLiteral("ファイルアップロードエラー"));
            text(QStringLiteral("その他のエラー(OtherFileUpload)。\r\n(") + part.name + QStringLiteral(":") + why +
                 QStringLiteral(")"));
            return false;
        }
        // Noted before the yield below, which may wait on a box for long.
        markUploaded(part);
        progress_.setValue(++i);
        text(QStringLiteral("ファイル「") + part.name + QStringLiteral("」のアップロードに成功しました。(") +
             QString::number(i) + of);
        yield();
        status(QStringLiteral("Upload Successful!"));
    }
    title(QStringLiteral("元のディレクトリへの移動"));
    text(SF + QStringLiteral("へ移動中"));
    yield();
    if (!ChangeFtpDirectory(remotePath() + QStringLiteral("RaravParts/"), QStringLiteral(".."), *ftp_, st)) {
        text(SF + QStringLiteral("へ移動失敗"));
        repaint();
        return false;
    }
    text(SF + QStringLiteral("へ移動完了"));
    yield();
    return true;
}

}  // namespace Publish
