// The updater as a user runs it, with one change: Update is clicked at once,
// every message is answered (OK, and No to "restart Quillby?") and written
// to the file named by UPDATER_PROMPTS, and the program ends after the run.
// The window, the lock and the update are the updater's own, so that a test
// can kill a real run at any moment.
#include "platform/allocator.h"
#include "platform/prompts.h"
#include "tests/support/updater_click_run.h"

#include <QFile>

namespace {
class LoggingPrompter : public Prompts::Prompter {
public:
    int message(const QString& prompt, int buttons, const QString&) override {
        QFile log(qEnvironmentVariable("UPDATER_PROMPTS"));
        if (log.open(QIODevice::Append)) log.write((QString(prompt).replace(QStringLiteral("\r\n"), QStringLiteral(" ")) + QLatin1Char('\n')).toUtf8());
        const int kind = buttons & 7;
        return kind == Prompts::vbYesNo || kind == Prompts::vbYesNoCancel ? Prompts::vbNo : Prompts::vbOK;
    }
    QString input(const QString&, const QString&, const QString&) override { return QString(); }
    QString openFile(const QString&, const QString&, const QString&) override { return QString(); }
    QString saveFile(const QString&, const QString&, const QString&, int*) override { return QString(); }
    QString folder(const QString&, const QString&) override { return QString(); }
    bool color(int&) override { return false; }
};

}  // namespace

int main(int argc, char** argv) {
    Allocator::keepFreedMemoryForReuse();
    return runUpdaterClickingUpdate(argc, argv, std::make_unique<LoggingPrompter>());
}
