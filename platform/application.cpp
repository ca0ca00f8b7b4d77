#include "platform/application.h"

#include "platform/prompts.h"
#include "platform/runtime_error.h"

#include <QDebug>
#include <csignal>

namespace {
std::function<QString(const RuntimeError&)>& failureText() {
    static std::function<QString(const RuntimeError&)> text;
    return text;
}
}  // namespace

void Application::setFailureText(std::function<QString(const RuntimeError&)> text) { failureText() = std::move(text); }

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    // A file grown past the size limit the user's shell set (ulimit -f)
    // would end the program by its signal, with whatever was not yet saved:
    // ignored, the write fails with its reason instead, as on a full disk,
    // and the old file stays.
    std::signal(SIGXFSZ, SIG_IGN);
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
