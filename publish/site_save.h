#pragma once
// Saving the current month's site into the site folder, and the preview page.
#include "core/shared_state.h"

#include <QString>

namespace SiteSave {

// The top page's name as saved: ".htm" added unless it ends in ".htm" or
// ".html" (in any case, so "INDEX.HTM" stays as chosen).
QString htmlFileName(const QString& name);

// "" when the site folder can be written to; else the message to show. Every
// step that writes under the site folder asks first.
QString siteFolderRefusal(const QString& filePath);

// Writes Today's month into FilePath + FileName with upload.tmp, copies the
// registered parts files the site folder lacks into its RaravParts/, and
// records the target in rarav.ini. Throws RuntimeError, before writing
// anything when FilePath is relative or the browser pages' folder; rarav.ini
// is then left as it was.
void SaveHTMLFiles(Shell::SharedState& s);

// Asks for the site folder and top page and sets FilePath and FileName.
// False when cancelled (nothing changes then); throws RuntimeError, changing
// nothing, when the chosen folder is one a site may not be saved in.
bool chooseSiteFile(Shell::SharedState& s);
// The site folder and top page as they were, put back when it goes out of
// scope before saved(): a Save As whose save failed leaves the next Save
// HTML going where the site was saved before, as rarav.ini still says.
class ChosenTarget {
public:
    explicit ChosenTarget(Shell::SharedState& s);
    ~ChosenTarget();
    ChosenTarget(const ChosenTarget&) = delete;
    ChosenTarget& operator=(const ChosenTarget&) = delete;
    void saved() { saved_ = true; }

private:
    Shell::SharedState& s_;
    const QString filePath_, fileName_;
    bool saved_ = false;
};
// chooseSiteFile, then SaveHTMLFiles. False when cancelled; the target stays
// the chosen one only when the save succeeded.
bool MnuSaveHTMLAS_Click(Shell::SharedState& s);

// Rewrites "tmp.htm" of the browser pages' folder for EnterDay's month,
// private entries included. Failures are ignored: the preview is a convenience and its
// callers show whatever is there.
void SaveTmpFile(const Shell::SharedState& s);

// Copies DataPath/RaravParts/<name> to FilePath/RaravParts/<name> for every
// FileDB row of the month, then every row; a file already in the site
// folder is never replaced and a missing source is passed over.
void copyPartsFiles(const Shell::SharedState& s, const QString& month);

}  // namespace SiteSave
