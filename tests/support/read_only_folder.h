#pragma once
// A folder its user may read but not write to, as a folder of mode 0555 is to
// anyone but an administrator; run as root, the calling thread lays down the
// powers that let it write anywhere for the object's life. The folder's mode
// is put back afterwards.
#include "tests/support/ordinary_powers.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <cerrno>
#include <cstring>
#include <optional>

#include <sys/stat.h>

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder) : path_(QFile::encodeName(folder)) {
        struct stat st;
        if (::stat(path_.constData(), &st) == 0) mode_ = st.st_mode & 07777;
        ::chmod(path_.constData(), 0555);
        powers_.emplace();
    }
    ~ReadOnlyFolder() {
        powers_.reset();
        ::chmod(path_.constData(), mode_);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    QByteArray path_;
    mode_t mode_ = 0700;
    std::optional<OrdinaryPowers> powers_;
};

// Whether a message holds the system's or Qt's English for a failed read or
// write, which the user is never shown: the system's text for a reason the
// program words itself ("No space left on device", "Permission denied"), or
// any phrase of English words ("Unknown error", "Cannot load library").
inline bool holdsSystemsWords(const QString& told) {
    for (const int error : {ENOSPC, EFBIG, EDQUOT, EACCES, EPERM, EROFS, ENOENT, ENOTDIR, EISDIR, ENAMETOOLONG, EIO})
        if (told.contains(QString::fromLocal8Bit(::strerror(error)))) return true;
    static const QRegularExpression phrase(QStringLiteral("[A-Za-z]{2,} +[A-Za-z]{2,}"));
    return told.contains(phrase);
}
