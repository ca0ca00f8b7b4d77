/*
 * Preference dialog for rarav.ini and the shared state. buildControls creates and lays out every
 * control and wires user edits to MarkChanged. Form_Load then fills the controls from the settings
 * file and records them as shown_. Apply collects the controls into one RaravIni::Changes through
 * settingsShown and writes only the keys that differ from shown_. Only after that write succeeds
 * does it move shown_, the shared state and the main window (through the hooks) to the new values.
 * done stores the window's place on every close.
 */
#include "shell/frm_options.h"
#include "core/program_files.h"

#include "platform/field_text.h"
#include "platform/files.h"
#include "platform/prompts.h"
#include "core/file_dialogs.h"
#include "core/file_messages.h"
#include "core/ini_file.h"
#include "core/path_parts.h"
#include "core/pub_encrypt.h"
#include "core/rarav_ini.h"
#include "core/shared_state.h"
#include "core/user_list.h"
#include "shell/startup.h"
#include "core/window_place.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The settings file's path is read from the shared state on each call, not kept by the dialog.
QString iniFile() { return Shell::state().RaravIniFile; }

using WindowPlace::toPixels;
using WindowPlace::toTwips;

// A whole number, as the font-size box accepts; blanks around it are allowed.
bool asNumber(const QString& text, int* value) {
    // "  14 " gives true with 14; "14pt" or "" gives false and leaves *value untouched.
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok) *value = v;
    return ok;
}

// Returns the widget it was given, so creating and naming fit in one expression.
template <class T>
T* named(T* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}
}  // namespace

// Order matters: every control must exist before Form_Load fills them. Form_Load's own setText
// calls are kept from marking the dialog changed by its loading_ flag.
frmOptions::frmOptions(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Preference"));
    setWindowIcon(QApplication::windowIcon());
    setModal(true);
    buildControls();
    FieldText::takeAnyLength(this);
    Form_Load();
}

