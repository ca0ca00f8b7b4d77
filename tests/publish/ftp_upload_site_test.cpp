#include "platform/codepage.h"
#include "platform/files.h"
#include "site/upload_list.h"
#include "tests/publish/ftp_upload_fixture.h"
#include "tests/support/full_disk.h"
#include "tests/support/scripted_prompts.h"

#include <QFileInfo>
#include <algorithm>
#include <filesystem>

using Publish::FtpUpload;

TEST_F(FtpUploadTest, UploadsTheSiteThenOnlyWhatChanged) {
    ASSERT_TRUE(server.running());
    saveSite({"index.htm", "index_01.htm", "2006_05_01.htm", "日記～五月.htm"});
    sitePart("a.gif");
    sitePart("b.gif");
    sitePart("背景.png", QByteArray("\x89PNG\r\n\x1a\n\0", 9), "ALL");
    ScopedPrompts prompts;
    prompts->expectMessage("フォルダ「www」が作成されていません。", Prompts::vbYes)
        .expectMessage("フォルダ「RaravParts」が作成されていません。", Prompts::vbYes);

    ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
    EXPECT_EQ(progress.caption, "FTP by Quillby");
    EXPECT_EQ(progress.title, "Successful");
    EXPECT_EQ(progress.body, "日記のアップロードに成功しました。");
    EXPECT_TRUE(progress.ok && progress.batsu);
    for (const char* name : {"index.htm", "index_01.htm", "2006_05_01.htm"}) EXPECT_TRUE(onServer(QStringLiteral("www/") + name));
    EXPECT_TRUE(onServer("www/日記～五月.htm"));
    EXPECT_EQ(root.read("www/RaravParts/背景.png"), QByteArray("\x89PNG\r\n\x1a\n\0", 9));
    EXPECT_TRUE(progress.texts.contains("ファイル「index.htm」をアップロード中。(0/4)"));
    EXPECT_TRUE(progress.texts.contains("ファイル「日記～五月.htm」のアップロードに成功しました。(4/4)"));
    EXPECT_TRUE(progress.texts.contains("ファイル「a.gif」をアップロードします。(0/3)"));
    EXPECT_TRUE(progress.texts.contains("ファイル「背景.png」のアップロードに成功しました。(3/3)"));
    EXPECT_EQ(progress.value, 3);
    for (const QVariantList& row : fileRows()) EXPECT_EQ(row[3].toInt(), 1) << row[0].toString().toStdString();
    EXPECT_EQ(user.read("uploadold.tmp"), user.read("upload.tmp"));
    EXPECT_TRUE(statuses.contains("Connected to 127.0.0.1:" + QString::number(server.port())));
    EXPECT_TRUE(statuses.contains("Change Directory www/RaravParts is Completed!"));
    EXPECT_TRUE(statuses.contains("Change Directory www/RaravParts/ is Completed!"));
    EXPECT_EQ(statuses.last(), "Uploading Files is Success!");
    EXPECT_EQ(sounds, QStringList{"/sounds/done.wav"});
    EXPECT_EQ(pointers, (QList<bool>{true, false}));
    EXPECT_EQ(pings, 0);

    // One new entry later: the new list goes up, then the old pages it no
    // longer holds are removed.
    statuses.clear();
    saveSite({"index.htm", "2006_05_02.htm"});
    ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
    EXPECT_FALSE(onServer("www/index_01.htm"));
    EXPECT_FALSE(onServer("www/日記～五月.htm"));
    EXPECT_TRUE(onServer("www/index.htm"));
    EXPECT_TRUE(onServer("www/2006_05_02.htm"));
    EXPECT_TRUE(statuses.contains("Deleting 日記～五月.htm is Completed!"));
    EXPECT_TRUE(statuses.contains("HTMLファイル以外にアップロード対象となるファイルはありません。"));
    EXPECT_TRUE(onServer("www/RaravParts/a.gif"));
    EXPECT_EQ(user.read("uploadold.tmp"), user.read("upload.tmp"));
}

