#include "tests/publish/ftp_upload_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

using Publish::FtpUpload;

// A shared parts file of the log pages that went up once, then went again
// (the server had lost it) in a run killed in the middle of its transfer:
// on a server that tells no sizes the next run sends it whole, though its
// bytes here are those that went up the first time.
TEST_F(FtpUploadTest, ASharedLogPartWhoseTransferAKillCutOffGoesUpAgain) {
    TempFolder serverRoot;
    LocalFtpServer::Options options;
    options.refuseSize = true;
    options.slowOn = "back.gif";
    LocalFtpServer ftp(serverRoot.path(), options);
    ASSERT_TRUE(ftp.running());
    setServer(ftp.port());
    QDir().mkpath(serverRoot.path() + "www/RaravLog/RaravParts");
    IniFile::WriteIniString(iniFile(), "FTP2", "HTMLOnlyUpload", "1");
    saveSite({"index.htm"});
    const QByteArray picture = "GIF89a-" + QByteArray(64 * 1024, 'b');
    data.write("RaravLog/RaravParts/back.gif", picture);
    addPart("back.gif", "ALL", 0);
    const QString held = serverRoot.path() + "www/RaravLog/RaravParts/back.gif";

    writeList("uploadlog.tmp", {page(dataPath() + "RaravLog/", "200604.htm")});
    ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
    ASSERT_EQ(serverRoot.read("www/RaravLog/RaravParts/back.gif"), picture);
    ASSERT_TRUE(QFile::remove(held));

    // The program dies while the server takes the file in.
    writeList("uploadlog.tmp", {page(dataPath() + "RaravLog/", "200605.htm")});
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        class DiesWhileSending : public RecordingProgress {
        public:
            bool sending = false;
            void yield() override {
                if (sending) _exit(0);
            }
        } dying;
        Publish::UploadServices s = services();
        s.setStatusText = [&dying](const QString& t) { dying.sending = t == "Uploading back.gif"; };
        FtpUpload run(dying, s);
        run.FTP_Execute();
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run was not in the transfer";

    ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
    EXPECT_EQ(serverRoot.read("www/RaravLog/RaravParts/back.gif"), picture);
}