void frmOptions::buildControls() {
    auto check = [this](const char* name, const char* caption) {
        return named(new QCheckBox(QString::fromUtf8(caption), this), name);
    };
    auto radio = [this](const char* name, const char* caption) {
        return named(new QRadioButton(QString::fromUtf8(caption), this), name);
    };
    auto text = [this](const char* name) { return named(new QLineEdit(this), name); };
    auto button = [this](const char* name, const QString& caption) {
        return named(new QPushButton(caption, this), name);
    };

    optOpenWindowPos_Saved = radio("optOpenWindowPos_Saved", "保存位置");
    optOpenWindowPos_Std = radio("optOpenWindowPos_Std", "Standard");
    optOpenWindowPos_Nothing = radio("optOpenWindowPos_Nothing", "何もしない");
    chkShowStartUpForm = check("chkShowStartUpForm", "スプラッシュウィンドウを表示する。");
    chkOpenWindowMaximize = check("chkOpenWindowMaximize", "Windowを最大化する。");
    txtSaveFolder = text("txtSaveFolder");
    // The button shows only the standard folder icon, with no caption.
    BtnOpenFolder = button("BtnOpenFolder", QString());
    BtnOpenFolder->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    chkClipWithHTML = check("chkClipWithHTML", "Clipboardから読み込時、整形する。");
    optMnuLanguageJap = radio("optMnuLanguageJap", "日本語");
    optMnuLanguageEng = radio("optMnuLanguageEng", "English");
    txtFTP_ID = text("txtFTP_ID");
    txtFTP_Pass = text("txtFTP_Pass");
    txtFTP_Pass->setEchoMode(QLineEdit::Password);
    txtFTP_URL = text("txtFTP_URL");
    txtFTP_Folder = text("txtFTP_Folder");
    chkHTMLOnlyUp = check("chkHTMLOnlyUp", "HTMLファイルのみアップロードする。");
    txtFTPCompleteSound = text("txtFTPCompleteSound");
    Btn_OpenFolder_FTP = button("Btn_OpenFolder_FTP", QString());
    Btn_OpenFolder_FTP->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    chkFTP_PASV = check("chkFTP_PASV", "パッシブモードで接続する");
    chkFTP_PING = check("chkFTP_PING", "FTP後PINGする");
    chkFavoriteSort = check("chkFavoriteSort", "「お気に入り」をソートする");
    chkFindHist = check("chkFindHist", "終了時に検索履歴を保存する。");
    chkURLHist = check("chkURLHist", "終了時にURL履歴を保存する。");
    txtMakeRaravFontSize = text("txtMakeRaravFontSize");
    txtMakeRaravFontSize->setToolTip(QStringLiteral("日記作成画面でのフォントサイズを指定します。"));
    // The filter lets eventFilter see this box lose focus and check the number typed.
    txtMakeRaravFontSize->installEventFilter(this);
    txtPtagAdd = text("txtPtagAdd");
    txtPtagAdd->setToolTip(QStringLiteral("改行タグに付加する文字列。スタイルシート使用時に使ってください。"));
    chkRealtimeCust = check("chkRealtimeCust", "変更をリアルタイムで確認する");
    txtPath_Zettik = text("txtPath_Zettik");
    Btn_Open_Zettik = button("Btn_Open_Zettik", QStringLiteral("..."));
    Btn_OK = button("Btn_OK", QStringLiteral("OK"));
    Btn_Cancel = button("Btn_Cancel", QStringLiteral("Cancel"));
    Btn_Apply = button("Btn_Apply", QStringLiteral("Apply"));

    // Option buttons of one frame exclude each other, yet none need be
    // selected: a stored value outside the list selects none.
    auto* positions = new QButtonGroup(this);
    for (QRadioButton* r : {optOpenWindowPos_Saved, optOpenWindowPos_Std, optOpenWindowPos_Nothing})
        positions->addButton(r);
    auto* languages = new QButtonGroup(this);
    languages->addButton(optMnuLanguageJap);
    languages->addButton(optMnuLanguageEng);

    auto frame = [this](const char* name, const char* caption) {
        return named(new QGroupBox(QString::fromUtf8(caption), this), name);
    };
    // Stretch factor 1 lets the text box take the row's spare width while the button keeps its own
    // size.
    auto withButton = [](QLineEdit* box, QPushButton* b) {
        auto* row = new QHBoxLayout;
        row->addWidget(box, 1);
        row->addWidget(b);
        return row;
    };

    auto* init = frame("FramInitialize", "起動時設定");
    auto* pos = new QGroupBox(QStringLiteral("Window位置"), init);
    auto* posLayout = new QHBoxLayout(pos);
    posLayout->addWidget(optOpenWindowPos_Saved);
    posLayout->addWidget(optOpenWindowPos_Std);
    posLayout->addWidget(optOpenWindowPos_Nothing);
    auto* initLayout = new QVBoxLayout(init);
    initLayout->addWidget(pos);
    initLayout->addWidget(chkShowStartUpForm);
    initLayout->addWidget(chkOpenWindowMaximize);

    auto* prop = frame("FramProperty", "全般設定");
    auto* lang = new QGroupBox(QStringLiteral("メニューの言語"), prop);
    auto* langLayout = new QHBoxLayout(lang);
    langLayout->addWidget(optMnuLanguageJap);
    langLayout->addWidget(optMnuLanguageEng);
    auto* propLayout = new QVBoxLayout(prop);
    propLayout->addWidget(new QLabel(QStringLiteral("データ保存先フォルダ"), prop));
    propLayout->addLayout(withButton(txtSaveFolder, BtnOpenFolder));
    propLayout->addWidget(chkClipWithHTML);
    propLayout->addWidget(lang);

    auto* ftp = frame("FramFTP", "FTP設定");
    auto* ftpLayout = new QFormLayout(ftp);
    ftpLayout->addRow(QStringLiteral("FTP UserID"), txtFTP_ID);
    ftpLayout->addRow(QStringLiteral("FTP Password"), txtFTP_Pass);
    ftpLayout->addRow(QStringLiteral("URL"), txtFTP_URL);
    ftpLayout->addRow(QStringLiteral("Upload Folder"), txtFTP_Folder);
    ftpLayout->addRow(chkHTMLOnlyUp);
    ftpLayout->addRow(QStringLiteral("アップロード完了時に鳴るサウンドファイル"),
                      withButton(txtFTPCompleteSound, Btn_OpenFolder_FTP));
    ftpLayout->addRow(chkFTP_PASV);
    ftpLayout->addRow(chkFTP_PING);

    auto* browser = frame("FrameBrowser", "ブラウザ設定");
    auto* browserLayout = new QVBoxLayout(browser);
    browserLayout->addWidget(chkFavoriteSort);
    browserLayout->addWidget(chkFindHist);
    browserLayout->addWidget(chkURLHist);

    auto* make = frame("MakeRarav", "日記作成");
    auto* makeLayout = new QFormLayout(make);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(txtMakeRaravFontSize);
    sizeRow->addWidget(new QLabel(QStringLiteral("pt"), make));
    makeLayout->addRow(QStringLiteral("フォントサイズ"), sizeRow);
    makeLayout->addRow(QStringLiteral("Pタグ付加"), txtPtagAdd);

    auto* cust = frame("Customize", "カスタマイズ");
    (new QVBoxLayout(cust))->addWidget(chkRealtimeCust);

    auto* plugin = frame("FramPlugin", "プラグイン設定");
    auto* pluginLayout = new QVBoxLayout(plugin);
    pluginLayout->addWidget(new QLabel(QStringLiteral("Zettikインストールパス"), plugin));
    pluginLayout->addLayout(withButton(txtPath_Zettik, Btn_Open_Zettik));

    // Left column: start-up, general, diary making, customise. Right column: FTP spanning rows 0
    // and 1, then browser, then plug-in.
    auto* grid = new QGridLayout;
    grid->addWidget(init, 0, 0);
    grid->addWidget(prop, 1, 0);
    grid->addWidget(make, 2, 0);
    grid->addWidget(cust, 3, 0);
    grid->addWidget(ftp, 0, 1, 2, 1);
    grid->addWidget(browser, 2, 1);
    grid->addWidget(plugin, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Btn_OK);
    buttons->addWidget(Btn_Cancel);
    buttons->addWidget(Btn_Apply);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // clicked is emitted only for a user's click, never for setChecked, so Form_Load's ticking
    // marks nothing.
    for (QAbstractButton* b :
         std::initializer_list<QAbstractButton*>{chkClipWithHTML, chkFavoriteSort, chkFindHist, chkFTP_PASV,
                                                 chkHTMLOnlyUp, chkOpenWindowMaximize, chkRealtimeCust,
                                                 chkShowStartUpForm, chkURLHist, optMnuLanguageEng,
                                                 optMnuLanguageJap, chkFTP_PING, optOpenWindowPos_Saved,
                                                 optOpenWindowPos_Std, optOpenWindowPos_Nothing})
        connect(b, &QAbstractButton::clicked, this, &frmOptions::MarkChanged);
    // textChanged also fires for setText, so these are the signals that MarkChanged ignores while
    // loading_ is set.
    for (QLineEdit* t : {txtFTP_Folder, txtFTP_ID, txtFTP_Pass, txtFTP_URL, txtMakeRaravFontSize, txtPath_Zettik,
                         txtPtagAdd, txtSaveFolder, txtFTPCompleteSound})
        connect(t, &QLineEdit::textChanged, this, &frmOptions::MarkChanged);

    connect(Btn_OK, &QPushButton::clicked, this, &frmOptions::Btn_OK_Click);
    connect(Btn_Cancel, &QPushButton::clicked, this, &frmOptions::Btn_Cancel_Click);
    connect(Btn_Apply, &QPushButton::clicked, this, &frmOptions::Btn_Apply_Click);
    connect(BtnOpenFolder, &QPushButton::clicked, this, &frmOptions::BtnOpenFolder_Click);
    connect(Btn_Open_Zettik, &QPushButton::clicked, this, &frmOptions::Btn_Open_Zettik_Click);
    connect(Btn_OpenFolder_FTP, &QPushButton::clicked, this, &frmOptions::Btn_OpenFolder_FTP_Click);
}

