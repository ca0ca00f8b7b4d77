#include "shell/frm_options.h"
#include "platform/profile.h"
#include "core/pub_encrypt.h"
#include "core/shared_state.h"
#include "tests/support/full_disk.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_folder.h"

#include <QCheckBox>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Shell::state() = Shell::SharedState();
        auto& s = Shell::state();
        s.MyPath = t.path();
        s.DataPath = t.path() + QStringLiteral("data/");
        s.RaravIniFile = t.file(QStringLiteral("rarav.ini"));
        t.write(QStringLiteral("data/.keep"), "");
        t.writeText(QStringLiteral("rarav.ini"), QStringLiteral("[Initialize]\nWindowPosition=3\n[FTP]\nPass=dcb\nPING=1\n"));
        Shell::hooks().setMenuBarString = [this] { ++captionCalls; };
        Shell::hooks().setMemoMenuEnabled = [this](bool on) { memoEnabled = on; };
    }
    void TearDown() override {
        Shell::state() = Shell::SharedState();
        Shell::hooks() = Shell::MainWindowHooks();
    }
    QString key(const char* section, const char* name) {
        return Profile::readString(t.file(QStringLiteral("rarav.ini")), QLatin1String(section), QLatin1String(name),
                                   QStringLiteral("<missing>"));
    }

    TempFolder t;
    ScopedPrompts p;
    int captionCalls = 0;
    bool memoEnabled = true;
};

TEST_F(OptionsTest, OpeningAndCancellingWritesOnlyThePosition) {
    frmOptions o;
    EXPECT_FALSE(o.Btn_Apply->isEnabled());
    EXPECT_EQ(o.txtFTP_Pass->text(), QStringLiteral("abc"));
    EXPECT_EQ(o.txtMakeRaravFontSize->text(), QStringLiteral("0"));
    EXPECT_EQ(o.txtPath_Zettik->text(), t.path());
    // WindowPosition 3 selects no button.
    EXPECT_FALSE(o.optOpenWindowPos_Saved->isChecked() || o.optOpenWindowPos_Std->isChecked() ||
                 o.optOpenWindowPos_Nothing->isChecked());
    EXPECT_FALSE(o.chkFTP_PING->isEnabled());  // no ping plug-in
    o.Btn_Cancel->click();
    EXPECT_EQ(key("Preference", "Left"), QStringLiteral("%1").arg(o.pos().x() * 15));
    EXPECT_EQ(key("FTP", "ID"), QStringLiteral("<missing>"));
    EXPECT_EQ(key("ALL", "MenuLanguage"), QStringLiteral("<missing>"));
    EXPECT_EQ(captionCalls, 0);
}

// A place stored on a larger or a second display, or written by hand, would
// put the modal window out of reach and hold the whole program; it opens
// where it can be seen, and that place is what it stores.
TEST_F(OptionsTest, APlaceOffTheScreenIsBroughtBackOnIt) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const auto& [left, top] : {std::pair{"90000", "-30000"}, {"-2147483648", "2147483647"}, {"12abc", "-"}}) {
        SCOPED_TRACE(left);
        Profile::writeString(t.file(QStringLiteral("rarav.ini")), "Preference", "Left", left);
        Profile::writeString(t.file(QStringLiteral("rarav.ini")), "Preference", "Top", top);
        frmOptions o;
        EXPECT_TRUE(area.contains(o.pos())) << o.pos().x() << "," << o.pos().y();
        o.Btn_Cancel->click();
        EXPECT_EQ(key("Preference", "Left"), QString::number(o.pos().x() * 15));
        EXPECT_EQ(key("Preference", "Top"), QString::number(o.pos().y() * 15));
    }
}

