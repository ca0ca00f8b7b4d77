#pragma once
// The page-design window: edits the active design set on fourteen category
// pages under a live preview, and restores the set from Customize.bak when
// it closes without a commit.
#include "design/design_sets.h"
#include "design/frm_html_browser.h"
#include "design/session_record.h"
#include "design/text_block_edits.h"

#include <QByteArray>

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

class frmCustomize : public QWidget {
    Q_OBJECT
public:
    explicit frmCustomize(QWidget* parent = nullptr);
    ~frmCustomize() override;

    // A colour field with its name/code button and its colour-dialog button.
    struct ColorField {
        QComboBox* field = nullptr;
        QPushButton* exchange = nullptr;  // "⇔"
        QPushButton* pick = nullptr;      // "..."
    };

    // Controls outside the pages.
    QComboBox* cmbSelectCustomize = nullptr;
    QPushButton* Btn_New = nullptr;
    QPushButton* Btn_Delete = nullptr;
    QComboBox* cmbCategory = nullptr;
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Apply = nullptr;
    QPushButton* Btn_Cancel = nullptr;
    // The eight pages.
    QGroupBox* optGeneral = nullptr;
    QGroupBox* OptHead = nullptr;
    QGroupBox* optBody = nullptr;
    QGroupBox* optCalender = nullptr;
    QGroupBox* optHeadFoot = nullptr;
    QGroupBox* optContents = nullptr;
    QGroupBox* optCalenderFrame = nullptr;
    QGroupBox* optPageMoveLink = nullptr;
    // Controls the window's own procedures drive by name (the others are
    // found through the design-set table: findChild by their design names).
    QCheckBox* chkNoBorder = nullptr;
    QCheckBox* chkTitleList = nullptr;
    QCheckBox* chkIncludeTitle = nullptr;
    QCheckBox* chkPageMoveOn = nullptr;
    QRadioButton* optHTMLTypeNormal = nullptr;
    QLineEdit* txtListMarginLeft = nullptr;
    QLineEdit* txtBGImage = nullptr;
    QLineEdit* txtLFrameBGImage = nullptr;
    QPushButton* Btn_OpenFolder_BGImage = nullptr;
    QPushButton* Btn_LFrameOpenFolder_BGImage = nullptr;
    QLineEdit* txtPageMoveSeparator = nullptr;
    QLineEdit* txtContentsTableBorder = nullptr;
    QLineEdit* txtContentsCellSpacing = nullptr;
    QGroupBox* OptPageMoveLinkAlign = nullptr;
    QGroupBox* OptPageMoveLang = nullptr;
    // Text blocks.
    QComboBox* cmbHeadTag = nullptr;
    QPushButton* Btn_Head_New = nullptr;
    QPushButton* Btn_Head_Delete = nullptr;
    QPlainTextEdit* txtOtherHead = nullptr;
    QPlainTextEdit* txtContents = nullptr;
    QGroupBox* OptUpDownState = nullptr;
    QRadioButton* OptUpDownUp = nullptr;
    QRadioButton* OptUpDownDown = nullptr;
    QComboBox* cmbUpDownText = nullptr;
    QPushButton* Btn_New_UpDwn = nullptr;
    QPushButton* Btn_Delete_UpDwn = nullptr;
    QList<ColorField> colorFields;  // the 21, in the order of the pages

    // Window state.
    QString CurrentPageName;
    bool IsLeftFrameCategory = false;
    bool IsLogCategory = false;
    bool isLoading() const { return loading_; }
    bool isChanged() const { return changed_; }
    bool isCommitted() const { return committed_; }
    bool isLivePreview() const { return livePreview_; }
    frmHTMLBrowser* previewWindow() const { return htmlBrowser_; }

