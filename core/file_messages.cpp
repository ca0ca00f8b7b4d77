/*
 * Turns system error numbers into the user's messages, logging the system's own text under the
 * caller's label through qWarning. The overloads taking `what` log first, then fall through to the
 * plain switch; lastWriteReason reads what Files recorded for its last write, and
 * withLastWriteReason appends that reason to a message.
 */
#include "core/file_messages.h"

#include "platform/files.h"
#include "platform/write_error_number.h"

#include <QDebug>
#include <cerrno>
#include <cstring>

namespace FileMessages {

// Any number not listed falls to the default line, which quotes the number itself.
QString reasonText(int errorNumber) {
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
    case EEXIST:
        return QStringLiteral("同じ名前のファイルがあります。");
    case ENAMETOOLONG:
        return QStringLiteral("ファイルの名前が長すぎます。");
    case EIO:
        return QStringLiteral("ディスクの読み書きに失敗しました。");
    default:
        return QStringLiteral("システムのエラーが発生しました（エラー番号 %1）。").arg(errorNumber);
    }
}

QString reasonText(int errorNumber, const QString& what) {
    qWarning().noquote() << what << QString::fromLocal8Bit(::strerror(errorNumber));
    return reasonText(errorNumber);
}

QString reasonText(int errorNumber, const QString& what, const QString& systemsText) {
    qWarning().noquote() << what << systemsText;
    // A caller with no error number (0) still gets a reason: the disk read/write failure of EIO.
    return reasonText(errorNumber != 0 ? errorNumber : EIO);
}

QString lastWriteReason(const QString& what) {
    const int number = Files::lastWriteErrorNumber();
    // With no number recorded, Files' own text is returned as it stands, unlogged.
    if (number == 0) return Files::lastWriteError();
    qWarning().noquote() << what << Files::lastWriteError();
    return reasonText(number);
}

QString withLastWriteReason(const QString& message, const QString& what) {
    const QString why = lastWriteReason(what);
    // An empty reason leaves the message without an empty pair of parentheses.
    return why.isEmpty() ? message : message + QStringLiteral("\r\n(") + why + QStringLiteral(")");
}

}  // namespace FileMessages
