#include "design/site_settings.h"

#include "design/design_set.h"
#include "core/file_messages.h"
#include "core/ini_file.h"
#include "core/shared_state.h"
#include "platform/profile_cache.h"

#include <QHash>

namespace SiteSettings {

namespace {
// A settings line ends at its line break: the rest of a typed text would be
// lost, or read as keys and sections of its own.
QString oneLine(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}
QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }
bool isOn(const QString& file, const char* section, const char* key,
          DesignSet::FlagReading reading = DesignSet::FlagReading::OnlyOne, int defaultValue = 0) {
    return DesignSet::flagIsOn(
        IniFile::GetIniIntDefault(file, QString::fromLatin1(section), QString::fromLatin1(key), defaultValue), reading);
}
// The blog posting takes any value but 0 as on, a missing key as 1; the
// page-break choice it hands on as a number (0, 1, 2), of which the box
// shows 1. A value the window does not write stays while its box does.
bool blogFlag(const QString& file, const char* section, const char* key, DesignSet::FlagReading reading) {
    return isOn(file, section, key, reading, 1);
}
QString text(const QString& file, const char* section, const char* key, const QString& defaultValue = QString()) {
    return IniFile::GetIniString(file, QString::fromLatin1(section), QString::fromLatin1(key), defaultValue);
}
}  // namespace

Values read() {
    const Shell::SharedState& s = Shell::state();
    Values v;
    const QString frame = s.FrameIniFile;
    v.RaravDivide = isOn(frame, "Divide", "RaravDivide");
    const int term = IniFile::GetIniInt(frame, QStringLiteral("Divide"), QStringLiteral("RaravTerm"));
    // The window offers 1 to 31 only; anything else (a hand-edited file) shows the whole month.
    v.RaravTerm = term >= 1 && term <= 31 ? QString::number(term) : QStringLiteral("31");
    v.RaravOnTop = isOn(frame, "Divide", "RaravOnTop");
    v.TopLinkToTopPage = text(frame, "Divide", "TopLink") == QLatin1String("TopPage");
    v.LogDivide = isOn(frame, "Divide", "LogDivide");
    v.UseFileName2Day = isOn(frame, "Divide", "UseFileName2Day");
    v.FrameOn = isOn(frame, "Frame", "FrameOn");
    v.CalenderFrameSize = text(frame, "Frame", "CalenderFrameSize");
    v.Border = text(frame, "Frame", "Border");
    v.Scrolling = isOn(frame, "Frame", "Scrolling");
    v.Resize = isOn(frame, "Frame", "Resize");

    const QString rss = s.RSSIniFile;
    v.RSSOn = isOn(rss, "GENERAL", "RSSOn");
    v.Title = text(rss, "Setting", "Title", QStringLiteral("日記"));
    v.HPURL = text(rss, "Setting", "HPURL");
    v.RaravURL = text(rss, "Setting", "RaravURL");
    v.Description = text(rss, "Setting", "Description", QStringLiteral("日記です。"));
    v.ManagingAuthor = text(rss, "RSS2.0", "ManagingAuthor");
    v.WebMaster = text(rss, "RSS2.0", "WebMaster");
    v.AtomAuthor = text(rss, "ATOM", "Author");

    v.HaloScanOn = isOn(s.HaloScanIniFile, "GENERAL", "HaloScanOn");
    v.HaloScanUserName = text(s.HaloScanIniFile, "GENERAL", "UserName");

    const QString blog = s.BlogIniFile;
    v.BlogStatus = blogFlag(blog, "SIMPLE", "Status", DesignSet::FlagReading::NotZero);
    v.BlogAcceptComment = blogFlag(blog, "SIMPLE", "AcceptComment", DesignSet::FlagReading::NotZero);
    v.BlogAcceptTrackBack = blogFlag(blog, "SIMPLE", "AcceptTrackBack", DesignSet::FlagReading::NotZero);
    v.BlogPandBRTag = blogFlag(blog, "PandBRTag", "Type", DesignSet::FlagReading::OnlyOne);
    return v;
}

Values keepingOthersChanges(const Values& shown, const Values& synced, const Values& now) {
    Values v = shown;
    for (bool Values::*f : {&Values::RaravDivide, &Values::RaravOnTop, &Values::TopLinkToTopPage, &Values::LogDivide,
                            &Values::UseFileName2Day, &Values::FrameOn, &Values::Scrolling, &Values::Resize,
                            &Values::RSSOn, &Values::HaloScanOn, &Values::BlogStatus, &Values::BlogAcceptComment,
                            &Values::BlogAcceptTrackBack, &Values::BlogPandBRTag})
        if (shown.*f == synced.*f) v.*f = now.*f;
    for (QString Values::*f : {&Values::RaravTerm, &Values::CalenderFrameSize, &Values::Border, &Values::Title,
                               &Values::HPURL, &Values::RaravURL, &Values::Description, &Values::ManagingAuthor,
                               &Values::WebMaster, &Values::AtomAuthor, &Values::HaloScanUserName})
        if (shown.*f == synced.*f) v.*f = now.*f;
    return v;
}

