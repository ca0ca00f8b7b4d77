/*
 * Builds the list-tag dialog: the user picks a bulleted or numbered list, a marker style and, for
 * a numbered list, a start number, then types one item per line. OK turns the typed lines into a
 * tag through TagText::listTag, inserts it into the editor body and unloads the window; Cancel
 * only unloads. The two radio handlers keep only the chosen kind's style box enabled. The start
 * box is checked for a number each time focus moves from it to another control of the window.
 */
#include "writing/frm_html_make_list.h"

#include "platform/field_text.h"
#include "platform/prompts.h"
#include "core/window_place.h"
#include "writing/tag_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

frmHTMLMakeList::frmHTMLMakeList() : SingleTagDialog(QStringLiteral("HTML Editor(List)")) {
    GroupList = new QGroupBox(QStringLiteral("ListType"), this);
    optTypeUL = new QRadioButton(QStringLiteral("記号 <UL>"), GroupList);
    optTypeOL = new QRadioButton(QStringLiteral("番号 <OL>"), GroupList);
    cmbUL = new QComboBox(GroupList);
    cmbUL->setEditable(true);
    // Editable with NoInsert: a style the user types stays as the box's edit text and is never
    // added to the item list.
    cmbUL->setInsertPolicy(QComboBox::NoInsert);
    cmbUL->addItems({QStringLiteral("●(黒丸)"), QStringLiteral("○(白丸)"), QStringLiteral("■(四角)")});
    cmbOL = new QComboBox(GroupList);
    cmbOL->setEditable(true);
    cmbOL->setInsertPolicy(QComboBox::NoInsert);
    cmbOL->addItems({QStringLiteral("算用数字(1,2,...)"), QStringLiteral("ﾛｰﾏ数字大(i,ii,...)"),
                     QStringLiteral("ﾛｰﾏ数字小(I,II...)"), QStringLiteral("英字大(A,B,...)"),
                     QStringLiteral("英字小(a,b,...)")});
    // A numbered list starts at 1 unless the user changes this box.
    txtOLStart = new QLineEdit(QStringLiteral("1"), GroupList);
    Label1 = new QLabel(QStringLiteral("開始番号"), GroupList);
    txtListContents = new QPlainTextEdit(this);
    txtListContents->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    chkDeleteLastLi = new QCheckBox(QStringLiteral("最後にある改行のみの行は削除"), this);
    chkDeleteLastLi->setChecked(true);
    Btn_OK = new QPushButton(QStringLiteral("OK"), this);
    Btn_Cancel = new QPushButton(QStringLiteral("Cancel"), this);

    auto* group = new QGridLayout(GroupList);
    group->addWidget(optTypeUL, 0, 0);
    group->addWidget(cmbUL, 0, 1, 1, 3);
    group->addWidget(optTypeOL, 1, 0);
    group->addWidget(cmbOL, 1, 1);
    group->addWidget(Label1, 1, 2);
    group->addWidget(txtOLStart, 1, 3);
    auto* grid = new QGridLayout(this);
    grid->addWidget(GroupList, 0, 0, 1, 3);
    grid->addWidget(txtListContents, 1, 0, 1, 3);
    grid->addWidget(chkDeleteLastLi, 2, 0, 1, 3);
    grid->addWidget(Btn_OK, 3, 1);
    grid->addWidget(Btn_Cancel, 3, 2);
    grid->setRowStretch(1, 1);
    // The width is held; the height grows with the list box.
    setFixedWidth(WindowPlace::toPixels(4725));
    setMinimumHeight(WindowPlace::toPixels(2145));
    // The start box holds only a short number, so it is kept narrow and the label beside it keeps
    // its room.
    txtOLStart->setMaximumWidth(40);

    connect(optTypeUL, &QRadioButton::clicked, this, &frmHTMLMakeList::optTypeUL_Click);
    connect(optTypeOL, &QRadioButton::clicked, this, &frmHTMLMakeList::optTypeOL_Click);
    connect(Btn_OK, &QPushButton::clicked, this, &frmHTMLMakeList::Btn_OK_Click);
    connect(Btn_Cancel, &QPushButton::clicked, this, &frmHTMLMakeList::Btn_Cancel_Click);
    // Without the filter, the box's focus-out would never reach eventFilter and the number check
    // would not run.
    txtOLStart->installEventFilter(this);
    Form_Load();
}

void frmHTMLMakeList::Form_Load() {
    TagDialog::Form_Load();
    // setChecked emits no clicked signal, so the handler is called directly to set the enabled
    // state of the boxes.
    optTypeUL->setChecked(true);
    optTypeUL_Click();
    cmbUL->setCurrentIndex(0);
    // With no item selected, the box shows only the edit text set on the next line.
    cmbOL->setCurrentIndex(-1);
    cmbOL->setEditText(QStringLiteral("算用数字(1,2,3,...)"));
}

void frmHTMLMakeList::optTypeUL_Click() {
    cmbUL->setEnabled(true);
    cmbOL->setEnabled(false);
    txtOLStart->setEnabled(false);
}

void frmHTMLMakeList::optTypeOL_Click() {
    cmbUL->setEnabled(false);
    cmbOL->setEnabled(true);
    txtOLStart->setEnabled(true);
}

bool frmHTMLMakeList::eventFilter(QObject* watched, QEvent* event) {
    // Only a move to another control of this window leaves the box; the
    // message box itself would otherwise report the box again.
    if (watched == txtOLStart && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        txtOLStart_LostFocus();
    // Every event, the focus-out included, still goes on to TagDialog's filter, whose result
    // decides whether the box receives it.
    return TagDialog::eventFilter(watched, event);
}

// Text that TagText::isNumeric rejects raises a critical message, and focus is put back on the box
// afterwards. The message box's own focus change reaches the filter with ActiveWindowFocusReason,
// which the filter skips, so the check does not run again in a loop.
void frmHTMLMakeList::txtOLStart_LostFocus() {
    if (TagText::isNumeric(txtOLStart->text())) return;
    Prompts::MsgBox(QStringLiteral("不正な文字列が与えられました。\rここには数値を入力してください。"), Prompts::vbCritical);
    txtOLStart->setFocus();
}

void frmHTMLMakeList::Btn_OK_Click() {
    // Each line the box shows is an item, a line separator's too; a no-break
    // space pasted into an item stays one (the box's plain text would make it
    // a blank).
    QString lines = FieldText::of(txtListContents);
    lines.replace(QChar::LineSeparator, QLatin1Char('\n'));
    // The list kind comes only from the OL button, so any state with it unchecked gives a bulleted
    // list. listIndexOf turns each style box into the index that listTag takes.
    insertIntoBody(TagText::listTag(optTypeOL->isChecked(), listIndexOf(cmbUL), listIndexOf(cmbOL),
                                    txtOLStart->text(), lines, chkDeleteLastLi->isChecked()));
    // The window is unloaded only after the tag has been inserted.
    Unload();
}

void frmHTMLMakeList::Btn_Cancel_Click() { Unload(); }
