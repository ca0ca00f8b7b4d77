#pragma once
// The text of a plain-text field as the user sees it, with LF line ends.
#include <QString>

class QPlainTextEdit;
class QWidget;

namespace FieldText {

// Unlike QPlainTextEdit::toPlainText(), which turns every no-break space into
// a blank and every line separator into a line end, only the document's own
// paragraph breaks become LF: text pasted from web pages keeps each of its
// characters.
QString of(const QPlainTextEdit* field);

// Lets every line box of a window (an editable list's too) take a value of
// any length: a value edited by hand into a file may be longer than a line
// box's usual limit, and a box that cut it would have the next OK write the
// cut text over it.
void takeAnyLength(QWidget* window);

}  // namespace FieldText
