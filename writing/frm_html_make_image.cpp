/*
 * A top-level window builds an HTML image tag from a picture file and attribute options, shows a
 * preview, inserts the tag into the open entry and can register the picture file. One window lives
 * at a time behind a guarded pointer; closing it clears the pointer and deletes the window later.
 * Every attribute box, check box and unit list is wired to BuildImageTag, so the tag box follows
 * the fields; choosing a file fills the preview, the size fields and the SRC path. OK checks the
 * file name, inserts the tag, registers the file under the entry's number when asked, and writes
 * back the two remembered attribute texts if they changed.
 */
#include "writing/frm_html_make_image.h"

#include "platform/field_text.h"
#include "platform/prompts.h"
#include "platform/runtime_error.h"
#include "publish/parts_registry.h"
#include "core/file_dialogs.h"
#include "core/file_names.h"
#include "core/path_parts.h"
#include "core/rarav_ini.h"
#include "core/diary_messages.h"
#include "core/shared_state.h"
#include "writing/frm_contents.h"
#include "writing/tag_text.h"
#include "writing/wait_cursor.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Guarded, so it reads null once the window is deleted; closeEvent clears it earlier, as soon as
// the window closes.
QPointer<frmHTMLMakeImage>& theDialog() {
    static QPointer<frmHTMLMakeImage> dialog;
    return dialog;
}

const QString kPreviewTitle = QStringLiteral("Quillby for GDI+");
// Prefix of every SRC path the dialog writes, followed by the plain or renamed file name.
const QString kParts = QStringLiteral("./RaravParts/");

QCheckBox* checkBox(const char* caption, QWidget* parent) { return new QCheckBox(QString::fromUtf8(caption), parent); }

QComboBox* unitBox(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->addItems({QStringLiteral("px"), QStringLiteral("%")});
    return box;
}

QSpinBox* spacingBox(QWidget* parent) {
    auto* box = new QSpinBox(parent);
    // Border and space values run from 0 to 100 in steps of 1.
    box->setRange(0, 100);
    box->setSingleStep(1);
    return box;
}

// Read by one opening that never waits and takes a plain file only: a FIFO
// put in its place since the dialog looked would hold the program until some
// other program wrote to it. Read as a stream, so that a file of gigabytes
// (or one that only says it is) meets the reader's own limits instead of
// being taken into memory whole. False when the path holds no plain file;
// a file that cannot be read or told leaves the picture empty.
bool readPicture(const QString& path, QImage& picture) {
    picture = QImage();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // A path that cannot be opened is not refused here: it returns true with an empty picture,
    // which the caller reports as a failed read.
    if (fd < 0) return true;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    QFile file;
    // AutoCloseHandle hands the descriptor to the QFile, which closes it; the descriptor is closed
    // here only when that open fails.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return true;
    }
    // Told by its bytes, else by its ending (a format that has no mark of
    // its own), as a picture read by its name is.
    picture = QImageReader(&file).read();
    // Seeking back to 0 lets the second reader start from the beginning after the first reader has
    // read from the stream.
    if (picture.isNull() && file.seek(0))
        picture = QImageReader(&file, QFileInfo(path).suffix().toLower().toUtf8()).read();
    return true;
}

}  // namespace

frmHTMLMakeImage* frmHTMLMakeImage::showDialog() {
    // A fresh window is built only after the last one closed; otherwise the same window, with its
    // fields, is raised.
    if (!theDialog()) theDialog() = new frmHTMLMakeImage();
    theDialog()->show();
    theDialog()->raise();
    return theDialog();
}

frmHTMLMakeImage* frmHTMLMakeImage::current() { return theDialog(); }

void frmHTMLMakeImage::unloadIfLoaded() {
    // Goes through close(), so closeEvent clears the pointer and schedules deletion.
    if (theDialog()) theDialog()->Unload();
}

