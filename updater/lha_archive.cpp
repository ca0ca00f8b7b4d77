#include "updater/lha_archive.h"
#include "updater/lha_placement.h"

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/program_folder.h"
#include "core/file_messages.h"
#include "core/update_journal.h"
#include "core/update_targets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>
#include <lhasa.h>
#include <unistd.h>

namespace LhaArchive {
namespace {

struct Reader {
    FILE* file = nullptr;
    LHAInputStream* stream = nullptr;
    LHAReader* reader = nullptr;
    explicit Reader(const QString& path) {
        // A FIFO put in the archive's place since it was looked at would
        // hold the open until another program wrote to it.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat st;
        if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !(file = ::fdopen(fd, "rb")))) ::close(fd);
        if (!file) return;
        stream = lha_input_stream_from_FILE(file);
        if (!stream) return;
        reader = lha_reader_new(stream);
        if (reader) lha_reader_set_dir_policy(reader, LHA_READER_DIR_PLAIN);
    }
    ~Reader() {
        if (reader) lha_reader_free(reader);
        if (stream) lha_input_stream_free(stream);
        if (file) std::fclose(file);
    }
    // Where the data of the entry just read ends: the library has read its
    // whole header and nothing beyond it.
    qint64 endOf(const LHAFileHeader* h) const { return qint64(::ftello(file)) + qint64(h->compressed_length); }
    // The library ends an archive at the first header it cannot read, so a
    // download cut short between two entries or inside a header passes for
    // a whole archive of fewer files; a whole one closes with a zero byte.
    bool closesAt(qint64 offset) const {
        return offset >= 0 && ::fseeko(file, off_t(offset), SEEK_SET) == 0 && std::fgetc(file) == 0;
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
};

bool isDirectory(const LHAFileHeader* h) { return qstrcmp(h->compress_method, LHA_COMPRESS_TYPE_DIR) == 0; }

// What LHA archivers write by default. The library's decoders of the older
// and rarer methods are less tried (its -pm2- decoder reads past a buffer on
// a crafted archive), and an update never needs them.
bool isKnownMethod(const LHAFileHeader* h) {
    for (const char* method : {"-lh0-", "-lh5-", "-lh6-", "-lh7-", LHA_COMPRESS_TYPE_DIR})
        if (qstrcmp(h->compress_method, method) == 0) return true;
    return false;
}

// The name in a level-0 or level-1 base header, as stored; empty when the
// header holds none.
QByteArray baseHeaderName(const LHAFileHeader* h) {
    constexpr size_t kLengthAt = 21;
    if (h->header_level > 1 || !h->raw_data || h->raw_data_len <= kLengthAt) return {};
    const size_t length = h->raw_data[kLengthAt];
    if (kLengthAt + 1 + length > h->raw_data_len) return {};
    return QByteArray(reinterpret_cast<const char*>(h->raw_data) + kLengthAt + 1, qsizetype(length));
}

// Archives made on Japanese Windows carry their names in CP932, as do those
// of MS-DOS and those that name no system (level 0). Archivers of Unix and
// macOS write names as the system holds them, in UTF-8 today, whose bytes
// may also read as CP932 text, though wrong; LHa for UNIX converts them to
// Shift_JIS by default, which is seldom UTF-8 as well. valid, when given,
// tells whether every byte was a character of the encoding taken.
QString decodedName(const LHAFileHeader* h, const QByteArray& raw, bool* valid) {
    // A NUL ends the name where the system reads it: "rarav.ini\0.txt"
    // would be judged as a name of its own and written over rarav.ini. It
    // is no character of a name, and shown as one that cannot be read.
    if (raw.contains('\0')) {
        QStringList parts;
        for (const QByteArray& part : raw.split('\0')) parts << decodedName(h, part, nullptr);
        if (valid) *valid = false;
        return parts.join(QChar(0xFFFD));
    }
    if (h->os_type == LHA_OS_TYPE_UNIX || h->os_type == LHA_OS_TYPE_MACOS) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString name = utf8.decode(raw);
        if (!utf8.hasError()) {
            if (valid) *valid = true;
            return name;
        }
    }
    return Codepage::toUnicode(raw, valid);
}

