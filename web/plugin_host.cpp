/*
 * Loads the program's plugin libraries from the program folder and calls the functions they
 * export. fileName maps each Library to its file name and pathOf puts the program folder in front
 * of it. LoadedLibrary loads that file when it is built and unloads it when destroyed; resolve
 * looks up one exported function. version, exportDiary, importDiary, ping and report each resolve
 * one function, pass their text as UTF-8 bytes and pass the return code through checked. Every
 * failure is thrown as a RuntimeError, so a caller gets either a known Result or an exception.
 */
#include "web/plugin_host.h"

#include "platform/codepage.h"
#include "platform/runtime_error.h"
#include "core/shared_state.h"
#include "core/program_files.h"

#include <QDebug>
#include <QFileInfo>
#include <QLibrary>

namespace PluginHost {

QString fileName(Library library) {
    switch (library) {
    case Library::Brindle: return ProgramFiles::kBrindle;
    case Library::Fescue: return ProgramFiles::kFescue;
    case Library::Tambour: return ProgramFiles::kTambour;
    case Library::QuillbyInfo: return ProgramFiles::kQuillbyInfo;
    }
    // Reached only for a value outside the listed cases; the empty name then yields a path of the
    // folder alone.
    return QString();
}

// The name is appended with no separator, so MyPath must already end in "/".
QString pathOf(Library library) { return Shell::state().MyPath + fileName(library); }

LoadedLibrary::LoadedLibrary(const QString& path) {
    // QLibrary would also try other names and folders for a missing file;
    // only the file in the program folder counts.
    if (!QFileInfo(path).isFile())
        throw RuntimeError(Error::CannotLoad, QStringLiteral("ファイルが見つかりません。(%1)").arg(path));
    // With the absolute path, the load is tied to the file just checked rather than to the working
    // directory.
    library_.setFileName(QFileInfo(path).absoluteFilePath());
    // The loader's reason (a file of another machine, a library it needs
    // that is missing) is its English: the user is told what failed, the
    // log why.
    if (!library_.load()) {
        qWarning().noquote() << library_.errorString();
        throw RuntimeError(Error::CannotLoad, QStringLiteral("プラグインとして読み込めませんでした。(%1)").arg(path));
    }
}

// Every function pointer resolved through this object stops being usable once it is destroyed.
LoadedLibrary::~LoadedLibrary() { library_.unload(); }

QFunctionPointer LoadedLibrary::resolve(const char* symbol) {
    // A missing symbol comes back as null, and that null is turned into a MissingFunction error
    // naming the file and the symbol.
    QFunctionPointer f = library_.resolve(symbol);
    if (!f)
        throw RuntimeError(Error::MissingFunction,
                           QStringLiteral("%1 に関数 %2 がありません。").arg(fileName(), QString::fromLatin1(symbol)));
    return f;
}

namespace {

// The four codes the plugins define come back as a Result; any other value throws. For example, a
// return of 7 gives "<library> failed (7)".
Result checked(int result, const QString& library) {
    switch (result) {
    case RARAV_PLUGIN_DONE:
    case RARAV_PLUGIN_NOT_DONE:
    case RARAV_PLUGIN_PATH_ERROR:
    case RARAV_PLUGIN_NOT_PREPARED: return static_cast<Result>(result);
    default:
        throw RuntimeError(Error::LibraryFailed,
                           QStringLiteral("%1 failed (%2)").arg(library).arg(result));
    }
}

}  // namespace

Version version(LoadedLibrary& library) {
    Version v;
    // The plugin writes the three version parts through the pointers it is given.
    library.function<RaravPluginVersionFn>(RARAV_PLUGIN_VERSION_SYMBOL)(&v.major, &v.minor, &v.revision);
    return v;
}

Result exportDiary(LoadedLibrary& library, const QString& databasePath, const QString& filePath,
                   const QString& userId) {
    auto f = library.function<RaravPluginExportFn>(RARAV_PLUGIN_EXPORT_SYMBOL);
    // Each UTF-8 temporary lives until the end of the full expression, so its pointer stays valid
    // for the whole call.
    return checked(f(Codepage::utf8Bytes(databasePath).constData(), Codepage::utf8Bytes(filePath).constData(), Codepage::utf8Bytes(userId).constData()),
                   library.fileName());
}

Result importDiary(LoadedLibrary& library, const QString& databasePath, const QString& filePath) {
    auto f = library.function<RaravPluginImportFn>(RARAV_PLUGIN_IMPORT_SYMBOL);
    return checked(f(Codepage::utf8Bytes(databasePath).constData(), Codepage::utf8Bytes(filePath).constData()), library.fileName());
}

Result ping(LoadedLibrary& library, const QString& pingListPath, const QString& blogUrl, const QString& blogName) {
    auto f = library.function<RaravPluginPingFn>(RARAV_PLUGIN_PING_SYMBOL);
    // The fourth argument is always passed as 0.
    return checked(f(Codepage::utf8Bytes(pingListPath).constData(), Codepage::utf8Bytes(blogUrl).constData(), Codepage::utf8Bytes(blogName).constData(), 0),
                   library.fileName());
}

Result report(LoadedLibrary& library, const QString& databasePath, const QString& resultPath) {
    auto f = library.function<RaravPluginReportFn>(RARAV_PLUGIN_REPORT_SYMBOL);
    return checked(f(Codepage::utf8Bytes(databasePath).constData(), Codepage::utf8Bytes(resultPath).constData()), library.fileName());
}

}  // namespace PluginHost