frmHTMLMakeImage::frmHTMLMakeImage() : QWidget(nullptr, Qt::Window) {
    setWindowTitle(QStringLiteral("イメージタグ挿入"));
    txt_FilePath = new QLineEdit(this);
    Btn_Open = new QPushButton(QStringLiteral("..."), this);
    Btn_Open->setFixedWidth(28);
    chk_FileRename = checkBox("ファイル名を変更して登録", this);
    chk_FileRename->setToolTip(
        QStringLiteral("ファイル名を変更してQuillbyに登録およびRaravPartsフォルダにコピーします"));
    chk_AutoFileName = checkBox("ファイル名自動取得", this);
    txt_RenamedFileName = new QLineEdit(this);
    txt_TagSRC = new QLineEdit(this);
    chk_TagWidth = checkBox("幅 [Width]", this);
    txt_TagWidth = new QLineEdit(this);
    cmb_TagWidth = unitBox(this);
    chk_TagHeight = checkBox("高さ [Height]", this);
    txt_TagHeight = new QLineEdit(this);
    cmb_TagHeight = unitBox(this);
    chk_TagAlign = checkBox("位置 [Align]", this);
    cmb_TagAlign = new QComboBox(this);
    // Editable so any align value can be typed; NoInsert keeps typed values out of the item list.
    cmb_TagAlign->setEditable(true);
    cmb_TagAlign->setInsertPolicy(QComboBox::NoInsert);
    cmb_TagAlign->addItems({QStringLiteral("texttop"), QStringLiteral("absmiddle"), QStringLiteral("absbottom"),
                            QStringLiteral("baseline"), QStringLiteral("left"), QStringLiteral("right")});
    cmb_TagAlign->setCurrentIndex(-1);
    chk_TagBorder = checkBox("外枠 [Border]", this);
    txt_TagBorder = spacingBox(this);
    chk_TagHspace = checkBox("横余白 [Hspace]", this);
    txt_TagHspace = spacingBox(this);
    chk_TagVspace = checkBox("縦余白 [Vspace]", this);
    txt_TagVspace = spacingBox(this);
    chk_TagAlt = checkBox("代替テキスト [Alt]", this);
    txt_TagAlt = new QLineEdit(this);
    chk_TagOther = checkBox("その他（属性等）", this);
    txt_TagOther = new QLineEdit(this);
    chk_AddDiv = checkBox("DIVタグで属性付加", this);
    txt_AddDiv = new QLineEdit(this);
    txt_InsertTag = new QPlainTextEdit(this);
    txt_InsertTag->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txt_InsertTag->setBackgroundRole(QPalette::Button);
    txt_InsertTag->setMaximumHeight(70);
    Pic_Preview = new QLabel(this);
    Pic_Preview->setFixedSize(TagText::kPreviewSide, TagText::kPreviewSide);
    Pic_Preview->setFrameShape(QFrame::Box);
    lbl_Preview = new QLabel(QStringLiteral("プレビュー"), this);
    lbl_Size = new QLabel(QStringLiteral("Size : "), this);
    chk_Resist = checkBox("画像ファイルを登録する", this);
    chk_Resist->setToolTip(QStringLiteral("チェックが入っていない場合、ファイルのコピーおよびFTPは手動で行ってください"));
    chk_Resist->setChecked(true);
    Btn_OK = new QPushButton(QStringLiteral("OK"), this);
    Btn_Cancel = new QPushButton(QStringLiteral("Cancel"), this);

    auto* grid = new QGridLayout(this);
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("画像ファイルのパス（ローカルのパス）"), this), row++, 0, 1, 3);
    grid->addWidget(txt_FilePath, row, 0, 1, 2);
    grid->addWidget(Btn_Open, row++, 2);
    grid->addWidget(chk_FileRename, row, 0);
    grid->addWidget(chk_AutoFileName, row++, 1);
    grid->addWidget(txt_RenamedFileName, row++, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("ファイルのURL [SRC]"), this), row, 0);
    grid->addWidget(txt_TagSRC, row++, 1, 1, 2);
    // Adds one attribute row: the check box goes in column 0 and the value in column 1, spanning
    // into column 2 unless a unit list takes column 2.
    const auto attribute = [&](QCheckBox* check, QWidget* value, QWidget* unit = nullptr) {
        grid->addWidget(check, row, 0);
        grid->addWidget(value, row, 1, 1, unit ? 1 : 2);
        if (unit) grid->addWidget(unit, row, 2);
        ++row;
    };
    attribute(chk_TagWidth, txt_TagWidth, cmb_TagWidth);
    attribute(chk_TagHeight, txt_TagHeight, cmb_TagHeight);
    attribute(chk_TagAlign, cmb_TagAlign);
    attribute(chk_TagBorder, txt_TagBorder);
    attribute(chk_TagHspace, txt_TagHspace);
    attribute(chk_TagVspace, txt_TagVspace);
    attribute(chk_TagAlt, txt_TagAlt);
    attribute(chk_TagOther, txt_TagOther);
    attribute(chk_AddDiv, txt_AddDiv);
    grid->addWidget(new QLabel(QStringLiteral("生成されるタグ"), this), row++, 0, 1, 3);
    grid->addWidget(txt_InsertTag, row++, 0, 1, 3);
    // The preview column sits to the right, in rows 0 to 8, beside the attribute rows.
    grid->addWidget(lbl_Preview, 0, 3);
    grid->addWidget(Pic_Preview, 1, 3, 7, 1, Qt::AlignTop);
    grid->addWidget(lbl_Size, 8, 3);
    grid->addWidget(chk_Resist, row, 0, 1, 2);
    grid->addWidget(Btn_OK, row, 2);
    grid->addWidget(Btn_Cancel, row, 3);

    // Every input that feeds the tag rebuilds it on change, so the tag box needs an explicit build
    // only at load.
    for (QCheckBox* c : {chk_TagWidth, chk_TagHeight, chk_TagAlign, chk_TagBorder, chk_TagHspace, chk_TagVspace,
                         chk_TagAlt, chk_TagOther, chk_AddDiv})
        connect(c, &QCheckBox::toggled, this, &frmHTMLMakeImage::BuildImageTag);
    for (QComboBox* c : {cmb_TagAlign, cmb_TagWidth, cmb_TagHeight})
        connect(c, &QComboBox::currentTextChanged, this, &frmHTMLMakeImage::BuildImageTag);
    for (QLineEdit* t : {txt_AddDiv, txt_TagAlt, txt_TagHeight, txt_TagOther, txt_TagSRC, txt_TagWidth})
        connect(t, &QLineEdit::textChanged, this, &frmHTMLMakeImage::BuildImageTag);
    for (QSpinBox* s : {txt_TagBorder, txt_TagHspace, txt_TagVspace})
        connect(s, &QSpinBox::textChanged, this, &frmHTMLMakeImage::BuildImageTag);
    // The path and the renamed name go through their own handlers, which also reset SRC before
    // rebuilding.
    connect(txt_FilePath, &QLineEdit::textChanged, this, &frmHTMLMakeImage::txt_FilePath_Change);
    connect(txt_RenamedFileName, &QLineEdit::textChanged, this, &frmHTMLMakeImage::txt_RenamedFileName_Change);
    connect(chk_FileRename, &QCheckBox::toggled, this, &frmHTMLMakeImage::chk_FileRename_Click);
    connect(chk_AutoFileName, &QCheckBox::toggled, this, &frmHTMLMakeImage::chk_AutoFileName_Click);
    connect(Btn_Open, &QPushButton::clicked, this, &frmHTMLMakeImage::Btn_Open_Click);
    connect(Btn_OK, &QPushButton::clicked, this, &frmHTMLMakeImage::Btn_OK_Click);
    connect(Btn_Cancel, &QPushButton::clicked, this, &frmHTMLMakeImage::Btn_Cancel_Click);
    Form_Load();
}

