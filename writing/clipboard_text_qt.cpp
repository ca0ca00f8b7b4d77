/*
 * Reads the clipboard's text and hands it to ClipboardImport, for the tagged format or for one
 * plain entry, with the database path taken from the shared state. GetClipboardText reports an
 * unusable or empty clipboard in a message box and returns an empty string, which the import entry
 * points treat as nothing to import. A RuntimeError thrown by an import becomes a critical message
 * and a false result.
 */
#include "writing/clipboard_text.h"

#include "platform/files.h"
#include "core/diary_messages.h"
#include "core/shared_state.h"
#include "platform/runtime_error.h"
#include "writing/clipboard_import.h"
#include "platform/prompts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace ClipboardText {

// Emptiness is checked after the CR LF conversion, so only a clipboard with no text at all counts
// as empty.
QString GetClipboardText(int withHtml) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText()) {
        Prompts::MsgBox(QStringLiteral("クリップボードのデータが適切な形式ではありません。"), Prompts::vbCritical);
        return QString();
    }
    // The Linux clipboard gives LF; the converters count CR LF.
    const QString text = Files::toCrLf(data->text());
    if (text.isEmpty()) {
        Prompts::MsgBox(QStringLiteral("クリップボードの中に何も入っていません。"), Prompts::vbCritical);
        return QString();
    }
    return withHtml != 0 ? AddParagraphTags(text) : text;
}

namespace {

// An import that stored nothing tells why in the program's words.
template <typename Import>
bool importing(Import&& import) {
    // Passes 0, so the importer gets the text without paragraph tags; the caller's WithHtml
    // reaches it separately.
    const QString text = GetClipboardText(0);
    if (text.isEmpty()) return false;
    const QString database = Shell::state().databasePath();
    try {
        // A false result that the importer returns without throwing is passed on with no further
        // message.
        return import(database, text);
    } catch (const RuntimeError& e) {
        Prompts::MsgBox(DiaryMessages::failureText(e, QStringLiteral("読み込み"), database), Prompts::vbCritical);
        return false;
    }
}

}  // namespace

bool ImportTaggedDiariesFromClipboard(int WithHtml) {
    return importing([&](const QString& database, const QString& text) {
        return ClipboardImport::importTagged(database, text, WithHtml);
    });
}

bool ImportPlainRaravFromClipboard(int WithHtml) {
    return importing([&](const QString& database, const QString& text) {
        return ClipboardImport::importPlain(database, text, WithHtml);
    });
}

}  // namespace ClipboardText
