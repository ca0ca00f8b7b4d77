#include "platform/database.h"
#include "platform/internet.h"
#include "publish/internet_error_text.h"
#include "publish/log_registry.h"
#include "publish/parts_registry.h"
#include "tests/publish/ftp_upload_fixture.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/unreadable_folder.h"

using Publish::FtpUpload;

namespace {

// A server that sends name slowly and cuts its data connection well into it.
LocalFtpServer::Options cuttingOn(const char* name) {
    LocalFtpServer::Options options;
    options.slowOn = name;
    options.cutDataOn = name;
    return options;
}

}  // namespace

// An empty list of pending log pages (written by another program) holds back
// neither the pages nor the parts: they go up, the list goes, and the user is
// told how to send a past log again.
TEST_F(FtpUploadTest, AnEmptyLogListDoesNotHoldBackTheSite) {
    ASSERT_TRUE(server.running());
    QDir().mkpath(remote("www/RaravParts"));
    saveSite({"index.htm"});
    sitePart("a.gif");
    user.write("uploadlog.tmp", "\r\n");
    ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
    EXPECT_TRUE(onServer("www/index.htm"));
    EXPECT_TRUE(onServer("www/RaravParts/a.gif"));
    EXPECT_TRUE(progress.body.contains("uploadlog.tmp")) << progress.body.toStdString();
    EXPECT_TRUE(progress.body.contains("もう一度Log化")) << progress.body.toStdString();
    EXPECT_FALSE(QFile::exists(userPath() + "uploadlog.tmp"));
    ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded);
    EXPECT_EQ(progress.body, "日記のアップロードに成功しました。");
}

// A picture registered, or registered again with new content, for a month
// already made into a past log goes beside the log pages and up with the
// next upload, though no log page waits.
TEST_F(FtpUploadTest, APartOfAPastLogMonthReachesTheLogFolderOnTheServer) {
    ASSERT_TRUE(server.running());
    QDir().mkpath(remote("www/RaravLog/RaravParts"));
    QDir().mkpath(remote("www/RaravParts"));
    QDir().mkpath(sitePath() + "RaravLog");
    Database(databasePath()).exec("INSERT INTO LogDB (LogMonth, LogFileName) VALUES ('2006/04', '200604.htm')");
    saveSite({"index.htm"});
    TempFolder pictures;

    Publish::ResistFile(pictures.write("四月.gif", "GIF89a old"), "2006/04/03", 1);
    EXPECT_EQ(data.read("RaravLog/RaravParts/四月.gif"), "GIF89a old");
    EXPECT_EQ(site.read("RaravLog/RaravParts/四月.gif"), "GIF89a old");
    EXPECT_EQ(fileRows("Uploaded, Logged"), (QList<QVariantList>{{0, 1}}));
    ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
    EXPECT_EQ(root.read("www/RaravLog/RaravParts/四月.gif"), "GIF89a old");
    EXPECT_FALSE(onServer("www/RaravParts/四月.gif"));
    EXPECT_EQ(fileRows("Uploaded, Logged"), (QList<QVariantList>{{1, 1}}));

    ScopedPrompts prompts;
    prompts->expectMessage("すでに登録済みのファイルです。\r\n上書きしますか？", Prompts::vbYes, Prompts::vbYesNo);
    Publish::ResistFile(pictures.write("edited/四月.gif", "GIF89a new"), "2006/04/03", 1);
    EXPECT_EQ(site.read("RaravLog/RaravParts/四月.gif"), "GIF89a new");
    ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
    EXPECT_EQ(root.read("www/RaravLog/RaravParts/四月.gif"), "GIF89a new");
    EXPECT_EQ(fileRows("Uploaded, Logged"), (QList<QVariantList>{{1, 1}}));
}

