/*
 * Keeps one prompter and one owner window in function-local statics, read through slot() and
 * ownerSlot(). Until install is called every prompt gets the silent answers below. The inline
 * helpers in the header reach the prompter through current(). qtFilter converts Windows filter
 * strings for the Qt file dialogs.
 */
#include "platform/prompts.h"

#include "platform/profile.h"

#include <QStringList>

namespace {

// Without an installed prompter nothing may block: every prompt is answered
// as if cancelled. The program installs the Qt one before its first window.
class SilentPrompter : public Prompts::Prompter {
public:
    // Only the low three bits choose the button set; icon and default-button flags above them are
    // ignored. Set 0 and the unassigned values 6 and 7 all get vbOK.
    int message(const QString&, int buttons, const QString&) override {
        switch (buttons & 7) {
        case Prompts::vbOKCancel:
        case Prompts::vbYesNoCancel:
        case Prompts::vbRetryCancel:
            return Prompts::vbCancel;
        case Prompts::vbYesNo:
            return Prompts::vbNo;
        case Prompts::vbAbortRetryIgnore:
            return Prompts::vbAbort;
        default:
            return Prompts::vbOK;
        }
    }
    QString input(const QString&, const QString&, const QString&) override { return {}; }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&, int*) override { return {}; }
    QString folder(const QString&, const QString&) override { return {}; }
    bool color(int&) override { return false; }
};

// The slot starts with a silent prompter, and install puts one back when given null, so current()
// can dereference it without a check.
std::unique_ptr<Prompts::Prompter>& slot() {
    static std::unique_ptr<Prompts::Prompter> p = std::make_unique<SilentPrompter>();
    return p;
}

QWidget*& ownerSlot() {
    static QWidget* w = nullptr;
    return w;
}

}  // namespace

namespace Prompts {

std::unique_ptr<Prompter> install(std::unique_ptr<Prompter> prompter) {
    auto previous = std::move(slot());
    slot() = prompter ? std::move(prompter) : std::make_unique<SilentPrompter>();
    return previous;
}

Prompter& current() { return *slot(); }
void setOwner(QWidget* owner) { ownerSlot() = owner; }
QWidget* owner() { return ownerSlot(); }

// Returns at the first value that holds a line break, so several such values still raise only one
// message.
bool refuseLineBreaks(const QStringList& values) {
    for (const QString& v : values) {
        if (!Profile::holdsLineBreak(v)) continue;
        MsgBox(kLineBreakRefused, vbExclamation);
        return false;
    }
    return true;
}

// Every "|" becomes NUL, so both separators split alike; the pieces are then read as description
// and pattern pairs. An unpaired last piece is dropped, and an empty pair (the double NUL at the
// end) stops the loop. Example: "Text(*.txt)|*.txt;*.log|All|*.*|" gives "Text (*.txt *.log);;All
// (*)".
QString qtFilter(const QString& windowsFilter) {
    QString f = windowsFilter;
    f.replace(QLatin1Char('|'), QChar(0));
    QStringList parts = f.split(QChar(0));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i];
        QString pattern = parts[i + 1];
        // A description that names its patterns already ("TEXT Files(*.txt)")
        // shows them once, as the dialog lists them.
        if (desc.endsWith(QLatin1Char(')'))) {
            const qsizetype open = desc.lastIndexOf(QLatin1Char('('));
            if (open > 0) desc = desc.left(open).trimmed();
        }
        if (desc.isEmpty() && pattern.isEmpty()) break;
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
        out << QStringLiteral("%1 (%2)").arg(desc, pattern);
    }
    return out.join(QStringLiteral(";;"));
}

}  // namespace Prompts
