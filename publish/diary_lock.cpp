#include "publish/diary_lock.h"

namespace Publish {

namespace {

// Long enough for another program's change of the diary, short enough that
// a program left holding it does not keep the user waiting without a word.
int gBoundMs = 30000;

}  // namespace

int diaryLockBoundMs() { return gBoundMs; }

bool isDiaryLocked(const RuntimeError& e) { return e.number == ErrorNumber::DatabaseLocked; }

QString diaryLockedText(const QString& step) {
    return QStringLiteral("日記のデータベースを他のプログラムが使用中のため、%1できませんでした。"
                          "何も変更していません。そのプログラムを終了してから、もう一度実行して下さい。")
        .arg(step);
}

QString diaryReadOnlyText(const QString& step) {
    return QStringLiteral("日記のデータベース（rarav.mdb）またはそのフォルダーに書き込めないため、%1できませんでした。"
                          "何も変更していません。書き込めるようにしてから、もう一度実行して下さい。")
        .arg(step);
}

DiaryLockBound::DiaryLockBound(int ms) : before_(gBoundMs) { gBoundMs = ms; }
DiaryLockBound::~DiaryLockBound() { gBoundMs = before_; }

}  // namespace Publish