void frmHTMLMakeImage::Form_Load() {
    cmb_TagWidth->setCurrentText(QStringLiteral("px"));
    cmb_TagHeight->setCurrentText(QStringLiteral("px"));
    SetRenameFieldState();
    const QString ini = Shell::state().RaravIniFile;
    txt_AddDiv->setText(RaravIni::read(ini, RaravIni::AddDivText));
    txt_TagOther->setText(RaravIni::read(ini, RaravIni::TagOtherText));
    // texts_ holds the two remembered texts as loaded, so OK writes back only what the user
    // changed.
    texts_ = RaravIni::ShownSettings(ini, textsShown());
    // An explicit build covers the case where the loaded texts were empty and no textChanged
    // fired.
    BuildImageTag();
}

RaravIni::Changes frmHTMLMakeImage::textsShown() const {
    return RaravIni::Changes()
        .set(RaravIni::AddDivText, txt_AddDiv->text())
        .set(RaravIni::TagOtherText, txt_TagOther->text());
}

void frmHTMLMakeImage::Btn_Open_Click() {
    QString start;
    if (!txt_FilePath->text().isEmpty()) {
        // The open dialog starts in the folder of the path already typed, else in the last
        // remembered picture folder, else at /.
        start = PathParts::GetFolderPath(txt_FilePath->text());
    } else {
        start = RaravIni::read(Shell::state().RaravIniFile, RaravIni::IMGPath);
        // Only the part before the first NUL is kept; a value without one stays whole, since
        // left(-1) returns the entire string.
        start = start.left(start.indexOf(QChar(0)));
        if (start.isEmpty()) start = QStringLiteral("/");
    }
    QString filter;
    for (const char* item : {"Resist Files(*.gif,*.jpg,*.png,*.bmp)", "*.gif;*.jpg;*.png;*.bmp", "GIF Files(*.gif)",
                             "*.gif", "JPG Files(*.jpg)", "*.jpg", "PNG Files(*.png)", "*.png", "BMP Files(*.bmp)",
                             "*.bmp", "ALL Files(*.*)", "*.*"})
        filter += QString::fromLatin1(item) + QChar(0);
    QString path = FileDialogs::ShowOpenDialog(filter, start);
    // The returned path is also cut at its first NUL; an empty result leaves every field as it
    // was.
    path = path.left(path.indexOf(QChar(0)));
    if (path.isEmpty()) return;
    // Setting the path, when it differs, fires txt_FilePath_Change, which sets SRC from the file
    // name or the renamed name before the preview is drawn.
    txt_FilePath->setText(path);
    ShowPreview(path);
    if (chk_AutoFileName->isChecked()) {
        // An automatic name that cannot be made is dropped here without a message; the renamed
        // name and SRC stay as they were.
        try {
            txt_RenamedFileName->setText(MakeAutoFileName(PathParts::GetExtension(path)));
            txt_TagSRC->setText(kParts + txt_RenamedFileName->text());
        } catch (const std::exception&) {
        }
    }
}

