#include "site/rss_reader.h"

#include "platform/clock.h"
#include "platform/database.h"
#include "platform/dates.h"
#include "platform/file_threads.h"
#include "platform/files.h"
#include "platform/runtime_error.h"
#include "core/ini_file.h"
#include "core/file_messages.h"
#include "core/path_parts.h"
#include "core/shared_state.h"
#include "site/feed_documents.h"
#include "site/feed_text.h"
#include "site/feed_urls.h"
#include "site/html2text.h"

#include <QFileInfo>
#include <exception>
#include <functional>
#include <iterator>

FeedContext FeedContext::fromShell() {
    const Shell::SharedState& s = Shell::state();
    return {s.databasePath(), s.FrameIniFile, s.MyPath + QStringLiteral("HTML2TXT_RSS.ini")};
}

clsRSSreader::clsRSSreader(FeedContext context) : context_(std::move(context)) {}

const QStringList& clsRSSreader::suffixes() {
    static const QStringList list = {QStringLiteral("_RSS091.xml"), QStringLiteral("_RSS100.xml"),
                                     QStringLiteral("_RSS200.xml"), QStringLiteral("_ATOM.xml")};
    return list;
}

bool clsRSSreader::Initialize(const QString& IniFilePath) {
    if (IniFilePath.isEmpty() || !QFileInfo(IniFilePath).isFile()) return false;
    const QString setting = QStringLiteral("Setting");
    Title = IniFile::GetIniString(IniFilePath, setting, QStringLiteral("Title"), QStringLiteral("日記"));
    HPURL = IniFile::GetIniString(IniFilePath, setting, QStringLiteral("HPURL"));
    RaravURL = IniFile::GetIniString(IniFilePath, setting, QStringLiteral("RaravURL"));
    Description = IniFile::GetIniString(IniFilePath, setting, QStringLiteral("Description"), QStringLiteral("日記です。"));
    ManagingAuthor = IniFile::GetIniString(IniFilePath, QStringLiteral("RSS2.0"), QStringLiteral("ManagingAuthor"));
    WebMaster = IniFile::GetIniString(IniFilePath, QStringLiteral("RSS2.0"), QStringLiteral("WebMaster"));
    Author = IniFile::GetIniString(IniFilePath, QStringLiteral("ATOM"), QStringLiteral("Author"));
    return !RaravURL.isEmpty();
}

void clsRSSreader::SetFilePath(const QString& FileFullPath) {
    const qsizetype dot = FileFullPath.lastIndexOf(QLatin1Char('.'));
    FeedBasePath = dot > FileFullPath.lastIndexOf(QLatin1Char('/')) ? FileFullPath.left(dot) : FileFullPath;
}

QString clsRSSreader::pageBaseName() const { return PathParts::GetFileName(FeedBasePath); }

QString clsRSSreader::feedLinkBase() const { return FeedUrls::baseOf(RaravURL, pageBaseName()); }

QStringList clsRSSreader::feedFiles() const {
    QStringList files;
    for (const QString& suffix : suffixes()) files << FeedBasePath + suffix;
    return files;
}

namespace {

// The summaries need rules even when the shipped rules file is missing or
// unreadable: the converter's own defaults keep the feeds valid then.
clsHTML2TEXT feedConverter(const QString& rulesFile) {
    clsHTML2TEXT converter;
    try {
        if (converter.Initialize(rulesFile)) return converter;
    } catch (const RuntimeError&) {
    }
    converter = clsHTML2TEXT();
    converter.LoadDefaults();
    return converter;
}

// Left alone when it holds these bytes already; the sync that follows, here
// or the page's, takes it to the disk. True when it was left alone.
bool writeFeedFile(const QString& path, const QByteArray& bytes) {
    if (Files::PendingWrite written(path, bytes); written.written() && written.commit()) return written.leftAlone();
    const QString folder = PathParts::GetFolderPath(path);
    if (!folder.isEmpty() && !Files::isFolder(folder)) {
        throw RuntimeError(ErrorNumber::PathNotFound, QStringLiteral("パスが見つかりません。(%1)").arg(path));
    }
    // The reason tells a full disk from a folder the user may not write to.
    QString text = QStringLiteral("書き込みできません。(%1)").arg(path);
    if (const QString why = FileMessages::lastWriteReason(path); !why.isEmpty())
        text += QStringLiteral("\r\n(%1)").arg(why);
    throw RuntimeError(ErrorNumber::PermissionDenied, text);
}

// How a feed carries the time it was written: the element, and the time's
// text read and written; none for RSS 1.0, which carries no such time.
struct TimeForm {
    QByteArray element;
    std::optional<QDateTime> (*read)(const QString&) = nullptr;
    QString (*write)(const QDateTime&) = nullptr;
};

// In the suffixes' order.
const TimeForm& timeFormOf(qsizetype feed) {
    static const TimeForm forms[] = {{"lastBuildDate", FeedText::readMailDate, FeedText::mailDate},
                                     {},
                                     {"lastBuildDate", FeedText::readMailDate, FeedText::mailDate},
                                     {"modified", FeedText::readStamp, FeedText::stamp}};
    return forms[feed];
}

// Whether current holds the feed (marked with FeedDocuments::kTimeMark where
// its time goes) as it would have been written at the time it carries: then
// nothing in it changed but that time, which still tells when its content
// last did, and it is left as it is. A time past now (a clock set ahead and
// put right since, a hand's edit) or before an item it holds was saved tells
// no reader anything true: such a feed takes now.
bool unchangedButForItsTime(const QByteArray& current, const TimeForm& form, const QByteArray& marked,
                            const QDateTime& now, const QDateTime& newestItem) {
    const QByteArray open = '<' + form.element + '>', close = "</" + form.element + '>';
    const qsizetype from = current.indexOf(open);
    const qsizetype to = from < 0 ? -1 : current.indexOf(close, from + open.size());
    if (to < 0) return false;
    const std::optional<QDateTime> written =
        form.read(QString::fromUtf8(current.mid(from + open.size(), to - from - open.size())));
    if (!written || *written > now || (newestItem.isValid() && *written < newestItem)) return false;
    return FeedDocuments::atTime(marked, form.write(*written)) == current;
}

}  // namespace

