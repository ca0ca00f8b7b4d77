#pragma once
// An update check of version 1.7.0 on a program folder, as the tests run it.
#include "web/update_check.h"

inline UpdateCheck::Environment checkEnvironment(const QString& myPath, HttpSource& http, const QString& descriptorAddress,
                                                 DownloadProgress* progress = nullptr) {
    UpdateCheck::Environment env;
    env.myPath = myPath;
    env.runningVersion = "1.7.0";
    env.descriptorAddress = descriptorAddress;
    env.http = &http;
    env.progress = progress;
    return env;
}
