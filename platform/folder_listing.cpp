#include "platform/files.h"

#include "platform/temporary_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Files {

namespace {

// Calls visit(name, type) for every name directly in folder but "." and
// "..", type being the entry's kind as the folder tells it (DT_UNKNOWN
// where the file system does not); false where the folder could not be read
// to its end.
template <typename Visit>
bool eachName(const QString& folder, Visit visit) {
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) return false;
    // readdir tells its end from a failure part-way only by errno.
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) break;
        const char* n = entry->d_name;
        if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'))) continue;
        visit(QFile::decodeName(n), entry->d_type);
    }
    const bool listed = errno == 0;
    ::closedir(dir);
    return listed;
}

// A temporary file whose write still lives, in this process or another, is
// locked by it until it is renamed or removed: only a plain file no write
// holds is a leftover. It is removed while locked here, and only while its
// name still names the file locked, so that no write takes it meanwhile.
void removeLeftover(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    // Only a plain file is opened: opening a device may set it going.
    struct stat held, named;
    if (::lstat(name.constData(), &named) != 0 || !S_ISREG(named.st_mode)) return;
    int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) fd = ::open(name.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    const bool leftover = ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
                          (::flock(fd, LOCK_EX | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR)) &&
                          ::lstat(name.constData(), &named) == 0 && named.st_dev == held.st_dev &&
                          named.st_ino == held.st_ino;
    if (leftover) ::unlink(name.constData());
    ::close(fd);
}

QString withSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

bool holdsMark(const QString& name) { return name.contains(QLatin1String(TemporaryNames::kMark)); }

// Removes the plain files directly in folder whose names isTemporary
// accepts; only names holding the temporary files' mark are offered to it.
template <typename Accept>
void removeTemporaries(const QString& folder, Accept isTemporary) {
    const QString prefix = withSlash(folder);
    for (const QString& name : namesIn(folder))
        if (holdsMark(name) && isTemporary(name)) removeLeftover(prefix + name);
}

}  // namespace

QStringList namesIn(const QString& folder, bool* listed) {
    QStringList names;
    const bool whole = eachName(folder, [&names](const QString& name, unsigned char) { names << name; });
    if (listed) *listed = whole;
    return names;
}

void removeLeftoverTemporaries(const QString& folder) {
    // The names writeUnsynced gives a page or feed.
    static const QRegularExpression temporary(QStringLiteral("\\.(?i:htm|html|xml)") +
                                              TemporaryNames::suffixPattern() + QStringLiteral("\\z"));
    // A page or feed that is a symbolic link is written beside its target,
    // in another folder maybe: a write killed there left its temporary file
    // there.
    static const QRegularExpression written(QStringLiteral("\\.(htm|html|xml)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString prefix = withSlash(folder);
    QStringList temporaries, linked;
    eachName(folder, [&](const QString& name, unsigned char type) {
        if (holdsMark(name) && temporary.match(name).hasMatch())
            temporaries << prefix + name;
        else if ((type == DT_LNK || type == DT_UNKNOWN) && written.match(name).hasMatch())
            linked << prefix + name;
    });
    for (const QString& path : std::as_const(temporaries)) removeLeftover(path);
    for (const QString& link : std::as_const(linked))
        if (QFileInfo(link).isSymLink()) removeLeftoverTemporariesOf(link);
}

void removeLeftoverTemporariesOf(const QString& path) {
    const QFileInfo target(throughLinks(path));
    const QString name = target.fileName();
    removeTemporaries(target.absolutePath(),
                      [&name](const QString& found) { return TemporaryNames::isTemporaryOf(found, name); });
}

QStringList listFiles(const QString& folder, const QString& pattern) {
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
                                QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (re.match(name).hasMatch()) names << name;
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

QString nameIgnoringCase(const QString& folder, const QString& name) {
    if (name.isEmpty()) return {};
    // The exact name is there almost always: the folder is listed only
    // when it is not.
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    if (QFileInfo(prefix + name).isFile()) return name;
    QString found;
    for (const QString& other : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (other == name) return other;
        if (other.compare(name, Qt::CaseInsensitive) == 0 && (found.isEmpty() || other < found)) found = other;
    }
    return found;
}

}  // namespace Files