void frmHTMLMakeImage::ShowPreview(const QString& path) {
    // Checked first by name; readPicture then refuses a path that proves not to be a plain file
    // once opened.
    if (!QFileInfo(path).isFile()) {
        Prompts::MsgBox(QStringLiteral("イメージファイルのパスが不正です。"), Prompts::vbCritical);
        return;
    }
    QImage picture;
    if (!readPicture(path, picture)) {
        Prompts::MsgBox(QStringLiteral("イメージファイルのパスが不正です。"), Prompts::vbCritical);
        return;
    }
    if (picture.isNull()) {
        Prompts::MsgBox(QStringLiteral("イメージの取得に失敗しました"), Prompts::vbOKOnly, kPreviewTitle);
        return;
    }
    const int w = picture.width();
    const int h = picture.height();
    // previewFit returns the scaled width and height and the percentage shown beside the preview.
    const TagText::PreviewFit fit = TagText::previewFit(w, h);
    QPixmap canvas(TagText::kPreviewSide, TagText::kPreviewSide);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Drawn at the top-left of the white square; any part the fitted size leaves uncovered
        // stays white.
        painter.drawImage(QRect(0, 0, fit.width, fit.height), picture);
    }
    Pic_Preview->setPixmap(canvas);
    lbl_Preview->setText(QStringLiteral("プレビュー[%1%]").arg(fit.percent));
    lbl_Size->setText(QStringLiteral("Size : %1 x %2").arg(w).arg(h));
    // The picture's own size fills the width and height fields and resets both units to px; each
    // change rebuilds the tag through its signal.
    txt_TagWidth->setText(QString::number(w));
    cmb_TagWidth->setCurrentText(QStringLiteral("px"));
    txt_TagHeight->setText(QString::number(h));
    cmb_TagHeight->setCurrentText(QStringLiteral("px"));
}