// A past log made by mistake and removed with its files before it went up:
// the pending list no longer names the removed page, so that uploads are
// not refused for its missing file ever after; the other pages of the month
// still go up.
TEST_F(FtpUploadTest, APastLogRemovedWithItsFilesBeforeTheUploadDoesNotBlockIt) {
    ASSERT_TRUE(server.running());
    QDir().mkpath(remote("www/RaravLog"));
    saveSite({"index.htm"});
    const QString logFolder = dataPath() + "RaravLog/";
    writeList("uploadlog.tmp", {page(logFolder, "200604.htm"), page(logFolder, "200604_01.htm")});
    site.write("RaravLog/200604.htm", "<p>x</p>");
    Database(databasePath()).exec("INSERT INTO LogDB (LogMonth, LogFileName) VALUES ('2006/04', '200604.htm')");

    ScopedPrompts prompts;
    prompts->expectMessage("本当に削除しますか？", Prompts::vbYes)
        .expectMessage("ファイルも削除しますか？", Prompts::vbYes)
        .expectMessage("本当に削除しますか？", Prompts::vbYes);
    Publish::removeLogRegistration("200604.htm");
    ASSERT_FALSE(QFile::exists(logFolder + "200604.htm"));

    ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
    EXPECT_TRUE(onServer("www/RaravLog/200604_01.htm"));
    EXPECT_FALSE(onServer("www/RaravLog/200604.htm"));
    EXPECT_FALSE(QFile::exists(userPath() + "uploadlog.tmp"));
}

TEST_F(FtpUploadTest, PastLogPagesAndTheirPartsGoToTheLogFolder) {
    ASSERT_TRUE(server.running());
    QDir().mkpath(root.path() + "www/RaravLog/RaravParts");
    root.write("www/RaravLog/RaravParts/keep.txt", "x");
    IniFile::WriteIniString(iniFile(), "FTP2", "HTMLOnlyUpload", "1");
    IniFile::WriteIniString(iniFile(), "FTP", "PING", "1");
    saveSite({"index.htm", "a.htm", "b.htm", "c.htm", "d.htm"});
    sitePart("site.gif");  // not sent: pages only
    const QString logFolder = dataPath() + "RaravLog/";
    writeList("uploadlog.tmp", {page(logFolder, "200604.htm"), page(logFolder, "200604_01.htm")});
    root.write("www/RaravLog/200604.htm", "old");
    data.write("RaravLog/RaravParts/april.gif", "GIF89a-april");
    const qint64 april = addPart("april.gif", "2006/04/03", 1, false, true);
    data.write("RaravLog/RaravParts/back.gif", "GIF89a-back");  // site-wide, copied by the log maker
    addPart("back.gif", "ALL", 0);

    ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
    EXPECT_NE(root.read("www/RaravLog/200604.htm"), "old");
    EXPECT_TRUE(onServer("www/RaravLog/200604_01.htm"));
    EXPECT_EQ(root.read("www/RaravLog/RaravParts/april.gif"), "GIF89a-april");
    EXPECT_EQ(root.read("www/RaravLog/RaravParts/back.gif"), "GIF89a-back");
    EXPECT_FALSE(onServer("www/RaravParts/site.gif"));
    EXPECT_TRUE(progress.texts.contains("ファイル「200604_01.htm」のアップロードに成功しました。(2/2)"));
    EXPECT_TRUE(progress.texts.contains("ファイル「april.gif」のアップロードに成功しました。(1/1)"));
    EXPECT_FALSE(QFile::exists(userPath() + "uploadlog.tmp"));
    for (const QVariantList& row : fileRows("FileID, Uploaded"))
        EXPECT_EQ(row[1].toInt(), row[0].toLongLong() == april ? 1 : 0);
    EXPECT_EQ(progress.unloads, 1);
    EXPECT_EQ(pings, 1);
}

