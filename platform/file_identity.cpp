/*
 * Names a file by its device, its inode and, where statx returns it, its birth time, as
 * colon-joined decimal text, so that a file put in its place reads differently.
 */
#include "platform/file_identity.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>

namespace FileIdentity {

QByteArray of(const QString& path, bool* born) {
    if (born) *born = false;
    struct statx st;
    if (path.isEmpty() ||
        ::statx(AT_FDCWD, QFile::encodeName(path).constData(), 0, STATX_INO | STATX_BTIME, &st) != 0)
        return {};
    QByteArray id = QByteArray::number(st.stx_dev_major) + ':' + QByteArray::number(st.stx_dev_minor) + ':' +
                    QByteArray::number(quint64(st.stx_ino));
    // Birth time is only requested. When stx_mask lacks it, device and inode alone make the
    // identity, and born stays false.
    if (!(st.stx_mask & STATX_BTIME)) return id;
    if (born) *born = true;
    return id + ':' + QByteArray::number(qint64(st.stx_btime.tv_sec)) + '.' + QByteArray::number(st.stx_btime.tv_nsec);
}

}  // namespace FileIdentity
