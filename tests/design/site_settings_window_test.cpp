#include "design/frm_setting.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/profile_cache.h"
#include "core/addresses.h"
#include "core/rarav_ini.h"
#include "core/shared_state.h"
#include "design/site_settings.h"
#include "tests/support/full_disk.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_folder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

class SiteSettingsWindow : public ::testing::Test {
protected:
    void SetUp() override {
        saved = Shell::state();
        savedHooks = Shell::hooks();
        Shell::SharedState& s = Shell::state();
        s.RaravIniFile = tmp.file("rarav.ini");
        s.FrameIniFile = tmp.file("Frame.ini");
        s.RSSIniFile = tmp.file("RSS.ini");
        s.HaloScanIniFile = tmp.file("HaloScan.ini");
        s.BlogIniFile = tmp.file("Blog.ini");
        Shell::hooks() = {};
        Shell::hooks().showBlogManager = [this] { calls << "BlogManager"; };
        Shell::hooks().navigateBrowser = [this](const QString& a) { calls << a; };
    }
    void TearDown() override {
        Shell::state() = saved;
        Shell::hooks() = savedHooks;
    }
    void open() {
        window = std::make_unique<frmSetting>();
        window->Form_Load();
    }
    bool siteFilesExist() const {
        for (const char* f : {"Frame.ini", "RSS.ini", "HaloScan.ini", "Blog.ini"})
            if (Files::exists(tmp.file(f))) return true;
        return false;
    }

    TempFolder tmp;
    Shell::SharedState saved;
    Shell::MainWindowHooks savedHooks;
    std::unique_ptr<frmSetting> window;
    QStringList calls;
};

}  // namespace

TEST_F(SiteSettingsWindow, WithoutFilesShowsTheDefaultsAndOkWritesThem) {
    ScopedPrompts p;
    open();
    frmSetting& w = *window;
    for (QCheckBox* c : {w.chkRaravDivide, w.chkRaravOnTop, w.chkUseFileName2Day, w.chkLogDivide, w.chkUseFrame,
                         w.chkScrolling, w.chkResize, w.chkUseRSS, w.chkUseHaloScan})
        EXPECT_FALSE(c->isChecked()) << c->objectName().toStdString();
    for (QCheckBox* c : {w.chkBlog_Status, w.chkBlog_AcceptComment, w.chkBlog_AcceptTrackBack, w.chkBlog_PandBRTag})
        EXPECT_TRUE(c->isChecked()) << c->objectName().toStdString();
    EXPECT_EQ(w.cmbRaravTerm->currentText(), "31");
    EXPECT_TRUE(w.optTopLink_PageTop->isChecked());
    EXPECT_EQ(w.txtRSS_Title->text(), "日記");
    EXPECT_EQ(w.txtRSS_Description->toPlainText(), "日記です。");
    EXPECT_FALSE(w.Btn_Apply->isEnabled());
    for (QWidget* c : std::initializer_list<QWidget*>{w.cmbRaravTerm, w.chkRaravOnTop, w.txtCalenderFrameSize,
                                                      w.txtFRAMEBORDER, w.chkScrolling, w.chkResize})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_FALSE(w.isChanged());

    w.Btn_OK_Click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(Profile::readString(tmp.file("Frame.ini"), "Divide", "RaravTerm"), "31");
    EXPECT_EQ(Profile::readString(tmp.file("Frame.ini"), "Divide", "TopLink"), "PageTop");
    EXPECT_EQ(Profile::readString(tmp.file("RSS.ini"), "Setting", "Title"), "日記");
    EXPECT_EQ(Profile::readString(tmp.file("HaloScan.ini"), "GENERAL", "HaloScanOn"), "0");
    EXPECT_EQ(Profile::readString(tmp.file("Blog.ini"), "PandBRTag", "Type"), "1");
    EXPECT_TRUE(Files::exists(tmp.file("rarav.ini")));  // the position, stored on every close
}

