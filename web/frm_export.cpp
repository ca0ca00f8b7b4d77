/*
 * Export dialog for diary entries. The user picks a period (a date range, a month or one day), a
 * format (TEXT, HTML or a template from the data folder's ExportFormat/), a sort direction, one
 * file or one file per day, the file naming and how the body's tags are handled. OK maps these
 * choices onto a clsExport: its Period, Export, FileNameFormat and Contents codes, its period
 * strings and its format name. OK then asks for the target, runs Execute and reports the outcome.
 * The window's place is read in Form_Load and written in done on every close.
 */
#include "web/frm_export.h"

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/prompts.h"
#include "platform/runtime_error.h"
#include "core/diary_messages.h"
#include "core/path_parts.h"
#include "core/rarav_ini.h"
#include "core/shared_state.h"
#include "core/window_place.h"
#include "core/year_text.h"
#include "web/export_entries.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using WindowPlace::kTwipsPerPixel;
// Year, month and day with zero padding. This is both the pickers' display and the form of the
// period strings handed to the exporter.
const QString kDayFormat = QStringLiteral("yyyy/MM/dd");

QString u8(const char* text) { return QString::fromUtf8(text); }

QDateEdit* datePicker(QWidget* parent) {
    // Each picker starts at Clock::today.
    auto* picker = new QDateEdit(Clock::today(), parent);
    picker->setDisplayFormat(kDayFormat);
    picker->setCalendarPopup(true);
    return picker;
}

// The option is added to the given layout; a null tip leaves it without a tooltip.
QRadioButton* option(const char* caption, QWidget* parent, QLayout* layout, const char* tip = nullptr) {
    auto* button = new QRadioButton(u8(caption), parent);
    if (tip) button->setToolTip(u8(tip));
    layout->addWidget(button);
    return button;
}

