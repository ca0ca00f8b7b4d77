// The updater as a user runs it, with one change: Update is clicked at once,
// and "restart Quillby?" is answered Yes.
#include "tests/shell/handover/answering_prompter.h"
#include "tests/support/updater_click_run.h"

int main(int argc, char** argv) {
    return runUpdaterClickingUpdate(argc, argv, std::make_unique<AnsweringPrompter>(QStringLiteral("QuillbyUpdater")));
}