QString frmHTMLMakeImage::MakeAutoFileName(const QString& extension) {
    // The name comes from the current database and the day being written, with the picture's
    // extension.
    return TagText::nextAutoPictureName(Shell::state().databasePath(), Shell::state().EnterDay, extension);
}

void frmHTMLMakeImage::SetRenameFieldState() {
    // The name box can be typed into only when renaming by hand; with automatic naming it shows
    // the name that was made.
    txt_RenamedFileName->setEnabled(chk_FileRename->isChecked() && !chk_AutoFileName->isChecked());
}

void frmHTMLMakeImage::setSrcByRenaming() {
    // For example, with renaming off and the path /pics/cat.png, SRC becomes ./RaravParts/cat.png.
    txt_TagSRC->setText(kParts + (chk_FileRename->isChecked() ? txt_RenamedFileName->text()
                                                               : PathParts::GetFileName(txt_FilePath->text())));
}

void frmHTMLMakeImage::txt_FilePath_Change() {
    setSrcByRenaming();
    BuildImageTag();
}

void frmHTMLMakeImage::txt_RenamedFileName_Change() {
    txt_TagSRC->setText(kParts + txt_RenamedFileName->text());
    BuildImageTag();
}

void frmHTMLMakeImage::chk_FileRename_Click() {
    // Automatic naming implies renaming, so turning renaming off also turns automatic naming off;
    // that setChecked fires chk_AutoFileName_Click.
    if (!chk_FileRename->isChecked()) chk_AutoFileName->setChecked(false);
    SetRenameFieldState();
    setSrcByRenaming();
    BuildImageTag();
}

void frmHTMLMakeImage::chk_AutoFileName_Click() {
    // Checking automatic naming turns renaming on, which fires chk_FileRename_Click.
    if (chk_AutoFileName->isChecked()) chk_FileRename->setChecked(true);
    if (txt_FilePath->text().isEmpty()) return;
    try {
        txt_RenamedFileName->setText(MakeAutoFileName(PathParts::GetExtension(txt_FilePath->text())));
        txt_TagSRC->setText(kParts + txt_RenamedFileName->text());
    } catch (const RuntimeError& e) {
        Prompts::MsgBox(QStringLiteral("エラーが発生しました。\r\n") +
                            DiaryMessages::failureText(e, QStringLiteral("ファイル名を自動で作成"), Shell::state().databasePath()),
                        Prompts::vbCritical);
    }
    SetRenameFieldState();
    BuildImageTag();
}

void frmHTMLMakeImage::BuildImageTag() {
    TagText::Image i;
    i.src = txt_TagSRC->text();
    i.width = chk_TagWidth->isChecked();
    i.widthText = txt_TagWidth->text();
    i.widthPercent = cmb_TagWidth->currentText() == QLatin1String("%");
    i.height = chk_TagHeight->isChecked();
    i.heightText = txt_TagHeight->text();
    i.heightPercent = cmb_TagHeight->currentText() == QLatin1String("%");
    i.align = chk_TagAlign->isChecked();
    i.alignText = cmb_TagAlign->currentText();
    i.border = chk_TagBorder->isChecked();
    i.borderText = txt_TagBorder->text();
    i.hspace = chk_TagHspace->isChecked();
    i.hspaceText = txt_TagHspace->text();
    i.vspace = chk_TagVspace->isChecked();
    i.vspaceText = txt_TagVspace->text();
    i.alt = chk_TagAlt->isChecked();
    i.altText = txt_TagAlt->text();
    i.other = chk_TagOther->isChecked();
    i.otherText = txt_TagOther->text();
    i.div = chk_AddDiv->isChecked();
    i.divText = txt_AddDiv->text();
    // TagText::imageTag decides from the flags which attributes appear; the text fields are passed
    // whatever their check boxes say.
    txt_InsertTag->setPlainText(TagText::imageTag(i));
}

