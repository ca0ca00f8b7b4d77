#include "platform/files.h"
#include "platform/runtime_error.h"
#include "publish/log_maker.h"
#include "publish/parts_registry.h"
#include "publish/site_save.h"
#include "core/shared_state.h"
#include "tests/publish/ftp_upload_fixture.h"
#include "tests/support/hostile_names.h"
#include "tests/support/scripted_prompts.h"

using Publish::FtpUpload;

// Registering a parts file again with new content, as the user does after
// editing a picture, must put the new bytes on the server at the next upload.
TEST_F(FtpUploadTest, APartRegisteredAgainGoesUpWithTheNextUpload) {
    ASSERT_TRUE(server.running());
    QDir().mkpath(remote("www/RaravParts"));
    QDir().mkpath(sitePath() + "RaravParts");
    TempFolder pictures;
    Publish::ResistFile(pictures.write("a.gif", "GIF89a old"), "2006/05/01", 1);
    SiteSave::copyPartsFiles(Shell::state(), "2006/05");
    saveSite({"index.htm"});
    ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
    EXPECT_EQ(root.read("www/RaravParts/a.gif"), "GIF89a old");

    ScopedPrompts prompts;
    prompts->expectMessage("すでに登録済みのファイルです。\r\n上書きしますか？", Prompts::vbYes, Prompts::vbYesNo);
    Publish::ResistFile(pictures.write("edited/a.gif", "GIF89a new"), "2006/05/01", 1);
    SiteSave::copyPartsFiles(Shell::state(), "2006/05");
    saveSite({"index.htm"});
    ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
    EXPECT_EQ(root.read("www/RaravParts/a.gif"), "GIF89a new");
    EXPECT_EQ(fileRows("Uploaded"), (QList<QVariantList>{{1}}));

    // Registered again and uploaded straight away, as the pages that name the
    // picture need no new save: the site folder still holds the former copy,
    // which went up and was marked sent, so the new picture never reached the
    // server, not even after the next save.
    prompts->expectMessage("すでに登録済みのファイルです。\r\n上書きしますか？", Prompts::vbYes, Prompts::vbYesNo);
    Publish::ResistFile(pictures.write("again/a.gif", "GIF89a newest"), "2006/05/01", 1);
    ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
    EXPECT_EQ(root.read("www/RaravParts/a.gif"), "GIF89a newest");
    EXPECT_EQ(fileRows("Uploaded"), (QList<QVariantList>{{1}}));
    // A part registered since the last save has no copy in the site folder
    // yet; it goes up as well instead of ending the run.
    Publish::ResistFile(pictures.write("b.gif", "GIF89a b"), "2006/05/02", 1);
    ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
    EXPECT_EQ(root.read("www/RaravParts/b.gif"), "GIF89a b");
    EXPECT_EQ(fileRows("Uploaded"), (QList<QVariantList>{{1}, {1}}));
}

// The parts sent are recorded together at the end of the run; one registered
// again with new content while the run goes on stays pending, since what
// went up may be the old content.
TEST_F(FtpUploadTest, APartRegisteredAgainDuringTheRunStaysPending) {
    ASSERT_TRUE(server.running());
    QDir().mkpath(remote("www/RaravParts"));
    QDir().mkpath(sitePath() + "RaravParts");
    TempFolder pictures;
    Publish::ResistFile(pictures.write("a.gif", "GIF89a old"), "2006/05/01", 1);
    Publish::ResistFile(pictures.write("b.gif", "GIF89a b"), "2006/05/01", 1);
    SiteSave::copyPartsFiles(Shell::state(), "2006/05");
    saveSite({"index.htm"});

    class RegisterDuringRun : public RecordingProgress {
    public:
        QString newContent;
        bool done = false;
        void yield() override {
            if (done || !body.contains("「a.gif」のアップロードに成功しました")) return;
            done = true;
            Publish::ResistFile(newContent, "2006/05/01", 1);
            SiteSave::copyPartsFiles(Shell::state(), "2006/05");
        }
    } during;
    during.newContent = pictures.write("edited/a.gif", "GIF89a new");
    ScopedPrompts prompts;
    prompts->expectMessage("すでに登録済みのファイルです。\r\n上書きしますか？", Prompts::vbYes, Prompts::vbYesNo);
    ASSERT_EQ(FtpUpload(during, services()).FTP_Execute(), FtpUpload::Ending::Succeeded) << during.body.toStdString();
    ASSERT_TRUE(during.done);
    EXPECT_EQ(fileRows("FileName, Uploaded"), (QList<QVariantList>{{"a.gif", 0}, {"b.gif", 1}}));

    saveSite({"index.htm"});
    ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
    EXPECT_EQ(root.read("www/RaravParts/a.gif"), "GIF89a new");
    EXPECT_EQ(fileRows("Uploaded"), (QList<QVariantList>{{1}, {1}}));
}

