#pragma once
// What the update check's tests share: a descriptor served from memory, the
// main window as the check sees it, and an updater that records its start.
#include "web/update_check.h"

#include "core/shared_state.h"
#include "tests/support/temp_folder.h"
#include "tests/web/check_environment.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <optional>

namespace UpdateCheckFixture {

inline const QString kDescriptorAddress = "http://127.0.0.1:1/software/quillby/update.txt";
inline const QString kPatchAddress = "http://127.0.0.1:1/software/quillby/patch175.lzh";
inline const QString kReleaseAddress = "http://127.0.0.1:1/software/quillby/full180.lzh";

inline QByteArray descriptor(const char* patchFileName = "patch175.lzh") {
    return QByteArray("[Release]\r\nversion=1.8.0\r\nURL_Full=") + kReleaseAddress.toUtf8() +
           "\r\nFileName=full180.lzh\r\n[Patch]\r\nversion=1.7.5\r\nrequiredversion=1.6.0\r\nURL_Full=" +
           kPatchAddress.toUtf8() + "\r\nFileName=" + patchFileName + "\r\n";
}

// The main window as the check sees it, through its hooks.
struct MainWindow {
    QStringList status;
    std::optional<bool> updaterMenu;
    bool busy = false;
    bool ended = false;
    MainWindow() {
        auto& h = Shell::hooks();
        h.setStatusText = [this](const QString& t) { status << t; };
        h.setUpdaterMenuEnabled = [this](bool e) { updaterMenu = e; };
        h.setBusy = [this](bool b) { busy = b; };
        h.unloadMainWindow = [this] { ended = true; };
    }
    ~MainWindow() { Shell::hooks() = Shell::MainWindowHooks(); }
};

// An updater that records the name it was started under.
inline void writeFakeUpdater(const TempFolder& t) {
    const QString path = t.write("QuillbyUpdater", ("#!/bin/sh\necho \"$0\" > '" + t.file("started") + "'\n").toUtf8());
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
}

inline UpdateCheck::Environment environment(const TempFolder& t, HttpSource& http, DownloadProgress* progress = nullptr) {
    return checkEnvironment(t.path(), http, kDescriptorAddress, progress);
}

inline QString waitForStart(const TempFolder& t) {
    QDeadlineTimer deadline(10000);
    while (t.read("started").isEmpty() && !deadline.hasExpired()) QThread::msleep(20);
    return QString::fromUtf8(t.read("started")).trimmed();
}

}  // namespace UpdateCheckFixture
