/*
 * Clears leftover temporaries from a folder once per process for each folder identity, keeping
 * cleared identities in a mutex-guarded static set; when no identity is reported, it clears on
 * every call.
 */
#include "platform/leftover_temporaries.h"

#include "platform/file_identity.h"
#include "platform/files.h"

#include <QByteArray>
#include <QSet>
#include <mutex>

namespace LeftoverTemporaries {

void removeOnce(const QString& folder) {
    bool born = false;
    const QByteArray identity = FileIdentity::of(folder, &born);
    if (!born) return Files::removeLeftoverTemporaries(folder);
    static std::mutex guard;
    static QSet<QByteArray> cleared;
    {
        std::lock_guard<std::mutex> lock(guard);
        if (cleared.contains(identity)) return;
    }
    // Runs without the lock, so two threads may both clear one folder before either records it.
    Files::removeLeftoverTemporaries(folder);
    std::lock_guard<std::mutex> lock(guard);
    cleared.insert(identity);
}

}  // namespace LeftoverTemporaries
