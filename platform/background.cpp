#include "platform/background.h"

#include <QThread>

namespace Background {

namespace {

struct DiskWaits : QThreadPool {
    // The threads mostly wait, and a step may wait for another started
    // after it: never fewer of them than steps of one operation, whatever
    // the number of processors.
    // They are kept however long the user pauses: a thread started again
    // pays its event dispatcher and its memory arena anew, in the step the
    // user waits for.
    DiskWaits() {
        setMaxThreadCount(qMax(8, QThread::idealThreadCount()));
        setExpiryTimeout(-1);
    }
};

}  // namespace

QThreadPool& diskWaits() {
    static DiskWaits pool;
    return pool;
}

}  // namespace Background
