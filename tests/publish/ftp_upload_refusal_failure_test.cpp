#include "platform/internet.h"
#include "publish/diary_lock.h"
#include "publish/internet_error_text.h"
#include "tests/publish/ftp_upload_fixture.h"
#include "tests/support/ordinary_powers.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/sqlite_shell.h"


using Publish::FtpUpload;

TEST_F(FtpUploadTest, RefusalsChangeNothing) {
    struct Case {
        const char* id;
        const char* url;
        bool list;
        bool pageMissing;
        const char* text;
    };
    const Case cases[] = {
        {"", "127.0.0.1", true, false, "FTPのIDもしくはURLが設定されていません。\r\n(FTP_ID or FTP_URL is not invalid.)"},
        {"quillby", "", true, false, "FTPのIDもしくはURLが設定されていません。"},
        {"quillby", "127.0.0.1", false, false, "アップロードするファイルのリストが存在しません。\r\n(Upload.tmp is not exist.)"},
        {"quillby", "127.0.0.1", true, true, "アップロードするファイルが存在しません。\r\n(gone.htm is not exist.)"},
    };
    for (const Case& c : cases) {
        IniFile::WriteIniString(iniFile(), "FTP", "ID", c.id);
        IniFile::WriteIniString(iniFile(), "FTP", "URL", c.url);
        QFile::remove(userPath() + "upload.tmp");
        if (c.list) saveSite({"index.htm"});
        if (c.pageMissing) {
            QStringList lines{page(sitePath(), "index.htm"), sitePath() + ",gone.htm"};
            writeList("upload.tmp", lines);
        }
        pointers.clear();
        EXPECT_EQ(upload(), FtpUpload::Ending::Refused) << c.text;
        EXPECT_TRUE(progress.body.startsWith(QString::fromUtf8(c.text))) << progress.body.toStdString();
        EXPECT_EQ(progress.title, "エラー");
        EXPECT_TRUE(progress.ok && progress.batsu);
        EXPECT_FALSE(progress.body.contains("不明なエラー"));
        if (QByteArray(c.id).isEmpty() || QByteArray(c.url).isEmpty()) {
            EXPECT_EQ(pointers, QList<bool>{false});  // never the hourglass
        }
        EXPECT_FALSE(QFile::exists(userPath() + "uploadold.tmp"));
    }
    EXPECT_TRUE(QDir(root.path()).isEmpty());
}

// The site save writes its list without a sync of its own: one that a power
// cut left empty is refused as damaged, and nothing is sent or deleted.
TEST_F(FtpUploadTest, AListAPowerCutEmptiedIsRefused) {
    ASSERT_TRUE(server.running());
    saveSite({"index.htm"});
    user.write("upload.tmp", "");
    EXPECT_EQ(upload(), FtpUpload::Ending::Refused);
    EXPECT_TRUE(progress.body.contains("upload.tmp")) << progress.body.toStdString();
    EXPECT_FALSE(QFile::exists(userPath() + "uploadold.tmp"));
    EXPECT_TRUE(QDir(root.path()).isEmpty());
}

TEST_F(FtpUploadTest, ASecondUploadCannotStartDuringARun) {
    saveSite({"index.htm"});
    IniFile::WriteIniString(iniFile(), "FTP", "StartFolder", "");
    FtpUpload::Ending inner = FtpUpload::Ending::Succeeded;
    bool refused = false;
    RecordingProgress second;
    Publish::UploadServices s = services();
    s.setStatusText = [&](const QString& t) {
        if (t != "Checking...") return;
        inner = FtpUpload(second, {}).FTP_Execute();
        refused = Publish::RefuseDuringUpload();  // what Save HTML and the log maker ask
    };
    ScopedPrompts prompts;
    prompts->expectMessage("アップロード中です。終わってから実行してください。", Prompts::vbOK, Prompts::vbExclamation);
    EXPECT_TRUE(FtpUpload(progress, s).FTP_Execute() == FtpUpload::Ending::Succeeded);
    EXPECT_EQ(inner, FtpUpload::Ending::AlreadyRunning);
    EXPECT_TRUE(refused);
    EXPECT_FALSE(Publish::FtpUploadRunning());
    EXPECT_FALSE(Publish::RefuseDuringUpload());
}