// A server that ignores letter case (as Windows servers do) holds the new
// "index.htm" where the old "Index.htm" was: deleting the old name would
// delete the page just put.
TEST_F(FtpUploadTest, ATopPageRenamedByLetterCaseStaysOnACaseBlindServer) {
    TempFolder blindRoot;
    const auto blind = caseBlindServer(blindRoot);
    ASSERT_TRUE(blind->running());
    saveSite({"Index.htm", "Index_D.htm", "Index_C.htm", "Index_RSS091.xml", "gone.htm"});
    ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();

    saveSite({"index.htm", "index_D.htm", "index_C.htm", "index_RSS091.xml"});
    ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
    const QStringList onServer = QDir(blindRoot.path() + "www").entryList(QDir::Files);
    for (const char* name : {"index.htm", "index_D.htm", "index_C.htm", "index_RSS091.xml"})
        EXPECT_TRUE(onServer.contains(QString::fromUtf8(name), Qt::CaseInsensitive)) << name;
    EXPECT_EQ(onServer.size(), 4) << onServer.join(' ').toStdString();
    EXPECT_EQ(progress.texts.filter("を削除しました。"), QStringList{"ファイル「gone.htm」を削除しました。"});
}

// An empty old list names nothing to delete; a damaged one deletes nothing,
// is reported once and is replaced by the current list.
TEST_F(FtpUploadTest, AnEmptyOrDamagedOldListDeletesNothing) {
    ASSERT_TRUE(server.running());
    QDir().mkpath(remote("www"));
    root.write("www/stale.htm", "x");
    const QString note = "前回アップロードしたファイルの一覧(uploadold.tmp)が読めないため";
    for (const char* old : {"", "\r\n\r\n", "\"broken"}) {
        SCOPED_TRACE(old);
        user.write("uploadold.tmp", old);
        saveSite({"index.htm"});
        ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
        EXPECT_TRUE(progress.body.startsWith("日記のアップロードに成功しました。"));
        EXPECT_EQ(progress.body.contains(note), QByteArray(old).startsWith("\"")) << progress.body.toStdString();
        EXPECT_TRUE(onServer("www/stale.htm"));
        EXPECT_EQ(user.read("uploadold.tmp"), user.read("upload.tmp"));
        ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded);
        EXPECT_EQ(progress.body, "日記のアップロードに成功しました。");
    }
    // Replaced, and then the run fails after the pages: the note is not lost.
    user.write("uploadold.tmp", "\"broken");
    QDir().mkpath(remote("www/RaravParts"));
    addPart("missing.gif", "2006/05/01", 1);  // registered, its file gone since
    ASSERT_EQ(upload(), FtpUpload::Ending::Failed) << progress.body.toStdString();
    EXPECT_TRUE(progress.body.contains(note)) << progress.body.toStdString();
    EXPECT_EQ(user.read("uploadold.tmp"), user.read("upload.tmp"));
}

// An old page's name that now names a folder on the server (made there by
// another client) is not the old page: the folder stays, the run succeeds,
// and the next run is not held back by it either. On a server that ignores
// letter case the folder may be listed in another case.
TEST_F(FtpUploadTest, AnOldNameNowNamingAFolderIsLeftAndDoesNotFailTheRun) {
    TempFolder blindRoot;
    const auto blind = caseBlindServer(blindRoot);
    for (const bool foldsCase : {false, true}) {
        SCOPED_TRACE(foldsCase ? "case-folding server" : "case-sensitive server");
        const TempFolder& at = foldsCase ? blindRoot : root;
        setServer(foldsCase ? blind->port() : server.port());
        QDir().mkpath(at.file("www/blog"));
        QDir().mkpath(at.file("www/Diary"));
        at.write("www/blog/keep.htm", "mine");
        at.write("www/old.htm", "old");
        writeList("uploadold.tmp", {sitePath() + ",blog", sitePath() + ",diary", sitePath() + ",old.htm"});
        saveSite({"index.htm"});
        for (int run = 0; run < 2; ++run) {
            ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << run << progress.body.toStdString();
            EXPECT_TRUE(QFile::exists(at.file("www/blog/keep.htm")));
            EXPECT_TRUE(QFileInfo(at.file("www/Diary")).isDir());
            EXPECT_FALSE(QFile::exists(at.file("www/old.htm")));
            EXPECT_TRUE(QFile::exists(at.file("www/index.htm")));
        }
    }
}

