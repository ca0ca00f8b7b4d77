// The controls of frmContents under their design names, how they are laid
// out, and which of their events the window handles.
#include "writing/frm_contents.h"

#include "core/shared_state.h"
#include "core/window_place.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

// Builds every control once, parented to the window, and fills the public pointers and the private
// arrays that the editing and toolbar code index. It connects each control's change signal to a
// handler that marks the entry changed unless Loading is set. Keys and focus then reach
// eventFilter first.
void frmContents::buildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(3);

    auto* top = new QHBoxLayout;
    cToolbar = new QToolBar(this);
    cToolbar->setObjectName(QStringLiteral("cToolbar"));
    cToolbar->setIconSize(QSize(16, 16));
    struct Button {
        const char* key;
        const char* icon;
        const char* tip;
    };
    // The entries run in toolbar order, and buttons_[i] holds position i+1. The null entry becomes
    // the separator at position 3, which toolbarButton names. Each key must match a string that
    // cToolbar_ButtonClick tests, or its button does nothing.
    const Button kButtons[] = {
        {"SaveToMDBOnly", "save", "日記を保存します。"},
        {"SaveToMDB", "save_preview", "日記を保存してローカルブラウザを更新します。"},
        {nullptr, nullptr, nullptr},
        {"InsertURL", "insert_url", "BrowserのURLを挿入します。"},
        {"InsertImg", "insert_image", "イメージを挿入します。"},
        {"InsertTag", "insert_tag", "右で選んだHTMLタグを挿入できます。"},
    };
    // The count 6 is the length of both kButtons and buttons_.
    for (int i = 0; i < 6; ++i) {
        if (!kButtons[i].key) {
            buttons_[i] = cToolbar->addSeparator();
            continue;
        }
        // The key is the action's text and object name, and it is captured by value, so each
        // button passes its own string to the dispatcher.
        const QString key = QString::fromLatin1(kButtons[i].key);
        QAction* a = cToolbar->addAction(QIcon(QStringLiteral(":/writing/%1.svg").arg(QLatin1String(kButtons[i].icon))),
                                         key);
        a->setObjectName(key);
        a->setToolTip(QString::fromUtf8(kButtons[i].tip));
        connect(a, &QAction::triggered, this, [this, key] { cToolbar_ButtonClick(key); });
        buttons_[i] = a;
    }
    // All the buttons stay in sight: the box beside them narrows first.
    cToolbar->setMinimumWidth(cToolbar->sizeHint().width());
    top->addWidget(cToolbar);
    ComboTag = new QComboBox(this);
    ComboTag->setObjectName(QStringLiteral("ComboTag"));
    ComboTag->setToolTip(QStringLiteral("HTMLタグを選んでください。"));
    ComboTag->setMinimumWidth(60);
    top->addWidget(ComboTag);
    top->addStretch(1);
    picPrevRaravExist = new QToolButton(this);
    picPrevRaravExist->setObjectName(QStringLiteral("picPrevRaravExist"));
    picPrevRaravExist->setIcon(QIcon(QStringLiteral(":/writing/other_years.svg")));
    picPrevRaravExist->setToolTip(QStringLiteral("過去の同じ日付の日記を開きます。"));
    picPrevRaravExist->setAutoRaise(true);
    connect(picPrevRaravExist, &QToolButton::clicked, this, [this] { picPrevRaravExist_Click(); });
    // No click handler is connected to this button, and it has no tooltip.
    picPrevRaravExistNone = new QToolButton(this);
    picPrevRaravExistNone->setObjectName(QStringLiteral("picPrevRaravExistNone"));
    picPrevRaravExistNone->setIcon(QIcon(QStringLiteral(":/writing/other_years_none.svg")));
    picPrevRaravExistNone->setAutoRaise(true);
    top->addWidget(picPrevRaravExist);
    top->addWidget(picPrevRaravExistNone);
    layout->addLayout(top);

    const QFont designFont(QStringLiteral("ＭＳ Ｐゴシック"), 12);
    auto* titleRow = new QHBoxLayout;
    txtTitle = new QLineEdit(this);
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    txtTitle->setFont(designFont);
    // This tooltip only holds until the first text change, because txtTitle_Change then copies the
    // title into it.
    txtTitle->setToolTip(QStringLiteral("タイトルを入力してください。"));
    // A line box holds 32767 characters unless told otherwise; a longer title
    // another program stored would be cut there and stored cut at the next save.
    txtTitle->setMaxLength(std::numeric_limits<int>::max());
    ComboNumber = new QComboBox(this);
    ComboNumber->setObjectName(QStringLiteral("ComboNumber"));
    ComboNumber->setFont(designFont);
    ComboNumber->setToolTip(QStringLiteral("同じ日の日記の番号"));
    ComboNumber->setFixedWidth(WindowPlace::toPixels(720));
    titleRow->addWidget(txtTitle, 1);
    titleRow->addWidget(ComboNumber);
    layout->addLayout(titleRow);

    auto* boxRow = new QHBoxLayout;
    ComboGenre = new QComboBox(this);
    ComboGenre->setObjectName(QStringLiteral("ComboGenre"));
    // An editable box with NoInsert lets a typed genre stand without being added to the list. The
    // list comes from the genre file that LoadGenreList and MakeGenretxt fill.
    ComboGenre->setEditable(true);
    ComboGenre->setInsertPolicy(QComboBox::NoInsert);
    ComboGenre->lineEdit()->setMaxLength(std::numeric_limits<int>::max());
    ComboGenre->setToolTip(QStringLiteral("ジャンルを入力して下さい。"));
    ComboWeather = new QComboBox(this);
    ComboWeather->setObjectName(QStringLiteral("ComboWeather"));
    ComboWeather->setToolTip(QStringLiteral("天気を選択して下さい。"));
    ComboWeather->setFixedWidth(WindowPlace::toPixels(640));
    ComboPrivate = new QComboBox(this);
    ComboPrivate->setObjectName(QStringLiteral("ComboPrivate"));
    ComboPrivate->setToolTip(QStringLiteral("公開・非公開の設定"));
    ComboPrivate->setFixedWidth(WindowPlace::toPixels(840));
    boxRow->addWidget(ComboGenre, 1);
    boxRow->addWidget(ComboWeather);
    boxRow->addWidget(ComboPrivate);
    layout->addLayout(boxRow);

    // Tab indexes 0, 1 and 2 match fields_[0..2]; selectedField maps an index to its field and
    // returns null for any index without one.
    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->addTab(QStringLiteral("内容 Content"));
    TabStrip1->addTab(QStringLiteral("追記 Extend"));
    TabStrip1->addTab(QStringLiteral("概要 Excerpt"));
    TabStrip1->setExpanding(false);
    // Its least width holds every tab whole, so the layouts make room for it.
    TabStrip1->setUsesScrollButtons(false);
    layout->addWidget(TabStrip1);
    fieldStack_ = new QStackedWidget(this);
    const char* const kFieldNames[] = {"txtContents", "txtExtend", "txtExcerpt"};
    for (int i = 0; i < 3; ++i) {
        // makeField returns an EntryField, so the field's own copy, cut and drag give the same
        // text as Copy.
        QPlainTextEdit* f = makeField(fieldStack_);
        f->setObjectName(QString::fromLatin1(kFieldNames[i]));
        // The editor keeps its own history per field.
        f->setUndoRedoEnabled(false);
        f->setContextMenuPolicy(Qt::CustomContextMenu);
        f->installEventFilter(this);
        connect(f, &QPlainTextEdit::textChanged, this, [this, i] { field_Change(i); });
        // The menu appears only when the shell hook is set; otherwise a right click shows nothing.
        connect(f, &QWidget::customContextMenuRequested, this, [f](const QPoint& pos) {
            if (Shell::hooks().showContentsPopup) Shell::hooks().showContentsPopup(f->mapToGlobal(pos));
        });
        fieldStack_->addWidget(f);
        fields_[i] = f;
    }
    // These names and fields_ hold the same three objects, so either can be used.
    txtContents = fields_[0];
    txtExtend = fields_[1];
    txtExcerpt = fields_[2];
    layout->addWidget(fieldStack_, 1);

    connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });
    connect(txtTitle, &QLineEdit::textChanged, this, [this] { txtTitle_Change(); });
    // The activated signal fires only on the user's choice, so filling the number box from code
    // does not run ComboNumber_Click.
    connect(ComboNumber, &QComboBox::activated, this, [this] { ComboNumber_Click(); });
    // currentTextChanged also fires while the user types a genre. Clearing and refilling the box
    // in MakeGenretxt runs under LoadingScope, so it marks nothing changed.
    connect(ComboGenre, &QComboBox::currentTextChanged, this, [this] { markChanged(); });
    connect(ComboWeather, &QComboBox::currentIndexChanged, this, [this] { markChanged(); });
    connect(ComboPrivate, &QComboBox::currentIndexChanged, this, [this] { markChanged(); });

    // Key preview: the window sees every key of its controls first.
    for (QWidget* w : {static_cast<QWidget*>(txtTitle), static_cast<QWidget*>(ComboNumber),
                       static_cast<QWidget*>(ComboGenre), static_cast<QWidget*>(ComboGenre->lineEdit()),
                       static_cast<QWidget*>(ComboWeather), static_cast<QWidget*>(ComboPrivate),
                       static_cast<QWidget*>(ComboTag), static_cast<QWidget*>(TabStrip1)})
        w->installEventFilter(this);
}

void frmContents::showTagNamesWhole() {
    // The box beside the toolbar is narrower than its longest names; its list
    // was as narrow, and cut them short ("より強い…ONG>"). The list is as wide
    // as its longest name, wherever the box stands.
    QAbstractItemView* list = ComboTag->view();
    list->setTextElideMode(Qt::ElideNone);
    // The width is the longest name plus both frame edges, a scroll bar and 8 pixels. For example,
    // names up to 200 pixels with a 1-pixel frame and a 16-pixel bar give 200 + 2 + 16 + 8 = 226.
    // sizeHintForColumn measures the items present, so the tag names must already be in the box.
    const int width = list->sizeHintForColumn(0) + 2 * list->frameWidth() +
                      list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
    list->setMinimumWidth(width);
    // The view's parent frame gets the same minimum so that it does not hold the list back to the
    // box's width.
    if (QWidget* popup = list->parentWidget()) popup->setMinimumWidth(width);
}
