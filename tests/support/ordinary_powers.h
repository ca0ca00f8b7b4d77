#pragma once
// The calling thread, run as root, without the powers that let it read,
// write and pass through any file whatever its permissions, for the object's
// life: files are then refused to it as to their other users. Threads
// started elsewhere keep theirs. The threads kept for the steps beside an
// operation are let go on either side, so that the steps of the object's
// life run on threads this one starts without those powers, and none is
// kept without them afterwards. Nothing changes for another account.
#include "platform/background.h"

#include <QFile>
#include <QString>
#include <cstdio>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class OrdinaryPowers {
public:
    OrdinaryPowers() {
        if (::geteuid() != 0) return;
        header_ = {_LINUX_CAPABILITY_VERSION_3, 0};
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
        if (lowered_) Background::diskWaits().waitForDone();
    }
    ~OrdinaryPowers() {
        if (!lowered_) return;
        ::syscall(SYS_capset, &header_, saved_);
        Background::diskWaits().waitForDone();
    }
    OrdinaryPowers(const OrdinaryPowers&) = delete;
    OrdinaryPowers& operator=(const OrdinaryPowers&) = delete;

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool lowered_ = false;
};

// Puts a read-only copy of the file in its place: a file of its own, so that
// no connection kept open on the old one writes it. False when a step failed.
inline bool replaceWithReadOnlyCopy(const QString& path) {
    const QString copy = path + QStringLiteral(".ro");
    return QFile::copy(path, copy) &&
           QFile::setPermissions(copy, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther) &&
           std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()) == 0;
}