// The list of the pages on the server cannot be replaced (the disk is full):
// the run fails, and the old list is kept, so that the next upload still
// removes the pages the site no longer holds.
TEST_F(FtpUploadTest, AnOldListThatCannotBeReplacedIsKept) {
    ASSERT_TRUE(server.running());
    QDir().mkpath(remote("www/RaravParts"));
    saveSite({"index.htm", "2006_05_01.htm", "2006_05_02.htm"});
    ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
    const QByteArray firstList = user.read("uploadold.tmp");

    saveSite({"index.htm", "2006_05_02.htm"});
    EXPECT_TRUE(onFullDisk([this] { return upload() == FtpUpload::Ending::Failed; }));
    EXPECT_EQ(user.read("uploadold.tmp"), firstList);

    saveSite({"index.htm"});
    ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
    EXPECT_EQ(QDir(remote("www")).entryList(QDir::Files), QStringList{"index.htm"});
}

// A site folder and page names holding commas, listed by the generator's
// writer, reach the server whole, parts file included.
TEST_F(FtpUploadTest, ASiteFolderWithACommaIsUploaded) {
    ASSERT_TRUE(server.running());
    IniFile::WriteIniString(iniFile(), "FTP", "StartFolder", "");
    const QString folder = sitePath() + "my,site/";
    page(folder, "index.htm");
    page(folder, "2006,05,03.htm");
    site.write("my,site/RaravParts/a.gif", "GIF89a-a");
    addPart("a.gif", "2006/05/01", 1);
    UploadList::write(userPath() + "upload.tmp", {folder + "index.htm", folder + "2006,05,03.htm"});
    ScopedPrompts prompts;
    prompts->expectMessage("フォルダ「RaravParts」が作成されていません。", Prompts::vbYes);

    ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
    EXPECT_TRUE(onServer("index.htm"));
    EXPECT_TRUE(onServer("2006,05,03.htm"));
    EXPECT_EQ(root.read("RaravParts/a.gif"), "GIF89a-a");
}

// A "\\" is a character of a folder's name here, as are the characters that
// CP932 holds one way only or not at all: the site is found where it was saved.
TEST_F(FtpUploadTest, ASiteFolderWithABackslashOrCharactersCp932LacksIsUploaded) {
    ASSERT_TRUE(server.running());
    IniFile::WriteIniString(iniFile(), "FTP", "StartFolder", "");
    for (const QString& name : {QStringLiteral("my\\site"), QStringLiteral("日記¥〜−🍣")}) {
        SCOPED_TRACE(name.toStdString());
        QDir(root.path()).removeRecursively();
        QDir().mkpath(root.path());
        const QString folder = sitePath() + name + "/";
        page(folder, "index.htm", "<p>" + name + "</p>");
        site.write(name + "/RaravParts/a.gif", "GIF89a-a");
        addPart("a.gif", "2006/05/01", 1);
        UploadList::write(userPath() + "upload.tmp", {folder + "index.htm"});
        ScopedPrompts prompts;
        prompts->expectMessage("フォルダ「RaravParts」が作成されていません。", Prompts::vbYes);

        ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
        EXPECT_EQ(root.read("index.htm"), site.read(name + "/index.htm"));
        EXPECT_EQ(root.read("RaravParts/a.gif"), "GIF89a-a");
    }
}

TEST_F(VsftpdUploadTest, EveryFileArrivesByteForByte) {
    LocalVsftpdServer vsftpd(vsRoot.path());
    ASSERT_TRUE(vsftpd.running());
    setServer(vsftpd.port());
    // Pages as the site save writes them: CR LF line ends, CP932 text.
    const QByteArray body = Codepage::fromUnicode("<html>\r\n<p>日記～</p>\r\n\r\n</html>\r\n");
    QStringList lines;
    for (const char* name : {"index.htm", "2006_05_01.htm", "index_01.htm", "rss.xml"}) {
        site.write(name, body + name);
        lines << listLine(sitePath(), name);
    }
    writeList("upload.tmp", lines);
    sitePart("a.gif", QByteArray("GIF89a\r\n\n\r\0\xff", 12));
    const QString logFolder = dataPath() + "RaravLog/";
    data.write("RaravLog/200604.htm", body + "april");
    writeList("uploadlog.tmp", {listLine(logFolder, "200604.htm")});
    data.write("RaravLog/RaravParts/april.gif", QByteArray("GIF\r\n\x1a\n", 7));
    addPart("april.gif", "2006/04/03", 1, false, true);

    ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
    const auto local = filesOf(sitePath());
    EXPECT_EQ(filesOf(vsRoot.path() + "www/"), local);
    EXPECT_EQ(filesOf(vsRoot.path() + "www/RaravParts/"), filesOf(sitePath() + "RaravParts/"));
    EXPECT_EQ(filesOf(vsRoot.path() + "www/RaravLog/"), filesOf(logFolder));
    EXPECT_EQ(filesOf(vsRoot.path() + "www/RaravLog/RaravParts/"), filesOf(logFolder + "RaravParts/"));
}

