// The upload lists as the generator writes them and the upload reads them:
// every folder and name reads back exactly, and the old program's lists stay
// readable.
#include "platform/codepage.h"
#include "platform/runtime_error.h"
#include "publish/upload_list_reader.h"
#include "site/upload_list.h"
#include "tests/support/file_changes.h"
#include "tests/support/full_disk.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(UploadListFormat, EveryFolderAndNameReadsBackExactly) {
    TempFolder t;
    const QStringList folders = {t.path() + "site", t.path() + "my,site", t.path() + "\"quoted\"",
                                 t.path() + " spaced ", t.path() + "日記,サイト", t.path() + "two\nlines"};
    const QStringList names = {"index.htm", "a,b.htm", ",lead.htm", "x\"y\".htm", "trail ", "2006,05,03.htm",
                               "lf\nname.htm", "cr\rname.htm", "crlf\r\nname.htm"};
    QStringList paths;
    for (const QString& f : folders)
        for (const QString& n : names) paths << f + "/" + n;
    const QString list = t.file("upload.tmp");
    UploadList::write(list, paths);

    const QList<Publish::UploadLine> lines = Publish::readUploadList(list);
    QStringList read;
    for (const Publish::UploadLine& l : lines) read << l.localPath();
    EXPECT_EQ(read, paths);
    // Lines the old program could read are written as it wrote them.
    // (In the list's encoding: CP932, or UTF-8 when the folder's path needs it.)
    EXPECT_TRUE(t.read("upload.tmp").startsWith(Codepage::encodeFile(t.path() + "site,index.htm\r\n")));
}

TEST(UploadListFormat, OldListsStayReadable) {
    TempFolder t;
    QDir().mkpath(t.path() + "my,site");
    t.write("my,site/index.htm", "<p>x</p>");
    struct Case {
        QString text;
        QString folder, name;
    };
    const Case cases[] = {
        {t.path() + "site,index.htm\r\n", t.path() + "site/", "index.htm"},
        // A comma in the folder: the split whose file exists.
        {t.path() + "my,site,index.htm\r\n", t.path() + "my,site/", "index.htm"},
        // A comma before the last "/" always belongs to the folder.
        {"/a,b/site,index.htm\r\n", "/a,b/site/", "index.htm"},
        // Nothing exists: the first comma after the last "/", as before.
        {"/x/p,q,r.htm\r\n", "/x/p/", "q,r.htm"},
        {"\"C:\\site\",\"index.htm\"\r\n", "C:/site/", "index.htm"},
        {"\"/site\",index.htm\n", "/site/", "index.htm"},
        {"\r\n /site , index.htm \r\n\r\n", "/site/", "index.htm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        t.writeText("old.tmp", c.text);
        const auto lines = Publish::readUploadList(t.file("old.tmp"));
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines[0].folder, c.folder);
        EXPECT_EQ(lines[0].name, c.name);
    }
}

// A list that lists nothing or breaks off inside quotes is damaged (a site
// save always lists its top page): reading it fails, never an empty success.
TEST(UploadListFormat, EmptyOrBrokenListsAreErrors) {
    TempFolder t;
    for (const char* text : {"", "\r\n\r\n", "\"/site,index.htm\r\n", "\"/site\",\"index.htm\r\n", "\"/site\"x,\"a\"\r\n"}) {
        SCOPED_TRACE(text);
        t.write("broken.tmp", text);
        EXPECT_THROW(Publish::readUploadList(t.file("broken.tmp")), RuntimeError);
    }
    EXPECT_THROW(Publish::readUploadList(t.file("missing.tmp")), RuntimeError);
    // Another program's FIFO in a list's place is refused without waiting
    // for something to write to it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(t.file("fifo.tmp")).constData(), 0600), 0);
    EXPECT_THROW(Publish::readUploadList(t.file("fifo.tmp")), RuntimeError);
    EXPECT_FALSE(Publish::isEmptyUploadList(t.file("fifo.tmp")));
}