void frmHTMLMakeImage::Btn_OK_Click() {
    // The two attribute texts are remembered one line each in rarav.ini; one
    // with a pasted line break would not be kept there, without a word.
    if (!Prompts::refuseLineBreaks({txt_AddDiv->text(), txt_TagOther->text()})) return;
    // A name the registration would refuse, typed or the picture's own, is
    // caught before the tag goes into the body, so that the entry and every
    // file stay as they were and the name can be corrected. Unregistered, the
    // name still goes into the tag and is copied up by hand: it must be one
    // the page and the server can take all the same.
    const bool renamed = chk_FileRename->isChecked();
    // The name is checked when there is a file path, or when there is a renamed name to be used.
    if (!txt_FilePath->text().isEmpty() || (renamed && !txt_RenamedFileName->text().isEmpty())) {
        const QString name = renamed ? txt_RenamedFileName->text() : PathParts::GetFileName(txt_FilePath->text());
        QString refused;
        try {
            // A picture being registered is checked by the registration's rules; otherwise only
            // the remote-name rules apply, for example for a renamed name typed with no path or
            // with registration off.
            refused = chk_Resist->isChecked() && !txt_FilePath->text().isEmpty()
                          ? Publish::partRegistrationRefusal(name)
                          : FileNames::remoteNameRefusal(name);
        } catch (const RuntimeError& e) {
            // A check that throws is turned into a refusal message, so the tag is not inserted in
            // that case either.
            refused = QStringLiteral("画像ファイルの登録に失敗しました。\r\n") +
                      DiaryMessages::failureText(e, QStringLiteral("登録"), Shell::state().databasePath());
        }
        if (!refused.isEmpty()) {
            Prompts::MsgBox(refused, Prompts::vbExclamation);
            (renamed ? txt_RenamedFileName : txt_FilePath)->setFocus();
            return;
        }
    }
    // With no editor open the tag goes nowhere and nothing is registered, but the texts are still
    // saved and the window closes.
    frmContents* editor = frmContents::exists() ? frmContents::instance() : nullptr;
    // The tag as the box holds it: its plain text would give a no-break space
    // typed into the alternative text or the attributes back as a blank.
    if (editor) editor->insertBeforeBodySelection(FieldText::of(txt_InsertTag));
    if (chk_Resist->isChecked()) {
        bool numbered = false;
        // The entry number is read from the editor's number box; a value that is not a whole
        // number means there is no open entry to register against.
        const int number = editor ? editor->ComboNumber->currentText().toInt(&numbered) : 0;
        // Without a picture or an open entry there is nothing to register.
        if (!txt_FilePath->text().isEmpty() && numbered) {
            WaitCursor wait;
            // The tag is already in the body: a failed copy is reported and
            // the dialog still closes, instead of staying open for a second
            // insertion.
            try {
                // A renamed file is registered under its new name; otherwise it is registered
                // under its own name.
                if (chk_FileRename->isChecked())
                    Publish::ResistFile2(txt_FilePath->text(), txt_RenamedFileName->text(), Shell::state().EnterDay,
                                         number);
                else
                    Publish::ResistFile(txt_FilePath->text(), Shell::state().EnterDay, number);
            } catch (const RuntimeError& e) {
                Prompts::MsgBox(QStringLiteral("画像ファイルの登録に失敗しました。\r\n") +
                                    DiaryMessages::failureText(e, QStringLiteral("登録"), Shell::state().databasePath()),
                                Prompts::vbCritical);
            }
        }
    }
    const QString ini = Shell::state().RaravIniFile;
    // Only changed texts are written; a write that fails is reported, and the window still closes.
    if (!ini.isEmpty() && !texts_.changesTo(textsShown()).write(ini))
        Prompts::MsgBox(RaravIni::notSavedMessage(ini), Prompts::vbExclamation);
    Unload();
}

void frmHTMLMakeImage::Btn_Cancel_Click() { Unload(); }

// Every way out ends in close(), so closeEvent does the clean-up.
void frmHTMLMakeImage::Unload() { close(); }

void frmHTMLMakeImage::closeEvent(QCloseEvent* event) {
    event->accept();
    // The guard makes the clean-up run once, even if close() is called again before deletion.
    if (unloaded_) return;
    unloaded_ = true;
    if (theDialog() == this) theDialog() = nullptr;
    // Deleted later rather than at once, because this can run inside one of the window's own
    // slots.
    deleteLater();
}