TEST_F(SiteSettingsWindow, ShowsTheStoredSettingsAndCancelWritesOnlyWhenAsked) {
    tmp.writeText("Frame.ini", "[Divide]\nRaravDivide=1\nRaravTerm=7\nTopLink=TopPage\n[Frame]\nBorder=2px\n");
    tmp.writeText("RSS.ini", "[GENERAL]\nRSSOn=1\n[Setting]\nTitle=わたしの日記\n[ATOM]\nAuthor=花子\n");
    tmp.writeText("HaloScan.ini", "[GENERAL]\nHaloScanOn=1\nUserName=hanako\n");
    tmp.writeText("Blog.ini", "[SIMPLE]\nStatus=0\n");
    const QByteArray frame = tmp.read("Frame.ini");
    ScopedPrompts p;
    open();
    frmSetting& w = *window;
    EXPECT_TRUE(w.chkRaravDivide->isChecked());
    EXPECT_EQ(w.cmbRaravTerm->currentText(), "7");
    EXPECT_TRUE(w.cmbRaravTerm->isEnabled());
    EXPECT_FALSE(w.chkUseFileName2Day->isEnabled());  // only a term of one day names pages by date
    EXPECT_TRUE(w.optTopLink_TopPage->isChecked());
    EXPECT_EQ(w.txtFRAMEBORDER->text(), "2px");
    EXPECT_TRUE(w.chkUseRSS->isChecked());
    EXPECT_EQ(w.txtRSS_Title->text(), "わたしの日記");
    EXPECT_EQ(w.txtATOM_Author->text(), "花子");
    EXPECT_TRUE(w.chkUseHaloScan->isChecked());
    EXPECT_EQ(w.txtHaloScanUserName->text(), "hanako");
    EXPECT_FALSE(w.chkBlog_Status->isChecked());
    EXPECT_TRUE(w.chkBlog_AcceptComment->isChecked());
    EXPECT_FALSE(w.Btn_Apply->isEnabled());

    w.cmbRaravTerm->setCurrentText("1");
    EXPECT_TRUE(w.chkUseFileName2Day->isEnabled());
    w.cmbRaravTerm->setCurrentText("2");
    EXPECT_FALSE(w.chkUseFileName2Day->isEnabled());
    w.TabStrip1->setCurrentIndex(1);
    w.chkUseFrame->click();
    EXPECT_TRUE(w.txtCalenderFrameSize->isEnabled());
    EXPECT_TRUE(w.lblFRAMEBORDER->isEnabled());
    EXPECT_TRUE(w.chkResize->isEnabled());
    EXPECT_TRUE(w.Btn_Apply->isEnabled());

    p->expectMessage("変更されていますが、保存しますか？", Prompts::vbNo, Prompts::vbYesNo);
    w.Btn_Cancel_Click();
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(tmp.read("Frame.ini"), frame);

    // Apply keeps the window changed, so a later Cancel asks again; Yes writes.
    open();
    window->TabStrip1->setCurrentIndex(1);
    window->chkUseFrame->click();
    window->Btn_Apply_Click();
    EXPECT_FALSE(window->Btn_Apply->isEnabled());
    EXPECT_EQ(Profile::readString(tmp.file("Frame.ini"), "Frame", "FrameOn"), "1");
    window->txtFRAMEBORDER->setText("0");
    p->expectMessage("保存しますか？", Prompts::vbYes);
    window->Btn_Cancel_Click();
    EXPECT_EQ(Profile::readString(tmp.file("Frame.ini"), "Frame", "Border"), "0");
}

// A box takes a value of any length: a feed title or address longer than a
// line box's usual limit, edited by hand, was shown cut, and an OK made for
// another edit wrote the cut text over it.
TEST_F(SiteSettingsWindow, ALongValueIsShownAndKeptWhole) {
    const QString title = QString(40000, QChar(u'〜')) + QStringLiteral("🍣");
    ASSERT_TRUE(Profile::writeString(tmp.file("RSS.ini"), "Setting", "Title", title));
    ScopedPrompts p;
    open();
    EXPECT_EQ(window->txtRSS_Title->text(), title);
    window->txtRSS_HPURL->setText("http://example.com/");
    window->Btn_OK_Click();
    EXPECT_EQ(Profile::readString(tmp.file("RSS.ini"), "Setting", "HPURL"), "http://example.com/");
    EXPECT_EQ(Profile::readString(tmp.file("RSS.ini"), "Setting", "Title"), title);
}