void frmOptions::Form_Load() {
    const QString ini = iniFile();
    auto& s = Shell::state();
    // A place saved on a larger or a second display is brought within reach:
    // the window is modal, and out of sight it would hold the whole program.
    const QPoint stored(toPixels(RaravIni::read(ini, RaravIni::PreferenceLeft)),
                        toPixels(RaravIni::read(ini, RaravIni::PreferenceTop)));
    // A stored place of 0,0 or one off every screen is moved until the whole window can be seen.
    WindowPlace::moveWhollyOnScreen(this, stored);
    changed_ = false;
    // From here until loading_ is cleared, textChanged signals from filling the boxes change
    // nothing.
    loading_ = true;
    auto intOf = [&ini](const RaravIni::IntKey& k) {
        return IniFile::GetIniInt(ini, QString::fromLatin1(k.section), QString::fromLatin1(k.key));
    };
    auto textOf = [&ini](const RaravIni::TextKey& k) {
        return IniFile::TrimNull(
            IniFile::GetIniStringRaw(ini, QString::fromLatin1(k.section), QString::fromLatin1(k.key)));
    };
    // Only a stored 1 ticks a box; 0, 2 or any other value leaves it clear, and Apply writes it
    // back as 0.
    auto tick = [&intOf](QCheckBox* box, const RaravIni::IntKey& k) { box->setChecked(intOf(k) == 1); };

    // Stored 0, 1 and 2 select Nothing, Standard and Saved. Any other value selects none, and
    // settingsShown then writes no WindowPosition, leaving that value as stored.
    switch (intOf(RaravIni::WindowPosition)) {
        case 0: optOpenWindowPos_Nothing->setChecked(true); break;
        case 1: optOpenWindowPos_Std->setChecked(true); break;
        case 2: optOpenWindowPos_Saved->setChecked(true); break;
        default: break;
    }
    tick(chkShowStartUpForm, RaravIni::ShowStartUpForm);
    tick(chkOpenWindowMaximize, RaravIni::WindowMaximize);
    // The box shows DataPath as held, and then the shared DataPath gains a trailing slash:
    // "C:/diary" is shown as typed, and the state becomes "C:/diary/".
    txtSaveFolder->setText(s.DataPath);
    if (!s.DataPath.endsWith(QLatin1Char('/'))) s.DataPath += QLatin1Char('/');
    tick(chkClipWithHTML, RaravIni::ClipWithHTML);
    // Only the exact text "English" selects English; any other value, or none, selects Japanese.
    if (textOf(RaravIni::MenuLanguage) == QLatin1String("English"))
        optMnuLanguageEng->setChecked(true);
    else
        optMnuLanguageJap->setChecked(true);
    txtFTP_ID->setText(textOf(RaravIni::FtpID));
    // The password is stored scrambled and shown in plain text, masked. storedPass_ keeps it so
    // that Apply can tell whether the user typed a new one.
    txtFTP_Pass->setText(PubEncrypt::DecryptString(textOf(RaravIni::FtpPass)));
    storedPass_ = txtFTP_Pass->text();
    txtFTP_URL->setText(textOf(RaravIni::FtpURL));
    txtFTP_Folder->setText(textOf(RaravIni::FtpStartFolder));
    tick(chkHTMLOnlyUp, RaravIni::HTMLOnlyUpload);
    txtFTPCompleteSound->setText(textOf(RaravIni::SoundFile));
    tick(chkFTP_PASV, RaravIni::FtpPASV);
    tick(chkFTP_PING, RaravIni::FtpPING);
    tick(chkFavoriteSort, RaravIni::FavoriteSort);
    tick(chkFindHist, RaravIni::FindHistory);
    tick(chkURLHist, RaravIni::URLHistory);
    txtMakeRaravFontSize->setText(QString::number(intOf(RaravIni::ContentsFontSize)));
    txtPtagAdd->setText(textOf(RaravIni::P_TagAdd));
    tick(chkRealtimeCust, RaravIni::CustomizeRealTime);
    txtPath_Zettik->setText(RaravIni::zettikPath(ini, s.MyPath));

    // The baseline is taken from the controls just filled, with the folder and without the
    // password. Apply later writes only the keys whose values differ from it, so values the
    // controls cannot show as stored are not rewritten until the user changes them.
    shown_ = RaravIni::ShownSettings(ini, settingsShown(true, false));

    Btn_Apply->setEnabled(false);
    // Without IsTambourDll the PING box cannot be changed. Its stored tick is still shown and
    // written back as it stands.
    if (!s.IsTambourDll) chkFTP_PING->setEnabled(false);
    loading_ = false;
}