clsRSSreader::OnDisk clsRSSreader::readOnDisk() const {
    OnDisk onDisk{feedConverter(context_.converterIniFile), {}};
    // Far past ten entries of any diary: a file that large put in the feed's
    // place is written over without being read whole first.
    constexpr qint64 kLargestRead = 64 * 1024 * 1024;
    const QStringList files = feedFiles();
    for (qsizetype i = 0; i < files.size(); ++i) {
        QByteArray current;
        if (!timeFormOf(i).element.isEmpty() && QFileInfo(files[i]).size() <= kLargestRead &&
            Files::readFile(files[i], current))
            onDisk.feeds[size_t(i)] = current;
    }
    return onDisk;
}

void clsRSSreader::MakeRSS() {
    ReadEntries();
    WriteFeeds(Clock::now(), Shell::versionText());
}

void clsRSSreader::ReadEntries() {
    Database db(context_.databasePath, Database::Mode::ReadOnly);
    ReadEntries(db);
}

void clsRSSreader::ReadEntries(Database& db, const QString& pageMonth, const MonthEntries* shown) {
    rows_ = Recordset();
    division_ = FeedUrls::Division();
    pages_ = DayPageMap();
    // Only a day a page shows can lead to its month: one stored in another
    // form ("2006/5/3" sorts after every "2006/0..") or one that names no
    // day of its month or no month ("2006/06/ab", "2006/13/01") would pick a
    // month whose page holds none of its entries, and the feeds would lose
    // every item. The newest day stored is nearly always one shown: the walk
    // down the days ends there.
    NewestDay.clear();
    {
        Database::Cursor days(db, QStringLiteral("SELECT DISTINCT Day FROM Contents WHERE Private = 0"
                                                 " AND Day GLOB '[0-9][0-9][0-9][0-9]/[0-9][0-9]/*'"
                                                 " ORDER BY Day DESC"));
        while (NewestDay.isEmpty() && days.next())
            if (const QString day = days.value(0).toString(); dayOfMonthOf(day) != 0) NewestDay = day;
    }
    if (NewestDay.isEmpty()) return;
    if (shown && NewestDay.left(7) == pageMonth) {
        // The page read them in the same order and cut, and with the same
        // days left off, as the queries below would.
        rows_.columns = QStringList{QStringLiteral("Day"),   QStringLiteral("Number"), QStringLiteral("Title"),
                                    QStringLiteral("Contents"), QStringLiteral("Genre"), QStringLiteral("PublishTime")};
        for (const MonthEntry& e : *shown) {
            if (rows_.rows.size() == ItemLimit) break;
            rows_.rows.append(QVariantList{e.day, e.number, e.title, e.contents, e.genre, e.publishTime});
        }
        division_ = FeedUrls::readDivision(context_.frameIniFile);
        if (division_.divided) pages_ = buildDayPageMap(entryDays(*shown), division_.term, division_.onTop);
        return;
    }
    const QVariantList month = Sql::monthBounds(NewestDay.left(7));
    // The newest items as the month's page shows them: cut by SQLite's
    // order of text, "2006/05/4" took a place above the 31st and a day the
    // pages leave off ("2006/05/ab") a place of the ten, each pushing out a
    // newer entry.
    rows_ = db.query(QStringLiteral("SELECT Day, Number, Title, Contents, Genre, PublishTime FROM Contents"
                                    " WHERE Day >= ? AND Day < ? AND Private = 0 ORDER BY Day DESC, Number DESC"),
                     month);
    rows_.rows.removeIf([](const QVariantList& row) { return dayOfMonthOf(row[0].toString()) == 0; });
    orderByDayShown(rows_.rows, [](const QVariantList& row) { return row[0].toString(); });
    if (rows_.rows.size() > ItemLimit) rows_.rows.resize(ItemLimit);
    division_ = FeedUrls::readDivision(context_.frameIniFile);
    if (division_.divided) {
        const Recordset days = db.query(QStringLiteral("SELECT Day FROM Contents WHERE Day >= ? AND Day < ? AND Private = 0"
                                                       " GROUP BY Day ORDER BY Day DESC"),
                                        month);
        QStringList newestFirst;
        for (qsizetype i = 0; i < days.size(); ++i) newestFirst << days.text(i, QStringLiteral("Day"));
        // Mapped as the month's page maps them, or an item led to another page.
        orderByDayShown(newestFirst, [](const QString& day) -> const QString& { return day; });
        pages_ = buildDayPageMap(newestFirst, division_.term, division_.onTop);
    }
}