// Every control marks a change: its edit enables Apply and Cancel asks
// before dropping it.
TEST_F(SiteSettingsWindow, EveryControlMarksAChangeSoCancelAsks) {
    ScopedPrompts p;
    const std::function<void(frmSetting&)> edits[] = {
        [](frmSetting& w) { w.txtRSS_Title->setText("新しい日記"); },
        [](frmSetting& w) { w.txtRSS_HPURL->setText("http://example.jp/"); },
        [](frmSetting& w) { w.txtRSS_RaravURL->setText("http://example.jp/d/"); },
        [](frmSetting& w) { w.txtRSS_Description->setPlainText("説明"); },
        [](frmSetting& w) { w.txtRSS_ManagingAuthor->setText("a@example.jp"); },
        [](frmSetting& w) { w.txtRSS_WebMaster->setText("w@example.jp"); },
        [](frmSetting& w) { w.txtATOM_Author->setText("花子"); },
        [](frmSetting& w) { w.txtHaloScanUserName->setText("hanako"); },
        [](frmSetting& w) { w.chkUseRSS->click(); },
        [](frmSetting& w) { w.chkUseHaloScan->click(); },
        [](frmSetting& w) { w.chkBlog_Status->click(); },
        [](frmSetting& w) { w.chkBlog_AcceptComment->click(); },
        [](frmSetting& w) { w.chkBlog_AcceptTrackBack->click(); },
        [](frmSetting& w) {
            w.chkRaravDivide->click();
            w.cmbRaravTerm->setCurrentText("1");
            w.chkUseFileName2Day->click();
        },
    };
    int i = 0;
    for (const auto& edit : edits) {
        open();
        for (int tab = 0; tab < 5; ++tab) window->PictureTab[tab]->setEnabled(true);
        edit(*window);
        EXPECT_TRUE(window->Btn_Apply->isEnabled()) << i;
        p->expectMessage("変更されていますが、保存しますか？", Prompts::vbNo, Prompts::vbYesNo);
        window->Btn_Cancel_Click();
        EXPECT_FALSE(siteFilesExist()) << i;
        ++i;
    }

    open();
    window->txtRSS_Title->setText("新しい日記");
    window->txtRSS_Description->setPlainText("一行目\n[Setting]\nTitle=乗っ取り");
    window->Btn_OK_Click();
    EXPECT_EQ(Profile::readString(tmp.file("RSS.ini"), "Setting", "Title"), "新しい日記");
    EXPECT_EQ(Profile::readString(tmp.file("RSS.ini"), "Setting", "Description"), "一行目 [Setting] Title=乗っ取り");
    EXPECT_EQ(Profile::sectionNames(tmp.file("RSS.ini")), QStringList({"General", "Setting", "RSS2.0", "ATOM"}));

    // A one-line box with a pasted line break is refused; nothing is written
    // and the window stays ready to save.
    const QByteArray before = tmp.read("RSS.ini");
    open();
    window->txtRSS_Title->setText("日記\r\n[ATOM]\r\nAuthor=乗っ取り");
    p->expectMessage(Prompts::kLineBreakRefused, Prompts::vbOK, Prompts::vbExclamation);
    window->Btn_OK_Click();
    EXPECT_EQ(tmp.read("RSS.ini"), before);
    EXPECT_TRUE(window->Btn_Apply->isEnabled());
}

// Naming pages by date applies only to a diary divided one day a page.
TEST_F(SiteSettingsWindow, DateNamesAreOfferedOnlyForOneDayPages) {
    tmp.writeText("Frame.ini", "[Divide]\nRaravDivide=0\nRaravTerm=1\nUseFileName2Day=1\n");
    ScopedPrompts p;
    open();
    frmSetting& w = *window;
    EXPECT_TRUE(w.chkUseFileName2Day->isChecked());
    EXPECT_FALSE(w.chkUseFileName2Day->isEnabled());
    w.chkRaravDivide->click();
    EXPECT_TRUE(w.chkUseFileName2Day->isEnabled());
    w.cmbRaravTerm->setCurrentText("2");
    EXPECT_FALSE(w.chkUseFileName2Day->isEnabled());
    w.chkRaravDivide->click();
    w.cmbRaravTerm->setCurrentText("1");
    EXPECT_FALSE(w.chkUseFileName2Day->isEnabled());
}