TEST_F(OptionsTest, CancelAfterAChangeAsks) {
    {
        frmOptions o;
        o.chkShowStartUpForm->click();
        EXPECT_TRUE(o.Btn_Apply->isEnabled());
        p->expectMessage(QStringLiteral("変更されていますが、保存しますか？"), Prompts::vbNo, Prompts::vbYesNo);
        o.Btn_Cancel->click();
        EXPECT_EQ(key("Initialize", "ShowStartUpForm"), QStringLiteral("<missing>"));
    }
    {
        // Changes the old window ignored count as changes too.
        frmOptions o;
        o.optOpenWindowPos_Saved->click();
        p->expectMessage(QStringLiteral("変更されていますが、保存しますか？"), Prompts::vbYes);
        o.Btn_Cancel->click();
        EXPECT_EQ(key("Initialize", "WindowPosition"), QStringLiteral("2"));
        EXPECT_EQ(key("Initialize", "ShowStartUpForm"), QStringLiteral("0"));
    }
    {
        frmOptions o;
        o.txtPtagAdd->setText(QStringLiteral("class=\"x\""));
        o.Btn_Apply->click();
        o.Btn_Cancel->click();  // nothing changed since Apply: no question
        EXPECT_EQ(key("raravEditer", "P_TagAdd"), QStringLiteral("class=\"x\""));
    }
}

TEST_F(OptionsTest, ApplyStoresWhatTheWindowShows) {
    Shell::state().DataPath = t.path() + QStringLiteral("data");  // no final "/"
    frmOptions o;
    EXPECT_EQ(Shell::state().DataPath, t.path() + QStringLiteral("data/"));
    o.optMnuLanguageEng->click();
    o.txtFTP_Pass->setText(QStringLiteral("新pass"));
    o.txtFTP_ID->setText(QStringLiteral("user"));
    o.txtMakeRaravFontSize->setText(QStringLiteral("-5"));
    o.txtPath_Zettik->setText(t.path() + QStringLiteral("memo"));
    o.Btn_Apply->click();
    EXPECT_EQ(key("ALL", "MenuLanguage"), QStringLiteral("English"));
    EXPECT_EQ(captionCalls, 1);
    EXPECT_EQ(key("ALL", "DataPath"), t.path() + QStringLiteral("data"));
    EXPECT_EQ(key("FTP", "Pass"), QStringLiteral("ttbq") + QChar(0x664B));  // "新" is 0x9056 in CP932
    EXPECT_EQ(key("FTP", "PING"), QStringLiteral("1"));  // disabled, left as stored
    EXPECT_EQ(key("Initialize", "WindowPosition"), QStringLiteral("3"));
    EXPECT_EQ(key("RaravEditer", "ContentsFontSize"), QStringLiteral("12"));
    EXPECT_FALSE(memoEnabled);
    EXPECT_FALSE(o.Btn_Apply->isEnabled());

    // The memo tool is found only in a folder written with its final "/".
    t.write(QStringLiteral("memo/Zettik"), "");
    o.txtPath_Zettik->setText(t.path() + QStringLiteral("memo/"));
    o.Btn_Apply->click();
    EXPECT_TRUE(memoEnabled);
    EXPECT_TRUE(Shell::state().IsZettik);

    frmOptions again;
    EXPECT_EQ(again.txtFTP_Pass->text(), QStringLiteral("新pass"));
    EXPECT_TRUE(again.optMnuLanguageEng->isChecked());
}

// "!" scrambles to a double quote and "~" to a delete: such a password still
// reads back whole. One the scrambling cannot carry is refused and nothing is
// written.
TEST_F(OptionsTest, FtpPasswordsReadBackWholeOrAreRefused) {
    for (const QString& pass : {QStringLiteral("!abc!"), QStringLiteral("!x!"), QStringLiteral("!"), QStringLiteral("a~"),
                                QStringLiteral("~ !~")}) {
        frmOptions o;
        o.txtFTP_Pass->setText(pass);
        EXPECT_TRUE(o.Btn_Apply_Click());
        frmOptions again;
        EXPECT_EQ(again.txtFTP_Pass->text(), pass);
    }
    const QByteArray before = t.read(QStringLiteral("rarav.ini"));
    // Tab and form feed scramble to line breaks; the wave dash, the yen sign
    // and the minus sign would read back as other characters.
    for (const QString& pass : {QStringLiteral("pé"), QStringLiteral("ab\tcd"), QStringLiteral("ab\fcd"),
                                QStringLiteral("a〜"), QStringLiteral("¥100"), QStringLiteral("1−2")}) {
        frmOptions o;
        o.txtFTP_Pass->setText(pass);
        o.txtFTP_ID->setText(QStringLiteral("other"));
        p->expectMessage(QStringLiteral("パスワードに使用できない文字が含まれています。"), Prompts::vbOK, Prompts::vbCritical);
        EXPECT_FALSE(o.Btn_Apply_Click());
        EXPECT_EQ(t.read(QStringLiteral("rarav.ini")), before);
    }
}

