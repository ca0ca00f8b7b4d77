#include "writing/clipboard_import.h"

#include "platform/clock.h"
#include "platform/database.h"
#include "platform/dates.h"
#include "platform/files.h"
#include "platform/prompts.h"
#include "platform/runtime_error.h"
#include "core/diary_messages.h"
#include "core/shared_state.h"
#include "writing/clipboard_text.h"

#include <optional>

namespace ClipboardImport {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kFormatRefused = QStringLiteral("そのフォーマットは正しくありません。その日付の登録は中止します。");

QString bodyToStore(const QString& body, int withHtml) {
    return withHtml != 0 ? ClipboardText::AddParagraphTags(body) : body;
}

bool hasEntry(Database& db, const QString& day) {
    return db.scalar(QStringLiteral("SELECT 1 FROM Contents WHERE Day = ? LIMIT 1"), {day}).isValid();
}

// The columns the import leaves unset are Null, as in a row whose writer left
// them out: no genre label, weather picture or continuation mark on the pages,
// whatever defaults the database file gives.
void addRow(Database& db, const QString& day, const QString& title, const QString& contents) {
    Sql::requireChanged(db.exec(QStringLiteral("INSERT INTO Contents (Day, Title, Contents, Extend, Excerpt, Weather, Genre) "
                                               "VALUES (?, ?, ?, NULL, NULL, NULL, NULL)"),
                                {day, title, contents}));
}

// The day's first entry (lowest number) takes the new title and body; its
// number and every other column stay. Returns its rowid, none when the day
// has no entry; an entry a trigger kept as it was is told refused, not added
// beside it.
std::optional<qint64> overwriteFirst(Database& db, const QString& day, const QString& title, const QString& contents) {
    const QVariant row = db.scalar(
        QStringLiteral("SELECT rowid FROM Contents WHERE Day = ? ORDER BY Number, rowid LIMIT 1"), {day});
    if (!row.isValid()) return std::nullopt;
    Sql::requireChanged(db.exec(QStringLiteral("UPDATE Contents SET Title = ?, Contents = ? WHERE rowid = ?"),
                                {title, contents, row}));
    return row.toLongLong();
}

// The entry of a record on its day, over the day's first entry or as a new
// one, as the user chose. The day may have changed while a question waited
// (another program): an entry to be overwritten that is gone is added
// instead, and one to be added on a day that has gained an entry goes under
// the day's next number beside it. Nothing is written over unasked or lost,
// nor told stored when a trigger took away the row it was given.
void storeEntry(Database& db, const QString& day, const QString& title, const QString& contents, bool overwrite) {
    Transaction t(db);
    std::optional<qint64> row = overwrite ? overwriteFirst(db, day, title, contents) : std::nullopt;
    if (!row) {
        if (hasEntry(db, day))
            Sql::requireChanged(db.exec(
                QStringLiteral("INSERT INTO Contents (Day, Number, Title, Contents, Extend, Excerpt, Weather, "
                               "Genre) SELECT ?, COALESCE(MAX(Number), 0) + 1, ?, ?, NULL, NULL, NULL, NULL "
                               "FROM Contents WHERE Day = ? AND typeof(Number) = 'integer'"),
                {day, title, contents, day}));
        else
            addRow(db, day, title, contents);
        row = db.lastInsertId();
    }
    if (!db.scalar(QStringLiteral("SELECT 1 FROM Contents WHERE rowid = ?"), {*row}).isValid()) Sql::requireChanged(0);
    t.commit();
}

bool askOverwrite(const QString& day) {
    return Prompts::MsgBox(day + QStringLiteral("は、すでに入力済みです。") + kCrLf + QStringLiteral("上書きしますか？"),
                           Prompts::vbYesNo) == Prompts::vbYes;
}

// The three input boxes for a day, with today's parts as plain numbers.
struct TypedDay {
    QString year, month, day;
    bool anyEmpty() const { return year.isEmpty() || month.isEmpty() || day.isEmpty(); }
    QString joined() const { return year + QLatin1Char('/') + month + QLatin1Char('/') + day; }
    // The typed day in its stored form; the lenient reading takes "2006/5/3".
    std::optional<QString> stored() const {
        if (anyEmpty()) return std::nullopt;
        const std::optional<QDate> d = Dates::parseDay(joined());
        if (!d) return std::nullopt;
        return Dates::dayText(*d);
    }
};

TypedDay askDay() {
    const QDate today = Dates::parseDay(Shell::state().Today).value_or(Clock::today());
    TypedDay t;
    t.year = Prompts::InputBox(QStringLiteral("年を入力してください(例:2003)。"), Prompts::kDefaultTitle,
                               QString::number(today.year()));
    t.month = Prompts::InputBox(QStringLiteral("月を入力してください(例:03)。"), Prompts::kDefaultTitle,
                                QString::number(today.month()));
    t.day = Prompts::InputBox(QStringLiteral("日を入力してください(例:01)。"), Prompts::kDefaultTitle,
                              QString::number(today.day()));
    return t;
}

// The record's entry on a day the user types instead; the day stored, or
// nullopt when the record is dropped (each reason told).
std::optional<QString> storeOnOtherDay(Database& db, const Record& r, int withHtml) {
    if (Prompts::MsgBox(QStringLiteral("その内容は、別の日の内容にしますか？(タイトルは以下の通りです)") + kCrLf +
                            QStringLiteral("[タイトル：") + r.title + QLatin1Char(']'),
                        Prompts::vbYesNo) != Prompts::vbYes)
        return std::nullopt;
    const TypedDay typed = askDay();
    if (typed.anyEmpty()) {
        Prompts::MsgBox(typed.joined() + QStringLiteral("の入力を中止します。"), Prompts::vbInformation);
        return std::nullopt;
    }
    const std::optional<QString> day = typed.stored();
    if (!day) {
        Prompts::MsgBox(kFormatRefused, Prompts::vbCritical);
        return std::nullopt;
    }
    if (hasEntry(db, *day)) {
        Prompts::MsgBox(QStringLiteral("その日付(") + *day + QStringLiteral(")は存在します。その日付の登録は中止します。"),
                        Prompts::vbCritical);
        return std::nullopt;
    }
    storeEntry(db, *day, r.title, bodyToStore(r.body, withHtml), false);
    return day;
}

// At most this many lines of a list in the last message: a box of thousands
// of lines would reach past the screen, its button with it.
constexpr qsizetype kListedLines = 30;

QString listed(const QStringList& lines) {
    if (lines.size() <= kListedLines) return lines.join(kCrLf);
    return lines.first(kListedLines).join(kCrLf) + kCrLf +
           QStringLiteral("ほか%1件").arg(lines.size() - kListedLines);
}

QString refusedPart(const QStringList& refused) {
    if (refused.isEmpty()) return QString();
    return kCrLf + kCrLf + QStringLiteral("次の%1件の日記は読み込みませんでした。").arg(refused.size()) + kCrLf +
           listed(refused);
}

// One message for the whole import: the days stored, then every record
// skipped for its form and why.
void reportDone(const QStringList& days, const QStringList& refused = {}) {
    const QString text = QStringLiteral("読み込み完了!") + kCrLf +
                         (days.isEmpty() ? QStringLiteral("読み込んだ日記はありません。") : listed(days)) +
                         refusedPart(refused);
    Prompts::MsgBox(text, refused.isEmpty() ? Prompts::vbInformation : Prompts::vbExclamation);
    Shell::setStatusText(QStringLiteral("Clipboardから読み込み完了！"));
}

// The failure that stopped the import part way, and the days stored before
// it: they stay, and the same text read again asks before writing over them.
void reportStopped(const QString& databasePath, const RuntimeError& failure, const QStringList& days, const QStringList& refused) {
    Prompts::MsgBox(QStringLiteral("エラーが発生しました。") + kCrLf +
                        DiaryMessages::failureText(failure, QStringLiteral("読み込み"), databasePath) + kCrLf + kCrLf +
                        QStringLiteral("次の%1件の日記は読み込みました。").arg(days.size()) + kCrLf + listed(days) +
                        refusedPart(refused),
                    Prompts::vbCritical);
}

}  // namespace

