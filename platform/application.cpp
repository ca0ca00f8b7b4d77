#include "platform/application.h"

#include "platform/codepage.h"
#include "platform/prompts.h"
#include "platform/runtime_error.h"

#include <QClipboard>
#include <QDebug>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <csignal>

namespace {
std::function<QString(const RuntimeError&)>& failureText() {
    static std::function<QString(const RuntimeError&)> text;
    return text;
}
// The selected text of a box that shows several lines, as Qt's copy of it
// reads before it spells it in UTF-8.
QString selectionOf(const QWidget* w) {
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(w)) return plain->textCursor().selection().toPlainText();
    if (auto* rich = qobject_cast<const QTextEdit*>(w)) return rich->textCursor().selection().toPlainText();
    return QString();
}

// Half of a surrogate pair in a box's text reaches the clipboard as U+FFFD,
// as the program writes it everywhere: Qt spells it "?" in the UTF-8 that
// other programs take, a character the user may well have typed. The one
// place every box's copy, cut and menu passes, whichever window holds it.
void mendHalves(QClipboard::Mode mode) {
    QClipboard* cb = QGuiApplication::clipboard();
    // Another program's text is not read here, which would wait on it at
    // each of its copies. Offscreen windows share the clipboard with no
    // other program, and their platform tells no owner.
    static const bool shared = QGuiApplication::platformName() != QLatin1String("offscreen");
    if (shared && !(mode == QClipboard::Clipboard ? cb->ownsClipboard() : cb->ownsSelection())) return;
    const QMimeData* data = cb->mimeData(mode);
    if (!data || !data->hasText()) return;
    const QString text = data->text();
    // A one-line box gives its text as it stands.
    if (!text.isValidUtf16()) {
        cb->setText(Codepage::halvesReplaced(text), mode);
        return;
    }
    // A box of several lines gives its selection already spelled in UTF-8:
    // its text is found again in the box, first in the one with the focus.
    if (!text.contains(QLatin1Char('?'))) return;
    QWidgetList boxes = QApplication::allWidgets();
    boxes.prepend(QApplication::focusWidget());
    for (const QWidget* box : boxes) {
        const QString selected = selectionOf(box);
        if (selected.isValidUtf16() || QString::fromUtf8(selected.toUtf8()) != text) continue;
        cb->setText(Codepage::halvesReplaced(selected), mode);
        return;
    }
}

}  // namespace

void Application::setFailureText(std::function<QString(const RuntimeError&)> text) { failureText() = std::move(text); }

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    // A file grown past the size limit the user's shell set (ulimit -f)
    // would end the program by its signal, with whatever was not yet saved:
    // ignored, the write fails with its reason instead, as on a full disk,
    // and the old file stays.
    std::signal(SIGXFSZ, SIG_IGN);
    // Every window's boxes copy through Qt's own code; their text is mended
    // where it reaches the clipboard.
    connect(clipboard(), &QClipboard::changed, this, mendHalves);
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const RuntimeError& e) {
        // The description may be SQLite's or the system's English, which is
        // kept for the log.
        qWarning().noquote() << "Unhandled failure" << e.number << e.description;
        Prompts::MsgBox(failureText() ? failureText()(e) : e.shownText(), Prompts::vbCritical);
    } catch (const std::exception& e) {
        qWarning().noquote() << "Unhandled failure" << e.what();
        Prompts::MsgBox(QStringLiteral("エラーが発生しました。"), Prompts::vbCritical);
    } catch (...) {
        Prompts::MsgBox(QStringLiteral("エラーが発生しました。"), Prompts::vbCritical);
    }
    return false;
}