// A password with "~" that an earlier run (or the old program) stored no
// longer keeps every other option from being applied.
TEST_F(OptionsTest, AStoredPasswordWithATildeLetsOtherOptionsBeApplied) {
    t.writeText(QStringLiteral("rarav.ini"), QStringLiteral("[FTP]\nPass=") + QChar(0x7F) + QStringLiteral("b\n"));
    const QByteArray stored = t.read(QStringLiteral("rarav.ini"));
    frmOptions o;
    EXPECT_EQ(o.txtFTP_Pass->text(), QStringLiteral("a~"));
    o.txtFTP_ID->setText(QStringLiteral("hanako"));
    EXPECT_TRUE(o.Btn_Apply_Click());
    EXPECT_EQ(key("FTP", "ID"), QStringLiteral("hanako"));
    EXPECT_TRUE(t.read(QStringLiteral("rarav.ini")).contains("Pass=\x7f" "b")) << stored.toStdString();
    frmOptions again;
    EXPECT_EQ(again.txtFTP_Pass->text(), QStringLiteral("a~"));
}

// A password a hand edit stored unscrambled, with a character the scrambling
// cannot carry, is left as it is while the box still shows it: other options
// are applied. A password the user types is checked and written as always.
TEST_F(OptionsTest, AnUntouchedPasswordIsNeitherCheckedNorWritten) {
    t.writeText(QStringLiteral("rarav.ini"), QStringLiteral("[FTP]\nPass=\U0001F363b\n"));
    const QByteArray stored = t.read(QStringLiteral("rarav.ini"));
    const QByteArray storedPass = QStringLiteral("Pass=\U0001F363b").toUtf8();
    ASSERT_TRUE(stored.contains(storedPass)) << stored.toStdString();
    frmOptions o;
    const QString shown = o.txtFTP_Pass->text();
    o.txtFTP_ID->setText(QStringLiteral("hanako"));
    EXPECT_TRUE(o.Btn_Apply_Click());
    EXPECT_EQ(key("FTP", "ID"), QStringLiteral("hanako"));
    EXPECT_TRUE(t.read(QStringLiteral("rarav.ini")).contains(storedPass));
    o.txtFTP_URL->setText(QStringLiteral("ftp.example.jp"));
    EXPECT_TRUE(o.Btn_Apply_Click());
    EXPECT_TRUE(t.read(QStringLiteral("rarav.ini")).contains(storedPass));

    // Typed: one the scrambling cannot carry is refused and nothing written.
    const QByteArray beforeTyped = t.read(QStringLiteral("rarav.ini"));
    p->expectMessage(QStringLiteral("パスワードに使用できない文字が含まれています。"), Prompts::vbOK, Prompts::vbCritical);
    o.txtFTP_Pass->setText(shown + QStringLiteral("x"));
    o.txtFTP_ID->setText(QStringLiteral("jiro"));
    EXPECT_FALSE(o.Btn_Apply_Click());
    EXPECT_EQ(t.read(QStringLiteral("rarav.ini")), beforeTyped);
    // One it can carry replaces the stored one and then stays as saved.
    o.txtFTP_Pass->setText(QStringLiteral("new!"));
    EXPECT_TRUE(o.Btn_Apply_Click());
    EXPECT_EQ(key("FTP", "ID"), QStringLiteral("jiro"));
    frmOptions again;
    EXPECT_EQ(again.txtFTP_Pass->text(), QStringLiteral("new!"));
}

