#pragma once
// Why a file of the program (a list it keeps beside the pages, the genre
// list) could not be read or written, as the user is told it: the system's
// reason in the program's words, so that a full disk and a folder this
// account may not write are told apart, and never the system's English
// ("No space left on device"), which goes to the log alone.
#include "platform/files.h"
#include "platform/write_error_number.h"

#include <QDebug>
#include <QString>
#include <cerrno>
#include <cstring>

namespace FileMessages {

// The system's error number in the program's words.
inline QString reasonText(int errorNumber) {
    switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
    // A file grown past the size limit the user's shell set is told as a
    // full disk: the room to write it is what is missing.
    case EFBIG:
        return QStringLiteral("ディスクに空きがありません。ディスクに空きを作ってから、もう一度実行してください。");
    case EACCES:
    case EPERM:
        return QStringLiteral("ファイルまたはそのフォルダーを読み書きする権限がありません。読み書きできるようにしてから、もう一度実行してください。");
    case EROFS:
        return QStringLiteral("読み取り専用のディスクのため、書き込めません。");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("フォルダーが見つかりません。");
    case EISDIR:
        return QStringLiteral("同じ名前のフォルダーがあります。");
    case ENAMETOOLONG:
        return QStringLiteral("ファイルの名前が長すぎます。");
    case EIO:
        return QStringLiteral("ディスクの読み書きに失敗しました。");
    default:
        return QStringLiteral("システムのエラーが発生しました（エラー番号 %1）。").arg(errorNumber);
    }
}

// The same for a failure that errorNumber tells, its English logged with
// what failed (the file's path).
inline QString reasonText(int errorNumber, const QString& what) {
    qWarning().noquote() << what << QString::fromLocal8Bit(::strerror(errorNumber));
    return reasonText(errorNumber);
}

// Why the last failed write of this thread failed (Files::lastWriteError),
// in the program's words; what the write was is logged with the system's
// English. Words the writing layer chose itself are kept as they are.
inline QString lastWriteReason(const QString& what) {
    const int number = Files::lastWriteErrorNumber();
    if (number == 0) return Files::lastWriteError();
    qWarning().noquote() << what << Files::lastWriteError();
    return reasonText(number);
}

}  // namespace FileMessages