void frmOptions::MarkChanged() {
    if (loading_) return;
    changed_ = true;
    Btn_Apply->setEnabled(true);
}

// withFolder and withPass decide whether DataPath and FtpPass are included at all. Apply leaves
// them out when the folder is refused or the password was not retyped, so those keys keep their
// stored values.
RaravIni::Changes frmOptions::settingsShown(bool withFolder, bool withPass) const {
    RaravIni::Changes changes;
    auto put = [&changes](QCheckBox* box, const RaravIni::IntKey& k) { changes.set(k, box->isChecked() ? 1 : 0); };

    put(chkOpenWindowMaximize, RaravIni::WindowMaximize);
    put(chkShowStartUpForm, RaravIni::ShowStartUpForm);
    // WindowPosition is set only when one option is selected, which Form_Load may have left
    // otherwise.
    if (optOpenWindowPos_Std->isChecked())
        changes.set(RaravIni::WindowPosition, 1);
    else if (optOpenWindowPos_Nothing->isChecked())
        changes.set(RaravIni::WindowPosition, 0);
    else if (optOpenWindowPos_Saved->isChecked())
        changes.set(RaravIni::WindowPosition, 2);
    if (withFolder) changes.set(RaravIni::DataPath, txtSaveFolder->text());

    put(chkClipWithHTML, RaravIni::ClipWithHTML);
    if (optMnuLanguageJap->isChecked())
        changes.set(RaravIni::MenuLanguage, QStringLiteral("Japanese"));
    else if (optMnuLanguageEng->isChecked())
        changes.set(RaravIni::MenuLanguage, QStringLiteral("English"));

    changes.set(RaravIni::FtpID, txtFTP_ID->text());
    // Scrambled the same way Form_Load unscrambles it, so the value read back matches the box.
    if (withPass) changes.set(RaravIni::FtpPass, PubEncrypt::EncryptString(txtFTP_Pass->text()));
    changes.set(RaravIni::FtpURL, txtFTP_URL->text());
    changes.set(RaravIni::FtpStartFolder, txtFTP_Folder->text());
    put(chkHTMLOnlyUp, RaravIni::HTMLOnlyUpload);
    changes.set(RaravIni::SoundFile, txtFTPCompleteSound->text());
    put(chkFTP_PASV, RaravIni::FtpPASV);
    put(chkFTP_PING, RaravIni::FtpPING);

    put(chkFavoriteSort, RaravIni::FavoriteSort);
    put(chkFindHist, RaravIni::FindHistory);
    put(chkURLHist, RaravIni::URLHistory);

    int size = 0;
    // " 14 " is written as "14". "0", "-3", "x" or "" are written as "12", the same default the
    // focus-out check puts into the box.
    const bool sizeOk = asNumber(txtMakeRaravFontSize->text(), &size) && size > 0;
    changes.set(RaravIni::ContentsFontSize, sizeOk ? txtMakeRaravFontSize->text().trimmed() : QStringLiteral("12"));
    changes.set(RaravIni::P_TagAdd, txtPtagAdd->text());
    put(chkRealtimeCust, RaravIni::CustomizeRealTime);
    changes.set(RaravIni::ZettikPath, txtPath_Zettik->text());
    return changes;
}