    // Life of the window.
    void Form_Load();
    void MarkChanged();
    void RefreshPreview();
    void Btn_Apply_Click();
    void Btn_OK_Click();
    void Btn_Cancel_Click();
    void cmbSelectCustomize_Click();
    void Form_MouseMove();
    // Categories and dependent controls.
    void cmbCategory_Click();
    void UpdateBorderControls();
    void UpdateTitleListControls();
    void UpdatePageMoveControls();
    void UpdateHTMLTypeControls();
    // Text blocks.
    void cmbUpDownText_Click();
    void cmbHeadTag_Click();
    void OptUpDownUp_Click();
    void OptUpDownDown_Click();
    void Btn_Head_New_Click();
    void Btn_New_UpDwn_Click();
    void Btn_Head_Delete_Click();
    void Btn_Delete_UpDwn_Click();
    // Sets.
    void Btn_New_Click();
    void Btn_Delete_Click();
    // Colour fields and background pictures.
    void ColorEx_Click(QComboBox* field);
    void GetColor_Click(QComboBox* field);
    void OpenFolder_BGImage_Click(QLineEdit* box);
    // Change tracking: the immediate family's click, the deferred family's
    // change and focus loss.
    void Immediate_Click(QWidget* control);
    void Deferred_Change(QWidget* control);
    void Deferred_LostFocus(QWidget* control);

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void buildPages(QVBoxLayout* layout);
    void wireChangeTracking();
    void Form_QueryUnload();
    void showFirstCategory();
    void ListCustomizeSets();
    void ListUpDownTexts();
    void ListHeadTexts();
    void LoadCustomizeSettings();
    void ShowHeadText();
    void showUpDown(const QString& position);
    TextBlockEdits::Box boxOf(const QPlainTextEdit* box) const;
    void showBlock(QPlainTextEdit* box, const QString& name, const TextBlocks::Key& key);
    void showMark(QPlainTextEdit* box);
    void showMarks();
    bool saveTextBlocks(bool provisional = false);
    void dropBlockEdits();
    bool writeBlockKey(const TextBlocks::Key& key, const QString& name);
    // Every file the window writes goes through the session's record first,
    // and again after the write;
    // a decline gives back what it recorded (all, or the paths given), and
    // says which files it could not. False then.
    void beforeWrite(const QString& path) { session_.record(path); }
    void afterWrite(const QString& path) { session_.wrote(path); }
    bool giveBack(const QStringList& paths = {});
    void chooseBlock(QComboBox* list, QPlainTextEdit* box, bool head);
    void newBlock(QPlainTextEdit* box, QComboBox* list, bool head, const QString& defaultName);
    void deleteBlock(QComboBox* list, QPlainTextEdit* box, bool head);
    bool applySettings(bool withPreview, bool provisional = false);
    // Each setting's control as it stands, by Setting::id(): a box's text, a
    // flag's "0" or "1", a group's option number.
    QHash<QString, QString> controlStates() const;
    bool storeSetThen(const std::function<void()>& after);
    void setBlockBoxUsable(QPlainTextEdit* box, bool usable);
    bool storeSet();
    void showPreview();
    frmHTMLBrowser* loadPreviewWindow();
    QString upDownPosition() const;
    QString iniFile() const;
    QString colorNameFile() const;
    QString backupPath() const;
    void takeBackup(const QString& set);
    QString categoryCaption() const;

    void markChanged(bool ofSettings);

    bool loading_ = false;
    bool changed_ = false;
    // Some control other than the two text-block boxes has an edit not yet
    // written: a block pick, which settles the blocks' own edits, keeps it.
    bool settingsChanged_ = false;
    bool committed_ = false;
    bool livePreview_ = false;
    bool unloaded_ = false;
    QString dataPath_;
    QString setAtOpening_;
    int dialogColor_ = 0;  // the colour dialog keeps its colour between uses
    QPointer<frmHTMLBrowser> htmlBrowser_;
    TextBlockEdits blocks_;
    SessionRecord session_;
    QString loadedSet_;  // the set the controls were filled from
    // The controls as they were when the set was last read or written: one
    // the user has not touched since leaves the file's value as it is, which
    // a text editor may have changed meanwhile.
    QHash<QString, QString> synced_;
    // The controls as the set was read into them: what a give-back of the
    // set leaves the file holding again.
    QHash<QString, QString> asLoaded_;
};

namespace DesignWindows {
// Menu commands of the main window.
void MnuCustomize_Click();        // frmCustomize, modeless, one at a time
void MnuCustomizeSelect_Click();  // frmCustomizeSelection, modal, then the main preview again
frmCustomize* customizeWindow();  // the open one, or null
}  // namespace DesignWindows