// The library splits a base header's name at every 0x5C byte, which is also
// the second byte of many double-byte characters of CP932 ("表" is 95 5C):
// such a name is decoded first and only then split at its backslashes.
QString entryPath(const LHAFileHeader* h, bool* valid = nullptr) {
    QByteArray raw;
    if (h->path) raw += h->path;
    if (h->filename) raw += h->filename;
    const QByteArray base = baseHeaderName(h);
    if (base.isEmpty()) return decodedName(h, raw, valid);
    QString name = decodedName(h, base, valid);
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A level-1 header may keep its folder in an extended header: the
    // library's path is that folder unless it came from splitting the name.
    QByteArray fromSplit = base.left(base.lastIndexOf('\\') + 1);
    fromSplit.replace('\\', '/');
    const QByteArray path = h->path ? QByteArray(h->path) : QByteArray();
    if (h->header_level == 1 && !path.isEmpty() && path != fromSplit && !name.contains(QLatin1Char('/'))) {
        bool folderValid = true;
        name.prepend(decodedName(h, path, &folderValid));
        if (valid) *valid = *valid && folderValid;
    }
    return name;
}

bool isSafe(const QString& relative) {
    if (relative.isEmpty() || relative.startsWith(QLatin1Char('/'))) return false;
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty()) return false;
    for (const QString& part : parts)
        if (part == QLatin1String("..")) return false;
    return true;
}

// A folder of the program folder may be a link (to a folder of the user's,
// to the folder above). An entry is put in place through one only when it
// leads to a folder inside the program folder: otherwise the archive would
// write, and an undo remove, files elsewhere on the disk. A link named by
// the entry itself is replaced, never followed, and needs no check. The
// link that leads out, else empty. root: folder's canonical path.
QString linkOutOf(const QString& folder, const QString& root, const QString& relative) {
    if (root.isEmpty()) return {};
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path = ProgramFolder::withSlash(folder);
    QString done;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        path += parts[i];
        done += parts[i];
        const QFileInfo f(path);
        if (f.isSymLink()) {
            const QString leadsTo = f.canonicalFilePath();
            // A link that leads nowhere is refused as a file where the
            // placing needs a folder.
            if (!leadsTo.isEmpty() && leadsTo != root && !leadsTo.startsWith(root + QLatin1Char('/'))) return done;
        }
        if (!f.exists()) break;
        path += QLatin1Char('/');
        done += QLatin1Char('/');
    }
    return {};
}

// Reads the headers only: the data of every entry is skipped, not decoded.
int readHeaders(const QString& archivePath, const QString& folder, QList<Entry>& members, Report& report) {
    Reader r(archivePath);
    if (!r.reader) {
        report.reason = QStringLiteral("「%1」を開けませんでした。").arg(QFileInfo(archivePath).fileName());
        return CannotOpen;
    }
    int entries = 0;
    qint64 end = -1;
    QSet<QString> seen;
    const QString root = QFileInfo(folder).canonicalFilePath();
    const UpdateTargets::Guard guard(folder);
    while (LHAFileHeader* h = lha_reader_next_file(r.reader)) {
        ++entries;
        end = r.endOf(h);
        bool valid = true;
        const QString path = entryPath(h, &valid);
        const QString relative = QDir::cleanPath(path);
        // A byte that is no character of the name's encoding would be read
        // as U+FFFD: the file would get a name the archive does not hold,
        // and two such names would become one file.
        if (!valid) {
            report.reason = QStringLiteral("「%1」の名前には読めない文字があります。"
                                           "正しいアップデートファイルをダウンロードしてください。")
                                .arg(path);
            return BadData;
        }
        // The update's own work may lie in the program folder, where an
        // entry must not reach it.
        if (h->symlink_target) {
            report.reason = QStringLiteral("「%1」はリンクです。アップデートファイルのリンクは展開しません。").arg(path);
            return UnsafeEntry;
        }
        if (!isSafe(path)) {
            report.reason = QStringLiteral("「%1」はプログラムのフォルダの外を指す名前です。").arg(path);
            return UnsafeEntry;
        }
        if (UpdateJournal::namesWorkFolder(folder, relative)) {
            report.reason = QStringLiteral("「%1」はアップデートの作業フォルダの名前です。").arg(path);
            return UnsafeEntry;
        }
        if (!isKnownMethod(h)) {
            report.reason = QStringLiteral("「%1」の圧縮形式 %2 には対応していません。")
                                .arg(path, QString::fromLatin1(h->compress_method));
            return UnknownMethod;
        }
        if (const QString link = linkOutOf(folder, root, relative); !link.isEmpty()) {
            report.reason = QStringLiteral("「%1」はプログラムのフォルダの外へのリンクです。リンクの先にはファイルを置けません。")
                                .arg(link);
            return UnsafeEntry;
        }
        // The program folder holds the users' data as well as the program:
        // an archive that would write there is refused whole.
        if (const QString kept = guard.refusal(relative); !kept.isEmpty()) {
            report.reason = kept;
            return UnsafeEntry;
        }
        // A name given twice is written twice into the work folder, where the
        // last one wins, and put in place once.
        if (seen.contains(relative)) continue;
        seen.insert(relative);
        members.append({relative, isDirectory(h), bool(LHA_FILE_HAVE_EXTRA(h, LHA_FILE_UNIX_PERMS))});
    }
    if (entries == 0) {
        report.reason = QStringLiteral("「%1」はLHA形式のアップデートファイルではありません。").arg(QFileInfo(archivePath).fileName());
        return NotAnArchive;
    }
    if (!r.closesAt(end)) {
        report.reason = QStringLiteral("「%1」は途中で切れています。もう一度ダウンロードしてください。")
                            .arg(QFileInfo(archivePath).fileName());
        return BadData;
    }
    return Extracted;
}