bool frmOptions::Btn_Apply_Click() {
    const QString ini = iniFile();
    auto& s = Shell::state();
    const QString pass = txtFTP_Pass->text();
    // Compared with the password as last loaded or saved, not with the settings file, which may
    // have changed since.
    const bool passTyped = pass != storedPass_;
    // An unchanged password is passed as "", so only one the user typed is checked for line
    // breaks.
    if (!Prompts::refuseLineBreaks({txtSaveFolder->text(), txtFTP_ID->text(), passTyped ? pass : QString(),
                                    txtFTP_URL->text(), txtFTP_Folder->text(), txtFTPCompleteSound->text(),
                                    txtMakeRaravFontSize->text(), txtPtagAdd->text(), txtPath_Zettik->text()}))
        return false;
    // A password the scrambling cannot carry would be read back wrong.
    if (passTyped && !PubEncrypt::CanEncrypt(pass)) {
        Prompts::MsgBox(QStringLiteral("パスワードに使用できない文字が含まれています。"), Prompts::vbCritical);
        return false;
    }
    // A folder that does not exist would send every later save and preview
    // nowhere, so it is refused and the old one kept.
    const QString folder = txtSaveFolder->text();
    // A user's pages, logs and parts kept in another user's folder would be
    // that user's: sent up with that user's site. The single user's too: the
    // listed users are all others to it.
    const bool folderValid = Startup::isValidDataFolder(folder);
    const QString folderRefused =
        folderValid ? UserList::dataFolderRefusal(s.MyPath, s.IsLogin ? s.UserID : QString(), folder) : QString();
    const bool folderOk = folderValid && folderRefused.isEmpty();

    // One write for every setting the user changed: written one by one, a
    // write failing part-way (a full disk, a file another program replaced)
    // left the first ones new and the rest old although the window told of
    // a failure.
    const RaravIni::Changes now = settingsShown(folderOk, passTyped);

    // The program goes on with the new values only once they are saved: a
    // failed write leaves it with the ones the settings file still holds.
    if (!shown_.changesTo(now).write(ini)) {
        // Nothing has been applied at this point: shown_, storedPass_ and the shared state still
        // hold the old values, and the dialog stays open.
        Prompts::MsgBox(FileMessages::withLastWriteReason(QStringLiteral("書き込みできません。(%1)").arg(ini), ini),
                        Prompts::vbCritical);
        return false;
    }
    // The written values become the baseline, so the next Apply writes only what has changed after
    // this one.
    shown_.written(now);
    // A later Apply without retyping now counts the password as unchanged and neither checks nor
    // rewrites it.
    storedPass_ = pass;
    // Stored with a trailing slash, because the rest of the program appends file names straight
    // onto DataPath.
    if (folderOk) s.DataPath = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    if (Shell::hooks().setMenuBarString) Shell::hooks().setMenuBarString();
    // The path is used as typed. A path without a trailing slash makes IsZettik false unless the
    // program file happens to be found at the joined name; the browse button always adds the
    // slash.
    s.Path_Zettik = txtPath_Zettik->text();
    s.IsZettik = Files::exists(s.Path_Zettik + ProgramFiles::kZettik);
    if (Shell::hooks().setMemoMenuEnabled) Shell::hooks().setMemoMenuEnabled(s.IsZettik);
    // By now every other setting has been written and applied. Returning false keeps OK from
    // closing the dialog, and leaves changed_ set and Apply enabled so the folder can be
    // corrected.
    if (!folderOk) {
        Prompts::MsgBox(folderRefused.isEmpty()
                            ? QStringLiteral("「データ保存先フォルダ」が不正です。有効なフォルダを指定して下さい。")
                            : folderRefused,
                        Prompts::vbCritical);
        return false;
    }
    changed_ = false;
    Btn_Apply->setEnabled(false);
    return true;
}