// A listing line that is a path through another folder ("../back.gif", as an
// odd or hostile server may answer) names no file of the folder listed: the
// shared parts file it seems to name still goes up, instead of the upload
// reporting success with the log pages' picture missing on the server.
TEST_F(FtpUploadTest, ListedPathsOfOtherFoldersDoNotPassForLogPartsOnTheServer) {
    TempFolder oddRoot;
    LocalFtpServer::Options options;
    options.listAlso = {"../back.gif", "old/back.gif", "/elsewhere/back.gif", "./../back.gif"};
    LocalFtpServer odd(oddRoot.path(), options);
    ASSERT_TRUE(odd.running());
    setServer(odd.port());
    QDir().mkpath(oddRoot.path() + "www/RaravLog/RaravParts");
    oddRoot.write("www/RaravLog/back.gif", "a file of the log folder");
    IniFile::WriteIniString(iniFile(), "FTP2", "HTMLOnlyUpload", "1");
    saveSite({"index.htm"});
    writeList("uploadlog.tmp", {page(dataPath() + "RaravLog/", "200604.htm")});
    data.write("RaravLog/RaravParts/back.gif", "GIF89a-back");
    addPart("back.gif", "ALL", 0);

    ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
    EXPECT_EQ(oddRoot.read("www/RaravLog/RaravParts/back.gif"), "GIF89a-back");
    EXPECT_EQ(oddRoot.read("www/RaravLog/back.gif"), "a file of the log folder");
}

TEST_F(FtpUploadTest, AFailingLogPartKeepsThePendingList) {
    ASSERT_TRUE(server.running());
    saveSite({"index.htm"});
    const QString logFolder = dataPath() + "RaravLog/";
    writeList("uploadlog.tmp", {page(logFolder, "200604.htm")});
    data.write("RaravLog/RaravParts/a.gif", "a");
    addPart("a.gif", "2006/04/03", 1, false, true);
    addPart("missing.gif", "2006/04/04", 1, false, true);
    ScopedPrompts prompts;
    prompts->expectMessage("「www」", Prompts::vbYes)
        .expectMessage("「RaravLog」", Prompts::vbYes)
        .expectMessage("「RaravParts」", Prompts::vbYes);

    ASSERT_EQ(upload(), FtpUpload::Ending::Failed);
    EXPECT_EQ(progress.title, "エラー");
    EXPECT_TRUE(progress.body.startsWith("ファイル「missing.gif」のアップロードに失敗。\r\n"));
    EXPECT_TRUE(QFile::exists(userPath() + "uploadlog.tmp"));
    EXPECT_EQ(fileRows("Uploaded")[0][0].toInt(), 1);
    EXPECT_EQ(fileRows("Uploaded")[1][0].toInt(), 0);
}

// A shared parts file of the log pages goes up only when the server lacks
// it: one whose data connection the server cut well into the file (after it
// went on on the session's own thread) does not stay behind half sent, to
// pass for present at the next upload and be kept so for good. The failed
// run names the cut, not what came after it. The picture is too large to sit
// whole in the connection's buffers, so the cut always finds it on its way.
TEST_F(FtpUploadTest, ASharedLogPartCutOffHalfWayIsSentWholeNextTime) {
    TempFolder cutRoot;
    QDir().mkpath(cutRoot.path() + "www/RaravLog/RaravParts");
    IniFile::WriteIniString(iniFile(), "FTP2", "HTMLOnlyUpload", "1");
    saveSite({"index.htm"});
    writeList("uploadlog.tmp", {page(dataPath() + "RaravLog/", "200604.htm")});
    const QByteArray picture = "GIF89a" + QByteArray(LocalFtpServer::cutWhileSendingSize(), 'b');
    data.write("RaravLog/RaravParts/back.gif", picture);
    addPart("back.gif", "ALL", 0);
    {
        LocalFtpServer cutting(cutRoot.path(), cuttingOn("back.gif"));
        ASSERT_TRUE(cutting.running());
        setServer(cutting.port());
        ASSERT_EQ(upload(), FtpUpload::Ending::Failed) << progress.body.toStdString();
        const QString why = modWinInet::errorText(Internet::Error::ConnectionAborted, QString());
        EXPECT_EQ(statuses.last(), why);
        EXPECT_TRUE(progress.body.contains(why)) << progress.body.toStdString();
        EXPECT_TRUE(QFile::exists(userPath() + "uploadlog.tmp"));
        EXPECT_FALSE(QFile::exists(cutRoot.path() + "www/RaravLog/RaravParts/back.gif"));
    }
    LocalFtpServer whole(cutRoot.path());
    ASSERT_TRUE(whole.running());
    setServer(whole.port());
    ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
    EXPECT_EQ(cutRoot.read("www/RaravLog/RaravParts/back.gif").size(), picture.size());
}