// A pasted text with line breaks would add a second [ALL] section and move
// later keys into it: it is refused, and the file keeps its bytes.
TEST_F(OptionsTest, PastedLineBreaksAreRefusedAndTheFileKept) {
    const QByteArray before = t.read(QStringLiteral("rarav.ini"));
    const QString pasted = QStringLiteral("class=\"x\"\r\n[ALL]\r\nDataPath=/tmp/");
    for (auto box : {&frmOptions::txtPtagAdd, &frmOptions::txtFTP_URL, &frmOptions::txtFTP_Pass, &frmOptions::txtSaveFolder}) {
        frmOptions o;
        o.chkShowStartUpForm->click();
        (o.*box)->setText(pasted);
        p->expectMessage(Prompts::kLineBreakRefused, Prompts::vbOK, Prompts::vbExclamation);
        EXPECT_FALSE(o.Btn_Apply_Click());
        EXPECT_EQ(t.read(QStringLiteral("rarav.ini")), before);
        (o.*box)->setText(QStringLiteral("x\ny"));
        p->expectMessage(Prompts::kLineBreakRefused);
        o.Btn_OK->click();
        EXPECT_EQ(t.read(QStringLiteral("rarav.ini")), before);
    }
}

// OK saves every setting of the window in one write: a write that fails
// part-way (here the disk fills once the file would grow) leaves the whole
// file as it was, where one write per setting had stored the first few
// while the window told of a failure. The next OK stores them all.
TEST_F(OptionsTest, OkSavesEverySettingOrNone) {
    const QString odd = QStringLiteral("〜¥−🍣 \"<&\\");
    t.write(QStringLiteral("新 ") + odd + QStringLiteral("/.keep"), "");
    t.writeText(QStringLiteral("rarav.ini"),
                QStringLiteral("[Initialize]\nShowStartUpForm=0\nWindowMaximize=0\nWindowPosition=1\n"
                               "[ALL]\nDataPath=%1data/\nClipWithHTML=0\nMenuLanguage=Japanese\n"
                               "[FTP]\nID=old\nPass=dcb\nURL=ftp.old.jp\nStartFolder=/old/\nPASV=0\nPING=1\n"
                               "[FTP2]\nHTMLOnlyUpload=0\nSoundFile=/old.wav\n"
                               "[Browser]\nFavoriteSort=0\nFindHistory=0\nURLHistory=0\n"
                               "[RaravEditer]\nContentsFontSize=12\nP_TagAdd=old\n"
                               "[Customize]\nRealTime=0\n[Zettik]\nPath=/old/\n")
                    .arg(t.path()));
    const QByteArray before = t.read(QStringLiteral("rarav.ini"));
    struct Case {
        const char* section;
        const char* key;
        QString old, now;
    };
    // In the order the window wrote them one by one: the first ones keep
    // the file's size.
    const Case cases[] = {
        {"Initialize", "WindowMaximize", "0", "1"},
        {"Initialize", "ShowStartUpForm", "0", "1"},
        {"Initialize", "WindowPosition", "1", "2"},
        {"ALL", "DataPath", t.path() + QStringLiteral("data/"), t.path() + QStringLiteral("新 ") + odd},
        {"ALL", "ClipWithHTML", "0", "1"},
        {"ALL", "MenuLanguage", "Japanese", "English"},
        {"FTP", "ID", "old", QStringLiteral("花子") + odd},
        {"FTP", "Pass", "dcb", PubEncrypt::EncryptString(QStringLiteral("new!"))},
        {"FTP", "URL", "ftp.old.jp", QStringLiteral("ftp.例〜.jp")},
        {"FTP", "StartFolder", "/old/", QStringLiteral("/public_html/") + odd + QStringLiteral("/")},
        {"FTP2", "HTMLOnlyUpload", "0", "1"},
        {"FTP2", "SoundFile", "/old.wav", QStringLiteral("/音 ") + odd + QStringLiteral(".wav")},
        {"FTP", "PASV", "0", "1"},
        {"Browser", "FavoriteSort", "0", "1"},
        {"Browser", "FindHistory", "0", "1"},
        {"Browser", "URLHistory", "0", "1"},
        {"RaravEditer", "ContentsFontSize", "12", "14"},
        {"RaravEditer", "P_TagAdd", "old", QStringLiteral("class=\"") + odd + QStringLiteral("\"")},
        {"Customize", "RealTime", "0", "1"},
        {"Zettik", "Path", "/old/", t.path() + odd + QStringLiteral("/")},
    };
    auto expectAll = [&](bool saved) {
        for (const Case& c : cases)
            EXPECT_EQ(key(c.section, c.key), saved ? c.now : c.old) << c.section << "." << c.key;
    };

    frmOptions o;
    o.show();
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             o.chkOpenWindowMaximize, o.chkShowStartUpForm, o.optOpenWindowPos_Saved, o.chkClipWithHTML,
             o.optMnuLanguageEng, o.chkHTMLOnlyUp, o.chkFTP_PASV, o.chkFavoriteSort, o.chkFindHist, o.chkURLHist,
             o.chkRealtimeCust})
        b->click();
    o.txtSaveFolder->setText(cases[3].now);
    o.txtFTP_ID->setText(cases[6].now);
    o.txtFTP_Pass->setText(QStringLiteral("new!"));
    o.txtFTP_URL->setText(cases[8].now);
    o.txtFTP_Folder->setText(cases[9].now);
    o.txtFTPCompleteSound->setText(cases[11].now);
    o.txtMakeRaravFontSize->setText(QStringLiteral("14"));
    o.txtPath_Zettik->setText(cases[19].now);

    // A line break pasted into a one-line box is refused before anything is written.
    o.txtPtagAdd->setText(cases[17].now + QStringLiteral("\r\n[ALL]\r\nDataPath=/tmp/"));
    p->expectMessage(Prompts::kLineBreakRefused, Prompts::vbOK, Prompts::vbExclamation);
    o.Btn_OK->click();
    EXPECT_EQ(t.read(QStringLiteral("rarav.ini")), before);
    o.txtPtagAdd->setText(cases[17].now);

    // Told with the file and why, in the program's words.
    p->expectMessage(QStringLiteral("書き込みできません。(%1)\r\n(ディスクに空きがありません。").arg(t.file(QStringLiteral("rarav.ini"))),
                     Prompts::vbOK, Prompts::vbCritical);
    onFullDisk([&] {
        o.Btn_OK->click();
        return true;
    }, before.size());
    EXPECT_TRUE(p->allAnswered());
    EXPECT_TRUE(o.isVisible());
    EXPECT_EQ(t.read(QStringLiteral("rarav.ini")), before);
    expectAll(false);
    EXPECT_EQ(Shell::state().DataPath, t.path() + QStringLiteral("data/"));
    EXPECT_EQ(captionCalls, 0);

    o.Btn_OK->click();
    EXPECT_FALSE(o.isVisible());
    expectAll(true);
    EXPECT_EQ(Shell::state().DataPath, cases[3].now + QStringLiteral("/"));
    frmOptions again;
    EXPECT_EQ(again.txtFTP_Pass->text(), QStringLiteral("new!"));
    EXPECT_EQ(again.txtPtagAdd->text(), cases[17].now);
}

