#include "platform/application.h"

#include "platform/prompts.h"
#include "platform/runtime_error.h"

#include <csignal>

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
        Prompts::MsgBox(e.shownText(), Prompts::vbCritical);
    } catch (const std::exception& e) {
        Prompts::MsgBox(QStringLiteral("エラーが発生しました。\r\n%1").arg(QString::fromUtf8(e.what())),
                        Prompts::vbCritical);
    } catch (...) {
        Prompts::MsgBox(QStringLiteral("エラーが発生しました。"), Prompts::vbCritical);
    }
    return false;
}