// The same cut in a run that has no log page to send, only a part of a
// past-log month: that part stays to be sent, so the next run comes back to
// the log step and the shared file the log pages show.
TEST_F(FtpUploadTest, ASharedLogPartCutOffInARunWithoutLogPagesIsSentNextTime) {
    TempFolder cutRoot;
    QDir().mkpath(cutRoot.path() + "www/RaravLog/RaravParts");
    IniFile::WriteIniString(iniFile(), "FTP2", "HTMLOnlyUpload", "1");
    data.write("RaravLog/RaravParts/april.gif", "GIF89a-april");
    addPart("april.gif", "2006/04/03", 1, false, true);
    const QByteArray picture = "GIF89a" + QByteArray(2 << 20, 'b');
    data.write("RaravLog/RaravParts/back.gif", picture);
    addPart("back.gif", "ALL", 0);
    {
        LocalFtpServer cutting(cutRoot.path(), cuttingOn("back.gif"));
        ASSERT_TRUE(cutting.running());
        setServer(cutting.port());
        saveSite({"index.htm"});
        ASSERT_EQ(upload(), FtpUpload::Ending::Failed) << progress.body.toStdString();
        EXPECT_EQ(cutRoot.read("www/RaravLog/RaravParts/april.gif"), "GIF89a-april");
    }
    LocalFtpServer whole(cutRoot.path());
    ASSERT_TRUE(whole.running());
    setServer(whole.port());
    saveSite({"index.htm"});
    ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
    EXPECT_EQ(cutRoot.read("www/RaravLog/RaravParts/back.gif").size(), picture.size());
}

// A shared parts file that cannot be read here sends nothing, so nothing is
// taken down after it: on a case-blind server the name would reach the file
// of another letter case the server already holds.
TEST_F(FtpUploadTest, ASharedLogPartUnreadableHereTakesNothingDown) {
    TempFolder blindRoot;
    auto blind = caseBlindServer(blindRoot);
    ASSERT_TRUE(blind->running());
    blindRoot.write("www/RaravLog/RaravParts/Back.gif", "GIF89a-kept");
    IniFile::WriteIniString(iniFile(), "FTP2", "HTMLOnlyUpload", "1");
    saveSite({"index.htm"});
    writeList("uploadlog.tmp", {page(dataPath() + "RaravLog/", "200604.htm")});
    const QString part = data.write("RaravLog/RaravParts/back.gif", "GIF89a-back");
    addPart("back.gif", "ALL", 0);
    {
        UnreadableFolder unreadable(part);
        ASSERT_EQ(upload(), FtpUpload::Ending::Failed) << progress.body.toStdString();
    }
    EXPECT_EQ(statuses.last(), modWinInet::errorText(Internet::Error::FileNotFound, QString()));
    EXPECT_EQ(blindRoot.read("www/RaravLog/RaravParts/Back.gif"), "GIF89a-kept");
}

