#include "tests/publish/ftp_upload_fixture.h"
#include "tests/support/scripted_prompts.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

using Publish::FtpUpload;

// A box opened during a transfer and held open past the server's time-out
// (the upload's own "wait" box here) fails nothing: every file arrives and
// every parts file is marked uploaded.
TEST_F(FtpUploadTest, ABoxHeldOpenPastTheTimeOutFailsNoTransfer) {
    TempFolder slowRoot;
    LocalFtpServer::Options options;
    options.slowOn = "big.gif";
    LocalFtpServer slow(slowRoot.path(), options);
    ASSERT_TRUE(slow.running());
    setServer(slow.port());
    QDir().mkpath(slowRoot.path() + "www/RaravParts");
    saveSite({"index.htm", "index_01.htm"});
    const QByteArray picture(150 * 1024, 'p');
    sitePart("a.gif");
    sitePart("big.gif", picture);
    sitePart("c.gif");

    // The progress window lets events run; while big.gif goes up (the server
    // is slow to answer it) the user picks a menu command that shows its box
    // for 2 s.
    class BoxDuringTransfer : public RecordingProgress {
    public:
        int yieldsOnBig = 0;
        void yield() override {
            QCoreApplication::processEvents();
            if (body.contains("big.gif」をアップロードします") && ++yieldsOnBig == 2) Publish::RefuseDuringUpload();
        }
    } boxed;
    ScopedPrompts prompts;
    prompts->expectMessage("アップロード中です。", Prompts::vbOK);
    prompts->whilePrompting = [](const QString&) {
        QEventLoop held;
        QTimer::singleShot(2000, &held, &QEventLoop::quit);
        held.exec();
    };
    FtpUpload run(boxed, services());
    run.setReceiveTimeoutMs(1000);
    ASSERT_EQ(run.FTP_Execute(), FtpUpload::Ending::Succeeded) << boxed.body.toStdString();
    EXPECT_GE(boxed.yieldsOnBig, 2);
    EXPECT_EQ(QFile(slowRoot.path() + "www/RaravParts/big.gif").size(), picture.size());
    EXPECT_TRUE(QFile::exists(slowRoot.path() + "www/RaravParts/c.gif"));
    for (const QVariantList& row : fileRows("FileName, Uploaded")) EXPECT_EQ(row[1].toInt(), 1) << row[0].toString().toStdString();
}

