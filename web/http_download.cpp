#include "web/http_download.h"

#include "platform/files.h"
#include "platform/prompts.h"
#include "core/file_messages.h"
#include "core/shared_state.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <cerrno>
#include <unistd.h>

namespace UpdateDownload {
namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kBusyServer = QStringLiteral("サーバーが混んでいる可能性もありますので、時間帯を変更してお試し下さい。");
}  // namespace

QString rateText(qint64 bytes, qint64 elapsedMs) {
    const double rate = elapsedMs > 0 ? double(bytes) / double(elapsedMs) * 8.0 : 0.0;
    return QString::number(rate, 'f', 1);
}

qint64 HttpDownload(HttpSource& http, const QString& address, const QString& localPath, DownloadProgress* progress,
                    qint64 maxBytes, int maxMs) {
    const QDeadlineTimer deadline = maxMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(maxMs);
    Shell::setStatusText(QStringLiteral("Connectiong to ") + address);
    qint64 received = 0;
    QElapsedTimer clock;
    bool connected = false;
    // The address counts as opened once the server answered; the rate is
    // timed from there, and the progress window shows while the first block
    // is still on its way.
    auto onConnected = [&] {
        if (connected) return;
        connected = true;
        Shell::setStatusText(QStringLiteral("Connected to ") + address);
        if (progress) {
            progress->start(QStringLiteral("ダウンロード on HTTP"), QStringLiteral("ダウンロード中...") + kCrLf + localPath);
            QCoreApplication::processEvents();
        }
        clock.start();
        Shell::setStatusText(QStringLiteral("Downloading ") + address);
    };
    // The body goes to the disk as it arrives, into a file beside the target
    // that takes its place only once whole: one without end from a broken or
    // hostile server would otherwise fill the memory until the program died.
    // Past the limit the transfer is broken off, and the old file stays.
    struct Stop {};
    HttpSource::Result result = HttpSource::Result::Broken;
    bool begun = false;  // the file beside the target could be made
    int diskError = 0;
    // What a download killed part-way left there.
    Files::removeLeftoverTemporariesOf(localPath);
    const bool saved = Files::writeAtomicFrom(
        localPath,
        [&](int fd) {
            begun = true;
            try {
                const auto stop = [progress, &deadline] {
                    return (progress && progress->cancelled()) || deadline.hasExpired();
                };
                result = http.get(address, onConnected, [&](const QByteArray& block) {
                    onConnected();
                    if (maxBytes >= 0 && received + block.size() > maxBytes) throw Stop{};
                    if (!Files::writeAll(fd, block.constData(), block.size())) {
                        diskError = errno ? errno : EIO;
                        throw Stop{};
                    }
                    received += block.size();
                    if (progress) {
                        progress->setText(QStringLiteral("ダウンロード中...") + kCrLf + localPath + kCrLf +
                                          QStringLiteral("...") + QString::number(received) +
                                          QStringLiteral(" bytes received(") + rateText(received, clock.elapsed()) +
                                          QStringLiteral("kbps)."));
                        QCoreApplication::processEvents();
                    }
                }, stop);
            } catch (const Stop&) {
                result = HttpSource::Result::Broken;
            }
            // A broken transfer would leave a cut archive or descriptor
            // behind as if it were whole, so it fails like an empty one and
            // the old file stays. A whole one is on the disk before it takes
            // the old one's place.
            const bool whole = diskError == 0 && result == HttpSource::Result::Complete && received > 0;
            if (whole && ::fdatasync(fd) != 0) diskError = errno;
            errno = diskError;
            return whole && diskError == 0;
        });

    // The user stopped it: what arrived was dropped with the file beside the
    // target, and the old file stays. Nothing failed that needs a box.
    if (!saved && progress && progress->cancelled()) {
        Shell::setStatusText(QStringLiteral("Downloading ") + address + QStringLiteral(" is cancelled."));
        progress->finish(QStringLiteral("ダウンロードを中止しました。") + kCrLf + localPath);
        return 0;
    }
    // An error page answers the request but is no file: once blocks arrived,
    // it ends as a failed download, so that the progress window ends too.
    if (begun && result == HttpSource::Result::NotOpened && !connected) {
        Shell::setStatusText(QStringLiteral("Can't connect to ") + address);
        Prompts::MsgBox(QStringLiteral("サーバーに接続できませんでした。") + kCrLf + kBusyServer, Prompts::vbCritical);
        return 0;
    }
    if (begun) onConnected();
    const QString rate = rateText(received, clock.elapsed());
    Shell::setStatusText(QStringLiteral("Saveing ") + address + QStringLiteral(" to ") + localPath);
    if (saved) {
        if (progress)
            progress->finish(QStringLiteral("ダウンロード完了！") + kCrLf + localPath + kCrLf + QString::number(received) +
                             QStringLiteral("bytes received(") + rate + QStringLiteral("kbps)."));
        Shell::setStatusText(QStringLiteral("Downloading ") + address + QStringLiteral(" is Succeeded!"));
        return received;
    }
    Shell::setStatusText(QStringLiteral("Can't download ") + address);
    // The disk refused the file or a part of it: the server is not to
    // blame, and the user needs the disk's reason.
    const bool whole = result == HttpSource::Result::Complete && received > 0;
    if (!begun || diskError != 0 || whole) {
        const QString text = QStringLiteral("ダウンロードしたファイルを保存できませんでした。") + kCrLf + localPath + kCrLf +
                             QStringLiteral("(") + FileMessages::lastWriteReason(localPath) + QStringLiteral(")");
        if (progress && begun) progress->finish(QStringLiteral("ダウンロード失敗") + kCrLf + text);
        Prompts::MsgBox(text, Prompts::vbCritical);
        return 0;
    }
    if (progress) progress->finish(QStringLiteral("ダウンロード失敗") + kCrLf + kBusyServer);
    Prompts::MsgBox(QStringLiteral("update.txtをダウンロードできませんでした。") + kCrLf + kBusyServer, Prompts::vbCritical);
    return 0;
}

}  // namespace UpdateDownload