// A shared parts file of the log pages that the server holds at another
// size than the one that went up there is what an upload killed while
// sending it left there (or another program's): the next upload sends it
// whole. One of the same size stays as it is, and on a server that answers
// no SIZE what went up counts. The pages go first, in ASCII mode, where some
// servers refuse SIZE.
TEST_F(FtpUploadTest, ASharedLogPartLeftShortOnTheServerIsSentWhole) {
    const QByteArray a = "GIF89a-first", b = "GIF89a-second";
    struct Case {
        const char* what;
        bool vsftpd, refuseSize;
        QByteArray heldA, heldB, afterA, afterB;
    };
    const Case cases[] = {
        {"first short", false, false, "GIF89a", "GIF89a-SECOND", a, "GIF89a-SECOND"},
        {"second short", false, false, "GIF89a-FIRST", "GIF8", "GIF89a-FIRST", b},
        {"both short, vsftpd", true, false, "GIF", "GIF89a", a, b},
        {"no SIZE", false, true, "GIF89a", "GIF8", "GIF89a", "GIF8"},
    };
    IniFile::WriteIniString(iniFile(), "FTP2", "HTMLOnlyUpload", "1");
    saveSite({"index.htm"});
    data.write("RaravLog/RaravParts/a.gif", a);
    data.write("RaravLog/RaravParts/b.gif", b);
    data.write("RaravLog/RaravParts/c.gif", "GIF89a-third");
    for (const char* name : {"a.gif", "b.gif", "c.gif"}) addPart(name, "ALL", 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder serverRoot;
        QDir().mkpath(serverRoot.path() + "www/RaravLog/RaravParts");
        std::unique_ptr<LocalServer> running;
        if (c.vsftpd) {
            running = std::make_unique<LocalVsftpdServer>(serverRoot.path());
            IniFile::WriteIniString(iniFile(), "FTP", "ID", LocalVsftpdServer::user());
        } else {
            LocalFtpServer::Options options;
            options.refuseSize = c.refuseSize;
            running = std::make_unique<LocalFtpServer>(serverRoot.path(), options);
            IniFile::WriteIniString(iniFile(), "FTP", "ID", "quillby");
        }
        ASSERT_TRUE(running->running());
        setServer(running->port());
        writeList("uploadlog.tmp", {page(dataPath() + "RaravLog/", "200604.htm")});
        ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
        serverRoot.write("www/RaravLog/RaravParts/a.gif", c.heldA);
        serverRoot.write("www/RaravLog/RaravParts/b.gif", c.heldB);
        writeList("uploadlog.tmp", {page(dataPath() + "RaravLog/", "200604.htm")});

        ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
        EXPECT_EQ(serverRoot.read("www/RaravLog/RaravParts/a.gif"), c.afterA);
        EXPECT_EQ(serverRoot.read("www/RaravLog/RaravParts/b.gif"), c.afterB);
        EXPECT_EQ(serverRoot.read("www/RaravLog/RaravParts/c.gif"), "GIF89a-third");
        EXPECT_TRUE(serverRoot.read("www/RaravLog/200604.htm").startsWith("<p>x</p>"));
    }
}

// A shared parts file the user replaced by another of exactly the same size
// goes up again, with or without a SIZE the server tells; one unchanged is
// not sent again. A file the server holds but that this program never sent
// there (another upload tool's) goes up once, and one the server was moved
// to (another start folder) is sent there.
TEST_F(FtpUploadTest, ASharedLogPartReplacedByOneOfTheSameSizeGoesUpAgain) {
    IniFile::WriteIniString(iniFile(), "FTP2", "HTMLOnlyUpload", "1");
    saveSite({"index.htm"});
    addPart("back.gif", "ALL", 0);
    for (const bool refuseSize : {false, true}) {
        SCOPED_TRACE(refuseSize ? "no SIZE" : "SIZE");
        TempFolder serverRoot;
        serverRoot.write("www/RaravLog/RaravParts/back.gif", "GIF89a-else");
        LocalFtpServer::Options options;
        options.refuseSize = refuseSize;
        LocalFtpServer ftp(serverRoot.path(), options);
        ASSERT_TRUE(ftp.running());
        setServer(ftp.port());
        IniFile::WriteIniString(iniFile(), "FTP", "StartFolder", "www");
        const QString held = serverRoot.path() + "www/RaravLog/RaravParts/back.gif";
        const QDateTime longAgo = QDateTime::currentDateTime().addDays(-3);
        // Each the same size as what the server held before it.
        const char* const contents[] = {"GIF89a-blue", "GIF89a-pink", "GIF89a-pink"};
        for (int run = 0; run < 3; ++run) {
            SCOPED_TRACE(run);
            data.write("RaravLog/RaravParts/back.gif", contents[run]);
            QFile stamp(held);
            ASSERT_TRUE(stamp.open(QIODevice::ReadWrite));
            ASSERT_TRUE(stamp.setFileTime(longAgo, QFileDevice::FileModificationTime));
            stamp.close();
            writeList("uploadlog.tmp", {page(dataPath() + "RaravLog/", "200604.htm")});
            ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
            EXPECT_EQ(serverRoot.read("www/RaravLog/RaravParts/back.gif"), contents[run]);
            // The unchanged file is not written again.
            if (run == 2) {
                EXPECT_EQ(QFileInfo(held).lastModified(), longAgo);
            }
        }
        QDir().mkpath(serverRoot.path() + "www2/RaravLog/RaravParts");
        serverRoot.write("www2/RaravLog/RaravParts/back.gif", "GIF89a-blue");
        IniFile::WriteIniString(iniFile(), "FTP", "StartFolder", "www2");
        writeList("uploadlog.tmp", {page(dataPath() + "RaravLog/", "200604.htm")});
        ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
        EXPECT_EQ(serverRoot.read("www2/RaravLog/RaravParts/back.gif"), "GIF89a-pink");
    }
}

