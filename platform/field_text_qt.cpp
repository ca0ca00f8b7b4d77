/*
 * Reads a field's raw document text with paragraph breaks turned to LF, and removes the length
 * limit from every line box in a window.
 */
#include "platform/field_text.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <limits>

namespace FieldText {

QString of(const QPlainTextEdit* field) {
    QString text = field->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

void takeAnyLength(QWidget* window) {
    // Only boxes that are already children at the time of the call are changed; boxes added later
    // keep their own limit.
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) box->setMaxLength(std::numeric_limits<int>::max());
}

}  // namespace FieldText