bool importTagged(const QString& databasePath, const QString& text, int withHtml) {
    const Parsed parsed = parseTagged(text);
    if (parsed.records.isEmpty()) {
        Prompts::MsgBox(QStringLiteral("クリップボードの中に有効なデータがありませんでした。"), Prompts::vbCritical);
        return false;
    }
    QStringList stored, refused;
    try {
        Database db(databasePath);
        for (const Record& r : parsed.records) {
            if (!r.error.isEmpty()) {
                refused << r.error;
            } else if (!hasEntry(db, r.day)) {
                storeEntry(db, r.day, r.title, bodyToStore(r.body, withHtml), false);
                stored << r.day;
            } else if (askOverwrite(r.day)) {
                storeEntry(db, r.day, r.title, bodyToStore(r.body, withHtml), true);
                stored << r.day;
            } else if (const std::optional<QString> day = storeOnOtherDay(db, r, withHtml)) {
                stored << *day;
            }
        }
    } catch (const RuntimeError& failure) {
        if (stored.isEmpty()) throw;
        reportStopped(databasePath, failure, stored, refused);
        return false;
    }
    reportDone(stored, refused);
    return true;
}

bool importPlain(const QString& databasePath, const QString& text, int withHtml) {
    const std::optional<QString> day = askDay().stored();
    if (!day) {
        Prompts::MsgBox(kFormatRefused, Prompts::vbCritical);
        return false;
    }
    Database db(databasePath);
    const bool overwrite = hasEntry(db, *day);
    if (overwrite && !askOverwrite(*day)) return false;
    // An empty title is stored as typed; a cancelled box abandons the entry,
    // and with it the overwrite just agreed to.
    const std::optional<QString> title = Prompts::InputBoxOrCancel(
        QStringLiteral("タイトルを入力してください。"), Prompts::kDefaultTitle, QStringLiteral("デフォルトのタイトル"));
    if (!title) return false;
    const QString body = bodyToStore(Files::toCrLf(text), withHtml);
    storeEntry(db, *day, *title, body, overwrite);
    reportDone({*day});
    return true;
}

}  // namespace ClipboardImport
