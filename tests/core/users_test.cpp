#include "core/pub_encrypt.h"
#include "core/user_list.h"
#include "platform/profile.h"
#include "platform/database.h"
#include "tests/support/sqlite_shell.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <sys/mount.h>

namespace {

TEST(PubEncrypt, ScramblesLikeTheStoredFiles) {
    struct Case {
        const char* clear;
        const char* scrambled;
    };
    const Case cases[] = {
        {"", ""},
        {"abc", "dcb"},
        {"あい", "ぅぃ"},      // double-byte codes 0x82A0, 0x82A2 shifted by one
        {"Pass 1", "2!ttbQ"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PubEncrypt::EncryptString(QString::fromUtf8(c.clear)), QString::fromUtf8(c.scrambled)) << c.clear;
        EXPECT_EQ(PubEncrypt::DecryptString(QString::fromUtf8(c.scrambled)), QString::fromUtf8(c.clear)) << c.clear;
    }
}

// Each password scrambled, stored in a settings file, read back and
// unscrambled: it is accepted exactly when it comes back as it was typed.
TEST(PubEncrypt, AcceptsExactlyThePasswordsThatReadBackWhole) {
    struct Case {
        QString password;
        bool readsBack;
    };
    const Case cases[] = {
        {QStringLiteral("secret"), true},
        {QStringLiteral("日記作成"), true},
        {QStringLiteral("ｶﾀｶﾅ"), true},
        {QStringLiteral("パスワード123"), true},
        {QStringLiteral("!@#$ _"), true},
        // "~" scrambles to a delete, which the file keeps as it is.
        {QStringLiteral("a~"), true},
        {QStringLiteral("~"), true},
        {QStringLiteral("~pa~ss~"), true},
        {QStringLiteral(" ~ "), true},
        // Backspace scrambles to a tab, unit separator to a blank.
        {QStringLiteral("\bab\b"), true},
        {QStringLiteral("\x1F" "ab" "\x1F"), true},
        // CP932 gives these back as other characters (～, ＼ or \, －).
        {QStringLiteral("a〜"), false},
        {QStringLiteral("¥100"), false},
        {QStringLiteral("1−2"), false},
        // A line break scrambles to a character a file keeps, but no log-in
        // box takes one.
        {QStringLiteral("pa\r\nss"), false},
        {QStringLiteral("pa\nss"), false},
        {QStringLiteral("\r"), false},
        // Tab and form feed scramble to line breaks; NUL has no shift back.
        {QStringLiteral("ab\tcd"), false},
        {QStringLiteral("\t"), false},
        {QStringLiteral("ab\fcd"), false},
        {QString(QChar(0)) + QStringLiteral("a"), false},
        // The last half-width katakana shifts onto a lone lead byte.
        {QStringLiteral("ﾟ"), false},
    };
    TempFolder t;
    const QString list = t.file(QStringLiteral("quillbyuser.ini"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password.toStdString());
        EXPECT_EQ(PubEncrypt::CanEncrypt(c.password), c.readsBack);
        const bool stored = UserList::setPassword(list, QStringLiteral("taro"), c.password);
        const QString readBack = PubEncrypt::DecryptString(
            Profile::readString(list, QStringLiteral("taro"), QStringLiteral("Pass")));
        EXPECT_EQ(stored && readBack == c.password, c.readsBack) << readBack.toStdString();
    }
    // A character without a CP932 code reads back only because it is stored
    // unscrambled, in clear text in the file.
    for (const QString& clear : {QStringLiteral("😀"), QStringLiteral("é")}) {
        EXPECT_FALSE(PubEncrypt::CanEncrypt(QStringLiteral("pw") + clear));
        EXPECT_TRUE(PubEncrypt::EncryptString(QStringLiteral("pw") + clear).startsWith(clear));
    }
}

// Every character accepted, in one password stored in a settings file with
// blanks at both ends: it reads back whole, and the file keeps one line for it.
TEST(PubEncrypt, EveryAcceptedPasswordReadsBackWhole) {
    QString everything = QStringLiteral(" ");
    for (uint c = 1; c <= 0xFFFF; ++c) {
        if (QChar::isSurrogate(c)) continue;
        const QString ch = QChar(char16_t(c));
        if (PubEncrypt::CanEncrypt(ch)) everything += ch;
    }
    everything += QLatin1Char(' ');
    ASSERT_GT(everything.size(), 7000);
    ASSERT_TRUE(PubEncrypt::CanEncrypt(everything));
    TempFolder t;
    const QString list = t.file(QStringLiteral("quillbyuser.ini"));
    UserList::addId(list, QStringLiteral("taro"));
    UserList::setPassword(list, QStringLiteral("taro"), everything);
    UserList::addId(list, QStringLiteral("jiro"));
    EXPECT_TRUE(UserList::checkLogin(list, QStringLiteral("taro"), everything));
    EXPECT_TRUE(UserList::userExists(list, QStringLiteral("jiro")));
}

TEST(UserList, LoginIsExactAboutNamesAndPasswords) {
    TempFolder t;
    const QString list = t.writeText(QStringLiteral("quillbyuser.ini"),
                                     QStringLiteral("[taro]\nID=taro\nPass=dcb\n"
                                                    "[Hanako]\nID=hanako\nPass=dcb\n"
                                                    "[empty]\nID=empty\nPass=\n"
                                                    "[Previous]\nID=Previous\n"));
    struct Case {
        const char* user;
        const char* password;
        bool accepted;
    };
    const Case cases[] = {
        {"taro", "abc", true},   {"taro", "ABC", false}, {"TARO", "abc", false}, {"Hanako", "abc", false},
        {"hanako", "abc", false}, {"empty", "", true},   {"empty", "x", false},  {"nobody", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UserList::checkLogin(list, QString::fromUtf8(c.user), QString::fromUtf8(c.password)), c.accepted)
            << c.user << "/" << c.password;
    EXPECT_EQ(UserList::users(list), QStringList({QStringLiteral("taro"), QStringLiteral("empty")}));
}

TEST(UserList, DeletingKeepsTheFolderKey) {
    TempFolder t;
    const QString list = t.file(QStringLiteral("quillbyuser.ini"));
    UserList::addId(list, QStringLiteral("taro"));
    UserList::setPassword(list, QStringLiteral("taro"), QStringLiteral("abc"));
    UserList::setUserFolder(list, QStringLiteral("taro"), QStringLiteral("/data/taro"));
    EXPECT_EQ(UserList::userFolder(t.path(), QStringLiteral("taro")), QStringLiteral("/data/taro/"));
    UserList::removeUser(list, QStringLiteral("taro"));
    EXPECT_FALSE(UserList::userExists(list, QStringLiteral("taro")));
    EXPECT_TRUE(UserList::users(list).isEmpty());
    EXPECT_EQ(UserList::userFolder(t.path(), QStringLiteral("taro")), QStringLiteral("/data/taro/"));
    EXPECT_EQ(UserList::userFolder(t.path(), QStringLiteral("jiro")), t.path() + QStringLiteral("jiro/"));
}

// A folder given relative (a list edited by hand) is the program folder's, so
// that a new user cannot be given a folder another user already has.
TEST(UserList, AFolderGivenRelativeIsTheProgramFolders) {
    TempFolder t;
    t.writeText(QStringLiteral("quillbyuser.ini"), QStringLiteral("[jiro]\nID=jiro\nPath=taro\n[saburo]\nID=saburo\nPath=\n"));
    EXPECT_EQ(UserList::userFolder(t.path(), QStringLiteral("jiro")), t.path() + QStringLiteral("taro/"));
    EXPECT_EQ(UserList::userFolder(t.path(), QStringLiteral("saburo")), t.path() + QStringLiteral("saburo/"));
    EXPECT_NE(UserList::newUserRefusal(t.path(), QString(), QStringLiteral("taro")), QString());
}

TEST(UserList, MovingSingleUserDataBacksUpAndPointsTheUserAtItsFolder) {
    TempFolder t;
    t.writeText(QStringLiteral("UserData/rarav.ini"), QStringLiteral("[ALL]\nDataPath=/old/\nMenuLanguage=English\n"));
    t.write(QStringLiteral("rarav.mdb"), "single db");  // no UserData copy: the program folder's one
    const QByteArray taroIni = "[ALL]\r\nDataPath=/taro-old/\r\n[FTP]\r\nAddress=ftp.taro.example\r\nUser=taro\r\nPass=vnbu\r\n";
    t.write(QStringLiteral("taro/rarav.ini"), taroIni);
    t.write(QStringLiteral("taro/rarav.mdb"), "taro db");
    const QString d = t.path() + QStringLiteral("taro/");
    ASSERT_TRUE(UserList::moveSingleUserData(t.path(), d));
    EXPECT_EQ(t.read(QStringLiteral("taro/rarav.mdb")), QByteArray("single db"));
    EXPECT_EQ(t.read(QStringLiteral("taro/rarav_BackUp.ini")), taroIni);
    EXPECT_EQ(t.read(QStringLiteral("taro/rarav_BackUp.mdb")), QByteArray("taro db"));
    EXPECT_TRUE(t.read(QStringLiteral("taro/rarav_BackUp.ini")).contains("/taro-old/"));
    const QByteArray ini = t.read(QStringLiteral("taro/rarav.ini"));
    EXPECT_TRUE(ini.contains("MenuLanguage=English"));
    EXPECT_TRUE(ini.contains(("DataPath=" + d).toUtf8()));
    EXPECT_TRUE(ini.contains(("IniFileName=" + d + "Customize/Customize.ini").toUtf8()));
    EXPECT_TRUE(ini.contains(("IniFileName=" + d + "Blog.ini").toUtf8()));
    EXPECT_FALSE(ini.contains("[RSS]"));

    // Made again, the move keeps the user's own diary and settings (the
    // server, login and password of the user's site) in the backups, and
    // leaves the moved ones as the first move made them.
    ASSERT_TRUE(UserList::moveSingleUserData(t.path(), d));
    EXPECT_EQ(t.read(QStringLiteral("taro/rarav.mdb")), QByteArray("single db"));
    EXPECT_EQ(t.read(QStringLiteral("taro/rarav_BackUp.mdb")), QByteArray("taro db"));
    EXPECT_EQ(t.read(QStringLiteral("taro/rarav_BackUp.ini")), taroIni);
    EXPECT_EQ(t.read(QStringLiteral("taro/rarav.ini")), ini);

    // Settings and a diary the user changed since the move (a run of the
    // program writes its window's place at every close) are the user's own
    // again: the next move backs them up beside the first backups, which
    // still hold what the user had before the first move.
    Profile::writeString(d + QStringLiteral("rarav.ini"), QStringLiteral("FTP"), QStringLiteral("Address"),
                         QStringLiteral("ftp.new.example"));
    t.write(QStringLiteral("taro/rarav.mdb"), "taro db with new entries");
    ASSERT_TRUE(UserList::moveSingleUserData(t.path(), d));
    EXPECT_EQ(t.read(QStringLiteral("taro/rarav_BackUp.ini")), taroIni);
    EXPECT_EQ(t.read(QStringLiteral("taro/rarav_BackUp.mdb")), QByteArray("taro db"));
    EXPECT_TRUE(t.read(QStringLiteral("taro/rarav_BackUp_2.ini")).contains("ftp.new.example"));
    EXPECT_EQ(t.read(QStringLiteral("taro/rarav_BackUp_2.mdb")), QByteArray("taro db with new entries"));
    EXPECT_EQ(t.read(QStringLiteral("taro/rarav.ini")), ini);
    EXPECT_EQ(t.read(QStringLiteral("taro/rarav.mdb")), QByteArray("single db"));

    // Moved once more with nothing changed, no backup is added or replaced.
    ASSERT_TRUE(UserList::moveSingleUserData(t.path(), d));
    EXPECT_FALSE(QFile::exists(d + QStringLiteral("rarav_BackUp_3.ini")));
    EXPECT_FALSE(QFile::exists(d + QStringLiteral("rarav_BackUp_3.mdb")));
}

// A user's files kept elsewhere through symbolic links stay linked: the moved
// data lands where the links point, after the backups.
TEST(UserList, MovingIntoLinkedFilesReplacesWhatTheyPointTo) {
    TempFolder t;
    t.writeText(QStringLiteral("UserData/rarav.ini"), QStringLiteral("[ALL]\nMenuLanguage=English\n"));
    t.write(QStringLiteral("UserData/rarav.mdb"), "single db");
    t.writeText(QStringLiteral("〜¥−🍣/rarav.ini"), QStringLiteral("[ALL]\nDataPath=/taro-old/\n"));
    t.write(QStringLiteral("〜¥−🍣/rarav.mdb"), "taro db");
    const QString d = t.path() + QStringLiteral("taro/");
    QDir().mkpath(d);
    for (const QString& name : {QStringLiteral("rarav.ini"), QStringLiteral("rarav.mdb")})
        ASSERT_TRUE(QFile::link(t.file(QStringLiteral("〜¥−🍣/") + name), d + name));
    ASSERT_TRUE(UserList::moveSingleUserData(t.path(), d));
    for (const QString& name : {QStringLiteral("rarav.ini"), QStringLiteral("rarav.mdb")})
        EXPECT_TRUE(QFileInfo(d + name).isSymLink()) << name.toStdString();
    EXPECT_EQ(t.read(QStringLiteral("〜¥−🍣/rarav.mdb")), QByteArray("single db"));
    EXPECT_EQ(t.read(QStringLiteral("taro/rarav_BackUp.mdb")), QByteArray("taro db"));
    EXPECT_TRUE(t.read(QStringLiteral("taro/rarav_BackUp.ini")).contains("/taro-old/"));
    const QByteArray ini = t.read(QStringLiteral("〜¥−🍣/rarav.ini"));
    EXPECT_TRUE(ini.contains("MenuLanguage=English"));
    EXPECT_TRUE(ini.contains(("DataPath=" + d).toUtf8()));
}

// Another client (here the sqlite3 shell, while a connection of the program
// keeps the log from being folded at its close) has turned both diaries to a
// write-ahead log and left rows there: the moved diary carries them, its
// backup carries the user's, and the user's log is not played into the
// moved one.
TEST(UserList, MovingCarriesWhatAnotherClientLeftInAWriteAheadLog) {
    TempFolder t;
    const QString d = t.path() + QStringLiteral("taro/");
    const auto sqlite3 = sqliteShell;
    const struct {
        QString file, first, late;
    } diaries[] = {{t.path() + QStringLiteral("UserData/rarav.mdb"), QStringLiteral("single"), QStringLiteral("〜¥−🍣")},
                   {d + QStringLiteral("rarav.mdb"), QStringLiteral("taro"), QStringLiteral("taro-late")}};
    for (const auto& diary : diaries) {
        QDir().mkpath(QFileInfo(diary.file).path());
        sqlite3(diary.file, "PRAGMA journal_mode=WAL; CREATE TABLE T (x); INSERT INTO T VALUES ('" + diary.first + "');");
        EXPECT_EQ(Database(diary.file).scalar("SELECT count(*) FROM T").toInt(), 1);
        sqlite3(diary.file, "INSERT INTO T VALUES ('" + diary.late + "');");
        ASSERT_GT(QFileInfo(diary.file + "-wal").size(), 0);
    }
    ASSERT_TRUE(UserList::moveSingleUserData(t.path(), d));
    EXPECT_EQ(sqlite3(d + "rarav.mdb", "PRAGMA quick_check; SELECT group_concat(x) FROM T;"),
              QStringLiteral("ok\nsingle,〜¥−🍣"));
    EXPECT_EQ(sqlite3(d + "rarav_BackUp.mdb", "SELECT group_concat(x) FROM T;"), QStringLiteral("taro,taro-late"));
}

TEST(UserList, MovingWithoutSingleUserDataDeletesNothing) {
    TempFolder t;
    t.write(QStringLiteral("taro/rarav.mdb"), "taro db");
    const QString d = t.path() + QStringLiteral("taro/");
    ASSERT_TRUE(UserList::moveSingleUserData(t.path(), d));
    EXPECT_EQ(t.read(QStringLiteral("taro/rarav.mdb")), QByteArray("taro db"));
    EXPECT_FALSE(QFile::exists(d + QStringLiteral("rarav_BackUp.mdb")));
    EXPECT_TRUE(t.read(QStringLiteral("taro/rarav.ini")).contains(("DataPath=" + d).toUtf8()));
}

// A user whose folder is one the program already uses would have the move of
// the single-user data, or the user's own saves, replace that folder's files.
TEST(UserList, NamesWhoseFolderTheProgramUsesAreRefused) {
    TempFolder t;
    const QString my = t.path();
    const QString data = my + QStringLiteral("UserData/");
    QDir().mkpath(data);
    UserList::addId(UserList::fileIn(my), QStringLiteral("taro"));
    UserList::setUserFolder(UserList::fileIn(my), QStringLiteral("taro"), my + QStringLiteral("hanako"));
    QFile::link(data, my + QStringLiteral("〜¥−🍣"));  // a link to the single-user folder
    struct Case {
        const char* name;
        const char* because;  // a piece of the message, or "" when the name is taken
    };
    for (const Case& c : {Case{"UserData", "Quillbyが使っている"}, Case{"userdata", "Quillbyが使っている"},
                          Case{"Rarav", "Quillbyが使っている"}, Case{"RaravParts", "Quillbyが使っている"},
                          Case{"Customize", "Quillbyが使っている"}, Case{"〜¥−🍣", "Quillbyが使っている"},
                          Case{"hanako", "ユーザー「taro」のフォルダ"}, Case{"jiro", ""}, Case{"ユーザー〜", ""}}) {
        const QString why = UserList::newUserRefusal(my, data, QString::fromUtf8(c.name));
        if (*c.because)
            EXPECT_TRUE(why.contains(QString::fromUtf8(c.because))) << c.name << ": " << why.toStdString();
        else
            EXPECT_EQ(why, QString()) << c.name;
    }
    // So are the folders the program keeps in another user's folder: that
    // user's log-out clears the previews, and a site saved there with them.
    EXPECT_TRUE(UserList::folderRefusal(my, data, QStringLiteral("jiro"), my + QStringLiteral("hanako/Preview/"))
                    .contains(QStringLiteral("ユーザー「taro」のフォルダの中で")));
    // A data folder of the user's own choosing is in use as well.
    EXPECT_FALSE(UserList::newUserRefusal(my, my + QStringLiteral("diary/"), QStringLiteral("diary")).isEmpty());
}

// A folder not made yet is judged by where it would be made: through a link
// on its way (to the root, to another user's folder) and, given relative, in
// the program folder, where the user's folder would then be looked for.
TEST(UserList, FoldersNotMadeYetAreJudgedWhereTheyWouldBeMade) {
    TempFolder t, elsewhere;
    const QString my = t.path() + QStringLiteral("Rarav/");
    QDir().mkpath(my + QStringLiteral("hanako"));
    const QString list = UserList::fileIn(my);
    UserList::addId(list, QStringLiteral("hanako"));
    UserList::setUserFolder(list, QStringLiteral("hanako"), my + QStringLiteral("hanako"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/"), elsewhere.file(QStringLiteral("root"))));
    ASSERT_TRUE(QFile::link(my + QStringLiteral("hanako"), elsewhere.file(QStringLiteral("her 🍣"))));
    const QString e = elsewhere.path();
    struct Case {
        QString folder;
        const char* because;
    };
    for (const Case& c : {Case{e + QStringLiteral("root/etc/diary"), "システムのフォルダ"},
                          Case{e + QStringLiteral("root/usr/new/"), "システムのフォルダ"},
                          Case{e + QStringLiteral("her 🍣/Preview"), "ユーザー「hanako」のフォルダの中で"},
                          Case{e + QStringLiteral("her 🍣/../her 🍣/RaravLog/"), "ユーザー「hanako」のフォルダの中で"},
                          Case{e + QStringLiteral("her 🍣//"), "ユーザー「hanako」のフォルダ"},
                          Case{QStringLiteral("hanako"), "ユーザー「hanako」のフォルダ"},
                          Case{QStringLiteral("UserData/"), "Quillbyが使っている"},
                          Case{QStringLiteral("/home/../etc"), "システムのフォルダ"}}) {
        const QString why = UserList::folderRefusal(my, QString(), QStringLiteral("jiro"), c.folder);
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.because))) << c.folder.toStdString() << ": " << why.toStdString();
    }
    EXPECT_EQ(UserList::folderRefusal(my, QString(), QStringLiteral("jiro"), e + QStringLiteral("root") + e + "jiro"),
              QString());
}

// Logged in, the data folder may be the user's own folder or lie in it, but
// not be the single user's folder or data folder, nor hold the user's own
// folder (with its settings and diary); a user's folder may not be the
// single user's data folder nor hold the data folder in use.
TEST(UserList, TheSingleUsersFoldersAndOnesHoldingTheUsersOwnAreRefused) {
    TempFolder t;
    const QString my = t.path() + QStringLiteral("Rarav/");
    const QString single = t.path() + QStringLiteral("single 〜¥−🍣/");
    t.writeText(QStringLiteral("Rarav/UserData/rarav.ini"), QStringLiteral("[ALL]\nDataPath=") + single + "\n");
    for (const char* folder : {"users/taro/.keep", "single 〜¥−🍣/.keep", "own/.keep"}) t.write(folder, "");
    const QString taro = t.path() + QStringLiteral("users/taro/");
    UserList::addId(UserList::fileIn(my), QStringLiteral("taro"));
    UserList::setUserFolder(UserList::fileIn(my), QStringLiteral("taro"), taro);
    struct Case {
        QString user, folder;
        const char* because;  // a piece of the message, or "" when the folder may be the data folder
    };
    for (const Case& c : {Case{"taro", single, "シングルユーザー時"}, Case{"taro", single + "RaravLog", "シングルユーザー時"},
                          Case{"taro", my + "UserData", "シングルユーザー時"}, Case{"taro", my, "シングルユーザー時"},
                          Case{"taro", t.path() + "users", "を含む"}, Case{"taro", taro, ""}, Case{"taro", taro + "site", ""},
                          Case{"taro", t.path() + "own", ""}, Case{"", single, ""}}) {
        const QString why = UserList::dataFolderRefusal(my, c.user, c.folder);
        if (*c.because)
            EXPECT_TRUE(why.contains(QString::fromUtf8(c.because))) << c.folder.toStdString() << ": " << why.toStdString();
        else
            EXPECT_EQ(why, QString()) << c.folder.toStdString();
    }
    EXPECT_TRUE(UserList::folderRefusal(my, QString(), QStringLiteral("jiro"), single).contains(QStringLiteral("シングルユーザー時")));
    EXPECT_FALSE(UserList::folderRefusal(my, t.path() + QStringLiteral("own/site/"), QStringLiteral("jiro"),
                                         t.path() + QStringLiteral("own")).isEmpty());
    EXPECT_EQ(UserList::folderRefusal(my, t.path() + QStringLiteral("own/site/"), QStringLiteral("jiro"),
                                      t.path() + QStringLiteral("other")), QString());
}

// Another user's folder reached under a name of its own that no link shows
// (a second mount of it, as a FAT drive shows it under any letter case) is
// still that user's folder.
TEST(UserList, AFolderIsKnownByWhatItIsNotByItsName) {
    TempFolder t;
    const QString my = t.path() + QStringLiteral("Rarav/");
    t.write(QStringLiteral("Rarav/hanako/RaravLog/.keep"), "");
    t.write(QStringLiteral("mount/.keep"), "");
    UserList::addId(UserList::fileIn(my), QStringLiteral("hanako"));
    UserList::setUserFolder(UserList::fileIn(my), QStringLiteral("hanako"), my + QStringLiteral("hanako"));
    const QString mount = t.path() + QStringLiteral("mount");
    if (::mount(QFile::encodeName(my + QStringLiteral("hanako")).constData(), QFile::encodeName(mount).constData(),
                nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "a second mount needs the right to mount";
    struct Unmount {
        QByteArray at;
        ~Unmount() { ::umount2(at.constData(), MNT_DETACH); }
    } unmount{QFile::encodeName(mount)};
    for (const QString& folder : {mount, mount + QStringLiteral("/RaravLog"), mount + QStringLiteral("/RaravLog/new")}) {
        EXPECT_FALSE(UserList::dataFolderRefusal(my, QStringLiteral("taro"), folder).isEmpty()) << folder.toStdString();
        if (!folder.endsWith(QStringLiteral("new"))) {
            EXPECT_FALSE(UserList::folderRefusal(my, QString(), QStringLiteral("taro"), folder).isEmpty()) << folder.toStdString();
        }
    }
    // Also a folder of hers that is not made yet: her log-out would clear it.
    EXPECT_TRUE(UserList::folderRefusal(my, QString(), QStringLiteral("taro"), mount + QStringLiteral("/Preview"))
                    .contains(QStringLiteral("ユーザー「hanako」のフォルダの中で")));
}

// Moving the single-user data into the folder it lies in would back it up,
// remove it and then copy from what was removed: refused, nothing changes.
TEST(UserList, MovingSingleUserDataIntoItsOwnFolderIsRefused) {
    TempFolder t;
    t.writeText(QStringLiteral("UserData/rarav.ini"), QStringLiteral("[ALL]\nDataPath=/old/\n"));
    t.write(QStringLiteral("UserData/rarav.mdb"), "single db");
    for (const QString& folder : {t.path() + QStringLiteral("UserData/"), t.path() + QStringLiteral("UserData"), t.path()}) {
        EXPECT_FALSE(UserList::singleUserMoveRefusal(t.path(), folder).isEmpty()) << folder.toStdString();
        EXPECT_FALSE(UserList::moveSingleUserData(t.path(), folder)) << folder.toStdString();
    }
    EXPECT_EQ(t.read(QStringLiteral("UserData/rarav.mdb")), QByteArray("single db"));
    EXPECT_EQ(t.read(QStringLiteral("UserData/rarav.ini")), QByteArray("[ALL]\r\nDataPath=/old/\r\n"));
    EXPECT_FALSE(QFile::exists(t.file(QStringLiteral("UserData/rarav_BackUp.ini"))));
}

}  // namespace

// The single user's diary in write-ahead-log mode, which another program
// (the sqlite3 shell) reads, closes, and then commits into while it stays
// open, between two moves of the same run: the second move carries the
// commit. Reading the diary's bytes through a handle of the program's own let
// go of the lock the connection it settled the diary with holds, so that the
// shell, closing, removed the log that connection still read, and the commit
// in the new log was neither folded into the file nor moved.
TEST(UserList, AMoveMadeAgainCarriesWhatAnotherProgramCommittedSince) {
    TempFolder t;
    const QString single = t.file(QStringLiteral("UserData/rarav.mdb"));
    ASSERT_TRUE(QDir().mkpath(t.file(QStringLiteral("UserData"))));
    sqliteShell(single, "PRAGMA journal_mode=WAL; CREATE TABLE Contents (Title TEXT); INSERT INTO Contents VALUES ('first');");
    const QString d = t.path() + QStringLiteral("taro/");
    ASSERT_TRUE(UserList::moveSingleUserData(t.path(), d));
    sqliteShell(single, "SELECT count(*) FROM Contents;");
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {single});
    ASSERT_TRUE(shell.waitForStarted());
    shell.write("INSERT INTO Contents VALUES ('〜¥−🍣');\n.print done\n");
    QByteArray out;
    while (!out.contains("done") && shell.waitForReadyRead(10000)) out += shell.readAllStandardOutput();
    ASSERT_TRUE(out.contains("done"));
    ASSERT_TRUE(UserList::moveSingleUserData(t.path(), d));
    shell.write(".quit\n");
    shell.closeWriteChannel();
    ASSERT_TRUE(shell.waitForFinished(10000));
    EXPECT_EQ(sqliteShell(d + QStringLiteral("rarav.mdb"), "SELECT group_concat(Title, '|') FROM Contents;"),
              QStringLiteral("first|〜¥−🍣"));
}