// Flags another program stored in forms of its own (a layout that allows
// Null, a word, the empty text, 2, Jet's True): the log maker takes a part
// as not yet logged only where its flag is 0, so every other unsent part
// goes up with the log files, and a part whose sent flag is not 0 counts as
// sent. Each pending part is sent once, in one of the two passes.
TEST_F(FtpUploadTest, EachPendingPartGoesUpInOnePassWhateverItsFlagsHold) {
    struct Case {
        const char* uploaded;
        const char* logged;
        const char* folder;  // where it lands on the server; none when not sent
    };
    const Case cases[] = {{"0", "0", "www/RaravParts/"},   {"0", "'0'", "www/RaravParts/"},
                          {"0", "1", "www/RaravLog/RaravParts/"}, {"0", "NULL", "www/RaravLog/RaravParts/"},
                          {"0", "''", "www/RaravLog/RaravParts/"}, {"0", "'yes'", "www/RaravLog/RaravParts/"},
                          {"0", "2", "www/RaravLog/RaravParts/"},  {"0", "-1", "www/RaravLog/RaravParts/"},
                          {"NULL", "0", nullptr},               {"'no'", "1", nullptr},
                          {"''", "NULL", nullptr}};
    ASSERT_TRUE(server.running());
    QDir().mkpath(remote("www/RaravParts"));
    QDir().mkpath(remote("www/RaravLog/RaravParts"));
    fileDbAllowingNullFlags();
    Database db(databasePath());
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const QString name = QStringLiteral("p%1.gif").arg(i);
        site.write("RaravParts/" + name, "GIF89a");
        // The log maker left a copy beside the log pages of each part it
        // counts as logged; one of a part not logged would go up as shared.
        const bool notLogged = qstrcmp(cases[i].logged, "0") == 0 || qstrcmp(cases[i].logged, "'0'") == 0;
        if (!notLogged) data.write("RaravLog/RaravParts/" + name, "GIF89a");
        db.exec(QStringLiteral("INSERT INTO FileDB (FileName, Day, Number, Uploaded, Logged) "
                               "VALUES ('%1', '2006/04/03', 1, %2, %3)")
                    .arg(name, QLatin1String(cases[i].uploaded), QLatin1String(cases[i].logged)));
    }
    saveSite({"index.htm"});
    ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.uploaded) + " " + c.logged);
        const QString name = QStringLiteral("p%1.gif").arg(i);
        for (const char* folder : {"www/RaravParts/", "www/RaravLog/RaravParts/"})
            EXPECT_EQ(onServer(folder + name), c.folder && qstrcmp(folder, c.folder) == 0) << folder;
    }
}
