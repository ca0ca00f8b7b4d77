#pragma once

// Another program's FIFO put where a file is read: made at the path, with a
// writer that lets go any reader held in its open (the reader then reads
// what the writer says, by default nothing), so that a reader that waits for
// a FIFO shows as a wrong result rather than a test that never ends.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <atomic>
#include <chrono>
#include <csignal>
#include <pthread.h>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class FifoWriter {
public:
    explicit FifoWriter(const QString& path, QByteArray text = {})
        : made_(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0),
          writer_([this, name = QFile::encodeName(path), text = std::move(text)] {
              // A reader gone before the write leaves a broken pipe, not a signal.
              sigset_t pipe;
              sigemptyset(&pipe);
              sigaddset(&pipe, SIGPIPE);
              pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
              while (made_ && !stop_) {
                  // Opens only while some reader has the FIFO open.
                  const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  if (fd >= 0) {
                      ++readersSeen_;
                      if (!text.isEmpty() && ::write(fd, text.constData(), size_t(text.size())) < 0) {
                      }
                      ::close(fd);
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          }) {}
    ~FifoWriter() {
        stop_ = true;
        writer_.join();
    }
    bool made() const { return made_; }
    // How often the writer found a reader holding the FIFO open.
    int readersSeen() const { return readersSeen_; }

private:
    const bool made_;
    std::atomic<bool> stop_{false};
    std::atomic<int> readersSeen_{0};
    std::thread writer_;
};
