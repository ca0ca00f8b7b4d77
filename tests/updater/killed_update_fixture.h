#pragma once
// A program folder of an older version with the release archive in it, and
// an extraction run in a child process that kills itself at a chosen step of
// putting the files in place, for the tests of updates that cannot finish.
#include "updater/lha_archive.h"

#include "platform/codepage.h"
#include "core/ini_file.h"
#include "tests/support/folder_snapshot.h"
#include "tests/support/temp_folder.h"
#include "tests/updater/lzh_fixture.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace KilledUpdate {

// A program folder ("prog" unless named) with a few files of an older
// version, and the release archive in it.
struct ProgramFolder {
    TempFolder t;
    QString prog;
    explicit ProgramFolder(const QList<LzhFixture::Member>& archive, const QString& name = "prog") {
        qputenv("XDG_CONFIG_HOME", t.file("config").toUtf8());
        prog = t.file(name + "/");
        t.write(name + "/Rarav", "old program");
        QFile::setPermissions(prog + "Rarav", QFile::permissions(prog + "Rarav") | QFile::ExeOwner);
        t.write(name + "/dist/colorname.csv", "red,#FF0000\r\n");
        t.write(name + "/Manual/index.htm", "old manual");
        t.write(name + "/readme.txt", "1.7.0");
        t.write(name + "/update.txt",
                "[CurrentVersion]\r\nversion=1.7.0\r\n[Release]\r\nversion=1.8.0\r\nFileName=full.lzh\r\n");
        t.write(name + "/full.lzh", LzhFixture::archive(archive));
    }
    ~ProgramFolder() { qunsetenv("XDG_CONFIG_HOME"); }
    // The program folder without the descriptor, which a finished update marks.
    QMap<QString, QByteArray> files() const {
        auto all = folderSnapshot(prog);
        all.remove("update.txt");
        return all;
    }
    // What lies beside the program folder under a hidden name: no work folder may be left.
    QStringList hiddenBeside() const {
        return QDir(t.path()).entryList({".*"}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    int updated() const { return IniFile::GetIniInt(prog + "update.txt", "Update", "Updated"); }
};

inline const QList<LzhFixture::Member> kRelease = {
    {"Rarav", "release program"},        {"dist/colorname.csv", "new colours"},
    {"newdir/sub/new.txt", "added"},     {"Manual/index.htm", "new manual"},
    {"Manual/images/", "", "-lhd-"},     {"tool.sh", "#!/bin/sh\necho tool\n"},
    {"readme.txt", "1.8.0"},             {Codepage::fromUnicode("説明書/メモ 1%.txt"), "memo"},
};

inline int killAtStep = 0;
inline int lastStep = 0;
inline void killHere(int step) {
    lastStep = step;
    if (step == killAtStep) ::kill(::getpid(), SIGKILL);
}

// Runs the extraction in a child process; true when the child was killed.
inline bool extractInChild(const QString& archive, const QString& prog) {
    const pid_t child = fork();
    if (child == 0) {
        LhaArchive::setStepHook(&killHere);
        const int result = LhaArchive::extract(archive, prog);
        _exit(result == LhaArchive::Extracted ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace KilledUpdate
