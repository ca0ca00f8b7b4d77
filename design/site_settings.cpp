#include "design/site_settings.h"

#include "design/design_set.h"
#include "core/ini_file.h"
#include "core/shared_state.h"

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

bool write(const Values& v) {
    const Shell::SharedState& s = Shell::state();
    // Each file in one write, so that none is found half old, half new (the
    // feed's title new and its address old) after a write that failed
    // part-way; the files in the order their keys come.
    QStringList files;
    QHash<QString, QList<IniFile::Entry>> entries;
    auto put = [&](const QString& file, const char* section, const char* key, const QString& value) {
        if (!entries.contains(file)) files << file;
        entries[file].append({QString::fromLatin1(section), QString::fromLatin1(key), oneLine(value)});
    };
    // A flag whose box shows what the stored value already means keeps that
    // value: the frameset leaves out an attribute for Scrolling=2 or
    // Resize=-1, and an Apply made for another edit is not to put one in.
    auto putFlag = [&](const QString& file, const char* section, const char* key, bool on) {
        if (!DesignSet::keepsStoredFlag(file, QString::fromLatin1(section), QString::fromLatin1(key), on,
                                        DesignSet::FlagReading::OnlyOne))
            put(file, section, key, flag(on));
    };
    putFlag(s.FrameIniFile, "Divide", "RaravDivide", v.RaravDivide);
    put(s.FrameIniFile, "Divide", "RaravTerm", v.RaravTerm);
    putFlag(s.FrameIniFile, "Divide", "RaravOnTop", v.RaravOnTop);
    put(s.FrameIniFile, "Divide", "TopLink", v.TopLinkToTopPage ? QStringLiteral("TopPage") : QStringLiteral("PageTop"));
    putFlag(s.FrameIniFile, "Divide", "LogDivide", v.LogDivide);
    putFlag(s.FrameIniFile, "Divide", "UseFileName2Day", v.UseFileName2Day);
    putFlag(s.FrameIniFile, "Frame", "FrameOn", v.FrameOn);
    put(s.FrameIniFile, "Frame", "CalenderFrameSize", v.CalenderFrameSize);
    put(s.FrameIniFile, "Frame", "Border", v.Border);
    putFlag(s.FrameIniFile, "Frame", "Scrolling", v.Scrolling);
    putFlag(s.FrameIniFile, "Frame", "Resize", v.Resize);
    putFlag(s.RSSIniFile, "General", "RSSOn", v.RSSOn);
    put(s.RSSIniFile, "Setting", "Title", v.Title);
    put(s.RSSIniFile, "Setting", "HPURL", v.HPURL);
    put(s.RSSIniFile, "Setting", "RaravURL", v.RaravURL);
    put(s.RSSIniFile, "Setting", "Description", v.Description);
    put(s.RSSIniFile, "RSS2.0", "ManagingAuthor", v.ManagingAuthor);
    put(s.RSSIniFile, "RSS2.0", "WebMaster", v.WebMaster);
    put(s.RSSIniFile, "ATOM", "Author", v.AtomAuthor);
    putFlag(s.HaloScanIniFile, "GENERAL", "HaloScanOn", v.HaloScanOn);
    put(s.HaloScanIniFile, "GENERAL", "UserName", v.HaloScanUserName);
    auto putBlogFlag = [&](const char* section, const char* key, bool on, DesignSet::FlagReading reading) {
        if (!DesignSet::keepsStoredFlag(s.BlogIniFile, QString::fromLatin1(section), QString::fromLatin1(key), on,
                                        reading, 1))
            put(s.BlogIniFile, section, key, flag(on));
    };
    putBlogFlag("SIMPLE", "Status", v.BlogStatus, DesignSet::FlagReading::NotZero);
    putBlogFlag("SIMPLE", "AcceptComment", v.BlogAcceptComment, DesignSet::FlagReading::NotZero);
    putBlogFlag("SIMPLE", "AcceptTrackBack", v.BlogAcceptTrackBack, DesignSet::FlagReading::NotZero);
    putBlogFlag("PandBRTag", "Type", v.BlogPandBRTag, DesignSet::FlagReading::OnlyOne);
    bool ok = true;
    for (const QString& file : std::as_const(files)) ok = IniFile::WriteIniStrings(file, entries.value(file)) && ok;
    return ok;
}

}  // namespace SiteSettings