// The hourglass over the whole program while the window loads.
struct WaitCursor {
    // Restored in the destructor, so the cursor comes back on every way out of Form_Load.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// The constructor builds the widgets only; Form_Load fills them and places the window before exec.
void frmExport::showModal() {
    frmExport w(Prompts::owner());
    w.Form_Load();
    w.exec();
}

frmExport::frmExport(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmExport"));
    setWindowTitle(QStringLiteral("Export"));
    auto* layout = new QVBoxLayout(this);

    auto* period = new QGroupBox(u8("期間"), this);
    auto* periodGrid = new QGridLayout(period);
    optPeriod_User = new QRadioButton(u8("期間指定"), period);
    DTPickerStart = datePicker(period);
    DTPickerEnd = datePicker(period);
    periodGrid->addWidget(optPeriod_User, 0, 0);
    auto* range = new QHBoxLayout;
    range->addWidget(DTPickerStart);
    range->addWidget(new QLabel(u8("～"), period));
    range->addWidget(DTPickerEnd);
    periodGrid->addLayout(range, 0, 1);
    optPeriod_Month = new QRadioButton(u8("指定月"), period);
    txtYear = new QLineEdit(period);
    txtMonth = new QComboBox(period);
    txtMonth->setEditable(true);
    for (int m = 1; m <= 12; ++m) txtMonth->addItem(QString::number(m));
    periodGrid->addWidget(optPeriod_Month, 1, 0);
    auto* month = new QHBoxLayout;
    month->addWidget(txtYear);
    month->addWidget(new QLabel(u8("年"), period));
    month->addWidget(txtMonth);
    month->addWidget(new QLabel(u8("月"), period));
    periodGrid->addLayout(month, 1, 1);
    optPeriod_Day = new QRadioButton(u8("指定日"), period);
    DTPickerDay = datePicker(period);
    periodGrid->addWidget(optPeriod_Day, 2, 0);
    periodGrid->addWidget(DTPickerDay, 2, 1);
    layout->addWidget(period);

    auto* format = new QGroupBox(u8("出力フォーマット"), this);
    auto* formatLayout = new QHBoxLayout(format);
    optFormat_Text = option("TEXT", format, formatLayout, "日記のタグは、消去して出力します");
    optFormat_HTML = option("HTML", format, formatLayout, "日記をそのまま出力します");
    optFormat_User = option("ユーザー定義", format, formatLayout);
    cmbExportFormat_User = new QComboBox(format);
    formatLayout->addWidget(cmbExportFormat_User, 1);
    layout->addWidget(format);

    auto* sort = new QGroupBox(u8("ソート方向"), this);
    auto* sortLayout = new QHBoxLayout(sort);
    optSortDir_ASC = option("順方向(旧→新)", sort, sortLayout);
    optSortDir_DESC = option("逆方向(新→旧)", sort, sortLayout);
    layout->addWidget(sort);

    auto* unit = new QGroupBox(u8("出力単位"), this);
    auto* unitLayout = new QHBoxLayout(unit);
    optFile_One = option("単一ファイル", unit, unitLayout, "指定期間まとめて一つのファイルに出力します");
    optFile_Divide = option("日ごとに分割", unit, unitLayout, "指定期間1日ごとにファイルを作成します");
    layout->addWidget(unit);

    Frame_FileName = new QGroupBox(u8("File名規則"), this);
    auto* nameLayout = new QHBoxLayout(Frame_FileName);
    optFileName_Day = option("日付", Frame_FileName, nameLayout);
    optFileName_Title = option("タイトル", Frame_FileName, nameLayout);
    layout->addWidget(Frame_FileName);

    auto* body = new QGroupBox(u8("日記本文のタグの扱い"), this);
    auto* bodyLayout = new QHBoxLayout(body);
    optContents_TEXT = option("テキストに変換", body, bodyLayout, "本文中のタグを削除");
    optContents_RAW = option("そのまま", body, bodyLayout, "本文中のタグ等はそのままにする");
    layout->addWidget(body);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Btn_OK = new QPushButton(QStringLiteral("OK"), this);
    Btn_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    Btn_OK->setDefault(true);
    buttons->addWidget(Btn_OK);
    buttons->addWidget(Btn_Cancel);
    layout->addLayout(buttons);

    // Radio buttons are exclusive among those sharing a parent, so each group box is a separate
    // choice. Each of these is its group's default.
    for (QRadioButton* initial : {optPeriod_User, optFormat_Text, optSortDir_ASC, optFile_One, optFileName_Day,
                                  optContents_TEXT})
        initial->setChecked(true);

    // Only the unit options change which controls are enabled; clicked fires for user clicks, not
    // for setChecked.
    connect(optFile_One, &QRadioButton::clicked, this, [this] { optFile_One_Click(); });
    connect(optFile_Divide, &QRadioButton::clicked, this, [this] { optFile_Divide_Click(); });
    connect(Btn_OK, &QPushButton::clicked, this, [this] { Btn_OK_Click(); });
    connect(Btn_Cancel, &QPushButton::clicked, this, [this] { Btn_Cancel_Click(); });
}

void frmExport::Form_Load() {
    WaitCursor wait;
    const Shell::SharedState& s = Shell::state();
    // Modal: out of sight, a place stored on a larger or a second display
    // would hold the whole program.
    move(WindowPlace::onPrimaryScreen({RaravIni::read(s.RaravIniFile, RaravIni::ExportLeft) / kTwipsPerPixel,
                                       RaravIni::read(s.RaravIniFile, RaravIni::ExportTop) / kTwipsPerPixel}));
    if (QWidget* top = Prompts::owner()) setWindowIcon(top->windowIcon());

    // The previous month.
    const QDate previous = Clock::today().addMonths(-1);
    txtYear->setText(QString::number(previous.year()));
    txtMonth->setCurrentText(QString::number(previous.month()));

    // With the single-file option checked at start, the naming controls begin disabled.
    UpdateFileNameControls();
    ListExportFormats();
    // The first template is preselected when there is one, so the user-defined option has a format
    // to use.
    if (cmbExportFormat_User->count() > 0) cmbExportFormat_User->setCurrentIndex(0);
}

void frmExport::ListExportFormats() {
    const QString folder = Shell::state().DataPath + QStringLiteral("ExportFormat/");
    for (const QString& name : Files::listFiles(folder, QStringLiteral("*"))) {
        // The built-in formats are offered by their own options.
        if (name == QLatin1String("TEXT.txt") || name == QLatin1String("HTML.txt")) continue;
        cmbExportFormat_User->addItem(name);
    }
}

void frmExport::UpdateFileNameControls() {
    const bool divide = optFile_Divide->isChecked();
    Frame_FileName->setEnabled(divide);
    optFileName_Day->setEnabled(divide);
    optFileName_Title->setEnabled(divide);
}

void frmExport::optFile_One_Click() { UpdateFileNameControls(); }
void frmExport::optFile_Divide_Click() { UpdateFileNameControls(); }

void frmExport::Btn_OK_Click() {
    clsExport exporter;
    if (optPeriod_User->isChecked()) {
        // 1 is the range, 2 a month and 3 one day, as clsExport reads Period.
        exporter.Period = 1;
        exporter.Period1 = DTPickerStart->date().toString(kDayFormat);
        exporter.Period2 = DTPickerEnd->date().toString(kDayFormat);
    } else if (optPeriod_Month->isChecked()) {
        exporter.Period = 2;
        // A year or month that no stored day can hold would match nothing,
        // and the chosen file would be emptied for a "done".
        if (const QString refused = YearText::refusal(txtYear->text()); !refused.isEmpty()) {
            Prompts::MsgBox(refused, Prompts::vbCritical);
            return;
        }
        if (const QString refused = YearText::monthRefusal(txtMonth->currentText()); !refused.isEmpty()) {
            Prompts::MsgBox(refused, Prompts::vbCritical);
            return;
        }
        // The trimmed texts are what the checks above accepted.
        exporter.Period1 = txtYear->text().trimmed();
        exporter.Period2 = txtMonth->currentText().trimmed();
    } else {
        exporter.Period = 3;
        exporter.Period1 = DTPickerDay->date().toString(kDayFormat);
    }

    if (optFormat_Text->isChecked()) {
        exporter.eFormat = QStringLiteral("TEXT");
    } else if (optFormat_HTML->isChecked()) {
        exporter.eFormat = QStringLiteral("HTML");
    } else {
        // The template's file name doubles as the format name; with no templates listed it is
        // empty and refused.
        exporter.eFormat = cmbExportFormat_User->currentText();
        if (exporter.eFormat.isEmpty()) {
            Prompts::MsgBox(u8("定義ファイルが指定されていません。"), Prompts::vbCritical);
            return;
        }
    }

    exporter.SortDir = optSortDir_ASC->isChecked() ? QStringLiteral("ASC") : QStringLiteral("DESC");
    exporter.Export = optFile_One->isChecked() ? 1 : 2;
    exporter.FileNameFormat = optFileName_Day->isChecked() ? 1 : 2;
    // The extension is taken from the template name whatever format is checked; per the exporter,
    // only a user-defined format uses it.
    if (optFile_Divide->isChecked()) exporter.Extension = PathParts::GetExtension(cmbExportFormat_User->currentText());
    exporter.Contents = optContents_TEXT->isChecked() ? 1 : 2;

    // False means no target was chosen, so nothing is exported.
    if (!exporter.GetFilePath()) {
        Prompts::MsgBox(u8("キャンセルしました"), Prompts::vbInformation);
        return;
    }
    try {
        // Nothing was written when the converter settings could not be read;
        // the user has been told, and "done" would be untrue.
        if (!exporter.Execute()) return;
    } catch (const RuntimeError& e) {
        // A diary another program holds, or one SQLite may not read here, is
        // the user's to put right: said in the program's words, not SQLite's.
        Prompts::MsgBox(DiaryMessages::failureText(e, u8("書き出し"), Shell::state().databasePath()), Prompts::vbCritical);
        return;
    }
    // accept goes through done, which stores the place.
    Prompts::MsgBox(u8("完了！"), Prompts::vbInformation);
    accept();
}

void frmExport::Btn_Cancel_Click() { reject(); }

// Accept, reject and closing the window all pass through here, so the place is stored on every
// close.
void frmExport::done(int result) {
    const QString& ini = Shell::state().RaravIniFile;
    RaravIni::Changes().set(RaravIni::ExportLeft, x() * kTwipsPerPixel).set(RaravIni::ExportTop, y() * kTwipsPerPixel).write(ini);
    QDialog::done(result);
}