// The pending list of past-log pages grows month by month: new lines are
// added at its end in its own encoding, each page once, and a line that the
// list's encoding cannot hold turns the whole list into UTF-8.
TEST(UploadListFormat, AppendingAddsEachPageOnceInTheListsEncoding) {
    TempFolder t;
    const QString list = t.file("uploadlog.tmp");
    // The folder is written as the list's encoding holds it: a temporary
    // folder's path may need UTF-8 from the start.
    const QString folder = t.path() + "log";
    UploadList::append(list, {t.path() + "log/1.htm", t.path() + "log/1.htm", t.path() + "log/日記.htm"});
    EXPECT_EQ(t.read("uploadlog.tmp"), Codepage::encodeFile(folder + ",1.htm\r\n" + folder + ",日記.htm\r\n"));

    // An old list whose last line has no line end keeps its bytes.
    t.write("uploadlog.tmp", Codepage::encodeFile(folder + ",0.htm"));
    UploadList::append(list, {t.path() + "log/0.htm", t.path() + "log/2.htm"});
    EXPECT_EQ(t.read("uploadlog.tmp"), Codepage::encodeFile(folder + ",0.htm\r\n" + folder + ",2.htm\r\n"));

    UploadList::append(list, {t.path() + "log/😀.htm", t.path() + "log/3.htm"});
    const QByteArray whole =
        QByteArray(Codepage::kByteOrderMark) + (folder + ",0.htm\r\n" + folder + ",2.htm\r\n" + folder + ",😀.htm\r\n" + folder + ",3.htm\r\n").toUtf8();
    EXPECT_EQ(t.read("uploadlog.tmp"), whole);
    UploadList::append(list, {t.path() + "log/日記.htm", t.path() + "log/3.htm"});
    EXPECT_EQ(t.read("uploadlog.tmp"), whole + (folder + ",日記.htm\r\n").toUtf8());

    // A disk that fills half-way through the new lines leaves the list as it
    // was, and the failure is reported.
    const QByteArray before = t.read("uploadlog.tmp");
    EXPECT_TRUE(onFullDisk([&] {
        try {
            UploadList::append(list, {t.path() + "log/4.htm"});
        } catch (const RuntimeError& e) {
            return e.description.contains("書き込めませんでした") && e.description.contains(list) &&
                   e.description.contains(QStringLiteral("ディスクに空きがありません。")) &&
                   !e.description.contains(QString::fromLocal8Bit(strerror(EFBIG)));
        }
        return false;
    }, long(before.size()) + 3));
    EXPECT_EQ(t.read("uploadlog.tmp"), before);

    // A list that is a symbolic link to a file not made yet: the first lines
    // make that file, and the link stays.
    const QString linked = t.file("linked.tmp");
    ASSERT_TRUE(QFile::link(t.file("〜¥−🍣.tmp"), linked));
    UploadList::append(linked, {t.path() + "log/5.htm"});
    EXPECT_TRUE(QFileInfo(linked).isSymLink());
    EXPECT_EQ(t.read("〜¥−🍣.tmp"), Codepage::encodeFile(folder + ",5.htm\r\n"));
}