// A refused folder or a failed write keeps the dialog open with the user's edits.
void frmOptions::Btn_OK_Click() {
    if (Btn_Apply_Click()) accept();
}

void frmOptions::Btn_Cancel_Click() {
    // Answering No closes the dialog without writing. Answering Yes closes it only when Apply
    // succeeds; otherwise the dialog stays open.
    if (changed_ && Prompts::MsgBox(QStringLiteral("変更されていますが、保存しますか？"), Prompts::vbYesNo) == Prompts::vbYes) {
        if (!Btn_Apply_Click()) return;
    }
    reject();
}

// Runs for OK, Cancel and the window's close button alike. The place is kept in twips, and a
// failed write is ignored so that closing never fails.
void frmOptions::done(int result) {
    RaravIni::Changes()
        .set(RaravIni::PreferenceLeft, toTwips(pos().x()))
        .set(RaravIni::PreferenceTop, toTwips(pos().y()))
        .write(iniFile());
    QDialog::done(result);
}

void frmOptions::BtnOpenFolder_Click() {
    const QString folder = FileDialogs::BrowseFolder(QStringLiteral("フォルダの選択"));
    // An empty result, as on a cancelled browse, leaves the box as it was.
    if (!folder.isEmpty()) txtSaveFolder->setText(folder);
}

