#pragma once
// A folder its user may write to and pass through but not list, as a folder
// of mode 0300 is to anyone but an administrator. Run as root, the calling
// thread alone sets aside, for the object's life, the powers that let it
// read any folder; threads started elsewhere keep theirs. The threads kept
// for the steps beside an operation are let go on either side, so that the
// steps of the object's life run on threads this one starts without those
// powers, and none is kept without them afterwards.
#include "platform/background.h"

#include <QFile>
#include <QString>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

class UnreadableFolder {
public:
    explicit UnreadableFolder(const QString& folder) : path_(QFile::encodeName(folder)) {
        ::chmod(path_.constData(), 0300);
        if (::geteuid() != 0) return;
        header_ = {_LINUX_CAPABILITY_VERSION_3, 0};
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
        if (lowered_) Background::diskWaits().waitForDone();
    }
    ~UnreadableFolder() {
        if (lowered_) {
            ::syscall(SYS_capset, &header_, saved_);
            Background::diskWaits().waitForDone();
        }
        ::chmod(path_.constData(), 0700);
    }
    UnreadableFolder(const UnreadableFolder&) = delete;
    UnreadableFolder& operator=(const UnreadableFolder&) = delete;

private:
    QByteArray path_;
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool lowered_ = false;
};
