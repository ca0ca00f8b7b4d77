#pragma once
// The updater as a user runs it, with one change: Update is clicked at once
// and the program ends after the run, so that no test leaves it behind. The
// window, the lock and the update are the updater's own; prompter answers
// its questions.
#include "platform/application.h"
#include "platform/program_folder.h"
#include "platform/prompts.h"
#include "core/shared_state.h"
#include "updater/frm_quillby_updater.h"
#include "updater/update_apply.h"

#include <QPushButton>
#include <QTimer>

#include <memory>

inline int runUpdaterClickingUpdate(int argc, char** argv, std::unique_ptr<Prompts::Prompter> prompter) {
    Application app(argc, argv);
    Application::setApplicationName(Updater::kApplicationTitle);
    Application::setOrganizationName(QStringLiteral("Rarav"));
    Prompts::install(std::move(prompter));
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
