// The update check against an HTTP client serving from memory: what it
// offers, and the hand-over to the updater.
#include "web/update_check.h"

#include "core/update_descriptor.h"
#include "web/http_download.h"
#include "web/internet_http_source.h"

#include "core/ini_file.h"
#include "core/shared_state.h"
#include "tests/support/folder_snapshot.h"
#include "tests/support/full_disk.h"
#include "tests/support/local_servers.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_folder.h"
#include "tests/web/check_environment.h"
#include "tests/web/fake_http_source.h"
#include "tests/web/update_check_fixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <cstring>
#include <optional>

using namespace UpdateCheckFixture;

namespace {

// Each pair is checked both ways, so swapping the arguments must negate the result. Parts compare
// as numbers ("1.10.0" is above "1.7.1"), a missing part equals zero ("1.7" equals "1.7.0"),
// leading zeros count for nothing ("1.07" equals "1.7"), "" equals "0", and trailing letters still
// order ("1.2b" is above "1.2a").
TEST(UpdateCheck, ComparesVersionsNumberByNumber) {
    struct Case {
        const char *a, *b;
        int expected;
    };
    const Case cases[] = {
        {"1.10.0", "1.7.1", 1}, {"1.7", "1.7.0", 0}, {"2.0", "10.0", -1}, {"1.7.0", "1.7.0", 0},
        {"1.07", "1.7", 0},     {"1.7.5", "1.8", -1}, {"", "0", 0},       {"1.2b", "1.2a", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UpdateDescriptor::compareVersions(c.a, c.b), c.expected) << c.a << " " << c.b;
        EXPECT_EQ(UpdateDescriptor::compareVersions(c.b, c.a), -c.expected) << c.b << " " << c.a;
    }
}

TEST(UpdateCheck, ChoosesPatchReleaseOrNothing) {
    struct Case {
        const char *current, *required, *patch, *release;
        UpdateCheck::Offer::Kind kind;
        const char* version;
    };
    using O = UpdateCheck::Offer;
    const Case cases[] = {
        {"1.7.0", "1.6.0", "1.7.5", "1.8.0", O::Patch, "1.7.5"},  // the patch wins over a newer release
        {"1.7.0", "1.7.0", "1.7.5", "1.8.0", O::Release, "1.8.0"},  // equal to the required: no patch
        {"1.7.0", "1.7.0", "1.7.5", "1.7.0", O::Nothing, ""},
        {"1.7.0", "1.6.0", "1.7.0", "1.6.0", O::Nothing, ""},
        {"1.7.0", "1.6.0", "1.6.5", "1.7.1", O::Release, "1.7.1"},
        {"1.9.0", "1.6.0", "1.10.0", "1.10.0", O::Patch, "1.10.0"},
        {"1.10.0", "1.6.0", "1.9.0", "1.9.5", O::Nothing, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current + std::string(" ") + c.patch + " " + c.release);
        // Only the four versions are set; every other field of the contents keeps its default.
        UpdateDescriptor::Contents d;
        d.currentVersion = c.current;
        d.requiredVersion = c.required;
        d.patchVersion = c.patch;
        d.releaseVersion = c.release;
        const UpdateCheck::Offer offer = UpdateCheck::choose(d);
        EXPECT_EQ(offer.kind, c.kind);
        EXPECT_EQ(offer.version, c.version);
    }
}

// The whole path of a check: the descriptor is fetched, the patch offer is accepted, the archive
// is saved, and the updater is copied, started, and the main window ended.
TEST(UpdateCheck, DownloadsTheOfferAndHandsOverToTheUpdater) {
    TempFolder t;
    MainWindow top;
    writeFakeUpdater(t);
    t.write("QuillbyUpTmp", "an old copy");
    t.write("update.txt", "[Update]\r\nUpdated=1\r\n");
    FakeHttpSource http;
    // Splitting the descriptor at byte 40 checks that it is joined from several received blocks
    // before it is parsed.
    http.replies[kDescriptorAddress] = {HttpSource::Result::Complete, {descriptor().left(40), descriptor().mid(40)}};
    // 4 + 6 + 5 bytes give the 15 the final progress text reports; after the second block 4 + 6 =
    // 10 bytes have arrived.
    http.replies[kPatchAddress] = {HttpSource::Result::Complete, {"LZH-", "block-", "three"}};
    RecordedProgress progress;
    ScopedPrompts p;
    p->expectMessage("新しいバージョンが存在します(1.7.5)。\r\nダウンロードしますか？", Prompts::vbYes, Prompts::vbYesNo)
        .expectMessage("ダウンロードが完了しました。")
        .expectMessage("QuillbyUpdaterを起動しますか？\r\n(Quillbyは終了します。)", Prompts::vbYes);

    UpdateCheck::MnuUpdateCheck_Click(environment(t, http, &progress));

    // The session is opened with these connect and receive timeouts.
    EXPECT_EQ(http.connectTimeoutMs, 15000);
    EXPECT_EQ(http.receiveTimeoutMs, 30000);
    // Exactly two requests in this order: the release archive is never fetched once the patch is
    // chosen.
    EXPECT_EQ(http.requested, QStringList({kDescriptorAddress, kPatchAddress}));
    // The server's descriptor replaces the local one, with the running version added.
    const QString ini = t.file("update.txt");
    // The running version comes from the environment, not from the served descriptor, and Updated
    // drops from 1 to 0 because the old local file was replaced.
    EXPECT_EQ(IniFile::GetIniString(ini, "CurrentVersion", "version"), "1.7.0");
    EXPECT_EQ(IniFile::GetIniString(ini, "Patch", "FileName"), "patch175.lzh");
    EXPECT_EQ(IniFile::GetIniInt(ini, "Update", "Updated"), 0);
    EXPECT_EQ(t.read("patch175.lzh"), "LZH-block-three");

    const QString local = t.file("patch175.lzh");
    EXPECT_EQ(progress.title, "ダウンロード on HTTP");
    // Five texts: the start, one per received block (4, 10 and 15 bytes), then the completion
    // text.
    ASSERT_EQ(progress.texts.size(), 5);
    EXPECT_EQ(progress.texts[0], "ダウンロード中...\r\n" + local);
    EXPECT_TRUE(progress.texts[2].startsWith("ダウンロード中...\r\n" + local + "\r\n...10 bytes received(")) << progress.texts[2].toStdString();
    EXPECT_TRUE(progress.texts[4].startsWith("ダウンロード完了！\r\n" + local + "\r\n15bytes received("));
    EXPECT_TRUE(progress.texts[4].endsWith("kbps)."));
    EXPECT_TRUE(progress.finished);
    EXPECT_TRUE(top.status.contains("Openning Internet"));
    EXPECT_TRUE(top.status.contains("Downloading " + kPatchAddress + " is Succeeded!"));

    EXPECT_EQ(top.updaterMenu, true);
    // The session is closed and the busy state cleared even though the hand-over ended the window.
    EXPECT_FALSE(http.sessionOpen);
    EXPECT_FALSE(top.busy);
    EXPECT_TRUE(top.ended);
    // The updater runs under the copy's name, and the copy matches the updater, so "an old copy"
    // was overwritten.
    EXPECT_EQ(waitForStart(t), t.file("QuillbyUpTmp"));
    EXPECT_EQ(t.read("QuillbyUpTmp"), t.read("QuillbyUpdater"));
}

// Each case ends the check at a different step; the fields after the name default to a check that
// could run to the end.
TEST(UpdateCheck, FailuresAndRefusalsEndTheCheckAsTheyShould) {
    using R = HttpSource::Result;
    const QString offer = "新しいバージョンが存在します(1.7.5)。";
    const QString busyServer = "サーバーが混んでいる可能性もありますので、時間帯を変更してお試し下さい。";
    struct Case {
        const char* name;
        bool session = true;
        std::optional<QByteArray> descriptor;  // nullopt: cannot be opened
        R archive = R::Complete;
        const char* patchFileName = "patch175.lzh";
        bool updater = true;
        // Each expected message paired with the answer the script gives it, in the order they must
        // appear.
        QList<QPair<QString, int>> prompts;
        bool menu = false;
        bool archiveSaved = false;
    };
    // The updater menu ends enabled only where the offer was declined or the archive was saved; an
    // archive broken off or named with a folder leaves no patch175.lzh.
    const Case cases[] = {
        {"no session", false, descriptor(), R::Complete, "patch175.lzh", true, {{"インターネットに接続できませんでした。", 1}}},
        {"descriptor unreachable", true, std::nullopt, R::Complete, "patch175.lzh", true,
         {{"サーバーに接続できませんでした。\r\n" + busyServer, 1}, {"update.txtの取得に失敗しました。", 1}}},
        {"descriptor empty", true, QByteArray(), R::Complete, "patch175.lzh", true,
         {{"update.txtをダウンロードできませんでした。\r\n" + busyServer, 1}, {"update.txtの取得に失敗しました。", 1}}},
        {"nothing new", true, "[Release]\r\nversion=1.7.0\r\n", R::Complete, "patch175.lzh", true,
         {{"確認しましたが、新しいバージョンはありませんでした。", 1}}},
        {"download declined", true, descriptor(), R::Complete, "patch175.lzh", true, {{offer, Prompts::vbNo}}, true},
        {"archive broken off", true, descriptor(), R::Broken, "patch175.lzh", true,
         {{offer, Prompts::vbYes}, {"update.txtをダウンロードできませんでした。", 1}, {"ダウンロードに失敗しました。", 1}}},
        {"archive name with a folder", true, descriptor("../patch175.lzh"), R::Complete, "../patch175.lzh", true,
         {{offer, Prompts::vbYes}, {"ダウンロードに失敗しました。", 1}}},
        {"updater missing", true, descriptor(), R::Complete, "patch175.lzh", false,
         {{offer, Prompts::vbYes}, {"ダウンロードが完了しました。", 1}, {"Quillby Updaterが見つかりません。", 1}}, true, true},
        {"updater declined", true, descriptor(), R::Complete, "patch175.lzh", true,
         {{offer, Prompts::vbYes}, {"ダウンロードが完了しました。", 1}, {"QuillbyUpdaterを起動しますか？", Prompts::vbNo}},
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder t;
        MainWindow top;
        if (c.updater) writeFakeUpdater(t);
        FakeHttpSource http;
        http.sessionAvailable = c.session;
        // With no reply listed for the descriptor address, the fake source cannot open it.
        if (c.descriptor) http.replies[kDescriptorAddress] = {R::Complete, {*c.descriptor}};
        http.replies[kPatchAddress] = {c.archive, {"LZH-", "data"}};
        {
            ScopedPrompts p;
            for (const auto& [text, answer] : c.prompts) p->expectMessage(text, answer);
            UpdateCheck::MnuUpdateCheck_Click(environment(t, http));
        }
        // Whatever the case, no updater copy is left, the window is not ended, the session is
        // closed and the busy state is cleared.
        EXPECT_EQ(top.updaterMenu, c.menu);
        EXPECT_EQ(QFileInfo::exists(t.file("patch175.lzh")), c.archiveSaved);
        EXPECT_FALSE(QFileInfo::exists(t.file("QuillbyUpTmp")));
        EXPECT_FALSE(top.ended);
        EXPECT_FALSE(http.sessionOpen);
        EXPECT_FALSE(top.busy);
    }
}

// An archive name from the server that is one of the program's own files, or
// leaves the program folder, is refused before any download: the program,
// the updater, the database and every other file stay byte-identical.
// Every file the build laid into its program folder is among them, the
// program's own modules first of all.
TEST(UpdateCheck, ArchiveNamesOfTheProgramsOwnFilesAreRefused) {
    // Every entry of the build's program folder is tried, and the program module must be among
    // them so the list cannot silently be empty.
    QStringList names = QDir(QStringLiteral(RARAV_BUILD_BIN)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    ASSERT_TRUE(names.contains(QStringLiteral("librarav_program.so")));
    // Data files, an upper-case module name and a name that climbs out of the folder are refused
    // too.
    names << "update.txt" << "QuillbyUpTmp" << "rarav.mdb" << "LIBRARAV_SOUND.SO" << "../patch.lzh";
    for (const QString& qname : std::as_const(names)) {
        // The byte array keeps the UTF-8 alive while name points into it.
        const QByteArray utf8 = qname.toUtf8();
        const char* name = utf8.constData();
        SCOPED_TRACE(name);
        TempFolder t;
        MainWindow top;
        writeFakeUpdater(t);
        t.write("Rarav", "the program");
        t.write("QuillbyUpTmp", "the updater's copy");
        t.write("rarav.mdb", "the diary");
        // The snapshot is taken after every file is laid down, before the check runs.
        auto before = folderSnapshot(t.path());
        FakeHttpSource http;
        http.replies[kDescriptorAddress] = {HttpSource::Result::Complete, {descriptor(name)}};
        http.replies[kPatchAddress] = {HttpSource::Result::Complete, {"LZH-", "data"}};
        {
            ScopedPrompts p;
            p->expectMessage("新しいバージョンが存在します(1.7.5)。", Prompts::vbYes)
                .expectMessage(QStringLiteral("ダウンロードに失敗しました。\r\n「%1」はファイル名に使えません。").arg(QString::fromUtf8(name)));
            UpdateCheck::MnuUpdateCheck_Click(environment(t, http));
        }
        // Only the descriptor is requested: the refusal comes before the archive is fetched.
        EXPECT_EQ(http.requested, QStringList{kDescriptorAddress});
        EXPECT_EQ(top.updaterMenu, false);
        // update.txt is the descriptor just fetched, never the archive.
        EXPECT_EQ(IniFile::GetIniString(t.file("update.txt"), "Patch", "FileName"), name);
        // update.txt is dropped from the comparison because the check writes it; every other file
        // must match byte for byte.
        auto after = folderSnapshot(t.path());
        after.remove("update.txt");
        EXPECT_EQ(after, before);
    }
}

// Without an updater the message is shown and the window stays; once one is written the same click
// hands over.
TEST(UpdateCheck, UpdaterMenuRecordsTheVersionAndHandsOver) {
    TempFolder t;
    MainWindow top;
    t.write("update.txt", "[CurrentVersion]\r\nversion=1.6.0\r\n[Update]\r\nUpdated=0\r\n");
    FakeHttpSource http;
    {
        ScopedPrompts p;
        p->expectMessage("Quillby Updaterが見つかりません。");
        UpdateCheck::MnuQuillbyUpdater_Click(environment(t, http));
    }
    EXPECT_FALSE(top.ended);

    writeFakeUpdater(t);
    UpdateCheck::MnuQuillbyUpdater_Click(environment(t, http));
    // The running version replaces the 1.6.0 the file held before the hand-over.
    EXPECT_EQ(IniFile::GetIniString(t.file("update.txt"), "CurrentVersion", "version"), "1.7.0");
    EXPECT_TRUE(top.ended);
    EXPECT_EQ(waitForStart(t), t.file("QuillbyUpTmp"));
    // The updater menu never touches the network.
    EXPECT_TRUE(http.requested.isEmpty());
}

// The updater decides from update.txt's running version whether a patch fits:
// a version the disk cannot take is told, and nothing is offered or handed
// over on the server's or an earlier run's version.
TEST(UpdateCheck, ARunningVersionThatCannotBeRecordedStopsTheHandOver) {
    TempFolder t;
    MainWindow top;
    writeFakeUpdater(t);
    // The server's own running version, shorter than the one to be written.
    const QByteArray served = descriptor() + "[CurrentVersion]\r\nversion=1.6\r\n";
    // The room onFullDisk grants is the served descriptor's size, so writing the longer running
    // version "1.7.0" over "1.6" does not fit.
    FakeHttpSource http;
    http.replies[kDescriptorAddress] = {HttpSource::Result::Complete, {served}};
    // The reason in the program's words, never the system's English.
    const QString refusal = "現在のバージョンを書き込めませんでした。\r\n" + t.file("update.txt") +
                            "\r\n(ディスクに空きがありません。";
    {
        ScopedPrompts p;
        p->expectMessage(refusal, Prompts::vbOK, Prompts::vbCritical);
        // The callable returns true because only the messages and files are checked afterwards.
        onFullDisk([&] { UpdateCheck::MnuUpdateCheck_Click(environment(t, http)); return true; }, served.size());
        // Every shown message is checked, not just the refusal.
        EXPECT_FALSE(holdsSystemsWords(p->shown.join("\n"))) << p->shown.join("\n").toStdString();
    }
    // The archive is never requested and the updater menu stays disabled once the version cannot
    // be recorded.
    EXPECT_EQ(top.updaterMenu, false);
    EXPECT_EQ(http.requested, QStringList({kDescriptorAddress}));

    // The file has room for itself and the updater's copy, not for the version.
    t.write("update.txt", "[Update]\r\nUpdated=0\r\n[Note]\r\ntext=" + QByteArray(400, 'n') + "\r\n");
    {
        ScopedPrompts p;
        p->expectMessage(refusal, Prompts::vbOK, Prompts::vbCritical);
        // The updater menu meets the same refusal with room only for the file's present size.
        onFullDisk([&] { UpdateCheck::MnuQuillbyUpdater_Click(environment(t, http)); return true; },
                   t.read("update.txt").size());
    }
    EXPECT_FALSE(top.ended);
    // No "started" file means the updater never ran.
    EXPECT_FALSE(QFileInfo::exists(t.file("started")));
}

}  // namespace