// Two pictures whose names differ only in letter case ("IMG_1.JPG" from the
// camera, "img_1.jpg" from an editor) are one file on such a server: the
// second would go up over the first, and the first entry would show the
// second picture. The second name is refused where it is registered, in
// whichever way it is registered, and the first picture arrives as it is.
TEST_F(FtpUploadTest, PartsWhoseNamesDifferOnlyInLetterCaseDoNotMeetOnACaseBlindServer) {
    TempFolder blindRoot;
    const auto blind = caseBlindServer(blindRoot);
    ASSERT_TRUE(blind->running());
    QDir().mkpath(sitePath() + "RaravParts");
    TempFolder pictures;
    Publish::ResistFile(pictures.write("IMG_1.JPG", "camera"), "2006/05/01", 1);
    const QString edited = pictures.write("edited/img_1.jpg", "edited");
    const std::function<void()> registrations[] = {
        [&] { Publish::ResistFile(edited, "2006/05/02", 1); },
        [&] { Publish::ResistFile(edited, "2006/05/01", 1); },
        [&] { Publish::ResistFile2(edited, "Img_1.jpg", "ALL", 0); },
    };
    for (const auto& registration : registrations) {
        try {
            registration();
            ADD_FAILURE() << "accepted";
        } catch (const RuntimeError& e) {
            EXPECT_TRUE(e.description.contains("IMG_1.JPG")) << e.description.toStdString();
        }
    }
    EXPECT_EQ(fileRows("FileName"), (QList<QVariantList>{{"IMG_1.JPG"}}));
    EXPECT_EQ(QDir(dataPath() + "RaravParts").entryList(QDir::Files), QStringList{"IMG_1.JPG"});

    SiteSave::copyPartsFiles(Shell::state(), "2006/05");
    saveSite({"index.htm"});
    ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
    EXPECT_EQ(QDir(blindRoot.path() + "www/RaravParts").entryList(QDir::Files), QStringList{"IMG_1.JPG"});
    EXPECT_EQ(blindRoot.read("www/RaravParts/IMG_1.JPG"), "camera");
}

// A registered name is a bare file name; one that is a path ("../x.gif", as
// another program may write it into the database) names a file outside the
// parts folders. Nothing of it is copied, sent, moved or deleted outside its
// folder: the site save passes it over, the upload fails naming it, the log
// maker reports it and leaves its row, and removing the registration deletes
// no file.
TEST_F(FtpUploadTest, ARegisteredNameThatIsAPathReachesNoFileOutsideItsFolder) {
    ASSERT_TRUE(server.running());
    QDir().mkpath(remote("www/RaravParts"));
    data.write("outside.gif", "a file of the data folder");
    data.write("RaravLog/outside.gif", "a file of the log folder");
    addPart("../outside.gif", "2006/04/03", 1);
    QDir().mkpath(sitePath() + "RaravParts");
    site.write("outside.gif", "a file of the site folder");

    SiteSave::copyPartsFiles(Shell::state(), "2006/04");
    EXPECT_EQ(site.read("outside.gif"), "a file of the site folder");

    saveSite({"index.htm"});
    ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
    EXPECT_TRUE(progress.body.contains("../outside.gif")) << progress.body.toStdString();
    EXPECT_FALSE(onServer("www/outside.gif"));
    EXPECT_EQ(fileRows("Uploaded"), (QList<QVariantList>{{0}}));

    ScopedPrompts prompts;
    prompts->expectMessage("../outside.gif", Prompts::vbOK);
    Publish::makeLog("2006", "4", [this](const QString& path, const QString&, int, bool, bool) {
        Files::writeText(path, "<p>log</p>", true);
        const QString folder = path.left(path.lastIndexOf('/'));
        Files::writeText(userPath() + "uplogtmp.tmp", folder + "," + path.mid(folder.size() + 1) + "\r\n");
    });
    EXPECT_EQ(data.read("outside.gif"), "a file of the data folder");
    EXPECT_EQ(data.read("RaravLog/outside.gif"), "a file of the log folder");
    EXPECT_FALSE(QFile::exists(sitePath() + "RaravLog/outside.gif"));
    EXPECT_EQ(fileRows("Logged"), (QList<QVariantList>{{0}}));

    Publish::removePartRegistration({"2006/04/03", 1, "../outside.gif"});
    EXPECT_TRUE(fileRows().isEmpty());
    EXPECT_EQ(data.read("outside.gif"), "a file of the data folder");
    EXPECT_TRUE(prompts->shown.filter("削除しますか").isEmpty()) << prompts->shown.join('|').toStdString();
}

// Parts an earlier build registered under names the pages or the server
// cannot take are found before the connection: the closing text names each
// with what is wrong, they stay pending, and every other part goes up.
TEST_F(FtpUploadTest, PartsStoredUnderHostileNamesAreNamedAndTheOthersSent) {
    ASSERT_TRUE(server.running());
    QDir().mkpath(remote("www/RaravParts"));
    saveSite({"index.htm"});
    for (const HostileName& h : hostileNames()) {
        if (h.canBeAFile()) site.write("RaravParts/" + h.name, h.name.toUtf8());
        addPart(h.name, "2006/05/01", 1);
    }
    sitePart("last.gif", "GIF89a-last");

    ASSERT_EQ(upload(), FtpUpload::Ending::Succeeded) << progress.body.toStdString();
    EXPECT_EQ(root.read("www/RaravParts/last.gif"), "GIF89a-last");
    const QStringList onServerNow = QDir(remote("www/RaravParts")).entryList(QDir::Files);
    for (const HostileName& h : hostileNames()) {
        SCOPED_TRACE(h.name.toStdString());
        if (h.kept()) {
            EXPECT_EQ(root.read("www/RaravParts/" + h.name), h.name.toUtf8());
            continue;
        }
        expectRefusalNames(h, progress.body);
        EXPECT_TRUE(progress.body.contains("「" + QString(h.name).replace("\r\n", "  ") + "」"))
            << progress.body.toStdString();
    }
    EXPECT_EQ(onServerNow.size(), 3) << onServerNow.join('|').toStdString();
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"www"});
    int pending = 0;
    for (const QVariantList& row : fileRows("FileName, Uploaded")) pending += row[1].toInt() == 0;
    EXPECT_EQ(pending, int(hostileNames().size()) - 2);
    const qsizetype told = statuses.indexOf("Some files are not uploaded: their names are invalid.");
    EXPECT_TRUE(told >= 0 && told < statuses.indexOf("Starting Connection to 127.0.0.1:" + QString::number(server.port())));
}