// A top page renamed twice (Index.htm, then index.htm, then blog.htm), with a
// divided page dropped on the way (its entries made private). After each
// upload the server holds the pages of that save alone, with their content:
// on a server that tells letter case apart, no old "Index" page is left; on
// one that does not, the page just put is never deleted under its old name.
TEST_F(VsftpdUploadTest, ChainsOfTopPageRenamesLeaveExactlyTheLastSaveOnTheServer) {
    const QList<QStringList> rounds = {
        {"Index.htm", "Index_D.htm", "Index_C.htm", "Index_D_01.htm", "Index_RSS200.xml"},
        {"index.htm", "index_D.htm", "index_C.htm", "index_RSS200.xml"},
        {"blog.htm", "blog_D.htm", "blog_C.htm", "blog_RSS200.xml"},
    };
    for (const bool foldsCase : {false, true}) {
        SCOPED_TRACE(foldsCase ? "case-folding server" : "case-sensitive server");
        TempFolder serverRoot;
        QDir().mkpath(serverRoot.path() + "www/RaravParts");
        std::unique_ptr<LocalServer> server;
        if (foldsCase) {
            LocalFtpServer::Options options;
            options.ignoreCase = true;
            server = std::make_unique<LocalFtpServer>(serverRoot.path(), options);
            IniFile::WriteIniString(iniFile(), "FTP", "ID", "quillby");
        } else {
            server = std::make_unique<LocalVsftpdServer>(serverRoot.path());
            IniFile::WriteIniString(iniFile(), "FTP", "ID", LocalVsftpdServer::user());
        }
        ASSERT_TRUE(server->running());
        setServer(server->port());
        QFile::remove(userPath() + "uploadold.tmp");
        for (const QString& f : QDir(sitePath()).entryList(QDir::Files)) QFile::remove(sitePath() + f);
        int round = 0;
        for (const QStringList& pages : rounds) {
            ++round;
            QStringList lines;
            for (const QString& p : pages) lines << page(sitePath(), p, QStringLiteral("<p>round %1 %2</p>").arg(round).arg(p));
            writeList("upload.tmp", lines);
            ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
            const QStringList held = QDir(serverRoot.path() + "www").entryList(QDir::Files);
            EXPECT_EQ(held.size(), pages.size()) << round << ": " << held.join(' ').toStdString();
            for (const QString& p : pages) {
                const QString stored = foldsCase ? Files::nameIgnoringCase(serverRoot.path() + "www", p) : p;
                EXPECT_TRUE(held.contains(stored)) << round << ": " << p.toStdString();
                EXPECT_EQ(serverRoot.read("www/" + stored), site.read(p)) << round << ": " << p.toStdString();
            }
        }
        QStringList last = QDir(serverRoot.path() + "www").entryList(QDir::Files);
        last.sort();
        EXPECT_EQ(last, (QStringList{"blog.htm", "blog_C.htm", "blog_D.htm", "blog_RSS200.xml"}));
    }
}

// Old pages whose names hold blanks and Japanese (sent in CP932) are taken
// down like any other.
TEST_F(VsftpdUploadTest, OldPagesWithBlanksAndJapaneseNamesAreTakenDown) {
    LocalVsftpdServer vsftpd(vsRoot.path());
    ASSERT_TRUE(vsftpd.running());
    setServer(vsftpd.port());
    // The names as the server's disk holds them: CP932 bytes.
    const auto held = [this] {
        QList<QByteArray> names;
        for (const auto& e : std::filesystem::directory_iterator(QFile::encodeName(vsRoot.path() + "www").toStdString()))
            if (e.is_regular_file()) names << QByteArray::fromStdString(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    saveSite({"日記 ～ １.htm", "a  b.htm", "Index.htm"});
    ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
    EXPECT_EQ(held(), (QList<QByteArray>{"Index.htm", "a  b.htm", Codepage::fromUnicode("日記 ～ １.htm")}));
    saveSite({"index.htm"});
    ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
    EXPECT_EQ(held(), QList<QByteArray>{"index.htm"});
}