TEST_F(SiteSettingsWindow, TabsBlogManagerAndRegistrationLink) {
    ScopedPrompts p;
    open();
    frmSetting& w = *window;
    EXPECT_TRUE(w.PictureTab[0]->isEnabled());
    for (int i = 1; i < 5; ++i) EXPECT_FALSE(w.PictureTab[i]->isEnabled()) << i;
    w.TabStrip1->setCurrentIndex(4);
    w.TabStrip1->setCurrentIndex(2);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(w.PictureTab[i]->isEnabled(), i == 2) << i;

    // The blog accounts window takes over without a question and unsaved changes are dropped.
    w.TabStrip1->setCurrentIndex(0);
    w.chkRaravDivide->click();
    ASSERT_TRUE(w.isChanged());
    w.Btn_BlogManager_Click();
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(calls, QStringList{"BlogManager"});
    EXPECT_FALSE(siteFilesExist());

    open();
    window->lblURL->linkActivated(Addresses::kCommentServiceRegistration);
    EXPECT_EQ(calls.last(), Addresses::kCommentServiceRegistration);
    EXPECT_FALSE(siteFilesExist());
}

TEST_F(SiteSettingsWindow, APlaceOffTheScreenIsBroughtBackOnIt) {
    RaravIni::write(tmp.file("rarav.ini"), RaravIni::FrameWindowPosLeft, 90000);
    RaravIni::write(tmp.file("rarav.ini"), RaravIni::FrameWindowPosTop, -30000);
    open();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(area.contains(window->pos())) << window->pos().x() << "," << window->pos().y();
}

// A settings file a text editor changed while the window was open keeps that
// change where the user left the window's control alone: OK wrote back the
// feed title, the frame size and the division the window had shown.
TEST_F(SiteSettingsWindow, AnEditorsChangeWhileOpenOutlivesAnApplyOfOtherSettings) {
    tmp.writeText("RSS.ini", "[General]\nRSSOn=1\n[Setting]\nTitle=窓の題\n");
    tmp.writeText("Frame.ini", "[Divide]\nRaravDivide=0\n[Frame]\nCalenderFrameSize=100\n");
    ScopedPrompts p;
    open();
    tmp.writeText("RSS.ini", "[General]\nRSSOn=0\n[Setting]\nTitle=手で直した題〜🍣\n");
    tmp.writeText("Frame.ini", "[Divide]\nRaravDivide=1\nRaravTerm=7\n[Frame]\nCalenderFrameSize=150\n");
    window->txtRSS_HPURL->setText("http://example.com/");
    window->Btn_Apply_Click();
    EXPECT_EQ(Profile::readString(tmp.file("RSS.ini"), "Setting", "HPURL"), "http://example.com/");
    EXPECT_EQ(Profile::readString(tmp.file("RSS.ini"), "Setting", "Title"), "手で直した題〜🍣");
    EXPECT_EQ(Profile::readString(tmp.file("RSS.ini"), "General", "RSSOn"), "0");
    EXPECT_EQ(Profile::readString(tmp.file("Frame.ini"), "Divide", "RaravDivide"), "1");
    EXPECT_EQ(Profile::readString(tmp.file("Frame.ini"), "Divide", "RaravTerm"), "7");
    EXPECT_EQ(Profile::readString(tmp.file("Frame.ini"), "Frame", "CalenderFrameSize"), "150");
    // A control the user changes is written, also back to what it first showed.
    window->txtRSS_Title->setText("別の題");
    window->Btn_Apply_Click();
    EXPECT_EQ(Profile::readString(tmp.file("RSS.ini"), "Setting", "Title"), "別の題");
    window->txtRSS_Title->setText("窓の題");
    window->Btn_OK_Click();
    EXPECT_EQ(Profile::readString(tmp.file("RSS.ini"), "Setting", "Title"), "窓の題");
    EXPECT_EQ(Profile::readString(tmp.file("Frame.ini"), "Frame", "CalenderFrameSize"), "150");
}