// The user reads the upload's own question, and later a box opened from a
// menu, for longer than the server lets a session stay silent: the server
// hangs up each time, and the run logs on again where it was and finishes.
TEST_F(VsftpdUploadTest, BoxesReadPastTheServersIdleTimeOutFailNothing) {
    LocalVsftpdServer::Options options;
    options.idleSeconds = 2;
    LocalVsftpdServer vsftpd(vsRoot.path(), options);
    ASSERT_TRUE(vsftpd.running());
    setServer(vsftpd.port());
    ASSERT_TRUE(QDir(vsRoot.path() + "www/RaravParts").removeRecursively());
    saveSite({"index.htm", "index_01.htm"});
    sitePart("a.gif");
    sitePart("b.gif");

    class BoxAfterFirstPart : public RecordingProgress {
    public:
        bool boxed = false;
        void yield() override {
            QCoreApplication::processEvents();
            if (!boxed && body.contains("a.gif」のアップロードに成功")) {
                boxed = true;
                Publish::RefuseDuringUpload();
            }
        }
    } progress;
    ScopedPrompts prompts;
    prompts->expectMessage("フォルダ「RaravParts」が作成されていません。", Prompts::vbYes)
        .expectMessage("アップロード中です。", Prompts::vbOK);
    prompts->whilePrompting = [](const QString&) {
        QEventLoop reading;
        QTimer::singleShot(3500, &reading, &QEventLoop::quit);
        reading.exec();
    };
    FtpUpload run(progress, services());
    ASSERT_EQ(run.FTP_Execute(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
    EXPECT_TRUE(progress.boxed);
    EXPECT_EQ(filesOf(vsRoot.path() + "www/RaravParts/"), filesOf(sitePath() + "RaravParts/"));
    EXPECT_EQ(filesOf(vsRoot.path() + "www/").keys(), QStringList({"index.htm", "index_01.htm"}));
    for (const QVariantList& row : fileRows("FileName, Uploaded")) EXPECT_EQ(row[1].toInt(), 1) << row[0].toString().toStdString();
}

// Boxes read past the server's idle time-out at each step of two runs (the
// folder question, a page, the removal of old pages), in active mode and
// against a server whose time-out fires while the next command is on its
// way: both runs finish, and the server holds exactly the second run's pages.
TEST_F(VsftpdUploadTest, BoxesReadAtEveryStepInActiveModeAndOnASlowLine) {
    const struct {
        const char* name;
        bool vsftpd;
        const char* passive;
    } kinds[] = {{"vsftpd, active", true, "0"}, {"421 crossing the command", false, "1"}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        TempFolder serverRoot;
        std::unique_ptr<LocalServer> ftp;
        if (kind.vsftpd) {
            LocalVsftpdServer::Options options;
            options.idleSeconds = 1;
            ftp = std::make_unique<LocalVsftpdServer>(serverRoot.path(), options);
        } else {
            LocalFtpServer::Options options;
            options.lateAfter = 1;
            ftp = std::make_unique<LocalFtpServer>(serverRoot.path(), options);
        }
        ASSERT_TRUE(ftp->running());
        ASSERT_TRUE(QDir().mkpath(serverRoot.path() + "www"));
        setServer(ftp->port());
        IniFile::WriteIniString(iniFile(), "FTP", "ID", kind.vsftpd ? LocalVsftpdServer::user() : QStringLiteral("quillby"));
        IniFile::WriteIniString(iniFile(), "FTP", "PASV", kind.passive);
        QFile::remove(user.file("uploadold.tmp"));

        class BoxAt : public RecordingProgress {
        public:
            QStringList at;  // texts after which a box opens
            void yield() override {
                QCoreApplication::processEvents();
                for (const QString& t : at)
                    if (body.contains(t)) {
                        at.removeOne(t);
                        Publish::RefuseDuringUpload();
                        return;
                    }
            }
        };
        ScopedPrompts prompts;
        prompts->whilePrompting = [](const QString&) {
            QEventLoop reading;
            QTimer::singleShot(1600, &reading, &QEventLoop::quit);
            reading.exec();
        };
        saveSite({"index.htm", "index_01.htm", "index_02.htm", "index_03.htm"});
        sitePart(QStringLiteral("%1.gif").arg(kind.vsftpd));
        {
            prompts->expectMessage("アップロード中です。", Prompts::vbOK)
                .expectMessage("フォルダ「RaravParts」が作成されていません。", Prompts::vbYes);
            BoxAt progress;
            progress.at = QStringList{"index.htm」のアップロードに成功"};
            FtpUpload run(progress, services());
            ASSERT_EQ(run.FTP_Execute(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
            EXPECT_TRUE(progress.at.isEmpty());
        }
        saveSite({"index.htm"});
        {
            prompts->expectMessage("アップロード中です。", Prompts::vbOK).expectMessage("アップロード中です。", Prompts::vbOK);
            BoxAt progress;
            progress.at = QStringList{"index_01.htm」を削除しました", "index_02.htm」を削除しました"};
            FtpUpload run(progress, services());
            ASSERT_EQ(run.FTP_Execute(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
            EXPECT_TRUE(progress.at.isEmpty());
        }
        EXPECT_EQ(filesOf(serverRoot.path() + "www/").keys(), QStringList{"index.htm"});
    }
}

// A server that never answers SIZE (asked of the shared files of the log
// pages that went up to it before) is given up on after a short wait, as one
// that refuses the command: the log pages and the parts still go up, and the
// list of pending log pages goes.
TEST_F(FtpUploadTest, AServerSilentOnSizeHoldsBackNoLogPage) {
    TempFolder silentRoot;
    LocalFtpServer::Options options;
    options.hangSize = true;
    LocalFtpServer silent(silentRoot.path(), options);
    ASSERT_TRUE(silent.running());
    setServer(silent.port());
    QDir().mkpath(silentRoot.path() + "www/RaravLog/RaravParts");
    IniFile::WriteIniString(iniFile(), "FTP2", "HTMLOnlyUpload", "1");
    saveSite({"index.htm"});
    data.write("RaravLog/RaravParts/back.gif", "GIF89a-back");
    addPart("back.gif", "ALL", 0);
    for (const char* month : {"200604.htm", "200605.htm"}) {
        SCOPED_TRACE(month);
        writeList("uploadlog.tmp", {page(dataPath() + "RaravLog/", month)});
        FtpUpload run(progress, services());
        run.setReceiveTimeoutMs(2000);
        ASSERT_EQ(run.FTP_Execute(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
        EXPECT_TRUE(silentRoot.read(QStringLiteral("www/RaravLog/") + month).startsWith("<p>x</p>"));
        EXPECT_EQ(silentRoot.read("www/RaravLog/RaravParts/back.gif"), "GIF89a-back");
        EXPECT_FALSE(QFile::exists(userPath() + "uploadlog.tmp"));
    }
}