void frmOptions::Btn_Open_Zettik_Click() {
    const QString folder = IniFile::TrimNull(FileDialogs::BrowseFolder(QStringLiteral("Zettikインストールフォルダの選択")));
    // The trailing slash lets Btn_Apply_Click join the Zettik program's file name directly onto
    // this path.
    if (!folder.isEmpty()) txtPath_Zettik->setText(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

void frmOptions::Btn_OpenFolder_FTP_Click() {
    const QChar nul(0);
    QString filter;
    // Description and pattern pairs, each piece ended by a NUL character, e.g. "WAV Files(*.wav)"
    // NUL "*.wav" NUL.
    const char* pairs[] = {"Sound Files(*.wav,*.mid,*.mp2)", "*.wav;*.mid;*.mp2", "WAV Files(*.wav)", "*.wav",
                           "MIDI Files(*.mid)", "*.mid", "MP2 Files(*.mp2)", "*.mp2", "ALL Files(*.*)", "*.*"};
    for (const char* piece : pairs) filter += QLatin1String(piece) + nul;
    const QString current = txtFTPCompleteSound->text();
    // The dialog opens in the folder of the sound file already chosen, or with no start folder
    // when the box is empty.
    const QString start = current.isEmpty() ? QString() : PathParts::GetFolderPath(current);
    const QString chosen = FileDialogs::ShowOpenDialog(filter, start);
    if (!chosen.isEmpty()) txtFTPCompleteSound->setText(chosen);
}

void frmOptions::txtMakeRaravFontSize_LostFocus() {
    int size = 0;
    if (asNumber(txtMakeRaravFontSize->text(), &size)) {
        // A whole number of 0 or less becomes "12" without a message, matching the value
        // settingsShown would write for it.
        if (size <= 0) txtMakeRaravFontSize->setText(QStringLiteral("12"));
        return;
    }
    Prompts::MsgBox(QStringLiteral("不正な文字が入力されました。半角数字を入力してください。"), Prompts::vbCritical);
    // Focus is sent back so the user can correct the text. If the dialog is still applied
    // meanwhile, settingsShown writes "12" for it.
    txtMakeRaravFontSize->setFocus();
}

bool frmOptions::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtMakeRaravFontSize && event->type() == QEvent::FocusOut) txtMakeRaravFontSize_LostFocus();
    // The event is always passed on, so the box still loses focus normally after the check.
    return QDialog::eventFilter(watched, event);
}