QStringList clsRSSreader::WriteFeeds(const QDateTime& now, const QString& version, Files::Sync sync) const {
    return WriteFeeds(now, version, sync, readOnDisk());
}

QStringList clsRSSreader::WriteFeeds(const QDateTime& now, const QString& version, Files::Sync sync,
                                     const OnDisk& onDisk) const {
    const FeedChannel channel{Title, HPURL, RaravURL, Description, ManagingAuthor, WebMaster, Author};
    QList<FeedItem> items;
    if (!rows_.isEmpty()) {
        const clsHTML2TEXT& converter = onDisk.converter;
        const Dates::ZoneReading zone;
        items.reserve(rows_.size());
        for (qsizetype i = 0; i < rows_.size(); ++i) {
            FeedItem item;
            item.day = rows_.text(i, QStringLiteral("Day"));
            // The pages leave such a day off: its item would lead nowhere.
            if (dayOfMonthOf(item.day) == 0) continue;
            item.number = rows_.value(i, QStringLiteral("Number")).toLongLong();
            item.title = rows_.text(i, QStringLiteral("Title"));
            item.contents = rows_.text(i, QStringLiteral("Contents"));
            item.genre = rows_.text(i, QStringLiteral("Genre"));
            item.published = FeedText::publishTimeOf(rows_.text(i, QStringLiteral("PublishTime")), item.day);
            item.address = FeedUrls::itemUrl(RaravURL, pageBaseName(), item.day, division_, pages_) + QLatin1Char('_') +
                           QString::number(item.number);
            item.summary = FeedText::summaryText(converter, item.contents);
            items << item;
        }
    }
    QDateTime newestItem;
    for (const FeedItem& item : items)
        if (!newestItem.isValid() || item.published > newestItem) newestItem = item.published;

    // The four are made and written at once: together they take longer than
    // the page that links them, which waits for them. The first failure in
    // their order is the one reported. Each is made once, its time marked:
    // that gives both the feed as it would have been at the time its file
    // carries and the feed of now.
    const QStringList& s = suffixes();
    const std::function<QString(const QString&)> documents[] = {
        [&](const QString& time) { return FeedDocuments::rss091(channel, items, time); },
        [&](const QString&) { return FeedDocuments::rss100(channel, items); },
        [&](const QString& time) { return FeedDocuments::rss200(channel, items, time, version); },
        [&](const QString& time) { return FeedDocuments::atom03(channel, items, time, version); }};
    std::exception_ptr failures[std::size(documents)];
    bool leftAlone[std::size(documents)] = {};
    FileThreads::runTogether(int(std::size(documents)), [&](int i) {
        try {
            const QString path = FeedBasePath + s[i];
            const TimeForm& form = timeFormOf(i);
            if (form.element.isEmpty()) {
                leftAlone[i] = writeFeedFile(path, FeedText::ToUTF8Bytes(documents[i](QString())));
                return true;
            }
            const QByteArray marked =
                FeedText::ToUTF8Bytes(documents[i](QString(QLatin1Char(FeedDocuments::kTimeMark))));
            const std::optional<QByteArray>& current = onDisk.feeds[size_t(i)];
            leftAlone[i] = (current && unchangedButForItsTime(*current, form, marked, now, newestItem)) ||
                           writeFeedFile(path, FeedDocuments::atTime(marked, form.write(now)));
            return true;
        } catch (...) {
            failures[i] = std::current_exception();
            return false;
        }
    });
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
    const QStringList files = feedFiles();
    QStringList unchanged;
    for (qsizetype i = 0; i < files.size(); ++i)
        if (leftAlone[i]) unchanged << files[i];
    if (sync == Files::Sync::None) return unchanged;
    // Synced all the same: one left alone may be one an earlier write left
    // on its way to the disk.
    // Named by the feed that failed, not the first of the list.
    if (QString failed; !Files::syncFiles(files, &failed)) {
        if (failed.isEmpty()) failed = files.constFirst();
        throw RuntimeError(ErrorNumber::PermissionDenied,
                           FileMessages::withLastWriteReason(QStringLiteral("書き込みできません。(%1)").arg(failed), failed));
    }
    return unchanged;
}
