// The updater as a user runs it, with one change: Update is clicked at once,
// every message is answered (OK, and No to "restart Quillby?") and written
// to the file named by UPDATER_PROMPTS, and the program ends after the run.
// The window, the lock and the update are the updater's own, so that a test
// can kill a real run at any moment.
#include "platform/allocator.h"
#include "platform/application.h"
#include "platform/program_folder.h"
#include "platform/prompts.h"
#include "core/shared_state.h"
#include "updater/frm_quillby_updater.h"
#include "updater/update_apply.h"

#include <QFile>
#include <QPushButton>
#include <QTimer>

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
    Application app(argc, argv);
    Application::setApplicationName(Updater::kApplicationTitle);
    Application::setOrganizationName(QStringLiteral("Rarav"));
    Prompts::install(std::make_unique<LoggingPrompter>());
    auto& s = Shell::state();
    s.MyPath = ProgramFolder::resolve(QCoreApplication::applicationDirPath(), QString());

    QuillbyUpdater window;
    window.setAttribute(Qt::WA_QuitOnClose);
    window.Form_Load(s.MyPath);
    window.show();
    QTimer::singleShot(0, &window, [&window] {
        window.Btn_Update->click();
        window.close();
    });
    return app.exec();
}