// OK writes only the settings the user changed: one another program (or a
// second instance) changed while the window was open keeps that change,
// where the window wrote back every value it showed. A setting the file
// lacked is still added, but not over one that came in meanwhile; one the
// user changed is the user's even where the other program changed it too.
TEST_F(OptionsTest, AChangeAnotherProgramMadeWhileTheWindowWasOpenStands) {
    const QString odd = QStringLiteral("〜¥−🍣 \"<&\\");
    t.write(QStringLiteral("theirs ") + odd + QStringLiteral("/.keep"), "");
    const QString base = QStringLiteral("[Initialize]\nShowStartUpForm=0\nWindowPosition=1\n"
                                        "[ALL]\nDataPath=%1data/\nMenuLanguage=Japanese\n"
                                        "[FTP]\nID=old\nURL=ftp.old.jp\nPING=1\n"
                                        "[RaravEditer]\nContentsFontSize=abc\n")
                             .arg(t.path());
    struct Case {
        const char* section;
        const char* key;
        QString theirs;
    };
    const Case cases[] = {
        {"FTP", "URL", QStringLiteral("ftp.例") + odd},
        {"FTP", "PING", "0"},  // a box the window shows disabled
        {"Initialize", "ShowStartUpForm", "1"},
        {"Initialize", "WindowPosition", "2"},
        {"ALL", "MenuLanguage", "English"},
        {"ALL", "DataPath", t.path() + QStringLiteral("theirs ") + odd + QStringLiteral("/")},
        {"RaravEditer", "ContentsFontSize", "16"},  // held as the window does not write it
        {"Zettik", "Path", QStringLiteral("/memo ") + odd + QStringLiteral("/")},  // lacking when read
        {"Browser", "FindHistory", "1"},                                          // lacking when read
    };
    const QString ours = QStringLiteral("花子") + odd;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "." + c.key);
        t.writeText(QStringLiteral("rarav.ini"), base);
        frmOptions o;
        o.show();
        Profile::writeString(t.file(QStringLiteral("rarav.ini")), QLatin1String(c.section), QLatin1String(c.key), c.theirs);
        Profile::writeString(t.file(QStringLiteral("rarav.ini")), "FTP", "ID", QStringLiteral("their id"));
        o.txtFTP_ID->setText(ours + QStringLiteral("\r\n[FTP]\r\nURL=x"));
        p->expectMessage(Prompts::kLineBreakRefused, Prompts::vbOK, Prompts::vbExclamation);
        o.Btn_OK->click();
        EXPECT_EQ(key("FTP", "ID"), QStringLiteral("their id"));
        o.txtFTP_ID->setText(ours);
        o.Btn_OK->click();
        EXPECT_FALSE(o.isVisible());
        EXPECT_TRUE(p->allAnswered());
        EXPECT_EQ(key(c.section, c.key), c.theirs);
        EXPECT_EQ(key("FTP", "ID"), ours);
        // What the file lacked is added all the same.
        EXPECT_EQ(key("ALL", "ClipWithHTML"), QStringLiteral("0"));
        if (qstrcmp(c.key, "Path") != 0) { EXPECT_EQ(key("Zettik", "Path"), t.path()); }
    }
}