// The modes of the program's own files: an added program must run, and no
// other file is left readable by its owner alone.
mode_t addedMode(const LHAFileHeader* h, const QByteArray& head) {
    bool program = head.startsWith("\x7f" "ELF") || head.startsWith("#!");
    if (LHA_FILE_HAVE_EXTRA(h, LHA_FILE_UNIX_PERMS)) program = (h->unix_perms & 0111) != 0;
    return program ? 0755 : 0644;
}

// The LHA checksum: CRC-16 with the reflected polynomial 0xA001.
quint16 crc16(quint16 crc, const uchar* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

// Decodes the current entry into target through writes of our own, every one
// checked: a full disk fails here, never later at a close nobody looks at.
// The length and checksum of what was written must be those of the header.
int decodeEntry(LHAReader* reader, const LHAFileHeader* h, const QString& target, Report& report) {
    const QByteArray name = QFile::encodeName(target);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        report.reason = systemReason(target, errno);
        return CannotWrite;
    }
    std::vector<uchar> buffer(64 * 1024);
    QByteArray head;
    quint16 crc = 0;
    size_t length = 0;
    int result = Extracted;
    for (;;) {
        const size_t n = lha_reader_read(reader, buffer.data(), buffer.size());
        if (n == 0) break;
        if (head.size() < 4) head += QByteArray(reinterpret_cast<const char*>(buffer.data()), qsizetype(qMin<size_t>(n, 4)));
        crc = crc16(crc, buffer.data(), n);
        length += n;
        if (!Files::writeAll(fd, reinterpret_cast<const char*>(buffer.data()), qsizetype(n))) {
            report.reason = systemReason(target, errno);
            result = CannotWrite;
            break;
        }
    }
    if (result == Extracted && (length != h->length || crc != h->crc)) {
        report.reason = QStringLiteral("「%1」のデータが壊れています。").arg(entryPath(h));
        result = BadData;
    }
    if (result == Extracted && ::fchmod(fd, addedMode(h, head)) != 0) {
        report.reason = systemReason(target, errno);
        result = CannotWrite;
    }
    if (result == Extracted && h->timestamp != 0) {
        const timespec times[2] = {{time_t(h->timestamp), 0}, {time_t(h->timestamp), 0}};
        ::futimens(fd, times);
    }
    if (::close(fd) != 0 && result == Extracted) {
        report.reason = systemReason(target, errno);
        result = CannotWrite;
    }
    return result;
}