// Each settings file is written in one go: a write failing part-way (a full
// disk) leaves the feed's file as it was, where its first keys had been
// stored new beside old ones while the window told of a failure. The window
// keeps the edits for the next Apply.
TEST_F(SiteSettingsWindow, AFeedsSettingsAreSavedWholeOrNotAtAll) {
    ASSERT_TRUE(SiteSettings::write(SiteSettings::read()));  // every key in every file
    const QString odd = QStringLiteral("〜¥−🍣 \"<&\\");
    ASSERT_TRUE(Profile::writeString(tmp.file("RSS.ini"), "Setting", "Title", "old"));
    const QByteArray before = tmp.read("RSS.ini");
    ScopedPrompts p;
    open();
    window->txtRSS_Title->setText("new");  // keeps the file's size
    window->txtRSS_WebMaster->setText("master " + odd);
    p->expectMessage("設定ファイルを保存できませんでした。", Prompts::vbOK, Prompts::vbExclamation);
    onFullDisk([&] {
        window->Btn_Apply_Click();
        return true;
    }, before.size());
    EXPECT_TRUE(p->allAnswered());
    EXPECT_EQ(tmp.read("RSS.ini"), before);
    EXPECT_TRUE(window->Btn_Apply->isEnabled());

    window->Btn_Apply_Click();
    EXPECT_EQ(Profile::readString(tmp.file("RSS.ini"), "Setting", "Title"), "new");
    EXPECT_EQ(Profile::readString(tmp.file("RSS.ini"), "RSS2.0", "WebMaster"), "master " + odd);
}

// A failed Apply names the file it could not write and why, in the
// program's words, whatever the cause, and never the reason of an earlier
// failure of another write (here: into a missing folder).
TEST_F(SiteSettingsWindow, AFailedApplyTellsTheFileAndWhy) {
    enum Cause { ReadOnly, FolderInPlace, FullDisk };
    const struct {
        Cause cause;
        QString reason;
    } cases[] = {{ReadOnly, "ファイルまたはそのフォルダーを読み書きする権限がありません。"}, {FolderInPlace, "同じ名前のフォルダーがあります。"},
                 {FullDisk, "ディスクに空きがありません。"}};
    const QString rss = tmp.file("RSS.ini");
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.cause));
        QDir(rss).removeRecursively();
        QFile::remove(rss);
        ASSERT_TRUE(SiteSettings::write(SiteSettings::read()));
        open();
        window->txtRSS_Title->setText("題〜¥−🍣\"<&\\ がずっと長くなった");
        ASSERT_FALSE(Files::writeAtomic(tmp.file("missing/other.ini"), "x"));
        ScopedPrompts p;
        p->expectMessage(QStringLiteral("設定ファイルを保存できませんでした。\r\n") + rss + "\r\n(" + c.reason,
                         Prompts::vbOK, Prompts::vbExclamation);
        if (c.cause == ReadOnly) {
            const ReadOnlyFolder readOnly(tmp.path());
            window->Btn_Apply_Click();
        } else if (c.cause == FolderInPlace) {
            ASSERT_TRUE(QFile::remove(rss) && QDir().mkdir(rss));
            window->Btn_Apply_Click();
        } else {
            onFullDisk([&] {
                window->Btn_Apply_Click();
                return true;
            }, tmp.read("RSS.ini").size());
        }
        EXPECT_TRUE(p->allAnswered());
        ASSERT_EQ(p->shown.size(), 1);
        EXPECT_FALSE(p->shown.constFirst().contains("フォルダーが見つかりません")) << p->shown.constFirst().toStdString();
        EXPECT_FALSE(holdsSystemsWords(p->shown.constFirst())) << p->shown.constFirst().toStdString();
        EXPECT_TRUE(window->Btn_Apply->isEnabled());
    }
}

