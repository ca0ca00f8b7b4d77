#pragma once
// One file fetched over HTTP into the program folder, with the status line
// and, when asked, the progress window telling each step.
#include "web/http_source.h"

#include <QString>

namespace UpdateDownload {

// The bytes received and saved at localPath; 0 when the address could not be
// opened, nothing arrived, the transfer broke off or the file could not be
// written (the old file is then left as it was). The bytes go to a file
// beside localPath as they arrive, never held whole in memory. Failures are
// told to the user here. progress may be null (no window, no event
// processing). A body longer than maxBytes (when not negative) is broken off
// and fails as well. A download the user cancels in the progress window ends
// with 0 and the window saying so, without a box.
// A download still running after maxMs (when not negative) is broken off
// too: one without a window has no Cancel to end it.
qint64 HttpDownload(HttpSource& http, const QString& address, const QString& localPath, DownloadProgress* progress,
                    qint64 maxBytes = -1, int maxMs = -1);

// "12.3": kilobits per second; 0.0 until a millisecond has passed.
QString rateText(qint64 bytes, qint64 elapsedMs);

}  // namespace UpdateDownload