// With no other program's change, the file comes out as it always did:
// every setting the file lacked or held in another form is written as the
// window shows it, in the same order and places, and the rest keep their
// bytes. Apply again writes only what changed since.
TEST_F(OptionsTest, WithNoOtherChangeTheFileIsWrittenAsBefore) {
    frmOptions o;
    o.chkShowStartUpForm->click();
    ASSERT_TRUE(o.Btn_Apply_Click());
    const QByteArray expected = QStringLiteral(
        "[Initialize]\r\nWindowPosition=3\r\nWindowMaximize=0\r\nShowStartUpForm=1\r\n"
        "[FTP]\r\nPass=dcb\r\nPING=1\r\nID=\r\nURL=\r\nStartFolder=\r\nPASV=0\r\n"
        "[ALL]\r\nDataPath=%1data/\r\nClipWithHTML=0\r\nMenuLanguage=Japanese\r\n"
        "[FTP2]\r\nHTMLOnlyUpload=0\r\nSoundFile=\r\n"
        "[Browser]\r\nFavoriteSort=0\r\nFindHistory=0\r\nURLHistory=0\r\n"
        "[RaravEditer]\r\nContentsFontSize=12\r\nP_TagAdd=\r\n"
        "[Customize]\r\nRealTime=0\r\n[Zettik]\r\nPath=%1\r\n").arg(t.path()).toUtf8();
    EXPECT_EQ(t.read(QStringLiteral("rarav.ini")), expected);

    Profile::writeString(t.file(QStringLiteral("rarav.ini")), "Customize", "RealTime", "1");
    o.chkURLHist->click();
    ASSERT_TRUE(o.Btn_Apply_Click());
    EXPECT_EQ(key("Browser", "URLHistory"), QStringLiteral("1"));
    EXPECT_EQ(key("Customize", "RealTime"), QStringLiteral("1"));
    EXPECT_EQ(key("Initialize", "ShowStartUpForm"), QStringLiteral("1"));
}