// OK reads the files again before it writes; a change another program makes
// just after that reading (here: while the reading is still taken as the
// file's) stands, since a setting the user left alone is written only while
// its file still holds what was read. The user's own change goes in.
TEST_F(SiteSettingsWindow, AnEditorsChangeAtTheMomentOfOkStands) {
    tmp.writeText("RSS.ini", "[General]\nRSSOn=1\n[Setting]\nTitle=窓の題\nHPURL=http://old/\n");
    tmp.writeText("Frame.ini", "[Frame]\nCalenderFrameSize=100\n");
    ScopedPrompts p;
    open();
    window->txtRSS_HPURL->setText("http://example.com/〜¥−🍣\"<&\\");
    const ProfileCache::Operation reading;
    ASSERT_EQ(Profile::readString(tmp.file("RSS.ini"), "Setting", "Title"), "窓の題");
    ASSERT_EQ(Profile::readString(tmp.file("Frame.ini"), "Frame", "CalenderFrameSize"), "100");
    tmp.writeText("RSS.ini", "[General]\nRSSOn=0\n[Setting]\nTitle=手で直した題〜🍣\nHPURL=http://old/\n");
    tmp.writeText("Frame.ini", "[Frame]\nCalenderFrameSize=150\n");
    window->Btn_OK_Click();
    EXPECT_EQ(Profile::readString(tmp.file("RSS.ini"), "Setting", "Title"), "手で直した題〜🍣");
    EXPECT_EQ(Profile::readString(tmp.file("RSS.ini"), "General", "RSSOn"), "0");
    EXPECT_EQ(Profile::readString(tmp.file("Frame.ini"), "Frame", "CalenderFrameSize"), "150");
    EXPECT_EQ(Profile::readString(tmp.file("RSS.ini"), "Setting", "HPURL"), "http://example.com/〜¥−🍣\"<&\\");
    // Keys the files lacked are put in as before.
    EXPECT_EQ(Profile::readString(tmp.file("RSS.ini"), "Setting", "Description"), "日記です。");
}

// The four files are written one after another. When a later one cannot be
// written (a folder stands in the place of the blog's file), those written
// before it take back the user's change, so that the failure the window
// tells of holds for all of them; a key the file lacked goes again. Once the file may be written,
// Apply saves every change.
TEST_F(SiteSettingsWindow, AFailingLaterFileLeavesTheEarlierOnesAsTheyWere) {
    tmp.writeText("Frame.ini", "[Frame]\nCalenderFrameSize=100\n");
    tmp.writeText("RSS.ini", "[Setting]\nTitle=窓の題\n");
    ASSERT_TRUE(QDir().mkdir(tmp.file("Blog.ini")));
    ScopedPrompts p;
    open();
    window->txtCalenderFrameSize->setText("150");
    window->txtRSS_Title->setText("新しい題〜¥−🍣\"<&\\");
    window->txtRSS_WebMaster->setText("master");
    window->chkBlog_Status->setChecked(false);
    p->expectMessage("設定ファイルを保存できませんでした。", Prompts::vbOK, Prompts::vbExclamation);
    window->Btn_OK_Click();
    EXPECT_TRUE(p->allAnswered());
    EXPECT_EQ(Profile::readString(tmp.file("Frame.ini"), "Frame", "CalenderFrameSize"), "100");
    EXPECT_EQ(Profile::readString(tmp.file("RSS.ini"), "Setting", "Title"), "窓の題");
    EXPECT_FALSE(Profile::readValue(tmp.file("RSS.ini"), "RSS2.0", "WebMaster").has_value());
    EXPECT_TRUE(window->Btn_Apply->isEnabled());

    ASSERT_TRUE(QDir().rmdir(tmp.file("Blog.ini")));
    window->Btn_OK_Click();
    EXPECT_EQ(Profile::readString(tmp.file("Frame.ini"), "Frame", "CalenderFrameSize"), "150");
    EXPECT_EQ(Profile::readString(tmp.file("RSS.ini"), "Setting", "Title"), "新しい題〜¥−🍣\"<&\\");
    EXPECT_EQ(Profile::readString(tmp.file("RSS.ini"), "RSS2.0", "WebMaster"), "master");
    EXPECT_EQ(Profile::readString(tmp.file("Blog.ini"), "SIMPLE", "Status"), "0");
}