// Decodes every entry into stage, then waits for the disk, whose delayed
// writes can still fail for lack of room.
int extractInto(const QString& archivePath, const QString& stage, Report& report) {
    Reader r(archivePath);
    if (!r.reader) return CannotOpen;
    while (LHAFileHeader* h = lha_reader_next_file(r.reader)) {
        // The archive is read a second time here: a file changed since its
        // headers were checked still writes nothing outside the stage.
        const QString path = entryPath(h);
        if (!isSafe(path)) return UnsafeEntry;
        const QString target = stage + QDir::cleanPath(path);
        const QString folder = isDirectory(h) ? target : QFileInfo(target).absolutePath();
        if (!QDir().mkpath(folder)) {
            report.reason = QStringLiteral("フォルダ「%1」を作成できませんでした。").arg(folder);
            return CannotWrite;
        }
        if (isDirectory(h)) continue;
        // A name given twice: the last one wins, as it would in place.
        QFile::remove(target);
        if (const int decoded = decodeEntry(r.reader, h, target, report); decoded != Extracted) return decoded;
    }
    const int fd = ::open(QFile::encodeName(stage).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::syncfs(fd) == 0;
    const int error = errno;
    if (fd >= 0) ::close(fd);
    if (!synced) {
        report.reason = systemReason(stage, error);
        return CannotWrite;
    }
    return Extracted;
}

}  // namespace

Update::Update() = default;
Update::~Update() { finish(); }

int Update::prepare(const QString& archivePath, const QString& folder, Report* report) {
    Report ignored;
    Report& out = report ? *report : ignored;
    if (!QFileInfo(archivePath).isFile()) {
        out.reason = QStringLiteral("「%1」を開けませんでした。").arg(QFileInfo(archivePath).fileName());
        return CannotOpen;
    }
    if (const int read = readHeaders(archivePath, folder, members_, out); read != Extracted) return read;
    errno = 0;
    work_ = std::make_unique<QTemporaryDir>(UpdateJournal::workFolderTemplate(folder));
    if (!work_->isValid()) {
        // The making of the folder left errno: a program folder this
        // account may not write, a full disk.
        const int error = errno;
        out.reason = QStringLiteral("作業フォルダを作成できませんでした。(%1)")
                         .arg(FileMessages::reasonText(error, UpdateJournal::workFolderTemplate(folder),
                                                       work_->errorString()));
        work_.reset();
        return CannotWrite;
    }
    folder_ = ProgramFolder::withSlash(folder);
    const QString stage = work_->path() + QLatin1Char('/');
    // The journal, empty until the files are put in place, marks the folder
    // as this run's: a start after a kill clears no folder without one.
    if (UpdateJournal::Writer journal; !journal.open(stage)) {
        out.reason = systemReason(stage, errno);
        return CannotWrite;
    }
    return extractInto(archivePath, UpdateJournal::stagedPath(stage, QString()), out);
}

QString Update::decoded(const QString& relative) const {
    if (!work_) return {};
    const QString path = UpdateJournal::stagedPath(work_->path() + QLatin1Char('/'), relative);
    return QFileInfo(path).isFile() ? path : QString();
}

int Update::place(Report* report) {
    Report ignored;
    Report& out = report ? *report : ignored;
    if (!work_) return CannotOpen;
    const QString stage = work_->path() + QLatin1Char('/');
    UpdateJournal::Writer journal;
    if (!journal.open(stage)) {
        out.reason = systemReason(stage, errno);
        return CannotWrite;
    }
    Placement placement(folder_, stage, journal);
    if (!placement.plan(members_)) {
        out.reason = placement.reason();
        return CannotWrite;
    }
    const bool placed = placement.prepare() && placement.act();
    if (placed && journal.commit()) {
        if (stepHook) stepHook(placement.steps() + 1);
        return Extracted;
    }
    out.reason = placed ? systemReason(stage, errno) : placement.reason();
    if (UpdateJournal::undo(stage, folder_)) return CannotWrite;
    // The journal stays with the old files, so that the next start tries again.
    work_->setAutoRemove(false);
    work_.reset();
    out.keptIn = UpdateJournal::savedPath(stage, QString());
    return NotRestored;
}

void Update::finish() {
    if (work_ && work_->autoRemove()) UpdateJournal::removeWorkFolder(work_->path() + QLatin1Char('/'));
    work_.reset();
}

void Update::keep() {
    if (work_) work_->setAutoRemove(false);
    work_.reset();
}

int extract(const QString& archivePath, const QString& folder, Report* report) {
    Update update;
    if (const int prepared = update.prepare(archivePath, folder, report); prepared != Extracted) return prepared;
    return update.place(report);
}

void setStepHook(void (*hook)(int)) { stepHook = hook; }

}  // namespace LhaArchive
