#pragma once
// A folder its user may write to and pass through but not list, as a folder
// of mode 0300 is to anyone but an administrator; run as root, the calling
// thread lays down the powers that let it read any folder for the object's
// life.
#include "tests/support/ordinary_powers.h"

#include <QFile>
#include <QString>
#include <optional>

#include <sys/stat.h>

class UnreadableFolder {
public:
    explicit UnreadableFolder(const QString& folder) : path_(QFile::encodeName(folder)) {
        ::chmod(path_.constData(), 0300);
        powers_.emplace();
    }
    ~UnreadableFolder() {
        powers_.reset();
        ::chmod(path_.constData(), 0700);
    }
    UnreadableFolder(const UnreadableFolder&) = delete;
    UnreadableFolder& operator=(const UnreadableFolder&) = delete;

private:
    QByteArray path_;
    std::optional<OrdinaryPowers> powers_;
};