namespace {

// The keys to write; synced, when given, is what the window showed when the
// files were last read or written. A setting the user left as it was takes
// what the files hold now and goes in only while its file still holds what
// this reading found, checked within the write itself: another program's
// change made between the reading and the write stands.
bool writeValues(const Values& shown, const Values* synced, QString* why) {
    const Shell::SharedState& s = Shell::state();
    // One reading of each file for the values kept and for the check.
    const ProfileCache::Operation reading;
    const Values v = synced ? keepingOthersChanges(shown, *synced, read()) : shown;
    // Each file in one write, so that none is found half old, half new (the
    // feed's title new and its address old) after a write that failed
    // part-way; the files in the order their keys come.
    QStringList files;
    QHash<QString, QList<IniFile::Entry>> entries;
    auto put = [&](const QString& file, const char* section, const char* key, const QString& value, bool mine) {
        if (!entries.contains(file)) files << file;
        IniFile::Entry e{QString::fromLatin1(section), QString::fromLatin1(key), oneLine(value)};
        if (!mine) e.onlyWhileStill = Profile::readValue(file, e.section, e.key);
        entries[file].append(e);
    };
    auto mine = [&](auto Values::*f) { return !synced || shown.*f != synced->*f; };
    auto putText = [&](const QString& file, const char* section, const char* key, QString Values::*f) {
        put(file, section, key, v.*f, mine(f));
    };
    // A flag whose box shows what the stored value already means keeps that
    // value: the frameset leaves out an attribute for Scrolling=2 or
    // Resize=-1, and an Apply made for another edit is not to put one in.
    auto putFlag = [&](const QString& file, const char* section, const char* key, bool Values::*f,
                       DesignSet::FlagReading flagReading = DesignSet::FlagReading::OnlyOne, int defaultValue = 0) {
        if (!DesignSet::keepsStoredFlag(file, QString::fromLatin1(section), QString::fromLatin1(key), v.*f,
                                        flagReading, defaultValue))
            put(file, section, key, flag(v.*f), mine(f));
    };
    putFlag(s.FrameIniFile, "Divide", "RaravDivide", &Values::RaravDivide);
    putText(s.FrameIniFile, "Divide", "RaravTerm", &Values::RaravTerm);
    putFlag(s.FrameIniFile, "Divide", "RaravOnTop", &Values::RaravOnTop);
    put(s.FrameIniFile, "Divide", "TopLink", v.TopLinkToTopPage ? QStringLiteral("TopPage") : QStringLiteral("PageTop"),
        mine(&Values::TopLinkToTopPage));
    putFlag(s.FrameIniFile, "Divide", "LogDivide", &Values::LogDivide);
    putFlag(s.FrameIniFile, "Divide", "UseFileName2Day", &Values::UseFileName2Day);
    putFlag(s.FrameIniFile, "Frame", "FrameOn", &Values::FrameOn);
    putText(s.FrameIniFile, "Frame", "CalenderFrameSize", &Values::CalenderFrameSize);
    putText(s.FrameIniFile, "Frame", "Border", &Values::Border);
    putFlag(s.FrameIniFile, "Frame", "Scrolling", &Values::Scrolling);
    putFlag(s.FrameIniFile, "Frame", "Resize", &Values::Resize);
    putFlag(s.RSSIniFile, "General", "RSSOn", &Values::RSSOn);
    putText(s.RSSIniFile, "Setting", "Title", &Values::Title);
    putText(s.RSSIniFile, "Setting", "HPURL", &Values::HPURL);
    putText(s.RSSIniFile, "Setting", "RaravURL", &Values::RaravURL);
    putText(s.RSSIniFile, "Setting", "Description", &Values::Description);
    putText(s.RSSIniFile, "RSS2.0", "ManagingAuthor", &Values::ManagingAuthor);
    putText(s.RSSIniFile, "RSS2.0", "WebMaster", &Values::WebMaster);
    putText(s.RSSIniFile, "ATOM", "Author", &Values::AtomAuthor);
    putFlag(s.HaloScanIniFile, "GENERAL", "HaloScanOn", &Values::HaloScanOn);
    putText(s.HaloScanIniFile, "GENERAL", "UserName", &Values::HaloScanUserName);
    // The blog posting takes any value but 0 as on, a missing key as 1.
    putFlag(s.BlogIniFile, "SIMPLE", "Status", &Values::BlogStatus, DesignSet::FlagReading::NotZero, 1);
    putFlag(s.BlogIniFile, "SIMPLE", "AcceptComment", &Values::BlogAcceptComment, DesignSet::FlagReading::NotZero, 1);
    putFlag(s.BlogIniFile, "SIMPLE", "AcceptTrackBack", &Values::BlogAcceptTrackBack, DesignSet::FlagReading::NotZero,
            1);
    putFlag(s.BlogIniFile, "PandBRTag", "Type", &Values::BlogPandBRTag, DesignSet::FlagReading::OnlyOne, 1);
    // The files are written one after another: when one fails, those written
    // before it take back what the user changed in them, so that the window's
    // telling of a failure holds for all four (a change another program made
    // to such a key since stands).
    QHash<QString, QList<IniFile::Entry>> undo;
    for (const QString& file : std::as_const(files)) {
        for (const IniFile::Entry& e : std::as_const(entries[file])) {
            if (e.onlyWhileStill) continue;
            const std::optional<QString> before = Profile::readValue(file, e.section, e.key);
            IniFile::Entry back{e.section, e.key, before.value_or(QString()), std::optional<QString>(e.value)};
            back.removes = !before;
            undo[file].append(back);
        }
    }
    QStringList written;
    for (const QString& file : std::as_const(files)) {
        if (!IniFile::WriteIniStrings(file, entries.value(file))) {
            // Taken before the files written go back, which leave reasons of
            // their own.
            const QString failed = FileMessages::withLastWriteReason(file, file);
            if (why) *why = failed;
            for (const QString& w : std::as_const(written))
                if (!undo.value(w).isEmpty()) IniFile::WriteIniStrings(w, undo.value(w));
            return false;
        }
        written << file;
    }
    return true;
}

}  // namespace

bool write(const Values& v, QString* why) { return writeValues(v, nullptr, why); }

bool write(const Values& shown, const Values& synced, QString* why) { return writeValues(shown, &synced, why); }

}  // namespace SiteSettings
