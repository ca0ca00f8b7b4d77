#pragma once
// The four site settings files (page division and frames, feed channel data,
// the comment service, blog posting defaults), found afresh through the
// shared state's paths at every read and write.
#include <QString>

namespace SiteSettings {

struct Values {
    // Frame.ini [Divide]
    bool RaravDivide = false;
    QString RaravTerm = QStringLiteral("31");  // days per page, "1" to "31"
    bool RaravOnTop = false;
    bool TopLinkToTopPage = false;  // "TopPage"; otherwise "PageTop"
    bool LogDivide = false;
    bool UseFileName2Day = false;
    // Frame.ini [Frame]
    bool FrameOn = false;
    QString CalenderFrameSize;
    QString Border;  // as typed; the generator reads its leading digits
    bool Scrolling = false;
    bool Resize = false;
    // RSS.ini
    bool RSSOn = false;
    QString Title = QStringLiteral("日記");
    QString HPURL;
    QString RaravURL;
    QString Description = QStringLiteral("日記です。");
    QString ManagingAuthor;
    QString WebMaster;
    QString AtomAuthor;
    // HaloScan.ini
    bool HaloScanOn = false;
    QString HaloScanUserName;
    // Blog.ini
    bool BlogStatus = true;
    bool BlogAcceptComment = true;
    bool BlogAcceptTrackBack = true;
    bool BlogPandBRTag = true;
};

// Missing files and keys read as the defaults above; a stored term of 0
// reads as "31".
Values read();
// What to write from the values the window shows: one the user left as it
// was when the files were last read or written (synced) takes what the files
// hold now, so that another program's change made meanwhile stays.
Values keepingOthersChanges(const Values& shown, const Values& synced, const Values& now);
// Writes all 25 keys, whatever changed, each text on one line (line breaks
// become blanks), except a blog flag whose stored value already means what
// the box shows: it keeps that value. Each file takes its keys in one write,
// all or none. False when a write failed: the files written before it then
// take back what was put in them (unless changed again meanwhile), and why
// names the file that failed and the reason, in the program's words.
bool write(const Values& v, QString* why = nullptr);
// The same for a window that showed synced when the files were last read or
// written: a setting the user left as it was keeps what the files hold now
// (keepingOthersChanges), and goes in only while its file still holds what
// was read, checked within the write: another program's change made between
// the reading and the write stands.
bool write(const Values& shown, const Values& synced, QString* why = nullptr);

}  // namespace SiteSettings
