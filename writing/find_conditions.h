#pragma once
// The search window's checks, in the order the user is told about them.
#include <QString>

namespace FindConditions {

struct Input {
    QString keyword;
    bool usePeriod = false;
    QString start, end;
    bool useGenre = false;
    int genreIndex = -1;
};

// The first line of a text that holds anything: line ends (CR or LF) before
// it are passed over, and the text ends at the next one.
QString firstLine(const QString& text);

// The message for the first condition that fails; empty when the search may
// run.
QString check(const Input& in);

// Whether an address is an in-program event ("EVENT:..." in any case), and
// whether that event asks the viewer to close.
bool isEventAddress(const QString& address);
bool isCloseEvent(const QString& address);

}  // namespace FindConditions