// Nothing of a failed Apply reaches the running program: the data folder,
// the menu language and the memo tool stay as the settings file has them.
TEST_F(OptionsTest, SettingsThatCannotBeWrittenAreReportedAndNotTakenUp) {
    Shell::state().RaravIniFile = t.path() + QStringLiteral("data");  // a folder, not a file
    Shell::state().Path_Zettik = QStringLiteral("/old/memo/");
    frmOptions o;
    t.write(QStringLiteral("新しい〜/.keep"), "");
    t.write(QStringLiteral("memo/Zettik"), "");
    o.txtSaveFolder->setText(t.path() + QStringLiteral("新しい〜"));
    o.optMnuLanguageEng->setChecked(true);
    o.txtPath_Zettik->setText(t.path() + QStringLiteral("memo/"));
    p->expectMessage(QStringLiteral("書き込みできません。(%1)\r\n(同じ名前のフォルダーがあります。)").arg(t.path() + QStringLiteral("data")),
                     Prompts::vbOK, Prompts::vbCritical);
    EXPECT_FALSE(o.Btn_Apply_Click());
    EXPECT_EQ(Shell::state().DataPath, t.path() + QStringLiteral("data/"));
    EXPECT_EQ(Shell::state().Path_Zettik, QStringLiteral("/old/memo/"));
    EXPECT_FALSE(Shell::state().IsZettik);
    EXPECT_EQ(captionCalls, 0);
    EXPECT_TRUE(memoEnabled);  // never called
}

TEST_F(OptionsTest, ABadDataFolderIsRefusedAndTheOldOneKept) {
    frmOptions o;
    o.show();
    o.txtSaveFolder->setText(t.path() + QStringLiteral("missing"));
    o.chkClipWithHTML->click();
    p->expectMessage(QStringLiteral("「データ保存先フォルダ」が不正です。"), Prompts::vbOK, Prompts::vbCritical);
    o.Btn_OK->click();
    EXPECT_TRUE(o.isVisible());
    EXPECT_EQ(key("ALL", "DataPath"), QStringLiteral("<missing>"));
    EXPECT_EQ(Shell::state().DataPath, t.path() + QStringLiteral("data/"));
    EXPECT_EQ(key("ALL", "ClipWithHTML"), QStringLiteral("1"));  // the rest is stored
    EXPECT_TRUE(o.changed());

    o.txtSaveFolder->setText(t.path());
    o.Btn_OK->click();
    EXPECT_FALSE(o.isVisible());
    EXPECT_EQ(Shell::state().DataPath, t.path());
}

