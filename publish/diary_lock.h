#pragma once
// Another program (the sqlite3 shell, a plug-in) may hold the diary for a
// while. Publishing waits for it up to a bound, then tells the user who holds
// it instead of an unknown error.
#include "platform/runtime_error.h"

#include <QString>

namespace Publish {

// How long a publishing step waits for the diary, in milliseconds.
int diaryLockBoundMs();
// True when the failure is the diary held by another program past the wait.
bool isDiaryLocked(const RuntimeError& e);
// The message for a step (e.g. "Log化") that could not wait any longer.
QString diaryLockedText(const QString& step);
// The message for a step that had to write a diary this account may not
// write (a read-only file, or a folder where its journal cannot be made).
QString diaryReadOnlyText(const QString& step);

// A shorter wait within a scope, for the tests.
class DiaryLockBound {
public:
    explicit DiaryLockBound(int ms);
    ~DiaryLockBound();
    DiaryLockBound(const DiaryLockBound&) = delete;
    DiaryLockBound& operator=(const DiaryLockBound&) = delete;

private:
    int before_;
};

}  // namespace Publish
