#pragma once
// The diary editor's tests: the writing windows' fixture under the editor's
// name, and the day they write.
#include "tests/writing/writing_fixture.h"

using ContentsWindow = WritingWindowTest;

inline const QString kDay = QStringLiteral("2006/05/03");
