#pragma once
// Text of a script or a style sheet inside a page, written so that the
// browser reads every character: the pages are CP932, and a character CP932
// cannot hold becomes a numeric reference there, which means nothing inside
// <script> or <style>. There it is written as the language's own escape.
#include <QString>

namespace ScriptText {

// html with each character CP932 cannot hold exactly, inside a <script> or a
// <style> element (tags in any letter case), written as "\u301C" (a script;
// a pair of them beyond U+FFFF) or "\301C " (a style sheet). Text outside
// those elements is returned as it is.
QString readableInPage(const QString& html);

}  // namespace ScriptText