TEST_F(FtpUploadTest, AStartFolderTheUserWillNotCreateEndsTheRun) {
    ASSERT_TRUE(server.running());
    saveSite({"index.htm"});
    ScopedPrompts prompts;
    prompts->expectMessage("フォルダ「www」が作成されていません。", Prompts::vbNo)
        .expectMessage("フォルダは作成しませんでした。", Prompts::vbOK);
    EXPECT_EQ(upload(), FtpUpload::Ending::Failed);
    EXPECT_EQ(progress.title, "ディレクトリの移動");
    EXPECT_EQ(progress.body, "wwwへ移動失敗\r\n不明なエラーで終了しました。");
    EXPECT_FALSE(QFile::exists(userPath() + "uploadold.tmp"));
    EXPECT_TRUE(QDir(root.path()).isEmpty());
}

// An upload folder typed with a character that the server cannot receive as
// it stands (the wave dash and minus of the input methods, an emoji) is
// refused before the connection, naming the characters, rather than failing
// on the server with a bare "invalid operation".
TEST_F(FtpUploadTest, AnUploadFolderTheServerCannotReceiveIsRefusedNamingItsCharacters) {
    ASSERT_TRUE(server.running());
    saveSite({"index.htm"});
    const struct {
        QString folder, lacking;
    } cases[] = {{"日記〜", "〜"}, {"www/a−b", "−"}, {"🍣/www", "🍣"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        IniFile::WriteIniString(iniFile(), "FTP", "StartFolder", c.folder);
        ScopedPrompts prompts;
        EXPECT_EQ(upload(), FtpUpload::Ending::Refused);
        EXPECT_EQ(progress.title, "エラー");
        EXPECT_TRUE(progress.body.contains(c.folder) && progress.body.contains("（" + c.lacking + "）"))
            << progress.body.toStdString();
        EXPECT_TRUE(progress.ok && progress.batsu);
        EXPECT_FALSE(QFile::exists(userPath() + "uploadold.tmp"));
    }
    EXPECT_TRUE(QDir(root.path()).isEmpty());
    // The wave dash that CP932 itself holds goes up as before.
    IniFile::WriteIniString(iniFile(), "FTP", "StartFolder", "日記～");
    ScopedPrompts prompts;
    prompts->expectMessage("フォルダ「日記～」が作成されていません。", Prompts::vbYes);
    ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
    EXPECT_TRUE(onServer("日記～/index.htm"));
}

// A list that cannot be read (empty after a failed write, or broken off) ends
// the run as a refusal that names it, before anything is sent.
TEST_F(FtpUploadTest, AnUnreadableListIsAFailureNotAnEmptySuccess) {
    ASSERT_TRUE(server.running());
    for (const char* text : {"", "\"" }) {
        SCOPED_TRACE(text);
        user.write("upload.tmp", text);
        EXPECT_EQ(upload(), FtpUpload::Ending::Refused);
        EXPECT_EQ(progress.title, "エラー");
        EXPECT_TRUE(progress.body.startsWith("アップロードするファイルのリストが読めません。")) << progress.body.toStdString();
        EXPECT_FALSE(progress.texts.contains("日記のアップロードに成功しました。"));
        EXPECT_TRUE(progress.ok && progress.batsu);
        EXPECT_FALSE(QFile::exists(userPath() + "uploadold.tmp"));
    }
    EXPECT_TRUE(QDir(root.path()).isEmpty());
}

// The list of the pages sent, which the next run deletes the stale ones by,
// cannot be kept (a folder stands at its name): the pages are on the server,
// and the run says why the list is not, in the program's words.
TEST_F(FtpUploadTest, AListOfTheSentPagesThatCannotBeKeptSaysWhy) {
    ASSERT_TRUE(server.running());
    QDir().mkpath(remote("www"));
    saveSite({"index.htm"});
    ASSERT_TRUE(QDir().mkpath(userPath() + "uploadold.tmp"));
    EXPECT_EQ(upload(), FtpUpload::Ending::Failed);
    EXPECT_TRUE(progress.body.contains("書き込みできません。(" + userPath() + "uploadold.tmp)\r\n(同じ名前のフォルダーがあります。)"))
        << progress.body.toStdString();
    EXPECT_FALSE(holdsSystemsWords(progress.body)) << progress.body.toStdString();
    EXPECT_TRUE(onServer("www/index.htm"));
    EXPECT_TRUE(QFileInfo(userPath() + "uploadold.tmp").isDir());
}

// Each failure names its cause with the text of the error table, ends with
// the closing line, and leaves the previous list and the rows as they were.
TEST_F(FtpUploadTest, FailuresReportTheirCauseAndLoseNothing) {
    ASSERT_TRUE(server.running());
    saveSite({"index.htm", "drop.htm"});
    sitePart("a.gif");
    writeList("uploadold.tmp", {sitePath() + ",old.htm"});
    const QByteArray oldList = user.read("uploadold.tmp");

    TempFolder dropRoot;
    LocalFtpServer::Options dropping;
    dropping.dropOn = "drop.htm";
    LocalFtpServer droppingServer(dropRoot.path(), dropping);
    ASSERT_TRUE(droppingServer.running());
    QDir().mkpath(dropRoot.path() + "www");

    TempFolder closedRoot;
    LocalFtpServer closed(closedRoot.path());
    const int closedPort = closed.port();
    closed.stop();

    struct Case {
        const char* what;
        QString url;
        QString password;
        int code;
        const char* title;
    };
    const QString local = QStringLiteral("127.0.0.1:%1");
    const Case cases[] = {
        {"wrong password", local.arg(server.port()), "wrong", Internet::Error::IncorrectPassword, "エラー"},
        {"unknown host", "no-such-host.invalid", "secret", Internet::Error::NameNotResolved, "エラー"},
        {"refused", local.arg(closedPort), "secret", Internet::Error::CannotConnect, "エラー"},
        {"dropped", local.arg(droppingServer.port()), "secret", -1, "HTMLアップロードエラー"},
    };
    for (const Case& c : cases) {
        IniFile::WriteIniString(iniFile(), "FTP", "URL", c.url);
        IniFile::WriteIniString(iniFile(), "FTP", "Pass", scrambled(c.password));
        EXPECT_EQ(upload(), FtpUpload::Ending::Failed) << c.what;
        EXPECT_EQ(progress.title, QString::fromUtf8(c.title)) << c.what;
        // The reason is shown: the closing line does not call it unknown.
        EXPECT_TRUE(progress.body.endsWith("\r\nアップロードを中断しました。")) << c.what;
        EXPECT_FALSE(progress.body.contains("不明なエラー")) << c.what;
        if (c.code > 0) {
            EXPECT_TRUE(progress.body.contains(modWinInet::errorText(c.code, QString()))) << progress.body.toStdString();
            EXPECT_EQ(statuses.last(), "Can't connect to " + c.url);
        } else {
            // The server hung up during the second page: its table text is
            // in the status line and the window.
            const QString why = statuses.last();
            EXPECT_TRUE(why == modWinInet::errorText(Internet::Error::FtpDropped, QString()) ||
                        why == modWinInet::errorText(Internet::Error::ConnectionAborted, QString()) ||
                        why == modWinInet::errorText(Internet::Error::ConnectionReset, QString()))
                << why.toStdString();
            EXPECT_TRUE(progress.body.startsWith("その他のエラー(FileUpload)。\r\n(" + why + ")"));
            EXPECT_TRUE(QFile::exists(dropRoot.path() + "www/index.htm"));
        }
        EXPECT_TRUE(progress.ok && progress.batsu) << c.what;
        EXPECT_EQ(user.read("uploadold.tmp"), oldList) << c.what;
        EXPECT_EQ(fileRows("Uploaded").first().first().toInt(), 0) << c.what;
        EXPECT_TRUE(sounds.isEmpty());
    }
}

// A page the server refuses ends the run with the previous site whole on the
// server, the previous list kept and no parts file marked that did not go.
TEST_F(VsftpdUploadTest, ARefusedPageLeavesThePreviousSiteStanding) {
    {
        LocalVsftpdServer vsftpd(vsRoot.path());
        ASSERT_TRUE(vsftpd.running());
        setServer(vsftpd.port());
        saveSite({"index.htm", "2006_05_01.htm", "index_01.htm"});
        ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
    }
    const auto before = filesOf(vsRoot.path() + "www/");
    const QByteArray oldList = user.read("uploadold.tmp");

    struct Case {
        const char* what;
        const char* refused;
        bool logPage;
        const char* title;
    };
    const Case cases[] = {
        {"a page", "2006_05_02.htm", false, "HTMLアップロードエラー"},
        {"a past-log page", "200604.htm", true, "ログ：ファイルのアップロード"},
    };
    for (const Case& c : cases) {
        LocalVsftpdServer::Options options;
        options.refuse = c.refused;
        LocalVsftpdServer vsftpd(vsRoot.path(), options);
        ASSERT_TRUE(vsftpd.running());
        setServer(vsftpd.port());
        saveSite({"index.htm", "2006_05_02.htm", "2006_05_03.htm"});
        sitePart("new.gif");
        if (c.logPage) {
            writeList("uploadold.tmp", {listLine(sitePath(), "index.htm"), listLine(sitePath(), "2006_05_02.htm"),
                                        listLine(sitePath(), "2006_05_03.htm")});
            saveSite({"index.htm", "2006_05_03.htm"});
            writeList("uploadlog.tmp", {page(dataPath() + "RaravLog/", "200604.htm")});
        }
        EXPECT_EQ(upload(), FtpUpload::Ending::Failed) << c.what;
        EXPECT_EQ(progress.title, QString::fromUtf8(c.title)) << c.what;
        // The server's refusal where the text lacked it, and the closing line.
        EXPECT_TRUE(progress.body.endsWith("\r\nアップロードを中断しました。")) << progress.body.toStdString();
        EXPECT_TRUE(progress.body.contains("550 ")) << progress.body.toStdString();
        if (c.logPage) {
            EXPECT_TRUE(QFile::exists(userPath() + "uploadlog.tmp"));
            EXPECT_TRUE(progress.body.endsWith(")\r\nアップロードを中断しました。")) << progress.body.toStdString();
        } else {
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                EXPECT_TRUE(QFile::exists(vsRoot.file("www/" + it.key()))) << it.key().toStdString();
            EXPECT_EQ(user.read("uploadold.tmp"), oldList);
            for (const QVariantList& row : fileRows("Uploaded")) EXPECT_EQ(row[0].toInt(), 0);
        }
        EXPECT_FALSE(QFile::exists(vsRoot.file("www/" + QString::fromUtf8(c.refused))));
    }
}

// A refused log-on shows what the server said, unless the password was wrong.
TEST_F(VsftpdUploadTest, RefusedLogOnsSayWhy) {
    LocalVsftpdServer vsftpd(vsRoot.path());
    ASSERT_TRUE(vsftpd.running());
    ASSERT_TRUE(server.running());
    saveSite({"index.htm"});
    struct Case {
        int port;
        const char* id;
        const char* password;
        const char* reason;
    };
    const Case cases[] = {
        {server.port(), "quillby", "wrong", "(パスワードが違います。)"},
        {vsftpd.port(), "quillby", "secret", "(530 This FTP server is anonymous only.)"},
    };
    for (const Case& c : cases) {
        setServer(c.port);
        IniFile::WriteIniString(iniFile(), "FTP", "ID", c.id);
        IniFile::WriteIniString(iniFile(), "FTP", "Pass", scrambled(c.password));
        EXPECT_EQ(upload(), FtpUpload::Ending::Failed);
        EXPECT_EQ(progress.body, QStringLiteral("FTPサーバーへの接続失敗。\r\n(FTP Connect Error.)\r\n") +
                                     QString::fromUtf8(c.reason) + QStringLiteral("\r\nアップロードを中断しました。"));
    }
}

// Another program (the sqlite3 shell) holding the diary for longer than a
// statement's usual wait while the files go up: the run waits for it and
// ends in success with its parts marked. Held past the run's wait, every file
// is on the server all the same: the run succeeds and says that the parts
// were not recorded and go up again next time.
TEST_F(FtpUploadTest, ADiaryHeldByAnotherProgramDoesNotFailTheUpload) {
    ASSERT_TRUE(server.running());
    QDir().mkpath(remote("www/RaravParts"));
    saveSite({"index.htm"});
    sitePart("a.gif");
    {
        SqliteShellLock held(databasePath(), 6000);
        ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
    }
    EXPECT_EQ(progress.body, "日記のアップロードに成功しました。");
    EXPECT_EQ(sounds.size(), 1);
    EXPECT_EQ(fileRows("Uploaded"), QList<QVariantList>{{1}});

    sitePart("b.gif");
    {
        Publish::DiaryLockBound shortWait(300);
        SqliteShellLock held(databasePath(), 2000);
        ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
    }
    EXPECT_TRUE(progress.body.contains("次回のアップロードでもう一度送ります。")) << progress.body.toStdString();
    EXPECT_FALSE(progress.body.contains("不明なエラー"));
    EXPECT_TRUE(onServer("www/RaravParts/b.gif"));
    EXPECT_EQ(fileRows("FileName, Uploaded"), (QList<QVariantList>{{"a.gif", 1}, {"b.gif", 0}}));
}

// A diary the user may read but not write (a file kept read-only, a disk
// shared so): every file goes up all the same, so the run succeeds and says
// that the parts were not recorded and go up again next time.
TEST_F(FtpUploadTest, ADiaryThatCannotBeWrittenDoesNotFailTheUpload) {
    ASSERT_TRUE(server.running());
    QDir().mkpath(remote("www/RaravParts"));
    saveSite({"index.htm"});
    sitePart("a.gif");
    ASSERT_TRUE(replaceWithReadOnlyCopy(databasePath()));
    {
        OrdinaryPowers user;
        ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
    }
    EXPECT_TRUE(progress.body.contains("書き込めないため")) << progress.body.toStdString();
    EXPECT_TRUE(progress.body.contains("次回のアップロードでもう一度送ります。")) << progress.body.toStdString();
    EXPECT_TRUE(onServer("www/RaravParts/a.gif"));
    EXPECT_EQ(fileRows("Uploaded"), QList<QVariantList>{{0}});
}

// A server that takes a page and then cannot store it (a full disk) says so
// in its reply; the run shows that reply, not a dropped session, and keeps
// the previous site's list.
TEST_F(FtpUploadTest, AServerThatCannotStoreAPageIsShownInItsOwnWords) {
    TempFolder fullRoot;
    QDir().mkpath(fullRoot.path() + "www");
    LocalFtpServer::Options options;
    options.failWriteOn = "full.htm";
    LocalFtpServer full(fullRoot.path(), options);
    ASSERT_TRUE(full.running());
    setServer(full.port());
    saveSite({"index.htm", "full.htm"});
    writeList("uploadold.tmp", {sitePath() + ",old.htm"});
    const QByteArray oldList = user.read("uploadold.tmp");
    EXPECT_EQ(upload(), FtpUpload::Ending::Failed);
    EXPECT_EQ(progress.title, "HTMLアップロードエラー");
    EXPECT_TRUE(progress.body.startsWith("その他のエラー(FileUpload)。\r\n(451 Failure writing to local file.)"))
        << progress.body.toStdString();
    EXPECT_FALSE(progress.body.contains(modWinInet::errorText(Internet::Error::FtpDropped, QString())));
    EXPECT_FALSE(progress.body.contains("不明なエラー"));
    EXPECT_EQ(statuses.last(), "451 Failure writing to local file.");
    EXPECT_EQ(user.read("uploadold.tmp"), oldList);
}

// A server that reads the whole of a file and only then refuses it (the
// transfer aborted, the disk full) keeps a part of it. The run fails in the
// server's words and keeps both lists; a shared log part is taken down, as
// the part left would pass for the file on a server that tells no sizes;
// the next run sends the file whole, and nothing else is lost. A page and a
// shared log part go up by different steps.
TEST_F(FtpUploadTest, AFileRefusedAfterItWasSentWholeGoesUpWholeNextTime) {
    struct Case {
        const char* refused;
        const char* reply;
        bool logPart;
    };
    const Case cases[] = {
        {"index.htm", "426 Connection closed; transfer aborted.", false},
        {"index.htm:552", "552 Exceeded storage allocation.", false},
        {"back.gif", "426 Connection closed; transfer aborted.", true},
        {"back.gif:452", "452 Insufficient storage space in system.", true},
    };
    IniFile::WriteIniString(iniFile(), "FTP2", "HTMLOnlyUpload", "1");
    const QString body = "<p>" + QString(100000, 'y') + "</p>";
    const QByteArray picture = "GIF89a" + QByteArray(100000, 'b');
    data.write("RaravLog/RaravParts/back.gif", picture);
    data.write("RaravLog/RaravParts/kept.gif", "GIF89a-kept");
    addPart("back.gif", "ALL", 0);
    addPart("kept.gif", "ALL", 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        TempFolder serverRoot;
        serverRoot.write("www/RaravLog/RaravParts/kept.gif", "GIF89a-kept");
        writeList("upload.tmp", {page(sitePath(), "diary.htm"), page(sitePath(), "index.htm", body)});
        writeList("uploadlog.tmp", {page(dataPath() + "RaravLog/", "200604.htm")});
        {
            LocalFtpServer::Options options;
            options.refuseAfter << c.refused;
            LocalFtpServer refusing(serverRoot.path(), options);
            ASSERT_TRUE(refusing.running());
            setServer(refusing.port());
            ASSERT_EQ(upload(), FtpUpload::Ending::Failed) << progress.body.toStdString();
            EXPECT_TRUE(progress.body.contains(c.reply)) << progress.body.toStdString();
            EXPECT_FALSE(progress.body.contains("不明なエラー"));
            EXPECT_EQ(statuses.last(), c.reply);
            EXPECT_TRUE(QFile::exists(userPath() + "upload.tmp"));
            EXPECT_TRUE(QFile::exists(userPath() + "uploadlog.tmp"));
            if (c.logPart) {
                EXPECT_FALSE(QFile::exists(serverRoot.path() + "www/RaravLog/RaravParts/back.gif"));
            }
            EXPECT_EQ(serverRoot.read("www/diary.htm"), "<p>x</p>");
            EXPECT_EQ(serverRoot.read("www/RaravLog/RaravParts/kept.gif"), "GIF89a-kept");
        }
        LocalFtpServer whole(serverRoot.path());
        ASSERT_TRUE(whole.running());
        setServer(whole.port());
        ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
        EXPECT_EQ(serverRoot.read("www/index.htm"), body.toLatin1());
        EXPECT_EQ(serverRoot.read("www/RaravLog/RaravParts/back.gif"), picture);
        EXPECT_EQ(serverRoot.read("www/RaravLog/RaravParts/kept.gif"), "GIF89a-kept");
        EXPECT_TRUE(serverRoot.read("www/RaravLog/200604.htm").startsWith("<p>x</p>"));
        EXPECT_FALSE(QFile::exists(userPath() + "uploadlog.tmp"));
    }
}
