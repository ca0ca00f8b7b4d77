/*
 * Builds the question asked when an entry being saved was changed by another writer after the
 * editor read it. changedFields compares the copy that was read with the row as it is now. ask
 * puts those field names and the current title, cut to one short line, into a Yes/No/Cancel box
 * and turns the button pressed into a Choice.
 */
#include "writing/changed_elsewhere.h"

#include "platform/prompts.h"
#include "core/diary_messages.h"

namespace ChangedElsewhere {

QStringList changedFields(const Entry& read, const Entry& now) {
    QStringList names;
    // A name is added only when its field differs, and the order of the calls below sets the order
    // of the list. For example, if only the title and the privacy flag changed, the list reads
    // "タイトル、公開・非公開".
    const auto differ = [&](bool changed, const char* name) {
        if (changed) names << QString::fromUtf8(name);
    };
    differ(read.day != now.day, "日付");
    differ(read.title != now.title, "タイトル");
    differ(read.contents != now.contents, "内容");
    differ(read.extend != now.extend, "追記");
    differ(read.excerpt != now.excerpt, "概要");
    differ(read.weather != now.weather, "天気");
    differ(read.genre != now.genre, "ジャンル");
    differ(read.isPrivate != now.isPrivate, "公開・非公開");
    return names;
}

Choice ask(const QString& day, const QString& number, const Entry& read, const Entry& now) {
    const QString crLf = QStringLiteral("\r\n");
    // A title as long as a page, or of several lines, would push the buttons
    // off the screen.
    QString title = now.title.section(QLatin1Char('\n'), 0, 0).section(QLatin1Char('\r'), 0, 0);
    title = DiaryMessages::quotedShort(title, 60, 1);
    const QString text =
        day + QStringLiteral("の") + number +
        QStringLiteral("番目の日記は、読み込んだ後にほかの操作やプログラムで書き換えられています。") + crLf +
        QStringLiteral("書き換えられた項目：") + changedFields(read, now).join(QStringLiteral("、")) + crLf +
        QStringLiteral("いま保存されているタイトル：") + title + crLf + crLf +
        QStringLiteral("はい：編集した内容で上書きします。") + crLf +
        QStringLiteral("いいえ：編集した内容を新しい日記として保存します。") + crLf +
        QStringLiteral("キャンセル：保存しません。書き換えられた内容はそのまま残り、編集した内容は画面に残ります。");
    // The second button is the default, so pressing Enter saves the edits as a new entry instead
    // of overwriting the row.
    switch (Prompts::MsgBox(text, Prompts::vbYesNoCancel | Prompts::vbExclamation | Prompts::vbDefaultButton2)) {
    case Prompts::vbYes: return Choice::WriteMine;
    case Prompts::vbNo: return Choice::SaveAsNew;
    // Cancel, and any other answer, writes nothing.
    default: return Choice::KeepTheirs;
    }
}

}  // namespace ChangedElsewhere