// A list that cannot be read (another program put a FIFO, a link to a
// device or a folder in its place) is told as the upload list, in words: the
// message was its path alone. It stays as it is.
TEST(UploadListFormat, AListThatCannotBeReadIsToldInWords) {
    TempFolder t;
    const QString list = t.file("〜¥−🍣 uploadlog.tmp");
    const QByteArray name = QFile::encodeName(list);
    const std::function<bool()> putInPlace[] = {[&] { return ::mkfifo(name.constData(), 0600) == 0; },
                                                [&] { return ::symlink("/dev/zero", name.constData()) == 0; },
                                                [&] { return QDir().mkdir(list); }};
    for (const auto& put : putInPlace) {
        ASSERT_TRUE(put());
        struct stat before {};
        ASSERT_EQ(::lstat(name.constData(), &before), 0);
        try {
            UploadList::append(list, {t.path() + "log/1.htm"});
            ADD_FAILURE() << before.st_mode;
        } catch (const RuntimeError& e) {
            EXPECT_TRUE(e.description.startsWith("アップロードするファイルの一覧を読み込めませんでした。")) << e.description.toStdString();
            EXPECT_TRUE(e.description.contains(list));
        }
        struct stat after {};
        ASSERT_EQ(::lstat(name.constData(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        ASSERT_TRUE(::unlink(name.constData()) == 0 || ::rmdir(name.constData()) == 0);
    }
}

// A whole list that cannot be written says why, as a page does: a full disk
// was reported as a path not found, which sent the user looking for a folder
// that was there, and then in the system's English ("No space left on
// device", "Permission denied"). The reason is the program's words, a full
// disk and a folder this account may not write told apart. Only a missing
// folder is one; the former list stays.
TEST(UploadListFormat, AWholeListThatCannotBeWrittenSaysWhy) {
    TempFolder t;
    const QString list = t.file("〜¥−🍣 \"<&\\/upload.tmp");
    const QString listName = "〜¥−🍣 \"<&\\/upload.tmp";
    const QStringList paths{t.path() + "サイト〜¥/index.htm", t.path() + "サイト〜¥/2006_05_01.htm"};
    t.write(listName, {});
    UploadList::write(list, {t.path() + "site/index.htm"});
    const QByteArray before = t.read(listName);
    const QString disk = QStringLiteral("ディスクに空きがありません。");
    const QString refused = QStringLiteral("読み書きする権限がありません。");
    struct Case {
        const char* name;
        std::function<void()> write;
        bool fullDisk;  // else the list's folder is read-only
        QString reason;
        bool keepsFormerList;  // a hand-over list is the operation's own
    };
    const Case cases[] = {
        {"unsynced, full disk", [&] { UploadList::write(list, paths, Files::Sync::None); }, true, disk, true},
        {"synced, full disk", [&] { UploadList::write(list, paths); }, true, disk, true},
        {"hand-over, full disk", [&] { UploadList::handOver(list, paths); }, true, disk, false},
        {"added to, full disk", [&] { UploadList::append(list, paths); }, true, disk, true},
        {"unsynced, read-only folder", [&] { UploadList::write(list, paths, Files::Sync::None); }, false, refused, true},
        {"synced, read-only folder", [&] { UploadList::write(list, paths); }, false, refused, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.write(listName, before);
        QString told;
        const auto run = [&] {
            try {
                c.write();
            } catch (const RuntimeError& e) {
                EXPECT_EQ(e.number, ErrorNumber::PermissionDenied);
                told = e.description;
            }
            return true;
        };
        if (c.fullDisk) {
            onFullDisk(run, long(before.size()) + 3);
        } else {
            const ReadOnlyFolder readOnly(t.file("〜¥−🍣 \"<&\\"));
            run();
        }
        EXPECT_TRUE(told.startsWith(QStringLiteral("アップロードするファイルの一覧を書き込めませんでした。(") + list + ")"))
            << told.toStdString();
        EXPECT_TRUE(told.contains(c.reason)) << told.toStdString();
        EXPECT_FALSE(holdsSystemsWords(told)) << told.toStdString();
        if (c.keepsFormerList) {
            EXPECT_EQ(t.read(listName), before);
        }
    }
    try {
        UploadList::write(t.path() + "gone/upload.tmp", paths);
        ADD_FAILURE() << "written into a missing folder";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number, ErrorNumber::PathNotFound);
        EXPECT_TRUE(e.description.startsWith("パスが見つかりません。"));
    }
}

// A save need not wait again for a page it left as it was when the earlier
// save's list shows that save had it on the disk. Anything else sends the
// page to the disk again: no list (a save killed before its sync removed
// it first), a list of other files, a page changed since the list by
// another tool (even one that set its date back), and a page this save
// wrote. Paths run through a linked folder with 〜 ¥ − 🍣 in its names.
TEST(UploadListEarlier, OnlyPagesTheEarlierListShowsOnTheDiskGoUnsynced) {
    TempFolder t;
    ASSERT_TRUE(QDir().mkpath(t.path() + "real〜¥−"));
    ASSERT_TRUE(QFile::link(t.path() + "real〜¥−", t.path() + "site🍣"));
    const QString list = t.file("upload.tmp");
    const QString a = t.path() + "site🍣/index.htm", b = t.path() + "site🍣/index_01.htm",
                  c = t.path() + "site🍣/index_ATOM.xml";
    const QStringList paths{c, a, b};
    struct Case {
        const char* what;
        std::function<void()> after;  // done after the earlier save, before the list is taken
        QSet<QString> leftAlone;
        QStringList toSync;
    };
    const Case cases[] = {
        {"pages left alone", [] {}, {a, b}, {c}},
        {"one written by this save", [] {}, {a}, {c, b}},
        {"none left alone", [] {}, {}, paths},
        {"no list", [&] { QFile::remove(list); }, {a, b}, paths},
        {"list of other files", [&] { UploadList::write(list, {a, b}, Files::Sync::None); }, {a, b}, paths},
        {"empty list", [&] { t.write("upload.tmp", QByteArray()); }, {a, b}, paths},
        {"changed by another tool", [&] { ASSERT_TRUE(overwriteKeepingDate(b, "<p>")); }, {a, b}, {c, b}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        for (const QString& p : paths) ASSERT_TRUE(Files::writeAtomic(p, "<html>", Files::Sync::None));
        UploadList::write(list, paths, Files::Sync::None);
        ASSERT_TRUE(waitForTheClockPast(list));
        k.after();
        const UploadList::Earlier earlier = UploadList::takeEarlier(list);
        EXPECT_FALSE(QFileInfo::exists(list));
        EXPECT_EQ(UploadList::stillToSync(earlier, paths, k.leftAlone), k.toSync);
    }
}

}  // namespace