// Logged in, another user's folder or data folder (or one inside or holding
// it, reached through a link or not) is refused as the data folder: this
// user's pages, logs and parts would go up with that user's site.
TEST_F(OptionsTest, AnotherUsersFolderIsRefusedAsTheDataFolder) {
    auto& s = Shell::state();
    s.IsLogin = true;
    s.UserID = QStringLiteral("taro");
    t.writeText(QStringLiteral("quillbyuser.ini"),
                QStringLiteral("[taro]\nID=taro\nPass=dcb\nPath=") + t.path() + QStringLiteral("data/\n[花子〜]\nID=花子〜\nPass=dcb\nPath=") +
                    t.path() + QStringLiteral("users/花子〜/\n"));
    t.writeText(QStringLiteral("users/花子〜/rarav.ini"), QStringLiteral("[ALL]\nDataPath=") + t.path() + QStringLiteral("site 🍣/\n"));
    t.write(QStringLiteral("users/花子〜/RaravLog/.keep"), "");
    t.write(QStringLiteral("site 🍣/.keep"), "");
    ASSERT_TRUE(QFile::link(t.file(QStringLiteral("site 🍣")), t.file(QStringLiteral("link"))));
    for (const char* folder : {"users/花子〜", "users/花子〜/RaravLog/", "users", "link"}) {
        frmOptions o;
        o.txtSaveFolder->setText(t.path() + QString::fromUtf8(folder));
        p->expectMessage(QStringLiteral("ユーザー「花子〜」のフォルダなので、使えません。"), Prompts::vbOK, Prompts::vbCritical);
        EXPECT_FALSE(o.Btn_Apply_Click()) << folder;
        EXPECT_EQ(key("ALL", "DataPath"), QStringLiteral("<missing>")) << folder;
        EXPECT_EQ(s.DataPath, t.path() + QStringLiteral("data/")) << folder;
        EXPECT_TRUE(p->allAnswered()) << folder;
    }
    frmOptions o;
    t.write(QStringLiteral("data/own site/.keep"), "");
    o.txtSaveFolder->setText(t.path() + QStringLiteral("data/own site"));
    EXPECT_TRUE(o.Btn_Apply_Click());
    EXPECT_EQ(s.DataPath, t.path() + QStringLiteral("data/own site/"));
    // Not logged in, the single user's pages would go up with hers as well.
    s.IsLogin = false;
    s.UserID.clear();
    for (const char* folder : {"users/花子〜/", "link/"}) {
        frmOptions single;
        single.txtSaveFolder->setText(t.path() + QString::fromUtf8(folder));
        p->expectMessage(QStringLiteral("ユーザー「花子〜」のフォルダなので、使えません。"), Prompts::vbOK, Prompts::vbCritical);
        EXPECT_FALSE(single.Btn_Apply_Click()) << folder;
        EXPECT_EQ(s.DataPath, t.path() + QStringLiteral("data/own site/")) << folder;
        EXPECT_TRUE(p->allAnswered()) << folder;
    }
}

TEST_F(OptionsTest, FontSizeIsCheckedWhenLeft) {
    frmOptions o;
    struct Case {
        const char* typed;
        const char* after;
        bool message;
    };
    const Case cases[] = {{"14", "14", false}, {"0", "12", false}, {"-5", "12", false}, {"abc", "abc", true}};
    for (const Case& c : cases) {
        if (c.message) p->expectMessage(QStringLiteral("不正な文字が入力されました。半角数字を入力してください。"));
        o.txtMakeRaravFontSize->setText(QLatin1String(c.typed));
        o.txtMakeRaravFontSize_LostFocus();
        EXPECT_EQ(o.txtMakeRaravFontSize->text(), QLatin1String(c.after)) << c.typed;
    }
}

TEST_F(OptionsTest, FolderButtons) {
    frmOptions o;
    p->expectFolder(t.path() + QStringLiteral("data"), QStringLiteral("フォルダの選択"))
        .expectFolder(t.path() + QStringLiteral("memo"), QStringLiteral("Zettikインストールフォルダの選択"))
        .expectFolder(QString(), QStringLiteral("フォルダの選択"));
    o.BtnOpenFolder_Click();
    o.Btn_Open_Zettik_Click();
    o.BtnOpenFolder_Click();  // cancelled: unchanged
    EXPECT_EQ(o.txtSaveFolder->text(), t.path() + QStringLiteral("data"));
    EXPECT_EQ(o.txtPath_Zettik->text(), t.path() + QStringLiteral("memo/"));
}

}  // namespace
